// Reading a file to be placed as text: only regular files, never past the size limit.

#include "io/textimport/decoding/TextImportFile.h"

#include "TextImportFixtures.h"

#include <sys/stat.h>

using namespace qv::io;

namespace {

// Runs readTextImportFile on real paths: files written into the fixture's folder, entries of /proc
// and /dev, a FIFO, a folder and a missing name. The three results are checked together: success
// clears the error, and a refusal leaves the bytes empty. The outputs often hold stale values
// beforehand, so a call that forgets to reset them fails here.
class ImportFileTest : public qv::test::TextImportFolderTest
{
};

} // namespace

TEST_F(ImportFileTest, ReadsARegularFileUpToTheLimit)
{
    // The limit is inclusive: ten bytes pass with a limit of 10 and fail with 9, where the earlier
    // content of bytes must go too.
    const QString path = write(QStringLiteral("ten.txt"), "0123456789");
    QByteArray bytes;
    QString error = QStringLiteral("stale");
    EXPECT_TRUE(readTextImportFile(path, &bytes, &error, 10));
    EXPECT_EQ(bytes, QByteArray("0123456789"));
    EXPECT_TRUE(error.isEmpty());

    EXPECT_FALSE(readTextImportFile(path, &bytes, &error, 9));
    EXPECT_EQ(error, QStringLiteral("The file is too large to import as text"));
    EXPECT_TRUE(bytes.isEmpty());

    // An empty file is a success, so empty bytes alone don't signal failure; only the return value
    // does.
    EXPECT_TRUE(readTextImportFile(write(QStringLiteral("empty.txt"), {}), &bytes, &error));
    EXPECT_TRUE(bytes.isEmpty());
}

TEST_F(ImportFileTest, AFileWhoseSizeSaysNothingIsReadToItsEnd)
{
    // Files of /proc report a size of 0 but have content; reading stops at the limit all the same.
    QByteArray bytes;
    QString error;
    ASSERT_TRUE(readTextImportFile(QStringLiteral("/proc/self/status"), &bytes, &error));
    EXPECT_TRUE(bytes.startsWith("Name:"));
    EXPECT_FALSE(readTextImportFile(QStringLiteral("/proc/self/status"), &bytes, &error, 16));
    EXPECT_EQ(error, QStringLiteral("The file is too large to import as text"));
}

TEST_F(ImportFileTest, RefusesWhatIsNoRegularFileWithoutReadingIt)
{
    // Nobody writes to this pipe, so a plain blocking open would wait forever: a regression shows
    // as a hanging test.
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    const QList<std::pair<QString, QString>> cases {
        { fifo, QStringLiteral("Cannot open %1: It is not a regular file.").arg(fifo) },
        { QStringLiteral("/dev/zero"), QStringLiteral("Cannot open /dev/zero: It is not a regular file.") },
        { dir.path(), QStringLiteral("Cannot open %1: It is not a regular file.").arg(dir.path()) },
        { missing, QStringLiteral("Cannot open %1: No such file or directory").arg(missing) },
    };
    for (const auto& [path, message] : cases) {
        QByteArray bytes = "stale";
        QString error;
        EXPECT_FALSE(readTextImportFile(path, &bytes, &error)) << path.toStdString();
        EXPECT_EQ(error, message);
        EXPECT_TRUE(bytes.isEmpty());
    }
}
