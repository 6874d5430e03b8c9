#pragma once

#include "text/fonts/FontTypes.h"
#include "text/shaping/ShapedParagraph.h"

#include <QStringView>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace qv::text {

/// What a character's format does to its glyphs, beyond the format's own size.
struct GlyphModifiers
{
    double sizeFactor = 1;
    double offsetFactor = 0; ///< times the format size, positive raises
    bool uppercase = false;
    bool syntheticSmallCaps = false;
    bool dropCap = false;
    bool label = false;

    friend bool operator==(const GlyphModifiers&, const GlyphModifiers&) = default;
};

/// The face a format is drawn in, resolved once per paragraph.
struct FontChoice
{
    QString family;
    QString style;
    bool substituted = false;
    bool familyMissing = false;
    bool openTypeSmallCaps = false;

    /// The face to shape and measure with.
    FaceKey face() const { return {family, style}; }
};

/// Format index of each position of a span (relative to the span's start).
using SpanFormatOf = std::function<int(int)>;

/// Shapes one paragraph into a ShapedParagraph; lives for one shapeText call.
class Builder
{
public:
    /// Smallest point size glyphs are drawn at.
    static constexpr double kMinimumGlyphSize = 0.01;
    static constexpr char16_t kSpace = u' ';
    static constexpr char16_t kNoBreakSpace = u'\u00A0';
    /// A word without spaces is shaped in pieces of about this many units, so that
    /// one enormous "word" is not laid out by Qt all at once.
    static constexpr int kMaxSegmentLength = 1024;
    // An item lies within one segment, whose source text is at most twice its shaped text (a
    // surrogate pair may shape to one unit) and which ends a few units past the length above.
    static_assert(2 * (kMaxSegmentLength + 4) <= std::numeric_limits<decltype(ShapedItem::length)>::max());

    Builder(const ShapeRequest& request, const qv::core::ParaFormat& paragraph);

    /// Fills the result: formats, drop cap, label, text and the empty-line variant.
    void build();
    /// The finished paragraph (moved out).
    ShapedParagraph take() { return std::move(m_result); }

    /// Index of the format in `formats`, appended when new.
    int formatIndex(const qv::core::CharFormat& format);
    /// The face of a format, resolved on first use.
    const FontChoice& fontFor(int format);
    /// Index of the variant for a format drawn in `face` with modifiers `m`; reuses
    /// the last variant when it draws the same way.
    int variantFor(int format, const GlyphModifiers& m, const FaceKey& face);
    /// Modifiers of one character: superscript and subscript, then caps.
    GlyphModifiers modifiersFor(QChar ch, int format, GlyphModifiers base);
    /// Point size of the glyphs of a format under modifiers `m`.
    double glyphSize(const qv::core::CharFormat& format, const GlyphModifiers& m) const
    {
        return std::max(kMinimumGlyphSize, format.size * m.sizeFactor * (m.dropCap ? m_dropCapScale : 1.0));
    }
    /// Sets dropCapLength and dropCapScale for a text of `length` units.
    void measureDropCap(int length);

    /// Cuts a text into spans of compatible characters and special characters.
    /// `start` is the text's position in the paragraph, negative for label text.
    template <typename FormatOf>
    void shapeRange(QStringView text, int start, const FormatOf& formatOf, const GlyphModifiers& base);
    /// Appends the items of one special character at paragraph position `position`
    /// (negative inside label text).
    void shapeSpecial(ItemKind kind, QChar ch, int position, int format, const GlyphModifiers& base);
    /// Appends items, glyphs and variants for a span of compatible characters;
    /// `start` < 0 marks label or generated text. `formatOf` (may be empty) gives
    /// each item's own format.
    void shapeSpan(QStringView span, int start, int format, const GlyphModifiers& m, const SpanFormatOf& formatOf);

private:
    /// Fills the shaped string of a span (capitals, "-" for a non-breaking hyphen)
    /// and the span index of each of its units' source character.
    /// Whether `variant` is still the last variant and variantFor would give it again for the
    /// arguments it was made or found for: its size and offset are numbers (a NaN matches nothing).
    bool isLastVariantStable(int variant) const
    {
        if (variant < 0 || variant != int(m_result.variants.size()) - 1)
            return false;
        const Variant& v = m_result.variants.at(variant);
        return v.size == v.size && v.baselineOffset == v.baselineOffset;
    }
    void mapShapedText(QStringView span, bool uppercase);
    /// End of the segment of the shaped string that starts at `segmentStart`: a
    /// space alone, or a word up to the next space, cut once it is
    /// kMaxSegmentLength units long at the next character boundary.
    int endOfSegment(int segmentStart) const;
    /// For a segment whose items are not in the order they are drawn (a right-to-left run),
    /// fills `m_itemRight` from their x (`m_itemX`): where the item drawn to the right of each
    /// begins, or the segment's width. The items stay in text order; lines draw them in visual
    /// order by their bidirectional levels.
    void findItemRights(double segmentWidth);
    /// Gives each one-character item whose character has a mirror image (a bracket) the glyph of
    /// the character its level draws: the mirror image at an odd level, itself at an even one. Its
    /// word was shaped alone, left to right, which may have drawn it the other way.
    void mirrorAtOddLevels();
    /// Shapes marker or anchor text in one format; its items are `generated`.
    void shapeGenerated(QString text, QChar ch, int position, int format, const GlyphModifiers& base);
    /// Appends an item without glyphs.
    ShapedItem& appendEmptyItem(int variant);

    const ShapeRequest& m_request;
    const qv::core::ParaFormat& m_paragraph;
    ShapedParagraph m_result;
    QList<int> m_charFormats; ///< format index of every unit, while shaping
    std::vector<std::optional<FontChoice>> m_fonts;
    std::optional<int> m_paragraphFormat;
    /// Scratch of shapeSpan: the shaped string and the span index of each of its units.
    QString m_shaped;
    std::vector<int> m_sourceOf;
    /// Scratch of shapeSpan: the x (font pixels) where each item of a segment starts.
    std::vector<double> m_itemX;
    /// Scratch of shapeSpan: where the item drawn right of each item of a segment starts.
    std::vector<double> m_itemRight;
    /// Scratch of findItemRights: a segment's items from left to right.
    std::vector<int> m_visualOrder;
    int m_dropCapLength = 0;
    double m_dropCapScale = 1.0;
};

} // namespace qv::text
