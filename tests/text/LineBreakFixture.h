#pragma once

// Synthetic shaped paragraphs for the line breaker's tests: every UTF-16 unit is one item
// of a chosen width, so break positions and widths are exact.

#include "text/linebreak/LineBreaker_p.h"
#include "text/shaping/ShapedParagraph.h"

#include <QString>

#include <functional>
#include <utility>

namespace qv::test {

/// A small deterministic generator, so that random cases never change: a number below `n`.
struct Draw
{
    quint64 state;
    int operator()(int n)
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return int((state >> 33) % quint64(n));
    }
};

/// Face of the synthetic variants (its metrics give the hyphen and decorations).
inline const QString kBreakFace = QStringLiteral("DejaVu Sans");

/// Builds a shaped paragraph from text: letters `letter` wide, spaces `space` wide.
struct ParaBuilder
{
    double letter = 5;
    double space = 2.5;
    std::function<double(QChar)> widthOf; ///< optional width per letter

    /// The base variant, index 0.
    static text::Variant baseVariant()
    {
        text::Variant v;
        v.family = kBreakFace;
        v.style = QStringLiteral("Book");
        v.size = 10;
        v.leading = 12;
        v.ascent = 8;
        v.descent = 2;
        v.spaceWidth = 2.5;
        return v;
    }

    /// Item kind of one character.
    static text::ItemKind kindOf(QChar c)
    {
        if (c == u' ')
            return text::ItemKind::space;
        if (c.unicode() == 0x00A0)
            return text::ItemKind::noBreakSpace;
        if (auto k = text::specialKind(c))
            return *k;
        return text::ItemKind::text;
    }

    text::ShapedParagraph build(const QString& text) const
    {
        text::ShapedParagraph p;
        p.text = text;
        core::CharFormat f;
        f.fontFamily = kBreakFace;
        f.fontStyle = QStringLiteral("Book");
        f.size = 10;
        p.formats = {f};
        p.variants = {baseVariant()};
        p.charFormats = text::CharFormatIndex(QList<int>(text.size(), 0));
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            text::ShapedItem item;
            item.start = i;
            item.length = 1;
            item.kind = kindOf(c);
            item.firstGlyph = int(p.glyphs.size());
            if (item.kind == text::ItemKind::text) {
                item.width = widthOf ? widthOf(c) : letter;
                p.glyphs.append({c.unicode(), 0, 0});
            } else if (item.kind == text::ItemKind::space || item.kind == text::ItemKind::noBreakSpace) {
                item.width = space;
                p.glyphs.append({3, 0, 0});
            }
            p.items.append(item);
        }
        return p;
    }
};

/// Makes the first `count` items a drop cap of `lines` lines.
inline void makeDropCap(text::ShapedParagraph& p, int count, int lines)
{
    text::Variant v = ParaBuilder::baseVariant();
    v.dropCap = true;
    v.size = 30;
    v.leading = 36;
    v.descent = 6;
    p.variants.append(v);
    p.dropCapItemCount = count;
    p.dropCapLines = lines;
    p.dropCapWidth = 0;
    for (int i = 0; i < count; ++i) {
        p.items[i].variant = int(p.variants.size()) - 1;
        p.items[i].width *= 3;
        p.dropCapWidth += p.items[i].width;
    }
}

/// Puts list label items (glyphs of `label`, then a tab) in front of the text.
inline void addLabel(text::ShapedParagraph& p, const QString& label, double letter = 5)
{
    text::Variant v = ParaBuilder::baseVariant();
    v.label = true;
    p.variants.append(v);
    const int variant = int(p.variants.size()) - 1;
    // The label's glyphs go first, as its items do.
    QList<text::ShapedItem> items;
    text::ShapedGlyphs glyphs;
    for (QChar c : label) {
        text::ShapedItem item;
        item.variant = variant;
        item.firstGlyph = int(glyphs.size());
        item.width = letter;
        glyphs.append({c.unicode(), 0, 0});
        items.append(item);
    }
    text::ShapedItem tab;
    tab.variant = variant;
    tab.kind = text::ItemKind::tab;
    tab.firstGlyph = int(glyphs.size());
    items.append(tab);
    for (text::ShapedItem& item : p.items)
        item.firstGlyph += int(glyphs.size());
    for (qsizetype g = 0; g < p.glyphs.size(); ++g)
        glyphs.append(p.glyphs.at(g));
    p.glyphs = glyphs;
    p.labelItemCount = int(items.size());
    p.items = items + p.items;
}

/// A line provider of one width that counts its calls.
struct CountingProvider
{
    text::SimpleLineProvider lines;
    int* calls = nullptr;
    int* finals = nullptr;

    text::LinePlacement operator()(const text::LineRequest& request) const
    {
        if (calls)
            ++*calls;
        if (finals && !request.probe)
            ++*finals;
        return lines(request);
    }
};

/// A plain column of one width.
inline text::LineProvider column(double width)
{
    text::SimpleLineProvider provider;
    provider.width = width;
    return provider;
}

/// A breaker over its own copies of a paragraph and a format, in a plain column.
struct Breaker
{
    Breaker(text::ShapedParagraph p, core::ParaFormat f, double width)
        : paragraph(std::move(p)), format(std::move(f)), lines(column(width)), breaker(paragraph, format, lines, options)
    {
    }
    text::LineBreaker* operator->() { return &breaker; }

    text::ShapedParagraph paragraph;
    core::ParaFormat format;
    text::LineProvider lines;
    text::BreakOptions options;
    text::LineBreaker breaker; ///< last: it refers to the members above
};

/// Breaks a paragraph in a plain column of `width`.
inline text::ComposedParagraph breakInColumn(const text::ShapedParagraph& p, const core::ParaFormat& format,
                                             double width)
{
    return text::breakParagraph(p, format, column(width), {});
}

/// A paragraph format without pattern hyphenation.
inline core::ParaFormat plainFormat(core::Alignment alignment = core::Alignment::left)
{
    core::ParaFormat f;
    f.alignment = alignment;
    f.hyphenate = false;
    return f;
}

} // namespace qv::test
