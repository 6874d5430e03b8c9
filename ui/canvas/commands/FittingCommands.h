#pragma once

// The fitting and content commands of the canvas: placed images and pasted-in content fitted to
// their frames, automatic refitting switched, the per-object display quality of image frames set,
// and content taken out of its frame.

#include "core/Id.h"
#include "model/PageObject.h"

#include <QList>
#include <QPair>

namespace qv::ui {
class CanvasView;
}

namespace qv::ui::commands {

/// The display quality shared by the selected image frames, and whether they all share it.
struct ObjectDisplayState
{
    model::ImageDisplay value = model::ImageDisplay::useView;
    bool uniform = false;
};

/// The selected objects, each group by its leaf members; without repeats.
QList<core::Id> selectedLeafObjects(const CanvasView* view);
/// The graphic frames with an image among `selectedLeafObjects`, locked ones too.
QList<core::Id> imageFrames(const CanvasView* view);
/// The unlocked `imageFrames` of an editable document, while no text is edited.
QList<core::Id> fittableImageFrames(const CanvasView* view);
/// (frame, content) of the selected pasted-in contents and of the selected frames holding one;
/// frames unlocked and each listed once.
QList<QPair<core::Id, core::Id>> contentPairs(const CanvasView* view);
/// The unlocked frames whose content the selection can take out.
QList<core::Id> extractableFrames(const CanvasView* view);

/// Something of the selection can be fitted.
bool hasFittingTargets(const CanvasView* view);
/// Fits the images and pasted-in contents of the selection, as one step "Fitting".
bool fitContent(CanvasView* view, model::FittingMode mode);
/// Every unlocked image frame of the selection refits automatically; the check mark, read from
/// the same frames the switch changes.
bool isAutoFitOn(const CanvasView* view);
/// The selection holds an unlocked image frame.
bool hasContentFrames(const CanvasView* view);
/// Switches automatic refitting of the unlocked image frames, as one step "Auto-Fit".
bool setAutoFit(CanvasView* view, bool on);
/// The display quality of the selected image frames.
ObjectDisplayState objectDisplayOf(const CanvasView* view);
/// Sets the display quality of the unlocked image frames; true when one changed.
bool setObjectDisplay(CanvasView* view, model::ImageDisplay value);
/// The selection has content to take out of a frame.
bool canExtractContent(const CanvasView* view);
/// Takes the contents out of their frames as one step "Extract Content" and selects them; when
/// none could come out, shows the document's reason.
bool extractContent(CanvasView* view);

} // namespace qv::ui::commands
