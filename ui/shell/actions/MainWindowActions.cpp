// The main window's own commands ("app." actions) as one table, in menu order: their texts,
// shortcuts, icons, dialogs and triggers; the rules that enable them; and the commands that live
// here (Update Table of Contents, next and previous document, the manual).

#include "ui/shell/window/MainWindow.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "services/session/OpenDocument.h"
#include "services/settings/Preferences.h"
#include "services/toc/TocService.h"
#include "ui/contracts/ShellText.h"
#include "ui/shell/window/MainWindow_p.h"
#include "ui/widgets/theme/Theme.h"


namespace qv::ui {

namespace {

/// What marks a row of the table.
enum AppActionFlag : unsigned {
    // The flags are single bits combined with `|`: the dynamic spelling row holds Trailing |
    // Checkable, 1 | 4 = 5, and buildActions tests each bit on its own. A new flag needs the next
    // free power of two.
    Trailing = 1, ///< after the entries panels and the canvas put in the same menu
    NeedsDocument = 2, ///< enabled only with an active document (every dialog action is)
    Checkable = 4,
};

/// One row of the table: an action, or a separator when `id` is null.
struct AppActionRow
{
    // The menu's name, passed on untranslated, so it serves as a key for the menu and not as its
    // visible title.
    const char* menu;
    const char* id = nullptr; ///< the object name; null for a separator
    const char* text = ""; ///< the menu text, translated in the main window's context
    const char* shortcut = ""; ///< the default shortcut in portable text; empty for none
    const char* icon = ""; ///< the themed icon; empty for none
    // When this is set, buildActions makes a dialog action and ignores `command`. "User
    // Dictionary..." leaves it empty and opens its dialog from a command instead, so it is not
    // tied to an active document.
    const char* dialogId = ""; ///< the dialog it opens; empty for a command
    // A plain function pointer, so the lambdas in the table can't capture anything and get the
    // window as their argument. That lets one table serve any window.
    void (*command)(MainWindow& window) = nullptr; ///< the command; null for a dialog
    unsigned flags = 0;
    const char* submenu = ""; ///< the submenu's title with its mnemonic; empty for none
};

/// The settings key of the manual's address; without one, the manual on the maker's site.
const QString kManualAddressKey = QStringLiteral("help/manualAddress");
// Must expand to a string literal, since it initializes a char array. showHelp falls back to it
// when the setting holds no usable web address.
constexpr char kDefaultManualAddress[] = QV_MANUAL_ADDRESS;
/// Commands that leave a gesture in progress on the canvas alone: they do not touch the document.
constexpr const char* kNoCommitIds[] = { "app.saveWorkspace", "app.resetWorkspace", "app.deleteWorkspace",
    "app.dynamicSpelling", "app.shortcuts", "app.help", "app.checkUpdates", "app.about" };
// leavesGestureAlone matches this prefix, so a panel toggle needs no entry in kNoCommitIds.
constexpr char kPanelTogglePrefix[] = "app.panel.";
/// The dynamic property naming the dialog an action opens.
constexpr char kDialogIdProperty[] = "sv.dialogId";

/// Undoes or redoes a step of the active document; nothing without one.
void stepActiveDocument(MainWindow& window, bool (services::OpenDocument::*step)())
{
    // The undo and redo rows carry no NeedsDocument flag; updateUndoRedoActions sets their state
    // separately, so the command checks for a document itself.
    if (services::OpenDocument* document = window.activeDocument())
        (document->*step)();
}

// Only marks the text for the translation tools and leaves the string as it is. The lookup happens
// in buildActions through tr(), whose context is the class, so the name given here must stay equal
// to the class's qualified name.
#define QV_TEXT(text) QT_TRANSLATE_NOOP("qv::ui::MainWindow", text)

/// Every application action in creation order, which is also menu order.
const QList<AppActionRow>& appActionRows()
{
    using W = MainWindow;
    // Built on the first call and then shared. Rows are filled by position: `{ "File" }` leaves
    // `id` null and so is a separator, while a trailing separator must spell out the fields before
    // `flags` to reach it. A new field belongs at the end of the struct, or the values in the
    // existing rows shift.
    static const QList<AppActionRow> rows = {
        // File
        { "File", "app.new", QV_TEXT("&New Document..."), "Ctrl+N", "", "", [](W& w) { w.newDocument(); } },
        { "File", "app.open", QV_TEXT("&Open..."), "Ctrl+O", "folder-open", "", [](W& w) { w.openFile(); } },
        { "File" },
        { "File", "app.close", QV_TEXT("&Close"), "Ctrl+W", "", "", [](W& w) { w.closeDocument(); }, NeedsDocument },
        { "File", "app.closeAll", QV_TEXT("Close A&ll"), "Ctrl+Shift+W", "", "", [](W& w) { w.closeAllDocuments(); },
            NeedsDocument },
        { "File", "app.save", QV_TEXT("&Save"), "Ctrl+S", "save", "", [](W& w) { w.saveDocument(); }, NeedsDocument },
        { "File", "app.saveAs", QV_TEXT("Save &As..."), "Ctrl+Shift+S", "", "", [](W& w) { w.saveDocumentAs(); },
            NeedsDocument },
        { "File", "app.saveCopy", QV_TEXT("Save a Cop&y..."), "Ctrl+Alt+S", "", "", [](W& w) { w.saveDocumentCopy(); },
            NeedsDocument },
        { "File", "app.revert", QV_TEXT("Re&vert"), "", "", "", [](W& w) { w.revertDocument(); } },
        { "File" },
        { "File", "app.place", QV_TEXT("&Place..."), "Ctrl+D", "import", "place" },
        { "File" },
        { "File", "app.export", QV_TEXT("&Export..."), "Ctrl+E", "export", "export" },
        { "File" },
        { "File", "app.documentSetup", QV_TEXT("Document Set&up..."), "Ctrl+Alt+P", "", "documentSetup" },
        { "File" },
        { "File", "app.print", QV_TEXT("P&rint..."), "Ctrl+P", "print", "print" },
        { "File", "app.package", QV_TEXT("Pac&kage..."), "Ctrl+Alt+Shift+P", "", "package" },
        { "File", nullptr, "", "", "", "", nullptr, Trailing },
        { "File", "app.exit", QV_TEXT("E&xit"), "Ctrl+Q", "", "", [](W& w) { w.close(); }, Trailing },
        // Edit
        { "Edit", "app.undo", QV_TEXT("&Undo"), "Ctrl+Z", "undo", "",
            [](W& w) { stepActiveDocument(w, &services::OpenDocument::undo); } },
        { "Edit", "app.redo", QV_TEXT("&Redo"), "Ctrl+Shift+Z", "redo", "",
            [](W& w) { stepActiveDocument(w, &services::OpenDocument::redo); } },
        { "Edit" },
        { "Edit", nullptr, "", "", "", "", nullptr, Trailing },
        { "Edit", "app.findChange", QV_TEXT("&Find/Change..."), "Ctrl+F", "search", "findChange", nullptr, Trailing },
        { "Edit", "app.checkSpelling", QV_TEXT("&Check Spelling..."), "Ctrl+I", "", "checkSpelling", nullptr, Trailing,
            QV_TEXT("&Spelling") },
        { "Edit", "app.dynamicSpelling", QV_TEXT("&Dynamic Spelling"), "", "", "",
            [](W& w) { w.preferences()->setDynamicSpelling(w.findAction(QStringLiteral("app.dynamicSpelling"))->isChecked()); },
            Trailing | Checkable, QV_TEXT("&Spelling") },
        { "Edit", "app.dictionary", QV_TEXT("User &Dictionary..."), "", "", "",
            [](W& w) { w.openDialog(QStringLiteral("dictionary")); }, Trailing, QV_TEXT("&Spelling") },
        { "Edit", "app.hyphenationExceptions", QV_TEXT("&Hyphenation Exceptions..."), "", "", "hyphenationExceptions",
            nullptr, Trailing, QV_TEXT("&Spelling") },
        { "Edit", nullptr, "", "", "", "", nullptr, Trailing },
        { "Edit", "app.colorSettings", QV_TEXT("C&olor Settings..."), "", "", "colorSettings", nullptr, Trailing },
        { "Edit", "app.preferences", QV_TEXT("Pr&eferences..."), "Ctrl+K", "settings", "",
            [](W& w) { w.showPreferences(); }, Trailing },
        { "Edit", "app.shortcuts", QV_TEXT("&Keyboard Shortcuts..."), "", "", "", [](W& w) { w.showShortcutEditor(); },
            Trailing },
        // Layout
        { "Layout", "app.marginsAndColumns", QV_TEXT("&Margins and Columns..."), "", "", "marginsAndColumns" },
        { "Layout", "app.numberingAndSection", QV_TEXT("&Numbering && Section Options..."), "", "", "numberingAndSection" },
        { "Layout", "app.gridSettings", QV_TEXT("&Grid Settings..."), "", "", "gridSettings" },
        // Type
        { "Type", "app.findFont", QV_TEXT("Find &Font..."), "", "", "findFont" },
        { "Type" },
        { "Type", "app.textFrameOptions", QV_TEXT("Text Frame &Options..."), "", "", "textFrameOptions" },
        { "Type", "app.bulletsAndNumbering", QV_TEXT("&Bullets and Numbering..."), "", "", "bulletsAndNumbering" },
        { "Type", "app.hyperlink", QV_TEXT("&Hyperlink..."), "", "", "hyperlink" },
        { "Type", "app.underlineOptions", QV_TEXT("&Underline Options..."), "", "", "underlineOptions" },
        { "Type", "app.strikethroughOptions", QV_TEXT("&Strikethrough Options..."), "", "", "strikethroughOptions" },
        { "Type", "app.typeOnPathOptions", QV_TEXT("Type on a &Path Options..."), "", "", "typeOnPathOptions" },
        { "Type", "app.tabsOptions", QV_TEXT("Ta&bs Options..."), "", "", "tabsOptions" },
        { "Type", "app.footnoteOptions", QV_TEXT("Document Footnote Optio&ns..."), "", "", "footnoteOptions" },
        { "Type" },
        { "Type", "app.tableOfContents", QV_TEXT("&Table of Contents..."), "", "toc", "tableOfContents" },
        { "Type", "app.updateToc", QV_TEXT("&Update Table of Contents"), "", "", "",
            [](W& w) { w.updateTableOfContents(); }, NeedsDocument },
        // Table
        { "Table", "app.tableOptions", QV_TEXT("&Table Options..."), "", "", "tableOptions" },
        { "Table", "app.cellOptions", QV_TEXT("&Cell Options..."), "", "", "cellOptions" },
        // Object
        { "Object", "app.cornerOptions", QV_TEXT("&Corner Options..."), "", "", "cornerOptions" },
        // Window: the panel toggles ("app.panel." + id) follow, one for each dock.
        { "Window", "app.saveWorkspace", QV_TEXT("&New Workspace..."), "", "", "", [](W& w) { w.newWorkspace(); }, 0,
            QV_TEXT("Work&space") },
        { "Window", "app.resetWorkspace", QV_TEXT("&Reset Workspace"), "", "", "", [](W& w) { w.resetWorkspace(); }, 0,
            QV_TEXT("Work&space") },
        { "Window", "app.deleteWorkspace", QV_TEXT("&Delete Workspace..."), "", "", "",
            [](W& w) { w.promptDeleteWorkspace(); }, 0, QV_TEXT("Work&space") },
        { "Window", nullptr, "", "", "", "", nullptr, Trailing },
        { "Window", "app.nextDocument", QV_TEXT("Ne&xt Document"), "Ctrl+Tab", "", "", [](W& w) { w.cycleDocument(1); },
            Trailing | NeedsDocument },
        { "Window", "app.previousDocument", QV_TEXT("Pre&vious Document"), "Ctrl+Shift+Tab", "", "",
            [](W& w) { w.cycleDocument(-1); }, Trailing | NeedsDocument },
        // Help
        { "Help", "app.help", QV_TEXT("Sellevon &Documentation"), "F1", "", "", [](W& w) { w.showHelp(); } },
        { "Help" },
        { "Help", "app.checkUpdates", QV_TEXT("Check for &Updates..."), "", "", "", [](W& w) { w.checkForUpdates(); } },
        { "Help" },
        { "Help", "app.about", QV_TEXT("&About Quorvane Sellevon"), "", "", "", [](W& w) { w.showAbout(&w); } },
    };
    return rows;
}

#undef QV_TEXT

/// True for the commands that run without finishing a canvas gesture first.
bool leavesGestureAlone(const QString& id)
{
    if (id.startsWith(QLatin1String(kPanelTogglePrefix)))
        return true;
    // Exempt ids are compared whole, so renaming an action in the table means renaming it in
    // kNoCommitIds too; otherwise it silently starts to finish gestures.
    for (const char* exempt : kNoCommitIds) {
        if (id == QLatin1String(exempt))
            return true;
    }
    // Finishing the gesture is the default: a newly added command gets it unless it is listed as
    // exempt.
    return false;
}

} // namespace

// Creates an action owned by the window and records it twice: in actionPlacements, whose order is
// the menu order, and in actionsById for findAction. Ids must be unique, because the lookup goes
// by id alone.
QAction* MainWindow::makeAction(const QString& menu, const QString& id, const QString& text,
    const QKeySequence& shortcut, std::function<void()> trigger, bool trailing, const QString& submenu)
{
    auto* action = new QAction(text, this);
    action->setObjectName(id);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    // An empty std::function throws when called, so without a trigger nothing is connected.
    if (trigger) {
        // The id is captured along with the trigger because runAction decides by it whether to
        // finish a gesture. Qt flips a checkable action before emitting triggered, so a command
        // that reads isChecked() sees the new state.
        connect(action, &QAction::triggered, this, [this, id, trigger = std::move(trigger)] { runAction(id, trigger); });
    }
    d->actionPlacements.append(ActionPlacement { menu, submenu, action, trailing });
    d->actionsById.insert(id, action);
    return action;
}

QAction* MainWindow::addDialogAction(const QString& menu, const QString& id, const QString& text,
    const QString& dialogId, const QKeySequence& shortcut, bool trailing, const QString& submenu)
{
    // Going through makeAction means the dialog also opens by way of runAction, after a pending
    // gesture has been committed.
    QAction* action = makeAction(menu, id, text, shortcut, [this, dialogId] { openDialog(dialogId); }, trailing, submenu);
    action->setProperty(kDialogIdProperty, dialogId);
    // This is what ties each dialog action to an active document, with no NeedsDocument flag in
    // its row.
    d->documentActions.append(action);
    return action;
}

void MainWindow::addMenuSeparator(const QString& menu, bool trailing, const QString& submenu)
{
    // A separator is a placement with a null action, which anyone walking actionPlacements() has
    // to expect. It has no id and can't be found by findAction.
    d->actionPlacements.append(ActionPlacement { menu, submenu, nullptr, trailing });
}

// Turns the table into actions, adds the panel toggles, then looks up the few actions that need
// further wiring. The lookups must come after the loop that registers the ids.
void MainWindow::buildActions()
{
    for (const AppActionRow& row : appActionRows()) {
        const QString menu = QLatin1String(row.menu);
        const bool trailing = row.flags & Trailing;
        // The text fields are dereferenced without a null check, so a row may leave them empty but
        // never null; only `id` and `command` may be null.
        const QString submenu = *row.submenu ? tr(row.submenu) : QString();
        if (!row.id) {
            addMenuSeparator(menu, trailing, submenu);
            continue;
        }
        const QString id = QLatin1String(row.id);
        // Portable text reads the same in every interface language, so "Ctrl+Shift+Z" in the table
        // doesn't depend on the locale.
        const QKeySequence shortcut = QKeySequence::fromString(QLatin1String(row.shortcut), QKeySequence::PortableText);
        QAction* action = nullptr;
        if (*row.dialogId) {
            action = addDialogAction(menu, id, tr(row.text), QLatin1String(row.dialogId), shortcut, trailing, submenu);
        } else {
            std::function<void()> trigger;
            if (const auto command = row.command)
                trigger = [this, command] { command(*this); };
            action = makeAction(menu, id, tr(row.text), shortcut, std::move(trigger), trailing, submenu);
        }
        if (*row.icon)
            action->setIcon(Theme::icon(QLatin1String(row.icon)));
        action->setCheckable(row.flags & Checkable);
        // Dialog actions are already in the list; the check keeps a dialog row that also has the
        // flag from being entered twice.
        if ((row.flags & NeedsDocument) && !d->documentActions.contains(action))
            d->documentActions.append(action);
    }
    // Runs after the loop, so any placements it adds come behind those of the table.
    addPanelToggles();
    d->undoAction = findAction(QStringLiteral("app.undo"));
    d->redoAction = findAction(QStringLiteral("app.redo"));

    // Used below without a null check, so the table must keep a row with this id.
    QAction* spelling = findAction(QStringLiteral("app.dynamicSpelling"));
    // setChecked emits toggled but not triggered, so loading the stored value doesn't run the
    // command and write the preference back.
    spelling->setChecked(preferences()->dynamicSpelling());
    // Follows changes made elsewhere, too. The action is the connection's context, so the
    // connection ends with it.
    connect(preferences(), &services::Preferences::spellingChanged, spelling,
        [this, spelling] { spelling->setChecked(preferences()->dynamicSpelling()); });
}

QAction* MainWindow::findAction(const QString& id) const
{
    // Gives null for an unknown id.
    return d->actionsById.value(id);
}

QList<MainWindow::ActionPlacement> MainWindow::actionPlacements() const
{
    return d->actionPlacements;
}

void MainWindow::runAction(const QString& id, const std::function<void()>& trigger)
{
    // A drag still in progress on the canvas ends before Save, Export or a dialog sees the document.
    if (!leavesGestureAlone(id))
        commitPendingGesture();
    // Must stay last: the trigger has to see the document with the gesture already applied.
    trigger();
}

// Sets the enabled state from the current session and listens to nothing itself, so it has to be
// called again when the active document, its path, its modified state or the number of documents
// changes.
void MainWindow::updateDocumentActions()
{
    if (d->closing)
        return;
    services::OpenDocument* document = activeDocument();
    for (QAction* action : std::as_const(d->documentActions))
        action->setEnabled(document != nullptr);
    // Revert needs a file to go back to and changes to drop: a new document that was never saved
    // has an empty path and keeps it disabled.
    if (QAction* revert = findAction(QStringLiteral("app.revert")))
        revert->setEnabled(document && !document->filePath().isEmpty() && document->isModified());
    // Must follow the loop above. Next and previous are in documentActions as well, so with one
    // open document the loop enables them and this step disables them again.
    const bool several = d->session->documents().size() > 1;
    for (const char* id : { "app.nextDocument", "app.previousDocument" }) {
        if (QAction* action = findAction(QLatin1String(id)))
            action->setEnabled(several);
    }
}

void MainWindow::updateUndoRedoActions()
{
    if (d->closing || !d->undoAction || !d->redoAction)
        return;
    // The commands act on activeDocument(), so these states and labels fit them only while the
    // tracked document is the active one.
    services::OpenDocument* document = d->trackedDocument;
    const bool canUndo = document && document->canUndo();
    const bool canRedo = document && document->canRedo();
    d->undoAction->setEnabled(canUndo);
    d->redoAction->setEnabled(canRedo);
    // The step's label may hold an "&", which a menu would take for a mnemonic.
    d->undoAction->setText(canUndo ? tr("&Undo %1").arg(escapeMnemonics(document->undoText())) : tr("&Undo"));
    // With no step left the text returns to the bare command, so the name of an earlier step
    // doesn't linger in the menu.
    d->redoAction->setText(canRedo ? tr("&Redo %1").arg(escapeMnemonics(document->redoText())) : tr("&Redo"));
}

// Updates the table of contents whose story holds the text selection; when there is none, updates
// all of them.
void MainWindow::updateTableOfContents()
{
    services::OpenDocument* document = activeDocument();
    if (!document)
        return;
    services::TocService* tocs = document->tocService();
    // Holding the snapshot keeps this state alive for the whole function, so the story lookup and
    // the settings check below read the same data.
    const std::shared_ptr<const model::DocumentData> snapshot = document->document()->data();
    const core::Id story = document->selection()->text().story;
    // The service is asked only about a real story, and by its root story rather than the selected
    // one.
    const core::Id toc = story != core::kNoId ? tocs->tocForStory(snapshot->rootStory(story)) : core::kNoId;
    if (toc != core::kNoId) {
        const services::OpResult result = tocs->update(toc);
        if (result.ok)
            showHint(tr("Table of contents updated"));
        else
            showWarning(QStringLiteral("updateTocFailed"), tr("Update Table of Contents"),
                tr("The table of contents could not be updated."), result.message);
        // Returns after a failure as well, so a failed single update doesn't go on to update the
        // others.
        return;
    }
    // Tells a document without tables of contents apart from one where the update count is merely
    // zero.
    if (snapshot->settings.tocs.isEmpty()) {
        showHint(tr("This document has no table of contents yet"));
        return;
    }
    const int updated = tocs->updateAll();
    showHint(countText(updated, tr("1 table of contents updated"), tr("%1 tables of contents updated")));
}

void MainWindow::cycleDocument(int step)
{
    if (d->session->documents().size() <= 1 || !d->documentTabs)
        return;
    // Wrapping goes by the number of tabs, not of documents; the zero check below also keeps the
    // modulo from dividing by zero.
    const int count = d->documentTabs->count();
    if (count == 0)
        return;
    const int current = d->documentTabs->currentIndex();
    // In C++ the remainder of a negative number is negative, hence the added count and second
    // modulo. With 3 tabs, stepping back from tab 0 gives -1 % 3 = -1, then (3 - 1) % 3 = 2, the
    // last tab; stepping on from tab 2 gives 0.
    const int index = (count + (step + current) % count) % count;
    // The switch is made through the session, not by selecting the tab here; a tab without a
    // document is left alone.
    if (services::OpenDocument* document = documentForTab(index))
        d->session->setActiveDocument(document);
}

void MainWindow::showHelp()
{
    // The address is a setting, so that a site of the user's own can stand in; only a web address
    // is opened, never a file or a program.
    QUrl address(preferences()->value(kManualAddressKey).toString().trimmed(), QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    // An address typed without a scheme parses as a path with no host, so it falls back to the
    // default like an unset or malformed one.
    if (!address.isValid() || address.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        address = QUrl(QString::fromLatin1(kDefaultManualAddress));
    openUrl(address);
}

} // namespace qv::ui
