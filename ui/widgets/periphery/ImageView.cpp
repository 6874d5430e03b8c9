/*
 * Shows one image in a widget that can be zoomed and panned, optionally with a sharper detail
 * image drawn over part of it. The view state is a zoom mode, a ratio and a centre in image
 * fractions (0 to 1); painting and hit testing both derive the image rectangle from it. Mouse,
 * wheel and key handlers turn input into panBy, zoomTo or applyView, and applyView is where a
 * changed view drops an outdated detail image, emits signals and is passed on to a linked view.
 * Interactors paint over the image in list order and are offered presses, keys and hover in
 * reverse order, so the topmost one comes first.
 */
#include "ui/widgets/periphery/ImageView.h"

#include "ui/widgets/theme/Theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {
constexpr int kViewSpinnerIntervalMs = 90;
// The arc in paintSpinner advances 30 degrees a phase, so 12 phases make one full turn; change the
// two together or the spinner jumps when the phase wraps.
constexpr int kViewSpinnerPhases = 12;
// Slack in widget units for comparing the scaled image with the widget: an image fitted to the
// widget may come out a rounding error larger and must not count as overflowing.
constexpr double kViewEpsilon = 1e-6;
// A press that moves this far is a drag, not a click.
constexpr double kViewClickSlop = 4;
constexpr double kViewKeyPan = 64;
constexpr double kViewWheelPanPerNotch = 48;
constexpr double kViewWheelZoomFactor = 1.2;
// A wheel zoom that comes this close to one pixel per pixel stops there.
constexpr double kViewSnapToOne = 0.06;
// Mip levels stop halving at this size.
constexpr int kViewSmallestMip = 64;
constexpr double kViewCheckerCell = 8;
constexpr double kViewMessageInset = 16;
constexpr double kViewSharpZoom = 2.000001;
constexpr double kViewSharpMargin = 1.05;
// Must stay in ascending order: zoomStep takes the first larger entry from the front, or the first
// smaller one from the back.
constexpr double kViewZoomSteps[] = {1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 3, 1.0 / 2, 2.0 / 3, 1, 2, 3, 4, 8};

double viewSnapToDevice(double x, double dpr)
{
    return std::round(x * dpr) / dpr;
}

bool viewFinitePoint(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}
} // namespace

ImageView::ImageView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events arrive only while a button is down, and hover, the cursor and
    // mouseMovedNormalized would not follow a free pointer.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Qt then skips erasing the background, so paintEvent has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(tr("Viewer"));
    m_spinnerTimer.setInterval(kViewSpinnerIntervalMs);
    connect(&m_spinnerTimer, &QTimer::timeout, this, [this] {
        m_spinnerPhase = (m_spinnerPhase + 1) % kViewSpinnerPhases;
        update(QRect(width() - 40, 0, 40, 40));
    });
    Theme::updateOnChange(this);
}

ImageView::~ImageView()
{
    // The partner's pointer is cleared only if it points back here; a partner that has since been
    // linked to another view keeps that link.
    if (m_linkedView && m_linkedView->m_linkedView == this)
        m_linkedView->m_linkedView = nullptr;
    m_linkedView = nullptr;
}

QSize ImageView::sizeHint() const
{
    return {640, 480};
}

QSize ImageView::minimumSizeHint() const
{
    return {64, 64};
}

// ---- Loading -------------------------------------------------------------------------------

void ImageView::setImage(const QImage& preview, const QSize& nominalSize)
{
    m_previewImage = preview;
    // The nominal size, not the preview's, drives all geometry, so a small preview of a 4000 pixel
    // wide image still zooms and pans as 4000 pixels. An invalid nominal size falls back to that
    // of the preview.
    m_imageSize = nominalSize.isValid() ? nominalSize : preview.size();
    // The mip levels and the scaled pixmap were made from the old preview and must go with it.
    m_mipLevels.clear();
    m_cachedPixmap = QPixmap();
    m_cachedKey = 0;
    m_cachedSize = QSize();
    m_center = clampedCentre(scale(), m_center);
    update();
}

