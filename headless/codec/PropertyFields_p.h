#pragma once

// The machinery of the character and paragraph property codecs: one table entry per property field
// with its key, its reader and its writer, and the one loop that reads and the one that writes a
// property set through such a table. Private to codec/.

#include "headless/codec/DocumentTypes.h"
#include "headless/codec/Readers.h"
#include "vocabulary/VocabularyHelpers.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace qv::headless::codec_detail {

/// One field of a property set `Props` as tool JSON sees it.
template<typename Props> struct PropertyField
{
    /// The model field name (turned into the key by snakeCase), or the key itself when `fixedKey`.
    const char* name;
    /// True for the few keys that are fixed texts rather than derived from the field name.
    bool fixedKey;
    /// Reads a non-null value into the field of `set`; false with the message.
    bool (*read)(qv::model::Document& document, const QJsonValue& value, const QString& key, Props& set,
        QString& error);
    /// Engages the field in a clear set with its placeholder value (the value carries no meaning).
    void (*clear)(Props& clear);
    /// Whether the field is engaged.
    bool (*isSet)(const Props& props);
    /// The JSON of the engaged field.
    QJsonValue (*write)(const qv::model::DocumentData& snapshot, const Props& props);
};

/// The class and value type of a pointer to an optional field.
template<typename Pointer> struct OptionalMember;
template<typename Class, typename T> struct OptionalMember<std::optional<T> Class::*>
{
    using Props = Class;
    using Value = T;
};

/// The table entry of the field `Member`, read and written by `Kind`: a type with
/// `static bool read(Document&, const QJsonValue&, const QString& key, Value&, QString& error)` and
/// `static QJsonValue write(const DocumentData&, const Value&)`. The placeholder of a clear set is
/// the value type's default.
template<auto Member, typename Kind>
constexpr PropertyField<typename OptionalMember<decltype(Member)>::Props> field(
    const char* name, bool fixedKey = false)
{
    using Props = typename OptionalMember<decltype(Member)>::Props;
    using Value = typename OptionalMember<decltype(Member)>::Value;
    return {
        name,
        fixedKey,
        [](qv::model::Document& document, const QJsonValue& value, const QString& key, Props& set,
            QString& error) {
            Value read {};
            if (!Kind::read(document, value, key, read, error))
                return false;
            set.*Member = std::move(read);
            return true;
        },
        [](Props& clear) { clear.*Member = Value {}; },
        [](const Props& props) { return (props.*Member).has_value(); },
        [](const qv::model::DocumentData& snapshot, const Props& props) {
            return Kind::write(snapshot, *(props.*Member));
        },
    };
}

/// The keys of a table in table order.
template<typename Props> QStringList fieldKeys(std::span<const PropertyField<Props>> fields)
{
    QStringList keys;
    keys.reserve(qsizetype(fields.size()));
    for (const PropertyField<Props>& f : fields)
        keys.append(
            f.fixedKey ? QString::fromLatin1(f.name) : vocabulary::snakeCase(QString::fromLatin1(f.name)));
    return keys;
}

/// Reads every key of the table present in `json`, in table order, stopping at the first failure.
/// Null engages the field in `clear` when one is given and fails otherwise.
template<typename Props>
bool readFields(std::span<const PropertyField<Props>> fields, const QStringList& keys,
    qv::model::Document& document, const QJsonObject& json, Props& set, Props* clear, QString& error)
{
    for (size_t i = 0; i < fields.size(); ++i) {
        const QString& key = keys.at(qsizetype(i));
        const auto it = json.constFind(key);
        if (it == json.constEnd())
            continue;
        if (it->isNull()) {
            if (!checkNullAllowed(clear != nullptr, key, error))
                return false;
            fields[i].clear(*clear);
            continue;
        }
        if (!fields[i].read(document, *it, key, set, error))
            return false;
    }
    return true;
}

/// One member per engaged field, under its key.
template<typename Props>
QJsonObject writeFields(std::span<const PropertyField<Props>> fields, const QStringList& keys,
    const qv::model::DocumentData& snapshot, const Props& props)
{
    QJsonObject json;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].isSet(props))
            json.insert(keys.at(qsizetype(i)), fields[i].write(snapshot, props));
    }
    return json;
}

} // namespace qv::headless::codec_detail
