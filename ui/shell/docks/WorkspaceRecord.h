#pragma once

// The saved arrangement of the docks: which panels were shown and Qt's dock state, in a small
// versioned record read back with every size bounded. Qt restores a dock state trusting its bytes
// (a damaged one makes it write out of bounds), so a record carries a digest of what this program
// wrote, and only a record whose digest holds is handed to Qt.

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
/// The version the window gives Qt's dock state, and the marker Qt writes before it: the dock
/// state's own header, which a record's state must begin with.
inline constexpr qint32 kDockStateVersion = 1;
inline constexpr qint32 kDockStateMarker = 0xff;
/// The longest dock state read: a window of two dozen docks writes a few KiB.
inline constexpr qsizetype kMaxDockStateBytes = 256 * 1024;

/// A workspace's arrangement.
struct WorkspaceRecord
{
    QStringList visiblePanels; ///< the ids of the docks shown, in panel order
    QByteArray dockState; ///< QMainWindow::saveState(kDockStateVersion)
};

/// The record as bytes: a QDataStream (Qt 6.0 format, big-endian) of the magic, the version, the
/// id list, the dock state and the SHA-256 digest of all of them. A reader of the version before
/// the digest reads the same record and leaves the digest unread.
QByteArray writeWorkspaceRecord(const WorkspaceRecord& record);
/// The record of `bytes`; none for empty, longer than 1 MiB, damaged, foreign or other-version
/// bytes, an id list beyond its limits, a dock state that is empty, too long or without Qt's
/// header, and a record whose digest is missing or does not match (one this program did not
/// write, or one damaged since).
std::optional<WorkspaceRecord> readWorkspaceRecord(const QByteArray& bytes);

} // namespace qv::ui
