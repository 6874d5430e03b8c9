#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace qv::io {

/// The tag values of a TIFF file's first directory that CMYK decoding needs.
struct TiffLayout
{
    quint32 width = 0; ///< tag 256
    quint32 height = 0; ///< tag 257
    QList<quint32> bitsPerSample; ///< tag 258, every value
    QList<quint32> stripOffsets; ///< tag 273
    QList<quint32> stripByteCounts; ///< tag 279
    QList<quint32> extraSamples; ///< tag 338
    quint32 compression = 1; ///< tag 259
    quint32 photometric = 0; ///< tag 262
    quint32 samplesPerPixel = 1; ///< tag 277
    quint32 rowsPerStrip = 4294967295u; ///< tag 278; absent means one strip
    quint32 planarConfiguration = 1; ///< tag 284
    quint32 predictor = 1; ///< tag 317
    bool tiled = false; ///< a tile tag (322 or 324) is present
};

/// A decoded CMYK TIFF: 8-bit ink values and an optional separate transparency.
struct CmykTiffImage
{
    QImage cmyk; ///< Format_CMYK8888; null on failure
    QImage alpha; ///< Format_Alpha8; null when the file has no usable alpha
    bool reducedFrom16 = false; ///< the samples were 16-bit
    int extraChannels = 0; ///< samples per pixel − 4
    QString error; ///< why decoding failed
};

/// Reads the first directory's layout tags; `bigEndian` (may be null) tells the byte order, and
/// `error` (may be null) why a directory was refused when the file is a TIFF but not a sane one.
bool readTiffLayout(const char* data, qint64 length, bool* bigEndian, TiffLayout& out,
                    QString* error = nullptr);

/// Decodes a strip-organised, chunky CMYK TIFF at 8 or 16 bits per sample.
CmykTiffImage decodeCmykTiff(const char* data, qint64 length);

} // namespace qv::io
