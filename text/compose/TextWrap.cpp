/*
 * Works out where text may stand beside objects that push it away. collectWrapAreas turns the
 * wrapping objects above a frame into polygons in the frame's own coordinates and builds the key
 * that sameFrameShape compares. With those areas in place, lineSpans takes one line band at a
 * time, starts from the full column width and narrows it by the frame outline and by the wrap
 * areas that reach the band. Most of this is done by cutting polygons with horizontal lines in
 * polygonSpans and combining the pieces through intersectSpans and SpanList::subtract.
 */
#include "text/compose/TextWrap.h"

#include "model/geometry/ObjectGeometry.h"
#include "model/snapshot/DocumentData.h"

#include <QLocale>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>

namespace qv::text::detail {

using qv::model::WrapMode;
using qv::model::WrapSide;

namespace {

/// Crossings of one line with the polygons that fit without allocating.
constexpr int kInlineCrossings = 16;
/// Sample lines of a both-sides wrap that fit without allocating.
constexpr int kInlineSamples = 16;
/// Most sample lines taken for one both-sides wrap area.
constexpr int kMaxSamples = 48;
/// Distance above and below a polygon vertex at which a both-sides wrap samples the outline.
constexpr double kVertexSampleOffset = 1e-7;
/// Contour offsets up to this size use the bare outline.
constexpr double kMinContourOffset = 0.01;
/// Stands for "no limit" on either side of a one-sided wrap.
constexpr double kUnboundedSide = 1e9;
/// Margin by which a wrap area must come near a frame to count.
constexpr double kFrameReach = 1;

/// A double written in its shortest exact form.
QString shortest(double value)
{
    // These strings go into wrapKey, so different numbers must not share a text. With six digits,
    // 1234.561 and 1234.562 would both read 1234.56.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

/// The horizontal extent of a polygon within the band [top, bottom]; false when it has no point there.
bool bandExtent(const QPolygonF& polygon, double top, double bottom, double* x0, double* x1)
{
    bool any = false;
    const auto take = [&](double x) {
        *x0 = any ? std::min(*x0, x) : x;
        *x1 = any ? std::max(*x1, x) : x;
        any = true;
    };
    const qsizetype n = polygon.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF& p = polygon.at(i);
        const QPointF& q = polygon.at((i + 1) % n);
        // Corners inside the band and crossings of its two borders are enough, because a straight
        // edge clipped to the band has its extremes at such points. For an edge from (0, 0) to
        // (10, 20) and the band 5 to 10, the crossings give 2.5 and 5.
        if (p.y() >= top && p.y() <= bottom)
            take(p.x());
        // A level edge would divide by zero below, and its ends are covered by the corner test.
        if (p.y() == q.y())
            continue;
        const double low = std::min(p.y(), q.y());
        const double high = std::max(p.y(), q.y());
        for (const double y : { top, bottom }) {
            if (y >= low && y <= high)
                take(p.x() + (q.x() - p.x()) * (y - p.y()) / (q.y() - p.y()));
        }
    }
    return any;
}

/// The shape an object's wrap excludes, or false when it makes no area.
bool wrapArea(const qv::model::DocumentData& document, const qv::model::PageObject& object, QPointF offset,
    const FrameArea& frame, WrapArea* area)
{
    const qv::model::ObjectAppearance appearance = document.appearance(object);
    const qv::model::TextWrap& wrap = appearance.textWrap;
    if (wrap.mode == WrapMode::none)
        return false;
    const QPainterPath shape
        = qv::model::transformedOutline(object, appearance.corners).translated(offset.x(), offset.y());
    area->object = object.id;
    area->mode = wrap.mode;
    area->side = wrap.side;
    if (wrap.mode == WrapMode::contour) {
        QPainterPath grown = shape;
        if (wrap.offsets.top > kMinContourOffset) {
            QPainterPathStroker stroker;
            // The stroke is centred on the outline, so half its width falls outside: an offset of
            // 10 needs a stroke of 20. Contour growth reads the top offset alone.
            stroker.setWidth(2 * wrap.offsets.top);
            stroker.setJoinStyle(Qt::RoundJoin);
            grown = shape.united(stroker.createStroke(shape));
        }
        const QPainterPath mapped = frame.fromPage.map(grown);
        area->polygons = mapped.toFillPolygons();
        area->bounds = mapped.boundingRect();
    } else {
        const QRectF box = shape.boundingRect().adjusted(
            -wrap.offsets.left, -wrap.offsets.top, wrap.offsets.right, wrap.offsets.bottom);
        // The box is upright on the page, but a turned frame sees it slanted, so the mapped
        // polygon is kept as well as its bounds.
        const QPolygonF polygon = frame.fromPage.map(QPolygonF(box));
        area->polygons = { polygon };
        area->bounds = polygon.boundingRect();
    }
    area->invert = wrap.invert && (wrap.mode == WrapMode::boundingBox || wrap.mode == WrapMode::contour);
    return area->bounds.intersects(
        frame.bounds.adjusted(-kFrameReach, -kFrameReach, kFrameReach, kFrameReach));
}

} // namespace

void SpanList::subtract(double from, double to)
{
    QVarLengthArray<Span, kInlineSpans> kept;
    for (const Span& span : m_spans) {
        // A span that merely touches the cut stays whole. Otherwise up to two pieces survive:
        // cutting 30 to 50 out of 0 to 100 leaves 0 to 30 and 50 to 100, while a cut covering the
        // span leaves nothing.
        if (to <= span.start || from >= span.end) {
            kept.append(span);
            continue;
        }
        if (from > span.start)
            kept.append(Span { span.start, from });
        if (to < span.end)
            kept.append(Span { to, span.end });
    }
    m_spans = kept;
}

void collectWrapAreas(
    const qv::model::DocumentData& document, FrameArea& frame, const FramePlacement& placement)
{
    // The frame's own options and outline are compared apart (sameFrameShape): a frame moved,
    // renamed or recoloured keeps its key unless a wrap reaches it.
    frame.wrapKey = QStringList { shortest(placement.offset.x()), shortest(placement.offset.y()),
        QString::number(frame.pageIndex), QString::number(frame.spread), shortest(frame.baselineGridStart),
        shortest(frame.baselineGridStep), QString::number(placement.page) }
                        .join(QLatin1Char(':'))
        + QLatin1Char(';');
    // Cleared before the early return, so a frame that ignores wrap keeps no areas from a former
    // call.
    frame.wrapAreas.clear();
    if (frame.options.ignoreTextWrap)
        return;
    for (const qv::model::DrawItem& item : placement.itemsAbove.wrapping()) {
        for (const qv::core::Id leaf : document.leafObjects(item.object)) {
            const qv::model::PageObject* object = document.object(leaf);
            // The frame itself is skipped, or its own shape would push out its text.
            if (!object || leaf == frame.frameId || object->hidden || !document.isVisible(leaf))
                continue;
            WrapArea area;
            if (!wrapArea(document, *object, item.offset, frame, &area))
                continue;
            frame.wrapAreas.append(area);
            // The revision stands for the object's shape and wrap settings, so sameFrameShape
            // notices a change to them only through a new revision. Stacking order counts too, as
            // entries are joined in the order visited.
            frame.wrapKey += QStringList { QString::number(leaf), QString::number(object->revision),
                shortest(item.offset.x()), shortest(item.offset.y()) }
                                 .join(QLatin1Char('/'))
                + QLatin1Char(';');
        }
    }
    // The areas are mapped into the frame: where the frame stands moves them.
    if (!frame.wrapAreas.isEmpty()) {
        const QTransform& at = frame.toPage;
        frame.wrapKey += QStringList { shortest(at.m11()), shortest(at.m12()), shortest(at.m13()),
            shortest(at.m21()), shortest(at.m22()), shortest(at.m23()), shortest(at.m31()), shortest(at.m32()),
            shortest(at.m33()) }
                             .join(QLatin1Char(','))
            + QLatin1Char(';');
    }
}

bool sameFrameShape(const FrameArea& a, const FrameArea& b)
{
    // The wrap areas are represented by wrapKey alone, so collectWrapAreas must have run for both
    // frames.
    return a.wrapKey == b.wrapKey && a.options == b.options && a.plainRectangle == b.plainRectangle
        && a.outline == b.outline;
}

SpanList polygonSpans(const QList<QPolygonF>& polygons, double y)
{
    QVarLengthArray<double, kInlineCrossings> crossings;
    for (const QPolygonF& polygon : polygons) {
        const qsizetype n = polygon.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QPointF& p = polygon.at(i);
            const QPointF& q = polygon.at((i + 1) % n);
            // Counting one end of an edge but not the other makes a line through a corner between
            // two edges cross once, not twice. Level edges never pass the test, which also rules
            // out a zero divisor.
            if ((y >= p.y()) != (y >= q.y()))
                crossings.append(p.x() + (q.x() - p.x()) * (y - p.y()) / (q.y() - p.y()));
        }
    }
    std::sort(crossings.begin(), crossings.end());
    SpanList spans;
    // Crossings of all polygons are pooled, so overlaps cancel out: polygons covering 0 to 10 and
    // 5 to 15 give 0 to 5 and 10 to 15.
    for (qsizetype i = 0; i + 1 < crossings.size(); i += 2) {
        if (crossings.at(i + 1) > crossings.at(i))
            spans.append(crossings.at(i), crossings.at(i + 1));
    }
    return spans;
}

