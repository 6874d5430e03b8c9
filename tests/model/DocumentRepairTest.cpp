/*
 * Tests repairDocument, which mends a snapshot in place until its records agree with each other
 * and reports what it did as warnings. A test takes a sound new document from Damaged, spoils it
 * through the helpers, runs repair() and checks both the exact list of warnings and the state that
 * results. Many relations are stored on both sides, such as a frame naming its story and the story
 * listing its frames, so most damage consists of setting one side only or of closing a loop. Fresh
 * ids come from the snapshot's counter, which is why expected ids follow from the highest id a
 * test has used.
 */
#include "model/snapshot/DocumentData.h"
#include "model/format/DocumentRepair.h"
#include "model/format/JsonEncoding.h"
#include "model/snapshot/NewDocument.h"
#include "model/snapshot/RecordIds.h"
#include "model/story/Story.h"
#include "model/story/TextAttributes.h"
#include "model/TableGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace qv::model;
using qv::core::Id;
using qv::core::kMaxExactId;
using qv::core::kNoId;

namespace {

/// Runs the repair with a reader context installed and returns its warnings.
QStringList repair(DocumentData& data)
{
    // repairDocument takes no list for its warnings; they reach this one through the context,
    // which has to exist before the call and last until it returns.
    QStringList warnings;
    JsonReadContext context(&warnings);
    repairDocument(data);
    return warnings;
}

/// A sound new document to damage, with helpers that add records under chosen ids.
struct Damaged
{
    // Members are initialised in the order of their declaration, and the two ids below are read
    // from `data`, so it has to stay first.
    DocumentData data { NewDocumentOptions {} };
    Id page = data.pages.constFirst().id;
    Id layer = data.layers.constFirst().id;

    PageObject& add(Id id, ObjectKind kind = ObjectKind::shape)
    {
        // The defaults make a sound record on the document's first page and layer, so a test sets
        // only the fields it wants to spoil. The reference returned is to the stored record, and
        // changes made through it land in the snapshot.
        PageObject object;
        object.id = id;
        object.kind = kind;
        object.page = page;
        object.layer = layer;
        object.rect = QRectF(0, 0, 10, 10);
        data.objects.insert(id, std::make_shared<const PageObject>(object));
        return edit(id);
    }
    /// The stored record, writable: the snapshot is private to the test until repaired.
    PageObject& edit(Id id) { return const_cast<PageObject&>(*data.objects.value(id)); }

    Story& addStory(Id id, StoryKind kind = StoryKind::main, Id owner = kNoId)
    {
        // A story already stored under this id is replaced. The thread test relies on that: it
        // calls addStory(901) a second time to put in a record with another list of frames, while
        // frame 900 goes on naming 901.
        auto story = std::make_shared<Story>();
        story->id = id;
        story->kind = kind;
        story->owner = owner;
        data.stories.insert(id, story);
        return *story;
    }
    // For ids the test knows to be present, as an unknown one gives a null pointer here. Where a
    // story may be absent, ask data.story() and check the result.
    const Story& story(Id id) const { return *data.stories.value(id); }
    /// The stored story, writable like `edit`.
    Story& editStory(Id id) { return const_cast<Story&>(*data.stories.value(id)); }

    /// A text frame showing a new main story.
    void addFrameWithStory(Id frame, Id story)
    {
        // Both sides of the link are set, the frame's story and the story's list of frames,
        // because one without the other is already damage.
        add(frame, ObjectKind::textFrame).story = story;
        addStory(story).frames = { frame };
    }

    /// Text with one anchor per U+FFFC, in order.
    static void setText(Story& story, const QString& text, const QList<TextAnchor>& anchors)
    {
        StoryText content;
        content.text = text;
        content.anchors = anchors;
        // Inserted at the start of a story that is still empty, so the position of each anchor is
        // simply the index of its character in `text`.
        story.insert(0, content);
    }

