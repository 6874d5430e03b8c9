#pragma once

#include "core/CharFormat.h"
#include "text/fonts/FontTypes.h"
#include "text/results/CompactList.h"
#include "text/results/GlyphIds.h"
#include "text/results/GlyphPoints.h"
#include "text/results/PlacedItems.h"

#include <QChar>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVarLengthArray>
#include <QtGlobal>

#include <algorithm>
#include <memory>

namespace qv::text {

/// The room an inline object needs on its line; all 0 for an anchor without an object.
struct AnchorMetrics
{
    double width = 0; ///< advance of the object
    double ascent = 0; ///< height above the baseline
    double descent = 0; ///< depth below the baseline

    /// Member by member.
    friend bool operator==(const AnchorMetrics&, const AnchorMetrics&) = default;
};

/// A paragraph rule box: line coordinates in a composed paragraph, frame-local in a frame layout.
struct RuleBox
{
    bool above = false; ///< rule above the paragraph; false below
    QRectF rect; ///< the rule's box

    /// Member by member.
    friend bool operator==(const RuleBox&, const RuleBox&) = default;
};

/// Bits of `ComposedLine::flags`.
namespace LineFlag {
inline constexpr quint16 hyphenated = 0x1; ///< ends with a hyphen
inline constexpr quint16 forcedBreak = 0x2; ///< ends at a forced break
inline constexpr quint16 paragraphEnd = 0x4; ///< last line of the paragraph
inline constexpr quint16 justified = 0x8; ///< stretched or shrunk to the measure
inline constexpr quint16 wordSpacingOutOfRange = 0x10; ///< word spacing left its limits
inline constexpr quint16 letterSpacingOutOfRange = 0x20; ///< letter spacing left its limits
inline constexpr quint16 glyphScalingOutOfRange = 0x40; ///< glyph scaling left its limits
inline constexpr quint16 overfull = 0x80; ///< content wider than the measure
inline constexpr quint16 emergencyBreak = 0x100; ///< broken where no break was allowed
inline constexpr quint16 hasTabs = 0x200; ///< contains tabs
inline constexpr quint16 firstLine = 0x400; ///< first line of the paragraph
} // namespace LineFlag

/// Bits of `GlyphRun::flags`.
namespace GlyphRunFlag {
inline constexpr int tabLeader = 0x1; ///< glyphs of a tab leader
inline constexpr int listLabel = 0x2; ///< glyphs of a list label
inline constexpr int dropCap = 0x4; ///< glyphs of a drop cap
inline constexpr int generatedText = 0x8; ///< text not in the story (special characters)
} // namespace GlyphRunFlag

/// What the glyphs of a run are drawn in: the face, its size, the variant's vertical scale, skew
/// and offset, and its metrics. Runs drawn alike share one: a line mostly has one run, and a
/// paragraph's runs mostly one face.
struct RunFace
{
    QString family; ///< font family
    QString style; ///< font style
    double size = 0; ///< points
    double verticalScale = 1; ///< glyph scale factor, 1 = 100 %
    double skew = 0; ///< degrees
    double baselineOffset = 0; ///< points up
    double ascent = 0; ///< run ascent
    double descent = 0; ///< run descent

    /// Member by member.
    friend bool operator==(const RunFace&, const RunFace&) = default;
};

/// A face shared by runs, never null.
using RunFacePtr = std::shared_ptr<const RunFace>;

/// The face of a run nothing was said of: the default face, shared.
const RunFacePtr& defaultRunFace();

/// Glyphs of one font variant at one horizontal scale.
struct GlyphRun
{
    // Members in an order that leaves no padding: a book keeps a run for every line.
    RunFacePtr face = defaultRunFace(); ///< what the glyphs are drawn in
    double horizontalScale = 1; ///< glyph scale factor, 1 = 100 %
    int format = 0; ///< index in the paragraph's `formats`
    int flags = 0; ///< GlyphRunFlag bits
    /// Index in the line's `items` of the first item placed in this run: a line's runs hold its
    /// items in runs of ascending indices, up to the next run's first item.
    int firstItem = 0;
    /// Leading glyphs that sit one each at the x of the line's items from `firstItem` on, on the
    /// baseline: most glyphs do, and their points are not kept twice.
    int itemAligned = 0;
    GlyphIds glyphs; ///< glyph ids
    /// Points of the glyphs after the item-aligned ones: x in line coordinates, y from the
    /// baseline (down). Read every glyph's point through `ComposedLine::glyphPosition`.
    GlyphPoints positions;

    /// The face to change, copied first unless this run holds it alone.
    RunFace& editFace();

    /// Member by member, the faces by what they hold.
    friend bool operator==(const GlyphRun& a, const GlyphRun& b)
    {
        return (a.face == b.face || *a.face == *b.face) && a.format == b.format
            && a.horizontalScale == b.horizontalScale && a.flags == b.flags && a.firstItem == b.firstItem
            && a.itemAligned == b.itemAligned && a.glyphs == b.glyphs && a.positions == b.positions;
    }
};

/// An underline or strikethrough piece of a line.
struct TextDecoration
{
    bool strikethrough = false; ///< false: underline
    int format = 0; ///< index in the paragraph's `formats`
    double x0 = 0; ///< start x
    double x1 = 0; ///< end x
    double offset = 0; ///< added to the baseline, positive down
    double thickness = 0; ///< stroke thickness
    qv::core::ColorValue color; ///< no colour space: the format's fill colour

