// Footnotes, tables and inline objects of paragraphs, composed through the layout driver on
// small documents and read back from the frame layouts.

#include "ComposeFixture.h"
#include "model/geometry/ObjectFactory.h"
#include "text/compose/BlockRecords.h"
#include "text/compose/ShapedTextCache.h"
#include "text/layout/DocumentLayout.h"
#include "text/query/CaretGeometry.h"
#include "text/results/LayoutSnapshot.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace qv::text;
using qv::core::Id;

namespace {

/// Positions equal after the composer's arithmetic.
constexpr double kTolerance = 1e-6;

/// One line of a frame layout, frame-local.
struct FrameLine
{
    // Borrowed from the paragraph layout that the block refers to, so it is valid only while that
    // layout lives. The tests read it before they lay the document out again.
    const ComposedLine* line = nullptr; ///< the composed line
    int paragraph = 0; ///< its paragraph in the story
    int column = 0; ///< frame column of its block
    double baseline = 0; ///< baseline in the frame
};

/// The frame-text lines of `frame`, in block order.
QList<FrameLine> frameLines(const FrameLayout& frame)
{
    QList<FrameLine> lines;
    for (const TextBlock& block : frame.blocks) {
        // Notes, table cells and nested frames have blocks of their own kinds in the same list.
        // Without this filter their lines would mix with the story's, and comparisons by paragraph
        // or by distance to a note area would mean nothing.
        if (block.kind != TextBlockKind::frameText)
            continue;
        for (const BlockLine& ref : block.lines) {
            const ComposedLine& line = ref.paragraph->lines.at(ref.line);
            // The line's baseline is in the coordinates of its block, so it goes through the
            // block's transform before it can be compared with column, table or note rectangles,
            // which are in frame coordinates.
            lines.append({ &line, block.paragraphIndex(ref), block.column, block.transform.map(QPointF(0, line.baseline)).y() });
        }
    }
    return lines;
}

/// The blocks of `frame` of `kind`.
QList<const TextBlock*> blocksOf(const FrameLayout& frame, quint8 kind)
{
    // The pointers lead into `frame.blocks`, so the result must not outlive the layout it was
    // taken from.
    QList<const TextBlock*> found;
    for (const TextBlock& block : frame.blocks) {
        if (block.kind == kind)
            found.append(&block);
    }
    return found;
}

/// Paragraphs "P0" to "P<count - 1>", one short line each.
QString shortParagraphs(int count)
{
    return qv::test::numberedParagraphs(count, QStringLiteral("P"));
}

/// A document of single pages, its stories laid out by the driver.
class ParagraphObjectsTest : public ::testing::Test
{
protected:
    /// A text frame of `rect` with `columns` columns on the first page showing a new story of `text`.
    Id addStoryFrame(const QString& text, const QRectF& rect, int columns = 1)
    {
        const Id story = fixture.addStory(text);
        // Remembers the new frame in the member that layOut looks up. A later call replaces it,
        // while a frame added straight through the fixture leaves it alone.
        frame = fixture.addFrame(story, rect, 0, qv::test::columnOptions(columns));
        return story;
    }

    /// A footnote anchored at `position` of `story` whose text is `text` after its number.
    Id addFootnote(Id story, int position, const QString& text)
    {
        const Id note = document().insertFootnote(story, position);
        EXPECT_NE(note, qv::core::kNoId);
        // The new note already holds its number, so the text goes in at the story's current
        // length; inserting at 0 would put it ahead of the number.
        const qv::model::Story* record = fixture.data()->story(note);
        EXPECT_TRUE(document().insertText(note, record->length(), text, false, std::nullopt));
        return note;
    }

    /// An object of `kind` and bounds `rect` anchored at `position` of `story`, moved by `offset`.
    Id addInlineObject(Id story, int position, qv::model::ObjectKind kind, const QRectF& rect,
        const QPointF& offset = {})
    {
        qv::model::PageObject object = qv::model::makeRectObject(kind, rect);
        // The offset moves the object relative to its anchor on the baseline. A rectangle from 0
        // to 50 moved by -40 spans -40 to 10, so it reaches 40 above the baseline and 10 below.
        object.transform = QTransform::fromTranslate(offset.x(), offset.y());
        const Id id = document().insertInlineObject(story, position, object);
        EXPECT_NE(id, qv::core::kNoId);
        return id;
    }

    /// Sets the document's footnote options through `edit`.
    template<typename Edit> void editFootnoteOptions(Edit&& edit)
    {
        // Edits a copy of the current settings and stores it whole, so options that `edit` leaves
        // alone keep their values. A failed ASSERT here ends this helper but not the test that
        // called it.
        qv::model::DocumentSettings settings = fixture.data()->settings;
        edit(settings.footnotes);
        ASSERT_TRUE(document().setDocumentSettings(settings));
    }

