/*
 * Tests how a document travels between bytes and a snapshot: readDocument turns a file's bytes
 * into a DocumentData and a LoadReport, and writeDocument turns the snapshot back into bytes. Most
 * tests wrap a few JSON members in a valid envelope with file(), read them and look for a warning
 * and for the state that was kept. Reading includes the repair, so even a tiny body yields a
 * usable document plus warnings about the records it lacked. Other tests hold the reader against a
 * second source of truth: the bytes of a stored fixture, a parse of the whole tree, or Qt's own
 * string decoding.
 */
#include "model/snapshot/DocumentData.h"
#include "model/format/DocumentEnvelope.h"
#include "model/format/DocumentEnvelope_p.h"
#include "model/format/JsonSlices.h"
#include "model/format/RecordJson.h"
#include "model/TableLimits.h"
#include "tests/model/TableRecordJson.h"
#include "model/story/Story.h"

#include "LinkPathCase.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using qv::core::Id;
using namespace qv::model;
using qv::model::fixtures::tableGridMembers;

// ASSERT cannot be used in a function that returns a value, so a fixture that does not open is
// recorded as a failure here and the caller goes on with whatever readAll returns.
QByteArray fixture()
{
    QFile file(qv::test::sourcePath(QStringLiteral("tests/model/fixtures/document.qvlay")));
    // Opened without QIODevice::Text, so line ends are not translated and the content can be
    // compared byte for byte with what the writer returns.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    return file.readAll();
}

/// A version-1 file with the given body members after the envelope.
QByteArray file(const char* members)
{
    // The separating comma depends on the first character of `members`: an empty body must give
    // `"version": 1}`, since a comma before the brace would be a syntax error and not the case
    // under test.
    return QByteArrayLiteral("{\"format\": \"qvlay\", \"version\": 1") + (members[0] ? ", " : "") + members + "}";
}

// The fixture has to be kept in exactly the form the writer gives, down to key order, indentation
// and the last line end. A change to that form shows up here and needs a new fixture along with
// it.
TEST(DocumentFileTest, FixtureLoadsCleanlyAndRoundTripsByteForByte)
{
    const QByteArray bytes = fixture();
    DocumentData data;
    LoadReport report;
    ASSERT_TRUE(readDocument(bytes, data, &report, QString())) << qPrintable(report.message);
    // No warnings means the repair found nothing to mend. Otherwise the snapshot would differ from
    // the file and the byte comparison below could not hold.
    EXPECT_TRUE(report.warnings.isEmpty()) << qPrintable(report.warnings.join(u'\n'));
    EXPECT_EQ(data.objects.size(), 9);
    EXPECT_EQ(data.stories.size(), 5);
    EXPECT_EQ(data.tables.size(), 1);
    ASSERT_EQ(data.embedded.size(), 1);
    // The data must arrive decoded, as the raw bytes of a PNG, under its own id. The escape ends
    // after 89 because P is no hexadecimal digit.
    EXPECT_TRUE(data.embedded.value(160).data.startsWith("\x89PNG"));

    const QByteArray written = writeDocument(data, QString()).bytes;
    EXPECT_TRUE(written.startsWith("{\n    \"format\": \"qvlay\",\n    \"version\": 1,\n    \"app\": "));
    EXPECT_TRUE(written.endsWith("\n}\n"));
    EXPECT_FALSE(written.contains('\r'));
    EXPECT_EQ(written, bytes);

    // Writing must be a fixed point: what was written reads back and gives the same bytes again.
    // This still tells something when the comparison with the fixture has failed, as that one does
    // not end the test. The null report also shows that a caller may leave it out.
    DocumentData again;
    ASSERT_TRUE(readDocument(written, again, nullptr, QString()));
    EXPECT_EQ(writeDocument(again, QString()).bytes, written);
}

TEST(DocumentFileTest, EmptyBodyIsTheHeadAndAClosingBrace)
{
    EXPECT_EQ(writeEnvelope(QJsonObject(), "qvlay"), QByteArray("{\n    \"format\": \"qvlay\",\n    \"version\": 1\n}\n"));
}

