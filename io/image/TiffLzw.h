#pragma once

#include <QByteArray>

namespace qv::io {

/// Output past the expected size that decodeTiffLzw tolerates: one string of the 4096-entry table.
inline constexpr qint64 kTiffLzwSlack = 4096;

/// Decodes one TIFF LZW strip (MSB-first codes, early width switch) into `out`. Output beyond
/// `expected` + kTiffLzwSlack bytes fails; input that ends without an end code succeeds only when
/// `expected` bytes were produced. `out` keeps its capacity when that suffices; output that cannot
/// be allocated fails.
bool decodeTiffLzw(const char* data, qint64 length, QByteArray& out, qint64 expected);

} // namespace qv::io
