#pragma once

// The one routine through which documents, autosave copies, profiles and word lists reach disk.

#include <QByteArray>
#include <QString>

namespace qv::services {

/// What a write does with a symbolic link standing at the file's name.
enum class LinkAtName {
    follow, ///< the link's target is replaced: a document the user saves through a link
    replace, ///< the link itself is replaced by the file: files of the data folder, which must not
             ///< be sent elsewhere by a link someone put there
};

/// Writes `bytes` to `path` atomically: into a new file beside the one it replaces, flushed to
/// disk, then renamed over it, so that readers see the old file or the whole new one. The folder
/// is created first. A new file of `LinkAtName::follow` gets the usual permissions and a replaced
/// one keeps its own; `LinkAtName::replace` writes files only the user can read. On failure the
/// old file stays untouched, nothing else is left behind and `error` (when given) holds the
/// system's reason. Empty `bytes` are refused: no file is ever replaced by nothing.
bool writeFileAtomically(
    const QString& path, const QByteArray& bytes, QString* error, LinkAtName links = LinkAtName::follow);

} // namespace qv::services
