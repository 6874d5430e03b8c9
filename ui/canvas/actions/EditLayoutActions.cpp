// The Edit and Layout rows of the canvas command table: clipboard, delete, duplicate, step and
// repeat and selection; margins and columns, guides, and page and spread navigation.

#include "ui/canvas/actions/CanvasActions_p.h"

#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "services/clipboard/Clipboard.h"
#include "ui/canvas/commands/ClipboardCommands.h"
#include "ui/canvas/commands/SelectionCommands.h"
#include "ui/canvas/commands/SelectionQueries.h"
#include "ui/canvas/commands/TransformCommands.h"
#include "ui/canvas/dialogs/CanvasDialogs.h"
#include "ui/canvas/layout/CanvasPageLayout.h"
#include "ui/canvas/view/CanvasView.h"

namespace qv::ui {

namespace {


/// The index of the active page among the document's pages; -1 without a document or while a
/// master page is active.
int activeDocumentPageIndex(const CanvasView* view)
{
    // The selection is tested before the snapshot is read, so the conditions built on this
    // function are simply false while there is none.
    const model::Selection* selection = view->selection();
    // An active master has no place among the document pages. The -1 returned here turns off all
    // page, spread and Go to Page rows at once, since each of their conditions needs an index of 0
    // or more.
    if (!selection || selection->activeMaster() != core::kNoId)
        return -1;
    return view->snapshot()->pageIndex(selection->activePage());
}

/// The number of the document's pages.
int documentPageTotal(const CanvasView* view)
{
    // Reads the snapshot without a test, so call it only once activeDocumentPageIndex has given 0
    // or more, as notLast does.
    return int(view->snapshot()->pages.size());
}

} // namespace

// Each row joins an id, its text, its keys, a handler and a condition for being enabled. The
// context menus find these actions by id and skip an id they do not find, so renaming one here
// silently drops its entry there.
void CanvasActions::Private::buildEditMenu()
{
    // The lambdas outlive this call, so they capture this local pointer by value instead of the
    // Private object or a reference to a local.
    CanvasView* v = view;
    const StandardConditions& s = standard;
    const QString none;
    // Cutting also removes what it copies, so it needs canEdit on top of canCopy. Where copying is
    // allowed but editing is not, Copy stays enabled and Cut does not.
    addCanvasAction(kCanvasEditMenu, none, "canvas.cut", canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Cu&t")),
        keysFromText("Ctrl+X"), [v] { commands::cut(v); },
        [v] { return commands::canEdit(v) && commands::canCopy(v); });
    addCanvasAction(kCanvasEditMenu, none, "canvas.copy", canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Copy")),
        keysFromText("Ctrl+C"), [v] { commands::copy(v); }, [v] { return commands::canCopy(v); });
    // One condition for both Paste and Paste without Formatting, which differ only in the mode
    // they pass, so the two are enabled together.
    const auto canPaste = [v] { return commands::canPaste(v); };
    addCanvasAction(kCanvasEditMenu, none, "canvas.paste", canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Paste")),
        keysFromText("Ctrl+V"), [v] { commands::paste(v, services::PasteMode::Normal); }, canPaste);
    addCanvasAction(kCanvasEditMenu, none, "canvas.pasteWithoutFormatting",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Paste &without Formatting")),
        keysFromText("Ctrl+Shift+V"), [v] { commands::paste(v, services::PasteMode::WithoutFormatting); }, canPaste);
    // Stricter than the other two pastes: it is off during text editing even when canPaste holds.
    // The text context menu does not list it either.
    addCanvasAction(kCanvasEditMenu, none, "canvas.pasteInPlace",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Paste &in Place")), keysFromText("Ctrl+Alt+Shift+V"),
        [v] { commands::paste(v, services::PasteMode::InPlace); },
        [v] { return !commands::isEditingText(v) && commands::canPaste(v); });
    addCanvasAction(kCanvasEditMenu, none, "canvas.pasteInto",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Paste I&nto")), keysFromText("Ctrl+Alt+V"),
        [v] { commands::pasteInto(v); }, [v] { return commands::canPasteInto(v); });
    // Backspace deletes too: on a laptop it is the only delete key.
    addCanvasAction(kCanvasEditMenu, none, "canvas.delete", canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "C&lear")),
        { QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace) }, [v] { commands::deleteSelection(v); },
        [v] { return commands::canDelete(v); });
    addMenuSeparator(kCanvasEditMenu);
    // Works at once with a fixed offset, while Step and Repeat below opens a dialog; both share
    // the objectsSelected condition.
    addCanvasAction(kCanvasEditMenu, none, "canvas.duplicate",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Duplicate")), keysFromText("Ctrl+Alt+Shift+D"),
        [v] { commands::duplicate(v, commands::kDuplicateOffset); }, s.objectsSelected);
    addCanvasAction(kCanvasEditMenu, none, "canvas.stepAndRepeat",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Step and &Repeat...")), keysFromText("Ctrl+Alt+U"),
        [v] { runStepAndRepeatDialog(v); }, s.objectsSelected);
    addMenuSeparator(kCanvasEditMenu);
    addCanvasAction(kCanvasEditMenu, none, "canvas.selectAll",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Select &All")), keysFromText("Ctrl+A"),
        [v] { commands::selectAll(v); }, [v] { return commands::canSelectAll(v); });
    addCanvasAction(kCanvasEditMenu, none, "canvas.deselectAll",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "D&eselect All")), keysFromText("Ctrl+Shift+A"),
        [v] { commands::deselectAll(v); }, [v] { return commands::canDeselectAll(v); });
}

