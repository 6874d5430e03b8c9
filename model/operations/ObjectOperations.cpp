// Object creation, deletion, grouping and attribute operations of Document.

#include "model/document/Document.h"
#include "model/document/Document_p.h"
#include "model/document/Draft.h"
#include "model/document/DraftHelpers.h"
#include "model/geometry/ObjectGeometry.h"
#include "model/operations/RefusalTexts.h"
#include "model/snapshot/NewDocument.h"
#include "model/ParaProps.h"
#include "model/story/Story.h"
#include "model/story/TextAttributes.h"

#include <QSet>

namespace qv::model {

using qv::core::Id;
using qv::core::kNoId;

namespace {

/// The undo label of `addObject` for an object of `kind`.
QString newObjectLabel(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::textFrame:
        return QStringLiteral("New Text Frame");
    case ObjectKind::graphicFrame:
        return QStringLiteral("New Graphic Frame");
    case ObjectKind::line:
        return QStringLiteral("New Line");
    case ObjectKind::path:
        return QStringLiteral("New Path");
    default:
        return QStringLiteral("New Shape");
    }
}

/// The ids that name objects of the data, each once, in argument order.
QList<Id> existingObjects(const DocumentData& data, const QList<Id>& ids)
{
    // For ids 5, 9, 5, 3 where 9 names nothing, the result is 5, 3. The set only answers whether
    // an id was seen, and the list keeps the order, so its size can be used as a true count of
    // objects.
    QList<Id> kept;
    QSet<Id> seen;
    for (const Id id : ids) {
        if (data.object(id) && !seen.contains(id)) {
            seen.insert(id);
            kept.append(id);
        }
    }
    return kept;
}

/// Whether two pages lie on one spread: the same document spread or the same master spread.
bool sameSpread(const SpreadLayout& a, const SpreadLayout& b)
{
    // All three parts have to agree, so two spreads with the same index still differ when their
    // master or their page list differs.
    return a.index == b.index && a.master == b.master && a.pages == b.pages;
}

/// The label of `setObjectFlags`: named after the one flag given, else generic.
QString flagsLabel(const ObjectFlags& flags)
{
    // Each test adds 0 or 1. Locked alone gives 1 and "Lock" or "Unlock". Locked together with
    // hidden gives 2 and falls through to the generic label, as does nonPrinting alone, which has
    // no label of its own.
    const int given = int(flags.locked.has_value()) + int(flags.hidden.has_value())
        + int(flags.nonPrinting.has_value());
    if (given == 1 && flags.locked)
        return *flags.locked ? QStringLiteral("Lock") : QStringLiteral("Unlock");
    if (given == 1 && flags.hidden)
        return *flags.hidden ? QStringLiteral("Hide") : QStringLiteral("Show");
    return QStringLiteral("Object Attributes");
}

/// Takes a text frame out of its story: the story goes when the frame was its only frame.
void leaveStory(Draft& draft, Id frameId)
{
    // The id must name an object of the draft. Its story id is saved before the link is cleared,
    // because the story still has to be found through it.
    PageObject* frame = draft.object(frameId);
    const Id storyId = frame->story;
    frame->story = kNoId;
    const auto shown = draft.data.stories.value(storyId);
    if (!shown)
        return;
    // With two frames, the story lives on in the other one and only its frame list shrinks. The
    // deletion of a whole story can reach further than the story itself, which is why
    // setContentType looks its frame up again after this call.
    if (shown->frames.size() > 1)
        draft.story(storyId)->frames.removeAll(frameId);
    else
        draft.deleteStory(storyId);
}

/// Gives a text frame a new main story whose only frame it is.
Story* giveNewStory(Draft& draft, Id frameId)
{
    // The link is kept on both sides: the story lists the frame and the frame names the story.
    // Both are written here so that neither side points to something that does not point back. The
    // frame must already be in the draft.
    Story* story = draft.addStory(StoryKind::main, kNoId);
    story->frames = { frameId };
    draft.object(frameId)->story = story->id;
    return story;
}

/// Ungroups one group in the draft; the released members, empty when it is not dissolved.
QList<Id> dissolveGroup(Draft& draft, Id groupId)
{
    // This local is held to the end because the group's page is still read after its record has
    // left the map.
    const auto group = draft.data.objects.value(groupId);
    // An anchored group stays: its members could not take over its anchor character.
    if (!group || group->kind != ObjectKind::group || draft.data.containerOf(groupId) != kNoId
        || group->anchorStory != kNoId)
        return {};
    // Children without a record are left out, since each member is opened for writing below.
    QList<Id> members;
    for (const Id member : group->children) {
        if (draft.data.objects.contains(member))
            members.append(member);
    }

    // A nested group hands its slot in the parent to its members. With parent children A, G, B and
    // members x, y, the index is 1. Removing G leaves A, B, and inserting at 1 and then 2 gives A,
    // x, y, B. The index must be read before the removal. If it was not found, the members go to
    // the end, still in order.
    if (group->group != kNoId && draft.data.objects.contains(group->group)) {
        PageObject* parent = draft.object(group->group);
        const qsizetype at = parent->children.indexOf(groupId);
        parent->children.removeAll(groupId);
        for (qsizetype k = 0; k < members.size(); ++k)
            parent->children.insert(at < 0 ? parent->children.size() : at + k, members[k]);
        // The members move up one level only: they now belong to the parent, and their z values
        // stay as they are.
        for (const Id member : std::as_const(members))
            draft.object(member)->group = parent->id;
        // The record is taken straight out of the map, so the object cache has to be dropped by
        // hand.
        draft.data.objects.remove(groupId);
        draft.data.invalidateObjectCache();
    } else {
        // A top-level group is replaced in the same way, but in the stack of its layer across the
        // spread. The stack is read while the group is still in the draft, or its position could
        // not be found.
        QList<Id> stack = draft.layerObjectsOnSpread(group->page, group->layer);
        const qsizetype at = stack.indexOf(groupId);
        stack.removeAll(groupId);
        for (qsizetype k = 0; k < members.size(); ++k)
            stack.insert(at < 0 ? stack.size() : at + k, members[k]);
        // Members start at the group's place so that the renumbered stack keeps the group's slot.
        for (const Id member : std::as_const(members)) {
            PageObject* writable = draft.object(member);
            writable->group = kNoId;
            writable->z = group->z;
        }
        // The group leaves the map before renumbering, which then works on a stack holding the
        // members in its place. Pages are assigned last, when the members no longer belong to a
        // group and count as top-level objects.
        draft.data.objects.remove(groupId);
        draft.data.invalidateObjectCache();
        draft.renumberZ(stack);
        draft.reassignPages(members);
    }

    // Page copies of a dissolved master group become ordinary objects.
    if (draft.data.pagePlacement(group->page).master != kNoId) {
        // The ids are copied into a list first, because opening a record for writing inside the
        // loop may change the map being walked.
        const QList<Id> ids = draft.data.objects.keys();
        for (const Id id : ids) {
            const auto record = draft.data.objects.value(id);
            if (record && record->masterItem == groupId)
                draft.object(id)->masterItem = kNoId;
        }
    }
    return members;
}

} // namespace

