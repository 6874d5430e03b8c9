/*
 * Builds the canvas commands as QActions and keeps their enabled and checked states in step with
 * the view. build sets the shared conditions and runs the menu builders, while addCanvasAction
 * records an action for the refresh pass, for the menus and for lookup by id. Signals of the view,
 * document, selection, clipboard and preferences end in refresh, either directly or through a step
 * that may skip or defer it. A triggered action goes through trigger, which finishes with the same
 * refresh.
 */
#include "ui/canvas/actions/CanvasActions_p.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "services/settings/Preferences.h"
#include "ui/canvas/actions/TypeAheadKeys.h"
#include "ui/canvas/commands/SelectionQueries.h"
#include "ui/canvas/text/ClipboardKind.h"
#include "ui/canvas/text/TextEditor.h"
#include "ui/canvas/view/CanvasView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>

namespace qv::ui {

namespace {

// Part of the key for each translation lookup: text with no translation under this context comes
// back untranslated.
constexpr char kCanvasActionsContext[] = "qv::ui::CanvasActions";
constexpr char kCanvasActionsName[] = "canvasActions";

/// The commands that only change how the document is shown: a gesture in progress (a drag, a
/// path being drawn) goes on through them.
constexpr const char* kViewOnlyIds[] = {
    "canvas.zoomIn",
    "canvas.zoomOut",
    "canvas.fitPage",
    "canvas.fitSpread",
    "canvas.actualSize",
    "canvas.firstPage",
    "canvas.previousPage",
    "canvas.nextPage",
    "canvas.lastPage",
    "canvas.nextSpread",
    "canvas.previousSpread",
    "canvas.showRulers",
    "canvas.showFrameEdges",
    "canvas.showTextThreads",
    "canvas.showGuides",
    "canvas.snapToGuides",
    "canvas.smartGuides",
    "canvas.showDocumentGrid",
    "canvas.showBaselineGrid",
    "canvas.snapToGrid",
    "canvas.showHiddenCharacters",
    "canvas.display.fast",
    "canvas.display.typical",
    "canvas.display.high",
    "canvas.toggleFillStroke",
};

} // namespace

// The list holds at most one sequence: "Ctrl+Shift+V" gives one entry. An empty list makes
// addCanvasAction leave the action without a shortcut.
QList<QKeySequence> keysFromText(const char* text)
{
    if (!text || !*text)
        return {};
    // Portable, not native: native text follows Qt's loaded translations ("Strg+C").
    const QKeySequence key = QKeySequence::fromString(QString::fromLatin1(text), QKeySequence::PortableText);
    if (key.isEmpty())
        return {};
    return { key };
}

QString canvasSectionTitle(const char* title)
{
    return QCoreApplication::translate(kCanvasActionsContext, title);
}

QString canvasActionText(const char* text)
{
    return QCoreApplication::translate(kCanvasActionsContext, text);
}

// ---- Private ----

CanvasActions::Private::Private(CanvasActions* table, CanvasView* canvas)
    : owner(table)
    , view(canvas)
{ }

TextEditor* CanvasActions::Private::editor() const
{
    return TextEditor::of(view);
}

// The handler captures the view and its own QString copy of the id, so it depends neither on this
// object nor on how long dialogId stays valid.
CanvasActions::Private::Handler CanvasActions::Private::opensDialog(const char* dialogId) const
{
    CanvasView* canvas = view;
    const QString id = QString::fromLatin1(dialogId);
    return [canvas, id] { canvas->openDialog(id); };
}

// Outside a pass nothing is stored or looked up, since values left from the last pass may be out
// of date. refresh empties the store at its start, so a value lives for one pass only.
int CanvasActions::Private::passValue(const void* key, const std::function<int()>& value)
{
    if (!refreshing)
        return value();
    const auto known = passValues.constFind(key);
    if (known != passValues.constEnd())
        return *known;
    const int computed = value();
    passValues.insert(key, computed);
    return computed;
}

// The key is only an address that tells questions apart, so two different conditions must not
// share one. The bool is stored as 0 or 1 to fit the int store that passValue keeps.
CanvasActions::Private::Condition CanvasActions::Private::oncePerPass(const void* key, Condition condition)
{
    return [this, key, run = std::move(condition)] { return passValue(key, [&run] { return int(run()); }) != 0; };
}

void CanvasActions::Private::build()
{
    // The shared conditions are set before any builder runs: a condition copied while still empty
    // would count as always enabled in refresh.
    CanvasView* canvas = view;
    standard.documentOpen = [canvas] { return canvas->document() != nullptr; };
    standard.canEdit = [canvas] { return commands::canEdit(canvas); };
    standard.isEditingText = [canvas] { return commands::isEditingText(canvas); };
    standard.canEditText = [canvas] { return commands::canEdit(canvas) && commands::isEditingText(canvas); };
    standard.objectsSelected = oncePerPass(&standard.objectsSelected, [canvas] {
        return !commands::isEditingText(canvas) && !commands::transformTargets(canvas).isEmpty();
    });
    buildEditMenu();
    buildLayoutMenu();
    buildTypeMenu();
    buildObjectMenu();
    buildTableMenu();
    buildViewMenu();
    buildToolActions();
    for (const char* id : kViewOnlyIds)
        viewOnlyIds.insert(QLatin1String(id));
}

QAction* CanvasActions::Private::addCanvasAction(const char* menu, const QString& section, const char* id,
    const QString& text, const QList<QKeySequence>& keys, Handler handler, Condition enabled, Condition checked)
{
    auto* action = new QAction(text, owner);
    action->setObjectName(QString::fromLatin1(id));
    if (!keys.isEmpty())
        action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    // Tested here, before checked is moved into the entry below and left unspecified.
    if (checked)
        action->setCheckable(true);
    QObject::connect(action, &QAction::triggered, owner,
        [this, action, run = std::move(handler)] { trigger(action, run); });
    entries.append(Entry { action, std::move(enabled), std::move(checked) });
    placements.append(MenuPlacement { QLatin1String(menu), section, action });
    // Ids must be unique: a second action with the same id would replace the first in this lookup,
    // though both would stay in entries and placements.
    actionsById.insert(action->objectName(), action);
    return action;
}

void CanvasActions::Private::addMenuSeparator(const char* menu, const QString& section)
{
    placements.append(MenuPlacement { QLatin1String(menu), section, nullptr });
}

void CanvasActions::Private::trigger(const QAction* action, const Handler& handler)
{
    // The gesture is committed before the handler runs, so that the handler works on the document
    // with the gesture's result in it.
    if (!viewOnlyIds.contains(action->objectName()))
        view->commitPendingGesture();
    handler();
    // Triggering a checkable action has already flipped its check mark; the refresh sets it back
    // to what its condition says, whether or not the handler changed anything.
    owner->refresh();
}

void CanvasActions::Private::rebindDocument()
{
    // The old connections go before the check for a document, so a view left without one no longer
    // follows the previous document.
    for (const QMetaObject::Connection& connection : std::as_const(documentConnections))
        QObject::disconnect(connection);
    documentConnections.clear();
    model::Document* document = view->document();
    model::Selection* selection = view->selection();
    if (!document || !selection)
        return;
    documentConnections.append(
        QObject::connect(selection, &model::Selection::selectionChanged, owner,
            &CanvasActions::refreshAfterSelectionChange));
    documentConnections.append(
        QObject::connect(selection, &model::Selection::activePageChanged, owner, &CanvasActions::refresh));
    documentConnections.append(
        QObject::connect(document, &model::Document::changed, owner, &CanvasActions::refreshAfterChange));
    documentConnections.append(
        QObject::connect(document, &model::Document::readOnlyChanged, owner, &CanvasActions::refresh));
}

// ---- CanvasActions ----

CanvasActions::CanvasActions(CanvasView* view)
    : QObject(view)
    , d(std::make_unique<Private>(this, view))
{
    // of() finds the table by this name among the view's direct children.
    setObjectName(QLatin1String(kCanvasActionsName));
    d->build();
    claimTypeAheadKeys();
    connect(view, &CanvasView::documentBound, this, [this] {
        d->rebindDocument();
        refresh();
    });
    connect(view, &CanvasView::pointerGestureEnded, this, [this] {
        if (d->refreshAfterGesture)
            refresh();
    });
    connect(view, &CanvasView::flagsChanged, this, &CanvasActions::refresh);
    connect(view, &CanvasView::screenModeChanged, this, &CanvasActions::refresh);
    connect(view, &CanvasView::selectedGuidesChanged, this, &CanvasActions::refresh);
    connect(view, &CanvasView::zoomChanged, this, &CanvasActions::refresh);
    // The editor is looked up once, so it has to exist before the table for its changes to be
    // followed.
    if (TextEditor* editor = d->editor())
        connect(editor, &TextEditor::changed, this, &CanvasActions::refresh);
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, [this] {
            // The remembered clipboard kind is dropped first, so that conditions run by the
            // refresh cannot use the old one.
            forgetSystemClipboardKind();
            refresh();
        });
    // Covers a document bound before the table was made, for which documentBound will not be
    // emitted again.
    d->rebindDocument();
    refresh();
}