    /// A table of rows × columns anchored in `host` (0: none), each cell with its own story.
    Table& addTable(Id id, Id host, int rows, int columns, Id firstCellStory)
    {
        // Only the table's side of the anchoring is set; the caller must also put an anchor for it
        // into the host's text. The cells take consecutive story ids row by row: 1 row and 2
        // columns starting at 901 use 901 and 902, and an id needed after that comes out as 903.
        auto table = std::make_shared<Table>();
        table->id = id;
        table->story = host;
        table->rows.resize(rows);
        table->columnWidths.fill(50, columns);
        // Widened before the multiplication, so that the product is not computed in int.
        table->cells.resize(qsizetype(rows) * columns);
        Id next = firstCellStory;
        for (TableCell& cell : table->cells) {
            cell.story = next;
            addStory(next++, StoryKind::cell, id);
        }
        data.tables.insert(id, table);
        return *table;
    }
};

// The ground for all tests that start from Damaged: since a new document gives no warning and
// keeps its records and counter, whatever those tests see comes from the damage they did.
TEST(DocumentRepair, SoundNewDocumentNeedsNoRepair)
{
    Damaged doc;
    const DocumentData before = doc.data;
    EXPECT_EQ(repair(doc.data), QStringList {});
    EXPECT_EQ(doc.data.swatches, before.swatches);
    EXPECT_EQ(doc.data.pages, before.pages);
    EXPECT_EQ(doc.data.nextId, before.nextId);
}

TEST(DocumentRepair, EnvelopeOnlyGetsEveryBuiltInRecordALayerAndAPage)
{
    DocumentData data;
    const QStringList warnings = repair(data);
    EXPECT_EQ(warnings,
        (QStringList { QStringLiteral("swatch [Registration] was missing"),
            QStringLiteral("swatch [Black] was missing"), QStringLiteral("swatch [Paper] was missing"),
            QStringLiteral("swatch [None] was missing"), QStringLiteral("[Basic Paragraph] was missing"),
            QStringLiteral("[Basic Graphics Frame] was missing"),
            QStringLiteral("[Basic Text Frame] was missing"),
            QStringLiteral("the document had no layer"), QStringLiteral("the document had no page") }));
    ASSERT_EQ(data.swatches.size(), 4);
    // Black is the second swatch to be reported but stands at index 2, so the order of the list is
    // not the order of the warnings.
    EXPECT_EQ(data.swatches.at(2).name, QStringLiteral("[Black]"));
    EXPECT_EQ(data.paragraphStyles.constFirst().id, Id(5));
    ASSERT_EQ(data.objectStyles.size(), 2);
    ASSERT_EQ(data.layers.size(), 1);
    // The built-in records have fixed low ids, such as 5 for the paragraph style. Other records
    // are numbered from 100 on, the layer before the page, which leaves 102 as the next id.
    EXPECT_EQ(data.layers.constFirst().id, Id(100));
    EXPECT_EQ(data.layers.constFirst().name, QStringLiteral("Layer 1"));
    ASSERT_EQ(data.pages.size(), 1);
    EXPECT_EQ(data.pages.constFirst().id, Id(101));
    EXPECT_EQ(data.nextId, Id(102));
}

/// One damaged snapshot: how it is damaged, the warnings expected and a check of the result.
struct DamageCase
{
    // The warnings are the complete list in the order expected, not a selection. An empty list
    // means that the repair mends this damage without a word.
    const char* what;
    std::function<void(Damaged&)> damage;
    QStringList warnings;
    std::function<void(const Damaged&)> check;
};

TEST(DocumentRepair, DamagedSnapshotsAreMended)
{
    const QList<DamageCase> cases {
        { "a built-in swatch under another name comes back as built in",
            [](Damaged& d) { d.data.swatches[2].name = QStringLiteral("Schwarz"); }, {},
            [](const Damaged& d) { EXPECT_EQ(d.data.swatches.at(2).name, QStringLiteral("[Black]")); } },
        { "a tint based on itself",
            [](Damaged& d) {
                // Following the base of this tint would never end. The repair gives it swatch 3 as
                // its base instead of removing the tint, so whatever uses the tint keeps a colour.
                Swatch tint;
                tint.id = 900;
                tint.name = QStringLiteral("Loop");
                tint.kind = SwatchKind::tint;
                tint.base = 900;
                d.data.swatches.append(tint);
            },
            { QStringLiteral("tint swatch \"Loop\" lost its base") },
            [](const Damaged& d) { EXPECT_EQ(d.data.swatch(900)->base, Id(3)); } },
        { "two masters without pages: the later one is served first",
            [](Damaged& d) {
                // One variable serves for both masters, as append stores a copy. The highest id in
                // use is 901, so the fresh pages get 902 and 903, and master C, the later one,
                // takes the first of them.
                Master master;
                master.id = 900;
                master.name = QStringLiteral("B");
                d.data.masters.append(master);
                master.id = 901;
                master.name = QStringLiteral("C");
                d.data.masters.append(master);
            },
            { QStringLiteral("master \"C\" had no page"), QStringLiteral("master \"B\" had no page") },
            [](const Damaged& d) {
                const Page& b = d.data.master(900)->pages.constFirst();
                const Page& c = d.data.master(901)->pages.constFirst();
                EXPECT_EQ(c.id, Id(902));
                EXPECT_EQ(b.id, Id(903));
                // The new page must come with margins and a column count, not just with an id.
                EXPECT_EQ(b.margins.left, 36);
                EXPECT_EQ(b.columns.count, 1);
            } },
        { "a page whose master names nothing loses it quietly",
            [](Damaged& d) { d.data.pages[0].master = 999; }, {},
            [](const Damaged& d) { EXPECT_EQ(d.data.pages.at(0).master, kNoId); } },
        { "an object on a missing page",
            [](Damaged& d) { d.add(900).page = 4444; },
            { QStringLiteral("object 900 was on a missing page") },
            [](const Damaged& d) { EXPECT_EQ(d.data.object(900)->page, d.page); } },
        { "a group naming a missing member; a member its group lists gets its group",
            [](Damaged& d) {
                // 777 exists nowhere and is struck from the list. 901 exists but names no group,
                // so the group's list decides and the member gets its link back.
                d.add(900, ObjectKind::group).children = { 901, 777 };
                d.add(901);
            },
            {},
            [](const Damaged& d) {
                EXPECT_EQ(d.data.object(900)->children, QList<Id> { 901 });
                EXPECT_EQ(d.data.object(901)->group, Id(900));
            } },
        { "a text frame without its story, and one its main story does not list",
            [](Damaged& d) {
                // Two different faults: story 555 does not exist, so frame 900 gets a new one and
                // a warning. Frame 903 names a real main story that does not list it, so it is
                // silently added at the end of the thread, after 901.
                d.add(900, ObjectKind::textFrame).story = 555;
                d.addFrameWithStory(901, 902);
                d.add(903, ObjectKind::textFrame).story = 902;
            },
            { QStringLiteral("text frame 900 had no story") },
            [](const Damaged& d) {
                const Story* fresh = d.data.story(d.data.object(900)->story);
                ASSERT_NE(fresh, nullptr);
                EXPECT_EQ(fresh->frames, QList<Id> { 900 });
                EXPECT_EQ(d.story(902).frames, (QList<Id> { 901, 903 }));
            } },
        { "a thread that lists a graphic frame",
            [](Damaged& d) {
                // The second call replaces story 901 with one whose thread also names the graphic
                // frame. Only text frames can show a story, so 902 goes and the thread keeps 900.
                d.addFrameWithStory(900, 901);
                d.add(902, ObjectKind::graphicFrame);
                d.addStory(901).frames = { 900, 902 };
            },
            { QStringLiteral("story 901: thread repaired") },
            [](const Damaged& d) { EXPECT_EQ(d.story(901).frames, QList<Id> { 900 }); } },
        { "a footnote anchor naming a main story goes with its character",
            [](Damaged& d) {
                // Story 902 exists, but a footnote anchor must name a story of the footnote kind.
                // The anchor and its U+FFFC are one unit: leaving the character behind would break
                // the rule of one anchor per placeholder, so "ab", placeholder, "c" becomes "abc".
                d.addFrameWithStory(900, 901);
                d.addStory(902);
                Damaged::setText(d.editStory(901), QStringLiteral("ab\uFFFCc"),
                    { TextAnchor { 2, AnchorKind::footnote, 902 } });
            },
            { QStringLiteral("story 901: an anchor pointed at nothing") },
            [](const Damaged& d) { EXPECT_EQ(d.story(901).plainText(), QStringLiteral("abc")); } },
        { "a guide on a missing page disappears quietly",
            [](Damaged& d) {
                Guide guide;
                guide.id = 900;
                guide.page = 4444;
                d.data.guides.append(guide);
            },
            {}, [](const Damaged& d) { EXPECT_TRUE(d.data.guides.isEmpty()); } },
        { "a next id below the ids in use is raised",
            [](Damaged& d) {
                // The counter must lie above the ids in use, or the next new record would
                // overwrite an old one. Object 120 has the highest id, so the counter becomes 121.
                d.data.nextId = 50;
                d.add(120);
            },
            {}, [](const Damaged& d) { EXPECT_EQ(d.data.nextId, Id(121)); } },
        { "a cell rotation of 45 degrees becomes 0",
            [](Damaged& d) { d.addTable(900, kNoId, 1, 1, 901).cells[0].rotation = 45; }, {},
            [](const Damaged& d) { EXPECT_EQ(d.data.table(900)->cells.at(0).rotation, 0); } },
    };
    // Each case gets a document of its own, so ids and damage from one do not reach the next and
    // the expected numbers can be worked out case by case.
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        Damaged doc;
        c.damage(doc);
        EXPECT_EQ(repair(doc.data), c.warnings) << c.what;
        c.check(doc);
    }
}