    /// Lays the document out and returns the layout of the frame `frame`.
    const FrameLayout& layOut()
    {
        // Replaces the previous result, so references and pointers taken from an earlier call must
        // not be used after this. Tests that compare two layouts copy plain numbers out of the
        // first one.
        result = layout.update(fixture.data(), nullptr, {});
        EXPECT_TRUE(result.complete);
        // Looks on page 0 only. A frame on another page has to be read from `result.layout`
        // directly, as the test with two frames does.
        const FrameLayout* found = result.layout.frame({ frame, fixture.builder.page(0) });
        EXPECT_NE(found, nullptr);
        // A frame that is not found has already failed the expectation above; the static empty
        // layout gives the caller a valid reference, so the test can go on and report that
        // failure.
        static const FrameLayout empty;
        return found ? *found : empty;
    }

    /// The story layout of `story` after the last layOut.
    const detail::StoryLayout* storyLayout(Id story) const
    {
        // The qualified name is needed: inside the class, plain `storyLayout` would find this
        // method and not the free function. Callers check the pointer for null before they use it.
        return qv::text::storyLayout(result.layout, story, fixture.builder.page(0));
    }

    qv::model::Document& document() { return *fixture.document; }

    // LongTableBreaksAcrossTwoFrames puts its second frame on page 1, so one page would not be
    // enough.
    qv::test::ComposeFixture fixture { 2 };
    // One driver object serves each layOut of a test, so a layout made after an edit goes through
    // a driver that has already handled the earlier state of the document.
    DocumentLayout layout;
    UpdateResult result;
    Id frame = qv::core::kNoId;
};

} // namespace

TEST_F(ParagraphObjectsTest, FootnoteReservesRoomAtTheColumnFoot)
{
    // Forty lines must be more than the frame can hold. If they all fitted with space to spare,
    // the note could take its room without changing the line count that is compared below.
    const Id story = addStoryFrame(shortParagraphs(40), QRectF(20, 20, 200, 300));
    const int withoutNote = layOut().lineCount;
    // Position 1 is just after the "P" of the first paragraph, so the reference sits on the first
    // line and stays in this frame however much room the note takes.
    const Id note = addFootnote(story, 1, QStringLiteral("A note"));

    const FrameLayout& laidOut = layOut();
    ASSERT_EQ(laidOut.footnoteAreas.size(), 1);
    const FootnoteArea& area = laidOut.footnoteAreas.constFirst();
    EXPECT_EQ(area.stories, QList<Id> { note });
    const double spaceBefore = fixture.data()->settings.footnotes.spaceBeforeFirst;
    EXPECT_GT(area.rect.height(), spaceBefore);
    // The area is aligned to the foot of the column, so a taller note moves its top edge up and
    // leaves its bottom edge in place.
    EXPECT_NEAR(area.rect.bottom(), laidOut.columns.constFirst().rect.bottom(), kTolerance);

    const QList<const TextBlock*> notes = blocksOf(laidOut, TextBlockKind::footnoteText);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.constFirst()->story, note);
    EXPECT_FALSE(notes.constFirst()->lines.isEmpty());
    // The note's first line sits below the space before it.
    const ComposedLine& first = notes.constFirst()->lines.constFirst().paragraph->lines.constFirst();
    // Baseline minus ascent is the top of the line in block coordinates. Mapped into the frame, it
    // must lie exactly one `spaceBefore` under the top of the area, which shows that the space is
    // part of the area's height.
    EXPECT_NEAR(notes.constFirst()->transform.map(QPointF(0, first.baseline - first.ascent)).y(),
        area.rect.top() + spaceBefore, kTolerance);

    // The story's lines keep clear of the note: fewer fit, and none reaches into its area.
    EXPECT_LT(laidOut.lineCount, withoutNote);
    for (const FrameLine& line : frameLines(laidOut))
        EXPECT_LE(line.baseline + line.line->descent, area.rect.top() + kTolerance);
}

