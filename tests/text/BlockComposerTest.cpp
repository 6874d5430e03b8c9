/*
 * Pins how composeBlock turns a story into a BlockLayout: where lines and tables land, what is
 * counted, and when a cached block may be handed back. The fixture sets up a main story with one
 * frame and gives the context a BlockCache, so composers made one after another in a test share
 * it. Tests edit stories through the builder or the document and then ask for a new composer,
 * which works on the snapshot of that moment. Cache tests compare addresses: the same pointer
 * means reuse, another one a new composition. Layout tests derive positions from the ascent and
 * descent of the composed lines rather than from fixed font metrics.
 */
#include "ComposeFixture.h"

#include "model/geometry/ObjectFactory.h"
#include "model/story/PageNumbering.h"
#include "model/ParaProps.h"
#include "model/story/Story.h"
#include "text/compose/BlockRecords.h"
#include "text/compose/TextWrap.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using text::detail::BlockCache;
using text::detail::BlockLayout;

namespace {

constexpr double kLeading = 14;
constexpr double kBlockWidth = 200;

/// A story in DejaVu Serif 10/14 composed as a block in the context of a one-frame main story.
class BlockComposer : public ::testing::Test
{
protected:
    // Google Test builds a new fixture for each test, so the cache starts empty and no block
    // carries over from one test to the next.
    BlockComposer()
    {
        mainStory = fixture.addBodyStory(QStringLiteral("Main"), kLeading);
        mainFrame = fixture.addFrame(mainStory, QRectF(0, 0, 300, 300), 0);
        // The context keeps a pointer to the member, so blocks stay available after the composer
        // that made them is gone.
        fixture.context.blockCache = &cache;
    }

    /// A composer of the main story over the current snapshot, its frames prepared.
    text::detail::Composer composer()
    {
        // Call this after the edits a test wants to see: the composer is bound to the snapshot
        // current at the call. Preparing the frames fills layout->frames, which blocks composed in
        // frame 0 and the tests that read or change that frame need.
        text::detail::Composer result = fixture.composer(mainStory);
        result.prepareFrames(0);
        return result;
    }

    /// `story` composed in frame 0 at `width` by a fresh composer.
    std::shared_ptr<const BlockLayout> compose(core::Id story, double width = kBlockWidth, int footnoteNumber = 0)
    {
        // The arguments after the story are width, frame index (-1 for none), footnote number,
        // nesting depth and whether tables are allowed. This shorthand fixes frame 0, depth 0 and
        // tables allowed; tests that vary those call composeBlock themselves.
        return composer().composeBlock(story, width, 0, footnoteNumber, 0, true);
    }

    /// Glyphs of every line of `block`.
    static int glyphCount(const BlockLayout& block)
    {
        int count = 0;
        // A block line holds no glyphs itself: it names a composed paragraph and the index of one
        // of that paragraph's lines, where the runs are.
        for (const text::BlockLine& line : block.lines) {
            for (const text::GlyphRun& run : line.paragraph->lines.at(line.line).runs)
                count += int(run.glyphs.size());
        }
        return count;
    }

    /// A table of `rows` x one column `width` wide with `cellText` in its cells, anchored at
    /// `position` of `story`, with the given space before and after.
    core::Id addTable(core::Id story, int position, double width, double spaceBefore = 6, double spaceAfter = 9,
        int rows = 1, const QString& cellText = QStringLiteral("abc"))
    {
        // With a single column, one string per row fills the cells. The anchor takes up a
        // character of the story, so text from `position` on moves along by one.
        const core::Id table = fixture.builder.addTable(story, position, rows, 1, QStringList(rows, cellText));
        fixture.builder.build([&](model::Draft& draft) {
            model::Table& record = *draft.table(table);
            record.columnWidths = { width };
            record.spaceBefore = spaceBefore;
            record.spaceAfter = spaceAfter;
        });
        return table;
    }

    /// Line `index` of `block`.
    static const text::ComposedLine& lineOf(const BlockLayout& block, int index)
    {
        const text::BlockLine& line = block.lines.at(index);
        return line.paragraph->lines.at(line.line);
    }

