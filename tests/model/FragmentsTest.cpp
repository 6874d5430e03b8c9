/*
 * Checks that document content can be lifted out as fragments and built again elsewhere. Content
 * is extracted from a source draft, its named styles are merged into a target draft, and the
 * insertion turns fragment ids and style names into fresh ids and target styles. The assertions
 * then follow the links from the new objects and stories to see that nothing still points at the
 * source. Other tests build fragments by hand, with bad lengths, positions and ids, and check what
 * is dropped, or use stories that contain themselves. All of them work directly on drafts, with no
 * commit in between.
 */
#include "model/document/Document.h"
#include "model/document/Draft.h"
#include "model/document/FragmentInsertion.h"
#include "model/fragments/Fragments.h"
#include "model/geometry/ObjectFactory.h"
#include "model/story/Story.h"
#include "model/TableLimits.h"
#include "DocumentBuilder.h"
#include "StoryCharacters.h"

#include <gtest/gtest.h>

using namespace qv::model;
using qv::core::Id;

namespace {

const QChar kSeparator(kParagraphSeparator);

/// Text of `text` in one run of `attr`, with the given paragraph attributes and anchors.
StoryText storyText(const QString& text, const QList<CharRun>& runs, const QList<ParaAttrPtr>& paras = {},
    const QList<TextAnchor>& anchors = {})
{
    StoryText t;
    t.text = text;
    t.runs = runs;
    t.paraAttrs = paras;
    t.anchors = anchors;
    return t;
}

/// A draft of a fresh document, with helpers that build content in it.
class DraftFixture
{
public:
    // The draft works on the data owned by the document, so the document member has to stay
    // declared before the draft member, because members are constructed in declaration order.
    DraftFixture()
        : draft(*document.privateData())
    {
    }

    // Relies on a fresh document having at least one page, because constFirst() needs a list that
    // is not empty.
    Id page() const { return draft.data.pages.constFirst().id; }

    Id addLayer(const QString& name)
    {
        Layer layer;
        layer.id = draft.newId();
        layer.name = name;
        draft.data.layers.append(layer);
        return layer.id;
    }

    Id addSwatch(const QString& name)
    {
        Swatch swatch;
        swatch.id = draft.newId();
        swatch.name = name;
        draft.data.swatches.append(swatch);
        return swatch.id;
    }

    Id addStory(const QString& text, StoryKind kind = StoryKind::main, Id owner = 0)
    {
        return DocumentBuilder::addStoryInDraft(draft, text, kind, owner);
    }

    // The new object goes on the first page. A story of 0 makes an object without text; otherwise
    // the story must already exist in the draft.
    PageObject& addObject(ObjectKind kind, Id story = 0, Id layer = 0)
    {
        PageObject object = makeRectObject(kind, QRectF(0, 0, 50, 20));
        object.page = page();
        object.layer = layer;
        object.story = story;
        // The link between frame and story has two sides: the object names its story, and the
        // story lists its frames in thread order. The id is known only after the object is added,
        // so the second side is filled in here. Calling this three times for one story therefore
        // threads the frames in call order.
        const Id id = DocumentBuilder::addObjectInDraft(draft, object);
        if (story)
            draft.story(story)->frames.append(id);
        return *draft.object(id);
    }

    /// Ids of the draft's stories whose whole text is `text`.
    QList<Id> storiesWithText(const QString& text) const
    {
        // Looks through the stories of the whole draft, linked or not, so a test can also find a
        // story that was created but that no anchor or cell refers to.
        QList<Id> found;
        for (const Id id : draft.data.storyIds()) {
            if (draft.data.story(id)->plainText() == text)
                found.append(id);
        }
        return found;
    }

