// The Object rows of the canvas command table: transform dialogs and fixed transforms, Transform
// Again, stacking order, selection within groups and frames, grouping, locking and hiding,
// fitting and auto-fit, the per-object display quality, shape conversion, text threads, fill and
// stroke, content extraction, anchored objects, corner options and master overrides. Each row
// runs one canvas command, dialog runner or shell dialog.

#include "ui/canvas/actions/CanvasActions_p.h"

#include "model/PageObject.h"
#include "ui/canvas/commands/ArrangeCommands.h"
#include "ui/canvas/commands/FittingCommands.h"
#include "ui/canvas/commands/PaintCommands.h"
#include "ui/canvas/commands/SelectionCommands.h"
#include "ui/canvas/commands/SelectionQueries.h"
#include "ui/canvas/commands/ShapeCommands.h"
#include "ui/canvas/commands/TransformCommands.h"
#include "ui/canvas/dialogs/CanvasDialogs.h"
#include "ui/canvas/text/TextEditor.h"
#include "ui/canvas/view/CanvasView.h"

#include <QAction>

namespace qv::ui {

namespace {

// Fills the Object menu from constant tables that are walked in order, each row becoming either a
// separator or an action whose handler calls the row's function on the view. A row's condition
// function is wrapped by oncePerPass under its own address, so rows that name the same query also
// use the same key. Auto-fit, the display qualities, the anchored object entry and the corner
// options need checks, typed values or the editor, so buildObjectMenu adds them itself between the
// tables. The place of an entry thus depends both on its position in a table and on the order of
// the calls in buildObjectMenu.
constexpr char kObjectTransformSection[] = QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Transform");
// QT_TRANSLATE_NOOP only marks the literal for the translation tools and yields it unchanged,
// which is what lets it stand in a constexpr array. The lookup has to happen at run time, so these
// constants go through canvasSectionTitle before they name a section.
constexpr char kObjectArrangeSection[] = QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Arrange");
constexpr char kObjectSelectSection[] = QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Select");
constexpr char kObjectFittingSection[] = QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Fitting");
constexpr char kObjectDisplaySection[] = QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Display Performance");
constexpr char kObjectConvertShapeSection[] = QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Convert Shape");
constexpr char kObjectTextThreadsSection[] = QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Text Threads");
constexpr char kObjectFillStrokeSection[] = QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Fill and Stroke");
constexpr char kObjectAnchoredSection[] = QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Anchored Object");

using ObjectCommand = bool (*)(CanvasView*);
using ObjectQuery = bool (*)(const CanvasView*);

/// A plain row: one command, one condition. A null id is a separator in the row's section; a
/// null condition is `objectsSelected`.
struct ObjectCommandRow
{
    const char* section; ///< null: directly in the menu
    // Shared by the action and its callers as the stable name, so it is not translated, unlike the
    // text.
    const char* id;
    // Source text, still untranslated; buildObjectMenu passes it through canvasActionText. The
    // ampersand sets the mnemonic, which should stay unique within one section: Unlock All uses K
    // because Lock already has L.
    const char* text;
    // Default shortcut as text for keysFromText; null for a row without one.
    const char* keys;
    // A plain function pointer, so a command that needs more than the view is bound by a wrapper
    // or a lambda without captures. The menu handler drops the returned bool.
    ObjectCommand run;
    // Also a plain function pointer: its address serves as the key for oncePerPass, so the answer
    // must depend on the view alone.
    ObjectQuery enabled;
};

/// Fitting needs an editable document, no text editing, and something the selection can fit.
bool canFitContent(const CanvasView* view)
{
    // Stricter than the default condition: a selected frame is not enough while its text is being
    // edited. The order matters only for cost, since the first test that fails ends the check.
    return !commands::isEditingText(view) && commands::canEdit(view) && commands::hasFittingTargets(view);
}

// ObjectCommand takes only the view, so this and the three wrappers after it each bind one dialog
// kind, which lets the dialogs stand in the table like any other command.
bool runMoveDialog(CanvasView* view)
{
    return runTransformDialog(view, TransformDialogKind::move);
}
bool runRotateDialog(CanvasView* view)
{
    return runTransformDialog(view, TransformDialogKind::rotate);
}
bool runScaleDialog(CanvasView* view)
{
    return runTransformDialog(view, TransformDialogKind::scale);
}
bool runShearDialog(CanvasView* view)
{
    return runTransformDialog(view, TransformDialogKind::shear);
}

/// The stacking orders `commands::arrange` takes.
enum ArrangeOrder { kBringToFront = 0, kBringForward = 1, kSendBackward = 2, kSendToBack = 3 };

// Rows appear in the menu in this order. The fixed transforms bind their numbers here: a clockwise
// quarter turn is 90 and a counterclockwise one is -90, so positive angles turn clockwise, and a
// horizontal flip scales by -1 and 1, mirroring x while y keeps its size. Select Next Above and
// Below are one command with true or false, under one shared condition. The last row is a
// separator in the Fitting section because buildObjectMenu adds Auto-Fit to that section directly
// after this table.
constexpr ObjectCommandRow kTransformArrangeRows[] = {
    { kObjectTransformSection, "canvas.transform.move", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Move..."), nullptr,
        &runMoveDialog, nullptr },
    { kObjectTransformSection, "canvas.transform.rotate", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Rotate..."), nullptr,
        &runRotateDialog, nullptr },
    { kObjectTransformSection, "canvas.transform.scale", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Scale..."), nullptr,
        &runScaleDialog, nullptr },
    { kObjectTransformSection, "canvas.transform.shear", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "S&hear..."), nullptr,
        &runShearDialog, nullptr },
    { kObjectTransformSection, nullptr, nullptr, nullptr, nullptr, nullptr },
    { kObjectTransformSection, "canvas.transform.rotate90cw", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Rotate 90° Clockwise"),
        nullptr, [](CanvasView* v) { return commands::rotateBy(v, 90, false); }, nullptr },
    { kObjectTransformSection, "canvas.transform.rotate90ccw",
        QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Rotate 90° Counterclockwise"), nullptr,
        [](CanvasView* v) { return commands::rotateBy(v, -90, false); }, nullptr },
    { kObjectTransformSection, "canvas.transform.rotate180", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Rotate 180°"), nullptr,
        [](CanvasView* v) { return commands::rotateBy(v, 180, false); }, nullptr },
    { kObjectTransformSection, "canvas.transform.flipHorizontal", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Flip Horizontal"),
        nullptr, [](CanvasView* v) { return commands::scaleBy(v, -1, 1, false); }, nullptr },
    { kObjectTransformSection, "canvas.transform.flipVertical", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Flip Vertical"),
        nullptr, [](CanvasView* v) { return commands::scaleBy(v, 1, -1, false); }, nullptr },
    { kObjectTransformSection, nullptr, nullptr, nullptr, nullptr, nullptr },
    { kObjectTransformSection, "canvas.transformAgain", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Transform &Again"),
        "Ctrl+Shift+M", &commands::transformAgain, &commands::canTransformAgain },
    { kObjectArrangeSection, "canvas.bringToFront", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Bring to &Front"), "Ctrl+Shift+]",
        [](CanvasView* v) { return commands::arrange(v, kBringToFront); }, nullptr },
    { kObjectArrangeSection, "canvas.bringForward", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Bring For&ward"), "Ctrl+]",
        [](CanvasView* v) { return commands::arrange(v, kBringForward); }, nullptr },
    { kObjectArrangeSection, "canvas.sendBackward", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Send Back&ward"), "Ctrl+[",
        [](CanvasView* v) { return commands::arrange(v, kSendBackward); }, nullptr },
    { kObjectArrangeSection, "canvas.sendToBack", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Send to &Back"), "Ctrl+Shift+[",
        [](CanvasView* v) { return commands::arrange(v, kSendToBack); }, nullptr },
    { kObjectSelectSection, "canvas.selectContainer", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Container"), nullptr,
        &commands::selectContainer, &commands::canSelectContainer },
    { kObjectSelectSection, "canvas.selectContent", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "C&ontent"), nullptr,
        &commands::selectContent, &commands::canSelectContent },
    { kObjectSelectSection, "canvas.selectNextObject", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Next Object Above"), nullptr,
        [](CanvasView* v) { return commands::selectNextObject(v, true); }, &commands::canSelectNextObject },
    { kObjectSelectSection, "canvas.selectPreviousObject", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Next Object &Below"),
        nullptr, [](CanvasView* v) { return commands::selectNextObject(v, false); }, &commands::canSelectNextObject },
    { nullptr, "canvas.group", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Group"), "Ctrl+G", &commands::group,
        &commands::canGroup },
    { nullptr, "canvas.ungroup", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Ungroup"), "Ctrl+Shift+G", &commands::ungroup,
        &commands::canUngroup },
    { nullptr, "canvas.lock", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Lock"), "Ctrl+L", &commands::lockSelection,
        nullptr },
    // Some desktops take Ctrl+Alt+L to lock the screen; the default stays and the shortcut
    // editor remaps it.
    { nullptr, "canvas.unlockAll", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Unloc&k All on Spread"), "Ctrl+Alt+L",
        &commands::unlockAllOnSpread, &commands::hasLockedOnSpread },
    { nullptr, "canvas.hide", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Hide"), "Ctrl+3", &commands::hideSelection,
        nullptr },
    { nullptr, "canvas.showAll", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Show &All on Spread"), "Ctrl+Alt+3",
        &commands::showAllOnSpread, &commands::hasHiddenOnSpread },
    { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr },
    { kObjectFittingSection, "canvas.fit.fillProportionally", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Fill Frame &Proportionally"),
        "Ctrl+Alt+Shift+C", [](CanvasView* v) { return commands::fitContent(v, model::FittingMode::fillProportional); },
        &canFitContent },
    { kObjectFittingSection, "canvas.fit.contentProportionally",
        QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Fit Content P&roportionally"), "Ctrl+Alt+Shift+E",
        [](CanvasView* v) { return commands::fitContent(v, model::FittingMode::proportional); }, &canFitContent },
    { kObjectFittingSection, "canvas.fit.contentToFrame", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Fit &Content to Frame"),
        "Ctrl+Alt+E", [](CanvasView* v) { return commands::fitContent(v, model::FittingMode::contentToFrame); },
        &canFitContent },
    { kObjectFittingSection, "canvas.fit.frameToContent", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Fit &Frame to Content"),
        "Ctrl+Alt+C", [](CanvasView* v) { return commands::fitContent(v, model::FittingMode::frameToContent); },
        &canFitContent },
    { kObjectFittingSection, "canvas.fit.center", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "C&enter Content"), "Ctrl+Shift+E",
        [](CanvasView* v) { return commands::fitContent(v, model::FittingMode::center); }, &canFitContent },
    { kObjectFittingSection, nullptr, nullptr, nullptr, nullptr, nullptr },
};

