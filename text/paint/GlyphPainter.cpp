#include "text/paint/GlyphPainter.h"

#include "core/CheckedLists.h"
#include "text/fonts/FaceMetrics.h"
#include "text/fonts/FontRegistry.h"
#include "text/fonts/FontTypes.h"
#include "text/fonts/GlyphOutlines.h"
#include "text/paint/GlyphDrawing_p.h"
#include "text/query/QueryLines_p.h"
#include "text/results/ComposedParagraph.h"
#include "text/results/FrameLayout.h"
#include "text/results/LayoutSnapshot.h"
#include "text/shaping/BidiLevels.h"
#include "text/shaping/ShapedParagraph.h"

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <QRawFont>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

namespace qv::text {

namespace {

using qv::core::ColorSpace;

/// Saves the painter's state for one element and restores it when the element is done,
/// so a pen, brush, transform or clip set for one element never reaches the next.
class SavedState
{
public:
    explicit SavedState(QPainter& painter)
        : m_painter(painter)
    {
        m_painter.save();
    }
    ~SavedState() { m_painter.restore(); }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    QPainter& m_painter;
};

/// Glyph space of a font at the layout pixel size to points: scaled to `size` with the
/// glyph scales, then slanted by `skew` degrees (positive leans the tops to the right).
QTransform glyphSpace(double size, double horizontalScale, double verticalScale, double skew)
{
    const double s = size / kFontPixelSize;
    QTransform t;
    if (skew != 0)
        t.shear(-std::tan(skew * std::numbers::pi / 180), 0);
    t.scale(s * horizontalScale, s * verticalScale);
    return t;
}

/// The raw font of a run; invalid when the face cannot be loaded.
QRawFont runFont(const GlyphRun& run)
{
    return rawFont(FaceKey { run.face->family, run.face->style });
}

/// The format at `index`, or null when the paragraph has none there.
const qv::core::CharFormat* formatAt(const QList<qv::core::CharFormat>& formats, int index)
{
    return index >= 0 && index < formats.size() ? &formats.at(index) : nullptr;
}

/// Fills a box of a paragraph rule or a table cell with the brush the style chose.
void paintFillBox(QPainter& painter, const TextPaintOptions& options, TextPaintKind kind, const FillBox& box,
    qv::core::Id story)
{
    const TextPaintStyle style { kind, box.color, false, box.rect.height(), nullptr, story };
    const SavedState saved(painter);
    if (applyPaintStyle(painter, options, style))
        painter.fillRect(box.rect, painter.brush());
}

/// Text on a path: every placed glyph alone, filled only.
void paintPathGlyphs(QPainter& painter, const TextPaintOptions& options, const TextBlock& block)
{
    for (const PathGlyph& glyph : block.pathGlyphs) {
        const QRawFont font = rawFont(FaceKey { glyph.family, glyph.style });
        const qv::core::CharFormat* format = formatAt(block.pathFormats, glyph.format);
        if (!font.isValid() || !format)
            continue;
        const TextPaintStyle style { TextPaintKind::GlyphFill, format->fillColor, format->overprintFill, 0,
            format, block.story };
        const SavedState saved(painter);
        if (!applyPaintStyle(painter, options, style))
            continue;
        painter.setTransform(
            glyphSpace(glyph.size, glyph.horizontalScale, glyph.verticalScale, glyph.skew) * glyph.transform,
            true);
        detail::drawGlyphs(painter, font, { glyph.glyph }, { QPointF(0, 0) });
    }
}

/// Glyph x a cluster's first glyph may stand off its item's, in points: kerning moves glyphs by far
/// more, rounding of the layout's far less.
constexpr double kClusterTolerance = 1e-3;

/// Tells options.clusterTexts the characters of the glyphs of a run that stand alone for a cluster of
/// several characters (a ligature). A run with a glyph for each item pairs them in order; in any other
/// a glyph belongs to the last item standing at or before it, and stands for the items up to the next
/// glyph's. `paragraphStart` is the story offset of the paragraph's start.
void reportClusterTexts(const TextPaintOptions& options, const ComposedLine& line, qsizetype runIndex,
    qv::core::Id story, int paragraphStart)
{
    const GlyphRun& run = line.runs.at(runIndex);
    const qsizetype glyphCount = run.itemAligned + run.positions.size();
    const qsizetype endItem
        = runIndex + 1 < line.runs.size() ? qsizetype(line.runs.at(runIndex + 1).firstItem) : line.items.size();
    const qsizetype itemCount = endItem - run.firstItem;
    if (glyphCount == 0 || itemCount <= 0)
        return;
    // A glyph for each item of one character, set left to right, as most runs are: no clusters,
    // told from the items' cells without reading the items.
    if (glyphCount == itemCount && run.firstItem + itemCount <= line.items.size()
        && line.items.singleLeftToRight(run.firstItem, itemCount))
        return;
    std::vector<PlacedItem> items;
    items.reserve(size_t(itemCount));
    bool clusters = glyphCount != itemCount;
    PlacedItems::const_iterator item = line.items.from(run.firstItem);
    for (qsizetype i = 0; i < itemCount; ++i, ++item) {
        const PlacedItem& placed = items.emplace_back(*item);
        if (placed.rightToLeft)
            return; // drawn by the writer itself, which maps its own glyphs
        clusters = clusters || placed.length > 1;
    }
    if (!clusters)
        return;
    // The item of each glyph, in order.
    std::vector<size_t> owner(static_cast<size_t>(glyphCount));
    size_t current = 0;
    for (qsizetype g = 0; g < glyphCount; ++g) {
        if (glyphCount == itemCount) {
            owner[size_t(g)] = size_t(g);
            continue;
        }
        const double x = g < run.itemAligned ? items[size_t(g)].x : run.positions.at(g - run.itemAligned).x();
        while (current + 1 < items.size() && items[current + 1].x <= x + kClusterTolerance)
            ++current;
        owner[size_t(g)] = current;
    }
    QList<quint32> glyphs;
    QStringList texts;
    for (qsizetype g = 0; g < glyphCount; ++g) {
        const size_t first = owner[size_t(g)];
        const size_t next = g + 1 < glyphCount ? owner[size_t(g) + 1] : items.size();
        if ((g > 0 && owner[size_t(g) - 1] == first) || next <= first)
            continue; // a glyph of several for one item
        // Only letters join a glyph's cluster: an anchor, a break or a space that drew no glyph of
        // its own after it is not what the glyph stands for. Its map names one text for every place
        // the glyph is set, so a full stop before an inline object would copy out as both everywhere.
        size_t end = first + 1;
        while (end < next && items[end].kind == quint8(ItemKind::text))
            ++end;
        const int start = items[first].start;
        const int length = items[end - 1].start + items[end - 1].length - start;
        if (length < 2)
            continue;
        QString text = options.storyText(story, paragraphStart + start, length);
        text.removeIf([](QChar c) { return isExplicitBidiControl(c.unicode()); });
        if (text.size() < 2)
            continue;
        glyphs.append(run.glyphs.at(g));
        texts.append(text);
    }
    if (!glyphs.isEmpty())
        options.clusterTexts(runFont(run), glyphs, texts);
}

/// One composed line: each run filled then stroked, then the line's decorations. `paragraphStart` is
/// the story offset of the paragraph's start.
void paintLine(QPainter& painter, const TextPaintOptions& options, const ComposedParagraph& paragraph,
    const ComposedLine& line, qv::core::Id story, int paragraphStart)
{
    for (qsizetype r = 0; r < line.runs.size(); ++r) {
        const GlyphRun& run = line.runs.at(r);
        const qv::core::CharFormat* format = formatAt(paragraph.formats, run.format);
        if (run.glyphs.isEmpty() || !format)
            continue;
        if (options.clusterTexts && options.storyText)
            reportClusterTexts(options, line, r, story, paragraphStart);
        if (format->fillColor.space != ColorSpace::none) {
            const TextPaintStyle style { TextPaintKind::GlyphFill, format->fillColor, format->overprintFill,
                0, format, story };
            const SavedState saved(painter);
            if (applyPaintStyle(painter, options, style))
                paintRun(painter, line, run, QPointF(0, 0));
        }
        if (format->strokeColor.space != ColorSpace::none && format->strokeWeight > 0) {
            const TextPaintStyle style { TextPaintKind::GlyphStroke, format->strokeColor,
                format->overprintStroke, format->strokeWeight, format, story };
            const SavedState saved(painter);
            if (applyPaintStyle(painter, options, style)) {
                const QPen pen(QBrush(painter.pen().color()), format->strokeWeight, Qt::SolidLine,
                    Qt::FlatCap, Qt::MiterJoin);
                painter.strokePath(runOutline(line, run, QPointF(0, 0)), pen);
            }
        }
    }
    if (!options.paintDecorations)
        return;
    for (const TextDecoration& decoration : line.decorations) {
        if (!(decoration.thickness > 0))
            continue;
        const qv::core::CharFormat* format = formatAt(paragraph.formats, decoration.format);
        qv::core::ColorValue color = decoration.color;
        if (color.space == ColorSpace::none && format)
            color = format->fillColor;
        const TextPaintStyle style { decoration.strikethrough ? TextPaintKind::Strikethrough
                                                              : TextPaintKind::Underline,
            color, false, decoration.thickness, format, story };
        const QRectF rect(decoration.x0, line.baseline + decoration.offset - decoration.thickness / 2,
            decoration.x1 - decoration.x0, decoration.thickness);
        const SavedState saved(painter);
        if (applyPaintStyle(painter, options, style))
            painter.fillRect(rect, painter.brush());
    }
}

/// Ems a line's ink is taken to reach past its faces' glyph boxes: synthetic bold, and boxes a
/// face gives a little short.
constexpr double kInkSlackEms = 0.25;
/// Device pixels past the shown area that antialiased ink of a line outside it may touch.
constexpr double kInkSlackPixels = 2;
/// Half the width of a line's ink band: lines are left out by their height alone.
constexpr double kInkBandHalfWidth = 1e7;

/// The glyph box of the face a run was last asked for, so that the lines of one block, mostly in one
/// face, do not each ask the font registry (a lock shared with every painting thread).
struct InkBoxMemo
{
    const RunFace* face = nullptr;
    FaceMetrics metrics;