// Faults a hand-made or hostile file could otherwise leave behind.
TEST(DocumentRepair, UnsafeSnapshotsAreMended)
{
    const QList<DamageCase> cases {
        { "an id past 2^53 gets a fresh id in range",
            [](Damaged& d) {
                // The counter itself is out of range and is worked out again from the ids that are
                // in range. The highest is 899, so the bad record gets 900 and the counter ends at
                // 901.
                d.add(899);
                d.add(kMaxExactId + 10);
                d.data.nextId = kMaxExactId + 20;
            },
            { QStringLiteral("the next id %1 was out of range").arg(kMaxExactId + 20),
                QStringLiteral("id %1 was out of range; the record now has id 900").arg(kMaxExactId + 10) },
            [](const Damaged& d) {
                EXPECT_NE(d.data.object(900), nullptr);
                EXPECT_EQ(d.data.object(kMaxExactId + 10), nullptr);
                EXPECT_EQ(d.data.nextId, Id(901));
            } },
        { "an id at the bound is kept, and so is what names it",
            [](Damaged& d) { d.addFrameWithStory(900, kMaxExactId); }, {},
            [](const Damaged& d) {
                // The bound itself is still a valid id, but it must not push the counter past the
                // bound. It is left out when the counter is set, which therefore follows frame 900
                // and not the story.
                EXPECT_EQ(d.data.object(900)->story, kMaxExactId);
                EXPECT_EQ(d.story(kMaxExactId).frames, QList<Id> { 900 });
                EXPECT_EQ(d.data.nextId, Id(901));
            } },
        { "with the counter at its end, fresh ids fill the lowest unused ids",
            [](Damaged& d) {
                // An object just below the bound drives the counter to its end, so counting up can
                // give no more ids and the gaps are filled instead. The object and the story share
                // one bad id but are separate records, so each gets its own: the object the lowest
                // free id, the story the one after it.
                d.add(kMaxExactId - 1);
                d.add(kMaxExactId + 1);
                d.addStory(kMaxExactId + 1);
            },
            { QStringLiteral("id %1 was out of range; the record now has id %2")
                    .arg(QString::number(kMaxExactId + 1), QString::number(Damaged().data.nextId)),
                QStringLiteral("id %1 was out of range; the record now has id %2")
                    .arg(QString::number(kMaxExactId + 1), QString::number(Damaged().data.nextId + 1)) },
            [](const Damaged& d) {
                // Asked of a second new document, so the test does not depend on how many ids a
                // new document uses.
                const Id first = Damaged().data.nextId; // the lowest id a new document leaves free
                EXPECT_NE(d.data.object(first), nullptr);
                EXPECT_NE(d.data.story(first + 1), nullptr);
                EXPECT_EQ(d.data.nextId, kMaxExactId);
            } },
        { "a table of contents counts for the next id",
            [](Damaged& d) {
                // The entry sits in the settings and not in a list of records, yet its id is taken
                // from the same counter. Overlooked, 5000 could be given out a second time.
                TocSpec toc;
                toc.id = 5000;
                d.data.settings.tocs.append(toc);
            },
            {}, [](const Damaged& d) { EXPECT_EQ(d.data.nextId, Id(5001)); } },
        { "embedded files count for the next id",
            [](Damaged& d) {
                d.data.nextId = 0;
                d.data.embedded.insert(5000, EmbeddedFile { QStringLiteral("a.png"), "data" });
            },
            {}, [](const Damaged& d) { EXPECT_EQ(d.data.nextId, Id(5001)); } },
        { "two frames sharing an embedded file each get their own",
            [](Damaged& d) {
                // The first frame keeps 950. The second gets a copy of the bytes under the next
                // id, 951, and its link is changed to match.
                d.data.embedded.insert(950, EmbeddedFile { QStringLiteral("a.png"), "data" });
                for (const Id id : { Id(900), Id(901) }) {
                    PageObject& frame = d.add(id, ObjectKind::graphicFrame);
                    frame.image.link.embedded = true;
                    frame.image.link.embeddedId = 950;
                }
            },
            { QStringLiteral("object 901 shared an embedded file; it now has its own copy") },
            [](const Damaged& d) {
                const Id copy = d.data.object(901)->image.link.embeddedId;
                EXPECT_EQ(d.data.object(900)->image.link.embeddedId, Id(950));
                EXPECT_EQ(copy, Id(951));
                EXPECT_EQ(d.data.embedded.value(copy).data, QByteArray("data"));
            } },
        { "two groups holding each other",
            [](Damaged& d) {
                // Cutting the loop takes 900 out of group 901, which is then empty and removed.
                // That in turn takes the only member from 900, so it goes too. The warnings follow
                // this order, and no object is left.
                PageObject& a = d.add(900, ObjectKind::group);
                a.children = { 901 };
                a.group = 901;
                PageObject& b = d.add(901, ObjectKind::group);
                b.children = { 900 };
                b.group = 900;
            },
            { QStringLiteral("object 900 was part of a cycle of groups or frames"),
                QStringLiteral("group 901 was left without members and was removed"),
                QStringLiteral("group 900 was left without members and was removed") },
            [](const Damaged& d) { EXPECT_TRUE(d.data.objects.isEmpty()); } },
        { "two frames holding each other as content",
            [](Damaged& d) {
                // Only one link of the loop is cut: 900 leaves 901, while 901 stays inside 900.
                // Both sides of the cut link are cleared, the container of one and the content of
                // the other. Unlike a group, a frame may be empty, so nothing is removed.
                PageObject& a = d.add(900, ObjectKind::graphicFrame);
                a.content = 901;
                a.container = 901;
                PageObject& b = d.add(901, ObjectKind::graphicFrame);
                b.content = 900;
                b.container = 900;
            },
            { QStringLiteral("object 900 was part of a cycle of groups or frames") },
            [](const Damaged& d) {
                EXPECT_EQ(d.data.object(900)->container, kNoId);
                EXPECT_EQ(d.data.object(901)->content, kNoId);
                EXPECT_EQ(d.data.object(901)->container, Id(900));
            } },
        { "a member listed by two groups stays with the one it names",
            [](Damaged& d) {
                // Both lists claim 902, so the member's own group field decides, not the order of
                // the groups. 901 keeps it although 900 comes first.
                d.add(900, ObjectKind::group).children = { 902 };
                d.add(901, ObjectKind::group).children = { 902 };
                d.add(902).group = 901;
            },
            { QStringLiteral("object 902 had more than one owner") },
            [](const Damaged& d) {
                EXPECT_TRUE(d.data.object(900)->children.isEmpty());
                EXPECT_EQ(d.data.object(901)->children, QList<Id> { 902 });
                EXPECT_EQ(d.data.object(902)->group, Id(901));
            } },
        { "two cells sharing a story",
            [](Damaged& d) {
                // The cells started with 901 and 902. The first to name 901 keeps it, and the
                // other gets a new empty story, 903, of the cell kind and owned by the table.
                Table& table = d.addTable(900, kNoId, 1, 2, 901);
                table.cells[1].story = 901;
            },
            { QStringLiteral("table 900: a cell had no text story") },
            [](const Damaged& d) {
                const Table* table = d.data.table(900);
                EXPECT_EQ(table->cells.at(0).story, Id(901));
                EXPECT_EQ(table->cells.at(1).story, Id(903));
                EXPECT_EQ(d.story(903).kind, StoryKind::cell);
                EXPECT_EQ(d.story(903).owner, Id(900));
            } },
        { "a table anchored twice keeps its first anchor",
            [](Damaged& d) {
                // A table can stand in one place only. The later anchor goes together with its
                // placeholder, so the three characters become two and the table stays at 0.
                d.addFrameWithStory(900, 901);
                d.addTable(910, 901, 1, 1, 911);
                Damaged::setText(d.editStory(901), QStringLiteral("\uFFFCx\uFFFC"),
                    { TextAnchor { 0, AnchorKind::table, 910 }, TextAnchor { 2, AnchorKind::table, 910 } });
            },
            { QStringLiteral("story 901: an anchor pointed at nothing") },
            [](const Damaged& d) {
                EXPECT_EQ(d.story(901).length(), 2);
                EXPECT_EQ(d.story(901).anchorPosition(AnchorKind::table, 910), 0);
            } },
        { "two footnotes anchored in each other",
            [](Damaged& d) {
                // Each footnote names the other as its owner. The loop is opened at 900, which
                // loses its owner; the anchor for it in 901 then no longer matches and is removed
                // with its character. The anchor in the other direction is sound and stays.
                Damaged::setText(d.addStory(900, StoryKind::footnote, 901), QStringLiteral("\uFFFC"),
                    { TextAnchor { 0, AnchorKind::footnote, 901 } });
                Damaged::setText(d.addStory(901, StoryKind::footnote, 900), QStringLiteral("\uFFFC"),
                    { TextAnchor { 0, AnchorKind::footnote, 900 } });
            },
            { QStringLiteral("story 900 was part of a cycle of anchors"),
                QStringLiteral("story 901: an anchor pointed at nothing") },
            [](const Damaged& d) {
                EXPECT_EQ(d.story(900).owner, kNoId);
                EXPECT_EQ(d.story(901).length(), 0);
                EXPECT_EQ(d.story(900).anchorPosition(AnchorKind::footnote, 901), 0);
            } },
        { "a text frame anchored in the story it shows",
            [](Damaged& d) {
                // Laying out story 901 would need frame 900, which stands in that same story. The
                // anchoring is given up and the showing kept: the frame stays in the thread and
                // the placeholder leaves the text.
                d.addFrameWithStory(900, 901);
                d.edit(900).anchorStory = 901;
                Damaged::setText(d.editStory(901), QStringLiteral("a\uFFFC"),
                    { TextAnchor { 1, AnchorKind::inlineObject, 900 } });
            },
            { QStringLiteral("story 901 was part of a cycle of anchors"),
                QStringLiteral("story 901: an anchor pointed at nothing") },
            [](const Damaged& d) {
                EXPECT_EQ(d.data.object(900)->anchorStory, kNoId);
                EXPECT_EQ(d.story(901).plainText(), QStringLiteral("a"));
                EXPECT_EQ(d.story(901).frames, QList<Id> { 900 });
            } },
        { "a text frame held by an inline frame of the story it shows",
            [](Damaged& d) {
                // The loop has three steps here: story 901 holds the inline frame 902, which
                // contains text frame 900, which shows story 901. Only the anchor link is cut, so
                // the container keeps its content.
                d.addFrameWithStory(900, 901);
                PageObject& holder = d.add(902, ObjectKind::graphicFrame);
                holder.anchorStory = 901;
                holder.content = 900;
                holder.page = kNoId;
                d.edit(900).container = 902;
                d.edit(900).page = kNoId;
                Damaged::setText(
                    d.editStory(901), QStringLiteral("\uFFFC"), { TextAnchor { 0, AnchorKind::inlineObject, 902 } });
            },
            { QStringLiteral("story 901 was part of a cycle of anchors"),
                QStringLiteral("story 901: an anchor pointed at nothing") },
            [](const Damaged& d) {
                EXPECT_EQ(d.data.object(902)->anchorStory, kNoId);
                EXPECT_EQ(d.data.object(902)->content, Id(900));
                // Standing on a page now, the holder and its content need one.
                EXPECT_EQ(d.data.object(902)->page, d.page);
                EXPECT_EQ(d.data.object(900)->page, d.page);
            } },
        { "a text frame in a footnote of the story it shows",
            [](Damaged& d) {
                // Again a loop of three: story 901 has footnote 902, in which frame 900 is
                // anchored, which shows 901. The cut falls on the frame's anchor and not on the
                // footnote, so 902 keeps its owner and its place in the main text.
                PageObject& frame = d.add(900, ObjectKind::textFrame);
                frame.story = 901;
                frame.anchorStory = 902;
                Damaged::setText(d.addStory(901), QStringLiteral("\uFFFC"), { TextAnchor { 0, AnchorKind::footnote, 902 } });
                d.editStory(901).frames = { 900 };
                Damaged::setText(d.addStory(902, StoryKind::footnote, 901), QStringLiteral("\uFFFC"),
                    { TextAnchor { 0, AnchorKind::inlineObject, 900 } });
            },
            { QStringLiteral("story 902 was part of a cycle of anchors"),
                QStringLiteral("story 902: an anchor pointed at nothing") },
            [](const Damaged& d) {
                EXPECT_EQ(d.data.object(900)->anchorStory, kNoId);
                EXPECT_EQ(d.story(902).owner, Id(901));
                EXPECT_EQ(d.story(901).anchorPosition(AnchorKind::footnote, 902), 0);
            } },
        { "two layers under one id",
            [](Damaged& d) {
                // A copy of the first layer with only its name changed, so two records carry the
                // same id. The warning takes both numbers from a new document, since the fresh id
                // is simply that document's next one.
                Layer layer = d.data.layers.constFirst();
                layer.name = QStringLiteral("Twin");
                d.data.layers.append(layer);
            },
            { QStringLiteral("id %1 was used twice; a record now has id %2")
                    .arg(QString::number(Damaged().layer), QString::number(Damaged().data.nextId)) },
            [](const Damaged& d) { EXPECT_NE(d.data.layers.at(0).id, d.data.layers.at(1).id); } },
        { "text on a path naming a main story",
            [](Damaged& d) {
                // Text on a path needs a story of its own. 901 is a main story shown by frame 900,
                // so the path lets go of it and the frame keeps its text.
                d.addFrameWithStory(900, 901);
                d.add(902, ObjectKind::path).textPath.story = 901;
            },
            { QStringLiteral("object 902: text on a path pointed at another story") },
            [](const Damaged& d) { EXPECT_EQ(d.data.object(902)->textPath.story, kNoId); } },
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        Damaged doc;
        c.damage(doc);
        EXPECT_EQ(repair(doc.data), c.warnings) << c.what;
        c.check(doc);
        // Holds for every case, whatever was mended: the counter must not leave the range of valid
        // ids.
        EXPECT_LE(doc.data.nextId, kMaxExactId) << c.what;
    }
}

