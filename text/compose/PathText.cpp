// Text on a path: the first line of a path story's first paragraph set along its object's
// outline, each glyph moved to the path point under its cluster's centre and turned to the
// path's direction there. Whatever does not fit on that one line is overset.

#include "model/geometry/ObjectGeometry.h"

#include "core/CheckedLists.h"
#include "model/geometry/PathWalker.h"
#include "model/geometry/WalkedOutline.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "text/compose/ComposerRecords.h"
#include "text/compose/ShapedTextCache.h"
#include "text/linebreak/LineBreaker.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace qv::text::detail {

namespace {

/// Shortest line set on a path, so that a tiny or zero-length range still gets a line.
constexpr double kMinPathLineWidth = 1;
/// Positions closer than this are the same (glyph to item, cluster centre to the line's ends).
constexpr double kGlyphSamePosition = 1e-6;
/// Degrees in a full and a half turn of the path's direction.
constexpr double kFullTurn = 360;
constexpr double kHalfTurn = 180;

/// The path's tangent angle (degrees, counter-clockwise) and point at path length `p`. The walk
/// finds the one segment holding `p`: asking the whole path would measure every segment again
/// for every glyph, which a path of thousands of points cannot afford on each edit.
qv::model::PathWalker::Point spotAt(const qv::model::PathWalker& path, double p)
{
    return path.pointAt(std::clamp(p, 0.0, path.length()));
}

/// Per placed item of `line`, how far curvature spacing pulls its cluster back along the path:
/// `spacing` times the angle (radians) the path turned between the first cluster and this one.
QList<double> curvatureShifts(const ComposedLine& line, const qv::model::PathWalker& path, double pathStart,
    double pathEnd, bool flipped, double spacing)
{
    QList<double> extra = qv::core::sizedList(line.items.size(), 0.0);
    if (spacing == 0)
        return extra;
    QList<int> order = qv::core::sizedList<int>(line.items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
        [&](int a, int b) { return line.items.at(a).x < line.items.at(b).x; });
    double sum = 0;
    double previousAngle = 0;
    for (qsizetype k = 0; k < order.size(); ++k) {
        const PlacedItem& item = line.items.at(order.at(k));
        const double centre = item.x + item.width / 2 - line.left;
        const double angle = spotAt(path, flipped ? pathEnd - centre : centre + pathStart).angle;
        if (k > 0) {
            double turn = std::fmod(std::abs(angle - previousAngle), kFullTurn);
            if (turn > kHalfTurn)
                turn = kFullTurn - turn;
            sum += turn * spacing * std::numbers::pi / kHalfTurn;
        }
        extra[order.at(k)] = sum;
        previousAngle = angle;
    }
    return extra;
}

/// Downward shift of a run's glyphs that puts the path on the line's ascender, descender or middle.
double alignmentShift(qv::model::PathTextAlign align, const GlyphRun& run)
{
    switch (align) {
    case qv::model::PathTextAlign::ascender:
        return run.face->ascent;
    case qv::model::PathTextAlign::descender:
        return -run.face->descent;
    case qv::model::PathTextAlign::center:
        return (run.face->ascent - run.face->descent) / 2;
    case qv::model::PathTextAlign::baseline:
        break;
    }
    return 0;
}

} // namespace

const PathOutline& Composer::pathOutlineOf(
    const qv::model::PageObject& object, const qv::model::CornerOptions& corners)
{
    const qv::model::OutlineKey key = qv::model::OutlineKey::of(object, corners);
    if (layout->pathOutline && layout->pathOutline->key == key)
        return *layout->pathOutline;
    if (job.previous && job.previous->pathOutline && job.previous->pathOutline->key == key) {
        layout->pathOutline = job.previous->pathOutline;
        return *layout->pathOutline;
    }
    qv::model::WalkedOutline made = qv::model::walkedOutline(object, corners);
    layout->pathOutline = std::make_shared<const PathOutline>(
        PathOutline { std::move(made.key), made.outline.toSubpathPolygons(), std::move(made.walk) });
    return *layout->pathOutline;
}