    /// The metrics of `run`'s face.
    const FaceMetrics& of(const GlyphRun& run)
    {
        if (run.face.get() != face) {
            metrics = FontRegistry::instance().metrics(FaceKey { run.face->family, run.face->style });
            face = run.face.get();
        }
        return metrics;
    }
};

/// The band of block coordinates that a line's glyphs, strokes and decorations can reach, as
/// wide as any line; nullopt when a face of the line gives no glyph box.
std::optional<QRectF> lineInkBand(const ComposedParagraph& paragraph, const ComposedLine& line, InkBoxMemo& boxes)
{
    double top = line.baseline - line.ascent;
    double bottom = line.baseline + line.descent;
    for (const GlyphRun& run : line.runs) {
        if (run.glyphs.isEmpty())
            continue;
        const FaceMetrics& metrics = boxes.of(run);
        if (!metrics.valid || (metrics.inkAbove == 0 && metrics.inkBelow == 0))
            return std::nullopt;
        // Glyphs placed off the baseline (marks stacked on marks) carry their box with them.
        double raised = 0;
        double lowered = 0;
        for (const QPointF point : run.positions) {
            raised = std::min(raised, point.y());
            lowered = std::max(lowered, point.y());
        }
        const double em = std::abs(run.face->size * run.face->verticalScale);
        const qv::core::CharFormat* format = formatAt(paragraph.formats, run.format);
        // A stroke's miters reach its weight past the outline at Qt's miter limit of 2.
        const double stroke = format && format->strokeWeight > 0 ? format->strokeWeight : 0;
        const double slack = kInkSlackEms * std::max(em, std::abs(run.face->size)) + stroke;
        const double base = line.baseline - run.face->baselineOffset;
        top = std::min(top, base + raised - std::max(0.0, metrics.inkAbove) * em - slack);
        bottom = std::max(bottom, base + lowered + std::max(0.0, metrics.inkBelow) * em + slack);
    }
    for (const TextDecoration& decoration : line.decorations) {
        const double middle = line.baseline + decoration.offset;
        top = std::min(top, middle - std::abs(decoration.thickness));
        bottom = std::max(bottom, middle + std::abs(decoration.thickness));
    }
    if (!std::isfinite(top) || !std::isfinite(bottom))
        return std::nullopt;
    return QRectF(-kInkBandHalfWidth, top, 2 * kInkBandHalfWidth, bottom - top);
}

/// Whether a line's ink can reach `area` of the device that `toDevice` maps block coordinates to.
bool lineMayShow(const ComposedParagraph& paragraph, const ComposedLine& line, const QTransform& toDevice,
    const QRectF& area, InkBoxMemo& boxes)
{
    const std::optional<QRectF> band = lineInkBand(paragraph, line, boxes);
    return !band || toDevice.mapRect(*band).intersects(area);
}

/// Column, cell, footnote and nested-frame text: the lines in order of `block`, one of the
/// blocks of `frame`.
void paintBlockLines(QPainter& painter, const TextPaintOptions& options, const FrameLayout& frame, const TextBlock& block)
{
    // Positions as the frame's shifts make them, for the filter.
    const int shift = frame.shifts(block.story) ? frame.positionShift : 0;
    const bool culling = options.shownArea.isValid();
    const QTransform toDevice = painter.worldTransform();
    const QRectF shown = options.shownArea.adjusted(-kInkSlackPixels, -kInkSlackPixels, kInkSlackPixels, kInkSlackPixels);
    InkBoxMemo boxes;
    // Lines stand by their own shift in the block; the painter follows it from line to line.
    double painted = 0;
    QTransform lineToDevice = toDevice;
    for (const BlockLine& ref : block.lines) {
        if (!detail::validLine(ref))
            continue;
        const ComposedLine& line = detail::lineOf(ref);
        if (ref.shift != painted) {
            painted = ref.shift;
            lineToDevice = QTransform::fromTranslate(0, painted) * toDevice;
            painter.setWorldTransform(lineToDevice);
        }
        if (culling && !lineMayShow(*ref.paragraph, line, lineToDevice, shown, boxes))
            continue;
        const int start = block.paragraphStart(ref) + shift;
        if (options.lineFilter && !options.lineFilter(block.story, start + line.start, start + line.end))
            continue;
        paintLine(painter, options, *ref.paragraph, line, block.story, start);
    }
    if (painted != 0)
        painter.setWorldTransform(toDevice);
}

/// Sets the x of `to`, one point for each of `run`'s item-aligned glyphs, to its item's x, as
/// reading the items in order gives it (a glyph past the line's last item takes that item's).
void alignedLeftEdges(const ComposedLine& line, const GlyphRun& run, QPointF* to)
{
    const qsizetype first = std::clamp<qsizetype>(run.firstItem, 0, line.items.size());
    const qsizetype present = std::clamp<qsizetype>(line.items.size() - first, 0, run.itemAligned);
    QVarLengthArray<double, 256> xs(present);
    line.items.leftEdges(first, present, xs.data());
    const double past = present > 0 ? xs[present - 1] : 0;
    for (qsizetype g = 0; g < run.itemAligned; ++g)
        to[g].setX(g < present ? xs[g] : past);
}

} // namespace

bool applyPaintStyle(QPainter& painter, const TextPaintOptions& options, const TextPaintStyle& style)
{
    if (options.style)
        return options.style(painter, style);
    if (style.color.space == ColorSpace::none)
        return false;
    painter.setPen(QPen(Qt::black));
    painter.setBrush(QBrush(Qt::black, Qt::SolidPattern));
    return true;
}

void drawStyledLine(QPainter& painter, const TextPaintOptions& options, TextPaintKind kind,
    const QLineF& line, double thickness, const qv::core::ColorValue& color, qv::model::StrokeType type)
{
    if (!(thickness > 0))
        return;
    const TextPaintStyle style { kind, color, false, thickness, nullptr, qv::core::kNoId };
    const SavedState saved(painter);
    if (!applyPaintStyle(painter, options, style))
        return;
    if (kind == TextPaintKind::FootnoteRule) {
        painter.setPen(
            QPen(QBrush(painter.brush().color()), thickness, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
    } else {
        Qt::PenStyle dash = Qt::SolidLine;
        if (type == qv::model::StrokeType::dashed)
            dash = Qt::DashLine;
        else if (type == qv::model::StrokeType::dotted)
            dash = Qt::DotLine;
        painter.setPen(QPen(QBrush(painter.pen().color()), thickness, dash, Qt::SquareCap, Qt::BevelJoin));
    }
    painter.drawLines(&line, 1);
}

QList<QPointF> runGlyphPositions(const ComposedLine& line, const GlyphRun& run)
{
    const double s = run.face->size / kFontPixelSize;
    const double sx = s * run.horizontalScale;
    const double sy = s * run.face->verticalScale;
    // Each point made and scaled in one pass: a book's export places millions of glyphs. The
    // item-aligned glyphs read their items in order, each made from the one before it; reading
    // an item by its index adds up the advances before it.
    const qsizetype count = run.itemAligned + run.positions.size();
    QList<QPointF> out = qv::core::sizedList<QPointF>(count);
    if (count == 0)
        return out;
    QPointF* to = out.data();
    // The item-aligned glyphs' x first, in place, then scaled from the first glyph's.
    alignedLeftEdges(line, run, to);
    const qsizetype aligned = run.itemAligned;
    const double x0 = aligned > 0 ? to[0].x() : run.positions.at(0).x();
    const auto scaled = [&](double x, double y) { return QPointF(sx > 0 ? (x - x0) / sx : 0, sy > 0 ? y / sy : 0); };
    for (qsizetype g = 0; g < aligned; ++g)
        to[g] = scaled(to[g].x(), 0.0);
    for (qsizetype g = run.itemAligned; g < count; ++g) {
        const QPointF p = run.positions.at(g - run.itemAligned);
        to[g] = scaled(p.x(), p.y());
    }
    return out;
}

QTransform runTransform(const ComposedLine& line, const GlyphRun& run, QPointF offset)
{
    const double x0 = run.itemAligned + run.positions.size() > 0 ? line.glyphPosition(run, 0).x() : 0;
    return glyphSpace(run.face->size, run.horizontalScale, run.face->verticalScale, run.face->skew)
        * QTransform::fromTranslate(x0 + offset.x(), line.baseline + offset.y() - run.face->baselineOffset);
}

QPainterPath runOutline(const ComposedLine& line, const GlyphRun& run, QPointF offset)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    if (run.glyphs.isEmpty())
        return path;
    const QRawFont font = runFont(run);
    if (!font.isValid())
        return path;
    const QList<QPointF> positions = runGlyphPositions(line, run);
    const QList<quint32> glyphs = run.glyphs.toList();
    const qsizetype count = std::min(glyphs.size(), positions.size());
    std::vector<std::shared_ptr<const GlyphOutline>> outlines;
    glyphOutlines(font, glyphs.constData(), count, outlines);
    for (qsizetype i = 0; i < count; ++i) {
        if (const GlyphOutline* outline = outlines[size_t(i)].get())
            outline->appendTo(path, positions.at(i));
    }
    QPainterPath mapped = runTransform(line, run, offset).map(path);
    mapped.setFillRule(Qt::WindingFill);
    return mapped;
}

void paintRun(QPainter& painter, const ComposedLine& line, const GlyphRun& run, QPointF offset)
{
    const QRawFont font = runFont(run);
    if (!font.isValid())
        return;
    // As many glyphs are drawn as have a position when the two lists disagree.
    const SavedState saved(painter);
    painter.setTransform(runTransform(line, run, offset), true);
    detail::drawGlyphs(painter, font, run.glyphs.toList(), runGlyphPositions(line, run));
}

void paintFrame(
    const LayoutSnapshot& snapshot, QPainter& painter, const FrameKey& key, const TextPaintOptions& options)
{
    const FrameLayout* layout = snapshot.frame(key);
    if (!layout)
        return;
    const SavedState frameState(painter);
    painter.setTransform(layout->toPage, true);

    // Fills lie under the text; rules, borders and objects over it.
    if (options.paintTables) {
        for (const TableSlice& slice : layout->tables) {
            for (const FillBox& box : slice.fills)
                paintFillBox(painter, options, TextPaintKind::CellFill, box, layout->story);
        }
    }
    if (options.paintParagraphRules) {
        for (const FillBox& box : layout->fills)
            paintFillBox(painter, options, TextPaintKind::ParagraphRule, box, layout->story);
    }
    for (const TextBlock& block : layout->blocks) {
        const SavedState blockState(painter);
        painter.setTransform(block.transform, true);
        if (!block.clip.isNull())
            painter.setClipRect(block.clip, Qt::IntersectClip);
        if (block.kind == TextBlockKind::pathText)
            paintPathGlyphs(painter, options, block);
        else
            paintBlockLines(painter, options, *layout, block);
    }
    if (options.paintFootnoteRules) {
        for (const FootnoteArea& area : layout->footnoteAreas)
            drawStyledLine(painter, options, TextPaintKind::FootnoteRule, area.rule, area.ruleWeight,
                area.ruleColor, qv::model::StrokeType::solid);
    }
    if (options.paintTables) {
        for (const TableSlice& slice : layout->tables) {
            for (const TableRule& rule : slice.rules) {
                if (rule.weight > 0)
                    drawStyledLine(painter, options, TextPaintKind::CellBorder, rule.line, rule.weight,
                        rule.color, rule.type);
            }
        }
    }
    if (options.paintObject) {
        for (const AnchoredPlacement& placement : layout->anchored) {
            const SavedState objectState(painter);
            painter.setTransform(placement.transform, true);
            options.paintObject(painter, placement.object, placement.transform * layout->toPage);
        }
    }
}

} // namespace qv::text