    // Hands the draft's id counter to functions that take an id source instead of a draft. The
    // lambda reads the draft only when it is called, so it may be declared ahead of that member.
    const NewIdSource newId = [this] { return draft.newId(); };
    Document document;
    Draft draft;
};

/// Source content: a story threaded through three frames (the last on layer "Art") with a styled
/// run, a styled paragraph, an inline object, a table and a footnote, every one using "Brand".
class FragmentRoundTrip : public ::testing::Test
{
protected:
    // The order follows the references. The swatch comes before the styles that use it, the empty
    // story before the items that name it as their owner, and the text last, because its anchors
    // need the ids of those items.
    void SetUp() override
    {
        DraftFixture& s = source;
        const Id art = s.addLayer(QStringLiteral("Art"));
        brand = s.addSwatch(QStringLiteral("Brand"));
        CharacterStyle em;
        em.id = s.draft.newId();
        em.name = QStringLiteral("Em");
        em.props.fillSwatch = brand;
        s.draft.data.characterStyles.append(em);
        ParagraphStyle body;
        body.id = s.draft.newId();
        body.name = QStringLiteral("Body");
        s.draft.data.paragraphStyles.append(body);
        ObjectStyle frameStyle;
        frameStyle.id = s.draft.newId();
        frameStyle.name = QStringLiteral("Boxed");
        frameStyle.props.stroke = Paint { brand };
        s.draft.data.objectStyles.append(frameStyle);

        const Id story = s.draft.addStory(StoryKind::main, 0)->id;
        PageObject& inlineShape = s.addObject(ObjectKind::shape);
        // The helper placed the shape on the page. An inline object belongs to a story instead, so
        // its page is cleared and the anchoring story is set.
        inlineShape.page = 0;
        inlineShape.anchorStory = story;
        Table table;
        table.id = s.draft.newId();
        table.story = story;
        // One row by two columns gives two cells, which matches the length of the cell list.
        table.rows = { TableRow {} };
        table.columnWidths = { 40, 40 };
        table.cells = { TableCell {}, TableCell {} };
        table.border.swatch = brand;
        // A cell's story is owned by the table and not by the story that holds the table, so the
        // table needs its id before its cells are filled.
        table.cells[0].story = s.addStory(QStringLiteral("A"), StoryKind::cell, table.id);
        table.cells[1].story = s.addStory(QStringLiteral("B"), StoryKind::cell, table.id);
        s.draft.addTable(table);
        const Id note = s.addStory(QStringLiteral("note"), StoryKind::footnote, story);

        // The run uses the character style and adds an override of its own, so "Brand" is reached
        // both through the style and directly from the text.
        CharAttr emphasis { em.id, {} };
        emphasis.props.strokeSwatch = brand;
        // Positions: "Hello world" takes 0 to 10, the separator 11, "x" 12, and the three object
        // characters 13, 14 and 15, which are the anchor positions below.
        const QString text
            = QStringLiteral("Hello world") + kSeparator + QStringLiteral("x") + kObject + kObject + kObject;
        // The runs cover 6 + 5 = 11 characters, so the separator and what follows it have no run
        // of their own. One paragraph attribute is given for two paragraphs, which leaves the
        // second without a style.
        s.draft.story(story)->insert(0,
            storyText(text, { CharRun { 6, {} }, CharRun { 5, makeCharAttr(emphasis) } },
                { makeParaAttr(body.id, {}) },
                { TextAnchor { 13, AnchorKind::inlineObject, inlineShape.id },
                    TextAnchor { 14, AnchorKind::table, table.id },
                    TextAnchor { 15, AnchorKind::footnote, note } }));

        // The frames are moved to (0, 5), (10, 5) and (20, 5), so a frame put in the wrong place
        // or order shows up in its transform. Only the third gets the "Art" layer; the others have
        // layer 0.
        for (int i = 0; i < 3; ++i) {
            PageObject& frame = s.addObject(ObjectKind::textFrame, story, i == 2 ? art : 0);
            frame.style = frameStyle.id;
            frame.transform = QTransform::fromTranslate(10 * i, 5);
            frames.append(frame.id);
        }
    }

