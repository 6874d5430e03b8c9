// Content stream rewriting: marker colours become real colour operators, the placeholders of images
// and groups become XObject invocations, and every painting operation gets the overprint and blend
// state its colour needs. Edits are collected against the source bytes and applied in one pass, so
// whatever is not recognised is copied byte for byte. The text the export wrote itself is not read
// at all: its objects are written at their places with their colours and the state around them.

#include "io/pdf/finish/Finisher_p.h"

#include "io/pdf/paint/Markers.h"
#include "io/pdf/paint/PendingText.h"
#include "io/pdf/parser/ContentTokenizer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv::io::pdf {

int overprintKey(bool op, bool OP, quint8 blend)
{
    return (OP ? 2 : 0) + 4 * int(blend) + (op ? 1 : 0);
}

int transparencyKey(double opacity, quint8 blend)
{
    return int(std::lround(std::clamp(opacity, 0.0, 1.0) * 1000)) * 32 + int(blend);
}

const OverprintParameters* Finisher::patternPaint(int patternObject) const
{
    const auto it = m_patternPaint.find(patternObject);
    return it == m_patternPaint.end() ? nullptr : &it->second;
}

namespace {

/// "/QvG<key> gs" for the overprint state, remembered for the page's resources.
QByteArray overprintOperator(bool op, bool OP, quint8 blend, ResourceUse& use)
{
    const int key = overprintKey(op, OP, blend);
    use.overprintKeys.insert(key);
    return '/' + resourceName(kOverprintStatePrefix, key) + " gs\n";
}

/// The operator text of a colour-table entry.
QByteArray colorOperator(const OutputColor& color, bool stroke, bool rgbSpaceUsable, ResourceUse& use)
{
    const auto values = [&](int count) {
        QByteArray text;
        for (int i = 0; i < count; ++i)
            text += formatNumber(color.values[size_t(i)]) + ' ';
        return text;
    };
    const QByteArray cs = stroke ? "CS " : "cs ";
    const QByteArray sc = stroke ? "SC" : "sc";
    const QByteArray scn = stroke ? "SCN" : "scn";
    switch (color.kind) {
    case OutputColor::Gray:
        return values(1) + (stroke ? "G" : "g");
    case OutputColor::Rgb:
        if (rgbSpaceUsable) {
            use.usesRgb = true;
            return '/' + QByteArray(kRgbSpaceName) + ' ' + cs + values(3) + sc;
        }
        return values(3) + (stroke ? "RG" : "rg");
    case OutputColor::Cmyk:
        return values(4) + (stroke ? "K" : "k");
    case OutputColor::Lab:
        use.usesLab = true;
        return '/' + QByteArray(kLabSpaceName) + ' ' + cs + values(3) + sc;
    case OutputColor::Spot:
        use.spots.insert(color.spotIndex);
        return '/' + resourceName(kSpotSpacePrefix, color.spotIndex) + ' ' + cs + values(1) + scn;
    case OutputColor::Registration:
        use.usesAll = true;
        return '/' + QByteArray(kAllSpaceName) + ' ' + cs + values(1) + scn;
    default:
        return {};
    }
}

/// What one painting colour (fill or stroke) of a graphics state stands for.
struct PaintSlot
{
    bool overprint = false;
    quint8 blend = 0;
    int image = -1; ///< image placement index of a placeholder
    int group = -1; ///< group index of a placeholder
    bool patternPending = false; ///< a pattern whose paint is not known yet
};

struct GraphicsEntry
{
    PaintSlot fill;
    PaintSlot stroke;
    OverprintParameters current; ///< the overprint state in force in the stream
};

struct ContentEdit
{
    qint64 start = 0;
    qint64 end = 0; ///< equal to start for an insertion
    QByteArray text;
};

bool allNumbers(const ContentOperation& op, size_t count)
{
    return op.operands.size() == count
        && std::all_of(
            op.operands.begin(), op.operands.end(), [](const Value& v) { return v.kind == Value::Number; });
}

double operandNumber(const ContentOperation& op, size_t i)
{
    return op.operands[i].text.toDouble();
}

constexpr const char* kImagePlaceholderError
    = "Internal error: an image placeholder was not written as expected.";
constexpr const char* kGroupPlaceholderError
    = "Internal error: a group placeholder was not written as expected.";

/// The operators whose operands the rewriter reads: colours, and the points of placeholder paths. Of
/// the others, thousands a page (Td, Tj), it needs only where they stand.
bool rewriterReadsOperands(QByteArrayView op)
{
    return op == "sc" || op == "scn" || op == "SC" || op == "SCN" || op == "m" || op == "l";
}

/// One pass over the operations of a content stream, fed one operation at a time. It only reads its
/// context, so pages are rewritten side by side. It reads operands only where rewriterReadsOperands
/// says so.
class ContentRewriter
{
public:
    ContentRewriter(const ContentContext& context, ResourceUse& use, QString* error)
        : m_context(context)
        , m_tables(context.tables)
        , m_use(use)
        , m_error(error)
    {
        m_stack.emplace_back();
    }

