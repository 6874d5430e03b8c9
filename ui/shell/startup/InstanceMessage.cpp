#include "ui/shell/startup/InstanceMessage.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <optional>

namespace qv::ui {

namespace {

/// The data stream's 32-bit size that announces a 64-bit size after it.
constexpr quint32 kExtendedSize = 0xFFFFFFFE;
/// The data stream's 32-bit size of a null string (and an invalid list count).
constexpr quint32 kNullSize = 0xFFFFFFFF;

/// A reader over the received bytes that tells "not there yet" from "wrong".
class MessageCursor
{
public:
    explicit MessageCursor(QByteArrayView bytes)
        : m_bytes(bytes)
    { }

    /// The next big-endian 32-bit value; nothing when the bytes end first.
    std::optional<quint32> read32()
    {
        if (m_bytes.size() - m_position < 4)
            return std::nullopt;
        const quint32 value = qFromBigEndian<quint32>(m_bytes.data() + m_position);
        m_position += 4;
        return value;
    }
    /// The next big-endian 64-bit signed value; nothing when the bytes end first.
    std::optional<qint64> read64()
    {
        if (m_bytes.size() - m_position < 8)
            return std::nullopt;
        const qint64 value = qFromBigEndian<qint64>(m_bytes.data() + m_position);
        m_position += 8;
        return value;
    }
    /// Whether `count` more bytes are at hand.
    bool has(qsizetype count) const { return m_bytes.size() - m_position >= count; }
    /// The next `count` bytes as UTF-16 big-endian code units; the caller checked `has`.
    QString readUtf16(qsizetype count)
    {
        QString text(count / 2, Qt::Uninitialized);
        const char* source = m_bytes.data() + m_position;
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(qFromBigEndian<quint16>(source + 2 * i));
        m_position += count;
        return text;
    }
    /// Bytes read so far.
    qsizetype position() const { return m_position; }

private:
    QByteArrayView m_bytes;
    qsizetype m_position = 0;
};

/// A size field with the 64-bit escape; nothing when the bytes end first, -2 for the null
/// marker, -1 for a negative (invalid) size.
std::optional<qint64> readSize(MessageCursor& cursor)
{
    const std::optional<quint32> small = cursor.read32();
    if (!small)
        return std::nullopt;
    if (*small == kNullSize)
        return -2;
    if (*small != kExtendedSize)
        return qint64(*small);
    const std::optional<qint64> large = cursor.read64();
    if (!large)
        return std::nullopt;
    return *large < 0 ? -1 : *large;
}

InstanceMessageRead incomplete() { return { InstanceMessageStatus::incomplete, {} }; }
InstanceMessageRead invalid() { return { InstanceMessageStatus::invalid, {} }; }

} // namespace

QByteArray writeInstanceMessage(const QStringList& arguments)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << arguments;
    return bytes;
}

InstanceMessageRead readInstanceMessage(QByteArrayView bytes)
{
    MessageCursor cursor(bytes);
    const std::optional<qint64> count = readSize(cursor);
    if (!count)
        return incomplete();
    if (*count < 0 || *count > kMaxInstanceArguments)
        return invalid();
    QStringList arguments;
    for (qint64 i = 0; i < *count; ++i) {
        const std::optional<qint64> length = readSize(cursor);
        if (!length)
            return incomplete();
        if (*length == -2) {
            arguments.append(QString());
            continue;
        }
        if (*length < 0 || *length % 2 != 0 || *length > kMaxInstanceMessageBytes - cursor.position())
            return invalid();
        if (!cursor.has(*length))
            return incomplete();
        arguments.append(cursor.readUtf16(*length));
    }
    return { InstanceMessageStatus::complete, arguments };
}

} // namespace qv::ui
