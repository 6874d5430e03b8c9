/*
 * Builds a list of the ICC profile files found under a set of folders and answers lookups against
 * it. A scan walks the folders in order, opens every matching file through Profile::fromFile,
 * drops repeats by id and keeps a small Entry for each survivor, not the profile itself. Lookups
 * by name, by colour space and for a default CMYK profile then work on those entries in memory,
 * and the file is read again only when a profile is loaded. Folder order and sort order both carry
 * meaning, because the lookups take the first match.
 */
#include "color/ProfileCatalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace qv::color {

namespace {

QString trCatalog(const char* text)
{
    return QCoreApplication::translate("qv::color::ProfileCatalog", text);
}

// Link, abstract and named-colour profiles fail this test, as does any class that Profile reports
// as unknown. Such profiles stay in the catalog and can still be found by name.
bool isListedClass(Profile::DeviceClass deviceClass)
{
    using DC = Profile::DeviceClass;
    return deviceClass == DC::input || deviceClass == DC::display || deviceClass == DC::output
        || deviceClass == DC::colorSpace;
}

/// The profile files under a folder and its subfolders, in case-insensitive order of their
/// paths relative to the folder. Symbolic links to folders are not followed, so a link
/// cycle cannot loop.
QStringList profileFiles(const QString& folder)
{
    // Without QDir::CaseSensitive the name filters ignore case, so "A.ICC" matches too.
    QDirIterator it(folder, {QStringLiteral("*.icc"), QStringLiteral("*.icm")},
        QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files.append(it.next());
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        // Paths that differ only in case fall back to an exact comparison. The directory iterator
        // promises no order, so this keeps the result, and with it the file that wins among
        // duplicates, the same on each run.
        return folded != 0 ? folded < 0 : a < b;
    });
    return files;
}

} // namespace

QStringList ProfileCatalog::systemFolders()
{
    const QString home = QDir::homePath();
    const auto subfolder = [](const QString& base) { return QDir(base).filePath(QStringLiteral("color/icc")); };
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = QDir(home).filePath(QStringLiteral(".local/share"));
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    QStringList folders{subfolder(dataHome)};
    for (const QString& dir : dataDirs.split(u':', Qt::SkipEmptyParts))
        folders.append(subfolder(dir));
    folders.append(QDir(home).filePath(QStringLiteral(".color/icc")));
    // Keeps the first occurrence, so the user's data folder retains its precedence over the system
    // ones.
    folders.removeDuplicates();
    return folders;
}

ProfileCatalog ProfileCatalog::scanSystem(const QStringList& extraFolders)
{
    return scan(systemFolders() + extraFolders);
}

ProfileCatalog ProfileCatalog::scan(const QStringList& folders)
{
    ProfileCatalog catalog;
    QSet<QString> seen;
    for (const QString& folder : folders) {
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            continue;
        for (const QString& file : profileFiles(folder)) {
            const Profile profile = Profile::fromFile(file);
            // The id is a hash of the bytes, so different profiles sharing a description are all
            // kept. Unreadable files are passed over without a message.
            if (profile.isNull() || seen.contains(profile.id()))
                continue;
            seen.insert(profile.id());
            catalog.profiles.append({profile.description(), profile.fileName(), profile.path(),
                profile.colorSpace(), profile.deviceClass(), profile.version()});
        }
    }
    // Stability leaves entries with equal descriptions in scan order, so a lookup prefers the
    // earlier folder.
    std::stable_sort(catalog.profiles.begin(), catalog.profiles.end(), [](const Entry& a, const Entry& b) {
        return a.description.compare(b.description, Qt::CaseInsensitive) < 0;
    });
    return catalog;
}

// A description match anywhere in the list beats a file name match. For "C:\Color\RSWOP.icm" the
// last separator is at 8, so the text from 9, "RSWOP.icm", is compared; with no separator, -1 + 1
// = 0 keeps the whole name.
std::optional<ProfileCatalog::Entry> ProfileCatalog::find(const QString& name) const
{
    for (const Entry& entry : profiles) {
        if (entry.description.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    // Documents keep the path of the system that wrote them, so either separator ends a folder.
    const QString fileName = name.sliced(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    for (const Entry& entry : profiles) {
        if (entry.fileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return std::nullopt;
}

// The file may have changed or vanished since the scan, so a listed entry can still give a null
// profile.
Profile ProfileCatalog::load(const Entry& entry, QString* error) const
{
    return Profile::fromFile(entry.path, error);
}

QList<ProfileCatalog::Entry> ProfileCatalog::profilesOf(Profile::Space space) const
{
    QList<Entry> result;
    for (const Entry& entry : profiles) {
        if (entry.colorSpace == space && isListedClass(entry.deviceClass))
            result.append(entry);
    }
    return result;
}

// Tries the preferred profile, then output profiles, then any other listed class. With an input
// profile "A" and an output profile "B", "B" is chosen although "A" sorts first.
Profile ProfileCatalog::defaultCmykProfile(QString* report) const
{
    const QList<Entry> candidates = profilesOf(Profile::Space::cmyk);
    const auto firstLoaded = [&](auto accepts, const auto& reportText) -> Profile {
        for (const Entry& entry : candidates) {
            if (!accepts(entry))
                continue;
            // A candidate that no longer loads gives way to the next one, and `report` is written
            // only once a profile has loaded.
            const Profile profile = load(entry);
            if (profile.isNull())
                continue;
            if (report)
                *report = reportText(entry);
            return profile;
        }
        return {};
    };
    const QString preferred = QString::fromLatin1(kPreferredCmykDescription);
    Profile chosen = firstLoaded(
        [&](const Entry& e) {
            return e.description.compare(preferred, Qt::CaseInsensitive) == 0
                || e.fileName.compare(QLatin1String(kPreferredCmykFileName), Qt::CaseInsensitive) == 0;
        },
        [](const Entry& e) { return trCatalog("Using %1 (%2).").arg(e.description, e.fileName); });
    if (!chosen.isNull())
        return chosen;
    const auto substitute = [&](const Entry& e) {
        // Passing all three texts in one arg() call keeps a "%1" inside a description from being
        // taken for a placeholder.
        return trCatalog("%1 is not installed; using %2 (%3).").arg(preferred, e.description, e.fileName);
    };
    chosen = firstLoaded([](const Entry& e) { return e.deviceClass == Profile::DeviceClass::output; }, substitute);
    if (!chosen.isNull())
        return chosen;
    chosen = firstLoaded([](const Entry&) { return true; }, substitute);
    if (!chosen.isNull())
        return chosen;
    if (report)
        *report = trCatalog("No CMYK profile is installed on this computer. CMYK values are converted with "
                     "simple formulas until a CMYK profile is chosen.");
    return {};
}

} // namespace qv::color
