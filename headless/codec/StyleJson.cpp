/*
 * Turns the styles of a document snapshot into tool JSON and passes style references on to the
 * reader of their family. Functions that need a family's data switch on the family and then use
 * that family's own list or lookup, so callers handle all three through one interface. Results are
 * built afresh from the snapshot on each call; only the constant list of family names is kept. The
 * nested "props" object comes from the character, paragraph and object property codecs.
 */
#include "headless/codec/StyleJson.h"

#include "headless/codec/CharPropsJson.h"
#include "headless/codec/JsonNumbers.h"
#include "headless/codec/ObjectPropsJson.h"
#include "headless/codec/ParaPropsJson.h"
#include "headless/codec/StyleRefs.h"
#include "model/snapshot/DocumentData.h"

namespace qv::headless {

namespace {

template<typename Style> QList<qv::core::Id> idsOf(const QList<Style>& styles)
{
    QList<qv::core::Id> ids;
    ids.reserve(styles.size());
    for (const Style& style : styles)
        ids.append(style.id);
    return ids;
}

// Walks the list in the same order as idsOf, so entry i of both results belongs to the same style.
// Duplicate names are kept, which keeps the two lists equally long.
template<typename Style> QStringList namesOf(const QList<Style>& styles)
{
    QStringList names;
    names.reserve(styles.size());
    for (const Style& style : styles)
        names.append(style.name);
    return names;
}

QJsonObject styleHead(const QString& name, qv::core::Id id, const QJsonValue& basedOn)
{
    return QJsonObject { { QStringLiteral("name"), name }, { QStringLiteral("id"), idToJson(id) },
        { QStringLiteral("based_on"), basedOn } };
}

} // namespace

const QStringList& styleFamilyNames()
{
    static const QStringList names { QStringLiteral("paragraph"), QStringLiteral("character"), QStringLiteral("object") };
    return names;
}

QString styleFamilyName(StyleFamily kind)
{
    // The enumerator's value is the index into the list, so enumerators and names must stay in
    // step: character has the value 1 and gives "character".
    return styleFamilyNames().at(int(kind));
}

QList<qv::core::Id> styleIdsOfKind(StyleFamily kind, const qv::model::DocumentData& snapshot)
{
    switch (kind) {
    case StyleFamily::paragraph:
        return idsOf(snapshot.paragraphStyles);
    case StyleFamily::character:
        return idsOf(snapshot.characterStyles);
    case StyleFamily::object:
        // The object case leaves the switch and is answered by the return after it, so every path
        // returns a value. The other switches here have the same shape.
        break;
    }
    return idsOf(snapshot.objectStyles);
}

QStringList styleNamesOfKind(StyleFamily kind, const qv::model::DocumentData& snapshot)
{
    switch (kind) {
    case StyleFamily::paragraph:
        return namesOf(snapshot.paragraphStyles);
    case StyleFamily::character:
        return namesOf(snapshot.characterStyles);
    case StyleFamily::object:
        break;
    }
    return namesOf(snapshot.objectStyles);
}

QJsonObject styleToJson(StyleFamily kind, const qv::model::DocumentData& snapshot, qv::core::Id id)
{
    switch (kind) {
    case StyleFamily::paragraph: {
        // The lookup result is dereferenced at once, so the id has to come from this family and
        // this snapshot, as the ids from styleIdsOfKind do.
        const qv::model::ParagraphStyle& style = *snapshot.paragraphStyle(id);
        QJsonObject json = styleHead(style.name, style.id, paragraphStyleNameJson(snapshot, style.basedOn));
        json.insert(QStringLiteral("next_style"), paragraphStyleNameJson(snapshot, style.nextStyle));
        QJsonObject props = charPropsToJson(snapshot, style.chars);
        const QJsonObject para = paraPropsToJson(snapshot, style.para);
        // Inserting replaces the value of a key that is already there, so where both sets hold a
        // key the paragraph value wins. The character properties must therefore go in first.
        for (auto it = para.begin(); it != para.end(); ++it)
            props.insert(it.key(), it.value());
        json.insert(QStringLiteral("props"), props);
        return json;
    }
    case StyleFamily::character: {
        const qv::model::CharacterStyle& style = *snapshot.characterStyle(id);
        QJsonObject json = styleHead(style.name, style.id, characterStyleNameJson(snapshot, style.basedOn));
        json.insert(QStringLiteral("props"), charPropsToJson(snapshot, style.props));
        return json;
    }
    case StyleFamily::object:
        break;
    }
    const qv::model::ObjectStyle& style = *snapshot.objectStyle(id);
    QJsonObject json = styleHead(style.name, style.id, objectStyleNameJson(snapshot, style.basedOn));
    json.insert(QStringLiteral("props"), objectPropsToJson(snapshot, style.props));
    return json;
}

bool readStyleRefOfKind(StyleFamily kind, const qv::model::DocumentData& snapshot, const QJsonValue& value,
    qv::core::Id& out, const QString& key, QString& error)
{
    switch (kind) {
    case StyleFamily::paragraph:
        return readParagraphStyleRef(snapshot, value, out, key, error);
    case StyleFamily::character:
        return readCharacterStyleRef(snapshot, value, out, key, error);
    case StyleFamily::object:
        break;
    }
    return readObjectStyleRef(snapshot, value, out, key, error);
}

} // namespace qv::headless