    DraftFixture source;
    DraftFixture target;
    Id brand = 0;
    QList<Id> frames;
};

TEST_F(FragmentRoundTrip, ObjectsKeepTextAttributesAnchorsThreadsLayersAndStyleReferences)
{
    // Extraction fills this set with the ids the content refers to, and the style sheet is then
    // cut down to them, so the objects have to be extracted first.
    UsedIds used;
    ObjectsFragment fragment = extractObjects(source.draft.data, frames, &used);
    fragment.styles = extractStyleSheet(source.draft.data, used);
    ASSERT_EQ(fragment.stories.size(), 1); // one story shared by three frames

    // The target already has a "Brand" of its own, and the layer "Art".
    const Id targetArt = target.addLayer(QStringLiteral("Art"));
    // This takes one more id, so "Brand" is the third id drawn here but the second drawn in the
    // source. A reference copied over without mapping is then unlikely to match by luck.
    target.addSwatch(QStringLiteral("Filler"));
    const Id targetBrand = target.addSwatch(QStringLiteral("Brand"));
    const StyleMapping mapping = mergeStyleSheet(target.draft.data, fragment.styles, false, target.newId);
    InsertOptions options;
    options.page = target.page();
    options.offset = QPointF(100, 200);
    // With layer matching on, this layer is the fallback for objects whose own layer finds no
    // namesake in the target. The first frame lands here, while the third goes to the target's
    // "Art".
    options.layer = target.draft.data.layers.constFirst().id;
    options.matchLayers = true;
    const QList<Id> roots = insertObjects(target.draft, fragment, mapping, options);
    ASSERT_EQ(roots.size(), 3);

    const DocumentData& data = target.draft.data;
    const PageObject* first = data.object(roots[0]);
    ASSERT_NE(first, nullptr);
    const Story* story = data.story(first->story);
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->frames, roots); // thread order kept
    EXPECT_EQ(data.object(roots[2])->layer, targetArt);
    EXPECT_EQ(first->layer, options.layer);
    ASSERT_NE(data.objectStyle(first->style), nullptr);
    EXPECT_EQ(data.objectStyle(first->style)->props.stroke->swatch, targetBrand);
    // From the source page's corner to the target page's corner, plus the offset.
    const QPointF expected = QPointF(10, 5) - source.draft.data.pageRect(source.page()).topLeft()
        + QPointF(100, 200) + data.pageRect(target.page()).topLeft();
    // Mapping the origin gives the translation alone. If both pages start at the same corner, the
    // second frame moves from (10, 5) to (110, 205).
    EXPECT_EQ(data.object(roots[1])->transform.map(QPointF()), expected);
    EXPECT_GT(data.object(roots[2])->z, data.object(roots[1])->z);

    const Story* original = source.draft.data.story(source.draft.data.object(frames[0])->story);
    EXPECT_EQ(story->plainText(), original->plainText());
    // Position 7 is the "o" of "world", inside the styled run that starts at 6. Position 0 below
    // lies in the plain run, whose attribute is null.
    const CharAttrPtr world = story->charAttrAt(7);
    ASSERT_TRUE(world);
    EXPECT_EQ(data.characterStyle(world->style)->name, QStringLiteral("Em"));
    EXPECT_EQ(data.characterStyle(world->style)->props.fillSwatch, targetBrand);
    EXPECT_EQ(world->props.strokeSwatch, targetBrand);
    EXPECT_FALSE(story->charAttrAt(0));
    EXPECT_EQ(data.paragraphStyle(story->paraAttr(0)->style)->name, QStringLiteral("Body"));

    const QList<TextAnchor> anchors = story->anchors(0, -1);
    ASSERT_EQ(anchors.size(), 3);
    const PageObject* inlineShape = data.object(anchors[0].id);
    ASSERT_NE(inlineShape, nullptr);
    EXPECT_EQ(inlineShape->anchorStory, story->id);
    // The target page given in the options applies to the roots only. An inline object stays
    // without a page, since its place comes from the text.
    EXPECT_EQ(inlineShape->page, 0u);
    const Table* table = data.table(anchors[1].id);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->story, story->id);
    EXPECT_EQ(table->border.swatch, targetBrand);
    EXPECT_EQ(data.story(table->cells[1].story)->plainText(), QStringLiteral("B"));
    // The owner has to be the new table's id; the source's id would tie the cell to a table the
    // target may not have.
    EXPECT_EQ(data.story(table->cells[1].story)->owner, table->id);
    const Story* note = data.story(anchors[2].id);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->kind, StoryKind::footnote);
    EXPECT_EQ(note->owner, story->id);
    EXPECT_EQ(note->plainText(), QStringLiteral("note"));
}

