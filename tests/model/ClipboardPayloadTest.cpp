/*
 * Checks the JSON in which text and object fragments are written to and read from the clipboard.
 * Fragments built in code go through the writers and back, and handwritten payloads go to the
 * readers alone. A wrong envelope, meaning the format name or the version, makes a read fail,
 * while odd content inside a good envelope is read as far as it goes. Meaningless ids, indexes and
 * run lengths pass through the readers unchanged, because pasting cleans them later; oversized
 * tables are instead cut during the read.
 */
#include "model/format/ClipboardPayload.h"
#include "model/TableLimits.h"
#include "tests/model/TableRecordJson.h"
#include "model/story/Story.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace qv::model;
using qv::core::Id;
using qv::model::fixtures::tableGridMembers;

namespace {

QByteArray json(const char* text)
{
    return QByteArray(text);
}

// The comparison is byte for byte, so indentation, key order and the final newline all count.
// Empty required lists are still written, while parts such as tables and footnotes leave no key at
// all.
TEST(ClipboardPayload, EmptyTextPayloadHasExactlyTheRequiredKeys)
{
    EXPECT_EQ(writeTextPayload(StoryFragment {}),
        json("{\n    \"format\": \"qvlay-text\",\n    \"version\": 1,\n    \"paragraphs\": [\n    ],\n"
             "    \"runs\": [\n    ],\n    \"text\": \"\"\n}\n"));
    EXPECT_EQ(writeObjectsPayload(ObjectsFragment {}),
        json("{\n    \"format\": \"qvlay-objects\",\n    \"version\": 1,\n    \"objects\": [\n    ],\n"
             "    \"roots\": [\n    ]\n}\n"));
}

TEST(ClipboardPayload, NestedFragmentsRoundTrip)
{
    StoryFragment footnote = plainTextFragment(QStringLiteral("note"));
    // The flag is set but the format keeps its defaults, so the writer has to tell an empty end
    // format from none.
    footnote.hasEndFormat = true;

    PageObject frame;
    frame.id = 40;
    frame.kind = ObjectKind::textFrame;
    frame.story = 41;
    frame.rect = QRectF(0, 0, 20, 30);
    ObjectsFragment inlineFrame = singleObjectFragment(frame);
    inlineFrame.objects[0].story = 41;
    inlineFrame.stories.append({ 41, qint32(StoryKind::main), plainTextFragment(QStringLiteral("inside")) });
    inlineFrame.layerNames = { QStringLiteral("Layer 1") };
    // The four bytes begin with 0x89, which is not valid UTF-8 on its own; the file must therefore
    // survive as bytes, not as text.
    inlineFrame.embedded.insert(7, EmbeddedFile { QStringLiteral("a.png"), QByteArray("\x89PNG", 4) });

    StoryFragment fragment;
    CharProps bold;
    bold.size = 14;
    fragment.appendText(QStringLiteral("Hello "), QStringLiteral("Strong"), bold);
    ParaProps spaced;
    spaced.spaceBefore = 6;
    fragment.setParagraphFormat(QStringLiteral("Body"), spaced);
    TableFragment table = makeTable(2, 2, 100);
    table.cells[1] = plainTextFragment(QStringLiteral("cell"));
    fragment.appendTable(table);
    fragment.appendTable(makeTable(1, 1, 50));
    fragment.appendFootnote(footnote);
    fragment.appendInlineObject(inlineFrame);
    fragment.setLastParagraphFormat(QString(), {});
    fragment.hasEndFormat = true;
    fragment.endFormat.style = QStringLiteral("Strong");
    fragment.styles.characterStyles.append(CharacterStyle { 300, QStringLiteral("Strong"), 0, {}, bold });

    const QByteArray bytes = writeTextPayload(fragment);
    StoryFragment read;
    QString error;
    ASSERT_TRUE(readTextPayload(bytes, read, &error)) << qPrintable(error);
    EXPECT_EQ(read, fragment);
    // Writing the result again also catches a loss that the comparison of fragments would
    // overlook.
    EXPECT_EQ(writeTextPayload(read), bytes);

    const QJsonObject top = QJsonDocument::fromJson(bytes).object();
    EXPECT_EQ(top.value(QStringLiteral("tables")).toArray().size(), 2);
    const QJsonArray tables = top.value(QStringLiteral("tables")).toArray();
    // All four cells are written, including the three that were given no text here.
    EXPECT_EQ(tables.at(0)[QStringLiteral("cells")].toArray().size(), 4);
    // The key's presence carries hasEndFormat; with nothing set, its value is an empty object.
    EXPECT_EQ(top.value(QStringLiteral("footnotes")).toArray().at(0)[QStringLiteral("endFormat")],
        QJsonValue(QJsonObject {}));

    ObjectsFragment objects;
    ASSERT_TRUE(readObjectsPayload(writeObjectsPayload(inlineFrame), objects, nullptr));
    EXPECT_EQ(objects, inlineFrame);
}

// A failed read must leave the caller's fragment as it was, hence the text "kept". A later version
// is accepted: its unknown key "z" is ignored, and the number given for "runs" reads as an empty
// list.
TEST(ClipboardPayload, OnlyTheEnvelopeFailsARead)
{
    struct Case
    {
        const char* name;
        const char* bytes;
        const char* error; ///< null: the read succeeds
    };
    const Case cases[] = {
        { "document file", R"({"format": "qvlay", "version": 1})",
            "The file is not a Sellevon document (format \"qvlay\")." },
        { "version 0", R"({"format": "qvlay-text", "version": 0})", "The file has no version." },
        { "not an object", R"([1, 2])", "The file is not a Sellevon document." },
        { "later version", R"({"format": "qvlay-text", "version": 2, "text": "x", "runs": 5, "z": 1})",
            nullptr },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        StoryFragment text = plainTextFragment(QStringLiteral("kept"));
        QString error;
        const bool read = readTextPayload(QByteArray(test.bytes), text, &error);
        EXPECT_EQ(read, test.error == nullptr);
        if (test.error) {
            EXPECT_EQ(error, QString::fromUtf8(test.error));
            EXPECT_EQ(text.text, QStringLiteral("kept"));
        } else {
            EXPECT_EQ(text.text, QStringLiteral("x"));
            EXPECT_TRUE(text.runs.isEmpty());
        }
    }
    ObjectsFragment objects;
    // A valid payload of the other kind is refused as well as broken JSON, and both readers accept
    // a null error pointer.
    const QByteArray textPayload(R"({"format": "qvlay-text", "version": 1})");
    EXPECT_FALSE(readObjectsPayload(textPayload, objects, nullptr));
    EXPECT_FALSE(readObjectsPayload(QByteArray("{"), objects, nullptr));
}

TEST(ClipboardPayload, ReadsLenientlyAndKeepsWhatPastingCleans)
{
    ObjectsFragment objects;
    ASSERT_TRUE(readObjectsPayload(QByteArray(R"({"format": "qvlay-objects", "version": 1,
        "objects": [{"id": 9}, {"id": 9}, {"id": 0}], "roots": [9, 9],
        "stories": {"id": 3}, "layerNames": "no"})"),
        objects, nullptr));
    EXPECT_EQ(objects.objects.size(), 3);
    // Repeated ids and the id 0 stay in the lists, in their order.
    EXPECT_EQ(objects.roots, (QList<Id> { 9, 9 }));
    EXPECT_TRUE(objects.stories.isEmpty());
    EXPECT_TRUE(objects.layerNames.isEmpty());

