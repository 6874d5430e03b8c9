#include "text/results/FrameTable.h"

#include <gtest/gtest.h>

#include <QHash>

#include <algorithm>
#include <atomic>
#include <memory>
#include <random>
#include <thread>
#include <vector>

using namespace qv::text;

namespace {

/// A frame of story `story` at text positions `start` to `start + 10`, with a block whose lines
/// read from paragraph `paragraph`.
std::shared_ptr<const FrameLayout> storyFrame(FrameKey key, qv::core::Id story, int start, int paragraph)
{
    auto frame = std::make_shared<FrameLayout>();
    frame->key = key;
    frame->story = story;
    frame->textStart = start;
    frame->textEnd = start + 10;
    frame->lineCount = 1;
    TextBlock block;
    block.story = story;
    block.lines.append(BlockLine { nullptr, 0, paragraph, start });
    frame->blocks.append(block);
    return frame;
}

/// Where a frame stands in its story as read: its positions and its block's paragraph.
struct Place
{
    int textStart = 0;
    int textEnd = 0;
    int paragraphStart = 0;
    int paragraphIndex = 0;

    friend bool operator==(const Place&, const Place&) = default;
};

Place placeOf(const FrameLayout& frame)
{
    const TextBlock block = frame.blockAsRead(frame.blocks.constFirst());
    return { frame.textStart, frame.textEnd, block.paragraphStart(block.lines.constFirst()),
        block.paragraphIndex(block.lines.constFirst()) };
}

} // namespace

// The table against a plain map whose frames are moved one by one as the layout used to move
// them: random stores, shifts, renumberings and removals, with copies taken along the way that
// must keep reading what they read when taken.
TEST(FrameTableTest, ShiftedFramesReadAsFramesMovedOneByOne)
{
    constexpr int kFrames = 40; // a few per bucket and runs of every length
    constexpr int kSteps = 600;
    const StoryKey owner { 7, -1 };
    std::mt19937 random(4242);
    const auto draw = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

    QList<FrameKey> order; // the story's frames in thread order
    for (int i = 0; i < kFrames; ++i)
        order.append({ qv::core::Id(100 + i), qv::core::Id(1) });
    FrameTable table;
    QHash<FrameKey, Place> expected;
    for (int j = 0; j < kFrames; ++j) {
        table.insert(order.at(j), storyFrame(order.at(j), owner.story, j * 10, j), owner, j);
        expected.insert(order.at(j), { j * 10, j * 10 + 10, j * 10, j });
    }
    std::vector<std::pair<FrameTable, QHash<FrameKey, Place>>> copies;

    for (int step = 0; step < kSteps; ++step) {
        SCOPED_TRACE(step);
        const int action = draw(0, 9);
        if (action < 6) {
            const int first = draw(0, kFrames - 1);
            const int last = draw(first - 1, kFrames - 1);
            const int positions = draw(-3, 3);
            const int paragraphs = draw(-1, 1);
            table.shiftFrames(owner, first, last, positions, paragraphs);
            for (int j = std::max(first, 0); j <= last; ++j) {
                const FrameKey key = order.at(j);
                if (!expected.contains(key))
                    continue;
                Place& place = expected[key];
                place.textStart += positions;
                place.textEnd += positions;
                place.paragraphStart += positions;
                place.paragraphIndex += paragraphs;
            }
        } else if (action == 6) {
            // A frame composed again stands exactly where the layout puts it.
            const int j = draw(0, kFrames - 1);
            const FrameKey key = order.at(j);
            const int start = draw(0, 1000);
            const int paragraph = draw(0, 100);
            table.insert(key, storyFrame(key, owner.story, start, paragraph), owner, j);
            expected.insert(key, { start, start + 10, start, paragraph });
        } else if (action == 7) {
            // Frames threaded anew: the thread order changes, and with it what a shift counts.
            const int a = draw(0, kFrames - 1);
            const int b = draw(0, kFrames - 1);
            order.swapItemsAt(a, b);
            table.settle(owner, order);
            EXPECT_EQ(table.pendingShifts(owner), 0);
        } else if (action == 8) {
            const FrameKey key = order.at(draw(0, kFrames - 1));
            table.remove(key);
            expected.remove(key);
        } else {
            copies.emplace_back(table, expected);
        }
        for (const FrameKey& key : order) {
            ASSERT_EQ(table.contains(key), expected.contains(key));
            if (expected.contains(key)) {
                ASSERT_EQ(placeOf(*table.value(key)), expected.value(key));
            }
        }
        ASSERT_EQ(table.size(), expected.size());
    }
    for (const auto& [copy, places] : copies) {
        ASSERT_EQ(copy.size(), places.size());
        for (auto it = places.cbegin(); it != places.cend(); ++it)
            EXPECT_EQ(placeOf(*copy.value(it.key())), it.value());
    }
}

