// Layer, guide, hyphenation-exception and table-of-contents operations of Document.

#include "model/document/Document.h"
#include "model/document/Document_p.h"
#include "model/document/Draft.h"
#include "model/document/DraftHelpers.h"
#include "model/snapshot/RecordLookup.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>

namespace qv::model {

using qv::core::Id;

namespace {

const QString kNoSuchLayer = QStringLiteral("No such layer.");
const QString kGuidePositionNotFinite = QStringLiteral("The guide position is not a number.");

/// Colours handed to new layers in turn, so neighbouring layers are told apart on the canvas.
constexpr std::array<std::array<int, 3>, 8> kLayerPalette { {
    { 79, 153, 255 },
    { 255, 79, 79 },
    { 79, 255, 79 },
    { 0, 0, 255 },
    { 255, 255, 79 },
    { 255, 79, 255 },
    { 0, 255, 255 },
    { 153, 153, 153 },
} };

/// The palette colour for a layer added after `layerCount` layers.
QColor paletteColor(qsizetype layerCount)
{
    // The modulo starts the palette over: with eight layers present, the index is 0 and the first
    // colour returns.
    const auto& rgb = kLayerPalette.at(size_t(layerCount) % kLayerPalette.size());
    return QColor(rgb[0], rgb[1], rgb[2]);
}

/// The ids of the argument that are layers of the data.
QSet<Id> existingLayers(const DocumentData& data, const QList<Id>& ids)
{
    // Being a set, the result counts each layer once, which deleteLayers relies on when it
    // compares the size with the number of layers.
    QSet<Id> layers;
    for (Id id : ids) {
        if (data.layer(id))
            layers.insert(id);
    }
    return layers;
}

/// The objects outside groups on one of the layers, by ascending id.
QList<Id> ungroupedObjectsOn(const DocumentData& data, const QSet<Id>& layers)
{
    QList<Id> objects;
    for (auto it = data.objects.cbegin(); it != data.objects.cend(); ++it) {
        const auto& object = it.value();
        // Group members are left out because they are reached through their group.
        if (object->group == qv::core::kNoId && layers.contains(object->layer))
            objects.append(it.key());
    }
    // Sorting makes the result independent of the order in which the object container is walked.
    std::sort(objects.begin(), objects.end());
    return objects;
}

/// Removes the layers of the set from the list, scanning from its end.
void removeLayers(DocumentData& data, const QSet<Id>& layers)
{
    // Removal shifts only the entries behind i, which have been visited already. The signed index
    // also lets an empty list start at -1 and skip the loop.
    for (int i = int(data.layers.size()) - 1; i >= 0; --i) {
        if (layers.contains(data.layers.at(i).id))
            data.layers.removeAt(i);
    }
}

/// Gives every guide on one of the layers another layer.
void reassignGuideLayers(DocumentData& data, const QSet<Id>& layers, Id layer)
{
    for (int i = 0; i < data.guides.size(); ++i) {
        // Reading through at() does not detach the shared list; the writable access happens only
        // for a guide that changes.
        if (layers.contains(data.guides.at(i).layer))
            data.guides[i].layer = layer;
    }
}

/// Each object, in order, gets a fresh z on top and moves with its descendants to the layer.
void raiseOntoLayer(Draft& draft, const QList<Id>& objects, Id layer)
{
    for (Id id : objects) {
        // Each object takes its own z in list order, so later ids end up in front of earlier ones.
        const qint64 z = draft.nextZ();
        if (PageObject* object = draft.object(id))
            object->z = z;
        draft.setLayer(id, layer);
    }
}

/// Two hyphenation entries name the same word when their keys are equal.
QString hyphenationKey(const QString& word)
{
    // "Hy~phen" and "hyph~en" both give "hyphen", so a word with other break points or capitals
    // counts as the same entry.
    QString key = word.trimmed().toLower();
    key.remove(u'~');
    return key;
}

} // namespace

// Returns the new layer's id, or kNoId when the edit cannot start or be committed.
Id Document::addLayer(const QString& name, int position)
{
    Edit edit(*d);
    if (!edit)
        return qv::core::kNoId;
    Draft& draft = edit.draft();
    // The count from before the insertion sets the colour, the default name and the last valid
    // position. With two layers present, the new one gets the third colour and the proposed name
    // "Layer 3".
    const qsizetype count = draft.data.layers.size();
    Layer layer;
    layer.id = draft.newId();
    layer.color = paletteColor(count);
    layer.name = name;
    // Only the generated name is made unique. A name given by the caller is taken as it is, even
    // if another layer has it.
    if (name.isEmpty()) {
        layer.name = uniqueName(QStringLiteral("Layer %1").arg(count + 1), [&](const QString& candidate) {
            return std::any_of(draft.data.layers.cbegin(), draft.data.layers.cend(),
                [&](const Layer& other) { return other.name == candidate; });
        });
    }
    // A position equal to the count is valid and appends. Anything outside the range also appends,
    // so -1 can be passed to mean the end.
    if (position < 0 || position > count)
        position = int(count);
    draft.data.layers.insert(position, layer);
    // Adding, removing and reordering layers each end with this call before the commit, so that
    // object data cached for the old layer list is not used again.
    draft.data.invalidateObjectCache();
    if (!edit.commit(QStringLiteral("New Layer")))
        return qv::core::kNoId;
    return layer.id;
}

bool Document::deleteLayers(const QList<Id>& layers)
{
    Edit edit(*d);
    if (!edit)
        return false;
    Draft& draft = edit.draft();
    const QSet<Id> doomed = existingLayers(draft.data, layers);
    if (doomed.isEmpty())
        return edit.refuse(kNoSuchLayer);
    // Unknown and repeated ids are gone from the set by now, so equal sizes mean that every layer
    // was named.
    if (doomed.size() == draft.data.layers.size())
        return edit.refuse(QStringLiteral("A document needs at least one layer."));
    // The objects go first, while their layer ids still refer to existing layers.
    draft.deleteObjects(ungroupedObjectsOn(draft.data, doomed));
    removeLayers(draft.data, doomed);
    // Guides outlive their layer: they stay in the document and belong to no layer.
    reassignGuideLayers(draft.data, doomed, qv::core::kNoId);
    draft.data.invalidateObjectCache();
    return edit.commit(doomed.size() == 1 ? QStringLiteral("Delete Layer") : QStringLiteral("Delete Layers"));
}

bool Document::mergeLayers(const QList<Id>& layers, Id target)
{
    Edit edit(*d);
    if (!edit)
        return false;
    Draft& draft = edit.draft();
    if (!draft.data.layer(target))
        return edit.refuse(kNoSuchLayer);
    QSet<Id> merged = existingLayers(draft.data, layers);
    // The target may be named among the layers to merge. Left in the set, it would be removed
    // together with them.
    merged.remove(target);
    // Nothing is left to merge, which counts as success and ends without a commit.
    if (merged.isEmpty())
        return true;

    // The target's own objects are restacked along with the others. If only the merged ones were
    // raised, all of them would land in front of everything the target already held.
    QSet<Id> gathered = merged;
    gathered.insert(target);
    raiseOntoLayer(draft, draft.data.topLevelObjects(ungroupedObjectsOn(draft.data, gathered)), target);
    // This has to follow the move of the objects, which are found through the layers removed here.
    removeLayers(draft.data, merged);
    reassignGuideLayers(draft.data, merged, target);
    draft.data.invalidateObjectCache();
    return edit.commit(QStringLiteral("Merge Layers"));
}

bool Document::moveLayer(Id layer, int position)
{
    Edit edit(*d);
    if (!edit)
        return false;
    Draft& draft = edit.draft();
    const int from = draft.data.layerIndex(layer);
    if (from < 0)
        return edit.refuse(kNoSuchLayer);
    // Unlike addLayer, which appends for a bad position, this clamps to the nearest end: with four
    // layers, 99 becomes 3 and -5 becomes 0.
    position = std::clamp(position, 0, int(draft.data.layers.size()) - 1);
    if (position == from)
        return true;
    // The position is the index after the move: taking the first of A, B, C, D to 2 gives B, C, A,
    // D.
    draft.data.layers.move(from, position);
    draft.data.invalidateObjectCache();
    return edit.commit(QStringLiteral("Move Layer"));
}

bool Document::moveToLayer(const QList<Id>& objects, Id layer)
{
    Edit edit(*d);
    if (!edit)
        return false;
    Draft& draft = edit.draft();
    if (!draft.data.layer(layer))
        return edit.refuse(kNoSuchLayer);
    QList<Id> moving;
    for (Id id : draft.data.topLevelObjects(objects)) {
        const PageObject* object = draft.data.object(id);
        // Objects already on the layer are passed over and so keep their z instead of jumping to
        // the front. Objects inside a container are passed over as well.
        if (object && object->layer != layer && object->container == qv::core::kNoId)
            moving.append(id);
    }
    raiseOntoLayer(draft, moving, layer);
    return edit.commit(QStringLiteral("Move to Layer"));
}

// Replaces the whole record at its present position, so the caller has to pass every field filled
// in, not just the changed ones.
bool Document::setLayerOptions(const Layer& layer)
{
    Edit edit(*d);
    if (!edit)
        return false;
    Draft& draft = edit.draft();
    const int index = draft.data.layerIndex(layer.id);
    if (index < 0)
        return edit.refuse(kNoSuchLayer);
    draft.data.layers[index] = layer;
    return edit.commit(QStringLiteral("Layer Options"));
}

Id Document::addGuide(const Guide& guide)
{
    Edit edit(*d);
    if (!edit)
        return qv::core::kNoId;
    // The page must exist, whereas an unknown layer is only cleared further down.
    if (!d->current->page(guide.page))
        return edit.refuse(QStringLiteral("No such page."), qv::core::kNoId);
    if (!std::isfinite(guide.position))
        return edit.refuse(kGuidePositionNotFinite, qv::core::kNoId);
    Draft& draft = edit.draft();
    Guide copy = guide;
    // Any id in the argument is overwritten, so passing an existing guide creates a second one.
    copy.id = draft.newId();
    if (copy.layer != qv::core::kNoId && !draft.data.layer(copy.layer))
        copy.layer = qv::core::kNoId;
    draft.data.guides.append(copy);
    if (!edit.commit(QStringLiteral("New Guide")))
        return qv::core::kNoId;
    return copy.id;
}

// Ids that match no guide are ignored without a refusal.
bool Document::deleteGuides(const QList<Id>& guides)
{
    Edit edit(*d);
    if (!edit)
        return false;
    Draft& draft = edit.draft();
    // A set, so that deleting every guide of a large document stays linear.
    const QSet<Id> doomed(guides.cbegin(), guides.cend());
    // Runs from the end so that a removal does not shift guides still to be visited.
    for (int i = int(draft.data.guides.size()) - 1; i >= 0; --i) {
        if (doomed.contains(draft.data.guides.at(i).id))
            draft.data.guides.removeAt(i);
    }
    return edit.commit(guides.size() == 1 ? QStringLiteral("Delete Guide") : QStringLiteral("Delete Guides"));
}

// Overwrites the stored guide with the whole argument, so a guide can change its page as well as
// its position. All checks come before the write.
bool Document::moveGuide(const Guide& guide)
{
    Edit edit(*d);
    if (!edit)
        return false;
    Draft& draft = edit.draft();
    const int index = indexOfId(draft.data.guides, guide.id);
    if (index < 0)
        return edit.refuse(QStringLiteral("No such guide."));
    if (!draft.data.page(guide.page))
        return edit.refuse(QStringLiteral("No such page."));
    if (!std::isfinite(guide.position))
        return edit.refuse(kGuidePositionNotFinite);
    draft.data.guides[index] = guide;
    return edit.commit(QStringLiteral("Move Guide"));
}

bool Document::addHyphenationException(const QString& word)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const QString trimmed = word.trimmed();
    const QString key = hyphenationKey(trimmed);
    // The key has no tildes, so input made only of tildes or blanks is refused as empty. "ice
    // cream" is refused for the blank inside it.
    if (key.isEmpty() || key.contains(u' '))
        return edit.refuse(QStringLiteral("Type one word, with ~ where it may be hyphenated."));
    Draft& draft = edit.draft();
    QStringList& list = draft.data.settings.hyphenationExceptions;
    bool replaced = false;
    for (QString& entry : list) {
        if (hyphenationKey(entry) == key) {
            // Stores the text as typed, not the key, so its capitals and tildes are kept. Entering
            // a known word with other break points replaces the entry where it stands.
            entry = trimmed;
            replaced = true;
        }
    }
    if (!replaced)
        list.append(trimmed);
    return edit.commit(QStringLiteral("Hyphenation Exception"));
}

