/*
 * Checks the read-only queries of DocumentData on records that the tests put straight into its
 * maps and lists, with no Document or undo around them. That makes it possible to build states
 * such as dangling ids and cycles, which the queries must survive. HierarchyTest covers climbing
 * and descending the object tree with the bounds, locks and visibility that follow from it;
 * StoryQueryTest covers text runs, threads and anchors; StyleUsersTest covers who uses a style or
 * swatch. The data can be changed between two queries, and the next answer must reflect it without
 * a refresh call.
 */
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "model/story/TextAttributes.h"

#include <gtest/gtest.h>

using namespace qv::model;
using qv::core::Id;

namespace {

// Starts each test with empty data, since the framework builds a new fixture object per test.
// Parent and child links are plain ids that a test sets by hand, so both ends must be written for
// climbing and descending to agree.
class HierarchyTest : public ::testing::Test
{
protected:
    // Returns a reference to the record that the map now shares, so fields set after the call are
    // seen by the queries. The record lives on the heap and the reference outlasts further
    // inserts, but adding the same id again replaces the map entry.
    PageObject& add(Id id, ObjectKind kind = ObjectKind::shape, QRectF rect = QRectF(0, 0, 10, 10))
    {
        auto object = std::make_shared<PageObject>();
        object->id = id;
        object->kind = kind;
        object->rect = rect;
        data.objects.insert(id, object);
        return *object;
    }

    // Changes a stored record in place. The cast is valid because add() created the record as
    // non-const; the id must be one that is in the map.
    PageObject& edit(Id id) { return *std::const_pointer_cast<PageObject>(data.objects.value(id)); }

    /// Frame 1 holds group 2 as content; group 2 holds group 3 (shapes 4 and 5) and text frame 6.
    void buildNested()
    {
        PageObject& frame = add(1, ObjectKind::graphicFrame, QRectF(0, 0, 100, 100));
        // Links run both ways: content and children lead down, container and group lead up. Group
        // 2 is tied to the frame by container and has no group of its own, so a climb through
        // groups ends at 2 and not at 1.
        frame.content = 2;
        frame.transform = QTransform::fromTranslate(100, 50);
        PageObject& outer = add(2, ObjectKind::group);
        outer.container = 1;
        outer.children = {3, 6};
        PageObject& inner = add(3, ObjectKind::group);
        inner.group = 2;
        inner.children = {4, 5};
        add(4, ObjectKind::shape, QRectF(0, 0, 10, 10)).group = 3;
        // Shape 5 has the same rectangle as shape 4 but is moved to x 20 to 30. With text frame 6
        // reaching down to y 35, the bounds of group 2 become 30 by 35.
        PageObject& moved = add(5, ObjectKind::shape, QRectF(0, 0, 10, 10));
        moved.group = 3;
        moved.transform = QTransform::fromTranslate(20, 0);
        add(6, ObjectKind::textFrame, QRectF(0, 30, 5, 5)).group = 2;
    }

