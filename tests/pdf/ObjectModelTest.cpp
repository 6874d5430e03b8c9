/*
 * Checks the in-memory PDF object model: how values are built and written as text, and how a
 * document resolves references, walks its page tree, decodes streams and renumbers objects. Small
 * documents are built by hand with add(), which hands out numbers from 1 upward, so literal
 * references such as reference(2) hold only while the add() calls keep their order. The
 * renumbering tests also attach a source that holds objects outside doc.objects, and check which
 * of them end up in memory.
 */
#include "io/pdf/objects/Document.h"
#include "io/pdf/objects/FrozenObjects.h"
#include "io/pdf/objects/ObjectNumberSet.h"
#include "io/pdf/parser/FileReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

namespace {

using qv::io::pdf::Document;
using qv::io::pdf::IndirectObject;
using qv::io::pdf::Value;

// Appends the entries as given, without looking for a key already there, so a test can build a
// dictionary with the same key twice.
Value dictWith(std::initializer_list<std::pair<const char*, Value>> entries)
{
    Value d = Value::dictionary();
    for (const auto& [key, value] : entries)
        d.entries.emplace_back(key, value);
    return d;
}

TEST(FormatNumberTest, WritesIntegersAndAtMostSixDecimals)
{
    // Rounding happens at the sixth decimal and trailing zeros go: 0.1234567 becomes 0.123457, and
    // 2.9999999999 becomes 3 with no point. A small negative that rounds to nothing loses its sign
    // too. NaN and the infinities have no PDF spelling and come out as 0.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        { 3.0000000001, "3" },
        { 2.9999999999, "3" },
        { 1.5, "1.5" },
        { 0.1234567, "0.123457" },
        { -0.0000001, "0" },
        { -0.25, "-0.25" },
        { 100, "100" },
        { -100, "-100" },
        { 0, "0" },
        { 1e15, "1000000000000000" },
        { 612.000001, "612.000001" },
        { std::nan(""), "0" },
        { std::numeric_limits<double>::infinity(), "0" },
        { -std::numeric_limits<double>::infinity(), "0" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(qv::io::pdf::formatNumber(c.value), QByteArray(c.text));
    }
    EXPECT_EQ(Value::number(0.5).text, "0.5");
    EXPECT_EQ(Value::integer(-42).text, "-42");
}

TEST(ValueTest, TextStringsAreLatin1OrUtf16WithAByteOrderMark)
{
    const Value cafe = Value::textString(QStringLiteral("Caf\u00e9"));
    EXPECT_TRUE(cafe.hex);
    // The length is passed because the zero high bytes would end the literal early: two bytes of
    // mark and two for each of four characters make 10.
    EXPECT_EQ(cafe.text, QByteArray("\xFE\xFF\x00\x43\x00\x61\x00\x66\x00\xE9", 10));
    EXPECT_EQ(cafe.toText(), QStringLiteral("Caf\u00e9"));

    const Value plain = Value::textString(QStringLiteral("Cafe"));
    EXPECT_FALSE(plain.hex);
    EXPECT_EQ(plain.text, "Cafe");
    EXPECT_EQ(plain.toText(), QStringLiteral("Cafe"));

    const Value tab = Value::textString(QStringLiteral("a\tb")); // a control character is not printable ASCII
    EXPECT_TRUE(tab.hex);
    const Value emoji = Value::textString(QStringLiteral("\U0001F600")); // a surrogate pair as its two units
    // U+1F600 less 0x10000 is 0xF600; its upper ten bits give D83D and its lower ten DE00, so the
    // mark and two units take 6 bytes.
    EXPECT_EQ(emoji.text, QByteArray("\xFE\xFF\xD8\x3D\xDE\x00", 6));
    EXPECT_EQ(emoji.toText(), QStringLiteral("\U0001F600"));

    EXPECT_EQ(Value::textString(QString()).text, QByteArray());
    EXPECT_FALSE(Value::textString(QString()).hex);
    EXPECT_EQ(Value::string("\xFE\xFF").toText(), QString());
    EXPECT_EQ(Value::string(QByteArray("\xFE\xFF\x00\x41\x00", 5)).toText(), QStringLiteral("A")); // odd last byte ignored
    EXPECT_EQ(Value::string("Gr\xFC\xDF").toText(), QStringLiteral("Gr\u00fc\u00df"));
    EXPECT_EQ(Value::name("Cafe").toText(), QString());
}

TEST(ValueTest, DictionaryEntriesAreFoundSetAndRemovedByTheirFirstKey)
{
    // Type stands twice to show the rule for duplicates: get() answers with the first entry, set()
    // replaces that one in place and leaves the later one, and set() with a new key appends.
    Value d = dictWith({ { "Type", Value::name("A") }, { "Size", Value::integer(1) }, { "Type", Value::name("B") } });
    ASSERT_NE(d.get("Type"), nullptr);
    EXPECT_EQ(d.get("Type")->text, "A");
    EXPECT_EQ(d.get("Missing"), nullptr);
    EXPECT_EQ(Value::integer(3).get("Type"), nullptr);

    d.set("Type", Value::name("C"));
    ASSERT_EQ(d.entries.size(), 3u);
    EXPECT_EQ(d.entries[0].second.text, "C");
    EXPECT_EQ(d.entries[2].second.text, "B");
    d.set("New", Value::boolean(true));
    EXPECT_EQ(d.entries.back().first, "New");

    // Only the first Type goes, so the one behind it comes into view: a single remove() does not
    // guarantee that the key is gone.
    d.remove("Type");
    ASSERT_EQ(d.entries.size(), 3u);
    EXPECT_EQ(d.entries[0].first, "Size");
    EXPECT_EQ(d.get("Type")->text, "B");
    d.remove("Absent");
    EXPECT_EQ(d.entries.size(), 3u);

    EXPECT_TRUE(Value::array({ Value::integer(0), Value::number(1.5) }).isNumberArray(2));
    EXPECT_FALSE(Value::array({ Value::integer(0), Value::name("x") }).isNumberArray(2));
    EXPECT_FALSE(Value::array({ Value::integer(0) }).isNumberArray(2));
}

TEST(DocumentTest, ReferenceChainsResolveUpToSixtyFourHops)
{
    Document doc;
    const int last = doc.add(Value::integer(7));
    // The integer is object 1, and each round adds a reference to the object before it. The 63
    // stored references and start itself make 64 hops; longer goes through one more stored
    // reference and resolves to null.
    int head = last;
    for (int i = 0; i < 63; ++i)
        head = doc.add(Value::reference(head));
    Value start = Value::reference(head); // 64 references in a row
    ASSERT_NE(doc.resolve(&start), nullptr);
    EXPECT_EQ(doc.resolve(&start)->text, "7");
    Value longer = Value::reference(doc.add(Value::reference(head))); // 65
    EXPECT_EQ(doc.resolve(&longer), nullptr);

    Value missing = Value::reference(999);
    EXPECT_EQ(doc.resolve(&missing), nullptr);
    EXPECT_EQ(doc.resolve(nullptr), nullptr);
    const Value number = Value::integer(3);
    EXPECT_EQ(doc.resolve(&number), &number);

    // nextNumber is read before add() uses it, so the object below holds a reference to its own
    // number, and following it has to end in null instead of running on.
    Value loop = Value::reference(doc.nextNumber);
    doc.add(Value::reference(doc.nextNumber)); // refers to itself
    EXPECT_EQ(doc.resolve(&loop), nullptr);
    EXPECT_EQ(doc.nextNumber, 67);
}

/// A catalog at 1 whose page tree root is 2.
Document documentWithTree(const Value& treeRoot)
{
    // The trailer and the catalog refer by literal number, so the catalog has to be added first
    // and the tree root second. Objects a test adds afterwards start at 3.
    Document doc;
    doc.add(dictWith({ { "Type", Value::name("Catalog") }, { "Pages", Value::reference(2) } }));
    doc.add(treeRoot);
    doc.trailer = dictWith({ { "Root", Value::reference(1) } });
    return doc;
}

Value page() { return dictWith({ { "Type", Value::name("Page") } }); }

Value node(std::vector<Value> kids) { return dictWith({ { "Kids", Value::array(std::move(kids)) } }); }

TEST(DocumentTest, PageTreeIsWalkedInOrderAndEachNodeOnce)
{
    // 2 -> [3, 4 (array held in 5), 6 (no Type, no Kids)]; 4 -> [7, 3 again, 2 itself, /Name]
    Document doc = documentWithTree(node({ Value::reference(3), Value::reference(4), Value::reference(6) }));
    doc.add(page()); // 3
    doc.add(dictWith({ { "Type", Value::name("Pages") }, { "Kids", Value::reference(5) } })); // 4
    doc.add(Value::array({ Value::reference(7), Value::reference(3), Value::reference(2), Value::name("x") })); // 5
    doc.add(Value::dictionary()); // 6
    doc.add(page()); // 7
    EXPECT_EQ(doc.rootNumber(), 1);
    // Kids are followed into 4 before 6, and the array in 5 is read through its reference. On the
    // way 3 and 2 turn up again and are skipped, the name is no reference, and 6 has nothing that
    // makes it a page or a node, which leaves 3 and 7.
    EXPECT_EQ(doc.pages(), (std::vector<int> { 3, 7 }));

    // A node that repeats the same subtree many times over is still walked once per node.
    Document wide = documentWithTree(node({ Value::reference(3), Value::reference(3) }));
    // Nodes 2 to 39 each name the next one twice. A walk that did not remember its nodes would
    // reach page 40 along 2 to the 38th paths and not end in any useful time.
    for (int level = 3; level < 40; ++level)
        wide.add(node({ Value::reference(level + 1), Value::reference(level + 1) }));
    wide.add(page());
    EXPECT_EQ(wide.pages(), (std::vector<int> { 40 }));

    // An object held under 0, which names none, is never walked: it could not be marked as walked,
    // and one that names itself twice would be walked twice more each level down. The hook counts
    // the nodes read before each.
    Document zero = documentWithTree(node({ Value::reference(0), Value::reference(3) }));
    // add() hands out numbers from 1, so object 0 is put into the map directly; nextNumber does
    // not change and the page still becomes 3.
    zero.objects[0].value = node({ Value::reference(0), Value::reference(0) });
    zero.add(page()); // 3
    std::vector<size_t> counts;
    EXPECT_EQ(zero.pages([&](size_t nodesRead) { counts.push_back(nodesRead); }), (std::vector<int> { 3 }));
    // The hook runs before node 2 with 0 read and before page 3 with 1 read; a call for object 0
    // would show as a further count.
    EXPECT_EQ(counts, (std::vector<size_t> { 0, 1 }));

    Document noRoot = doc;
    noRoot.trailer = Value::dictionary();
    EXPECT_EQ(noRoot.rootNumber(), 0);
    EXPECT_TRUE(noRoot.pages().empty());
}

TEST(DocumentTest, PageTreeEndsSixtyFourLevelsDown)
{
    // The leaf sits depth levels below the tree root; at depth 0 the page is itself the root. A
    // node is added under nextNumber and refers to the number after it, so at depth 64 the nodes
    // are 2 to 65 and the leaf is 66. One level deeper, the page is left out of the list.
    for (const int depth : { 0, 64, 65 }) {
        Document doc;
        doc.add(dictWith({ { "Type", Value::name("Catalog") }, { "Pages", Value::reference(2) } }));
        doc.trailer = dictWith({ { "Root", Value::reference(1) } });
        for (int level = 0; level < depth; ++level)
            doc.add(node({ Value::reference(doc.nextNumber + 1) }));
        const int leaf = doc.add(page());
        SCOPED_TRACE(depth);
        EXPECT_EQ(doc.pages(), depth <= 64 ? std::vector<int> { leaf } : std::vector<int> {});
    }
}

TEST(ObjectNumberSetTest, MarksEachNumberOnceAndListsThemAscending)
{
    qv::io::pdf::ObjectNumberSet set;
    // The numbers come unordered and with repeats, and insert() tells whether the number was new:
    // the second 70 and the second 3 return false, as do 0 and -5, which are no object numbers.
    // That leaves 1, 3, 70 and 200.
    const struct {
        int number;
        bool added;
    } inserts[] = { { 70, true }, { 3, true }, { 70, false }, { 1, true }, { 0, false }, { -5, false },
        { 200, true }, { 3, false } };
    for (const auto& insert : inserts)
        EXPECT_EQ(set.insert(insert.number), insert.added) << insert.number;
    // Marked whether added first or again; a number below 1 never.
    for (const auto& insert : inserts)
        EXPECT_EQ(set.contains(insert.number), insert.number >= 1) << insert.number;
    EXPECT_EQ(set.size(), 4u);
    EXPECT_EQ(set.ascending(), (std::vector<int> { 1, 3, 70, 200 }));
    for (const int number : { 2, 69, 71, 199, 201 })
        EXPECT_FALSE(set.contains(number)) << number;
    EXPECT_TRUE(qv::io::pdf::ObjectNumberSet().ascending().empty());
}

TEST(DocumentTest, PageContentsFollowReferencesToArraysButNotToStreams)
{
    Document doc;
    const int stream = doc.add(Value::dictionary(), "q Q", true);
    const int array = doc.add(Value::array({ Value::reference(stream), Value::integer(3), Value::reference(9) }));
    const int viaArray = doc.add(dictWith({ { "Contents", Value::reference(array) } }));
    const int viaStream = doc.add(dictWith({ { "Contents", Value::reference(stream) } }));
    const int direct = doc.add(dictWith({ { "Contents", Value::array({ Value::reference(stream) }) } }));
    const int missing = doc.add(dictWith({ { "Contents", Value::reference(77) } }));
    const int none = doc.add(Value::dictionary());
    // The integer in the array is passed over, but 9 is kept although no object has that number,
    // as is 77 below: pageContents() reports the references it finds, and a caller has to check
    // that the object exists.
    EXPECT_EQ(doc.pageContents(viaArray), (std::vector<int> { stream, 9 }));
    EXPECT_EQ(doc.pageContents(viaStream), (std::vector<int> { stream }));
    EXPECT_EQ(doc.pageContents(direct), (std::vector<int> { stream }));
    EXPECT_EQ(doc.pageContents(missing), (std::vector<int> { 77 }));
    EXPECT_TRUE(doc.pageContents(none).empty());
    EXPECT_TRUE(doc.pageContents(500).empty());
}

TEST(DocumentTest, StreamsDecodeWithoutAFilterOrWithFlateAlone)
{
    const QByteArray content = QByteArray("0 0 m 10 10 l S\n").repeated(100);
    const QByteArray packed = qv::io::pdf::flateCompress(content);
    ASSERT_LT(packed.size(), content.size());
    // A compressed stream holds no more than its own bytes: the export keeps one for every page.
    EXPECT_LT(packed.capacity(), content.size() / 4);
    Document doc;
    const int filterObject = doc.add(Value::name("FlateDecode"));
    // A reference to an object that does not exist counts as no filter, and empty data under
    // FlateDecode decodes to empty data. A list that goes on after FlateDecode is refused as a
    // whole rather than decoded halfway, and truncated or foreign data fails too.
    const struct {
        Value filter; // Null: no Filter entry
        QByteArray stored;
        bool ok;
        QByteArray decoded;
    } cases[] = {
        { Value(), "raw bytes", true, "raw bytes" },
        { Value::array({}), "raw bytes", true, "raw bytes" },
        { Value::reference(404), "raw bytes", true, "raw bytes" },
        { Value::name("FlateDecode"), packed, true, content },
        { Value::array({ Value::name("FlateDecode") }), packed, true, content },
        { Value::reference(filterObject), packed, true, content },
        { Value::name("FlateDecode"), QByteArray(), true, QByteArray() },
        { Value::array({ Value::name("FlateDecode"), Value::name("DCTDecode") }), packed, false, {} },
        { Value::name("DCTDecode"), packed, false, {} },
        { Value::name("FlateDecode"), packed.left(packed.size() / 2), false, {} },
        { Value::name("FlateDecode"), "not zlib", false, {} },
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(index++);
        IndirectObject obj { Value::dictionary(), c.stored, true };
        if (!c.filter.isNull())
            obj.value.set("Filter", c.filter);
        // The preset shows that a failed decode leaves the caller's buffer alone, so a caller must
        // go by the return value and not by what out holds.
        QByteArray out = "untouched";
        EXPECT_EQ(doc.decodedStream(obj, out), c.ok);
        EXPECT_EQ(out, c.ok ? c.decoded : QByteArray("untouched"));
    }
}

TEST(DocumentTest, AStreamThatInflatesPastTheLimitIsRefused)
{
    // 8 MiB of zeros pack into 8 KB; a decoder that grows its output by a size hint until the data
    // fits takes such a stream (scaled up) to gigabytes.
    const QByteArray bomb = qv::io::pdf::flateCompress(QByteArray(8 << 20, '\0'));
    const IndirectObject obj { dictWith({ { "Filter", Value::name("FlateDecode") } }), bomb, true };
    Document doc;
    QByteArray out;
    // The limit is inclusive: 8,388,608 bytes fail under 1,048,576 and pass under exactly
    // 8,388,608.
    EXPECT_FALSE(doc.decodedStream(obj, out, 1 << 20));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(doc.decodedStream(obj, out, 8 << 20));
    EXPECT_EQ(out.size(), 8 << 20);
}

/// A catalog whose Pages entry names a holder that refers to two names, "Two" and "Three".
Document documentWithTwoNames()
{
    Document doc;
    doc.add(dictWith({ { "Type", Value::name("Catalog") }, { "Pages", Value::reference(4) } }));
    doc.add(Value::name("Two"));
    doc.add(Value::name("Three"));
    doc.add(dictWith({ { "A", Value::reference(2) }, { "B", Value::reference(3) } }));
    doc.trailer = dictWith({ { "Root", Value::reference(1) } });
    return doc;
}

/// Swaps the numbers of the two names and expects every reference to follow, also in the objects the
/// source held, looked at without being taken.
void expectNamesSwapped(Document& doc)
{
    // Reads go through a const reference so that looking at an object leaves it with the source;
    // the callers check afterwards what renumber() brought into memory.
    const Document& view = doc;
    const int holder = view.object(view.rootNumber())->value.get("Pages")->objectNumber;
    const int two = view.object(holder)->value.get("A")->objectNumber;
    const int three = view.object(holder)->value.get("B")->objectNumber;
    // Both moves are given together and apply at once; done one after the other, 2 to 3 and then 3
    // to 2 would bring both names together. The numbers are kept as ints and the holder is looked
    // up again afterwards, since renumber() may bring it from the source into memory.
    doc.renumber({ { two, three }, { three, two } });
    const IndirectObject* moved = view.object(holder);
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(view.object(two), nullptr);
    ASSERT_NE(view.object(three), nullptr);
    EXPECT_TRUE(view.object(three)->value.isName("Two"));
    EXPECT_TRUE(view.object(two)->value.isName("Three"));
    EXPECT_EQ(moved->value.get("A")->objectNumber, three);
    EXPECT_EQ(moved->value.get("B")->objectNumber, two);
    EXPECT_TRUE(view.lookup(moved->value, "A")->isName("Two"));
}

TEST(DocumentTest, RenumberingReachesTheObjectsASourceStillHolds)
{
    {
        SCOPED_TRACE("frozen");
        Document doc = documentWithTwoNames();
        const auto frozen = std::make_shared<qv::io::pdf::FrozenObjects>();
        doc.source = frozen;
        ASSERT_TRUE(frozen->freeze(doc, 2)); // a moved object
        ASSERT_TRUE(frozen->freeze(doc, 4)); // one that refers to the moved ones
        ASSERT_TRUE(frozen->freeze(doc, 1)); // one that refers to neither, which stays frozen
        expectNamesSwapped(doc);
        // The catalog refers only to holder 4, which keeps its number, so nothing in it changes
        // and it stays with the source.
        EXPECT_EQ(frozen->numbers(), std::vector<int> { 1 });
        EXPECT_EQ(doc.objects.count(1), 0u);
    }
    {
        SCOPED_TRACE("read on demand");
        const QByteArray bytes = documentWithTwoNames().write("1.7", 0, {}, {});
        Document doc;
        QString error;
        ASSERT_TRUE(qv::io::pdf::readPdfFileOnDemand(bytes, doc, &error, false)) << error.toStdString();
        ASSERT_TRUE(doc.objects.empty());
        std::as_const(doc).object(4); // read and kept by the source, not taken
        expectNamesSwapped(doc);
        EXPECT_EQ(doc.objects.size(), 3u); // the catalog refers to neither name: left in the file
        EXPECT_EQ(doc.objects.count(1), 0u);
    }
}

TEST(DocumentTest, RenumberingTakesOnlyTheFrozenObjectsThatMoveOrReferToOne)
{
    // Ten pages under one tree, each with a font of its own; the fonts of the first and the last page
    // swap numbers. Every page refers to the tree, below the moved numbers, and to a font among them,
    // but only the two whose fonts move need to come back into memory.
    Document doc;
    // Numbers run tree 1, pages 2 to 11, fonts 12 to 21. The pages are added empty and filled once
    // the fonts they refer to have numbers.
    const int tree = doc.add(Value::dictionary());
    std::vector<int> pages;
    for (int i = 0; i < 10; ++i)
        pages.push_back(doc.add(Value::dictionary()));
    std::vector<int> fonts;
    for (int i = 0; i < 10; ++i)
        fonts.push_back(doc.add(dictWith({ { "Index", Value::integer(i) } })));
    for (int i = 0; i < 10; ++i)
        doc.objects[pages[size_t(i)]].value
            = dictWith({ { "Parent", Value::reference(tree) }, { "Font", Value::reference(fonts[size_t(i)]) } });
    const auto frozen = std::make_shared<qv::io::pdf::FrozenObjects>(qv::io::pdf::StreamSpill::create());
    doc.source = frozen;
    for (int number = 1; number < doc.nextNumber; ++number)
        ASSERT_TRUE(frozen->freeze(doc, number));

    doc.renumber({ { fonts.front(), fonts.back() }, { fonts.back(), fonts.front() } });
    std::vector<int> inMemory;
    for (const auto& entry : doc.objects)
        inMemory.push_back(entry.first);
    // Fonts 12 and 21 move and pages 2 and 11 refer to them, so four of the 21 objects come back
    // and 17 stay frozen.
    EXPECT_EQ(inMemory, (std::vector<int> { pages.front(), pages.back(), fonts.front(), fonts.back() }));
    EXPECT_EQ(frozen->numbers().size(), 21u - 4u);
    const Document& view = doc;
    EXPECT_EQ(view.object(pages.front())->value.get("Font")->objectNumber, fonts.back());
    EXPECT_EQ(view.lookup(view.object(pages.front())->value, "Font")->get("Index")->text, "0");
    EXPECT_EQ(view.lookup(view.object(pages.back())->value, "Font")->get("Index")->text, "9");
    EXPECT_EQ(view.object(pages[4])->value.get("Font")->objectNumber, fonts[4]);
    EXPECT_FALSE(frozen->readFailed());
}

} // namespace
