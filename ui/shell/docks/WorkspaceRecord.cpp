#include "ui/shell/docks/WorkspaceRecord.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

namespace qv::ui {

namespace {

/// What the digest is taken over before the record's bytes: a digest of other bytes that happen
/// to be a record (another program's, or a test's) does not match by chance.
constexpr char kDigestContext[] = "QuorvaneSellevon workspace record 1";

/// The digest of the record's bytes before it.
QByteArray recordDigest(QByteArrayView recordBytes)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(kDigestContext));
    hash.addData(recordBytes);
    return hash.result();
}

/// True for a dock state of a size Qt writes that begins with Qt's own header.
bool hasDockStateHeader(const QByteArray& state)
{
    constexpr qsizetype kHeaderBytes = 2 * sizeof(qint32);
    if (state.size() < kHeaderBytes || state.size() > kMaxDockStateBytes)
        return false;
    return qFromBigEndian<qint32>(state.constData()) == kDockStateMarker
        && qFromBigEndian<qint32>(state.constData() + sizeof(qint32)) == kDockStateVersion;
}

/// Opens `stream` in the record's format.
void useRecordFormat(QDataStream& stream)
{
    stream.setVersion(QDataStream::Qt_6_0);
}

} // namespace

QByteArray writeWorkspaceRecord(const WorkspaceRecord& record)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    useRecordFormat(out);
    out << kWorkspaceMagic << kWorkspaceVersion << record.visiblePanels << record.dockState;
    out << recordDigest(bytes);
    return bytes;
}

std::optional<WorkspaceRecord> readWorkspaceRecord(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > kMaxWorkspaceRecordBytes)
        return std::nullopt;
    QDataStream in(bytes);
    useRecordFormat(in);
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
    if (in.status() != QDataStream::Ok || !hasDockStateHeader(record.dockState))
        return std::nullopt;
    const qint64 digested = in.device()->pos();
    QByteArray digest;
    in >> digest;
    if (in.status() != QDataStream::Ok || !in.atEnd()
        || digest != recordDigest(QByteArrayView(bytes).first(qsizetype(digested))))
        return std::nullopt;
    return record;
}

} // namespace qv::ui
