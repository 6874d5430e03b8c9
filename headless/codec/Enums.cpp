/*
 * Matches words from tool JSON against lists of names: enumKey reduces both sides to one normal
 * form, findEnumName compares them, and readEnum adds the type check and the error message.
 */
#include "headless/codec/Enums.h"

#include "vocabulary/KeyVocabulary.h"

namespace qv::headless {

QString enumKey(const QString& text)
{
    QString key;
    key.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'_' || c == u'-' || c.isSpace())
            continue;
        key.append(c.toLower());
    }
    return key;
}

int findEnumName(const QString& text, const QStringList& names)
{
    const QString wanted = enumKey(text);
    // A text that normalises to nothing names nothing, even where a table has an empty name.
    if (wanted.isEmpty())
        return -1;
    // The first match wins when two names share a normal form.
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (enumKey(names.at(i)) == wanted)
            return int(i);
    }
    return -1;
}

bool readEnum(const QJsonValue& value, const QStringList& names, int& out, const QString& key, QString& error)
{
    // A value that is not a string takes the same error path as an unknown word, and `out` stays
    // untouched.
    const int index = value.isString() ? findEnumName(value.toString(), names) : -1;
    if (index < 0) {
        error = QStringLiteral("\"%1\" must be one of: %2.").arg(key, vocabulary::joinWithCommas(names));
        return false;
    }
    out = index;
    return true;
}

} // namespace qv::headless