    ASSERT_TRUE(readObjectsPayload(QByteArray(R"({"format": "qvlay-objects", "version": 1,
        "stories": [{"id": 3, "kind": "pathText", "content": {"text": "ab", "runs": 4}}, 7]})"),
        objects, nullptr));
    // The array element 7 is no object, yet it still yields a story with default values, so the
    // list keeps its length.
    ASSERT_EQ(objects.stories.size(), 2);
    EXPECT_EQ(objects.stories.at(0).kind, qint32(StoryKind::pathText));
    EXPECT_EQ(objects.stories.at(0).content.text, QStringLiteral("ab"));
    EXPECT_TRUE(objects.stories.at(0).content.runs.isEmpty());
    EXPECT_EQ(objects.stories.at(1).id, Id(0));
    EXPECT_EQ(objects.stories.at(1).kind, qint32(StoryKind::main));

    StoryFragment text;
    ASSERT_TRUE(readTextPayload(QByteArray(R"({"format": "qvlay-text", "version": 1, "text": "abc",
        "runs": [{"n": 2.9, "style": "Missing"}, {"n": -3}], "anchors": [{}, {"pos": 1, "kind": "footnote",
        "index": 40}], "endFormat": 5})"),
        text, nullptr));
    ASSERT_EQ(text.runs.size(), 2);
    // A fractional length is cut, not rounded: 2.9 gives 2. The negative length stays for the
    // paste to deal with.
    EXPECT_EQ(text.runs.at(0).length, 2);
    EXPECT_EQ(text.runs.at(0).style, QStringLiteral("Missing"));
    EXPECT_EQ(text.runs.at(1).length, -3);
    ASSERT_EQ(text.anchors.size(), 2);
    EXPECT_EQ(text.anchors.at(0), (StoryAnchor { 0, AnchorKind::table, 0 }));
    // Index 40 is kept although the payload has no footnotes.
    EXPECT_EQ(text.anchors.at(1), (StoryAnchor { 1, AnchorKind::footnote, 40 }));
    // A value of the wrong type still counts as an end format, but one with nothing set.
    EXPECT_TRUE(text.hasEndFormat);
    EXPECT_TRUE(text.endFormat.style.isEmpty());
    EXPECT_TRUE(text.endFormat.props.isEmpty());
}

TEST(ClipboardPayload, TablesAreCutToTheTableLimitsOnReading)
{
    // A few kilobytes of payload asking for a table of a million cells, each of which would own a story.
    const QByteArray payload = R"({"format": "qvlay-text", "version": 1, "text": "\uFFFC",
        "anchors": [{"pos": 0, "kind": "table", "index": 0}], "tables": [{"table": {)"
        + tableGridMembers(1000, 1000) + "}}]}";
    StoryFragment text;
    ASSERT_TRUE(readTextPayload(payload, text, nullptr));
    ASSERT_EQ(text.tables.size(), 1);
    const Table& table = text.tables.constFirst().table;
    EXPECT_EQ(table.columnWidths.size(), kMaxTableColumns);
    // The columns are cut first; the rows that remain are as many as the cell limit allows at that
    // full width.
    EXPECT_EQ(table.rows.size(), kMaxTableCells / kMaxTableColumns);
}

} // namespace
