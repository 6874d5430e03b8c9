#include "io/pdf/objects/FrozenObjects.h"
#include "io/pdf/objects/Serializer.h"
#include "io/pdf/parser/PdfParser.h"

#include "PdfTestSupport.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

using qv::io::pdf::Document;
using qv::io::pdf::Value;

QByteArray textOf(const Value& value)
{
    QByteArray out;
    qv::io::pdf::writeValue(out, value);
    return out;
}

TEST(SerializerTest, ValuesHaveTheirTextForms)
{
    Value dict = Value::dictionary();
    dict.set("Type", Value::name("Page"));
    dict.set("Kids", Value::array({ Value::reference(4), Value::integer(0) }));
    const struct {
        Value value;
        QByteArray text;
    } cases[] = {
        { Value(), "null" },
        { Value::boolean(false), "false" },
        { Value::number(-0.5), "-0.5" },
        { Value::string("", false), "()" },
        { Value::string("\\(\t\xE9", false), "(\\\\\\(\\011\\351)" },
        { Value::string("a)b\n\x7F", false), "(a\\)b\\012\\177)" },
        { Value::string("\x01\xAB", true), "<01AB>" },
        { Value::name("Page"), "/Page" },
        // Names keep any bytes: what is no regular printable byte, and '#', is written as #xx.
        { Value::name("Deep Red"), "/Deep#20Red" },
        { Value::name("A#B"), "/A#23B" },
        { Value::name("x(y)/z%"), "/x#28y#29#2Fz#25" },
        { Value::name("Caf\xE9"), "/Caf#E9" },
        { Value::name(""), "/" },
        { Value::array({}), "[]" },
        { Value::array({ Value::integer(1), Value::name("N"), Value::string("s") }), "[1 /N (s)]" },
        { Value::dictionary(), "<<\n>>" },
        { dict, "<<\n/Type /Page\n/Kids [4 0 R 0]\n>>" },
        { Value::reference(12), "12 0 R" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(textOf(c.value), c.text);
    }
    Value keyword;
    keyword.kind = Value::Keyword;
    keyword.text = "cm";
    EXPECT_EQ(textOf(keyword), "cm");
}

TEST(SerializerTest, NamesAndStringsSurviveARoundTrip)
{
    for (const QByteArray& bytes : { QByteArray("Deep Red"), QByteArray("A#20B"), QByteArray("\x01#\xFF/()<>", 8) }) {
        for (const Value& value : { Value::name(bytes), Value::string(bytes, false), Value::string(bytes, true) }) {
            const QByteArray text = textOf(value);
            qv::io::pdf::PdfParser parser(text);
            Value back;
            ASSERT_TRUE(parser.parseValue(back)) << text.toStdString();
            EXPECT_EQ(back.kind, value.kind);
            EXPECT_EQ(back.text, bytes) << text.toStdString();
        }
    }
}

/// A document whose reachable objects are numbered 3, 7 and 12, with an object only an unreachable
/// one refers to, and a stream whose Length is an indirect object.
Document sparseDocument()
{
    Document doc;
    Value catalog = Value::dictionary();
    catalog.set("Type", Value::name("Catalog"));
    catalog.set("Pages", Value::reference(7));
    Value pages = Value::dictionary();
    pages.set("Type", Value::name("Pages"));
    pages.set("Kids", Value::array({ Value::reference(12) }));
    pages.set("Count", Value::integer(1));
    Value page = Value::dictionary();
    page.set("Type", Value::name("Page"));
    page.set("Parent", Value::reference(7));
    page.set("MediaBox", Value::array({ Value::integer(0), Value::integer(0), Value::integer(100), Value::integer(50) }));
    page.set("Contents", Value::reference(13));
    page.set("Annots", Value::reference(99)); // no such object: written as null
    Value content = Value::dictionary();
    content.set("Length", Value::reference(14));
    doc.objects[3] = { catalog, {}, false };
    doc.objects[5] = { Value::array({ Value::reference(6) }), {}, false }; // unreachable
    doc.objects[6] = { Value::integer(1), {}, false }; // reached only from 5
    doc.objects[7] = { pages, {}, false };
    doc.objects[12] = { page, {}, false };
    doc.objects[13] = { content, "0 0 m 100 50 l S", true };
    doc.objects[14] = { Value::integer(999), {}, false }; // the stream's old Length
    Value trailer = Value::dictionary();
    trailer.set("Root", Value::reference(3));
    trailer.set("Size", Value::integer(15));
    doc.trailer = trailer;
    doc.nextNumber = 15;
    return doc;
}

TEST(SerializerTest, WritesOnlyReachableObjectsDenselyRenumbered)
{
    const Document doc = sparseDocument();
    const QByteArray written = doc.write("1.4", 0, QByteArray(), QByteArray());
    const QByteArray expected = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"
                                "1 0 obj\n<<\n/Type /Catalog\n/Pages 2 0 R\n>>\nendobj\n"
                                "2 0 obj\n<<\n/Type /Pages\n/Kids [3 0 R]\n/Count 1\n>>\nendobj\n"
                                "3 0 obj\n<<\n/Type /Page\n/Parent 2 0 R\n/MediaBox [0 0 100 50]\n/Contents 4 0 R"
                                "\n/Annots null\n>>\nendobj\n"
                                "4 0 obj\n<<\n/Length 16\n>>\nstream\n0 0 m 100 50 l S\nendstream\nendobj\n"
                                "xref\n0 5\n0000000000 65535 f\r\n"
                                "0000000015 00000 n\r\n"
                                "0000000064 00000 n\r\n"
                                "0000000121 00000 n\r\n"
                                "0000000220 00000 n\r\n"
                                "trailer\n<<\n/Size 5\n/Root 1 0 R\n>>\nstartxref\n286\n%%EOF\n";
    EXPECT_EQ(written, expected);
    EXPECT_EQ(doc.objects.size(), 7u); // the document itself is unchanged
    EXPECT_EQ(doc.objects.at(13).value.get("Length")->kind, Value::Reference);

    qv::test::PdfToolFolder tools;
    QByteArray report;
    EXPECT_TRUE(tools.qpdfAccepts(written, &report)) << report.toStdString();
}

TEST(SerializerTest, StreamLengthKeepsItsPlaceOrComesLast)
{
    Document doc;
    Value withLength = Value::dictionary();
    withLength.set("Length", Value::integer(0));
    withLength.set("Filter", Value::name("FlateDecode"));
    Value withoutLength = Value::dictionary();
    withoutLength.set("Subtype", Value::name("XML"));
    const QByteArray deflated = qv::io::pdf::flateCompress("abc");
    const int a = doc.add(withLength, deflated, true);
    const int b = doc.add(withoutLength, "xyz", true);
    const int empty = doc.add(Value::dictionary(), {}, true);
    Value catalog = Value::dictionary();
    catalog.set("Type", Value::name("Catalog"));
    catalog.set("Items", Value::array({ Value::reference(a), Value::reference(b), Value::reference(empty) }));
    doc.trailer = Value::dictionary();
    doc.trailer.set("Root", Value::reference(doc.add(catalog)));
    const QByteArray written = doc.write("1.7", 0, {}, {});
    const QByteArray header = "1 0 obj\n<<\n/Length " + QByteArray::number(deflated.size())
        + "\n/Filter /FlateDecode\n>>\nstream\n";
    EXPECT_TRUE(written.contains(header));
    EXPECT_TRUE(written.contains("2 0 obj\n<<\n/Subtype /XML\n/Length 3\n>>\nstream\nxyz\nendstream"));
    EXPECT_TRUE(written.contains("3 0 obj\n<<\n/Length 0\n>>\nstream\n\nendstream"));
}

TEST(SerializerTest, FreeingObjectsOfManyMegabytesWritesTheSameFile)
{
    // Streams of some MiB each, so the freed memory is handed back between them while the file grows,
    // and an object no other names, which is not written but freed all the same.
    Document doc;
    std::vector<Value> items;
    for (int i = 0; i < 5; ++i)
        items.push_back(Value::reference(doc.add(Value::dictionary(), QByteArray(3 << 19, char('a' + i)), true)));
    Value catalog = Value::dictionary();
    catalog.set("Type", Value::name("Catalog"));
    catalog.set("Items", Value::array(std::move(items)));
    doc.trailer = Value::dictionary();
    doc.trailer.set("Root", Value::reference(doc.add(catalog)));
    doc.add(Value::dictionary(), "unreachable", true);
    const QByteArray written = doc.write("1.7", 0, {}, {});
    EXPECT_EQ(doc.writeFreeingObjects("1.7", 0, {}, {}), written);
    EXPECT_TRUE(doc.objects.empty());
    const QByteArray last = QByteArray("5 0 obj\n<<\n/Length 1572864\n>>\nstream\n") + QByteArray(3 << 19, 'e')
        + QByteArray("\nendstream");
    EXPECT_TRUE(written.contains(last));
}

TEST(SerializerTest, SpilledStreamsAndAFileHandedOverInPartsWriteTheSameFile)
{
    // Streams in memory and in a spill, stored from several threads, of more than a part of the file
    // each, so that the file reaches the sink in several parts, stream bytes split between them.
    const auto spill = qv::io::pdf::StreamSpill::create();
    ASSERT_TRUE(spill);
    std::vector<std::optional<qv::io::pdf::SpilledStream>> spilled(6);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < spilled.size(); ++i)
        threads.emplace_back([&, i] { spilled[i] = spill->store(QByteArray(300 << 10, char('a' + i))); });
    for (std::thread& thread : threads)
        thread.join();
    Document inMemory;
    Document inSpill;
    std::vector<Value> items;
    for (size_t i = 0; i < spilled.size(); ++i) {
        ASSERT_TRUE(spilled[i]);
        const QByteArray bytes(300 << 10, char('a' + i));
        items.push_back(Value::reference(inMemory.add(Value::dictionary(), bytes, true)));
        const int number = inSpill.add(Value::dictionary(), i % 2 == 0 ? QByteArray() : bytes, true);
        if (i % 2 == 0)
            inSpill.spilledStreams[number] = *spilled[i];
    }
    Value catalog = Value::dictionary();
    catalog.set("Type", Value::name("Catalog"));
    catalog.set("Items", Value::array(std::move(items)));
    for (Document* doc : { &inMemory, &inSpill }) {
        doc->trailer = Value::dictionary();
        doc->trailer.set("Root", Value::reference(doc->add(catalog)));
    }
    EXPECT_EQ(inSpill.write("1.7", 0, "0123456789abcdef", "fedcba9876543210"),
        inMemory.write("1.7", 0, "0123456789abcdef", "fedcba9876543210"));
    // Renumbered, the spilled bytes move with their object.
    for (Document* doc : { &inMemory, &inSpill })
        doc->renumber({ { 1, 2 }, { 2, 1 } });
    const QByteArray expected = inMemory.write("1.7", 0, "0123456789abcdef", "fedcba9876543210");
    EXPECT_EQ(inSpill.write("1.7", 0, "0123456789abcdef", "fedcba9876543210"), expected);

    std::vector<QByteArray> parts;
    qint64 size = 0;
    EXPECT_TRUE(inSpill.writeFreeingObjectsTo(
        [&](const QByteArray& part) {
            parts.push_back(part);
            return true;
        },
        "1.7", 0, "0123456789abcdef", "fedcba9876543210", &size));
    EXPECT_GT(parts.size(), size_t(2));
    QByteArray joined;
    for (const QByteArray& part : parts)
        joined += part;
    EXPECT_EQ(joined, expected);
    EXPECT_EQ(size, expected.size());
    EXPECT_TRUE(inSpill.objects.empty());
    EXPECT_TRUE(inSpill.spilledStreams.empty());

    // A sink that refuses a part stops the write.
    int calls = 0;
    EXPECT_FALSE(inMemory.writeFreeingObjectsTo([&](const QByteArray&) { return ++calls < 2; }, "1.7", 0, {}, {}));
    EXPECT_EQ(calls, 2);
}

