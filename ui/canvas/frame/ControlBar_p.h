#pragma once

// What the control bar's filling and its edits share: the single plain object and the position
// the bar shows.

#include "core/Id.h"

#include <QPointF>

namespace qv::model {
class DocumentData;
struct PageObject;
}

namespace qv::ui {

class CanvasView;

/// The one selected object when it is neither a group nor anchored in a story, with the frame
/// holding it as content (0 when none); a null object otherwise.
struct ControlBarTarget
{
    const model::PageObject* object = nullptr;
    core::Id container = core::kNoId;
};

/// The selection's single plain object in `data`.
ControlBarTarget controlBarTarget(const CanvasView* view, const model::DocumentData& data);

/// The object's reference point in its parent's coordinates (its spread's, or its frame's).
QPointF objectReferencePosition(const CanvasView* view, const model::PageObject& object);

/// The position the X and Y fields show: a content object's reference point from its frame's
/// top-left corner, else the selection's reference point from the ruler zero point.
QPointF shownPosition(const CanvasView* view, const model::DocumentData& data, const ControlBarTarget& target);

/// The side of the reference point picker.
inline constexpr int kReferencePointSide = 26;

/// Font sizes the bar takes, points.
inline constexpr double kBarMinFontSize = 0.1;
inline constexpr double kBarMaxFontSize = 1296;
/// Leading the bar takes, points.
inline constexpr double kBarMaxLeading = 5000;
/// Text stroke weights the bar takes, points.
inline constexpr double kBarMaxTextStroke = 800;

} // namespace qv::ui
