/*
 * Checks what a draft does beyond plain writes: deleting with everything that depends on a record,
 * numbering z values, choosing layers and pages, moving groups, copying holders on write, and
 * naming. The fixture keeps one open draft on its document. Tests build linked records in it,
 * commit them through `fresh()` and then work on a new draft, so that the operation under test
 * starts from committed records with nothing yet marked as copied. References into a draft end
 * when `fresh()` replaces it, so tests carry ids across that call.
 */
#include "model/document/DraftHelpers.h"

#include "model/snapshot/ChangeSet.h"
#include "model/document/Document.h"
#include "model/document/Draft.h"
#include "model/geometry/ObjectFactory.h"
#include "model/ObjectProps.h"
#include "model/snapshot/NewDocument.h"
#include "model/story/Story.h"
#include "model/story/StoryText.h"

#include <gtest/gtest.h>

#include <QSet>

#include <memory>

using namespace qv::model;
using qv::core::Id;

namespace {

/// A draft on a fresh one-page document, with builders for the records the helpers work on.
class DraftHelpersTest : public ::testing::Test
{
protected:
    // The draft is built in the initializer list from `doc`, which works because `doc` is declared
    // before `m_draft`.
    DraftHelpersTest()
        : m_draft(std::make_unique<Draft>(*doc.privateData()))
    {
        page = draft().data.pages.first().id;
        layer = draft().data.layers.first().id;
    }

    // Goes through the pointer on each call, so it gives the current draft after `fresh()` has
    // replaced the old one.
    Draft& draft() { return *m_draft; }

    // With the default z, several shapes share the value 0; tests that care about stacking pass
    // their own.
    Id addShape(qint64 z = 0, ObjectKind kind = ObjectKind::shape, const QRectF& rect = QRectF(0, 0, 10, 10))
    {
        PageObject o = makeRectObject(kind, rect);
        o.id = draft().newId();
        o.page = page;
        o.layer = layer;
        o.z = z;
        draft().addObject(o);
        return o.id;
    }

    Id addGroup(const QList<Id>& members)
    {
        // The group is an object like the others. Its children list and each member's `group` are
        // then set together, since deletion has to find its way in both directions.
        const Id group = addShape(0, ObjectKind::group);
        draft().object(group)->children = members;
        for (const Id m : members)
            draft().object(m)->group = group;
        return group;
    }

    /// A text frame with a new story "Text".
    std::pair<Id, Id> addTextFrame()
    {
        const Id frame = addShape(0, ObjectKind::textFrame);
        Story* story = draft().addStory(StoryKind::main, 0);
        story->insert(0, makeStoryText(QStringLiteral("Text"), nullptr));
        // The story lists its frames and the frame names its story. Deletion needs the list to
        // tell whether the last frame is going.
        story->frames = { frame };
        draft().object(frame)->story = story->id;
        return { frame, story->id };
    }

    /// Inserts one anchor character at the start of `story`.
    void anchor(Id story, AnchorKind kind, Id id)
    {
        // Adds one character to the story's length. The link back from the anchored record is not
        // set here, so callers set it on inline objects themselves.
        StoryText t = makeStoryText(QString(QChar(0xFFFC)), nullptr);
        t.anchors = { TextAnchor { 0, kind, id } };
        draft().story(story)->insert(0, t);
    }

    /// Commits the draft's setup, and returns a fresh draft on the result.
    Draft& fresh()
    {
        // Commits directly, without the edit protocol. A draft without real changes adds no undo
        // step, which later tests count on.
        doc.privateData()->commit(QStringLiteral("Setup"), *m_draft, nullptr);
        // The old draft is gone from here on, along with references taken from it.
        m_draft.reset();
        m_draft = std::make_unique<Draft>(*doc.privateData());
        return *m_draft;
    }

    Document doc;
    // Declared after `doc`, so it is destroyed first and never outlives the document it refers to.
    std::unique_ptr<Draft> m_draft;
    Id page = 0;
    Id layer = 0;
};

} // namespace

