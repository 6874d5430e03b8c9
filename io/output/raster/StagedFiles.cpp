#include "io/output/raster/StagedFiles_p.h"

#include "io/files/AtomicWrite.h"

#include <optional>

namespace qv::io {

StagedFiles::StagedFiles()
    : m_spill(pdf::StreamSpill::create())
{ }

bool StagedFiles::stage(const QString& path, QByteArray bytes, QString* error)
{
    if (!m_entries.empty() && m_held + bytes.size() > kMaxHeldBytes && !publish(error))
        return false;
    m_held += bytes.size();
    Entry& entry = m_entries.emplace_back();
    entry.path = path;
    // Held in memory, the files of a long export would add up to most of its peak.
    std::optional<pdf::SpilledStream> spilled = m_spill ? m_spill->store(bytes) : std::nullopt;
    if (spilled)
        entry.spilled = *spilled;
    else
        entry.bytes = std::move(bytes);
    return true;
}

bool StagedFiles::publish(QString* error)
{
    std::vector<Entry> entries = std::move(m_entries);
    m_entries.clear();
    m_held = 0;
    for (Entry& entry : entries) {
        QString reason;
        if (entry.spilled.spill && !entry.spilled.spill->read(entry.spilled, &entry.bytes)) {
            *error = QStringLiteral("%1 cannot be written: %2")
                         .arg(entry.path, QStringLiteral("its image could not be read back from the temporary file."));
            return false;
        }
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