// Every case is well-formed JSON that is refused for its envelope. The snapshot gets a marked next
// id first; finding 4242 again after the failed read shows that the reader did not touch the
// caller's data.
TEST(DocumentFileTest, EnvelopeFailuresGiveTheirMessageAndLeaveTheSnapshot)
{
    struct Case
    {
        QByteArray bytes;
        QString message;
    };
    // The format is checked before the version, with regard to case, and a format that is missing
    // or no string is shown as empty quotes. The version must be a whole number of at least 1: the
    // text "1", 0, -3 and 1.5 all count as no version.
    const QList<Case> cases {
        { "[1, 2]", QStringLiteral("The file is not a Sellevon document.") },
        { "{\"format\": \"qvlayt\", \"version\": 1}",
            QStringLiteral("The file is not a Sellevon document (format \"qvlayt\").") },
        { "{\"format\": \"QVLAY\", \"version\": 1}",
            QStringLiteral("The file is not a Sellevon document (format \"QVLAY\").") },
        { "{\"format\": 3, \"version\": 1}", QStringLiteral("The file is not a Sellevon document (format \"\").") },
        { "{\"version\": 1}", QStringLiteral("The file is not a Sellevon document (format \"\").") },
        { "{\"format\": \"qvlay\", \"version\": \"1\"}", QStringLiteral("The file has no version.") },
        { "{\"format\": \"qvlay\", \"version\": 0}", QStringLiteral("The file has no version.") },
        { "{\"format\": \"qvlay\", \"version\": -3}", QStringLiteral("The file has no version.") },
        { "{\"format\": \"qvlay\", \"version\": 1.5}", QStringLiteral("The file has no version.") },
        { "{\"format\": \"qvlay\"}", QStringLiteral("The file has no version.") },
    };
    for (const Case& c : cases) {
        // Several cases share one message, so the trace alone does not tell them apart; the checks
        // below print the bytes as well.
        SCOPED_TRACE(c.message.toStdString());
        DocumentData data;
        data.nextId = 4242;
        LoadReport report;
        EXPECT_FALSE(readDocument(c.bytes, data, &report, QString())) << c.bytes.constData();
        EXPECT_EQ(report.message, c.message) << c.bytes.constData();
        EXPECT_FALSE(report.ok);
        // An offset belongs to syntax errors. These files parse, so there is no place to point at
        // and the offset stays at -1.
        EXPECT_EQ(report.errorOffset, -1);
        EXPECT_EQ(data.nextId, 4242u);
    }
}

// The third line holds a quote, two characters of two bytes each and an x, which makes 6 bytes but
// 4 characters. The string is never closed, so the fault lies at the end of the input and the
// offset may equal the size of the bytes.
TEST(DocumentFileTest, SyntaxErrorCountsCharactersNotBytes)
{
    // Two two-byte characters and one ASCII character before the fault on line 3.
    const QByteArray bytes = QByteArrayLiteral("{\n\"format\": \"qvlay\",\n\"\xC3\xA9\xC3\xA9x");
    LoadReport report;
    DocumentData data;
    EXPECT_FALSE(readDocument(bytes, data, &report, QString()));
    EXPECT_EQ(report.errorLine, 3);
    EXPECT_GE(report.errorColumn, 4);
    EXPECT_TRUE(report.message.startsWith(QStringLiteral("Line 3, column "))) << qPrintable(report.message);
    EXPECT_LE(report.errorOffset, bytes.size());
}

// A file of a later version may carry keys this reader does not know, so an unknown key at the top
// is passed over in silence there and reported in a version 1 file.
TEST(DocumentFileTest, NewerVersionOpensWithoutTopLevelUnknownKeyWarnings)
{
    LoadReport report;
    DocumentData data;
    ASSERT_TRUE(readDocument("{\"format\": \"qvlay\", \"version\": 2, \"future\": 1}", data, &report, QString()));
    EXPECT_TRUE(report.newerVersion);
    EXPECT_EQ(report.fileVersion, 2);
    EXPECT_FALSE(report.warnings.join(u'\n').contains(QStringLiteral("future")));

    // The same report and snapshot are used for a second read, which also shows that newerVersion
    // is set anew and does not stay true from the file before.
    ASSERT_TRUE(readDocument(file("\"future\": 1"), data, &report, QString()));
    EXPECT_FALSE(report.newerVersion);
    EXPECT_TRUE(report.warnings.contains(QStringLiteral("unknown key \"future\" ignored")));
}