TEST_F(ParagraphObjectsTest, NoteWithoutRoomUnderALaterLineMovesTheLineToTheNextColumn)
{
    const Id story = addStoryFrame(shortParagraphs(60), QRectF(20, 20, 300, 200), 2);
    // The last paragraph of the first column has no room below it for any note line.
    int lastInFirst = -1;
    // Which paragraph ends the first column depends on the height of the lines, so it is read from
    // a first layout and not written down as a number.
    for (const FrameLine& line : frameLines(layOut())) {
        if (line.column == 0)
            lastInFirst = std::max(lastInFirst, line.paragraph);
    }
    // Paragraph 0 would be the first line of its column, which has nowhere to move to; that case
    // belongs to NoteTallerThanItsColumnSplitsOnlyWhenAllowed. The check also catches a first
    // column with no lines, where the value is still -1.
    ASSERT_GT(lastInFirst, 0);
    const Id note = addFootnote(
        story, fixture.data()->story(story)->paragraph(lastInFirst).start + 1, QStringLiteral("A note"));

    const FrameLayout& laidOut = layOut();
    for (const FrameLine& line : frameLines(laidOut)) {
        if (line.paragraph == lastInFirst) {
            EXPECT_EQ(line.column, 1);
        }
    }
    ASSERT_EQ(laidOut.footnoteAreas.size(), 1);
    // The note must follow its reference: it is set at the foot of the column the line moved to,
    // and the first column keeps no area for it.
    EXPECT_EQ(laidOut.footnoteAreas.constFirst().column, 1);
    EXPECT_EQ(laidOut.footnoteAreas.constFirst().stories, QList<Id> { note });
}

TEST_F(ParagraphObjectsTest, NoteWithoutRoomUnderTheSecondPieceOfALineMovesBothPiecesOn)
{
    // A wrap down the middle of the first column cuts each of its line slots in two pieces, so
    // the paragraph has more lines than slots: the note's line must move on by its slot.
    const Id story = addStoryFrame(QStringLiteral("word ").repeated(150), QRectF(20, 20, 300, 200), 2);
    qv::model::TextWrap wrap;
    wrap.mode = qv::model::WrapMode::boundingBox;
    // The strip spans x 80 to 100. The frame starts at x 20 and its two columns share a width of
    // 300, so the first column ends at x 170 at the latest and is the only one cut. The strip's
    // height of 400 runs past the frame's foot at y 220.
    fixture.addWrapObject(QRectF(80, 0, 20, 400), wrap);
    const ComposedLine* last = nullptr;
    const ComposedLine* beforeLast = nullptr;
    for (const FrameLine& line : frameLines(layOut())) {
        if (line.column == 0) {
            // Keeps the last two lines of the column as the loop runs, so that the check below can
            // tell whether they are two pieces of one slot.
            beforeLast = last;
            last = line.line;
        }
    }
    ASSERT_TRUE(last && beforeLast);
    ASSERT_EQ(last->slot, beforeLast->slot) << "the wrap must cut the column's last slot in two";
    // A slot above 0 means that the column has other lines ahead of this one, so the slot is free
    // to move on without leaving the column empty.
    ASSERT_GT(last->slot, 0);
    // `last` is the second piece of its slot, so the need for note room shows up only after the
    // first piece of the same slot has been set. Both have to be taken back, not just the line
    // with the reference.
    const Id note = addFootnote(story, last->start + 1, QStringLiteral("A note"));

    const FrameLayout& laidOut = layOut();
    ASSERT_EQ(laidOut.footnoteAreas.size(), 1);
    const FootnoteArea& area = laidOut.footnoteAreas.constFirst();
    EXPECT_EQ(area.stories, QList<Id> { note });
    EXPECT_EQ(area.column, 1);
    EXPECT_LE(area.rect.bottom(), laidOut.columns.at(area.column).rect.bottom() + kTolerance)
        << "the note runs past the foot of its column";
    // Both pieces of the reference line's slot went on to the next column.
    const detail::StoryLayout* composed = storyLayout(story);
    ASSERT_NE(composed, nullptr);
    // The text has no paragraph separator, so the first paragraph holds all lines of the story, in
    // both columns.
    const QList<ComposedLine>& lines = composed->paragraphs.constFirst().composed->lines;
    // The footnote is the one anchor in this story, so the first anchor found is its reference.
    const int position = fixture.data()->story(story)->anchors(0, fixture.data()->story(story)->length()).constFirst().pos;
    // Lines cover half-open ranges, `start` included and `end` excluded, so a position on the
    // border between two pieces belongs to the later one.
    const auto holding = std::find_if(lines.cbegin(), lines.cend(),
        [&](const ComposedLine& line) { return line.start <= position && position < line.end; });
    ASSERT_NE(holding, lines.cend());
    for (const ComposedLine& line : lines) {
        if (line.slot == holding->slot) {
            EXPECT_EQ(line.column, 1) << "piece " << line.start << " of the slot";
        }
    }
}