void ImageView::setDetailImage(const QImage& detail, const QRectF& rect)
{
    m_detailImage = detail;
    // The rectangle is in fractions of the whole image, like the centre of the view, so it holds
    // at whatever zoom.
    m_detailRect = detail.isNull() ? QRectF() : rect;
    update();
}

void ImageView::setPreviewRect(const QRectF& rect)
{
    if (!std::isfinite(rect.x()) || !std::isfinite(rect.y()) || !std::isfinite(rect.width()) ||
        !std::isfinite(rect.height()))
        return;
    m_previewRect = rect;
    update();
}

void ImageView::setMessage(const QString& message)
{
    m_message = message;
    update();
}

void ImageView::setInfoLines(const QStringList& lines)
{
    m_infoLines = lines;
    update();
}

void ImageView::setCheckerboard(bool on)
{
    m_checkerboard = on;
    update();
}

void ImageView::setBackground(const QColor& color)
{
    m_background = color;
    update();
}

void ImageView::setBusy(bool on)
{
    m_busy = on;
    if (on)
        m_spinnerTimer.start();
    else
        m_spinnerTimer.stop();
    update();
}

void ImageView::setDevicePixelRatioOverride(double ratio)
{
    if (!std::isfinite(ratio))
        return;
    // Zero or a negative ratio returns to the widget's own. The pixmap cache is dropped because
    // the pixmap carries the ratio it was made for, while its key and size do not reveal a change
    // of ratio.
    m_devicePixelRatioOverride = ratio;
    m_cachedPixmap = QPixmap();
    m_cachedKey = 0;
    update();
}

void ImageView::setInteractors(const QList<ImageViewInteractor*>& interactors)
{
    m_interactors = interactors;
    // A drag under way ends here without a mouseRelease call, so no later move reaches an
    // interactor that is no longer in the list.
    m_activeInteractor = nullptr;
    update();
}

void ImageView::setLinkedView(ImageView* view)
{
    m_linkedView = view == this ? nullptr : view;
}

// ---- Geometry ------------------------------------------------------------------------------

double ImageView::dpr() const
{
    return m_devicePixelRatioOverride > 0 ? m_devicePixelRatioOverride : devicePixelRatioF();
}

bool ImageView::hasImage() const
{
    return !m_previewImage.isNull() && m_imageSize.isValid();
}

// Returns widget units per image pixel. A 4000 x 3000 image in an 800 x 800 widget gives 0.2 for
// Fit and about 0.267 for Fill. A ratio counts device pixels per image pixel, so ratio 1 at a dpr
// of 2 gives 0.5. With an empty image or widget the result is 1, which avoids a division by zero.
double ImageView::scaleFor(ZoomMode mode, double ratio) const
{
    if (!m_imageSize.isValid() || m_imageSize.isEmpty() || width() <= 0 || height() <= 0)
        return 1;
    const double sx = double(width()) / m_imageSize.width();
    const double sy = double(height()) / m_imageSize.height();
    switch (mode) {
    case ZoomMode::Fit: return std::min(sx, sy);
    case ZoomMode::Fill: return std::max(sx, sy);
    case ZoomMode::Ratio: break;
    }
    return ratio / dpr();
}

double ImageView::zoomRatio() const
{
    return dpr() * scale();
}

// `centre` is the image point, in fractions, that lands in the middle of the widget.
QRectF ImageView::imageRectFor(double s, const QPointF& centre) const
{
    if (!m_imageSize.isValid())
        return {};
    const double w = m_imageSize.width() * s;
    const double h = m_imageSize.height() * s;
    return {width() / 2.0 - w * centre.x(), height() / 2.0 - h * centre.y(), w, h};
}

QRectF ImageView::imageRect() const
{
    return imageRectFor(scale(), m_center);
}

QPointF ImageView::normalizedAt(const QPointF& p) const
{
    const QRectF r = imageRect();
    if (r.width() <= 0 || r.height() <= 0)
        return {0, 0};
    return {(p.x() - r.left()) / r.width(), (p.y() - r.top()) / r.height()};
}

QRectF ImageView::visibleNormalizedRect() const
{
    return QRectF(normalizedAt({0, 0}), normalizedAt(QPointF(width(), height()))) & QRectF(0, 0, 1, 1);
}

