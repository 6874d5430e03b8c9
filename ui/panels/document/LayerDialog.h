#pragma once

// The New Layer and Layer Options dialog of the Layers panel.

class QWidget;

namespace qv::model {
struct Layer;
} // namespace qv::model

namespace qv::ui {

/// Edits a layer's name, label or custom colour and five flags in the modal dialog
/// "layerOptionsDialog" ("New Layer" when `isNew`, else "Layer Options") under `parent`. On OK the
/// values go into `layer` (a blank name keeps the old one) and the answer is true; otherwise
/// `layer` is left as it was. The record's id is never touched.
bool execLayerDialog(model::Layer& layer, bool isNew, QWidget* parent);

} // namespace qv::ui