    /// Takes the next operation; false, with the reason in the error text, when it cannot be rewritten
    /// or (without an error) when it names a pattern whose paint is not known yet.
    bool operation(const ContentOperation& op);
    /// Writes a pending text object of `content` at its place, in the state in force there; false,
    /// with the reason in the error text, when it names a colour the tables do not hold.
    bool textObject(const TakenContent& content, const PendingTextObject& object);
    std::vector<ContentEdit>& edits() { return m_edits; }
    /// True when the content names a pattern and the context knows no pattern's paint yet.
    bool needsPatterns() const { return m_needsPatterns; }

private:
    bool failWith(const QString& message)
    {
        *m_error = message;
        return false;
    }
    bool setColor(const ContentOperation& op, bool stroke);
    bool setPattern(const ContentOperation& op, PaintSlot& slot);
    bool fill(const ContentOperation& op);
    bool placeImage(const ContentOperation& op, qint64 at);
    bool placeGroup(const ContentOperation& op, qint64 at);
    bool paint(const ContentOperation& op, bool fills, bool strokes, bool text);
    void startPath(const ContentOperation& op);
    QByteArray placeholderMatrix() const;
    GraphicsEntry& top() { return m_stack.back(); }
    qint64 pathStartOr(const ContentOperation& op) const { return m_collecting ? m_pathStart : op.start; }