    test::ComposeFixture fixture { 1 };
    BlockCache cache;
    core::Id mainStory = core::kNoId;
    core::Id mainFrame = core::kNoId;
};

} // namespace

TEST_F(BlockComposer, StacksParagraphsFromTheTopOfTheBlock)
{
    // "One two" fills positions 0 to 6 and the separator position 7, so "Three" starts at 8, the
    // storedStart expected below.
    const core::Id story = fixture.addBodyStory(QStringLiteral("One two\u2029Three"), kLeading);
    model::ParaProps first;
    first.spaceBefore = 7;
    first.spaceAfter = 3;
    fixture.setParagraph(story, 0, first);
    model::ParaProps second;
    second.spaceBefore = 5;
    fixture.setParagraph(story, 1, second);

    const auto block = compose(story);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->story, story);
    EXPECT_EQ(block->width, kBlockWidth);
    ASSERT_EQ(block->lines.size(), 2);
    const text::ComposedLine& a = lineOf(*block, 0);
    const text::ComposedLine& b = lineOf(*block, 1);
    EXPECT_EQ(block->lines[1].storedIndex, 1);
    EXPECT_EQ(block->lines[1].storedStart, 8);
    ASSERT_GT(a.ascent, 0);
    EXPECT_DOUBLE_EQ(a.baseline, a.ascent) << "no space before and no first-baseline rule at the top";
    // 3 after the first paragraph, 5 before the second and 14 of leading put the second baseline
    // 22 below the first. The first paragraph's own space before, 7, is dropped at the top of the
    // block.
    EXPECT_DOUBLE_EQ(b.baseline, a.baseline + 3 + 5 + kLeading);
    EXPECT_EQ(block->lineTops, (QList<double> { a.baseline - a.ascent, b.baseline - b.ascent }));
    EXPECT_EQ(block->lineBottoms, (QList<double> { a.baseline + a.descent, b.baseline + b.descent }));
    EXPECT_DOUBLE_EQ(block->height, b.baseline + b.descent);
    EXPECT_DOUBLE_EQ(block->contentWidth, std::max(a.x + a.width, b.x + b.width));
    EXPECT_LT(block->contentWidth, kBlockWidth);
    // 7 characters in "One two" and 5 in "Three"; the paragraph separator is not counted.
    EXPECT_EQ(block->characters, 12);
    EXPECT_EQ(block->words, 3);
    EXPECT_EQ(block->paragraphs, 2);
    EXPECT_FALSE(block->hasViolations);
    EXPECT_EQ(block->fontFaces.size(), 1);
}

TEST_F(BlockComposer, NarrowBlockTakesWidthOneAndReportsTheOverfullLine)
{
    const core::Id story = fixture.addBodyStory(QStringLiteral("Unbreakable"), kLeading);
    // A width of 0 is raised to 1, and the word that cannot break is still set, so the block comes
    // back with a violation instead of being refused.
    const auto block = compose(story, 0);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->width, 1);
    EXPECT_TRUE(block->hasViolations);
}

TEST_F(BlockComposer, FirstLineStyleSettlesOnTheFirstLine)
{
    // The style's size decides how much fits on the first line, and the line's end decides which
    // text takes the style. Eight words at width 100 give at least two lines, so both sides of
    // that boundary can be checked.
    const core::Id story = fixture.addBodyStory(QStringLiteral("aaaa bbbb cccc dddd eeee ffff gggg hhhh"), kLeading);
    model::CharProps big;
    big.size = 16;
    model::ParaProps props;
    props.firstLineStyleLines = 1;
    props.firstLineCharStyle = fixture.builder.addCharacterStyle(QStringLiteral("Big"), big);
    fixture.setParagraph(story, 0, props);

    const auto block = compose(story, 100);
    ASSERT_TRUE(block);
    ASSERT_GE(block->lines.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const text::ComposedLine& line = lineOf(*block, i);
        ASSERT_FALSE(line.runs.isEmpty());
        // Every run is checked, so a word that was measured in the big style but ended up on the
        // second line would show here as size 16 instead of 10.
        for (const text::GlyphRun& run : line.runs)
            EXPECT_EQ(run.face->size, i == 0 ? 16 : 10);
    }
}

