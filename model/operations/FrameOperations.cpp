// Thread, image, link and frame-content operations of Document.

#include "model/document/Document.h"
#include "model/document/Document_p.h"
#include "model/document/Draft.h"
#include "model/document/DraftHelpers.h"
#include "model/document/FragmentInsertion.h"
#include "model/fragments/Fragments.h"
#include "model/geometry/ImageFitting.h"
#include "model/geometry/ObjectGeometry.h"

#include <QSet>

namespace qv::model {

using qv::core::Id;
using qv::core::kNoId;

namespace {

const QString kNotATextFrame = QStringLiteral("Not a text frame.");
const QString kNotAGraphicFrame = QStringLiteral("Not a graphic frame.");

/// The text frame of that id whose story exists; null with the refusal message otherwise.
const PageObject* textFrame(Document::Edit& edit, Id id)
{
    // Callers look up the frame's story in the current document again and use it with no null
    // test, so a frame whose story is missing has to be refused here.
    const PageObject* frame = edit.current().object(id);
    if (!frame || frame->kind != ObjectKind::textFrame || !edit.current().story(frame->story))
        return edit.refuse(kNotATextFrame, nullptr);
    return frame;
}

/// The graphic frame of that id; null with the refusal message otherwise.
const PageObject* graphicFrame(Document::Edit& edit, Id id)
{
    const PageObject* frame = edit.current().object(id);
    if (!frame || frame->kind != ObjectKind::graphicFrame)
        return edit.refuse(kNotAGraphicFrame, nullptr);
    return frame;
}

/// Graphic frames, shapes and paths take images and content; text frames, lines and groups do not.
bool holdsContent(const PageObject* object)
{
    // A null object is refused too, so callers may pass the raw result of a lookup and use it once
    // this returned true.
    return object && object->kind != ObjectKind::textFrame && object->kind != ObjectKind::line
        && object->kind != ObjectKind::group;
}

/// Removes an embedded file once no object's link names it any more. Several links may share
/// one file (a loaded document can hold such links), so dropping it for one would break the others.
void releaseEmbeddedFile(Draft& draft, Id embeddedId)
{
    // kNoId is an ordinary argument: embedLink passes it when the link had no embedded file
    // before.
    if (embeddedId == kNoId || !draft.data.embedded.contains(embeddedId))
        return;
    // The scan sees the draft as it stands, so a caller must change its own link first, or that
    // link would still count as a user. With two links on file 7, releasing the first finds the
    // second and keeps the file; releasing the second removes it.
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
    // Copied before the placement is overwritten, since the old id is needed afterwards to release
    // the file.
    const ImageLink old = frame.image.link;
    ImagePlacement cleared;
    cleared.fitting = frame.image.fitting;
    frame.image = cleared;
    if (old.embedded)
        releaseEmbeddedFile(draft, old.embeddedId);
}

/// Deletes the frame's content object, never the frame itself (a malformed content link may
/// lead back to it); false when the deletion took the frame all the same, anchored in the text
/// of a story that only the content showed.
bool deleteContent(Draft& draft, Id frameId)
{
    const auto frame = draft.data.objects.value(frameId);
    if (!frame || frame->content == kNoId)
        return true;
    const Id content = frame->content;
    const QList<Id> parts = draft.data.objectAndContents(content);
    // Links leading back to the frame are cut before the deletion. If frame 5 holds 8 and 8 holds
    // 5, the content of 8 is cleared and the deletion of 8 no longer reaches 5.
    if (parts.contains(frameId)) {
        for (const Id part : parts) {
            const auto record = draft.data.objects.value(part);
            if (record && part != frameId && record->content == frameId)
                draft.object(part)->content = kNoId;
        }
        // Listed again because `parts` predates the cuts. A frame that is its own content also
        // ends here, as the loop skips the frame itself.
        if (draft.data.objectAndContents(content).contains(frameId)) {
            // Still reachable through a group: leave the content rather than lose the frame.
            draft.object(frameId)->content = kNoId;
            return true;
        }
    }
    draft.deleteObjects({ content });
    return draft.data.objects.contains(frameId);
}

/// The file name of a path written with either kind of slash.
QString fileNameOf(const QString& path)
{
    // The second cut works on what the first one left: "C:\a/b\c.png" gives "b\c.png", then
    // "c.png". A name without slashes comes back whole.
    return path.section(u'/', -1).section(u'\\', -1);
}

/// Gives the frames a new main story of their own, in list order.
void moveToNewStory(Draft& draft, const QList<Id>& frames)
{
    // A story's frame list and each frame's story id are two ends of one link, and both are
    // written here. The old story's list is not touched, so callers take the frames out of it
    // first.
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
    // Besides the embedded flag, the embedded id is not copied either: updateLink relies on both
    // staying, while placeImage resets them itself.
    link.absolutePath = from.absolutePath;
    link.relativePath = from.relativePath;
    link.modifiedMs = from.modifiedMs;
    link.fileSize = from.fileSize;
}


} // namespace

// ---- Threads ----

bool Document::threadFrames(Id from, Id to)
{
    // Merges the story of `to` into that of `from`: its frames go in right after `from`, its text
    // goes to the end of the source text, and the emptied story is dropped.
    Edit edit(*d);
    if (!edit)
        return false;
    const PageObject* fromFrame = textFrame(edit, from);
    if (!fromFrame)
        return false;
    const PageObject* toFrame = textFrame(edit, to);
    if (!toFrame)
        return false;
    // This also catches a frame threaded to itself.
    if (fromFrame->story == toFrame->story)
        return edit.refuse(QStringLiteral("The frames are already in the same thread."));
    const Story* target = d->current->story(toFrame->story);
    // The target story moves as a whole, so joining at a later frame would drag the frames before
    // it along.
    if (target->frames.isEmpty() || target->frames.constFirst() != to)
        return edit.refuse(QStringLiteral("Link to an empty frame or to the first frame of a story."));
    if (fromFrame->anchorStory != kNoId || toFrame->anchorStory != kNoId)
        return edit.refuse(QStringLiteral("Inline frames cannot be threaded."));

    Draft& draft = edit.draft();
    const Id sourceId = fromFrame->story;
    const QList<Id> moved = target->frames;
    Story* source = draft.story(sourceId);
    const qsizetype at = source->frames.indexOf(from);
    // Frames [1, 2] with `from` 1 and moved [7, 8] give insertAt 1 and the result [1, 7, 8, 2]. If
    // the list does not hold `from`, the moved frames go to its end.
    const qsizetype insertAt = at < 0 ? source->frames.size() : at + 1;
    for (qsizetype k = 0; k < moved.size(); ++k)
        source->frames.insert(insertAt + k, moved.at(k));
    // The moved frames must name the source story before the target story is removed below, or
    // they would point at a story that is gone.
    for (const Id frame : moved) {
        if (PageObject* writable = draft.object(frame))
            writable->story = sourceId;
    }

    if (target->length() > 0) {
        const StoryText text = target->extract(0, target->length());
        source = draft.story(sourceId);
        // Taken before the insertion, after which the source is no longer empty.
        const bool sourceWasEmpty = source->length() == 0;
        source->insert(source->length(), text);
        // The last paragraph takes the target's attribute only if it is a paragraph of the target.
        // "ab" plus "cd" merely lengthens a source paragraph, which keeps its own; with a
        // separator between c and d, the final "d" gets the target's.
        if (sourceWasEmpty || text.text.contains(QChar::ParagraphSeparator))
            source->setParaAttr(source->paragraphCount() - 1, target->paraAttr(target->paragraphCount() - 1));
        draft.adoptAnchors(sourceId, text.anchors);
    }
    draft.data.stories.remove(target->id);
    return edit.commit(QStringLiteral("Thread Text Frames"));
}

// The frame and those before it keep the story and its text; the frames after it move to a new
// story, and no text goes with them.
bool Document::unthreadFrame(Id frame)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const PageObject* record = textFrame(edit, frame);
    if (!record)
        return false;
    const Story* story = d->current->story(record->story);
    const qsizetype at = story->frames.indexOf(frame);
    // With nothing after the frame there is nothing to split, which counts as success without a
    // commit.
    if (at < 0 || at == story->frames.size() - 1)
        return true;

