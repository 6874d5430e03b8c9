#pragma once

// The files of one image export, put in place together once all are made. Each waits encoded in a
// temporary file without a name (in memory where none can be made) and is written as PDF export
// writes its file (io/files/AtomicWrite.h): nothing of it is at its name before it is complete, so a
// failed, cancelled or killed export leaves no part of a file, and the export holds no page's bytes
// once it has handed them over.

#include "io/pdf/objects/StreamSpill.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace qv::io {

/// The encoded files of one export, written together when it publishes them.
class StagedFiles
{
public:
    /// Encoded bytes held at most before the files held so far are written, so that an export of
    /// any number of pages holds a bounded amount: past it, a cancelled or failed export keeps the
    /// files written by then.
    static constexpr qint64 kMaxHeldBytes = qint64(512) << 20;

    StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    /// Holds `bytes` for `path`, writing the files held so far first when they would pass
    /// kMaxHeldBytes; false with "%1 cannot be written: %2" in `error` when one of them cannot be.
    bool stage(const QString& path, QByteArray bytes, QString* error);
    /// Writes the files held onto their paths, replacing what is there, in the order staged. At the
    /// first failure the files not yet written are dropped and `error` says which one failed,
    /// with the system's reason.
    bool publish(QString* error);

private:
    struct Entry
    {
        QString path;
        QByteArray bytes; ///< empty when they wait in the spill
        pdf::SpilledStream spilled;
    };
    std::vector<Entry> m_entries;
    qint64 m_held = 0;
    std::shared_ptr<pdf::StreamSpill> m_spill; ///< where the bytes wait; null when none could be made
};

} // namespace qv::io