TEST_F(ParagraphObjectsTest, NoteTallerThanItsColumnSplitsOnlyWhenAllowed)
{
    struct Case
    {
        bool allowSplit;
        QList<int> noteColumns; // frame column of each piece
    };
    // With splitting allowed the note gives one block in each column; without it, a single block
    // stays in the column of its reference.
    const QList<Case> cases { { true, { 0, 1 } }, { false, { 0 } } };
    const Id story = addStoryFrame(shortParagraphs(3), QRectF(20, 20, 300, 150), 2);
    // The reference line is the first of its column, so it cannot move on; the note is taller
    // than the room below it but fits in two columns.
    const Id note = addFootnote(story, 1, shortParagraphs(12));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allowSplit);
        // Both cases run on the same document and driver, and nothing but this option changes
        // between them, so the second layout must react to a change of settings alone.
        editFootnoteOptions([&](qv::model::FootnoteOptions& options) { options.allowSplit = c.allowSplit; });
        const FrameLayout& laidOut = layOut();
        QList<int> columns;
        int lines = 0;
        for (const TextBlock* block : blocksOf(laidOut, TextBlockKind::footnoteText)) {
            EXPECT_EQ(block->story, note);
            columns.append(block->column);
            lines += int(block->lines.size());
        }
        EXPECT_EQ(columns, c.noteColumns);
        // The reference line stays where it was, the first line of the first column.
        const QList<FrameLine> storyLines = frameLines(laidOut);
        ASSERT_FALSE(storyLines.isEmpty());
        EXPECT_EQ(storyLines.constFirst().paragraph, 0);
        EXPECT_EQ(storyLines.constFirst().column, 0);

        const detail::StoryLayout* composed = storyLayout(story);
        ASSERT_NE(composed, nullptr);
        ASSERT_FALSE(composed->paragraphs.isEmpty());
        const QList<detail::FootnotePlacement>& pieces = composed->paragraphs.constFirst().footnotes;
        ASSERT_FALSE(pieces.isEmpty());
        ASSERT_NE(pieces.constFirst().block, nullptr);
        // The placement refers to the whole composed note and picks a run of its lines by
        // `firstLine` and `lineCount`, so this is the full length of the note and not that of one
        // piece.
        const int noteLines = int(pieces.constFirst().block->lines.size());
        if (c.allowSplit) {
            // What fits stays under the line; the rest goes to the next column's foot.
            ASSERT_EQ(pieces.size(), 2);
            EXPECT_LT(pieces.constFirst().lineCount, noteLines);
            EXPECT_EQ(pieces.constLast().firstLine, pieces.constFirst().lineCount);
            EXPECT_EQ(pieces.constFirst().lineCount + pieces.constLast().lineCount, noteLines);
            EXPECT_EQ(lines, noteLines);
        } else {
            ASSERT_EQ(pieces.size(), 1);
            EXPECT_EQ(pieces.constFirst().lineCount, noteLines);
            EXPECT_EQ(lines, noteLines);
            // Taller than the room left, it starts below its line and runs past the foot.
            ASSERT_FALSE(laidOut.footnoteAreas.isEmpty());
            const FrameLine& reference = storyLines.constFirst();
            // An area aligned to the column's foot would begin above the reference line here and
            // cover it, so its top is held at or below the bottom of that line.
            EXPECT_GE(laidOut.footnoteAreas.constFirst().rect.top(),
                reference.baseline + reference.line->descent - kTolerance);
        }
    }
}

TEST_F(ParagraphObjectsTest, InlineObjectRaisesItsLineAndIsPlacedAtItsCharacter)
{
    const Id story = addStoryFrame(QStringLiteral("Ab cd"), QRectF(20, 20, 200, 200));
    // Reaches 40 above the baseline and 10 below it.
    const Id object = addInlineObject(
        story, 2, qv::model::ObjectKind::shape, QRectF(0, 0, 30, 50), QPointF(0, -40));

    const FrameLayout& laidOut = layOut();
    const QList<FrameLine> lines = frameLines(laidOut);
    ASSERT_FALSE(lines.isEmpty());
    const ComposedLine& line = *lines.constFirst().line;
    // The object is larger than the text around it, so it alone sets the line's extent: 40 up from
    // the baseline and 50 - 40 = 10 down.
    EXPECT_NEAR(line.ascent, 40, kTolerance);
    EXPECT_NEAR(line.descent, 10, kTolerance);
    // The first baseline has to drop by at least the raised ascent, or the object would stick out
    // above the top of the column.
    EXPECT_GE(lines.constFirst().baseline, laidOut.columns.constFirst().rect.top() + 40 - kTolerance);

    // The item marks where the object's character stands in the line. Its x is the expected left
    // edge of the placement, so the test needs no character widths of its own.
    const auto item = std::find_if(line.items.cbegin(), line.items.cend(),
        [](const PlacedItem& placed) { return placed.kind == quint8(ItemKind::object); });
    ASSERT_NE(item, line.items.cend());
    ASSERT_EQ(laidOut.anchored.size(), 1);
    const AnchoredPlacement& placement = laidOut.anchored.constFirst();
    EXPECT_EQ(placement.object, object);
    EXPECT_EQ(placement.story, story);
    EXPECT_EQ(placement.position, 2);
    EXPECT_TRUE(placement.content.isEmpty());
    const double baseline = lines.constFirst().baseline;
    EXPECT_NEAR(placement.bounds.left(), item->x, kTolerance);
    EXPECT_NEAR(placement.bounds.top(), baseline - 40, kTolerance);
    EXPECT_NEAR(placement.bounds.bottom(), baseline + 10, kTolerance);
    EXPECT_EQ(placement.transform.map(QPointF(0, 0)), QPointF(item->x, baseline - 40));
}