bool ImageView::overflows() const
{
    const double s = scale();
    return hasImage() &&
           (m_imageSize.width() * s > width() + kViewEpsilon || m_imageSize.height() * s > height() + kViewEpsilon);
}

// Keeps the image from being moved further than its edges, one axis at a time. An axis that fits
// is centred at 0.5. Otherwise half the visible share is the margin: 4000 pixels at scale 0.5 in a
// widget 800 wide give 400 / 2000 = 0.2, so the centre stays within 0.2 to 0.8. As the image is
// larger than the widget here, the margin is below 0.5 and the clamp bounds keep their order.
QPointF ImageView::clampedCentre(double s, const QPointF& centre) const
{
    if (!m_imageSize.isValid())
        return {0.5, 0.5};
    const auto axis = [s](double c, double imageExtent, double widgetExtent) {
        if (imageExtent * s <= widgetExtent + kViewEpsilon)
            return 0.5;
        const double half = widgetExtent * 0.5 / (imageExtent * s);
        return std::clamp(c, half, 1 - half);
    };
    return {axis(centre.x(), m_imageSize.width(), width()), axis(centre.y(), m_imageSize.height(), height())};
}

// ---- Changing the view ---------------------------------------------------------------------

void ImageView::setView(ZoomMode mode, double ratio, const QPointF& centre)
{
    applyView(mode, ratio, centre, false);
}

// Applies a view and announces it once the state is complete, so slots read the new values. The
// ratio is stored only in Ratio mode; Fit and Fill leave the former one in place. The signals are
// separate: going from Fit to a ratio of the same scale changes the mode but emits no zoomChanged.
void ImageView::applyView(ZoomMode mode, double ratio, const QPointF& centre, bool fromLink)
{
    // A NaN would spread through every mapping of the view.
    if (!std::isfinite(ratio) || !viewFinitePoint(centre))
        return;
    const double oldZoom = zoomRatio();
    const ZoomMode oldMode = m_zoomMode;
    const double oldRatio = m_ratio;
    const QPointF oldCentre = m_center;
    m_zoomMode = mode;
    if (mode == ZoomMode::Ratio)
        m_ratio = std::clamp(ratio, kMinimumRatio, kMaximumRatio);
    m_center = clampedCentre(scale(), centre);
    // An unchanged view ends here, so panning against an edge neither repaints nor emits anything.
    if (m_zoomMode == oldMode && m_ratio == oldRatio && m_center == oldCentre)
        return;
    dropStaleDetail();
    update();
    Q_EMIT viewChanged();
    if (m_zoomMode != oldMode)
        Q_EMIT zoomModeChanged(m_zoomMode);
    if (std::abs(zoomRatio() - oldZoom) > 1e-9)
        Q_EMIT zoomChanged(zoomRatio());
    // The partner gets the clamped values, and `fromLink` keeps it from sending them back. The
    // flag m_syncing also covers a slot of the partner's signals that changes this view again:
    // that change is applied but not forwarded, which ends the recursion.
    if (m_linkedView && !fromLink && !m_syncing) {
        m_syncing = true;
        m_linkedView->applyView(m_zoomMode, m_ratio, m_center, true);
        m_syncing = false;
    }
}

// Discards the detail image as soon as it no longer covers the visible part. The tolerance is one
// pixel of the longer image side, 1/4000 for a 4000 x 3000 image, so that rounding at the edges
// does not throw away a detail that fits.
void ImageView::dropStaleDetail()
{
    if (m_detailImage.isNull())
        return;
    const QRectF visible = visibleNormalizedRect();
    const double tolerance = 1.0 / std::max({m_imageSize.width(), m_imageSize.height(), 1});
    const bool covers = m_detailRect.left() <= visible.left() + tolerance &&
                        m_detailRect.top() <= visible.top() + tolerance &&
                        m_detailRect.right() >= visible.right() - tolerance &&
                        m_detailRect.bottom() >= visible.bottom() - tolerance;
    if (!covers) {
        m_detailImage = QImage();
        m_detailRect = QRectF();
    }
}

