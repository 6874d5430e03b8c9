#pragma once

// Values read from the bytes of image files, shared by the header readers and decoders.

#include <QtEndian>

namespace qv::io {

/// Metres in an inch: resolutions stored per metre convert to and from pixels per inch.
inline constexpr double kMetresPerInch = 0.0254;

/// The big-endian 16-bit value at `p`.
inline quint16 be16(const char* p) { return qFromBigEndian<quint16>(p); }
/// The big-endian 32-bit value at `p`.
inline quint32 be32(const char* p) { return qFromBigEndian<quint32>(p); }
/// The big-endian 64-bit value at `p`.
inline quint64 be64(const char* p) { return qFromBigEndian<quint64>(p); }

} // namespace qv::io
