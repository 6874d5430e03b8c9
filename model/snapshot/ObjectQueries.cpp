/*
 * Answers questions about a snapshot by id: which record an id names, what an object sits in or
 * holds, where it lies on the spread, and whether it is locked, visible or printed. Upward walks
 * follow the group and container links and stop after kMaxNestingDepth steps, so a cycle of links
 * cannot hang them. Downward walks follow the children and content links and remember what they
 * visited. Lookups return pointers to the snapshot's own records, null for an unknown id, and most
 * of the other queries turn a missing record into an empty or neutral result.
 */
#include "model/snapshot/DocumentData.h"
#include "model/geometry/ObjectGeometry.h"
#include "model/PageObject.h"
#include "model/snapshot/RecordLookup.h"
#include "model/story/Story.h"

#include <QSet>

#include <algorithm>
#include <tuple>
#include <vector>

namespace qv::model {

using core::Id;

namespace {

/// The record of the list with that id; none for id 0, which names no record.
template<typename Record>
const Record* knownRecord(const QList<Record>& list, Id id)
{
    return id == core::kNoId ? nullptr : findById(list, id);
}

// Scans the list in order with an exact, case-sensitive comparison; of records sharing a name the
// first wins, and null means no match.
template<typename Record>
const Record* findByName(const QList<Record>& list, const QString& name)
{
    for (const Record& record : list) {
        if (record.name == name)
            return &record;
    }
    return nullptr;
}

/// The record under `id`. No record has id 0 (a file's are skipped, new ids start at
/// kFirstFreeId, and a draft that hands out 0 is never committed), and queries ask for it all
/// the time as "no frame" or "no group": that asks no map.
template<typename Record>
const Record* findShared(const RecordMap<Record>& records, Id id)
{
    return id == core::kNoId ? nullptr : records.find(id);
}

/// Which descendants a downward walk lists after an object.
enum class Descent { members, membersAndContent };

/// Pre-order walk down `children` (and `content`) from `root`. A damaged file can link objects
/// into a cycle, so each object is listed once per walk; the explicit stack keeps deep chains
/// off the call stack.
QList<Id> descend(const DocumentData& data, Id root, Descent descent)
{
    const PageObject* top = data.object(root);
    if (!top)
        return {};
    // Most objects have nothing below them: no walk, no visited set.
    if (top->children.isEmpty() && (descent == Descent::members || top->content == core::kNoId || top->content == root))
        return { root };
    QList<Id> result;
    QSet<Id> visited;
    QList<Id> stack{root};
    // With G holding A and B, and A holding C, the walk lists G, A, C, B: A comes off the stack
    // first and pushes C above the waiting B.
    while (!stack.isEmpty()) {
        const Id id = stack.takeLast();
        const PageObject* object = data.object(id);
        // An id is marked when it comes off the stack, not when it is pushed, so one linked twice
        // can wait there twice and is dropped here the second time. Links to missing objects are
        // dropped too.
        if (!object || visited.contains(id))
            continue;
        visited.insert(id);
        result.append(id);
        // Pushed in reverse so that they come off the stack in order, content last.
        if (descent == Descent::membersAndContent && object->content != core::kNoId && object->content != id)
            stack.append(object->content);
        for (auto it = object->children.crbegin(); it != object->children.crend(); ++it)
            stack.append(*it);
    }
    return result;
}

/// The flags an object and its ancestors are checked for.
enum class Presence { visible, printed };

// Climbs from the object to its outermost holder and fails at the first one that is flagged. The
// layer is read only at the top, so a nested object's own layer value has no say. A missing holder
// counts as absent, a missing layer as present.
bool isPresent(const DocumentData& data, Id id, Presence presence)
{
    const bool printed = presence == Presence::printed;
    const PageObject* object = data.object(id);
    if (!object)
        return false;
    for (int examined = 0; examined < kMaxNestingDepth; ++examined) {
        if (object->hidden || (printed && object->nonPrinting))
            return false;
        // The group link takes precedence; the container is followed only from an object without a
        // group.
        const Id up = object->group != core::kNoId ? object->group : object->container;
        if (up == core::kNoId) {
            const Layer* layer = data.layer(object->layer);
            if (!layer)
                return true;
            // Printing needs a visible layer as well as a printable one, just as a hidden object
            // does not print.
            return layer->visible && (!printed || layer->printable);
        }
        object = data.object(up);
        if (!object)
            return false;
    }
    // Reached only when the depth limit ends the climb with no flag found; the layer is then not
    // consulted.
    return true;
}

} // namespace

const PageObject* DocumentData::object(Id id) const
{
    return findShared(objects, id);
}

const Story* DocumentData::story(Id id) const
{
    return findShared(stories, id);
}

const Table* DocumentData::table(Id id) const
{
    return findShared(tables, id);
}

const Layer* DocumentData::layer(Id id) const
{
    return knownRecord(layers, id);
}

int DocumentData::layerIndex(Id id) const
{
    const Layer* found = layer(id);
    // The lookup returns a pointer into the list's contiguous storage, so its distance from the
    // first element is the index.
    return found ? int(found - layers.constData()) : -1;
}

const Guide* DocumentData::guide(Id id) const
{
    return knownRecord(guides, id);
}

const Master* DocumentData::master(Id id) const
{
    return knownRecord(masters, id);
}

const Swatch* DocumentData::swatch(Id id) const
{
    return knownRecord(swatches, id);
}

const ParagraphStyle* DocumentData::paragraphStyle(Id id) const
{
    return knownRecord(paragraphStyles, id);
}

const CharacterStyle* DocumentData::characterStyle(Id id) const
{
    return knownRecord(characterStyles, id);
}

const ObjectStyle* DocumentData::objectStyle(Id id) const
{
    return knownRecord(objectStyles, id);
}

const Swatch* DocumentData::swatchByName(const QString& name) const
{
    return findByName(swatches, name);
}

const ParagraphStyle* DocumentData::paragraphStyleByName(const QString& name) const
{
    return findByName(paragraphStyles, name);
}

const CharacterStyle* DocumentData::characterStyleByName(const QString& name) const
{
    return findByName(characterStyles, name);
}

QList<Id> DocumentData::objectIds() const
{
    return objects.sortedKeys();
}

QList<Id> DocumentData::storyIds() const
{
    return stories.sortedKeys();
}

Id DocumentData::containerOf(Id id) const
{
    const PageObject* found = object(id);
    return found ? containerOf(*found) : core::kNoId;
}

// Only the outermost group's container counts: for an object in a group that lies in a frame, the
// climb passes the group and returns that frame.
Id DocumentData::containerOf(const PageObject& found) const
{
    const PageObject& top = topLevelRecord(found);
    // A climb that ended at a missing group reached no outermost group: no frame holds it.
    if (top.group != core::kNoId && !object(top.group))
        return core::kNoId;
    return top.container;
}

Id DocumentData::contentOf(Id frame) const
{
    const PageObject* found = object(frame);
    return found ? found->content : core::kNoId;
}

// Climbs through groups only, so ungrouped content of a frame is its own top level. Use
// outermostHolder() to go on through frames.
Id DocumentData::topLevelObject(Id id) const
{
    const PageObject* found = object(id);
    return found ? topLevelRecord(*found).id : core::kNoId;
}

// Returns the last record reached, which is `found` itself when it has no group or its group is
// missing. The reference may therefore point to the caller's record and lives no longer than it.
const PageObject& DocumentData::topLevelRecord(const PageObject& found) const
{
    const PageObject* current = &found;
    for (int steps = 0; steps < kMaxNestingDepth && current->group != core::kNoId; ++steps) {
        const PageObject* up = object(current->group);
        if (!up)
            break;
        current = up;
    }
    return *current;
}

// Crosses groups and frames alike: from a member of group G in frame F in group H it reaches H. It
// moves only to holders that exist, and an unknown id comes back unchanged.
Id DocumentData::outermostHolder(Id id) const
{
    Id current = id;
    for (int step = 0; step < kMaxNestingDepth; ++step) {
        const PageObject* found = object(current);
        if (!found)
            break;
        const Id up = found->group != core::kNoId ? found->group : found->container;
        if (up == core::kNoId || !object(up))
            break;
        current = up;
    }
    return current;
}

// Replaces each object by its outermost group, keeps each result once and sorts from the lowest
// layer index up, then by z, then by id. Two members of one group thus give that group once.
QList<Id> DocumentData::topLevelObjects(const QList<Id>& ids) const
{
    QList<Id> kept;
    QSet<Id> seen;
    for (const Id id : ids) {
        // Without this check a missing object would enter the list as id 0, and the key loop below
        // would dereference a null record.
        if (!object(id))
            continue;
        const Id top = topLevelObject(id);
        if (seen.contains(top))
            continue;
        seen.insert(top);
        kept.append(top);
    }
    // Each key once: a layer lookup per comparison made a large selection's sort slow.
    std::vector<std::tuple<int, qint64, Id>> keys;
    keys.reserve(size_t(kept.size()));
    for (const Id id : std::as_const(kept)) {
        const PageObject* found = object(id);
        // Tuples compare left to right: (0, 5, 20) sorts before (1, 0, 12) because the layer
        // outranks z. An object whose layer is missing has index -1 and sorts first; the id makes
        // ties repeatable.
        keys.emplace_back(layerIndex(found->layer), found->z, id);
    }
    std::sort(keys.begin(), keys.end());
    for (qsizetype i = 0; i < kept.size(); ++i)
        kept[i] = std::get<2>(keys[size_t(i)]);
    return kept;
}

// Leaves are the non-group objects of the walk, so an object without children yields itself and an
// empty group yields nothing. Frame contents are not listed.
QList<Id> DocumentData::leafObjects(Id id) const
{
    QList<Id> leaves;
    for (const Id member : descend(*this, id, Descent::members)) {
        // The result needs no null check because descend() lists only objects it has found.
        if (object(member)->kind != ObjectKind::group)
            leaves.append(member);
    }
    return leaves;
}

QList<Id> DocumentData::objectAndMembers(Id id) const
{
    return descend(*this, id, Descent::members);
}

QList<Id> DocumentData::objectAndContents(Id id) const
{
    return descend(*this, id, Descent::membersAndContent);
}

QRectF DocumentData::bounds(Id id) const
{
    const PageObject* found = object(id);
    return found ? bounds(*found) : QRectF();
}

QRectF DocumentData::bounds(const PageObject& found) const
{
    if (found.kind != ObjectKind::group)
        return objectBoundsInPage(found);
    // Starts as a null rectangle, which united() ignores; a group without leaves keeps it.
    QRectF united;
    for (const Id leaf : leafObjects(found.id))
        united = united.united(objectBoundsInPage(*object(leaf)));
    return united;
}

QTransform DocumentData::enclosingTransform(Id id) const
{
    const PageObject* found = object(id);
    return found ? enclosingTransform(*found) : QTransform();
}

QTransform DocumentData::sceneTransform(Id id) const
{
    const PageObject* found = object(id);
    return found ? sceneTransform(*found) : QTransform();
}

// Multiplies the transforms of the holding frames from the innermost outwards. Groups add nothing,
// since containerOf() climbs past them. The result is the identity for an object in no frame.
QTransform DocumentData::enclosingTransform(const PageObject& found) const
{
    QTransform accumulated;
    const PageObject* current = &found;
    for (int steps = 0; steps < kMaxNestingDepth; ++steps) {
        const PageObject* frame = object(containerOf(*current));
        if (!frame)
            break;
        // In Qt's order the left factor applies first. With an inner frame shifted by 10 and an
        // outer one scaled by 2, the point x = 0 goes to 10 and then to 20.
        accumulated = accumulated * frame->transform;
        current = frame;
    }
    return accumulated;
}

QTransform DocumentData::sceneTransform(const PageObject& found) const
{
    return found.transform * enclosingTransform(found);
}

QRectF DocumentData::sceneBounds(Id id) const
{
    const PageObject* found = object(id);
    return found ? sceneBounds(*found) : QRectF();
}

QRectF DocumentData::sceneBounds(const PageObject& found) const
{
    // A leaf on the page itself: its own bounds.
    if (found.kind != ObjectKind::group && found.group == core::kNoId && found.container == core::kNoId)
        return objectBoundsInPage(found);
    const QTransform enclosing = enclosingTransform(found);
    // An identity transform leaves the bounds as they are, so no outlines need mapping.
    if (enclosing.type() == QTransform::TxNone)
        return bounds(found);
    QRectF united;
    for (const Id leaf : leafObjects(found.id)) {
        // Outlines are mapped before boxing because mapping a box would enlarge it. A square of
        // side 10 turned by 45 degrees has a box about 14.1 wide; a frame turning it back would
        // make that box 20 wide, while the mapped outline gives 10.
        const QPainterPath outline = transformedOutline(*object(leaf), CornerOptions());
        united = united.united(enclosing.map(outline).boundingRect());
    }
    return united;
}

// A lock on the object, on a holder above it or on the outermost holder's layer is enough. An
// unknown object, a missing holder or layer, and a climb ended by the depth limit all count as
// unlocked.
bool DocumentData::isLocked(Id id) const
{
    const PageObject* current = object(id);
    if (!current)
        return false;
    for (int examined = 0; examined < kMaxNestingDepth; ++examined) {
        if (current->locked)
            return true;
        const Id up = current->group != core::kNoId ? current->group : current->container;
        if (up == core::kNoId) {
            const Layer* found = layer(current->layer);
            return found && found->locked;
        }
        current = object(up);
        if (!current)
            return false;
    }
    return false;
}

bool DocumentData::isVisible(Id id) const
{
    return isPresent(*this, id, Presence::visible);
}

bool DocumentData::isPrinted(Id id) const
{
    return isPresent(*this, id, Presence::printed);
}

} // namespace qv::model
