/*
 * Checks that a BucketedHash shares its entries between copies without letting a write to one show
 * in another, and that its count, lookups, iteration and equality agree. Tables of squares serve
 * as data, so the right value follows from the key. The sizes matter: hundreds of entries spread
 * over many buckets, and the growth test adds enough to make the table spread them again while a
 * copy still holds the old ones.
 */
#include "core/BucketedHash.h"

#include <gtest/gtest.h>

#include <algorithm>

using qv::core::BucketedHash;

namespace {

/// The keys of `hash`, sorted.
QList<int> sortedBucketKeys(const BucketedHash<int, int>& hash)
{
    // The order of the keys depends on the buckets, so they are sorted to compare or count them
    // independently of it.
    QList<int> keys = hash.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

/// A table of `count` keys from 0, each holding its square.
BucketedHash<int, int> bucketedSquares(int count)
{
    BucketedHash<int, int> hash;
    for (int i = 0; i < count; ++i)
        hash.insert(i, i * i);
    return hash;
}

} // namespace

TEST(BucketedHashTest, EveryWriteOfACopyLeavesTheOriginalAsItWas)
{
    struct Case
    {
        const char* name;
        void (*write)(BucketedHash<int, int>&);
    };
    // None of the lambdas captures anything, which lets them convert to the plain function pointer
    // in Case.
    const Case cases[] = {
        { "insert", [](BucketedHash<int, int>& h) { h.insert(1000, 1); } },
        { "overwrite", [](BucketedHash<int, int>& h) { h.insert(7, -1); } },
        { "subscript", [](BucketedHash<int, int>& h) { h[7] = -1; } },
        { "remove", [](BucketedHash<int, int>& h) { h.remove(7); } },
        { "removeIf", [](BucketedHash<int, int>& h) { h.removeIf([](int key, int) { return key % 3 == 0; }); } },
        { "removeIf emptying every bucket", [](BucketedHash<int, int>& h) { h.removeIf([](int, int) { return true; }); } },
        { "clear", [](BucketedHash<int, int>& h) { h.clear(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, and copied just before the write so that the two tables start
        // out shared.
        const BucketedHash<int, int> original = bucketedSquares(500);
        BucketedHash<int, int> copy = original;
        c.write(copy);
        EXPECT_EQ(original.size(), 500);
        EXPECT_EQ(original.value(7), 49);
        EXPECT_FALSE(original.contains(1000));
        EXPECT_EQ(sortedBucketKeys(original).size(), 500);
        // Removing entries has to lower the count by the same number, also when it empties whole
        // buckets.
        EXPECT_EQ(qsizetype(copy.keys().size()), copy.size()) << "the count follows the entries";
    }
}

TEST(BucketedHashTest, ReadsAndIterationSeeEveryEntryOnce)
{
    BucketedHash<int, int> hash = bucketedSquares(300);
    EXPECT_FALSE(hash.remove(5000)) << "no such key";
    // Keys 200 to 299 go, which is the 100 returned.
    EXPECT_EQ(hash.removeIf([](int key, int) { return key >= 200; }), 100);
    qsizetype seen = 0;
    for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
        EXPECT_EQ(it.value(), it.key() * it.key());
        ++seen;
    }
    EXPECT_EQ(seen, 200);
    EXPECT_EQ(hash.size(), 200);
    // Key 250 was removed above, so the fallback is returned.
    EXPECT_EQ(hash.value(250, -7), -7);
    const BucketedHash<int, int> none;
    EXPECT_TRUE(none.begin() == none.end()) << "an empty table";
    // A table shrunk from 300 entries equals one filled with 200 from the start.
    EXPECT_TRUE(hash == bucketedSquares(200));
}

TEST(BucketedHashTest, GrowingPastItsBucketsKeepsEveryEntryAndLeavesCopiesAlone)
{
    // Enough entries to double the buckets several times over.
    constexpr int kCount = 40 * BucketedHash<int, int>::kMostPerBucket * 64;
    const BucketedHash<int, int> small = bucketedSquares(300);
    BucketedHash<int, int> grown = small;
    // A square kept within an int: the same as the small table's below 300.
    const auto square = [](int i) { return int(qint64(i) * i % 1000003); };
    for (int i = 300; i < kCount; ++i) {
        if (i % 2 == 0)
            grown.insert(i, square(i));
        else
            grown[i] = square(i); // a subscript that spreads the buckets still writes the entry
    }
    EXPECT_EQ(small.size(), 300);
    EXPECT_FALSE(small.contains(300)) << "the copy's growth stays out of the original";
    EXPECT_EQ(grown.size(), kCount);
    EXPECT_EQ(sortedBucketKeys(grown).size(), kCount);
    for (const int key : { 0, 299, 300, kCount / 2, kCount - 1 })
        EXPECT_EQ(grown.value(key, -1), square(key)) << key;
    EXPECT_FALSE(grown == small);
    // Takes out exactly the entries added since the copy, so the contents match the small table
    // again.
    EXPECT_EQ(grown.removeIf([](int key, int) { return key >= 300; }), kCount - 300);
    EXPECT_TRUE(grown == small) << "the same entries in more buckets";
    EXPECT_TRUE(small == grown);
    // Same keys and same count, so only a comparison of the values can tell the tables apart.
    grown[7] = -1;
    EXPECT_FALSE(grown == small) << "a value differs";
}
