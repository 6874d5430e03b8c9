// Inflate: the first byte picks raw DEFLATE or zlib and the output limit; the rest is the stream.
// A zlib stream is decoded by both zlib decoders, whose answers must be the same.

#include "io/Crc32.h"
#include "io/Inflate.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {
constexpr int kLargestLimitBits = 22; // 4 MiB keeps memory modest
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool zlib = data[0] & 0x80;
    // Small limits exercise the limit checks.
    const qint64 limit = qint64(1) << std::min(data[0] & 0x1F, kLargestLimitBits);
    const auto* bytes = reinterpret_cast<const char*>(data + 1);
    const auto length = qint64(size - 1);
    const qv::io::InflateResult r = zlib ? qv::io::zlibDecompress(QByteArray(bytes, length), limit)
                                         : qv::io::inflate(bytes, length, limit, data[0] & 0x40 ? limit : 0);
    if (r.data.size() > limit || r.consumed > length || r.ok != r.error.isEmpty())
        std::abort();
    // The quick decoder answers as the stepwise one does, success or failure alike.
    if (zlib) {
        const qv::io::InflateResult stepwise
            = qv::io::zlibDecompressStepwise(QByteArray(bytes, length), limit);
        if (stepwise.ok != r.ok || stepwise.data != r.data || stepwise.consumed != r.consumed
            || stepwise.error != r.error)
            std::abort();
    }
    (void)qv::io::crc32(r.data);
    return 0;
}
