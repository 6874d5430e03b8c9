#pragma once

#include "color/Profile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv::color {

/// The ICC profiles installed on this computer (or found in given folders), sorted by
/// description. A value: built once on a background thread and handed around by copy.
class ProfileCatalog
{
public:
    /// One installed profile file.
    struct Entry
    {
        QString description;  ///< the profile's description
        QString fileName;     ///< file name with suffix, no folder
        QString path;         ///< absolute file path
        Profile::Space colorSpace = Profile::Space::unknown;              ///< as loaded
        Profile::DeviceClass deviceClass = Profile::DeviceClass::unknown; ///< as loaded
        double version = 0;                                               ///< ICC version as loaded
    };

    /// Description of the CMYK profile chosen first when it is installed.
    static constexpr const char* kPreferredCmykDescription = "U.S. Web Coated (SWOP) v2";
    /// File name of the CMYK profile chosen first when it is installed.
    static constexpr const char* kPreferredCmykFileName = "RSWOP.icm";

    /// The entries, sorted by description (case-insensitive, stable).
    QList<Entry> profiles;

    /// The system colour folders: $XDG_DATA_HOME/color/icc, each $XDG_DATA_DIRS/color/icc
    /// (defaults ~/.local/share, /usr/local/share and /usr/share) and ~/.color/icc.
    static QStringList systemFolders();
    /// Scans the system folders followed by `extraFolders`.
    static ProfileCatalog scanSystem(const QStringList& extraFolders);
    /// Scans the folders (and their subfolders) in the given order; a profile found twice
    /// is listed once, under the first file.
    static ProfileCatalog scan(const QStringList& folders);

    /// The entry a document's profile name refers to: by description, else by file name
    /// (the name may be a file name or a path with '/' or '\\' separators), both ignoring case.
    std::optional<Entry> find(const QString& name) const;
    /// Reads the entry's file.
    Profile load(const Entry& entry, QString* error = nullptr) const;
    /// Entries of one colour space with an input, display, output or colour-space class.
    QList<Entry> profilesOf(Profile::Space space) const;
    /// The CMYK profile used when a document names none or one not installed; null when
    /// none is installed. `report` receives a sentence for the user.
    Profile defaultCmykProfile(QString* report = nullptr) const;
};

} // namespace qv::color
