/*
 * Draws a histogram of red, green, blue and luma with two clipping marks, and reports drags and
 * key nudges on its tonal zones through signals. The setters store what to show and schedule a
 * repaint; those that change the curves or the plot's size also set m_plotDirty. paintEvent
 * renders the curves into m_plotImage when that flag or a new size asks for it, then draws
 * highlight, marks, frame and texts over it. Marks and zones derive from plotRect, so painting and
 * hit tests agree. Input alters hover, selection, drag and overlay state, never the counts.
 */
#include "ui/widgets/periphery/Histogram.h"

#include "ui/widgets/theme/Theme.h"
#include "ui/widgets/theme/ThemeNotifier.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {
constexpr int kHistoPlotMargin = 4;
constexpr int kHistoTextRowHeight = 16;
constexpr int kHistogramHintWidth = 280;
constexpr int kHistogramHintHeight = 104;
constexpr int kHistogramMinimumWidth = 120;
constexpr int kHistogramMinimumHeight = 56;
constexpr int kHistoMarkSide = 13;
// A press this far around a clipping mark still hits it.
constexpr int kHistoMarkGrab = 3;
// The horizontal movement at which a press on a zone becomes a drag.
constexpr double kHistoZoneDragThreshold = 2;
constexpr double kHistoNudge = 0.02;
constexpr double kHistoShiftNudge = 0.1;
constexpr double kHistoChannelOpacity = 0.52;
constexpr double kHistoLumaOpacity = 0.8;
constexpr int kHistoZoneHoverAlpha = 28;
constexpr int kHistoZonePressedAlpha = 46;
constexpr int kHistoMarkDimAlpha = 110;
// One bit per channel as paintClipMark tests them: red 1, green 2, blue 4.
constexpr int kHistoAllChannels = 7;
// Zone i runs from edge i to edge i + 1, as fractions of the plot width, so there is one edge more
// than names. Zone 2 covers 0.3 to 0.7.
constexpr double kHistoZoneEdges[] = {0.0, 0.1, 0.3, 0.7, 0.9, 1.0};

const char* const kHistoZoneNames[] = {QT_TRANSLATE_NOOP("qv::ui::HistogramWidget", "Blacks"),
                                  QT_TRANSLATE_NOOP("qv::ui::HistogramWidget", "Shadows"),
                                  QT_TRANSLATE_NOOP("qv::ui::HistogramWidget", "Exposure"),
                                  QT_TRANSLATE_NOOP("qv::ui::HistogramWidget", "Highlights"),
                                  QT_TRANSLATE_NOOP("qv::ui::HistogramWidget", "Whites")};

// Spreads the levels over the width, 0 at x = 0 and 255 at x = w, leaving 2 units free above the
// peak: with h = 100, half the peak lies at y = 51. The peak has to be above zero. Luma may exceed
// it, since renderPlot takes the peak from the colours, and is cut off there.
QPolygonF histoLevelPoints(const std::array<double, 256>& values, double peak, double w, double h)
{
    QPolygonF points;
    points.reserve(258);
    for (int i = 0; i < 256; ++i)
        points << QPointF(i * w / 255.0, h - std::min(1.0, values[std::size_t(i)] / peak) * (h - 2));
    return points;
}
} // namespace

// Three passes with the weights 1/4, 1/2, 1/4 keep the sum while widening a spike: a lone 64
// becomes 16 32 16, then 4 16 24 16 4, then 1 6 15 20 15 6 1. At the ends a level stands in for
// its own absent neighbour.
std::array<double, 256> smoothedLevels(const HistogramWidget::Levels& levels)
{
    std::array<double, 256> v{};
    for (std::size_t i = 0; i < 256; ++i)
        v[i] = levels[i];
    // The end levels gather everything that clips; they would dwarf the curve.
    v[0] = v[1];
    v[255] = v[254];
    for (int pass = 0; pass < 3; ++pass) {
        std::array<double, 256> next{};
        for (std::size_t i = 0; i < 256; ++i) {
            const double before = i == 0 ? v[i] : v[i - 1];
            const double after = i == 255 ? v[i] : v[i + 1];
            next[i] = 0.25 * before + 0.5 * v[i] + 0.25 * after;
        }
        v = next;
    }
    return v;
}