// Stores an adjusted copy of the given object. Identity, links and story are set here whatever the
// caller passed, while geometry, layer and style are checked and corrected. Returns the new id, or
// kNoId when the edit cannot start, is refused or fails to commit.
Id Document::addObject(const PageObject& object, Id page, bool pageRelative)
{
    Edit edit(*d);
    if (!edit)
        return kNoId;
    // No hold on the current snapshot: the commit it is replaced by takes over its object order
    // when nothing else holds it.
    if (page == kNoId || !d->current->page(page))
        return edit.refuse(QStringLiteral("No such page."), kNoId);
    // A group needs links in both directions between itself and its members. Here the child list
    // is emptied, so a group added this way would have nothing in it.
    if (object.kind == ObjectKind::group)
        return edit.refuse(QStringLiteral("Groups are made with groupObjects()."), kNoId);

    Draft& draft = edit.draft();
    PageObject added = object;
    added.id = draft.newId();
    added.page = page;
    // A copied object may still carry the links of its source. Keeping them would give it a
    // parent, children or an anchor that do not know about it.
    added.group = kNoId;
    added.children.clear();
    added.masterItem = kNoId;
    added.anchorStory = kNoId;
    // Links to another frame's content would let two frames claim one object.
    added.content = kNoId;
    added.container = kNoId;

    // For paths the rectangle is derived from the path, so the two cannot disagree. Other
    // rectangles are normalized: one with x 100 and width -40 becomes x 60 and width 40.
    if (added.kind == ObjectKind::line || added.kind == ObjectKind::path) {
        added.shape = ShapeKind::path;
        added.rect = pathBounds(added.path);
    } else {
        added.rect = added.shape == ShapeKind::path ? pathBounds(added.path) : added.rect.normalized();
    }
    if (pageRelative) {
        // Qt applies the right-hand factor last, so the object is first scaled or rotated by its
        // own transform and then shifted. With a page origin of (600, 0), a point that its
        // transform puts at (10, 20) lands at (610, 20). In the other order the shift itself would
        // be rotated.
        const QPointF origin = draft.data.pageRect(page).topLeft();
        added.transform = added.transform * QTransform::fromTranslate(origin.x(), origin.y());
    }
    if (added.layer == kNoId || !draft.data.layer(added.layer))
        added.layer = draft.defaultLayer();
    // An unknown style counts as no style, and this must be settled before the next test. The
    // basic style is given only to objects without properties of their own, so an object that
    // brings its own look stays unstyled.
    if (!draft.data.objectStyle(added.style))
        added.style = kNoId;
    if (added.style == kNoId && added.props.isEmpty())
        added.style = added.kind == ObjectKind::textFrame ? kBasicTextFrameStyle : kBasicGraphicsFrameStyle;
    added.z = draft.nextZ();

    // Stories from the caller are dropped, since their frame lists would not name this object.
    added.story = kNoId;
    added.textPath.story = kNoId;
    if (added.kind != ObjectKind::graphicFrame)
        added.image = ImagePlacement {};
    // giveNewStory cannot be used here: it looks the frame up in the draft, and this one is added
    // further down.
    if (added.kind == ObjectKind::textFrame) {
        Story* story = draft.addStory(StoryKind::main, kNoId);
        // The appearance depends on the object style, so this has to follow the style choice
        // above. Paragraph 0 gets an attribute only for an existing style other than the basic
        // one.
        const Id paragraphStyle = draft.data.appearance(added).paragraphStyle;
        if (paragraphStyle != kBasicParagraphStyle && draft.data.paragraphStyle(paragraphStyle))
            story->setParaAttr(0, makeParaAttr(paragraphStyle, ParaProps {}));
        story->frames = { added.id };
        added.story = story->id;
    }

    // The object must be in the draft before its page can be reassigned by id.
    draft.addObject(added);
    draft.reassignPage(added.id);
    if (!edit.commit(newObjectLabel(added.kind)))
        return kNoId;
    return added.id;
}

