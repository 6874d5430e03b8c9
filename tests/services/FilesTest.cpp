/*
 * Runs the file services against a real file system: atomic replacement, creation of new files,
 * reading with a size limit, and path comparison. The write tests call a service, then look at its
 * result, the error text, the bytes on disk and often the folder's entries, so a temporary file
 * left behind makes them fail. Disk-full cases use a small tmpfs and are skipped where it cannot
 * be mounted.
 */
#include "services/files/AtomicWrite.h"
#include "services/files/DocumentFiles.h"
#include "services/files/RegularFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace qv::services;

// A file that cannot be opened gives an empty array, so a comparison with expected bytes fails
// without stopping the test.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT returns from this helper only; the calling test goes on. The destructor of QFile
// flushes and closes, so the bytes are in place when the helper returns.
void putFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// lstat looks at a link itself, not at its target. The mask drops the file type bits: 0100640
// becomes 0640. If the call fails, the zeroed status gives 0, which matches no mode expected here.
mode_t fileMode(const QString& path)
{
    struct stat status
    {
    };
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

/// Every entry of a folder, hidden ones included: what a failed write must not leave behind.
QStringList entriesOf(const QString& folder)
{
    // Without QDir::System, FIFOs and broken links would not be listed. Sorting by name lets
    // callers compare with a fixed list.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(AtomicWrite, WritesIntoANewFolderAndReplacesAFileKeepingItsPermissions)
{
    const QTemporaryDir dir;
    // Neither new nor folder exists yet, so the first write has to make both.
    const QString path = dir.filePath(QStringLiteral("new/folder/doc.qvlay"));
    QString error;
    ASSERT_TRUE(writeFileAtomically(path, "first", &error)) << error.toStdString();
    EXPECT_EQ(contentsOf(path), QByteArray("first"));
    ::chmod(QFile::encodeName(path).constData(), 0640);
    ASSERT_TRUE(writeFileAtomically(path, "second", &error));
    EXPECT_EQ(contentsOf(path), QByteArray("second"));
    // The mode was set by hand between the two writes, so the second one has to carry it over from
    // the file it replaces.
    EXPECT_EQ(fileMode(path), 0640u);
    EXPECT_EQ(entriesOf(dir.filePath(QStringLiteral("new/folder"))), QStringList({ "doc.qvlay" }));

    // Files of the data folder are for the user alone.
    const QString privateFile = dir.filePath(QStringLiteral("Recovery/copy.qvlay"));
    ASSERT_TRUE(writeFileAtomically(privateFile, "copy", &error, LinkAtName::replace));
    EXPECT_EQ(fileMode(privateFile), 0600u);
}

TEST(AtomicWrite, RefusalsLeaveTheOldFileAndNothingElse)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.qvlay"));
    putFile(path, "old");
    QString error;
    // Empty content is refused before the old file is touched, so a document is not replaced by
    // zero bytes.
    EXPECT_FALSE(writeFileAtomically(path, QByteArray(), &error));
    EXPECT_EQ(error, QStringLiteral("There is nothing to write."));
    EXPECT_EQ(contentsOf(path), QByteArray("old"));

    // A folder that cannot be made: a file stands where it should be.
    const QString blocked = dir.filePath(QStringLiteral("doc.qvlay/inner/x.qvlay"));
    // Clearing drops the message of the refusal above, so the next check sees only what this call
    // reports.
    error.clear();
    EXPECT_FALSE(writeFileAtomically(blocked, "new", &error));
    EXPECT_EQ(error, qt_error_string(ENOTDIR));
    EXPECT_EQ(contentsOf(path), QByteArray("old"));
    EXPECT_EQ(entriesOf(dir.path()), QStringList({ "doc.qvlay" }));
}

TEST(AtomicWrite, ALinkAtTheNameIsFollowedForDocumentsAndReplacedForDataFiles)
{
    const QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("elsewhere.txt"));
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    putFile(target, "target");
    ASSERT_TRUE(QFile::link(target, link));

    // Passing nullptr shows that the error text is optional. The bytes go to the target and the
    // link stays a link.
    ASSERT_TRUE(writeFileAtomically(link, "through", nullptr, LinkAtName::follow));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contentsOf(target), QByteArray("through"));

    // Here the name itself is taken over by a regular file, so the target still holds the bytes of
    // the previous step.
    ASSERT_TRUE(writeFileAtomically(link, "replaced", nullptr, LinkAtName::replace));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contentsOf(link), QByteArray("replaced"));
    EXPECT_EQ(contentsOf(target), QByteArray("through"));
    EXPECT_EQ(entriesOf(dir.path()), QStringList({ "elsewhere.txt", "link.txt" }));
}

