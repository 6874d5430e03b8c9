#pragma once

// The transform commands of the canvas: the selection moved, rotated, scaled and sheared about
// its reference point, the last of these run again, and duplicates and step-and-repeat series.
// Each is one undo step or none; a refusal returns false (or an empty list) and changes nothing.

#include "core/Id.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QTransform>

namespace qv::ui {
class CanvasView;
}

namespace qv::ui::commands {

/// Steepest shear accepted, in degrees (exclusive): at 90 degrees the objects would flatten.
inline constexpr double kMaxShearDegrees = 89;
/// Smallest scale factor magnitude accepted: below it the objects would flatten.
inline constexpr double kMinScaleFactor = 1e-12;
/// Offset of Duplicate, points right and down.
inline constexpr QPointF kDuplicateOffset { 12, 12 };

/// Applies `transform` (scene coordinates) to the unlocked selected objects, to copies of them
/// when `copy` (the copies are then selected), as one step `label`. False for an identity or a
/// non-finite transform, without targets, or when the document refuses.
bool transformSelection(CanvasView* view, const QTransform& transform, bool copy, const QString& label);
/// Moves (or copies) the selection by `delta` points; remembered for Transform Again.
bool moveBy(CanvasView* view, QPointF delta, bool copy);
/// Turns the selection by `degrees` (clockwise on screen) about the reference point.
bool rotateBy(CanvasView* view, double degrees, bool copy);
/// Scales the selection about the reference point; factors of magnitude below kMinScaleFactor are refused.
bool scaleBy(CanvasView* view, double sx, double sy, bool copy);
/// Shears the selection horizontally about the reference point; |degrees| >= kMaxShearDegrees is refused.
bool shearBy(CanvasView* view, double degrees, bool copy);
/// Runs the last successful move, rotation, scale or shear again on the current selection.
bool transformAgain(CanvasView* view);
/// Whether `transformAgain` would run.
bool canTransformAgain(const CanvasView* view);
/// Copies of the unlocked selected objects moved by `offset`, selected; the copies' ids.
QList<core::Id> duplicate(CanvasView* view, QPointF offset);
/// `count` copies, each `offset` from the one before, all selected; their ids.
QList<core::Id> stepAndRepeat(CanvasView* view, int count, QPointF offset);

} // namespace qv::ui::commands
