/*
 * Checks the suffixes, the file dialog filter and the test for two paths naming the same file. The
 * path test puts a real file and a symbolic link into a temporary folder, then runs a table of
 * path pairs through sameFile.
 */
#include "services/files/DocumentFiles.h"

#include "ServicesFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace qv::services;
using qv::test::putFile;

TEST(DocumentFiles, SuffixesAndTheDialogFilter)
{
    EXPECT_EQ(documentSuffix(), QStringLiteral("qvlay"));
    EXPECT_EQ(templateSuffix(), QStringLiteral("qvlayt"));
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
    const QString relative = QDir::current().relativeFilePath(file);
    struct Case
    {
        QString a;
        QString b;
        bool same;
    };
    // The link row can match only by canonical paths, while the missing file has none and matches
    // by cleaning: missing/./x.qvlay becomes missing/x.qvlay. On Unix a backslash is an ordinary
    // character of a name, not a separator.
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
    for (const Case& c : cases)
        EXPECT_EQ(sameFile(c.a, c.b), c.same) << c.a.toStdString() << " ~ " << c.b.toStdString();
}

} // namespace