/// A tmpfs of a few pages mounted over a temporary folder while it lives; unusable without the
/// right to mount (the build root runs the tests as root, in a mount namespace of its own).
class SmallTmpfs
{
public:
    SmallTmpfs()
    {
        // The 64 KiB are 16 pages of 4 KiB. Without the right to mount, the call returns -1 and
        // m_mounted stays false, which the tests read as a reason to skip.
        m_mounted
            = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, "size=64k") == 0;
    }
    // Unmounting must come before m_dir is destroyed, because a folder that is still a mount point
    // cannot be removed. Members are destroyed after this body, which gives that order.
    ~SmallTmpfs()
    {
        if (m_mounted)
            ::umount(QFile::encodeName(m_dir.path()).constData());
    }
    bool mounted() const { return m_mounted; }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

TEST(AtomicWrite, AFullDiskKeepsTheOldBytes)
{
    const SmallTmpfs disk;
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs the right to mount";
    const QString path = disk.filePath(QStringLiteral("doc.qvlay"));
    // The old document has to be written first, while there is still room for it.
    putFile(path, "the old document");
    // Fill what is left.
    {
        QFile filler(disk.filePath(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        // A write may only reach the buffer of QFile, so each block is flushed to make the full
        // disk show. The loop ends at the first short write or failed flush.
        while (filler.write(block) == block.size() && filler.flush()) { }
    }
    QString error;
    // The new content needs 8 pages of 4 KiB where the filler has left no room, so it cannot be
    // stored beside the old file.
    EXPECT_FALSE(writeFileAtomically(path, QByteArray(32 * 1024, 'n'), &error));
    EXPECT_EQ(error, qt_error_string(ENOSPC));
    EXPECT_EQ(contentsOf(path), QByteArray("the old document"));
    // The list holds just the two files made above, so the failed write must have removed any
    // temporary file.
    EXPECT_EQ(entriesOf(disk.path()), QStringList({ "doc.qvlay", "filler" }));
}

TEST(NewFile, CreatesOnlyNamesThatAreFreeAndRemovesWhatItCouldNotWrite)
{
    const QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("fresh.png"));
    QString error;
    EXPECT_EQ(writeNewFile(fresh, "image bytes", &error), NewFileOutcome::written);
    EXPECT_EQ(contentsOf(fresh), QByteArray("image bytes"));

    // Whatever holds the name stays as it is: a file, and a link even to nowhere.
    EXPECT_EQ(writeNewFile(fresh, "other", &error), NewFileOutcome::nameTaken);
    EXPECT_EQ(contentsOf(fresh), QByteArray("image bytes"));
    const QString target = dir.filePath(QStringLiteral("target.png"));
    const QString link = dir.filePath(QStringLiteral("link.png"));
    // The target is never created, so the link is dangling. Its name still counts as taken, and
    // the check below shows that nothing was written through it.
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_EQ(writeNewFile(link, "through", &error), NewFileOutcome::nameTaken);
    EXPECT_FALSE(QFileInfo::exists(target));

    // Unlike writeFileAtomically, this function does not make missing folders, so the absent
    // folder "no" ends in ENOENT.
    EXPECT_EQ(
        writeNewFile(dir.filePath(QStringLiteral("no/folder.png")), "x", &error), NewFileOutcome::failed);
    EXPECT_EQ(error, qt_error_string(ENOENT));

    // The mount comes last so that the checks above also run where the test is then skipped.
    const SmallTmpfs disk;
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs the right to mount";
    const QString big = disk.filePath(QStringLiteral("big.png"));
    // The content is four times the size of the disk: the file can be created, but writing it runs
    // out of space.
    EXPECT_EQ(writeNewFile(big, QByteArray(256 * 1024, 'b'), &error), NewFileOutcome::failed);
    EXPECT_EQ(error, qt_error_string(ENOSPC));
    EXPECT_TRUE(entriesOf(disk.path()).isEmpty()) << "the part written is removed";
}

TEST(RegularFile, ReadsRegularFilesWithinTheLimitAndRefusesEverythingElseAtOnce)
{
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("profile.json"));
    putFile(file, "12345");
    const QString link = dir.filePath(QStringLiteral("link.json"));
    QFile::link(file, link);
    const QString fifo = dir.filePath(QStringLiteral("fifo.json"));
    // Opening a FIFO for reading normally blocks until a writer opens it, and no writer ever comes
    // here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString fifoLink = dir.filePath(QStringLiteral("fifo-link.json"));
    QFile::link(fifo, fifoLink);

    QByteArray bytes;
    QString error;
    // The limit is inclusive: five bytes pass with a limit of 5, and the same file is refused
    // below with a limit of 4.
    EXPECT_TRUE(readRegularFile(file, 5, &bytes, &error));
    EXPECT_EQ(bytes, QByteArray("12345"));
    EXPECT_TRUE(readRegularFile(link, 5, &bytes, &error));
    EXPECT_EQ(bytes, QByteArray("12345"));

    struct Case
    {
        QString path;
        qint64 limit;
        QString error;
    };
    // A link is judged by what it leads to: the one to a regular file was read above, the one to
    // the FIFO is refused. A missing file reports the system's text.
    const Case refused[] = {
        { file, 4, QStringLiteral("The file is too large.") },
        { fifo, 100, QStringLiteral("It is not a regular file.") },
        { fifoLink, 100, QStringLiteral("It is not a regular file.") },
        { dir.path(), 100, QStringLiteral("It is not a regular file.") },
        { dir.filePath(QStringLiteral("missing.json")), 100, qt_error_string(ENOENT) },
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.path.toStdString());
        QElapsedTimer timer;
        timer.start();
        // The old bytes are put in on purpose, so the check for emptiness proves that a refusal
        // clears the output.
        bytes = "stale";
        EXPECT_FALSE(readRegularFile(c.path, c.limit, &bytes, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(bytes.isEmpty());
        EXPECT_LT(timer.elapsed(), 5000) << "a FIFO must not be waited on";
    }
}

TEST(DocumentFiles, SuffixesAndTheDialogFilter)
{
    EXPECT_EQ(documentSuffix(), QStringLiteral("qvlay"));
    EXPECT_EQ(templateSuffix(), QStringLiteral("qvlayt"));
    // Two semicolons separate the entries of a Qt dialog filter, so this string offers two
    // choices.
    EXPECT_EQ(
        fileDialogFilter(), QStringLiteral("Sellevon Documents (*.qvlay);;Sellevon Templates (*.qvlayt)"));
}

TEST(DocumentFiles, SameFileComparesCleanedOrCanonicalPathsExactly)
{
    const QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("b")));
    const QString file = dir.filePath(QStringLiteral("A.qvlay"));
    putFile(file, "x");
    const QString link = dir.filePath(QStringLiteral("b/link.qvlay"));
    QFile::link(file, link);
    // The path is taken from the current folder, so the row holds wherever the tests are started.
    const QString relative = QDir::current().relativeFilePath(file);
    struct Case
    {
        QString a;
        QString b;
        bool same;
    };
    // Names that differ only in case count as different files, and so do two empty paths, although
    // their text is equal.
    const Case cases[] = {
        { file, dir.filePath(QStringLiteral("b/../A.qvlay")), true },
        { file, relative, true },
        { file, link, true },
        { file, dir.filePath(QStringLiteral("a.QVLAY")), false },
        { dir.filePath(QStringLiteral("missing/./x.qvlay")), dir.filePath(QStringLiteral("missing/x.qvlay")),
            true },
        { dir.filePath(QStringLiteral("b\\x.qvlay")), dir.filePath(QStringLiteral("b/x.qvlay")), false },
        { QString(), QString(), false },
    };
    // The rows share one check, so both paths are printed to tell which pair failed.
    for (const Case& c : cases)
        EXPECT_EQ(sameFile(c.a, c.b), c.same) << c.a.toStdString() << " ~ " << c.b.toStdString();
}

} // namespace
