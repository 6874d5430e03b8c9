#pragma once

#include "core/CharFormat.h"
#include "core/ParaFormat.h"
#include "text/results/ComposedParagraph.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <optional>

namespace qv::text {

/// What a shaped item stands for; the values are stored in 8 bits.
enum class ItemKind : quint8 {
    text = 0,                ///< a glyph cluster of ordinary characters
    space = 1,               ///< one U+0020 of the paragraph text
    noBreakSpace = 2,        ///< one U+00A0 of the paragraph text
    fixedSpace = 3,          ///< U+2000-U+200A, U+202F
    tab = 4,                 ///< U+0009
    rightIndentTab = 5,      ///< U+E020
    indentHere = 6,          ///< U+E021
    object = 7,              ///< an inline object's anchor U+FFFC
    generated = 8,           ///< marker text or the text shown for an anchor
    lineBreak = 9,           ///< line and paragraph separators, a breaking anchor
    flowBreak = 10,          ///< column, frame, page, odd-page and even-page breaks
    discretionaryHyphen = 11 ///< U+00AD
};

static_assert(PlacedItems::kNarrowKinds
        == std::array { quint8(ItemKind::text), quint8(ItemKind::space), quint8(ItemKind::lineBreak),
            quint8(ItemKind::discretionaryHyphen) },
    "placed items keep these kinds in one byte");

/// The kind of a special character (kinds 3 to 11), or none for every other character.
std::optional<ItemKind> specialKind(QChar ch);

/// One formatted run of a paragraph; `start` is relative to the paragraph text.
struct StyleRun
{
    int start = 0;
    int length = 0;
    qv::core::CharFormat format;
};

/// Everything the run builder needs to shape one paragraph.
struct ShapeRequest
{
    QString text;                        ///< the paragraph's characters (UTF-16)
    QList<StyleRun> runs;                ///< formatted runs; a later run wins where runs overlap
    qv::core::CharFormat paragraphFormat; ///< format of characters no run covers, and of an empty paragraph
    bool hasLabel = false;               ///< the paragraph carries a list label
    QString labelText;                   ///< the label (bullet or number text)
    qv::core::CharFormat labelFormat;    ///< format of the label
    std::function<AnchorMetrics(int)> objectMetrics;   ///< metrics of the inline object at a U+FFFC position
    std::function<QString(int)> objectText;            ///< text shown instead of an anchor; empty for none
    std::function<bool(int)> objectBreaks;             ///< the anchor at a position acts as a forced line break
    std::function<QString(int, QChar)> markerText;     ///< text of a marker character U+E010-U+E016
};

/// One glyph; x from the start of its item, y from the baseline (positive downward), in points.
struct ShapedGlyph
{
    quint32 glyph = 0; ///< glyph index in the variant's face
    double x = 0;
    double y = 0;

    friend bool operator==(const ShapedGlyph&, const ShapedGlyph&) = default;
};

/// The glyphs of a shaped paragraph: their ids, and their offsets as glyph points, which hold
/// nothing while every glyph starts its item on the baseline (most text).
class ShapedGlyphs
{
public:
    /// Number of glyphs.
    qsizetype size() const { return m_glyphs.size(); }
    /// No glyphs.
    bool isEmpty() const { return m_glyphs.isEmpty(); }
    /// Glyph `i`, which must exist.
    ShapedGlyph at(qsizetype i) const
    {
        const QPointF offset = m_offsets.at(i);
        return ShapedGlyph{m_glyphs.at(i), offset.x(), offset.y()};
    }
    /// Glyph `i`, which must exist.
    ShapedGlyph operator[](qsizetype i) const { return at(i); }
    /// Adds a glyph at the end.
    void append(const ShapedGlyph& glyph)
    {
        m_glyphs.append(glyph.glyph);
        m_offsets.append(QPointF(glyph.x, glyph.y));
    }
    /// Replaces glyph `i`, which must exist.
    void set(qsizetype i, const ShapedGlyph& glyph)
    {
        m_glyphs[i] = glyph.glyph;
        m_offsets.set(i, QPointF(glyph.x, glyph.y));
    }
    /// Makes room for `count` glyph ids; offsets are not made room for, as most stay empty.
    void reserve(qsizetype count) { m_glyphs.reserve(count); }
    /// Gives back the room the lists grew by.
    void squeeze()
    {
        m_glyphs.squeeze();
        m_offsets.squeeze();
    }

