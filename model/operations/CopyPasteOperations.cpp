// Copy, paste, duplicate, step and repeat and whole-story text replacement operations of Document.
//
// Fragments may come from another process through the clipboard, so everything pasted is first
// cleaned into a shape the document can hold: ids are unique and not 0, objects form a tree that
// the roots reach, stories and embedded files are used by exactly what the fragment keeps, and
// style chains do not loop.

#include "model/document/Document.h"
#include "model/document/Document_p.h"
#include "model/document/Draft.h"
#include "model/document/FragmentInsertion.h"
#include "model/fragments/Fragments.h"
#include "model/document/OperationTypes.h"
#include "model/fragments/StyleSheet.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <utility>

namespace qv::model {

using qv::core::Id;

namespace {

const QString kNoSuchStory = QStringLiteral("No such story.");
const QString kNothingToDuplicate = QStringLiteral("Nothing to duplicate.");
const QString kInlineNotShown = QStringLiteral(
    "An object inside an inline object is copied onto the page that shows it, and no page shows it.");

/// Deepest nesting of fragments in fragments (inline objects holding text holding inline objects) kept.
constexpr int kMaxFragmentNesting = 16;

void cleanStoryFragment(StoryFragment& fragment, int nesting);

/// The chosen objects' outermost groups in stacking order, without objects anchored in text.
QList<Id> chooseObjects(const DocumentData& data, const QList<Id>& ids)
{
    QList<Id> chosen;
    for (const Id id : data.topLevelObjects(ids)) {
        const PageObject* object = data.object(id);
        if (object && object->anchorStory == qv::core::kNoId)
            chosen.append(id);
    }
    return chosen;
}

/// The objects of `chosen` inside an object anchored in text, each with its own fragment placed
/// where the layout shows it: on the page of the frame that shows its holder, page-relative as a
/// fragment of a page's objects is. Those not inside an anchored object go into `onPages`. False
/// when the layout shows one of the holders on no page.
bool splitByShowing(const DocumentData& data, const AnchoredShowingLookup& lookup, const QList<Id>& chosen,
    QList<Id>& onPages, QList<ObjectsFragment>& shown)
{
    for (const Id id : chosen) {
        const PageObject* holder = data.object(data.outermostHolder(id));
        if (!holder || holder->anchorStory == qv::core::kNoId) {
            onPages.append(id);
            continue;
        }
        const std::optional<AnchoredShowing> showing = lookup ? lookup(holder->id) : std::nullopt;
        if (!showing || !data.page(showing->page))
            return false;
        // Extracted beside the anchor: what the holder's place on the page adds takes it there.
        ObjectsFragment fragment = extractObjects(data, { id }, nullptr);
        const QPointF corner = data.pageRect(showing->page).topLeft();
        const QTransform toPage = showing->toSpread * QTransform::fromTranslate(-corner.x(), -corner.y());
        const QList<Id> members = data.objectAndMembers(id);
        for (PageObject& object : fragment.objects) {
            object.page = showing->page;
            if (object.kind != ObjectKind::group && members.contains(object.id))
                object.transform = object.transform * toPage;
        }
        shown.append(std::move(fragment));
    }
    return true;
}

/// The list index of the first record of every id that is not 0.
template<typename Record> QHash<Id, qsizetype> indexById(const QList<Record>& records)
{
    QHash<Id, qsizetype> index;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const Id id = records.at(i).id;
        if (id != qv::core::kNoId && !index.contains(id))
            index.insert(id, i);
    }
    return index;
}

/// Keeps the first record of every id that is not 0.
template<typename Record> void dropZeroAndRepeatedIds(QList<Record>& records)
{
    QSet<Id> seen;
    for (qsizetype i = 0; i < records.size();) {
        const Id id = records.at(i).id;
        if (id == qv::core::kNoId || seen.contains(id)) {
            records.removeAt(i);
        } else {
            seen.insert(id);
            ++i;
        }
    }
}

/// Clears the link of every record whose chain of links inside the list loops back on itself.
template<typename Record, typename Link> void breakLoops(QList<Record>& records, Link link, Id cleared)
{
    const QHash<Id, qsizetype> index = indexById(records);
    for (qsizetype i = 0; i < records.size(); ++i) {
        QSet<Id> met { records.at(i).id };
        Id next = records.at(i).*link;
        while (index.contains(next) && !met.contains(next)) {
            met.insert(next);
            next = records.at(index.value(next)).*link;
        }
        if (met.contains(next))
            records[i].*link = cleared;
    }
}

/// A sheet whose ids are unique and whose based-on and tint chains end.
void cleanStyleSheet(StyleSheet& sheet)
{
    dropZeroAndRepeatedIds(sheet.swatches);
    dropZeroAndRepeatedIds(sheet.paragraphStyles);
    dropZeroAndRepeatedIds(sheet.characterStyles);
    dropZeroAndRepeatedIds(sheet.objectStyles);
    // A looping tint falls back to [Black], as a tint based on itself does.
    breakLoops(sheet.swatches, &Swatch::base, Id(3));
    breakLoops(sheet.paragraphStyles, &ParagraphStyle::basedOn, qv::core::kNoId);
    breakLoops(sheet.characterStyles, &CharacterStyle::basedOn, qv::core::kNoId);
    breakLoops(sheet.objectStyles, &ObjectStyle::basedOn, qv::core::kNoId);
}

/// Makes the fragment's objects a forest under its roots (at most `maxRoots` of them, 0 for any),
/// with matching group, container, member and content links, and drops what no kept object uses.
void cleanObjectsFragment(ObjectsFragment& fragment, int nesting, qsizetype maxRoots)
{
    if (nesting > kMaxFragmentNesting) {
        fragment = ObjectsFragment {};
        return;
    }
    cleanStyleSheet(fragment.styles);

    const QHash<Id, qsizetype> index = indexById(fragment.objects);

    // Each object is claimed by the first holder that reaches it, depth first from the roots.
    struct Visit
    {
        Id id;
        Id group;
        Id container;
        int depth;
    };
    QList<PageObject> kept;
    QHash<Id, qsizetype> keptIndex;
    QList<Id> roots;
    for (const Id root : std::as_const(fragment.roots)) {
        if (maxRoots > 0 && roots.size() >= maxRoots)
            break;
        if (!index.contains(root) || keptIndex.contains(root))
            continue;
        roots.append(root);
        QList<Visit> stack { { root, qv::core::kNoId, qv::core::kNoId, 0 } };
        while (!stack.isEmpty()) {
            const Visit visit = stack.takeLast();
            if (!index.contains(visit.id) || keptIndex.contains(visit.id) || visit.depth >= kMaxNestingDepth)
                continue;
            PageObject object = fragment.objects.at(index.value(visit.id));
            const QList<Id> children = object.kind == ObjectKind::group ? object.children : QList<Id> {};
            const Id content = object.kind == ObjectKind::group ? qv::core::kNoId : object.content;
            object.group = visit.group;
            object.container = visit.container;
            object.children.clear();
            object.content = qv::core::kNoId;
            keptIndex.insert(visit.id, kept.size());
            kept.append(object);
            // Links are written back once the child is actually claimed (see below).
            if (content != qv::core::kNoId)
                stack.append({ content, qv::core::kNoId, visit.id, visit.depth + 1 });
            for (auto it = children.crbegin(); it != children.crend(); ++it)
                stack.append({ *it, visit.id, qv::core::kNoId, visit.depth + 1 });
        }
    }
    // A holder lists exactly the objects it claimed, in the order it listed them.
    for (const PageObject& object : std::as_const(kept)) {
        if (object.group != qv::core::kNoId)
            kept[keptIndex.value(object.group)].children.append(object.id);
        else if (object.container != qv::core::kNoId)
            kept[keptIndex.value(object.container)].content = object.id;
    }

    // Stories: a frame story may be shared along a thread; a path story belongs to one object alone.
    const QHash<Id, qsizetype> storyIndex = indexById(fragment.stories);
    QSet<Id> frameStories;
    for (PageObject& object : kept) {
        if (object.kind != ObjectKind::textFrame || !storyIndex.contains(object.story))
            object.story = qv::core::kNoId;
        else
            frameStories.insert(object.story);
    }
    QSet<Id> pathStories;
    QSet<Id> embeddedUsed;
    for (PageObject& object : kept) {
        const Id path = object.textPath.story;
        if (!storyIndex.contains(path) || frameStories.contains(path) || pathStories.contains(path))
            object.textPath.story = qv::core::kNoId;
        else
            pathStories.insert(path);
        if (object.image.link.embedded)
            embeddedUsed.insert(object.image.link.embeddedId);
    }
    QList<ObjectsFragment::StoryEntry> stories;
    for (ObjectsFragment::StoryEntry entry : std::as_const(fragment.stories)) {
        const bool frame = frameStories.remove(entry.id);
        const bool path = pathStories.remove(entry.id);
        if (!frame && !path)
            continue;
        entry.kind = qint32(path ? StoryKind::pathText : StoryKind::main);
        cleanStoryFragment(entry.content, nesting + 1);
        stories.append(std::move(entry));
    }
    for (auto it = fragment.embedded.begin(); it != fragment.embedded.end();) {
        if (embeddedUsed.contains(it.key()))
            ++it;
        else
            it = fragment.embedded.erase(it);
    }

    fragment.objects = kept;
    fragment.roots = roots;
    fragment.stories = stories;
}

/// Cleans the fragment's style sheet and nested fragments; an inline object keeps one root,
/// since its anchor can hold only one object.
void cleanStoryFragment(StoryFragment& fragment, int nesting)
{
    if (nesting > kMaxFragmentNesting) {
        fragment = StoryFragment {};
        return;
    }
    cleanStyleSheet(fragment.styles);
    for (TableFragment& table : fragment.tables) {
        for (StoryFragment& cell : table.cells)
            cleanStoryFragment(cell, nesting + 1);
    }
    for (StoryFragment& footnote : fragment.footnotes)
        cleanStoryFragment(footnote, nesting + 1);
    for (ObjectsFragment& objects : fragment.inlineObjects)
        cleanObjectsFragment(objects, nesting + 1, 1);
}

/// Sets the story's text to the fragment's, formats and anchored items included; false, changing
/// nothing worth keeping, when the old text held the story's last frame.
bool replaceWholeText(Draft& draft, Id storyId, const StoryFragment& fragment, const StyleMapping& mapping)
{
    QList<TextAnchor> removed;
    Story* story = draft.story(storyId);
    story->remove(0, story->length(), &removed);
    draft.deleteAnchored(removed);
    if (!draft.data.stories.contains(storyId))
        return false;

    const StoryText text = buildStoryText(draft, fragment, mapping, storyId);
    bool present = false;
    const ParaAttrPtr lastParagraph = fragmentLastParaAttr(draft, fragment, mapping, &present);
    const CharAttrPtr end = fragmentEndCharAttr(draft, fragment, mapping);
    // Building the text added records to the draft; fetch the story afresh.
    story = draft.story(storyId);
    // Set before the insertion, so that the last paragraph of the new text keeps it.
    if (present)
        story->setParaAttr(0, lastParagraph);
    story->insert(0, text);
    story->setEndCharAttr(end);
    return true;
}

} // namespace

