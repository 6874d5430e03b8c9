#pragma once

#include <QByteArray>

namespace qv::io {

/// Decodes one TIFF LZW strip (MSB-first codes, early width switch) into `out`. Output beyond
/// `expected` + 4096 bytes fails; input that ends without an end code succeeds only when `expected`
/// bytes were produced.
bool decodeTiffLzw(const char* data, qint64 length, QByteArray& out, qint64 expected);

} // namespace qv::io
