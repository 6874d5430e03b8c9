/*
 * Keeps a table of what is known of the file behind each placed image and turns it, with the
 * document's current data, into rows and counts. Triggers start a short timer, whose end calls
 * `refresh`; that copies what a worker needs, `checkFiles` looks at the files on a pool thread,
 * and `applyCheck` merges the findings into `states` and signals. Reading rows or counts therefore
 * never touches the disk. Relinking goes through `Private::place`, which edits the document first
 * and then updates the table and the image cache to match.
 */
#include "services/links/LinkService.h"

#include "services/links/LinkFiles.h"
#include "services/links/LinkService_p.h"

#include "io/files/RegularFile.h"
#include "io/placing/ImagePlacement.h"
#include "model/document/Document.h"
#include "model/geometry/ImageFitting.h"
#include "model/snapshot/ChangeSet.h"
#include "model/snapshot/DocumentData.h"
#include "render/BackendImageSource.h"
#include "render/ImageCache.h"
#include "services/PostBack.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qv::services {

using core::Id;

namespace {

/// Where frames off the document pages (pasteboard, masters) sort: after every document page.
constexpr int kOffPageRank = 1 << 30;
/// Points per inch, for the resolutions of the rows.
/// The page name of a frame on the pasteboard.
constexpr char16_t kPasteboardName[] = u"PB";

/// Whether the change can alter which frames hold images, their links or their data.
bool touchesLinks(const model::ChangeSet& change)
{
    // Either flag settles the question without the object list; otherwise one added, removed or
    // altered object is enough, and an empty list means no.
    if (change.kind == model::ChangeSet::reset || change.embeddedFiles)
        return true;
    return std::any_of(change.objects.cbegin(), change.objects.cend(), [](const model::ObjectChange& object) {
        return object.added || object.removed || object.contentChanged;
    });
}

/// Whether a check found something the rows show differently (the other probe fields follow
/// from these or do not change without them).
bool rowsDiffer(const LinkFileState& a, const LinkFileState& b)
{
    return a.known != b.known || a.exists != b.exists || a.notAFile != b.notAFile || a.size != b.size
        || a.modifiedMs != b.modifiedMs
        || a.hasMeta != b.hasMeta || a.meta.pixelSize != b.meta.pixelSize
        || a.meta.colorSpace != b.meta.colorSpace || a.meta.profileDescription != b.meta.profileDescription
        || a.meta.dpiX != b.meta.dpiX || a.meta.dpiY != b.meta.dpiY;
}

/// A check of one linked file on a pool thread.
LinkFileState checkLinkedFile(const RefreshItem& item, const ImageBackend& backend)
{
    // `exists` stays false until the path has proved to be a regular file, so every early return
    // reads as missing.
    LinkFileState state;
    state.known = true;
    // One look at the file: a check of many files is bound by these system calls.
    const QFileInfo file(item.path);
    if (item.path.isEmpty() || !file.isFile()) {
        // A folder, pipe or device there is not the image, and is named as what it is.
        if (file.exists())
            state.notAFile = io::notARegularFile(item.path);
        // What the last probe learned is carried along, so the row of a file that has gone missing
        // still shows its format and colour space.
        state.hasMeta = item.previous.hasMeta;
        state.meta = item.previous.meta;
        return state;
    }
    state.exists = true;
    state.size = file.size();
    state.modifiedMs = file.lastModified(QTimeZone::UTC).toMSecsSinceEpoch();
    const LinkFileState& previous = item.previous;
    // `previous.exists` matters because a missing file's state keeps its old metadata: a file that
    // comes back is probed again instead of being taken for unchanged.
    const bool unchanged = previous.hasMeta && previous.exists && previous.size == state.size
        && previous.modifiedMs == state.modifiedMs;
    // Probing is the costly part, so it is skipped while size and time both match. A file of 1000
    // bytes that is now 1200 is probed; one with the same size and millisecond time is not.
    state.meta = unchanged ? previous.meta : backend.probeFile(item.path);
    // Set even when the probe failed; `meta.ok` tells success. An unreadable file is thus not
    // probed again until its size or time changes.
    state.hasMeta = true;
    return state;
}

} // namespace

