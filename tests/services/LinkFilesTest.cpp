/*
 * Checks the helpers that turn a link into a status key and a stored name into a safe file name,
 * then looks names up in a real folder tree. The string helpers are fed fixed inputs and touch no
 * disk. The tree is built anew for each lookup test by the fixture's constructor, in a temporary
 * folder, and FolderFileNames walks it when constructed and answers find() afterwards.
 */
#include "services/links/LinkFiles.h"

#include "model/ImageLink.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace qv::services;

TEST(LinkFiles, StatusKeysTellPathsApartByLetterCase)
{
    qv::model::ImageLink upper;
    upper.absolutePath = QStringLiteral("/img/./Logo.png");
    qv::model::ImageLink lower;
    lower.absolutePath = QStringLiteral("/img/logo.png");
    EXPECT_EQ(linkStatusKey(upper), QStringLiteral("/img/Logo.png"));
    EXPECT_NE(linkStatusKey(upper), linkStatusKey(lower));
    // The absolute path stays set here, so the last check shows that the embedded id takes
    // precedence over the path.
    lower.embedded = true;
    lower.embeddedId = 42;
    EXPECT_EQ(linkStatusKey(lower), QStringLiteral("embedded:42"));
}

TEST(LinkFiles, SafeFileNamesKeepOnlyTheLastComponentWithoutReservedCharacters)
{
    // A backslash separates components just as a slash does, and each reserved or control
    // character becomes one underscore: the three after "here" give "___". A name whose last
    // component is empty, "." or ".." gives an empty string.
    const struct
    {
        QString name;
        QString safe;
    } cases[] = {
        { QStringLiteral("photo 1.jpg"), QStringLiteral("photo 1.jpg") },
        { QStringLiteral("../../etc/passwd"), QStringLiteral("passwd") },
        { QStringLiteral("C:\\Users\\me\\pic.png"), QStringLiteral("pic.png") },
        { QStringLiteral("/absolute/name.tif"), QStringLiteral("name.tif") },
        { QStringLiteral("a<b>c:d\"e|f?g*.png"), QStringLiteral("a_b_c_d_e_f_g_.png") },
        { QString::fromUtf16(u"tab\there\u0001\u007f\u0085.png"), QStringLiteral("tab_here___.png") },
        { QString::fromUtf16(u"Ünïcödé 写真.jpg"), QString::fromUtf16(u"Ünïcödé 写真.jpg") },
        { QStringLiteral("."), QString() },
        { QStringLiteral(".."), QString() },
        { QStringLiteral("folder/.."), QString() },
        { QStringLiteral("folder/"), QString() },
        { QString(), QString() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(safeFileName(c.name), c.safe) << c.name.toStdString();
}

/// A folder tree to look names up in.
class FolderNamesTest : public ::testing::Test
{
protected:
    FolderNamesTest()
    {
        for (const char* name : { "top.png", "Logo.png", "logo.png", "both.png", "sub/both.png",
                 "sub/Photo.JPG", "sub/x/deep.png", "sub/a/twice.png", "sub/b/twice.png", ".hidden.png",
                 "elsewhere/linked.png" })
            put(QLatin1String(name));
        // A link to a folder outside the tree and one back to its top: neither is followed.
        QFile::link(dir.filePath(QStringLiteral("elsewhere")), root(QStringLiteral("sub/out")));
        // A walk that followed this link would come back to the top again and again.
        QFile::link(root(QString()), root(QStringLiteral("sub/loop")));
        // A link to a file, unlike one to a folder, is found, and under its own path rather than
        // its target's.
        QFile::link(root(QStringLiteral("top.png")), root(QStringLiteral("alias.png")));
        ::mkfifo(QFile::encodeName(root(QStringLiteral("pipe.png"))).constData(), 0600);
    }

    QString root(const QString& name) const
    {
        // Cleaning drops the slash that an empty name leaves at the end, so the results compare
        // equal as plain strings.
        return QDir::cleanPath(dir.filePath(QStringLiteral("root/") + name));
    }
    // A void function of its own because ASSERT_TRUE returns from its caller, which a constructor
    // does not allow.
    void put(const QString& name)
    {
        // "elsewhere" lies beside the root, so its file can be reached from the tree through the
        // link sub/out alone.
        const QString path = name.startsWith(u"elsewhere") ? dir.filePath(name) : root(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

    QTemporaryDir dir;
};

TEST_F(FolderNamesTest, ExactNamesFirstNearestTheFolderAndLetterCaseOnlyWhenUnambiguous)
{
    // With true the subfolders are walked too. "both.png" exists at the top and in sub, and the
    // top one wins; "twice.png" exists at equal depth in sub/a and sub/b, and sub/a wins.
    const FolderFileNames deep(root(QString()), true);
    EXPECT_FALSE(deep.isCut());
    const struct
    {
        const char* name;
        QString found;
    } cases[] = {
        { "top.png", root(QStringLiteral("top.png")) },
        { "logo.png", root(QStringLiteral("logo.png")) },
        { "Logo.png", root(QStringLiteral("Logo.png")) },
        { "LOGO.PNG", QString() }, // two spellings: no choice is made
        { "photo.jpg", root(QStringLiteral("sub/Photo.JPG")) },
        { "both.png", root(QStringLiteral("both.png")) },
        { "BOTH.PNG", root(QStringLiteral("both.png")) },
        { "deep.png", root(QStringLiteral("sub/x/deep.png")) },
        { "twice.png", root(QStringLiteral("sub/a/twice.png")) },
        { "alias.png", root(QStringLiteral("alias.png")) },
        { "linked.png", QString() }, // behind a link to a folder
        { ".hidden.png", QString() },
        { "pipe.png", QString() },
        { "missing.png", QString() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(deep.find(QLatin1String(c.name)), c.found) << c.name;

    const FolderFileNames flat(root(QString()), false);
    EXPECT_EQ(flat.find(QStringLiteral("top.png")), root(QStringLiteral("top.png")));
    // The deep walk finds this name in sub, so the empty result comes from staying at the top
    // level.
    EXPECT_TRUE(flat.find(QStringLiteral("photo.jpg")).isEmpty());
    EXPECT_TRUE(FolderFileNames(QString(), true).find(QStringLiteral("top.png")).isEmpty());
}

TEST_F(FolderNamesTest, TheWalkStopsAtItsLimitAndSaysSo)
{
    // The tree holds ten written files, well over a limit of 3 and well under 1000.
    const FolderFileNames cut(root(QString()), true, 3);
    EXPECT_TRUE(cut.isCut());
    EXPECT_FALSE(FolderFileNames(root(QString()), true, 1000).isCut());
}

} // namespace
