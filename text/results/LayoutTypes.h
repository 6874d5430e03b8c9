#pragma once

#include "core/Id.h"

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

} // namespace qv::text