TEST_F(BlockComposer, CacheGivesBackTheSameBlockForTheSameKey)
{
    const core::Id story = fixture.addBodyStory(QStringLiteral("Cell text"), kLeading);
    text::detail::Composer first = composer();
    const auto block = first.composeBlock(story, 100, 0, 0, 0, true);
    ASSERT_TRUE(block);
    EXPECT_EQ(first.composeBlock(story, 100, 0, 0, 0, true).get(), block.get());
    // 100.0000000001 has 13 significant digits and rounds to 100 at 12, so both widths give one
    // key. 100.001, tried below, still differs after rounding and needs its own block.
    EXPECT_EQ(first.composeBlock(story, 100.0000000001, 0, 0, 0, true).get(), block.get()) << "12 significant digits";
    EXPECT_EQ(compose(story, 100).get(), block.get()) << "the cache outlives the composer";
    EXPECT_NE(first.composeBlock(story, 100.001, 0, 0, 0, true).get(), block.get());
    EXPECT_NE(first.composeBlock(story, 100, 0, 0, 1, true).get(), block.get()) << "another depth";
    EXPECT_NE(first.composeBlock(story, 100, -1, 0, 0, true).get(), block.get()) << "outside any frame";

    const qsizetype entries = cache.entries.size();
    // An unknown story yields null, so callers have to test the result before using it.
    EXPECT_EQ(first.composeBlock(core::Id(999999), 100, 0, 0, 0, true), nullptr);
    EXPECT_EQ(cache.entries.size(), entries) << "a missing story stores nothing";
}