/// The per-object display quality of image frames; not an exclusive group, so that frames that
/// disagree check none.
struct ObjectDisplayRow
{
    // Never null here, as the loop over these rows has no separator case.
    const char* id;
    const char* text;
    // Both what the handler sets on the frames and what the check compares with the shared value
    // of the selection.
    model::ImageDisplay value;
};

// Kept apart from the command rows because these entries carry a check mark and a value. The array
// is also what sharedObjectDisplay hands to passValue to identify its result, so it has a second
// use besides the menu loop.
constexpr ObjectDisplayRow kObjectDisplayRows[] = {
    { "canvas.objectDisplay.useView", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Use View Setting"),
        model::ImageDisplay::useView },
    { "canvas.objectDisplay.fast", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Fast Display"), model::ImageDisplay::fast },
    { "canvas.objectDisplay.typical", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Typical Display"),
        model::ImageDisplay::typical },
    { "canvas.objectDisplay.high", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&High Quality Display"),
        model::ImageDisplay::high },
};

// Added after the display qualities. The three shape rows differ only in the ShapeKind their
// lambda binds and share canConvertShape, while each thread row has its own query. The paint rows
// ask for canEdit rather than for selected objects, so they can be used with nothing selected. The
// separator without a section sets Extract Content apart in the menu itself.
constexpr ObjectCommandRow kShapeThreadPaintRows[] = {
    { kObjectConvertShapeSection, "canvas.convert.rectangle", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Rectangle"), nullptr,
        [](CanvasView* v) { return commands::convertShape(v, model::ShapeKind::rectangle); }, &commands::canConvertShape },
    { kObjectConvertShapeSection, "canvas.convert.ellipse", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Ellipse"), nullptr,
        [](CanvasView* v) { return commands::convertShape(v, model::ShapeKind::ellipse); }, &commands::canConvertShape },
    { kObjectConvertShapeSection, "canvas.convert.polygon", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Polygon"), nullptr,
        [](CanvasView* v) { return commands::convertShape(v, model::ShapeKind::polygon); }, &commands::canConvertShape },
    { kObjectTextThreadsSection, "canvas.thread.link", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Thread Selected Frames"),
        nullptr, &commands::threadSelectedFrames, &commands::canThreadFrames },
    { kObjectTextThreadsSection, "canvas.thread.break", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Break Thread after Frame"),
        nullptr, &commands::breakThreadAfterFrame, &commands::canBreakThread },
    { kObjectTextThreadsSection, "canvas.thread.remove", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Remove Frame from Thread"),
        nullptr, &commands::removeFrameFromThread, &commands::canRemoveFromThread },
    // The focus is UI state, not document data: it switches in a read-only document too.
    { kObjectFillStrokeSection, "canvas.toggleFillStroke", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Toggle &Fill and Stroke Focus"),
        "X",
        [](CanvasView* v) {
            // Reads the focus at the moment of the trigger and sets the opposite: with the stroke
            // in focus, strokeFocus gives true and false is set, which moves the focus to the
            // fill.
            commands::setStrokeFocus(v, !commands::strokeFocus(v));
            // The setter's outcome is not passed on; the value is here because ObjectCommand must
            // return a bool.
            return true;
        },
        [](const CanvasView* v) { return v->document() != nullptr; } },
    { kObjectFillStrokeSection, "canvas.swapFillStroke", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Swap Fill and Stroke"),
        "Shift+X", &commands::swapFillAndStroke, &commands::canEdit },
    { kObjectFillStrokeSection, "canvas.defaultFillStroke", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Default Fill and Stroke"),
        "D", &commands::defaultFillAndStroke, &commands::canEdit },
    { kObjectFillStrokeSection, "canvas.applyNone", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Apply &None"), nullptr,
        &commands::applyNone, &commands::canEdit },
    { kObjectFillStrokeSection, "canvas.applyColor", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Apply &Color"), nullptr,
        &commands::applyColor, &commands::canEdit },
    { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr },
    { nullptr, "canvas.extractContent", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "E&xtract Content"), nullptr,
        &commands::extractContent, &commands::canExtractContent },
};