// Moves the image by a distance in widget units. A positive dx moves it to the right, so the
// centre goes left: 100 units over an image 2000 units wide lower it by 0.05.
void ImageView::panBy(double dx, double dy)
{
    if (!hasImage())
        return;
    const double s = scale();
    applyView(m_zoomMode, m_ratio,
              {m_center.x() - dx / (m_imageSize.width() * s), m_center.y() - dy / (m_imageSize.height() * s)}, false);
}

void ImageView::zoomTo(double ratio, const QPointF& anchor)
{
    if (!std::isfinite(ratio) || !viewFinitePoint(anchor))
        return;
    const double r = std::clamp(ratio, kMinimumRatio, kMaximumRatio);
    // Remembered even without an image: toggleZoom and the Z key return to this ratio when they
    // leave Fit or Fill.
    m_lastRatio = r;
    if (!hasImage())
        return;
    // The image point under the anchor has to be read at the old scale, before applyView changes
    // it. The new centre then puts the same point back under the anchor: with point 0.6 lying 200
    // units right of the middle and the image 4000 units wide, the centre becomes 0.6 - 0.05 =
    // 0.55. Near an edge the clamping in applyView wins and the point may shift.
    const QPointF q = normalizedAt(anchor);
    const QPointF fromCentre = anchor - QPointF(width() / 2.0, height() / 2.0);
    const double s = r / dpr();
    applyView(ZoomMode::Ratio, r,
              {q.x() - fromCentre.x() / (s * m_imageSize.width()), q.y() - fromCentre.y() / (s * m_imageSize.height())},
              false);
}

void ImageView::zoomStep(bool in)
{
    const double zoom = zoomRatio();
    const QPointF middle(width() / 2.0, height() / 2.0);
    if (in) {
        // The factors 1.001 and 0.999 skip a step the zoom already stands on but for rounding.
        // From 0.3, zooming in goes to 1/3 and zooming out to 1/4; beyond either end of the table
        // nothing happens.
        for (const double step : kViewZoomSteps)
            if (step > zoom * 1.001) {
                zoomTo(step, middle);
                return;
            }
        return;
    }
    for (auto it = std::rbegin(kViewZoomSteps); it != std::rend(kViewZoomSteps); ++it)
        if (*it < zoom * 0.999) {
            zoomTo(*it, middle);
            return;
        }
}

void ImageView::toggleZoom(const QPointF& anchor)
{
    if (m_zoomMode == ZoomMode::Ratio)
        applyView(ZoomMode::Fit, m_ratio, {0.5, 0.5}, false);
    else
        zoomTo(m_lastRatio, anchor);
}

void ImageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!hasImage())
        return;
    // In Fit and Fill the scale follows the widget size, and in Ratio mode the visible share does,
    // so the centre's limits change either way. It is clamped before the detail check, which
    // depends on it.
    m_center = clampedCentre(scale(), m_center);
    dropStaleDetail();
    Q_EMIT viewChanged();
    if (m_zoomMode != ZoomMode::Ratio)
        Q_EMIT zoomChanged(zoomRatio());
}

// ---- Painting ------------------------------------------------------------------------------

const QImage& ImageView::mipLevelFor(double targetWidth)
{
    const QImage* level = &m_previewImage;
    qsizetype next = 0;
    // Halves as long as the level stays at least as wide as the target, so the final scaling only
    // ever shrinks. For a preview of 4000 and a target of 900 the level of 1000 is chosen. Levels
    // are made on first use and kept until setImage.
    while (targetWidth <= level->width() / 2.0 && level->width() >= kViewSmallestMip && level->height() >= kViewSmallestMip) {
        if (next >= m_mipLevels.size())
            m_mipLevels.append(level->scaled(level->width() / 2, level->height() / 2, Qt::IgnoreAspectRatio,
                                             Qt::SmoothTransformation));
        // Taken afresh after the append, which may move the list's elements and leave an older
        // pointer dangling.
        level = &m_mipLevels[next];
        ++next;
    }
    return *level;
}

