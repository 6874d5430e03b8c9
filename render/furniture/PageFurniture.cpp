#include "render/furniture/Furniture_p.h"

#include "model/snapshot/DocumentData.h"
#include "render/canvas/SpreadGuides.h"
#include "render/page/PagePainter.h"

#include <QLineF>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>

namespace qv::render {

namespace {

using core::Id;
using detail::FurnitureLayer;
using detail::furniturePen;

/// Closest that document grid lines are drawn, in device pixels.
constexpr double kGridMinSpacing = 4;
/// Closest that baseline grid lines are drawn, in device pixels.
constexpr double kBaselineMinSpacing = 2;
/// Share of the grid colour's alpha that minor grid lines keep.
constexpr double kMinorGridAlpha = 0.4;
/// Slack at the far edge of a page, so that a line falling on it by rounding is still drawn.
constexpr double kEdgeSlack = 1e-6;
/// Highest line index a grid walk reaches; far beyond any page's lines, and exact as a double.
constexpr double kMaxLineIndex = 9007199254740992.0; // 2^53

/// The part of the spread the painter can reach, in spread points: its device mapped back through
/// the device transform, cut to the clip. Null when the transform cannot be inverted.
QRectF reachableArea(const QPainter* painter)
{
    const QPaintDevice* device = painter->device();
    bool invertible = false;
    const QTransform inverse = painter->deviceTransform().inverted(&invertible);
    if (!device || !invertible)
        return {};
    QRectF area = inverse.mapRect(QRectF(0, 0, device->width(), device->height()));
    if (painter->hasClipping())
        area = area.intersected(painter->clipBoundingRect());
    return area;
}

/// Indices n of the lines origin + n·step with origin ≤ line ≤ end (plus slack) that fall within
/// [low, high] give or take a step; empty (first > last) when none. Only lines that are drawn are
/// walked, however small the step.
struct LineIndices
{
    qint64 first = 0;
    qint64 last = -1;
};

LineIndices lineIndices(double origin, double end, double step, double low, double high)
{
    const double pageLast = std::floor((end + kEdgeSlack - origin) / step);
    const double first = std::max(0.0, std::floor((low - origin) / step));
    const double last = std::min({ pageLast, std::ceil((high - origin) / step), kMaxLineIndex });
    if (!(first <= last))
        return {};
    return { qint64(first), qint64(last) };
}

/// The grid lines of one direction on one page: from `origin` to `end` every `every` points with
/// `subdivisions` minor steps, drawn across [across0, across1]; `vertical` lines run top to bottom.
struct GridDirection
{
    double origin = 0;
    double end = 0;
    double across0 = 0;
    double across1 = 0;
    double low = 0; ///< reachable range along the direction
    double high = 0;
    bool vertical = true;
};

void paintGridDirection(QPainter* painter, const GridDirection& dir, double every, int subdivisions, double k,
    const QPen& major, const QPen& minor)
{
    if (!(every * k >= kGridMinSpacing))
        return;
    const int d = subdivisions < 2 ? 1 : subdivisions;
    const bool minorsShown = (every / d) * k >= kGridMinSpacing;
    // Without minor lines only the major ones are walked, so a huge subdivision count costs nothing.
    const double step = minorsShown ? every / d : every;
    const LineIndices range = lineIndices(dir.origin, dir.end, step, dir.low, dir.high);
    for (qint64 n = range.first; n <= range.last; ++n) {
        const bool isMajor = !minorsShown || n % d == 0;
        painter->setPen(isMajor ? major : minor);
        const double at = dir.origin + double(n) * step;
        painter->drawLine(dir.vertical ? QLineF(at, dir.across0, at, dir.across1)
                                       : QLineF(dir.across0, at, dir.across1, at));
    }
}

} // namespace

double painterScale(const QPainter* painter)
{
    const QTransform t = painter->worldTransform();
    return std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
}

void paintFurnitureBehind(
    QPainter* painter, const model::DocumentData& doc, const SpreadRef& spread, const FurnitureOptions& options)
{
    if (options.gridsInBack) {
        if (options.documentGrid)
            paintDocumentGrid(painter, doc, spread, options);
        if (options.baselineGrid)
            paintBaselineGrid(painter, doc, spread, options);
    }
    if (options.guidesInBack) {
        if (options.margins || options.columns)
            paintMarginsAndColumns(painter, doc, spread, options);
        if (options.guides)
            paintGuides(painter, doc, spread, options);
    }
}

void paintFurniture(QPainter* painter, const model::DocumentData& doc, const text::LayoutSnapshot* layout,
    const SpreadRef& spread, const FurnitureOptions& options)
{
    if (!options.gridsInBack) {
        if (options.documentGrid)
            paintDocumentGrid(painter, doc, spread, options);
        if (options.baselineGrid)
            paintBaselineGrid(painter, doc, spread, options);
    }
    if (!options.guidesInBack && (options.margins || options.columns))
        paintMarginsAndColumns(painter, doc, spread, options);
    if (options.bleedAndSlug)
        paintBleedAndSlug(painter, doc, spread, options);
    if (!options.guidesInBack && options.guides)
        paintGuides(painter, doc, spread, options);
    if (options.frameEdges)
        paintFrameEdges(painter, doc, spread, options);
    if (options.textThreads)
        paintTextThreads(painter, doc, spread, options);
    if (options.oversetMarks)
        paintOversetMarks(painter, doc, layout, spread, options);
}

void paintBleedAndSlug(
    QPainter* painter, const model::DocumentData& doc, const SpreadRef& spread, const FurnitureOptions& options)
{
    const FurnitureLayer layer(painter);
    const model::SpreadLayout layout = spreadLayoutOf(doc, spread);
    for (int i = 0; i < layout.pages.size(); ++i) {
        const Id page = layout.pages.at(i);
        const QRectF pageRect = layout.pageRects.at(i);
        const QRectF bleed = bleedBox(doc, page);
        const QRectF slug = slugBox(doc, page);
        const auto differ = [](const QRectF& a, const QRectF& b) {
            return a.topLeft() != b.topLeft() || a.size() != b.size();
        };
        if (differ(slug, bleed)) {
            painter->setPen(furniturePen(options, options.slugColor));
            painter->drawRect(slug);
        }
        if (differ(bleed, pageRect)) {
            painter->setPen(furniturePen(options, options.bleedColor));
            painter->drawRect(bleed);
        }
    }
}

void paintMarginsAndColumns(
    QPainter* painter, const model::DocumentData& doc, const SpreadRef& spread, const FurnitureOptions& options)
{
    const FurnitureLayer layer(painter);
    const QPen columnPen = furniturePen(options, doc.settings.columnColor);
    const QPen marginPen = furniturePen(options, doc.settings.marginColor);
    for (const Id page : spreadLayoutOf(doc, spread).pages) {
        const QList<QRectF> columns = doc.columnRects(page);
        if (options.columns && columns.size() > 1) {
            painter->setPen(columnPen);
            for (int i = 0; i < columns.size(); ++i) {
                const QRectF& column = columns.at(i);
                if (i > 0)
                    painter->drawLine(column.topLeft(), column.bottomLeft());
                if (i < columns.size() - 1)
                    painter->drawLine(column.topRight(), column.bottomRight());
            }
        }
        if (options.margins) {
            painter->setPen(marginPen);
            painter->drawRect(doc.marginRect(page));
        }
    }
}

void paintGuides(
    QPainter* painter, const model::DocumentData& doc, const SpreadRef& spread, const FurnitureOptions& options)
{
    const FurnitureLayer layer(painter);
    for (const GuideLine& line : spreadGuides(doc, spread, QRectF())) {
        painter->setPen(furniturePen(options, line.color));
        painter->drawLine(line.line);
    }
}

void paintBaselineGrid(
    QPainter* painter, const model::DocumentData& doc, const SpreadRef& spread, const FurnitureOptions& options)
{
    const model::GridSettings& grid = doc.settings.grid;
    const double k = painterScale(painter);
    const double increment = grid.baselineIncrement;
    if (!(increment > 0) || grid.baselineViewThreshold > k * 100 || !(increment * k >= kBaselineMinSpacing))
        return;
    const FurnitureLayer layer(painter);
    painter->setPen(furniturePen(options, grid.baselineColor));
    const QRectF reach = reachableArea(painter);
    const model::SpreadLayout layout = spreadLayoutOf(doc, spread);
    for (int i = 0; i < layout.pages.size(); ++i) {
        const QRectF page = layout.pageRects.at(i);
        const double top = grid.baselineRelativeTo == model::BaselineOrigin::topMargin
            ? doc.marginRect(layout.pages.at(i)).top()
            : page.top();
        const double start = top + grid.baselineStart;
        const LineIndices range = lineIndices(start, page.bottom(), increment, reach.top(), reach.bottom());
        for (qint64 n = range.first; n <= range.last; ++n) {
            const double y = start + double(n) * increment;
            painter->drawLine(QLineF(page.left(), y, page.right(), y));
        }
    }
}

void paintDocumentGrid(
    QPainter* painter, const model::DocumentData& doc, const SpreadRef& spread, const FurnitureOptions& options)
{
    const model::GridSettings& grid = doc.settings.grid;
    if (!(grid.gridEveryH > 0) || !(grid.gridEveryV > 0))
        return;
    const double k = painterScale(painter);
    const FurnitureLayer layer(painter);
    QColor minorColor = grid.gridColor;
    minorColor.setAlphaF(minorColor.alphaF() * kMinorGridAlpha);
    const QPen major = furniturePen(options, grid.gridColor);
    const QPen minor = furniturePen(options, minorColor);
    const QRectF reach = reachableArea(painter);
    for (const QRectF& page : spreadLayoutOf(doc, spread).pageRects) {
        const GridDirection columns { page.left(), page.right(), page.top(), page.bottom(), reach.left(),
            reach.right(), true };
        paintGridDirection(painter, columns, grid.gridEveryH, grid.subdivisionsH, k, major, minor);
        const GridDirection rows { page.top(), page.bottom(), page.left(), page.right(), reach.top(),
            reach.bottom(), false };
        paintGridDirection(painter, rows, grid.gridEveryV, grid.subdivisionsV, k, major, minor);
    }
}

} // namespace qv::render
