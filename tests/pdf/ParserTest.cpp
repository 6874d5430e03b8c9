/*
 * Tests reading PDF from the bottom up: single values, then the operations of a content stream,
 * then whole documents. The value tests go through valuesOf and single or drive the parser
 * directly. The content tests compare the quick operator scan with the full read. The document
 * tests build bytes by hand, often damage them, and pass them to parse, which reads them whole and
 * then checks that reading on demand gives the same result. Strict reading is expected to fail
 * with a fixed message where the repairing read may still recover the objects.
 */
#include "io/pdf/parser/ContentTokenizer.h"
#include "io/pdf/parser/FileReader.h"
#include "io/pdf/parser/PdfParser.h"
#include "io/pdf/objects/Serializer.h"

#include "PdfTestSupport.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using qv::io::pdf::ContentOperation;
using qv::io::pdf::ContentTokenizer;
using qv::io::pdf::Document;
using qv::io::pdf::PdfParser;
using qv::io::pdf::readPdfFile;
using qv::io::pdf::Value;

/// The values of a text, read one after the other until the first failure.
std::vector<Value> valuesOf(const QByteArray& text, bool* allRead = nullptr)
{
    PdfParser parser(text);
    std::vector<Value> values;
    Value v;
    bool ok = true;
    for (;;) {
        // Must come before the end check: the parser fails on empty text, so trailing blanks would
        // otherwise count as a malformed value.
        parser.skipWhitespace();
        if (parser.atEnd())
            break;
        if (!parser.parseValue(v)) {
            ok = false;
            break;
        }
        // Values read before a failure stay in the result, so a caller that cares about damage has
        // to look at allRead.
        values.push_back(v);
    }
    if (allRead)
        *allRead = ok;
    return values;
}

// Expects the text to hold exactly one value. The checks are EXPECT because gtest's ASSERT macros
// work only in functions returning void; on empty input the caller therefore goes on with a
// default Value.
Value single(const QByteArray& text)
{
    bool ok = false;
    const std::vector<Value> values = valuesOf(text, &ok);
    EXPECT_TRUE(ok) << text.toStdString();
    EXPECT_EQ(values.size(), 1u) << text.toStdString();
    return values.empty() ? Value() : values[0];
}

