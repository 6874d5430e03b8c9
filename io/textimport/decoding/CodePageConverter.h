#pragma once

// The platform's conversion of Windows code pages: glibc's iconv on this system.

#include <QByteArray>
#include <QString>

#include <optional>

namespace qv::io {

/// iconv's name for a Windows code page ("CP1251", "MACINTOSH" for 10000, ...).
QByteArray iconvCodePageName(int codePage);

/// The bytes converted from the code page; empty when the platform does not know the code page.
/// A byte sequence the code page does not define becomes U+FFFD, as the Windows conversion does.
std::optional<QString> convertCodePage(const QByteArray& bytes, int codePage);

} // namespace qv::io
