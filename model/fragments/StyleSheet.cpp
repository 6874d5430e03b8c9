#include "model/fragments/StyleSheet.h"

#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "model/geometry/SwatchFactory.h"
#include "model/PropertyValues.h"

#include <QSet>

#include <algorithm>

namespace qv::model {

namespace {

using core::Id;


/// The first free local id of a list: one above its largest id, never below the reserved range.
template<typename Record>
Id nextLocalId(const QList<Record>& list)
{
    Id top = core::kFirstFreeId;
    for (const Record& record : list)
        top = std::max(top, record.id + 1);
    return top;
}

/// Index of the first record of that exact name; -1 when none.
template<typename Record>
qsizetype firstNamed(const QList<Record>& list, const QString& name)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).name == name)
            return i;
    }
    return -1;
}

/// Copies the records of one kind named in `ids` that are not done yet; true when one was copied.
/// The copies are walked with the recorder so that everything they refer to is noted in `used`.
template<typename Record, typename Lookup>
bool copyKind(const QSet<Id> ids, QSet<Id>& done, Id skipUpTo, QList<Record>& out, const Lookup& lookup,
    const IdRemap& recorder)
{
    bool copied = false;
    for (const Id id : ids) {
        if (id <= skipUpTo || done.contains(id))
            continue;
        done.insert(id);
        const Record* record = lookup(id);
        if (!record)
            continue;
        out.append(*record);
        Record walked = *record;
        remapIds(walked, recorder);
        copied = true;
    }
    return copied;
}

template<typename Record>
void sortById(QList<Record>& list)
{
    std::sort(list.begin(), list.end(), [](const Record& a, const Record& b) { return a.id < b.id; });
}

/// One id function of a mapping: 0 stays 0, built-in ids stay, known ids map, others fall back.
std::function<Id(Id)> mapperOf(const QHash<Id, Id>& hash, Id fallback)
{
    return [hash, fallback](Id id) -> Id {
        if (id == core::kNoId)
            return core::kNoId;
        // Built-in records mean the same record in every document, so a crafted sheet
        // cannot redirect them.
        if (id < core::kFirstFreeId)
            return id;
        const auto it = hash.constFind(id);
        return it != hash.cend() ? it.value() : fallback;
    };
}

/// An incoming record waiting to be written over the draft record at `target`.
struct PendingWrite
{
    qsizetype incoming = 0;
    qsizetype target = 0;
};

/// Matches or adds the incoming records of one kind; queues the records to write.
template<typename Record, typename Protected>
QList<PendingWrite> mergeKind(QList<Record>& list, const QList<Record>& incoming, QHash<Id, Id>& hash,
    bool replace, const Protected& isProtected, const NewIdSource& newId)
{
    QList<PendingWrite> queue;
    // The last record of each name, kept current as records are appended.
    QHash<QString, qsizetype> lastByName;
    for (qsizetype i = 0; i < list.size(); ++i)
        lastByName.insert(list.at(i).name, i);

    for (qsizetype i = 0; i < incoming.size(); ++i) {
        const Record& record = incoming.at(i);
        const auto match = lastByName.constFind(record.name);
        if (match == lastByName.cend()) {
            Record added = record;
            added.id = newId();
            hash.insert(record.id, added.id);
            list.append(added);
            lastByName.insert(added.name, list.size() - 1);
            queue.append({ i, list.size() - 1 });
            continue;
        }
        const Record& existing = list.at(match.value());
        hash.insert(record.id, existing.id);
        if (replace && !isProtected(existing))
            queue.append({ i, match.value() });
    }
    return queue;
}

/// Writes the queued incoming records with rewritten references; `repair` fixes self-references.
template<typename Record, typename Repair>
void writeKind(QList<Record>& list, const QList<Record>& incoming, const QList<PendingWrite>& queue,
    const IdRemap& remap, const Repair& repair)
{
    for (const PendingWrite& pending : queue) {
        Record record = incoming.at(pending.incoming);
        record.id = list.at(pending.target).id;
        remapIds(record, remap);
        repair(record);
        list[pending.target] = record;
    }
}

/// The first style of that name in the sheet's list, added with a fresh local id when none.
template<typename Style>
Style& localStyleNamed(QList<Style>& list, const QString& name)
{
    const qsizetype found = firstNamed(list, name);
    if (found >= 0)
        return list[found];
    Style style;
    style.id = nextLocalId(list);
    style.name = name;
    list.append(style);
    return list.last();
}

/// The id of the document style of that name, added with a new id when none; 0 for no name.
template<typename Style>
Id documentStyleNamed(DocumentData& data, QList<Style>& list, const QString& name, const NewIdSource& newId)
{
    if (name.isEmpty())
        return core::kNoId;
    const qsizetype found = firstNamed(list, name);
    if (found >= 0)
        return list.at(found).id;
    Style style;
    style.id = newId();
    style.name = name;
    list.append(style);
    data.invalidateStyleCache();
    return style.id;
}

} // namespace

Id StyleSheet::swatchNamed(const QString& name, const core::ColorValue& color)
{
    const qsizetype found = firstNamed(swatches, name);
    if (found >= 0)
        return swatches.at(found).id;
    Swatch swatch = makeProcessSwatch(name, color);
    swatch.id = nextLocalId(swatches);
    swatches.append(swatch);
    return swatch.id;
}