// Draws an image into the part `normalized` of the image rectangle, clipped to the widget. There
// are three ways: shrunk through a cached pixmap of the exact device size, shrunk directly from
// the visible part, or at one to one and above from whole source pixels. `useMips` is set for the
// preview only; the detail image therefore leaves the mip levels and the single cached pixmap
// alone.
void ImageView::drawImageInto(QPainter& painter, const QImage& image, const QRectF& normalized, bool useMips)
{
    const double ratio = dpr();
    QRectF r = imageRect();
    // Only the position is snapped to device pixels; the size stays exact. Preview and detail both
    // start from this rectangle, which keeps them aligned.
    r.moveTopLeft({viewSnapToDevice(r.left(), ratio), viewSnapToDevice(r.top(), ratio)});
    const QRectF target(r.left() + normalized.left() * r.width(), r.top() + normalized.top() * r.height(),
                        normalized.width() * r.width(), normalized.height() * r.height());
    const QRectF visible = target & QRectF(rect());
    if (image.isNull() || normalized.width() <= 0 || normalized.height() <= 0 || visible.isEmpty())
        return;
    // Device pixels per pixel of this particular image, which differs from the zoom when the image
    // is smaller than the nominal size.
    const double g = target.width() * ratio / image.width();
    if (g < 0.999999) {
        const QImage& source = useMips ? mipLevelFor(target.width() * ratio) : image;
        const QSize deviceTarget(std::max(1, int(std::lround(target.width() * ratio))),
                                 std::max(1, int(std::lround(target.height() * ratio))));
        const double widgetArea = std::max(1.0, double(std::lround(width() * ratio)) * double(std::lround(height() * ratio)));
        m_lastDrawSmoothed = true;
        // The whole scaled image is cached only up to twice the widget's area in device pixels,
        // which bounds the memory. Panning then just moves the pixmap, without scaling again.
        if (useMips && 2 * widgetArea >= double(deviceTarget.width()) * deviceTarget.height()) {
            if (source.cacheKey() != m_cachedKey || deviceTarget != m_cachedSize) {
                m_cachedPixmap = QPixmap::fromImage(
                    source.scaled(deviceTarget, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
                m_cachedPixmap.setDevicePixelRatio(ratio);
                m_cachedKey = source.cacheKey();
                m_cachedSize = deviceTarget;
            }
            // The pixmap already has its device size, so smoothing would only blur it.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawPixmap(target.topLeft(), m_cachedPixmap);
            return;
        }
        const double kx = source.width() / target.width();
        const double ky = source.height() / target.height();
        const QRectF sourceRect((visible.left() - target.left()) * kx, (visible.top() - target.top()) * ky,
                                visible.width() * kx, visible.height() * ky);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(visible, source, sourceRect);
        return;
    }
    // One to one or enlarged: whole pixels of the image, so the edges of the pixels stay put.
    const double l = image.width() / target.width();
    const double m = image.height() / target.height();
    // The source is widened to whole pixels, with at least one on each axis. At 4 widget units a
    // pixel, a visible part starting 10 units in gives floor(2.5) = pixel 2, drawn from 8 units
    // in; the painter clips the excess.
    const int x0 = std::clamp(int(std::floor((visible.left() - target.left()) * l)), 0, image.width() - 1);
    const int y0 = std::clamp(int(std::floor((visible.top() - target.top()) * m)), 0, image.height() - 1);
    const int x1 = std::min(int(std::ceil((visible.right() - target.left()) * l)), image.width());
    const int y1 = std::min(int(std::ceil((visible.bottom() - target.top()) * m)), image.height());
    const QRect source(x0, y0, std::max(x0 + 1, x1) - x0, std::max(y0 + 1, y1) - y0);
    const double zoom = zoomRatio();
    // Hard pixel edges appear only above a zoom of 2 and only for an image close to full
    // resolution. At zoom 4 a full-size image has g = 4, within 4.2, and is sharp; a half-size
    // preview has g = 8 and stays smooth.
    const bool sharp = zoom > kViewSharpZoom && g <= kViewSharpMargin * zoom;
    m_lastDrawSmoothed = g > 1.000001 && !sharp;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_lastDrawSmoothed);
    painter.drawImage(QRectF(target.left() + x0 / l, target.top() + y0 / m, source.width() / l, source.height() / m),
                      image, source);
}

// Fills the area behind the image with the plain background colour or, when switched on, the
// checkerboard. The caller makes sure that one of the two is set.
void ImageView::paintCheckerboard(QPainter& painter)
{
    const double ratio = dpr();
    const QRectF r = imageRect();
    const QRectF snapped(viewSnapToDevice(r.left(), ratio), viewSnapToDevice(r.top(), ratio), viewSnapToDevice(r.width(), ratio),
                         viewSnapToDevice(r.height(), ratio));
    const QRectF area = snapped & QRectF(rect());
    if (area.isEmpty())
        return;
    if (!m_checkerboard) {
        painter.fillRect(area, m_background);
        return;
    }
    int c = int(std::lround(kViewCheckerCell * ratio));
    if (c < 3)
        c = 2;
    QImage tile(2 * c, 2 * c, QImage::Format_RGB32);
    tile.fill(Theme::color(ColorRole::TransparencyLight));
    {
        // The inner scope ends the painter before the tile is copied into the brush.
        QPainter tilePainter(&tile);
        tilePainter.fillRect(c, 0, c, c, Theme::color(ColorRole::TransparencyDark));
        tilePainter.fillRect(0, c, c, c, Theme::color(ColorRole::TransparencyDark));
    }
    QBrush brush(tile);
    // The tile is measured in device pixels, so the brush is scaled back by the ratio. Its origin
    // is the image's corner, which makes the pattern move with the image when panned.
    brush.setTransform(QTransform::fromTranslate(snapped.left(), snapped.top()).scale(1 / ratio, 1 / ratio));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.fillRect(area, brush);
    painter.restore();
}

void ImageView::paintInfoBox(QPainter& painter)
{
    painter.setFont(Theme::uiFont());
    const QFontMetrics metrics = painter.fontMetrics();
    int c = 0;
    for (const QString& line : m_infoLines)
        c = std::max(c, metrics.horizontalAdvance(line));
    const int d = metrics.height() + 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(ColorRole::ToastBackground));
    painter.drawRoundedRect(QRectF(8, 8, c + 16, d * m_infoLines.size() + 8), 4, 4);
    painter.setPen(Theme::color(ColorRole::ToastText));
    for (int k = 0; k < m_infoLines.size(); ++k)
        painter.drawText(QRect(16, 12 + k * d, c, d), Qt::AlignLeft | Qt::AlignVCenter, m_infoLines[k]);
}

