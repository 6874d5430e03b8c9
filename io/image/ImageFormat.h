#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace qv::io {

/// The placeable image formats, as the signature test tells them.
enum class ImageFormat { None = 0, Png = 1, Jpeg = 2, Tiff = 3, Bmp = 4, Gif = 5, WebP = 6, Svg = 7, Psd = 8 };

/// Colour model of the stored pixels.
enum class ColorModel { Unknown = 0, Rgb = 1, Gray = 2, Cmyk = 3 };

/// Display name of a format ("PNG", "JPEG", ...); empty for None.
QString imageFormatName(ImageFormat format);

/// Largest pixel count per side a probe accepts.
inline constexpr qint64 kMaxProbeSide = 1000000;
/// Resolutions (pixels per inch) outside [kMinResolution, kMaxResolution) are damaged values.
inline constexpr double kMinResolution = 1;
inline constexpr double kMaxResolution = 100000;
/// The smallest ICC profile: its 128-byte header.
inline constexpr qint64 kMinProfileBytes = 128;

/// Everything one probe learns about an image without decoding its pixels.
struct ImageProbe
{
    bool ok = false; ///< the data was recognised and its size is known
    QString error; ///< why the probe failed
    QString path; ///< the probed path; empty for data in memory
    ImageFormat format = ImageFormat::None; ///< result of the signature test
    QString formatName; ///< display name of the format
    QSize storedSize; ///< pixel size as stored, before orientation
    double dpiX = 72; ///< horizontal resolution in pixels per inch as stored
    double dpiY = 72; ///< vertical resolution in pixels per inch as stored
    bool hasResolution = false; ///< the file gave a usable resolution
    ColorModel colorModel = ColorModel::Unknown; ///< colour model of the stored pixels
    int bitsPerChannel = 8; ///< bits per sample
    int channels = 0; ///< samples per pixel, 0 when unknown
    bool indexed = false; ///< palette image
    bool hasAlpha = false; ///< the image has transparency
    QByteArray profile; ///< embedded ICC profile bytes; empty when none
    int orientation = 1; ///< EXIF/TIFF orientation, 1..8
    bool isVector = false; ///< an SVG drawing
    bool adobeCmyk = false; ///< a CMYK JPEG that carries an Adobe APP14 segment
    qint64 fileSize = -1; ///< byte count of the file or data
    QDateTime modified; ///< modification time of the file, in UTC

    /// The stored size with width and height exchanged for orientations 5..8.
    QSize orientedSize() const;
    /// Size in points after orientation; invalid without a size or a positive resolution.
    QSizeF pointSize() const;
    /// Stores a resolution when both values lie in [1, 100000).
    void setResolution(double x, double y);
    /// Stores a pixel size when both sides lie in 1..1,000,000; returns whether it did.
    bool setPixelSize(qint64 width, qint64 height);
    /// Keeps profile bytes that look like an ICC profile (128 bytes or more, sane header).
    void setProfileData(const QByteArray& bytes);
};

/// The whole content of a file, read into memory (never mapped: a file truncated by another
/// program while mapped would kill the process).
struct FileBytes
{
    QByteArray data; ///< the bytes

    /// Reads a regular file; false with "Cannot open the file: %1" or "The file is empty".
    bool open(const QString& path, QString* error);
};

/// Format of the data by its signature.
ImageFormat sniffImageFormat(const char* data, qint64 length);

/// Probes a file on disk.
ImageProbe probeImage(const QString& path);

/// Probes image data held in memory.
ImageProbe probeImage(const QByteArray& data);

/// The format dispatch shared by both probes: signature, the format's reader, the platform reader.
void probeBytes(const char* data, qint64 length, ImageProbe& probe);

/// File dialog patterns of the placeable formats the platform can read.
QStringList imageFilePatterns();

} // namespace qv::io

namespace qv::services {

/// The metadata of a placed image that the rest of the system sees.
struct ImageMeta
{
    bool ok = false; ///< the image was recognised and its size is known
    QString error; ///< why not
    QString format; ///< display name of the format
    QSize pixelSize; ///< pixel size after orientation
    double dpiX = 72; ///< horizontal resolution after orientation
    double dpiY = 72; ///< vertical resolution after orientation
    QString colorSpace; ///< "RGB", "Gray", "CMYK" or "Unknown"
    int bitDepth = 8; ///< bits per channel
    bool hasAlpha = false; ///< the image has transparency
    bool isVector = false; ///< an SVG drawing
    QString profileDescription; ///< description of the embedded profile; empty when none
    QByteArray profileData; ///< embedded ICC profile bytes; empty when none
    qint64 fileSize = -1; ///< byte count of the file or data
    QDateTime modified; ///< modification time of the file, in UTC

    /// Size in points at the image's resolution (72 ppi where it has none).
    QSizeF pointSize() const;
};

/// The metadata record of a probe.
ImageMeta imageMetaFrom(const qv::io::ImageProbe& probe);

} // namespace qv::services
