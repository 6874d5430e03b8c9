#pragma once

// The placed images of one open document: their list and status, the background checks of their
// files, placing, relinking, updating, embedding and unembedding as undoable edits, and the
// document's image cache with the image source that painting and output decode through.

#include "core/Id.h"
#include "io/image/ImageBackend.h"
#include "services/OpResult.h"
#include "services/links/LinkInfo.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace qv::model {
class Document;
struct ChangeSet;
} // namespace qv::model

namespace qv::render {
class ImageCache;
class ImageSource;
} // namespace qv::render

namespace qv::services {

/// The per-document service for placed images. It lists every image frame with the status of its
/// file and keeps that status current by checking the files on Qt's global pool, once
/// `refreshDelay()` after the last relevant change (a burst of edits gives one check), whenever
/// the program becomes active again, and on `refresh()`. At most one check runs at a time; the
/// requests made meanwhile collapse into one more. Link edits run synchronously and each is one
/// undo step. Every operation is called on the GUI thread; checks and asynchronous placements
/// hand their results back as queued calls, dropped when the service has gone.
class LinkService : public QObject
{
    Q_OBJECT

public:
    class Private;

    /// Time from a trigger to the check it leads to, in milliseconds.
    static constexpr int kRefreshDelayMs = 60;

    /// The service of `document` (which must outlive it), probing and decoding through its own
    /// copy of `backend`; schedules the first check.
    LinkService(qv::model::Document& document, const ImageBackend& backend, QObject* parent = nullptr);
    /// Stops the timer; checks and placements still running find the service gone. The image
    /// source lives on while an output job holds it.
    ~LinkService() override;

    // ---- The list and status (read only the snapshot and what the checks found) ----

    /// One row per image frame of the current snapshot, by page order (frames off the document
    /// pages last), then frame id.
    QList<LinkInfo> links() const;
    /// The row of one frame; the default row when it holds no image.
    LinkInfo linkInfo(qv::core::Id frame) const;
    /// Rows with a missing file.
    int missingCount() const;
    /// Rows whose file changed.
    int modifiedCount() const;

    // ---- Checks ----

    /// Starts a check now, or one more after the running one.
    void refresh();
    /// True while a check runs or is scheduled.
    bool isRefreshing() const;
    /// The delay of a scheduled check, in milliseconds (kRefreshDelayMs unless set).
    int refreshDelay() const;
    /// Sets the delay of scheduled checks (0: at the next turn of the event loop); a scheduled
    /// check is scheduled again with it.
    void setRefreshDelay(int msecs);

    // ---- Placing ----

    /// Probes `path` on the global pool, then places it into `frame` on the GUI thread and hands
    /// the outcome to `done` (when set); nothing happens when the service is gone by then.
    void placeAsync(qv::core::Id frame, const QString& path, std::function<void(const OpResult&)> done);
    /// Probes `path` and places it into `frame`: undo step "Place" into an empty frame, "Relink"
    /// over an image (whose fitting then applies).
    OpResult relink(qv::core::Id frame, const QString& path);

    // ---- Link edits ----

    /// Points the frame's image at another file, keeping its size on the page ("Relink").
    OpResult relinkFrames(qv::core::Id frame, const QString& path);
    /// Relinks the listed frames (none: every missing link) to files of the same name in `folder`
    /// and, with `searchSubfolders`, below it; one undo step "Relink to Folder". An exact name
    /// wins; a name differing only in letter case counts when it is the only one.
    RelinkToFolderResult relinkToFolder(
        const QString& folder, const QList<qv::core::Id>& frames, bool searchSubfolders);
    /// Takes the current size and time of the frame's own file ("Update Link").
    OpResult update(qv::core::Id frame);
    /// Updates every linked file whose size or time differs from its link, as one undo step
    /// "Update All Links"; how many were updated.
    int updateAll();
    /// Stores the linked file's bytes in the document ("Embed Link").
    OpResult embed(qv::core::Id frame);
    /// Turns an embedded image back into a link ("Unembed Link"): to its file when that is still
    /// there, else to a new file written into `folder`.
    OpResult unembed(qv::core::Id frame, const QString& folder);
    /// The path to open for editing the image: the linked file when it exists; else empty.
    QString originalPath(qv::core::Id frame) const;

    // ---- Image data ----

    /// The document's image cache, owned by the service.
    qv::render::ImageCache* imageCache() const;
    /// The image source the cache decodes through; output jobs keep it while they run.
    std::shared_ptr<qv::render::ImageSource> imageSource() const;
    /// The service's copy of the backend.
    const ImageBackend& imageBackend() const;

Q_SIGNALS:
    /// The list or a status may have changed: read `links()` again.
    void linksChanged();
    /// A background check has been applied.
    void refreshed();
    /// The image data of the frame changed and was dropped from the image cache.
    void imageChanged(qv::core::Id frame);

private:
    void onDocumentChanged(const qv::model::ChangeSet& change);

    std::unique_ptr<Private> d;
};

} // namespace qv::services
