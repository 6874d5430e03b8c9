// The pages and masters tools on a five-page document of single pages: pages added where asked
// with their neighbour's master, moved, deleted, resized, given margins, spread breaks and
// sections; masters created, listed, changed and their items overridden and cut loose. Every
// change is one undo step and every refusal leaves the document as it was.

#include "DocumentBuilder.h"
#include "OperationToolFixture.h"

#include "model/geometry/ObjectFactory.h"

using namespace qv::headless;
using qv::core::Id;

// Drives the pages, masters and batch tools through a headless session and compares their JSON
// answers with the document model read directly. Accepted calls mostly go through ok, which hands
// back the answer for closer checks; refused calls go through refused, which also compares the
// document before and after. Tools count pages from 1 while the model's list counts from 0, and
// page bridges the two. Each test starts with its own five-page document, but the steps inside a
// test build on each other, so changing or reordering one shifts the page numbers and masters that
// later steps expect.
class PageToolsTest : public OperationToolTest
{
protected:
    PageToolsTest()
        : OperationToolTest(5)
    { }

    // Takes the number a tool would use, so page(3) reads index 2; the number must lie between 1
    // and the current page count. The reference points into the document's own list, so read it
    // afresh after each call that adds, moves or deletes pages.
    const qv::model::Page& page(int number) const { return doc().data()->pages.at(number - 1); }
    /// The ids of the document pages, in page order.
    QList<Id> pageIds() const
    {
        // The ids are copied out, so a list taken before a move still holds the old order to
        // compare with.
        QList<Id> ids;
        for (const qv::model::Page& each : doc().data()->pages)
            ids.append(each.id);
        return ids;
    }
    Id masterNamed(const QString& prefix) const
    {
        for (const qv::model::Master& master : doc().data()->masters) {
            if (master.prefix == prefix)
                return master.id;
        }
        // This is also what a page without a master holds, so a mistyped prefix looks like "no
        // master" in a comparison.
        return qv::core::kNoId;
    }
    /// The master record of the masters list with that prefix.
    QJsonObject masterRecord(const QJsonObject& answer, const QString& prefix) const
    {
        // An answer without a "masters" list reads as an empty array, so the search ends in an
        // empty record and the checks on its fields fail there.
        for (const QJsonValue master : answer.value("masters").toArray()) {
            if (master.toObject().value("prefix").toString() == prefix)
                return master.toObject();
        }
        return {};
    }
};

TEST_F(PageToolsTest, AddPutsPagesWhereAskedWithTheMasterOfThePageBefore)
{
    const Id a = masterNamed("A");
    const Id b = doc().createMaster("B", "Master", qv::core::kNoId);
    // Pages 1 to 3 keep A and pages 4 and 5 get B, so the master of a new page shows which
    // neighbour it was taken from.
    ASSERT_TRUE(doc().applyMaster({ page(4).id, page(5).id }, b));
    // Counted after the setup, so the difference checked below belongs to the tool call alone.
    const int steps = int(doc().undoLabels().size());

    // Without "before" the pages go to the end: they become 6 and 7 and follow page 5, which uses
    // B.
    QJsonObject added = ok("pages", R"({"op": "add", "count": 2})");
    EXPECT_EQ(added.value("added").toArray(), (QJsonArray { 6, 7 }));
    EXPECT_EQ(added.value("page_count").toInt(), 7);
    EXPECT_EQ(added.value("pages").toArray().size(), 7);
    EXPECT_EQ(page(7).master, b);
    // Two pages were added by one call, and they still make a single undo step.
    EXPECT_EQ(doc().undoLabels().size(), steps + 1);
    EXPECT_EQ(doc().undoText(), "Pages");

    // In front of the first page the new page takes that page's master; elsewhere the master of
    // the page it follows, not of the one it goes in front of.
    EXPECT_EQ(ok("pages", R"({"op": "insert", "before": 1, "master": "B"})").value("added").toArray(), (QJsonArray { 1 }));
    EXPECT_EQ(page(1).master, b);
    ok("pages", R"({"op": "insert", "before": 1})");
    EXPECT_EQ(page(1).master, b);
    // The pages now use B B A A A B B B B. The new page 6 follows page 5 and takes its A, while
    // the page it pushes to 7 keeps B.
    ok("pages", R"({"op": "add", "before": 6})");
    EXPECT_EQ(page(6).master, a);
    EXPECT_EQ(page(7).master, b);
    // An explicit null means no master at all, unlike a missing key, which takes the neighbour's
    // master.
    ok("pages", R"({"op": "add", "before": 2, "master": null})");
    EXPECT_EQ(page(2).master, qv::core::kNoId);

    refused("pages", R"({"op": "add", "count": 0})", "\"count\" must be a whole number from 1 to 9999.");
    refused("pages", R"({"op": "add", "count": 10000})", "\"count\" must be a whole number from 1 to 9999.");
    // The expected text comes from the page resolver itself, asked for the same number, so the
    // tool must pass that message on unchanged. The document has 11 pages here, so 99 is out of
    // range.
    refused("pages", R"({"op": "add", "before": 99})", [&] {
        QString error;
        resolvePageIn(*doc().data(), QJsonValue(99), error);
        return error;
    }());
}