    Draft& draft = edit.draft();
    // For frames [4, 5, 6] and frame 4, `at` is 0: the tail is [5, 6] and the old list shrinks to
    // one entry.
    const QList<Id> tail = story->frames.mid(at + 1);
    draft.story(story->id)->frames.resize(at + 1);
    moveToNewStory(draft, tail);
    return edit.commit(QStringLiteral("Unthread Text Frames"));
}

// Unlike unthreadFrame, this takes out a single frame; those after it stay in the thread, and the
// text stays with the old story.
bool Document::removeFromThread(Id frame)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const PageObject* record = textFrame(edit, frame);
    if (!record)
        return false;
    const Story* story = d->current->story(record->story);
    if (story->frames.size() < 2)
        return true;

    Draft& draft = edit.draft();
    draft.story(story->id)->frames.removeAll(frame);
    moveToNewStory(draft, { frame });
    return edit.commit(QStringLiteral("Remove From Thread"));
}

// ---- Images and links ----

bool Document::placeImage(Id frame, const ImageLink& link, QSizeF naturalSize, QSize pixelSize)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const PageObject* record = d->current->object(frame);
    if (!holdsContent(record))
        return edit.refuse(QStringLiteral("An image needs a graphic frame or an unassigned shape."));
    // Written as negated comparisons so that NaN, which compares false with everything, is refused
    // along with zero and negative sizes.
    if (!(naturalSize.width() > 0) || !(naturalSize.height() > 0))
        return edit.refuse(QStringLiteral("The image has no size."));

    Draft& draft = edit.draft();
    // Decides both the undo label and the placement: a relinked image keeps its offset, scale and
    // rotation as the input of the automatic fit, while a first image starts from a reset one.
    const bool relink = !record->image.link.isEmpty();
    if (!deleteContent(draft, frame))
        return edit.refuse(kEditDeletesItsOwnFrame);
    PageObject* writable = draft.object(frame);
    // A shape turns into a graphic frame here, which lets the other image operations accept it
    // afterwards.
    writable->kind = ObjectKind::graphicFrame;
    ImagePlacement& image = writable->image;
    takeLinkedFile(image.link, link);
    image.link.embedded = false;
    image.link.embeddedId = kNoId;
    // A replaced embedded file stays: the next deletion of objects drops the unused ones.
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
        // Neither mode says how to size the image within the frame: one does no fitting and the
        // other resizes the frame. A first placement falls back to proportional.
        if (mode == FittingMode::none || mode == FittingMode::frameToContent)
            mode = FittingMode::proportional;
        image = fitImage(image, objectBounds(*writable), mode, image.fitting.align);
    }
    return edit.commit(relink ? QStringLiteral("Relink") : QStringLiteral("Place"));
}

