/*
 * Gives access to the state of one open document and carries out the few steps that have rules of
 * their own: discarding outdated autosave copies, announcing the modified state, feeding the
 * thumbnails and choosing who performs an undo. Services may be absent, so the code here tests for
 * them before use and falls back on the document or on empty values.
 */
#include "services/session/OpenDocument.h"

#include "services/session/OpenDocument_p.h"
#include "services/session/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qv::services {

void AutosaveGate::discardCopy(const QString& path)
{
    // The mutex covers both the count and the removal, so a finishing write calls keepWritten
    // either before, and its copy is removed here, or after, and it sees the new generation.
    const QMutexLocker lock(&mutex);
    ++generation;
    QFile::remove(path);
}

bool AutosaveGate::keepWritten(const QString& path, quint64 writtenGeneration)
{
    const QMutexLocker lock(&mutex);
    // `writtenGeneration` must be taken from current() before the write begins. A write begun at 4
    // that ends after a save moved the generation to 5 removes its file here and returns false.
    if (generation == writtenGeneration)
        return true;
    QFile::remove(path);
    return false;
}

void OpenDocument::Private::updateModified()
{
    const bool now = modified();
    if (now == reportedModified)
        return;
    // Stored before the signal, so a slot that leads back here finds nothing new to announce and
    // does not recurse.
    reportedModified = now;
    Q_EMIT q->modifiedChanged(now);
}

void OpenDocument::Private::refreshThumbnails()
{
    if (!thumbnails)
        return;
    // Refreshed on every change and again on every new layout: a change a hold put off is not
    // composed for the thumbnails.
    const qv::text::LayoutSnapshot* layout = layoutService ? layoutService->publishedLayout() : nullptr;
    qv::render::ImageCache* const images = linkService ? linkService->imageCache() : nullptr;
    // Before a layout is published a default-made snapshot stands in for it, and without a link
    // service the image cache is null.
    thumbnails->setDocument(
        document.data(), layout ? *layout : qv::text::LayoutSnapshot(), resolver(), images);
}

QString OpenDocument::Private::displayName() const
{
    // Only the last suffix goes: "Report.v2.ext" shows as "Report.v2".
    return filePath.isEmpty() ? untitledName : QFileInfo(filePath).completeBaseName();
}

const std::shared_ptr<qv::render::DisplayColorResolver>& OpenDocument::Private::resolver()
{
    // An existing resolver is returned without a look at the engine, so after `colorEngine` is
    // replaced a new one is made only once `displayResolver` has been reset.
    if (!displayResolver)
        displayResolver = std::make_shared<qv::render::DisplayColorResolver>(colorEngine);
    return displayResolver;
}

OpenDocument::OpenDocument(Session* session)
    : QObject(session)
    , d(std::make_unique<Private>(this))
{ }

// Defined here because Private must be a complete type where it is deleted. Its members go in
// reverse order of declaration, so the services are freed before the selection and document
// declared above them.
OpenDocument::~OpenDocument() = default;

qv::model::Document* OpenDocument::document() const
{
    return &d->document;
}

qv::model::Selection* OpenDocument::selection() const
{
    return &d->selection;
}

LayoutService* OpenDocument::layoutService() const
{
    return d->layoutService.get();
}

LinkService* OpenDocument::linkService() const
{
    return d->linkService.get();
}

PreflightService* OpenDocument::preflightService() const
{
    return d->preflightService.get();
}

StorySpelling* OpenDocument::storySpelling() const
{
    return d->storySpelling.get();
}

TocService* OpenDocument::tocService() const
{
    return d->tocService.get();
}

qv::render::Thumbnails* OpenDocument::thumbnails() const
{
    return d->thumbnails.get();
}

qv::color::ColorEngine OpenDocument::colorEngine() const
{
    return d->colorEngine;
}

QString OpenDocument::colorWarnings() const
{
    return d->colorWarnings;
}

std::shared_ptr<qv::render::DisplayColorResolver> OpenDocument::displayResolver() const
{
    // May create the resolver although the method is const, as constness does not pass through
    // `d`. The caller's copy of the pointer stays valid after the document drops its own.
    return d->resolver();
}

QString OpenDocument::filePath() const
{
    return d->filePath;
}

QString OpenDocument::folder() const
{
    return d->filePath.isEmpty() ? QString() : QFileInfo(d->filePath).absolutePath();
}

QString OpenDocument::displayName() const
{
    return d->displayName();
}

bool OpenDocument::isModified() const
{
    return d->modified();
}

bool OpenDocument::isReadOnly() const
{
    return d->document.isReadOnly();
}

bool OpenDocument::hasDamagedSource() const
{
    // The path doubles as the flag, so clearing it ends both.
    return !d->damagedSource.isEmpty();
}

QString OpenDocument::damagedSource() const
{
    return d->damagedSource;
}

QString OpenDocument::loadNotice() const
{
    return d->loadNotice;
}

QStringList OpenDocument::loadWarnings() const
{
    return d->warnings;
}

QString OpenDocument::recoveryId() const
{
    return d->recoveryId;
}

bool OpenDocument::canUndo() const
{
    return d->document.canUndo();
}

bool OpenDocument::canRedo() const
{
    return d->document.canRedo();
}

bool OpenDocument::undo()
{
    // The layout service comes first because it takes an automatic frame step back together with
    // its edit; the document alone is the fallback.
    return d->layoutService ? d->layoutService->undo() : d->document.undo();
}

bool OpenDocument::redo()
{
    return d->layoutService ? d->layoutService->redo() : d->document.redo();
}

QString OpenDocument::undoText() const
{
    return d->layoutService ? d->layoutService->undoText() : d->document.undoText();
}

QString OpenDocument::redoText() const
{
    // Asked of the document directly: the edit comes before its automatic step, so the next step
    // to redo already has the right label.
    return d->document.redoText();
}

} // namespace qv::services