TEST_F(PageToolsTest, MoveDeleteAndDuplicateAnswerPageNumbers)
{
    const QList<Id> ids = pageIds();
    // Without "before" the pages go to the end in document order, page 2 ahead of page 3, but the
    // answer follows the order of the request: page 3 is now 5 and page 2 is now 4.
    EXPECT_EQ(ok("pages", R"({"op": "move", "pages": [3, 2]})").value("moved").toArray(), (QJsonArray { 5, 4 }));
    EXPECT_EQ(pageIds(), (QList<Id> { ids[0], ids[3], ids[4], ids[1], ids[2] }));
    // Page 5 is the former page 3 after the first move, hence ids[2] at the front.
    EXPECT_EQ(ok("pages", R"({"op": "move", "pages": 5, "before": 1})").value("moved").toArray(), (QJsonArray { 1 }));
    EXPECT_EQ(pageIds().constFirst(), ids[2]);
    refused("pages", R"({"op": "move", "pages": [2, 3], "before": 2})",
        "\"before\" must be a page that is not being moved.");

    // A page listed twice is deleted and counted once, so five pages become four.
    const QJsonObject deleted = ok("pages", R"({"op": "delete", "pages": [1, 1]})");
    EXPECT_EQ(deleted.value("deleted").toInt(), 1);
    EXPECT_EQ(deleted.value("page_count").toInt(), 4);
    // The copies come right after the last page copied, as pages 3 and 4, not at the end of the
    // document. This leaves six pages, which the refusal below names in full.
    EXPECT_EQ(ok("pages", R"({"op": "duplicate", "pages": [1, 2]})").value("added").toArray(), (QJsonArray { 3, 4 }));
    refused("pages", R"({"op": "delete", "pages": [1, 2, 3, 4, 5, 6]})", "A document needs at least one page.");
    refused("pages", R"({"op": "delete"})", "pages op delete needs \"pages\": the page(s) it applies to.");
}

