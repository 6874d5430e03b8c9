#pragma once

#include "io/pdf/paint/ExportResources.h"

#include <QList>
#include <QPaintDevice>
#include <QPainterPath>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QTransform>

#include <memory>

class QPainter;

namespace qv::render {
struct GroupRequest;
}

namespace qv::io::pdf {

class PageTextWriter;

/// The paint device through which PDF export paints its pages. Its engine turns every drawing call
/// into calls on a target painter: marker colours and placeholders on Qt's PDF writer, inverted ink
/// amounts on the rasters of flattened areas, or nothing at all while it records transparent areas.
class PaintDevice : public QPaintDevice
{
public:
    /// One pass of painting; the numbers are stable.
    enum Mode {
        Analyze = 0, ///< no target: record where anything transparent is painted
        Pdf = 1, ///< the target paints on Qt's PDF writer
        RasterCmy = 2, ///< the target paints 1 - C, 1 - M, 1 - Y as red, green and blue
        RasterK = 3, ///< the target paints 1 - K as gray
    };

    /// What the run sets for one pass.
    struct Settings
    {
        Mode mode = Pdf;
        bool flatten = false; ///< in the Pdf mode, leave out everything transparent
        QTransform transform; ///< page coordinates to device coordinates
        QPainterPath clip; ///< device coordinates; empty for none
        QSizeF size; ///< device size in points
        double resolution = 300; ///< pixels per inch of textured fills
        /// In the Pdf mode, writes the glyphs of text on the export's writer; null: the writer does.
        PageTextWriter* textWriter = nullptr;
    };

    class Engine;

    /// A device painting on `target` (null in the Analyze mode) with the export's tables (may be null).
    PaintDevice(QPainter* target, ExportResources* resources, const Settings& settings);
    ~PaintDevice() override;

    QPaintEngine* paintEngine() const override;

    const Settings& settings() const { return m_settings; }

    /// Opens a transparency group; true when the device takes over its opacity and blend mode.
    /// Always paired with endGroup.
    bool beginGroup(const render::GroupRequest& group);
    /// Closes the innermost group.
    void endGroup();

    /// Device-space areas in which something transparent was painted (Analyze mode).
    QList<QRectF> transparencyAreas() const;
    /// Names of the spot colours painted in the raster modes.
    QSet<QString> spotColorNames() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    Settings m_settings;
    std::unique_ptr<Engine> m_engine;
};

/// The CMYK bytes of an area from its two raster passes: C, M, Y from the first image's inverted red,
/// green and blue, K from the second's inverted red; empty when the sizes differ or are empty.
QByteArray mergeCmykPasses(const QImage& cmyPass, const QImage& kPass);

/// Writes one raster pass into CMYK bytes of its size (4 a pixel): the first pass's inverted red,
/// green and blue as C, M, Y, or with `kPass` the inverted red as K; the other bytes stay.
void writeCmykPass(const QImage& pass, bool kPass, char* cmyk);

/// The pixel size of the raster a textured fill over a device area is painted into: the resolution's
/// pixels per point, lowered where needed to stay within kMaxTexturePixels.
QSize textureRasterSize(const QRectF& area, double resolution);

/// Most pixels a textured fill is rasterized at.
inline constexpr double kMaxTexturePixels = 40000000;

} // namespace qv::io::pdf
