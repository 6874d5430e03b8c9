// `cmake --install` of this build into a temporary prefix, checked as a desktop takes it: the two
// programs, the desktop entry (desktop-file-validate), the MIME types (update-mime-database, then
// the database it made asked about documents and templates) and the icons, all named by the id the
// window gives itself.

#include "OracleProcess.h"

#include "ui/shell/startup/ProgramIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

/// The sizes of the hicolor theme the install holds, and the MIME types of the two files.
const QList<int> kIconSides { 16, 22, 24, 32, 48, 64, 128, 256, 512 };
const QString kDocumentType = QStringLiteral("application/x-qvlay+json");
const QString kTemplateType = QStringLiteral("application/x-qvlay-template+json");

/// A prefix with this build installed into it.
class Install : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_prefix.isValid());
        QString output;
        ASSERT_EQ(runOracle(QStringLiteral(QV_CMAKE_COMMAND),
                      { QStringLiteral("--install"), QStringLiteral(QV_BUILD_DIR), QStringLiteral("--prefix"),
                          m_prefix.path() },
                      &output),
            0)
            << output.toStdString();
        qv::ui::setProgramIdentity();
    }

    /// A path under the prefix.
    QString installed(const QString& relative) const { return m_prefix.filePath(relative); }
    /// The installed desktop entry of the id the window names.
    QString desktopEntry() const
    {
        return installed(QStringLiteral("share/applications/") + QGuiApplication::desktopFileName()
            + QStringLiteral(".desktop"));
    }
    /// A key of the entry's "Desktop Entry" group.
    QString entryValue(const QString& key) const
    {
        QFile file(desktopEntry());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QString prefix = key + QLatin1Char('=');
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(prefix))
                return line.mid(prefix.size());
        }
        return {};
    }

private:
    QTemporaryDir m_prefix;
};

TEST_F(Install, TheWindowsIdIsAReverseDomainNameThatNamesTheEntryAndTheIcons)
{
    const QString domain = QCoreApplication::organizationDomain();
    const QString id = QGuiApplication::desktopFileName();
    ASSERT_FALSE(domain.isEmpty());
    // A placeholder domain names no maker, and a desktop would file the program under it.
    for (const char* placeholder : { ".invalid", ".example", ".test", ".localhost" })
        EXPECT_FALSE(domain.endsWith(QLatin1String(placeholder))) << domain.toStdString();
    QStringList labels = domain.split(QLatin1Char('.'));
    std::reverse(labels.begin(), labels.end());
    EXPECT_EQ(id, QString(labels.join(QLatin1Char('.')) + QStringLiteral(".Sellevon")));

    EXPECT_TRUE(QFileInfo(desktopEntry()).isFile()) << desktopEntry().toStdString();
    EXPECT_EQ(entryValue(QStringLiteral("Icon")), id);
    EXPECT_TRUE(QFileInfo(installed(QStringLiteral("share/mime/packages/%1.xml").arg(id))).isFile());
    EXPECT_TRUE(QFileInfo(installed(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(id))).isFile());
    for (const int side : kIconSides) {
        const QString path = installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(side).arg(id));
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), QByteArray("png")) << path.toStdString();
        EXPECT_EQ(reader.size(), QSize(side, side)) << path.toStdString();
    }
}

TEST_F(Install, BothProgramsAndAValidDesktopEntryForDocumentsAndTemplates)
{
    for (const char* program : { "QuorvaneSellevon", "sellevon-cli" }) {
        const QFileInfo file(installed(QStringLiteral("bin/") + QLatin1String(program)));
        EXPECT_TRUE(file.isFile() && file.isExecutable()) << program;
    }
    QString output;
    EXPECT_EQ(runOracle(QStringLiteral("desktop-file-validate"), { desktopEntry() }, &output), 0);
    // Hints and warnings are printed, errors too; a clean entry prints nothing.
    EXPECT_TRUE(output.trimmed().isEmpty()) << output.toStdString();
    EXPECT_EQ(entryValue(QStringLiteral("Exec")), QStringLiteral("QuorvaneSellevon %F"));
    EXPECT_EQ(entryValue(QStringLiteral("MimeType")), kDocumentType + u';' + kTemplateType + u';');
}

TEST_F(Install, TheMimeDatabaseMadeOfTheInstallKnowsDocumentsAndTemplates)
{
    const QString mime = installed(QStringLiteral("share/mime"));
    QString output;
    ASSERT_EQ(runOracle(QStringLiteral("update-mime-database"), { QStringLiteral("-V"), mime }, &output), 0)
        << output.toStdString();
    EXPECT_FALSE(output.contains(QLatin1String("warning"), Qt::CaseInsensitive)) << output.toStdString();
    EXPECT_FALSE(output.contains(QLatin1String("error"), Qt::CaseInsensitive)) << output.toStdString();

    // The installed package declares exactly the types the entry opens.
    QFile package(installed(QStringLiteral("share/mime/packages/%1.xml").arg(QGuiApplication::desktopFileName())));
    ASSERT_TRUE(package.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&package);
    QStringList declared;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("mime-type"))
            declared.append(xml.attributes().value(QLatin1String("type")).toString());
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(declared, QStringList({ kDocumentType, kTemplateType }));

    // Files as the program writes them, one of them nameless, asked of the installed database
    // before the system's (which knows JSON) and of no user's.
    const QTemporaryDir files;
    const QByteArray written = "{\n    \"format\": \"qvlay\",\n    \"version\": 1,\n    \"app\": \"Quorvane Sellevon\"\n}\n";
    const QStringList names { QStringLiteral("Brochure.qvlay"), QStringLiteral("SHOUTING.QVLAY"),
        QStringLiteral("Letterhead.qvlayt"), QStringLiteral("untitled") };
    QStringList paths;
    for (const QString& name : names) {
        QFile file(files.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(written) == written.size());
        paths.append(file.fileName());
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), installed(QStringLiteral("share")) + QStringLiteral(":/usr/share"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), files.filePath(QStringLiteral("no-user-data")));
    ASSERT_EQ(runOracle(QStringLiteral(QV_MIME_PROBE), paths, &output, environment), 0) << output.toStdString();
    const QStringList lines = output.trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), names.size()) << output.toStdString();
    struct Expected
    {
        QString type; ///< by name and content
        QString content; ///< by content alone
    };
    const QList<Expected> expected { { kDocumentType, kDocumentType }, { kDocumentType, kDocumentType },
        { kTemplateType, kDocumentType }, { kDocumentType, kDocumentType } };
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QStringList fields = lines.at(i).split(QLatin1Char('\t'));
        ASSERT_EQ(fields.size(), 3) << lines.at(i).toStdString();
        EXPECT_EQ(fields.at(0), expected.at(i).type) << names.at(i).toStdString();
        EXPECT_EQ(fields.at(1), expected.at(i).content) << names.at(i).toStdString();
        EXPECT_EQ(fields.at(2), QStringLiteral("application/json")) << names.at(i).toStdString();
    }
}

} // namespace