    /// Equal ids and offsets.
    friend bool operator==(const ShapedGlyphs&, const ShapedGlyphs&) = default;

private:
    QList<quint32> m_glyphs;
    GlyphPoints m_offsets;
};

/// The format index of every UTF-16 unit of a paragraph, kept as the units where it changes
/// (a paragraph has few formats and many characters).
class CharFormatIndex
{
public:
    CharFormatIndex() = default;
    /// The format indices of `perUnit`, one for each unit.
    explicit CharFormatIndex(const QList<int>& perUnit)
        : m_size(perUnit.size())
    {
        for (qsizetype i = 0; i < perUnit.size(); ++i) {
            if (m_spans.isEmpty() || m_spans.constLast().format != perUnit.at(i))
                m_spans.append(Span{int(i), perUnit.at(i)});
        }
        m_spans.squeeze();
    }

    /// Number of units.
    qsizetype size() const { return m_size; }
    /// No units.
    bool isEmpty() const { return m_size == 0; }
    /// Format index of unit `i`, which must exist.
    int at(qsizetype i) const
    {
        const auto after = std::upper_bound(m_spans.cbegin(), m_spans.cend(), i,
                                            [](qsizetype unit, const Span& span) { return unit < span.start; });
        return std::prev(after)->format;
    }
    /// Format index of unit `i`, which must exist.
    int operator[](qsizetype i) const { return at(i); }
    /// One format index for each unit.
    QList<int> toList() const
    {
        QList<int> out;
        out.reserve(m_size);
        for (qsizetype s = 0; s < m_spans.size(); ++s) {
            const qsizetype end = s + 1 < m_spans.size() ? m_spans.at(s + 1).start : m_size;
            out.insert(out.size(), end - m_spans.at(s).start, m_spans.at(s).format);
        }
        return out;
    }

    /// Same format for every unit.
    friend bool operator==(const CharFormatIndex&, const CharFormatIndex&) = default;

private:
    struct Span
    {
        int start = 0; ///< first unit
        int format = 0; ///< its format index
        friend bool operator==(const Span&, const Span&) = default;
    };
    QList<Span> m_spans; ///< ascending starts, the first at 0
    qsizetype m_size = 0;
};

/// One glyph cluster or special character of a shaped paragraph (one per character, so kept to
/// 24 bytes: an item lies within one shaped segment, which bounds its length; its glyph count,
/// its object and the character it stands for are the paragraph's to give).
struct ShapedItem
{
    int start = 0;      ///< first UTF-16 unit it stands for (0 for label items)
    quint16 length = 0; ///< units it stands for (0 for label items and all but the last item of generated text)
    ItemKind kind = ItemKind::text;
    /// Bidirectional level in its paragraph (text/shaping/BidiLevels.h): odd levels are drawn
    /// right to left; 0 for every item of a left-to-right paragraph without right-to-left text.
    quint8 bidiLevel = 0;
    /// Index of its first glyph in `ShapedParagraph::glyphs`: items hold the glyphs in their own
    /// order, each up to the next item's first glyph.
    int firstGlyph = 0;
    int variant = 0;    ///< index in `ShapedParagraph::variants`
    double width = 0;   ///< advance in points, tracking and manual kerning included

    /// Glyphs one item can hold; a cluster shaped into more keeps its first ones.
    static constexpr int kMaxItemGlyphs = 0xFFFF;

