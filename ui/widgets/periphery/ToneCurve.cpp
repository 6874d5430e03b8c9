/*
 * Evaluates tone curves in the unit square and edits one point list per channel. Mouse and key
 * handlers change the current list through methods such as movePoint and removePoint, and each
 * change ends in emitCurveChanged, which starts m_span, repaints and emits curveChanged; finish
 * closes the span when a gesture ends or the channel or focus changes. A list of fewer than two
 * points stands for the identity: workingPoints shows it as two end points, ensureEditablePoints
 * stores those before an edit, and normalizeCurve empties the list again if they are unchanged.
 */
#include "ui/widgets/periphery/ToneCurve.h"

#include "ui/widgets/containers/SegmentedControl.h"
#include "ui/widgets/theme/Theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {
constexpr int kCurveMargin = 6;
// Height kept free under the plot for the In/Out text of the selected point.
constexpr int kCurveReadoutRoom = 20;
constexpr int kCurveReadoutHeight = 14;
constexpr int kCurveSelectorGap = 10;
constexpr int kCurveSmallestPlot = 16;
// Control points are kept this far apart in x.
constexpr double kCurveMinimumGap = 0.01;
// In widget pixels, unlike the gap above, which is in curve units.
constexpr double kCurveHitRadius = 8;
// A point dragged this far outside the plot is taken out of the curve.
constexpr double kCurveRemoveDistance = 30;
constexpr double kCurvePointRadius = 3.5;
constexpr int kCurveGridAlpha = 120;
constexpr int kCurveOtherCurveAlpha = 90;
constexpr int kCurveHistogramAlpha = 60;
// The peak bin reaches this share of the plot height.
constexpr double kCurveHistogramHeight = 0.9;

double curveRound4(double v)
{
    // Rounding to four decimals, 0.123456 to 0.1235, gives stored points stable values for the
    // comparisons with the identity and with their old position.
    return std::round(v * 10000) / 10000;
}

const QList<QPointF> kCurveIdentity{{0, 0}, {1, 1}};

ColorRole curveChannelRole(ToneCurveWidget::Channel channel)
{
    switch (channel) {
    case ToneCurveWidget::Red: return ColorRole::HistogramRed;
    case ToneCurveWidget::Green: return ColorRole::HistogramGreen;
    case ToneCurveWidget::Blue: return ColorRole::HistogramBlue;
    case ToneCurveWidget::Alpha: return ColorRole::TextDim;
    case ToneCurveWidget::Rgb: break;
    }
    return ColorRole::Text;
}

int curveHistogramOf(ToneCurveWidget::Channel channel)
{
    switch (channel) {
    case ToneCurveWidget::Red: return ToneCurveWidget::RedBins;
    case ToneCurveWidget::Green: return ToneCurveWidget::GreenBins;
    case ToneCurveWidget::Blue: return ToneCurveWidget::BlueBins;
    case ToneCurveWidget::Alpha: return ToneCurveWidget::AlphaBins;
    case ToneCurveWidget::Rgb: break;
    }
    return ToneCurveWidget::CompositeBins;
}
} // namespace

