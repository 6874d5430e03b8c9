// Whole files written atomically: the old file or the whole new one, never a part, never nothing,
// never through a link of the data folder, and a full disk named as the reason.

#include "io/files/AtomicWrite.h"

#include "SmallTmpfs.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <random>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace qv::io;
using qv::test::SmallTmpfs;

// A missing or unreadable file gives the same empty bytes as an empty file, so a test that must
// tell these apart also asks whether the file exists and how large it is.
QByteArray bytesOfFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void putBytes(const QString& path, const QByteArray& bytes)
{
    // WriteOnly truncates and writes in place, so this sets up the old file without using the code
    // under test. A failed ASSERT here leaves only this helper: the test is marked as failed, but
    // the caller goes on.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The permission bits of the entry itself: lstat does not follow a link. The mask drops the file
// type and keeps the rest, so a regular file's 0100640 comes back as 0640. If lstat fails, the
// zeroed struct gives 0, which matches none of the modes expected below.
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
    // Hidden entries matter because the temporary names used below begin with a dot, and System
    // adds links that point nowhere. Sorting by name fixes the order, so the result can be
    // compared with a literal list.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(AtomicWrite, WritesIntoANewFolderAndReplacesAFileKeepingItsPermissions)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new/folder/doc.qvlay"));
    QString error;
    // Neither "new" nor "new/folder" exists yet; with the default options the write makes both.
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
    // The name is made of one-byte characters, so its length in characters is also its length in
    // bytes. One more character would push the temporary name over the limit, although the final
    // name alone would still fit.
    EXPECT_TRUE(writeFileAtomically(longest, "long", &error)) << error.toStdString();
    EXPECT_EQ(bytesOfFile(longest), QByteArray("long"));
}

TEST(AtomicWrite, RefusalsLeaveTheOldFileAndNothingElse)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.qvlay"));
    putBytes(path, "old");
    QString error;
    // Empty bytes are refused by default, so a caller whose data came out empty does not wipe the
    // old file. The end of this test shows the option that permits them.
    EXPECT_FALSE(writeFileAtomically(path, QByteArray(), &error));
    EXPECT_EQ(error, QStringLiteral("There is nothing to write."));
    EXPECT_EQ(bytesOfFile(path), QByteArray("old"));

    // One refused write: the path and options to use, and the errno whose system text must come
    // back as the message. Comparing with qt_error_string keeps the check independent of the
    // system's language.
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
        // Without this, the message of the case before could stand in for one that was never set.
        error.clear();
        EXPECT_FALSE(writeFileAtomically(c.path, "new", &error, c.options)) << c.what;
        EXPECT_EQ(error, qt_error_string(c.reason)) << c.what;
    }
    // The listing also shows that the refused write did not make the folder "gone" on its way to
    // failing.
    EXPECT_EQ(bytesOfFile(path), QByteArray("old"));
    EXPECT_EQ(everythingIn(dir.path()), QStringList({ "doc.qvlay" }));

    // A name holding a NUL character would write the file it is cut to.
    const QString cut = path + QChar(u'\0') + QStringLiteral(".pdf");
    // System calls take the name as a C string, which ends at the NUL: "doc.qvlay", NUL, ".pdf"
    // would reach them as "doc.qvlay" and replace the old file. In the same way the next call
    // would create "fresh".
    EXPECT_FALSE(writeFileAtomically(cut, "new", &error));
    EXPECT_EQ(error, QStringLiteral("The file name holds a NUL character."));
    EXPECT_EQ(qv::io::writeNewFile(dir.filePath(QStringLiteral("fresh")) + QChar(u'\0'), "new", &error),
        qv::io::NewFileOutcome::failed);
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
    // The flag is set before the call, so the outcome does not depend on timing. The options hold
    // only a pointer to it, so it must outlive the write.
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

