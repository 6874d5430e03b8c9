#include "io/image/SvgFilter.h"

#include "io/Crc32.h"
#include "io/Inflate.h"

#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstring>
#include <vector>

namespace qv::io {

namespace {

constexpr int kGzipHeaderBytes = 10; // magic, method, flags, time, extra flags, system
constexpr int kGzipTrailerBytes = 8; // CRC-32 and size of the output, little-endian
constexpr uchar kGzipDeflate = 8;
constexpr uchar kGzipFlagHeaderCrc = 0x02;
constexpr uchar kGzipFlagExtra = 0x04;
constexpr uchar kGzipFlagName = 0x08;
constexpr uchar kGzipFlagComment = 0x10;
constexpr uchar kGzipReservedFlags = 0xE0; // must be zero; a decoder may not guess their meaning

quint32 readLe32(const uchar* p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

bool isGzip(const QByteArray& data)
{
    return data.size() >= 2 && uchar(data[0]) == 0x1F && uchar(data[1]) == 0x8B;
}

/// True when decoded inline data starts with markup or a gzip stream.
bool startsWithMarkup(QByteArrayView payload)
{
    if (payload.startsWith("\xEF\xBB\xBF"))
        payload = payload.sliced(3);
    payload = payload.trimmed();
    return payload.startsWith("<") || payload.startsWith("\x1F\x8B");
}

/// True when inline data holds a drawing or other markup. The renderer hands inline images to the
/// platform image reader, which reads an SVG drawing there with none of these checks. Readers differ
/// in whether they percent-decode the whole URI before they look for the comma and the base64 flag,
/// or each part after; both readings are checked, and base64 text is decoded after its escapes.
bool dataHoldsMarkup(QStringView uri)
{
    const QByteArray raw = uri.sliced(qsizetype(std::strlen("data:"))).toUtf8();
    const auto holdsMarkup = [](const QByteArray& header, const QByteArray& payload) {
        const bool base64 = header.trimmed().toLower().endsWith(";base64");
        return startsWithMarkup(base64 ? QByteArray::fromBase64(payload) : payload);
    };
    const QByteArray decoded = QByteArray::fromPercentEncoding(raw);
    const qsizetype rawComma = raw.indexOf(',');
    const qsizetype decodedComma = decoded.indexOf(',');
    return (rawComma >= 0
               && holdsMarkup(QByteArray::fromPercentEncoding(raw.first(rawComma)),
                   QByteArray::fromPercentEncoding(raw.sliced(rawComma + 1))))
        || (decodedComma >= 0 && holdsMarkup(decoded.first(decodedComma), decoded.sliced(decodedComma + 1)));
}

/// True when the reference stays inside the document: a fragment, or inline raster data where allowed.
bool referenceStaysInside(QStringView href, bool dataAllowed)
{
    const QStringView text = href.trimmed();
    return text.startsWith(u'#')
        || (dataAllowed && text.startsWith(u"data:", Qt::CaseInsensitive) && !dataHoldsMarkup(text));
}

/// Elements whose whole purpose is to draw what their reference names.
bool drawsReference(QStringView element)
{
    return element == u"image" || element == u"feImage" || element == u"use";
}

bool mayHoldData(QStringView element)
{
    return element == u"image" || element == u"feImage";
}

/// The href of an element, or an empty view; `href` and `xlink:href` count alike.
QStringView hrefOf(const QXmlStreamAttributes& attributes)
{
    for (const QXmlStreamAttribute& a : attributes)
        if (a.name() == u"href")
            return a.value();
    return {};
}

constexpr int kMaxEntityNesting = 64; // entities that refer to entities deeper than this are refused

/// Length of the text one entity of the internal subset expands to, references to the others
/// followed; -1 for a cycle or nesting deeper than kMaxEntityNesting. Saturates above the
/// per-entity limit.
qint64 expandedLength(const QString& name, const QHash<QString, QString>& values, QHash<QString, qint64>& memo,
    int depth)
{
    constexpr qint64 kInProgress = -2;
    if (const auto it = memo.constFind(name); it != memo.constEnd())
        return *it == kInProgress ? -1 : *it;
    if (depth > kMaxEntityNesting)
        return -1;
    memo.insert(name, kInProgress);
    const QString& value = values[name];
    qint64 length = 0;
    for (qsizetype i = 0; i < value.size() && length <= kMaxSvgEntityExpansion; ++i) {
        if (value[i] == u'&') {
            const qsizetype end = value.indexOf(u';', i);
            const QString ref = end > i ? value.mid(i + 1, end - i - 1) : QString();
            if (values.contains(ref)) {
                const qint64 inner = expandedLength(ref, values, memo, depth + 1);
                if (inner < 0)
                    return -1;
                length += inner;
                i = end;
                continue;
            }
        }
        ++length;
    }
    length = std::min<qint64>(length, kMaxSvgEntityExpansion + 1);
    memo.insert(name, length);
    return length;
}

/// The characters of a document as its scans read them: the bytes of an ASCII-compatible
/// encoding, or the UTF-16 text of a document in a wider one.
char16_t charAt(QByteArrayView text, qsizetype i) { return uchar(text[i]); }
char16_t charAt(QStringView text, qsizetype i) { return text[i].unicode(); }
qsizetype findIn(QByteArrayView text, const char* what, qsizetype from)
{
    return text.indexOf(QByteArrayView(what), from);
}
qsizetype findIn(QStringView text, const char* what, qsizetype from)
{
    return text.indexOf(QLatin1StringView(what), from);
}
QString textOf(QByteArrayView text) { return QString::fromUtf8(text); }
QString textOf(QStringView text) { return text.toString(); }

/// Characters the document's entity references add: every reference to a declared entity in the
/// raw text (in content, attribute values and the declarations themselves) at its full expansion.
/// -1 when an entity expands past kMaxSvgEntityExpansion or the declarations refer to each other in
/// a cycle or too deeply. Stops counting above kMaxSvgEntityTotal.
template <typename Text>
qint64 entityExpansionTotal(const QXmlStreamEntityDeclarations& declarations, Text raw)
{
    constexpr qsizetype kLongestName = 256; // a reference with a longer name names no entity here
    QHash<QString, QString> values;
    for (const QXmlStreamEntityDeclaration& d : declarations)
        values.insert(d.name().toString(), d.value().toString());
    if (values.isEmpty())
        return 0;
    QHash<QString, qint64> memo;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const qint64 length = expandedLength(it.key(), values, memo, 0);
        if (length < 0 || length > kMaxSvgEntityExpansion)
            return -1;
    }
    qint64 total = 0;
    for (qsizetype at = findIn(raw, "&", 0); at >= 0 && total <= kMaxSvgEntityTotal; at = findIn(raw, "&", at + 1)) {
        const qsizetype end = findIn(raw, ";", at + 1);
        if (end < 0)
            break;
        if (end - at - 1 <= kLongestName)
            total += memo.value(textOf(raw.sliced(at + 1, end - at - 1)), 0);
    }
    return total;
}

/// True when `text` has `what` at `at`.
template <typename Text>
bool hasAt(Text text, qsizetype at, const char* what)
{
    const auto length = qsizetype(std::strlen(what));
    if (at + length > text.size())
        return false;
    for (qsizetype k = 0; k < length; ++k) {
        if (charAt(text, at + k) != char16_t(uchar(what[k])))
            return false;
    }
    return true;
}

/// Index just past the first `end` at or after `from`, or the end of the text.
template <typename Text>
qsizetype pastEnd(Text text, qsizetype from, const char* end)
{
    const qsizetype found = findIn(text, end, from);
    return found < 0 ? text.size() : found + qsizetype(std::strlen(end));
}

/// Index just past a declaration such as the DOCTYPE, whose internal subset holds quoted values,
/// comments and declarations of its own.
template <typename Text>
qsizetype pastDeclaration(Text text, qsizetype i)
{
    int brackets = 0;
    char16_t quote = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = charAt(text, i);
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'[') {
            ++brackets;
        } else if (c == u']') {
            brackets = std::max(0, brackets - 1);
        } else if (hasAt(text, i, "<!--")) {
            i = pastEnd(text, i + 4, "-->") - 1;
        } else if (c == u'>' && brackets == 0) {
            return i + 1;
        }
    }
    return i;
}

