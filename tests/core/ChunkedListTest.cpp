#include "core/ChunkedList.h"

#include <gtest/gtest.h>

#include <QList>
#include <QRandomGenerator>

#include <algorithm>
#include <functional>
#include <new>

using qv::core::ChunkedList;

namespace {

using ChunkedInts = ChunkedList<int>;
constexpr qsizetype kIntsChunk = ChunkedInts::kChunkSize;

/// The list's elements read through `at`, to compare with a plain list.
QList<int> chunkedElements(const ChunkedInts& list)
{
    QList<int> out;
    for (qsizetype i = 0; i < list.size(); ++i)
        out.append(list.at(i));
    return out;
}

// Random edits of every kind, in the middle, at the ends and across chunk borders, leave the same
// elements as the same edits of a plain list, read by index, by iterator and flattened; a copy
// taken before an edit keeps what it held.
TEST(ChunkedList, EditsMatchAPlainListAndLeaveCopiesAlone)
{
    for (const quint32 seed : { 1u, 2u, 3u, 4u }) {
        SCOPED_TRACE(seed);
        QRandomGenerator random(seed);
        ChunkedInts list;
        QList<int> plain;
        int next = 0;
        for (int step = 0; step < 3000; ++step) {
            const ChunkedInts before = list;
            const QList<int> plainBefore = plain;
            const int size = int(plain.size());
            const int at = size == 0 ? 0 : int(random.bounded(size + 1));
            switch (random.bounded(8)) {
            case 0:
            case 1:
            case 2:
                list.append(next);
                plain.append(next++);
                break;
            case 3:
                list.insert(at, next);
                plain.insert(at, next++);
                break;
            case 4:
                if (at < size) {
                    const int n = std::min(size - at, int(random.bounded(3 * kIntsChunk)) + 1);
                    list.remove(at, n);
                    plain.remove(at, n);
                }
                break;
            case 5:
                if (at < size) {
                    list[at] = -next;
                    plain[at] = -next++;
                }
                break;
            case 6:
                if (size > 1) {
                    const int to = int(random.bounded(size));
                    list.move(std::min(at, size - 1), to);
                    plain.move(std::min(at, size - 1), to);
                }
                break;
            default:
                if (at < size) {
                    EXPECT_EQ(list.takeAt(at), plain.takeAt(at));
                }
                break;
            }
            ASSERT_EQ(chunkedElements(before), plainBefore) << "step " << step;
            ASSERT_EQ(list.size(), plain.size()) << "step " << step;
        }
        EXPECT_EQ(chunkedElements(list), plain);
        EXPECT_EQ(list.toList(), plain);
        EXPECT_TRUE(std::equal(list.cbegin(), list.cend(), plain.cbegin(), plain.cend()));
    }
}

// An edit copies the chunk it lies in only: the lists share every other chunk, which the shared
// prefix counts, and equality passes them without comparing.
TEST(ChunkedList, AnEditSharesTheChunksItDoesNotTouch)
{
    ChunkedInts list;
    for (int i = 0; i < 10 * kIntsChunk; ++i)
        list.append(i);
    const ChunkedInts copy = list;
    EXPECT_TRUE(copy.isSharedWith(list));
    EXPECT_EQ(copy.sharedPrefix(list), list.size());

    const struct
    {
        const char* name;
        void (*edit)(ChunkedInts&);
        qsizetype shared; ///< leading elements still shared
    } cases[] = {
        { "append", [](ChunkedInts& l) { l.append(-1); }, 10 * kIntsChunk },
        { "write in the fourth chunk", [](ChunkedInts& l) { l[3 * kIntsChunk + 5] = -1; }, 3 * kIntsChunk },
        { "insert in the second chunk", [](ChunkedInts& l) { l.insert(kIntsChunk + 1, -1); }, kIntsChunk },
        { "remove the last", [](ChunkedInts& l) { l.removeLast(); }, 9 * kIntsChunk },
        { "prepend", [](ChunkedInts& l) { l.prepend(-1); }, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkedInts edited = list;
        c.edit(edited);
        EXPECT_FALSE(edited.isSharedWith(list));
        EXPECT_EQ(edited.sharedPrefix(list), c.shared);
        EXPECT_FALSE(edited == list);
        EXPECT_EQ(chunkedElements(list), chunkedElements(copy));
    }
    ChunkedInts same = list;
    same[7] = 7; // the same value in a chunk of its own
    EXPECT_FALSE(same.isSharedWith(list));
    EXPECT_TRUE(same == list);
    EXPECT_TRUE(ChunkedInts() == ChunkedInts());
    EXPECT_TRUE(ChunkedInts().isSharedWith(ChunkedInts()));
}

// Writing through the iterators changes this list only, whatever shared its chunks.
TEST(ChunkedList, WritingThroughIteratorsLeavesCopiesAlone)
{
    ChunkedInts list;
    for (int i = 0; i < 3 * kIntsChunk + 7; ++i)
        list.append(i);
    const ChunkedInts copy = list;
    for (int& value : list)
        value = -value;
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list.constFirst(), -(3 * kIntsChunk + 6));
    EXPECT_EQ(list.constLast(), 0);
    EXPECT_EQ(copy.at(5), 5);
    EXPECT_EQ(copy.indexOf(3 * kIntsChunk), 3 * kIntsChunk);
    EXPECT_FALSE(copy.contains(-1));
}

} // namespace

