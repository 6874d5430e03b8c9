#pragma once

// The one way the readers of structured values (paint, corners, shadow, text wrap, text frame
// options) read the members of their JSON object: each only when present, shown as "parent.member"
// in its message, the first failure kept. Private to codec/.

#include "core/Id.h"
#include "core/Sides.h"
#include "headless/codec/Colors.h"
#include "headless/codec/DocumentTypes.h"
#include "headless/codec/Enums.h"
#include "headless/codec/Readers.h"
#include "headless/codec/Sides.h"
#include "vocabulary/KeyVocabulary.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace qv::headless::codec_detail {

/// True when every key of `object` is one of the vocabulary entry's; otherwise false with the
/// vocabulary's unknown-key message, whose place is `key` in double quotes.
inline bool checkEntryKeys(
    const QJsonObject& object, const QString& entry, const QString& key, QString& error)
{
    return checkKnownKeys(object, vocabulary::acceptedKeys(entry), u'"' + key + u'"', error);
}

/// Reads the members of one object of a structured value. Each reader returns true when the
/// member is absent (the output keeps its value) or was read, and false after writing its message.
class MemberReader
{
public:
    /// A reader of `object`, whose members are shown under `parentKey`; both must outlive it.
    MemberReader(const QJsonObject& object, const QString& parentKey, QString& error)
        : m_object(object)
        , m_parent(parentKey)
        , m_error(error)
    { }

    /// Whether the object holds the member, whatever its value.
    bool present(const char* name) const { return m_object.contains(QLatin1StringView(name)); }
    /// The member's value; undefined when absent.
    QJsonValue member(const char* name) const { return m_object.value(QLatin1StringView(name)); }
    /// The member's key path, "parent.member".
    QString path(const char* name) const { return subKeyPath(m_parent, QString::fromLatin1(name)); }

    /// A whole number within [min, max].
    bool wholeNumber(const char* name, int& out, int min, int max)
    {
        return !present(name) || readWholeNumber(member(name), out, path(name), m_error, min, max);
    }
    /// A number within [min, max].
    bool number(const char* name, double& out, double min, double max)
    {
        return readSubNumber(m_object, m_parent, QString::fromLatin1(name), out, min, max, m_error);
    }
    /// A length in points.
    bool length(const char* name, double& out)
    {
        return readSubLength(m_object, m_parent, QString::fromLatin1(name), out, m_error);
    }
    /// JSON true or false.
    bool flag(const char* name, bool& out)
    {
        return !present(name) || readBool(member(name), out, path(name), m_error);
    }
    /// One length for all four sides or an object of sides.
    bool sides(const char* name, qv::core::Sides& out)
    {
        return !present(name) || readSides(member(name), out, path(name), m_error);
    }
    /// A word of a document enum.
    template<typename E> bool word(const char* name, E& out)
    {
        return !present(name) || readEnumValue(member(name), out, path(name), m_error);
    }
    /// A colour argument as a swatch id; a literal may add a swatch to `document`.
    bool color(qv::model::Document& document, const char* name, qv::core::Id& out)
    {
        if (!present(name))
            return true;
        const qv::core::Id swatch = readColor(document, member(name), path(name), m_error);
        if (swatch == qv::core::kNoId)
            return false;
        out = swatch;
        return true;
    }

private:
    const QJsonObject& m_object;
    const QString& m_parent;
    QString& m_error;
};

} // namespace qv::headless::codec_detail