LinkService::Private::Private(LinkService& service, model::Document& doc, const ImageBackend& imageBackend)
    : q(service)
    , document(doc)
    , backend(imageBackend)
    , source(std::make_shared<render::BackendImageSource>(imageBackend))
{
    // Single shot, so that one burst of triggers ends in one call of `refresh` rather than a
    // repeating check.
    refreshTimer.setSingleShot(true);
    refreshTimer.setInterval(kRefreshDelayMs);
}

// ---- Construction ----

LinkService::LinkService(model::Document& document, const ImageBackend& backend, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>(*this, document, backend))
{
    d->cache = new render::ImageCache(d->source, this);
    connect(&d->refreshTimer, &QTimer::timeout, this, &LinkService::refresh);
    connect(&document, &model::Document::changed, this, &LinkService::onDocumentChanged);
    // Files are checked again each time the user comes back to the program.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Passing `this` as context ends the connection with the service, which the application
        // object may outlive. In a program without a QGuiApplication the cast gives null and this
        // trigger does not exist.
        connect(
            application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    d->scheduleRefresh();
            });
    }
    // The first check is delayed like the others; until its result arrives, linked files without
    // an entry in `states` count as `kLinkOk`.
    d->scheduleRefresh();
}

LinkService::~LinkService()
{
    // A worker still running does not need the service: it holds its own copies of its input and
    // only a QPointer to the service, which turns null here.
    d->refreshTimer.stop();
}

// ---- The list ----

int LinkService::Private::linkStatus(const model::ImageLink& link) const
{
    // Embedded images are answered before a key is built or looked up, since their status never
    // depends on `states`.
    return link.embedded ? kLinkEmbedded : linkStatus(link, states.constFind(linkStatusKey(link)));
}

// `state` must come from a lookup in `states` for this very link and may be its end. The tests run
// from strongest to weakest: embedded, not checked, missing, then size, then time. With 1000 bytes
// recorded and 1200 found the link is modified; with 0 recorded, the time alone decides.
int LinkService::Private::linkStatus(const model::ImageLink& link, LinkFileStates::const_iterator state) const
{
    if (link.embedded)
        return kLinkEmbedded;
    if (state == states.cend() || !state->known)
        return kLinkOk;
    if (!state->exists)
        return kLinkMissing;
    // A size or time the link never recorded (0 or less) is no evidence of a change.
    if (link.fileSize > 0 && link.fileSize != state->size)
        return kLinkModified;
    if (link.modifiedMs > 0 && link.modifiedMs != state->modifiedMs)
        return kLinkModified;
    return kLinkOk;
}

QString LinkService::Private::pageName(const model::DocumentData& data, Id page)
{
    return page == core::kNoId ? QString::fromUtf16(kPasteboardName) : data.pageLabel(page);
}

LinkInfo LinkService::Private::row(
    const model::DocumentData& data, const model::PageObject& object, const QString& pageName) const
{
    const model::ImagePlacement& image = object.image;
    const model::ImageLink& link = image.link;
    LinkInfo info;
    info.frame = object.id;
    info.embedded = link.embedded;
    info.path = link.absolutePath;
    // The relative path only supplies a name when there is no absolute one; `info.path` stays
    // empty in that case.
    const QString& path = link.absolutePath.isEmpty() ? link.relativePath : link.absolutePath;
    // For "/a/b/logo.png" the last slash is at 4, so the name starts at 5. Without a slash,
    // lastIndexOf gives -1 and the whole path is the name.
    info.name = path.mid(path.lastIndexOf(u'/') + 1);
    if (link.embedded) {
        // An id without data in the document leaves the size at -1, as the fallback to the
        // recorded size below is for linked files only.
        if (const auto file = data.embedded.constFind(link.embeddedId); file != data.embedded.cend()) {
            if (info.name.isEmpty())
                info.name = file->name;
            info.fileSize = file->data.size();
        }
    }
    // One lookup serves both the status and the file fields below, so the two cannot disagree
    // within a row.
    const auto state = states.constFind(linkStatusKey(link));
    info.status = linkStatus(link, state);
    info.page = object.page;
    info.pageName = pageName;

    info.pixelSize = image.pixelSize;
    // A mirrored image has a negative scale, and the row shows the amount only: -0.5 becomes 50
    // percent.
    info.scaleX = std::abs(image.scaleX) * 100;
    info.scaleY = std::abs(image.scaleY) * 100;
    const auto [ppiX, ppiY] = model::effectivePpi(image);
    info.effectivePpi = QSizeF(ppiX, ppiY);
    const auto [actualX, actualY] = model::actualPpi(image);
    info.actualPpi = QSizeF(actualX, actualY);

    if (state != states.cend()) {
        if (info.status == kLinkMissing)
            info.notAFile = state->notAFile;
        // Embedded states are marked as existing too, but have no file time; without the first
        // test their row would show a made-up date.
        if (!link.embedded && state->exists) {
            info.fileSize = state->size;
            info.modified = QDateTime::fromMSecsSinceEpoch(state->modifiedMs, QTimeZone::UTC);
        }
        // Deliberately independent of the status: a missing file can still carry the metadata of
        // its last good probe.
        if (state->hasMeta && state->meta.ok) {
            const ImageMeta& meta = state->meta;
            info.hasImageInfo = true;
            info.format = meta.format;
            info.colorSpace = meta.colorSpace;
            info.bitDepth = meta.bitDepth;
            info.hasAlpha = meta.hasAlpha;
            info.vector = meta.isVector;
            info.iccProfile = meta.profileDescription;
        }
    }
    // Reached with -1 when the file is unchecked or missing; the size recorded in the link is then
    // the best one known.
    if (!link.embedded && info.fileSize < 0)
        info.fileSize = link.fileSize;
    return info;
}