/// True when no tag of the text carries more than kMaxSvgAttributes attributes; comments, CDATA
/// sections, processing instructions and declarations are passed over. It runs before the XML
/// reader, which checks every attribute of an element against all the others.
template <typename Text>
bool attributesWithinBounds(Text text)
{
    qsizetype i = findIn(text, "<", 0);
    while (i >= 0 && i < text.size()) {
        if (hasAt(text, i, "<!--")) {
            i = pastEnd(text, i + 4, "-->");
        } else if (hasAt(text, i, "<![CDATA[")) {
            i = pastEnd(text, i + 9, "]]>");
        } else if (hasAt(text, i, "<?")) {
            i = pastEnd(text, i + 2, "?>");
        } else if (hasAt(text, i, "<!")) {
            i = pastDeclaration(text, i + 2);
        } else {
            // Every attribute of a tag has one '=' outside the quoted values.
            int attributes = 0;
            char16_t quote = 0;
            for (++i; i < text.size(); ++i) {
                const char16_t c = charAt(text, i);
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == u'"' || c == u'\'') {
                    quote = c;
                } else if (c == u'=' && ++attributes > kMaxSvgAttributes) {
                    return false;
                } else if (c == u'>' || c == u'<') {
                    break;
                }
            }
        }
        if (i < text.size())
            i = findIn(text, "<", i);
    }
    return true;
}