TEST_F(PageToolsTest, ResizeTakesTwelvePointsUpTo216Inches)
{
    // At 72 points to the inch, 216 inches are 15552 points, so the accepted case sits on the
    // lower limit in width and on the upper one in height, while 11.99 and 15553 fall just
    // outside. In the last case both values are bad and the message names the height.
    const struct
    {
        const char* args;
        const char* error; ///< empty: accepted
    } cases[] = {
        { R"({"op": "resize", "pages": 2, "width": 12, "height": "15552pt"})", "" },
        { R"({"op": "resize", "pages": 2, "width": 11.99, "height": 100})", "A page must be at least 12 pt wide and high." },
        { R"({"op": "resize", "pages": 2, "width": 100, "height": 15553})",
            "The page must be between 12 pt and 216 in wide and high." },
        { R"({"op": "resize", "pages": 2, "width": "217in", "height": 100})",
            "The page must be between 12 pt and 216 in wide and high." },
        { R"({"op": "resize", "pages": 2, "width": 100})",
            "resize needs both \"width\" and \"height\" (or neither: back to the document size)." },
        { R"({"op": "resize", "pages": 2, "width": "wide", "height": true})", "\"height\" must be a length: a number (points) or a string with a unit such as \"210mm\", \"1in\", \"3p6\"." },
    };
    for (const auto& c : cases) {
        // Tests the first character: an empty message marks a case that must succeed.
        if (*c.error)
            refused("pages", c.args, QString::fromUtf8(c.error));
        else
            ok("pages", c.args);
    }
    // The accepted case ran first, so this size also shows that none of the refused ones after it
    // took hold.
    EXPECT_EQ(page(2).size, QSizeF(12, 15552));
    // With neither width nor height the page gives up its own size. The optional in the model
    // becomes empty, and the page's record drops "own_size" instead of repeating the document
    // size.
    const QJsonObject back = ok("pages", R"({"op": "resize", "pages": 2})");
    EXPECT_FALSE(page(2).size.has_value());
    EXPECT_FALSE(back.value("pages").toArray().at(1).toObject().contains("own_size"));
}

TEST_F(PageToolsTest, MarginsDefaultToTheFirstListedPageAndStayPositive)
{
    // Four different sides and a gutter of 7 on page 3 alone make it visible where page 5 gets its
    // values from.
    ASSERT_TRUE(doc().setMarginsAndColumns({ page(3).id }, { 10, 20, 30, 40 }, { 2, 7 }));
    ok("pages", R"({"op": "margins", "pages": [3, 5], "columns": 4})");
    for (const int number : { 3, 5 }) {
        EXPECT_TRUE(page(number).margins == (qv::core::Sides { 10, 20, 30, 40 })) << number;
        // The count 4 comes from the request and the gutter 7 from page 3, so a key that is left
        // out is filled in separately from one that is given.
        EXPECT_EQ(page(number).columns, (qv::model::Columns { 4, 7 })) << number;
    }
    refused("pages", R"({"op": "margins", "pages": 1, "margins": {"left": -1}})", "Margins cannot be negative.");
    // Both the margins and the gutter are negative here; the gutter is reported.
    refused("pages", R"({"op": "margins", "pages": 1, "margins": -1, "column_gutter": -2})",
        "The gutter cannot be negative.");
    refused("pages", R"({"op": "margins", "pages": 1, "columns": 217})", "\"columns\" must be a whole number from 1 to 216.");
}

TEST_F(PageToolsTest, SpreadBreaksWaitForShufflingToBeOff)
{
    // Must run before the settings change below: a new document shuffles its pages, and this
    // refusal depends on it.
    refused("pages", R"({"op": "keep_with_previous", "pages": 2})",
        "keep_with_previous works when shuffling is off: document_settings { \"allow_shuffle\": false } first.");
    ok("document_settings", R"({"facing_pages": true, "allow_shuffle": false})");
    // Page 1 stands alone; joined, page 2 shares its spread, and split off it starts one again.
    const QJsonArray joined = ok("pages", R"({"op": "keep_with_previous", "pages": 2})").value("pages").toArray();
    EXPECT_TRUE(joined.at(1).toObject().value("keep_with_previous").toBool());
    EXPECT_EQ(joined.at(1).toObject().value("spread"), joined.at(0).toObject().value("spread"));
    // "keep" counts as true when it is left out, as in the call above; only an explicit false
    // splits the spread again.
    const QJsonArray split = ok("pages", R"({"op": "keep_with_previous", "pages": 2, "keep": false})").value("pages").toArray();
    EXPECT_NE(split.at(1).toObject().value("spread"), split.at(0).toObject().value("spread"));
}