SpanList intersectSpans(const SpanList& a, const SpanList& b)
{
    SpanList result;
    for (const Span& p : a) {
        for (const Span& q : b) {
            const double lo = std::max(p.start, q.start);
            const double hi = std::min(p.end, q.end);
            if (hi > lo)
                result.append(lo, hi);
        }
    }
    return result;
}

SpanList lineSpans(
    const FrameArea& frame, const ColumnArea& column, double top, double bottom, double* nextTop)
{
    const QRectF& rect = column.rect;
    SpanList spans { Span { rect.left(), rect.right() } };
    // The default retry is just below this band; it is replaced at the end only when an area that
    // blocked the line has a known bottom.
    if (nextTop)
        *nextTop = bottom + 1;
    const double mid = (top + bottom) / 2;

    if (!frame.plainRectangle) {
        // The top inset keeps the text off the outline on every side.
        const double inset = std::max(0.0, frame.options.insets.top);
        // A piece must lie inside the outline at all three heights, so a slanted side narrows the
        // line to what is free at each of them.
        const SpanList shape = intersectSpans(
            intersectSpans(polygonSpans(frame.outline, top - inset), polygonSpans(frame.outline, mid)),
            polygonSpans(frame.outline, bottom + inset));
        SpanList inside;
        for (const Span& span : shape) {
            // Both ends lose the inset, so a piece 20 wide with an inset of 10 has nothing left
            // and is dropped.
            if (span.end - span.start > 2 * inset)
                inside.append(span.start + inset, span.end - inset);
        }
        spans = intersectSpans(spans, inside);
    }

    double lowest = -kUnboundedSide;
    for (const WrapArea& area : frame.wrapAreas) {
        if (top >= area.bounds.bottom() || bottom <= area.bounds.top())
            continue;
        if (area.bounds.right() <= rect.left() || area.bounds.left() >= rect.right())
            continue;
        // This mode takes no width away here.
        if (area.mode == WrapMode::jumpToNextColumn)
            continue;
        if (area.mode == WrapMode::jumpObject) {
            spans = SpanList();
            lowest = std::max(lowest, area.bounds.bottom());
        } else if (area.invert) {
            // An inverted area keeps text inside its polygons. It leaves `lowest` alone, since the
            // room it offers is not below it.
            for (const double y : { top, mid, bottom })
                spans = intersectSpans(spans, polygonSpans(area.polygons, y));
        } else if (area.side != WrapSide::both) {
            for (const QPolygonF& polygon : area.polygons) {
                double x0 = 0;
                double x1 = 0;
                if (!bandExtent(polygon, top, bottom, &x0, &x1))
                    continue;
                // With `largest`, the wider side wins and a tie goes left. In a column from 0 to
                // 200, an object from 120 to 150 leaves 120 on the left and 50 on the right, so
                // everything from 120 rightwards is removed.
                const bool keepLeft = area.side == WrapSide::left
                    || (area.side == WrapSide::largest && x0 - rect.left() >= rect.right() - x1);
                if (keepLeft)
                    x1 = kUnboundedSide;
                else
                    x0 = -kUnboundedSide;
                spans.subtract(x0, x1);
                lowest = std::max(lowest, area.bounds.bottom());
            }
        } else {
            QVarLengthArray<double, kInlineSamples> samples { top, mid, bottom };
            for (const QPolygonF& polygon : area.polygons) {
                for (const QPointF& point : polygon) {
                    if (samples.size() >= kMaxSamples)
                        break;
                    // The outline can turn at a corner between the three fixed heights, so lines
                    // just above and just below it catch a tip they would miss.
                    if (point.y() > top && point.y() < bottom) {
                        samples.append(point.y() - kVertexSampleOffset);
                        samples.append(point.y() + kVertexSampleOffset);
                    }
                }
            }
            bool hit = false;
            for (const double y : samples) {
                const SpanList inside = polygonSpans(area.polygons, y);
                // Cuts from all samples add up, so a stretch stays free only if no sampled line
                // finds the object there.
                for (const Span& span : inside)
                    spans.subtract(span.start, span.end);
                hit = hit || !inside.isEmpty();
            }
            if (hit)
                lowest = std::max(lowest, area.bounds.bottom());
        }
    }

    SpanList result;
    for (const Span& span : spans) {
        if (span.end - span.start >= kMinLineSpan)
            result.append(span.start, span.end);
    }
    // Areas that end at or above `top` were skipped, so `lowest` lies below `top` and the retry
    // moves down. If the band 100 to 112 is blocked by an object ending at 180, the next try is at
    // 180 instead of 113.
    if (result.isEmpty() && lowest > -kUnboundedSide && nextTop)
        *nextTop = lowest;
    return result;
}

} // namespace qv::text::detail
