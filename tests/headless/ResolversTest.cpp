// How tools name layers, masters, objects, pages and text, resolved in one snapshot.

#include "HeadlessTestSupport.h"

#include "DocumentBuilder.h"
#include "headless/args/Resolvers.h"

#include <gtest/gtest.h>

using namespace qv::headless;
using qv::core::Id;

namespace {

/// Three facing pages, a second layer and master, named shapes (three called "Box"), a text frame
/// with a 2 x 3 table whose first two cells are merged, and a path with text on it.
struct ResolverDocument
{
    // Must stay above builder: members are initialized in the order of their declaration, and
    // builder is made from *document.
    std::unique_ptr<qv::model::Document> document = makePagedDocument(3);
    DocumentBuilder builder { *document };
    // The constructor fills in these ids. 0 is also what the resolvers return on refusal, so it
    // can't pass for something found.
    Id layer = 0;
    Id master = 0;
    QList<Id> boxes;
    Id logo = 0;
    Id digits = 0;
    Id frame = 0;
    Id story = 0;
    Id table = 0;
    Id path = 0;
    Id pathStory = 0;

    ResolverDocument()
    {
        // The name holds a place marker on purpose. QString::arg also replaces markers inside text
        // inserted by an earlier arg call, so a message built by chained calls would garble this
        // name.
        layer = document->addLayer("Art %2", 5);
        master = document->createMaster("B", "Body", 0);
        // Three objects share one name, so that looking up "Box" is ambiguous and has to list
        // their ids.
        for (int i = 0; i < 3; ++i) {
            boxes.append(addRect(*document, QRectF(10 * i, 0, 5, 5)));
            document->renameObject(boxes.last(), "Box");
        }
        logo = addRect(*document, QRectF(0, 50, 5, 5));
        document->renameObject(logo, "Logo");
        frame = builder.addTextFrame("Hello");
        // The frame's story is read back through data() once the frame exists, because
        // addTextFrame returns only the id of the object.
        story = document->data()->object(frame)->story;
        table = document->insertNewTable(story, 5, 2, 3, 300);
        // Joins row 0, columns 0 and 1. Asking for column 1 must then lead to the cell at column
        // 0.
        document->mergeCells(table, 0, 0, 0, 1);
        // The story comes first because the path object has to carry its id when it is added.
        pathStory = builder.addStory("On the path", qv::model::StoryKind::pathText);
        qv::model::PageObject onPath
            = qv::model::makeRectObject(qv::model::ObjectKind::path, QRectF(0, 0, 50, 50));
        onPath.textPath.story = pathStory;
        path = builder.addObject(onPath);
        // An object named by the digits of another object's id.
        digits = addRect(*document, QRectF(0, 80, 5, 5));
        // If the logo had id 12, this object would be named "12", so the text "12" could mean
        // either of them. It can only be made once the logo's id is known.
        document->renameObject(digits, QString::number(logo));
    }

    // Gives a reference to the document's data as it is at this moment. A test that edits the
    // document does so first and takes the snapshot afterwards.
    const qv::model::DocumentData& snapshot() const { return *document->data(); }
    Id page(int index) const { return builder.page(index); }
};

} // namespace

TEST(Resolvers, LayersAndMasters)
{
    const ResolverDocument fixture;
    const qv::model::DocumentData& snapshot = fixture.snapshot();
    QString error;
    // A fraction in an id is cut off, not rounded: adding 0.7 would otherwise reach the next id.
    // The cast to double gives the value the number type that JSON uses.
    EXPECT_EQ(resolveLayerIn(snapshot, QJsonValue(double(fixture.layer) + 0.7), error), fixture.layer);
    EXPECT_EQ(resolveLayerIn(snapshot, QJsonValue("Art %2"), error), fixture.layer);
    const Id firstLayer = snapshot.layers.constFirst().id;
    // Part of a name, a negative number, a number beyond any integer type and a boolean are all
    // refused in the same way. The huge one matters because converting a double that doesn't fit
    // to an integer is undefined in C++.
    for (const QJsonValue& value :
        { QJsonValue("Art"), QJsonValue(-1), QJsonValue(1e300), QJsonValue(true) }) {
        EXPECT_EQ(resolveLayerIn(snapshot, value, error), 0u);
        // A name holding "%2" is quoted as it is.
        EXPECT_EQ(error,
            "There is no such layer. Layers: \"Layer 1\" (id " + QString::number(firstLayer)
                + "), \"Art %2\" (id " + QString::number(fixture.layer) + ").");
    }

    const Id defaultMaster = snapshot.masters.constFirst().id;
    // A master answers to its prefix, its name or both joined by a hyphen, and blanks around the
    // text are ignored.
    for (const char* text : { "\" B-Body \"", "\"B\"", "\"Body\"" })
        EXPECT_EQ(resolveMasterIn(snapshot, jsonValue(text), error), fixture.master) << text;
    EXPECT_EQ(resolveMasterIn(snapshot, QJsonValue(double(defaultMaster)), error), defaultMaster);
    // Case counts: "b" doesn't find the prefix "B".
    EXPECT_EQ(resolveMasterIn(snapshot, QJsonValue("b"), error), 0u);
    EXPECT_EQ(error,
        QString("There is no such master. Masters: \"A-Master\" (id %1), \"B-Body\" (id %2).")
            .arg(defaultMaster)
            .arg(fixture.master));
    // Data without masters must still give a complete sentence, with "none" in place of the list.
    EXPECT_EQ(resolveMasterIn(qv::model::DocumentData(), QJsonValue(1), error), 0u);
    EXPECT_EQ(error, "There is no such master. Masters: none.");
}