TEST(SerializerTest, FrozenObjectsWriteTheSameFileAndComeBackWhenChanged)
{
    // Every kind of value, and more objects than the writer reads from a source between two times it
    // lets it forget them; a value nested past what the parser reads back stays where it is.
    Value tricky = Value::dictionary();
    tricky.set("Name", Value::name("A b#(c)/\xE9"));
    tricky.set("Literal", Value::string("(a\\b)\r\n\x01\xFF"));
    tricky.set("Hex", Value::string("\x00\x10zz", true));
    tricky.set("Numbers", Value::array({ Value::integer(-3), Value::number(0.125), Value::boolean(true), Value() }));
    tricky.set("Name", Value::name("Again")); // replaces the first
    tricky.entries.emplace_back("Dup", Value::integer(1));
    tricky.entries.emplace_back("Dup", Value::integer(2));
    Value deep = Value::integer(1);
    for (int i = 0; i < qv::io::pdf::kMaxValueNesting + 5; ++i)
        deep = Value::array({ std::move(deep) });

    const auto build = [&](Document& doc) {
        std::vector<Value> kids;
        for (int i = 0; i < 600; ++i) {
            Value page = tricky;
            page.set("Index", Value::integer(i));
            page.set("Self", Value::reference(doc.nextNumber));
            // Every tenth a stream, one of them empty, their bytes with what ends a stream's syntax.
            if (i % 10 == 0)
                kids.push_back(Value::reference(
                    doc.add(page, i == 0 ? QByteArray() : QByteArray("q\nendstream\nendobj ") + QByteArray::number(i), true)));
            else
                kids.push_back(Value::reference(doc.add(page)));
        }
        Value catalog = Value::dictionary();
        catalog.set("Kids", Value::array(std::move(kids)));
        catalog.set("Deep", Value::reference(doc.add(deep)));
        doc.trailer = Value::dictionary();
        doc.trailer.set("Root", Value::reference(doc.add(catalog)));
    };
    Document whole;
    build(whole);
    const QByteArray expected = whole.write("1.7", 0, {}, {});
    whole.object(7)->value.set("Changed", Value::boolean(true));
    whole.object(11)->stream = "changed";
    const QByteArray changed = whole.write("1.7", 0, {}, {});
    // Kept in memory, and in a spill on disk.
    for (const bool spilled : { false, true }) {
        SCOPED_TRACE(spilled);
        Document frozen;
        build(frozen);
        // Sorted by the tenth their index falls in.
        const auto tenth = [](const Value& value) {
            const Value* index = value.get("Index");
            return quint8(index ? 1 << (index->text.toInt() / 100) : 0);
        };
        const auto source = std::make_shared<qv::io::pdf::FrozenObjects>(
            spilled ? qv::io::pdf::StreamSpill::create() : nullptr, tenth);
        frozen.source = source;
        for (int number = 1; number < frozen.nextNumber - 2; ++number)
            EXPECT_TRUE(source->freeze(frozen, number));
        EXPECT_FALSE(source->freeze(frozen, frozen.nextNumber - 2)); // the deep value
        EXPECT_EQ(frozen.objects.size(), 2u);
        // Objects 101 to 200 hold the indexes 100 to 199; each refers to itself.
        const std::vector<int> second = source->numbersOfKinds(2);
        ASSERT_EQ(second.size(), 100u);
        EXPECT_EQ(second.front(), 101);
        EXPECT_EQ(source->numbersOfKinds(2 | 4).size(), 200u);
        EXPECT_EQ(source->numbersReferringWithin(150, 152), (std::vector<int> { 150, 151, 152 }));
        EXPECT_EQ(frozen.write("1.7", 0, {}, {}), expected);
        EXPECT_EQ(frozen.objects.size(), 2u); // looked at, not taken
        ASSERT_TRUE(std::as_const(frozen).object(11));
        EXPECT_TRUE(std::as_const(frozen).object(11)->isStream);
        EXPECT_EQ(std::as_const(frozen).object(11)->stream, "q\nendstream\nendobj 10");

        // A change is made to the object taken back, and written; one frozen again is read as it was
        // frozen last.
        frozen.object(7)->value.set("Changed", Value::boolean(true));
        frozen.object(11)->stream = "changed";
        EXPECT_TRUE(source->freeze(frozen, 11));
        source->forget();
        EXPECT_EQ(frozen.objects.count(7), 1u);
        EXPECT_EQ(source->numbers().size(), 599u);
        EXPECT_EQ(frozen.writeFreeingObjects("1.7", 0, {}, {}), changed);
        EXPECT_TRUE(source->numbers().empty()); // each taken as it was written
    }
}

