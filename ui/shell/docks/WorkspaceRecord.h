#pragma once

// The saved arrangement of the docks: which panels were shown and Qt's dock state, in a small
// versioned record read back with every size bounded.

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace qv::ui {

/// The record's first four bytes ("SVLY") and its format version.
inline constexpr quint32 kWorkspaceMagic = 0x53564C59;
inline constexpr qint32 kWorkspaceVersion = 1;
/// The longest record read, the most panel ids it lists and the longest id: far beyond any
/// window's, so that a damaged value is refused before anything is reserved for it.
inline constexpr qsizetype kMaxWorkspaceRecordBytes = 1024 * 1024;
inline constexpr quint32 kMaxWorkspacePanels = 256;
inline constexpr qsizetype kMaxWorkspacePanelIdLength = 128;

/// A workspace's arrangement.
struct WorkspaceRecord
{
    QStringList visiblePanels; ///< the ids of the docks shown, in panel order
    QByteArray dockState; ///< QMainWindow::saveState(1)
};

/// The record as bytes: a QDataStream (Qt 6.0 format, big-endian) of the magic, the version, the
/// id list and the dock state.
QByteArray writeWorkspaceRecord(const WorkspaceRecord& record);
/// The record of `bytes`; none for empty, longer than 1 MiB, damaged, foreign or other-version
/// bytes, an id list beyond its limits, or an empty dock state.
std::optional<WorkspaceRecord> readWorkspaceRecord(const QByteArray& bytes);

} // namespace qv::ui