// A frame read twice is the same layout, its shifts left out of what the table stores; frames of
// another owner, or stored without one, never move.
TEST(FrameTableTest, ReadsAreStableAndShiftsKeepToTheirOwner)
{
    const StoryKey owner { 7, -1 };
    const StoryKey other { 8, -1 };
    const FrameKey mine { 1, 1 };
    const FrameKey theirs { 2, 1 };
    const FrameKey loose { 3, 1 };
    FrameTable table;
    table.insert(mine, storyFrame(mine, owner.story, 50, 5), owner, 0);
    table.insert(theirs, storyFrame(theirs, other.story, 50, 5), other, 0);
    table.insert(loose, storyFrame(loose, owner.story, 50, 5));
    table.shiftFrames(owner, 0, 0, 4, 1);

    const FrameLayout* read = table.find(mine);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read, table.find(mine));
    EXPECT_EQ(read, table.value(mine).get());
    EXPECT_EQ(placeOf(*read), (Place { 54, 64, 54, 6 }));
    EXPECT_EQ(table.stored(mine)->textStart, 50);
    EXPECT_EQ(table.find(theirs)->textStart, 50);
    EXPECT_EQ(table.find(loose)->textStart, 50);

    // What is stored afresh is where it stands: the shifts recorded before it are in it.
    table.insert(mine, storyFrame(mine, owner.story, 70, 9), owner, 0);
    EXPECT_EQ(placeOf(*table.find(mine)), (Place { 70, 80, 70, 9 }));
    table.shiftFrames(owner, 0, 0, -2, 0);
    EXPECT_EQ(table.find(mine)->textStart, 68);
    table.dropShifts(owner);
    EXPECT_EQ(table.find(mine)->textStart, 70);
}

// A published table is read from several threads while frames are made from its shifts.
TEST(FrameTableTest, ShiftedFramesAreMadeOnceWhenReadFromSeveralThreads)
{
    constexpr int kFrames = 200;
    constexpr int kReaders = 4; // enough to race on the frames made
    const StoryKey owner { 7, -1 };
    FrameTable table;
    for (int j = 0; j < kFrames; ++j) {
        const FrameKey key { qv::core::Id(10 + j), 1 };
        table.insert(key, storyFrame(key, owner.story, j, j), owner, j);
    }
    table.shiftFrames(owner, 1, kFrames - 1, 3, 0);
    const FrameTable& published = table;
    std::vector<std::vector<const FrameLayout*>> seen(kReaders);
    std::atomic<int> faults { 0 };
    std::vector<std::thread> readers;
    for (int t = 0; t < kReaders; ++t) {
        readers.emplace_back([&, t] {
            for (int j = 0; j < kFrames; ++j) {
                const FrameLayout* frame = published.find({ qv::core::Id(10 + j), 1 });
                if (!frame || frame->textStart != j + (j > 0 ? 3 : 0))
                    ++faults;
                seen[size_t(t)].push_back(frame);
            }
        });
    }
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(faults.load(), 0);
    for (int t = 1; t < kReaders; ++t)
        EXPECT_EQ(seen[size_t(t)], seen[0]);
}