HistogramWidget::HistogramWidget(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
    // Without tracking, moves arrive only while a button is down and no zone would be highlighted
    // on hover.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(tr("Histogram"));
    connect(ThemeNotifier::instance(), &ThemeNotifier::changed, this, [this] {
        m_plotDirty = true;
        update();
    });
}

// The pixel count is only compared with zero, which leaves the plot empty; the curves are scaled
// by their own peak.
void HistogramWidget::setCounts(const std::array<Levels, ChannelCount>& counts, std::uint64_t pixelCount)
{
    m_counts = counts;
    m_pixelCount = pixelCount;
    m_plotDirty = true;
    update();
}

void HistogramWidget::setClipChannels(int shadows, int highlights)
{
    // The mask drops other bits, so paintClipMark can recognise all three channels by comparing
    // with 7. The marks are painted over the image, which stays valid.
    m_shadowClipChannels = shadows & kHistoAllChannels;
    m_highlightClipChannels = highlights & kHistoAllChannels;
    update();
}

void HistogramWidget::setReadout(bool available, double red, double green, double blue)
{
    m_hasReadout = available;
    m_readoutRed = red;
    m_readoutGreen = green;
    m_readoutBlue = blue;
    update();
}

void HistogramWidget::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    m_plotDirty = true;
    updateGeometry();
    update();
}

void HistogramWidget::setZonesEnabled(bool on)
{
    m_zonesEnabled = on;
    if (!on) {
        m_hoveredZone = NoZone;
        m_pressedZone = NoZone;
        // mouseMoveEvent stops setting the cursor once the zones are off, so its last one has to
        // go here.
        unsetCursor();
    }
    update();
}

void HistogramWidget::setShowReadout(bool on)
{
    if (on == m_showReadout)
        return;
    m_showReadout = on;
    m_plotDirty = true;
    updateGeometry();
    update();
}

// Sets the state without emitting clippingOverlayToggled, so the owner can call it from that
// signal's slot.
void HistogramWidget::setClippingOverlays(bool shadows, bool highlights)
{
    m_shadowsOverlay = shadows;
    m_highlightsOverlay = highlights;
    update();
}

// The readout's row is kept while no readout is available, so the plot does not change height as
// the values come and go.
int HistogramWidget::extraRows() const
{
    return (m_showReadout ? kHistoTextRowHeight : 0) + (m_title.isEmpty() ? 0 : kHistoTextRowHeight);
}

QSize HistogramWidget::sizeHint() const
{
    return {kHistogramHintWidth, kHistogramHintHeight + extraRows()};
}

QSize HistogramWidget::minimumSizeHint() const
{
    return {kHistogramMinimumWidth, kHistogramMinimumHeight + extraRows()};
}

// The hinted 280 by 104 without text rows gives a plot of 272 by 96. At least 1 each way, because
// renderPlot and mouseMoveEvent divide by these sizes.
QRect HistogramWidget::plotRect() const
{
    return {kHistoPlotMargin, kHistoPlotMargin, std::max(1, width() - 2 * kHistoPlotMargin),
            std::max(1, height() - 2 * kHistoPlotMargin - extraRows())};
}

QRect HistogramWidget::shadowsMark() const
{
    const QRect p = plotRect();
    return {p.left() + 2, p.top() + 2, kHistoMarkSide, kHistoMarkSide};
}

QRect HistogramWidget::highlightsMark() const
{
    const QRect p = plotRect();
    // right() is the last pixel inside: the mark covers right - 14 to right - 2 and leaves 2
    // pixels free, like the left one.
    return {p.right() - 14, p.top() + 2, kHistoMarkSide, kHistoMarkSide};
}

// Both edges are rounded by the same formula, so neighbours meet without gap or overlap. In a plot
// 272 wide starting at 4, zone 1 runs from 4 + 27 to 4 + 82.
QRect HistogramWidget::zoneRect(int zone) const
{
    const QRect p = plotRect();
    const int left = p.left() + int(std::lround(p.width() * kHistoZoneEdges[zone]));
    const int right = p.left() + int(std::lround(p.width() * kHistoZoneEdges[zone + 1]));
    return {left, p.top(), right - left, p.height()};
}

