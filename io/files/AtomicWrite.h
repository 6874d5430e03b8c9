#pragma once

// The routines through which whole files reach disk: documents' autosave copies, profiles, presets,
// word lists, exported PDFs and swatches, package files and images written out of a document.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <future>

#include <sys/types.h>

namespace qv::io {

/// What a write does with a symbolic link standing at the file's name.
enum class LinkAtName {
    follow, ///< the link's target is replaced: a file the user saves through a link
    replace, ///< the link itself is replaced by the file: files of the data folder, which must not
             ///< be sent elsewhere by a link someone put there
};

/// What `writeFileAtomically` does besides writing.
struct AtomicWriteOptions
{
    LinkAtName links = LinkAtName::follow; ///< what a link at the name is to the write
    bool createFolder = true; ///< the missing folders of the path are made first; else the write fails
    bool allowEmpty = false; ///< empty bytes make an empty file; else they are refused
    /// When set, looked at once the new file is on disk, just before it replaces the old one: a
    /// write cancelled by then removes its new file and fails, so that a run stopped while it was
    /// writing never puts its file in place afterwards.
    const std::atomic<bool>* cancel = nullptr;
};

/// How many bytes longer than the file's own name the name of the new file written beside it can
/// be ("." before it, then ".", up to 13 base-36 digits and ".tmp"): a name within this of the
/// system's limit of 255 bytes cannot be written.
inline constexpr int kAtomicWriteNameOverhead = 19;

/// Writes `bytes` to `path` atomically: into a new file beside the one it replaces, written
/// unbuffered (a short write is asked again, so that a full disk is named as the reason), flushed
/// to disk, then renamed over it, so that readers see the old file or the whole new one. Where the
/// file system allows, the new file has no name until it is complete, so that a kill while it is
/// written leaves nothing; else it is hidden (".name.random.tmp") and its writer holds a lock on
/// it that `removeAbandonedTemporaries` reads. A new
/// file of `LinkAtName::follow` gets the usual permissions, a replaced one keeps its own and one
/// the user may not write is refused; `LinkAtName::replace` writes files only the user can read.
/// On failure the old file stays untouched, nothing else is left behind and `error` (when given)
/// holds the system's reason, such as "No space left on device". Empty `bytes` are refused unless
/// the options allow them: no file is replaced by what a failed serialisation left.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error,
    const AtomicWriteOptions& options);
/// `writeFileAtomically` with the folder made first and empty bytes refused.
bool writeFileAtomically(
    const QString& path, const QByteArray& bytes, QString* error, LinkAtName links = LinkAtName::follow);

/// A file written atomically a part at a time, for files too large to be held whole before they are
/// written: made beside the one it replaces as `writeFileAtomically` makes it, it has no name (or a
/// hidden one) until `commit` puts it in place. What was written can be read back through
/// `descriptor` before then. Destroyed uncommitted, it leaves the old file and nothing else.
class AtomicSaveFile
{
public:
    AtomicSaveFile() = default;
    /// Removes the new file unless it was committed.
    ~AtomicSaveFile();
    AtomicSaveFile(const AtomicSaveFile&) = delete;
    AtomicSaveFile& operator=(const AtomicSaveFile&) = delete;

    /// Makes the new file for `path` (`options.allowEmpty` is read at the commit); false, with the
    /// reason in `error`, when it cannot be made or may not replace what is there.
    bool open(const QString& path, const AtomicWriteOptions& options, QString* error);
    /// Appends bytes; false on the first failure, whose reason the commit reports.
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    /// Whether a write failed.
    bool failed() const { return m_writeError != 0; }
    /// The bytes written so far.
    qint64 size() const { return m_size; }
    /// A descriptor of the new file open for reading (with pread), -1 when none is open.
    int descriptor() const { return m_fd; }
    /// Starts flushing what was written so far to disk on a thread of its own, for the commit to
    /// wait for: a writer with more to do before its commit (an export reading its file back to
    /// check it) has the disk and its own work go on at once. What is written after it, the commit
    /// flushes itself; where no thread can be started, the commit flushes everything.
    void startFlush();
    /// Flushes the file to disk and puts it in place: false, with the reason in `error`, after a
    /// failed write, on a cancel seen by then (with the reason "The write was cancelled.") or when it
    /// cannot be put in place; the old file then stays untouched and the new one is removed.
    bool commit(QString* error);
    /// Removes the new file.
    void discard();

private:
    int m_fd = -1;
    QByteArray m_name; ///< the hidden name of a new file made with one; empty while it has none
    QByteArray m_targetName; ///< the name it takes in the end
    mode_t m_mode = 0;
    bool m_shared = true; ///< follows links and keeps the permissions of the file it replaces
    AtomicWriteOptions m_options;
    qint64 m_size = 0;
    int m_writeError = 0; ///< errno of the first failed write; 0 while none failed
    std::future<int> m_flush; ///< a flush startFlush started: 0, or the errno it failed with
    qint64 m_flushedSize = -1; ///< the bytes written when it started

    /// Waits for a flush startFlush started: 0 when it flushed every byte written, the errno it
    /// failed with, or -1 when none was started or bytes were written after it.
    int finishFlush();
    bool putInPlace(QString* error);
    bool moveToNamedCopy();
};

/// Seconds a new file must have gone unwritten before the scan may take it for abandoned: more
/// than a writer needs between making its file and locking it.
inline constexpr int kAbandonedTemporaryAgeSeconds = 10;

/// Removes from `folder` the hidden new files of `writeFileAtomically` that a writer left when its
/// process ended while it wrote: those whose writer's lock no process holds and that were last
/// written at least `minimumAgeSeconds` ago. Other files, links and folders stay. The number removed.
int removeAbandonedTemporaries(const QString& folder, int minimumAgeSeconds = kAbandonedTemporaryAgeSeconds);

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

} // namespace qv::io
