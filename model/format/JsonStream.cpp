#include "model/format/JsonStream.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <new>

namespace qv::model {

namespace {

/// Bytes gathered before they go to the device: few device calls, little memory.
constexpr qsizetype kStreamChunk = 256 * 1024;

/// Spaces of one nesting level, as Qt's writer indents.
constexpr int kSpacesPerLevel = 4;

} // namespace

JsonStreamMember JsonStreamMember::of(const QString& key, const QJsonValue& value)
{
    return { key, [value](JsonStreamWriter& out, int indent) { out.value(value, indent); } };
}

JsonStreamWriter::JsonStreamWriter(QIODevice& device)
    : m_device(device)
{
    m_pending.reserve(kStreamChunk);
}

JsonStreamWriter::~JsonStreamWriter()
{
    // Memory may run out here too; a destructor must not throw, and the write has failed anyway.
    try {
        flush();
    } catch (const std::bad_alloc&) {
    }
}

void JsonStreamWriter::raw(QByteArrayView bytes)
{
    m_pending.append(bytes);
    if (m_pending.size() >= kStreamChunk)
        flush();
}

void JsonStreamWriter::indentation(int indent)
{
    m_pending.append(qsizetype(kSpacesPerLevel) * indent, ' ');
}

void JsonStreamWriter::value(const QJsonValue& value, int indent)
{
    // Qt writes a one-element array as "[\n", four spaces, the value at level 1, "\n]\n"; the
    // value's other lines then only need the levels it stands deeper.
    const QByteArray text = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Indented);
    constexpr qsizetype kHead = 2 + kSpacesPerLevel;
    constexpr qsizetype kTail = 3;
    const QByteArrayView body(text.constData() + kHead, text.size() - kHead - kTail);
    qsizetype start = 0;
    while (start < body.size()) {
        const qsizetype end = body.indexOf('\n', start);
        if (end < 0) {
            raw(body.sliced(start));
            break;
        }
        raw(body.sliced(start, end + 1 - start));
        indentation(indent - 1);
        start = end + 1;
    }
}

void JsonStreamWriter::array(qsizetype count, int indent, const std::function<void(qsizetype, int)>& element)
{
    raw("[\n");
    for (qsizetype i = 0; i < count; ++i) {
        indentation(indent + 1);
        element(i, indent + 1);
        raw(i + 1 < count ? ",\n" : "\n");
    }
    indentation(indent);
    raw("]");
}

void JsonStreamWriter::object(QList<JsonStreamMember> list, int indent)
{
    raw("{\n");
    members(std::move(list), indent + 1);
    indentation(indent);
    raw("}");
}

void JsonStreamWriter::members(QList<JsonStreamMember> list, int indent)
{
    std::sort(list.begin(), list.end(),
        [](const JsonStreamMember& a, const JsonStreamMember& b) { return a.key < b.key; });
    for (qsizetype i = 0; i < list.size(); ++i) {
        indentation(indent);
        raw("\"");
        raw(list.at(i).key.toLatin1());
        raw("\": ");
        list.at(i).write(*this, indent);
        raw(i + 1 < list.size() ? ",\n" : "\n");
    }
}

bool JsonStreamWriter::flush()
{
    if (m_ok && !m_pending.isEmpty()) {
        // A write that throws (memory running out) leaves the stream failed: nothing more is sent.
        m_ok = false;
        m_ok = m_device.write(m_pending) == m_pending.size();
    }
    m_pending.clear();
    return m_ok;
}

} // namespace qv::model