TEST_F(FragmentRoundTrip, TextRangesCarryOneParagraphRecordMoreThanSeparators)
{
    const Id story = source.draft.data.object(frames[0])->story;
    CharAttr small;
    small.props.size = 9;
    // Sets the format kept for the end of the story, so the extractions below can show which
    // ranges carry it along.
    source.draft.story(story)->setEndCharAttr(makeCharAttr(small));

    // A length of -1 means up to the end. The text has one separator and so gives two paragraph
    // records. The null argument means that no used ids are collected.
    StoryFragment whole = extractText(source.draft.data, story, 0, -1, nullptr);
    EXPECT_EQ(whole.paragraphs.size(), 2);
    EXPECT_EQ(whole.paragraphs[0].style, QStringLiteral("Body"));
    EXPECT_TRUE(whole.hasEndFormat);
    EXPECT_EQ(whole.anchors.size(), 3);

    // A start past the end gives an empty range at the story's end. It still has one paragraph
    // record, for zero separators, and still carries the end format.
    const StoryFragment beyond = extractText(source.draft.data, story, 1000, 5, nullptr);
    EXPECT_TRUE(beyond.text.isEmpty());
    EXPECT_EQ(beyond.paragraphs.size(), 1);
    EXPECT_TRUE(beyond.hasEndFormat);

    // Characters 6 to 10 stop short of the separator at 11, so the range holds a single run and
    // does not reach the end of the story.
    const StoryFragment middle = extractText(source.draft.data, story, 6, 5, nullptr);
    EXPECT_EQ(middle.text, QStringLiteral("world"));
    EXPECT_EQ(middle.runs.size(), 1);
    EXPECT_EQ(middle.runs[0].style, QStringLiteral("Em"));
    EXPECT_FALSE(middle.hasEndFormat);

    // Back into the same document with the identity mapping: a new story equal in text.
    StyleMapping identity;
    identity.identity = true;
    // The fragment's items are built again for the new story, so the copy has three anchors of its
    // own beside the three of the original.
    const Id copy = insertStoryFragment(source.draft, whole, identity, int(StoryKind::main), 0);
    const Story* copied = source.draft.data.story(copy);
    EXPECT_EQ(copied->plainText(), source.draft.data.story(story)->plainText());
    EXPECT_EQ(copied->endCharAttr()->props.size, 9.0);
    EXPECT_EQ(copied->anchors(0, -1).size(), 3);
}

