/*
 * Pulls a dragged point or rectangle onto nearby guides, page and object edges, grid steps or
 * equal gaps, and draws lines showing what it caught. prepare() gathers the targets of one spread.
 * snapPoint() and snapRect() then search those stored lists, so they change nothing until it has
 * run with a page that has a layout entry. Each result goes through replaceFeedback(), which
 * repaints just the bands that changed, and paint() draws the stored lines. Coordinates stay in
 * spread points until drawing maps them to the view, and reset() ends the session by dropping
 * targets and feedback.
 */
#include "ui/canvas/snap/SnapEngine.h"

#include "model/snapshot/DocumentData.h"
#include "services/settings/Preferences.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/theme/Theme.h"

#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {

using render::SnapTarget;
using render::SnapTargetKind;

// The constructor sets this object name and of() searches by it, so both must use the same
// constant.
constexpr const char* kSnapEngineName = "canvasSnapEngine";
/// Room around a feedback band that a repaint covers: the pen and the rounding of its ends.
constexpr int kFeedbackBandMarginPx = 2;
/// Mapped marker ends closer than this in y make a horizontal marker.
constexpr double kLevelMarkerPx = 0.5;

// At zoom 1 a point is 4/3 pixels, so a snap distance of 8 pixels spans 6 points; at zoom 2 it
// spans 3.
double pixelsPerPoint(const CanvasView* view)
{
    return view->zoom() * 4.0 / 3.0;
}

bool isCentreKind(SnapTargetKind kind)
{
    return kind == SnapTargetKind::ObjectCenter || kind == SnapTargetKind::PageCenter;
}

/// Rounds half away from zero, as the grid does.
double roundHalfAway(double x)
{
    return std::round(x);
}

void removeKind(QList<SnapTarget>& list, SnapTargetKind kind)
{
    // The remaining targets keep their order, which matters because axisSnap() settles ties in
    // favour of the earlier one.
    list.removeIf([kind](const SnapTarget& target) { return target.kind == kind; });
}

/// The object edges of one axis in collection order: low and high edge of each object in turn.
QList<SnapTarget> objectEdges(const QList<SnapTarget>& list)
{
    QList<SnapTarget> edges;
    for (const SnapTarget& target : list)
        if (target.kind == SnapTargetKind::ObjectEdge)
            edges.append(target);
    return edges;
}

/// A segment along the axis at cross coordinate `mid`.
QLineF alongAxis(bool horizontal, double a, double b, double mid)
{
    // `a` and `b` run along the snapped axis and `mid` lies across it, so spaceEqually() can serve
    // both axes with one set of formulas.
    return horizontal ? QLineF(a, mid, b, mid) : QLineF(mid, a, mid, b);
}

} // namespace

// The view is the QObject parent: it deletes the engine with itself, and of() finds the engine
// among its direct children.
SnapEngine::SnapEngine(CanvasView* view)
    : QObject(view)
    , m_view(view)
{
    setObjectName(QLatin1String(kSnapEngineName));
}

SnapEngine::~SnapEngine() = default;

SnapEngine* SnapEngine::of(const CanvasView* view)
{
    // Gives null for a null view or one without an engine, so callers must test the result.
    return view ? view->findChild<SnapEngine*>(QLatin1String(kSnapEngineName), Qt::FindDirectChildrenOnly) : nullptr;
}

// The snap distance is set in screen pixels and returned in spread points, so the zone feels
// equally wide at every zoom.
double SnapEngine::tolerance() const
{
    double distance = kDefaultSnapDistancePx;
    if (const services::Preferences* prefs = m_view->preferences()) {
        // The settings file is outside input: keep the zone within what the Preferences page offers.
        const double stored = prefs->snapDistance();
        // The finite test comes first because clamping lets NaN through, and a NaN tolerance would
        // make every comparison in axisSnap() fail.
        distance = std::isfinite(stored) ? std::clamp(stored, kMinSnapDistancePx, kMaxSnapDistancePx)
                                         : kDefaultSnapDistancePx;
    }
    return distance / pixelsPerPoint(m_view);
}

// ---- Preparing ----

