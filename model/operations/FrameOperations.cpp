// Thread, image, link and frame-content operations of Document.

#include "model/document/Document.h"
#include "model/document/Draft.h"
#include "model/document/DraftHelpers.h"
#include "model/document/FragmentInsertion.h"
#include "model/document/Fragments.h"
#include "model/geometry/ObjectGeometry.h"

#include <QSet>

namespace qv::model {

using qv::core::Id;
using qv::core::kNoId;

namespace {

const QString kNotATextFrame = QStringLiteral("Not a text frame.");
const QString kNotAGraphicFrame = QStringLiteral("Not a graphic frame.");

/// Frames nest in groups and frames only a few levels deep; a malformed cycle of links stops here.
constexpr int kMaxHolderDepth = 64;

/// The text frame of that id whose story exists; null with the refusal message otherwise.
const PageObject* textFrame(Document::Private& d, Id id)
{
    const PageObject* frame = d.current->object(id);
    if (!frame || frame->kind != ObjectKind::textFrame || !d.current->story(frame->story)) {
        d.lastError = kNotATextFrame;
        return nullptr;
    }
    return frame;
}

/// The graphic frame of that id; null with the refusal message otherwise.
const PageObject* graphicFrame(Document::Private& d, Id id)
{
    const PageObject* frame = d.current->object(id);
    if (!frame || frame->kind != ObjectKind::graphicFrame) {
        d.lastError = kNotAGraphicFrame;
        return nullptr;
    }
    return frame;
}

/// Graphic frames, shapes and paths take images and content; text frames, lines and groups do not.
bool holdsContent(const PageObject* object)
{
    return object && object->kind != ObjectKind::textFrame && object->kind != ObjectKind::line
        && object->kind != ObjectKind::group;
}

/// Removes an embedded file once no object's link names it any more. Several links may share
/// one file (a loaded document can hold such links), so dropping it for one would break the others.
void releaseEmbeddedFile(Draft& draft, Id embeddedId)
{
    if (embeddedId == kNoId || !draft.data.embedded.contains(embeddedId))
        return;
    for (auto it = draft.data.objects.cbegin(); it != draft.data.objects.cend(); ++it) {
        const ImageLink& link = it.value()->image.link;
        if (link.embedded && link.embeddedId == embeddedId)
            return;
    }
    draft.data.embedded.remove(embeddedId);
}

/// The default placement with the frame's fitting options kept; an embedded file goes when unused.
void resetImage(Draft& draft, PageObject& frame)
{
    const ImageLink old = frame.image.link;
    ImagePlacement cleared;
    cleared.fitting = frame.image.fitting;
    frame.image = cleared;
    if (old.embedded)
        releaseEmbeddedFile(draft, old.embeddedId);
}

/// Deletes the frame's content object, never the frame itself (a malformed content link may
/// lead back to it).
void deleteContent(Draft& draft, Id frameId)
{
    const auto frame = draft.data.objects.value(frameId);
    if (!frame || frame->content == kNoId)
        return;
    const Id content = frame->content;
    const QList<Id> parts = draft.data.objectAndContents(content);
    if (parts.contains(frameId)) {
        for (const Id part : parts) {
            const auto record = draft.data.objects.value(part);
            if (record && part != frameId && record->content == frameId)
                draft.object(part)->content = kNoId;
        }
        if (draft.data.objectAndContents(content).contains(frameId)) {
            // Still reachable through a group: leave the content rather than lose the frame.
            draft.object(frameId)->content = kNoId;
            return;
        }
    }
    draft.deleteObjects({ content });
}

/// The file name of a path written with either kind of slash.
QString fileNameOf(const QString& path)
{
    return path.section(u'/', -1).section(u'\\', -1);
}

/// Gives the frames a new main story of their own, in list order.
void moveToNewStory(Draft& draft, const QList<Id>& frames)
{
    Story* fresh = draft.addStory(StoryKind::main, kNoId);
    fresh->frames = frames;
    const Id freshId = fresh->id;
    for (const Id id : frames) {
        if (PageObject* writable = draft.object(id))
            writable->story = freshId;
    }
}

/// Points the link at the file of `from`, leaving whether it is embedded as it is.
void takeLinkedFile(ImageLink& link, const ImageLink& from)
{
    link.absolutePath = from.absolutePath;
    link.relativePath = from.relativePath;
    link.modifiedMs = from.modifiedMs;
    link.fileSize = from.fileSize;
}

/// The group or frame that finally holds the object (the object itself when nothing does).
Id outermostHolder(const DocumentData& data, Id id)
{
    Id current = id;
    for (int step = 0; step < kMaxHolderDepth; ++step) {
        const PageObject* object = data.object(current);
        if (!object)
            break;
        const Id up = object->group != kNoId ? object->group : object->container;
        if (up == kNoId || !data.object(up))
            break;
        current = up;
    }
    return current;
}

} // namespace

// ---- Threads ----

bool Document::threadFrames(Id from, Id to)
{
    if (!d->checkWritable())
        return false;
    const PageObject* fromFrame = textFrame(*d, from);
    if (!fromFrame)
        return false;
    const PageObject* toFrame = textFrame(*d, to);
    if (!toFrame)
        return false;
    if (fromFrame->story == toFrame->story) {
        d->lastError = QStringLiteral("The frames are already in the same thread.");
        return false;
    }
    const Story* target = d->current->story(toFrame->story);
    if (target->frames.isEmpty() || target->frames.constFirst() != to) {
        d->lastError = QStringLiteral("Link to an empty frame or to the first frame of a story.");
        return false;
    }
    if (fromFrame->anchorStory != kNoId || toFrame->anchorStory != kNoId) {
        d->lastError = QStringLiteral("Inline frames cannot be threaded.");
        return false;
    }

    Draft draft(*d);
    const Id sourceId = fromFrame->story;
    const QList<Id> moved = target->frames;
    Story* source = draft.story(sourceId);
    const qsizetype at = source->frames.indexOf(from);
    const qsizetype insertAt = at < 0 ? source->frames.size() : at + 1;
    for (qsizetype k = 0; k < moved.size(); ++k)
        source->frames.insert(insertAt + k, moved.at(k));
    for (const Id frame : moved) {
        if (PageObject* writable = draft.object(frame))
            writable->story = sourceId;
    }

    if (target->length() > 0) {
        const StoryText text = target->extract(0, target->length());
        source = draft.story(sourceId);
        const bool sourceWasEmpty = source->length() == 0;
        source->insert(source->length(), text);
        if (sourceWasEmpty || text.text.contains(QChar::ParagraphSeparator))
            source->setParaAttr(source->paragraphCount() - 1, target->paraAttr(target->paragraphCount() - 1));
        draft.adoptAnchors(sourceId, text.anchors);
    }
    draft.data.stories.remove(target->id);
    return d->commit(QStringLiteral("Thread Text Frames"), draft, nullptr);
}

bool Document::unthreadFrame(Id frame)
{
    if (!d->checkWritable())
        return false;
    const PageObject* record = textFrame(*d, frame);
    if (!record)
        return false;
    const Story* story = d->current->story(record->story);
    const qsizetype at = story->frames.indexOf(frame);
    if (at < 0 || at == story->frames.size() - 1)
        return true;

    Draft draft(*d);
    const QList<Id> tail = story->frames.mid(at + 1);
    draft.story(story->id)->frames.resize(at + 1);
    moveToNewStory(draft, tail);
    return d->commit(QStringLiteral("Unthread Text Frames"), draft, nullptr);
}

bool Document::removeFromThread(Id frame)
{
    if (!d->checkWritable())
        return false;
    const PageObject* record = textFrame(*d, frame);
    if (!record)
        return false;
    const Story* story = d->current->story(record->story);
    if (story->frames.size() < 2)
        return true;

    Draft draft(*d);
    draft.story(story->id)->frames.removeAll(frame);
    moveToNewStory(draft, { frame });
    return d->commit(QStringLiteral("Remove From Thread"), draft, nullptr);
}

// ---- Images and links ----

bool Document::placeImage(Id frame, const ImageLink& link, QSizeF naturalSize, QSize pixelSize)
{
    if (!d->checkWritable())
        return false;
    const PageObject* record = d->current->object(frame);
    if (!holdsContent(record)) {
        d->lastError = QStringLiteral("An image needs a graphic frame or an unassigned shape.");
        return false;
    }
    if (!(naturalSize.width() > 0) || !(naturalSize.height() > 0)) {
        d->lastError = QStringLiteral("The image has no size.");
        return false;
    }

    Draft draft(*d);
    const bool relink = !record->image.link.isEmpty();
    const Id oldEmbedded = record->image.link.embedded ? record->image.link.embeddedId : kNoId;
    deleteContent(draft, frame);
    PageObject* writable = draft.object(frame);
    writable->kind = ObjectKind::graphicFrame;
    ImagePlacement& image = writable->image;
    takeLinkedFile(image.link, link);
    image.link.embedded = false;
    image.link.embeddedId = kNoId;
    // The replaced image's embedded file would otherwise stay in the document unused.
    releaseEmbeddedFile(draft, oldEmbedded);
    image.naturalSize = naturalSize;
    image.pixelSize = pixelSize;
    if (relink) {
        applyAutoFit(*writable);
    } else {
        image.offset = {};
        image.scaleX = 1;
        image.scaleY = 1;
        image.rotation = 0;
        FittingMode mode = image.fitting.mode;
        if (mode == FittingMode::none || mode == FittingMode::frameToContent)
            mode = FittingMode::proportional;
        image = fitImage(image, objectBounds(*writable), mode, image.fitting.align);
    }
    return d->commit(relink ? QStringLiteral("Relink") : QStringLiteral("Place"), draft, nullptr);
}

bool Document::clearImage(Id frame)
{
    if (!d->checkWritable())
        return false;
    if (!graphicFrame(*d, frame))
        return false;
    Draft draft(*d);
    resetImage(draft, *draft.object(frame));
    return d->commit(QStringLiteral("Delete Image"), draft, nullptr);
}

bool Document::fitContent(Id frame, FittingMode mode)
{
    if (!d->checkWritable())
        return false;
    const PageObject* record = graphicFrame(*d, frame);
    if (!record)
        return false;
    if (record->image.link.isEmpty()) {
        d->lastError = QStringLiteral("The frame is empty.");
        return false;
    }
    if (mode == FittingMode::none)
        return true;

    Draft draft(*d);
    PageObject* writable = draft.object(frame);
    if (mode == FittingMode::frameToContent) {
        const QRectF r = imageBounds(writable->image);
        if (writable->shape == ShapeKind::path) {
            writable->path = mapPathToRect(writable->path, r);
            writable->rect = pathBounds(writable->path);
        } else {
            writable->rect = r;
        }
        draft.reassignPage(frame);
    } else {
        writable->image
            = fitImage(writable->image, objectBounds(*writable), mode, writable->image.fitting.align);
    }
    return d->commit(QStringLiteral("Fitting"), draft, nullptr);
}

bool Document::setFittingOptions(Id frame, const FittingOptions& options)
{
    if (!d->checkWritable())
        return false;
    if (!graphicFrame(*d, frame))
        return false;
    Draft draft(*d);
    PageObject* writable = draft.object(frame);
    writable->image.fitting = options;
    applyAutoFit(*writable);
    return d->commit(QStringLiteral("Frame Fitting Options"), draft, nullptr);
}

bool Document::transformContent(Id frame, QPointF offset, double scaleX, double scaleY, double rotation)
{
    if (!d->checkWritable())
        return false;
    if (!graphicFrame(*d, frame))
        return false;
    if (scaleX == 0 || scaleY == 0) {
        d->lastError = QStringLiteral("The scale cannot be zero.");
        return false;
    }
    Draft draft(*d);
    ImagePlacement& image = draft.object(frame)->image;
    image.offset = offset;
    image.scaleX = scaleX;
    image.scaleY = scaleY;
    image.rotation = rotation;
    return d->commit(QStringLiteral("Transform Content"), draft, nullptr);
}

bool Document::embedLink(Id frame, const QByteArray& data)
{
    if (!d->checkWritable())
        return false;
    const PageObject* record = graphicFrame(*d, frame);
    if (!record)
        return false;
    const ImageLink& link = record->image.link;
    if (link.isEmpty() || data.isEmpty()) {
        d->lastError = QStringLiteral("There is nothing to embed.");
        return false;
    }
    if (link.embedded) {
        const auto existing = d->current->embedded.constFind(link.embeddedId);
        if (existing != d->current->embedded.cend() && existing->data == data)
            return true;
    }

    Draft draft(*d);
    const Id embeddedId = draft.newId();
    EmbeddedFile file;
    file.name = fileNameOf(link.absolutePath.isEmpty() ? link.relativePath : link.absolutePath);
    file.data = data;
    draft.data.embedded.insert(embeddedId, file);
    ImageLink& writable = draft.object(frame)->image.link;
    const Id oldId = writable.embedded ? writable.embeddedId : kNoId;
    writable.embedded = true;
    writable.embeddedId = embeddedId;
    releaseEmbeddedFile(draft, oldId);
    return d->commit(QStringLiteral("Embed Link"), draft, nullptr);
}

bool Document::unembedLink(Id frame)
{
    if (!d->checkWritable())
        return false;
    const PageObject* record = graphicFrame(*d, frame);
    if (!record)
        return false;
    if (!record->image.link.embedded)
        return true;
    Draft draft(*d);
    ImageLink& link = draft.object(frame)->image.link;
    const Id oldId = link.embeddedId;
    link.embedded = false;
    link.embeddedId = kNoId;
    releaseEmbeddedFile(draft, oldId);
    return d->commit(QStringLiteral("Unembed Link"), draft, nullptr);
}

bool Document::updateLink(Id frame, const ImageLink& link)
{
    if (!d->checkWritable())
        return false;
    if (!graphicFrame(*d, frame))
        return false;
    Draft draft(*d);
    takeLinkedFile(draft.object(frame)->image.link, link);
    return d->commit(QStringLiteral("Update Link"), draft, nullptr);
}

bool Document::setDisplayPerformance(const QList<Id>& ids, ImageDisplay display)
{
    if (!d->checkWritable())
        return false;
    Draft draft(*d);
    for (const Id id : ids) {
        const auto record = draft.data.objects.value(id);
        if (record && record->kind == ObjectKind::graphicFrame && record->image.display != display)
            draft.object(id)->image.display = display;
    }
    return d->commit(QStringLiteral("Display Performance"), draft, nullptr);
}

// ---- Frame contents ----

Id Document::pasteInto(Id target, const ObjectsFragment& fragment)
{
    if (!d->checkWritable())
        return kNoId;
    const PageObject* record = d->current->object(target);
    if (!holdsContent(record)) {
        d->lastError = QStringLiteral("Paste Into needs a graphic frame or a shape.");
        return kNoId;
    }
    if (fragment.roots.isEmpty()) {
        d->lastError = QStringLiteral("There is nothing to paste.");
        return kNoId;
    }

    Draft draft(*d);
    const Id page = record->page;
    const Id layer = record->layer;
    const StyleMapping mapping = draft.mapSheet(fragment.styles, false);
    resetImage(draft, *draft.object(target));
    deleteContent(draft, target);

    ObjectsFragment pageless = fragment;
    for (PageObject& object : pageless.objects)
        object.page = kNoId;
    InsertOptions options;
    options.page = page;
    options.layer = layer;
    const QList<Id> roots = insertObjects(draft, pageless, mapping, options);
    if (roots.isEmpty())
        return kNoId;

    Id content = roots.constFirst();
    if (roots.size() > 1) {
        PageObject group;
        group.id = draft.newId();
        group.kind = ObjectKind::group;
        group.page = page;
        group.layer = layer;
        group.children = roots;
        draft.addObject(group);
        for (const Id root : roots)
            draft.object(root)->group = group.id;
        content = group.id;
    }

    bool invertible = false;
    const QTransform toTarget = draft.data.sceneTransform(target).inverted(&invertible);
    if (invertible)
        draft.transform(content, toTarget);
    PageObject* writable = draft.object(content);
    writable->container = target;
    writable->z = 0;
    draft.object(target)->content = content;
    draft.setPage(content, page);
    draft.setLayer(content, layer);

    const QRectF contentBounds = draft.data.bounds(content);
    const QRectF targetBounds = objectBounds(*draft.data.object(target));
    if (!contentBounds.intersects(targetBounds))
        draft.translate(content, targetBounds.center() - contentBounds.center());
    d->commit(QStringLiteral("Paste Into"), draft, nullptr);
    return content;
}

Id Document::extractContent(Id frame)
{
    if (!d->checkWritable())
        return kNoId;
    const DocumentData& data = *d->current;
    const PageObject* record = data.object(frame);
    if (!record || record->content == kNoId || !data.object(record->content) || record->content == frame) {
        d->lastError = QStringLiteral("The frame has no content object.");
        return kNoId;
    }
    const PageObject* holder = data.object(outermostHolder(data, frame));
    if (holder->anchorStory != kNoId || !data.page(holder->page)) {
        d->lastError = QStringLiteral("Content of an inline frame cannot be taken out.");
        return kNoId;
    }

    Draft draft(*d);
    const Id content = record->content;
    const Id holderId = holder->id;
    const Id page = holder->page;
    const Id layer = holder->layer;
    const QTransform toSpread = data.sceneTransform(frame);
    draft.object(frame)->content = kNoId;
    draft.transform(content, toSpread);
    draft.object(content)->container = kNoId;
    draft.setPage(content, page);
    draft.setLayer(content, layer);

    QList<Id> stack = draft.layerObjectsOnSpread(page, layer);
    stack.removeAll(content);
    const qsizetype at = stack.indexOf(holderId);
    stack.insert(at < 0 ? stack.size() : at + 1, content);
    draft.renumberZ(stack);
    draft.reassignPage(content);
    d->commit(QStringLiteral("Extract Content"), draft, nullptr);
    return content;
}

} // namespace qv::model
