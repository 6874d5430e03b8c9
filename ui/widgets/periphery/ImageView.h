#pragma once

// One image shown fitted, filling or at a chosen zoom, panned and zoomed around the pointer.

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace qv::ui {

class ImageView;

/// A tool that takes part in an image view's painting and input; the view offers input to its
/// interactors from the last to the first, and paints them in order.
class ImageViewInteractor
{
public:
    virtual ~ImageViewInteractor() = default;
    virtual void paint(QPainter* painter, ImageView* view) = 0;
    /// True when the interactor takes the press (and the moves and release that follow it).
    virtual bool mousePress(QMouseEvent* event, ImageView* view) = 0;
    virtual void mouseMove(QMouseEvent* event, ImageView* view) = 0;
    virtual void mouseRelease(QMouseEvent* event, ImageView* view) = 0;
    /// True when the hover changed what the interactor shows.
    virtual bool hoverMove(const QPointF& position, ImageView* view) = 0;
    /// True when the interactor handled the key.
    virtual bool keyPress(QKeyEvent* event, ImageView* view) = 0;
    /// True when the interactor chose the cursor at `position`.
    virtual bool cursorAt(const QPointF& position, ImageView* view, QCursor* cursor) = 0;
};

/// An image viewer: a click toggles between fit and one device pixel per image pixel, Ctrl with
/// the wheel zooms around the pointer (any fraction of a notch counts), Space-drag or the middle
/// button pans, "+", "-", Z and Home zoom. A low-resolution preview is scaled up to the image's
/// nominal size, a sharper detail image may cover part of it. Positions are reported in
/// normalised image coordinates. A linked view follows the zoom and position.
class ImageView : public QWidget
{
    Q_OBJECT

public:
    enum class ZoomMode { Fit = 0, Fill = 1, Ratio = 2 };
    Q_ENUM(ZoomMode)

    /// The smallest and the largest zoom ratio.
    static constexpr double kMinimumRatio = 1.0 / 16;
    static constexpr double kMaximumRatio = 8;

    /// An empty view, fitting.
    explicit ImageView(QWidget* parent = nullptr);
    /// Unlinks a view that links back to this one.
    ~ImageView() override;

    /// The preview and the nominal size it stands for (an invalid size: the preview's own);
    /// clears the reductions and the cached pixmap, keeps the view.
    void setImage(const QImage& preview, const QSize& nominalSize = QSize());
    /// A sharper image over the normalised rectangle `rect`; a null image clears it.
    void setDetailImage(const QImage& detail, const QRectF& rect);
    /// Where the preview is drawn, in normalised image coordinates.
    void setPreviewRect(const QRectF& rect);
    /// The text shown while there is no image.
    void setMessage(const QString& message);
    /// The lines of the information box at the top left; empty for none.
    void setInfoLines(const QStringList& lines);
    /// A checkerboard behind transparent images.
    void setCheckerboard(bool on);
    /// A colour behind the image when there is no checkerboard; invalid for none.
    void setBackground(const QColor& color);
    /// Shows the busy spinner and runs its timer.
    void setBusy(bool on);
    void setClickZooms(bool on) { m_clickZooms = on; }
    /// True: the plain wheel zooms and Ctrl with the wheel pans (the other way round when false).
    void setWheelZooms(bool on) { m_wheelZooms = on; }
    /// Device pixels per widget pixel in place of the screen's; 0 or less for the screen's.
    void setDevicePixelRatioOverride(double ratio);
    /// The interactors, not owned; they must outlive their use here.
    void setInteractors(const QList<ImageViewInteractor*>& interactors);
    /// The view that follows this one's zoom and position; link each to the other for views
    /// that follow one another.
    void setLinkedView(ImageView* view);
    ImageView* linkedView() const { return m_linkedView; }
    /// Sets the zoom mode, the ratio (kept within kMinimumRatio to kMaximumRatio in Ratio mode) and
    /// the centre (clamped so no empty space shows where the image is larger than the view).
    void setView(ZoomMode mode, double ratio, const QPointF& centre);
    /// Zooms to `ratio` keeping the image point under the widget point `anchor` in place.
    void zoomTo(double ratio, const QPointF& anchor);

    QImage image() const { return m_previewImage; }
    QSize imageSize() const { return m_imageSize; }
    QImage detailImage() const { return m_detailImage; }
    ZoomMode zoomMode() const { return m_zoomMode; }
    /// Device pixels per image pixel as shown.
    double zoomRatio() const;
    QPointF center() const { return m_center; }
    bool isBusy() const { return m_busy; }
    /// The device pixel ratio in use.
    double dpr() const;
    /// The image's rectangle in widget coordinates.
    QRectF imageRect() const;
    /// The normalised image point under the widget point `p`.
    QPointF normalizedAt(const QPointF& p) const;
    /// The part of the image in view, normalised.
    QRectF visibleNormalizedRect() const;
    /// True when the image is larger than the view on either axis.
    bool overflows() const;
    /// True when a preview and its nominal size are set.
    bool hasImage() const;
    /// Whether the last image drawn used smoothing (for the sharp-pixel rule).
    bool lastDrawSmoothed() const { return m_lastDrawSmoothed; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void viewChanged();
    void zoomChanged(double ratio);
    void zoomModeChanged(qv::ui::ImageView::ZoomMode mode);
    void mouseMovedNormalized(QPointF normalized);
    void mouseLeft();
    void clickedNormalized(QPointF normalized, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double scaleFor(ZoomMode mode, double ratio) const;
    double scale() const { return scaleFor(m_zoomMode, m_ratio); }
    QRectF imageRectFor(double s, const QPointF& centre) const;
    QPointF clampedCentre(double s, const QPointF& centre) const;
    void applyView(ZoomMode mode, double ratio, const QPointF& centre, bool fromLink);
    void dropStaleDetail();
    void panBy(double dx, double dy);
    void zoomStep(bool in);
    void toggleZoom(const QPointF& anchor);
    QPointF keyAnchor() const;
    void applyCursor(const QPointF& pos);
    const QImage& mipLevelFor(double targetWidth);
    void drawImageInto(QPainter& painter, const QImage& image, const QRectF& normalized, bool useMips);
    void paintCheckerboard(QPainter& painter);
    void paintInfoBox(QPainter& painter);
    void paintSpinner(QPainter& painter);

    QImage m_previewImage;
    QSize m_imageSize;
    QRectF m_previewRect{0, 0, 1, 1};
    QImage m_detailImage;
    QRectF m_detailRect;
    QList<QImage> m_mipLevels;
    QPixmap m_cachedPixmap;
    qint64 m_cachedKey = 0;
    QSize m_cachedSize;
    ZoomMode m_zoomMode = ZoomMode::Fit;
    double m_ratio = 1;
    double m_lastRatio = 1;
    QPointF m_center{0.5, 0.5};
    bool m_clickZooms = true;
    bool m_wheelZooms = false;
    bool m_busy = false;
    double m_devicePixelRatioOverride = 0;
    bool m_spaceHeld = false;
    bool m_panning = false;
    bool m_pressed = false;
    bool m_moved = false;
    int m_pressButton = 0;
    QPointF m_pressPos;
    QPointF m_lastPos;
    ImageViewInteractor* m_activeInteractor = nullptr;
    QList<ImageViewInteractor*> m_interactors;
    QPointer<ImageView> m_linkedView;
    bool m_syncing = false;
    QStringList m_infoLines;
    QString m_message;
    bool m_checkerboard = false;
    QColor m_background;
    QTimer m_spinnerTimer;
    int m_spinnerPhase = 0;
    bool m_lastDrawSmoothed = false;
};

} // namespace qv::ui