// A table of its own so that buildObjectMenu can place these rows after Corner Options, at the
// end. Both rows use the same query, so they are enabled and disabled together.
constexpr ObjectCommandRow kMasterRows[] = {
    { nullptr, "canvas.removeOverrides", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Remove Selected Local Overrides"),
        nullptr, &commands::removeLocalOverrides, &commands::hasMasterOverrides },
    { nullptr, "canvas.detachFromMaster", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Detach Selection from Master"),
        nullptr, &commands::detachFromMaster, &commands::hasMasterOverrides },
};

/// The section title of a row; empty for none.
QString objectRowSection(const char* section)
{
    // The empty string means the menu itself, the same value the Corner Options entry passes
    // directly.
    return section ? canvasSectionTitle(section) : QString();
}

} // namespace

// Gives the display quality the selected frames agree on as an int, or -1 when state.uniform is
// false. Each display row calls this for its check mark, and passValue gets the same table as key
// each time, so the rows ask for one common value. If every frame is set to high, the result is
// int(high) and the High Quality row compares equal; if one is fast and another high, the result
// is -1 and the comparison is with that instead.
int CanvasActions::Private::sharedObjectDisplay(const CanvasView* canvas)
{
    return passValue(kObjectDisplayRows, [canvas] {
        const commands::ObjectDisplayState state = commands::objectDisplayOf(canvas);
        return state.uniform ? int(state.value) : -1;
    });
}

