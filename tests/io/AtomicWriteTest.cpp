// Whole files written atomically: the old file or the whole new one, never a part, never nothing,
// never through a link of the data folder, and a full disk named as the reason.

#include "io/files/AtomicWrite.h"

#include "SmallTmpfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace qv::io;
using qv::test::SmallTmpfs;

QByteArray bytesOfFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void putBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

mode_t modeOf(const QString& path)
{
    struct stat status
    {
    };
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

/// Every entry of a folder, hidden ones included: what a failed write must not leave behind.
QStringList everythingIn(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(AtomicWrite, WritesIntoANewFolderAndReplacesAFileKeepingItsPermissions)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new/folder/doc.qvlay"));
    QString error;
    ASSERT_TRUE(writeFileAtomically(path, "first", &error)) << error.toStdString();
    EXPECT_EQ(bytesOfFile(path), QByteArray("first"));
    ::chmod(QFile::encodeName(path).constData(), 0640);
    ASSERT_TRUE(writeFileAtomically(path, "second", &error));
    EXPECT_EQ(bytesOfFile(path), QByteArray("second"));
    EXPECT_EQ(modeOf(path), 0640u);
    EXPECT_EQ(everythingIn(dir.filePath(QStringLiteral("new/folder"))), QStringList({ "doc.qvlay" }));

    // Files of the data folder are for the user alone.
    const QString privateFile = dir.filePath(QStringLiteral("Recovery/copy.qvlay"));
    ASSERT_TRUE(writeFileAtomically(privateFile, "copy", &error, LinkAtName::replace));
    EXPECT_EQ(modeOf(privateFile), 0600u);

    // The longest name whose new file beside it still fits the system's limit of 255 bytes.
    const QString longest = dir.filePath(QString(255 - kAtomicWriteNameOverhead, u'n'));
    EXPECT_TRUE(writeFileAtomically(longest, "long", &error)) << error.toStdString();
    EXPECT_EQ(bytesOfFile(longest), QByteArray("long"));
}

TEST(AtomicWrite, RefusalsLeaveTheOldFileAndNothingElse)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.qvlay"));
    putBytes(path, "old");
    QString error;
    EXPECT_FALSE(writeFileAtomically(path, QByteArray(), &error));
    EXPECT_EQ(error, QStringLiteral("There is nothing to write."));
    EXPECT_EQ(bytesOfFile(path), QByteArray("old"));

    struct Case
    {
        const char* what;
        QString path;
        AtomicWriteOptions options;
        int reason;
    };
    const Case refused[] = {
        { "a folder that cannot be made: a file stands where it should be",
            dir.filePath(QStringLiteral("doc.qvlay/inner/x.qvlay")), {}, ENOTDIR },
        { "a missing folder the write must not make", dir.filePath(QStringLiteral("gone/x.pdf")),
            { .createFolder = false }, ENOENT },
        { "a folder at the name", dir.path(), {}, EISDIR },
    };
    for (const Case& c : refused) {
        error.clear();
        EXPECT_FALSE(writeFileAtomically(c.path, "new", &error, c.options)) << c.what;
        EXPECT_EQ(error, qt_error_string(c.reason)) << c.what;
    }
    EXPECT_EQ(bytesOfFile(path), QByteArray("old"));
    EXPECT_EQ(everythingIn(dir.path()), QStringList({ "doc.qvlay" }));

    // Where an empty file is what the data says (a word list without words), it may be written.
    ASSERT_TRUE(writeFileAtomically(path, QByteArray(), &error, { .allowEmpty = true }));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

TEST(AtomicWrite, ACancelSeenBeforeTheRenameKeepsTheOldFileAndLeavesNothing)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    putBytes(path, "old");
    std::atomic<bool> cancel { true };
    QString error;
    EXPECT_FALSE(writeFileAtomically(path, "new", &error, AtomicWriteOptions { .cancel = &cancel }));
    EXPECT_EQ(error, QStringLiteral("The write was cancelled."));
    EXPECT_EQ(bytesOfFile(path), QByteArray("old"));
    EXPECT_EQ(everythingIn(dir.path()), QStringList { QStringLiteral("out.pdf") });
    cancel = false;
    EXPECT_TRUE(writeFileAtomically(path, "new", &error, AtomicWriteOptions { .cancel = &cancel }));
    EXPECT_EQ(bytesOfFile(path), QByteArray("new"));
}

