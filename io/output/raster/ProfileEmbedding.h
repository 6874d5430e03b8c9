#pragma once

// ICC profiles put into encoded PNG, JPEG and TIFF files the published way of each format (the PNG
// iCCP chunk, the JPEG APP2 "ICC_PROFILE" segments, the TIFF tag 34675), and the JFIF header that
// records a JPEG's resolution. Pure functions of their bytes: on refusal the file is left as it was.

#include <QByteArray>

namespace qv::io {

/// Largest profile chunk of one JPEG APP2 segment: 65535 length bytes less the 2 length, 12
/// identifier and 2 sequence bytes.
inline constexpr int kJpegProfileChunk = 65519;
/// Most APP2 segments one profile may take: the count is one byte.
inline constexpr int kMaxJpegProfileSegments = 255;

/// Puts `profile` into the encoded file of a raster format (0 PNG, 1 JPEG, 2 TIFF). True with
/// nothing changed for an empty profile; false, the bytes untouched, for another format or a file
/// the format's routine refuses.
bool embedIccProfile(QByteArray& encoded, int format, const QByteArray& profile);

/// A PNG with one iCCP chunk right after IHDR, without the sRGB, gAMA and cHRM chunks a profile
/// replaces. False for a file that is not a PNG or whose chunks run past its end.
bool embedIccInPng(QByteArray& encoded, const QByteArray& profile);

/// A JPEG with the profile in APP2 "ICC_PROFILE" segments after SOI and any JFIF APP0, before the
/// other application segments; earlier profile segments dropped. False for a file that is not a
/// JPEG, a segment that runs past the end, or a profile needing more than 255 segments.
bool embedIccInJpeg(QByteArray& encoded, const QByteArray& profile);

/// A TIFF whose first IFD, rewritten at the end of the file, carries the profile as tag 34675 in
/// the file's own byte order. False for a file that is not a TIFF, a damaged first IFD, or a
/// result past the 4 GiB that 32-bit offsets reach.
bool embedIccInTiff(QByteArray& encoded, const QByteArray& profile);

/// A JPEG given a JFIF APP0 header with `ppi` pixels per inch right after SOI when it has none:
/// without one (CMYK files carry only an Adobe APP14) readers take 72 ppi. True when the file has
/// the header now; false, unchanged, for bytes that are not a readable JPEG.
bool ensureJfifDensity(QByteArray& encoded, double ppi);

} // namespace qv::io
