#pragma once

// Snapping of what a tool drags on the canvas: points and rectangles pulled to ruler guides,
// margins, columns, page edges and centres, other objects, the document grid and equal spacing
// between neighbours, with the feedback lines that show what was snapped to.

#include "core/Id.h"
#include "render/snapping/SnapTargets.h"

#include <QLineF>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>

class QPainter;
class QRegion;

namespace qv::ui {

class CanvasView;

/// The snap engine of one canvas view, a child of it made with the view's parts. A gesture calls
/// `prepare` once when its drag starts, `snapPoint` or `snapRect` on every move, and `reset` (or
/// `clearFeedback`) when it ends. Lengths are points of the prepared layout entry's spread; the
/// snap distance is the preferences' screen pixels. GUI thread only.
class SnapEngine : public QObject
{
    Q_OBJECT

public:
    /// What one axis snapped to.
    struct AxisSnap
    {
        bool found = false;
        bool grid = false; ///< the match is a grid line
        double delta = 0; ///< target minus the matched value of the dragged geometry
        double target = 0; ///< the position snapped to
    };

    /// An object projected on the axis of an equal-spacing test.
    struct Span
    {
        double lo = 0; ///< extent along the axis
        double hi = 0;
        double crossLo = 0; ///< extent across it
        double crossHi = 0;
    };

    /// Snap distances a user may choose, screen pixels: the Preferences page's range.
    static constexpr double kMinSnapDistancePx = 1;
    static constexpr double kMaxSnapDistancePx = 36;
    /// The snap distance without preferences.
    static constexpr double kDefaultSnapDistancePx = 4;
    /// How far the feedback lines run beyond the spread, points.
    static constexpr double kFeedbackReach = 72;
    /// Length of the ticks across the ends of a spacing marker, pixels.
    static constexpr double kTickLengthPx = 8;

    /// The engine of `view`, its child under the name "canvasSnapEngine".
    explicit SnapEngine(CanvasView* view);
    ~SnapEngine() override;

    /// The engine of a view; null when the view was made without one.
    static SnapEngine* of(const CanvasView* view);

    /// Collects what layout entry `pageIndex` offers to snap to, leaving out `excluded` objects;
    /// an entry that does not exist leaves the engine unprepared.
    void prepare(int pageIndex, const QList<core::Id>& excluded);
    /// The point with its snapped coordinates; replaces the feedback.
    QPointF snapPoint(QPointF point, bool snapX, bool snapY);
    /// The correction (dx, dy) to add to the rectangle's position; replaces the feedback.
    QPointF snapRect(const QRectF& rect, bool snapX, bool snapY);
    /// One axis: the nearest candidate within the tolerance (the first of equally near ones), else
    /// the grid for `low` when `gridStep` is above 0.
    AxisSnap snapAxis(const QList<render::SnapTarget>& candidates, double low, double centre, double high,
        bool single, double gridStep, double gridOrigin) const;
    /// Places `rect` at the gap of two neighbours along one axis; its delta and two gap markers.
    bool equalSpacing(const QRectF& rect, bool horizontal, double& delta, QList<QLineF>& markers) const;
    /// Drops the feedback, repainting only when there was some.
    void clearFeedback();
    /// Forgets the prepared entry and its candidates, and drops the feedback.
    void reset();
    /// Draws the feedback, in view pixels.
    void paint(QPainter* painter) const;

    /// The snap tolerance now, points: the snap distance over zoom x 4/3.
    double tolerance() const;
    /// The prepared layout entry; -1 when unprepared.
    int preparedPage() const { return m_pageIndex; }
    /// The x candidates of the prepared entry, in collection order.
    const QList<render::SnapTarget>& xCandidates() const { return m_xCandidates; }
    /// The y candidates of the prepared entry, in collection order.
    const QList<render::SnapTarget>& yCandidates() const { return m_yCandidates; }
    /// The layout entry the feedback belongs to; -1 without feedback.
    int feedbackPage() const { return m_feedbackPageIndex; }
    /// Lines across the spread at what was snapped to.
    const QList<QLineF>& feedbackLines() const { return m_feedbackLines; }
    /// The gap markers of an equal-spacing snap.
    const QList<QLineF>& spacingMarkers() const { return m_spacingMarkers; }

private:
    /// Replaces the feedback; repaints the bands of the old and the new one when they differ.
    void replaceFeedback(int pageIndex, QList<QLineF> lines, QList<QLineF> markers);
    /// Where the feedback lies in view pixels, band by band.
    QRegion feedbackRegion() const;
    /// Fills the object rectangles of equal spacing from the collected object edges.
    void collectObjectRects(const render::SnapTargets& targets);
    /// `snapAxis` and `equalSpacing` within a tolerance read once per pointer move.
    AxisSnap axisSnap(const QList<render::SnapTarget>& candidates, double low, double centre, double high,
        bool single, double gridStep, double gridOrigin, double tol) const;
    bool spaceEqually(const QRectF& rect, bool horizontal, double tol, double& delta, QList<QLineF>& markers) const;
    /// One axis of `snapRect`: a candidate, the grid or equal spacing; the correction.
    double snapRectAxis(const QRectF& rect, bool horizontal, bool smart, double tol, QList<QLineF>& lines,
        QList<QLineF>& markers) const;

    CanvasView* m_view;
    int m_pageIndex = -1;
    QList<render::SnapTarget> m_xCandidates;
    QList<render::SnapTarget> m_yCandidates;
    QList<QRectF> m_objectRects;
    QRectF m_bounds;
    QPointF m_gridOrigin;
    double m_gridStepX = 0;
    double m_gridStepY = 0;
    int m_feedbackPageIndex = -1;
    QList<QLineF> m_feedbackLines;
    QList<QLineF> m_spacingMarkers;
};

} // namespace qv::ui