    DocumentData data;
};

TEST_F(HierarchyTest, LookupsOfUnknownIdsAreEmpty)
{
    // One real object, so that the lookups fail for their id and not because the map is empty.
    add(7);
    for (const Id id : {Id(0), Id(999)}) {
        SCOPED_TRACE(::testing::Message() << "id " << id);
        EXPECT_EQ(data.object(id), nullptr);
        EXPECT_EQ(data.story(id), nullptr);
        EXPECT_EQ(data.table(id), nullptr);
        EXPECT_EQ(data.layer(id), nullptr);
        EXPECT_EQ(data.layerIndex(id), -1);
        EXPECT_EQ(data.guide(id), nullptr);
        EXPECT_EQ(data.master(id), nullptr);
        EXPECT_EQ(data.swatch(id), nullptr);
        EXPECT_EQ(data.paragraphStyle(id), nullptr);
        EXPECT_EQ(data.characterStyle(id), nullptr);
        EXPECT_EQ(data.objectStyle(id), nullptr);
        EXPECT_EQ(data.containerOf(id), 0u);
        EXPECT_EQ(data.contentOf(id), 0u);
        EXPECT_EQ(data.topLevelObject(id), 0u);
        EXPECT_TRUE(data.leafObjects(id).isEmpty());
        EXPECT_TRUE(data.objectAndContents(id).isEmpty());
        EXPECT_TRUE(data.bounds(id).isNull());
        EXPECT_TRUE(data.sceneBounds(id).isNull());
        EXPECT_TRUE(data.sceneTransform(id).isIdentity());
        EXPECT_FALSE(data.isLocked(id));
        // An unknown object counts as neither visible nor printed, and also as not locked.
        EXPECT_FALSE(data.isVisible(id));
        EXPECT_FALSE(data.isPrinted(id));
        EXPECT_FALSE(data.hasObjectOverrides(id));
        EXPECT_EQ(data.nextFrame(id), 0u);
        EXPECT_EQ(data.rootStory(id), 0u);
        EXPECT_TRUE(data.hyperlinks(id).isEmpty());
        EXPECT_FALSE(data.isGradientSwatch(id));
    }
    EXPECT_EQ(data.object(7)->id, 7u);
    // The unknown 999 is dropped and the repeated 7 is listed once.
    EXPECT_EQ(data.topLevelObjects({999, 7, 7}), (QList<Id>{7}));
}

TEST_F(HierarchyTest, NameLookupsAreExactAndFirstWins)
{
    Swatch first;
    first.id = 10;
    first.name = QStringLiteral("Black");
    // The copy shares the name and differs by id, so the lookup by name must settle on the earlier
    // entry, 10. Swatch 11 can still be found by id.
    Swatch second = first;
    second.id = 11;
    data.swatches = {first, second};
    EXPECT_EQ(data.swatchByName(QStringLiteral("Black"))->id, 10u);
    EXPECT_EQ(data.swatchByName(QStringLiteral("black")), nullptr);
    EXPECT_EQ(data.swatchByName(QStringLiteral("Black ")), nullptr);
    EXPECT_EQ(data.swatch(11)->id, 11u);

    // Inserted as 30 then 20 to show that the id lists come back in ascending order, whatever the
    // order of insertion.
    add(30);
    add(20);
    data.stories.insert(9, std::make_shared<Story>());
    data.stories.insert(3, std::make_shared<Story>());
    EXPECT_EQ(data.objectIds(), (QList<Id>{20, 30}));
    EXPECT_EQ(data.storyIds(), (QList<Id>{3, 9}));
}

TEST_F(HierarchyTest, ClimbsThroughGroupsAndFrames)
{
    buildNested();
    // Climbs 4, 3, 2 and stops there, as group 2 has no parent group.
    EXPECT_EQ(data.topLevelObject(4), 2u);
    // Shape 4 names no container itself; the answer comes from group 2 at the top of its groups.
    EXPECT_EQ(data.containerOf(4), 1u);
    EXPECT_EQ(data.containerOf(2), 1u);
    EXPECT_EQ(data.containerOf(1), 0u);
    EXPECT_EQ(data.contentOf(1), 2u);
    // The enclosing transform leaves out the object's own. The scene transform adds it: 20, 0
    // within 100, 50 gives 120, 50.
    EXPECT_EQ(data.enclosingTransform(5), QTransform::fromTranslate(100, 50));
    EXPECT_EQ(data.sceneTransform(5), QTransform::fromTranslate(120, 50));
    // Shapes 5 and 4 both climb to group 2, which is listed once. The result is 1, 2 although 5
    // was asked for first.
    EXPECT_EQ(data.topLevelObjects({5, 4, 1}), (QList<Id>{1, 2}));
    // The record-at-hand forms climb from the record given.
    EXPECT_EQ(&data.topLevelRecord(*data.object(4)), data.object(2));
    // Comparing addresses shows that the stored record itself is returned, here the one passed in
    // because it is already at the top.
    EXPECT_EQ(&data.topLevelRecord(*data.object(1)), data.object(1));
    EXPECT_EQ(data.containerOf(*data.object(5)), 1u);
    EXPECT_EQ(data.enclosingTransform(*data.object(4)), QTransform::fromTranslate(100, 50));
}

TEST_F(HierarchyTest, AMissingGroupEndsTheClimbBelowIt)
{
    buildNested();
    // Shape 10 is in group 11, which names a group that is gone but sits in frame 1 itself.
    add(10).group = 11;
    PageObject& orphan = add(11, ObjectKind::group);
    orphan.group = 77;
    // Set on purpose: the checks below expect this container to be disregarded as long as the
    // record names a group that cannot be found.
    orphan.container = 1;
    orphan.children = {10};
    // The climb ends on the last record that exists, 11, and does not return the missing 77.
    EXPECT_EQ(data.topLevelObject(10), 11u);
    EXPECT_EQ(&data.topLevelRecord(*data.object(10)), data.object(11));
    // Below a missing group nothing is known of a frame: none holds it.
    EXPECT_EQ(data.containerOf(10), 0u);
    EXPECT_EQ(data.containerOf(*data.object(11)), 0u);
    // With no frame known, the frame's shift of 100, 50 must not be applied.
    EXPECT_TRUE(data.enclosingTransform(10).isIdentity());
}

TEST_F(HierarchyTest, DescendsDepthFirstWithContentsLast)
{
    buildNested();
    // Children are visited in list order, so inner group 3 yields 4 and 5 before 6. Groups are not
    // leaves and are left out.
    EXPECT_EQ(data.leafObjects(2), (QList<Id>{4, 5, 6}));
    EXPECT_EQ(data.leafObjects(4), (QList<Id>{4}));
    // Members include the groups, each ahead of its own children. This walk does not enter a
    // frame's content, so from frame 1 it returns 1 alone, while objectAndContents goes on into
    // group 2.
    EXPECT_EQ(data.objectAndMembers(2), (QList<Id>{2, 3, 4, 5, 6}));
    EXPECT_EQ(data.objectAndMembers(1), (QList<Id>{1}));
    EXPECT_EQ(data.objectAndContents(1), (QList<Id>{1, 2, 3, 4, 5, 6}));
    // A group without children is not a leaf either, and has null bounds.
    add(8, ObjectKind::group);
    EXPECT_TRUE(data.leafObjects(8).isEmpty());

    // Bounds in the frame's coordinates; scene bounds through the frame's transform.
    EXPECT_EQ(data.bounds(2), QRectF(0, 0, 30, 35));
    // Includes the shape's own shift of 20 but not the frame's transform, which sceneBounds adds.
    EXPECT_EQ(data.bounds(5), QRectF(20, 0, 10, 10));
    EXPECT_EQ(data.sceneBounds(2), QRectF(100, 50, 30, 35));
    EXPECT_EQ(data.sceneBounds(1), QRectF(100, 50, 100, 100)); // top level: its own bounds
    EXPECT_TRUE(data.bounds(8).isNull());
}

TEST_F(HierarchyTest, CyclesInADamagedFileEndEveryWalk)
{
    // A is B's group and B is A's; C holds D as content and D holds C.
    PageObject& a = add(1, ObjectKind::group);
    a.group = 2;
    // Shape 5 is the one ordinary member, so a walk that survives the loop still has something to
    // find.
    a.children = {2, 5};
    PageObject& b = add(2, ObjectKind::group);
    b.group = 1;
    b.children = {1};
    add(5).group = 1;
    PageObject& c = add(3, ObjectKind::graphicFrame);
    c.content = 4;
    c.container = 4;
    c.transform = QTransform::fromTranslate(1, 0);
    PageObject& d = add(4, ObjectKind::graphicFrame);
    d.content = 3;
    d.container = 3;
    d.children = {3};

    // The walk goes from 1 into 2, meets 1 again and turns back, then reaches 5.
    EXPECT_EQ(data.leafObjects(1), (QList<Id>{5}));
    EXPECT_EQ(data.objectAndMembers(1), (QList<Id>{1, 2, 5}));
    // Started from the other group, the order changes to 2, 1, 5: a repeated id is skipped where
    // it is met, and the rest of the list is still visited.
    EXPECT_EQ(data.objectAndContents(2), (QList<Id>{2, 1, 5}));
    // Object 4 points back to 3 both as child and as content; neither may list it again.
    EXPECT_EQ(data.objectAndContents(3), (QList<Id>{3, 4}));
    // A frame naming itself as its content, and no object at all.
    add(7, ObjectKind::graphicFrame).content = 7;
    EXPECT_EQ(data.objectAndContents(7), (QList<Id>{7}));
    EXPECT_TRUE(data.objectAndMembers(99).isEmpty());
    // Shape 5 is the sole source of area in the loop, so its rectangle is the whole result.
    EXPECT_EQ(data.bounds(1), QRectF(0, 0, 10, 10));
    EXPECT_FALSE(data.sceneBounds(3).isNull());
    EXPECT_FALSE(data.sceneBounds(1).isEmpty());

    // Upward walks give up after 64 steps.
    EXPECT_NE(data.topLevelObject(5), 0u);
    EXPECT_FALSE(data.isLocked(5));
    EXPECT_TRUE(data.isVisible(5));
    EXPECT_TRUE(data.isPrinted(5));
    // Neither group in the loop names a container, so none can be found.
    EXPECT_EQ(data.containerOf(5), 0u);
    // Passing through 3 again and again adds its shift of 1 several times. The sum depends on the
    // step limit and is not pinned down here.
    EXPECT_FALSE(data.enclosingTransform(3).isIdentity());
    // Groups 1 and 2 start at opposite points of a loop of two and end on different groups; shape
    // 5 ends on one of the same two.
    EXPECT_EQ(data.topLevelObjects({1, 2, 5}).size(), 2);
}

TEST_F(HierarchyTest, LockVisibilityAndPrintingFollowAncestorsAndLayers)
{
    Layer locked;
    locked.id = 50;
    locked.locked = true;
    Layer open;
    open.id = 51;
    open.printable = false;
    data.layers = {locked, open};

    PageObject& group = add(1, ObjectKind::group);
    // The members below set no layer. Member 2 is expected not to print because of layer 51, so
    // the layer that counts is the one of the enclosing group.
    group.layer = 51;
    group.children = {2, 3};
    add(2).group = 1;
    PageObject& hiddenMember = add(3);
    hiddenMember.group = 1;
    hiddenMember.hidden = true;
    // The object is not locked itself; the lock comes from layer 50.
    add(4).layer = 50;
    add(5).layer = 77; // unknown layer
    PageObject& orphan = add(6);
    orphan.group = 999; // unknown ancestor

    EXPECT_TRUE(data.isLocked(4));
    EXPECT_FALSE(data.isLocked(2));
    // Locking the group reaches member 2 at the next query, as the state is worked out from the
    // ancestors and not stored on the member.
    edit(1).locked = true;
    EXPECT_TRUE(data.isLocked(2));
    EXPECT_FALSE(data.isLocked(5));
    EXPECT_FALSE(data.isLocked(6));

    EXPECT_TRUE(data.isVisible(2));
    EXPECT_FALSE(data.isVisible(3));
    EXPECT_FALSE(data.isPrinted(2)); // layer not printable
    EXPECT_TRUE(data.isVisible(5));
    EXPECT_TRUE(data.isPrinted(5));
    // A missing group hides the object, whereas the missing layer of object 5 hides nothing.
    // Neither of them locks anything.
    EXPECT_FALSE(data.isVisible(6));

    // This flag affects printing alone; the object remains visible.
    edit(5).nonPrinting = true;
    EXPECT_TRUE(data.isVisible(5));
    EXPECT_FALSE(data.isPrinted(5));
    edit(1).hidden = true;
    EXPECT_FALSE(data.isVisible(2));
}

/// A story whose text runs in `pieces`, each with its own attribute.
std::shared_ptr<Story> sharedStoryOf(Id id, const QList<std::pair<QString, CharAttrPtr>>& pieces)
{
    auto story = std::make_shared<Story>();
    story->id = id;
    StoryText text;
    for (const auto& [piece, attr] : pieces) {
        // Text and runs grow together, so the run lengths add up to the length of the text.
        text.text += piece;
        text.runs.append(CharRun{qint32(piece.size()), attr});
    }
    story->insert(0, text);
    return story;
}

// The size parameter makes two attributes that share a target but are not equal, which gives
// separate runs to join.
CharAttrPtr linkTo(const QString& url, double size = 12)
{
    CharAttr attr;
    attr.props.hyperlink = url;
    attr.props.size = size;
    return makeCharAttr(attr);
}

TEST(StoryQueryTest, HyperlinksJoinAdjacentRunsOfOneTarget)
{
    DocumentData data;
    const QString url = QStringLiteral("https://example.org");
    // "d" and "e" differ in size but link to the same target.
    data.stories.insert(
        1, sharedStoryOf(1, {{"ab", linkTo(url)}, {"c", nullptr}, {"d", linkTo(url)}, {"e", linkTo(url, 20)}}));
    const auto ranges = data.hyperlinks(1);
    // Stops the test here on a wrong count, since the at() calls below need two entries. The runs
    // lie at 0 to 2, 2 to 3, 3 to 4 and 4 to 5, so the unlinked "c" splits the link into a range
    // at 0 and one at 3, each 2 long.
    ASSERT_EQ(ranges.size(), 2);
    EXPECT_EQ(ranges.at(0).start, 0);
    EXPECT_EQ(ranges.at(0).length, 2);
    EXPECT_EQ(ranges.at(1).start, 3);
    EXPECT_EQ(ranges.at(1).length, 2);
    EXPECT_EQ(ranges.at(1).url, url);
}

TEST(StoryQueryTest, OverridesInRanges)
{
    DocumentData data;
    CharAttr styled;
    styled.style = 40; // a style alone is no override
    CharAttr bold;
    bold.props.fontStyle = QStringLiteral("Bold");
    data.stories.insert(1, sharedStoryOf(1, {{"abc", makeCharAttr(styled)}, {"de", makeCharAttr(bold)}}));
    EXPECT_FALSE(data.hasCharOverrides(1, 0, 3));
    // The arguments are start and length: characters 2 and 3 are looked at, and 3 is the first
    // bold one.
    EXPECT_TRUE(data.hasCharOverrides(1, 2, 2));
    // A length past the end is cut off at the text's 5 characters.
    EXPECT_TRUE(data.hasCharOverrides(1, 4, 100));
    // An empty range covers no character, even though a bold run starts at 3. Paragraph overrides
    // differ, as checked below.
    EXPECT_FALSE(data.hasCharOverrides(1, 3, 0));
    EXPECT_FALSE(data.hasCharOverrides(1, 3, -2));
    EXPECT_FALSE(data.hasCharOverrides(1, -10, 5)); // ends before the text
    EXPECT_FALSE(data.hasCharOverrides(2, 0, 5));

    ParaProps spaced;
    spaced.spaceBefore = 6;
    // Works on a copy and then replaces the map entry, leaving the stored story itself unchanged.
    auto story = std::make_shared<Story>(*data.stories.value(1));
    story->setParaAttr(0, makeParaAttr(0, spaced));
    data.stories.insert(1, story);
    EXPECT_TRUE(data.hasParaOverrides(1, 0, 0)); // an empty range looks at its paragraph
    EXPECT_FALSE(data.hasParaOverrides(9, 0, 1));
}

TEST(StoryQueryTest, ThreadsAndRootStories)
{
    DocumentData data;
    auto main = std::make_shared<Story>();
    main->id = 10;
    // This list sets the order of the thread. Frame 4 below names the story too but is not listed,
    // so it has no neighbours.
    main->frames = {1, 2, 3};
    data.stories.insert(10, main);
    for (const Id id : {Id(1), Id(2), Id(3), Id(4)}) {
        auto frame = std::make_shared<PageObject>();
        frame->id = id;
        frame->kind = ObjectKind::textFrame;
        frame->story = 10;
        data.objects.insert(id, frame);
    }
    EXPECT_EQ(data.nextFrame(1), 2u);
    EXPECT_EQ(data.nextFrame(3), 0u);
    EXPECT_EQ(data.previousFrame(2), 1u);
    EXPECT_EQ(data.previousFrame(1), 0u);
    EXPECT_EQ(data.nextFrame(4), 0u); // the story does not list it
    EXPECT_EQ(data.previousFrame(4), 0u);

    // A cell story of a table anchored in a footnote of the main story.
    auto footnote = std::make_shared<Story>();
    footnote->id = 20;
    footnote->kind = StoryKind::footnote;
    footnote->owner = 10;
    data.stories.insert(20, footnote);
    auto table = std::make_shared<Table>();
    table->id = 30;
    table->story = 20;
    data.tables.insert(30, table);
    auto cell = std::make_shared<Story>();
    cell->id = 40;
    cell->kind = StoryKind::cell;
    // For a cell story the owner is a table id, while for a footnote it is a story id. The climb
    // from 40 goes to table 30, its story 20, then owner 10.
    cell->owner = 30;
    data.stories.insert(40, cell);
    EXPECT_EQ(data.rootStory(40), 10u);
    EXPECT_EQ(data.rootStory(10), 10u);

    // Footnotes owning each other never reach a main story; the walk still ends.
    auto loopA = std::make_shared<Story>();
    loopA->id = 50;
    loopA->kind = StoryKind::footnote;
    loopA->owner = 51;
    // The copy takes over the footnote kind, so the two differ just in id and owner.
    auto loopB = std::make_shared<Story>(*loopA);
    loopB->id = 51;
    loopB->owner = 50;
    data.stories.insert(50, loopA);
    data.stories.insert(51, loopB);
    const Id root = data.rootStory(50);
    // Either id will do, because what matters is that the call returns.
    EXPECT_TRUE(root == 50u || root == 51u);
}

TEST(StoryQueryTest, AnchoredFootnotesAndTablesInTextOrder)
{
    DocumentData data;
    auto story = std::make_shared<Story>();
    story->id = 1;
    StoryText text;
    // U+FFFC, the object replacement character, takes up one position per anchor. The text is a,
    // anchor, b, anchor, anchor, so the anchors stand at 1, 3 and 4.
    const QChar anchor(0xFFFC);
    text.text = QStringLiteral("a") + anchor + QStringLiteral("b") + anchor + anchor;
    // The ids fall as the positions rise, so a result sorted by id would give 6, 8 and fail.
    text.anchors = {TextAnchor{1, AnchorKind::footnote, 8}, TextAnchor{3, AnchorKind::table, 7},
        TextAnchor{4, AnchorKind::footnote, 6}};
    story->insert(0, text);
    data.stories.insert(1, story);
    EXPECT_EQ(data.storyFootnotes(1), (QList<Id>{8, 6}));
    EXPECT_EQ(data.storyTables(1), (QList<Id>{7}));
    EXPECT_TRUE(data.storyTables(2).isEmpty());
}

// Sets up two chains of paragraph styles, 201 on 200 and 203 on 202, and one of character styles,
// 301 on 300. The four stories use them in different ways, so a query with or without derived
// styles gives a different list.
class StyleUsersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ParagraphStyle body;
        body.id = 200;
        ParagraphStyle derived;
        derived.id = 201;
        derived.basedOn = 200;
        ParagraphStyle listed;
        listed.id = 202;
        // Links a paragraph style to a character style: users of 202, or of a style based on it,
        // use 300 as well.
        listed.para.listCharStyle = 300;
        ParagraphStyle listedChild;
        listedChild.id = 203;
        listedChild.basedOn = 202;
        // Listed before its parent: the derived set still finds it.
        data.paragraphStyles = {derived, body, listed, listedChild};

