/*
 * Checks the path helpers for linked files: the root a path belongs to, the relative path from a
 * document folder to a file, and the size and time read from disk. The first two run on plain
 * strings from tables, while the last needs a real file in a temporary folder.
 */
#include "io/placing/LinkPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace qv::io;

TEST(LinkPaths, RootOfDrivesSharesAndPosixPaths)
{
    // Roots come back in lower case and without a trailing slash, except for the POSIX root
    // itself. A server without a share is its own root.
    const struct
    {
        const char* path;
        const char* root;
    } cases[] = {
        {"C:/Images/a.png", "c:"},
        {"d:/a.png", "d:"},
        {"//Server/Share/images/a.png", "//server/share"},
        {"//Server/Share", "//server/share"},
        {"//Server", "//server"},
        {"/home/user/a.png", "/"},
        {"/", "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pathRoot(QString::fromLatin1(c.path)), QString::fromLatin1(c.root)) << c.path;
    // The same drive or share written in another case is the same root.
    EXPECT_EQ(pathRoot(QStringLiteral("c:/x")), pathRoot(QStringLiteral("C:/y")));
    EXPECT_EQ(pathRoot(QStringLiteral("//SERVER/share/x")), pathRoot(QStringLiteral("//server/SHARE/y")));
    EXPECT_NE(pathRoot(QStringLiteral("//server/one/x")), pathRoot(QStringLiteral("//server/two/x")));
}

TEST(LinkPaths, RelativePathFromTheDocumentFolder)
{
    // Both paths are cleaned before comparison, so doubled slashes, "." and ".." do not count as
    // folders: /work//doc is two levels deep. An empty folder or file gives an empty result.
    const struct
    {
        const char* folder;
        const char* file;
        const char* relative;
    } cases[] = {
        {"/work/doc", "/work/doc/images/a.png", "images/a.png"},
        {"/work/doc", "/work/images/a.png", "../images/a.png"},
        {"/work/doc/", "/work/doc/./sub/../a.png", "a.png"},
        {"/work//doc", "/other/a.png", "../../other/a.png"},
        {"", "/work/a.png", ""},
        {"/work", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(relativeLinkPath(QString::fromLatin1(c.folder), QString::fromLatin1(c.file)),
            QString::fromLatin1(c.relative))
            << c.folder << " " << c.file;
}

TEST(LinkPaths, FactsOfRegularFilesOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("a.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("12345");
    file.close();
    // The folder must exist, because the path below passes through sub/.. and POSIX systems
    // resolve each part on disk.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));

    const LinkedFileFacts facts = linkedFileFacts(dir.path() + QStringLiteral("/./sub/../a.png"));
    EXPECT_EQ(facts.absolutePath, QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    EXPECT_EQ(facts.fileSize, 5);
    EXPECT_EQ(facts.modifiedMs, QFileInfo(path).lastModified(QTimeZone::UTC).toMSecsSinceEpoch());
    EXPECT_GT(facts.modifiedMs, 0);

    const LinkedFileFacts none;
    // -1 tells "no file" apart from an empty file, whose size is 0.
    EXPECT_EQ(none.fileSize, -1);
    EXPECT_EQ(none.modifiedMs, 0);
    // An empty path, a folder, a missing file and a device must all equal the default value.
    for (const QString& other : {QString(), dir.path(), dir.filePath(QStringLiteral("missing.png")),
             QStringLiteral("/dev/null")})
        EXPECT_EQ(linkedFileFacts(other), none) << other.toStdString();
}