TEST(SerializerTest, FrozenObjectsTellWhatTheyReferToOnceWrittenWithoutBeingRead)
{
    // A stream whose Length is an object of its own, which the file does not keep (the length is
    // written as a number), and an object nothing reaches.
    const auto build = [](Document& doc) {
        const int length = doc.add(Value::integer(4));
        const int resources = doc.add(Value::dictionary());
        Value dictionary = Value::dictionary();
        dictionary.set("Length", Value::reference(length));
        dictionary.set("Resources", Value::reference(resources));
        const int stream = doc.add(dictionary, "data", true);
        Value unreached = Value::dictionary();
        unreached.set("Resources", Value::reference(resources));
        doc.add(unreached);
        Value catalog = Value::dictionary();
        catalog.set("Contents", Value::reference(stream));
        doc.trailer = Value::dictionary();
        doc.trailer.set("Root", Value::reference(doc.add(catalog)));
    };
    Document whole;
    build(whole);
    const QByteArray expected = whole.write("1.7", 0, {}, {});
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(expected.count(" 0 obj"), 3); // the catalog, the stream and its resources

    Document frozen;
    build(frozen);
    const auto source = std::make_shared<qv::io::pdf::FrozenObjects>(qv::io::pdf::StreamSpill::create());
    frozen.source = source;
    for (int number = 1; number < frozen.nextNumber; ++number)
        ASSERT_TRUE(source->freeze(frozen, number));
    std::vector<int> references { 99 };
    EXPECT_TRUE(source->writtenReferencesOf(3, references));
    EXPECT_EQ(references, (std::vector<int> { 99, 2 })); // appended, the Length left out
    EXPECT_FALSE(source->writtenReferencesOf(6, references)); // no such object
    EXPECT_EQ(frozen.write("1.7", 0, {}, {}), expected);
    // Taken back to be changed, it is the document's: the source no longer answers for it.
    frozen.object(3)->value.set("Changed", Value::boolean(true));
    EXPECT_FALSE(source->writtenReferencesOf(3, references));
    EXPECT_EQ(references.size(), 2u);
    EXPECT_NE(frozen.write("1.7", 0, {}, {}), expected);
}

