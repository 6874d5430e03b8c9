// The description of the open document: its state and settings, pages, masters, stories with
// their frames and overset, and the writers of settings and pages.

#include "HeadlessSessionFixture.h"

#include "DocumentBuilder.h"
#include "model/Table.h"
#include "model/story/Story.h"

using namespace qv::headless;
using qv::core::Id;

namespace {

/// The story object of `id` in a document_info answer; empty when it is not listed.
QJsonObject storyIn(const HeadlessSession::Result& info, Id id)
{
    // JSON numbers are doubles, so the id is compared as a double, which is exact for whole
    // numbers up to 2^53.
    for (const QJsonValue& story : info.data.value("stories").toArray()) {
        if (story.toObject().value("id").toDouble() == double(id))
            return story.toObject();
    }
    // Every read from an empty object gives zero, false or empty text, so a check that expects
    // zero does not by itself prove the story was listed.
    return {};
}

} // namespace

// Three facing pages make two spreads: page 1 stands alone on the right, pages 2 and 3 share the
// second. The page, spread and side checks below all follow from that.
TEST_F(HeadlessTest, AnEmptyDocumentAtAGlance)
{
    qv::services::NewDocumentSpec spec;
    spec.pages = 3;
    openNew(spec);
    const Result info = call("document_info");
    ASSERT_TRUE(info.ok());
    EXPECT_EQ(info.data.value("name").toString(), "Untitled-1");
    EXPECT_TRUE(info.data.value("layout_complete").toBool());
    EXPECT_FALSE(info.data.value("read_only").toBool());
    EXPECT_EQ(info.data.value("page_count").toInt(), 3);
    EXPECT_EQ(info.data.value("spread_count").toInt(), 2);
    EXPECT_EQ(compactJson(info.data.value("stories")), "[]");
    EXPECT_EQ(info.data.value("overset_stories").toInt(), 0);
    EXPECT_FALSE(info.data.contains("tables_of_contents"));
    const QJsonArray pages = info.data.value("pages").toArray();
    const Id first = doc().data()->pages.at(0).id;
    // The whole entry is compared as text, so an added or missing key fails too. Qt keeps the keys
    // of a JSON object sorted, which fixes their order here. The size is A4 in points rounded to
    // four decimals: 297 * 72 / 25.4 = 841.8898 and 210 * 72 / 25.4 = 595.2756.
    EXPECT_EQ(compactJson(pages.at(0)),
        QStringLiteral(R"({"height":841.8898,"id":%1,"label":"1","master":"A-Master","number":1,)"
                       R"("side":"right","spread":1,"width":595.2756})")
            .arg(first)
            .toUtf8());
    EXPECT_EQ(pages.at(1).toObject().value("side").toString(), "left");
    EXPECT_EQ(pages.at(2).toObject().value("spread").toInt(), 2);
    const QJsonObject master = info.data.value("masters").toArray().at(0).toObject();
    EXPECT_EQ(master.value("name").toString(), "A-Master");
    EXPECT_EQ(master.value("pages_using_it").toInt(), 3);
    EXPECT_TRUE(master.value("based_on").isNull());
    // Layers are indexed from 0, while pages and spreads are numbered from 1.
    EXPECT_EQ(compactJson(info.data.value("layers").toArray().at(0).toObject()).contains(R"("index":0)"), true);
    EXPECT_EQ(info.data.value("swatches").toArray().at(0).toString(), "[None]");
    EXPECT_EQ(info.data.value("paragraph_styles").toArray().at(0).toString(), "[Basic Paragraph]");
}

