/*
 * Carries out copy, cut, paste, paste-into and delete for the canvas. While text is edited, the
 * work goes to the view's TextEditor, except for paste-into, which is refused; otherwise it goes
 * to the selected objects through the clipboard service and the document. Each command checks its
 * own conditions before acting, so it may be called without asking the matching query first. A
 * frame whose content is being edited is a special case: cut and delete then remove its picture
 * and keep the frame. Copied objects travel with a function that can draw them from the state they
 * had when copied.
 */
#include "ui/canvas/commands/ClipboardCommands.h"

#include "ui/canvas/commands/CommandSupport_p.h"
#include "ui/canvas/commands/SelectionQueries.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/fragments/Fragments.h"
#include "model/snapshot/DocumentData.h"
#include "render/ImageCache.h"
#include "render/canvas/HitTesting.h"
#include "render/page/PagePainter.h"
#include "ui/canvas/objtools/ContentState.h"
#include "ui/canvas/text/ClipboardKind.h"
#include "ui/canvas/text/TextEditor.h"
#include "ui/canvas/view/CanvasView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

#include <cmath>
#include <memory>

namespace qv::ui::commands {

namespace {

// The data belongs to the clipboard and may go away when its content changes, so callers fetch it
// anew and use it at once.
const QMimeData* clipboardData()
{
    return QGuiApplication::clipboard()->mimeData();
}

/// Hands data the clipboard service made to the system clipboard; false for none.
bool putOnClipboard(QMimeData* data)
{
    if (!data)
        return false;
    // The clipboard takes ownership here; the data must not be deleted or changed afterwards.
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

/// The scale at which the picture of `bounds` (points) stays within kMaxClipboardImagePixels.
double clipboardImageScale(const QRectF& bounds)
{
    const double area = bounds.width() * bounds.height();
    // Both sides grow with the scale, so the pixel count grows with its square.
    const double full = kClipboardImageScale * kClipboardImageScale * area;
    // Written as a negation so that a NaN area is caught along with an empty one; neither may
    // reach the division below.
    if (!(area > 0) || full <= kMaxClipboardImagePixels)
        return kClipboardImageScale;
    // A little under the exact root: the picture is cut to whole pixels around the bounds.
    constexpr double kEdgeAllowance = 0.99;
    // If the full-scale picture had four times the allowed pixels, the root would be half the full
    // scale and the result 0.495 of it, giving about 0.98 of the limit.
    return std::sqrt(kMaxClipboardImagePixels / area) * kEdgeAllowance;
}

/// Where a normal paste lands: the page under the view's centre and that point on it, or the
/// active page's centre when the current spread is out of sight.
services::PasteTarget viewCentreTarget(const CanvasView* view, int entry)
{
    // Used without a null check: the caller must have made sure that `entry` has a layout entry,
    // as paste does.
    const CanvasLayoutEntry* layout = view->pageEntry(entry);
    const auto doc = view->snapshot();
    const core::Id active = view->selection()->activePage();
    QPointF point = view->mapPagePoint(entry, QPointF(view->width(), view->height()) / 2);
    // Two opposite corners of the widget give the visible area in the spread's coordinates;
    // normalized() keeps width and height positive.
    const QRectF visible = QRectF(view->mapPagePoint(entry, QPointF()),
        view->mapPagePoint(entry, QPointF(view->width(), view->height())))
                               .normalized();
    if (!visible.intersects(layout->spread.bounds))
        point = doc->pageRect(active).center();
    services::PasteTarget target;
    target.page = doc->pageAt(layout->spread, point);
    // A point beside the pages falls back to the active page but is itself kept, so the offset may
    // lie outside that page. For a page starting at x = 600, a point at 500 gives -100.
    if (target.page == core::kNoId)
        target.page = active;
    target.point = point - doc->pageRect(target.page).topLeft();
    return target;
}

} // namespace

bool canCopy(const CanvasView* view)
{
    // Copying leaves the document unchanged, so canEdit is not asked for here, unlike in cut.
    if (!view || !view->document())
        return false;
    if (isEditingText(view))
        return TextEditor::of(view)->hasSelection();
    return !selectedObjects(view).isEmpty();
}

bool copy(CanvasView* view)
{
    if (!canCopy(view))
        return false;
    if (isEditingText(view))
        return TextEditor::of(view)->copy();
    return putOnClipboard(
        services::clipboard::copySelection(*view->document(), *view->selection(), imageRenderer(view)));
}

bool cut(CanvasView* view)
{
    if (!canCopy(view) || !canEdit(view))
        return false;
    if (isEditingText(view))
        return TextEditor::of(view)->cut();
    // Cutting is all or nothing: with three objects selected and one of them locked, the counts
    // are 2 and 3 and nothing is cut.
    if (transformTargets(view).size() != selectedObjects(view).size())
        return false;
    model::Document& document = *view->document();
    if (const core::Id frame = objtools::contentEditFrame(view)) {
        // The clipboard is filled before the picture is cleared, so a failed copy leaves the
        // document as it was.
        if (!putOnClipboard(services::clipboard::copySelection(document, *view->selection(), imageRenderer(view))))
            return false;
        return detail::runStep(document, "Cut", [&] { return document.clearImage(frame); });
    }
    return putOnClipboard(services::clipboard::cutSelection(document, *view->selection(), imageRenderer(view)));
}

bool canPaste(const CanvasView* view)
{
    if (!canEdit(view))
        return false;
    if (isEditingText(view))
        return TextEditor::of(view)->canPaste();
    return systemClipboardKind() != services::clipboard::kProbeNothing;
}

bool paste(CanvasView* view, services::PasteMode mode)
{
    if (!canEdit(view))
        return false;
    if (isEditingText(view)) {
        TextEditor* editor = TextEditor::of(view);
        // Only the choice to drop formatting matters to the editor; an in-place paste into text
        // acts like a normal one.
        return editor->canPaste() && editor->paste(mode == services::PasteMode::WithoutFormatting);
    }
    const QMimeData* data = clipboardData();
    if (services::clipboard::probe(data) == services::clipboard::kProbeNothing)
        return false;
    const int entry = view->currentSpread();
    // Needed before viewCentreTarget, which dereferences this entry.
    if (!view->pageEntry(entry))
        return false;
    services::PasteTarget target;
    // An in-place paste passes only the active page and leaves the point at its default; the other
    // modes replace the whole target.
    target.page = view->selection()->activePage();
    if (mode != services::PasteMode::InPlace)
        target = viewCentreTarget(view, entry);
    const services::PasteResult result
        = services::clipboard::paste(*view->document(), *view->selection(), data, mode, target);
    // A failure without a message is silent, and a message that comes with success is not shown.
    if (!result.ok && !result.message.isEmpty())
        view->showHint(result.message);
    return result.ok;
}

core::Id pasteIntoTarget(const CanvasView* view)
{
    if (!canEdit(view) || isEditingText(view))
        return core::kNoId;
    const QList<core::Id> selected = selectedObjects(view);
    if (selected.size() != 1)
        return core::kNoId;
    const auto doc = view->snapshot();
    const model::PageObject* object = doc->object(selected.first());
    if (doc->isLocked(object->id))
        return core::kNoId;
    // Only these kinds can receive content; a group, for instance, ends in the default branch.
    switch (object->kind) {
    case model::ObjectKind::graphicFrame:
    case model::ObjectKind::shape:
    case model::ObjectKind::path:
        return object->id;
    default:
        return core::kNoId;
    }
}

bool canPasteInto(const CanvasView* view)
{
    // Stricter than canPaste: the clipboard must hold objects, not just anything that can be
    // pasted.
    return pasteIntoTarget(view) != core::kNoId
        && systemClipboardKind() == services::clipboard::kProbeObjects;
}

bool pasteInto(CanvasView* view)
{
    const core::Id target = pasteIntoTarget(view);
    const QMimeData* data = clipboardData();
    if (target == core::kNoId || !data || services::clipboard::probe(data) != services::clipboard::kProbeObjects)
        return false;
    model::ObjectsFragment fragment;
    QString error;
    if (!services::clipboard::readObjects(data, fragment, error)) {
        if (!error.isEmpty())
            view->showHint(error);
        return false;
    }
    // Content editing ends only once the clipboard has been read, so unreadable data leaves it
    // untouched. If the document then refuses the paste, editing has already ended.
    objtools::setContentEditFrame(view, core::kNoId);
    model::Document& document = *view->document();
    if (document.pasteInto(target, fragment) != core::kNoId)
        return true;
    detail::showRefusal(view, document);
    return false;
}

QList<core::Id> deletableGuides(const CanvasView* view)
{
    QList<core::Id> ids;
    if (!canEdit(view))
        return ids;
    const auto doc = view->snapshot();
    // The document-wide lock overrides the guides' own flags. Below, ids that no longer name a
    // guide are skipped.
    if (doc->settings.guidesLocked)
        return ids;
    for (const core::Id id : view->selectedGuides()) {
        const model::Guide* guide = doc->guide(id);
        if (guide && !guide->locked)
            ids.append(id);
    }
    return ids;
}

bool canDelete(const CanvasView* view)
{
    if (!canEdit(view))
        return false;
    // A caret without a range is enough, since deleteSelection then deletes forward.
    if (isEditingText(view))
        return true;
    return !transformTargets(view).isEmpty() || !deletableGuides(view).isEmpty();
}

bool deleteSelection(CanvasView* view)
{
    if (!canDelete(view))
        return false;
    if (isEditingText(view)) {
        TextEditor* editor = TextEditor::of(view);
        return editor->hasTextRange() ? editor->deleteSelection() : editor->deleteForward(false);
    }
    const QList<core::Id> targets = transformTargets(view);
    // Collected before the step because the list is needed again afterwards, when the deleted
    // guides can no longer be looked up in the document.
    const QList<core::Id> guides = deletableGuides(view);
    const core::Id frame = objtools::contentEditFrame(view);
    model::Document& document = *view->document();
    // Objects and guides go in one step named "Delete". A failure with the objects leaves the
    // guides alone, and with no objects selected `ok` stays true so the guides are still deleted.
    const bool deleted = detail::runStep(document, "Delete", [&] {
        bool ok = true;
        if (frame != core::kNoId && targets.contains(frame))
            ok = document.clearImage(frame);
        else if (!targets.isEmpty())
            ok = document.deleteObjects(targets);
        if (ok && !guides.isEmpty())
            ok = document.deleteGuides(guides);
        return ok;
    });
    if (deleted && !guides.isEmpty()) {
        // Locked guides stay selected: with 4, 7 and 9 selected and 7 locked, 4 and 9 are removed
        // and 7 remains.
        QList<core::Id> left = view->selectedGuides();
        for (const core::Id id : guides)
            left.removeAll(id);
        view->setSelectedGuides(left);
    }
    return deleted;
}

std::function<QImage()> imageRenderer(const CanvasView* view)
{
    // Returns an empty function, which must be tested before it is called.
    if (!view || !view->document())
        return {};
    // Snapshot, layout and ids are captured by value, so the picture shows the objects as they
    // were even after a cut has removed them.
    const auto doc = view->snapshot();
    // Held by a shared pointer so that copies of the returned function share one layout.
    const auto layout = std::make_shared<const text::LayoutSnapshot>(view->layoutSnapshot());
    const QList<core::Id> ids = selectedObjects(view);
    // The cache may be destroyed before the function runs; the QPointer then reads as null and
    // drawing goes on without it.
    const QPointer<render::ImageCache> cache(view->imageCache());
    return [doc, layout, ids, cache]() -> QImage {
        render::PaintOptions options;
        options.imageCache = cache.data();
        options.waitForImages = cache != nullptr;
        const double scale = clipboardImageScale(render::selectionBounds(*doc, ids, true));
        return render::renderObjects(doc, layout->isNull() ? nullptr : layout.get(), ids, scale, options, nullptr, nullptr);
    };
}

} // namespace qv::ui::commands