TEST(PdfParserTest, ReadsEveryKindOfValue)
{
    // The text is what remains after decoding. An octal escape takes at most three digits, so
    // \0613 is \061, the character 1, followed by a plain 3; \777 is 511, of which the low eight
    // bits, 0xFF, remain. An odd count of clean hex digits is padded at the end: 4 1 4 2 4 gives
    // 41 42 40. With a stray byte the pairing starts from the end instead: 4, 4, 1 gives 04 41.
    const struct {
        QByteArray text;
        Value::Kind kind;
        QByteArray bytes;
    } cases[] = {
        { "true", Value::Bool, "true" },
        { "null", Value::Null, "" },
        { "-.5", Value::Number, "-.5" },
        { "1.2.3", Value::Number, "1.2.3" }, // unchecked, kept as written
        { "(a(b)c)", Value::String, "a(b)c" },
        { "(\\\\\\(\\101\\0613)", Value::String, "\\(A13" },
        { "(a\\nb\\r\\t\\b\\f\\q)", Value::String, "a\nb\r\t\b\fq" },
        { "(line\\\ncontinues\\\r\nhere)", Value::String, "linecontinueshere" },
        { "(\\777)", Value::String, "\xFF" },
        { "(unterminated \\", Value::String, "unterminated " },
        { "<4 1 4 2 4>", Value::String, "AB@" },
        { "<4a4B>", Value::String, "JK" },
        { "<4G41>", Value::String, QByteArray("\x04" "A") }, // a stray byte is skipped, read from the end
        { "<>", Value::String, "" },
        { "/Name", Value::Name, "Name" },
        { "/A#20B", Value::Name, "A B" },
        { "/A#2", Value::Name, "A#2" }, // no two hex digits: kept as written
        { "/", Value::Name, "" },
        { "cm", Value::Keyword, "cm" },
        { "T*", Value::Keyword, "T*" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const Value v = single(c.text);
        EXPECT_EQ(v.kind, c.kind);
        EXPECT_EQ(v.text, c.bytes);
    }
    // Both spellings decode to the same text, A, so this flag is all that tells them apart.
    EXPECT_TRUE(single("<41>").hex);
    EXPECT_FALSE(single("(A)").hex);
}

// A number may be the start of a reference, so the parser has to look past two integers for an R
// before it decides. If the R is missing or is part of a longer word, the numbers must come back
// as separate values.
TEST(PdfParserTest, ReferencesNeedTheLetterRStandingAlone)
{
    const Value ref = single("12 0 R");
    EXPECT_EQ(ref.kind, Value::Reference);
    EXPECT_EQ(ref.objectNumber, 12);
    const Value array = single("[12 0 R 5 0 R]");
    ASSERT_EQ(array.items.size(), 2u);
    EXPECT_EQ(array.items[1].objectNumber, 5);
    EXPECT_EQ(single("[12 0 R]").items.at(0).kind, Value::Reference);

    // RG is the operator that sets a stroke colour. Taking its first letter for a reference would
    // swallow two operands and leave a stray G.
    const std::vector<Value> colour = valuesOf("12 0 RG");
    ASSERT_EQ(colour.size(), 3u);
    EXPECT_EQ(colour[0].text, "12");
    EXPECT_EQ(colour[1].text, "0");
    EXPECT_EQ(colour[2].kind, Value::Keyword);
    EXPECT_EQ(colour[2].text, "RG");
    // Six numbers and the operator: integer pairs with no R behind them stay single values.
    EXPECT_EQ(valuesOf("1 0 0 1 0 0 cm").size(), 7u);
    EXPECT_EQ(valuesOf("1.0 0 R").size(), 3u); // a real is no object number

    // Object numbers are read in 64 bits: no number a file may hold truncates into another object's.
    EXPECT_EQ(single("4294967298 0 R").objectNumber, 0);
    // A number that names no possible object still parses as a reference, but to object 0. In the
    // case above, 4294967298 is 2^32 + 2, which cut to 32 bits would have pointed at object 2.
    EXPECT_EQ(single("-3 0 R").objectNumber, 0);
    EXPECT_EQ(single("8388607 0 R").objectNumber, 8388607);
    EXPECT_EQ(single("+7 0 R").objectNumber, 7);
    // An invalid generation is treated differently from an invalid object number: no reference is
    // formed, and two numbers and the keyword R come back.
    EXPECT_EQ(valuesOf("5 4294967296 R").size(), 3u); // no generation: past the range of int
}

// Entries are kept in file order, repeats included, and get returns the first match: Type gives A
// although B follows at position 1. Code that walks the entries sees both.
TEST(PdfParserTest, DictionariesKeepRepeatedKeys)
{
    const Value d = single("<< /Type /A /Type /B /Kids [1 0 R] /Sub << /X 1 >> >>");
    ASSERT_EQ(d.kind, Value::Dictionary);
    ASSERT_EQ(d.entries.size(), 4u);
    EXPECT_EQ(d.get("Type")->text, "A");
    EXPECT_EQ(d.entries[1].second.text, "B");
    EXPECT_EQ(d.get("Sub")->get("X")->text, "1");
}

// Covers closers without an opener, containers and a hex string that never end, a dictionary key
// that is no name and a key without a value. A literal string is more lenient: the value table
// above accepts one without its closing parenthesis.
TEST(PdfParserTest, MalformedValuesFailWithoutReadingOn)
{
    for (const QByteArray& text : { QByteArray("]"), QByteArray(">"), QByteArray(")"), QByteArray("{"),
             QByteArray("[1 2"), QByteArray("<< /A 1"), QByteArray("<< 1 2 >>"), QByteArray("<< /A >>"),
             QByteArray("<414"), QByteArray("") }) {
        SCOPED_TRACE(text.toStdString());
        // The parser is called directly because valuesOf stops at the end of the text before
        // parsing, and would report the empty text as read.
        PdfParser parser(text);
        Value v;
        EXPECT_FALSE(parser.parseValue(v));
    }
}

// The limit is inclusive: kMaxValueNesting open arrays are read as one value, and one more makes
// the whole value fail. Change the comparison in the parser by one and one of the first two checks
// breaks.
TEST(PdfParserTest, NestingDeeperThanTheLimitFails)
{
    const int limit = qv::io::pdf::kMaxValueNesting;
    const QByteArray deepest = QByteArray(limit, '[') + QByteArray(limit, ']');
    EXPECT_EQ(valuesOf(deepest).size(), 1u);
    bool ok = true;
    valuesOf(QByteArray(limit + 1, '[') + QByteArray(limit + 1, ']'), &ok);
    EXPECT_FALSE(ok);
    valuesOf(QByteArray("<< /A ").repeated(limit + 1), &ok);
    EXPECT_FALSE(ok);
    valuesOf(QByteArray(1 << 20, '['), &ok); // a megabyte of openers neither overflows the stack nor succeeds
    EXPECT_FALSE(ok);
}

TEST(PdfParserTest, WhitespaceAndCommentsAreSkipped)
{
    // The percent sign ends the token as well as starting a comment, so "token" comes back without
    // it, and the comment runs up to the line end.
    const QByteArray text = "  % a comment\r\n\t\f token% another\nnext";
    PdfParser parser(text);
    EXPECT_EQ(parser.readToken(), "token");
    EXPECT_EQ(parser.readToken(), "next");
    EXPECT_EQ(parser.readToken(), "");
    const QByteArray name = "  /Name";
    // At a delimiter the token is empty too, just as at the end of the text. The two blanks are
    // consumed but the slash is not, hence position 2. A loop over readToken must therefore not
    // take an empty token for the end, and must step over the delimiter by other means.
    PdfParser atDelimiter(name);
    EXPECT_EQ(atDelimiter.readToken(), "");
    EXPECT_EQ(atDelimiter.position(), 2);
    EXPECT_TRUE(qv::io::pdf::isDelimiter('%'));
    // The number sign has to stay inside a token, since names use it for escapes such as /A#20B.
    EXPECT_FALSE(qv::io::pdf::isDelimiter('#'));
}

// An operation spans from its first operand to just past its operator. In the content below, the
// first operand of cm is at offset 2 and its last letter at 15, so start is 2 and end is 16.
// Without operands, as for Q, the span is the operator alone.
TEST(ContentTokenizerTest, SplitsOperationsWithTheirOperandsAndOffsets)
{
    const QByteArray content = "q 1 0 0 1 0 0 cm\n/Im0 Do % comment\nQ [(a) 5 (b)] TJ 1 2 ";
    std::vector<ContentOperation> ops;
    QString error;
    ASSERT_TRUE(ContentTokenizer::tokenize(content, ops, &error)) << error.toStdString();
    // The trailing "1 2 " has no operator behind it. It is dropped without an error and adds no
    // operation.
    ASSERT_EQ(ops.size(), 5u);
    const std::pair<const char*, size_t> expected[] = { { "q", 0 }, { "cm", 6 }, { "Do", 1 }, { "Q", 0 }, { "TJ", 1 } };
    for (size_t i = 0; i < ops.size(); ++i) {
        EXPECT_EQ(ops[i].op, expected[i].first);
        EXPECT_EQ(ops[i].operands.size(), expected[i].second);
    }
    EXPECT_EQ(ops[1].start, 2);
    EXPECT_EQ(ops[1].end, 16);
    EXPECT_EQ(content.mid(ops[2].start, ops[2].end - ops[2].start), "/Im0 Do");
    EXPECT_EQ(content.mid(ops[3].start, ops[3].end - ops[3].start), "Q");
    EXPECT_EQ(ops[4].operands[0].items.size(), 3u);

    // The vector starts with the five operations from above, so a result of six shows that
    // tokenize does not clear it. The null error pointer shows that the message is optional.
    std::vector<ContentOperation> more = ops;
    ASSERT_TRUE(ContentTokenizer::tokenize("0.5 g", more, nullptr));
    EXPECT_EQ(more.size(), 6u); // appended
}

// Inline images get a message of their own, since their raw data cannot be split into values;
// other damage shares one message. The last case opens 100000 arrays and has to fail through the
// nesting limit.
TEST(ContentTokenizerTest, FailsOnInlineImagesAndMalformedValues)
{
    const struct {
        QByteArray content;
        const char* error;
    } cases[] = {
        { "q BI /W 1 /H 1 ID x EI Q", "A content stream contains an inline image." },
        { "q ] Q", "A content stream could not be read." },
        { "[1 2", "A content stream could not be read." },
        { QByteArray(100000, '[') + "1", "A content stream could not be read." },
    };
    for (const auto& c : cases) {
        std::vector<ContentOperation> ops;
        QString error;
        EXPECT_FALSE(ContentTokenizer::tokenize(c.content, ops, &error));
        EXPECT_EQ(error, QString::fromLatin1(c.error));
        // The same failure without a place for the message must still return false.
        EXPECT_FALSE(ContentTokenizer::tokenize(c.content, ops, nullptr));
    }
}

/// An operation as visitOperators hands it over, copied out with its operands written back as text.
struct SeenOperation
{
    // Offsets into the content; the text from start up to, but not including, end is the operation
    // as written.
    qint64 start = 0;
    qint64 end = 0;
    QByteArray op;
    QByteArray operands;
    // Compares all four fields, so two reads match only if offsets, operators and kept operands
    // agree. The vector and tuple comparisons in the test rest on it.
    friend bool operator==(const SeenOperation&, const SeenOperation&) = default;
};

// Picks the operators whose operands are wanted, here scn and the path operator m. It is both the
// filter given to visitOperators and the test in seenOperations, so the two must stay one function
// for the comparison to be fair.
bool colourOperandsOnly(QByteArrayView op)
{
    return op == "scn" || op == "m";
}

/// The operations of `content` as visitOperators or visitInPlace (with the operands of the other
/// operators dropped) see them, and whether the read succeeded and with which error.
std::tuple<std::vector<SeenOperation>, bool, QString> seenOperations(const QByteArray& content, bool plain)
{
    std::vector<SeenOperation> seen;
    // Copies what it needs during the call and drops the operands of other operators, so that both
    // ways of visiting are judged on the same data.
    const auto keep = [&](const ContentOperation& op) {
        SeenOperation s { op.start, op.end, op.op, {} };
        if (colourOperandsOnly(op.op)) {
            for (const Value& operand : op.operands) {
                // Written back as text, which keeps the spelling of numbers: .2 stays .2 and +3
                // stays +3. Each operand is followed by a blank, the last one too.
                qv::io::pdf::writeValue(s.operands, operand);
                s.operands += ' ';
            }
        }
        seen.push_back(s);
        // The operation named stop is recorded before false is returned, so it is part of the
        // result, and the case containing it checks that both ways react alike to a callback that
        // returns false.
        return op.op != "stop";
    };
    QString error;
    const bool ok = plain ? ContentTokenizer::visitOperators(content, &colourOperandsOnly, keep, &error)
                          : ContentTokenizer::visitInPlace(content, keep, &error);
    return { seen, ok, error };
}

TEST(ContentTokenizerTest, VisitingOperatorsSeesWhatTheFullReadSees)
{
    // Plain content is split by the quick scan; the rest (comments, strings, dictionaries, references,
    // nested arrays, words that are values, inline images, damage) goes through the full read.
    const QByteArray cases[] = {
        "q 1 0 0 -1 0 842 cm\n/CSp cs 0.1 .2 +3 -4 scn 10 20 m 30 40 l h f\n<0015> Tj [1 <00 1F> /N]TJ Q",
        "[]0  d /Pat#20tern scn 12 0 Td <AB> Tj 1 2",
        "1 2 m % comment\n3 4 l S",
        "(a) Tj 1 2 m",
        "<< /A 1 >> BDC 1 0 0 1 scn EMC",
        "1 0 R scn",
        "[[1] 2] TJ 5 6 m",
        "true 1 scn null 2 m",
        "q BI /W 1 /H 1 ID x EI Q",
        "1 2 m ] Q",
        "<12 Tj",
        "<1G> Tj",
        "1 2 m stop 3 4 m",
        "",
    };
    // The tuples hold the operations, the success flag and the message, so damaged content has to
    // fail in the same way and after the same operations on both paths.
    for (const QByteArray& content : cases) {
        SCOPED_TRACE(content.toStdString());
        EXPECT_EQ(seenOperations(content, true), seenOperations(content, false));
    }
    // Equality alone would also hold if both paths were wrong together, so the first case is
    // checked against fixed results as well. Its eleven operators are q, cm, cs, scn, m, l, h, f,
    // Tj, TJ and Q, which puts scn at 3, m at 4 and Tj at 8.
    const auto [ops, ok, error] = seenOperations(cases[0], true);
    ASSERT_TRUE(ok);
    ASSERT_EQ(ops.size(), 11u);
    EXPECT_EQ(ops[3].operands, "0.1 .2 +3 -4 ");
    EXPECT_EQ(ops[4].operands, "10 20 ");
    EXPECT_EQ(cases[0].mid(ops[8].start, ops[8].end - ops[8].start), "<0015> Tj");
}

/// A catalog (1), a page tree (2), one page (3) and its content stream (4).
qv::test::HandMadePdf onePage(const QByteArray& streamObject)
{
    qv::test::HandMadePdf pdf;
    // The tests rely on these numbers: page 3, content 4, and additions from 5 up. The argument is
    // the whole body of object 4, with its dictionary and stream keywords, so a test can leave any
    // of it out or spoil it.
    pdf.objects = {
        { 1, "<< /Type /Catalog /Pages 2 0 R >>" },
        { 2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>" },
        { 3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Contents 4 0 R >>" },
        { 4, streamObject },
    };
    return pdf;
}

// What a whole read gave. The document is meaningful only if ok is true; otherwise error holds the
// message.
struct ParseOutcome
{
    bool ok = false;
    QString error;
    Document doc;
};

// Turns a value into text, so that values from two separately read documents can be compared, with
// readable output when they differ.
QByteArray written(const Value& value)
{
    QByteArray text;
    qv::io::pdf::writeValue(text, value);
    return text;
}

/// Reading the file on demand finds what reading it whole found: the same outcome, repairs and
/// trailer, no object held, and every object when asked for, and again once the source forgot it.
void expectTheSameOnDemand(const QByteArray& bytes, bool repair, const ParseOutcome& whole, const QString& damage)
{
    Document lazy;
    QString error;
    QString lazyDamage;
    const bool ok = qv::io::pdf::readPdfFileOnDemand(bytes, lazy, &error, repair, &lazyDamage);
    EXPECT_EQ(ok, whole.ok);
    EXPECT_EQ(error, whole.error);
    EXPECT_EQ(lazyDamage, damage);
    // After a failure only the message and the repair notes are compared; there is no document to
    // look into.
    if (!ok)
        return;
    // Checked before the first lookup, because it shows that opening the file did not already load
    // the objects.
    EXPECT_TRUE(lazy.objects.empty());
    EXPECT_EQ(lazy.nextNumber, whole.doc.nextNumber);
    EXPECT_EQ(lazy.version, whole.doc.version);
    EXPECT_EQ(written(lazy.trailer), written(whole.doc.trailer));
    // The second pass comes after forget, so it has to read the objects from the bytes again and
    // may not depend on what the first one left behind.
    for (int pass = 0; pass < 2; ++pass) {
        // Runs from 0 up to and including nextNumber, so numbers without an object are looked up
        // too, and both documents must return null for them.
        for (int number = 0; number <= whole.doc.nextNumber; ++number) {
            SCOPED_TRACE(number);
            const qv::io::pdf::IndirectObject* expected = whole.doc.object(number);
            // The const lookup is used on purpose: the other overload moves the object into the
            // document, as checked at the end, and would spoil the second pass.
            const qv::io::pdf::IndirectObject* read = std::as_const(lazy).object(number);
            // Has to end the helper on a mismatch, as the lines below dereference both pointers.
            // It leaves only this helper; the calling test carries on.
            ASSERT_EQ(read == nullptr, expected == nullptr);
            if (!read)
                continue;
            EXPECT_EQ(written(read->value), written(expected->value));
            EXPECT_EQ(read->isStream, expected->isStream);
            EXPECT_EQ(read->stream, expected->stream);
        }
        lazy.source->forget();
    }
    // An object asked for to be changed is taken from the source for good.
    if (whole.doc.objects.empty())
        return;
    const int first = whole.doc.objects.begin()->first;
    // The non-const lookup, which hands out an object that may be changed. After forget it must
    // still be in the document, or an edit made through the pointer would be lost.
    ASSERT_NE(lazy.object(first), nullptr);
    lazy.source->forget();
    EXPECT_EQ(lazy.objects.count(first), 1u);
    EXPECT_EQ(written(lazy.objects.at(first).value), written(whole.doc.objects.at(first).value));
}

/// The file read whole, and checked to read the same on demand.
ParseOutcome parse(const QByteArray& bytes, bool repair)
{
    // The document tests below call this rather than readPdfFile, so each of them covers both
    // readers. The damage text goes into the comparison and is not part of the outcome.
    ParseOutcome outcome;
    QString damage;
    outcome.ok = readPdfFile(bytes, outcome.doc, &outcome.error, repair, &damage);
    expectTheSameOnDemand(bytes, repair, outcome, damage);
    return outcome;
}

TEST(PdfDocumentParseTest, ReadsObjectsTrailerAndStreams)
{
    // The length of 5 counts "q Q" and the line end after it, so those two bytes belong to the
    // data here. The CR LF after the stream keyword is not counted.
    qv::test::HandMadePdf pdf = onePage("<< /Length 5 0 R >>\nstream\r\nq Q\r\nendstream");
    pdf.objects.push_back({ 5, "5" }); // the Length is an object read after the stream
    // Info points to an object 7 that does not exist. The strict read accepts this and keeps the
    // reference as it stands.
    pdf.trailer = "<< /Size 6 /Root 1 0 R /Info 7 0 R >>";
    const ParseOutcome r = parse(pdf.bytes(), false);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.doc.version, "1.7");
    EXPECT_EQ(r.doc.objects.size(), 5u);
    EXPECT_EQ(r.doc.nextNumber, 6);
    EXPECT_EQ(r.doc.rootNumber(), 1);
    EXPECT_EQ(r.doc.pages(), std::vector<int> { 3 });
    EXPECT_EQ(r.doc.pageContents(3), std::vector<int> { 4 });
    EXPECT_TRUE(r.doc.object(4)->isStream);
    EXPECT_EQ(r.doc.object(4)->stream, "q Q\r\n");
    EXPECT_FALSE(r.doc.object(3)->isStream);
    EXPECT_EQ(r.doc.trailer.get("Info")->objectNumber, 7);
}

TEST(PdfDocumentParseTest, StreamDataBeginsAfterTheLineEndOfTheKeyword)
{
    // One line end after the keyword is skipped, be it CR LF, LF or CR alone. The last two lengths
    // are present but unusable as a count: the strict read still succeeds with an empty stream,
    // unlike the lengths in the next test, which it refuses.
    const struct {
        QByteArray afterKeyword;
        QByteArray length;
        QByteArray data;
    } cases[] = {
        { "\r\n", "3", "abc" },
        { "\n", "3", "abc" },
        { "\r", "3", "abc" },
        { " ", "4", " abc" }, // a space belongs to the data
        { "\n", "12.5", "" }, // a length that is no integer cuts an empty stream
        { "\n", "6 0 R", "" }, // a Length that refers to a dictionary
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.afterKeyword.toStdString() + "/" + c.length.toStdString());
        qv::test::HandMadePdf pdf = onePage("<< /Length " + c.length + " >>\nstream" + c.afterKeyword + "abc\nendstream");
        // Added in all cases, though only the last one refers to it.
        pdf.objects.push_back({ 6, "<< /Not /ANumber >>" });
        const ParseOutcome r = parse(pdf.bytes(), false);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.doc.object(4)->stream, c.data);
    }
}

