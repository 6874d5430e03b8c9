/*
 * Computes a CRC-32 byte by byte, low bit first, using a 256-entry table built on first use and
 * then shared.
 */
#include "io/Crc32.h"

#include <array>

namespace qv::io {

namespace {

constexpr quint32 kReflectedPolynomial = 0xEDB88320u;

using CrcTable = std::array<quint32, 256>;

const CrcTable& crcTable()
{
    // Built once; function-local statics are initialised thread-safely.
    static const CrcTable table = [] {
        CrcTable t {};
        for (quint32 n = 0; n < 256; ++n) {
            // For n = 128, seven shifts give 1 and the eighth leaves the polynomial itself.
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? kReflectedPolynomial ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

} // namespace

quint32 crc32(const QByteArray& data)
{
    const CrcTable& table = crcTable();
    // Starting at all ones makes leading zero bytes count; empty data returns 0.
    quint32 c = 0xFFFFFFFFu;
    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    const qsizetype n = data.size();
    for (qsizetype i = 0; i < n; ++i)
        c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

} // namespace qv::io