// All stories are built first and described by a single call, so the overset count at the end
// covers the whole set. Adding a story here that does not fit changes that count.
TEST_F(HeadlessTest, StoriesWithTheirExcerptsFramesAndOverset)
{
    qv::services::NewDocumentSpec spec;
    spec.pages = 4;
    openNew(spec);
    DocumentBuilder builder(doc());
    // Looks the frame up in the snapshot current at the time of the call, so it also finds frames
    // added after the lambda was made.
    const auto storyOf = [&](Id frame) { return doc().data()->object(frame)->story; };
    // Sixty characters is the longest excerpt given whole. The next story has 61 and is answered
    // with its first 60 and "...".
    const QString sixty(60, QLatin1Char('a'));
    const Id exact = storyOf(builder.addTextFrame(sixty, QRectF(0, 0, 500, 500)));
    const Id longer = storyOf(builder.addTextFrame(sixty + "b", QRectF(0, 0, 500, 500)));
    // U+2029 ends a paragraph, so this is two paragraphs and three words. In the excerpt the break
    // becomes " / " and the tab "{{tab}}", which keeps it on one line.
    const Id broken = storyOf(builder.addTextFrame(QStringLiteral("one\u2029two\tthree"), QRectF(0, 0, 500, 500)));
    // A story threaded over pages 3 and 4, and one whose frame lies on the master.
    const qv::model::PageObject frame = qv::model::makeRectObject(qv::model::ObjectKind::textFrame, QRectF(0, 0, 100, 100));
    // The builder counts pages from 0, so page(2) and page(3) are the pages numbered 3 and 4 in
    // the answer.
    const Id third = doc().addObject(frame, builder.page(2), true);
    const Id fourth = doc().addObject(frame, builder.page(3), true);
    ASSERT_TRUE(doc().threadFrames(third, fourth));
    const Id masterFrame = doc().addObject(frame, doc().data()->masters.at(0).pages.at(0).id, true);
    // An id of 0 means the frame was not added. The test has to stop here, because storyOf
    // dereferences the object it looks up.
    ASSERT_NE(masterFrame, 0) << doc().lastError().toStdString();
    const Id masterStory = storyOf(masterFrame);
    ASSERT_TRUE(doc().insertText(masterStory, 0, "on the master", false, std::nullopt));
    // A cell whose row is too low for its text: the story's own text fits.
    const Id host = storyOf(builder.addTextFrame("x", QRectF(0, 0, 500, 500)));
    const Id table = doc().insertNewTable(host, 1, 1, 1, 200);
    ASSERT_NE(table, 0) << doc().lastError().toStdString();
    // The exact height keeps the row at four points whatever the cell holds, and so makes the text
    // inserted below overset.
    ASSERT_TRUE(doc().setRowHeight(table, 0, 1, qv::model::RowHeightMode::exactly, 4));
    // A cell has a story of its own, apart from the host story the table sits in. Its id is needed
    // to fill the cell and later to show that it is not listed.
    const Id cell = doc().data()->table(table)->cells.at(0).story;
    ASSERT_TRUE(doc().insertText(cell, 0, "far too much text for a row four points high", false, std::nullopt));

    const Result info = call("document_info");
    ASSERT_TRUE(info.ok());
    EXPECT_EQ(storyIn(info, exact).value("excerpt").toString(), sixty);
    EXPECT_EQ(storyIn(info, longer).value("excerpt").toString(), sixty + "...");
    EXPECT_EQ(storyIn(info, broken).value("excerpt").toString(), "one / two{{tab}}three");
    EXPECT_EQ(storyIn(info, broken).value("paragraphs").toInt(), 2);
    EXPECT_EQ(storyIn(info, broken).value("words").toInt(), 3);

    // The story is read from the frame after the threading, because joining two frames decides
    // which story they share.
    const QJsonObject threaded = storyIn(info, doc().data()->object(third)->story);
    EXPECT_EQ(compactJson(threaded.value("pages")), "[3,4]");
    EXPECT_FALSE(threaded.contains("on_master"));
    const QJsonObject mastered = storyIn(info, masterStory);
    EXPECT_EQ(compactJson(mastered.value("frames")), QStringLiteral("[%1]").arg(masterFrame).toUtf8());
    // A master page has no page number to report, so the list stays empty and "on_master" tells
    // where the frame is. For the story on ordinary pages that key is left out rather than written
    // as false.
    EXPECT_EQ(compactJson(mastered.value("pages")), "[]");
    EXPECT_TRUE(mastered.value("on_master").toBool());

    const QJsonObject hosting = storyIn(info, host);
    // The two kinds of overset are reported apart: the host's own text fits, giving 0 characters,
    // while the flag tells of the cell.
    EXPECT_EQ(hosting.value("overset_characters").toInt(), 0);
    EXPECT_TRUE(hosting.value("overset_table_cells").toBool());
    EXPECT_EQ(compactJson(hosting.value("tables")), QStringLiteral("[%1]").arg(table).toUtf8());
    EXPECT_TRUE(storyIn(info, cell).isEmpty()); // cells are not listed
    // The cell is the one text set up not to fit, so a count of one shows that overset inside a
    // table counts for a story even though cells are not listed.
    EXPECT_EQ(info.data.value("overset_stories").toInt(), 1);
}