ObjectsFragment Document::copyObjects(const QList<Id>& objects) const
{
    d->lastError.clear();
    const std::shared_ptr<const DocumentData> data = d->current;
    const QList<Id> chosen = chooseObjects(*data, objects);
    if (chosen.isEmpty())
        return {};
    UsedIds used;
    ObjectsFragment fragment = extractObjects(*data, chosen, &used);
    fragment.styles = extractStyleSheet(*data, used);
    return fragment;
}

StoryFragment Document::copyText(Id story, int start, int length) const
{
    d->lastError.clear();
    const std::shared_ptr<const DocumentData> data = d->current;
    UsedIds used;
    StoryFragment fragment = extractText(*data, story, start, length, &used);
    fragment.styles = extractStyleSheet(*data, used);
    return fragment;
}

QList<Id> Document::pasteObjects(const ObjectsFragment& fragment, const PastePlacement& placement)
{
    Edit edit(*d);
    if (!edit)
        return {};
    Draft& draft = edit.draft();
    if (placement.page == qv::core::kNoId || !draft.data.page(placement.page))
        return edit.refuse(QStringLiteral("No such page."), QList<Id>());
    if (fragment.roots.isEmpty())
        return {};
    ObjectsFragment cleaned = fragment;
    cleanObjectsFragment(cleaned, 0, 0);
    if (cleaned.roots.isEmpty())
        return {};
    if (const QString tooBig = tableLimitRefusal(cleaned); !tooBig.isEmpty())
        return edit.refuse(tooBig, QList<Id>());

    const StyleMapping mapping = draft.mapSheet(cleaned.styles, false);
    InsertOptions options;
    options.page = placement.page;
    options.offset = placement.offset;
    options.layer = placement.layer;
    options.matchLayers = placement.layersByName;
    options.reassignPage = true;
    const QList<Id> roots = insertObjects(draft, cleaned, mapping, options);
    const QString label
        = roots.size() == 1 ? QStringLiteral("Paste") : QStringLiteral("Paste %1 Objects").arg(roots.size());
    if (!edit.commit(label))
        return {};
    return roots;
}