// Needs load-time repair: the envelope-only file is completed with the built-in records.
TEST(DocumentFileTest, EnvelopeOnlyFileIsCompletedByTheRepair)
{
    LoadReport report;
    DocumentData data;
    ASSERT_TRUE(readDocument(file(""), data, &report, QString()));
    // The lists are compared whole, so the order of the warnings counts too: swatches, styles,
    // layer, page.
    const QStringList expected {
        QStringLiteral("swatch [Registration] was missing"),
        QStringLiteral("swatch [Black] was missing"),
        QStringLiteral("swatch [Paper] was missing"),
        QStringLiteral("swatch [None] was missing"),
        QStringLiteral("[Basic Paragraph] was missing"),
        QStringLiteral("[Basic Graphics Frame] was missing"),
        QStringLiteral("[Basic Text Frame] was missing"),
        QStringLiteral("the document had no layer"),
        QStringLiteral("the document had no page"),
    };
    EXPECT_EQ(report.warnings, expected);
    EXPECT_GE(data.nextId, 100u);
    EXPECT_EQ(data.swatches.size(), 4);
    EXPECT_EQ(data.pages.size(), 1);
}

/// The warnings of reading `members`, with the story of id 9 when there is one.
QStringList envelopeWarningsOf(const char* members, DocumentData& data)
{
    // Bodies given here lack the built-in records, so the list also holds the repair's warnings
    // about those. Callers therefore look for single warnings instead of comparing the whole list.
    // The snapshot goes back through `data`, for checks on what was kept.
    LoadReport report;
    EXPECT_TRUE(readDocument(file(members), data, &report, QString())) << qPrintable(report.message);
    return report.warnings;
}

