#pragma once

// What the canvas commands of one view remember between runs: the last transform, for Transform
// Again, and the last swatches applied to fill and stroke, for Apply Color.

#include "core/Id.h"
#include "model/PropertyValues.h"

#include <QObject>

#include <functional>

namespace qv::ui {
class CanvasView;
}

namespace qv::ui::commands {

/// The per-view command memory: a direct child of the view named "canvasCommandState", made by
/// `commandState` on first use. GUI thread only.
class CommandState : public QObject
{
    Q_OBJECT

public:
    /// A state for `view`; the remembered swatches go back to [Black] whenever the view binds a
    /// document, since swatch ids belong to one document.
    explicit CommandState(CanvasView* view);

    /// The last successful move, rotation, scale or shear, run again on the view it is given;
    /// empty until the first one. It holds values only, never ids.
    std::function<bool(CanvasView*)> repeat;
    /// The last swatch other than [None] applied to the fill through the paint commands.
    core::Id lastFill = model::kBlackSwatch;
    /// The last swatch other than [None] applied to the stroke through the paint commands.
    core::Id lastStroke = model::kBlackSwatch;
};

/// The view's command state, made on first use; null without a view.
CommandState* commandState(CanvasView* view);
/// The view's command state when it has been made; null otherwise.
const CommandState* existingCommandState(const CanvasView* view);

} // namespace qv::ui::commands