TEST(Resolvers, ObjectsByIdOrName)
{
    const ResolverDocument fixture;
    const qv::model::DocumentData& snapshot = fixture.snapshot();
    QString error;
    EXPECT_EQ(resolveObjectIn(snapshot, QJsonValue(double(fixture.logo) + 0.5), error), fixture.logo);
    EXPECT_EQ(resolveObjectIn(snapshot, QJsonValue("Logo"), error), fixture.logo);
    // Digits name an object by its name first, then by id.
    EXPECT_EQ(resolveObjectIn(snapshot, QJsonValue(QString::number(fixture.logo)), error), fixture.digits);
    // No object has these digits as its name, so the lookup goes on to the id.
    EXPECT_EQ(resolveObjectIn(snapshot, QJsonValue(QString::number(fixture.path)), error), fixture.path);

    // The numbers are quoted as the caller gave them, so -1 and 1e300 show up unconverted. The
    // text of twenty nines is larger than 64 bits can hold and is therefore reported as an unknown
    // name, not as an id.
    const struct
    {
        QJsonValue value;
        QString message;
    } refused[] = {
        { QJsonValue(99999), "There is no object with id 99999 (list_objects shows what exists)." },
        { QJsonValue(-1), "There is no object with id -1 (list_objects shows what exists)." },
        { QJsonValue(1e300), "There is no object with id 1e+300 (list_objects shows what exists)." },
        { QJsonValue("logo"), "There is no object named \"logo\" (list_objects shows what exists)." },
        { QJsonValue("99999999999999999999"),
            "There is no object named \"99999999999999999999\" (list_objects shows what exists)." },
        { QJsonValue(""), "An object is named by its id (a number) or its name (text)." },
        { QJsonValue(QJsonValue::Null), "An object is named by its id (a number) or its name (text)." },
        { QJsonValue("Box"),
            QString("3 objects are named \"Box\": use an id (%1, %2, %3).")
                .arg(fixture.boxes[0])
                .arg(fixture.boxes[1])
                .arg(fixture.boxes[2]) },
    };
    for (const auto& c : refused) {
        // The same error string is reused for each case, so comparing it every time also shows
        // that a new refusal replaces the previous text.
        EXPECT_EQ(resolveObjectIn(snapshot, c.value, error), 0u) << qPrintable(c.message);
        EXPECT_EQ(error, c.message);
    }

    // The logo is given three times, by id, by name and by id again, yet appears once. The result
    // keeps the order in which objects are first named.
    const QJsonArray list { double(fixture.logo), "Logo", double(fixture.path), double(fixture.logo) };
    EXPECT_EQ(resolveObjectsIn(snapshot, list, error), (QList<Id> { fixture.logo, fixture.path }));
    // A single value is accepted in place of a list.
    EXPECT_EQ(resolveObjectsIn(snapshot, QJsonValue("Logo"), error), QList<Id> { fixture.logo });
    // One bad entry empties the whole result, although "Logo" was found before it. The message is
    // about the first failure, "Nothing", and not about the later 1e300.
    EXPECT_TRUE(resolveObjectsIn(snapshot, QJsonArray { "Logo", "Nothing", 1e300 }, error).isEmpty());
    EXPECT_EQ(error, "There is no object named \"Nothing\" (list_objects shows what exists).");
    EXPECT_TRUE(resolveObjectsIn(snapshot, QJsonArray(), error).isEmpty());
    EXPECT_EQ(error, "\"objects\" names at least one object (an id or a name, or a list of them).");
}

