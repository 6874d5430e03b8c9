#pragma once

#include "core/Id.h"

#include <QHash>
#include <QHashFunctions>
#include <QtGlobal>

namespace qv::text {

/// Names one instance of a text frame: the frame (or text-path carrier) and the page it lies on.
/// A `page` of 0 stands for the frame object's own page.
struct FrameKey
{
    qv::core::Id frame = qv::core::kNoId; ///< the text frame, or the object carrying a text path
    qv::core::Id page = qv::core::kNoId; ///< the page of this instance; 0 for the object's own page

    /// Equal when both members are equal.
    friend bool operator==(const FrameKey&, const FrameKey&) = default;
};

/// Hash over both members.
inline size_t qHash(const FrameKey& key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.frame, key.page);
}

/// Names one story layout: the story and, for master stories shown on a document spread, that spread.
struct StoryKey
{
    qv::core::Id story = qv::core::kNoId; ///< the story
    int instance = -1; ///< -1 for a story laid out once, else the document spread index

    /// Equal when both members are equal.
    friend bool operator==(const StoryKey&, const StoryKey&) = default;
};

/// Hash over the story and the instance, the instance widened with its sign.
inline size_t qHash(const StoryKey& key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.story, static_cast<qint64>(key.instance));
}

/// Low bits of a story id that place it inside a run of neighbouring hash buckets: runs of 16,
/// a few cache lines of a hash's slots.
inline constexpr int kNeighbourStoryBits = 4;

/// A hash value that files `story` inside the run of buckets `run` picks, by its id's low bits:
/// a long table's cells, a story each whose ids run in order, then fill and read a hash through
/// its memory in order rather than at random. `run` is a hash of the key without those bits.
inline size_t neighbourHash(qv::core::Id story, size_t run) noexcept
{
    constexpr qv::core::Id mask = (qv::core::Id(1) << kNeighbourStoryBits) - 1;
    return (run << kNeighbourStoryBits) | size_t(story & mask);
}

/// A story id as a hash key that files stories with neighbouring ids in neighbouring buckets.
struct StoryHashKey
{
    qv::core::Id id = qv::core::kNoId; ///< the story

    /// The key of `story`.
    constexpr StoryHashKey(qv::core::Id story = qv::core::kNoId) noexcept
        : id(story)
    {
    }
    /// The story.
    constexpr operator qv::core::Id() const noexcept { return id; }

    /// Equal when the ids are.
    friend bool operator==(StoryHashKey, StoryHashKey) = default;
};

/// The run of the id without its low bits, the id's low bits inside it.
inline size_t qHash(StoryHashKey key, size_t seed = 0) noexcept
{
    return neighbourHash(key.id, ::qHash(key.id >> kNeighbourStoryBits, seed));
}

/// Values by story, the stories of a long table's cells in order through the hash's memory.
template<typename T>
using StoryHash = QHash<StoryHashKey, T>;

} // namespace qv::text