    const ContentContext& m_context;
    const ContentTables& m_tables;
    ResourceUse& m_use;
    QString* m_error;
    std::vector<GraphicsEntry> m_stack;
    std::vector<ContentEdit> m_edits;
    bool m_collecting = false;
    qint64 m_pathStart = 0; ///< where the path being collected begins
    bool m_simple = false;
    bool m_needsPatterns = false;
    std::vector<QPointF> m_points;
};

bool ContentRewriter::operation(const ContentOperation& op)
{
    const QByteArray& name = op.op;
    // Text comes as a glyph or a few at a time (Td, Tj, Tf and TJ by the thousand): settled first.
    if (name.size() == 2 && name[0] == 'T') {
        return (name[1] != 'j' && name[1] != 'J') || paint(op, true, false, true);
    }
    if (name == "q") {
        m_stack.push_back(top());
    } else if (name == "Q") {
        if (m_stack.size() > 1)
            m_stack.pop_back();
    } else if (name == "rg" || name == "RG") {
        if (m_tables.standard != PdfStandard::None)
            return failWith(QStringLiteral("Internal error: an RGB color reached a PDF/X page."));
    } else if (name == "sc" || name == "scn" || name == "SC" || name == "SCN") {
        const bool stroke = name == "SC" || name == "SCN";
        PaintSlot& slot = stroke ? top().stroke : top().fill;
        if (allNumbers(op, 3)) {
            if (m_tables.standard != PdfStandard::None)
                return failWith(QStringLiteral("Internal error: an RGB color reached a PDF/X page."));
        } else if (allNumbers(op, 4)) {
            return setColor(op, stroke);
        } else if (op.operands.size() == 1 && op.operands[0].kind == Value::Name) {
            return setPattern(op, slot);
        } else {
            slot = {};
        }
    } else if (name == "m") {
        if (!m_collecting)
            startPath(op);
        if (allNumbers(op, 2))
            m_points.emplace_back(operandNumber(op, 0), operandNumber(op, 1));
        else
            m_simple = false;
    } else if (name == "re") {
        if (!m_collecting)
            startPath(op);
        m_simple = false;
    } else if (name == "l") {
        if (allNumbers(op, 2))
            m_points.emplace_back(operandNumber(op, 0), operandNumber(op, 1));
    } else if (name == "c" || name == "v" || name == "y") {
        m_simple = false;
    } else if (name == "n") {
        m_collecting = false;
    } else if (name == "f" || name == "F" || name == "f*") {
        return fill(op);
    } else if (name == "S" || name == "s") {
        return paint(op, false, true, false);
    } else if (name == "B" || name == "B*" || name == "b" || name == "b*") {
        return paint(op, true, true, false);
    } else if (name == "'" || name == "\"") {
        return paint(op, true, false, true);
    }
    return true;
}

bool ContentRewriter::textObject(const TakenContent& content, const PendingTextObject& object)
{
    // The object keeps its state to itself: the overprint it sets ends with it.
    OverprintParameters current = top().current;
    bool known = true;
    QByteArray text;
    appendTextObject(
        content, object,
        [&](int index, QByteArray& out) {
            if (index < 0 || size_t(index) >= m_tables.colors.size()) {
                known = false;
                return;
            }
            const OutputColor& color = m_tables.colors[size_t(index)];
            out += colorOperator(color, false, m_tables.rgbSpaceUsable, m_use);
            out += '\n';
            if (color.overprint != current.op || color.blend != current.blend) {
                current = { color.overprint, current.OP, color.blend };
                out += overprintOperator(current.op, current.OP, current.blend, m_use);
            }
        },
        text);
    if (!known)
        return failWith(QStringLiteral("Internal error: an unknown color reached the PDF."));
    const quint32 end = std::min<quint32>(object.firstItem + object.itemCount, quint32(content.items.size()));
    for (quint32 k = object.firstItem; k < end; ++k)
        m_use.fonts.insert(content.faces->at(size_t(content.items[k].face)).number);
    m_edits.push_back({ object.at, object.at, std::move(text) });
    return true;
}

void ContentRewriter::startPath(const ContentOperation& op)
{
    m_collecting = true;
    m_simple = true;
    m_pathStart = op.start;
    m_points.clear();
}

bool ContentRewriter::setColor(const ContentOperation& op, bool stroke)
{
    PaintSlot& slot = stroke ? top().stroke : top().fill;
    int index = 0;
    const int type = decodeMarker(
        operandNumber(op, 0), operandNumber(op, 1), operandNumber(op, 2), operandNumber(op, 3), &index);
    const bool fillOperator = op.op == "sc" || op.op == "scn";
    const ContentTables& state = m_tables;
    switch (type) {
    case colorMarker: {
        if (index < 0 || size_t(index) >= state.colors.size())
            return failWith(QStringLiteral("Internal error: an unknown color reached the PDF."));
        const OutputColor& color = state.colors[size_t(index)];
        m_edits.push_back({ op.start, op.end, colorOperator(color, stroke, state.rgbSpaceUsable, m_use) });
        slot = { color.overprint, color.blend, -1, -1 };
        return true;
    }
    case imageMarker:
        if (!fillOperator || index < 0 || size_t(index) >= state.placements.size())
            return failWith(QString::fromLatin1(kImagePlaceholderError));
        m_edits.push_back({ op.start, op.end, {} });
        slot = { false, state.placements[size_t(index)].blend, index, -1 };
        return true;
    case groupMarker:
        if (!fillOperator || index < 0 || size_t(index) >= state.groups.size())
            return failWith(QString::fromLatin1(kGroupPlaceholderError));
        m_edits.push_back({ op.start, op.end, {} });
        slot = { false, 0, -1, index };
        return true;
    default:
        slot = {};
        return true;
    }
}

bool ContentRewriter::setPattern(const ContentOperation& op, PaintSlot& slot)
{
    slot = {};
    if (!m_context.patternPaint) {
        slot.patternPending = true; // only painting with it needs its paint
        return true;
    }
    const Value* pattern = m_context.patterns ? m_context.patterns->get(op.operands[0].text) : nullptr;
    if (!pattern || pattern->kind != Value::Reference)
        return true;
    const auto paint = m_context.patternPaint->find(pattern->objectNumber);
    if (paint != m_context.patternPaint->end())
        slot = { paint->second.op, paint->second.blend, -1, -1 };
    return true;
}

QByteArray ContentRewriter::placeholderMatrix() const
{
    // Placeholders are drawn top-left, top-right, bottom-right, bottom-left: the unit square's origin
    // goes to the bottom-left corner, so image rows and form contents stand upright.
    const QPointF p0 = m_points[0], p1 = m_points[1], p3 = m_points[3];
    const double numbers[]
        = { p1.x() - p0.x(), p1.y() - p0.y(), p0.x() - p3.x(), p0.y() - p3.y(), p3.x(), p3.y() };
    QByteArrayList texts;
    for (const double n : numbers)
        texts.append(formatNumber(n));
    return texts.join(' ');
}

bool ContentRewriter::fill(const ContentOperation& op)
{
    const PaintSlot& slot = top().fill;
    const qint64 at = pathStartOr(op);
    const bool placeholderPath = m_collecting && m_simple && m_points.size() >= 4;
    if (slot.image >= 0) {
        if (!placeholderPath)
            return failWith(QString::fromLatin1(kImagePlaceholderError));
        return placeImage(op, at);
    }
    if (slot.group >= 0) {
        if (!placeholderPath)
            return failWith(QString::fromLatin1(kGroupPlaceholderError));
        return placeGroup(op, at);
    }
    return paint(op, true, false, false);
}

bool ContentRewriter::placeImage(const ContentOperation& op, qint64 at)
{
    const ImagePlacement& placement = m_tables.placements[size_t(top().fill.image)];
    OverprintParameters& current = top().current;
    QByteArray text;
    if (current.op || current.blend != placement.blend) {
        text = overprintOperator(false, current.OP, placement.blend, m_use);
        current = { false, current.OP, placement.blend };
    }
    text += "q " + placeholderMatrix() + " cm /" + resourceName(kImagePrefix, placement.imageId) + " Do Q";
    m_edits.push_back({ at, op.end, text });
    m_use.images.insert(placement.imageId);
    m_collecting = false;
    return true;
}

bool ContentRewriter::placeGroup(const ContentOperation& op, qint64 at)
{
    const int index = top().fill.group;
    const GroupPlacement& group = m_tables.groups[size_t(index)];
    const int key = transparencyKey(group.opacity, group.blendMode);
    const QByteArray text = "q /" + resourceName(kTransparencyStatePrefix, key) + " gs " + placeholderMatrix()
        + " cm " + formatNumber(1 / group.size.width()) + " 0 0 " + formatNumber(1 / group.size.height())
        + " 0 0 cm /" + resourceName(kFormPrefix, group.number) + " Do Q";
    m_edits.push_back({ at, op.end, text });
    m_use.groups.insert(group.number);
    m_use.transparencyKeys.insert(key);
    m_collecting = false;
    return true;
}

bool ContentRewriter::paint(const ContentOperation& op, bool fills, bool strokes, bool text)
{
    GraphicsEntry& entry = top();
    if ((fills && entry.fill.patternPending) || (strokes && entry.stroke.patternPending)) {
        m_needsPatterns = true;
        return false;
    }
    OverprintParameters required = entry.current;
    if (fills)
        required.op = entry.fill.overprint;
    if (strokes)
        required.OP = entry.stroke.overprint;
    if (strokes && !fills)
        required.blend = entry.stroke.blend;
    else if (fills)
        required.blend = entry.fill.blend;

    const OverprintParameters& current = entry.current;
    if (required.op != current.op || required.OP != current.OP || required.blend != current.blend) {
        const qint64 at = text ? op.start : pathStartOr(op);
        m_edits.push_back(
            { at, at, overprintOperator(required.op, required.OP, required.blend, m_use) });
        entry.current = required;
    }
    if (!text)
        m_collecting = false;
    return true;
}

} // namespace

