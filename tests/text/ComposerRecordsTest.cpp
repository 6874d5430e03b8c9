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

namespace {

/// The lengths (which name the records here) and story positions of `list`, read by index and
/// by walking it, which must agree.
QList<std::pair<int, int>> recordsOf(const text::detail::ParaRecordList& list)
{
    QList<std::pair<int, int>> out;
    qsizetype i = 0;
    for (const text::detail::ParaRecord& record : list) {
        EXPECT_EQ(&record, &list.at(i)) << "record " << i;
        out.append({ record.length, list.start(i) });
        ++i;
    }
    EXPECT_EQ(i, list.size());
    return out;
}

} // namespace

TEST(ComposerRecords, RecordListsShareChunksYetNeverWriteWhatAnotherListReads)
{
    using text::detail::ParaRecord;
    using text::detail::ParaRecordList;
    // Several chunks' worth, so that runs are shared whole as well as copied.
    const int count = int(ParaRecordList::kChunkRecords) * 3 + 17;
    ParaRecordList old;
    for (int i = 0; i < count; ++i) {
        ParaRecord record;
        record.length = i;
        old.append(record, 10 * i);
    }
    const QList<std::pair<int, int>> oldRecords = recordsOf(old);

    // An edit in record 150 that added 5 characters: the records before it are taken over,
    // two are composed anew, the rest are taken over 5 characters on and one index later.
    ParaRecordList edited;
    edited.append(old, 0, 150, 0);
    for (const int made : { 1000, 1001 }) {
        ParaRecord record;
        record.length = made;
        edited.append(record, 10 * 150 + 5 * (made - 1000));
    }
    edited.append(old, 151, count, 5);
    QList<std::pair<int, int>> expected = oldRecords.mid(0, 150);
    expected << std::pair { 1000, 1500 } << std::pair { 1001, 1505 };
    for (int i = 151; i < count; ++i)
        expected.append({ i, 10 * i + 5 });
    EXPECT_EQ(recordsOf(edited), expected);
    // Taking over what was taken over adds the shifts up.
    ParaRecordList again;
    again.append(edited, 100, edited.size(), -2);
    for (qsizetype i = 0; i < again.size(); ++i)
        ASSERT_EQ(again.start(i), expected.at(100 + i).second - 2) << i;

    // Writing into a shared record, cutting and appending write only the edited list.
    edited.mutableAt(3).length = -3;
    edited.mutableAt(count - 2).length = -4;
    edited.truncate(300);
    ParaRecord appended;
    appended.length = 2000;
    edited.append(appended, 7);
    edited.removeLast();
    edited.append(appended, 8);
    EXPECT_EQ(recordsOf(old), oldRecords);
    expected = expected.mid(0, 300);
    expected[3].first = -3;
    expected.append({ 2000, 8 });
    EXPECT_EQ(recordsOf(edited), expected);
    EXPECT_EQ(edited.value(-1).length, 0);
    EXPECT_EQ(edited.value(edited.size()).length, 0);
    edited.clear();
    EXPECT_TRUE(edited.isEmpty());
    EXPECT_TRUE(recordsOf(edited).isEmpty());
}

TEST(ComposerRecords, RecordsStayWhereTheyAreWhileTheListGrows)
{
    using text::detail::ParaRecord;
    using text::detail::ParaRecordList;
    ParaRecordList list;
    ParaRecord record;
    list.append(record, 0);
    const ParaRecord* first = &list.at(0);
    // A record written into a shared chunk is copied out; the list then grows past it.
    const ParaRecordList sharing = list;
    list.mutableAt(0).length = 7;
    const ParaRecord* written = &list.at(0);
    for (int i = 1; i < 3 * int(ParaRecordList::kChunkRecords); ++i)
        list.append(record, i);
    EXPECT_EQ(&sharing.at(0), first);
    EXPECT_EQ(&list.at(0), written);
    EXPECT_EQ(list.at(0).length, 7);
    EXPECT_EQ(list.start(list.size() - 1), list.size() - 1);
}

TEST(ComposerRecords, AListGoingOnAfterEveryCutHoldsTheRoomOfOneBuiltInOneGo)
{
    using text::detail::ParaRecord;
    using text::detail::ParaRecordList;
    // A layout the budget cuts every few paragraphs: each run takes over the records of the list
    // the run before it published, which is dropped once the next one has started.
    const int count = int(ParaRecordList::kChunkRecords) * 4 + 9;
    constexpr int kRecordsACut = 7;
    ParaRecordList whole;
    ParaRecordList published;
    for (int i = 0; i < count; ++i) {
        ParaRecord record;
        record.length = i;
        whole.append(record, 10 * i);
        if (i % kRecordsACut == 0) {
            ParaRecordList goingOn;
            goingOn.append(published, 0, published.size(), 0);
            const qsizetype sharedFrom = published.size() - 1;
            goingOn.append(record, 10 * i);
            // The published list reads what it read; the records are the same in both.
            if (sharedFrom >= 0) {
                ASSERT_EQ(published.at(sharedFrom).length, i - 1);
                ASSERT_EQ(goingOn.at(sharedFrom).length, i - 1);
            }
            published = std::move(goingOn);
        } else {
            published.append(record, 10 * i);
        }
    }
    EXPECT_EQ(recordsOf(published), recordsOf(whole));
    EXPECT_LE(published.reservedRecords(), whole.reservedRecords() + ParaRecordList::kChunkRecords);
}