// Interpolates with a monotone cubic Hermite spline: the tangents are limited so the curve does
// not overshoot between two points.
double evaluateToneCurve(const QList<QPointF>& points, double x)
{
    if (points.size() < 2)
        return x;
    // Points on the diagonal return x exactly, free of rounding, and also outside the end points:
    // with ends at 0.2 and 0.8, an x of 0.1 gives 0.1 and not the flat 0.2 used further down.
    if (std::all_of(points.begin(), points.end(), [](const QPointF& p) { return p.x() == p.y(); }))
        return x;
    QList<QPointF> sorted = points;
    // The stable sort keeps the given order for equal x, so the first of several points at one x
    // is the one kept below.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    QList<QPointF> kept;
    // Points closer than this in x are dropped, which keeps the slope divisions away from zero.
    for (const QPointF& p : sorted)
        if (kept.isEmpty() || p.x() - kept.last().x() >= 1e-6)
            kept.append(p);
    const qsizetype n = kept.size();
    // All points may have shared one x, leaving a single one.
    if (n < 2)
        return x;

    // d holds the slope of each segment and m the tangent at each point; the end points take the
    // slope of their only segment.
    QList<double> d(n - 1);
    for (qsizetype k = 0; k + 1 < n; ++k)
        d[k] = (kept[k + 1].y() - kept[k].y()) / (kept[k + 1].x() - kept[k].x());
    QList<double> m(n);
    m[0] = d[0];
    m[n - 1] = d[n - 2];
    for (qsizetype k = 1; k + 1 < n; ++k) {
        // The curve turns or is flat here. A zero tangent keeps the extreme at the point itself,
        // and the harmonic mean below cannot divide by a zero slope.
        if (d[k - 1] * d[k] <= 0) {
            m[k] = 0;
            continue;
        }
        const double h0 = kept[k].x() - kept[k - 1].x();
        const double h1 = kept[k + 1].x() - kept[k].x();
        const double w1 = 2 * h1 + h0;
        const double w2 = h1 + 2 * h0;
        // Weighted harmonic mean, which leans towards the flatter side. With equal spacing h both
        // weights are 3h, so slopes 1 and 3 give 6h / (3h + h) = 1.5, where the plain average
        // would be 2.
        m[k] = (w1 + w2) / (w1 / d[k - 1] + w2 / d[k]);
    }
    // Outside the points the curve continues flat at the end values.
    if (x <= kept[0].x())
        return kept[0].y();
    if (x >= kept[n - 1].x())
        return kept[n - 1].y();
    // Finds the first point right of x; the one before it starts the segment. As x lies strictly
    // between the ends here, both exist.
    const auto above = std::upper_bound(kept.begin(), kept.end(), x,
                                        [](double value, const QPointF& p) { return value < p.x(); });
    const qsizetype k = std::min(qsizetype(above - kept.begin()) - 1, n - 2);
    const double h = kept[k + 1].x() - kept[k].x();
    const double t = (x - kept[k].x()) / h;
    const double t2 = t * t;
    const double t3 = t2 * t;
    // Hermite basis in t from 0 to 1; the tangents are per unit of x, hence the factor h. For
    // (0,0), (0.5,0.75), (1,1) the first two tangents are 1.5 and 0.75, and x = 0.25 gives t = 0.5
    // and 0.09375 + 0.375 - 0.046875 = 0.421875.
    return (2 * t3 - 3 * t2 + 1) * kept[k].y() + (t3 - 2 * t2 + t) * h * m[k] + (3 * t2 - 2 * t3) * kept[k + 1].y() +
           (t3 - t2) * h * m[k + 1];
}

ToneCurveWidget::ToneCurveWidget(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Moves without a pressed button are needed to switch the cursor over the plot.
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(tr("Curves"));
    m_channelSelector = new SegmentedControl(this);
    m_channelSelector->setAccessibleName(tr("Curve channel"));
    // Filled before the connection is made, so filling it cannot reach the handler.
    populateChannelSelector();
    connect(m_channelSelector, &SegmentedControl::currentChanged, this, [this](int index) {
        // Closes the running edit while m_channel still names the channel it belongs to.
        m_span.finish();
        // The segment index is used as the channel, so populateChannelSelector must add segments
        // in the order of the Channel values.
        m_channel = Channel(index);
        m_selectedPoint = -1;
        update();
        Q_EMIT channelChanged(m_channel);
    });
    Theme::updateOnChange(this);
    layoutChannelSelector();
}

// ---- Loading -------------------------------------------------------------------------------

void ToneCurveWidget::setCurve(Channel channel, const QList<QPointF>& points)
{
    if (channel < Rgb || channel > Alpha)
        return;
    // NaN points would break the ordering that evaluation sorts by.
    QList<QPointF> kept;
    // Values are clamped to the unit square but not sorted. The editing methods take neighbours by
    // index, so the points must come in ascending x.
    for (const QPointF& p : points)
        if (std::isfinite(p.x()) && std::isfinite(p.y()))
            kept.append({std::clamp(p.x(), 0.0, 1.0), std::clamp(p.y(), 0.0, 1.0)});
    m_curves[std::size_t(channel)] = kept;
    // The old index could name a different point in the new list.
    if (channel == m_channel)
        m_selectedPoint = -1;
    update();
}

void ToneCurveWidget::setHistograms(const std::array<Bins, kChannelCount>& histograms)
{
    m_histograms = histograms;
    update();
}