void SnapEngine::prepare(int pageIndex, const QList<core::Id>& excluded)
{
    // Cleared before the entry is looked up: if there is none, the index stays -1 and both snap
    // methods leave their input where it is.
    m_pageIndex = -1;
    m_xCandidates.clear();
    m_yCandidates.clear();
    m_objectRects.clear();
    clearFeedback();
    const CanvasLayoutEntry* entry = m_view->pageEntry(pageIndex);
    if (!entry)
        return;
    m_pageIndex = pageIndex;
    const ViewFlags flags = m_view->flags();
    const bool toGuides = flags.snapToGuides;
    const bool smart = flags.smartGuides;
    // Margins, columns and ruler guides attract only while they are visible; page edges do not
    // depend on this.
    const bool guidesShown = flags.guides && m_view->screenMode() == int(CanvasScreenMode::normal);

    render::SnapTargetOptions options;
    options.objects = smart;
    // Edges and centres of pages are requested together, so either setting asks for both and the
    // half that is not wanted is removed below.
    options.pages = toGuides || smart;
    options.margins = options.columns = options.guides = toGuides && guidesShown;
    options.excluded = excluded;
    const std::shared_ptr<const model::DocumentData> doc = m_view->snapshot();
    render::SnapTargets targets = render::snapTargets(*doc, entry->ref, options);
    // Must run before the target lists are moved into the members, since it reads the object edges
    // out of them.
    if (smart)
        collectObjectRects(targets);
    // Page edges snap with snap to guides on, page centres with smart guides on.
    if (!smart) {
        removeKind(targets.vertical, SnapTargetKind::PageCenter);
        removeKind(targets.horizontal, SnapTargetKind::PageCenter);
    }
    if (!toGuides) {
        removeKind(targets.vertical, SnapTargetKind::PageEdge);
        removeKind(targets.horizontal, SnapTargetKind::PageEdge);
    }
    m_xCandidates = std::move(targets.vertical);
    m_yCandidates = std::move(targets.horizontal);
    // Feedback lines run across these bounds, so they stick out past the spread by kFeedbackReach
    // on each side.
    m_bounds = entry->spread.bounds.adjusted(-kFeedbackReach, -kFeedbackReach, kFeedbackReach, kFeedbackReach);

    m_gridStepX = m_gridStepY = 0;
    if (flags.snapToGrid) {
        const model::GridSettings& grid = doc->settings.grid;
        // A grid line every 72 points with 8 subdivisions gives a step of 9. The lower limit of 1
        // avoids a division by zero.
        m_gridStepX = grid.gridEveryH / std::max(1, grid.subdivisionsH);
        m_gridStepY = grid.gridEveryV / std::max(1, grid.subdivisionsV);
        // A step of 0 means no grid on this axis, as axisSnap() tests for a step above 0. Written
        // as a negation, the test also catches NaN.
        if (!(std::isfinite(m_gridStepX) && m_gridStepX > 0))
            m_gridStepX = 0;
        if (!(std::isfinite(m_gridStepY) && m_gridStepY > 0))
            m_gridStepY = 0;
        // The grid is counted from the top left corner of the spread's first page, or from the
        // origin when it has no pages.
        m_gridOrigin = entry->spread.pageRects.isEmpty() ? QPointF() : entry->spread.pageRects.constFirst().topLeft();
    }
}

void SnapEngine::collectObjectRects(const render::SnapTargets& targets)
{
    // The collector gives each object's left and right edge on x and its top and bottom on y, in
    // the same item order on both axes: the rectangles come back from those pairs.
    const QList<SnapTarget> xs = objectEdges(targets.vertical);
    const QList<SnapTarget> ys = objectEdges(targets.horizontal);
    // Two edges make one object, so object i sits at 2i and 2i + 1. Taking the shorter list keeps
    // both indexes in range.
    const qsizetype count = std::min(xs.size(), ys.size()) / 2;
    m_objectRects.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const SnapTarget& left = xs.at(2 * i);
        const SnapTarget& top = ys.at(2 * i);
        // Edges from different sources would join two objects into a rectangle that does not
        // exist.
        if (left.source != top.source)
            continue;
        const QRectF rect(QPointF(left.value, top.value), QPointF(xs.at(2 * i + 1).value, ys.at(2 * i + 1).value));
        // Objects without width or height are left out, so they take no part in equal spacing.
        if (!rect.isEmpty())
            m_objectRects.append(rect);
    }
}

