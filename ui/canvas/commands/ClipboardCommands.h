#pragma once

// The clipboard and delete commands of the canvas: while text is edited they go to the text
// editor, otherwise they copy, cut, paste and delete the selected objects and guides through the
// clipboard service, each as one undo step or none.

#include "core/Id.h"
#include "services/clipboard/Clipboard.h"

#include <QImage>

#include <functional>

namespace qv::ui {
class CanvasView;
}

namespace qv::ui::commands {

/// Scale of the picture offered with copied objects: 144 pixels per inch.
inline constexpr double kClipboardImageScale = 2.0;
/// Most pixels of that picture (some 64 MB): a larger selection is drawn at a lower scale.
inline constexpr double kMaxClipboardImagePixels = 16'000'000;

/// Something can be copied: a text or cell range while editing text, else a selected object.
bool canCopy(const CanvasView* view);
/// Puts the text range or the selected objects on the system clipboard.
bool copy(CanvasView* view);
/// Copies and removes, as one step "Cut"; nothing at all when a selected object is locked.
bool cut(CanvasView* view);
/// The clipboard holds something the view can paste.
bool canPaste(const CanvasView* view);
/// Pastes at the view's centre (normal and without formatting) or where it was copied (in place).
bool paste(CanvasView* view, services::PasteMode mode);
/// The one selected unlocked graphic frame, shape or path copied objects can go into; 0 otherwise.
core::Id pasteIntoTarget(const CanvasView* view);
/// `pasteIntoTarget` exists and the clipboard holds objects.
bool canPasteInto(const CanvasView* view);
/// Puts the copied objects inside the selected frame ("Paste Into").
bool pasteInto(CanvasView* view);
/// Something can be deleted: text while editing it, an unlocked object, or a deletable guide.
bool canDelete(const CanvasView* view);
/// Deletes the text range (or the next character), or the unlocked objects and the deletable
/// guides as one step "Delete"; in content editing only the frame's image goes.
bool deleteSelection(CanvasView* view);
/// The selected guides that Delete removes: found, unlocked, and the document's guides not locked.
QList<core::Id> deletableGuides(const CanvasView* view);
/// A callable drawing the objects selected now, as they are now, for the clipboard's picture.
std::function<QImage()> imageRenderer(const CanvasView* view);

} // namespace qv::ui::commands