// The object stays a graphic frame, and a content object it may hold is left alone.
bool Document::clearImage(Id frame)
{
    Edit edit(*d);
    if (!edit)
        return false;
    if (!graphicFrame(edit, frame))
        return false;
    Draft& draft = edit.draft();
    resetImage(draft, *draft.object(frame));
    return edit.commit(QStringLiteral("Delete Image"));
}

bool Document::fitContent(Id frame, FittingMode mode)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const PageObject* record = graphicFrame(edit, frame);
    if (!record)
        return false;
    // Only an image counts here; a frame that holds just a content object is refused as well.
    if (record->image.link.isEmpty())
        return edit.refuse(QStringLiteral("The frame is empty."));
    if (mode == FittingMode::none)
        return true;

    Draft& draft = edit.draft();
    PageObject* writable = draft.object(frame);
    // This mode changes the frame and leaves the image; the other modes do the reverse.
    if (mode == FittingMode::frameToContent) {
        const QRectF r = imageBounds(writable->image);
        if (writable->shape == ShapeKind::path) {
            // The outline is mapped first and the rectangle then taken from it, so that the two
            // agree.
            writable->path = mapPathToRect(writable->path, r);
            writable->rect = pathBounds(writable->path);
        } else {
            writable->rect = r;
        }
        // The new bounds may lie over another page, so the page is settled after the geometry.
        draft.reassignPage(frame);
    } else {
        writable->image
            = fitImage(writable->image, objectBounds(*writable), mode, writable->image.fitting.align);
    }
    return edit.commit(QStringLiteral("Fitting"));
}

