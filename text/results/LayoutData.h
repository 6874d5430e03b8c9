#pragma once

#include "core/BucketedHash.h"
#include "core/ChunkedList.h"
#include "core/Id.h"
#include "model/snapshot/DocumentData.h"
#include "text/results/FrameLayout.h"
#include "text/results/FrameTable.h"
#include "text/results/LayoutTypes.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>

namespace qv::text {

namespace detail {

/// The composed state of one story instance (text/compose/ComposerRecords.h).
struct StoryLayout;

} // namespace detail

/// Frame keys in a chunk of a spread's list: long chunks, whose copy is one flat run of keys, so
/// that a write to a list of a hundred thousand copies a hundred chunk handles, not eight hundred.
constexpr qsizetype kFrameKeysChunk = 1024;
/// The frame instances of one spread in drawing order, in chunks that the plan and the layouts
/// published from it share: a frame added among a hundred thousand copies one chunk.
using FrameKeys = qv::core::ChunkedList<FrameKey, kFrameKeysChunk>;

/// The layout of one document revision; immutable once published in a LayoutSnapshot.
struct LayoutData
{
    std::shared_ptr<const qv::model::DocumentData> document; ///< the snapshot composed; kept alive
    qint64 sequence = 0; ///< last change sequence number handed out
    FrameTable frames; ///< the frame layouts, each with the sequence of its last change
    /// The story layouts; shared in buckets, so that a run that stores one copies one bucket.
    qv::core::BucketedHash<StoryKey, std::shared_ptr<const detail::StoryLayout>> stories;
    qv::core::BucketedHash<qv::core::Id, QList<StoryKey>> storyInstances; ///< per story, its laid-out keys, by instance
    /// The keys of the story layouts that leave text overset, kept by the layout driver as it
    /// stores and drops them, so that asking after an edit does not read every layout.
    qv::core::BucketedHash<StoryKey, bool> oversetKeys;
    bool oversetKept = false; ///< `oversetKeys` is kept; a layout put together otherwise is read whole
    /// The frames whose stored layouts resize them (FrameLayout::autoSizeChanged), kept by the
    /// layout driver as it stores and drops them.
    qv::core::BucketedHash<FrameKey, bool> autoSizedFrames;
    bool autoSizedKept = false; ///< `autoSizedFrames` is kept; otherwise every frame is read
    QList<FrameKeys> framesBySpread; ///< per document spread, its frame instances in drawing order
    QHash<qv::core::Id, FrameKeys> framesByMaster; ///< per master, its frame instances in drawing order
    QList<StoryKey> pendingStories; ///< story layouts still to be composed
    QString documentName; ///< the name the layout was composed with
};

} // namespace qv::text