TEST_F(PageToolsTest, SectionsBuildOnTheSectionThePageStarts)
{
    ok("pages", R"({"op": "section", "pages": [2, 4], "section": {"prefix": "A-", "style": "Upper-Roman"}})");
    for (const int number : { 2, 4 }) {
        ASSERT_TRUE(page(number).section.has_value());
        // Only a prefix was given, without "include_prefix": giving one also switches on its use
        // in the page labels.
        EXPECT_TRUE(page(number).section->includePrefix);
        EXPECT_EQ(page(number).section->style, qv::core::NumberStyle::upperRoman);
    }
    // pageLabelAt takes an index, so 1 is page 2, the first page of its section: prefix "A-" and
    // the upper Roman I.
    EXPECT_EQ(doc().data()->pageLabelAt(1), "A-I");
    // What is not given stays, and a start number ends a continuation.
    ok("pages", R"({"op": "section", "pages": 4, "section": {"continue": true}})");
    EXPECT_TRUE(page(4).section->continueNumbering);
    EXPECT_EQ(page(4).section->prefix, "A-");
    ok("pages", R"({"op": "section", "pages": 4, "section": {"start_at": 5}})");
    EXPECT_FALSE(page(4).section->continueNumbering);
    EXPECT_EQ(page(4).section->startAt, 5);
    // Null removes the section start, whereas leaving the key out is refused, as the next call
    // shows.
    ok("pages", R"({"op": "section", "pages": 2, "section": null})");
    EXPECT_FALSE(page(2).section.has_value());

    refused("pages", R"({"op": "section", "pages": 2})",
        "section needs \"section\": { style , start_at , continue , prefix , include_prefix , marker } or null.");
    refused("pages", R"({"op": "section", "pages": 2, "section": 3})", "\"section\" must be an object or null.");
    refused("pages", R"({"op": "section", "pages": 2, "section": {"start": 3}})",
        "Unknown key \"start\" in \"section\". Accepted keys: style, start_at, continue, prefix, include_prefix, marker.");
    // Loose matching ignores case and separators but still needs the whole name: "Upper-Roman" was
    // accepted above, "roman" is not.
    refused("pages", R"({"op": "section", "pages": [2, 3], "section": {"style": "roman"}})",
        "\"section.style\" must be one of: arabic, arabicZeroPadded, lowerAlpha, upperAlpha, lowerRoman, upperRoman.");
}

TEST_F(PageToolsTest, OperationsAreMatchedLooselyAndListingNeverEdits)
{
    refused("pages", R"({"op": "shuffle"})",
        "\"op\" must be one of: list, add, insert, delete, move, duplicate, resize, margins, apply_master, section, "
        "keep_with_previous.");
    // "master" has to be written out even for no master, so forgetting it cannot strip a page of
    // its master by accident.
    refused("pages", R"({"op": "apply_master", "pages": 1})", "apply_master needs \"master\" (null = no master).");
    ok("pages", R"({"op": "Apply-Master", "pages": [1, 2], "master": null})");
    EXPECT_EQ(page(2).master, qv::core::kNoId);

    doc().setReadOnly(true);
    // Taken after the document is made read-only, so that the switch itself cannot count as a
    // change made by listing.
    const DocumentState before(doc());
    const QJsonObject listed = ok("pages", R"({"op": "list"})");
    EXPECT_EQ(listed.value("page_count").toInt(), 5);
    EXPECT_EQ(listed.value("pages").toArray().at(4).toObject(), HeadlessSession::pageToJson(*doc().data(), 4));
    // "added" belongs to the operations that make pages; a plain listing must not carry it, not
    // even as an empty list.
    EXPECT_FALSE(listed.contains("added"));
    ok("masters", R"({"op": "list"})");
    EXPECT_TRUE(before.unchangedIn(doc()));
}

