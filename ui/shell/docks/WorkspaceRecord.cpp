#include "ui/shell/docks/WorkspaceRecord.h"

#include <QDataStream>
#include <QIODevice>

namespace qv::ui {

QByteArray writeWorkspaceRecord(const WorkspaceRecord& record)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kWorkspaceMagic << kWorkspaceVersion << record.visiblePanels << record.dockState;
    return bytes;
}

std::optional<WorkspaceRecord> readWorkspaceRecord(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > kMaxWorkspaceRecordBytes)
        return std::nullopt;
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    qint32 version = 0;
    quint32 count = 0;
    in >> magic >> version >> count;
    if (in.status() != QDataStream::Ok || magic != kWorkspaceMagic || version != kWorkspaceVersion
        || count > kMaxWorkspacePanels)
        return std::nullopt;
    // The list is read an id at a time: Qt's own reader would reserve room for the count first.
    WorkspaceRecord record;
    for (quint32 i = 0; i < count; ++i) {
        QString id;
        in >> id;
        if (in.status() != QDataStream::Ok || id.size() > kMaxWorkspacePanelIdLength)
            return std::nullopt;
        record.visiblePanels.append(id);
    }
    in >> record.dockState;
    if (in.status() != QDataStream::Ok || record.dockState.isEmpty())
        return std::nullopt;
    return record;
}

} // namespace qv::ui