// A record only a snapshot made in memory can hold (a file holds ids up to 2^53 - 1) gets a fresh
// id, and everything that named it follows: nothing is lost to a dangling reference.
TEST(DocumentRepair, RenumberedRecordsKeepWhatNamesThem)
{
    // Every id below is made from this one, so each record added or renumbered in this test lies
    // past the bound.
    const Id past = kMaxExactId + 1;
    Damaged d;
    Master master;
    master.id = past + 1;
    master.pages = { Page() };
    master.pages[0].id = past + 2;
    d.data.masters.append(master);
    // The helper's own fields are changed along with the records, because add() puts new objects
    // on `page` and `layer`. This has to come before the first object is added.
    d.data.pages[0].id = d.page = past + 3;
    d.data.pages[0].master = master.id;
    d.data.layers[0].id = d.layer = past + 4;
    Guide guide;
    guide.id = past + 5;
    guide.page = d.page;
    guide.layer = d.layer;
    d.data.guides.append(guide);
    Swatch teal;
    teal.id = past + 6;
    teal.name = QStringLiteral("Teal");
    d.data.swatches.append(teal);
    ParagraphStyle body;
    body.id = past + 7;
    body.name = QStringLiteral("Body");
    d.data.paragraphStyles.append(body);

    // A group of a text frame and a filled shape; the frame's story anchors an inline shape, a
    // table and a footnote.
    d.add(past + 10, ObjectKind::group).children = { past + 11, past + 12 };
    // The group lists its two members before they exist, which is fine as links are plain ids and
    // are only looked at by the repair. The order, frame first and shape second, is what the
    // checks on `members` rely on.
    d.addFrameWithStory(past + 11, past + 20);
    d.edit(past + 11).group = past + 10;
    PageObject& shape = d.add(past + 12);
    shape.group = past + 10;
    shape.props.fill = Paint { teal.id };
    PageObject& inlined = d.add(past + 13);
    inlined.anchorStory = past + 20;
    // An inline object stands in a text and not on a page, so it names none. The repair has to
    // leave it that way.
    inlined.page = kNoId;
    d.addTable(past + 30, past + 20, 1, 1, past + 31);
    d.addStory(past + 21, StoryKind::footnote, past + 20);
    StoryText text;
    text.text = QStringLiteral("a\uFFFC\uFFFC\uFFFC\u2029b");
    // The positions are those of the three placeholders that follow the a. Each kind of anchor
    // leads to another type of record, so all three ways of renaming an anchor's target are
    // covered.
    text.anchors = { { 1, AnchorKind::inlineObject, past + 13 }, { 2, AnchorKind::table, past + 30 },
        { 3, AnchorKind::footnote, past + 21 } };
    text.paraAttrs = { makeParaAttr(body.id, {}) };
    d.editStory(past + 20).insert(0, text);

    const QStringList warnings = repair(d.data);
    // One warning for each record: master, its page, the document page, layer, guide, swatch and
    // style make 7; four objects, three stories and a table make 15. One more or less means a
    // record was skipped or counted twice, or that a link was reported as broken.
    EXPECT_EQ(warnings.size(), 15) << warnings.join(u'\n').toStdString();
    for (const QString& warning : warnings)
        EXPECT_TRUE(warning.contains(QLatin1String("was out of range"))) << warning.toStdString();
    forEachRecordId(d.data, [](Id id) { EXPECT_LT(id, kMaxExactId); });

    // From here on no new id is written out as a number. The checks follow the links from record
    // to record, so they hold for any numbering as long as the records still find each other.
    const Id page = d.data.pages.at(0).id;
    const Id layer = d.data.layers.at(0).id;
    EXPECT_EQ(d.data.pages.at(0).master, d.data.masters.constLast().id);
    EXPECT_EQ(d.data.guides.value(0).page, page);
    EXPECT_EQ(d.data.guides.value(0).layer, layer);

    QList<Id> groups;
    for (const Id id : d.data.objectIds()) {
        const PageObject* object = d.data.object(id);
        EXPECT_EQ(object->layer, layer);
        if (object->kind == ObjectKind::group)
            groups.append(id);
    }
    // Fatal, since the group is the way in to everything checked below.
    ASSERT_EQ(groups.size(), 1);
    const QList<Id> members = d.data.object(groups[0])->children;
    ASSERT_EQ(members.size(), 2);
    for (const Id member : members) {
        EXPECT_EQ(d.data.object(member)->group, groups[0]);
        EXPECT_EQ(d.data.object(member)->page, page);
    }
    // The fill names its swatch from within the object's properties, a link that is easy to miss
    // when ids are changed.
    EXPECT_EQ(d.data.object(members[1])->props.fill->swatch, d.data.swatches.constLast().id);

    const PageObject* frame = d.data.object(members[0]);
    const Story& story = d.story(frame->story);
    EXPECT_EQ(story.frames, QList<Id> { frame->id });
    EXPECT_EQ(story.plainText(), text.text);
    EXPECT_EQ(story.paraAttr(0)->style, d.data.paragraphStyles.constLast().id);
    const QList<TextAnchor> anchors = story.anchors(0, -1);
    ASSERT_EQ(anchors.size(), 3);
    // An anchor and its target name each other: the text holds the target's id, and the target
    // holds the story's. Both must have been changed in step, for the object, the table and the
    // footnote alike.
    EXPECT_EQ(d.data.object(anchors[0].id)->anchorStory, story.id);
    const Table* table = d.data.table(anchors[1].id);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->story, story.id);
    // One level further down, the cell names its story and that story names the table as its
    // owner.
    EXPECT_EQ(d.story(table->cells.at(0).story).owner, table->id);
    EXPECT_EQ(d.story(anchors[2].id).owner, story.id);
}