// A list appended to itself, as QList allows, holds its elements twice: the reading iterator must
// not point into the last chunk while that chunk grows (the sanitizer run shows the stale read).
TEST(ChunkedList, AppendingAListToItselfDoublesIt)
{
    for (const qsizetype size : { qsizetype(3), qsizetype(60), kIntsChunk - 1, kIntsChunk + 5, 2 * kIntsChunk + 100 }) {
        SCOPED_TRACE(size);
        ChunkedList<QString> list;
        QList<QString> plain;
        for (int i = 0; i < size; ++i) {
            list.append(QString::number(i));
            plain.append(QString::number(i));
        }
        list.append(list);
        plain.append(plain);
        EXPECT_EQ(list.toList(), plain);
    }
}


namespace {

/// An element whose copy runs out of memory once a budget of copies is spent, as a copy that
/// allocates would: it shows what an edit leaves when memory runs out midway.
struct ScarceCopy
{
    static inline int budget = -1; ///< copies left before the next one fails; -1: never fails

    int value = 0;
    ScarceCopy(int v = 0)
        : value(v)
    { }
    ScarceCopy(const ScarceCopy& other)
        : value(other.value)
    {
        spend();
    }
    ScarceCopy& operator=(const ScarceCopy& other)
    {
        spend();
        value = other.value;
        return *this;
    }
    // Moves never fail, as those of the lists' real elements: shifting elements within a chunk
    // cannot run out of memory.
    ScarceCopy(ScarceCopy&& other) noexcept = default;
    ScarceCopy& operator=(ScarceCopy&& other) noexcept = default;
    friend bool operator==(const ScarceCopy& a, const ScarceCopy& b) { return a.value == b.value; }
    static void spend()
    {
        if (budget == 0)
            throw std::bad_alloc();
        if (budget > 0)
            --budget;
    }
};

/// The values of `list`, read without copying an element.
QList<int> scarceValues(const ChunkedList<ScarceCopy>& list)
{
    QList<int> values;
    for (qsizetype i = 0; i < list.size(); ++i)
        values.append(list.at(i).value);
    return values;
}

} // namespace

// An edit of chunks another list shares copies them; when memory runs out at any copy of the edit
// the list holds what it held, and takes the same edit once memory is there again. Removing a
// range over several chunks had taken the first chunk's elements away before the second failed,
// and moving an element had lost it when its insertion failed.
TEST(ChunkedList, AnEditThatRunsOutOfMemoryLeavesTheListAsItWas)
{
    struct Edit
    {
        const char* name;
        std::function<void(ChunkedList<ScarceCopy>&)> apply;
    };
    const qsizetype chunk = ChunkedList<ScarceCopy>::kChunkSize;
    const Edit edits[] = {
        { "remove over three chunks", [chunk](auto& list) { list.remove(chunk / 2, 2 * chunk); } },
        { "move to another chunk", [chunk](auto& list) { list.move(3, 2 * chunk + 7); } },
        { "insert that cuts a chunk", [](auto& list) { list.insert(5, ScarceCopy(-1)); } },
        { "append", [](auto& list) { list.append(ScarceCopy(-2)); } },
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        for (int budget = 0;; budget += 7) {
            SCOPED_TRACE(budget);
            ChunkedList<ScarceCopy> list;
            for (int i = 0; i < 3 * chunk; ++i)
                list.append(ScarceCopy(i));
            // Grows the first chunk to its limit, so that one more element there cuts it.
            while (list.size() < 3 * chunk + ChunkedList<ScarceCopy>::kMaxChunkSize - chunk)
                list.insert(1, ScarceCopy(1000 + int(list.size())));
            const ChunkedList<ScarceCopy> shared = list; // every chunk shared: an edit copies
            const QList<int> before = scarceValues(list);
            ScarceCopy::budget = budget;
            bool failed = false;
            try {
                edit.apply(list);
            } catch (const std::bad_alloc&) {
                failed = true;
            }
            ScarceCopy::budget = -1;
            if (failed) {
                EXPECT_EQ(scarceValues(list), before);
                edit.apply(list);
            }
            EXPECT_EQ(scarceValues(shared), before);
            ChunkedList<ScarceCopy> expected = shared;
            edit.apply(expected);
            EXPECT_EQ(scarceValues(list), scarceValues(expected));
            if (!failed)
                break;
        }
    }
}