// Defined here because unique_ptr needs the complete Private to delete it, and the public header
// only declares that class.
CanvasActions::~CanvasActions() = default;

CanvasActions* CanvasActions::of(const CanvasView* view)
{
    return view ? view->findChild<CanvasActions*>(QLatin1String(kCanvasActionsName), Qt::FindDirectChildrenOnly)
                : nullptr;
}

QAction* CanvasActions::action(const QString& id) const
{
    return d->actionsById.value(id);
}

QList<QAction*> CanvasActions::actions() const
{
    QList<QAction*> all;
    all.reserve(d->entries.size());
    for (const Entry& entry : std::as_const(d->entries))
        all.append(entry.action);
    return all;
}

QList<MenuPlacement> CanvasActions::menuPlacements() const
{
    return d->placements;
}

bool CanvasActions::isViewOnly(const QString& id) const
{
    return d->viewOnlyIds.contains(id);
}

// With a count of 7 recorded by the last pass, a signal arriving at 7 is skipped and one at 8
// refreshes. The recorded pointer is only compared, never read through, and the count comes from
// the view's current selection.
void CanvasActions::refreshAfterSelectionChange()
{
    const model::Selection* selection = d->view->selection();
    if (selection && selection == d->passSelection && selection->changeCount() == d->passSelectionChanges)
        return;
    refresh();
}