// Counts frames, not files: two frames linked to one missing file give 2. The snapshot is held for
// the whole loop, and `object` is used without a null test because the ids come from that same
// snapshot.
int LinkService::Private::countStatus(int status) const
{
    const std::shared_ptr<const model::DocumentData> data = document.data();
    int count = 0;
    for (const Id frame : data->imageFrames()) {
        if (linkStatus(data->object(frame)->image.link) == status)
            ++count;
    }
    return count;
}

QList<LinkInfo> LinkService::links() const
{
    const std::shared_ptr<const model::DocumentData> data = d->document.data();
    // Many frames share a page: its rank and name are looked up once.
    QHash<Id, std::pair<int, QString>> pages;
    QList<std::pair<int, LinkInfo>> ranked;
    for (const Id frame : data->imageFrames()) {
        const model::PageObject* object = data->object(frame);
        auto page = pages.find(object->page);
        if (page == pages.end()) {
            const int index = data->pageIndex(object->page);
            // A negative index means the frame is not on a document page. Pages 0 and 2 keep those
            // ranks, while the pasteboard gets 1 << 30 and so sorts last.
            page = pages.insert(
                object->page, { index < 0 ? kOffPageRank : index, Private::pageName(*data, object->page) });
        }
        ranked.append({ page->first, d->row(*data, *object, page->second) });
    }
    // Image frames come in ascending ids, so a stable sort by page keeps the ids in order.
    std::stable_sort(
        ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<LinkInfo> rows;
    rows.reserve(ranked.size());
    for (auto& entry : ranked)
        rows.append(std::move(entry.second));
    return rows;
}

// Gives a default row, with `frame` as `kNoId`, for an unknown id, for an object that is not a
// graphic frame and for a frame without a link.
LinkInfo LinkService::linkInfo(Id frame) const
{
    const std::shared_ptr<const model::DocumentData> data = d->document.data();
    const model::PageObject* object = data->object(frame);
    if (!object || object->kind != model::ObjectKind::graphicFrame || object->image.link.isEmpty())
        return {};
    return d->row(*data, *object, Private::pageName(*data, object->page));
}

int LinkService::missingCount() const
{
    return d->countStatus(kLinkMissing);
}

int LinkService::modifiedCount() const
{
    return d->countStatus(kLinkModified);
}

// ---- Checks ----

void LinkService::Private::scheduleRefresh()
{
    // A running single-shot timer starts over: a burst of triggers leads to one check.
    refreshTimer.start();
}

// Gathers one item per distinct key, so a logo used in fifty frames is looked at once. It reads
// `states` and the document, so it runs before the work moves to the pool thread, and each item
// carries all the worker needs.
QList<RefreshItem> LinkService::Private::refreshItems(const model::DocumentData& data) const
{
    QList<RefreshItem> items;
    QSet<QString> taken;
    for (const Id frame : data.imageFrames()) {
        const model::ImageLink& link = data.object(frame)->image.link;
        RefreshItem item;
        item.key = linkStatusKey(link);
        if (taken.contains(item.key))
            continue;
        // A key never checked gives a default state, whose `hasMeta` is false and so forces a
        // probe.
        item.previous = states.value(item.key);
        if (link.embedded) {
            // Embedded data does not change under its id: probed once for the service's life.
            const auto file = data.embedded.constFind(link.embeddedId);
            if (item.previous.hasMeta || file == data.embedded.cend())
                continue;
            item.embedded = true;
            item.bytes = file->data;
            item.name = file->name;
        } else {
            item.path = link.absolutePath;
        }
        taken.insert(item.key);
        items.append(std::move(item));
    }
    return items;
}

// Works from its arguments alone, without the service or its table, which lets it run on a pool
// thread.
LinkFileStates LinkService::Private::checkFiles(const QList<RefreshItem>& items, const ImageBackend& backend)
{
    LinkFileStates found;
    for (const RefreshItem& item : items) {
        if (item.embedded) {
            // Embedded data cannot go missing, so `exists` is set outright; the modification time
            // is left at its default.
            LinkFileState state;
            state.known = true;
            state.exists = true;
            state.size = item.bytes.size();
            state.meta = backend.probeData(item.bytes, item.name);
            state.hasMeta = true;
            found.insert(item.key, state);
        } else {
            found.insert(item.key, checkLinkedFile(item, backend));
        }
    }
    return found;
}

void LinkService::refresh()
{
    // This call does the work the timer was waiting for, so a scheduled check is cancelled instead
    // of following right behind.
    d->refreshTimer.stop();
    // Only one check runs at a time. However many calls come in meanwhile, they set one flag and
    // lead to a single further check, which sees the document as it is by then.
    if (d->refreshing) {
        d->pending = true;
        return;
    }
    d->refreshing = true;
    QList<RefreshItem> items = d->refreshItems(*d->document.data());
    // The lambda owns the items and a copy of the backend and refers to the service by QPointer
    // only, so `states` is changed in `applyCheck` and not on the worker.
    QThreadPool::globalInstance()->start([items = std::move(items), backend = d->backend,
                                             self = QPointer<LinkService>(this)] {
        LinkFileStates found = Private::checkFiles(items, backend);
        postBack(self, [found = std::move(found)](LinkService& service) { service.d->applyCheck(found); });
    });
}

void LinkService::Private::applyCheck(const LinkFileStates& found)
{
    // The table is merged, not replaced: keys that were not part of this check, such as embedded
    // images already probed, keep their entries.
    bool changed = false;
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        const auto old = states.constFind(it.key());
        // A key seen for the first time counts as a change, even if its file turns out to be fine.
        // The comparison must precede the insert, which overwrites the entry `old` points to.
        if (old == states.cend() || rowsDiffer(*old, it.value()))
            changed = true;
        states.insert(it.key(), it.value());
    }
    // Cleared before the signals, so that a slot calling `refresh` starts a check instead of
    // merely leaving a request.
    refreshing = false;
    if (changed)
        Q_EMIT q.linksChanged();
    // Sent after every check, changed or not, so a caller can wait for it; `linksChanged` comes
    // first and only when rows differ.
    Q_EMIT q.refreshed();
    if (pending) {
        // Reset before the call, or the finished follow-up check would start yet another one
        // without end.
        pending = false;
        q.refresh();
    }
}

