#pragma once

// The state of an open document, which only the session reads and writes.

#include "color/ColorEngine.h"
#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "render/ColorResolver.h"
#include "render/thumbnails/Thumbnails.h"
#include "services/layout/LayoutService.h"
#include "services/session/DocumentColor.h"
#include "services/links/LinkService.h"
#include "services/preflight/PreflightService.h"
#include "services/session/OpenDocument.h"
#include "services/spelling/StorySpelling.h"
#include "services/toc/TocService.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

namespace qv::services {

/// What the autosave writes of one document agree on with its saves, reverts and close: each of
/// those moves the generation on and deletes the copy under the mutex, and a write that finds the
/// generation moved on deletes what it wrote, so a copy queued before a save never outlives it.
/// Shared with the writes in flight, which may outlive the document.
struct AutosaveGate
{
    QMutex mutex;
    quint64 generation = 0; ///< guarded by `mutex`

    /// The generation now.
    quint64 current()
    {
        const QMutexLocker lock(&mutex);
        return generation;
    }
    /// Moves the generation on and deletes the copy at `path`, if any.
    void discardCopy(const QString& path);
    /// After a write of `path` for `writtenGeneration`: deletes it when the generation moved on
    /// meanwhile. True when the copy stands.
    bool keepWritten(const QString& path, quint64 writtenGeneration);
};

class OpenDocument::Private
{
public:
    explicit Private(OpenDocument* owner)
        : q(owner)
    { }

    /// The modified state from the flag and the document's clean state.
    bool modified() const { return forcedModified || !document.isClean(); }
    /// Announces the modified state when it differs from the one last announced.
    void updateModified();
    /// Hands the current snapshot, layout, resolver and image cache to the thumbnails.
    void refreshThumbnails();
    /// The display name: the file's base name or the untitled name.
    QString displayName() const;
    /// The resolver over the colour engine, made when missing.
    const std::shared_ptr<qv::render::DisplayColorResolver>& resolver();

    OpenDocument* q;
    Session* session = nullptr;
    qv::model::Document document;
    qv::model::Selection selection;
    std::unique_ptr<LayoutService> layoutService;
    std::unique_ptr<LinkService> linkService;
    std::unique_ptr<PreflightService> preflightService;
    std::unique_ptr<StorySpelling> storySpelling;
    std::unique_ptr<TocService> tocService;
    std::unique_ptr<qv::render::Thumbnails> thumbnails;
    std::shared_ptr<qv::render::DisplayColorResolver> displayResolver;
    qv::color::ColorEngine colorEngine;
    QString colorWarnings;
    /// The colour settings the engine was built from.
    qv::model::ColorSettings cachedColor;
    bool colorCacheValid = false;
    /// The engine made ahead while the file was read, held until `colorEngine` is made.
    ColorWarmUp colorWarmUp;
    QString filePath;
    QString untitledName;
    bool forcedModified = false;
    bool reportedModified = false;
    QStringList warnings;
    QString loadNotice;
    QString damagedSource;
    QString recoveryId;
    quint64 lastAutosavedRevision = 0;
    std::shared_ptr<AutosaveGate> autosaveGate = std::make_shared<AutosaveGate>();
};

} // namespace qv::services
