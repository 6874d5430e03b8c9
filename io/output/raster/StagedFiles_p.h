#pragma once

// Files written one by one and put in place together: each is written to a closed hidden file beside
// its destination, so any number of them holds no file descriptor, and renamed when all are written.

#include <QByteArray>
#include <QString>

#include <vector>

namespace qv::io {

/// The staged files of one export; those never put in place are removed when it goes.
class StagedFiles
{
public:
    StagedFiles() = default;
    /// Removes every staged file not put in place.
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    /// Writes the bytes into a new hidden file in the folder of `path` and closes it; false with
    /// "%1 cannot be written: %2" in `error` when that fails.
    bool stage(const QString& path, const QByteArray& bytes, QString* error);
    /// Renames the staged files onto their paths, replacing what is there, in the order staged. At
    /// the first failure the files not yet in place are removed and `error` says which one failed.
    bool publish(QString* error);

private:
    struct Entry
    {
        QString staged;
        QString path;
    };
    std::vector<Entry> m_entries;
    size_t m_published = 0;
};

} // namespace qv::io