bool Document::removeHyphenationException(const QString& word)
{
    Edit edit(*d);
    if (!edit)
        return false;
    // Matching by key means that typing "hyphen" also removes an entry stored as "hy~phen".
    const QString key = hyphenationKey(word);
    Draft& draft = edit.draft();
    QStringList& list = draft.data.settings.hyphenationExceptions;
    bool removed = false;
    for (int i = int(list.size()) - 1; i >= 0; --i) {
        // The loop does not stop at the first hit, so every entry with the same key goes.
        if (hyphenationKey(list.at(i)) == key) {
            list.removeAt(i);
            removed = true;
        }
    }
    if (!removed)
        return edit.refuse(QStringLiteral("That word is not in the list."));
    return edit.commit(QStringLiteral("Remove Hyphenation Exception"));
}

// Replaces the definition that has the given id or adds a new one. The caller has to keep the
// returned id, since an id that matches no definition is exchanged for a fresh one.
Id Document::setTableOfContents(const TocSpec& toc)
{
    Edit edit(*d);
    if (!edit)
        return qv::core::kNoId;
    Draft& draft = edit.draft();
    QList<TocSpec>& tocs = draft.data.settings.tocs;
    int found = -1;
    if (toc.id != qv::core::kNoId) {
        for (int i = 0; i < tocs.size(); ++i) {
            if (tocs.at(i).id == toc.id)
                found = i; // the last definition with the id is the one replaced
        }
    }
    TocSpec definition = toc;
    // A replaced definition keeps its id, and its name is stored as given, even when empty. The
    // default name is for new definitions only.
    if (found >= 0) {
        tocs[found] = definition;
    } else {
        definition.id = draft.newId();
        if (definition.name.isEmpty())
            definition.name = QStringLiteral("TOC");
        tocs.append(definition);
    }
    if (!edit.commit(QStringLiteral("Table of Contents")))
        return qv::core::kNoId;
    return definition.id;
}

bool Document::deleteTableOfContents(Id toc)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const QList<TocSpec>& tocs = edit.current().settings.tocs;
    const auto found
        = std::find_if(tocs.cbegin(), tocs.cend(), [toc](const TocSpec& spec) { return spec.id == toc; });
    // kNoId is refused on its own account, even if a stored definition should carry it.
    if (toc == qv::core::kNoId || found == tocs.cend())
        return edit.refuse(QStringLiteral("No such table of contents."));
    // The index found in the current list holds for the editable one too, since this edit has
    // changed nothing before this point.
    edit.data().settings.tocs.removeAt(found - tocs.cbegin());
    return edit.commit(QStringLiteral("Delete Table of Contents"));
}

} // namespace qv::model