// ---- One axis ----

SnapEngine::AxisSnap SnapEngine::snapAxis(const QList<SnapTarget>& candidates, double low, double centre,
    double high, bool single, double gridStep, double gridOrigin) const
{
    // axisSnap() takes the tolerance as an argument so that a caller snapping both axes works it
    // out once.
    return axisSnap(candidates, low, centre, high, single, gridStep, gridOrigin, tolerance());
}

SnapEngine::AxisSnap SnapEngine::axisSnap(const QList<SnapTarget>& candidates, double low, double centre,
    double high, bool single, double gridStep, double gridOrigin, double tol) const
{
    AxisSnap result;
    double best = tol;
    const auto consider = [&](const SnapTarget& target, double matched) {
        const double d = target.value - matched;
        // Among equally near matches the first one wins.
        if (result.found ? std::abs(d) < best : std::abs(d) <= best) {
            result.found = true;
            result.delta = d;
            result.target = target.value;
            best = std::abs(d);
        }
    };
    // The low, centre and high values lie in [low, high]: a candidate farther out matches none.
    const double from = std::min(low, high) - tol;
    const double to = std::max(low, high) + tol;
    for (const SnapTarget& target : candidates) {
        if (target.value < from || target.value > to)
            continue;
        // A single point passes the same value three times, so one comparison is enough.
        if (single) {
            consider(target, low);
        } else if (isCentreKind(target.kind)) {
            consider(target, centre);
        } else {
            // Low is offered before high and centre, so it wins a tie on the same target. Object
            // edges never attract the centre, unlike the other kinds that reach this branch.
            consider(target, low);
            consider(target, high);
            if (target.kind != SnapTargetKind::ObjectEdge)
                consider(target, centre);
        }
    }
    // The grid is a fallback: any target within tolerance beats it, even when a grid line is
    // nearer. Just the low side is aligned. With low 17, origin 5 and step 10, 1.2 rounds to 1,
    // giving 15 and a delta of -2.
    if (!result.found && gridStep > 0) {
        const double g = roundHalfAway((low - gridOrigin) / gridStep) * gridStep + gridOrigin;
        if (std::abs(g - low) <= tol) {
            result.found = true;
            result.grid = true;
            result.delta = g - low;
            result.target = g;
        }
    }
    return result;
}

bool SnapEngine::equalSpacing(const QRectF& rect, bool horizontal, double& delta, QList<QLineF>& markers) const
{
    return spaceEqually(rect, horizontal, tolerance(), delta, markers);
}

// Looks for a position where the gaps between the moving rectangle and two neighbours become
// equal. `delta` and `markers` are written only when one is found within `tol`.
bool SnapEngine::spaceEqually(
    const QRectF& rect, bool horizontal, double tol, double& delta, QList<QLineF>& markers) const
{
    const double lo = horizontal ? rect.left() : rect.top();
    const double hi = horizontal ? rect.right() : rect.bottom();
    const double crossLo = horizontal ? rect.top() : rect.left();
    const double crossHi = horizontal ? rect.bottom() : rect.right();
    const double size = hi - lo;
    const double mid = (crossLo + crossHi) * 0.5;

    QList<Span> spans;
    for (const QRectF& other : m_objectRects) {
        const Span span = horizontal ? Span { other.left(), other.right(), other.top(), other.bottom() }
                                     : Span { other.top(), other.bottom(), other.left(), other.right() };
        // Only objects that overlap the rectangle across the axis count as neighbours; merely
        // touching its band is not enough.
        if (span.crossHi > crossLo && crossHi > span.crossLo)
            spans.append(span);
    }
    if (spans.size() < 2)
        return false;
    // Sorting by low edge makes neighbours adjacent in the list, which the pairwise loop below
    // relies on.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.lo < b.lo; });

    bool found = false;
    double best = tol;
    const auto offer = [&](double position, QLineF first, QLineF second) {
        // A later candidate as near as an earlier one replaces it.
        if (std::abs(position - lo) <= best) {
            best = std::abs(position - lo);
            delta = position - lo;
            markers = { first, second };
            found = true;
        }
    };
    for (qsizetype i = 0; i + 1 < spans.size(); ++i) {
        const Span& cur = spans.at(i);
        const Span& next = spans.at(i + 1);
        const double gap = next.lo - cur.hi;
        if (gap <= 0)
            continue;
        const QLineF between = alongAxis(horizontal, cur.hi, next.lo, mid);
        // Three places repeat or split the gap. For neighbours 0 to 10 and 30 to 40 and a size of
        // 8, the gap is 20: after them the rectangle starts at 60, before them at -28, and between
        // them at 16 with 6 free on each side.
        offer(next.hi + gap, between, alongAxis(horizontal, next.hi, next.hi + gap, mid));
        offer(cur.lo - gap - size, between, alongAxis(horizontal, cur.lo - gap, cur.lo, mid));
        if (gap > size) {
            const double room = (gap - size) * 0.5;
            const double position = cur.hi + room;
            offer(position, alongAxis(horizontal, cur.hi, position, mid),
                alongAxis(horizontal, next.lo - room, next.lo, mid));
        }
    }
    return found;
}

