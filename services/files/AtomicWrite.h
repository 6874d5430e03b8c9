#pragma once

// The routines through which documents, autosave copies, profiles, word lists and images written
// out of a document reach disk.

#include <QByteArray>
#include <QString>

namespace qv::services {

/// What a write does with a symbolic link standing at the file's name.
enum class LinkAtName {
    follow, ///< the link's target is replaced: a document the user saves through a link
    replace, ///< the link itself is replaced by the file: files of the data folder, which must not
             ///< be sent elsewhere by a link someone put there
};

/// How many bytes longer than the file's own name the name of the new file written beside it can
/// be ("." before it, then ".", up to 13 base-36 digits and ".tmp"): a name within this of the
/// system's limit of 255 bytes cannot be written.
inline constexpr int kAtomicWriteNameOverhead = 19;

/// Writes `bytes` to `path` atomically: into a new file beside the one it replaces, flushed to
/// disk, then renamed over it, so that readers see the old file or the whole new one. The folder
/// is created first. A new file of `LinkAtName::follow` gets the usual permissions and a replaced
/// one keeps its own; `LinkAtName::replace` writes files only the user can read. On failure the
/// old file stays untouched, nothing else is left behind and `error` (when given) holds the
/// system's reason. Empty `bytes` are refused: no file is ever replaced by nothing.
bool writeFileAtomically(
    const QString& path, const QByteArray& bytes, QString* error, LinkAtName links = LinkAtName::follow);

/// What `writeNewFile` came to.
enum class NewFileOutcome {
    written, ///< the file was created and holds the bytes
    nameTaken, ///< something (a file, a folder, a link, even one to nowhere) has the name already
    failed, ///< the file could not be created or written; nothing is left behind
};

/// Creates `path` as a new file holding `bytes`, flushed to disk, for a name that must not replace
/// or reach anything: a name that exists is never opened, so a link put there cannot send the
/// bytes elsewhere. A file that could not be written completely is removed again. On failure
/// `error` (when given) holds the system's reason.
NewFileOutcome writeNewFile(const QString& path, const QByteArray& bytes, QString* error);

} // namespace qv::services