TEST_F(DraftHelpersTest, DeletingTheOnlyFrameDeletesTheStoryAndItsAnchoredItems)
{
    const auto [frame, story] = addTextFrame();
    const Id inlineShape = addShape();
    draft().object(inlineShape)->anchorStory = story;
    anchor(story, AnchorKind::inlineObject, inlineShape);
    Story* note = draft().addStory(StoryKind::footnote, story);
    anchor(story, AnchorKind::footnote, note->id);
    Table table;
    table.id = draft().newId();
    table.story = story;
    table.rows = { TableRow {} };
    table.columnWidths = { 50 };
    // The cell's story belongs to the table and not to the host story, so deletion has to go from
    // host to table to cell.
    Story* cell = draft().addStory(StoryKind::cell, table.id);
    table.cells = { TableCell {} };
    table.cells[0].story = cell->id;
    draft().addTable(table);
    anchor(story, AnchorKind::table, table.id);
    // Copied out now because `cell` and `note` point into the draft that `fresh()` is about to
    // replace.
    const Id cellStory = cell->id;
    const Id noteStory = note->id;

    // Only the frame is named. Its story loses its last frame and goes, and takes the inline
    // shape, the footnote and the table with its cell along.
    fresh().deleteObjects({ frame });
    for (const Id gone : { frame, inlineShape })
        EXPECT_FALSE(draft().data.objects.contains(gone));
    for (const Id gone : { story, noteStory, cellStory })
        EXPECT_FALSE(draft().data.stories.contains(gone));
    EXPECT_FALSE(draft().data.tables.contains(table.id));
}

TEST_F(DraftHelpersTest, DeletingOneFrameOfAThreadKeepsTheStory)
{
    const auto [first, story] = addTextFrame();
    const Id second = addShape(0, ObjectKind::textFrame);
    const Id third = addShape(0, ObjectKind::textFrame);
    draft().story(story)->frames = { first, second, third };
    for (const Id f : { second, third })
        draft().object(f)->story = story;

    fresh().deleteObjects({ second });
    ASSERT_TRUE(draft().data.story(story));
    // The remaining frames keep their order in the thread: first, second, third becomes first,
    // third.
    EXPECT_EQ(draft().data.story(story)->frames, (QList<Id> { first, third }));
}

TEST_F(DraftHelpersTest, GroupsAndFrameContents)
{
    const Id a = addShape();
    const Id b = addShape();
    const Id pair = addGroup({ a, b });
    const Id lone = addShape();
    const Id single = addGroup({ lone });
    const Id frame = addShape(0, ObjectKind::graphicFrame);
    const Id content = addShape();
    draft().object(frame)->content = content;
    draft().object(content)->container = frame;
    const Id frame2 = addShape(0, ObjectKind::graphicFrame);
    const Id content2 = addShape();
    draft().object(frame2)->content = content2;
    draft().object(content2)->container = frame2;

    // Four cases in one call: `a` leaves its group with one member, `lone` empties its group,
    // `content` leaves its frame behind, and `frame2` goes together with what it holds.
    fresh().deleteObjects({ a, lone, content, frame2 });
    EXPECT_EQ(draft().data.object(pair)->children, QList<Id> { b });
    EXPECT_FALSE(draft().data.objects.contains(single)) << "an emptied group goes too";
    EXPECT_EQ(draft().data.object(frame)->content, 0u);
    EXPECT_FALSE(draft().data.objects.contains(content2)) << "a frame takes its content with it";
}

TEST_F(DraftHelpersTest, DeletingAnInlineObjectRemovesItsAnchorCharacter)
{
    const auto [frame, story] = addTextFrame();
    const Id shape = addShape();
    draft().object(shape)->anchorStory = story;
    anchor(story, AnchorKind::inlineObject, shape);
    fresh();
    // Four letters and the anchor character. The deletion below must take out that character as
    // well, or the story would keep an anchor to nothing.
    ASSERT_EQ(draft().data.story(story)->length(), 5);
    draft().deleteObjects({ shape });
    EXPECT_EQ(draft().data.story(story)->plainText(), QStringLiteral("Text"));
}

TEST_F(DraftHelpersTest, DeletingAMasterItemFreesItsOverridesAndUnusedEmbeddedFiles)
{
    ASSERT_FALSE(draft().data.masters.isEmpty());
    ASSERT_FALSE(draft().data.masters.first().pages.isEmpty());
    const Id masterPage = draft().data.masters.first().pages.first().id;
    const Id item = addShape();
    // Placing the shape on a master's page is what makes it a master item.
    draft().object(item)->page = masterPage;
    const Id override = addShape();
    draft().object(override)->masterItem = item;

    const Id shared = draft().newId();
    const Id dropped = draft().newId();
    draft().data.embedded.insert(shared, EmbeddedFile { QStringLiteral("a.png"), QByteArray("a") });
    draft().data.embedded.insert(dropped, EmbeddedFile { QStringLiteral("b.png"), QByteArray("b") });
    QList<Id> imageFrames;
    // The first two frames use `shared` and the third uses `dropped`.
    for (const Id file : { shared, shared, dropped }) {
        const Id f = addShape(0, ObjectKind::graphicFrame);
        draft().object(f)->image.link.embedded = true;
        draft().object(f)->image.link.embeddedId = file;
        imageFrames << f;
    }

    // Removes one of the two users of `shared` and the sole user of `dropped`, so just the second
    // file is no longer needed. The override stays as an object of its own, with its link to the
    // master item set to 0.
    fresh().deleteObjects({ item, imageFrames[0], imageFrames[2] });
    EXPECT_EQ(draft().data.object(override)->masterItem, 0u);
    EXPECT_TRUE(draft().data.embedded.contains(shared));
    EXPECT_FALSE(draft().data.embedded.contains(dropped));
}