void Composer::composePathText()
{
    if (layout->frames.isEmpty())
        return;
    const qv::model::PageObject* object = document.object(layout->frames.constFirst().frameId);
    if (!object)
        return;
    const qv::model::PathWalker& path = pathOutlineOf(*object, document.appearance(*object).corners).walk;
    const double length = path.length();

    auto block = std::make_shared<TextBlock>();
    block->kind = TextBlockKind::pathText;
    block->story = job.key.story;
    layout->pathBlock = block;
    layout->fits = true;
    if (length <= 0 || !story || story->length() == 0)
        return;

    const qv::model::TextPathOptions& options = object->textPath;
    const double lo = std::clamp(std::min(options.start, options.end), 0.0, 1.0);
    const double hi = std::clamp(std::max(options.start, options.end), 0.0, 1.0);
    const double pathStart = length * lo;
    const double pathEnd = length * hi;
    const double width = std::max(pathEnd - pathStart, kMinPathLineWidth);
    const bool flipped = options.flip;

    const qv::model::StoryParagraph paragraph = story->paragraph(0);
    const std::shared_ptr<const ShapedEntry> shaped
        = shapedFor(*story, paragraph, 0, QString(), 0, nullptr, nullptr, 0, QHash<int, int>());
    SimpleLineProvider provider;
    provider.width = width;
    BreakOptions breakOptions;
    breakOptions.rightHandPage = true;
    breakOptions.startBaseline = 0;
    breakOptions.hyphenator = context.hyphenator;
    auto composed = std::make_shared<ComposedParagraph>(
        breakParagraph(shaped->shaped, shaped->format, LineProvider(provider), breakOptions));
    if (composed->lines.isEmpty())
        return;

    const ComposedLine& line = composed->lines.constFirst();
    block->pathFormats = composed->formats;
    block->textStart = 0;
    block->textEnd = line.end + paragraph.start;

    ParaRecord record;
    record.shaped = shaped;
    record.composed = composed;
    record.length = paragraph.length;
    if (composed->lines.size() > 1 || story->paragraphCount() > 1) {
        layout->fits = false;
        record.firstOversetLine = 1;
    }
    layout->paragraphs.append(record, paragraph.start);

    const QList<double> extra = curvatureShifts(line, path, pathStart, pathEnd, flipped, options.spacing);
    const PlacedItems& items = line.items;
    for (qsizetype r = 0; r < line.runs.size(); ++r) {
        const GlyphRun& run = line.runs.at(r);
        const double shift = alignmentShift(options.align, run);
        qsizetype scanFrom = 0;
        for (qsizetype g = 0; g < run.glyphs.size(); ++g) {
            const QPointF position = line.glyphPosition(run, g);
            const double x = position.x();
            // The glyph's cluster: the last item of this run starting at or before the glyph.
            qsizetype found = -1;
            for (qsizetype k = std::max<qsizetype>(scanFrom, run.firstItem); k < line.runItemsEnd(r); ++k) {
                if (items.at(k).x > x + kGlyphSamePosition)
                    break;
                found = k;
            }
            if (found < 0)
                continue;
            scanFrom = found;
            const PlacedItem& item = items.at(found);
            const double centre = item.x + item.width / 2;
            const double s = centre - line.left - extra.at(found);
            if (s < -kGlyphSamePosition || s > width + kGlyphSamePosition)
                continue;
            const qv::model::PathWalker::Point spot = spotAt(path, flipped ? pathEnd - s : s + pathStart);

            PathGlyph glyph;
            glyph.family = run.face->family;
            glyph.style = run.face->style;
            glyph.glyph = run.glyphs.at(g);
            glyph.size = run.face->size;
            glyph.format = run.format;
            glyph.start = item.start + paragraph.start;
            glyph.length = item.length;
            glyph.advance = std::abs(x - item.x) < kGlyphSamePosition ? item.width : 0;
            glyph.transform.translate(spot.point.x(), spot.point.y());
            glyph.transform.rotate(flipped ? kHalfTurn - spot.angle : -spot.angle);
            glyph.transform.translate(x - centre, position.y() - run.face->baselineOffset + shift);
            glyph.horizontalScale = run.horizontalScale;
            glyph.verticalScale = run.face->verticalScale;
            glyph.skew = run.face->skew;
            block->pathGlyphs.append(glyph);
        }
    }
}

} // namespace qv::text::detail