void CanvasActions::refreshAfterChange()
{
    // However many changes a drag makes, they set one flag, and pointerGestureEnded then runs one
    // refresh. A refresh for another reason in the meantime, such as a zoom, clears the flag
    // because it has read the current state.
    if (d->view->isPointerGestureLive())
        d->refreshAfterGesture = true;
    else
        refresh();
}

void CanvasActions::refresh()
{
    if (d->refreshing)
        return;
    // Also switches passValue to storing its results, so it must be set before the conditions run
    // and reset after the last one.
    d->refreshing = true;
    d->refreshAfterGesture = false;
    d->passValues.clear();
    d->passSelection = d->view->selection();
    d->passSelectionChanges = d->passSelection ? d->passSelection->changeCount() : 0;
    // The view may get its preferences after the table is built, so each pass tries again until
    // they are there. The flag keeps later passes from connecting a second time, which would run
    // refresh twice per change.
    if (!d->preferencesConnected) {
        if (services::Preferences* preferences = d->view->preferences()) {
            connect(preferences, &services::Preferences::displayChanged, this, &CanvasActions::refresh);
            d->preferencesConnected = true;
        }
    }
    for (const Entry& entry : std::as_const(d->entries)) {
        const bool enabled = !entry.enabled || entry.enabled();
        if (entry.action->isEnabled() != enabled)
            entry.action->setEnabled(enabled);
        if (entry.checked) {
            const bool checked = entry.checked();
            // setChecked emits toggled but not triggered, so bringing a check mark up to date does
            // not run the action's handler.
            if (entry.action->isChecked() != checked)
                entry.action->setChecked(checked);
        }
    }
    d->refreshing = false;
}

} // namespace qv::ui