CharacterStyle& StyleSheet::characterStyleNamed(const QString& name)
{
    return localStyleNamed(characterStyles, name);
}

ParagraphStyle& StyleSheet::paragraphStyleNamed(const QString& name)
{
    return localStyleNamed(paragraphStyles, name);
}

bool StyleSheet::isEmpty() const
{
    return swatches.isEmpty() && paragraphStyles.isEmpty() && characterStyles.isEmpty()
        && objectStyles.isEmpty();
}

IdRemap StyleMapping::remap() const
{
    if (identity)
        return {};
    IdRemap result;
    result.swatch = mapperOf(swatches, kBlackSwatch);
    result.paragraphStyle = mapperOf(paragraphStyles, core::kNoId);
    result.characterStyle = mapperOf(characterStyles, core::kNoId);
    result.objectStyle = mapperOf(objectStyles, core::kNoId);
    return result;
}

StyleSheet extractStyleSheet(const DocumentData& data, UsedIds used)
{
    StyleSheet sheet;
    QSet<Id> doneParagraph;
    QSet<Id> doneCharacter;
    QSet<Id> doneObject;
    QSet<Id> doneSwatch;
    const IdRemap recorder = used.recorder();

    // Each kind walks a copy of its set taken when its turn comes, so ids recorded by a kind
    // that comes earlier in the pass are handled in the same pass, the others in the next.
    bool copied = true;
    while (copied) {
        copied = false;
        copied |= copyKind(used.paragraphStyles, doneParagraph, core::kNoId, sheet.paragraphStyles,
            [&data](Id id) { return data.paragraphStyle(id); }, recorder);
        copied |= copyKind(used.characterStyles, doneCharacter, core::kNoId, sheet.characterStyles,
            [&data](Id id) { return data.characterStyle(id); }, recorder);
        copied |= copyKind(used.objectStyles, doneObject, core::kNoId, sheet.objectStyles,
            [&data](Id id) { return data.objectStyle(id); }, recorder);
        copied |= copyKind(used.swatches, doneSwatch, kRegistrationSwatch, sheet.swatches,
            [&data](Id id) { return data.swatch(id); }, recorder);
    }

    sortById(sheet.swatches);
    sortById(sheet.paragraphStyles);
    sortById(sheet.characterStyles);
    sortById(sheet.objectStyles);
    return sheet;
}

StyleMapping mergeStyleSheet(
    DocumentData& data, const StyleSheet& sheet, bool replace, const NewIdSource& newId)
{
    StyleMapping mapping;
    const auto swatchProtected = [](const Swatch& swatch) {
        return isBuiltInSwatch(swatch.id);
    };
    const auto notProtected = [](const auto&) { return false; };

    const QList<PendingWrite> swatchQueue
        = mergeKind(data.swatches, sheet.swatches, mapping.swatches, replace, swatchProtected, newId);
    const QList<PendingWrite> characterQueue = mergeKind(
        data.characterStyles, sheet.characterStyles, mapping.characterStyles, replace, notProtected, newId);
    const QList<PendingWrite> paragraphQueue = mergeKind(
        data.paragraphStyles, sheet.paragraphStyles, mapping.paragraphStyles, replace, notProtected, newId);
    const QList<PendingWrite> objectQueue = mergeKind(
        data.objectStyles, sheet.objectStyles, mapping.objectStyles, replace, notProtected, newId);

    // Only now is the mapping complete, so references across kinds and forward in the sheet resolve.
    const IdRemap remap = mapping.remap();
    writeKind(data.swatches, sheet.swatches, swatchQueue, remap, [](Swatch& swatch) {
        if (swatch.kind == SwatchKind::tint && swatch.base == swatch.id)
            swatch.base = kBlackSwatch;
    });
    writeKind(data.characterStyles, sheet.characterStyles, characterQueue, remap, [](CharacterStyle& style) {
        if (style.basedOn == style.id)
            style.basedOn = core::kNoId;
    });
    writeKind(data.paragraphStyles, sheet.paragraphStyles, paragraphQueue, remap, [](ParagraphStyle& style) {
        // "[Basic Paragraph]" is the root of every paragraph style chain.
        if (style.basedOn == style.id || style.id == kBasicParagraphStyle)
            style.basedOn = core::kNoId;
    });
    writeKind(data.objectStyles, sheet.objectStyles, objectQueue, remap, [](ObjectStyle& style) {
        if (style.basedOn == style.id)
            style.basedOn = core::kNoId;
    });

    if (!swatchQueue.isEmpty() || !characterQueue.isEmpty() || !paragraphQueue.isEmpty()
        || !objectQueue.isEmpty())
        data.invalidateStyleCache();
    return mapping;
}

Id characterStyleNamedIn(DocumentData& data, const QString& name, const NewIdSource& newId)
{
    return documentStyleNamed(data, data.characterStyles, name, newId);
}

Id paragraphStyleNamedIn(DocumentData& data, const QString& name, const NewIdSource& newId)
{
    return documentStyleNamed(data, data.paragraphStyles, name, newId);
}

} // namespace qv::model