bool Document::deleteObjects(const QList<Id>& ids)
{
    Edit edit(*d);
    if (!edit)
        return false;
    // Unknown and repeated ids are ignored, and the call is refused only when nothing is left. Ids
    // 7, 7, 8 with both objects present give the label "Delete 2 Objects".
    const QList<Id> kept = existingObjects(*d->current, ids);
    if (kept.isEmpty())
        return edit.refuse(kNoSuchObject);
    Draft& draft = edit.draft();
    draft.deleteObjects(kept);
    const QString label = kept.size() == 1 ? QStringLiteral("Delete Object")
                                           : QStringLiteral("Delete %1 Objects").arg(kept.size());
    return edit.commit(label);
}

bool Document::moveObjectsToPage(const QList<Id>& objects, Id page)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const DocumentData& current = edit.current();
    if (page == kNoId || !current.page(page))
        return edit.refuse(QStringLiteral("No such page."));
    const QPointF target = current.pageRect(page).topLeft();
    for (const Id id : current.topLevelObjects(objects)) {
        // Members of a selected group are not moved separately. Contained and anchored objects are
        // skipped, as their place depends on something else, and so are objects already on the
        // page.
        const PageObject* object = current.object(id);
        if (!object || object->container != kNoId || object->anchorStory != kNoId || object->page == page)
            continue;
        // An object on no page is placed as if its page sat at the spread's origin.
        const QPointF from
            = current.page(object->page) ? current.pageRect(object->page).topLeft() : QPointF();
        // The shift is the difference of the two page origins, so the object keeps its place
        // relative to its page. From a page at (0, 0) to one at (600, 0), an object at (50, 80)
        // goes to (650, 80).
        Draft& draft = edit.draft();
        draft.translate(id, target - from);
        draft.setPage(id, page);
        // On another page it no longer stands in for the master item there, so it becomes an
        // ordinary object.
        if (object->masterItem != kNoId)
            draft.object(id)->masterItem = kNoId;
    }
    return edit.commit(QStringLiteral("Move to Page"));
}