ContentContext Finisher::contentContext(const Value* patterns, const ContentTables& tables) const
{
    return { tables, patterns, &m_patternPaint };
}

const ContentTables& Finisher::tablesOf(int number) const
{
    const auto after = std::upper_bound(m_tableRanges.begin(), m_tableRanges.end(), number,
        [](int object, const std::pair<int, const ContentTables*>& range) { return object < range.first; });
    if (after == m_tableRanges.begin())
        return m_tables;
    const ContentTables* tables = std::prev(after)->second;
    return tables ? *tables : m_tables;
}

void Finisher::noteTables(int first, const ContentTables* tables)
{
    while (!m_tableRanges.empty() && m_tableRanges.back().first >= first)
        m_tableRanges.pop_back();
    m_tableRanges.emplace_back(first, tables);
}

bool Finisher::rewriteContent(
    const QByteArray& content, const Value* patterns, QByteArray* out, ResourceUse& use)
{
    QString error;
    return rewriteContentAside(content, patterns, m_tables, out, use, &error) || fail(error);
}

bool Finisher::rewriteContentAside(const TakenContent& content, const Value* patterns, const ContentTables& tables,
    QByteArray* out, ResourceUse& use, QString* error) const
{
    return rewriteContentWith(contentContext(patterns, tables), content, out, use, error) == ContentRewrite::Done;
}