// The lengths tried are too long, negative, absent, a reference to an object that is not there,
// and a string. Repair looks for endstream instead and drops the line ends before it: "q Q" with
// two CR LF pairs behind it becomes "q Q".
TEST(PdfDocumentParseTest, AStreamOfUnknownLengthEndsBeforeEndstreamOnlyWithRepair)
{
    for (const QByteArray& length : { QByteArray("/Length 999999"), QByteArray("/Length -1"), QByteArray(""),
             QByteArray("/Length 8 0 R"), QByteArray("/Length (3)") }) {
        SCOPED_TRACE(length.toStdString());
        const QByteArray bytes = onePage("<< " + length + " >>\nstream\nq Q\r\n\r\nendstream").bytes();
        const ParseOutcome strict = parse(bytes, false);
        EXPECT_FALSE(strict.ok);
        EXPECT_EQ(strict.error, QStringLiteral("The PDF has a stream of unknown length."));
        const ParseOutcome repaired = parse(bytes, true);
        ASSERT_TRUE(repaired.ok) << repaired.error.toStdString();
        EXPECT_EQ(repaired.doc.object(4)->stream, "q Q");
    }
    // Without an endstream there is nothing to measure by, so repair fails with the same message.
    const ParseOutcome noEnd = parse(onePage("<< >>\nstream\nq Q").bytes(), true);
    EXPECT_FALSE(noEnd.ok);
    EXPECT_EQ(noEnd.error, QStringLiteral("The PDF has a stream of unknown length."));
}

