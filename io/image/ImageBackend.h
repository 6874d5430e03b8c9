#pragma once

#include "io/image/ImageFormat.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

namespace qv::io {

/// How an image is decoded.
struct DecodeOptions
{
    int maxSize = 0; ///< longest side in pixels; 0 or less for the full size
    bool applyOrientation = true; ///< turn the pixels by the EXIF orientation
    bool keepCmyk = true; ///< keep CMYK pixels as Format_CMYK8888
    double svgScale = 1.0; ///< scale of an SVG drawing when maxSize is 0 or less
    bool keepDeep = true; ///< keep 16-bit pixel formats
};

/// The decoder's own result.
struct DecodedImage
{
    QImage image; ///< the pixels; null on failure
    QImage alpha; ///< separate Format_Alpha8 transparency of a CMYK image; null when none
    ImageProbe meta; ///< the probe of the data
    QString error; ///< why decoding failed; empty on success
    QStringList warnings; ///< notes about what the decode could not keep
    QByteArray vectorDocument; ///< an SVG drawing's filtered document (never the raw bytes); empty otherwise
};

/// Decodes a file: probe, then the pixels.
DecodedImage decodeImage(const QString& path, const DecodeOptions& options);

/// Decodes data held in memory.
DecodedImage decodeImage(const QByteArray& data, const DecodeOptions& options);

/// Decodes data whose probe is already in `result.meta`.
void decodeProbed(const char* data, qint64 length, const DecodeOptions& options, DecodedImage& result);

/// Reads with the platform image reader, optionally at a scaled size; the reader's error goes to `result.error`.
QImage readWithImageReader(const QByteArray& data, const QSize* scaledSize, DecodedImage& result);

/// Turns the pixels by an EXIF orientation (2..8); anything else returns a copy.
QImage applyExifOrientation(const QImage& source, int orientation);

/// Resamples to a size, keeping CMYK values and the physical size the resolution implies.
QImage scaleImageTo(const QImage& source, const QSize& target);

/// Copies resolution (scaled), colour space and colour table from `source`.
void copyImageMetadata(QImage& target, const QImage& source, double scaleX, double scaleY);

} // namespace qv::io

namespace qv::services {

/// Decoded pixels of a placed image.
struct DecodedPixels
{
    QImage image; ///< the pixels; null on failure
    QImage alpha; ///< separate Format_Alpha8 transparency of a CMYK image; null when none
    QByteArray profile; ///< embedded ICC profile bytes; empty when none
    QSize sourceSize; ///< full pixel size of the source after orientation
    QByteArray vectorData; ///< the document bytes of an SVG drawing; empty otherwise
    QString error; ///< why decoding failed; empty on success
};

/// The one door through which placed images are probed and decoded; copyable into background work.
struct ImageBackend
{
    /// Binds the members to plain readers over the platform image reader alone.
    ImageBackend();

    /// Probes a file.
    std::function<ImageMeta(const QString& path)> probeFile;
    /// Decodes a file with its longest side limited to maxSize (0 for full size).
    std::function<DecodedPixels(const QString& path, int maxSize)> decodeFile;
    /// Probes embedded data; `name` is the file it came from.
    std::function<ImageMeta(const QByteArray& data, const QString& name)> probeData;
    /// Decodes embedded data with its longest side limited to maxSize (0 for full size).
    std::function<DecodedPixels(const QByteArray& data, const QString& name, int maxSize)> decodeData;
};

/// The backend over the system's own readers: probes, CMYK kept, 16 bits kept, orientation applied.
ImageBackend makeImageBackend();

} // namespace qv::services