TEST_F(ParagraphObjectsTest, ObjectOnALineThatDoesNotFitIsNotPlaced)
{
    const Id story = addStoryFrame(shortParagraphs(60), QRectF(20, 20, 200, 100));
    const Id shown = addInlineObject(story, 1, qv::model::ObjectKind::shape, QRectF(0, 0, 5, 5));
    // Read after the first object went in, so the start of the last paragraph is taken from the
    // story as it is now.
    const qv::model::Story* record = fixture.data()->story(story);
    addInlineObject(story, record->paragraph(record->paragraphCount() - 1).start, qv::model::ObjectKind::shape,
        QRectF(0, 0, 5, 5));

    const FrameLayout& laidOut = layOut();
    // Only the object on the first line is placed. The other one is anchored in a paragraph far
    // below the foot of the frame, and its line is not shown.
    ASSERT_EQ(laidOut.anchored.size(), 1);
    EXPECT_EQ(laidOut.anchored.constFirst().object, shown);
}

TEST_F(ParagraphObjectsTest, AnchoredTextFrameShowsItsStoryInsideItsInsets)
{
    struct Case
    {
        const char* name;
        QSizeF size; // the frame
        qv::core::Sides insets; // top, bottom, left, right
        QRectF clip; // the text's clip
        bool overset;
    };
    // The clip is the frame less its insets. The first case gives 120 - 4 - 6 = 110 wide and 60 -
    // 5 - 7 = 48 high. In the last, 6 - 4 - 4 = -2 is held at 0, while the height stays 10.
    const QList<Case> cases {
        { "roomy", { 120, 60 }, { 5, 7, 4, 6 }, { 0, 0, 110, 48 }, false },
        { "too low", { 120, 8 }, {}, { 0, 0, 120, 8 }, true },
        // Insets wider than the frame leave no room: an empty clip, and the text does not fit.
        { "insets past the width", { 6, 10 }, { 0, 0, 4, 4 }, { 0, 0, 0, 10 }, true },
    };
    const Id story = addStoryFrame(QStringLiteral("Ab cd"), QRectF(20, 20, 300, 300));
    const Id inner = addInlineObject(story, 2, qv::model::ObjectKind::textFrame, QRectF(0, 0, 120, 60));
    // Inserting a text frame without a story gives it one of its own, which is looked up here to
    // receive the text.
    const Id innerStory = fixture.data()->object(inner)->story;
    ASSERT_TRUE(document().insertText(innerStory, 0, QStringLiteral("Inner text"), false, std::nullopt));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture.editObject(inner, [&](qv::model::PageObject& object) {
            object.rect = QRectF(QPointF(0, 0), c.size);
            qv::model::TextFrameOptions options;
            options.insets = c.insets;
            object.props.textFrame = options;
        });

        const FrameLayout& laidOut = layOut();
        ASSERT_EQ(laidOut.anchored.size(), 1);
        const AnchoredPlacement& placement = laidOut.anchored.constFirst();
        // In a finished frame layout the inner text appears as a block of its own kind, so the
        // placement's own content is empty even though the frame shows text.
        EXPECT_TRUE(placement.content.isEmpty());
        const QList<const TextBlock*> nested = blocksOf(laidOut, TextBlockKind::nestedFrameText);
        ASSERT_EQ(nested.size(), 1);
        const TextBlock& block = *nested.constFirst();
        EXPECT_EQ(block.story, innerStory);
        EXPECT_FALSE(block.lines.isEmpty());
        EXPECT_EQ(block.overset, c.overset);
        // "Inner text" has 10 characters. The end is the same in the overset cases, so text that
        // does not fit is still composed to its end and flagged, not cut short.
        EXPECT_EQ(block.textEnd, 10);
        EXPECT_EQ(block.clip, c.clip);
        const QPointF origin = block.transform.map(QPointF(0, 0));
        EXPECT_NEAR(origin.x(), placement.bounds.left() + c.insets.left, kTolerance);
        EXPECT_NEAR(origin.y(), placement.bounds.top() + c.insets.top, kTolerance);

        const detail::StoryLayout* composed = storyLayout(story);
        ASSERT_NE(composed, nullptr);
        // The host's layout notes which revision of the inner story it was composed with, and this
        // must be the current one.
        EXPECT_EQ(composed->nestedRevisions.value(innerStory), fixture.data()->story(innerStory)->revision);
    }
}