        CharacterStyle emphasis;
        emphasis.id = 300;
        CharacterStyle strong;
        strong.id = 301;
        strong.basedOn = 300;
        data.characterStyles = {emphasis, strong};

        addStory(1, 201, 0);
        addStory(2, 0, 301);
        addStory(3, 203, 0);
        addStory(4, 200, 0);
    }

    // Adds a story with one paragraph. An id of 0 stands for no style, so a story can test one
    // kind of style by itself.
    void addStory(Id id, Id paragraphStyle, Id characterStyle)
    {
        CharAttr attr;
        attr.style = characterStyle;
        auto story = sharedStoryOf(id, {{"text", makeCharAttr(attr)}});
        story->setParaAttr(0, makeParaAttr(paragraphStyle, ParaProps()));
        data.stories.insert(id, story);
    }

    DocumentData data;
};

TEST_F(StyleUsersTest, ParagraphAndCharacterStyleUsers)
{
    EXPECT_EQ(data.storiesUsingParagraphStyle(200, false), (QList<Id>{4}));
    // The flag takes in derived styles: story 1 uses 201, which is based on 200.
    EXPECT_EQ(data.storiesUsingParagraphStyle(200, true), (QList<Id>{1, 4}));
    EXPECT_EQ(data.storiesUsingCharacterStyle(301, false), (QList<Id>{2}));
    // Story 3 uses a paragraph style whose parent gives list labels the style.
    EXPECT_EQ(data.storiesUsingCharacterStyle(300, false), (QList<Id>{3}));
    // Story 2 comes in through 301, based on 300, and story 3 through its list labels.
    EXPECT_EQ(data.storiesUsingCharacterStyle(300, true), (QList<Id>{2, 3}));
    EXPECT_TRUE(data.storiesUsingCharacterStyle(999, true).isEmpty());
}