TEST_F(DraftHelpersTest, ZOrder)
{
    Draft& empty = fresh();
    // Without objects the first numbers are 1 above and -1 below, which leaves 0 between them.
    EXPECT_EQ(empty.nextZ(), 1);
    EXPECT_EQ(empty.nextBottomZ(), -1);

    const Id a = addShape(7);
    const Id b = addShape(-3);
    const Id c = addShape(12);
    Draft& d = fresh();
    // The highest z is 12, so the calls give 13 and 14. The second call moves on although no
    // object took 13; the bottom numbers go from -3 to -4 and -5 in the same way.
    EXPECT_EQ(d.nextZ(), 13);
    EXPECT_EQ(d.nextZ(), 14);
    EXPECT_EQ(d.nextBottomZ(), -4);
    EXPECT_EQ(d.nextBottomZ(), -5);

    // The list runs from bottom to top: `c`, the highest before, now gets the lowest value, and
    // the numbers follow without gaps.
    d.renumberZ({ c, a, b });
    EXPECT_EQ(d.data.object(c)->z, -3);
    EXPECT_EQ(d.data.object(a)->z, -2);
    EXPECT_EQ(d.data.object(b)->z, -1);
    EXPECT_EQ(d.layerObjectsOnSpread(page, layer), (QList<Id> { c, a, b }));
}

TEST_F(DraftHelpersTest, DefaultLayerIsTheTopUnlockedOne)
{
    // Copied from the first layer and then given an id of its own; appended last, it is the top
    // layer.
    Layer top = draft().data.layers.first();
    top.id = draft().newId();
    top.locked = true;
    draft().data.layers.append(top);
    EXPECT_EQ(draft().defaultLayer(), layer);
    // With both layers locked the top one is chosen after all, so the result is 0 only when there
    // is no layer.
    draft().data.layers.first().locked = true;
    EXPECT_EQ(draft().defaultLayer(), top.id);
    draft().data.layers.clear();
    EXPECT_EQ(draft().defaultLayer(), 0u);
}

TEST_F(DraftHelpersTest, IdentityTransformsCopyNothing)
{
    const Id a = addShape();
    const Id b = addShape();
    const Id group = addGroup({ a, b });
    Draft& d = fresh();
    d.transform(group, QTransform());
    d.translate(group, QPointF(0, 0));
    // A move by nothing must not even take the records for writing, since that alone would copy
    // them.
    EXPECT_TRUE(d.copiedObjects.isEmpty());

    d.translate(group, QPointF(5, 0));
    // Moving a group moves its members' transforms. Had the group's own transform changed too, the
    // shift would be stored twice.
    EXPECT_EQ(d.data.object(a)->transform.dx(), 5);
    EXPECT_EQ(d.data.object(b)->transform.dx(), 5);
    EXPECT_EQ(d.data.object(group)->transform.dx(), 0) << "a group keeps its own transform";
}

TEST_F(DraftHelpersTest, ReassignPageFollowsTheCentre)
{
    NewDocumentOptions options;
    options.settings.facingPages = true;
    options.pages = 3;
    Document facing(options);
    Draft d(*facing.privateData());
    // With facing pages the first of the three pages stands alone, so the second spread is the one
    // with two pages.
    const SpreadLayout spread = d.data.spread(1);
    ASSERT_EQ(spread.pages.size(), 2);
    PageObject o = makeRectObject(ObjectKind::shape, QRectF(0, 0, 10, 10));
    o.id = d.newId();
    o.page = spread.pages[0];
    o.layer = d.data.layers.first().id;
    // Moves the shape to the middle of the right-hand page while its `page` still names the
    // left-hand one.
    o.transform = QTransform::fromTranslate(spread.pageRects[1].center().x(), 20);
    d.addObject(o);
    // Copied after the move, so it lies in the same place; its `group` is the one thing that
    // should keep it on its page.
    PageObject member = o;
    member.id = d.newId();
    member.group = o.id;
    d.addObject(member);

    d.reassignPage(o.id);
    EXPECT_EQ(d.data.object(o.id)->page, spread.pages[1]);
    d.reassignPage(member.id);
    EXPECT_EQ(d.data.object(member.id)->page, spread.pages[0]) << "group members are left alone";
}