TEST(FragmentBuilders, CleanMergeAndPadAsTheyBuild)
{
    StoryFragment fragment;
    // The newline becomes a line separator, while the carriage return, the object character and
    // the paragraph separator are dropped. That leaves 3 characters, and "z" joins their run
    // because it has the same format: 3 + 1 = 4.
    fragment.appendText(QStringLiteral("x\ny\r") + kObject + kSeparator, QStringLiteral("S"), {});
    fragment.appendText(QStringLiteral("z"), QStringLiteral("S"), {});
    EXPECT_EQ(fragment.text, QStringLiteral("x\u2028yz"));
    ASSERT_EQ(fragment.runs.size(), 1);
    EXPECT_EQ(fragment.runs[0].length, 4);

    fragment.setParagraphFormat(QStringLiteral("P"), {});
    EXPECT_EQ(fragment.runs[0].length, 5); // the run covers the separator
    // The table's character lands at position 5, right after the separator. With "after" it makes
    // a second run of 1 + 5 = 6 characters. The request for zero rows, columns and width is raised
    // to one row and one column of width 1.
    fragment.appendTable(makeTable(0, 0, 0));
    fragment.appendText(QStringLiteral("after"), {}, {});
    EXPECT_EQ(fragment.runs.size(), 2); // a filler run covers the table's character, merged with plain text
    EXPECT_EQ(fragment.runs[1].length, 6);
    EXPECT_EQ(fragment.anchors, (QList<StoryAnchor> { StoryAnchor { 5, AnchorKind::table, 0 } }));
    const TableFragment& table = fragment.tables[0];
    EXPECT_EQ(table.table.rows.size(), 1);
    EXPECT_EQ(table.table.columnWidths, QList<double> { 1.0 });
    EXPECT_EQ(table.cells.size(), 1);

    StoryFragment unformatted;
    unformatted.text = QString(2, kSeparator);
    // Two separators already end two paragraphs that have no records. Both are padded with empty
    // records before "P" is added together with a third separator.
    unformatted.setParagraphFormat(QStringLiteral("P"), {});
    EXPECT_EQ(unformatted.paragraphs.size(), 3);
    EXPECT_TRUE(unformatted.paragraphs[0].style.isEmpty());
    // Formats the paragraph after the last separator, so it adds a fourth record but no character:
    // the text stays at 3.
    unformatted.setLastParagraphFormat(QStringLiteral("Q"), {});
    EXPECT_EQ(unformatted.paragraphs.size(), 4);
    EXPECT_EQ(unformatted.text.size(), 3);

    // A carriage return with its newline counts as one break here, and either of them alone is one
    // as well. The object character and the null character are removed.
    EXPECT_EQ(cleanPlainText(QStringLiteral("a\r\nb\nc\rd") + kObject + QChar(0)),
        QStringLiteral("a\u2029b\u2029c\u2029d"));
    PageObject loose;
    loose.story = 7;
    loose.group = 8;
    // The object gets an id of the fragment's own, 100. Its story link is cleared because the
    // fragment carries no story 7 to go with it.
    const ObjectsFragment single = singleObjectFragment(loose);
    EXPECT_EQ(single.roots, QList<Id> { 100 });
    EXPECT_EQ(single.objects[0].story, 0u);

    // The canvas passes placed text through queued slots under this name.
    EXPECT_STREQ(QMetaType::fromType<StoryFragment>().name(), "qv::model::StoryFragment");
}

