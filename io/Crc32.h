#pragma once

#include <QByteArray>

namespace qv::io {

/// The CRC-32 of ZIP, PNG and zlib (reflected polynomial EDB88320, initial value and final xor FFFFFFFF).
quint32 crc32(const QByteArray& data);

} // namespace qv::io