TEST_F(BlockComposer, FrameGeometryAndWrapsKeepTheBlock)
{
    // A block is set in a box of its own width: editing the frame it is shown in, or wrapping
    // the frame's text around an object, must not compose its cells and notes again.
    const core::Id story = fixture.addBodyStory(QStringLiteral("Cell text"), kLeading);
    // Composed before any edit and compared after each one: the edits pile up, and the first block
    // has to survive them all.
    const auto block = compose(story);
    ASSERT_TRUE(block);
    struct Case
    {
        const char* name;
        std::function<void()> edit;
    };
    const QList<Case> cases {
        { "frame resized",
            [&] { fixture.editObject(mainFrame, [](model::PageObject& object) { object.rect.setHeight(200); }); } },
        { "frame moved",
            [&] { fixture.editObject(mainFrame, [](model::PageObject& object) { object.rect.translate(30, 40); }); } },
        { "wrap over the frame",
            [&] {
                model::TextWrap wrap;
                wrap.mode = model::WrapMode::boundingBox;
                fixture.addWrapObject(QRectF(50, 50, 60, 60), wrap);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, since the previous case has already changed the frame.
        const text::detail::FrameArea areaBefore = composer().layout->frames.at(0);
        c.edit();
        const text::detail::FrameArea areaAfter = composer().layout->frames.at(0);
        // Guards against a hollow pass: if the edit had not reached the frame, getting the same
        // block back would prove nothing. The wrap leaves the frame's rectangle alone, so the
        // shape is compared as well as the bounds.
        ASSERT_TRUE(areaAfter.bounds != areaBefore.bounds || !text::detail::sameFrameShape(areaAfter, areaBefore))
            << "the frame changed";
        EXPECT_EQ(compose(story).get(), block.get());
    }
}

TEST_F(BlockComposer, CachedBlockStillRecordsTheTextFramesInsideIt)
{
    // A cell holding a text frame that holds another: both nested stories must reach the story
    // layout, also when the cell comes from the cache and nothing inside is composed again.
    const core::Id cell = fixture.addBodyStory(QStringLiteral("ab"), kLeading);
    // Used as the pattern for both insertions; each returns its own object id, through which the
    // story of the new frame is looked up.
    model::PageObject frame = model::makeRectObject(model::ObjectKind::textFrame, QRectF(0, 0, 80, 40));
    const core::Id outer = fixture.document->insertInlineObject(cell, 1, frame);
    ASSERT_NE(outer, core::kNoId);
    const core::Id outerStory = fixture.data()->object(outer)->story;
    ASSERT_TRUE(fixture.document->insertText(outerStory, 0, QStringLiteral("cd"), false, std::nullopt));
    const core::Id inner = fixture.document->insertInlineObject(outerStory, 1, frame);
    ASSERT_NE(inner, core::kNoId);
    const core::Id innerStory = fixture.data()->object(inner)->story;
    ASSERT_TRUE(fixture.document->insertText(innerStory, 0, QStringLiteral("ef"), false, std::nullopt));

    // The first pass composes the cell and stores it, the second finds it in the shared cache.
    // Each pass has a new composer with its own layout, so the revisions seen in the second cannot
    // be left over from the first.
    for (const char* pass : { "composed", "from the cache" }) {
        SCOPED_TRACE(pass);
        text::detail::Composer fresh = composer();
        ASSERT_TRUE(fresh.composeBlock(cell, 100, 0, 0, 0, true));
        // The recorded revision has to match the story's current one, for the story directly
        // inside the cell and for the one a level deeper.
        EXPECT_EQ(fresh.layout->nestedRevisions.value(outerStory), fixture.data()->story(outerStory)->revision);
        EXPECT_EQ(fresh.layout->nestedRevisions.value(innerStory), fixture.data()->story(innerStory)->revision);
    }
}

TEST_F(BlockComposer, FullCacheIsEmptiedBeforeTheNextStore)
{
    const core::Id story = fixture.addBodyStory(QStringLiteral("Cell text"), kLeading);
    text::detail::BlockKey key;
    // The loop runs to kMaxEntries inclusive and stores one entry more than the limit. A different
    // story id in each key keeps the entries apart; the null blocks only take up room.
    for (qsizetype i = 0; i <= BlockCache::kMaxEntries; ++i) {
        key.story = core::Id(i + 1);
        cache.entries.insert(key, nullptr);
    }
    ASSERT_TRUE(compose(story));
    // The fillers are all dropped at once and the new block is then stored, which leaves exactly
    // one entry. Clearing after the store would leave none.
    EXPECT_EQ(cache.entries.size(), 1);
}

TEST_F(BlockComposer, SettingsNameAndPageFactsShownInTheBlockMakeANewOne)
{
    // Footnote number, page number and document name, each a marker whose text changes.
    const QString text = QStringList { QString(QChar(model::kMarkerFootnoteNumber)),
        QString(QChar(model::kMarkerPageNumber)), QString(QChar(model::kMarkerFileName)) }
                             .join(QLatin1Char(' '));
    // All three markers sit in one story, so each case below changes a single marker's text while
    // the others stay as they were.
    const core::Id story = fixture.addBodyStory(text + QStringLiteral(" note"), kLeading);
    fixture.context.documentName = QStringLiteral("a.qvs");

    struct Case
    {
        const char* name;
        std::function<void()> change;
    };
    const QList<Case> cases {
        { "footnote prefix",
            [&] {
                model::DocumentSettings settings = fixture.data()->settings;
                // Each change is chosen to lengthen the text shown, because the test counts
                // glyphs: the document name, for instance, grows from 5 characters to 15.
                settings.footnotes.prefix = QStringLiteral("((");
                ASSERT_TRUE(fixture.document->setDocumentSettings(settings));
            } },
        { "renamed document", [&] { fixture.context.documentName = QStringLiteral("longer name.qvs"); } },
        { "renumbered section",
            [&] {
                model::Section section;
                section.startAt = 100;
                ASSERT_TRUE(fixture.document->setSectionOptions(fixture.builder.page(0), section));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Composed again in each case because the changes add up: the block to compare with is the
        // one that reflects the cases before. The second call shows that the cache was serving it
        // until the change.
        const auto before = compose(story, kBlockWidth, 1);
        ASSERT_TRUE(before);
        ASSERT_EQ(compose(story, kBlockWidth, 1).get(), before.get()) << "nothing changed yet";
        c.change();
        const auto after = compose(story, kBlockWidth, 1);
        ASSERT_TRUE(after);
        EXPECT_NE(after.get(), before.get());
        EXPECT_GT(glyphCount(*after), glyphCount(*before)) << "the block shows the new marker text";
    }
}

TEST_F(BlockComposer, TableOnTheFirstLineStartsAtTheTop)
{
    const core::Id story = fixture.addBodyStory(QString(), kLeading);
    // The table has a space before of 6 and a space after of 9 by default; neither shows up in the
    // positions expected below.
    addTable(story, 0, 100);
    const auto block = compose(story, 300);
    ASSERT_TRUE(block);
    ASSERT_EQ(block->tables.size(), 1);
    const QRectF rect = block->tables[0].rect;
    EXPECT_DOUBLE_EQ(rect.top(), 0) << "no space before at the top of the block";
    EXPECT_GT(rect.height(), 0);
    // A line that holds nothing but the table's anchor has no height, so its top and bottom
    // coincide at 0.
    EXPECT_EQ(block->lineTops, QList<double> { 0.0 });
    EXPECT_EQ(block->lineBottoms, QList<double> { 0.0 });
    // The height ends at the table's lower edge: the space after, 9, is not added when nothing
    // follows.
    EXPECT_DOUBLE_EQ(block->height, rect.bottom());
    EXPECT_DOUBLE_EQ(block->contentWidth, rect.right());
}

TEST_F(BlockComposer, TableAfterTextPushesTheNextLineBelowIt)
{
    const core::Id story = fixture.addBodyStory(QStringLiteral("Text More"), kLeading);
    // The anchor goes in after "Text", so " More" is pushed on to a line of its own below the
    // table.
    addTable(story, 4, 100, 6, 9);
    const auto block = compose(story, 300);
    ASSERT_TRUE(block);
    ASSERT_EQ(block->tables.size(), 1);
    ASSERT_EQ(block->lines.size(), 2) << "the table ends its line";
    const text::ComposedLine& text = lineOf(*block, 0);
    const text::ComposedLine& next = lineOf(*block, 1);
    const QRectF rect = block->tables[0].rect;
    EXPECT_DOUBLE_EQ(rect.top(), text.baseline + text.descent + 6);
    // Below a table the next line is placed by its ascent, after the space of 9; the leading of 14
    // plays no part.
    EXPECT_DOUBLE_EQ(next.baseline, rect.bottom() + 9 + next.ascent);
    EXPECT_DOUBLE_EQ(block->lineTops[0], text.baseline - text.ascent) << "a line with text keeps its ascent";
    EXPECT_DOUBLE_EQ(block->height, next.baseline + next.descent);

    // The table's cell counts with the block's own text.
    EXPECT_EQ(block->characters, 10 + 3);
    // "Text" and "More" plus the cell's "abc". In the character count the 10 is 9 typed characters
    // and the anchor.
    EXPECT_EQ(block->words, 2 + 1);
    EXPECT_EQ(block->paragraphs, 1 + 1);
    EXPECT_EQ(block->nestedLines, 1);
}

TEST_F(BlockComposer, ParagraphAfterATableParagraphStartsBelowTheTable)
{
    // "Above" takes positions 0 to 4 and its separator 5, so position 6 is the empty middle
    // paragraph, which then holds only the table.
    const core::Id story = fixture.addBodyStory(QStringLiteral("Above\u2029\u2029Below"), kLeading);
    addTable(story, 6, 100, 6, 9);
    model::ParaProps table;
    table.spaceBefore = 2;
    table.spaceAfter = 3;
    fixture.setParagraph(story, 1, table);
    model::ParaProps below;
    below.spaceBefore = 5;
    fixture.setParagraph(story, 2, below);

    const auto block = compose(story, 300);
    ASSERT_TRUE(block);
    ASSERT_EQ(block->tables.size(), 1);
    ASSERT_EQ(block->lines.size(), 3);
    const text::ComposedLine& above = lineOf(*block, 0);
    const QRectF rect = block->tables[0].rect;
    // The anchor line sits at the previous bottom plus the paragraph's space before.
    EXPECT_DOUBLE_EQ(lineOf(*block, 1).baseline, above.baseline + above.descent + 2);
    EXPECT_DOUBLE_EQ(block->lineTops[1], block->lineBottoms[1]);
    // The paragraph's space before and the table's add up: 2 + 6 puts the table 8 below the first
    // line's descent.
    EXPECT_DOUBLE_EQ(rect.top(), above.baseline + above.descent + 2 + 6);
    const text::ComposedLine& last = lineOf(*block, 2);
    // Three spaces add up below the table: 3 after its paragraph, 9 after the table itself and 5
    // before the next paragraph, 17 in all.
    EXPECT_DOUBLE_EQ(last.baseline, rect.bottom() + 3 + 9 + 5 + last.ascent);
}

TEST_F(BlockComposer, TableFollowsTheParagraphAlignmentOnTheFramesPageSide)
{
    // The indents leave 270 for a table of 100, so 170 is spare. Centred, it starts at 10 + 85 =
    // 95; on the right, at 300 - 20 - 100 = 180; on the left, at 10. The spine is to the left of a
    // right page and to the right of a left page.
    struct Case
    {
        core::Alignment alignment;
        bool rightPage;
        double x;
    };
    // Indents 10 and 20, a table 100 wide in 300; the side comes from the block's frame.
    const Case cases[] = {
        { core::Alignment::center, true, 95 },
        { core::Alignment::right, true, 180 },
        { core::Alignment::towardsSpine, true, 10 },
        { core::Alignment::towardsSpine, false, 180 },
        { core::Alignment::awayFromSpine, false, 10 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.alignment) << (c.rightPage ? " right page" : " left page"));
        // A new story for each case means a new cache key, so a block set for another alignment or
        // side cannot be returned.
        const core::Id story = fixture.addBodyStory(QString(), kLeading);
        addTable(story, 0, 100);
        model::ParaProps props;
        props.alignment = c.alignment;
        props.leftIndent = 10;
        props.rightIndent = 20;
        fixture.setParagraph(story, 0, props);
        text::detail::Composer onPage = composer();
        // Set on the prepared layout, before composeBlock reads it; preparing the frames
        // afterwards could overwrite the value.
        onPage.layout->frames[0].rightPage = c.rightPage;
        const auto block = onPage.composeBlock(story, 300, 0, 0, 0, true);
        ASSERT_TRUE(block);
        ASSERT_EQ(block->tables.size(), 1);
        EXPECT_DOUBLE_EQ(block->tables[0].rect.left(), c.x);
    }
}

TEST_F(BlockComposer, TablesStayOutAtDepthFourOrWhenNotAllowed)
{
    const core::Id story = fixture.addBodyStory(QString(), kLeading);
    addTable(story, 0, 100);
    text::detail::Composer c = composer();
    // Depth 3 is the deepest level that still composes tables; the same story at depth 4 does not.
    ASSERT_EQ(c.composeBlock(story, 300, 0, 0, 3, true)->tables.size(), 1);
    // Either condition is enough alone: too deep with tables allowed, or at the top level with
    // tables refused.
    for (const auto& [depth, allowed] : { std::pair { 4, true }, std::pair { 0, false } }) {
        SCOPED_TRACE(depth);
        const auto block = c.composeBlock(story, 300, 0, 0, depth, allowed);
        ASSERT_TRUE(block);
        EXPECT_TRUE(block->tables.isEmpty());
        EXPECT_EQ(block->paragraphs, 1) << "the cell is not counted";
        ASSERT_EQ(block->lines.size(), 1);
        EXPECT_DOUBLE_EQ(block->lineTops[0], lineOf(*block, 0).baseline - lineOf(*block, 0).ascent)
            << "the anchor line is an ordinary line";
    }
}

TEST_F(BlockComposer, OversetCellOfANestedTableCounts)
{
    const core::Id story = fixture.addBodyStory(QString(), kLeading);
    // Two rows with "abc" in each: the first keeps its normal height as the control, the second is
    // squeezed below.
    const core::Id table = addTable(story, 0, 100, 6, 9, 2);
    fixture.builder.build([&](model::Draft& draft) {
        // Replaces the whole row record with one of exactly 2 points, far less than a line of 10
        // point text needs.
        draft.table(table)->rows[1] = model::TableRow { model::RowHeightMode::exactly, 2 };
    });
    const auto block = compose(story, 300);
    ASSERT_TRUE(block);
    ASSERT_EQ(block->tables.size(), 1);
    EXPECT_EQ(block->nestedOverset, 1) << "the row held at 2 points cannot show its text";
    // Both cells' lines are counted, including the one that does not fit.
    EXPECT_EQ(block->nestedLines, 2);
}
