#pragma once

// The file side of links: the key a link's file state is kept under, the files of a folder by
// name for relinking, and the name an embedded image is written out under.

#include <QHash>
#include <QString>
#include <QStringList>

namespace qv::model {
struct ImageLink;
}

namespace qv::services {

/// The key of a link's file in the link service's status table: "embedded:<id>" for an embedded
/// image, else the cleaned absolute path, compared exactly (on this system "Logo.png" and
/// "logo.png" are two files).
QString linkStatusKey(const qv::model::ImageLink& link);

/// A name from a document made safe to create a file under in a folder the user chose: only its
/// last path component ("/" and "\" both separate), with control characters and the characters
/// that file systems reserve (< > : " | ? *) as "_". Empty when nothing usable is left, such as
/// for "." or "..".
QString safeFileName(const QString& name);

/// The files of a folder by name, for relinking missing images by file name. Links to folders
/// are not followed, hidden and special files are passed over, and the walk looks at a bounded
/// number of entries, so that a huge or looping tree cannot stall the program.
class FolderFileNames
{
public:
    /// Entries (files and folders) a walk looks at before it stops.
    static constexpr int kMaxEntries = 200000;

    /// Lists the files directly in `folder` and, with `subfolders`, those in every folder below
    /// it, looking at no more than `maxEntries` entries. An empty folder name lists nothing.
    FolderFileNames(const QString& folder, bool subfolders, int maxEntries = kMaxEntries);

    /// The absolute path of the file to relink a link of file name `name` to: a file of exactly
    /// that name, the one nearest the folder (then the first path in order); else, when exactly
    /// one spelling found differs from `name` only in letter case, a file of that spelling. Empty
    /// when there is none or the letter case leaves a choice.
    QString find(const QString& name) const;
    /// True when the walk stopped at its limit: some entries were not looked at.
    bool isCut() const { return m_cut; }

private:
    /// The best file of one exact name so far.
    struct Found
    {
        QString path;
        int depth = 0;
    };

    void add(const QString& name, const QString& path, int depth);

    QHash<QString, Found> m_exact; ///< by exact file name
    QHash<QString, QStringList> m_spellings; ///< the exact names found, by case-folded name
    bool m_cut = false;
};

} // namespace qv::services
