#include "io/output/raster/StagedFiles_p.h"

#include "io/files/AtomicWrite.h"

namespace qv::io {

bool StagedFiles::stage(const QString& path, QByteArray bytes, QString* error)
{
    if (!m_entries.empty() && m_held + bytes.size() > kMaxHeldBytes && !publish(error))
        return false;
    m_held += bytes.size();
    m_entries.push_back({ path, std::move(bytes) });
    return true;
}

bool StagedFiles::publish(QString* error)
{
    std::vector<Entry> entries = std::move(m_entries);
    m_entries.clear();
    m_held = 0;
    for (Entry& entry : entries) {
        QString reason;
        // The export made the folder: a missing one is a failure, not a folder to make again.
        if (!writeFileAtomically(entry.path, entry.bytes, &reason, AtomicWriteOptions { .createFolder = false })) {
            *error = QStringLiteral("%1 cannot be written: %2").arg(entry.path, reason);
            return false;
        }
        entry.bytes = QByteArray(); // freed as soon as it is on disk
    }
    return true;
}

} // namespace qv::io
