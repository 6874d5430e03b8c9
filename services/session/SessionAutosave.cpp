// Autosave copies of modified documents and the recovery of copies a crashed run left.

#include "services/session/Session.h"

#include "io/files/AtomicWrite.h"
#include "model/LoadReport.h"
#include "model/format/DocumentEnvelope.h"
#include "services/EventWait.h"
#include "services/PostBack.h"
#include "services/session/OpenDocument_p.h"
#include "services/session/Session_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace qv::services {

namespace {

QString trAutosave(const char* text)
{
    return QCoreApplication::translate("qv::services::Session", text);
}

} // namespace

void Session::Private::runAutosaveWrite(const AutosaveWrite& write)
{
    bool ok = false;
    QString error;
    if (write.gate->current() == write.generation) {
        const qv::model::DocumentBytes bytes = qv::model::writeDocument(*write.snapshot, write.folder);
        if (!bytes.ok)
            error = bytes.error;
        // A file of the data folder: written for the user alone, a link there replaced.
        else if (io::writeFileAtomically(write.path, bytes.bytes, &error, io::LinkAtName::replace))
            ok = write.gate->keepWritten(write.path, write.generation);
    }
    postBack(write.session, [write, ok, error](Session& session) {
        session.d->autosaveDone(write.document, write.path, write.generation, ok, error);
    });
}

void Session::Private::discardAutosaveCopy(OpenDocument* document)
{
    document->d->autosaveGate->discardCopy(recoveryFilePath(document->d->recoveryId));
}

void Session::Private::autosaveDone(const QPointer<OpenDocument>& document, const QString& path,
    quint64 generation, bool ok, const QString& error)
{
    --autosavesInFlight;
    // A document closed, saved or reverted meanwhile needs no copy: the write has seen to it.
    if (!document || document->d->autosaveGate->current() != generation)
        return;
    if (ok) {
        Q_EMIT q->autosaved(document, path);
        return;
    }
    document->d->lastAutosavedRevision = 0;
    Q_EMIT q->autosaveFailed(document, error);
}

OpResult Session::autosave()
{
    if (!d->autosaveEnabled)
        return OpResult::success();
    for (OpenDocument* document : std::as_const(d->documents)) {
        OpenDocument::Private& doc = *document->d;
        if (!doc.modified() || doc.document.isReadOnly())
            continue;
        // An open macro holds edits that may yet be rolled back (a dialog's preview): the copy
        // waits for the next round, when the macro has closed.
        if (doc.document.isInMacro())
            continue;
        const quint64 revision = doc.document.revision();
        if (revision == doc.lastAutosavedRevision)
            continue;
        doc.lastAutosavedRevision = revision;
        Private::AutosaveWrite write { doc.document.data(), recoveryFilePath(doc.recoveryId),
            document->folder(), doc.autosaveGate, doc.autosaveGate->current(), QPointer<Session>(this),
            QPointer<OpenDocument>(document) };
        ++d->autosavesInFlight;
        d->autosavePool.start([write = std::move(write)] { Private::runAutosaveWrite(write); });
    }
    return OpResult::success();
}

bool Session::waitForAutosaves(int msecs)
{
    return waitProcessingEvents(msecs, [this] { return d->autosavesInFlight == 0; });
}

QList<RecoveryEntry> Session::recoverableDocuments() const
{
    return listRecoverableDocuments();
}

OpResult Session::openRecovery(const RecoveryEntry& entry, OpenDocument** out)
{
    if (out)
        *out = nullptr;
    const QString unreadable = trAutosave("The recovery file could not be read: %1");
    if (!isRecoveryId(entry.recoveryId))
        return OpResult::failure(unreadable.arg(trAutosave("It is not a recovery copy.")));
    if (!canTakeOverRecovery(entry.recoveryId))
        return OpResult::failure(unreadable.arg(trAutosave("Its document is still open.")));
    QByteArray bytes;
    QString error;
    if (!Private::readDocumentBytes(recoveryFilePath(entry.recoveryId), &bytes, &error))
        return OpResult::failure(unreadable.arg(error));

    // The lock's path is outside input: only an absolute one names the document's file. A file
    // another tab has open stays that tab's: the copy opens untitled rather than save over it.
    QString original
        = QDir::isAbsolutePath(entry.originalPath) ? QDir::cleanPath(entry.originalPath) : QString();
    if (documentForPath(original))
        original.clear();
    std::unique_ptr<OpenDocument> document(d->makeOpenDocument());
    OpenDocument::Private& doc = *document->d;
    qv::model::LoadReport report;
    if (!doc.document.load(
            bytes, &report, original.isEmpty() ? QString() : QFileInfo(original).absolutePath()))
        return OpResult::failure(trAutosave("The recovery file is damaged. %1").arg(report.message));
    doc.warnings = report.warnings;
    doc.filePath = original;
    doc.untitledName = entry.name.isEmpty() ? d->nextUntitledName() : entry.name;
    doc.forcedModified = true;
    doc.loadNotice = trAutosave("Recovered from the autosave of %1.")
                         .arg(QLocale().toString(entry.autosavedAt, QLocale::ShortFormat));
    doc.lastAutosavedRevision = doc.document.revision();
    OpenDocument* const opened = document.release();
    d->attachDocument(opened, entry.recoveryId);
    if (out)
        *out = opened;
    return OpResult::success(opened->d->loadNotice);
}

void Session::discardRecovery(const QString& id)
{
    if (!canTakeOverRecovery(id))
        return;
    removeRecoveryFile(id);
    removeLockFile(id);
}

} // namespace qv::services