TEST(AtomicSaveFile, PartsWrittenCanBeReadBackAndAreInPlaceOnlyOnceCommitted)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.pdf"));
    putBytes(path, "the old book");
    const QByteArray first(70000, 'a');
    const QByteArray second = "and the rest";
    {
        AtomicSaveFile file;
        QString error;
        ASSERT_TRUE(file.open(path, {}, &error)) << qPrintable(error);
        EXPECT_TRUE(file.write(first));
        EXPECT_TRUE(file.write(second));
        // 70000 and 12 bytes: the size counts both parts, 70012, before anything is committed.
        EXPECT_EQ(file.size(), first.size() + second.size());
        QByteArray readBack(second.size(), Qt::Uninitialized);
        // Reading at offset 70000 through the writer's own descriptor finds the second part only
        // if it has already been handed to the system. pread does not move the file position, so
        // later writes would still go to the end.
        ASSERT_EQ(::pread(file.descriptor(), readBack.data(), size_t(readBack.size()), first.size()),
            ssize_t(second.size()));
        EXPECT_EQ(readBack, second);
        // Until it is committed, the folder holds the old file alone.
        EXPECT_EQ(everythingIn(dir.path()), QStringList { QStringLiteral("book.pdf") });
        EXPECT_EQ(bytesOfFile(path), QByteArray("the old book"));
        // Destroyed without a commit: nothing changes.
    }
    EXPECT_EQ(bytesOfFile(path), QByteArray("the old book"));
    EXPECT_EQ(everythingIn(dir.path()), QStringList { QStringLiteral("book.pdf") });

    AtomicSaveFile file;
    QString error;
    ASSERT_TRUE(file.open(path, {}, &error));
    file.write(first);
    file.write(second);
    ASSERT_TRUE(file.commit(&error)) << qPrintable(error);
    EXPECT_EQ(bytesOfFile(path), first + second);
    EXPECT_EQ(everythingIn(dir.path()), QStringList { QStringLiteral("book.pdf") });
    // Committed, it is no longer the writer's: a discard leaves it.
    file.discard();
    EXPECT_EQ(bytesOfFile(path), first + second);

    // A file that was made but never written is refused, as empty bytes are.
    AtomicSaveFile empty;
    // Opening a writer on an existing name does not touch the file there; only a commit may
    // replace it, and this one is refused.
    ASSERT_TRUE(empty.open(path, {}, &error));
    EXPECT_FALSE(empty.commit(&error));
    EXPECT_EQ(error, QStringLiteral("There is nothing to write."));
    EXPECT_EQ(bytesOfFile(path), first + second);
    EXPECT_EQ(everythingIn(dir.path()), QStringList { QStringLiteral("book.pdf") });
}

TEST(AtomicSaveFile, AFlushStartedEarlyKeepsWhatFollowsItAndLeavesNothingWhenDiscarded)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.pdf"));
    const QByteArray first(200000, 'a');
    const QByteArray later = "written while the flush ran";
    QString error;
    {
        // Bytes written after the flush started are flushed by the commit and put in place too.
        AtomicSaveFile file;
        ASSERT_TRUE(file.open(path, {}, &error)) << qPrintable(error);
        ASSERT_TRUE(file.write(first));
        file.startFlush();
        file.startFlush(); // a second start while one runs changes nothing
        // These bytes come after the flush was started, so that flush cannot be relied on to cover
        // them. The commit has to flush again before it puts the file in place.
        ASSERT_TRUE(file.write(later));
        ASSERT_TRUE(file.commit(&error)) << qPrintable(error);
    }
    EXPECT_EQ(bytesOfFile(path), first + later);
    {
        // Discarded while its flush may still run: the old file stays, the new one goes.
        AtomicSaveFile file;
        ASSERT_TRUE(file.open(path, {}, &error));
        ASSERT_TRUE(file.write("replacement"));
        file.startFlush();
    }
    // Checked outside the block, because the writer's destructor is what discards the new file.
    EXPECT_EQ(bytesOfFile(path), first + later);
    EXPECT_EQ(everythingIn(dir.path()), QStringList { QStringLiteral("book.pdf") });
}

