// CMYK TIFF files: the directory walk and the strip decoders (none, LZW, PackBits, Deflate), plus the
// LZW decoder alone on the raw input.

#include "io/image/TiffCmykReader.h"
#include "io/image/TiffLzw.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto* bytes = reinterpret_cast<const char*>(data);
    const auto length = qint64(size);
    (void)qv::io::decodeCmykTiff(bytes, length);
    QByteArray out;
    (void)qv::io::decodeTiffLzw(bytes, length, out, length * 4);
    return 0;
}