ContentRewrite rewriteContentWith(const ContentContext& context, const TakenContent& taken, QByteArray* out,
    ResourceUse& use, QString* error)
{
    // The operations are read one at a time while the content lives, so they may point into its
    // bytes, and none is kept. Each text object is written once the operations before its place are.
    const QByteArray& content = taken.bytes;
    ContentRewriter rewriter(context, use, error);
    bool rewriterFailed = false;
    size_t nextObject = 0;
    const auto writeTextUpTo = [&](qint64 place) {
        for (; nextObject < taken.objects.size() && taken.objects[nextObject].at <= place; ++nextObject) {
            if (!rewriter.textObject(taken, taken.objects[nextObject]))
                return false;
        }
        return true;
    };
    const bool read = ContentTokenizer::visitOperators(
        content, &rewriterReadsOperands,
        [&](const ContentOperation& op) {
            rewriterFailed = !writeTextUpTo(op.start) || !rewriter.operation(op);
            return !rewriterFailed;
        },
        error);
    if (rewriter.needsPatterns())
        return ContentRewrite::NeedsPatterns;
    if (!rewriterFailed && read)
        rewriterFailed = !writeTextUpTo(std::numeric_limits<qint64>::max());
    if (rewriterFailed)
        return ContentRewrite::Failed;
    if (!read) {
        if (error->isEmpty())
            *error = QStringLiteral("A content stream could not be read.");
        return ContentRewrite::Failed;
    }

    std::vector<ContentEdit>& edits = rewriter.edits();
    if (edits.empty() && out->isEmpty()) {
        *out = content; // shared, not copied
        return ContentRewrite::Done;
    }
    std::stable_sort(edits.begin(), edits.end(),
        [](const ContentEdit& a, const ContentEdit& b) { return a.start < b.start; });
    qint64 added = 0;
    for (const ContentEdit& edit : edits)
        added += edit.text.size();
    out->reserve(out->size() + content.size() + added);
    qint64 position = 0;
    for (const ContentEdit& edit : edits) {
        if (edit.start < position) {
            *error = QStringLiteral("Internal error: overlapping edits of a page.");
            return ContentRewrite::Failed;
        }
        out->append(content.constData() + position, edit.start - position);
        out->append(edit.text);
        position = edit.end;
    }
    out->append(content.constData() + position, content.size() - position);
    return ContentRewrite::Done;
}

} // namespace qv::io::pdf