TEST(AtomicWrite, AFileTheUserMayNotWriteIsLeftAlone)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser may write every file";
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked.pdf"));
    putBytes(path, "old");
    ::chmod(QFile::encodeName(path).constData(), 0444);
    QString error;
    EXPECT_FALSE(writeFileAtomically(path, "new", &error));
    EXPECT_EQ(error, qt_error_string(EACCES));
    EXPECT_EQ(bytesOfFile(path), QByteArray("old"));
    EXPECT_EQ(everythingIn(dir.path()), QStringList({ "locked.pdf" }));
}

TEST(AtomicWrite, ALinkAtTheNameIsFollowedForUserFilesAndReplacedForDataFiles)
{
    const QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("elsewhere.txt"));
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    putBytes(target, "target");
    ASSERT_TRUE(QFile::link(target, link));

    ASSERT_TRUE(writeFileAtomically(link, "through", nullptr, LinkAtName::follow));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(bytesOfFile(target), QByteArray("through"));

    ASSERT_TRUE(writeFileAtomically(link, "replaced", nullptr, LinkAtName::replace));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(bytesOfFile(link), QByteArray("replaced"));
    EXPECT_EQ(bytesOfFile(target), QByteArray("through"));
    EXPECT_EQ(everythingIn(dir.path()), QStringList({ "elsewhere.txt", "link.txt" }));
}

TEST(AtomicWrite, AFullDiskIsNamedAndKeepsTheOldBytes)
{
    const SmallTmpfs disk;
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs the right to mount";
    const QString path = disk.filePath(QStringLiteral("doc.qvlay"));
    putBytes(path, "the old document");
    // Room for a part of the file: the system takes what fits, and names its reason only when it
    // is asked for the rest.
    for (const qint64 room : { 0, 8192 }) {
        SCOPED_TRACE(room);
        disk.fill(room);
        QString error;
        EXPECT_FALSE(writeFileAtomically(path, QByteArray(32 * 1024, 'n'), &error));
        EXPECT_EQ(error, qt_error_string(ENOSPC));
        EXPECT_EQ(bytesOfFile(path), QByteArray("the old document"));
        EXPECT_EQ(everythingIn(disk.path()), QStringList({ "doc.qvlay", "filler" }));
    }
}

TEST(NewFile, CreatesOnlyNamesThatAreFreeAndRemovesWhatItCouldNotWrite)
{
    const QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("fresh.png"));
    QString error;
    EXPECT_EQ(writeNewFile(fresh, "image bytes", &error), NewFileOutcome::written);
    EXPECT_EQ(bytesOfFile(fresh), QByteArray("image bytes"));

    // Whatever holds the name stays as it is: a file, and a link even to nowhere.
    EXPECT_EQ(writeNewFile(fresh, "other", &error), NewFileOutcome::nameTaken);
    EXPECT_EQ(bytesOfFile(fresh), QByteArray("image bytes"));
    const QString target = dir.filePath(QStringLiteral("target.png"));
    const QString link = dir.filePath(QStringLiteral("link.png"));
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_EQ(writeNewFile(link, "through", &error), NewFileOutcome::nameTaken);
    EXPECT_FALSE(QFileInfo::exists(target));

    EXPECT_EQ(
        writeNewFile(dir.filePath(QStringLiteral("no/folder.png")), "x", &error), NewFileOutcome::failed);
    EXPECT_EQ(error, qt_error_string(ENOENT));

    const SmallTmpfs disk;
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs the right to mount";
    const QString big = disk.filePath(QStringLiteral("big.png"));
    EXPECT_EQ(writeNewFile(big, QByteArray(256 * 1024, 'b'), &error), NewFileOutcome::failed);
    EXPECT_EQ(error, qt_error_string(ENOSPC));
    EXPECT_TRUE(everythingIn(disk.path()).isEmpty()) << "the part written is removed";
}

} // namespace