TEST(Resolvers, PagesByNumberOrLabel)
{
    const ResolverDocument fixture;
    // The section starts at the second page, so the three labels become "1", "Ai" and "Aii". From
    // there on labels and page numbers differ, which is what the lookups below depend on.
    qv::model::Section section;
    section.prefix = "A";
    section.includePrefix = true;
    section.style = qv::core::NumberStyle::lowerRoman;
    ASSERT_TRUE(fixture.document->setSectionOptions(fixture.page(1), section));
    const qv::model::DocumentData& snapshot = fixture.snapshot();
    // Stops here if the labels aren't as planned, since the expectations below would then mean
    // nothing.
    ASSERT_EQ(snapshot.pageLabelAt(1), "Ai");
    QString error;
    // A JSON number is a position counted from 1, so 3 is the page at index 2, whatever its label.
    EXPECT_EQ(resolvePageIn(snapshot, QJsonValue(3.0), error), fixture.page(2));
    EXPECT_EQ(resolvePageIn(snapshot, QJsonValue(" Aii "), error), fixture.page(2));
    EXPECT_EQ(resolvePageIn(snapshot, QJsonValue("1"), error), fixture.page(0));
    // "3" is no page's label now, but the third page's number.
    EXPECT_EQ(resolvePageIn(snapshot, QJsonValue("3"), error), fixture.page(2));
    // Just below and above the range, a fraction and a negative number. Unlike an object id, 2.5
    // is not cut to 2 but refused.
    for (const double number : { 0.0, 2.5, 4.0, -1.0 }) {
        EXPECT_EQ(resolvePageIn(snapshot, QJsonValue(number), error), 0u);
        EXPECT_EQ(error, QString("There is no page %1: the document has 3 page(s).").arg(number));
    }
    // Text that is neither a label nor a valid page number is reported as a label, with the blanks
    // around it removed.
    EXPECT_EQ(resolvePageIn(snapshot, QJsonValue(" 4 "), error), 0u);
    EXPECT_EQ(error, "There is no page labeled \"4\" (document_info lists the pages with their labels).");
    EXPECT_EQ(resolvePageIn(snapshot, QJsonValue(QJsonValue::Null), error), 0u);
    EXPECT_EQ(error, "A page is named by its number (1 = the first page) or its label (text).");

    // The number 3 and the label "Aii" are the same page, which is listed once. The order is that
    // of the request, not of the document, so page 3 comes before page 1.
    EXPECT_EQ(resolvePagesIn(snapshot, QJsonArray { 3, "Aii", 1 }, error),
        (QList<Id> { fixture.page(2), fixture.page(0) }));
    EXPECT_TRUE(resolvePagesIn(snapshot, QJsonValue(QJsonValue::Null), error).isEmpty());
    EXPECT_EQ(error, "\"pages\" names at least one page (a number or label, or a list of them).");
}

TEST(Resolvers, APageOrAMasterPage)
{
    const ResolverDocument fixture;
    const qv::model::DocumentData& snapshot = fixture.snapshot();
    const qv::model::Master* master = snapshot.master(fixture.master);
    // The lookups of "master_page" 1 and 2 below index both entries.
    ASSERT_EQ(master->pages.size(), 2);
    QString error;
    // The third argument is the page to use when neither key is given. With 0 there, the first
    // page of the document is taken.
    EXPECT_EQ(resolvePageOrMasterIn(snapshot, QJsonObject(), 0, error), fixture.page(0));
    EXPECT_EQ(resolvePageOrMasterIn(snapshot, QJsonObject(), fixture.page(1), error), fixture.page(1));
    EXPECT_EQ(resolvePageOrMasterIn(snapshot, jsonObject(R"({"page": 2})"), 0, error), fixture.page(1));
    // Without "master_page" the first page of the master is meant.
    EXPECT_EQ(
        resolvePageOrMasterIn(snapshot, jsonObject(R"({"master": "B"})"), 0, error), master->pages[0].id);
    EXPECT_EQ(resolvePageOrMasterIn(snapshot, jsonObject(R"({"master": "B", "master_page": 2})"), 0, error),
        master->pages[1].id);

    // The case with two nulls shows that a key counts as given by being present, whatever its
    // value. The range of "master_page" comes from the master itself, which has two pages.
    const struct
    {
        const char* json;
        const char* message;
    } refused[] = {
        { R"({"page": 1, "master": "B"})", "Give \"page\" or \"master\", not both." },
        { R"({"page": null, "master": null})", "Give \"page\" or \"master\", not both." },
        { R"({"master_page": 1})", "\"master_page\" goes with \"master\"." },
        { R"({"master": "B", "master_page": 3})", "\"master_page\" must be a whole number from 1 to 2." },
        { R"({"page": 9})", "There is no page 9: the document has 3 page(s)." },
    };
    for (const auto& c : refused) {
        EXPECT_EQ(resolvePageOrMasterIn(snapshot, jsonObject(c.json), 0, error), 0u) << c.json;
        EXPECT_EQ(error, c.message) << c.json;
    }
}