    friend bool operator==(const ShapedItem&, const ShapedItem&) = default;
};
static_assert(sizeof(ShapedItem) <= 24, "a shaped paragraph keeps one item per character");

/// One distinct way of drawing glyphs: face, size, scales and what was done to the characters.
struct Variant
{
    QString family;              ///< face family actually used
    QString style;               ///< face style actually used
    int format = 0;              ///< format index
    double size = 0;             ///< point size after superscript, small-caps and drop-cap factors
    double horizontalScale = 1;  ///< 1 = 100 %
    double verticalScale = 1;    ///< 1 = 100 %
    double baselineOffset = 0;   ///< points, positive raises
    double skew = 0;             ///< degrees, from the format
    double leading = 0;          ///< points
    double ascent = 0;           ///< points, scaled
    double descent = 0;          ///< points, scaled
    double spaceWidth = 0;       ///< points, scaled
    bool ligatures = true;
    bool openTypeSmallCaps = false;
    bool uppercase = false;
    bool syntheticSmallCaps = false;
    bool substituted = false;    ///< drawn in another face than the format asks for
    bool dropCap = false;
    bool label = false;

    friend bool operator==(const Variant&, const Variant&) = default;
};

/// A paragraph turned into formats, variants, items and glyphs; immutable once returned.
struct ShapedParagraph
{
    QString text;                          ///< copy of the request's text
    QList<qv::core::CharFormat> formats;   ///< distinct formats; the index is the format index
    QList<Variant> variants;               ///< font variants items refer to
    QList<ShapedItem> items;               ///< label items first, then the text's items in text order
    ShapedGlyphs glyphs;                   ///< all glyphs; each item owns a contiguous slice
    CompactList<AnchorMetrics> objects;    ///< one per object item; mostly none
    CompactList<int> objectItems;          ///< index in `items` of each object item, in order
    CharFormatIndex charFormats;           ///< format index of every UTF-16 unit of `text`
    int labelItemCount = 0;                ///< leading items that belong to the label
    int dropCapItemCount = 0;              ///< items right after the label that form the drop cap
    int dropCapLines = 0;                  ///< lines the drop cap spans; 0 without one
    double dropCapWidth = 0;               ///< sum of the drop-cap items' widths
    int emptyVariant = 0;                  ///< variant giving an item-less line its metrics
    bool substitutedFonts = false;         ///< some format's face had to be substituted
    bool rightToLeft = false;              ///< some item has a `bidiLevel` above 0

    /// Number of glyphs of item `item`, which must exist.
    int glyphCount(qsizetype item) const
    {
        const int end = item + 1 < items.size() ? items.at(item + 1).firstGlyph : int(glyphs.size());
        return end - items.at(item).firstGlyph;
    }
    /// Metrics of the object item `item` stands for; null when it is not an object item.
    const AnchorMetrics* objectOf(qsizetype item) const
    {
        const auto found = std::lower_bound(objectItems.cbegin(), objectItems.cend(), item);
        if (found == objectItems.cend() || *found != item)
            return nullptr;
        return &objects.at(found - objectItems.cbegin());
    }
};

/// Glyphs and width of a piece of text measured again in an existing variant.
struct ShapedPiece
{
    QList<ShapedGlyph> glyphs;
    double width = 0; ///< points
};

/// Shapes one paragraph. Never fails: missing faces are substituted and flagged.
ShapedParagraph shapeText(const ShapeRequest& request, const qv::core::ParaFormat& paragraph);

/// Shapes `text` in the face and size of variant `variant` of `paragraph` (uncached).
ShapedPiece shapeWithVariant(const ShapedParagraph& paragraph, int variant, QStringView text);

/// Pair kerning in points between two characters in a variant's face; 0 for an invalid variant.
double pairKerning(const ShapedParagraph& paragraph, int variant, QChar left, QChar right);

} // namespace qv::text