TEST_F(ParagraphObjectsTest, TextFrameAnchoredInItsOwnStoryStopsNesting)
{
    const Id story = addStoryFrame(QStringLiteral("Ab cd"), QRectF(20, 20, 300, 300));
    const Id inner = addInlineObject(story, 2, qv::model::ObjectKind::textFrame, QRectF(0, 0, 120, 60));
    // The frame shows the very story it is anchored in.
    fixture.builder.build([&](qv::model::Draft& draft) { draft.object(inner)->story = story; });

    const FrameLayout& laidOut = layOut();
    const QList<const TextBlock*> nested = blocksOf(laidOut, TextBlockKind::nestedFrameText);
    // One nested block is expected: the frame shows the story's text once, and the same frame met
    // again inside that text adds no further block.
    ASSERT_EQ(nested.size(), 1);
    EXPECT_EQ(nested.constFirst()->story, story);
}

TEST(InlineObjectPlacement, TextFramesNestedFourDeepArePlacedWithoutText)
{
    qv::test::ComposeFixture fixture;
    const Id host = fixture.addStory(QStringLiteral("x"));
    qv::model::PageObject object = qv::model::makeRectObject(qv::model::ObjectKind::textFrame, QRectF(0, 0, 50, 20));
    // The top of the frame is the baseline less this offset: 100 - 15 = 85. With the item at x 30
    // and a size of 50 by 20, the expected bounds below are (30, 85, 50, 20).
    object.anchorYOffset = 15;
    const Id inner = fixture.document->insertInlineObject(host, 0, object);
    ASSERT_NE(inner, qv::core::kNoId);
    ASSERT_TRUE(fixture.document->insertText(
        fixture.data()->object(inner)->story, 0, QStringLiteral("Inner"), false, std::nullopt));

    detail::Composer composer = fixture.composer(host);
    detail::ShapedEntry shaped;
    shaped.anchors = fixture.data()->story(host)->anchors(0, -1);
    // A hand-made line with a single object item stands in for composed text, so the placement can
    // be called directly at a chosen depth without building frames inside frames.
    ComposedLine line;
    line.baseline = 100;
    PlacedItem item;
    item.start = 0;
    item.length = 1;
    item.x = 30;
    item.kind = quint8(ItemKind::object);
    line.items.append(item);

    // Depths 0 and 3 lie below the limit of four, 4 is the first one at it and 7 lies well past
    // it. The frame is placed with the same bounds each time; only its content disappears.
    for (const int depth : { 0, 3, 4, 7 }) {
        SCOPED_TRACE(depth);
        QList<AnchoredPlacement> placed;
        composer.placeInlineObjects(placed, { line }, shaped, host, 10, -1, depth);
        ASSERT_EQ(placed.size(), 1);
        // The item starts at 0 in the shaped text and the call passes 10 as the offset of that
        // text in the story, so the anchor is reported at 0 + 10.
        EXPECT_EQ(placed.constFirst().position, 10);
        EXPECT_EQ(placed.constFirst().line, 0);
        EXPECT_EQ(placed.constFirst().bounds, QRectF(30, 85, 50, 20));
        EXPECT_EQ(placed.constFirst().content.size(), depth < 4 ? 1 : 0);
    }
}