TEST(Resolvers, TheTextOfAStoryFrameOrCell)
{
    const ResolverDocument fixture;
    const qv::model::DocumentData& snapshot = fixture.snapshot();
    const qv::model::Table* table = snapshot.table(fixture.table);
    // The table is dereferenced for the expected cells below, so a missing one must end the test
    // here.
    ASSERT_TRUE(table);
    QString error;
    TextTarget target;
    ASSERT_TRUE(
        resolveTextTargetIn(snapshot, QJsonObject { { "story", double(fixture.story) } }, target, error));
    EXPECT_EQ(target.story, fixture.story);
    // A story named directly involves no frame, so that field stays 0.
    EXPECT_EQ(target.frame, 0u);

    // Starts from an empty target, so that values left by the previous call can't satisfy the
    // checks.
    target = TextTarget();
    ASSERT_TRUE(
        resolveTextTargetIn(snapshot, QJsonObject { { "object", double(fixture.frame) } }, target, error));
    EXPECT_EQ(target.story, fixture.story);
    EXPECT_EQ(target.frame, fixture.frame);

    target = TextTarget();
    ASSERT_TRUE(
        resolveTextTargetIn(snapshot, QJsonObject { { "object", double(fixture.path) } }, target, error));
    EXPECT_EQ(target.story, fixture.pathStory);
    // Text on a path has a story but no frame, and the target says so with 0.
    EXPECT_EQ(target.frame, 0u);

    // Column 1 of row 0 lies inside the merged cell that starts at column 0.
    ASSERT_TRUE(resolveTextTargetIn(snapshot,
        QJsonObject { { "table", double(fixture.table) }, { "row", 0 }, { "column", 1 } }, target, error));
    EXPECT_EQ(target.story, table->cells.at(0).story);
    ASSERT_TRUE(resolveTextTargetIn(snapshot,
        QJsonObject { { "table", double(fixture.table) }, { "row", 1 }, { "column", 2 } }, target, error));
    // Cells are stored row by row: row 1, column 2 in a table of three columns is 1 * 3 + 2 = 5.
    // The merge leaves this numbering unchanged.
    EXPECT_EQ(target.story, table->cells.at(5).story);

    const QString exactlyOne
        = "Name the text with exactly one of: \"story\" (a story id), \"object\" (a text "
          "frame), or \"table\" with \"row\" and \"column\" (a table cell).";
    // The first two cases name no text and two texts at once, and both get the same sentence. Rows
    // and columns count from 0, so in a table of 2 x 3 row 2 and column 3 are the first ones out
    // of range.
    const struct
    {
        QJsonObject args;
        QString message;
    } refused[] = {
        { QJsonObject(), exactlyOne },
        { QJsonObject { { "story", double(fixture.story) }, { "object", double(fixture.frame) } },
            exactlyOne },
        { QJsonObject { { "story", double(fixture.story) }, { "row", 0 } },
            "\"row\" and \"column\" go with \"table\"." },
        { QJsonObject { { "story", "5" } }, "There is no story 5 (document_info lists the stories)." },
        { QJsonObject { { "story", -1 } }, "There is no story -1 (document_info lists the stories)." },
        { QJsonObject { { "object", double(fixture.logo) } },
            QString("Object %1 is not a text frame, so it holds no text.").arg(fixture.logo) },
        { QJsonObject { { "object", "Box" } }, "3 objects are named \"Box\"" },
        { QJsonObject { { "table", 1.5 } },
            "There is no table 1.5 (get_text shows {{anchor}} where a table sits; tables op get lists it)." },
        { QJsonObject { { "table", double(fixture.table) }, { "row", 0 } },
            "A table cell needs \"row\" and \"column\" (0-based)." },
        { QJsonObject { { "table", double(fixture.table) }, { "row", 2 }, { "column", 0 } },
            "\"row\" must be a whole number from 0 to 1." },
        { QJsonObject { { "table", double(fixture.table) }, { "row", 0 }, { "column", 3 } },
            "\"column\" must be a whole number from 0 to 2." },
    };
    for (const auto& c : refused) {
        target = TextTarget();
        EXPECT_FALSE(resolveTextTargetIn(snapshot, c.args, target, error)) << qPrintable(c.message);
        // Only the beginning is compared, because the message for "Box" goes on with the ids,
        // which another test checks in full.
        EXPECT_TRUE(error.startsWith(c.message)) << qPrintable(error);
        // A refused call must leave no story behind in the target, even when the table or the
        // object itself was found.
        EXPECT_EQ(target.story, 0u);
    }
}