// The dialog rows come first and depend on canEdit. The navigation rows after the separator change
// no content, so they depend only on where the view stands.
void CanvasActions::Private::buildLayoutMenu()
{
    CanvasView* v = view;
    const StandardConditions& s = standard;
    const QString none;
    // opensDialog is called now, while the menu is built, and what it returns becomes the handler;
    // the next two rows call their dialogs from a lambda.
    addCanvasAction(kCanvasLayoutMenu, none, "canvas.marginsAndColumns",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Margins and Columns...")), {},
        opensDialog("marginsAndColumns"), s.canEdit);
    addCanvasAction(kCanvasLayoutMenu, none, "canvas.createGuides",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Create &Guides...")), {},
        [v] { runCreateGuidesDialog(v); }, s.canEdit);
    addCanvasAction(kCanvasLayoutMenu, none, "canvas.rulerGuides",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Ruler Guides...")), {},
        [v] { runRulerGuidesDialog(v); }, s.canEdit);
    addMenuSeparator(kCanvasLayoutMenu);

    // Greater than 0 rules out two cases in one test: index 0, the first page, and -1, no document
    // page.
    const auto notFirst = [v] { return activeDocumentPageIndex(v) > 0; };
    // With 5 pages, index 3 gives 4 < 5 and enables the rows, index 4 gives 5 < 5 and disables
    // them. The test for index >= 0 is needed because -1 would give 0 < 5 and pass.
    const auto notLast = [v] {
        const int index = activeDocumentPageIndex(v);
        return index >= 0 && index + 1 < documentPageTotal(v);
    };
    addCanvasAction(kCanvasLayoutMenu, none, "canvas.firstPage",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&First Page")), keysFromText("Ctrl+Shift+PgUp"),
        [v] { v->firstPage(); }, notFirst);
    addCanvasAction(kCanvasLayoutMenu, none, "canvas.previousPage",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Previous Page")), keysFromText("Shift+PgUp"),
        [v] { v->previousPage(); }, notFirst);
    addCanvasAction(kCanvasLayoutMenu, none, "canvas.nextPage",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Next Page")), keysFromText("Shift+PgDown"),
        [v] { v->nextPage(); }, notLast);
    addCanvasAction(kCanvasLayoutMenu, none, "canvas.lastPage",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Last Page")), keysFromText("Ctrl+Shift+PgDown"),
        [v] { v->lastPage(); }, notLast);
    // Bounded by the view's current spread and the laid out entries, not by page numbers: with 3
    // entries, spread 2 gives 3 < 3 and disables the row. The page index is tested first, so the
    // layout is not read without an active document page.
    addCanvasAction(kCanvasLayoutMenu, none, "canvas.nextSpread",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Ne&xt Spread")), keysFromText("Alt+PgDown"),
        [v] { v->nextSpread(); },
        [v] { return activeDocumentPageIndex(v) >= 0 && v->currentSpread() + 1 < v->pageLayout().entries.size(); });
    addCanvasAction(kCanvasLayoutMenu, none, "canvas.previousSpread",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Pre&vious Spread")), keysFromText("Alt+PgUp"),
        [v] { v->previousSpread(); }, [v] { return activeDocumentPageIndex(v) >= 0 && v->currentSpread() > 0; });
    // Needs just an active document page, so it stays enabled on the first and last page, where
    // some of the rows above are off.
    addCanvasAction(kCanvasLayoutMenu, none, "canvas.goToPage",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Go to Page...")), keysFromText("Ctrl+J"),
        [v] { runGoToPageDialog(v); },
        [v] { return activeDocumentPageIndex(v) >= 0; });
}

} // namespace qv::ui