bool LinkService::isRefreshing() const
{
    // Also true while a check is only scheduled, so false means that nothing is running or
    // waiting.
    return d->refreshing || d->refreshTimer.isActive();
}

bool LinkService::isRefreshScheduled() const
{
    return d->refreshTimer.isActive();
}

int LinkService::refreshDelay() const
{
    return d->refreshTimer.interval();
}

void LinkService::setRefreshDelay(int msecs)
{
    // setInterval restarts an active timer with the new delay.
    d->refreshTimer.setInterval(std::max(0, msecs));
}

void LinkService::onDocumentChanged(const model::ChangeSet& change)
{
    if (touchesLinks(change)) {
        // Rows are announced at once from the states already known; what the scheduled check finds
        // is announced later by `applyCheck`.
        Q_EMIT linksChanged();
        d->scheduleRefresh();
    } else if (change.pages || change.masters) {
        // Page names and the order of the rows may have changed; the files did not.
        Q_EMIT linksChanged();
    }
}

// Tells a path with nothing there from one holding something else, such as a folder.
// QFileInfo::exists follows symbolic links, so a dangling one is reported as not existing.
OpResult notARegularFileFailure(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo::exists(path))
        return OpResult::failure(LinkService::tr("The file \"%1\" does not exist.").arg(shown));
    return OpResult::failure(qv::io::cannotOpenMessage(shown, QStringLiteral("It is not a regular file.")));
}