TEST_F(ParagraphObjectsTest, TableStandsBetweenItsNeighboursWithTheirSpacing)
{
    qv::model::ParaProps spaced;
    spaced.spaceBefore = 4;
    spaced.spaceAfter = 6;
    const Id style = fixture.builder.addParagraphStyle(QStringLiteral("Spaced"), spaced);
    // "Intro" takes positions 0 to 4 and the separators 5 and 6, so position 6 is the start of the
    // empty middle paragraph. The table goes there, with paragraph 0 above it and paragraph 2
    // below.
    const Id story = fixture.builder.addStory(
        QStringLiteral("Intro") + QChar::ParagraphSeparator + QChar::ParagraphSeparator + QStringLiteral("After"),
        qv::model::StoryKind::main, qv::core::kNoId, style);
    frame = fixture.addFrame(story, QRectF(20, 20, 360, 400));
    const Id table = fixture.builder.addTable(story, 6, 2, 2, { QStringLiteral("a"), QStringLiteral("b") });
    const qv::model::Table& record = *fixture.data()->table(table);

    const FrameLayout& laidOut = layOut();
    ASSERT_EQ(laidOut.tables.size(), 1);
    const TableSlice& slice = laidOut.tables.constFirst();
    EXPECT_EQ(slice.table, table);
    EXPECT_EQ(slice.rows, (QList<int> { 0, 1 }));
    EXPECT_FALSE(slice.continues);
    // A table of 2 by 2 has four cells, and each gets a block, also the two for which no text was
    // given.
    EXPECT_EQ(blocksOf(laidOut, TextBlockKind::cellText).size(), 4);

    const QList<FrameLine> lines = frameLines(laidOut);
    const auto lineOf = [&](int paragraph) {
        return std::find_if(lines.cbegin(), lines.cend(),
            [paragraph](const FrameLine& line) { return line.paragraph == paragraph; });
    };
    ASSERT_NE(lineOf(0), lines.cend());
    ASSERT_NE(lineOf(2), lines.cend());
    const double introBottom = lineOf(0)->baseline + lineOf(0)->line->descent;
    // The spaces add up and the larger one does not swallow the other: 6 after "Intro", 4 before
    // the table's own paragraph, then the table's space before, so 10 plus that value.
    EXPECT_NEAR(slice.rect.top(), introBottom + spaced.spaceAfter.value() + spaced.spaceBefore.value() + record.spaceBefore,
        kTolerance);
    // The mirror image below the table: its space after, 6 after its paragraph and 4 before
    // "After". The ascent is added because the comparison is with a baseline and not with the top
    // of a line.
    EXPECT_NEAR(lineOf(2)->baseline,
        slice.rect.bottom() + record.spaceAfter + spaced.spaceAfter.value() + spaced.spaceBefore.value()
            + lineOf(2)->line->ascent,
        kTolerance);
}

TEST_F(ParagraphObjectsTest, LongTableBreaksAcrossTwoFrames)
{
    const Id story = fixture.addStory(QStringLiteral("After"));
    const Id first = fixture.addFrame(story, QRectF(20, 20, 360, 200), 0);
    const Id second = fixture.addFrame(story, QRectF(20, 20, 360, 400), 1);
    QStringList texts;
    for (int i = 0; i < 20; ++i)
        texts.append(QStringLiteral("Row %1").arg(i));
    // The table goes in at position 0, ahead of the text, and takes one character there, so
    // "After" starts at position 1.
    const Id table = fixture.builder.addTable(story, 0, 20, 1, texts);
    frame = first;
    const FrameLayout& top = layOut();
    // Both frames show one story and come from the same update, so the second is read from the
    // stored result. Calling layOut again would replace what `top` refers to.
    const FrameLayout* bottom = result.layout.frame({ second, fixture.builder.page(1) });
    ASSERT_NE(bottom, nullptr);

    ASSERT_EQ(top.tables.size(), 1);
    ASSERT_EQ(bottom->tables.size(), 1);
    const TableSlice& head = top.tables.constFirst();
    const TableSlice& tail = bottom->tables.constFirst();
    EXPECT_EQ(head.table, table);
    EXPECT_TRUE(head.continues);
    EXPECT_TRUE(tail.continuedFromPrevious);
    EXPECT_FALSE(tail.continues);
    EXPECT_LE(head.rect.bottom(), top.columns.constFirst().rect.bottom() + kTolerance);
    QList<int> rows = head.rows + tail.rows;
    QList<int> all;
    for (int i = 0; i < 20; ++i)
        all.append(i);
    // Joining the rows of both slices must give 0 to 19 in order, so no row is dropped, repeated
    // or shown in both frames at the break.
    EXPECT_EQ(rows, all);

    // The text after the table follows it in the second frame.
    const QList<FrameLine> lines = frameLines(*bottom);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.constLast().line->start, 1);
    EXPECT_GT(lines.constLast().baseline, tail.rect.bottom());
    // The first frame may show the table's character at position 0 but nothing after it, since the
    // text must wait until the table has ended.
    for (const FrameLine& line : frameLines(top))
        EXPECT_LE(line.line->end, 1);
}

