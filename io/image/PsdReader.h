#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace qv::io {

/// What the header and the sections before the image data of a Photoshop file (PSD or PSB) say.
struct PsdHeader
{
    bool ok = false; ///< the header and the sections before the image data were read
    QString error; ///< why not
    bool isPsb = false; ///< version 2, the large document format
    QSize size; ///< width × height in pixels
    int channels = 0; ///< channel count of the file
    int depth = 8; ///< bits per channel
    int mode = 0; ///< colour mode number (1 grayscale, 3 RGB, 4 CMYK, 8 duotone, …)
    bool decodable = false; ///< the composite can be decoded
    bool hasTransparency = false; ///< the composite has a transparency channel
    bool hasResolution = false; ///< the image resources gave a resolution
    double dpiX = 72; ///< horizontal resolution in pixels per inch
    double dpiY = 72; ///< vertical resolution in pixels per inch
    QByteArray iccProfile; ///< bytes of the ICC profile resource
    qint64 imageDataOffset = 0; ///< offset of the image data section
};

/// Walks Photoshop image resource blocks; every output may be null. True when at least one block was read.
bool readPhotoshopResources(const char* data, qint64 length, bool* hasResolution, double* dpiX, double* dpiY,
    QByteArray* iccProfile, bool* transparencyName);

/// Reads the header and the sections before the image data of a PSD or PSB file.
PsdHeader readPsdHeader(const char* data, qint64 length);

/// Decodes the flattened composite; a null image means failure (message in `error`).
/// CMYK transparency goes to `alpha` (Format_Alpha8) when given; `error`, `warning` and `alpha` may be null.
QImage decodePsd(const char* data, qint64 length, const PsdHeader& header, QString* error, QString* warning,
    QImage* alpha);

} // namespace qv::io