// Calls the two writers directly on a snapshot, with values chosen for their edge cases: an
// unknown enum value, a tiny negative number, an id written as a number and ids of 0.
TEST_F(HeadlessTest, SettingsAndPagesAreWrittenByTheirNames)
{
    qv::services::NewDocumentSpec spec;
    spec.facingPages = false;
    openNew(spec);
    qv::model::DocumentSettings settings = doc().data()->settings;
    settings.intent = qv::model::DocumentIntent(5); // a value a newer version stored
    // Rounded to four decimals this is zero. The bleed is compared as text below because a numeric
    // comparison treats 0 and -0 as equal, while the text leaves no room for a stray sign.
    settings.bleed.top = -0.00001;
    settings.columns.gutter = 12.345678;
    settings.footnotes.ruleSwatch = 9876;
    // An id of 0 stands for no paragraph style and is written as null, as is the master removed
    // from the page below.
    settings.footnotes.paragraphStyle = 0;
    ASSERT_TRUE(doc().setDocumentSettings(settings));
    ASSERT_TRUE(doc().setPageSize({ doc().data()->pages.at(0).id }, QSizeF(100, 200)));
    ASSERT_TRUE(doc().applyMaster({ doc().data()->pages.at(0).id }, 0));

    const QJsonObject written = HeadlessSession::settingsToJson(*doc().data());
    // With no name for the value 5, the writer gives the number as text instead of failing or
    // choosing a known intent.
    EXPECT_EQ(written.value("intent").toString(), "5");
    EXPECT_EQ(compactJson(written.value("bleed")), R"({"bottom":0,"left":0,"right":0,"top":0})");
    // Lengths are written with four decimals, so 12.345678 becomes 12.3457.
    EXPECT_EQ(written.value("column_gutter").toDouble(), 12.3457);
    const QJsonObject notes = written.value("footnotes").toObject();
    // The swatch is written as "#" and its id, where a swatch with a name would be written by that
    // name.
    EXPECT_EQ(notes.value("rule").toObject().value("color").toString(), "#9876");
    EXPECT_TRUE(notes.value("paragraph_style").isNull());
    EXPECT_EQ(notes.value("style").toString(), "arabic");
    EXPECT_EQ(notes.value("marker_position").toString(), "superscript");
    EXPECT_EQ(written.value("baseline_grid").toObject().value("relative_to").toString(), "pageTop");
    EXPECT_EQ(written.value("color").toObject().value("intent").toString(), "relativeColorimetric");
    // Seven characters is the length of "#rrggbb", so this checks the form and leaves the default
    // colour free to change.
    EXPECT_EQ(written.value("guide_color").toString().size(), 7);

    const QJsonObject page = HeadlessSession::pageToJson(*doc().data(), 0);
    EXPECT_EQ(page.value("side").toString(), "single");
    EXPECT_TRUE(page.value("master").isNull());
    // Set because the page was resized by itself; its 100 x 200 points no longer come from the
    // document settings.
    EXPECT_TRUE(page.value("own_size").toBool());
    EXPECT_EQ(page.value("width").toDouble(), 100);
    // Optional keys are absent when they do not apply, so a reader has to test for the key and not
    // for false.
    EXPECT_FALSE(page.contains("section_start"));
    EXPECT_FALSE(page.contains("keep_with_previous"));
}