// ---- Points and rectangles ----

QPointF SnapEngine::snapPoint(QPointF point, bool snapX, bool snapY)
{
    QPointF result = point;
    QList<QLineF> lines;
    if (m_pageIndex >= 0) {
        const double tol = tolerance();
        if (snapX) {
            const AxisSnap x
                = axisSnap(m_xCandidates, point.x(), point.x(), point.x(), true, m_gridStepX, m_gridOrigin.x(), tol);
            if (x.found) {
                // Takes the target itself rather than adding the delta, so the point lands on it
                // without rounding error.
                result.setX(x.target);
                if (!x.grid)
                    lines.append(QLineF(x.target, m_bounds.top(), x.target, m_bounds.bottom()));
            }
        }
        if (snapY) {
            const AxisSnap y
                = axisSnap(m_yCandidates, point.y(), point.y(), point.y(), true, m_gridStepY, m_gridOrigin.y(), tol);
            if (y.found) {
                result.setY(y.target);
                if (!y.grid)
                    lines.append(QLineF(m_bounds.left(), y.target, m_bounds.right(), y.target));
            }
        }
    }
    replaceFeedback(m_pageIndex, std::move(lines), {});
    return result;
}

double SnapEngine::snapRectAxis(
    const QRectF& rect, bool horizontal, bool smart, double tol, QList<QLineF>& lines, QList<QLineF>& markers) const
{
    const AxisSnap snap = horizontal
        ? axisSnap(m_xCandidates, rect.left(), rect.center().x(), rect.right(), false, m_gridStepX, m_gridOrigin.x(), tol)
        : axisSnap(m_yCandidates, rect.top(), rect.center().y(), rect.bottom(), false, m_gridStepY, m_gridOrigin.y(), tol);
    // A match with a delta of 0 still counts: the rectangle is already aligned, its line is shown
    // and equal spacing is not tried.
    if (snap.found) {
        if (!snap.grid)
            lines.append(horizontal ? QLineF(snap.target, m_bounds.top(), snap.target, m_bounds.bottom())
                                    : QLineF(m_bounds.left(), snap.target, m_bounds.right(), snap.target));
        return snap.delta;
    }
    // Equal spacing only on an axis that snapped to nothing else.
    double delta = 0;
    QList<QLineF> spacing;
    if (smart && spaceEqually(rect, horizontal, tol, delta, spacing)) {
        markers.append(spacing);
        return delta;
    }
    return 0;
}

QPointF SnapEngine::snapRect(const QRectF& rect, bool snapX, bool snapY)
{
    // The result is an offset to add to the rectangle, zero on an axis that did not snap, whereas
    // snapPoint() returns the new position.
    QPointF correction;
    QList<QLineF> lines;
    QList<QLineF> markers;
    if (m_pageIndex >= 0) {
        const bool smart = m_view->flags().smartGuides;
        const double tol = tolerance();
        if (snapX)
            correction.setX(snapRectAxis(rect, true, smart, tol, lines, markers));
        if (snapY)
            correction.setY(snapRectAxis(rect, false, smart, tol, lines, markers));
    }
    replaceFeedback(m_pageIndex, std::move(lines), std::move(markers));
    return correction;
}

