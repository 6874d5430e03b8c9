#pragma once

#include <QByteArray>
#include <QString>

namespace qv::io {

/// Outcome of decoding a DEFLATE or zlib stream.
struct InflateResult
{
    /// True when the whole stream decoded (and, for zlib, its checksum matched).
    bool ok = false;
    /// The decompressed bytes; on failure the bytes produced before the failure.
    QByteArray data;
    /// Input bytes used: raw DEFLATE up to the end of the final block (a partly used byte counts);
    /// a checked zlib stream in full, header and checksum included.
    qint64 consumed = 0;
    /// Why decoding failed; empty on success.
    QString error;
};

/// The most output one byte of DEFLATE input can yield: a 258-byte match coded in 2 bits, so 1032.
inline constexpr qint64 kMaxInflateRatio = 1032;

/// The error of a decode whose output could not be allocated.
inline constexpr char kInflateNoMemory[] = "not enough memory";

/// Decodes raw DEFLATE data (RFC 1951). Output beyond `maxOutput` bytes is refused (a limit of 0 or
/// less refuses any output); `reserveHint` > 0 reserves that much output up front, capped by the limit
/// and by what the input can expand to. Output that cannot be allocated fails with kInflateNoMemory.
InflateResult inflate(const char* data, qint64 length, qint64 maxOutput, qint64 reserveHint = 0);

/// Decodes a zlib stream (RFC 1950): header, DEFLATE data and the Adler-32 of the output. A
/// sound stream is decoded by libdeflate; one it does not decode whole, by zlibDecompressStepwise,
/// whose answer it then is.
InflateResult zlibDecompress(const QByteArray& data, qint64 maxOutput);

/// Decodes a zlib stream with the decoder of this library alone: on failure the output decoded
/// before it and why it stopped.
InflateResult zlibDecompressStepwise(const QByteArray& data, qint64 maxOutput);

} // namespace qv::io