QString notReadable()
{
    return QStringLiteral("Not a readable SVG drawing");
}

/// The written elements in document order, with what each `use` draws, to bound what the drawing
/// draws once uses are expanded.
class UseExpansion
{
public:
    /// Records an element that is written; `name` and `attributes` as read.
    void open(QStringView name, const QXmlStreamAttributes& attributes)
    {
        const int index = int(m_end.size());
        m_end.push_back(0);
        const QStringView id = attributes.value(u"id");
        if (!id.isEmpty() && !m_ids.contains(id.toString()))
            m_ids.insert(id.toString(), index);
        QString target;
        if (name == u"use") {
            const QStringView href = hrefOf(attributes).trimmed();
            if (href.startsWith(u'#'))
                target = href.sliced(1).toString();
        }
        m_target.push_back(std::move(target));
        m_open.push_back(index);
    }

    /// Ends the innermost open element.
    void close()
    {
        if (m_open.empty())
            return;
        m_end[std::size_t(m_open.back())] = int(m_end.size());
        m_open.pop_back();
    }

    /// True when the drawing draws at most kMaxSvgDrawnElements elements.
    bool withinBounds()
    {
        m_drawn.assign(m_end.size(), -1);
        m_chain.assign(m_end.size(), 0);
        m_visiting.assign(m_end.size(), false);
        return m_end.empty() || drawn(0, 0) <= kMaxSvgDrawnElements;
    }

private:
    static constexpr qint64 kOver = kMaxSvgDrawnElements + 1;

    // Elements drawn by element `e` and its subtree, reached through `hops` uses; saturates at kOver,
    // which a chain of more than kMaxSvgUseNesting uses also gives. A use that closes a loop draws
    // nothing, as the renderer skips it. Each element's count and its longest chain of uses are
    // kept, so that an element reached again, at any depth, costs nothing more to judge.
    qint64 drawn(int e, int hops)
    {
        const auto i = std::size_t(e);
        if (m_drawn[i] >= 0)
            return hops + m_chain[i] > kMaxSvgUseNesting ? kOver : m_drawn[i];
        if (m_visiting[i])
            return 0;
        if (hops > kMaxSvgUseNesting)
            return kOver;
        m_visiting[i] = true;
        qint64 total = 1;
        int chain = 0;
        for (int c = e + 1; c < m_end[i] && total < kOver; c = m_end[std::size_t(c)]) {
            total += drawn(c, hops);
            chain = std::max(chain, m_chain[std::size_t(c)]);
        }
        if (!m_target[i].isEmpty() && total < kOver) {
            const auto found = m_ids.constFind(m_target[i]);
            if (found != m_ids.cend()) {
                total += drawn(*found, hops + 1);
                chain = std::max(chain, m_chain[std::size_t(*found)] + 1);
            }
        }
        m_visiting[i] = false;
        m_drawn[i] = std::min(total, kOver);
        m_chain[i] = chain;
        return m_drawn[i];
    }