TEST(FragmentInsertion, TextConversionDropsWhatDoesNotFit)
{
    DraftFixture target;
    StoryFragment fragment;
    // Positions are "a" 0, "b" 1, the two break characters 2 and 3, "c" 4, an object character 5,
    // "d" 6 and another 7. Each break character becomes its own separator here, which keeps the
    // length and so the anchor positions valid.
    fragment.text = QStringLiteral("ab\r\nc") + kObject + QStringLiteral("d") + kObject;
    CharProps big;
    big.size = 20;
    // The two runs of 2 merge into one of 4. Only 4 characters are left for the run of 99, so
    // reading stops there and the last run is not used either.
    fragment.runs = { { 0, {}, big }, { 2, {}, big }, { 2, {}, big }, { 99, {}, {} }, { 1, {}, {} } };
    fragment.paragraphs = { { QStringLiteral("One"), {} }, { QStringLiteral("Two"), {} },
        { QStringLiteral("Three"), {} } };
    fragment.footnotes = { plainTextFragment(QStringLiteral("n1")), plainTextFragment(QStringLiteral("n2")) };
    fragment.anchors = {
        { 7, AnchorKind::footnote, 1 }, // the last U+FFFC
        { 5, AnchorKind::footnote, 0 },
        { 5, AnchorKind::footnote, 1 }, // a second item at one character
        { 6, AnchorKind::footnote, 0 }, // not at a U+FFFC
        { 7, AnchorKind::table, 0 }, // no such table
    };

    const StoryText text = buildStoryText(target.draft, fragment, {}, 0);
    EXPECT_EQ(text.text, QStringLiteral("ab\u2029\u2029c") + kObject + QStringLiteral("d") + kObject);
    ASSERT_EQ(text.runs.size(), 1); // zero-length run skipped, equal runs merged, the overlong one ends it
    EXPECT_EQ(text.runs[0].length, 4);
    EXPECT_EQ(text.paraAttrs.size(), 2);
    ASSERT_EQ(text.anchors.size(), 2);
    // The anchors come out ordered by position although the one at 7 was listed first. At position
    // 5 the first entry listed wins, which is "n1".
    EXPECT_EQ(text.anchors[0].pos, 5);
    EXPECT_EQ(target.draft.data.story(text.anchors[0].id)->plainText(), QStringLiteral("n1"));
    EXPECT_EQ(text.anchors[1].pos, 7);
    // The rejected second anchor at 5 also names "n2". Finding that text once shows that the
    // anchor was dropped before a story was made for it.
    EXPECT_EQ(target.storiesWithText(QStringLiteral("n2")).size(), 1); // no orphan item was made

    // The record after the last separator goes to the story's last paragraph.
    fragment.text = QStringLiteral("p") + kSeparator + QStringLiteral("q") + kSeparator + QStringLiteral("r");
    // The anchors refer to positions in the old text, so they go when the text is replaced.
    fragment.anchors.clear();
    const Id story = insertStoryFragment(target.draft, fragment, {}, int(StoryKind::main), 0);
    const DocumentData& data = target.draft.data;
    // Two separators make three paragraphs, and index 2 is the last. The mapping is empty, so the
    // style name itself must lead to a style in the target.
    EXPECT_EQ(data.paragraphStyle(data.story(story)->paraAttr(2)->style)->name, QStringLiteral("Three"));
}

TEST(FragmentInsertion, CoveredCellsGetNoStory)
{
    DraftFixture target;
    TableFragment fragment = makeTable(1, 2, 100);
    // The first cell now spans both columns and covers the second, whose text therefore has no
    // place to be shown.
    fragment.table.cells[0].colSpan = 2;
    fragment.cells[1] = plainTextFragment(QStringLiteral("hidden"));
    const Id host = target.addStory(QString());
    const Table* table = target.draft.data.table(insertTableFragment(target.draft, fragment, {}, host));
    ASSERT_NE(table, nullptr);
    EXPECT_NE(table->cells[0].story, 0u);
    EXPECT_EQ(table->cells[1].story, 0u);
    EXPECT_TRUE(target.storiesWithText(QStringLiteral("hidden")).isEmpty());
}

TEST(FragmentInsertion, TablesPastTheLimitsAreNotBuilt)
{
    DraftFixture target;
    const Id host = target.addStory(QString());
    // Counted after the host story is added, so any difference later comes from the table alone.
    const qsizetype stories = target.draft.data.stories.size();
    TableFragment fragment;
    fragment.table.rows.resize(kMaxTableRows + 1);
    // One row past the limit refuses the whole table instead of cutting it down, and it does so
    // before cell stories or the table are added.
    EXPECT_EQ(insertTableFragment(target.draft, fragment, {}, host), qv::core::kNoId);
    EXPECT_TRUE(target.draft.data.tables.isEmpty());
    EXPECT_EQ(target.draft.data.stories.size(), stories);
}