Id Document::groupObjects(const QList<Id>& ids)
{
    Edit edit(*d);
    if (!edit)
        return kNoId;
    // The snapshot is held for the whole call, because record pointers into it are read while the
    // draft changes.
    const std::shared_ptr<const DocumentData> data = d->current;
    QList<Id> members;
    for (const Id id : data->topLevelObjects(ids)) {
        const PageObject* record = data->object(id);
        if (record->anchorStory == kNoId && record->container == kNoId)
            members.append(id);
    }
    // The count is taken after filtering: three selected objects of which two are anchored leave
    // one, and the call is refused.
    if (members.size() < 2)
        return edit.refuse(QStringLiteral("Select two or more objects to group."), kNoId);
    const SpreadLayout firstSpread = data->spreadOf(data->object(members.constFirst())->page);
    for (const Id id : std::as_const(members)) {
        if (!sameSpread(firstSpread, data->spreadOf(data->object(id)->page)))
            return edit.refuse(QStringLiteral("Objects on different spreads cannot be grouped."), kNoId);
    }

    Draft& draft = edit.draft();
    // The last member is taken as the front one. Its page, layer and z become the group's, so the
    // group appears at the level of its front member.
    const PageObject* front = data->object(members.constLast());
    PageObject group;
    group.id = draft.newId();
    group.kind = ObjectKind::group;
    group.page = front->page;
    group.layer = front->layer;
    group.z = front->z;
    group.children = members;
    // Parent and child links are written in both directions. Members from other layers are brought
    // to the group's layer, so a group never spans two layers after this, and master links are
    // cleared because the copies now belong to the group.
    draft.addObject(group);
    for (const Id member : std::as_const(members)) {
        PageObject* writable = draft.object(member);
        writable->group = group.id;
        writable->masterItem = kNoId;
        draft.setLayer(member, group.layer);
    }
    draft.reassignPage(group.id);
    if (!edit.commit(QStringLiteral("Group")))
        return kNoId;
    return group.id;
}

QList<Id> Document::ungroupObjects(const QList<Id>& ids)
{
    Edit edit(*d);
    if (!edit)
        return {};
    Draft& draft = edit.draft();
    QList<Id> released;
    // One level is dissolved for each id, so a group inside a released group stays a group. Ids
    // that are not groups add nothing, and the call is refused only when no id released a member.
    for (const Id id : ids)
        released += dissolveGroup(draft, id);
    if (released.isEmpty())
        return edit.refuse(QStringLiteral("Not a group."), QList<Id>());
    if (!edit.commit(QStringLiteral("Ungroup")))
        return {};
    return released;
}