// Damage inside a record must not make the read fail: the reader drops or ignores the bad value,
// says where it was and goes on. The path in a warning is built from keys and list indexes, so
// `objects.0.rect` is the rect of the first object.
TEST(DocumentFileTest, DamagedRecordsWarnAndLoad)
{
    struct Case
    {
        const char* members;
        QString warning;
    };
    const QList<Case> cases {
        { "\"objects\": [{\"id\": 7}, {\"id\": 7}]", QStringLiteral("object with a missing or repeated id skipped") },
        { "\"objects\": [5]", QStringLiteral("objects.0: expected an object") },
        { "\"objects\": [{\"id\": 7, \"rect\": [0, 0, 100]}]", QStringLiteral("objects.0.rect: expected 4 numbers") },
        { "\"objects\": [{\"id\": 7, \"kind\": \"blob\"}]", QStringLiteral("objects.0.kind: unknown value \"blob\"") },
        { "\"objects\": [{\"id\": 7, \"image\": {\"link\": {\"x\": 1}}}]",
            QStringLiteral("objects.0.image.link: unknown key \"x\" ignored") },
        { "\"nextId\": -1", QStringLiteral("nextId: expected an id") },
        { "\"nextId\": 1e20", QStringLiteral("nextId: expected an id") },
        { "\"nextId\": 1e17", QStringLiteral("the next id 100000000000000000 was out of range") },
        { "\"stories\": [{}, {}, {}, {\"id\": 0}]",
            QStringLiteral("stories.3: story with a missing or repeated id skipped") },
        { "\"tables\": [{\"id\": 9}, {\"id\": 9}]", QStringLiteral("table with a missing or repeated id skipped") },
        { "\"stories\": [{\"id\": 9, \"text\": \"ab\u2029c\", \"paras\": [{}]}]",
            QStringLiteral("stories.0: 1 paragraph records for 2 paragraphs") },
        { "\"embedded\": [{\"id\": 3, \"name\": 4}]", QStringLiteral("0.name: expected text") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        DocumentData data;
        const QStringList warnings = envelopeWarningsOf(c.members, data);
        EXPECT_TRUE(warnings.contains(c.warning)) << c.members << "\n" << qPrintable(warnings.join(u'\n'));
    }
}

TEST(DocumentFileTest, RepeatedParagraphRecordsEachWarnUnderTheirOwnPath)
{
    // Records alike are read once where they read cleanly; a damaged one warns for every paragraph.
    DocumentData data;
    const QStringList warnings = envelopeWarningsOf("\"stories\": [{\"id\": 9, \"text\": \"a\u2029b\u2029c\u2029d\", "
                                                    "\"paras\": [{\"props\": {\"alignment\": \"sideways\"}}, "
                                                    "{\"props\": {\"alignment\": \"sideways\"}}, "
                                                    "{\"props\": {\"alignment\": \"center\"}}, "
                                                    "{\"props\": {\"alignment\": \"center\"}}]}]",
        data);
    // Both damaged records have the same content, so reading it once and sharing the result would
    // lose the second warning. Each must be named by its own index.
    for (const QString& warning : { QStringLiteral("stories.0.paras.0.props.alignment: unknown value \"sideways\""),
             QStringLiteral("stories.0.paras.1.props.alignment: unknown value \"sideways\"") })
        EXPECT_TRUE(warnings.contains(warning)) << qPrintable(warning) << "\n" << qPrintable(warnings.join(u'\n'));
    const Story* story = data.story(9);
    ASSERT_TRUE(story);
    ASSERT_EQ(story->paragraphCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const ParaAttrPtr attr = story->paraAttr(i);
        // A paragraph may have no attributes at all, which counts as not centred. The two damaged
        // records must not take over a value from the good ones after them, so only paragraphs 2
        // and 3 are centred.
        const bool centred = attr && attr->props.alignment == qv::core::Alignment::center;
        EXPECT_EQ(centred, i >= 2);
    }
}

// A file is read value by value, with one record's tree in memory at a time, or, where the slicing
// does not take it, whole: both roads give the same snapshot, warnings and messages.
TEST(DocumentFileTest, ReadingValueByValueGivesWhatTheWholeTreeGives)
{
    // The variants are made from the rich fixture by text replacement, so that the fault sits in
    // the middle of a large valid file, after other values have been read.
    const QByteArray rich = fixture();
    QByteArray badStory = rich;
    badStory.replace("\"stories\": [", "\"stories\": [ {\"id\": 5000, \"text\": \"a\\q\"},");
    QByteArray missingComma = rich;
    missingComma.replace("    },\n    \"stories\"", "    }\n    \"stories\"");
    // QByteArray::replace leaves the bytes alone when the pattern is not found. Without these
    // checks a reformatted fixture would turn both cases into plain copies of the good file, and
    // the test would pass without testing them.
    ASSERT_NE(badStory, rich);
    ASSERT_NE(missingComma, rich);
    // The cases need no expected result of their own, as the two roads are compared with each
    // other; a new oddity of JSON can be added as one line. A literal is split after \x9F because
    // the e that follows would otherwise be read as a further digit of the escape.
    const QList<std::pair<const char*, QByteArray>> cases {
        { "the rich fixture", rich },
        { "a syntax error inside a story", badStory },
        { "a separator missing between members", missingComma },
        { "a trailing comma in a record list", file("\"objects\": [{\"id\": 7},]") },
        { "a repeated key at the top", file("\"nextId\": 500, \"nextId\": 700") },
        { "an escaped key at the top", file("\"next\\u0049d\": 500") },
        { "lists that are no arrays", file("\"objects\": {}, \"stories\": 5, \"tables\": \"x\"") },
        { "damaged records", file("\"objects\": [{\"id\": 7}, {\"id\": 7}, 5, {\"id\": 8, \"rect\": [1]}], "
                                  "\"stories\": [{}, {\"id\": 9, \"text\": \"ab\\u2029c\", \"paras\": [{}]}], "
                                  "\"tables\": [{\"id\": 9, \"cells\": [5, {\"rowSpan\": \"x\"}], \"rows\": {}, \"y\": 1}, "
                                  "{\"id\": 9}, 7]") },
        { "story texts of every kind", file("\"stories\": [{\"id\": 9, \"text\": \"gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80\"}, "
                                            "{\"id\": 10, \"text\": \"a\\u2029b\\\"c\"}, {\"id\": 11, \"text\": \"\xC0\xAF\"}, "
                                            "{\"id\": 12, \"text\": 5}, {\"id\": 13, \"text\": \"x\", \"text\": \"y\"}]") },
        { "backslashes before quotes", file("\"stories\": [{\"id\": 20, \"text\": \"a\\\\\"}, {\"id\": 21, \"text\": \"q\\\"x\\\\\\\"y\\\\\\\\\"}, {\"id\": 22, \"text\": \"\\\\\\\\\\\"\\\\\"}]") },
        { "a later version with keys of its own", "{\"format\": \"qvlay\", \"version\": 2, \"future\": [1]}" },
        { "a wrong format", "{\"format\": \"qvlayt\", \"version\": 1, \"objects\": [}" },
        { "garbage after the document", file("") + " x" },
        { "white space and a byte-order mark", "\xEF\xBB\xBF " + file("") },
        { "nothing", "" },
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        DocumentData sliced;
        DocumentData whole;
        LoadReport slicedReport;
        LoadReport wholeReport;
        const bool slicedRead = readDocument(bytes, sliced, &slicedReport, QString());
        const bool wholeRead = readDocumentBy(DocumentParsing::whole, bytes, whole, &wholeReport, QString());
        // Fatal, because the comparisons below make sense only when both roads agree on whether
        // the file can be read.
        ASSERT_EQ(slicedRead, wholeRead);
        EXPECT_EQ(slicedReport.message, wholeReport.message);
        // A slice starts somewhere inside the file. An error found in one must still be told by
        // its place in the whole file, or the two offsets would differ.
        EXPECT_EQ(slicedReport.errorOffset, wholeReport.errorOffset);
        EXPECT_EQ(slicedReport.fileVersion, wholeReport.fileVersion);
        EXPECT_EQ(slicedReport.warnings, wholeReport.warnings);
        if (slicedRead) {
            // The snapshots are compared through their written form, which covers what goes into a
            // file without a comparison for each record type. After a failed read there is nothing
            // to write.
            EXPECT_EQ(writeDocument(sliced, QString()).bytes, writeDocument(whole, QString()).bytes);
        }
    }
}

// The callback hands out the settings while the read is under way. In the second case the slicing
// meets the bad escape and the file is read once more as a whole, which must not tell the settings
// a second time. The read itself still succeeds.
TEST(DocumentFileTest, SettingsAreToldOnceAsRead)
{
    const QByteArray rich = fixture();
    QByteArray badStory = rich; // read again whole after the slicing gave up
    badStory.replace("\"stories\": [", "\"stories\": [ {\"id\": 5000, \"text\": \"a\\q\"},");
    ASSERT_NE(badStory, rich);
    const QList<std::pair<const char*, QByteArray>> cases {
        { "the rich fixture", rich },
        { "a syntax error inside a story", badStory },
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        QList<ColorSettings> told;
        DocumentData data;
        ASSERT_TRUE(readDocument(bytes, data, nullptr, QString(),
            [&told](const DocumentSettings& settings) { told.append(settings.color); }));
        // Fatal, since first() needs an entry in the list.
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told.first() == data.settings.color);
    }
    int calls = 0;
    DocumentData none;
    EXPECT_FALSE(readDocument("{\"format\": \"other\"}", none, nullptr, QString(),
        [&calls](const DocumentSettings&) { ++calls; }));
    EXPECT_EQ(calls, 0) << "a file that is no document has no settings to tell";
}

