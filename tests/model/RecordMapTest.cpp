#include "model/snapshot/RecordMap.h"

#include <gtest/gtest.h>

#include <QHash>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

using qv::core::Id;
using qv::model::RecordMap;

namespace {

/// A record with nothing but a tag, enough to tell versions apart.
struct Record
{
    int tag = 0;
};

using Ptr = std::shared_ptr<const Record>;
using Map = RecordMap<Record>;

/// Files every id under one of four hashes, so long collision lists form at the bottom.
struct FourHashes
{
    quint64 operator()(Id id) const { return id % 4; }
};

/// Keeps only the low bits of the id, so keys share long hash prefixes and sit deep.
struct SharedPrefixHash
{
    quint64 operator()(Id id) const { return (id & 0xff) << 56; }
};

Ptr record(int tag)
{
    return std::make_shared<const Record>(Record{tag});
}

/// The map's content as a QHash, built by iteration; fails when an id is visited twice.
template<typename M>
QHash<Id, Ptr> contentOf(const M& map)
{
    QHash<Id, Ptr> seen;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        EXPECT_FALSE(seen.contains(it.key())) << "id " << it.key() << " visited twice";
        EXPECT_EQ(*it, it.value());
        seen.insert(it.key(), it.value());
    }
    return seen;
}

/// Checks every read of the map against the oracle.
template<typename M>
void expectSameContent(const M& map, const QHash<Id, Ptr>& oracle, const std::vector<Id>& probes)
{
    ASSERT_EQ(map.size(), oracle.size());
    EXPECT_EQ(map.isEmpty(), oracle.isEmpty());
    EXPECT_EQ(contentOf(map), oracle);
    QList<Id> keys = map.keys();
    QList<Id> expectedKeys = oracle.keys();
    std::sort(keys.begin(), keys.end());
    std::sort(expectedKeys.begin(), expectedKeys.end());
    EXPECT_EQ(keys, expectedKeys);
    for (const Id id : probes) {
        EXPECT_EQ(map.contains(id), oracle.contains(id)) << "id " << id;
        EXPECT_EQ(map.value(id), oracle.value(id)) << "id " << id;
        EXPECT_EQ(map.find(id), oracle.value(id).get()) << "id " << id;
        const auto it = map.constFind(id);
        ASSERT_EQ(it != map.constEnd(), oracle.contains(id)) << "id " << id;
        if (it != map.cend()) {
            EXPECT_EQ(it.key(), id);
            EXPECT_EQ(it.value(), oracle.value(id));
        }
    }
}

/// What forEachDifference reports: id to (older, newer).
using Differences = std::map<Id, std::pair<Ptr, Ptr>>;

template<typename M>
Differences differences(const M& newer, const M& older)
{
    Differences found;
    newer.forEachDifference(older, [&found](Id id, const Ptr& before, const Ptr& after) {
        EXPECT_FALSE(found.count(id)) << "id " << id << " reported twice";
        EXPECT_NE(before, after);
        found[id] = {before, after};
    });
    return found;
}

Differences bruteForceDifferences(const QHash<Id, Ptr>& newer, const QHash<Id, Ptr>& older)
{
    Differences expected;
    for (auto it = newer.cbegin(); it != newer.cend(); ++it) {
        if (older.value(it.key()) != it.value())
            expected[it.key()] = {older.value(it.key()), it.value()};
    }
    for (auto it = older.cbegin(); it != older.cend(); ++it) {
        if (!newer.contains(it.key()))
            expected[it.key()] = {it.value(), nullptr};
    }
    return expected;
}

/// Random inserts, overwrites and removes on a map and a QHash side by side, with copies
/// taken along the way that must keep their content and diff correctly against each other.
template<typename M>
void runDifferential(unsigned seed, Id keyRange, int steps)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<Id> pickKey(1, keyRange);
    std::uniform_int_distribution<int> pickAction(0, 11);
    // Every key the run touches, and two it never does.
    std::vector<Id> probes{0, keyRange + 1};

    M map;
    QHash<Id, Ptr> oracle;
    std::vector<std::pair<M, QHash<Id, Ptr>>> copies;
    for (int step = 0; step < steps; ++step) {
        const Id id = pickKey(random);
        probes.push_back(id);
        const int action = pickAction(random);
        if (action < 6) {
            const Ptr value = record(step);
            map.insert(id, value);
            oracle.insert(id, value);
        } else if (action < 9) {
            EXPECT_EQ(map.remove(id), oracle.remove(id)) << "id " << id;
        } else if (action == 9 && oracle.contains(id)) {
            // Re-inserting the same record changes nothing and keeps the sharing.
            const M before = map;
            map.insert(id, oracle.value(id));
            EXPECT_TRUE(map.isSharedWith(before));
        } else if (action == 10) {
            // A replacement is asked for only of a present record, and is then what the map holds.
            const Ptr value = record(step);
            Ptr offered;
            const Record* held = map.replace(id, [&](const Ptr& present) {
                offered = present;
                return value;
            });
            EXPECT_EQ(offered, oracle.value(id)) << "id " << id;
            EXPECT_EQ(held, oracle.contains(id) ? value.get() : nullptr) << "id " << id;
            if (oracle.contains(id))
                oracle.insert(id, value);
        } else if (action == 11) {
            // No replacement keeps the map as it was, shared.
            const M before = map;
            EXPECT_EQ(map.replace(id, [](const Ptr&) { return Ptr(); }), oracle.value(id).get()) << "id " << id;
            EXPECT_TRUE(map.isSharedWith(before));
        }
        if (step % 97 == 0)
            copies.emplace_back(map, oracle);
    }
    std::sort(probes.begin(), probes.end());
    probes.erase(std::unique(probes.begin(), probes.end()), probes.end());
    expectSameContent(map, oracle, probes);
    for (const auto& [copy, content] : copies) {
        expectSameContent(copy, content, probes);
        EXPECT_EQ(differences(map, copy), bruteForceDifferences(oracle, content));
        EXPECT_EQ(differences(copy, map), bruteForceDifferences(content, oracle));
        EXPECT_EQ(copy == map, bruteForceDifferences(content, oracle).empty());
    }
    // Emptying the map entry by entry ends at the empty shape.
    for (const Id id : oracle.keys())
        EXPECT_TRUE(map.remove(id));
    EXPECT_TRUE(map.isEmpty());
    EXPECT_EQ(map.cbegin(), map.cend());
    EXPECT_TRUE(map.isSharedWith(M()));
}