TEST(PdfDocumentParseTest, AnUnreadableTableIsRebuiltByScanning)
{
    const QByteArray good = onePage("<< /Length 3 >>\nstream\nq Q\nendstream").bytes();
    // The search includes the line end before the word, as "startxref" ends in the same letters;
    // adding 1 steps over that line end.
    const qsizetype xref = good.lastIndexOf("\nxref\n") + 1;
    // Each replacement is as long as what it replaces, so the offsets in the file stay true and
    // only the named part is broken. In the fourth case, 5 is the length of "xref" and its line
    // end, which leads to the subsection header; in the last, 8 skips "trailer" and its line end.
    const struct {
        const char* what;
        QByteArray bytes;
    } damaged[] = {
        { "no startxref", good.left(good.lastIndexOf("startxref")) },
        { "offset past the end", good.left(good.lastIndexOf("startxref")) + "startxref\n99999\n%%EOF" },
        { "no xref at the offset", QByteArray(good).replace(xref, 4, "xreg") },
        { "a malformed subsection", QByteArray(good).replace(xref + 5, 3, "x 1") },
        { "no trailer dictionary", QByteArray(good).replace(good.lastIndexOf("trailer\n") + 8, 2, "[[") },
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        const ParseOutcome strict = parse(d.bytes, false);
        EXPECT_FALSE(strict.ok);
        EXPECT_EQ(strict.error, QStringLiteral("The PDF has no readable cross-reference table."));
        const ParseOutcome repaired = parse(d.bytes, true);
        ASSERT_TRUE(repaired.ok) << repaired.error.toStdString();
        EXPECT_EQ(repaired.doc.objects.size(), 4u);
        EXPECT_EQ(repaired.doc.pages(), std::vector<int> { 3 });
        EXPECT_EQ(repaired.doc.object(4)->stream, "q Q");
    }
    // A scan that finds no object at all is an error of its own, even with repair on.
    const ParseOutcome nothing = parse("%PDF-1.4\nno objects here\n", true);
    EXPECT_FALSE(nothing.ok);
    EXPECT_EQ(nothing.error, QStringLiteral("The PDF holds no objects."));
}