TEST_F(ParagraphObjectsTest, CellTextCountsTheWordsItCountsInAStory)
{
    // Leading and inner apostrophes, a lone dash and a hyphenated word are places where two ways
    // of counting could differ. The test compares the two counts and does not fix the number
    // itself.
    const QString text = QStringLiteral("Don't stop 'til dawn - twenty-one words? 'Tis so.");
    const Id plain = addStoryFrame(text, QRectF(20, 20, 360, 200));
    // This story has no text of its own, so the words counted for it can come only from the cell.
    const Id holder = fixture.addStory(QString());
    fixture.addFrame(holder, QRectF(20, 240, 360, 200));
    fixture.builder.addTable(holder, 0, 1, 1, { text });
    layOut();

    const detail::StoryLayout* inStory = storyLayout(plain);
    const detail::StoryLayout* inCell = storyLayout(holder);
    ASSERT_NE(inStory, nullptr);
    ASSERT_NE(inCell, nullptr);
    EXPECT_GT(inStory->statistics.words, 0);
    EXPECT_EQ(inCell->statistics.words, inStory->statistics.words);
}

TEST_F(ParagraphObjectsTest, FootnoteInACellIsSetAtTheFootOfTheTablesColumn)
{
    // The leading separator makes an empty first paragraph for the table, and the forty short ones
    // after it are enough to fill the column, so room taken by the note shows in the line count.
    const Id story = addStoryFrame(QString(QChar::ParagraphSeparator) + shortParagraphs(40), QRectF(20, 20, 300, 300));
    const Id table = fixture.builder.addTable(story, 0, 1, 2, { QStringLiteral("a"), QStringLiteral("b") });
    const int withoutNote = layOut().lineCount;
    // A cell has its own story, so the note is anchored there and not in the story that holds the
    // table. It must still reach the foot of the column in which the table stands.
    const Id note = addFootnote(fixture.data()->table(table)->cells.at(1).story, 1, QStringLiteral("A note"));

    const FrameLayout& laidOut = layOut();
    ASSERT_EQ(laidOut.footnoteAreas.size(), 1);
    const FootnoteArea& area = laidOut.footnoteAreas.constFirst();
    EXPECT_EQ(area.stories, QList<Id> { note });
    ASSERT_EQ(blocksOf(laidOut, TextBlockKind::footnoteText).size(), 1);
    // The text after the table makes room for the note, once: it runs down to the note's area.
    EXPECT_LT(laidOut.lineCount, withoutNote);
    const QList<FrameLine> lines = frameLines(laidOut);
    for (const FrameLine& line : lines)
        EXPECT_LE(line.baseline + line.line->descent, area.rect.top() + kTolerance);
    ASSERT_FALSE(lines.isEmpty());
    const FrameLine& last = lines.constLast();
    // Reserving the note's room twice, for the table and again for the text, would leave a gap of
    // at least the area's height. With an area 20 high, the last line must end less than 20 above
    // it.
    EXPECT_LT(area.rect.top() - (last.baseline + last.line->descent), area.rect.height());
}

TEST_F(ParagraphObjectsTest, LinesAfterATableReserveTheParagraphsFootnotesOnce)
{
    QStringList words;
    for (int i = 0; i < 400; ++i)
        words.append(QStringLiteral("word"));
    const Id story = addStoryFrame(QStringLiteral("Ref ") + words.join(QLatin1Char(' ')), QRectF(20, 20, 300, 300));
    // Position 3 is right after "Ref", inside the paragraph. The table therefore cuts that
    // paragraph in two, with the note's reference before the table and most of the words after it.
    fixture.builder.addTable(story, 3, 1, 1, { QStringLiteral("a") });
    addFootnote(story, 1, QStringLiteral("A note"));

    const FrameLayout& laidOut = layOut();
    ASSERT_EQ(laidOut.footnoteAreas.size(), 1);
    const FootnoteArea& area = laidOut.footnoteAreas.constFirst();
    ASSERT_EQ(laidOut.tables.size(), 1);
    const QList<FrameLine> lines = frameLines(laidOut);
    ASSERT_FALSE(lines.isEmpty());
    const FrameLine& last = lines.constLast();
    // Makes sure that the last line belongs to the part after the table, since the gap measured
    // below would otherwise say nothing about those lines.
    EXPECT_GT(last.baseline, laidOut.tables.constFirst().rect.bottom());
    // The text runs down to the note's area, not a second note height above it.
    const double gap = area.rect.top() - (last.baseline + last.line->descent);
    // Below zero the text would run into the note; at a full area height or more, the lines after
    // the table would have set aside room for a note already counted before it.
    EXPECT_GE(gap, -kTolerance);
    EXPECT_LT(gap, area.rect.height());
}
