// The profile operations of the preflight service: the built-in profiles and the user's profile
// files in the Preflight folder, and profiles read from and written to any file.

#include "services/preflight/PreflightService.h"

#include "services/preflight/PreflightProfileFile.h"
#include "services/settings/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace qv::services {

namespace {

QString serviceText(const char* source)
{
    return QCoreApplication::translate("qv::services::PreflightService", source);
}

/// The file of a user profile of that (trimmed) name in the Preflight folder.
QString userProfilePath(const QString& trimmedName)
{
    return QDir(AppPaths::preflightDir()).filePath(preflightProfileFileName(trimmedName));
}

/// The readable user profiles of the Preflight folder that do not bear a built-in name, in
/// folder order.
QList<PreflightProfile> userProfiles()
{
    const QDir folder(AppPaths::preflightDir());
    // Hidden files count too: every "*.json" file of the folder is a candidate.
    const QStringList names
        = folder.entryList({ QStringLiteral("*.json") }, QDir::Files | QDir::Hidden, QDir::Name);
    QList<PreflightProfile> found;
    for (const QString& name : names) {
        PreflightProfile profile;
        if (readPreflightProfileFile(folder.filePath(name), &profile, nullptr)
            && !PreflightService::isBuiltInProfile(profile.name))
            found.append(profile);
    }
    return found;
}

} // namespace

QList<PreflightProfile> PreflightService::profiles()
{
    QList<PreflightProfile> users = userProfiles();
    std::stable_sort(users.begin(), users.end(), [](const PreflightProfile& a, const PreflightProfile& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return builtInPreflightProfiles() + users;
}

bool PreflightService::findProfile(const QString& name, PreflightProfile* out)
{
    // The built-in profiles come first in the listing; they are found without reading the folder.
    const QList<PreflightProfile> candidates
        = isBuiltInProfile(name) ? builtInPreflightProfiles() : profiles();
    for (const PreflightProfile& profile : candidates) {
        if (profile.name.compare(name, Qt::CaseInsensitive) == 0) {
            if (out)
                *out = profile;
            return true;
        }
    }
    return false;
}

bool PreflightService::isBuiltInProfile(const QString& name)
{
    for (const PreflightProfile& profile : builtInPreflightProfiles()) {
        if (profile.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

OpResult PreflightService::saveProfile(const PreflightProfile& profile)
{
    PreflightProfile stored = profile;
    stored.name = profile.name.trimmed();
    if (stored.name.isEmpty())
        return OpResult::failure(serviceText("The profile needs a name."));
    if (isBuiltInProfile(stored.name)) {
        return OpResult::failure(
            serviceText("\"%1\" is a built-in profile. Save it under another name.").arg(stored.name));
    }
    if (!preflightProfileNameFits(stored.name)) {
        return OpResult::failure(serviceText("The profile name is too long: a name of at most %1 bytes in "
                                             "UTF-8 fits a file name.")
                                     .arg(kMaxPreflightProfileNameBytes));
    }
    QString error;
    // The folder is the program's own: a link someone put at the name is replaced, not followed.
    if (!writePreflightProfileFile(userProfilePath(stored.name), stored, &error, io::LinkAtName::replace))
        return OpResult::failure(serviceText("The profile could not be saved: %1").arg(error));
    return OpResult::success();
}

OpResult PreflightService::deleteProfile(const QString& name)
{
    if (isBuiltInProfile(name))
        return OpResult::failure(serviceText("Built-in profiles cannot be deleted."));
    // Found by the exact letters of the trimmed name, unlike findProfile.
    const QString path = userProfilePath(name.trimmed());
    const QFileInfo file(path);
    if (!file.exists() && !file.isSymLink())
        return OpResult::failure(serviceText("There is no profile named \"%1\".").arg(name));
    if (!QFile::remove(path))
        return OpResult::failure(serviceText("The profile could not be deleted."));
    return OpResult::success();
}

OpResult PreflightService::importProfile(const QString& path, PreflightProfile* out)
{
    PreflightProfile profile;
    QString reason;
    if (!readPreflightProfileFile(path, &profile, &reason))
        return OpResult::failure(serviceText("The profile could not be read: %1").arg(reason));
    if (out)
        *out = profile;
    return OpResult::success();
}

OpResult PreflightService::exportProfile(const PreflightProfile& profile, const QString& path)
{
    QString error;
    if (!writePreflightProfileFile(path, profile, &error))
        return OpResult::failure(serviceText("The profile could not be written: %1").arg(error));
    return OpResult::success();
}

} // namespace qv::services