int Document::pasteText(Id story, int position, const StoryFragment& fragment)
{
    Edit edit(*d);
    if (!edit)
        return 0;
    Draft& draft = edit.draft();
    if (!draft.data.story(story))
        return edit.refuse(kNoSuchStory, 0);
    if (fragment.text.isEmpty())
        return 0;
    StoryFragment cleaned = fragment;
    cleanStoryFragment(cleaned, 0);
    if (const QString tooBig = tableLimitRefusal(cleaned); !tooBig.isEmpty())
        return edit.refuse(tooBig, 0);

    const StyleMapping mapping = draft.mapSheet(cleaned.styles, false);
    const StoryText text = buildStoryText(draft, cleaned, mapping, story);
    Story* target = draft.story(story);
    const int before = target->length();
    target->insert(position, text);
    const int grown = target->length() - before;
    if (!edit.commit(QStringLiteral("Paste")))
        return 0;
    return grown;
}

QList<Id> Document::duplicateObjects(const QList<Id>& objects, QPointF offset)
{
    return stepAndRepeat(objects, 1, offset);
}

QList<Id> Document::stepAndRepeat(const QList<Id>& objects, int count, QPointF offset)
{
    Edit edit(*d);
    if (!edit)
        return {};
    Draft& draft = edit.draft();
    const QList<Id> chosen = chooseObjects(draft.data, objects);
    if (chosen.isEmpty() || count < 1)
        return edit.refuse(kNothingToDuplicate, QList<Id>());
    if (count > kMaxRepeatCount)
        return edit.refuse(
            QStringLiteral("Step and repeat makes at most %1 copies.").arg(kMaxRepeatCount), QList<Id>());
    if (!std::isfinite(offset.x()) || !std::isfinite(offset.y()))
        return edit.refuse(QStringLiteral("The offset is not a number."), QList<Id>());

    // What an inline object holds lies on no page of its own: its copies go where it is shown.
    QList<Id> onPages;
    QList<ObjectsFragment> fragments;
    if (!splitByShowing(draft.data, d->anchoredShowing, chosen, onPages, fragments))
        return edit.refuse(kInlineNotShown, QList<Id>());
    // Extracted once, before the first copy, so later copies do not copy earlier ones.
    if (!onPages.isEmpty())
        fragments.prepend(extractObjects(draft.data, onPages, nullptr));
    const StyleMapping identity = StyleMapping::sameDocument();
    InsertOptions options;
    for (const ObjectsFragment& fragment : std::as_const(fragments)) {
        for (const PageObject& object : fragment.objects)
            options.pageMap.insert(object.page, object.page);
    }
    options.matchLayers = true;
    options.reassignPage = true;

    QList<Id> result;
    for (int i = 1; i <= count; ++i) {
        options.offset = offset * i;
        for (const ObjectsFragment& fragment : std::as_const(fragments))
            result += insertObjects(draft, fragment, identity, options);
    }
    if (!edit.commit(count == 1 ? QStringLiteral("Duplicate") : QStringLiteral("Step and Repeat")))
        return {};
    return result;
}

void Document::setAnchoredShowing(AnchoredShowingLookup lookup)
{
    d->anchoredShowing = std::move(lookup);
}

bool Document::replaceStoryText(Id story, const StoryFragment& fragment)
{
    Edit edit(*d);
    if (!edit)
        return false;
    Draft& draft = edit.draft();
    if (!draft.data.story(story))
        return edit.refuse(kNoSuchStory);
    StoryFragment cleaned = fragment;
    cleanStoryFragment(cleaned, 0);
    if (const QString tooBig = tableLimitRefusal(cleaned); !tooBig.isEmpty())
        return edit.refuse(tooBig);
    const StyleMapping mapping = draft.mapSheet(cleaned.styles, false);
    if (!replaceWholeText(draft, story, cleaned, mapping))
        return edit.refuse(kEditDeletesItsOwnFrame);
    return edit.commit(QStringLiteral("Replace Text"));
}

} // namespace qv::model
