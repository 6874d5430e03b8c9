#pragma once

#include "core/Units.h"
#include "io/pdf/paint/Markers.h"
#include "io/pdf/paint/PaintDevice.h"

#include <QBrush>
#include <QBuffer>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>

#include <memory>
#include <optional>
#include <vector>

namespace qv::io::pdf {

/// An opacity counts as opaque from where it rounds to an opaque alpha up.
inline constexpr double kOpaqueOpacity = (kOpaqueAlpha - 0.5) / 255.0;
/// One device unit is one point.

/// One colour as it is painted in the device's mode.
struct ResolvedColor
{
    QColor color; ///< the colour to paint with
    QColor knockout; ///< raster modes, overprinting colours: no ink where the colour has ink
    bool paint = false;
    bool transparent = false;
    bool overprint = false;
};

/// One brush as it is painted in the device's mode.
struct ResolvedBrush
{
    QBrush brush;
    QBrush knockout;
    bool paint = false;
    bool transparent = false;
    bool overprint = false;
    bool hasKnockout = false;
    bool isTexture = false;
};

/// One open transparency group.
struct GroupFrame
{
    enum Kind { PassThrough = 0, Suppressed = 1, Raster = 2, PdfFile = 3 };

    Kind kind = PassThrough;
    QPainter* previousTarget = nullptr;
    QTransform savedBaseTransform;
    double opacity = 1; ///< clamped to 0..1
    quint8 blend = 0;
    QImage image; ///< raster group
    QPoint origin; ///< its top-left in the previous target's coordinates
    QSizeF size; ///< page size of the nested PDF
    // Destroyed in reverse order: the painter ends before its writer completes the buffer.
    std::unique_ptr<QBuffer> buffer;
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<QPainter> painter;
};

class PaintDevice::Engine : public QPaintEngine
{
public:
    Engine(PaintDevice* device, QPainter* target, ExportResources* resources);
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    bool begin(QPaintDevice* device) override;
    bool end() override;
    void updateState(const QPaintEngineState& state) override;

    using QPaintEngine::drawEllipse;
    using QPaintEngine::drawLines;
    using QPaintEngine::drawPoints;
    using QPaintEngine::drawPolygon;
    using QPaintEngine::drawRects;
    void drawRects(const QRectF* rects, int count) override;
    void drawLines(const QLineF* lines, int count) override;
    void drawEllipse(const QRectF& rect) override;
    void drawPath(const QPainterPath& path) override;
    void drawPoints(const QPointF* points, int count) override;
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override;
    void drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source) override;
    void drawTextItem(const QPointF& point, const QTextItem& item) override;
    void drawTiledPixmap(const QRectF& rect, const QPixmap& pixmap, const QPointF& offset) override;
    void drawImage(const QRectF& rect, const QImage& image, const QRectF& source,
        Qt::ImageConversionFlags flags = Qt::AutoColor) override;
    Type type() const override { return User; }

    bool beginGroup(double opacity, int blend, const QRectF& bounds);
    void endGroup();

    QList<QRectF> transparencyAreas;
    QSet<QString> spotColorNames;

private:
    const Settings& settings() const { return m_device->settings(); }
    Mode mode() const { return settings().mode; }
    bool isRaster() const { return mode() == RasterCmy || mode() == RasterK; }
    bool isOpaque() const { return m_opacity >= kOpaqueOpacity; }
    double targetOpacity() const { return isOpaque() ? 1.0 : m_opacity; }
    /// The painter's coordinates to device coordinates.
    QTransform deviceTransform() const { return m_transform * settings().transform; }

    void setClip(Qt::ClipOperation operation, const QPainterPath& path);
    QRectF clipBounds() const;
    /// Sets the target's clip when it changed, leaving its transform to be set again.
    void applyClip();
    void applyState();
    /// Leaves a text item to the export's text writer, filled with the marker colour.
    void writeText(const QPointF& point, const QTextItem& item, const QColor& marker);
    void markTransparency(const QRectF& area, double margin);
    double strokeMargin() const;

    ResolvedColor resolveColor(const QColor& color);
    ResolvedBrush resolveBrush(const QBrush& brush);
    void convertGradientStops(QGradient& gradient, ResolvedBrush& resolved);
    QColor plateColor(const std::array<double, 4>& cmyk, double alpha) const;

    void fillAndStroke(const QPainterPath& path, bool fill);
    void drawRasterPart(const QPainterPath& path, const QPen& pen, const QBrush& brush, const QPen& knockoutPen,
        const QBrush& knockoutBrush, bool twoSteps);

    // Images, textured fills and groups.
    void paintImage(QRectF target, const QImage& image, QRect source, bool deviceSpace);
    void cropToFrame(const QTransform& toDevice, QRectF& target, QRect& source) const;
    void paintRasterImage(const QRectF& target, const QImage& image, bool shadow);
    void paintPdfImage(const QRectF& target, const QImage& image, const QTransform& toDevice, bool shadow,
        const QByteArray& cropKey);
    void fillTexture(const QPainterPath& path, const QBrush& brush);
    bool beginPdfGroup(GroupFrame& frame);
    bool beginRasterGroup(GroupFrame& frame, const QRectF& deviceBounds);
    void endRasterGroup(GroupFrame& frame);
    void endPdfGroup(GroupFrame& frame);
    void pushSuppressed();
    /// embeddingForbidden for a text item's font, remembered for the last font: the runs of a frame
    /// repeat a font, and comparing two fonts costs far less than the shared table's key.
    bool textFontForbidden(const QFont& font);

    PaintDevice* m_device;
    QPainter* m_target;
    ExportResources* m_resources;

    QTransform m_transform;
    QTransform m_baseTransform;
    QPen m_pen;
    QBrush m_brush;
    QPointF m_brushOrigin;
    double m_opacity = 1;
    QPainter::CompositionMode m_compositionMode = QPainter::CompositionMode_SourceOver;
    QPainter::RenderHints m_renderHints = QPainter::Antialiasing;
    std::vector<QPainterPath> m_clipPaths;
    bool m_clipEnabled = false;
    bool m_clipDirty = true;
    bool m_transformDirty = true;

    std::vector<std::unique_ptr<GroupFrame>> m_groups;
    int m_suppressDepth = 0;

    std::optional<QFont> m_lastTextFont;
    bool m_lastTextFontForbidden = false;
};

} // namespace qv::io::pdf