TEST_F(HeadlessTest, TheAnswerAlwaysFitsOneMessageWithItsListsCut)
{
    // Four thousand pages and a style whose name alone takes a megabyte: document_info takes no
    // arguments, so it cannot be asked for less; it lists the first entries of what does not fit
    // and says how many there are.
    qv::services::NewDocumentSpec spec;
    spec.pages = 4000;
    openNew(spec);
    // 1 << 20 is 1,048,576 characters of one byte each in UTF-8.
    const QString hugeName(1 << 20, u'N');
    // "Body" is created before the style with the huge name so that it comes ahead of it in the
    // list. That order is what lets the list be cut between the two.
    ASSERT_TRUE(
        session->call("styles", { { "op", "create" }, { "kind", "paragraph" }, { "name", "Body" } }).ok());
    ASSERT_TRUE(
        session->call("styles", { { "op", "create" }, { "kind", "paragraph" }, { "name", hugeName } }).ok());

    const Result info = call("document_info");
    ASSERT_TRUE(info.ok()) << info.error.toStdString();
    EXPECT_EQ(info.data.value("page_count").toInt(), 4000);
    const qsizetype listedPages = info.data.value("pages").toArray().size();
    // How many pages fit depends on the size of each entry, so the test sets only a range: a
    // useful number, but not all of them.
    EXPECT_GT(listedPages, 1000);
    EXPECT_LT(listedPages, 4000);
    EXPECT_EQ(info.data.value("pages").toArray().at(0).toObject().value("number").toInt(), 1);
    // "cut_lists" maps the name of each shortened list to its full length, not to the number of
    // entries left out.
    const QJsonObject cut = info.data.value("cut_lists").toObject();
    EXPECT_EQ(cut.value("pages").toInt(), 4000);
    // Three styles exist, [Basic Paragraph], "Body" and the huge one, and the first two are
    // listed. An entry too large to fit is left out whole; its name is not shortened.
    EXPECT_EQ(cut.value("paragraph_styles").toInt(), 3);
    EXPECT_EQ(compactJson(info.data.value("paragraph_styles")), R"(["[Basic Paragraph]","Body"])");
    // A list that fits is not named here, even when others in the same answer were cut.
    EXPECT_FALSE(cut.contains("stories"));
    EXPECT_FALSE(info.data.contains("lists_bytes"));
    EXPECT_TRUE(info.data.value("note").toString().startsWith("The lists named in \"cut_lists\""));
    // The bound is on the compact UTF-8 text of the data, and is a third of the largest message
    // rather than the whole of it.
    EXPECT_LE(compactJson(info.data).size(), qv::vocabulary::kMaxAnswerMessageBytes / 3);

    // A document that fits is listed whole, without "cut_lists".
    ASSERT_TRUE(call("new_document", R"({"pages": 3, "discard_changes": true})").ok());
    const Result small = call("document_info");
    EXPECT_FALSE(small.data.contains("cut_lists"));
    EXPECT_EQ(small.data.value("pages").toArray().size(), 3);
}

// What document_info takes over from its last answer follows every edit that changes it: the
// pages after a master's new name, a setting that places them and a page added; the fonts after
// text set in another face and after a style's new font.
TEST_F(HeadlessTest, TheDescriptionTakenOverFollowsTheEditsThatChangeIt)
{
    qv::services::NewDocumentSpec spec;
    spec.pages = 2;
    openNew(spec);
    // Uses EXPECT because GoogleTest's ASSERT macros return without a value and do not compile in
    // a lambda that returns one.
    const auto describe = [this] {
        const Result info = call("document_info");
        EXPECT_TRUE(info.ok());
        return info.data;
    };
    const auto fontFamilies = [](const QJsonObject& info) {
        QStringList families;
        for (const QJsonValue& font : info.value("fonts").toArray())
            families.append(font.toObject().value("family").toString());
        return families;
    };
    // This first description is needed as well as checked: it gives the later calls an earlier
    // answer to take over from. Without a description before each edit, a stale answer could not
    // show up.
    EXPECT_EQ(describe().value("pages").toArray().at(0).toObject().value("master").toString(), "A-Master");
    // The master is found by its prefix "A" and only its name changes, so the page entries go from
    // "A-Master" to "A-Body" although no page was edited.
    ASSERT_TRUE(call("masters", R"({"op": "modify", "master": "A", "name": "Body"})").ok());
    EXPECT_EQ(describe().value("pages").toArray().at(0).toObject().value("master").toString(), "A-Body");
    ASSERT_TRUE(call("document_settings", R"({"facing_pages": false})").ok());
    // Page 2 was a left page while the pages faced each other, so its side has to change with the
    // setting.
    EXPECT_EQ(describe().value("pages").toArray().at(1).toObject().value("side").toString(), "single");
    ASSERT_TRUE(call("pages", R"({"op": "add"})").ok());
    EXPECT_EQ(describe().value("pages").toArray().size(), 3);

    ASSERT_TRUE(call("create_objects", R"({"page": 1, "objects": [{"type": "text_frame", "name": "T",
        "x": 50, "y": 50, "width": 200, "height": 100, "text": "Some text"}]})")
                    .ok());
    // Taken before the edit for two reasons: it refreshes the answer that could be reused, and it
    // shows the family is not listed yet, without which finding it later would prove nothing.
    const QStringList before = fontFamilies(describe());
    ASSERT_FALSE(before.contains("DejaVu Serif"));
    ASSERT_TRUE(call("format_text", R"({"object": "T", "char": {"font_family": "DejaVu Serif"}})").ok());
    EXPECT_TRUE(fontFamilies(describe()).contains("DejaVu Serif"));
    ASSERT_TRUE(call("styles",
        R"({"op": "create", "kind": "paragraph", "name": "Mono", "props": {"font_family": "DejaVu Sans Mono"}})")
                    .ok());
    // The new style is not applied to any text, so its font has to be collected from the style
    // itself.
    EXPECT_TRUE(fontFamilies(describe()).contains("DejaVu Sans Mono"));
}
