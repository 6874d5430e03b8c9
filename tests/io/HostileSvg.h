#pragma once

// SVG documents made to cost as much as they can: entities, uses, attributes and inline data at
// and past the filter's bounds. Shared by the SVG tests and the benchmark over hostile files.

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <utility>

namespace qv::test {

/// A drawing 100 units square around `body`, after an optional DOCTYPE internal subset.
inline QByteArray svgDocument(const QByteArray& body, const QByteArray& internalSubset = {})
{
    const QByteArray doctype = internalSubset.isEmpty() ? QByteArray() : "<!DOCTYPE svg [" + internalSubset + "]>";
    return doctype
        + "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
          "width=\"100\" height=\"100\">"
        + body + "</svg>";
}

/// `references` references to an entity that expands to about `expansion` characters of rectangles.
inline QByteArray entityExpansion(int expansion, int references)
{
    const QByteArray unit = "<rect width=\"9\" height=\"9\" fill=\"#123456\" opacity=\"0.5\"/> ";
    const int units = std::max(1, expansion / int(unit.size()));
    return svgDocument(QByteArray("&b;").repeated(references),
        "<!ENTITY a '" + unit + "'><!ENTITY b '" + QByteArray("&a;").repeated(units) + "'>");
}

/// A chain of `count` uses ending at a rectangle: each names the element after it, or (backward)
/// the one before it, which a walk in document order meets first.
inline QByteArray useChain(int count, bool backward)
{
    const auto id = [](int k) { return "c" + QByteArray::number(k); };
    QByteArray body;
    if (backward) {
        body = "<rect id=\"c0\" width=\"1\" height=\"1\"/>";
        for (int k = 1; k <= count; ++k)
            body += "<use id=\"" + id(k) + "\" xlink:href=\"#" + id(k - 1) + "\"/>";
    } else {
        for (int k = 0; k < count; ++k)
            body += "<use id=\"" + id(k) + "\" xlink:href=\"#" + id(k + 1) + "\"/>";
        body += "<rect id=\"" + id(count) + "\" width=\"1\" height=\"1\"/>";
    }
    return svgDocument(body);
}

/// A rectangle with `count` attributes of distinct names (the first two its size).
inline QByteArray elementWithAttributes(int count)
{
    QByteArray element = "<rect width=\"9\" height=\"9\"";
    for (int k = 2; k < count; ++k)
        element += " a" + QByteArray::number(k, 36) + "=\"\"";
    return element + "/>";
}

/// Groups of ten uses of the group below, `levels` deep over one rectangle: 10^levels rectangles
/// drawn from a few hundred bytes.
inline QByteArray useLevels(int levels)
{
    QByteArray body = "<defs><rect id=\"l0\" width=\"1\" height=\"1\"/>";
    for (int k = 1; k <= levels; ++k) {
        body += "<g id=\"l" + QByteArray::number(k) + "\">";
        body += QByteArray("<use xlink:href=\"#l" + QByteArray::number(k - 1) + "\"/>").repeated(10);
        body += "</g>";
    }
    return svgDocument(body + "</defs><use xlink:href=\"#l" + QByteArray::number(levels) + "\"/>");
}

/// Every byte as a percent escape, which a data: URI reader decodes before anything else.
inline QByteArray percentEscaped(const QByteArray& bytes)
{
    QByteArray out;
    for (const char c : bytes)
        out += '%' + QByteArray(1, c).toHex().toUpper();
    return out;
}

/// Hostile drawings, each under 1 MB, by name.
inline QList<std::pair<const char*, QByteArray>> hostileSvgFiles()
{
    constexpr int kMostElementBytes = 1 << 20;
    const QByteArray atAttributeBound = elementWithAttributes(128);
    const QByteArray inner = svgDocument("<rect width=\"100\" height=\"100\" fill=\"red\"/>");
    return {
        // A 9 KB file whose entities expand to 120 MB.
        {"entity_bomb",
            svgDocument(QByteArray("&b;").repeated(1900),
                "<!ENTITY a '" + QByteArray(1000, 'x') + "'><!ENTITY b '" + QByteArray("&a;").repeated(64) + "'>")},
        {"entities_at_the_bound", entityExpansion(4000, 250)},
        {"use_chain_backward", useChain(1500, true)},
        {"use_chain_forward", useChain(1500, false)},
        {"uses_multiplied", useLevels(5)},
        {"attributes_100k", svgDocument(elementWithAttributes(100000))},
        {"attributes_at_the_bound",
            svgDocument(atAttributeBound.repeated(kMostElementBytes / int(atAttributeBound.size()) - 1))},
        {"hidden_inline_drawing",
            svgDocument("<image width=\"100\" height=\"100\" xlink:href=\"data:image/png;base64,"
                + percentEscaped(inner.toBase64()) + "\"/>")},
    };
}

} // namespace qv::test
