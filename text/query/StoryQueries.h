#pragma once

// Result records of the story-wide layout queries: auto-size requests and composition
// highlights. The counters and font records are the composer's (text/compose/ComposerRecords.h).

#include "core/Id.h"
#include "text/compose/ComposerRecords.h"
#include "text/fonts/FontTypes.h"
#include "text/layout/LayoutSnapshot.h"
#include "text/layout/LayoutTypes.h"

#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QtGlobal>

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

} // namespace qv::text
