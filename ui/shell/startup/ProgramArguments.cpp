#include "ui/shell/startup/ProgramArguments.h"

#include "services/session/Session.h"
#include "services/settings/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace qv::ui {

namespace {

/// The hermetic settings folder as the environment names it; empty when unset.
QString hermeticFolderValue()
{
    return qEnvironmentVariable(services::AppPaths::kSettingsDirVariable);
}

/// True for an argument that may name a file: options and tokens begin with '-'.
bool isFileArgument(const QString& argument)
{
    return !argument.startsWith(QLatin1Char('-'));
}

} // namespace

bool applyHermeticSettings()
{
    const QString value = hermeticFolderValue();
    if (value.isEmpty())
        return false;
    const QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(value));
    QDir().mkpath(folder);
    // Every key goes through AppPaths::settings(); a default settings object made by accident
    // still lands in this folder rather than in the user's own configuration.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    QStandardPaths::setTestModeEnabled(true);
    return true;
}

QString documentsFolder()
{
    return services::AppPaths::documentsDir();
}

QStringList absoluteArguments(const QStringList& arguments)
{
    QStringList result = arguments;
    for (qsizetype i = 1; i < result.size(); ++i) {
        const QFileInfo info(result.at(i));
        if (isFileArgument(result.at(i)) && info.exists())
            result[i] = info.absoluteFilePath();
    }
    return result;
}

bool hasDocumentSuffix(const QFileInfo& file)
{
    const QString suffix = file.suffix();
    return suffix.compare(services::Session::documentSuffix(), Qt::CaseInsensitive) == 0
        || suffix.compare(services::Session::templateSuffix(), Qt::CaseInsensitive) == 0;
}

QStringList collectDocumentArguments(const QStringList& arguments)
{
    QStringList documents;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (!isFileArgument(arguments.at(i)))
            continue;
        const QFileInfo info(arguments.at(i));
        if (info.exists() && hasDocumentSuffix(info))
            documents.append(info.absoluteFilePath());
    }
    return documents;
}

} // namespace qv::ui
