#pragma once

// The value encodings of the document format and the reader machinery every
// record reader is built on. Reading never fails: a value that cannot be used
// leaves its target as it was and adds one warning, prefixed with the path of
// keys and indexes where it stood, to the reader context of the current thread.
// Numbers are written as JSON numbers; Qt's JSON writer gives each double its
// shortest form that reads back exactly (12, not 12.0).

#include "core/Id.h"

#include <QChar>
#include <QColor>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QVarLengthArray>

#include <optional>
#include <utility>

namespace qv::model {

/// Collects the warnings of one document read on the thread that installs it.
/// Constructing one installs it for the current thread (remembering the one it
/// replaces); destroying it puts the previous one back. A warning that arises
/// again is counted on its first line rather than repeated: "... (N times)".
class JsonReadContext
{
public:
    /// Most different warnings one read keeps; later ones are dropped, the read goes on.
    static constexpr int kMaxWarnings = 200;

    /// Installs a context whose warnings go to `warnings` (null drops them).
    explicit JsonReadContext(QStringList* warnings);
    /// Removes the context and reinstates the one it replaced.
    ~JsonReadContext();
    JsonReadContext(const JsonReadContext&) = delete;
    JsonReadContext& operator=(const JsonReadContext&) = delete;

    /// The context of the current thread, null when no read is in progress.
    static JsonReadContext* current();
    /// Adds a warning, prefixed with the current path, to the current thread's context.
    static void warn(const QString& text);
    /// The warnings the current thread's context was given so far, those it dropped and repeated
    /// ones included; 0 without a context.
    static qint64 warningsGiven();
    /// Pushes one path element (a key, or an index in decimal digits); nothing without a context.
    static void pushPath(const QString& element);
    /// Pops the last path element; nothing without a context.
    static void popPath();

    /// The path elements in force, outermost first.
    const QStringList& path() const { return m_path; }

private:
    /// Where a warning stands in the list and how often it arose.
    struct Kept
    {
        qsizetype index = 0;
        qint64 times = 1;
    };

    QStringList* m_warnings;
    QStringList m_path;
    JsonReadContext* m_previous;
    QHash<QString, Kept> m_kept; ///< every warning in the list, by its text without the count
    qint64 m_given = 0; ///< warnings given, kept or not
};

/// Pushes a path element for its lifetime, so the element is popped on every way out.
class JsonPathScope
{
public:
    /// Pushes `element`.
    explicit JsonPathScope(const QString& element) { JsonReadContext::pushPath(element); }
    /// Pushes the index `index` in decimal digits.
    explicit JsonPathScope(qsizetype index) { JsonReadContext::pushPath(QString::number(index)); }
    /// Pops the element.
    ~JsonPathScope() { JsonReadContext::popPath(); }
    JsonPathScope(const JsonPathScope&) = delete;
    JsonPathScope& operator=(const JsonPathScope&) = delete;
};

/// Keys a cursor holds without a heap block: most records hold a few.
inline constexpr qsizetype kCursorKeysInline = 8;

/// Reads one record: hands out its keys and, when closed, warns about the keys nobody claimed.
class JsonObjectCursor
{
public:
    /// Opens `value`; anything but an object or an absent value warns and reads as an empty object.
    explicit JsonObjectCursor(const QJsonValue& value);
    /// Closes the record: every unclaimed key gets an "unknown key" warning, in key order.
    ~JsonObjectCursor();
    JsonObjectCursor(const JsonObjectCursor&) = delete;
    JsonObjectCursor& operator=(const JsonObjectCursor&) = delete;

    /// Whether the record holds `key` (JSON null counts as present).
    bool contains(const char* key) const;
    /// Marks `key` as read and returns its value (undefined when absent).
    QJsonValue claim(const char* key);
    /// The record being read.
    const QJsonObject& object() const { return m_object; }

private:
    /// Index of `key` among the record's keys; -1 when absent.
    qsizetype indexOf(const char* key) const;