void ToneCurveWidget::setHistogramVisible(bool on)
{
    m_histogramVisible = on;
    update();
}

void ToneCurveWidget::setChannel(Channel channel)
{
    // Alpha is refused while its segment is hidden, because the selector would have no entry to
    // show for it.
    if (channel < Rgb || channel > Alpha || (channel == Alpha && !m_alphaSegmentShown))
        return;
    m_span.finish();
    m_channel = channel;
    m_selectedPoint = -1;
    m_channelSelector->setCurrentIndex(channel);
    update();
}

void ToneCurveWidget::setChannelSelectorVisible(bool on)
{
    m_channelSelectorVisible = on;
    layoutChannelSelector();
    updateGeometry();
    update();
}

void ToneCurveWidget::setAlphaSegmentShown(bool on)
{
    m_alphaSegmentShown = on;
    // Must come before the segments are rebuilt, since populateChannelSelector selects the segment
    // of m_channel, and the one for alpha would be gone.
    if (!on && m_channel == Alpha)
        setChannel(Rgb);
    populateChannelSelector();
    layoutChannelSelector();
    update();
}

void ToneCurveWidget::populateChannelSelector()
{
    m_channelSelector->clear();
    m_channelSelector->addSegment(tr("RGB"), {}, tr("Edit the curve of all color channels"));
    m_channelSelector->addSegment(tr("R"), {}, tr("Red channel curve"));
    m_channelSelector->addSegment(tr("G"), {}, tr("Green channel curve"));
    m_channelSelector->addSegment(tr("B"), {}, tr("Blue channel curve"));
    if (m_alphaSegmentShown)
        m_channelSelector->addSegment(tr("A"), {}, tr("Alpha channel curve"));
    m_channelSelector->setCurrentIndex(m_channel);
}

// ---- Geometry ------------------------------------------------------------------------------

void ToneCurveWidget::layoutChannelSelector()
{
    m_channelSelector->setVisible(m_channelSelectorVisible);
    if (!m_channelSelectorVisible)
        return;
    const QSize hint = m_channelSelector->sizeHint();
    // At least 180 wide or the hint if larger, limited by the room between the margins, but never
    // below 40. With a hint of 150, a widget 264 wide gives 180 and one 100 wide gives 88.
    m_channelSelector->setGeometry(kCurveMargin, kCurveMargin,
                                   std::max(40, std::min(width() - 2 * kCurveMargin, std::max(180, hint.width()))),
                                   hint.height());
}

void ToneCurveWidget::resizeEvent(QResizeEvent* event)
{
    layoutChannelSelector();
    QWidget::resizeEvent(event);
}

int ToneCurveWidget::plotTop() const
{
    // The selector starts at the margin of 6, so a gap of 10 counted from the top leaves 4 between
    // it and the plot.
    return m_channelSelectorVisible ? m_channelSelector->sizeHint().height() + kCurveSelectorGap : kCurveMargin;
}

int ToneCurveWidget::heightForWidth(int width) const
{
    // Asks for a square plot: with the selector hidden, a width of 264 gives 6 + 252 + 20 = 278.
    return plotTop() + std::max(width - 2 * kCurveMargin, kCurveSmallestPlot) + kCurveReadoutRoom;
}

QSize ToneCurveWidget::sizeHint() const
{
    return {264, heightForWidth(264)};
}

QSize ToneCurveWidget::minimumSizeHint() const
{
    return {140, heightForWidth(140)};
}

QRect ToneCurveWidget::plotRect() const
{
    const int top = plotTop();
    const int w = width() - 2 * kCurveMargin;
    const int h = height() - top - kCurveReadoutRoom;
    // The smaller side wins, and the square is centred across the width. At 264 by 200 without the
    // selector, w is 252 and h is 174, so the plot is 174 wide and starts at x = 6 + 39 = 45. The
    // lower limit also keeps mapToCurve from dividing by zero.
    const int side = std::max(kCurveSmallestPlot, std::min(w, h));
    return {kCurveMargin + (w - side) / 2, top, side, side};
}

