// Creating, opening, reverting, saving and closing documents.

#include "services/session/Session.h"

#include "core/FreedMemory.h"
#include "core/ReleaseAway.h"
#include "io/files/RegularFile.h"
#include "model/LoadReport.h"
#include "model/format/DocumentEnvelope.h"
#include "model/format/DocumentFile.h"
#include "model/geometry/ObjectFactory.h"
#include "services/files/DocumentFiles.h"
#include "services/fonts/FontListService.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "services/session/OpenDocument_p.h"
#include "services/session/Salvage.h"
#include "services/session/SessionLimits.h"
#include "services/session/Session_p.h"
#include "text/fonts/FontRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace qv::services {

namespace {

// Moves documents between disk and the session. Opening runs in two halves: a read turns the file
// into a result holding data, messages and a salvage flag, and openRead turns that result into an
// attached document. The save operations check their arguments and meet in writeDocument, whose
// adopt flag decides whether the document takes the written file as its own. Reverting, saving and
// closing first check that the session still holds the document. Problems come back as a failed
// OpResult, and the out pointers are nulled before anything can fail.
QString trFiles(const char* text)
{
    return QCoreApplication::translate("qv::services::Session", text);
}

/// The type of a new document's base paragraph style when the preferences name none.
const QString kDefaultFamily = QStringLiteral("Arial");
const QString kDefaultStyle = QStringLiteral("Regular");
constexpr double kDefaultSize = 12;

/// A path as the operations compare and store it: absolute and cleaned.
QString cleanedPath(const QString& path)
{
    // A relative path is resolved against the working directory, then "." and ".." are folded
    // away: "a/../b" in /home becomes "/home/b". Symbolic links are not resolved.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool hasTemplateSuffix(const QString& path)
{
    return QFileInfo(path).suffix().compare(templateSuffix(), Qt::CaseInsensitive) == 0;
}

/// The path with "." and the document suffix when it has no suffix.
QString withDocumentSuffix(const QString& path)
{
    // Any suffix counts, not just the document's: "report" gains one, while "report.v2" already
    // has the suffix "v2" and stays as it is.
    return QFileInfo(path).suffix().isEmpty() ? path + u'.' + documentSuffix() : path;
}

/// Gives the base paragraph style the preferred type where it differs from the defaults. A
/// preferred family that is not installed gives way to the system's match for it, named as it is
/// installed, so that a new document does not start with a missing font.
void applyPreferredType(qv::model::DocumentData& data, const Preferences& preferences, const FontListService& fonts)
{
    // first() below needs at least one style.
    if (data.paragraphStyles.isEmpty())
        return;
    qv::model::CharProps& chars = data.paragraphStyles.first().chars;
    // The comparison below uses the installed match, not the preferred name, so a default family
    // that is itself missing is replaced too.
    const QString family = fonts.installedDefault(preferences.defaultFontFamily());
    const QString style = preferences.defaultFontStyle();
    const double size = preferences.defaultFontSize();
    if (family != kDefaultFamily)
        chars.fontFamily = family;
    if (style != kDefaultStyle)
        chars.fontStyle = style;
    // A value the settings file garbled is no size: the style keeps the default.
    if (size != kDefaultSize && std::isfinite(size) && size > 0)
        chars.size = size;
    // The edits above went through a reference into the style list, so whatever was cached from
    // the old values has to be dropped by hand.
    data.invalidateStyleCache();
}

/// The snapshot with a text frame in the margins on each page of the first master, with its
/// columns, the left frame threaded into the right one, so that every page shows it.
qv::model::DocumentData withPrimaryTextFrames(const qv::model::DocumentData& data)
{
    // Without a master there is no page to carry the frames, and constFirst() below needs an
    // entry.
    if (data.masters.isEmpty())
        return data;
    // Adding and threading objects are operations of a Document, not of bare data, so a temporary
    // one does the edits and its snapshot is returned.
    qv::model::Document scratch;
    scratch.reset(data);
    QList<qv::core::Id> frames;
    // The loop walks the pages of the input, not of the scratch document, so adding objects cannot
    // disturb the iteration.
    for (const qv::model::Page& page : data.masters.constFirst().pages) {
        qv::model::PageObject frame
            = qv::model::makeRectObject(qv::model::ObjectKind::textFrame, data.marginRect(page.id));
        qv::model::TextFrameOptions options;
        options.columns = page.columns.count;
        options.gutter = page.columns.gutter;
        frame.props.textFrame = options;
        const qv::core::Id id = scratch.addObject(frame, page.id, false);
        // A frame that was not added is left out, so the threading below joins neighbours that
        // really exist.
        if (id != qv::core::kNoId)
            frames.append(id);
    }
    // Two frames give one link, 0 into 1; with one frame or none the loop does not run.
    for (qsizetype i = 1; i < frames.size(); ++i)
        scratch.threadFrames(frames.at(i - 1), frames.at(i));
    return *scratch.data();
}

} // namespace

// Folds the reader's status into yes or no, so a file over the size limit fails like an unreadable
// one. Callers that must tell the two apart use the status itself, as readDocumentFile does.
bool Session::Private::readDocumentBytes(const QString& path, QByteArray* bytes, QString* error)
{
    return io::readRegularFile(path, kMaxDocumentFileBytes, bytes, error) == io::FileReadStatus::ok;
}

// Builds the complete snapshot first and makes the open document afterwards, so an invalid spec
// leaves the session untouched.
OpResult Session::newDocument(const NewDocumentSpec& spec, OpenDocument** out)
{
    if (out)
        *out = nullptr;
    const QString invalid = spec.validate();
    if (!invalid.isEmpty())
        return OpResult::failure(invalid);
    const qv::model::NewDocumentOptions options = spec.toDocumentSettings(d->preferences.get());
    qv::model::DocumentData data(options);
    applyPreferredType(data, *d->preferences, *d->fontListService);
    if (options.primaryTextFrame)
        data = withPrimaryTextFrames(data);

    OpenDocument* const document = d->makeOpenDocument();
    // The content goes in before attachDocument, which expects a loaded document to build services
    // and the colour engine for.
    document->d->document.reset(data);
    const QString title = spec.title.trimmed();
    // The counter advances only when the title is blank, so titled documents leave no gaps in the
    // "Untitled-N" names.
    document->d->untitledName = title.isEmpty() ? d->nextUntitledName() : title;
    d->attachDocument(document, QString());
    if (out)
        *out = document;
    return OpResult::success();
}

// Runs both halves of opening in one call. The check for a document already shown comes before the
// read, so choosing an open file again costs no disk access.
OpResult Session::openDocument(const QString& path, OpenDocument** out)
{
    if (out)
        *out = nullptr;
    // A damaged file already shown as its salvaged copy is shown again, not salvaged twice.
    if (OpenDocument* const shown = documentShowing(path)) {
        setActiveDocument(shown);
        if (out)
            *out = shown;
        return OpResult::success();
    }
    return openRead(readForOpening(path), out);
}

// Does the slow part of opening without using the session's private state or making an
// OpenDocument. Failure is reported in the result: `message` is the full sentence for the user,
// `cause` the bare reason.
DocumentOpenRead Session::readForOpening(const QString& path)
{
    DocumentOpenRead read;
    // Stored cleaned because openRead compares this path with the open documents and may keep it
    // as the document's file path.
    read.path = cleanedPath(path);
    // Read beside the document, whose layout needs them first thing.
    qv::text::FontRegistry::instance().loadAhead();
    QByteArray bytes;
    QString error;
    if (!Private::readDocumentBytes(read.path, &bytes, &error)) {
        read.message = trFiles("\"%1\" could not be opened: %2").arg(QDir::toNativeSeparators(read.path), error);
        read.cause = error;
        return read;
    }
    const QFileInfo file(read.path);
    // The document's copy is what stays open: this one goes when the read is done with, which
    // for a large file takes milliseconds the GUI thread should not pay.
    auto data = qv::core::makeSharedReleasedAway<qv::model::DocumentData>();
    // Called by the reader with the document's colour settings, so the engine's warm-up can start
    // while the rest is still being read. The handle travels in the result to the opened document.
    const auto warmUpColor = [&read](const qv::model::DocumentSettings& settings) {
        read.colorWarmUp = warmUpColorEngine(settings.color);
    };
    // Salvage is tried only when the reader reports where it failed, as an offset of 0 or more. A
    // negative offset goes straight to the failure below.
    if (qv::model::readDocument(bytes, *data, &read.report, file.absolutePath(), warmUpColor)) {
        read.ok = true;
    } else if (read.report.errorOffset >= 0
        && salvageDocument(*data, read.path, bytes, read.report, listRecoverableDocuments(), &read.salvageNotes)) {
        read.ok = true;
        // Set together with `ok`: openRead treats the result as a success but takes its branch for
        // damaged files.
        read.salvaged = true;
    } else {
        read.message = trFiles("\"%1\" could not be opened. %2").arg(file.fileName(), read.report.message);
        read.cause = read.report.message;
        return read;
    }
    // Handed over only on success, so a failed result has no data.
    read.data = std::move(data);
    return read;
}

// Turns a finished read into an open document. A failed read becomes a failed result here,
// carrying the message and cause the read recorded.
OpResult Session::openRead(const DocumentOpenRead& read, OpenDocument** out)
{
    if (out)
        *out = nullptr;
    // Checked again although openDocument has done so: this half can be called by itself, and the
    // file may have been opened since it was read.
    if (OpenDocument* const shown = documentShowing(read.path)) {
        setActiveDocument(shown);
        if (out)
            *out = shown;
        return OpResult::success();
    }
    if (!read.ok || !read.data)
        return OpResult::failure(read.message, read.cause);

    const QFileInfo file(read.path);
    // Held by a unique_ptr until the document is filled in; release() then passes it to the
    // session, which frees it in removeDocument.
    std::unique_ptr<OpenDocument> document(d->makeOpenDocument());
    OpenDocument::Private& doc = *document->d;
    doc.document.reset(*read.data);
    doc.colorWarmUp = read.colorWarmUp;
    if (read.salvaged) {
        // This path does two jobs in writeDocument: it bars the damaged file as a save target, and
        // it lets this read-only document be saved at all. The file path stays empty, so a plain
        // save asks for Save As.
        doc.damagedSource = read.path;
        doc.untitledName = trFiles("%1 (recovered)").arg(file.completeBaseName());
        doc.warnings = read.salvageNotes;
        // Nothing was edited, but the content exists in no file yet, so closing has to ask.
        doc.forcedModified = true;
        // Holds until the copy is saved under another name; writeDocument then lifts it.
        doc.document.setReadOnly(true);
        doc.loadNotice
            = trFiles("\"%1\" is damaged (%2). What could be read is shown as \"%3\": check it and "
                      "save it under another name.")
                  .arg(file.fileName(), read.report.message, doc.untitledName);
    } else {
        doc.document.setReadOnly(read.report.newerVersion);
        doc.warnings = read.report.warnings;
        if (read.report.newerVersion)
            doc.loadNotice
                = trFiles("\"%1\" was written by a newer version of Sellevon. It is opened read-only; "
                          "some content may be missing.")
                      .arg(file.fileName());
        // A template opens as an untitled document with no file path, so a plain save cannot
        // overwrite the template.
        if (hasTemplateSuffix(read.path))
            doc.untitledName = d->nextUntitledName();
        else
            doc.filePath = read.path;
    }
    OpenDocument* const opened = document.release();
    d->attachDocument(opened, QString());
    // Salvaged copies and documents made from templates have no path here and stay out of the
    // recent files.
    if (!opened->d->filePath.isEmpty())
        d->preferences->addRecentFile(opened->d->filePath);
    if (out)
        *out = opened;
    // What reading and attaching the document built and freed among its own objects is handed
    // back: the layout is composed on a thread whose heap could not reuse it, and it would stay
    // resident for as long as the document is open.
    qv::core::returnFreedMemory();
    return OpResult::success(opened->d->loadNotice);
}

// Reads a document's data without opening it: no tab, no salvage and no colour warm-up. The
// outcome separates a file that cannot be opened from one that is not a document.
DocumentFileRead Session::readDocumentFile(const QString& path)
{
    DocumentFileRead result;
    QByteArray bytes;
    const io::FileReadStatus status
        = io::readRegularFile(path, kMaxDocumentFileBytes, &bytes, &result.message);
    if (status != io::FileReadStatus::ok) {
        // A file past the limit of 1,073,741,824 bytes was reachable but cannot be a document, so
        // it shares the outcome of a file that fails to parse.
        result.outcome = status == io::FileReadStatus::tooLarge ? DocumentFileRead::notADocument
                                                                : DocumentFileRead::cannotOpen;
        return result;
    }
    auto data = std::make_shared<qv::model::DocumentData>();
    qv::model::LoadReport report;
    if (!qv::model::readDocument(bytes, *data, &report, QFileInfo(path).absolutePath())) {
        result.outcome = DocumentFileRead::notADocument;
        result.message = report.message;
        return result;
    }
    result.outcome = DocumentFileRead::read;
    result.data = std::move(data);
    return result;
}

// Replaces the content with what is on disk. The file is read in full before the document is
// touched, so an unreadable file changes nothing.
OpResult Session::revertDocument(OpenDocument* document)
{
    if (!d->isOpen(document))
        return OpResult::failure(trFiles("There is no document to revert."));
    OpenDocument::Private& doc = *document->d;
    if (doc.filePath.isEmpty())
        return OpResult::failure(trFiles("The document was never saved, so there is nothing to revert to."));
    QByteArray bytes;
    QString error;
    if (!Private::readDocumentBytes(doc.filePath, &bytes, &error))
        return OpResult::failure(
            trFiles("\"%1\" could not be read: %2").arg(QDir::toNativeSeparators(doc.filePath), error), error);

    // Remembered because the flag is lifted for the load and has to be put back when the load
    // fails.
    const bool wasReadOnly = doc.document.isReadOnly();
    doc.document.setReadOnly(false);
    qv::model::LoadReport report;
    if (!doc.document.load(bytes, &report, document->folder())) {
        doc.document.setReadOnly(wasReadOnly);
        return OpResult::failure(
            trFiles("\"%1\" could not be read. %2").arg(QFileInfo(doc.filePath).fileName(), report.message),
            report.message);
    }
    doc.warnings = report.warnings;
    doc.forcedModified = false;
    doc.loadNotice = report.newerVersion
        ? trFiles("The file was written by a newer version of Sellevon. It is opened read-only.")
        : QString();
    // The copy holds the edits just thrown away; left in place, it could offer them again after a
    // crash. A copy being written at this moment is discarded too.
    Private::discardAutosaveCopy(document);
    // autosave() skips a revision equal to this one. Resetting it forgets the deleted copy, so
    // later edits are copied again.
    doc.lastAutosavedRevision = 0;
    doc.updateModified();
    return OpResult::success(doc.loadNotice);
}

OpResult Session::saveDocument(OpenDocument* document)
{
    if (!d->isOpen(document))
        return OpResult::failure(trFiles("There is no document to save."));
    // New documents, those opened from a template and salvaged copies arrive here until they have
    // been saved under a name.
    if (document->d->filePath.isEmpty())
        return OpResult::failure(trFiles("The document has no file name yet. Use Save As."));
    return writeDocument(document, document->d->filePath, true);
}

OpResult Session::saveDocumentAs(OpenDocument* document, const QString& path)
{
    if (!d->isOpen(document))
        return OpResult::failure(trFiles("There is no document to save."));
    if (path.trimmed().isEmpty())
        return OpResult::failure(trFiles("Choose a file name."));
    // The suffix is added before the lookup because writeDocument will add it too: typing "plan"
    // has to find the tab that holds "plan" with the document suffix.
    const OpenDocument* const other = documentForPath(withDocumentSuffix(path));
    // Saving a document onto its own file is allowed.
    if (other && other != document)
        return OpResult::failure(
            trFiles("\"%1\" is open in another tab. Close it first or choose another name.")
                .arg(QFileInfo(path).fileName()));
    return writeDocument(document, path, true);
}

// Writes the file and leaves the document as it was: its path, modified state and autosave copy do
// not change.
OpResult Session::saveCopy(OpenDocument* document, const QString& path)
{
    if (!d->isOpen(document))
        return OpResult::failure(trFiles("There is no document to save."));
    if (path.trimmed().isEmpty())
        return OpResult::failure(trFiles("Choose a file name."));
    return writeDocument(document, path, false);
}

// The common end of the save operations. Everything up to the write can fail and leaves the
// document's state alone; the state changes only once the file is on disk.
OpResult Session::writeDocument(OpenDocument* document, const QString& path, bool adopt)
{
    OpenDocument::Private& doc = *document->d;
    const QString target = withDocumentSuffix(cleanedPath(path));
    // Read-only with no damaged source means a file from a newer version, where saving could drop
    // content that was not understood. A salvaged copy is read-only as well but passes.
    if (doc.damagedSource.isEmpty() && doc.document.isReadOnly())
        return OpResult::failure(
            trFiles("\"%1\" was written by a newer version of Sellevon and is read-only.")
                .arg(doc.displayName()));
    // Compares the files rather than the path strings, since two spellings can name one file.
    if (!doc.damagedSource.isEmpty() && sameFile(target, doc.damagedSource))
        return OpResult::failure(trFiles("Choose another name: the damaged file \"%1\" is kept as it is.")
                                     .arg(QFileInfo(target).fileName()));

    // Streams the snapshot through an atomic save file: a failure leaves the old file as it was.
    QString error;
    if (!qv::model::saveDocumentFile(*doc.document.data(), target, &error))
        return OpResult::failure(
            trFiles("\"%1\" could not be saved: %2").arg(QDir::toNativeSeparators(target), error), error);
    // Saving as a template is an export even when `adopt` is set: the document keeps its own name
    // and stays modified if it was.
    if (!adopt || hasTemplateSuffix(target))
        return OpResult::success();

    // Must be taken before filePath is overwritten below, or it would always be true.
    const bool samePath = target == doc.filePath;
    if (!doc.damagedSource.isEmpty()) {
        // Once saved under a new name the copy is an ordinary document: it can be edited, and the
        // damaged file no longer matters to it.
        doc.damagedSource.clear();
        doc.document.setReadOnly(false);
    }
    doc.filePath = target;
    doc.forcedModified = false;
    doc.document.setClean();
    // Comes after both the forced flag and the clean mark, so it works from the final state.
    doc.updateModified();
    // Safe to drop only now that the write has succeeded; until then the copy may be the only one
    // holding the edits.
    Private::discardAutosaveCopy(document);
    doc.lastAutosavedRevision = 0;
    // Recovery takes a document's original path from its lock, so after a Save As the lock has to
    // name the new file.
    writeLockFile(doc.recoveryId, target, doc.displayName());
    if (!samePath) {
        doc.layoutService->setDocumentName(doc.displayName());
        Q_EMIT document->filePathChanged(target);
    }
    d->preferences->addRecentFile(target);
    // Signals go out last, so listeners find the path, modified state and lock already up to date.
    Q_EMIT document->saved(target);
    Q_EMIT documentSaved(document, target);
    return OpResult::success();
}

// Without a callback a modified document is closed unsaved. An answer that is neither Save nor
// Cancel also closes it without saving.
OpResult Session::closeDocument(OpenDocument* document, const CloseQuestion& ask)
{
    if (!d->isOpen(document))
        return OpResult::failure(trFiles("There is no document to close."));
    if (document->isModified() && ask) {
        // A read-only document from a newer version gives !(true && true), so saving is not
        // offered. A salvaged copy gives !(true && false), so it is, although it too is read-only.
        const bool canSave = !(document->isReadOnly() && !document->hasDamagedSource());
        const CloseAnswer answer = ask(document, canSave);
        if (answer == CloseAnswer::Save) {
            // A failed save keeps the document open. That includes one without a file name, unless
            // the callback has given it one by now.
            const OpResult saved = saveDocument(document);
            if (!saved.ok)
                return saved;
        } else if (answer == CloseAnswer::Cancel) {
            // The empty message marks a choice of the user rather than an error to show.
            return OpResult::failure(QString());
        }
    }
    // Asked again because the callback or the save may have led to the document being closed
    // meanwhile. Passing false also removes its lock and autosave copy.
    if (d->isOpen(document))
        d->removeDocument(document, false);
    return OpResult::success();
}

OpResult Session::closeAll(const CloseQuestion& ask)
{
    // A copy of the list, since closing a document takes it out of the session's own.
    const QList<OpenDocument*> open = d->documents;
    for (OpenDocument* document : open) {
        // Closing one document may have closed others, so the pointer is checked against the
        // session before it is used.
        if (!d->isOpen(document))
            continue;
        const OpResult closed = closeDocument(document, ask);
        // Stops at the first refusal without reopening anything: with three documents and Cancel
        // at the second, the first is gone and the other two stay open.
        if (!closed.ok)
            return closed;
    }
    return OpResult::success();
}

} // namespace qv::services