bool Document::renameObject(Id id, const QString& name)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const PageObject* record = d->current->object(id);
    if (!record)
        return edit.refuse(kNoSuchObject);
    // An unchanged name counts as success without a commit.
    if (record->name == name)
        return true;
    Draft& draft = edit.draft();
    draft.object(id)->name = name;
    return edit.commit(QStringLiteral("Rename Object"));
}

bool Document::setObjectFlags(const QList<Id>& ids, const ObjectFlags& flags)
{
    Edit edit(*d);
    if (!edit)
        return false;
    Draft& draft = edit.draft();
    for (const Id id : ids) {
        const auto record = draft.data.objects.value(id);
        if (!record)
            continue;
        // A flag differs only when it was given and has another value. Locking an object that is
        // already locked skips it, so its record is not opened for writing.
        const bool lockedDiffers = flags.locked && *flags.locked != record->locked;
        const bool hiddenDiffers = flags.hidden && *flags.hidden != record->hidden;
        const bool printingDiffers = flags.nonPrinting && *flags.nonPrinting != record->nonPrinting;
        if (!lockedDiffers && !hiddenDiffers && !printingDiffers)
            continue;
        PageObject* writable = draft.object(id);
        writable->locked = flags.locked.value_or(writable->locked);
        writable->hidden = flags.hidden.value_or(writable->hidden);
        writable->nonPrinting = flags.nonPrinting.value_or(writable->nonPrinting);
    }
    return edit.commit(flagsLabel(flags));
}

bool Document::setContentType(Id id, ObjectKind type)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const PageObject* record = d->current->object(id);
    if (!record || record->kind == ObjectKind::line || record->kind == ObjectKind::path
        || record->kind == ObjectKind::group)
        return edit.refuse(QStringLiteral("That object cannot change its content type."));
    if (type != ObjectKind::textFrame && type != ObjectKind::graphicFrame && type != ObjectKind::shape)
        return edit.refuse(QStringLiteral("The content type is text, graphic or unassigned."));
    if (type == record->kind)
        return true;

    // The old kind is given up before the new one is set up. The record belongs to the snapshot,
    // so it still shows the old kind and content while the draft changes.
    Draft& draft = edit.draft();
    if (record->kind == ObjectKind::textFrame)
        leaveStory(draft, id);
    if (type == ObjectKind::textFrame && record->content != kNoId)
        draft.deleteObjects({ record->content });
    // The story left or the content deleted may have held the frame itself, anchored in its text.
    if (!draft.data.objects.contains(id))
        return edit.refuse(kEditDeletesItsOwnFrame);
    // Image placement is reset on each change of type, also when the object becomes a graphic
    // frame.
    draft.object(id)->image = ImagePlacement {};
    if (type == ObjectKind::textFrame)
        giveNewStory(draft, id);
    draft.object(id)->kind = type;
    return edit.commit(QStringLiteral("Content Type"));
}

bool Document::applyObjectStyle(const QList<Id>& ids, Id style, bool clearOverrides)
{
    Edit edit(*d);
    if (!edit)
        return false;
    // kNoId is accepted and takes the style away.
    if (style != kNoId && !d->current->objectStyle(style))
        return edit.refuse(QStringLiteral("No such object style."));
    Draft& draft = edit.draft();
    for (const Id id : ids) {
        // Styles go to the objects inside a group, not to the group. A leaf that already has the
        // style is written only when it has overrides to drop.
        for (const Id leaf : draft.data.leafObjects(id)) {
            const auto record = draft.data.objects.value(leaf);
            if (!record)
                continue;
            const bool dropsOverrides = clearOverrides && !record->props.isEmpty();
            if (record->style == style && !dropsOverrides)
                continue;
            PageObject* writable = draft.object(leaf);
            writable->style = style;
            if (clearOverrides)
                writable->props = ObjectProps {};
        }
    }
    return edit.commit(QStringLiteral("Apply Object Style"));
}

