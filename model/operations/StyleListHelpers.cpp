/*
 * Keeps names and ids in a document's style lists consistent. A remap is tried on a copy of each
 * record in turn, through objects, stories, tables, the swatch and style lists and the settings.
 * Only a record that changes is written back to the draft, and the style cache is dropped at the
 * end. Name proposals run apart from this: they read one list, chosen by the kind of style, and
 * change nothing.
 */
#include "model/operations/StyleListHelpers.h"

#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "model/document/Draft.h"
#include "model/document/DraftHelpers.h"
#include "model/story/Story.h"

#include <QHash>
#include <QSet>

namespace qv::model {

using qv::core::Id;
using qv::core::kNoId;

namespace {

/// Rewrites each entry of a style or swatch list whose references change.
template<typename Record>
bool remapList(QList<Record>& list, const IdRemap& remap)
{
    bool any = false;
    for (qsizetype i = 0; i < list.size(); ++i) {
        Record copy = list.at(i);
        if (remapIds(copy, remap)) {
            // The non-const list[i] detaches the shared QList, while at() above does not, so a
            // list without changes is never copied.
            list[i] = std::move(copy);
            any = true;
        }
    }
    return any;
}

template<typename Style>
QString uniqueIn(const QList<Style>& styles, QString name)
{
    while (nameTaken(styles, name, kNoId))
        name = nextNumberedName(name);
    return name;
}

} // namespace

std::function<Id(Id)> replaceId(Id deleted, Id replacement)
{
    // Both ids are captured by value, so the function can outlive the caller's variables. With
    // deleted 7 and replacement 0, 7 becomes 0 and 8 stays 8.
    return [deleted, replacement](Id id) { return id == deleted ? replacement : id; };
}

void applyIdRemap(Draft& draft, const IdRemap& remap)
{
    // Each record is first remapped on a throwaway copy, so unchanged records stay shared.
    const QList<Id> objectIds = draft.data.objectIds();
    for (const Id id : objectIds) {
        PageObject probe = *draft.data.objects.value(id);
        if (remapIds(probe, remap))
            remapIds(*draft.object(id), remap);
    }
    const QList<Id> storyIds = draft.data.storyIds();
    for (const Id id : storyIds) {
        Story probe = *draft.data.stories.value(id);
        if (remapIds(probe, remap))
            remapIds(*draft.story(id), remap);
    }
    for (const Id id : draft.data.tables.sortedKeys()) {
        Table probe = *draft.data.tables.value(id);
        if (remapIds(probe, remap))
            remapIds(*draft.table(id), remap);
    }
    remapList(draft.data.swatches, remap);
    remapList(draft.data.paragraphStyles, remap);
    remapList(draft.data.characterStyles, remap);
    remapList(draft.data.objectStyles, remap);
    // The settings are a single record, so the remapped copy is moved in instead of being remapped
    // a second time.
    DocumentSettings settings = draft.data.settings;
    if (remapIds(settings, remap))
        draft.data.settings = std::move(settings);
    draft.data.invalidateStyleCache();
}

QString uniqueStyleName(const DocumentData& data, StyleKind kind, const QString& proposal)
{
    const QString trimmed = proposal.trimmed();
    switch (kind) {
    case StyleKind::paragraph:
        return uniqueIn(data.paragraphStyles,
            trimmed.isEmpty() ? QStringLiteral("Paragraph Style 1") : trimmed);
    case StyleKind::character:
        return uniqueIn(data.characterStyles,
            trimmed.isEmpty() ? QStringLiteral("Character Style 1") : trimmed);
    case StyleKind::object:
        return uniqueIn(data.objectStyles, trimmed.isEmpty() ? QStringLiteral("Object Style 1") : trimmed);
    }
    return trimmed;
}

QString Document::uniqueStyleName(StyleKind kind, const QString& proposal) const
{
    // The qualified name is needed: inside the class, the plain name finds this member and hides
    // the free function.
    return qv::model::uniqueStyleName(*data(), kind, proposal);
}

} // namespace qv::model
