#pragma once

// The red, green, blue and luma histograms of an image, with clipping marks and tonal zones.

#include <QImage>
#include <QWidget>

#include <array>
#include <cstdint>

namespace qv::ui {

/// Draws an image's histograms as smoothed overlapping curves; the two clipping marks toggle
/// their overlays (J toggles both) and, when zones are enabled, the five tonal zones are dragged
/// sideways (or nudged with Up and Down) to request an adjustment. It changes no image itself.
class HistogramWidget : public QWidget
{
    Q_OBJECT

public:
    /// A tonal zone of the plot, left to right.
    enum Zone { NoZone = -1, Blacks = 0, Shadows, Exposure, Highlights, Whites, ZoneCount };
    Q_ENUM(Zone)

    /// The channels of the counts, in order.
    enum Channel { Red = 0, Green, Blue, Luma, ChannelCount };
    /// Counts of one channel, one per level.
    using Levels = std::array<std::uint32_t, 256>;

    /// An empty histogram with the readout row reserved.
    explicit HistogramWidget(QWidget* parent = nullptr);

    /// Loads the counts of all four channels and the pixel count they were taken from (0: no data).
    void setCounts(const std::array<Levels, ChannelCount>& counts, std::uint64_t pixelCount);
    std::uint64_t pixelCount() const { return m_pixelCount; }
    /// The channels (bit 0 red, 1 green, 2 blue) that clip at the dark and at the bright end.
    void setClipChannels(int shadows, int highlights);
    /// The readout values in percent; `available` false hides the readout.
    void setReadout(bool available, double red = 0, double green = 0, double blue = 0);
    /// The text under the plot; empty for none.
    void setTitle(const QString& title);
    /// Offers the zone highlight, drag and nudges.
    void setZonesEnabled(bool on);
    /// Reserves the readout row under the plot.
    void setShowReadout(bool on);
    /// Switches the clipping overlays silently.
    void setClippingOverlays(bool shadows, bool highlights);
    bool shadowsOverlay() const { return m_shadowsOverlay; }
    bool highlightsOverlay() const { return m_highlightsOverlay; }
    int selectedZone() const { return m_selectedZone; }
    /// The plot rectangle.
    QRect plotRect() const;
    /// The zone at `pos`: NoZone outside the plot.
    Zone zoneAt(const QPoint& pos) const;
    /// The rectangle of zone `zone` (0 to 4) within the plot.
    QRect zoneRect(int zone) const;
    /// The squares of the shadows and the highlights clipping marks.
    QRect shadowsMark() const;
    QRect highlightsMark() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void clippingOverlayToggled(bool shadows, bool highlights);
    void zoneDragStarted(qv::ui::HistogramWidget::Zone zone);
    /// `deltaFraction`: the whole horizontal movement since the press, in plot widths.
    void zoneDragged(qv::ui::HistogramWidget::Zone zone, double deltaFraction);
    void zoneDragFinished(qv::ui::HistogramWidget::Zone zone);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int extraRows() const;
    void renderPlot(const QSize& deviceSize);
    void paintZoneHighlight(QPainter& painter, const QRect& plot);
    void paintClipMark(QPainter& painter, const QRect& square, int channels, bool overlay, bool shadows);
    void paintTexts(QPainter& painter, const QRect& plot);
    void setHoveredZone(int zone);
    bool overMark(const QPoint& pos) const;

    std::array<Levels, ChannelCount> m_counts{};
    std::uint64_t m_pixelCount = 0;
    QImage m_plotImage;
    bool m_plotDirty = true;
    int m_shadowClipChannels = 0;
    int m_highlightClipChannels = 0;
    bool m_shadowsOverlay = false;
    bool m_highlightsOverlay = false;
    bool m_zonesEnabled = false;
    bool m_showReadout = true;
    bool m_hasReadout = false;
    double m_readoutRed = 0;
    double m_readoutGreen = 0;
    double m_readoutBlue = 0;
    QString m_title;
    int m_hoveredZone = NoZone;
    int m_pressedZone = NoZone;
    int m_selectedZone = Exposure;
    bool m_dragStarted = false;
    QPointF m_pressPos;
};

/// `levels` smoothed for drawing: the two end levels take their neighbours' values, then three
/// passes of the kernel (0.25, 0.5, 0.25), an end value standing in for its missing neighbour.
std::array<double, 256> smoothedLevels(const HistogramWidget::Levels& levels);

} // namespace qv::ui