TEST(SerializerTest, FrozenObjectsThatCannotBeReadBackWriteNoFileAndStayHeld)
{
    // A spill that takes the objects but gives nothing back: looking missing, the page would be left
    // out and its references written as null, a wrong file with no error.
    Document doc = sparseDocument();
    std::shared_ptr<qv::io::pdf::FrozenObjects> source;
    ASSERT_TRUE(qv::test::makeNewSpillsUnreadable([&] {
        source = std::make_shared<qv::io::pdf::FrozenObjects>(qv::io::pdf::StreamSpill::create());
    }));
    doc.source = source;
    ASSERT_TRUE(source->freeze(doc, 12)); // the page
    EXPECT_FALSE(source->readFailed());

    EXPECT_TRUE(doc.write("1.4", 0, {}, {}).isEmpty());
    EXPECT_TRUE(source->readFailed());
    bool handedOver = false;
    EXPECT_FALSE(doc.writeFreeingObjectsTo([&](const QByteArray&) { return handedOver = true; }, "1.4", 0, {}, {}));
    EXPECT_FALSE(handedOver);
    // Not dropped as if it were taken: the source still holds what it could not read.
    EXPECT_TRUE(source->takeReferringTo({ 7 }).empty());
    EXPECT_EQ(source->numbers(), std::vector<int> { 12 });
}