    /// Member by member.
    friend bool operator==(const TextDecoration&, const TextDecoration&) = default;
};

/// The glyph runs of a line: nearly every line has one, held in the line rather than in a block
/// of its own (a book keeps tens of thousands of lines).
using GlyphRuns = QVarLengthArray<GlyphRun, 1>;

/// One line (one horizontal piece of a line slot) of a composed paragraph.
struct ComposedLine
{
    int start = 0; ///< paragraph offset where the line starts
    int end = 0; ///< paragraph offset where the next line starts
    int slot = 0; ///< line slot the piece belongs to
    int column = 0; ///< story column of the slot
    double baseline = 0; ///< baseline y
    double left = 0; ///< left edge of the piece
    double right = 0; ///< right edge
    double x = 0; ///< x of the first glyph
    double width = 0; ///< content advance from `x`
    double naturalWidth = 0; ///< width at the desired spacing
    double ascent = 0; ///< line ascent
    double descent = 0; ///< line descent
    double leading = 0; ///< line leading
    /// Cap height and x-height of the line's fonts: with its ascent, descent and leading, what
    /// the breaker asked its slot with, so that the slot can be asked again without breaking.
    double capHeight = 0;
    double xHeight = 0;
    quint16 flags = 0; ///< LineFlag bits
    QChar breakChar; ///< character of a forced break
    double wordSpacing = 100; ///< applied word spacing, percent
    double letterSpacing = 0; ///< applied letter spacing, percent
    double glyphScaling = 100; ///< applied glyph scaling, percent
    double ratio = 0; ///< adjustment ratio
    GlyphRuns runs; ///< glyph runs
    PlacedItems items; ///< placed items in visual order
    CompactList<TextDecoration> decorations; ///< underline and strikethrough pieces, mostly none

    /// Member by member.
    friend bool operator==(const ComposedLine&, const ComposedLine&) = default;

    /// Index in `runs` of the run item `item` was placed in; -1 when none.
    int runOf(qsizetype item) const
    {
        // Of runs starting at the same item, the ones before the last hold no items.
        const auto after = std::upper_bound(runs.cbegin(), runs.cend(), item,
                                            [](qsizetype i, const GlyphRun& run) { return i < run.firstItem; });
        return int(after - runs.cbegin()) - 1;
    }
    /// Index in `items` past the last item of run `r`.
    qsizetype runItemsEnd(qsizetype r) const
    {
        return r + 1 < runs.size() ? qsizetype(runs.at(r + 1).firstItem) : items.size();
    }
    /// Point of glyph `g` of `run`, one of this line's runs: x in line coordinates, y from the
    /// baseline (down).
    QPointF glyphPosition(const GlyphRun& run, qsizetype g) const
    {
        return g < run.itemAligned ? QPointF(items.at(run.firstItem + g).x, 0.0)
                                   : run.positions.at(g - run.itemAligned);
    }
    /// Points of `run`, one of this line's runs, in order (one a glyph in a composed line).
    QList<QPointF> glyphPositions(const GlyphRun& run) const
    {
        QList<QPointF> out;
        const qsizetype count = run.itemAligned + run.positions.size();
        out.reserve(count);
        // The item-aligned glyphs read their items in order, each from the one before.
        PlacedItems::const_iterator item = items.from(run.firstItem);
        for (qsizetype g = 0; g < run.itemAligned; ++g, ++item)
            out.append(QPointF((*item).x, 0.0));
        for (qsizetype g = run.itemAligned; g < count; ++g)
            out.append(run.positions.at(g - run.itemAligned));
        return out;
    }
};

/// Line metrics the breaker asks a line slot with.
struct SlotMetrics
{
    double leading = 0; ///< line advance
    double ascent = 0; ///< height above the baseline
    double descent = 0; ///< depth below the baseline
    double capHeight = 0; ///< cap height of the fonts
    double xHeight = 0; ///< x-height of the fonts

    /// Member by member.
    friend bool operator==(const SlotMetrics&, const SlotMetrics&) = default;
};

/// One paragraph broken into lines.
struct ComposedParagraph
{
    // Members in an order that leaves little padding: a book keeps one for every paragraph.
    QList<ComposedLine> lines; ///< the lines
    QList<qv::core::CharFormat> formats; ///< distinct character formats, referred to by index
    CompactList<AnchorMetrics> objects; ///< metrics of the inline objects, mostly none
    int textLength = 0; ///< length of the paragraph text
    int dropCapLines = 0; ///< drop cap lines, 0 none
    double spaceBefore = 0; ///< the format's space before
    double spaceAfter = 0; ///< the format's space after
    double firstBaseline = 0; ///< baseline of the first line
    double lastBaseline = 0; ///< baseline of the last line
    double top = 0; ///< first baseline less the first line's ascent
    double bottom = 0; ///< last baseline plus descent, or the drop cap's bottom
    double dropCapWidth = 0; ///< drop cap width, 0 none
    CompactList<RuleBox> rules; ///< rules above and below, mostly none
    int composer = 0; ///< 0 paragraph, 1 single-line
    bool substitutedFonts = false; ///< a requested face was substituted
    double demerits = 0; ///< sum of the lines' demerits
    QList<FaceKey> faces; ///< distinct faces used, in variant order
    /// What the breaker probed the first line slot with before it knew the first line (the
    /// metrics of the paragraph's dominant font variant).
    SlotMetrics probeMetrics;

    /// Member by member: composed alike, line by line and glyph by glyph.
    friend bool operator==(const ComposedParagraph&, const ComposedParagraph&) = default;

    /// Sets the baselines, top and bottom from the first and last lines, of which there must be one.
    void boundByLines()
    {
        const ComposedLine& first = lines.constFirst();
        const ComposedLine& last = lines.constLast();
        firstBaseline = first.baseline;
        lastBaseline = last.baseline;
        top = first.baseline - first.ascent;
        bottom = last.baseline + last.descent;
    }
};

} // namespace qv::text