// plainString is a shortcut that may decline: it returns a value only for text it decodes just as
// Qt's reader would, and nothing for everything else. The table fixes which side each input falls
// on, so a shortcut that declined too often would fail here as well.
TEST(DocumentFileTest, PlainStringsDecodeAsQtsReaderDoes)
{
    struct Case
    {
        const char* what;
        QByteArray json;
        bool plain; ///< decoded without Qt's reader
    };
    // A byte-order mark is refused at the start of the string and right after an escape, but taken
    // in the middle of a run of characters. Lone surrogates are taken when written as an escape
    // and refused as raw bytes, which are no valid UTF-8.
    const Case cases[] = {
        { "ASCII", "\"a story\"", true },
        { "empty", "\"\"", true },
        { "two-, three- and four-byte characters", "\"gr\xC3\xBC\xC3\x9F" "e \xE6\xBC\xA2 \xF0\x9F\x98\x80\"", true },
        { "a noncharacter", "\"\xEF\xBF\xBE x\"", true },
        { "a byte-order mark inside", "\"x\xEF\xBB\xBF\"", true },
        { "a byte-order mark first", "\"\xEF\xBB\xBFx\"", false },
        { "JSON's escapes", "\"a\\nb\\\"c\\\\d\\/e\\b\\f\\r\\t\\u00e9\\u2029\\uD83D\\uDE00\"", true },
        { "a lone surrogate escape", "\"\\uDC00x\\uD800\"", true },
        { "a byte-order mark after an escape", "\"\\n\xEF\xBB\xBFx\"", false },
        { "an unknown escape", "\"a\\qb\"", false },
        { "a cut unicode escape", "\"a\\u12\"", false },
        { "no hexadecimal digits", "\"\\u12G4\"", false },
        { "a raw tab", "\"a\tb\"", false },
        { "an overlong form", "\"\xC0\xAF\"", false },
        { "a lone surrogate", "\"\xED\xA0\x80\"", false },
        { "a cut sequence", "\"\xE6\xBC\"", false },
        { "no string", "5", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The slice covers the whole literal including its quotes, which is what both decoders
        // expect.
        const JsonSlice slice { 0, c.json.size() };
        const std::optional<QString> plain = plainString(c.json, slice);
        ASSERT_EQ(plain.has_value(), c.plain);
        if (plain) {
            const std::optional<QJsonValue> read = parseSlice(c.json, slice);
            ASSERT_TRUE(read && read->isString());
            EXPECT_EQ(*plain, read->toString());
        }
    }
}

// The text has 10 characters and the runs ask for 6, 6 and 3. The first covers 0 to 5, the second
// has only 4 left and the third starts past the end, so the last two warn once each. The text
// keeps its full length.
TEST(DocumentFileTest, RunsLongerThanTheTextAreCut)
{
    DocumentData data;
    const QStringList warnings = envelopeWarningsOf("\"stories\": [{\"id\": 9, \"text\": \"0123456789\", \"paras\": [{}], "
                                            "\"runs\": [{\"n\": 6, \"style\": 200}, {\"n\": 6}, {\"n\": 3}]}]",
        data);
    EXPECT_EQ(warnings.count(QStringLiteral("stories.0.runs.1: runs are longer than the text")), 1);
    EXPECT_EQ(warnings.count(QStringLiteral("stories.0.runs.2: runs are longer than the text")), 1);
    const Story* story = data.story(9);
    ASSERT_TRUE(story);
    EXPECT_EQ(story->length(), 10);
}

TEST(DocumentFileTest, ObjectReplacementWithoutAnchorIsDropped)
{
    // The placeholders stand at 1 and 3 of five characters. Two anchors claim position 1, the
    // positions 99 and -4 lie outside the text, and nothing claims 3.
    DocumentData data;
    envelopeWarningsOf("\"stories\": [{\"id\": 9, \"text\": \"a\uFFFCb\uFFFCc\", \"paras\": [{}], "
               "\"anchors\": [{\"pos\": 1, \"id\": 500}, {\"pos\": 1, \"kind\": \"table\", \"id\": 501}, "
               "{\"pos\": 99, \"id\": 502}, {\"pos\": -4, \"id\": 503}]}]",
        data);
    const Story* story = data.story(9);
    ASSERT_TRUE(story);
    // The anchor at 1 may be removed by the repair (it names no object); the unanchored U+FFFC always goes.
    EXPECT_LE(story->length(), 4);
    // Skipping two characters leaves out the a and a placeholder that may remain at 1. From there
    // on only b and c may be left.
    EXPECT_FALSE(story->plainText().mid(2).contains(QChar(0xFFFC)));
}

TEST(DocumentFileTest, TablesPastTheLimitsAreCutOnReading)
{
    // 2000 rows × 2000 columns in a few kilobytes of file would ask for four million cells. The
    // second table has two rows of 600 columns whose cells carry their index as tint.
    QByteArray cells;
    // 1200 cells fill 2 rows of 600 columns, row by row, so the tint of a cell is its row times
    // 600 plus its column.
    for (int i = 0; i < 1200; ++i)
        cells += (i ? ",{\"fillTint\": " : "{\"fillTint\": ") + QByteArray::number(i) + "}";
    const QByteArray members = "\"tables\": [{\"id\": 9, " + tableGridMembers(2000, 2000) + "}, {\"id\": 10, "
        + tableGridMembers(2, 600) + ", \"cells\": [" + cells + "]}]";
    DocumentData data;
    const QStringList warnings = envelopeWarningsOf(members.constData(), data);
    EXPECT_TRUE(warnings.contains(QStringLiteral("tables.0: table of 2000 rows and 2000 columns cut to 200 rows and 500 columns")))
        << qPrintable(warnings.join(u'\n'));
    EXPECT_TRUE(warnings.contains(QStringLiteral("tables.1: table of 2 rows and 600 columns cut to 2 rows and 500 columns")))
        << qPrintable(warnings.join(u'\n'));
    const Table* huge = data.table(9);
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->rows.size(), 200);
    EXPECT_EQ(huge->columnWidths.size(), kMaxTableColumns);
    // Cut columns take their cells along; the kept ones stay in their row.
    const Table* wide = data.table(10);
    ASSERT_TRUE(wide);
    ASSERT_EQ(wide->cells.size(), 2 * kMaxTableColumns);
    // Index 500 is now the first cell of the second row, which was cell 600 in the file. Cutting
    // the flat list to its first 1000 cells would leave tint 500 here. The last cell was column
    // 499 of that row, hence tint 1099.
    EXPECT_EQ(wide->cells.at(kMaxTableColumns).fillTint, 600);
    EXPECT_EQ(wide->cells.constLast().fillTint, 600 + kMaxTableColumns - 1);
}

