/*
 * Works out which records hold an object or story in a document snapshot, and which records it
 * holds. Parent links are derived from the record's own back references. The search for children
 * starts from the holder's forward references and keeps a candidate only when the candidate's
 * parent links confirm it, so the two directions agree. A separate comparison tells whether a
 * record has the same parents in two snapshots.
 */
#include "model/snapshot/Nesting.h"

#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"

#include <QHash>

namespace qv::model {

using qv::core::Id;
using qv::core::kNoId;

size_t qHash(const NestedRecord& record, size_t seed)
{
    // The story flag is hashed with the id, since an object and a story with equal ids are
    // different records.
    return qHashMulti(seed, record.story, record.id);
}

QList<NestingLink> nestingParents(const DocumentData& data, const NestedRecord& record)
{
    using Kind = NestingLink::Kind;
    QList<NestingLink> links;
    if (!record.story) {
        const PageObject* object = data.object(record.id);
        if (!object)
            return links;
        // Group and container give at most one link, with the group first. If group 7 is not in
        // the snapshot but container 9 is, the result is a content link to 9.
        if (object->group != kNoId && data.object(object->group))
            links.append({ Kind::member, { false, object->group } });
        else if (object->container != kNoId && data.object(object->container))
            links.append({ Kind::content, { false, object->container } });
        // Tested apart from the holders above, so an object can have an anchor link beside a
        // member or content link.
        if (object->anchorStory != kNoId && data.story(object->anchorStory))
            links.append({ Kind::anchor, { true, object->anchorStory } });
        return links;
    }
    const Story* story = data.story(record.id);
    if (!story)
        return links;
    switch (story->kind) {
    case StoryKind::main:
        // One link per frame, in thread order and without looking the frames up: frames 4 and 9
        // give two links.
        for (const Id frame : story->frames)
            links.append({ Kind::frame, { false, frame } });
        break;
    case StoryKind::footnote:
        if (data.story(story->owner))
            links.append({ Kind::footnote, { true, story->owner } });
        break;
    case StoryKind::cell:
        // The parent is the story the table sits in, not the table; the table's id travels as the
        // link's third value.
        if (const Table* table = data.table(story->owner); table && data.story(table->story))
            links.append({ Kind::cell, { true, table->story }, table->id });
        break;
    case StoryKind::pathText:
        // The owner must name this story as its path text in return, otherwise there is no link.
        if (const PageObject* owner = data.object(story->owner); owner && owner->textPath.story == story->id)
            links.append({ Kind::path, { false, story->owner } });
        break;
    }
    return links;
}

namespace {

/// The main story of `record` in `data`; null for an object, a missing story or another kind.
const Story* mainStory(const DocumentData& data, const NestedRecord& record)
{
    const Story* story = record.story ? data.story(record.id) : nullptr;
    return story && story->kind == StoryKind::main ? story : nullptr;
}

} // namespace

bool isTopLevelObject(const DocumentData& data, const NestedRecord& record)
{
    // Tests the raw fields without looking up the holders, so an object naming a missing group is
    // not top level even though it has no parent links.
    const PageObject* object = record.story ? nullptr : data.object(record.id);
    return object && object->group == kNoId && object->container == kNoId && object->anchorStory == kNoId;
}

bool sameNestingParents(const DocumentData& older, const DocumentData& newer, const NestedRecord& record)
{
    if (!record.story) {
        // An object that names no holder in either snapshot has no links in either: the common
        // case of an edit of many objects, told without making the lists.
        if (isTopLevelObject(older, record) && isTopLevelObject(newer, record))
            return true;
    }
    const Story* before = mainStory(older, record);
    const Story* after = mainStory(newer, record);
    // Each frame yields one link in order, so comparing the frame lists gives the same answer as
    // comparing the links; a changed order counts as a difference.
    if (before && after)
        return before->frames == after->frames;
    // A record missing from a snapshot has an empty list there, which equals that of a record
    // without parents.
    return nestingParents(older, record) == nestingParents(newer, record);
}

namespace {

/// Appends `child` when one of its own links names `parent` as `kind`.
void appendIfLinked(const DocumentData& data, const NestedRecord& parent, const NestedRecord& child,
    NestingLink::Kind kind, QList<std::pair<NestedRecord, NestingLink>>& out)
{
    // A story threaded through many frames would list a link for each of them.
    if (const Story* story = mainStory(data, child)) {
        if (kind == NestingLink::Kind::frame && story->frames.contains(parent.id))
            out.append({ child, { kind, parent } });
        // Main stories have frame links only, so no other kind could match below.
        return;
    }
    for (const NestingLink& link : nestingParents(data, child)) {
        if (link.kind == kind && link.parent == parent) {
            // The child's own link is passed on whole, which keeps the table id of a cell link.
            out.append({ child, link });
            return;
        }
    }
}

} // namespace

QList<std::pair<NestedRecord, NestingLink>> nestingChildren(
    const DocumentData& data, const NestedRecord& record)
{
    using Kind = NestingLink::Kind;
    QList<std::pair<NestedRecord, NestingLink>> children;
    if (!record.story) {
        const PageObject* object = data.object(record.id);
        if (!object)
            return children;
        for (const Id member : object->children)
            appendIfLinked(data, record, { false, member }, Kind::member, children);
        if (object->content != kNoId)
            appendIfLinked(data, record, { false, object->content }, Kind::content, children);
        // A threaded story appears under each frame that names it, provided its own frame list
        // contains that frame.
        if (object->story != kNoId)
            appendIfLinked(data, record, { true, object->story }, Kind::frame, children);
        if (object->textPath.story != kNoId)
            appendIfLinked(data, record, { true, object->textPath.story }, Kind::path, children);
        return children;
    }
    const Story* story = data.story(record.id);
    if (!story || !story->hasAnchors())
        return children;
    for (const TextAnchor& anchor : story->anchors(0, -1)) {
        switch (anchor.kind) {
        case AnchorKind::inlineObject:
            appendIfLinked(data, record, { false, anchor.id }, Kind::anchor, children);
            break;
        case AnchorKind::footnote:
            appendIfLinked(data, record, { true, anchor.id }, Kind::footnote, children);
            break;
        case AnchorKind::table:
            // A table counts only when it names this story as its own, matching the parent that
            // its cell stories report.
            if (const Table* table = data.table(anchor.id); table && table->story == record.id) {
                for (const TableCell& cell : table->cells) {
                    if (cell.story != kNoId)
                        appendIfLinked(data, record, { true, cell.story }, Kind::cell, children);
                }
            }
            break;
        }
    }
    return children;
}

} // namespace qv::model