    std::vector<int> m_end;       // one past the last element of each element's subtree
    std::vector<QString> m_target; // the id a use draws; empty for other elements
    QHash<QString, int> m_ids;    // the first element with each id
    std::vector<int> m_open;
    std::vector<qint64> m_drawn;
    std::vector<int> m_chain; // the longest chain of uses below each element, once its count is known
    std::vector<bool> m_visiting;
};

QString tooManyAttributes()
{
    return QStringLiteral("The SVG drawing has an element with too many attributes");
}

QString tooLarge()
{
    return QStringLiteral("The SVG drawing is too large");
}

/// Parses the plain document and writes its safe form.
SvgFilterResult rewrite(const QByteArray& plain)
{
    SvgFilterResult result;
    const auto refuse = [&result](const QString& message) {
        result = SvgFilterResult();
        result.error = message;
        return result;
    };

    // The scans read characters: a document in UTF-16 or UTF-32 is decoded for them.
    QString wide;
    if (const auto encoding = QStringConverter::encodingForData(plain, u'<');
        encoding && *encoding != QStringConverter::Utf8)
        wide = QStringDecoder(*encoding).decode(plain);
    const auto scan = [&](const auto& check) {
        return wide.isNull() ? check(QByteArrayView(plain)) : check(QStringView(wide));
    };
    if (!scan([](auto text) { return attributesWithinBounds(text); }))
        return refuse(tooManyAttributes());

    QXmlStreamReader reader(plain);
    reader.setEntityExpansionLimit(kMaxSvgEntityExpansion);
    QByteArray out;
    QXmlStreamWriter writer(&out);

    int depth = 0;
    int elements = 0;
    int skipFrom = 0; // depth of the dropped element being skipped, 0 when none
    UseExpansion uses;
    bool inStyle = false;
    QString styleText;
    // The renderer reads no other files, but a style sheet that asks for one is not kept.
    const auto flushStyle = [&] {
        if (!inStyle)
            return;
        if (styleText.contains(u"@import", Qt::CaseInsensitive))
            ++result.removed;
        else if (!styleText.isEmpty())
            writer.writeCharacters(styleText);
        inStyle = false;
        styleText.clear();
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (++elements > kMaxSvgElements)
                return refuse(QStringLiteral("The SVG drawing has too many elements"));
            if (++depth > kMaxSvgDepth)
                return refuse(QStringLiteral("The SVG drawing is nested too deeply"));
            if (skipFrom)
                break;
            flushStyle();
            const QStringView name = reader.name();
            if (depth == 1 && name != u"svg")
                return refuse(notReadable());
            const QXmlStreamAttributes attributes = reader.attributes();
            if (attributes.size() > kMaxSvgAttributes)
                return refuse(tooManyAttributes());
            const QStringView href = hrefOf(attributes);
            const bool hrefLeaves = !href.isNull() && !referenceStaysInside(href, mayHoldData(name));
            if (hrefLeaves && drawsReference(name)) {
                skipFrom = depth;
                ++result.removed;
                break;
            }
            uses.open(name, attributes);
            writer.writeStartElement(reader.qualifiedName().toString());
            for (const QXmlStreamNamespaceDeclaration& ns : reader.namespaceDeclarations()) {
                const QString prefix = ns.prefix().toString();
                writer.writeAttribute(prefix.isEmpty() ? QStringLiteral("xmlns") : u"xmlns:" + prefix,
                    ns.namespaceUri().toString());
            }
            for (const QXmlStreamAttribute& a : attributes) {
                if (hrefLeaves && a.name() == u"href") {
                    ++result.removed;
                    continue;
                }
                writer.writeAttribute(a.qualifiedName().toString(), a.value().toString());
            }
            inStyle = name == u"style";
            break;
        }
        case QXmlStreamReader::EndElement:
            if (skipFrom) {
                if (depth == skipFrom)
                    skipFrom = 0;
            } else {
                flushStyle();
                writer.writeEndElement();
                uses.close();
            }
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (skipFrom || depth == 0)
                break;
            if (inStyle)
                styleText += reader.text();
            else
                writer.writeCharacters(reader.text().toString());
            break;
        case QXmlStreamReader::DTD: {
            // The reader bounds each entity, not their sum: a small file could still expand without
            // limit through many references.
            const QXmlStreamEntityDeclarations declarations = reader.entityDeclarations();
            const qint64 total = scan([&](auto text) { return entityExpansionTotal(declarations, text); });
            if (total < 0 || total > kMaxSvgEntityTotal)
                return refuse(QStringLiteral("The SVG drawing's entities expand too far"));
            for (const QXmlStreamEntityDeclaration& d : declarations) {
                if (!attributesWithinBounds(d.value()))
                    return refuse(tooManyAttributes());
            }
            break;
        }
        default:
            // The DOCTYPE (its entities are expanded where they are used), comments, processing
            // instructions and unresolved entity references are not written.
            break;
        }
        if (out.size() + styleText.size() > kMaxSvgDocumentBytes)
            return refuse(tooLarge());
    }
    if (reader.hasError() || elements == 0)
        return refuse(notReadable());
    if (!uses.withinBounds())
        return refuse(QStringLiteral("The SVG drawing repeats its elements too often"));
    result.ok = true;
    result.data = std::move(out);
    return result;
}

} // namespace