TEST(DocumentRepair, OversizedTableGridIsCapped)
{
    // A few kilobytes of file could otherwise demand ten billion cells.
    Damaged doc;
    // The grid is given by rows and column widths only, and no cells are stored. The repair has to
    // cut the grid before it fills in cells, or it would create them for the full size.
    auto table = std::make_shared<Table>();
    table->id = 900;
    table->rows.resize(100000);
    table->columnWidths.fill(1, 100000);
    doc.data.tables.insert(900, table);

    const QStringList warnings = repair(doc.data);
    ASSERT_FALSE(warnings.isEmpty());
    // The cut comes first. After it 200 rows of 500 columns remain, and since the table had no
    // cells, all 100000 of them need a new story. Equal warnings are folded into one line with a
    // count.
    EXPECT_EQ(warnings.constFirst(),
        QStringLiteral("table 900 was too large and was cut to 200 rows and 500 columns"));
    EXPECT_EQ(warnings.mid(1), QStringList { QStringLiteral("table 900: a cell had no text story (100000 times)") })
        << "one line counts every new cell story";
    const Table* repaired = doc.data.table(900);
    EXPECT_EQ(repaired->rows.size(), 200);
    EXPECT_EQ(repaired->columnWidths.size(), kMaxTableColumns);
    EXPECT_EQ(repaired->cells.size(), kMaxTableCells);
    // The last cell shows that the grid was filled to its end and that its story knows the table.
    EXPECT_EQ(doc.story(repaired->cells.constLast().story).owner, Id(900));
}

