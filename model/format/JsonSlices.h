#pragma once

// Reading a large JSON text value by value: the members of an object and the elements of an array
// are found as byte ranges without building their values, and each is parsed by Qt's reader only
// when its turn comes, so a document read holds one record's tree at a time beside the file.
//
// The slicing checks the structure of the levels it cuts (separators, keys, brackets); Qt's
// reader checks every slice. A text the slicing does not take (not well formed, a key it would
// have to decode, a repeated key, deep nesting) is for the caller to parse whole, which gives the
// exact error of a text that is not well formed.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace qv::model {

/// Where one JSON value stands in a text: the bytes [begin, end).
struct JsonSlice
{
    qsizetype begin = 0;
    qsizetype end = 0;
};

/// One member of a sliced object: its key and where its value stands.
struct JsonMemberSlice
{
    QString key;
    JsonSlice value;
};

/// The one object a text holds, with nothing but white space around it; nothing otherwise.
std::optional<JsonSlice> wholeObject(const QByteArray& bytes);

/// The members of the object in `slice`, in text order; nothing when the object is not well formed
/// at its own level, a key holds an escape or a byte outside ASCII, a key repeats, or a value
/// nests deeper than the slicing follows.
std::optional<QList<JsonMemberSlice>> objectMembers(const QByteArray& bytes, JsonSlice slice);

/// The elements of the array in `slice`, in order; nothing when it is not well formed at its own
/// level or an element nests deeper than the slicing follows.
std::optional<QList<JsonSlice>> arrayElements(const QByteArray& bytes, JsonSlice slice);

/// Whether the value in `slice` begins with `c` (an array's '[', an object's '{').
bool sliceStartsWith(const QByteArray& bytes, JsonSlice slice, char c);

/// The value in `slice` as Qt's reader parses it; nothing when it is no valid JSON.
std::optional<QJsonValue> parseSlice(const QByteArray& bytes, JsonSlice slice);

/// The string in `slice` decoded without Qt's reader, to what that reader gives, several times
/// faster (a story's text is most of a book's file): when its escapes are JSON's own, and its runs
/// between them are valid UTF-8 without control characters that start with no byte-order mark.
/// Nothing for any other string or value, which is for Qt's reader.
std::optional<QString> plainString(const QByteArray& bytes, JsonSlice slice);

/// The elements of an array a reader walks, from a parsed array or from slices of the text, which
/// are parsed one at a time as they are asked for.
class JsonElements
{
public:
    /// The elements of a parsed array.
    explicit JsonElements(QJsonArray array);
    /// The elements standing at `slices` of `bytes`, which must outlive this.
    JsonElements(const QByteArray& bytes, QList<JsonSlice> slices);

    /// Number of elements.
    qsizetype size() const;
    /// Element `index`; undefined, and failed() from then on, when its slice is no valid JSON.
    QJsonValue at(qsizetype index);
    /// Where element `index` stands; only for sliced elements.
    JsonSlice sliceAt(qsizetype index) const { return m_slices.at(index); }
    /// Whether the elements are slices of a text.
    bool isSliced() const { return m_bytes != nullptr; }
    /// Whether a slice turned out to be no valid JSON: the text must be read whole.
    bool failed() const { return m_failed; }
    /// Marks the text as one to read whole.
    void fail() { m_failed = true; }

private:
    QJsonArray m_array;
    const QByteArray* m_bytes = nullptr;
    QList<JsonSlice> m_slices;
    bool m_failed = false;
};

} // namespace qv::model