TEST(PdfDocumentParseTest, RepairTakesTheLastDefinitionAndFindsTheCatalogWithoutATrailer)
{
    QByteArray bytes = "%PDF-1.4\n"
                       "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                       "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n"
                       "5 0 obj\n(old)\nendobj\n"
                       "5 0 obj\n(new)\nendobj\n"
                       "garbage 7 obj is not an object\n";
    // Three objects are expected from four definitions, as the later object 5 replaces the
    // earlier. The last line has "7 obj" with a word where the object number should be, so the
    // scan must not count it. The root can only come from the object whose Type is Catalog.
    const ParseOutcome r = parse(bytes, true);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.doc.objects.size(), 3u);
    EXPECT_EQ(r.doc.object(5)->value.text, "new");
    EXPECT_EQ(r.doc.rootNumber(), 1);
    EXPECT_EQ(r.doc.version, "1.4");
}

TEST(PdfDocumentParseTest, AReadableTableWithAWrongOffsetFallsBackToTheScan)
{
    qv::test::HandMadePdf pdf = onePage("<< /Length 3 >>\nstream\nq Q\nendstream");
    std::vector<qint64> offsets;
    // This first call only collects where the objects start, in the order they were added:
    // position 1 is object 2 and position 2 is object 3.
    pdf.bytes(&offsets);
    // The first wrong offset leads to a well-formed object, only with number 2 instead of 3.
    // Reading must therefore compare the number in the object's header with the one in the table,
    // or it would return the page tree as the page.
    for (const qint64 wrong : { offsets[1], offsets[2] + 3, qint64(1) << 40 }) {
        SCOPED_TRACE(wrong);
        pdf.offsetOverrides = { { 3, wrong } }; // object 3's entry points at object 2, mid-object or nowhere
        const QByteArray bytes = pdf.bytes();
        const ParseOutcome strict = parse(bytes, false);
        EXPECT_FALSE(strict.ok);
        EXPECT_EQ(strict.error, QStringLiteral("The PDF has a bad object offset."));
        const ParseOutcome repaired = parse(bytes, true);
        ASSERT_TRUE(repaired.ok) << repaired.error.toStdString();
        EXPECT_EQ(repaired.doc.pages(), std::vector<int> { 3 });
        EXPECT_EQ(repaired.doc.object(3)->value.get("Type")->text, "Page");
    }
}

