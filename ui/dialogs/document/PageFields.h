#pragma once

// The page fields New Document and Document Setup share: intent, width, height and orientation.

#include "core/Units.h"

#include <QSizeF>
#include <QString>

class QComboBox;
class QFormLayout;
class QWidget;

namespace qv::ui {

class LengthEdit;

/// The page size rows of a form.
struct PageSizeFields
{
    LengthEdit* width = nullptr;
    LengthEdit* height = nullptr;
    QComboBox* orientation = nullptr; ///< "Portrait" 0, "Landscape" 1
};

/// A combo of the document intents, "Print" and "Digital", named `objectName`.
QComboBox* makeIntentCombo(QWidget* parent, const QString& objectName);
/// Adds "Width:", "Height:" and "Orientation:" to `form`, the fields named `prefix` + "Width",
/// "Height" and "Orientation", the sides from `minimumSide` to the largest page side in points.
PageSizeFields addPageSizeRows(QFormLayout* form, QWidget* parent, const QString& prefix,
    core::Unit horizontalUnit, core::Unit verticalUnit, double minimumSide);
/// True when the orientation combo shows Landscape.
bool showsLandscape(const QComboBox* orientation);
/// `size` turned to the orientation asked for; a square page stays as it is.
QSizeF turnedTo(const QSizeF& size, bool landscape);

} // namespace qv::ui