TEST(SerializerTest, TrailerNamesInfoAndIdOnlyWhenGiven)
{
    Document doc = sparseDocument();
    Value info = Value::dictionary();
    info.set("Producer", Value::textString(QStringLiteral("Test")));
    const int infoNumber = doc.add(info); // referred to by nothing but the trailer

    const QByteArray withInfo = doc.write("1.6", infoNumber, QByteArray(16, '\xAB'), QByteArray(16, '\x01'));
    EXPECT_TRUE(withInfo.contains("5 0 obj\n<<\n/Producer (Test)\n>>\nendobj\n"));
    const QByteArray trailer = "trailer\n<<\n/Size 6\n/Root 1 0 R\n/Info 5 0 R\n/ID [<" + QByteArray("AB").repeated(16)
        + "> <" + QByteArray("01").repeated(16) + ">]\n>>";
    EXPECT_TRUE(withInfo.contains(trailer));

    const QByteArray missingInfo = doc.write("1.6", 77, {}, {});
    EXPECT_FALSE(missingInfo.contains("/Info"));
    EXPECT_FALSE(missingInfo.contains("/ID"));

    qv::test::PdfToolFolder tools;
    QByteArray report;
    EXPECT_TRUE(tools.qpdfAccepts(withInfo, &report)) << report.toStdString();

}

