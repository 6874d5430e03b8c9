#pragma once

// A curves editor: a monotone tone curve per channel shaped by control points.

#include "ui/widgets/controls/InteractionSpan.h"

#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QWidget>

#include <array>
#include <cstdint>

namespace qv::ui {

class SegmentedControl;

/// The value at `x` of the monotone cubic (Fritsch-Butland slopes) through `points`, flat outside
/// them. The points may be unsorted or hold near-duplicate inputs (evaluation sorts and thins a
/// copy); fewer than two distinct inputs give the identity. Not clamped.
double evaluateToneCurve(const QList<QPointF>& points, double x);

/// Shapes the tone curve of one of five channels: a press on the plot adds a point on the curve
/// or takes the one within 0.01, a drag moves it (far out of the plot it is removed until it comes
/// back), a double click, Delete or Backspace removes it (never an end point), arrow keys nudge
/// (Shift: ten levels), Ctrl+Left and Ctrl+Right select, Insert splits the widest gap. Every
/// change is reported with the channel's points; an empty list is the identity curve.
class ToneCurveWidget : public QWidget
{
    Q_OBJECT

public:
    enum Channel { Rgb = 0, Red = 1, Green = 2, Blue = 3, Alpha = 4 };
    Q_ENUM(Channel)
    static constexpr int kChannelCount = 5;
    /// The histograms, in the order they are loaded.
    enum HistogramIndex { RedBins = 0, GreenBins, BlueBins, CompositeBins, AlphaBins };
    using Bins = std::array<std::uint32_t, 256>;

    /// An identity curve on every channel, the selector shown with the alpha channel.
    explicit ToneCurveWidget(QWidget* parent = nullptr);

    /// The owner's silent setter of a channel's points (kept as given, without non-finite
    /// points; coordinates are clamped into 0..1); no signal.
    void setCurve(Channel channel, const QList<QPointF>& points);
    QList<QPointF> curve(Channel channel) const { return m_curves[std::size_t(channel)]; }
    /// The five histograms (red, green, blue, composite, alpha).
    void setHistograms(const std::array<Bins, kChannelCount>& histograms);
    void setHistogramVisible(bool on);
    /// Switches the channel silently.
    void setChannel(Channel channel);
    Channel channel() const { return m_channel; }
    void setChannelSelectorVisible(bool on);
    /// Offers or withdraws the alpha channel in the selector (withdrawing it leaves Alpha for Rgb).
    void setAlphaSegmentShown(bool on);
    SegmentedControl* channelSelector() const { return m_channelSelector; }
    int selectedPoint() const { return m_selectedPoint; }
    /// The points of the current channel that are shown and edited (the identity's two for an
    /// identity curve).
    QList<QPointF> workingPoints() const;
    /// The square plot.
    QRect plotRect() const;
    /// The widget position of the curve point `p`.
    QPointF mapToWidget(const QPointF& p) const;
    /// The curve point at widget position `p`, within 0..1.
    QPointF mapToCurve(const QPointF& p) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }

Q_SIGNALS:
    void curveChanged(qv::ui::ToneCurveWidget::Channel channel, QList<QPointF> points);
    void editingStarted();
    void editingFinished();
    /// The user picked another channel.
    void channelChanged(qv::ui::ToneCurveWidget::Channel channel);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<QPointF>& points() { return m_curves[std::size_t(m_channel)]; }
    int plotTop() const;
    void emitCurveChanged();
    void ensureEditablePoints();
    void normalizeCurve();
    void movePoint(int index, double x, double y);
    void removePoint(int index);
    int pointAt(const QPointF& pos) const;
    /// Adds a point on the curve at the press, or takes the point within 0.01 of it.
    int pointForPress(const QPointF& pos);
    void dragTo(const QPointF& pointer);
    void insertInWidestGap();
    QPolygonF sampleCurve(const QList<QPointF>& points, int n) const;
    void layoutChannelSelector();
    void populateChannelSelector();
    void paintHistogram(QPainter& painter, const QRectF& plot);
    void paintGrid(QPainter& painter, const QRect& plot);
    void paintCurves(QPainter& painter, const QRectF& plot);
    void paintPoints(QPainter& painter);

    std::array<QList<QPointF>, kChannelCount> m_curves;
    std::array<Bins, kChannelCount> m_histograms{};
    bool m_histogramVisible = false;
    Channel m_channel = Rgb;
    SegmentedControl* m_channelSelector = nullptr;
    bool m_channelSelectorVisible = true;
    bool m_alphaSegmentShown = true;
    bool m_dragging = false;
    int m_selectedPoint = -1;
    bool m_removedByDrag = false;
    QPointF m_removedPoint;
    QPointF m_dragOffset;
    InteractionSpan m_span{this, &ToneCurveWidget::editingStarted, &ToneCurveWidget::editingFinished};
};

} // namespace qv::ui