QPointF ToneCurveWidget::mapToWidget(const QPointF& p) const
{
    // Converted to QRectF, whose right and bottom edges are left plus width and top plus height;
    // those of QRect are one less.
    const QRectF plot = plotRect();
    // Curve y grows upwards and widget y downwards, hence 1 - y.
    return {plot.left() + p.x() * plot.width(), plot.top() + (1 - p.y()) * plot.height()};
}

QPointF ToneCurveWidget::mapToCurve(const QPointF& p) const
{
    const QRectF plot = plotRect();
    // Clamped, so a pointer outside the plot drags a point along its edge.
    return {std::clamp((p.x() - plot.left()) / plot.width(), 0.0, 1.0),
            std::clamp(1 - (p.y() - plot.top()) / plot.height(), 0.0, 1.0)};
}

QList<QPointF> ToneCurveWidget::workingPoints() const
{
    const QList<QPointF>& list = m_curves[std::size_t(m_channel)];
    return list.size() >= 2 ? list : kCurveIdentity;
}

// ---- Editing -------------------------------------------------------------------------------

void ToneCurveWidget::emitCurveChanged()
{
    // Started before the signal, so the change is reported within an open edit. The caller decides
    // when that edit finishes.
    m_span.start();
    update();
    Q_EMIT curveChanged(m_channel, points());
}

void ToneCurveWidget::ensureEditablePoints()
{
    if (points().size() < 2)
        points() = kCurveIdentity;
}

void ToneCurveWidget::normalizeCurve()
{
    // Gives the identity one stored form, the empty list, which also keeps an untouched channel
    // from being drawn among the faint curves.
    if (points() == kCurveIdentity)
        points().clear();
}

void ToneCurveWidget::movePoint(int index, double x, double y)
{
    ensureEditablePoints();
    QList<QPointF>& list = points();
    if (index < 0 || index >= list.size())
        return;
    // A point stays between its neighbours, so the list remains ordered and the index valid for a
    // whole drag. With neighbours at 0.2 and 0.5, x can run from 0.21 to 0.49.
    const double lo = index > 0 ? list[index - 1].x() + kCurveMinimumGap : 0.0;
    const double hi = index + 1 < list.size() ? list[index + 1].x() - kCurveMinimumGap : 1.0;
    QPointF moved = list[index];
    // If the neighbours are closer than two gaps there is no valid x, and only y changes.
    if (lo <= hi)
        moved.setX(curveRound4(std::max(lo, std::min(x, hi))));
    moved.setY(curveRound4(std::clamp(y, 0.0, 1.0)));
    // Nothing changed, so no signal is sent. normalizeCurve takes back the end points that
    // ensureEditablePoints may have stored.
    if (moved == list[index]) {
        normalizeCurve();
        return;
    }
    list[index] = moved;
    // If this empties the list, the index still fits, because workingPoints supplies the same two
    // end points.
    normalizeCurve();
    emitCurveChanged();
}

void ToneCurveWidget::removePoint(int index)
{
    QList<QPointF>& list = points();
    // The first and last point cannot be removed, so at least two remain.
    if (list.size() <= 2 || index <= 0 || index >= list.size() - 1)
        return;
    list.removeAt(index);
    m_selectedPoint = -1;
    normalizeCurve();
    emitCurveChanged();
}

