#pragma once

// Writing indented JSON piece by piece, byte for byte as Qt's document writer writes the whole.

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>

class QIODevice;

namespace qv::model {

class JsonStreamWriter;

/// One member of an object being streamed: its key and what writes its value.
struct JsonStreamMember
{
    QString key; ///< plain ASCII: written without escapes
    /// Writes the value at nesting level `indent`, its first line after the key.
    std::function<void(JsonStreamWriter& out, int indent)> write;

    /// A member whose value is at hand.
    static JsonStreamMember of(const QString& key, const QJsonValue& value);
};

/// Writes JSON to a device as Qt's indented document writer does: four spaces a level, members of
/// every object in ascending key order, one array element a line. Values are handed over one at a
/// time, so a large document never stands in memory whole; each is written by Qt's own writer.
class JsonStreamWriter
{
public:
    /// Writes to `device`, which is open for writing.
    explicit JsonStreamWriter(QIODevice& device);
    /// Flushes what is still held.
    ~JsonStreamWriter();

    JsonStreamWriter(const JsonStreamWriter&) = delete;
    JsonStreamWriter& operator=(const JsonStreamWriter&) = delete;

    /// Bytes as they are.
    void raw(QByteArrayView bytes);
    /// `value` at nesting level `indent`; its first line continues the current one.
    void value(const QJsonValue& value, int indent);
    /// An array at level `indent` of `count` elements; `element(i, level)` writes element i at its level.
    void array(qsizetype count, int indent, const std::function<void(qsizetype, int)>& element);
    /// An object at level `indent` holding `members`.
    void object(QList<JsonStreamMember> members, int indent);
    /// The members of an object at level `indent`, in key order, each on its own line, without the
    /// braces; ends with a line feed unless there are none.
    void members(QList<JsonStreamMember> members, int indent);
    /// Hands what is held to the device; false once any write has failed.
    bool flush();

private:
    void indentation(int indent);

    QIODevice& m_device;
    QByteArray m_pending; ///< bytes not yet handed to the device
    bool m_ok = true;
};

} // namespace qv::model
