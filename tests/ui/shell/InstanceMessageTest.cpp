/*
 * Checks the message that carries a list of arguments as bytes, and how its reader tells complete,
 * incomplete and invalid input apart. Some messages come from the writer; others are put together
 * from field32 and field64 to reach forms the writer isn't asked for here. The layout is
 * QDataStream's: a count, then for each string its size in bytes and its UTF-16 code units, all
 * big-endian.
 */
#include "ui/shell/startup/InstanceMessage.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

using qv::ui::InstanceMessageStatus;
using qv::ui::readInstanceMessage;
using qv::ui::writeInstanceMessage;

/// A big-endian 32-bit field.
QByteArray field32(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

/// A big-endian 64-bit field.
QByteArray field64(qint64 value)
{
    QByteArray bytes(8, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

TEST(InstanceMessage, ReadsBackWhatTheDataStreamWrites)
{
    const QList<QStringList> cases = {
        {},
        { QStringLiteral("/usr/bin/QuorvaneSellevon") },
        { QStringLiteral("/p"), QString(), QStringLiteral(""), QStringLiteral("-x") },
        { QStringLiteral("/p"), QStringLiteral("/home/\u00e9l\u00e8ve/Caf\u00e9 \U0001F600.qvlay") },
        QStringList(200, QStringLiteral("/a/rather/long/path/to/one/document.qvlay")),
    };
    for (const QStringList& arguments : cases) {
        const qv::ui::InstanceMessageRead read = readInstanceMessage(writeInstanceMessage(arguments));
        ASSERT_EQ(read.status, InstanceMessageStatus::complete);
        EXPECT_EQ(read.arguments, arguments);
        // Null and empty strings travel apart, as the data stream keeps them.
        for (qsizetype i = 0; i < arguments.size(); ++i)
            EXPECT_EQ(read.arguments.at(i).isNull(), arguments.at(i).isNull()) << i;
    }
}

TEST(InstanceMessage, EveryStartOfAMessageWaitsForTheRest)
{
    const QByteArray bytes = writeInstanceMessage({ QStringLiteral("/p"), QStringLiteral("/d/a.qvlay") });
    // The cuts run from no bytes at all to one byte short, so they also fall exactly between two
    // fields, where the bytes so far look whole.
    for (qsizetype cut = 0; cut < bytes.size(); ++cut)
        EXPECT_EQ(readInstanceMessage(bytes.left(cut)).status, InstanceMessageStatus::incomplete) << cut;
    EXPECT_EQ(readInstanceMessage(bytes).status, InstanceMessageStatus::complete);
}

TEST(InstanceMessage, TheDataStreamsLongSizeFormReads)
{
    // 0xFFFFFFFE says that the real size follows in 64 bits. Here that gives a count of 1, then a
    // string of 2 bytes, which hold the single code unit for "a".
    const QByteArray bytes = field32(0xFFFFFFFE) + field64(1) + field32(0xFFFFFFFE) + field64(2) + QByteArray("\0a", 2);
    const qv::ui::InstanceMessageRead read = readInstanceMessage(bytes);
    ASSERT_EQ(read.status, InstanceMessageStatus::complete);
    EXPECT_EQ(read.arguments, QStringList { QStringLiteral("a") });
}

TEST(InstanceMessage, WhatNoMoreBytesCanMendIsInvalidAtOnce)
{
    const qsizetype tooLong = qv::ui::kMaxInstanceMessageBytes;
    // Most of these stop right after the bad field, so a reader that waited for the announced
    // bytes would answer incomplete instead of invalid.
    const struct
    {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        { "the data stream's invalid count", field32(0xFFFFFFFF) },
        { "a negative long count", field32(0xFFFFFFFE) + field64(-1) },
        { "more arguments than a command line holds", field32(qv::ui::kMaxInstanceArguments + 1) },
        { "a count far beyond the bytes sent", field32(0xFFFFFFF0) },
        { "half a UTF-16 code unit", field32(1) + field32(3) + QByteArray("\0a\0", 3) },
        { "a string longer than a message may be", field32(1) + field32(quint32(tooLong)) },
        { "a negative long string size", field32(1) + field32(0xFFFFFFFE) + field64(-4) },
    };
    for (const auto& [what, bytes] : cases)
        EXPECT_EQ(readInstanceMessage(bytes).status, InstanceMessageStatus::invalid) << what;
}

TEST(InstanceMessage, TheLimitsThemselvesAreAllowed)
{
    // Null strings carry no characters, just a 4-byte size field, so this tests the limit on the
    // count and not the one on the bytes.
    QStringList most(qv::ui::kMaxInstanceArguments, QString());
    EXPECT_EQ(readInstanceMessage(writeInstanceMessage(most)).status, InstanceMessageStatus::complete);
    // One string filling the message to its last byte.
    const qsizetype room = (qv::ui::kMaxInstanceMessageBytes - 8) / 2;
    // The 8 bytes set aside are the 4-byte count and the 4-byte string size; each character then
    // takes 2 bytes.
    const QStringList largest { QString(room, QLatin1Char('x')) };
    const QByteArray bytes = writeInstanceMessage(largest);
    // Makes sure the message really ends on the limit, or the next check would say nothing about
    // the edge.
    ASSERT_EQ(bytes.size(), qv::ui::kMaxInstanceMessageBytes);
    EXPECT_EQ(readInstanceMessage(bytes).arguments, largest);
    // One more character puts the message 2 bytes over the limit.
    const QStringList past { QString(room + 1, QLatin1Char('x')) };
    EXPECT_EQ(readInstanceMessage(writeInstanceMessage(past)).status, InstanceMessageStatus::invalid);
}

} // namespace