TEST_F(DraftHelpersTest, OverlayObjectPropsWritesOnlyRealChanges)
{
    const Id a = addShape();
    Draft& d = fresh();
    // Properties with no field set ask for nothing, so the object is not copied.
    overlayObjectProps(d, a, ObjectProps {});
    EXPECT_TRUE(d.copiedObjects.isEmpty());

    ObjectProps fill;
    fill.strokeWeight = 3;
    overlayObjectProps(d, a, fill);
    EXPECT_EQ(d.copiedObjects, QList<Id> { a });
    doc.privateData()->commit(QStringLiteral("Fill"), d, nullptr);

    // The object now has the weight 3 already, so overlaying the same value again must not copy
    // it.
    Draft again(*doc.privateData());
    overlayObjectProps(again, a, fill);
    EXPECT_TRUE(again.copiedObjects.isEmpty());
}

TEST_F(DraftHelpersTest, DeepNestingCopiesSettlesAndDeletesOnAFlatStack)
{
    // Deeper than recursion could follow on the call stack; the load-time repair would cut such
    // chains, but a draft must cope with whatever it is given.
    struct Chain
    {
        Id innermost = 0;
        // Tells whether `innermost` is to be looked up among the stories or among the objects.
        bool innermostIsStory = false;
        Id doomed = 0; ///< deleting it takes the whole chain
        qsizetype copies = 0; ///< records a write to the innermost one copies
    };
    struct Case
    {
        const char* what;
        std::function<Chain()> build;
    };
    const QList<Case> cases {
        { "4 000 frames, each the content of the one before",
            [this] {
                constexpr int kLevels = 4'000;
                Id outer = addShape(0, ObjectKind::graphicFrame);
                const Id top = outer;
                // Starts at 2 because the outermost frame is already there. A write to the
                // innermost frame copies each container above it, 4 000 records with itself.
                for (int level = 2; level <= kLevels; ++level) {
                    const Id inner = addShape(0, ObjectKind::graphicFrame);
                    draft().object(inner)->container = outer;
                    draft().object(outer)->content = inner;
                    outer = inner;
                }
                return Chain { outer, false, top, kLevels };
            } },
        { "50 000 footnotes, each anchored in the one before",
            [this] {
                constexpr int kLevels = 50'000;
                const auto [frame, shown] = addTextFrame();
                Id host = shown;
                for (int level = 1; level <= kLevels; ++level) {
                    const Id note = draft().addStory(StoryKind::footnote, host)->id;
                    anchor(host, AnchorKind::footnote, note);
                    host = note;
                }
                // The copies are the 50 000 notes and the shown story. The frame is not among
                // them, because showing a story is not holding it.
                return Chain { host, true, frame, kLevels + 1 };
            } },
        { "16 000 one-member groups, deleted from the innermost",
            [this] {
                const Id innermost = addShape();
                Id outer = innermost;
                for (int level = 1; level < 16'000; ++level)
                    outer = addGroup({ outer });
                // A write to a member does not copy its group, hence 1. The chain is followed on
                // deletion instead: each emptied group goes and thereby empties the one around it.
                return Chain { innermost, false, innermost, 1 };
            } },
        { "20 000 text frames, each anchored in the story of the one before",
            [this] {
                const auto [top, topStory] = addTextFrame();
                Id frame = top;
                Id story = topStory;
                for (int level = 2; level <= 20'000; ++level) {
                    const auto [inner, innerStory] = addTextFrame();
                    draft().object(inner)->anchorStory = story;
                    anchor(story, AnchorKind::inlineObject, inner);
                    frame = inner;
                    story = innerStory;
                }
                // The innermost frame and the story it is anchored in are the two copies; the
                // climb stops at that story, as the frame showing it is not copied.
                return Chain { frame, false, top, 2 };
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from a new document, so one chain's records do not enter the next one's
        // counts.
        doc.reset(DocumentData(NewDocumentOptions {}));
        m_draft = std::make_unique<Draft>(*doc.privateData());
        // Counted before the chain is built; deleting the chain has to bring the numbers back to
        // exactly these.
        const qsizetype objects = draft().data.objects.size();
        const qsizetype stories = draft().data.stories.size();
        const Chain chain = c.build();
        // Edits stop at the nesting a file keeps, but a document can be handed deeper data.
        doc.reset(draft().data);
        // The reset has replaced the document's data, so the draft the chain was built in no
        // longer matches it.
        m_draft = std::make_unique<Draft>(*doc.privateData());
        const int steps = doc.undoIndex();

        // A write copies everything that holds the record; unchanged copies all go back.
        Draft& copying = fresh();
        if (chain.innermostIsStory)
            copying.story(chain.innermost);
        else
            copying.object(chain.innermost);
        EXPECT_EQ(copying.copiedObjects.size() + copying.copiedStories.size(), chain.copies);
        // Commits the copies made above. They were left equal, so no undo step may come of it,
        // however many there are.
        fresh();
        EXPECT_EQ(doc.undoIndex(), steps);

        Draft& writing = fresh();
        if (chain.innermostIsStory)
            writing.story(chain.innermost)->insert(0, makeStoryText(QStringLiteral("x"), nullptr));
        else
            writing.object(chain.innermost)->name = QStringLiteral("x");
        fresh();
        EXPECT_EQ(doc.undoIndex(), steps + 1);

        // The deletion is read from the draft without a commit.
        fresh().deleteObjects({ chain.doomed });
        EXPECT_EQ(draft().data.objects.size(), objects);
        EXPECT_EQ(draft().data.stories.size(), stories);
    }
}

TEST(DraftNamesTest, NextNumberedName)
{
    // A final number after a space goes up by one, the spaces before it are kept, and a name
    // without one gets 2. The long number does not fit a 32-bit integer, and its numbering starts
    // again at 1.
    const struct
    {
        QString in;
        QString out;
    } cases[] = {
        { QStringLiteral("Layer"), QStringLiteral("Layer 2") },
        { QStringLiteral("Layer 2"), QStringLiteral("Layer 3") },
        { QStringLiteral("Page 09"), QStringLiteral("Page 10") },
        { QStringLiteral("A  3"), QStringLiteral("A  4") },
        { QString(), QStringLiteral(" 2") },
        { QStringLiteral("Big 99999999999"), QStringLiteral("Big 1") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(nextNumberedName(c.in), c.out) << c.in.toStdString();
    }

    const QSet<QString> taken { QStringLiteral("Layer 1"), QStringLiteral("Layer 2") };
    const auto exists = [&](const QString& n) { return taken.contains(n); };
    // "Layer 1" is taken and so is the next name, "Layer 2", so the search goes on to "Layer 3". A
    // free name is returned as it is.
    EXPECT_EQ(uniqueName(QStringLiteral("Layer 1"), exists), QStringLiteral("Layer 3"));
    EXPECT_EQ(uniqueName(QStringLiteral("Free"), exists), QStringLiteral("Free"));
}

TEST_F(DraftHelpersTest, ACellEditReachesItsTableAndHostAndAnEqualOneNothing)
{
    const auto [frame, host] = addTextFrame();
    // Commits the frame and its story, since the calls below act on the document and not on the
    // draft.
    fresh();
    const Id table = doc.insertNewTable(host, 0, 40, 5, 300);
    ASSERT_NE(table, 0);
    const QList<TableCell> cells = doc.data()->table(table)->cells;
    // Taken near the end of the list, well away from the cell that should stay untouched.
    const Id edited = cells.at(cells.size() - 3).story;
    const Id untouched = cells.at(1).story;

    const auto before = doc.data();
    ASSERT_TRUE(doc.insertText(edited, 0, QStringLiteral("x"), true, std::nullopt));
    const auto after = doc.data();
    EXPECT_NE(after->stories.value(edited), before->stories.value(edited));
    EXPECT_NE(after->tables.value(table), before->tables.value(table)) << "the table holds the edited cell";
    EXPECT_NE(after->stories.value(host), before->stories.value(host)) << "the host story holds the table";
    EXPECT_EQ(after->stories.value(untouched), before->stories.value(untouched));

    // A draft that takes two cells for writing and leaves them as they were changes nothing.
    const int steps = doc.undoIndex();
    // The fixture's draft dates from before the table was inserted; a new one is needed to see it.
    m_draft = std::make_unique<Draft>(*doc.privateData());
    Draft& equal = draft();
    // Both cells lie in the same table, so the table and its host story can go back to their old
    // records only when both cells are found equal.
    for (const Id cell : { edited, untouched })
        ASSERT_NE(equal.story(cell), nullptr);
    fresh();
    EXPECT_EQ(doc.undoIndex(), steps);
    // The pointers match those from before the draft, so the table and the host were put back and
    // not replaced by equal copies.
    EXPECT_EQ(doc.data()->tables.value(table), after->tables.value(table));
    EXPECT_EQ(doc.data()->stories.value(host), after->stories.value(host));
}