    QJsonObject m_object;
    /// The record's keys in its order, looked up by a scan: a record has a few, and a reader
    /// asks for every field it knows, most of them absent.
    QVarLengthArray<QString, kCursorKeysInline> m_keys;
    QVarLengthArray<bool, kCursorKeysInline> m_claimed; ///< per key, whether it was read
};

/// The field reader rule: when the record holds `key`, claims it, pushes it on the
/// path and calls `read(value)`; a missing key does nothing.
template<typename Read> void readFieldWith(JsonObjectCursor& cursor, const char* key, Read&& read)
{
    if (!cursor.contains(key))
        return;
    const QJsonValue value = cursor.claim(key);
    JsonPathScope scope(QString::fromLatin1(key));
    std::forward<Read>(read)(value);
}

/// The optional property rule: a present key always sets `field`, starting from
/// `start`, which `read(value, target)` refines (or leaves, after a warning).
template<typename T, typename Read>
void readOptionalWith(
    JsonObjectCursor& cursor, const char* key, std::optional<T>& field, T start, Read&& read)
{
    readFieldWith(cursor, key, [&](const QJsonValue& value) {
        T target = std::move(start);
        read(value, target);
        field = std::move(target);
    });
}

/// The list rule: empties `target`; for an array, reads each element with its index
/// on the path into a default element through `readElement(value, element)` and
/// appends it, also after warnings; anything else warns "expected a list".
template<typename T, typename ReadElement>
void readListWith(const QJsonValue& value, QList<T>& target, ReadElement&& readElement)
{
    target.clear();
    if (!value.isArray()) {
        JsonReadContext::warn(QStringLiteral("expected a list"));
        return;
    }
    const QJsonArray array = value.toArray();
    target.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        JsonPathScope scope(i);
        T element {};
        readElement(array.at(i), element);
        target.append(std::move(element));
    }
}

/// The record array rule: when the record holds `key`, claims it and reads each element of
/// its array under its own cursor, with the key and index on the path, through
/// `readElement(cursor)` until that returns false; a value that is no array reads as none, silently.
template<typename ReadElement>
void readEachRecord(JsonObjectCursor& cursor, const char* key, ReadElement&& readElement)
{
    readFieldWith(cursor, key, [&](const QJsonValue& value) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            JsonPathScope scope(i);
            JsonObjectCursor element(array.at(i));
            if (!readElement(element))
                return;
        }
    });
}

// ---- Value readers: wrong values warn and leave the target unchanged ----

/// Reads a JSON boolean.
void readValue(const QJsonValue& value, bool& target);
/// Reads any number, cut toward zero; a number outside the 32-bit range is a wrong value.
void readValue(const QJsonValue& value, int& target);
/// Reads any number, cut toward zero; a number outside the 64-bit range is a wrong value.
void readValue(const QJsonValue& value, qint64& target);
/// Reads any number.
void readValue(const QJsonValue& value, double& target);
/// Reads a JSON string.
void readValue(const QJsonValue& value, QString& target);
/// Reads a number of 0 or more, cut toward zero; below 2^64 it is taken as it stands, even past
/// kMaxExactId, where the repair gives its record a fresh id.
void readValue(const QJsonValue& value, qv::core::Id& target);
/// Takes the first UTF-16 unit of a non-empty text; anything else is ignored without a warning.
void readValue(const QJsonValue& value, QChar& target);
/// Reads a colour text; the empty text and every wrong value leave no colour (invalid).
void readValue(const QJsonValue& value, QColor& target);
/// Reads [x, y].
void readValue(const QJsonValue& value, QPointF& target);
/// Reads [width, height].
void readValue(const QJsonValue& value, QSizeF& target);
/// Reads [width, height], each cut toward zero (values outside the 32-bit range count as 0).
void readValue(const QJsonValue& value, QSize& target);
/// Reads [x, y, width, height].
void readValue(const QJsonValue& value, QRectF& target);
/// Reads the affine terms [m11, m12, m21, m22, dx, dy].
void readValue(const QJsonValue& value, QTransform& target);

/// Reads an array of exactly `count` values into `out` (non-numbers count as 0);
/// any other value warns, leaves `out` untouched and returns false.
bool readNumbers(const QJsonValue& value, int count, double* out);