TEST(DocumentFileTest, ImageLinksAreWrittenRelativeAndFoundAgain)
{
    // Two folders stand for a document that was moved together with its images. The image exists
    // only in the second, so the absolute path written into the file leads nowhere and the
    // relative one has to find it.
    QTemporaryDir saved;
    QTemporaryDir moved;
    ASSERT_TRUE(QDir(saved.path()).mkpath(QStringLiteral("img")));
    ASSERT_TRUE(QDir(moved.path()).mkpath(QStringLiteral("img")));
    QFile image(moved.path() + QStringLiteral("/img/a.png"));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.close();

    DocumentData data;
    ASSERT_TRUE(readDocument(fixture(), data, nullptr, QString()));
    // The snapshot shares its records, so the frame is copied, changed and put back under its id
    // instead of being changed in place.
    auto frame = std::make_shared<PageObject>(*data.object(141));
    frame->image.link = ImageLink {};
    frame->image.link.absolutePath = saved.path() + QStringLiteral("/img/a.png");
    data.objects.insert(frame->id, frame);

    const QByteArray bytes = writeDocument(data, saved.path()).bytes;
    EXPECT_TRUE(bytes.contains("\"relativePath\": \"img/a.png\""));
    // The relative path is worked out for the file alone; the snapshot that was written must stay
    // as it was.
    EXPECT_EQ(data.object(141)->image.link.relativePath, QString());

    DocumentData reopened;
    ASSERT_TRUE(readDocument(bytes, reopened, nullptr, moved.path()));
    // Reading with the new folder resolves `img/a.png` against it and puts the place found into
    // the absolute path, replacing the old one.
    EXPECT_EQ(reopened.object(141)->image.link.absolutePath, moved.path() + QStringLiteral("/img/a.png"));
    EXPECT_EQ(reopened.object(141)->image.link.relativePath, QStringLiteral("img/a.png"));
}