// ---- Feedback ----

void SnapEngine::replaceFeedback(int pageIndex, QList<QLineF> lines, QList<QLineF> markers)
{
    // Empty feedback belongs to no page, so one empty result after another compares equal below
    // and causes no repaint.
    if (lines.isEmpty() && markers.isEmpty())
        pageIndex = -1;
    if (pageIndex == m_feedbackPageIndex && lines == m_feedbackLines && markers == m_spacingMarkers)
        return;
    // The old region has to be taken before the members are overwritten, or the previous lines
    // would stay on screen.
    QRegion dirty = feedbackRegion();
    m_feedbackPageIndex = pageIndex;
    m_feedbackLines = std::move(lines);
    m_spacingMarkers = std::move(markers);
    dirty += feedbackRegion();
    if (!dirty.isEmpty())
        m_view->update(dirty);
}

void SnapEngine::clearFeedback()
{
    if (m_feedbackLines.isEmpty() && m_spacingMarkers.isEmpty())
        return;
    replaceFeedback(-1, {}, {});
}

void SnapEngine::reset()
{
    // This index alone switches snapping off; grid steps and bounds keep their old values, unused
    // until prepare() sets them again.
    m_pageIndex = -1;
    m_xCandidates.clear();
    m_yCandidates.clear();
    m_objectRects.clear();
    clearFeedback();
}

QRegion SnapEngine::feedbackRegion() const
{
    QRegion region;
    if (!m_view->pageEntry(m_feedbackPageIndex))
        return region;
    const auto band = [&](const QLineF& line, double grow) {
        const QRectF mapped = QRectF(m_view->spreadToView(m_feedbackPageIndex, line.p1()),
            m_view->spreadToView(m_feedbackPageIndex, line.p2()))
                                  .normalized()
                                  .adjusted(-grow, -grow, grow, grow);
        // A vertical or horizontal line maps to a rectangle without area, so growing it is what
        // gives the band a width. Clipping to the view drops the parts that are off screen.
        region += mapped.toAlignedRect().intersected(m_view->rect());
    };
    for (const QLineF& line : m_feedbackLines)
        band(line, kFeedbackBandMarginPx);
    // The end ticks reach half their length to either side of the marker, so its band has to be
    // wider than a plain line's.
    for (const QLineF& marker : m_spacingMarkers)
        band(marker, kTickLengthPx / 2 + kFeedbackBandMarginPx);
    return region;
}

void SnapEngine::paint(QPainter* painter) const
{
    if ((m_feedbackLines.isEmpty() && m_spacingMarkers.isEmpty()) || !m_view->pageEntry(m_feedbackPageIndex))
        return;
    const services::Preferences* prefs = m_view->preferences();
    const QColor colour = prefs ? prefs->smartGuideColor() : Theme::color(ColorRole::Accent);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(QBrush(colour), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    const auto toView = [&](QPointF p) { return m_view->spreadToView(m_feedbackPageIndex, p); };
    for (const QLineF& line : m_feedbackLines)
        painter->drawLine(QLineF(toView(line.p1()), toView(line.p2())));
    const double half = kTickLengthPx / 2;
    for (const QLineF& marker : m_spacingMarkers) {
        const QPointF a = toView(marker.p1());
        const QPointF b = toView(marker.p2());
        painter->drawLine(QLineF(a, b));
        // Ticks stand across the marker, and its direction is judged after mapping, with room for
        // rounding in the view coordinates.
        const bool level = std::abs(a.y() - b.y()) < kLevelMarkerPx;
        for (const QPointF end : { a, b }) {
            if (level)
                painter->drawLine(QLineF(end.x(), end.y() - half, end.x(), end.y() + half));
            else
                painter->drawLine(QLineF(end.x() - half, end.y(), end.x() + half, end.y()));
        }
    }
    painter->restore();
}

} // namespace qv::ui