TEST_F(StyleUsersTest, ObjectStyleAndSwatchUsers)
{
    ObjectStyle frameStyle;
    frameStyle.id = 400;
    Paint red;
    red.swatch = 500;
    // Object 1 below has no fill of its own. It counts as a user of swatch 500 because its style
    // 401 inherits this fill from 400.
    frameStyle.props.fill = red;
    ObjectStyle derived;
    derived.id = 401;
    derived.basedOn = 400;
    data.objectStyles = {frameStyle, derived};

    Swatch base;
    base.id = 500;
    Swatch tint;
    tint.id = 501;
    tint.kind = SwatchKind::tint;
    // Object 2 uses the tint, and the query for 500 does not list it: a tint's users are not
    // counted as users of its base.
    tint.base = 500;
    Swatch unused;
    unused.id = 502;
    Swatch gradient;
    gradient.id = 503;
    gradient.kind = SwatchKind::gradient;
    data.swatches = {base, tint, unused, gradient};

    auto styled = std::make_shared<PageObject>();
    styled->id = 1;
    styled->style = 401;
    data.objects.insert(1, styled);
    auto own = std::make_shared<PageObject>();
    own->id = 2;
    Paint tinted;
    tinted.swatch = 501;
    // A property set on the object itself, so object 2 has overrides while object 1, with just a
    // style, has none.
    own->props.stroke = tinted;
    own->kind = ObjectKind::graphicFrame;
    own->image.link.embedded = true;
    data.objects.insert(2, own);
    auto shadowOff = std::make_shared<PageObject>();
    shadowOff->id = 3;
    DropShadow shadow;
    shadow.swatch = 502;
    shadowOff->props.shadow = shadow;
    data.objects.insert(3, shadowOff);

    EXPECT_EQ(data.objectsUsingObjectStyle(400, false), QList<Id>{});
    EXPECT_EQ(data.objectsUsingObjectStyle(400, true), (QList<Id>{1}));
    EXPECT_EQ(data.objectsUsingSwatch(500), (QList<Id>{1}));
    EXPECT_EQ(data.objectsUsingSwatch(501), (QList<Id>{2}));
    EXPECT_TRUE(data.objectsUsingSwatch(502).isEmpty()); // the shadow is off
    EXPECT_EQ(data.imageFrames(), (QList<Id>{2}));
    EXPECT_TRUE(data.hasObjectOverrides(2));
    EXPECT_FALSE(data.hasObjectOverrides(1));

    EXPECT_TRUE(data.isSwatchUsed(500));
    EXPECT_TRUE(data.isSwatchUsed(501));
    EXPECT_TRUE(data.isGradientSwatch(503));
    EXPECT_FALSE(data.isGradientSwatch(500));

    // Only story text names the swatch.
    Swatch textColour;
    textColour.id = 504;
    data.swatches.append(textColour);
    // Checked before the story is added, so that the change to true can come from the text alone.
    EXPECT_FALSE(data.isSwatchUsed(504));
    CharAttr coloured;
    coloured.props.underlineSwatch = 504;
    data.stories.insert(9, sharedStoryOf(9, {{"x", makeCharAttr(coloured)}}));
    EXPECT_TRUE(data.isSwatchUsed(504));

    // The set gathered in one go must agree with the single query for each swatch in the list,
    // used or not.
    const QSet<Id> used = data.usedSwatches();
    for (const Swatch& swatch : data.swatches)
        EXPECT_EQ(used.contains(swatch.id), data.isSwatchUsed(swatch.id)) << swatch.id;
}

} // namespace