TEST_F(PageToolsTest, MastersAreCreatedWithTheNextFreePrefix)
{
    // The document starts with master A, so the next free prefixes are B and then C. The name in
    // the answer is prefix and name joined by a hyphen.
    const QJsonObject first = ok("masters", R"({"op": "create"})");
    EXPECT_EQ(first.value("name").toString(), "B-Master");
    EXPECT_EQ(doc().undoText(), "Master Pages");
    EXPECT_EQ(masterRecord(ok("masters", R"({"op": "create"})"), "C").value("name").toString(), "C-Master");

    // B's only user is a master based on it: no document page uses B.
    const QJsonObject based = ok("masters", R"({"op": "create", "prefix": "In", "name": "Inner", "based_on": "B"})");
    EXPECT_EQ(based.value("name").toString(), "In-Inner");
    const QJsonObject b = masterRecord(based, "B");
    EXPECT_EQ(b.value("used_by_pages").toArray(), QJsonArray());
    // QJsonValue() is null, while a missing key would read as undefined and differ from it. The
    // key must therefore be present with null for a master based on nothing.
    EXPECT_EQ(b.value("based_on"), QJsonValue());
    EXPECT_EQ(masterRecord(based, "In").value("based_on").toString(), "B-Master");
    EXPECT_EQ(masterRecord(based, "A").value("used_by_pages").toArray(), (QJsonArray { 1, 2, 3, 4, 5 }));
    // Without facing pages a master has one page, so one id is listed.
    EXPECT_EQ(masterRecord(based, "A").value("page_ids").toArray().size(), 1);

    // The master is found by its full name, but "name" replaces only the part after the prefix:
    // "B-Master" becomes "B-Cover".
    const QJsonObject renamed = ok("masters", R"({"op": "modify", "master": "B-Master", "name": "Cover"})");
    EXPECT_EQ(masterRecord(renamed, "B").value("name").toString(), "B-Cover");
    const QJsonObject copy = ok("masters", R"({"op": "duplicate", "master": "A"})");
    EXPECT_TRUE(doc().data()->master(Id(copy.value("created").toDouble())));
    // The document pages that used A are handed to C, which page 1 shows. From here on A is gone.
    ok("masters", R"({"op": "delete", "master": "A", "replacement": "C"})");
    EXPECT_EQ(page(1).master, masterNamed("C"));

    refused("masters", R"({"op": "modify", "master": "C", "based_on": "C"})", "A master cannot be based on itself.");
    refused("masters", R"({"op": "duplicate"})", "masters op duplicate needs \"master\".");
    refused("masters", R"({"op": "create", "based_on": "Z"})", [&] {
        QString error;
        resolveMasterIn(*doc().data(), QJsonValue("Z"), error);
        return error;
    }());
}

TEST_F(PageToolsTest, MasterItemsAreOverriddenRestoredAndCutLoose)
{
    DocumentBuilder builder(doc());
    qv::model::PageObject rect = qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(10, 10, 50, 50));
    // Placing the rectangle on the page of master A, and not on a document page, is what makes it
    // a master item.
    rect.page = doc().data()->masters.constFirst().pages.constFirst().id;
    const Id item = builder.addObjectAsIs(rect);
    // An object with no master item behind it, kept for the mixed detach call further down.
    const Id ordinary = builder.addRect(QRectF(0, 0, 20, 20), qv::model::ObjectKind::shape, 1);
    const QJsonArray items = masterRecord(ok("masters", R"({"op": "list"})"), "A").value("items").toArray();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.at(0).toObject().value("id").toInteger(), qint64(item));

    // Without "objects" every item of the page's master is overridden. A has one item, so one
    // local copy appears, and its masterItem leads back to the original.
    const QJsonArray all = ok("masters", R"({"op": "override", "page": 2})").value("overrides").toArray();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(doc().data()->object(Id(all.at(0).toInteger()))->masterItem, item);
    EXPECT_EQ(ok("masters", R"({"op": "REMOVE_OVERRIDES", "page": 2})").value("overrides").toArray(), QJsonArray());
    // Repeating the call with no overrides left still succeeds and answers an empty list.
    EXPECT_EQ(ok("masters", R"({"op": "remove_overrides", "page": 2})").value("overrides").toArray(), QJsonArray());

    // "objects" takes a single id as well as a list. The id is known only at run time, so the JSON
    // text is put together here.
    const QJsonArray one = ok("masters", QByteArray(R"({"op": "override", "page": 3, "objects": )")
                                             .append(QByteArray::number(item)).append("}").constData())
                               .value("overrides")
                               .toArray();
    ASSERT_EQ(one.size(), 1);
    const Id copy = Id(one.at(0).toInteger());
    // One unsuitable object refuses the whole call. The valid copy listed first must stay an
    // override, because the next call still has to detach it.
    refused("masters",
        QByteArray(R"({"op": "detach_overrides", "objects": [)")
            .append(QByteArray::number(copy) + ", " + QByteArray::number(ordinary) + "]}")
            .constData(),
        QStringLiteral("Object %1 is not an override of a master item.").arg(ordinary));
    const QByteArray detach = R"({"op": "detach_overrides", "objects": )" + QByteArray::number(copy) + "}";
    EXPECT_EQ(ok("masters", detach.constData()).value("detached").toArray(), (QJsonArray { qint64(copy) }));
    // The copy itself remains in the document under the same id; only its tie to the master item
    // is cut.
    EXPECT_EQ(doc().data()->object(copy)->masterItem, qv::core::kNoId);
    refused("masters", R"({"op": "detach_overrides"})",
        "detach_overrides needs \"objects\": the local copies to cut loose from their master items.");
    refused("masters", R"({"op": "override"})", "override needs \"page\": the document page.");

    // A master without items has nothing to override.
    ok("masters", R"({"op": "create"})");
    // Page 5 used A, which has an item. It has to change to the new, empty B for the override to
    // find nothing.
    ok("pages", R"({"op": "apply_master", "pages": 5, "master": "B"})");
    EXPECT_EQ(ok("masters", R"({"op": "override", "page": 5})").value("overrides").toArray(), QJsonArray());
}