TEST(RecordMap, MatchesQHashUnderRandomEditsWithSnapshots)
{
    // A small key range keeps overwrites and removes frequent; a large one builds deep tries.
    const std::vector<std::tuple<unsigned, Id, int>> runs{{1, 50, 2000}, {2, 3000, 8000}, {3, 200000, 6000}};
    for (const auto& [seed, range, steps] : runs) {
        SCOPED_TRACE(seed);
        runDifferential<Map>(seed, range, steps);
    }
}

TEST(RecordMap, CollidingHashesKeepEveryEntry)
{
    runDifferential<RecordMap<Record, FourHashes>>(4, 300, 4000);
    runDifferential<RecordMap<Record, SharedPrefixHash>>(5, 2000, 6000);
}

TEST(RecordMap, CopiesShareUntilWrittenAndKeepTheirContent)
{
    Map map;
    for (Id id = 100; id < 1100; ++id)
        map.insert(id, record(int(id)));
    Map copy = map;
    EXPECT_TRUE(copy.isSharedWith(map));
    EXPECT_TRUE(copy == map);

    const Ptr replacement = record(-1);
    copy.insert(500, replacement);
    EXPECT_FALSE(copy.isSharedWith(map));
    EXPECT_EQ(map.value(500)->tag, 500);
    EXPECT_EQ(copy.value(500), replacement);
    EXPECT_FALSE(copy.remove(5000));
    EXPECT_TRUE(copy.remove(600));
    EXPECT_TRUE(map.contains(600));
    EXPECT_EQ(copy.size(), 999);
    EXPECT_EQ(map.size(), 1000);

    const Differences found = differences(copy, map);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found.at(500), std::make_pair(map.value(500), replacement));
    EXPECT_EQ(found.at(600), std::make_pair(map.value(600), Ptr()));
    EXPECT_FALSE(copy == map);

    // Putting the old record back gives an equal map, though no longer a shared one.
    copy.insert(500, map.value(500));
    copy.insert(600, map.value(600));
    EXPECT_TRUE(differences(copy, map).empty());
    EXPECT_TRUE(copy == map);

    copy.clear();
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_FALSE(copy.contains(100));
    EXPECT_EQ(map.size(), 1000);
}

TEST(RecordMap, IteratorsWalkFromAFoundEntryToTheEnd)
{
    Map map;
    for (Id id = 1; id <= 5000; ++id)
        map.insert(id, record(int(id)));
    // From any found entry the walk continues over the entries not yet visited from the start.
    QList<Id> order;
    for (const Ptr& value : map)
        order.append(Id(value->tag));
    ASSERT_EQ(order.size(), 5000);
    for (const qsizetype start : {qsizetype(0), qsizetype(1), qsizetype(777), qsizetype(4999)}) {
        SCOPED_TRACE(::testing::Message() << "start " << start);
        qsizetype position = start;
        for (auto it = map.constFind(order.at(start)); it != map.end(); ++it)
            EXPECT_EQ(it.key(), order.at(position++));
        EXPECT_EQ(position, 5000);
    }
    EXPECT_EQ(map.constFind(0), map.cend());
    EXPECT_EQ(Map().begin(), Map().end());
}

TEST(RecordMap, CopiesReadOnOtherThreadsKeepTheirValuesWhileTheOriginalIsWritten)
{
    // Each round hands a copy to a reader thread and then rewrites every record of the
    // original, in place where it holds the path alone: nothing the copy reaches may change.
    constexpr Id kIds = 600;
    constexpr int kRounds = 4;
    constexpr int kPasses = 3;
    const auto tagOf = [](int round, Id id) { return round * 10000 + int(id); };
    Map map;
    for (Id id = 1; id <= kIds; ++id)
        map.insert(id, record(tagOf(0, id)));

    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int round = 0; round < kRounds; ++round) {
        readers.emplace_back([copy = Map(map), round, tagOf, &wrong] {
            for (int pass = 0; pass < kPasses; ++pass) {
                qsizetype seen = 0;
                for (auto it = copy.cbegin(); it != copy.cend(); ++it, ++seen)
                    wrong += it.value()->tag != tagOf(round, it.key());
                wrong += seen != kIds;
                for (Id id = 1; id <= kIds; ++id) {
                    const Record* found = copy.find(id);
                    wrong += !found || found->tag != tagOf(round, id);
                }
            }
        });
        for (Id id = 1; id <= kIds; ++id) {
            if (id % 2)
                map.insert(id, record(tagOf(round + 1, id)));
            else
                map.replace(id, [&](const Ptr&) { return record(tagOf(round + 1, id)); });
        }
    }
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong.load(), 0);
    for (Id id = 1; id <= kIds; ++id)
        EXPECT_EQ(map.find(id)->tag, tagOf(kRounds, id));
}

} // namespace
