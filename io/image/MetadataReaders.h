#pragma once

#include "io/image/ImageFormat.h"

#include <QByteArray>

namespace qv::io {

/// The tag values of a TIFF directory (a TIFF file's first one, or an EXIF block's).
struct TiffSummary
{
    int width = 0; ///< tag 256
    int height = 0; ///< tag 257
    int bitsPerSample = 1; ///< tag 258, first value
    int samplesPerPixel = 1; ///< tag 277
    int photometric = -1; ///< tag 262
    int compression = 1; ///< tag 259
    int orientation = 1; ///< tag 274, kept only when 1..8
    double xResolution = 0; ///< tag 282
    double yResolution = 0; ///< tag 283
    int resolutionUnit = 2; ///< tag 296: 2 inch, 3 centimetre
    int extraSampleCount = 0; ///< count of tag 338
    int extraSampleType = 0; ///< first value of tag 338
    QByteArray iccProfile; ///< tag 34675, copied only with copyArrays
    QByteArray photoshopResources; ///< tag 34377, copied only with copyArrays
};

/// Reads the first directory of TIFF-structured data; false when the header or directory is unusable.
bool readTiffDirectory(const char* data, qint64 length, TiffSummary& out, bool copyArrays);

/// Per-format header readers: true when the reader understood the data (the probe is filled in).
bool probePng(const char* data, qint64 length, ImageProbe& probe);
bool probeJpeg(const char* data, qint64 length, ImageProbe& probe); ///< see probePng
bool probeTiff(const char* data, qint64 length, ImageProbe& probe); ///< see probePng
bool probeBmp(const char* data, qint64 length, ImageProbe& probe); ///< see probePng
bool probeGif(const char* data, qint64 length, ImageProbe& probe); ///< see probePng
bool probeWebp(const char* data, qint64 length, ImageProbe& probe); ///< see probePng

} // namespace qv::io