bool Document::setFittingOptions(Id frame, const FittingOptions& options)
{
    Edit edit(*d);
    if (!edit)
        return false;
    if (!graphicFrame(edit, frame))
        return false;
    Draft& draft = edit.draft();
    PageObject* writable = draft.object(frame);
    // Stored first, because applyAutoFit gets nothing but the frame and has to find the new
    // options there.
    writable->image.fitting = options;
    applyAutoFit(*writable);
    return edit.commit(QStringLiteral("Frame Fitting Options"));
}

bool Document::transformContent(Id frame, QPointF offset, double scaleX, double scaleY, double rotation)
{
    Edit edit(*d);
    if (!edit)
        return false;
    if (!graphicFrame(edit, frame))
        return false;
    // A zero scale would flatten the image to nothing; negative scales pass. The values replace
    // the old placement rather than add to it.
    if (scaleX == 0 || scaleY == 0)
        return edit.refuse(QStringLiteral("The scale cannot be zero."));
    Draft& draft = edit.draft();
    ImagePlacement& image = draft.object(frame)->image;
    image.offset = offset;
    image.scaleX = scaleX;
    image.scaleY = scaleY;
    image.rotation = rotation;
    return edit.commit(QStringLiteral("Transform Content"));
}

bool Document::embedLink(Id frame, const QByteArray& data)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const PageObject* record = graphicFrame(edit, frame);
    if (!record)
        return false;
    const ImageLink& link = record->image.link;
    if (link.isEmpty() || data.isEmpty())
        return edit.refuse(QStringLiteral("There is nothing to embed."));
    if (link.embedded) {
        // Embedding identical bytes again succeeds without a commit. A link whose file entry is
        // missing goes on and gets a new one.
        const auto existing = d->current->embedded.constFind(link.embeddedId);
        if (existing != d->current->embedded.cend() && existing->data == data)
            return true;
    }

    Draft& draft = edit.draft();
    // A new id is used even when a file is replaced, because another link may share the old one
    // and must keep its data.
    const Id embeddedId = draft.newId();
    EmbeddedFile file;
    file.name = fileNameOf(link.absolutePath.isEmpty() ? link.relativePath : link.absolutePath);
    file.data = data;
    draft.data.embedded.insert(embeddedId, file);
    ImageLink& writable = draft.object(frame)->image.link;
    const Id oldId = writable.embedded ? writable.embeddedId : kNoId;
    writable.embedded = true;
    writable.embeddedId = embeddedId;
    // Has to follow the switch to the new id; before it, this link would itself keep the old file
    // in use.
    releaseEmbeddedFile(draft, oldId);
    return edit.commit(QStringLiteral("Embed Link"));
}

bool Document::unembedLink(Id frame)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const PageObject* record = graphicFrame(edit, frame);
    if (!record)
        return false;
    if (!record->image.link.embedded)
        return true;
    Draft& draft = edit.draft();
    ImageLink& link = draft.object(frame)->image.link;
    const Id oldId = link.embeddedId;
    link.embedded = false;
    link.embeddedId = kNoId;
    releaseEmbeddedFile(draft, oldId);
    return edit.commit(QStringLiteral("Unembed Link"));
}

bool Document::updateLink(Id frame, const ImageLink& link)
{
    Edit edit(*d);
    if (!edit)
        return false;
    if (!graphicFrame(edit, frame))
        return false;
    Draft& draft = edit.draft();
    // The placement is not refitted, and an embedded link keeps its stored bytes.
    takeLinkedFile(draft.object(frame)->image.link, link);
    return edit.commit(QStringLiteral("Update Link"));
}

