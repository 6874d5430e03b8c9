#pragma once

// The painted glyphs of the Stroke panel's buttons and arrowhead choosers: caps, joins, stroke
// alignments and arrowheads, drawn in the ink of the button's state at any size.

#include "model/PropertyValues.h"

#include <QIcon>
#include <QString>

class QComboBox;

namespace qv::ui {

/// A stroke end with its cap, 16 x 16.
QIcon strokeCapIcon(model::CapStyle cap);
/// A corner with its join, 16 x 16.
QIcon strokeJoinIcon(model::JoinStyle join);
/// A square path with its stroke centred, inside or outside, 16 x 16.
QIcon strokeAlignIcon(model::StrokeAlign align);
/// A line ending in `head`, pointing left for the start of a path, right for its end; 28 x 12.
QIcon strokeArrowIcon(model::ArrowHead head, bool start);
/// A chooser of the twelve arrowheads in their order (the entry index is the head), no parent.
QComboBox* strokeArrowCombo(const QString& objectName, bool start, const QString& toolTip);

} // namespace qv::ui
