#pragma once

// Enum values in tool JSON travel as words, compared loosely: justify_left, Justify Left and
// justifyLeft name the same alignment. Document enums are read and written with the document
// format's own name tables, so answers always show the table's spelling.

#include "model/format/EnumNames.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace qv::headless {

/// The normal form words are compared in: every "_", "-" and white-space character removed, every
/// other character lower-cased one by one. Digits and other punctuation stay.
QString enumKey(const QString& text);

/// A JSON text whose normal form equals that of one of `names` gives the first such name's index;
/// anything else fails with "\"%1\" must be one of: %2." listing the names as given.
bool readEnum(
    const QJsonValue& value, const QStringList& names, int& out, const QString& key, QString& error);

/// The index of the first name of `names` whose normal form equals `text`'s, or -1.
int findEnumName(const QString& text, const QStringList& names);

/// The name list of a document enum in table order, empty names left out; built once per enum.
template<qv::model::NamedEnum E> const QStringList& enumNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const char* name : qv::model::enumNames(E {})) {
            if (*name != '\0')
                list.append(QString::fromLatin1(name));
        }
        return list;
    }();
    return names;
}

/// readEnum over a document enum's names; the value is the matched name's position in the table.
template<qv::model::NamedEnum E>
bool readEnumValue(const QJsonValue& value, E& out, const QString& key, QString& error)
{
    int index = 0;
    if (!readEnum(value, enumNames<E>(), index, key, error))
        return false;
    // Empty names are left out of the list, so the list index is mapped back to the table.
    const std::optional<int> tableValue
        = qv::model::enumValue(enumNames<E>().at(index), qv::model::enumNames(E {}));
    out = static_cast<E>(tableValue.value_or(index));
    return true;
}

/// The table name of the value, or its decimal number for a value past the table (one a newer
/// document stored).
template<qv::model::NamedEnum E> QString enumValueName(E value)
{
    return qv::model::enumName(value);
}

} // namespace qv::headless
