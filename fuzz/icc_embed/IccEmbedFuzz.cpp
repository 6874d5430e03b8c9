// The profile embedding of encoded image files: the PNG chunk walk, the JPEG segment walk with the
// JFIF header, and the TIFF first-IFD rewrite, on any bytes. A refusal must leave the bytes as they
// were, and an accepted file must carry the profile.

#include "io/output/raster/ProfileEmbedding.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    // The profile is the input's tail, so the sizes of both vary with it.
    const QByteArray profile = input.right(std::min<qsizetype>(input.size() / 4 + 1, 70000));
    for (int format = 0; format < 4; ++format) {
        QByteArray encoded = input;
        const bool embedded = qv::io::embedIccProfile(encoded, format, profile);
        if (!embedded && encoded != input)
            std::abort();
        if (embedded && format == 2 && !encoded.contains(profile))
            std::abort();
    }
    QByteArray jpeg = input;
    if (!qv::io::ensureJfifDensity(jpeg, double(size)) && jpeg != input)
        std::abort();
    return 0;
}
