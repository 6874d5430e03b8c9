/*
 * Lays out short stories threaded through one frame per page and checks what the layout reports:
 * columns, changed frames, labels, widths and footnote numbers. makeStory fills the document and
 * the list of frame keys; updateNow lays out the snapshot and remembers it; editAndUpdate compares
 * the next snapshot with the remembered one, so it needs an updateNow before it. Results are read
 * through storyOf, which looks up the story made last. gtest renews the fixture object per test,
 * not per case, so tests that loop over cases replace the document, reset the layout and clear the
 * keys themselves.
 */
#include "ComposeFixture.h"

#include "model/snapshot/ChangeSet.h"
#include "model/ParaProps.h"
#include "model/PropertyRanges.h"
#include "model/story/Story.h"
#include "text/layout/DocumentLayout.h"
#include "text/layout/DocumentLayout_p.h"
#include "text/query/CaretGeometry.h"
#include "text/query/StoryQueries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

using namespace qv;
using text::DocumentLayout;
using text::FrameKey;
using text::UpdateResult;
using text::detail::StoryLayout;

namespace {

/// Leading of the body text; frames of kFrameHeight take four of its lines.
constexpr double kStoryLeading = 12;
// With a fixed first baseline at 12 the lines sit at 12, 24, 36 and 48, and a fifth at 60 would
// fall below 52. The columns expected of stories in the default frames rest on this count, so a
// change to either constant shifts them.
constexpr double kFrameHeight = 52;

/// A story in DejaVu Serif 10/12 threaded through one frame per page, laid out by the driver.
class StoryComposer : public ::testing::Test
{
protected:
    /// The story of `text` in frames of `rect` with `options` (one column, fixed first baseline when unset).
    void makeStory(const QString& text, const QRectF& rect = QRectF(0, 0, 300, kFrameHeight),
        std::optional<model::TextFrameOptions> options = {})
    {
        // Replaces the story that storyOf looks up, so an earlier result has to be read before
        // another story is made.
        story = fixture.addBodyStory(text, kStoryLeading);
        // Options passed in are used as they are: a test that brings its own and counts on line
        // positions must fix the first baseline itself.
        if (!options) {
            options = test::columnOptions(1);
            options->firstBaseline = model::FirstBaseline::fixed;
            options->firstBaselineMin = kStoryLeading;
        }
        // The fixture's page count is thus the length of the thread: a fixture of two pages gives
        // two frames, and text beyond them is overset.
        for (int page = 0; page < int(fixture.data()->pages.size()); ++page) {
            const core::Id frame = fixture.addFrame(story, rect, page, options);
            // Appended in page order and not cleared here. Index f means the frame on page f only
            // when the list was empty before, hence the keys.clear() between cases.
            keys.append(FrameKey { frame, fixture.builder.page(page) });
        }
    }

    /// Lays out the current snapshot with no change information.
    UpdateResult updateNow()
    {
        // Remembered as the base the next editAndUpdate compares with.
        before = fixture.data();
        return layout.update(before, nullptr, {});
    }

    /// Runs `edit` as one step and lays out what it changed.
    template<typename Edit> UpdateResult editAndUpdate(Edit&& edit)
    {
        edit();
        // Read only after the edit has run, so that it holds the new state. `before` then moves on
        // to it, which lets several edits follow one another, each compared with the state last
        // laid out.
        const std::shared_ptr<const model::DocumentData> after = fixture.data();
        const model::ChangeSet change = model::computeChanges(*before, *after);
        before = after;
        return layout.update(after, &change, {});
    }

    /// The story's composed layout in `result`.
    const StoryLayout* storyOf(const UpdateResult& result) const
    {
        // The result must outlive the use of this pointer, which is why the tests keep each
        // UpdateResult in a local.
        return storyLayout(result.layout, story, 0);
    }

    /// Story column of every paragraph's first line.
    static QList<int> firstLineColumns(const StoryLayout& composed)
    {
        QList<int> columns;
        // A record with no composed lines gives -1 rather than being skipped, so entry i of the
        // list stays paragraph i.
        for (const text::detail::ParaRecord& record : composed.paragraphs)
            columns.append(record.composed && !record.composed->lines.isEmpty() ? text::detail::columnOf(record, 0) : -1);
        return columns;
    }