TEST_F(PageToolsTest, ABatchKeepsTheAnswersOfItsStepsOnlyWhileTheyFitOneMessage)
{
    // Each step answers every page: seven steps of a thousand pages answer 28 000 pages together,
    // more than one message holds; the last ones are listed without their answers.
    QJsonArray operations;
    for (int i = 0; i < 7; ++i)
        operations.append(QJsonObject {
            { "tool", "pages" }, { "arguments", QJsonObject { { "op", "add" }, { "count", 1000 } } } });
    const Result done = session->call("batch", { { "operations", operations } });
    ASSERT_TRUE(done.ok()) << done.error.toStdString();
    const QJsonArray steps = done.data.value("steps").toArray();
    ASSERT_EQ(steps.size(), 7);
    // The answers grow with the document: the first step lists 5 + 1000 pages and the seventh
    // would list 7005.
    EXPECT_EQ(steps.first().toObject().value("result").toObject().value("pages").toArray().size(), 1005);
    EXPECT_FALSE(steps.last().toObject().contains("result"));
    EXPECT_EQ(steps.last().toObject().value("step").toInt(), 7);
    // Answers are dropped from the end, so the first step without one is 7 - leftOut + 1. With 2
    // left out, steps 6 and 7 lack theirs and the note names step 6.
    const int leftOut = done.data.value("results_left_out").toInt();
    EXPECT_GE(leftOut, 1);
    EXPECT_TRUE(done.data.value("note").toString().startsWith(
        QStringLiteral("The answers from step %1 on are left out").arg(8 - leftOut)));
    // The answer is held to half of the message limit, not to the whole of it.
    EXPECT_LE(compactJson(done.data).size(), qv::vocabulary::kMaxAnswerMessageBytes / 2);
    // Leaving out an answer does not skip its step: 5 + 7 * 1000 pages are there.
    EXPECT_EQ(doc().data()->pages.size(), 7005);

    // The steps' work stands whole, as one undo step.
    ASSERT_TRUE(call("undo").ok());
    EXPECT_EQ(doc().data()->pages.size(), 5);
    // A batch whose answers fit keeps them all.
    const Result small = call("batch", R"({"operations": [{"tool": "pages", "arguments": {"op": "add"}}]})");
    // When nothing is dropped the key is absent, not zero.
    EXPECT_FALSE(small.data.contains("results_left_out"));
    EXPECT_EQ(small.data.value("steps")
                  .toArray()
                  .at(0)
                  .toObject()
                  .value("result")
                  .toObject()
                  .value("page_count")
                  .toInt(),
        6);
}