/// Levels from the top down to a record, following the links the repair bounds: group, frame,
/// anchor, footnote and table; a main story stands at the level of its first frame. Climbs at
/// most one level past the limit.
int nestingLevel(const DocumentData& data, bool story, Id id)
{
    // Levels count from 1 at the top. `story` tells what kind of record `id` names at the moment,
    // and both are changed together on the way up. The id must name an existing record, as the
    // result of the lookup is used unchecked.
    int level = 1;
    while (level <= kMaxNestingDepth) {
        if (!story) {
            const PageObject* object = data.object(id);
            // A group or container is tried first, then the anchor. An object with none of them
            // stands on a page and is the top.
            const Id up = object->group != kNoId ? object->group : object->container;
            if (up == kNoId && object->anchorStory == kNoId)
                return level;
            story = up == kNoId;
            id = story ? object->anchorStory : up;
            ++level;
            continue;
        }
        const Story* record = data.story(id);
        // Going from a main story to its frame does not raise the level, as both stand on the same
        // one. For a footnote in the text of frame 999, the footnote is at 2 and the main story
        // and its frame are both at 1.
        if (record->kind == StoryKind::main && !record->frames.isEmpty()) {
            story = false;
            id = record->frames.constFirst();
            continue;
        }
        const Table* table = record->kind == StoryKind::cell ? data.table(record->owner) : nullptr;
        // A footnote goes up to its owner. A cell goes through its table to the story that holds
        // the table, which counts as one step, so a table and its cells share a level. Other
        // stories have nothing above them.
        const Id up = record->kind == StoryKind::footnote ? record->owner : table ? table->story : kNoId;
        if (up == kNoId)
            return level;
        id = up;
        ++level;
    }
    // Reached only after climbing past the limit. The value is then one more than the limit, which
    // fails the caller's comparison, and a loop in the links cannot keep the climb going for ever.
    return level;
}