TEST(FragmentCycles, SelfAnchoringStoriesEndTheWalk)
{
    DraftFixture source;
    // The story anchors a text frame that shows the story itself, and a table whose cell is the story.
    const Id story = source.addStory(QString());
    PageObject& frame = source.addObject(ObjectKind::textFrame, story);
    frame.page = 0;
    frame.anchorStory = story;
    Table table;
    table.id = source.draft.newId();
    table.story = story;
    table.rows = { TableRow {} };
    table.columnWidths = { 10 };
    table.cells = { TableCell {} };
    table.cells[0].story = story;
    source.draft.addTable(table);
    source.draft.story(story)->insert(0,
        storyText(QStringLiteral("a") + kObject + kObject, {}, {},
            { TextAnchor { 1, AnchorKind::inlineObject, frame.id },
                TextAnchor { 2, AnchorKind::table, table.id } }));

    const StoryFragment fragment = extractText(source.draft.data, story, 0, -1, nullptr);
    // When the walk comes back to a story it is already in, it still records an entry but leaves
    // the text empty. The frame keeps a story to link to and the recursion ends.
    ASSERT_EQ(fragment.inlineObjects.size(), 1);
    ASSERT_EQ(fragment.inlineObjects[0].stories.size(), 1);
    EXPECT_TRUE(fragment.inlineObjects[0].stories[0].content.text.isEmpty());
    ASSERT_EQ(fragment.tables.size(), 1);
    EXPECT_TRUE(fragment.tables[0].cells[0].text.isEmpty());

    DraftFixture target;
    // The shortened fragment can be built like any other one: the outer text and both of its
    // anchors return, with empty content one level down.
    const Id copy = insertStoryFragment(target.draft, fragment, {}, int(StoryKind::main), 0);
    EXPECT_EQ(target.draft.data.story(copy)->plainText(), fragment.text);
    EXPECT_EQ(target.draft.data.story(copy)->anchors(0, -1).size(), 2);
}

TEST(FragmentInsertion, HostileIdsNeverLinkEmptyReferences)
{
    DraftFixture target;
    const int objectsBefore = int(target.draft.data.objects.size());
    const int storiesBefore = int(target.draft.data.stories.size());
    const int filesBefore = int(target.draft.data.embedded.size());

    // Id 0 means "no reference". If a record with id 0 entered the map from old to new ids, each
    // empty link would be turned into a link to that record.
    PageObject zero = makeRectObject(ObjectKind::shape, QRectF(0, 0, 5, 5)); // id 0
    PageObject shape = zero;
    shape.id = 200;
    PageObject impostor = makeRectObject(ObjectKind::textFrame, QRectF(0, 0, 5, 5));
    impostor.id = 200; // repeats an id
    PageObject group = zero;
    group.kind = ObjectKind::group;
    group.id = 201;
    // Only the first child can be resolved; 0 is the empty reference and 999 is not in the
    // fragment.
    group.children = { 200, 0, 999 };
    shape.group = 201;

    ObjectsFragment fragment;
    fragment.objects = { zero, group, shape, impostor };
    // A repeated root must not insert its group twice, and 0 is no root at all, so one root comes
    // back.
    fragment.roots = { 201, 201, 0 };
    fragment.stories = { { 0, 0, plainTextFragment(QStringLiteral("evil")) } };
    fragment.embedded.insert(0, EmbeddedFile { QStringLiteral("x.png"), QByteArray("x") });

    InsertOptions options;
    options.page = target.page();
    const QList<Id> roots = insertObjects(target.draft, fragment, {}, options);
    ASSERT_EQ(roots.size(), 1);
    const DocumentData& data = target.draft.data;
    // Only the group and the shape are added. The record with id 0 is left out, and of the two
    // with id 200 the first is kept, which the member's kind confirms below.
    EXPECT_EQ(int(data.objects.size()), objectsBefore + 2);
    EXPECT_EQ(int(data.stories.size()), storiesBefore);
    EXPECT_EQ(int(data.embedded.size()), filesBefore);
    const PageObject* newGroup = data.object(roots[0]);
    ASSERT_EQ(newGroup->children.size(), 1);
    const PageObject* member = data.object(newGroup->children[0]);
    EXPECT_EQ(member->kind, ObjectKind::shape);
    EXPECT_EQ(member->group, newGroup->id);
    // The empty links of both records stay empty.
    for (const PageObject* object : { newGroup, member }) {
        EXPECT_EQ(object->content, 0u);
        EXPECT_EQ(object->container, 0u);
        EXPECT_EQ(object->story, 0u);
    }
    EXPECT_EQ(newGroup->group, 0u);
}

} // namespace
