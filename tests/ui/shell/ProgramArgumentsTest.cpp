/*
 * Checks how command-line arguments become document paths, against real files in a temporary
 * folder that is made current so that bare names resolve there. The fixture changes the working
 * directory of the whole process and puts it back after each test. The last test needs no such
 * files and looks at the documents folder instead.
 */
#include "services/settings/AppPaths.h"
#include "ui/shell/startup/ProgramArguments.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

/// A folder of files named like command-line arguments, and the folder it was current in.
class ArgumentFiles : public ::testing::Test
{
protected:
    ArgumentFiles()
        : m_previous(QDir::currentPath())
    {
        // The file with a leading dash does exist, so leaving it out or unchanged must come from
        // its name and not from a failed lookup.
        for (const char* name : { "A.QVLAY", "b.qvlay", "form.qvlayt", "a.qvlay.bak", "-x.qvlay", "notes.txt" }) {
            QFile file(folder.filePath(QLatin1String(name)));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        QDir::setCurrent(folder.path());
    }
    // The destructor body runs before the members are destroyed, so the process has left the
    // folder when QTemporaryDir removes it; some platforms refuse to delete a current directory.
    ~ArgumentFiles() override { QDir::setCurrent(m_previous); }

    QString path(const char* name) const { return QFileInfo(folder.filePath(QLatin1String(name))).absoluteFilePath(); }

    QTemporaryDir folder;

private:
    QString m_previous;
};

TEST_F(ArgumentFiles, OnlyExistingDocumentsAndTemplatesAreOpenedInOrder)
{
    // The suffix matches in either case, and b.qvlay, given twice, comes back twice: duplicates
    // are kept.
    const QStringList arguments { QStringLiteral("b.qvlay"), QStringLiteral("A.QVLAY"), QStringLiteral("a.qvlay.bak"),
        QStringLiteral("-x.qvlay"), QStringLiteral("missing.qvlay"), QStringLiteral("notes.txt"),
        QStringLiteral("form.qvlayt"), QStringLiteral("b.qvlay"), QStringLiteral("--activation-token=t") };
    // The first entry is the program, whatever it is called.
    EXPECT_EQ(qv::ui::collectDocumentArguments(QStringList { QStringLiteral("b.qvlay") } + arguments),
        QStringList({ path("b.qvlay"), path("A.QVLAY"), path("form.qvlayt"), path("b.qvlay") }));
}

TEST_F(ArgumentFiles, ExistingArgumentsAreMadeAbsoluteBeforeTheyTravel)
{
    // Here notes.txt is made absolute although it is no document, while the program name, the
    // dashed name and the missing file stay as given.
    const QStringList arguments { QStringLiteral("prog"), QStringLiteral("b.qvlay"), QStringLiteral("-x.qvlay"),
        QStringLiteral("missing.qvlay"), QStringLiteral("notes.txt") };
    EXPECT_EQ(qv::ui::absoluteArguments(arguments),
        QStringList({ QStringLiteral("prog"), path("b.qvlay"), QStringLiteral("-x.qvlay"),
            QStringLiteral("missing.qvlay"), path("notes.txt") }));
}

TEST(ProgramFolders, HermeticDocumentsLiveInTheSettingsFolder)
{
    // Without this variable the folder asked for below would not be tied to the test's own
    // settings, so the test stops here.
    ASSERT_FALSE(qEnvironmentVariableIsEmpty(qv::services::AppPaths::kSettingsDirVariable));
    const QString documents = qv::ui::documentsFolder();
    EXPECT_EQ(documents, qv::services::AppPaths::dataDir() + QStringLiteral("/Documents"));
    EXPECT_TRUE(QFileInfo(documents).isDir());
}

} // namespace