    // Three pages unless a test assigns another fixture, which it must do before makeStory puts
    // the story and frames into it.
    test::ComposeFixture fixture { 3 };
    // Carries what it laid out from one update to the next; editAndUpdate relies on that to keep
    // frames, and reset() makes the next update a first one.
    DocumentLayout layout;
    std::shared_ptr<const model::DocumentData> before;
    core::Id story = core::kNoId;
    QList<FrameKey> keys;
};

TEST_F(StoryComposer, TextFlowsThroughTheThreadAndOnlyTheLastFrameReportsOverset)
{
    struct Case
    {
        const char* name;
        int paragraphs;
        QList<int> columns; // first-line column of each composed paragraph
        bool fits;
    };
    // Three frames of four lines hold twelve one-line paragraphs. Ten end in the third frame with
    // room left; of fourteen, those at index 12 and 13 find no place, and the list ends with the
    // -1 of the first of them.
    const Case cases[] = {
        { "fits in three frames", 10, { 0, 0, 0, 0, 1, 1, 1, 1, 2, 2 }, true },
        { "two paragraphs overset", 14, { 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, -1 }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture = test::ComposeFixture(3);
        layout.reset();
        keys.clear();
        makeStory(test::numberedParagraphs(c.paragraphs));
        const UpdateResult result = updateNow();
        ASSERT_TRUE(result.complete);
        const StoryLayout* composed = storyOf(result);
        ASSERT_TRUE(composed);
        // Compares only as many records as the case lists, which leaves open what the layout keeps
        // after the first overset paragraph.
        EXPECT_EQ(firstLineColumns(*composed).mid(0, c.columns.size()), c.columns);
        EXPECT_EQ(composed->fits, c.fits);
        // Nothing was laid out before, so every frame counts as changed, in thread order.
        EXPECT_EQ(result.changedFrames, keys);

        const model::Story& text = *fixture.data()->story(story);
        // Overset characters: everything from the first paragraph that found no place on.
        const int oversetStart = c.fits ? text.length() : text.paragraph(12).start;
        // When everything fits, the overset starts at the end of the text and both counts must be
        // 0. The figure in the story's layout and the one the query gives have to agree.
        EXPECT_EQ(composed->oversetLength, text.length() - oversetStart);
        EXPECT_EQ(oversetCount(result.layout, story), text.length() - oversetStart);
        for (int f = 0; f < keys.size(); ++f) {
            SCOPED_TRACE(f);
            const text::FrameLayout* frame = result.layout.frame(keys.at(f));
            ASSERT_TRUE(frame);
            // Text that finds no place is reported once, at the end of the thread: the earlier
            // frames are full too but pass their text on.
            EXPECT_EQ(frame->overset, !c.fits && f == keys.size() - 1);
        }
    }
}

TEST_F(StoryComposer, EditReusesTheFramesItDidNotReach)
{
    // Ten paragraphs: four in each of the first two frames, the last two in frame 3.
    struct Case
    {
        const char* name;
        std::function<void()> edit;
        QList<int> changed; // frame indices
        // 0 makes no claim about sharing, as the loop over the records then does not run.
        int copied; // leading paragraph records that must be shared with the previous layout
    };
    const Case cases[] = {
        { "typing in the last paragraph",
            [this] {
                // Inserting at the very end leaves the text of paragraphs 0 to 7, which fill the
                // first two frames, as it was.
                fixture.builder.build([&](model::Draft& draft) {
                    model::Story& s = *draft.story(story);
                    s.insert(s.length(), model::makeStoryText(QStringLiteral("x"), s.insertionCharAttr(s.length())));
                });
            },
            { 2 }, 8 },
        { "a new footnote prefix composes everything",
            [this] {
                // No paragraph changes here, only a setting of the whole document, and still no
                // frame may be kept. A failing ASSERT leaves just this lambda, so the update after
                // it runs all the same.
                model::DocumentSettings settings = fixture.data()->settings;
                settings.footnotes.prefix = QStringLiteral("[");
                ASSERT_TRUE(fixture.document->setDocumentSettings(settings));
            },
            { 0, 1, 2 }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture = test::ComposeFixture(3);
        layout.reset();
        keys.clear();
        makeStory(test::numberedParagraphs(10));
        const UpdateResult first = updateNow();
        ASSERT_TRUE(first.complete);
        const StoryLayout* old = storyOf(first);
        ASSERT_TRUE(old && old->fits);
        // Pins the starting point: the frame indices and the 8 shared records of the cases hold
        // only with four paragraphs in each of the first two frames.
        ASSERT_EQ(firstLineColumns(*old), (QList<int> { 0, 0, 0, 0, 1, 1, 1, 1, 2, 2 }));

        const UpdateResult second = editAndUpdate(c.edit);
        ASSERT_TRUE(second.complete);
        QList<FrameKey> changed;
        for (const int f : c.changed)
            changed.append(keys.at(f));
        EXPECT_EQ(second.changedFrames, changed);
        for (int f = 0; f < keys.size(); ++f) {
            SCOPED_TRACE(f);
            // Compares addresses, not contents: an untouched frame must be the very object of the
            // first layout, and a changed one must be a new object.
            const bool same = second.layout.frame(keys.at(f)) == first.layout.frame(keys.at(f));
            EXPECT_EQ(same, !c.changed.contains(f));
        }
        const StoryLayout* fresh = storyOf(second);
        ASSERT_TRUE(fresh);
        ASSERT_EQ(fresh->paragraphs.size(), 10);
        for (int i = 0; i < c.copied; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(fresh->paragraphs.at(i).composed, old->paragraphs.at(i).composed);
        }
    }
}

TEST_F(StoryComposer, ListAddedToAStoryWithoutListsGetsItsLabels)
{
    // The first layout has to be made without any list, so that the update is what must notice
    // that the story now has one.
    makeStory(test::numberedParagraphs(3));
    ASSERT_TRUE(updateNow().complete);
    const UpdateResult result = editAndUpdate([this] {
        model::ParaProps numbered;
        numbered.listType = core::ListType::numbers;
        numbered.listLevel = 1;
        fixture.setParagraph(story, 1, numbered);
    });
    const StoryLayout* composed = storyOf(result);
    ASSERT_TRUE(composed);
    EXPECT_TRUE(composed->hasLists);
    // An absent entry also reads as an empty string, so this asks only that the paragraph before
    // the list shows no label.
    EXPECT_EQ(composed->labels.value(0), QString());
    EXPECT_FALSE(composed->labels.value(1).isEmpty());
}

/// The lines of every composed paragraph of `composed`: column, baseline, x and width each.
QStringList describeLines(const StoryLayout& composed)
{
    QStringList out;
    for (const text::detail::ParaRecord& record : composed.paragraphs) {
        if (!record.composed)
            continue;
        for (const text::ComposedLine& line : record.composed->lines)
            out.append(QStringLiteral("%1 %2 %3 %4").arg(line.column).arg(line.baseline).arg(line.x).arg(line.width));
    }
    // Added even when no paragraph was composed, so the result is never empty. Numbers of type
    // double are written with arg's default of six significant digits; smaller differences do not
    // show in a comparison.
    out.append(QStringLiteral("fits %1, overset %2").arg(composed.fits).arg(composed.oversetLength));
    return out;
}

TEST_F(StoryComposer, NumbersBeyondWhatLayoutHoldsAreLaidOutAsTheEndsOfTheirRanges)
{
    // What a file can hold, laid out as the nearest values layout holds; never an int made of a
    // double beyond its range (a baseline a virtual column can not hold).
    const auto storyWith = [this](double leading, double shift, double scale, double spaceBefore, double indent) {
        fixture = test::ComposeFixture(2);
        layout.reset();
        keys.clear();
        makeStory(QStringLiteral("one two three") + QChar(0x2029) + QStringLiteral("four five six seven")
                + QChar(0x2029) + QStringLiteral("eight nine"),
            QRectF(0, 0, 300, 500));
        model::CharProps extreme;
        extreme.baselineShift = shift;
        extreme.horizontalScale = scale;
        fixture.styleRange(story, 0, 13, extreme);
        model::CharProps tall;
        tall.leading = leading;
        // The first paragraph is characters 0 to 12 and its separator is 13, so 14 begins the
        // second and the five characters are "four " with its space. Each paragraph thus carries
        // its own kind of extreme.
        fixture.styleRange(story, 14, 5, tall);
        model::ParaProps spaced;
        spaced.spaceBefore = spaceBefore;
        spaced.firstLineIndent = indent;
        fixture.setParagraph(story, 2, spaced);
        const UpdateResult result = updateNow();
        EXPECT_TRUE(result.complete);
        const StoryLayout* composed = storyOf(result);
        // An empty list can only mean that the story has no layout, which the check on `ends`
        // below relies on.
        return composed ? describeLines(*composed) : QStringList();
    };
    // The second call spells out the limits the first is held to: a scale of 1e12 must give the
    // same lines as 1000, and a leading or shift of 1e308 the same as 5000.
    const QStringList extreme = storyWith(1e308, 1e308, 1e12, -1e308, -1e300);
    const QStringList ends = storyWith(5000, 5000, 1000, -model::kMaxTextDistance, -model::kMaxTextDistance);
    ASSERT_FALSE(ends.isEmpty());
    EXPECT_EQ(extreme, ends);
}

TEST_F(StoryComposer, AutoWidthFrameTakesTheWidestLine)
{
    model::TextFrameOptions options = test::columnOptions(1);
    options.autoSize = model::AutoSize::width;
    fixture = test::ComposeFixture(1);
    // The frame starts 40 wide, too narrow for the second paragraph, so it must grow for both
    // paragraphs to stay on one line.
    makeStory(QStringLiteral("Short") + QChar(0x2029) + QStringLiteral("A somewhat longer line of text"),
        QRectF(0, 0, 40, 100), options);
    const UpdateResult result = updateNow();
    const StoryLayout* composed = storyOf(result);
    ASSERT_TRUE(composed);
    ASSERT_EQ(composed->paragraphs.size(), 2);
    EXPECT_TRUE(composed->fits);
    double widest = 0;
    for (const text::detail::ParaRecord& record : composed->paragraphs) {
        // Neither paragraph breaks at the width found.
        ASSERT_EQ(record.composed->lines.size(), 1);
        widest = std::max(widest, record.composed->lines.constFirst().naturalWidth);
    }
    ASSERT_EQ(composed->frames.size(), 1);
    // A hundredth is added to the widest line and the sum rounded up to hundredths: 123.456
    // becomes 123.466 and then 123.47. The frame is therefore never narrower than its line.
    EXPECT_DOUBLE_EQ(composed->frames.constFirst().bounds.width(), std::ceil((widest + 0.01) * 100) / 100);
}

TEST_F(StoryComposer, AutoWidthIsMeasuredAlikeWhateverAnEarlierLayoutNumberedTheFootnotes)
{
    // Roman numbers differ in width: the third note in text order, "iii", is the first on the
    // second page, "i". The width is measured before the numbers settle, so an update must not
    // measure it with the numbers the layout before it settled on.
    fixture = test::ComposeFixture(2);
    model::TextFrameOptions options = test::columnOptions(1);
    options.autoSize = model::AutoSize::width;
    options.firstBaseline = model::FirstBaseline::fixed;
    options.firstBaselineMin = kStoryLeading;
    const QString first = QStringLiteral("Notes");
    makeStory(first + QChar(core::kFrameBreak) + QStringLiteral("The widest line of the story"),
        QRectF(0, 0, 40, 150), options);
    model::DocumentSettings settings = fixture.data()->settings;
    settings.footnotes.restart = model::FootnoteRestart::eachPage;
    settings.footnotes.style = core::NumberStyle::lowerRoman;
    ASSERT_TRUE(fixture.document->setDocumentSettings(settings));
    // The list is built before the first note goes in, so its last position is the length of the
    // text without notes. That still lies well past the frame break, so the third note lands on
    // the second page.
    for (const int position : { 1, 3, fixture.data()->story(story)->length() }) {
        const core::Id note = fixture.document->insertFootnote(story, position);
        ASSERT_NE(note, core::kNoId);
        ASSERT_TRUE(fixture.document->insertText(note, 0, QStringLiteral("A note."), false, std::nullopt));
    }
    // The result is not needed, but this run settles the page-wise numbers the next update could
    // wrongly measure with, and sets the snapshot the edit is compared with.
    updateNow();

    const UpdateResult edited = editAndUpdate([&] {
        ASSERT_TRUE(fixture.document->insertText(story, 0, QStringLiteral("x"), false, std::nullopt));
    });
    // A layout with no past, given the same snapshot, provides the widths the edited one must
    // arrive at.
    DocumentLayout scratch;
    const UpdateResult fresh = scratch.update(fixture.data(), nullptr, {});
    const StoryLayout* a = storyOf(edited);
    const StoryLayout* b = storyOf(fresh);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->frames.size(), 2);
    ASSERT_EQ(b->frames.size(), 2);
    // Shows that the second frame did grow from its 40; two frames left unmeasured would also be
    // equal.
    EXPECT_GT(b->frames.at(1).bounds.width(), 40);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a->frames.at(i).bounds.left(), b->frames.at(i).bounds.left());
        EXPECT_EQ(a->frames.at(i).bounds.width(), b->frames.at(i).bounds.width());
    }
    EXPECT_EQ(a->footnoteNumbers, b->footnoteNumbers);
}

