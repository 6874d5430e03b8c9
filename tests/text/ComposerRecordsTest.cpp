#include "ComposeFixture.h"

#include "model/story/Story.h"
#include "text/compose/FrameAreas.h"

#include <gtest/gtest.h>

using namespace qv;
using text::detail::Cursor;

TEST(ComposerRecords, CursorsCompareByWhatCompositionFromThemWouldGive)
{
    struct Case
    {
        const char* name;
        void (*change)(Cursor&);
        bool atTop; ///< both cursors at a column top
        bool equal;
    };
    const Case cases[] = {
        { "identical", [](Cursor&) {}, false, true },
        { "baseline within 1e-6", [](Cursor& c) { c.baseline += 5e-7; }, false, true },
        { "baseline moved", [](Cursor& c) { c.baseline += 1e-5; }, false, false },
        { "bottom moved", [](Cursor& c) { c.bottom += 1; }, false, false },
        { "baseline moved at a column top",
            [](Cursor& c) {
                c.baseline += 3;
                c.bottom += 3;
            },
            true, true },
        { "space after", [](Cursor& c) { c.spaceAfter += 1e-5; }, true, false },
        { "column", [](Cursor& c) { c.column = 2; }, true, false },
        { "after a block", [](Cursor& c) { c.afterBlock = true; }, true, false },
        { "break column", [](Cursor& c) { c.breakColumn = 3; }, true, false },
        { "reserved within 1e-6", [](Cursor& c) { c.reserved[1] += 5e-7; }, true, true },
        { "reserved changed", [](Cursor& c) { c.reserved[0] += 1e-5; }, true, false },
        { "reserved entry dropped", [](Cursor& c) { c.reserved.removeLast(); }, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cursor a;
        a.column = 1;
        a.atColumnTop = c.atTop;
        a.baseline = 100;
        a.bottom = 104;
        a.spaceAfter = 6;
        a.reserved = { 20, 30 };
        Cursor b = a;
        c.change(b);
        EXPECT_EQ(a == b, c.equal);
        EXPECT_EQ(b == a, c.equal);
    }
    EXPECT_EQ(Cursor {}.column, 0);
    EXPECT_TRUE(Cursor {}.atColumnTop);
}

TEST(ComposerRecords, ComposerStartsAFreshLayoutForItsJob)
{
    test::ComposeFixture fixture;
    const core::Id story = fixture.addStory(QStringLiteral("text"));
    text::detail::Composer composer = fixture.composer(story);
    const text::detail::StoryLayout& layout = *composer.layout;
    EXPECT_EQ(layout.key.story, story);
    EXPECT_EQ(layout.key.instance, -1);
    EXPECT_EQ(layout.story.get(), fixture.data()->story(story));
    EXPECT_EQ(composer.story, layout.story.get());
    EXPECT_EQ(layout.styleRevision, fixture.data()->styleRevision);
    EXPECT_TRUE(layout.fits);
    EXPECT_FALSE(layout.aborted);
    EXPECT_TRUE(layout.paragraphs.isEmpty());
    EXPECT_EQ(composer.firstChangedFrame, text::detail::kNoFrame);
    EXPECT_EQ(composer.lastDirtyParagraph, -1);

    // A story the snapshot no longer holds gives a layout without a story and no frames.
    text::detail::Composer missing = fixture.composer(424242);
    EXPECT_EQ(missing.story, nullptr);
    missing.prepareFrames(0);
    EXPECT_TRUE(missing.layout->frames.isEmpty());
    EXPECT_EQ(missing.frameOfColumn(0), -1);
    EXPECT_EQ(missing.columnAfterBreak(QChar(text::detail::kColumnBreak), 0), 0);
    EXPECT_EQ(missing.startColumn(core::ParagraphStart::nextPage, Cursor {}, 0), 0);
}