// Each chain is built at the limit, one level past it and far past it. At 64 levels nothing may be
// touched; at 65 the first cut must fall exactly on level 65, which the id in the warning shows.
TEST(DocumentRepair, NestingBeyondTheLimitIsCut)
{
    // Chains whose level L record has an id made from L; each builder makes `levels` levels.
    struct Chain
    {
        const char* what;
        std::function<void(Damaged&, int levels)> build;
        QString firstCut; ///< the warning of the cut at level 65
        bool emptiesGroups = false; ///< each cut leaves the groups above it without members
    };
    // Tables and cell stories are numbered in ranges of their own, so the level can be read off
    // either id and the ranges stay apart.
    const Id kTables = 1'000'000;
    const Id kCells = 2'000'000;
    const QList<Chain> chains {
        { "one-member groups",
            [](Damaged& d, int levels) {
                // The last level is a shape, because a group at the end would have no members and
                // be removed even without a cut. Both directions are set at each step, so the
                // length is the only fault.
                for (int level = 1; level <= levels; ++level) {
                    PageObject& object = d.add(1000 + level, level < levels ? ObjectKind::group : ObjectKind::shape);
                    if (level > 1)
                        object.group = 1000 + level - 1;
                    if (level < levels)
                        object.children = { Id(1000 + level + 1) };
                }
            },
            QStringLiteral("object 1065 was nested more than 64 levels deep"), true },
        { "frames holding frames",
            [](Damaged& d, int levels) {
                for (int level = 1; level <= levels; ++level) {
                    PageObject& frame = d.add(1000 + level, ObjectKind::graphicFrame);
                    if (level > 1)
                        frame.container = 1000 + level - 1;
                    if (level < levels)
                        frame.content = 1000 + level + 1;
                }
            },
            QStringLiteral("object 1065 was nested more than 64 levels deep") },
        { "footnotes in footnotes",
            [](Damaged& d, int levels) {
                // Frame 999 and main story 1001 together are level 1. Footnote 1002 is level 2,
                // which puts story 1065 at the first level past the limit.
                d.addFrameWithStory(999, 1001);
                for (int level = 2; level <= levels; ++level) {
                    Damaged::setText(d.editStory(1000 + level - 1), QStringLiteral("\uFFFC"),
                        { TextAnchor { 0, AnchorKind::footnote, Id(1000 + level) } });
                    d.addStory(1000 + level, StoryKind::footnote, 1000 + level - 1);
                }
            },
            QStringLiteral("story 1065 was nested more than 64 levels deep") },
        { "text frames anchored in the stories of text frames",
            [](Damaged& d, int levels) {
                // Each level takes two ids, an even one for the frame and the next for its story.
                // Level 65 is frame 1130, since 1000 + 2 * 65 = 1130.
                for (int level = 1; level <= levels; ++level) {
                    const Id frame = 1000 + 2 * level;
                    d.addFrameWithStory(frame, frame + 1);
                    if (level == 1)
                        continue;
                    // The id just below the frame's is the story one level up: frame 1004 is
                    // anchored in 1003, the story shown by frame 1002.
                    d.edit(frame).anchorStory = frame - 1;
                    Damaged::setText(d.editStory(frame - 1), QStringLiteral("\uFFFC"),
                        { TextAnchor { 0, AnchorKind::inlineObject, frame } });
                }
            },
            QStringLiteral("object 1130 was nested more than 64 levels deep") },
        { "tables in cells",
            [&](Damaged& d, int levels) {
                // Level 1 is an ordinary main story. From level 2 on, each table has a single
                // cell, whose story holds the next table.
                d.addFrameWithStory(999, kCells + 1);
                for (int level = 2; level <= levels; ++level) {
                    Damaged::setText(d.editStory(kCells + level - 1), QStringLiteral("\uFFFC"),
                        { TextAnchor { 0, AnchorKind::table, kTables + level } });
                    d.addTable(kTables + level, kCells + level - 1, 1, 1, kCells + level);
                }
            },
            QStringLiteral("table 1000065 was nested more than 64 levels deep") },
    };
    for (const Chain& chain : chains) {
        // Far past the limit, a chain is cut every 64 levels.
        for (const int levels : { kMaxNestingDepth, kMaxNestingDepth + 1, 1000 }) {
            SCOPED_TRACE(QStringLiteral("%1, %2 levels").arg(QLatin1String(chain.what)).arg(levels).toStdString());
            Damaged doc;
            chain.build(doc, levels);
            // Counts the records of all three kinds, so that a cut which loses or adds a record
            // shows up whichever kind it is.
            const auto records = [&doc] {
                return doc.data.objects.size() + doc.data.stories.size() + doc.data.tables.size();
            };
            const qsizetype built = records();
            const QStringList warnings = repair(doc.data);
            // Only the first warning is compared, as long chains give many. value(0) returns an
            // empty string for an empty list, so a missing warning fails the check without reading
            // past the end.
            if (levels == kMaxNestingDepth)
                EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
            else
                EXPECT_EQ(warnings.value(0), chain.firstCut);

            // Tables are not measured by themselves, as the stories of their cells stand on the
            // same level.
            int deepest = 0;
            for (const Id id : doc.data.objectIds()) {
                deepest = std::max(deepest, nestingLevel(doc.data, false, id));
                const PageObject* object = doc.data.object(id);
                EXPECT_TRUE(object->kind != ObjectKind::group || !object->children.isEmpty()) << id;
            }
            for (const Id id : doc.data.storyIds())
                deepest = std::max(deepest, nestingLevel(doc.data, true, id));
            if (!chain.emptiesGroups) {
                // A cut leaves pieces of at most 64 levels. With 65 levels they are 64 and 1 long;
                // with 1000 there are fifteen pieces of 64 and one of 40. The longest is therefore
                // 64 in both cases.
                EXPECT_EQ(deepest, std::min(levels, kMaxNestingDepth));
                EXPECT_EQ(records(), built) << "a cut removes nothing";
                continue;
            }
            // Every cut empties the one-member groups up to the cut before it; the groups below
            // the last cut stay.
            const int cuts = (levels - 1) / kMaxNestingDepth;
            // For 1000 levels, (1000 - 1) / 64 gives 15 cuts, which take 960 groups with them and
            // leave 39 groups and the shape, 40 levels. For 65 levels there is one cut and only
            // the shape remains. For 64 there is none and all records stay.
            EXPECT_EQ(deepest, levels - cuts * kMaxNestingDepth);
            EXPECT_EQ(records(), built - cuts * kMaxNestingDepth);
            if (cuts > 0) {
                // Group 1064 stands directly above the first cut and loses its only member, 1065,
                // so its removal is the start of the chain of removals going up.
                EXPECT_TRUE(
                    warnings.contains(QStringLiteral("group 1064 was left without members and was removed")));
            }
        }
    }
}

} // namespace
