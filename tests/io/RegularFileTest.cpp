// Reading a whole file named from outside: regular files within the limit, everything else refused
// at once.

#include "io/files/RegularFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using qv::io::FileReadStatus;
using qv::io::readRegularFile;

// The data may sit in a buffer until the QFile is closed by its destructor at the end of this
// function, so the caller can read the file right after the call. A failed assertion ends only
// this helper, not the calling test.
void writeWholeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

TEST(RegularFile, ReadsRegularFilesAndLinksToThemUpToTheLimit)
{
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("profile.json"));
    writeWholeFile(file, "12345");
    const QString link = dir.filePath(QStringLiteral("link.json"));
    ASSERT_TRUE(QFile::link(file, link));
    const QString empty = dir.filePath(QStringLiteral("empty.txt"));
    writeWholeFile(empty, {});

    QByteArray bytes;
    // A marker value: it must survive all the successful reads below.
    QString reason = QStringLiteral("untouched");
    // The limit is inclusive, as the file has exactly five bytes.
    EXPECT_EQ(readRegularFile(file, 5, &bytes, &reason), FileReadStatus::ok);
    EXPECT_EQ(bytes, QByteArray("12345"));
    EXPECT_EQ(readRegularFile(link, 5, &bytes, &reason), FileReadStatus::ok);
    EXPECT_EQ(bytes, QByteArray("12345"));
    EXPECT_EQ(readRegularFile(empty, 5, &bytes, &reason), FileReadStatus::ok);
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(reason, QStringLiteral("untouched")) << "a read that succeeds says nothing";

    // Files of /proc give a size of 0 but have content: read to their end, the limit all the same.
    const QString proc = QStringLiteral("/proc/self/status");
    ASSERT_EQ(readRegularFile(proc, 1 << 20, &bytes, &reason), FileReadStatus::ok);
    EXPECT_TRUE(bytes.startsWith("Name:"));
    // The reported size of 0 would pass a check made before reading, so the limit has to hold for
    // the bytes actually read. What was read up to then is not handed out.
    EXPECT_EQ(readRegularFile(proc, 16, &bytes, &reason), FileReadStatus::tooLarge);
    EXPECT_TRUE(bytes.isEmpty());

    // The head of a file: its first bytes, however long it is; all of a shorter one.
    EXPECT_EQ(qv::io::readRegularFileHead(file, 3, &bytes, &reason), FileReadStatus::ok);
    EXPECT_EQ(bytes, QByteArray("123"));
    // A limit above the file size is no error and returns all five bytes, here through a link.
    EXPECT_EQ(qv::io::readRegularFileHead(link, 64, &bytes, &reason), FileReadStatus::ok);
    EXPECT_EQ(bytes, QByteArray("12345"));
    EXPECT_EQ(qv::io::readRegularFileHead(proc, 5, &bytes, &reason), FileReadStatus::ok);
    EXPECT_EQ(bytes, QByteArray("Name:"));
}

TEST(RegularFile, RefusesEverythingElseAtOnceWithItsReason)
{
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("profile.json"));
    writeWholeFile(file, "12345");
    const QString fifo = dir.filePath(QStringLiteral("fifo.json"));
    // Nothing ever opens this FIFO for writing, so an ordinary blocking open for reading would
    // wait forever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString fifoLink = dir.filePath(QStringLiteral("fifo-link.json"));
    ASSERT_TRUE(QFile::link(fifo, fifoLink));

    const QString notRegular = QStringLiteral("It is not a regular file.");
    struct Case
    {
        QString path;
        qint64 limit;
        FileReadStatus status;
        QString reason;
    };
    // Links are judged by what they lead to: the one to the FIFO is refused just as the FIFO is.
    // /dev/zero would deliver bytes without end, and a directory can exist without being readable
    // as a file.
    const Case refused[] = {
        { file, 4, FileReadStatus::tooLarge, QStringLiteral("The file is too large.") },
        { fifo, 100, FileReadStatus::cannotOpen, notRegular },
        { fifoLink, 100, FileReadStatus::cannotOpen, notRegular },
        { QStringLiteral("/dev/zero"), 100, FileReadStatus::cannotOpen, notRegular },
        { dir.path(), 100, FileReadStatus::cannotOpen, notRegular },
        { dir.filePath(QStringLiteral("missing.json")), 100, FileReadStatus::cannotOpen,
            qt_error_string(ENOENT) },
        // The system would read the name cut at the NUL: the file that does exist.
        { file + QChar(u'\0') + QStringLiteral(".txt"), 100, FileReadStatus::cannotOpen,
            QStringLiteral("The file name holds a NUL character.") },
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.path.toStdString());
        QElapsedTimer timer;
        timer.start();
        // Old content in the output must be cleared on refusal, or a caller that ignores the
        // status would take it for the file.
        QByteArray bytes = "stale";
        QString reason;
        EXPECT_EQ(readRegularFile(c.path, c.limit, &bytes, &reason), c.status);
        EXPECT_EQ(reason, c.reason);
        EXPECT_TRUE(bytes.isEmpty());
        EXPECT_LT(timer.elapsed(), 5000) << "a FIFO must not be waited on";
        EXPECT_EQ(readRegularFile(c.path, c.limit, &bytes, nullptr), c.status) << "the reason is optional";
    }
    QByteArray head = "stale";
    // Reading only the head follows the same rules: a FIFO behind a link is refused, the output is
    // cleared and the reason may be null.
    EXPECT_EQ(qv::io::readRegularFileHead(fifoLink, 100, &head, nullptr), FileReadStatus::cannotOpen);
    EXPECT_TRUE(head.isEmpty());
    EXPECT_EQ(qv::io::cannotOpenMessage(fifo, notRegular),
        QStringLiteral("Cannot open %1: It is not a regular file.").arg(fifo));
}

} // namespace