TEST(DocumentFileTest, ImageLinkPathsThatNameNoPlaceInTheFileSystemAreDropped)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Links")));
    const QString found = folder.path() + QStringLiteral("/Links/a.png");
    QFile image(found);
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.close();

    // Each entry gives the two paths as written, then the two expected after reading. A missing
    // file is no reason to drop a path, as the first case shows. Paths that begin with a colon
    // name Qt resources and no files on disk, so both fields come back empty.
    const qv::test::LinkPathCase cases[] = {
        { "an absolute path, kept as it is", "/nowhere/gone.png", "../gone.png", "/nowhere/gone.png",
            "../gone.png" },
        { "the program's own resources", ":/sv/icons/logo.svg", ":/sv/icons/logo.svg", "", "" },
        { "a resource as the relative path alone", "", ":logo.svg", "", "" },
        { "an absolute path that is relative: the relative one finds the file in the document's folder",
            "Links/a.png", "Links/a.png", found, "Links/a.png" },
    };
    DocumentData data;
    ASSERT_TRUE(readDocument(fixture(), data, nullptr, QString()));
    for (const qv::test::LinkPathCase& c : cases) {
        auto frame = std::make_shared<PageObject>(*data.object(141));
        frame->image.link = ImageLink {};
        frame->image.link.absolutePath = c.absolutePath;
        frame->image.link.relativePath = c.relativePath;
        data.objects.insert(frame->id, frame);
        // Written without a folder, the paths go into the file as they are.
        const QByteArray bytes = writeDocument(data, QString()).bytes;

        // The folder is given for the read only, so that a relative path has something to be
        // resolved against.
        DocumentData reopened;
        ASSERT_TRUE(readDocument(bytes, reopened, nullptr, folder.path())) << c.what;
        const ImageLink& link = reopened.object(141)->image.link;
        EXPECT_EQ(link.absolutePath, c.keptAbsolute) << c.what;
        EXPECT_EQ(link.relativePath, c.keptRelative) << c.what;
    }
}

} // namespace