void ImageView::paintSpinner(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(width() - 30, 8, 22, 22);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(ColorRole::ToastBackground));
    painter.drawEllipse(disc);
    const QRectF ring = disc.adjusted(5.5, 5.5, -5.5, -5.5);
    QColor faint = Theme::color(ColorRole::ToastText);
    faint.setAlpha(70);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(faint, 2));
    painter.drawEllipse(ring);
    painter.setPen(QPen(Theme::color(ColorRole::ToastText), 2, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. Phase 0
    // starts at the top (90), phase 3 at the right (0), and the negative span draws the arc
    // clockwise.
    painter.drawArc(ring, (90 - 30 * m_spinnerPhase) * 16, -100 * 16);
}

void ImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::color(ColorRole::Canvas));
    if (hasImage()) {
        if (m_checkerboard || m_background.isValid())
            paintCheckerboard(painter);
        // The preview goes first so that the detail image covers it where present, and the rest of
        // the view is never left blank while a detail is shown.
        drawImageInto(painter, m_previewImage, m_previewRect, true);
        if (!m_detailImage.isNull())
            drawImageInto(painter, m_detailImage, m_detailRect, false);
    } else if (!m_message.isEmpty()) {
        painter.setFont(Theme::uiFont());
        painter.setPen(Theme::color(ColorRole::Text));
        painter.drawText(QRectF(rect()).adjusted(kViewMessageInset, kViewMessageInset, -kViewMessageInset, -kViewMessageInset),
                         Qt::AlignCenter | Qt::TextWordWrap, m_message);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (ImageViewInteractor* interactor : std::as_const(m_interactors)) {
        painter.save();
        // Each interactor paints between save and restore, so its pen, transform or clip does not
        // leak into the next one or the info box.
        interactor->paint(&painter, this);
        painter.restore();
    }
    if (!m_infoLines.isEmpty())
        paintInfoBox(painter);
    if (m_busy)
        paintSpinner(painter);
}

