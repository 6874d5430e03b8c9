/*
 * Converts story, table and objects fragments to JSON and back, and wraps story and objects
 * fragments in a named envelope as clipboard bytes. The conversions are recursive, since a story
 * fragment can carry tables, footnotes and inline objects of its own. Writers leave out most empty
 * parts, and readers leave a missing field at its default, so the two sides must agree on keys and
 * defaults. Readers append to the lists of their target and therefore expect a fresh fragment,
 * which readPayload() provides.
 */
#include "model/format/ClipboardPayload.h"

#include "model/format/DocumentEnvelope.h"
#include "model/format/EnumNames.h"
#include "model/LoadReport.h"
#include "model/format/RecordJson.h"
#include "model/story/Story.h"

#include <QJsonArray>
#include <QJsonObject>

namespace qv::model {

namespace {

/// Marks the envelope keys as read; nested fragments may carry them too.
void claimEnvelopeKeys(JsonObjectCursor& cursor)
{
    cursor.claim("format");
    cursor.claim("version");
}

/// A style name and overrides: the run, end format and paragraph record share this form.
template<typename Props>
void writeStyleAndProps(QJsonObject& object, const QString& style, const Props& props)
{
    // An empty style or empty props are left out; the reader then keeps the default, which is the
    // same empty value.
    if (!style.isEmpty())
        object.insert(QStringLiteral("style"), style);
    if (!props.isEmpty())
        object.insert(QStringLiteral("props"), toJ(props));
}

QJsonValue runToJ(const StoryFragment::Run& run)
{
    QJsonObject object;
    // The length is written even when nothing else is: a run of 5 characters without style or
    // overrides becomes an object with just n = 5.
    object.insert(QStringLiteral("n"), run.length);
    writeStyleAndProps(object, run.style, run.props);
    return object;
}

QJsonValue anchorToJ(const StoryAnchor& anchor)
{
    QJsonObject object;
    object.insert(QStringLiteral("pos"), anchor.pos);
    // The kind must be written every time, because the reader takes a missing one for a table
    // anchor.
    object.insert(QStringLiteral("kind"), toJ(anchor.kind));
    object.insert(QStringLiteral("index"), anchor.index);
    return object;
}

template<typename Fragment>
bool readPayload(const QByteArray& bytes, const char* formatName, Fragment& out, QString* error)
{
    LoadReport report;
    QJsonObject body;
    // On failure the caller's fragment stays untouched and the report's message is passed on, if
    // the caller asked for it.
    if (!readEnvelope(bytes, formatName, body, report)) {
        if (error)
            *error = report.message;
        return false;
    }
    // Reading into a new fragment keeps old content of the caller's fragment from mixing in, as
    // fromJ() appends to lists and skips missing fields.
    Fragment fragment;
    // Gives no result to check: success of this function means that the envelope could be read,
    // not that every field was present.
    fromJ(body, fragment);
    out = std::move(fragment);
    return true;
}

} // namespace

// ---- Writers ----

QJsonValue toJ(const StoryFragment& fragment)
{
    QJsonObject object;
    object.insert(QStringLiteral("text"), fragment.text);
    QJsonArray runs;
    for (const StoryFragment::Run& run : fragment.runs)
        runs.append(runToJ(run));
    // Runs and paragraphs are written even when empty, unlike the optional parts further down.
    object.insert(QStringLiteral("runs"), runs);
    QJsonArray paragraphs;
    for (const StoryFragment::Paragraph& paragraph : fragment.paragraphs) {
        // A paragraph without style and overrides still yields an empty record, because records
        // are matched to paragraphs by position. If only the third of three has a style, two empty
        // records come before it.
        QJsonObject record;
        writeStyleAndProps(record, paragraph.style, paragraph.props);
        paragraphs.append(record);
    }
    object.insert(QStringLiteral("paragraphs"), paragraphs);
    if (!fragment.anchors.isEmpty()) {
        QJsonArray anchors;
        for (const StoryAnchor& anchor : fragment.anchors)
            anchors.append(anchorToJ(anchor));
        object.insert(QStringLiteral("anchors"), anchors);
    }
    // Leads back into the fragment writers: the cells of a table can hold text with further
    // tables, to any depth.
    if (!fragment.tables.isEmpty())
        object.insert(QStringLiteral("tables"), toJ(fragment.tables));
    if (!fragment.footnotes.isEmpty())
        object.insert(QStringLiteral("footnotes"), toJ(fragment.footnotes));
    if (!fragment.inlineObjects.isEmpty())
        object.insert(QStringLiteral("inlineObjects"), toJ(fragment.inlineObjects));
    // The presence of the key carries the flag, so an end format with neither style nor overrides
    // is still written, as an empty object.
    if (fragment.hasEndFormat) {
        QJsonObject endFormat;
        writeStyleAndProps(endFormat, fragment.endFormat.style, fragment.endFormat.props);
        object.insert(QStringLiteral("endFormat"), endFormat);
    }
    if (!fragment.styles.isEmpty())
        object.insert(QStringLiteral("styles"), toJ(fragment.styles));
    return object;
}

QJsonValue toJ(const TableFragment& fragment)
{
    QJsonObject object;
    // Both keys are written unconditionally, and no envelope is needed, since a table fragment
    // travels inside a story fragment.
    object.insert(QStringLiteral("table"), toJ(fragment.table));
    object.insert(QStringLiteral("cells"), toJ(fragment.cells));
    return object;
}

QJsonValue toJ(const ObjectsFragment& fragment)
{
    QJsonObject object;
    object.insert(QStringLiteral("objects"), toJ(fragment.objects));
    object.insert(QStringLiteral("roots"), toJ(fragment.roots));
    if (!fragment.stories.isEmpty()) {
        QJsonArray stories;
        for (const ObjectsFragment::StoryEntry& entry : fragment.stories) {
            QJsonObject record;
            // The id is the fragment's own. It has to be kept so that references to the story
            // within the fragment still resolve after reading.
            record.insert(QStringLiteral("id"), idToJ(entry.id));
            // Stored as the name of the StoryKind value rather than its number; the reader looks
            // it up in the same table of names.
            record.insert(QStringLiteral("kind"), enumText(entry.kind, enumNames(StoryKind {})));
            record.insert(QStringLiteral("content"), toJ(entry.content));
            stories.append(record);
        }
        object.insert(QStringLiteral("stories"), stories);
    }
    if (!fragment.styles.isEmpty())
        object.insert(QStringLiteral("styles"), toJ(fragment.styles));
    if (!fragment.embedded.isEmpty())
        object.insert(QStringLiteral("embedded"), toJ(fragment.embedded));
    if (!fragment.layerNames.isEmpty())
        object.insert(QStringLiteral("layerNames"), toJ(fragment.layerNames));
    return object;
}

QByteArray writeObjectsPayload(const ObjectsFragment& fragment)
{
    // The format name must be the one readObjectsPayload() passes to readEnvelope(). The text
    // payload has its own name, shared in the same way by its writer and reader.
    return writeEnvelope(toJ(fragment).toObject(), kObjectsPayloadFormat);
}

QByteArray writeTextPayload(const StoryFragment& fragment)
{
    return writeEnvelope(toJ(fragment).toObject(), kTextPayloadFormat);
}

// ---- Readers ----

void fromJ(const QJsonValue& value, StoryFragment& target)
{
    // The cursor hands out fields by key, so the order of the reads below does not depend on the
    // order in the JSON.
    JsonObjectCursor cursor(value);
    claimEnvelopeKeys(cursor);
    readField(cursor, "text", target.text);
    // Records are kept as read, even empty or negative runs: pasting sorts them out.
    readEachRecord(cursor, "runs", [&](JsonObjectCursor& element) {
        StoryFragment::Run run;
        readField(element, "n", run.length);
        readField(element, "style", run.style);
        readField(element, "props", run.props);
        target.runs.append(run);
        return true;
    });
    // The order of the records is kept, and empty ones are appended too, so each stays with its
    // paragraph.
    readEachRecord(cursor, "paragraphs", [&](JsonObjectCursor& element) {
        StoryFragment::Paragraph paragraph;
        readField(element, "style", paragraph.style);
        readField(element, "props", paragraph.props);
        target.paragraphs.append(paragraph);
        return true;
    });
    readEachRecord(cursor, "anchors", [&](JsonObjectCursor& element) {
        StoryAnchor anchor;
        anchor.kind = AnchorKind::table; // the record's default when "kind" is missing
        readField(element, "pos", anchor.pos);
        readField(element, "kind", anchor.kind);
        readField(element, "index", anchor.index);
        target.anchors.append(anchor);
        return true;
    });
    // These three read nested fragments and can come back to this function for the stories inside
    // them.
    readField(cursor, "tables", target.tables);
    readField(cursor, "footnotes", target.footnotes);
    readField(cursor, "inlineObjects", target.inlineObjects);
    readFieldWith(cursor, "endFormat", [&](const QJsonValue& record) {
        // Set by the record's presence alone, mirroring the writer; style and props may both
        // remain empty.
        target.hasEndFormat = true;
        JsonObjectCursor endFormat(record);
        readField(endFormat, "style", target.endFormat.style);
        readField(endFormat, "props", target.endFormat.props);
    });
    readField(cursor, "styles", target.styles);
}

void fromJ(const QJsonValue& value, TableFragment& target)
{
    // Does not claim envelope keys, as the story and objects readers do, because no payload
    // function here wraps a table fragment directly.
    JsonObjectCursor cursor(value);
    readField(cursor, "table", target.table);
    readField(cursor, "cells", target.cells);
}

void fromJ(const QJsonValue& value, ObjectsFragment& target)
{
    JsonObjectCursor cursor(value);
    claimEnvelopeKeys(cursor);
    // Zero and repeated ids are kept here; pasting cleans them.
    readField(cursor, "objects", target.objects);
    readField(cursor, "roots", target.roots);
    readEachRecord(cursor, "stories", [&](JsonObjectCursor& element) {
        ObjectsFragment::StoryEntry entry;
        // Set before reading so that an entry whose kind is missing, or is a name not in the
        // table, becomes a main story instead of being dropped.
        entry.kind = qint32(StoryKind::main);
        readField(element, "id", entry.id);
        readFieldWith(element, "kind", [&](const QJsonValue& kind) {
            if (const std::optional<int> read = readEnumValue(kind, enumNames(StoryKind {})))
                entry.kind = *read;
        });
        readField(element, "content", entry.content);
        // Entries are appended without checking the id, so a repeated id gives two entries.
        target.stories.append(entry);
        return true;
    });
    // The parts the writer leaves out when empty may be missing here; they then stay empty in the
    // target.
    readField(cursor, "styles", target.styles);
    readField(cursor, "embedded", target.embedded);
    readField(cursor, "layerNames", target.layerNames);
}

bool readObjectsPayload(const QByteArray& bytes, ObjectsFragment& out, QString* error)
{
    // Fills the fragment only on success. The error pointer may be null when the caller does not
    // need the message.
    return readPayload(bytes, kObjectsPayloadFormat, out, error);
}

bool readTextPayload(const QByteArray& bytes, StoryFragment& out, QString* error)
{
    return readPayload(bytes, kTextPayloadFormat, out, error);
}

} // namespace qv::model