// Adds the entries from top to bottom, so moving a call here moves its entries in the menu. The
// handlers keep raw pointers to the view, to the editor and, for the display checks, to this
// object, so all of these must live as long as the actions can be triggered or updated.
void CanvasActions::Private::buildObjectMenu()
{
    // A local copy lets the lambdas capture the view pointer by value instead of reaching it
    // through this.
    CanvasView* v = view;
    const StandardConditions& s = standard;
    // Takes the table as const auto& because the tables differ in length: the reference keeps the
    // array type and with it the size the range loop needs, whereas a plain auto parameter would
    // decay to a pointer.
    const auto addRows = [this, v, &s](const auto& rows) {
        for (const ObjectCommandRow& row : rows) {
            // Must come before any use of the text or the function pointers, which are null in a
            // separator row. The section still counts: a separator with one goes into that
            // sub-menu, one without goes into the menu itself.
            if (!row.id) {
                addMenuSeparator(kCanvasObjectMenu, objectRowSection(row.section));
                continue;
            }
            // Starts as a copy of the standard condition and is replaced only if the row names its
            // own query, so a null field never reaches the lambda that calls it.
            Condition enabled = s.objectsSelected;
            // The five fitting rows of the table all name canFitContent and so pass the same key.
            // The lambda copies the pointer out of the row and calls it with the captured view.
            if (row.enabled)
                enabled = oncePerPass(
                    reinterpret_cast<const void*>(row.enabled), [v, query = row.enabled] { return query(v); });
            // The handler copies the function pointer rather than capturing the loop's row
            // reference, so it does not depend on the loop variable once the loop has ended. The
            // condition is moved because it is built anew for each row.
            addCanvasAction(kCanvasObjectMenu, objectRowSection(row.section), row.id, canvasActionText(row.text),
                keysFromText(row.keys), [v, run = row.run] { run(v); }, std::move(enabled));
        }
    };

    // Has to run first: it leaves the Fitting section ending in a separator, under which Auto-Fit
    // goes next.
    addRows(kTransformArrangeRows);
    const QString fitting = canvasSectionTitle(kObjectFittingSection);
    // Built once and passed by copy to Auto-Fit and to each display row, so they all follow the
    // same test. It asks for content frames, which is narrower than the objectsSelected default.
    const Condition hasContentFrames
        = oncePerPass(reinterpret_cast<const void*>(&commands::hasContentFrames), [v] { return commands::hasContentFrames(v); });
    // A toggle: the handler asks isAutoFitOn again when triggered and sets the opposite, so it
    // works from the current state of the selection and not from the check mark last shown. The
    // final argument supplies that check mark.
    addCanvasAction(kCanvasObjectMenu, fitting, "canvas.fit.autoFit",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Auto-Fit")), {},
        [v] { commands::setAutoFit(v, !commands::isAutoFitOn(v)); }, hasContentFrames,
        oncePerPass(reinterpret_cast<const void*>(&commands::isAutoFitOn), [v] { return commands::isAutoFitOn(v); }));
    const QString display = canvasSectionTitle(kObjectDisplaySection);
    // The value is copied into two lambdas, one that applies it and one that compares it. The
    // second also captures this, because it goes through sharedObjectDisplay instead of querying
    // the frames for each row.
    for (const ObjectDisplayRow& row : kObjectDisplayRows)
        addCanvasAction(kCanvasObjectMenu, display, row.id, canvasActionText(row.text), {},
            [v, value = row.value] { commands::setObjectDisplay(v, value); }, hasContentFrames,
            [this, v, value = row.value] { return sharedObjectDisplay(v) == int(value); });

    addRows(kShapeThreadPaintRows);
    // Fetched once and then captured. It may be null here, and the rest of the menu is still
    // built, since only the next entry uses it.
    TextEditor* e = editor();
    // The null test on the editor comes first in the condition, so without an editor the entry is
    // present but disabled. With one, it also needs an editable document and a caret position that
    // accepts an insertion.
    addCanvasAction(kCanvasObjectMenu, canvasSectionTitle(kObjectAnchoredSection), "canvas.anchoredObject.insert",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Insert...")), {},
        [v] { runInsertAnchoredObjectDialog(v); }, [v, e] { return e && commands::canEdit(v) && e->canInsertAtCaret(); });
    // Opens a dialog by name through opensDialog, which does not match the function pointer type
    // of the rows, so the entry is added by hand. It uses the standard selection condition as it
    // is.
    addCanvasAction(kCanvasObjectMenu, QString(), "canvas.cornerOptions",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Corner &Options...")), {}, opensDialog("cornerOptions"),
        s.objectsSelected);
    addRows(kMasterRows);
}

} // namespace qv::ui