bool Document::setDisplayPerformance(const QList<Id>& ids, ImageDisplay display)
{
    Edit edit(*d);
    if (!edit)
        return false;
    Draft& draft = edit.draft();
    for (const Id id : ids) {
        // Unknown ids and other kinds are skipped, and a writable object is requested only where
        // the value differs.
        const auto record = draft.data.objects.value(id);
        if (record && record->kind == ObjectKind::graphicFrame && record->image.display != display)
            draft.object(id)->image.display = display;
    }
    return edit.commit(QStringLiteral("Display Performance"));
}

// ---- Frame contents ----

Id Document::pasteInto(Id target, const ObjectsFragment& fragment)
{
    Edit edit(*d);
    if (!edit)
        return kNoId;
    const PageObject* record = d->current->object(target);
    if (!holdsContent(record))
        return edit.refuse(QStringLiteral("Paste Into needs a graphic frame or a shape."), kNoId);
    if (fragment.roots.isEmpty())
        return edit.refuse(QStringLiteral("There is nothing to paste."), kNoId);
    if (const QString tooBig = tableLimitRefusal(fragment); !tooBig.isEmpty())
        return edit.refuse(tooBig, kNoId);

    Draft& draft = edit.draft();
    const Id page = record->page;
    const Id layer = record->layer;
    const StyleMapping mapping = draft.mapSheet(fragment.styles, false);
    resetImage(draft, *draft.object(target));
    if (!deleteContent(draft, target))
        return edit.refuse(kEditDeletesItsOwnFrame, kNoId);

    // The pasted objects drop their own page ids; the target's page is passed through the options
    // instead.
    ObjectsFragment pageless = fragment;
    for (PageObject& object : pageless.objects)
        object.page = kNoId;
    InsertOptions options;
    options.page = page;
    options.layer = layer;
    const QList<Id> roots = insertObjects(draft, pageless, mapping, options);
    if (roots.isEmpty())
        return kNoId;

    // A frame's content is one id, so several roots are wrapped in a group while a single root is
    // used directly.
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

    // Content lies in its holder's coordinates, so the inverse keeps the pasted objects where they
    // were in the scene. If the target is shifted by (100, 50), a point at (120, 60) becomes (20,
    // 10).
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
    // Content that would miss the target entirely is centred in it; a partial overlap stays where
    // it is.
    if (!contentBounds.intersects(targetBounds))
        draft.translate(content, targetBounds.center() - contentBounds.center());
    if (!edit.commit(QStringLiteral("Paste Into")))
        return kNoId;
    return content;
}

Id Document::extractContent(Id frame)
{
    Edit edit(*d);
    if (!edit)
        return kNoId;
    const DocumentData& data = *d->current;
    const PageObject* record = data.object(frame);
    if (!record || record->content == kNoId || !data.object(record->content) || record->content == frame)
        return edit.refuse(QStringLiteral("The frame has no content object."), kNoId);
    // The frame may itself sit inside other objects, so page, layer and stacking place come from
    // the outermost one.
    const PageObject* holder = data.object(data.outermostHolder(frame));
    if (holder->anchorStory != kNoId || !data.page(holder->page))
        return edit.refuse(QStringLiteral("Content of an inline frame cannot be taken out."), kNoId);

    Draft& draft = edit.draft();
    const Id content = record->content;
    const Id holderId = holder->id;
    const Id page = holder->page;
    const Id layer = holder->layer;
    // The reverse of the mapping in pasteInto: applied to the content, it keeps its place once the
    // frame no longer carries it.
    const QTransform toSpread = data.sceneTransform(frame);
    draft.object(frame)->content = kNoId;
    draft.transform(content, toSpread);
    draft.object(content)->container = kNoId;
    draft.setPage(content, page);
    draft.setLayer(content, layer);

    // The content goes directly above the holder: [3, 5, 9] with holder 5 and content 12 becomes
    // [3, 5, 12, 9]. It is removed first because the list may already include it, which would
    // enter it twice.
    QList<Id> stack = draft.layerObjectsOnSpread(page, layer);
    stack.removeAll(content);
    const qsizetype at = stack.indexOf(holderId);
    stack.insert(at < 0 ? stack.size() : at + 1, content);
    draft.renumberZ(stack);
    draft.reassignPage(content);
    if (!edit.commit(QStringLiteral("Extract Content")))
        return kNoId;
    return content;
}

} // namespace qv::model