int ToneCurveWidget::pointAt(const QPointF& pos) const
{
    const QList<QPointF> working = workingPoints();
    int best = -1;
    double bestDistance = kCurveHitRadius;
    for (int i = 0; i < working.size(); ++i) {
        const QPointF at = mapToWidget(working[i]);
        const double distance = std::hypot(at.x() - pos.x(), at.y() - pos.y());
        // Only a point at least as near as the best so far is taken, so the nearest wins, and the
        // later one on a tie.
        if (distance <= bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

int ToneCurveWidget::pointForPress(const QPointF& pos)
{
    ensureEditablePoints();
    QList<QPointF>& list = points();
    const double x = curveRound4(mapToCurve(pos).x());
    const auto at = std::find_if(list.begin(), list.end(), [x](const QPointF& p) { return p.x() >= x; });
    const int i = int(at - list.begin());
    // Too close in x for a new point, so the existing neighbour is taken, however far the press is
    // from it vertically. With points at 0, 0.5 and 1, a press at 0.505 returns the one at 0.5.
    if (i > 0 && x - list[i - 1].x() < kCurveMinimumGap) {
        normalizeCurve();
        return i - 1;
    }
    if (i < list.size() && list[i].x() - x < kCurveMinimumGap) {
        normalizeCurve();
        return i;
    }
    // The new point lies on the curve, not under the pointer, so the press alone does not pull the
    // curve to the pointer's height.
    list.insert(i, QPointF(x, curveRound4(std::clamp(evaluateToneCurve(list, x), 0.0, 1.0))));
    m_selectedPoint = i;
    emitCurveChanged();
    return i;
}

void ToneCurveWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // An edit made with the arrow keys may still be open; it must not merge with this drag.
    m_span.finish();
    m_removedByDrag = false;
    const QPointF pos = event->position();
    int hit = pointAt(pos);
    // The area is one pixel larger on each side, so a press on the very edge counts.
    if (hit < 0 && QRectF(plotRect()).adjusted(-1, -1, 1, 1).contains(pos))
        hit = pointForPress(pos);
    m_selectedPoint = hit;
    if (hit >= 0) {
        m_dragging = true;
        // Keeps the point from jumping to the pointer. A point at (100, 80) pressed at (103, 78)
        // gives (-3, 2); moving the pointer to (113, 78) puts the point at (110, 80).
        m_dragOffset = mapToWidget(workingPoints()[hit]) - pos;
    }
    update();
    event->accept();
}

void ToneCurveWidget::dragTo(const QPointF& pointer)
{
    const QRectF plot = plotRect();
    // Tests the bare pointer, without the drag offset that is applied to the point.
    const bool farOutside = pointer.x() < plot.left() - kCurveRemoveDistance || pointer.x() > plot.right() + kCurveRemoveDistance ||
                            pointer.y() < plot.top() - kCurveRemoveDistance || pointer.y() > plot.bottom() + kCurveRemoveDistance;
    if (m_removedByDrag) {
        // The removed point stays out until the pointer comes back into range, then returns to its
        // place in x order and follows the pointer again below.
        if (farOutside)
            return;
        // Taking the point out may have left the identity, which normalizeCurve stores as an empty
        // list.
        ensureEditablePoints();
        QList<QPointF>& list = points();
        const auto at = std::find_if(list.begin(), list.end(),
                                     [this](const QPointF& p) { return p.x() >= m_removedPoint.x(); });
        m_selectedPoint = int(at - list.begin());
        list.insert(m_selectedPoint, m_removedPoint);
        m_removedByDrag = false;
        emitCurveChanged();
    } else if (farOutside) {
        QList<QPointF>& list = points();
        // End points are not taken out; they fall through to movePoint and rest on the plot's
        // edge.
        if (list.size() > 2 && m_selectedPoint > 0 && m_selectedPoint < list.size() - 1) {
            m_removedPoint = list.takeAt(m_selectedPoint);
            m_removedByDrag = true;
            normalizeCurve();
            emitCurveChanged();
            return;
        }
    }
    const QPointF target = mapToCurve(pointer + m_dragOffset);
    movePoint(m_selectedPoint, target.x(), target.y());
}

void ToneCurveWidget::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!m_dragging) {
        setCursor(QRectF(plotRect()).contains(event->position()) ? Qt::CrossCursor : Qt::ArrowCursor);
        return;
    }
    dragTo(event->position());
}

void ToneCurveWidget::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    // The selected point no longer exists once the drag ends outside.
    if (m_removedByDrag)
        m_selectedPoint = -1;
    m_dragging = false;
    m_removedByDrag = false;
    m_span.finish();
    update();
}

void ToneCurveWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    const int hit = pointAt(event->position());
    if (hit < 0) {
        // Qt sends a double click in place of the second press, so where no point is hit it has to
        // act as a press, or a quick second click would be lost.
        mousePressEvent(event);
        return;
    }
    m_dragging = false;
    // Finishing before and after the removal makes it an edit of its own.
    m_span.finish();
    removePoint(hit);
    m_span.finish();
    event->accept();
}