// ---- Input ---------------------------------------------------------------------------------

void ImageView::applyCursor(const QPointF& pos)
{
    // In order of precedence: a running pan, the held space bar, the topmost interactor that
    // offers a cursor, then a hand if there is anything to pan.
    if (m_panning) {
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    if (m_spaceHeld) {
        setCursor(Qt::OpenHandCursor);
        return;
    }
    for (auto it = m_interactors.crbegin(); it != m_interactors.crend(); ++it) {
        QCursor chosen;
        if ((*it)->cursorAt(pos, this, &chosen)) {
            setCursor(chosen);
            return;
        }
    }
    setCursor(overflows() ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

QPointF ImageView::keyAnchor() const
{
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    if (underMouse() && rect().contains(pointer))
        return pointer;
    return {width() / 2.0, height() / 2.0};
}

void ImageView::keyPressEvent(QKeyEvent* event)
{
    for (auto it = m_interactors.crbegin(); it != m_interactors.crend(); ++it)
        if ((*it)->keyPress(event, this)) {
            update();
            event->accept();
            return;
        }
    // Arrow keys can carry the keypad modifier, on macOS for example, and must still pan.
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Space:
        // Repeats of a held space bar are accepted but change nothing, so they do not travel on to
        // the parent.
        if (!event->isAutoRepeat()) {
            m_spaceHeld = true;
            setCursor(m_panning ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
        }
        event->accept();
        return;
    case Qt::Key_Plus:
    case Qt::Key_Equal: zoomStep(true); event->accept(); return;
    case Qt::Key_Minus: zoomStep(false); event->accept(); return;
    case Qt::Key_Z:
        if (event->modifiers() != Qt::NoModifier)
            break;
        if (m_zoomMode == ZoomMode::Ratio)
            applyView(ZoomMode::Fit, m_ratio, {0.5, 0.5}, false);
        else
            zoomTo(m_lastRatio, keyAnchor());
        event->accept();
        return;
    case Qt::Key_Home:
        if (m_zoomMode == ZoomMode::Fit)
            break;
        applyView(ZoomMode::Fit, m_ratio, {0.5, 0.5}, false);
        event->accept();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (!plain || !overflows())
            break;
        const int key = event->key();
        panBy(key == Qt::Key_Left ? kViewKeyPan : key == Qt::Key_Right ? -kViewKeyPan : 0,
              key == Qt::Key_Up ? kViewKeyPan : key == Qt::Key_Down ? -kViewKeyPan : 0);
        event->accept();
        return;
    }
    default: break;
    }
    // Keys that left the switch with a break, such as arrows with nothing to pan, go to the base
    // class, which ignores them and so lets the parent have them.
    QWidget::keyPressEvent(event);
}

void ImageView::keyReleaseEvent(QKeyEvent* event)
{
    // Auto-repeat also produces release events; acting on them would end the space mode while the
    // key is still down.
    if (event->key() != Qt::Key_Space || event->isAutoRepeat()) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    m_spaceHeld = false;
    applyCursor(mapFromGlobal(QCursor::pos()));
    event->accept();
}

void ImageView::focusOutEvent(QFocusEvent* event)
{
    // With the focus gone, the release of the space bar goes elsewhere, and the mode would
    // otherwise stay on.
    m_spaceHeld = false;
    QWidget::focusOutEvent(event);
}

void ImageView::mousePressEvent(QMouseEvent* event)
{
    m_pressPos = event->position();
    m_lastPos = event->position();
    m_moved = false;
    m_pressButton = int(event->button());
    event->accept();
    // Panning with space or the middle button comes before the interactors, so it also works on
    // top of them. A press taken by an interactor leaves m_pressed unset; its moves and release
    // are routed through m_activeInteractor.
    if ((event->button() == Qt::LeftButton && m_spaceHeld) || event->button() == Qt::MiddleButton) {
        m_panning = true;
        m_pressed = true;
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    for (auto it = m_interactors.crbegin(); it != m_interactors.crend(); ++it)
        if ((*it)->mousePress(event, this)) {
            m_activeInteractor = *it;
            update();
            return;
        }
    m_pressed = true;
}

void ImageView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second click of a double click is a click of its own.
    mousePressEvent(event);
}

void ImageView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    event->accept();
    if (hasImage())
        Q_EMIT mouseMovedNormalized(normalizedAt(pos));
    if (m_activeInteractor) {
        m_activeInteractor->mouseMove(event, this);
        update();
    } else if (m_pressed) {
        // A press that began as a pan counts as moved at once; others must first travel the click
        // slop. Having moved also rules out a click, even for a button or an image that does not
        // pan.
        if (!m_moved && (m_panning || QLineF(pos, m_pressPos).length() >= kViewClickSlop)) {
            m_moved = true;
            if (m_pressButton == Qt::LeftButton && overflows())
                m_panning = true;
            applyCursor(pos);
        }
        if (m_panning)
            panBy(pos.x() - m_lastPos.x(), pos.y() - m_lastPos.y());
    } else {
        for (auto it = m_interactors.crbegin(); it != m_interactors.crend(); ++it)
            if ((*it)->hoverMove(pos, this)) {
                update();
                break;
            }
        applyCursor(pos);
    }
    m_lastPos = pos;
}

void ImageView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (m_activeInteractor) {
        ImageViewInteractor* interactor = m_activeInteractor;
        // Cleared before the call, so that anything the interactor triggers already finds the drag
        // finished.
        m_activeInteractor = nullptr;
        interactor->mouseRelease(event, this);
        update();
        return;
    }
    if (m_pressed && int(event->button()) == m_pressButton) {
        // Pressing with space or the middle button and releasing without moving is an abandoned
        // pan, not a click.
        const bool silentPan = m_panning && !m_moved;
        if (!silentPan && !m_moved && hasImage()) {
            Q_EMIT clickedNormalized(normalizedAt(event->position()), event->button(), event->modifiers());
            if (m_clickZooms && event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier)
                toggleZoom(event->position());
        }
        m_panning = false;
        m_pressed = false;
    }
    applyCursor(event->position());
}