HistogramWidget::Zone HistogramWidget::zoneAt(const QPoint& pos) const
{
    if (!plotRect().contains(pos))
        return NoZone;
    for (int zone = 0; zone < ZoneCount; ++zone)
        if (zoneRect(zone).contains(pos))
            return Zone(zone);
    return Whites;
}

bool HistogramWidget::overMark(const QPoint& pos) const
{
    const QMargins grab(kHistoMarkGrab, kHistoMarkGrab, kHistoMarkGrab, kHistoMarkGrab);
    return shadowsMark().marginsAdded(grab).contains(pos) || highlightsMark().marginsAdded(grab).contains(pos);
}

void HistogramWidget::resizeEvent(QResizeEvent* event)
{
    m_plotDirty = true;
    QWidget::resizeEvent(event);
}

void HistogramWidget::renderPlot(const QSize& deviceSize)
{
    // Cleared before the early returns, since an empty plot is a finished rendering too.
    m_plotDirty = false;
    m_plotImage = QImage(deviceSize, QImage::Format_ARGB32_Premultiplied);
    m_plotImage.fill(Theme::color(ColorRole::HistogramBackground));
    if (m_pixelCount == 0)
        return;
    std::array<std::array<double, 256>, ChannelCount> smoothed;
    for (int c = 0; c < ChannelCount; ++c)
        smoothed[std::size_t(c)] = smoothedLevels(m_counts[std::size_t(c)]);
    // One peak for the three colours keeps their heights comparable.
    double peak = 0;
    for (int c = Red; c <= Blue; ++c)
        peak = std::max(peak, *std::max_element(smoothed[std::size_t(c)].begin(), smoothed[std::size_t(c)].end()));
    if (peak <= 0)
        return;
    const QRect plot = plotRect();
    const double w = plot.width();
    const double h = plot.height();
    QPainter painter(&m_plotImage);
    // Lets the curves be laid out in widget units: 272 units on 408 device pixels give a scale of
    // 1.5.
    painter.scale(deviceSize.width() / w, deviceSize.height() / h);
    painter.setRenderHint(QPainter::Antialiasing);
    // Overlapping areas add up to a lighter colour instead of the last one covering the others.
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    painter.setPen(Qt::NoPen);
    painter.setOpacity(kHistoChannelOpacity);
    const ColorRole roles[] = {ColorRole::HistogramRed, ColorRole::HistogramGreen, ColorRole::HistogramBlue};
    for (int c = Red; c <= Blue; ++c) {
        QPolygonF area = histoLevelPoints(smoothed[std::size_t(c)], peak, w, h);
        area.prepend(QPointF(0, h));
        area.append(QPointF(w, h));
        painter.setBrush(Theme::color(roles[c]));
        painter.drawPolygon(area);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(kHistoLumaOpacity);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::color(ColorRole::HistogramLuma), 1));
    painter.drawPolyline(histoLevelPoints(smoothed[Luma], peak, w, h));
}

void HistogramWidget::paintZoneHighlight(QPainter& painter, const QRect& plot)
{
    if (!m_zonesEnabled)
        return;
    int zone = m_pressedZone != NoZone ? m_pressedZone : m_hoveredZone;
    if (zone == NoZone && hasFocus())
        zone = m_selectedZone;
    if (zone == NoZone)
        return;
    QColor fill = Theme::color(ColorRole::AccentText);
    fill.setAlpha(m_pressedZone != NoZone ? kHistoZonePressedAlpha : kHistoZoneHoverAlpha);
    painter.fillRect(zoneRect(zone), fill);
    painter.setFont(Theme::smallFont());
    painter.setPen(Theme::color(ColorRole::HistogramLuma));
    painter.drawText(plot.adjusted(0, 0, 0, -3), Qt::AlignHCenter | Qt::AlignBottom, tr(kHistoZoneNames[zone]));
}