void ToneCurveWidget::insertInWidestGap()
{
    m_span.finish();
    ensureEditablePoints();
    QList<QPointF>& list = points();
    int widest = 0;
    // The strict comparison keeps the first of equally wide gaps. For points at 0, 0.2 and 1 the
    // new one goes to 0.6.
    for (int k = 1; k + 1 < list.size(); ++k)
        if (list[k + 1].x() - list[k].x() > list[widest + 1].x() - list[widest].x())
            widest = k;
    // A point in the middle would be closer than the minimum gap to both neighbours.
    if (list[widest + 1].x() - list[widest].x() < 2 * kCurveMinimumGap) {
        normalizeCurve();
        return;
    }
    const double x = curveRound4((list[widest].x() + list[widest + 1].x()) * 0.5);
    list.insert(widest + 1, QPointF(x, curveRound4(std::clamp(evaluateToneCurve(list, x), 0.0, 1.0))));
    m_selectedPoint = widest + 1;
    emitCurveChanged();
    m_span.finish();
}

void ToneCurveWidget::keyPressEvent(QKeyEvent* event)
{
    // One step is one level of a 0 to 255 scale, or ten with Shift. After rounding, a step up from
    // 0.5 gives 0.5039.
    const double step = (event->modifiers() & Qt::ShiftModifier ? 10.0 : 1.0) / 255.0;
    const int count = int(workingPoints().size());
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int key = event->key();
    if (ctrl && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        m_span.finish();
        // The selection stops at the ends and does not wrap; with nothing selected it starts at
        // the first point.
        m_selectedPoint = m_selectedPoint < 0 ? 0 : std::clamp(m_selectedPoint + (key == Qt::Key_Left ? -1 : 1), 0, count - 1);
        update();
    } else if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
        if (m_selectedPoint >= 0 && m_selectedPoint < count) {
            const QPointF p = workingPoints()[m_selectedPoint];
            const double dx = key == Qt::Key_Left ? -step : key == Qt::Key_Right ? step : 0;
            const double dy = key == Qt::Key_Up ? step : key == Qt::Key_Down ? -step : 0;
            movePoint(m_selectedPoint, p.x() + dx, p.y() + dy);
            // Arrow keys have no release step that finishes the edit, so the span is handed
            // restartPause after each press, while Delete and Insert finish theirs at once.
            m_span.restartPause();
        } else {
            // With nothing selected, the first arrow press only selects: the first inner point if
            // there is one, else the first end point.
            m_selectedPoint = count > 2 ? 1 : 0;
            update();
        }
    } else if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        if (m_selectedPoint >= 0) {
            m_span.finish();
            removePoint(m_selectedPoint);
            m_span.finish();
        }
    } else if (key == Qt::Key_Insert) {
        insertInWidestGap();
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ToneCurveWidget::focusOutEvent(QFocusEvent* event)
{
    m_span.finish();
    update();
    QWidget::focusOutEvent(event);
}

// ---- Painting ------------------------------------------------------------------------------

QPolygonF ToneCurveWidget::sampleCurve(const QList<QPointF>& list, int n) const
{
    QPolygonF polygon;
    polygon.reserve(n + 1);
    // Takes n + 1 samples so that both ends are included; n must be positive.
    for (int i = 0; i <= n; ++i) {
        const double x = double(i) / n;
        polygon << mapToWidget({x, std::clamp(evaluateToneCurve(list, x), 0.0, 1.0)});
    }
    return polygon;
}

void ToneCurveWidget::paintHistogram(QPainter& painter, const QRectF& plot)
{
    const Bins& bins = m_histograms[std::size_t(curveHistogramOf(m_channel))];
    // The end bins gather all that clips; they would flatten the rest.
    const double peak = std::max<double>(1, *std::max_element(bins.begin() + 1, bins.end() - 1));
    QPainterPath path;
    path.moveTo(plot.bottomLeft());
    // Bin 0 lies on the left edge and bin 255 on the right. Clipped end bins may exceed the peak
    // and are capped at it. In a plot 200 high, a bin at half the peak rises 200 * 0.5 * 0.9 = 90.
    for (int j = 0; j < 256; ++j)
        path.lineTo(plot.left() + plot.width() * j / 255.0,
                    plot.bottom() - plot.height() * std::min(bins[std::size_t(j)] / peak, 1.0) * kCurveHistogramHeight);
    path.lineTo(plot.bottomRight());
    path.closeSubpath();
    QColor fill = Theme::color(ColorRole::TextDim);
    fill.setAlpha(kCurveHistogramAlpha);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(path, fill);
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void ToneCurveWidget::paintGrid(QPainter& painter, const QRect& plot)
{
    QColor grid = Theme::color(ColorRole::BorderLight);
    grid.setAlpha(kCurveGridAlpha);
    painter.setPen(QPen(grid, 1));
    const int side = plot.width();
    for (int i = 1; i <= 3; ++i) {
        // Lines at the quarters: a side of 200 gives offsets 50, 100 and 150.
        const int offset = int(std::lround(i * side * 0.25));
        painter.drawLine(plot.left(), plot.top() + offset, plot.left() + side - 1, plot.top() + offset);
        painter.drawLine(plot.left() + offset, plot.top(), plot.left() + offset, plot.top() + side - 1);
    }
}

void ToneCurveWidget::paintCurves(QPainter& painter, const QRectF& plot)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Theme::color(ColorRole::TextDisabled), 1, Qt::DashLine));
    painter.drawLine(plot.bottomLeft(), plot.topRight());
    // About one sample per device pixel: a plot 200 wide at a ratio of 1.5 takes 300.
    const int n = std::max(2, int(std::lround(plot.width() * devicePixelRatioF())));
    painter.save();
    // One pixel of slack keeps the line at its full width where the curve runs along the edge.
    painter.setClipRect(plot.adjusted(-1, -1, 1, 1));
    painter.setBrush(Qt::NoBrush);
    for (int c = Rgb; c <= Alpha; ++c) {
        // The current curve is drawn after the faint ones, to lie on top. Other channels with an
        // empty list are skipped, as the dashed diagonal already shows the identity.
        if (c == m_channel || m_curves[std::size_t(c)].isEmpty())
            continue;
        QColor faint = Theme::color(curveChannelRole(Channel(c)));
        faint.setAlpha(kCurveOtherCurveAlpha);
        painter.setPen(QPen(faint, 1));
        painter.drawPolyline(sampleCurve(m_curves[std::size_t(c)], n));
    }
    painter.setPen(QPen(Theme::color(curveChannelRole(m_channel)), 1.5));
    painter.drawPolyline(sampleCurve(workingPoints(), n));
    painter.restore();
}

