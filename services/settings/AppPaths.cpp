#include "services/settings/AppPaths.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace qv::services::AppPaths {

QString ensureDir(const QString& path)
{
    if (!path.isEmpty())
        QDir().mkpath(path);
    return path;
}

QString dataDir()
{
    const QString fromEnvironment = qEnvironmentVariable(kSettingsDirVariable);
    if (fromEnvironment.isEmpty())
        return ensureDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    return ensureDir(QDir::cleanPath(QDir::fromNativeSeparators(fromEnvironment)));
}

std::unique_ptr<QSettings> settings()
{
    if (qEnvironmentVariableIsEmpty(kSettingsDirVariable))
        return std::make_unique<QSettings>();
    return std::make_unique<QSettings>(dataDir() + QStringLiteral("/settings.ini"), QSettings::IniFormat);
}

QString preflightDir() { return ensureDir(dataDir() + QStringLiteral("/Preflight")); }
QString recoveryDir() { return ensureDir(dataDir() + QStringLiteral("/Recovery")); }
QString spellingDir() { return ensureDir(dataDir() + QStringLiteral("/Spelling")); }
QString pdfPresetsDir() { return dataDir() + QStringLiteral("/PdfPresets"); }

} // namespace qv::services::AppPaths