TEST_F(StoryComposer, BalancedColumnsShareTheLastFramesText)
{
    struct Case
    {
        const char* name;
        bool balance;
        int columns;
        QList<int> expected;
    };
    // Six lines of 12 need 72 of the frame's 200, so one column could take them all. Only
    // balancing moves text to the second column, three lines to each.
    const Case cases[] = {
        { "balanced", true, 2, { 0, 0, 0, 1, 1, 1 } },
        { "not asked to balance", false, 2, { 0, 0, 0, 0, 0, 0 } },
        { "one column has nothing to balance", true, 1, { 0, 0, 0, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture = test::ComposeFixture(1);
        layout.reset();
        keys.clear();
        model::TextFrameOptions options = test::columnOptions(c.columns);
        options.firstBaseline = model::FirstBaseline::fixed;
        options.firstBaselineMin = kStoryLeading;
        options.balanceColumns = c.balance;
        makeStory(test::numberedParagraphs(6), QRectF(0, 0, 300, 200), options);
        const UpdateResult result = updateNow();
        const StoryLayout* composed = storyOf(result);
        ASSERT_TRUE(composed);
        EXPECT_TRUE(composed->fits);
        EXPECT_EQ(firstLineColumns(*composed), c.expected);
    }
}

TEST_F(StoryComposer, FootnotesRestartingEachPageAreNumberedWhereTheirLinesLand)
{
    struct Case
    {
        const char* name;
        QList<int> notes; // per part of the story: the first page's, the second page's, the overset
        QList<int> expected; // in text order
    };
    // Two pages take the first two parts, and the frame break pushes the third into the overset.
    // Its notes count on from the last frame's: after one note there they are 2 and 3, after none
    // they are 1 and 2.
    const Case cases[] = {
        { "three on the first page and two on the second", { 3, 2, 0 }, { 1, 2, 3, 1, 2 } },
        { "in the overset after a note in the last frame", { 1, 1, 2 }, { 1, 1, 2, 3 } },
        { "in the overset after a last frame without notes", { 2, 0, 2 }, { 1, 2, 1, 2 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture = test::ComposeFixture(2);
        layout.reset();
        keys.clear();
        const QString frameBreak(QChar(core::kFrameBreak));
        const QStringList parts { QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third") };
        makeStory(parts.join(frameBreak), QRectF(0, 0, 300, 400));
        model::DocumentSettings settings = fixture.data()->settings;
        settings.footnotes.restart = model::FootnoteRestart::eachPage;
        ASSERT_TRUE(fixture.document->setDocumentSettings(settings));
        // Notes at the end of each part, the last part first so that earlier ends stay put.
        for (int part = 2; part >= 0; --part) {
            // Ends of the parts in the text without notes, each frame break counting as one
            // character: 5, 12 and 18.
            const int end = int(parts.mid(0, part + 1).join(frameBreak).size());
            for (int n = 0; n < c.notes.at(part); ++n) {
                const core::Id note = fixture.document->insertFootnote(story, end);
                ASSERT_NE(note, core::kNoId);
                ASSERT_TRUE(fixture.document->insertText(note, 0, QStringLiteral("A note."), false, std::nullopt));
            }
        }
        const UpdateResult result = updateNow();
        const StoryLayout* composed = storyOf(result);
        ASSERT_TRUE(composed);
        QList<int> numbers;
        for (const core::Id note : composed->footnoteSearch.notes)
            numbers.append(composed->footnoteNumbers.value(note));
        EXPECT_EQ(numbers, c.expected);
        // The notes set at the feet of the frames show the numbers of their references.
        for (const text::detail::ParaRecord& record : composed->paragraphs) {
            // `piece.story` is the note's own id, the key its number is stored under.
            for (const text::detail::FootnotePlacement& piece : record.footnotes)
                EXPECT_EQ(piece.number, composed->footnoteNumbers.value(piece.story));
        }
    }
}

TEST_F(StoryComposer, ANoteInTheOversetIsNumberedAsInTheLastFrameAndTakenInWhereItFits)
{
    // Nine notes on the first page make the tenth "10" in text order; on the second page, where
    // the numbers restart, it is "1". That page's frame is just wide enough for its line with
    // "1" after it, and just tall enough for one line and the note.
    const auto layOut = [&](double width) {
        fixture = test::ComposeFixture(2);
        layout.reset();
        // Built without makeStory because the two frames differ in size; `keys` stays unused here.
        story = fixture.addBodyStory(
            QStringLiteral("Notes") + QChar(core::kFrameBreak) + QStringLiteral("Words on the second page"), kStoryLeading);
        model::TextFrameOptions options = test::columnOptions(1);
        options.firstBaseline = model::FirstBaseline::fixed;
        options.firstBaselineMin = kStoryLeading;
        fixture.addFrame(story, QRectF(0, 0, 300, 400), 0, options);
        fixture.addFrame(story, QRectF(0, 0, width, 44), 1, options);
        model::DocumentSettings settings = fixture.data()->settings;
        settings.footnotes.restart = model::FootnoteRestart::eachPage;
        // EXPECT rather than ASSERT, since ASSERT returns without a value and this lambda has to
        // return its result.
        EXPECT_TRUE(fixture.document->setDocumentSettings(settings));
        for (int n = 0; n < 10; ++n) {
            // Nine notes go in at position 1, on the first page. The length is read anew for the
            // tenth, so it follows the nine references already inserted and lands at the end of
            // the second page's line.
            const core::Id note
                = fixture.document->insertFootnote(story, n < 9 ? 1 : fixture.data()->story(story)->length());
            EXPECT_TRUE(fixture.document->insertText(note, 0, QStringLiteral("A note."), false, std::nullopt));
        }
        return updateNow();
    };
    // A first run with ample width finds how wide the line is once its note has its settled
    // number.
    const UpdateResult wide = layOut(300);
    const StoryLayout* measured = storyOf(wide);
    ASSERT_TRUE(measured && measured->fits);
    const text::ComposedLine& last = measured->paragraphs.constLast().composed->lines.constLast();
    // Makes sure the measured line is the one in the second frame, not the line on the first page.
    ASSERT_EQ(last.column, 1);

    // `last` refers into the wide result, which must stay alive until here. Rounding up and adding
    // 1 turns a line of 130.2 into a frame of 132.
    const UpdateResult narrow = layOut(std::ceil(last.naturalWidth) + 1);
    const StoryLayout* composed = storyOf(narrow);
    ASSERT_TRUE(composed);
    EXPECT_TRUE(composed->fits);
    const QList<core::Id> notes = composed->footnoteSearch.notes;
    ASSERT_EQ(notes.size(), 10);
    EXPECT_EQ(composed->footnoteNumbers.value(notes.constLast()), 1);
}

} // namespace