void ImageView::leaveEvent(QEvent* event)
{
    Q_EMIT mouseLeft();
    QWidget::leaveEvent(event);
}

void ImageView::wheelEvent(QWheelEvent* event)
{
    if (!hasImage()) {
        event->ignore();
        return;
    }
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // The wheel zooms or pans according to m_wheelZooms, and Control swaps the two.
    if (m_wheelZooms != ctrl) {
        // A fraction of a notch counts: high-resolution wheels and touchpads send small deltas.
        const double n = event->angleDelta().y() / 120.0;
        if (n != 0) {
            const double zoom = zoomRatio();
            double target = zoom * std::pow(kViewWheelZoomFactor, n);
            // Stop at one pixel per pixel when a step comes to it or across it, never holding the
            // zoom there against small steps away from it.
            const bool crosses = (zoom - 1) * (target - 1) < 0;
            const bool approaches = std::abs(target - 1) < std::abs(zoom - 1);
            // From 0.85 one notch gives 1.02, which crosses 1 and lies within 0.06, so the zoom
            // stops at 1. From 1 itself a small step to 1.018 neither crosses nor approaches and
            // goes through.
            if (std::abs(target - 1) <= kViewSnapToOne && (crosses || approaches))
                target = 1;
            zoomTo(target, event->position());
        }
        event->accept();
        return;
    }
    if (overflows()) {
        // Touchpads may report exact pixels, which are used as they are; otherwise one notch of
        // 120 units pans by 48.
        QPointF delta = event->pixelDelta().isNull() ? QPointF(event->angleDelta()) / 120.0 * kViewWheelPanPerNotch
                                                     : QPointF(event->pixelDelta());
        if (event->modifiers() & Qt::ShiftModifier)
            delta = QPointF(delta.y(), delta.x());
        panBy(delta.x(), delta.y());
        event->accept();
        return;
    }
    // Left unaccepted when nothing overflows, so a surrounding scroll area can use the wheel.
    event->ignore();
}

} // namespace qv::ui