// ---- Placing ----

void LinkService::placeAsync(Id frame, const QString& path, std::function<void(const OpResult&)> done)
{
    QThreadPool::globalInstance()->start([backend = d->backend, path, frame, done = std::move(done),
                                             self = QPointer<LinkService>(this)]() mutable {
        // The slow probe happens here on the pool thread; the document is edited only in the
        // function given to `postBack`. `done` may be empty and otherwise receives the result of
        // `place`.
        ImageMeta meta;
        if (QFileInfo(path).isFile())
            meta = backend.probeFile(path);
        else
            meta.error = QStringLiteral("The file does not exist.");
        postBack(self, [frame, path, meta = std::move(meta), done = std::move(done)](LinkService& service) {
            const OpResult result = service.d->place(frame, path, meta);
            if (done)
                done(result);
        });
    });
}

OpResult LinkService::relink(Id frame, const QString& path)
{
    // Tested before the probe, so the backend is not asked to read a folder or a pipe. Unlike
    // `placeAsync`, this probes on the calling thread and returns when the image is placed or
    // refused.
    if (!QFileInfo(path).isFile())
        return notARegularFileFailure(path);
    return d->place(frame, path, d->backend.probeFile(path));
}

OpResult LinkService::Private::place(Id frame, const QString& path, const ImageMeta& meta)
{
    // The file may have gone while it was probed in the background.
    if (!QFileInfo(path).isFile())
        return notARegularFileFailure(path);
    if (!meta.ok) {
        return OpResult::failure(
            tr("\"%1\" cannot be read as an image: %2").arg(QFileInfo(path).fileName(), meta.error));
    }
    const model::ImageLink link = io::imageLinkForFile(path, QString());
    const model::PageObject* object = document.data()->object(frame);
    // Copied before `placeImage`, because afterwards the frame holds the new link and the old
    // image could no longer be found in the cache.
    const model::ImageLink previous = object ? object->image.link : model::ImageLink {};
    // On failure nothing else has been touched yet: the table, the cache and the signals all wait
    // for the document to accept the image.
    if (!document.placeImage(frame, link, meta.pointSize(), meta.pixelSize))
        return OpResult::failure(document.lastError());
    // Must come before the signals, whose slots may read rows. A path last seen as missing would
    // otherwise keep that status until the next check.
    rememberFile(link, meta);
    if (!previous.isEmpty())
        dropImage(previous, frame);
    // The new link's entry is dropped as well, since a frame can be relinked to a path whose
    // earlier image is still cached.
    dropImage(link, frame);
    Q_EMIT q.linksChanged();
    return OpResult::success();
}

void LinkService::Private::rememberFile(const model::ImageLink& link, const ImageMeta& meta)
{
    LinkFileState state;
    state.known = true;
    state.exists = true;
    // Size and time come from the link itself, so `linkStatus` finds them equal and reports
    // `kLinkOk` straight after placing.
    state.size = link.fileSize;
    state.modifiedMs = link.modifiedMs;
    state.hasMeta = true;
    state.meta = meta;
    states.insert(linkStatusKey(link), state);
}

void LinkService::Private::dropImage(const model::ImageLink& link, Id frame)
{
    // The cache entry goes before the signal, so a slot that redraws the frame does not get the
    // old pixels.
    cache->invalidate(render::imageRefFor(*document.data(), link).cacheKey());
    Q_EMIT q.imageChanged(frame);
}

// ---- Image data ----

render::ImageCache* LinkService::imageCache() const
{
    return d->cache;
}

std::shared_ptr<render::ImageSource> LinkService::imageSource() const
{
    // The same source the cache was built on, shared so that a caller can keep it beyond the
    // service's life.
    return d->source;
}

const ImageBackend& LinkService::imageBackend() const
{
    return d->backend;
}

} // namespace qv::services