TEST(SerializerTest, ADocumentWithoutCatalogIsNoFile)
{
    // No file is written rather than one whose trailer names no catalog: empty, without a Root, or
    // with a Root that names no object.
    EXPECT_TRUE(Document().write("1.4", 0, {}, {}).isEmpty());
    Document doc = sparseDocument();
    const int info = doc.add(Value::dictionary());
    doc.trailer.remove("Root");
    EXPECT_TRUE(doc.write("1.4", info, {}, {}).isEmpty());
    doc.trailer.set("Root", Value::reference(99));
    EXPECT_TRUE(doc.write("1.4", info, {}, {}).isEmpty());
}

TEST(SerializerTest, DatesCarryTheirOffsetFromUtc)
{
    const QDate date(2024, 3, 5);
    const QTime time(7, 8, 9);
    const struct {
        int offsetSeconds;
        const char* pdf;
        const char* xmp;
    } cases[] = {
        { 3600, "D:20240305070809+01'00'", "2024-03-05T07:08:09+01:00" },
        { -(5 * 3600 + 30 * 60), "D:20240305070809-05'30'", "2024-03-05T07:08:09-05:30" },
        { 0, "D:20240305070809+00'00'", "2024-03-05T07:08:09+00:00" },
        { 13 * 3600 + 45 * 60, "D:20240305070809+13'45'", "2024-03-05T07:08:09+13:45" },
    };
    for (const auto& c : cases) {
        const QDateTime at(date, time, QTimeZone::fromSecondsAheadOfUtc(c.offsetSeconds));
        EXPECT_EQ(qv::io::pdf::pdfDate(at), QString::fromLatin1(c.pdf));
        EXPECT_EQ(qv::io::pdf::xmpDate(at), QString::fromLatin1(c.xmp));
    }
}

} // namespace