void ToneCurveWidget::paintPoints(QPainter& painter)
{
    // Includes the two end points of an unedited curve, so they can be seen and grabbed.
    const QList<QPointF> working = workingPoints();
    const QColor accent = Theme::color(ColorRole::Accent);
    for (int i = 0; i < working.size(); ++i) {
        const bool selected = i == m_selectedPoint;
        painter.setPen(QPen(selected ? accent : Theme::color(curveChannelRole(m_channel)), 1.5));
        painter.setBrush(selected ? accent : Theme::color(ColorRole::Input));
        painter.drawEllipse(mapToWidget(working[i]), kCurvePointRadius, kCurvePointRadius);
    }
}

void ToneCurveWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect plot = plotRect();
    const QRectF plotF = plot;
    painter.fillRect(plot, Theme::color(ColorRole::Input));
    if (m_histogramVisible)
        paintHistogram(painter, plotF);
    paintGrid(painter, plot);
    paintCurves(painter, plotF);
    paintPoints(painter);
    const QList<QPointF> working = workingPoints();
    if (m_selectedPoint >= 0 && m_selectedPoint < working.size()) {
        const QPointF p = working[m_selectedPoint];
        painter.setFont(Theme::smallFont());
        painter.setPen(Theme::color(ColorRole::TextDim));
        // QRect::bottom is the last row inside the plot, so the text starts one below it. Values
        // are shown on the 0 to 255 scale: 0.5 reads as 128.
        painter.drawText(QRect(plot.left(), plot.bottom() + 1, plot.width(), kCurveReadoutHeight), Qt::AlignCenter,
                         tr("In %1   Out %2").arg(std::lround(p.x() * 255)).arg(std::lround(p.y() * 255)));
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Theme::color(hasFocus() ? ColorRole::Accent : ColorRole::BorderLight));
    // Drawn last, over fill and curves. drawRect with a one pixel pen covers one pixel more than
    // the given size, hence the reduction to stay inside the plot.
    painter.drawRect(plot.adjusted(0, 0, -1, -1));
}

} // namespace qv::ui