// Tables are followed from the newest to the older ones through Prev, and the first entry met for
// a number wins. That holds for free entries too: object 5 is freed by the update, so its older,
// usable entry must not bring it back.
TEST(PdfDocumentParseTest, AnIncrementalUpdateIsReadNewestEntryFirst)
{
    qv::test::HandMadePdf base = onePage("<< /Length 3 >>\nstream\nq Q\nendstream");
    base.objects.push_back({ 5, "(to be freed)" });
    QByteArray bytes = base.bytes();
    const qint64 firstTable = bytes.lastIndexOf("\nxref\n") + 1;
    // The update replaces the page tree with one of two pages, adds page 6 and frees object 5.
    const qint64 tree = bytes.size();
    bytes += "2 0 obj\n<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 2 >>\nendobj\n";
    const qint64 newPage = bytes.size();
    bytes += "6 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 20 20] >>\nendobj\n";
    const qint64 update = bytes.size();
    // Entries have a fixed width of 20 bytes: ten digits of offset, five of generation, a letter,
    // two blanks and CR LF. Hence the offsets are padded with zeros. The subsection "5 2" covers
    // the freed object 5 and the new page 6.
    bytes += "xref\n0 1\n0000000000 65535 f\r\n2 1\n" + QByteArray::number(tree).rightJustified(10, '0')
        + " 00000 n\r\n5 2\n0000000000 00001 f\r\n" + QByteArray::number(newPage).rightJustified(10, '0')
        + " 00000 n\r\ntrailer\n<< /Size 7 /Root 1 0 R /Prev " + QByteArray::number(firstTable)
        + " >>\nstartxref\n" + QByteArray::number(update) + "\n%%EOF\n";
    const ParseOutcome r = parse(bytes, false);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.doc.pages(), (std::vector<int> { 3, 6 }));
    EXPECT_EQ(r.doc.object(5), nullptr);
    EXPECT_NE(r.doc.object(4), nullptr); // from the older table
    EXPECT_EQ(r.doc.trailer.get("Size")->text, "7");

    // A Prev that points back at the newest table stops the walk instead of looping.
    QByteArray looping = bytes;
    looping.replace(looping.lastIndexOf("/Prev ") + 6, QByteArray::number(firstTable).size(),
        QByteArray::number(update).rightJustified(QByteArray::number(firstTable).size(), '0'));
    const ParseOutcome loop = parse(looping, false);
    ASSERT_TRUE(loop.ok) << loop.error.toStdString();
    // The older table is never reached now, so objects listed only there are missing, the catalog
    // among them. The read still succeeds with what the newest table lists.
    EXPECT_EQ(loop.doc.object(4), nullptr);
}