// ---- List readers: the list is emptied first; every element is appended ----

/// Reads a list of ids; a bad element is added as 0.
void readList(const QJsonValue& value, QList<qv::core::Id>& target);
/// Reads a list of numbers; a bad element is added as 0.
void readList(const QJsonValue& value, QList<double>& target);
/// Reads a list of texts; a bad element is added as the empty text.
void readList(const QJsonValue& value, QStringList& target);

// ---- Field readers: one key of the record under the cursor ----

/// Reads a truth value field.
void readField(JsonObjectCursor& cursor, const char* key, bool& target);
/// Reads a 32-bit integer field.
void readField(JsonObjectCursor& cursor, const char* key, int& target);
/// Reads a 64-bit integer field.
void readField(JsonObjectCursor& cursor, const char* key, qint64& target);
/// Reads a real number field.
void readField(JsonObjectCursor& cursor, const char* key, double& target);
/// Reads a text field.
void readField(JsonObjectCursor& cursor, const char* key, QString& target);
/// Reads an id field.
void readField(JsonObjectCursor& cursor, const char* key, qv::core::Id& target);
/// Reads a single character field.
void readField(JsonObjectCursor& cursor, const char* key, QChar& target);
/// Reads a colour field; a present key always overwrites the colour.
void readField(JsonObjectCursor& cursor, const char* key, QColor& target);
/// Reads a point field.
void readField(JsonObjectCursor& cursor, const char* key, QPointF& target);
/// Reads a size field.
void readField(JsonObjectCursor& cursor, const char* key, QSizeF& target);
/// Reads a pixel size field.
void readField(JsonObjectCursor& cursor, const char* key, QSize& target);
/// Reads a rectangle field.
void readField(JsonObjectCursor& cursor, const char* key, QRectF& target);
/// Reads a transform field.
void readField(JsonObjectCursor& cursor, const char* key, QTransform& target);
/// Reads a list of ids field.
void readField(JsonObjectCursor& cursor, const char* key, QList<qv::core::Id>& target);
/// Reads a list of numbers field.
void readField(JsonObjectCursor& cursor, const char* key, QList<double>& target);
/// Reads a list of texts field.
void readField(JsonObjectCursor& cursor, const char* key, QStringList& target);

// Optional property fields: a present key sets the field, to 0, false or the empty
// text when its value is wrong.

/// Reads an optional real number property.
void readField(JsonObjectCursor& cursor, const char* key, std::optional<double>& target);
/// Reads an optional whole number property.
void readField(JsonObjectCursor& cursor, const char* key, std::optional<int>& target);
/// Reads an optional truth value property.
void readField(JsonObjectCursor& cursor, const char* key, std::optional<bool>& target);
/// Reads an optional text property.
void readField(JsonObjectCursor& cursor, const char* key, std::optional<QString>& target);
/// Reads an optional id property.
void readField(JsonObjectCursor& cursor, const char* key, std::optional<qv::core::Id>& target);
/// Reads an optional list of numbers property (an empty list when it is no array).
void readField(JsonObjectCursor& cursor, const char* key, std::optional<QList<double>>& target);

// ---- Writers ----

/// An id as a JSON number (through a double: exact up to kMaxExactId, which the writers check).
QJsonValue idToJ(qv::core::Id id);
/// "#rrggbb" in lower case, or the empty text for a colour that is not valid.
QJsonValue toJ(const QColor& color);
/// [x, y].
QJsonValue toJ(const QPointF& point);
/// [width, height].
QJsonValue toJ(const QSizeF& size);
/// [width, height] as integers.
QJsonValue toJ(const QSize& size);
/// [x, y, width, height].
QJsonValue toJ(const QRectF& rect);
/// [m11, m12, m21, m22, dx, dy].
QJsonValue toJ(const QTransform& transform);
/// Array of ids.
QJsonValue toJ(const QList<qv::core::Id>& ids);
/// Array of numbers.
QJsonValue toJ(const QList<double>& numbers);
/// Array of texts.
QJsonValue toJ(const QStringList& texts);

} // namespace qv::model