bool gunzip(const QByteArray& data, qint64 maxOutput, QByteArray* out, QString* error)
{
    const auto fail = [&](const QString& message) {
        out->clear();
        if (error)
            *error = message;
        return false;
    };
    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    const qint64 n = data.size();
    if (n < kGzipHeaderBytes || !isGzip(data) || p[2] != kGzipDeflate || (p[3] & kGzipReservedFlags))
        return fail(QStringLiteral("not a gzip stream"));
    const uchar flags = p[3];
    qint64 pos = kGzipHeaderBytes;
    if (flags & kGzipFlagExtra) {
        if (pos + 2 > n)
            return fail(QStringLiteral("gzip header truncated"));
        pos += 2 + (qint64(p[pos]) | qint64(p[pos + 1]) << 8);
    }
    for (const uchar field : {kGzipFlagName, kGzipFlagComment}) {
        if (!(flags & field))
            continue;
        while (pos < n && p[pos] != 0)
            ++pos;
        ++pos; // the terminating zero
    }
    if (flags & kGzipFlagHeaderCrc)
        pos += 2;
    if (pos > n)
        return fail(QStringLiteral("gzip header truncated"));
    InflateResult r = inflate(data.constData() + pos, n - pos, maxOutput);
    if (!r.ok)
        return fail(r.error);
    const qint64 end = pos + r.consumed;
    if (end + kGzipTrailerBytes > n)
        return fail(QStringLiteral("gzip checksum missing"));
    if (readLe32(p + end) != crc32(r.data) || readLe32(p + end + 4) != quint32(r.data.size()))
        return fail(QStringLiteral("gzip checksum mismatch"));
    *out = std::move(r.data);
    return true;
}

SvgFilterResult filterSvg(const QByteArray& data)
{
    if (data.size() > kMaxSvgDocumentBytes) {
        SvgFilterResult r;
        r.error = tooLarge();
        return r;
    }
    if (!isGzip(data))
        return rewrite(data);
    QByteArray plain;
    QString error;
    if (!gunzip(data, kMaxSvgDocumentBytes, &plain, &error)) {
        SvgFilterResult r;
        r.error = QStringLiteral("The compressed SVG drawing could not be read: %1").arg(error);
        return r;
    }
    return rewrite(plain);
}

} // namespace qv::io