TEST(PdfDocumentParseTest, HostileTablesAreRefusedQuickly)
{
    const QByteArray body = onePage("<< /Length 3 >>\nstream\nq Q\nendstream").bytes();
    // Keeps the objects and cuts just before the table, so each table below starts at head.size(),
    // the offset that the tail gives after startxref.
    const QByteArray head = body.left(body.lastIndexOf("\nxref\n") + 1);
    const QByteArray tail = "trailer\n<< /Root 1 0 R >>\nstartxref\n" + QByteArray::number(head.size()) + "\n%%EOF\n";
    // The headers in turn count past the range of int, promise far more entries than the two that
    // follow, run from 8388607 on to 8388608, and start below zero. None may be taken at its word
    // for an allocation or a loop.
    for (const QByteArray& table : { QByteArray("xref\n2147483647 2\n"), QByteArray("xref\n0 2147483647\n"),
             QByteArray("xref\n8388607 2\n"), QByteArray("xref\n-1 1\n") }) {
        SCOPED_TRACE(table.toStdString());
        const ParseOutcome r = parse(head + table + "0000000009 00000 n\r\n0000000009 00000 n\r\n" + tail, false);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, QStringLiteral("The PDF has no readable cross-reference table."));
    }
}

TEST(PdfDocumentParseTest, ACrossReferenceStreamNeedsTheRepairScan)
{
    QByteArray bytes = "%PDF-1.5\n"
                       "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                       "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
    // The offset given after startxref leads to an object header rather than to the word xref,
    // which the strict read takes for a missing table.
    const qint64 xrefStream = bytes.size();
    bytes += "3 0 obj\n<< /Type /XRef /Size 4 /Root 1 0 R /W [1 2 1] /Length 0 >>\nstream\n\nendstream\nendobj\n";
    bytes += "startxref\n" + QByteArray::number(xrefStream) + "\n%%EOF\n";
    const ParseOutcome strict = parse(bytes, false);
    EXPECT_FALSE(strict.ok);
    EXPECT_EQ(strict.error, QStringLiteral("The PDF has no readable cross-reference table."));
    const ParseOutcome repaired = parse(bytes, true);
    ASSERT_TRUE(repaired.ok) << repaired.error.toStdString();
    // The scan counts the cross-reference stream as an ordinary object, next to the catalog and
    // the page tree.
    EXPECT_EQ(repaired.doc.objects.size(), 3u);
    EXPECT_EQ(repaired.doc.rootNumber(), 1);
}

// The table entry and the object header are in order, and only the value is malformed, by a
// closing bracket without an opener. The message therefore names the object instead of blaming the
// table or an offset.
TEST(PdfDocumentParseTest, AnObjectThatCannotBeReadNamesItsNumber)
{
    qv::test::HandMadePdf pdf = onePage("<< /Length 3 >>\nstream\nq Q\nendstream");
    pdf.objects.push_back({ 12, "<< /Broken ] >>" });
    const ParseOutcome r = parse(pdf.bytes(), false);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("Object 12 of the PDF could not be read."));
}

} // namespace
