#pragma once

// The one message a later start sends the running instance: its argument list in Qt's data-stream
// form of a string list (big-endian count, then each string's byte length and UTF-16 code units).

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

namespace qv::ui {

/// Most arguments a message may carry; a command line holds far fewer.
inline constexpr qsizetype kMaxInstanceArguments = 4096;
/// Most bytes a message may take; the kernel caps a command line at 2 MiB of 8-bit text, and no
/// useful list of documents comes near it.
inline constexpr qsizetype kMaxInstanceMessageBytes = qsizetype(1) << 20;

/// How far the bytes received so far read as a message.
enum class InstanceMessageStatus {
    complete, ///< a whole message; `arguments` holds it
    incomplete, ///< a well-formed start within the limits; more bytes may complete it
    invalid, ///< not a string list, or one past the limits: no more bytes help
};

/// The result of reading a message.
struct InstanceMessageRead
{
    InstanceMessageStatus status = InstanceMessageStatus::incomplete;
    QStringList arguments; ///< the list, when complete
};

/// The bytes of the message carrying `arguments`, as Qt's data stream writes a string list.
QByteArray writeInstanceMessage(const QStringList& arguments);
/// Reads the message at the start of `bytes` without ever reserving more than the bytes at hand
/// hold: a count past `kMaxInstanceArguments`, a size past `kMaxInstanceMessageBytes`, an odd
/// string length or the data stream's invalid sizes make it invalid.
InstanceMessageRead readInstanceMessage(QByteArrayView bytes);

} // namespace qv::ui
