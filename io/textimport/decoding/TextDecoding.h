#pragma once

// Bytes of placed text files into text: a chosen or detected encoding for whole files, and
// Windows code pages for 8-bit runs (RTF). Decoding never fails; the last resort is Windows-1252.

#include <QByteArray>
#include <QString>

namespace qv::io {

/// Text decoded from a file with the name of the encoding used.
struct DecodedText
{
    QString text; ///< the characters, without a leading U+FEFF and without U+0000
    QString encoding; ///< "UTF-8", "UTF-16LE", "CP1251", "Windows-1252", ...
    /// Set when the chosen code page cannot be converted here and Windows-1252 stood in for it, or
    /// when the chosen name names no encoding and the encoding was detected instead.
    QString warning;
};

/// Decodes a whole file in the named encoding; an empty name (after trimming) means detect.
DecodedText decodeText(const QByteArray& bytes, const QString& encodingName);

/// Decodes 8-bit text in a Windows code page. `fellBack`, when given, tells whether the code page
/// could not be converted and Windows-1252 was used in its place.
QString decodeCodePage(const QByteArray& bytes, int codePage, bool* fellBack = nullptr);

/// Windows code page 1252, one character per byte; its five undefined bytes keep their C1 values.
QString decodeWindows1252(const QByteArray& bytes);

/// Whether the bytes are well-formed UTF-8 without surrogates or overlong forms (empty input is).
bool isStrictUtf8(const QByteArray& bytes);

/// The warning for a code page that had to be read as Windows-1252.
QString codePageFallbackWarning(int codePage);

} // namespace qv::io