TEST(AtomicWrite, AFileTheUserMayNotWriteIsLeftAlone)
{
    // Permission bits do not hold the superuser back, so the refusal below could not be seen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser may write every file";
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked.pdf"));
    putBytes(path, "old");
    ::chmod(QFile::encodeName(path).constData(), 0444);
    QString error;
    // Replacing a file by rename needs write permission on the folder only, which the user has
    // here. The system alone would therefore let the locked file be replaced; the writer itself
    // has to respect the file's mode and report EACCES.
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

    // The error pointer may be null when the caller does not want the message.
    ASSERT_TRUE(writeFileAtomically(link, "through", nullptr, LinkAtName::follow));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(bytesOfFile(target), QByteArray("through"));

    // The link itself gives way to a regular file, and the target keeps "through" from the step
    // before. Data files use this so that a link placed at their name cannot send the write
    // elsewhere.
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
    // The old file has to be written before the disk is filled, while there is still room for it.
    putBytes(path, "the old document");
    // Room for a part of the file: the system takes what fits, and names its reason only when it
    // is asked for the rest.
    for (const qint64 room : { 0, 8192 }) {
        // With room 0 not even the first bytes fit. With 8192 a quarter of the 32768 bytes can be
        // taken, so a short write has to be continued until ENOSPC appears, and must not pass for
        // a success.
        SCOPED_TRACE(room);
        disk.fill(room);
        QString error;
        EXPECT_FALSE(writeFileAtomically(path, QByteArray(32 * 1024, 'n'), &error));
        EXPECT_EQ(error, qt_error_string(ENOSPC));
        EXPECT_EQ(bytesOfFile(path), QByteArray("the old document"));
        // The "filler" entry is what takes up the disk's space; beside it only the old document
        // may remain.
        EXPECT_EQ(everythingIn(disk.path()), QStringList({ "doc.qvlay", "filler" }));
    }
}

