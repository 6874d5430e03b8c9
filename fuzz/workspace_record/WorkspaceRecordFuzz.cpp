// The reader of a saved dock arrangement (settings values anyone can edit): any bytes give a
// record within the limits or a refusal, never a crash or a huge reservation; a record read
// writes back to bytes that read the same.

#include "ui/shell/docks/WorkspaceRecord.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<qv::ui::WorkspaceRecord> record = qv::ui::readWorkspaceRecord(bytes);
    if (!record)
        return 0;
    if (record->visiblePanels.size() > qsizetype(qv::ui::kMaxWorkspacePanels) || record->dockState.isEmpty())
        std::abort();
    const std::optional<qv::ui::WorkspaceRecord> again = qv::ui::readWorkspaceRecord(qv::ui::writeWorkspaceRecord(*record));
    if (!again || again->visiblePanels != record->visiblePanels || again->dockState != record->dockState)
        std::abort();
    return 0;
}