void HistogramWidget::paintClipMark(QPainter& painter, const QRect& square, int channels, bool overlay, bool shadows)
{
    const QRectF r = QRectF(square).adjusted(0.5, 0.5, -0.5, -0.5);
    // The right angle points to the outer top corner of the plot: left for shadows, right for
    // highlights.
    const QPolygonF triangle = shadows ? QPolygonF({r.topLeft(), r.topRight(), r.bottomLeft()})
                                       : QPolygonF({r.topLeft(), r.topRight(), r.bottomRight()});
    QColor outline = Theme::color(ColorRole::HistogramLuma);
    outline.setAlpha(channels ? 255 : kHistoMarkDimAlpha);
    painter.setPen(QPen(outline, 1));
    if (channels == 0) {
        painter.setBrush(Qt::NoBrush);
    } else if (channels == kHistoAllChannels) {
        painter.setBrush(Theme::color(ColorRole::AccentText));
    } else {
        // Some channels clip: their theme colours are added, as with 3 for red and green, and a
        // sum such as 290 is held at 255.
        int red = 0;
        int green = 0;
        int blue = 0;
        const ColorRole roles[] = {ColorRole::HistogramRed, ColorRole::HistogramGreen, ColorRole::HistogramBlue};
        for (int c = 0; c < 3; ++c) {
            if (!(channels & (1 << c)))
                continue;
            const QColor part = Theme::color(roles[c]);
            red += part.red();
            green += part.green();
            blue += part.blue();
        }
        painter.setBrush(QColor(std::min(red, 255), std::min(green, 255), std::min(blue, 255)));
    }
    painter.drawPolygon(triangle);
    if (overlay) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Theme::color(ColorRole::AccentText), 1));
        painter.drawRect(QRectF(square).adjusted(-1.5, -1.5, 1.5, 1.5));
    }
}

void HistogramWidget::paintTexts(QPainter& painter, const QRect& plot)
{
    painter.setFont(Theme::smallFont());
    int rowTop = plot.bottom() + 1;
    if (!m_title.isEmpty()) {
        painter.setPen(Theme::color(isEnabled() ? ColorRole::TextDim : ColorRole::TextDisabled));
        painter.drawText(QRect(plot.left(), rowTop, plot.width(), kHistoTextRowHeight), Qt::AlignCenter,
                         painter.fontMetrics().elidedText(m_title, Qt::ElideRight, plot.width()));
        rowTop += kHistoTextRowHeight;
    }
    if (m_showReadout && m_hasReadout) {
        painter.setPen(Theme::color(ColorRole::TextDim));
        const QString text = tr("R %1   G %2   B %3 %")
                                 .arg(m_readoutRed, 0, 'f', 1)
                                 .arg(m_readoutGreen, 0, 'f', 1)
                                 .arg(m_readoutBlue, 0, 'f', 1);
        painter.drawText(QRect(plot.left(), rowTop, plot.width(), kHistoTextRowHeight), Qt::AlignCenter, text);
    }
}

void HistogramWidget::paintEvent(QPaintEvent*)
{
    const QRect plot = plotRect();
    const double ratio = devicePixelRatioF();
    const QSize deviceSize(std::max(1, int(std::lround(plot.width() * ratio))),
                           std::max(1, int(std::lround(plot.height() * ratio))));
    // The size test also catches a change of pixel ratio, which brings a new device size without a
    // resize.
    if (m_plotDirty || m_plotImage.size() != deviceSize)
        renderPlot(deviceSize);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(plot, m_plotImage);
    paintZoneHighlight(painter, plot);
    painter.setRenderHint(QPainter::Antialiasing);
    paintClipMark(painter, shadowsMark(), m_shadowClipChannels, m_shadowsOverlay, true);
    paintClipMark(painter, highlightsMark(), m_highlightClipChannels, m_highlightsOverlay, false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Theme::color(hasFocus() ? ColorRole::Accent : ColorRole::Border));
    // A one pixel pen draws a rectangle one pixel wider and higher than its size, hence the -1.
    painter.drawRect(plot.adjusted(0, 0, -1, -1));
    paintTexts(painter, plot);
}

void HistogramWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    const QPoint pos = event->position().toPoint();
    const QMargins grab(kHistoMarkGrab, kHistoMarkGrab, kHistoMarkGrab, kHistoMarkGrab);
    // The marks lie over the zones, so they are tested first. With 3 pixels around it, a mark of
    // 13 answers within 19 by 19.
    if (shadowsMark().marginsAdded(grab).contains(pos)) {
        m_shadowsOverlay = !m_shadowsOverlay;
    } else if (highlightsMark().marginsAdded(grab).contains(pos)) {
        m_highlightsOverlay = !m_highlightsOverlay;
    } else {
        if (m_zonesEnabled) {
            m_pressedZone = zoneAt(pos);
            m_dragStarted = false;
            m_pressPos = event->position();
            if (m_pressedZone != NoZone)
                m_selectedZone = m_pressedZone;
            update();
        }
        return;
    }
    update();
    Q_EMIT clippingOverlayToggled(m_shadowsOverlay, m_highlightsOverlay);
}

void HistogramWidget::setHoveredZone(int zone)
{
    if (zone == m_hoveredZone)
        return;
    m_hoveredZone = zone;
    update();
}

void HistogramWidget::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (m_pressedZone != NoZone) {
        // Measured from the press, not from the last move, so each zoneDragged carries the whole
        // offset so far. Pressed at 100, a move to 101 stays silent; 102 starts the drag and, in a
        // plot 272 wide, reports 2 / 272, about 0.007. Once started, smaller offsets are reported
        // as well, so the drag can return to 0.
        const double dx = event->position().x() - m_pressPos.x();
        if (!m_dragStarted) {
            if (std::abs(dx) < kHistoZoneDragThreshold)
                return;
            m_dragStarted = true;
            Q_EMIT zoneDragStarted(Zone(m_pressedZone));
        }
        Q_EMIT zoneDragged(Zone(m_pressedZone), dx / plotRect().width());
        return;
    }
    if (!m_zonesEnabled)
        return;
    const QPoint pos = event->position().toPoint();
    setHoveredZone(overMark(pos) ? NoZone : zoneAt(pos));
    if (m_hoveredZone != NoZone)
        setCursor(Qt::SizeHorCursor);
    else
        setCursor(Qt::ArrowCursor);
}

void HistogramWidget::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || m_pressedZone == NoZone)
        return;
    // Kept in a copy, as the zone is let go before the signal goes out and a slot then finds no
    // press in progress.
    const Zone zone = Zone(m_pressedZone);
    m_pressedZone = NoZone;
    update();
    if (m_dragStarted)
        Q_EMIT zoneDragFinished(zone);
    m_dragStarted = false;
}

void HistogramWidget::leaveEvent(QEvent* event)
{
    setHoveredZone(NoZone);
    QWidget::leaveEvent(event);
}

void HistogramWidget::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_J) {
        const bool on = !(m_shadowsOverlay || m_highlightsOverlay);
        m_shadowsOverlay = on;
        m_highlightsOverlay = on;
        update();
        Q_EMIT clippingOverlayToggled(on, on);
        event->accept();
        return;
    }
    if (m_zonesEnabled && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        m_selectedZone = std::clamp(m_selectedZone + (key == Qt::Key_Right ? 1 : -1), 0, int(Whites));
        update();
        event->accept();
        return;
    }
    const bool up = key == Qt::Key_Up || key == Qt::Key_Plus;
    const bool down = key == Qt::Key_Down || key == Qt::Key_Minus;
    if (m_zonesEnabled && (up || down)) {
        const double step = event->modifiers() & Qt::ShiftModifier ? kHistoShiftNudge : kHistoNudge;
        const Zone zone = Zone(m_selectedZone);
        // A nudge is reported as a whole drag, so a listener needs no second path for keys. The
        // step is an offset from the value at this start; a held key repeats the three signals.
        Q_EMIT zoneDragStarted(zone);
        Q_EMIT zoneDragged(zone, up ? step : -step);
        Q_EMIT zoneDragFinished(zone);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace qv::ui