TEST(AtomicWrite, AWriterKilledAtAnyMomentLeavesTheWholeFileOrNothing)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page_1.png"));
    const QByteArray bytes(16 << 20, 'p');
    // The child ends with _exit and never returns into the test, where leaving the scope would
    // remove the temporary folder under the parent. It also skips the exit handlers, which could
    // print buffered output copied from the parent a second time.
    const auto writeInChild = [&] {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(writeFileAtomically(path, bytes, nullptr) ? 0 : 1);
        return child;
    };
    // How long a write takes in a child, fork included: the kills land within half as much again.
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 3; ++i) {
        const pid_t child = writeInChild();
        ASSERT_GT(child, 0);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // Each timed run starts from an empty folder, as the killed ones do.
        QFile::remove(path);
    }
    // Nanoseconds for three runs, divided by 3000, are microseconds for one: 90 ms in total gives
    // 30000, so the kills fall between 0 and 45000. The floor of 1000 keeps the range usable when
    // a write is very quick.
    const qint64 writeMicros = std::max<qint64>(timer.nsecsElapsed() / 3000, 1000);
    // A fixed seed: a failure comes back with the same moments.
    std::mt19937 random(20260614);
    std::uniform_int_distribution<qint64> moment(0, writeMicros * 3 / 2);
    int completed = 0;
    int interrupted = 0;
    for (int i = 0; i < 40; ++i) {
        // A child that has already finished stays a zombie until waitpid collects it, so its pid
        // is not reused and a late kill hits nobody else.
        const pid_t child = writeInChild();
        ASSERT_GT(child, 0);
        ::usleep(useconds_t(moment(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const QStringList left = everythingIn(dir.path());
        // Nothing, hidden entries included: the writer died before the file had its name, and its
        // unfinished bytes went with it.
        if (left.isEmpty()) {
            ++interrupted;
            continue;
        }
        ASSERT_EQ(left, QStringList { QStringLiteral("page_1.png") }) << "kill " << i;
        ASSERT_EQ(QFileInfo(path).size(), bytes.size()) << "kill " << i;
        ++completed;
        // Otherwise this whole file would still be there in the next round and be counted as
        // completed even if that writer was killed at once.
        QFile::remove(path);
    }
    // Both outcomes have to occur at least once; if all kills came too early or too late, the loop
    // would have shown nothing about the moments between.
    EXPECT_GT(completed, 0) << "a write takes " << writeMicros << " us";
    EXPECT_GT(interrupted, 0) << "a write takes " << writeMicros << " us";
}

/// A file at `path` last written `ageSeconds` ago.
void putAgedFile(const QString& path, int ageSeconds)
{
    putBytes(path, "half written");
    QFile file(path);
    // The time is set after the content, since writing sets it to now. ReadWrite keeps the bytes,
    // where WriteOnly would truncate the file.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
}

TEST(AbandonedTemporaries, OnlyNewFilesWhoseWriterIsGoneAreRemoved)
{
    const QTemporaryDir dir;
    // The shape of a temporary name: a dot, the final name, another dot, lower-case letters and
    // digits, then ".tmp".
    const QString abandoned = dir.filePath(QStringLiteral(".doc.qvlay.k3x9q2.tmp"));
    const QString held = dir.filePath(QStringLiteral(".lock.lock.zz01.tmp"));
    const QString fresh = dir.filePath(QStringLiteral(".copy.qvlay.a1.tmp"));
    putAgedFile(abandoned, 60);
    putAgedFile(held, 60);
    putAgedFile(fresh, 0);
    // Not new files of a write, whatever their age: other names, a link, a folder.
    const QStringList others { QStringLiteral("doc.qvlay.k3x9q2.tmp"), QStringLiteral(".doc.qvlay.k3-x9.tmp"),
        QStringLiteral(".doc.qvlay.UPPER.tmp"), QStringLiteral(".doc.qvlay.k3x9q2.tmp.part") };
    // Each name breaks the pattern in one place: no leading dot, a hyphen in the random part,
    // capitals there, or text after ".tmp". They are aged like the abandoned file, so only the
    // name can spare them.
    for (const QString& other : others)
        putAgedFile(dir.filePath(other), 60);
    ASSERT_TRUE(QFile::link(abandoned, dir.filePath(QStringLiteral(".link.qvlay.b2.tmp"))));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral(".folder.qvlay.c3.tmp")));

    // A process still writing holds its file's lock, which goes with the process however it ends.
    int ready[2];
    // The pipe tells the parent when the lock is held. Without that wait the clean-up could run
    // first and remove the file as abandoned.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        // The child opens the file itself: a flock belongs to the open file, so a descriptor
        // inherited from the parent would keep the lock alive after the child's death.
        const int fd = ::open(QFile::encodeName(held).constData(), O_RDWR);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(ready[1], "!", 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause(); // until killed
    }
    char mark = 0;
    ASSERT_EQ(::read(ready[0], &mark, 1), 1);

    // One of the three matching files goes: "held" is kept by its lock and "fresh" by its age.
    EXPECT_EQ(removeAbandonedTemporaries(dir.path()), 1);
    EXPECT_FALSE(QFileInfo::exists(abandoned));
    EXPECT_TRUE(QFileInfo::exists(held));
    EXPECT_TRUE(QFileInfo::exists(fresh));
    for (const QString& other : others)
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(other))) << other.toStdString();
    // Its target has just been removed, so exists(), which follows links, would be false even
    // though the link is still there.
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral(".link.qvlay.b2.tmp"))).isSymLink());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral(".folder.qvlay.c3.tmp"))).isDir());

    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // The writer has been killed and waited for, so its lock is gone and its file now counts as
    // abandoned. "fresh" is still too young.
    EXPECT_EQ(removeAbandonedTemporaries(dir.path()), 1);
    EXPECT_FALSE(QFileInfo::exists(held));
    EXPECT_EQ(removeAbandonedTemporaries(dir.path(), 0), 1) << "a file just written, when no age is asked";
    EXPECT_FALSE(QFileInfo::exists(fresh));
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
    // The link pointed at a name that did not exist. Had the write gone through it, the target
    // would have been created.
    EXPECT_FALSE(QFileInfo::exists(target));

    EXPECT_EQ(
        writeNewFile(dir.filePath(QStringLiteral("no/folder.png")), "x", &error), NewFileOutcome::failed);
    // Unlike writeFileAtomically with its default options, writeNewFile does not make missing
    // folders.
    EXPECT_EQ(error, qt_error_string(ENOENT));

    const SmallTmpfs disk;
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs the right to mount";
    const QString big = disk.filePath(QStringLiteral("big.png"));
    // Nothing fills the disk beforehand, so the 256 KiB must exceed its whole capacity for this to
    // fail.
    EXPECT_EQ(writeNewFile(big, QByteArray(256 * 1024, 'b'), &error), NewFileOutcome::failed);
    EXPECT_EQ(error, qt_error_string(ENOSPC));
    EXPECT_TRUE(everythingIn(disk.path()).isEmpty()) << "the part written is removed";
}

} // namespace