namespace {

/// Lays `props` over one object's own: opacity, blending and shadow act on a group as a whole,
/// everything else on its members.
void overlayOnObject(Draft& draft, Id id, const ObjectProps& props)
{
    const auto record = draft.data.objects.value(id);
    if (!record)
        return;
    if (record->kind != ObjectKind::group) {
        overlayObjectProps(draft, id, props);
        return;
    }
    // The properties are split so that none is applied twice. Half opacity on both a group and its
    // member would show the member at a quarter. If only these three are given, the rest is empty
    // and no member is touched.
    ObjectProps groupPart;
    groupPart.opacity = props.opacity;
    groupPart.blendMode = props.blendMode;
    groupPart.shadow = props.shadow;
    ObjectProps memberPart = props;
    memberPart.unset(groupPart);
    overlayObjectProps(draft, id, groupPart);
    if (!memberPart.isEmpty()) {
        for (const Id leaf : draft.data.leafObjects(id))
            overlayObjectProps(draft, leaf, memberPart);
    }
}

} // namespace

bool Document::applyObjectProps(const QList<Id>& ids, const ObjectProps& props)
{
    Edit edit(*d);
    if (!edit)
        return false;
    Draft& draft = edit.draft();
    for (const Id id : ids)
        overlayOnObject(draft, id, props);
    return edit.commit(QStringLiteral("Object Attributes"));
}

bool Document::applyEachObjectProps(const QList<ObjectPropsEdit>& edits)
{
    Edit edit(*d);
    if (!edit)
        return false;
    Draft& draft = edit.draft();
    // Edits run in list order, so when an id occurs twice the later properties are laid over the
    // earlier ones.
    for (const ObjectPropsEdit& one : edits)
        overlayOnObject(draft, one.id, one.props);
    return edit.commit(QStringLiteral("Object Attributes"));
}

bool Document::clearObjectOverrides(const QList<Id>& ids)
{
    Edit edit(*d);
    if (!edit)
        return false;
    Draft& draft = edit.draft();
    for (const Id id : ids) {
        // Unlike applyObjectStyle, this includes the group itself, because overlayOnObject can
        // give a group properties of its own.
        for (const Id member : draft.data.objectAndMembers(id)) {
            const auto record = draft.data.objects.value(member);
            if (record && !record->props.isEmpty())
                draft.object(member)->props = ObjectProps {};
        }
    }
    return edit.commit(QStringLiteral("Clear Overrides"));
}

bool Document::editObject(Id id, const QString& label, const std::function<bool(PageObject&)>& change)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const PageObject* record = d->current->object(id);
    if (!record)
        return edit.refuse(kNoSuchObject);
    // The callback works on a copy, so returning false, or passing an empty function, leaves the
    // document as it was.
    PageObject edited = *record;
    if (!change || !change(edited))
        return edit.refuse(QStringLiteral("The edit was abandoned."));
    // Identity and the links that other records point back through are not the edit's to change.
    edited.id = record->id;
    edited.kind = record->kind;
    edited.page = record->page;
    edited.group = record->group;
    edited.children = record->children;
    edited.masterItem = record->masterItem;
    edited.anchorStory = record->anchorStory;
    edited.story = record->story;
    edited.textPath.story = record->textPath.story;
    // The callback may have changed the path, and the rectangle has to follow it.
    if (edited.shape == ShapeKind::path)
        edited.rect = pathBounds(edited.path);

    Draft& draft = edit.draft();
    PageObject* writable = draft.object(id);
    // The revision is taken from the draft's record. Copying the snapshot's value over it could
    // undo a revision set when the record was opened for writing.
    edited.revision = writable->revision;
    *writable = edited;
    draft.reassignPage(id);
    return edit.commit(label);
}

} // namespace qv::model
