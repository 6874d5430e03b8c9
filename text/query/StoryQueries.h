#pragma once

// Result records of the story-wide layout queries: auto-size requests and composition
// highlights.

#include "core/Id.h"
#include "model/document/OperationTypes.h"
#include "text/fonts/FontTypes.h"
#include "text/results/LayoutSnapshot.h"
#include "text/results/LayoutTypes.h"
#include "text/results/StorySummary.h"

#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QtGlobal>

#include <optional>

namespace qv::text {

/// An auto-sizing frame instance that wants other bounds.
struct AutoSizeChange
{
    FrameKey frame; ///< the frame instance
    QRectF bounds; ///< the frame-local bounds it should take
    QSizeF size; ///< the size of `bounds`

    /// Member by member.
    friend bool operator==(const AutoSizeChange&, const AutoSizeChange&) = default;
};

/// Kinds of `FrameOverlay`.
namespace FrameOverlayKind {
inline constexpr quint8 spacing = 0; ///< word or letter spacing or glyph scaling out of range
inline constexpr quint8 substitutedFont = 1; ///< text shown in another face than asked for
inline constexpr quint8 overfull = 2; ///< a line wider than its measure
inline constexpr quint8 verticalAlignment = 4; ///< the frame's vertical alignment was not applied
} // namespace FrameOverlayKind

/// One composition problem of a frame, to highlight.
struct FrameOverlay
{
    quint8 kind = FrameOverlayKind::spacing; ///< a FrameOverlayKind
    FrameKey frame; ///< the frame instance
    qv::core::Id story = qv::core::kNoId; ///< the story of the text concerned
    int start = 0; ///< story position of the text concerned
    int length = 0; ///< its length
    QPolygonF polygon; ///< the area, spread coordinates
};

/// Stories whose text does not fit, a table cell overflow included; ascending, each once.
QList<qv::core::Id> oversetStories(const LayoutSnapshot& snapshot);
/// Stories still waiting to be composed, each once, in the order they wait.
QList<qv::core::Id> pendingStoryIds(const LayoutSnapshot& snapshot);
/// True when the story has a layout of its own and is not waiting to be composed.
bool isComposed(const LayoutSnapshot& snapshot, qv::core::Id story);
/// Characters of the story that did not fit; 0 without a layout of its own.
int oversetCount(const LayoutSnapshot& snapshot, qv::core::Id story);
/// How far the layout has set `story`: the index among the document's pages of the frame its
/// last composed paragraph ends in (of a story still waiting, where its cut run stopped); -1
/// when nothing of it is composed or that frame is on no document page.
int composedPageIndex(const LayoutSnapshot& snapshot, qv::core::Id story);
/// The counters of a story; those of a cell, footnote or inline-frame story come from its text and blocks.
TextStatistics textStatistics(const LayoutSnapshot& snapshot, qv::core::Id story);
/// The font substitutions of a story (0: of every story), each once, sorted by the face asked for.
QList<FontUse> fontsUsed(const LayoutSnapshot& snapshot, qv::core::Id story);
/// The faces the composed text uses, each once, sorted by family and style.
QList<FaceKey> usedFonts(const LayoutSnapshot& snapshot);
/// The auto-sizing frame instances that want other bounds, sorted by frame and page.
QList<AutoSizeChange> autoSizeChanges(const LayoutSnapshot& snapshot);
/// The composition highlights of a frame instance; empty without a layout.
QList<FrameOverlay> frameOverlays(const LayoutSnapshot& snapshot, FrameKey key);

/// Where the layout shows `object`, an object anchored in a story's text: the page of the frame
/// that shows it (its own page, for a frame on a master), and the transform from its anchor's
/// coordinates into that page's spread; none while no composed frame shows it.
std::optional<qv::model::AnchoredShowing> anchoredObjectShowing(const LayoutSnapshot& snapshot, qv::core::Id object);

} // namespace qv::text
