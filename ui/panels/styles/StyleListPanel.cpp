/*
 * Runs a dockable list of styles: it shows the rows a subclass builds, marks the style of the
 * current targets and turns clicks, menu entries, drags and in-place renames into edits. Two
 * pieces of state carry it: m_rows, the rows last built, and m_current, the style of the targets.
 * Document changes rebuild the rows where needed and then refresh the mark, while selection
 * changes refresh the mark alone. Each operation checks its own preconditions, calls a subclass
 * hook and then brings the list up to date. Subclasses must call buildUi before the list can show
 * anything.
 */
#include "ui/panels/styles/StyleListPanel.h"

#include "model/document/Document.h"
#include "model/operations/StyleListHelpers.h"
#include "model/snapshot/ChangeSet.h"
#include "model/snapshot/DocumentData.h"
#include "ui/panels/base/PanelChrome.h"
#include "ui/panels/base/PanelDialogs.h"
#include "ui/panels/base/PanelHooks.h"
#include "ui/panels/base/PanelSelection.h"
#include "ui/panels/styles/StyleListWidget.h"
#include "ui/widgets/state/UiState.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

// The list's smallest size: three rows and the width of a short name.
constexpr QSize kListMinimumSize(120, 66);
// The panel body's smallest size: the list, the separator and the button row.
constexpr QSize kContentMinimumSize(140, 98);
// The delete question's label wraps at no less than this width.
constexpr int kQuestionMinimumWidth = 320;
constexpr int kBoldWeight = 700;
constexpr int kNormalWeight = 400;

/// The flags of an ordinary row (renamed in place and dragged) and of a built-in one.
Qt::ItemFlags rowFlags(bool builtIn)
{
    // Without the editable and drag flags the view itself refuses to rename or drag a built-in
    // row.
    if (builtIn)
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled;
}

/// Sets item data only when it differs, so that an unchanged row repaints nothing.
void setItemData(QListWidgetItem* item, int role, const QVariant& value)
{
    if (item->data(role) != value)
        item->setData(role, value);
}

} // namespace

StyleListPanel::StyleListPanel(const QString& id, const QString& title, const QKeySequence& shortcut, QObject* parent)
    : PanelBase(id, title, shortcut, parent, Qt::RightDockWidgetArea)
{
}

QString StyleListPanel::copyName(const QString& name)
{
    // Strips the brackets that enclose a whole name, so "[Basic Text Frame]" gives "Basic Text
    // Frame copy" while "Body" gives "Body copy".
    QString bare = name;
    if (bare.size() >= 2 && bare.startsWith(QLatin1Char('[')) && bare.endsWith(QLatin1Char(']')))
        bare = bare.mid(1, bare.size() - 2);
    return tr("%1 copy").arg(bare);
}

QString StyleListPanel::deleteQuestion(const QStringList& names)
{
    if (names.size() == 1)
        return tr("The style \"%1\" is in use. Replace it with:").arg(names.constFirst());
    QStringList quoted;
    // Only the first namedInQuestion names are spelled out, to keep the question short however
    // many styles are selected.
    for (const QString& name : names.mid(0, namedInQuestion))
        quoted.append(QStringLiteral("\"%1\"").arg(name));
    const QString list = quoted.join(QStringLiteral(", "));
    if (names.size() <= namedInQuestion)
        return tr("The styles %1 are in use. Replace them with:").arg(list);
    // tr fills %n with the number of names left out and picks the plural form; arg then fills %1
    // with the quoted list. Two names beyond the limit read as "and 2 more".
    return tr("The styles %1 and %n more are in use. Replace them with:", nullptr, int(names.size() - namedInQuestion))
        .arg(list);
}

// ---- building ----

void StyleListPanel::buildUi(const Texts& texts)
{
    // Stored first, because the menu entries and the button row built below take their wording
    // from m_texts.
    m_texts = texts;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_list = new StyleListWidget(content);
    m_list->setObjectName(id() + QStringLiteral("List"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    m_list->setUniformItemSizes(true);
    m_list->setTextElideMode(Qt::ElideRight);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setDragEnabled(true);
    m_list->setAcceptDrops(true);
    m_list->setDropIndicatorShown(true);
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setMinimumSize(kListMinimumSize);
    auto* delegate = new StyleListRenameDelegate(m_list);
    m_list->setItemDelegate(delegate);
    layout->addWidget(m_list, 1);
    layout->addWidget(makePanelSeparator(content));

    // Makes the actions before anything uses them: placeInMenu needs the new and redefine actions
    // right away, and updateActions uses almost all of them without a null test.
    addFlyoutEntries();
    placeInMenu(m_texts.menuName, m_texts.menuSection, m_newAction);
    placeInMenu(m_texts.menuName, m_texts.menuSection, m_redefineAction);
    layout->addWidget(makeButtonRow(content));

    connectList();
    // Queued, so that the rename runs after the delegate has handed control back to the view.
    // renameStyle reloads the rows, which can take out or delete items that the view is still
    // working with.
    connect(delegate, &StyleListRenameDelegate::renamed, this,
        [this](quint64 styleId, const QString& name) { renameStyle(styleId, name); }, Qt::QueuedConnection);

    setWidget(content);
    content->setMinimumSize(kContentMinimumSize);
}

void StyleListPanel::addFlyoutEntries()
{
    m_newAction = addFlyoutAction(QStringLiteral("newStyle"), m_texts.newStyleText, [this] { newStyle(); });
    // Alt-click on New opens the options dialog, but many window managers take Alt+click for
    // themselves: the menu offers the same.
    m_newWithOptionsAction = addFlyoutAction(
        QStringLiteral("newStyleWithOptions"), tr("New Style with Options..."), [this] { openStyleOptions(0); });
    // The entry acts on a single selected style; with none or several selected it does nothing.
    m_duplicateAction = addFlyoutAction(QStringLiteral("duplicateStyle"), tr("Duplicate Style"), [this] {
        const QList<quint64> ids = selectedStyleIds();
        if (ids.size() == 1)
            duplicateStyle(ids.constFirst());
    });
    m_deleteAction = addFlyoutAction(
        QStringLiteral("deleteStyle"), tr("Delete Style..."), [this] { deleteStyles(selectedStyleIds()); });
    m_renameAction = addFlyoutAction(QStringLiteral("renameStyle"), tr("Rename"), [this] {
        const Row* row = selectedRow();
        QListWidgetItem* item = row ? itemForStyle(row->id) : nullptr;
        if (!document() || !row || row->builtIn || !item)
            return;
        // Makes the row current without touching the selection, then opens the editor in place.
        // The typed name comes back through the delegate's renamed signal, not from here.
        m_list->setCurrentItem(item, QItemSelectionModel::NoUpdate);
        m_list->editItem(item);
    });
    addFlyoutSeparator();
    m_applyClearingAction = addFlyoutAction(QStringLiteral("applyClearingOverrides"), tr("Apply, Clearing Overrides"),
        [this] { applySelectedClearingOverrides(); });
    m_redefineAction = addFlyoutAction(QStringLiteral("redefineStyle"), tr("Redefine Style"), [this] {
        // value_or(0) folds two cases into one: a mixed selection, which has no value, and
        // "[None]", which is 0. Neither names a style that could be redefined, so past this test
        // the optional is known to hold a value.
        if (document() && m_current.hasTarget && m_current.style.value_or(0) != 0) {
            doRedefine(*m_current.style);
            refresh();
        }
    });
    m_optionsAction = addFlyoutAction(QStringLiteral("styleOptions"), tr("Style Options..."), [this] {
        const QList<quint64> ids = selectedStyleIds();
        if (ids.size() == 1 && ids.constFirst() != 0)
            openStyleOptions(ids.constFirst());
    });
    addFlyoutSeparator();
    m_clearAction = addFlyoutAction(QStringLiteral("clearOverrides"), tr("Clear Overrides"), [this] { clearTargetOverrides(); });
    m_breakLinkAction = addFlyoutAction(QStringLiteral("breakLink"), tr("Break Link to Style"), [this] {
        if (document() && m_current.hasTarget) {
            doBreakLink();
            // Forces a reselect, so that the highlighted row follows the targets to the style they
            // have now.
            updateCurrentStyle(true);
        }
    });
    addFlyoutSeparator();
    m_loadAction = addFlyoutAction(
        QStringLiteral("loadStyles"), m_texts.loadStylesText, [this] { openLoadStyles(m_texts.loadStylesKind); });
    // The entry exists only for panels that ask for it, which is why updateActions tests this
    // pointer before using it.
    if (m_texts.offerLoadAll) {
        m_loadAllAction = addFlyoutAction(QStringLiteral("loadAllStyles"), tr("Load All Text Styles..."),
            [this] { openLoadStyles(QStringLiteral("all")); });
    }
    addFlyoutSeparator();
    m_selectUnusedAction = addFlyoutAction(QStringLiteral("selectAllUnused"), tr("Select All Unused"), [this] { selectAllUnused(); });
}

QWidget* StyleListPanel::makeButtonRow(QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);
    m_clearButton = makePanelToolButton(QStringLiteral("reset"), tr("Clear overrides"), id() + QStringLiteral("ClearOverrides"), row);
    m_newButton = makePanelToolButton(QStringLiteral("plus"), tr("%1 (Alt-click: with the options dialog)").arg(m_texts.newStyleText),
        id() + QStringLiteral("New"), row);
    m_deleteButton = makePanelToolButton(QStringLiteral("trash"), tr("Delete selected styles"), id() + QStringLiteral("Delete"), row);
    m_flyoutButton = createFlyoutButton(row);
    layout->addWidget(m_clearButton);
    layout->addStretch(1);
    layout->addWidget(m_newButton);
    layout->addWidget(m_deleteButton);
    layout->addWidget(m_flyoutButton);

    connect(m_clearButton, &QToolButton::clicked, this, [this] { clearTargetOverrides(); });
    connect(m_newButton, &QToolButton::clicked, this, [this] {
        // The clicked signal carries no modifiers, so the Alt key is read from the application
        // while the click is being handled.
        if (QApplication::keyboardModifiers().testFlag(Qt::AltModifier))
            openStyleOptions(0);
        else
            newStyle();
    });
    connect(m_deleteButton, &QToolButton::clicked, this, [this] { deleteStyles(selectedStyleIds()); });
    return row;
}

void StyleListPanel::connectList()
{
    connect(m_list, &StyleListWidget::styleClicked, this, [this](quint64 styleId, Qt::KeyboardModifiers modifiers) {
        if (!document() || !rowOf(styleId))
            return;
        // With targets, a click applies the style and the list then reselects whatever style the
        // targets ended up with. Without targets nothing is applied, and passing false leaves the
        // user's own row selection alone, so that styles can be picked for deletion or
        // duplication.
        if (m_current.hasTarget)
            doApply(styleId, modifiers);
        updateCurrentStyle(m_current.hasTarget);
    });
    connect(m_list, &StyleListWidget::styleDoubleClicked, this, [this](quint64 styleId) {
        if (styleId != 0 && document())
            openStyleOptions(styleId);
    });
    connect(m_list, &StyleListWidget::deleteRequested, this, [this] { deleteStyles(selectedStyleIds()); });
    // Queued for the same reason as the rename: the drop handling in the view has to finish before
    // dropStyles rebuilds the rows.
    connect(m_list, &StyleListWidget::stylesDropped, this,
        [this](const QList<quint64>& ids, int row) { dropStyles(ids, row); }, Qt::QueuedConnection);
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        // Selection changes made by the panel's own code are ignored here; those paths call
        // updateActions themselves once the list is consistent again.
        if (!m_updating)
            updateActions();
    });
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (QMenu* menu = flyoutMenu())
            execPanelMenu(menu, m_list->viewport()->mapToGlobal(pos));
    });
}

// ---- the base's hooks ----

void StyleListPanel::documentBound()
{
    // Forgets the style of the previous document, so that the next update compares against an
    // empty state rather than against targets that no longer apply.
    m_current = CurrentStyle();
}

void StyleListPanel::refresh()
{
    // The hooks can only work on the list once buildUi has made it, so they return early until
    // then.
    if (!m_list)
        return;
    reloadRows();
    updateCurrentStyle(false);
}

void StyleListPanel::documentChanged(const model::ChangeSet& change)
{
    if (!m_list)
        return;
    // The rows are rebuilt only when styles or their order changed or the whole document was
    // reset. The mark is refreshed on every change, since an edit to an object can alter its style
    // or overrides without touching the list.
    if (change.kind == model::ChangeSet::reset || touchesStyles(change) || change.styleOrder)
        reloadRows();
    updateCurrentStyle(false);
}

void StyleListPanel::selectionChanged()
{
    if (m_list)
        updateCurrentStyle(true);
}

bool StyleListPanel::showsOverrideMark(const CurrentStyle& current) const
{
    // By default a mixed selection shows no mark, because there is no single row to put it on.
    return current.style.has_value() && current.hasOverrides;
}

quint64 StyleListPanel::defaultReplacement() const
{
    return 0;
}

// ---- the list ----

void StyleListPanel::reloadRows()
{
    const std::shared_ptr<const model::DocumentData> data = documentData();
    // Replaces m_rows, so a Row pointer obtained earlier from rowOf or selectedRow must not be
    // used after this call.
    m_rows = data ? buildRows(*data) : QList<Row>();
    m_updating = true;
    QSet<quint64> wanted;
    for (const Row& row : std::as_const(m_rows))
        wanted.insert(row.id);
    // Removes items whose style is gone. It counts down because taking an item shifts the ones
    // after it, and takeItem hands over ownership, so the item has to be deleted here.
    for (int i = m_list->count() - 1; i >= 0; --i) {
        if (!wanted.contains(styleIdOf(m_list->item(i))))
            delete m_list->takeItem(i);
    }
    // Turns the old item order into the new one with few moves; items before i already match
    // m_rows. With items 1, 2, 3, 4 and rows 3, 1, 2, 4, step 0 finds 3 further down and moves it
    // to the front, after which the other rows match and stay where they are. Items left in place
    // keep their selection.
    for (int i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows.at(i);
        QListWidgetItem* item = m_list->item(i);
        if (!item || styleIdOf(item) != row.id) {
            item = nullptr;
            for (int j = i + 1; j < m_list->count(); ++j) {
                if (styleIdOf(m_list->item(j)) == row.id) {
                    item = m_list->takeItem(j);
                    break;
                }
            }
            if (!item) {
                item = new QListWidgetItem;
                item->setData(styleIdRole, QVariant::fromValue(row.id));
            }
            m_list->insertItem(i, item);
        }
        // The plain name goes into its own role and not into the visible text. updateCurrentStyle
        // composes that text, so it has to run after each reload or a new item would stay blank.
        setItemData(item, styleNameRole, row.name);
        setItemData(item, Qt::ToolTipRole, row.toolTip);
        if (item->flags() != rowFlags(row.builtIn))
            item->setFlags(rowFlags(row.builtIn));
    }
    // By now each row has its item in place, so whatever is left over at the end is surplus and is
    // deleted.
    while (m_list->count() > m_rows.size())
        delete m_list->takeItem(m_list->count() - 1);
    m_updating = false;
}

void StyleListPanel::updateCurrentStyle(bool reselect)
{
    const std::shared_ptr<const model::DocumentData> data = documentData();
    const CurrentStyle fresh = data ? currentStyle(*data) : CurrentStyle();
    // Compared with the old state before it is overwritten: a change of target, style or overrides
    // updates the row selection even when the caller did not ask for it.
    const bool changed = fresh.hasTarget != m_current.hasTarget || fresh.style != m_current.style
        || fresh.hasOverrides != m_current.hasOverrides;
    m_current = fresh;
    const bool mark = m_current.hasTarget && showsOverrideMark(m_current);

    m_updating = true;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        // The has-a-value test guards the dereference. With a mixed selection no row is bold,
        // while targets without a style make the "[None]" row bold.
        const bool bold = m_current.hasTarget && m_current.style && styleIdOf(item) == *m_current.style;
        QString text = item->data(styleNameRole).toString();
        // The plus sign is added to the visible text only. "Body" shows as "Body+", and since the
        // text is composed from the stored name each time, the signs cannot pile up.
        if (bold && mark)
            text += QLatin1Char('+');
        if (item->text() != text)
            item->setText(text);
        // Starts from the list's own font, so that items follow a changed list font and differ
        // from it only in weight.
        QFont font = m_list->font();
        font.setWeight(QFont::Weight(bold ? kBoldWeight : kNormalWeight));
        if (item->font() != font)
            item->setFont(font);
    }
    // Lowered before selectStyles is called, because that method uses the same flag and leaves it
    // false.
    m_updating = false;

    // Selects the row of the current style if there is one. Otherwise the selection is cleared
    // when the targets are mixed or the caller asked for a reselect. When the targets merely
    // vanished in a document change, the rows the user had selected stay selected.
    if (reselect || changed) {
        if (m_current.hasTarget && m_current.style && itemForStyle(*m_current.style))
            selectStyle(*m_current.style);
        else if (m_current.hasTarget || reselect)
            selectStyles({});
    }
    // Also needed when no selection was set above, since the overrides or the document's state may
    // still have changed what is allowed.
    updateActions();
}

void StyleListPanel::updateActions()
{
    model::Document* doc = document();
    const bool bound = doc != nullptr;
    const bool writable = bound && !doc->isReadOnly();
    const Row* single = selectedRow();
    bool deletable = false;
    // One ordinary style among the selected rows is enough to enable deletion; deleteStyles leaves
    // out the built-in ones.
    for (const quint64 styleId : selectedStyleIds()) {
        const Row* row = rowOf(styleId);
        deletable = deletable || (row && !row->builtIn);
    }
    const bool redefinable = m_current.hasTarget && m_current.style.value_or(0) != 0;

    if (QWidget* content = contentWidget())
        content->setEnabled(bound);
    m_newAction->setEnabled(writable);
    m_newButton->setEnabled(writable);
    m_newWithOptionsAction->setEnabled(writable);
    // A built-in style may be duplicated, unlike renamed or deleted. Only "[None]", id 0, has
    // nothing to copy.
    m_duplicateAction->setEnabled(writable && single && single->id != 0);
    m_deleteAction->setEnabled(writable && deletable);
    m_deleteButton->setEnabled(writable && deletable);
    m_renameAction->setEnabled(writable && single && !single->builtIn);
    m_applyClearingAction->setEnabled(writable && single && m_current.hasTarget);
    m_redefineAction->setEnabled(writable && redefinable && m_current.hasOverrides);
    // Needs a bound document but not a writable one, so the options can be opened in a read-only
    // document too.
    m_optionsAction->setEnabled(bound && single && single->id != 0);
    const bool clearable = writable && m_current.hasTarget && m_current.hasOverrides;
    m_clearAction->setEnabled(clearable);
    m_clearButton->setEnabled(clearable);
    // Compares with an optional holding 0, so a mixed selection, which is empty, counts as
    // different and keeps the entry enabled: at least one of its targets has a style to break
    // from.
    m_breakLinkAction->setEnabled(writable && m_current.hasTarget && m_current.style != std::optional<quint64>(0));
    m_loadAction->setEnabled(writable);
    if (m_loadAllAction)
        m_loadAllAction->setEnabled(writable);
    m_selectUnusedAction->setEnabled(bound);
}

QList<quint64> StyleListPanel::selectedStyleIds() const
{
    // Collects the ids from top to bottom, not in the order they were clicked, so that moving
    // several styles keeps their relative order.
    QList<quint64> ids;
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->isSelected())
            ids.append(styleIdOf(m_list->item(i)));
    }
    return ids;
}

void StyleListPanel::selectStyles(const QList<quint64>& ids)
{
    // Holds back the per-change updates while the rows are switched, then updates the actions once
    // at the end. The flag is a plain bool and not a counter, so this must not be called from
    // inside another section that relies on it.
    m_updating = true;
    m_list->clearSelection();
    QListWidgetItem* first = nullptr;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        if (!ids.contains(styleIdOf(item)))
            continue;
        item->setSelected(true);
        if (!first)
            first = item;
    }
    if (first) {
        // NoUpdate matters here: setting the current item normally selects it alone, which would
        // undo a selection of several rows.
        m_list->setCurrentItem(first, QItemSelectionModel::NoUpdate);
        m_list->scrollToItem(first, QAbstractItemView::EnsureVisible);
    } else {
        m_list->setCurrentItem(nullptr, QItemSelectionModel::NoUpdate);
    }
    m_updating = false;
    updateActions();
}

QListWidgetItem* StyleListPanel::itemForStyle(quint64 styleId) const
{
    for (int i = 0; i < m_list->count(); ++i) {
        if (styleIdOf(m_list->item(i)) == styleId)
            return m_list->item(i);
    }
    return nullptr;
}

const StyleListPanel::Row* StyleListPanel::rowOf(quint64 styleId) const
{
    for (const Row& row : m_rows) {
        // The pointer refers into m_rows and is valid only until the next reload. Null means the
        // style is not in the list.
        if (row.id == styleId)
            return &row;
    }
    return nullptr;
}

const StyleListPanel::Row* StyleListPanel::selectedRow() const
{
    const QList<quint64> ids = selectedStyleIds();
    return ids.size() == 1 ? rowOf(ids.constFirst()) : nullptr;
}

// ---- operations ----

quint64 StyleListPanel::newStyle()
{
    if (!document())
        return 0;
    // doNew opens its own transaction, unlike doDuplicate, which is handed a document inside one.
    // The list is refreshed before the lookup, as the new style has no item until then.
    const quint64 made = doNew();
    refresh();
    if (made != 0 && itemForStyle(made))
        selectStyle(made);
    return made;
}

void StyleListPanel::applySelectedClearingOverrides()
{
    const Row* row = selectedRow();
    if (!document() || !row || !m_current.hasTarget)
        return;
    // Alt is the signal that doApply reads as "clear overrides", so this reaches the same path as
    // an Alt-click on the row.
    doApply(row->id, Qt::AltModifier);
    updateCurrentStyle(true);
}

quint64 StyleListPanel::duplicateStyle(quint64 styleId)
{
    if (!document() || styleId == 0 || !rowOf(styleId))
        return 0;
    quint64 copy = 0;
    editInTransaction(tr("Duplicate Style"), [&](model::Document& doc) { copy = doDuplicate(doc, styleId); });
    refresh();
    if (copy != 0 && itemForStyle(copy))
        selectStyle(copy);
    return copy;
}

QString StyleListPanel::renameStyle(quint64 styleId, const QString& name)
{
    const Row* row = rowOf(styleId);
    const QString trimmed = name.trimmed();
    model::Document* doc = document();
    if (!doc || !row || row->builtIn || trimmed.isEmpty())
        return QString();
    // An unchanged name counts as success without an edit, so confirming "Body " for the style
    // "Body" leaves the document untouched.
    if (trimmed == row->name)
        return trimmed;
    // The name actually given may differ from the typed one if that is taken, so the caller gets
    // back the unique name and not its own input.
    const QString unique = doc->uniqueStyleName(model::StyleKind(styleKind()), trimmed);
    bool ok = false;
    editInTransaction(tr("Rename Style"), [&](model::Document& d) { ok = doRename(d, styleId, unique); });
    // Fetched straight after the edit and before refresh, so that the message shown belongs to
    // this rename.
    const QString refusal = doc->lastError();
    refresh();
    if (ok)
        return unique;
    showHint(refusal);
    return QString();
}

void StyleListPanel::deleteStyles(const QList<quint64>& ids)
{
    const std::shared_ptr<const model::DocumentData> data = documentData();
    if (!data)
        return;
    QList<quint64> victims;
    QStringList usedNames;
    for (const quint64 styleId : ids) {
        const Row* row = rowOf(styleId);
        // Unknown, built-in and repeated ids are dropped here, so the question, the transaction
        // title and the edit all work from the same clean list.
        if (!row || row->builtIn || victims.contains(styleId))
            continue;
        victims.append(styleId);
        if (isStyleUsed(*data, styleId, false))
            usedNames.append(row->name);
    }
    if (victims.isEmpty())
        return;
    quint64 replacement = defaultReplacement();
    bool preserve = false;
    // The question is asked only when a style is in use; otherwise the default replacement is
    // passed along. Cancelling deletes nothing, not even the unused styles in the selection.
    if (!usedNames.isEmpty() && !askReplacement(usedNames, victims, &replacement, &preserve))
        return;
    // All deletions share one transaction, and every victim gets the same replacement and
    // formatting choice.
    editInTransaction(victims.size() == 1 ? tr("Delete Style") : tr("Delete Styles"), [&](model::Document& doc) {
        for (const quint64 styleId : std::as_const(victims))
            doDelete(doc, styleId, replacement, preserve);
    });
    refresh();
}

bool StyleListPanel::askReplacement(
    const QStringList& usedNames, const QList<quint64>& victims, quint64* replacement, bool* preserve)
{
    QDialog dialog(dialogParent());
    QVBoxLayout* layout = initPanelDialog(&dialog, QStringLiteral("deleteStyleDialog"), tr("Delete Style"));
    auto* question = new QLabel(deleteQuestion(usedNames), &dialog);
    question->setWordWrap(true);
    question->setMinimumWidth(kQuestionMinimumWidth);
    layout->addWidget(question);
    auto* choice = new QComboBox(&dialog);
    choice->setObjectName(QStringLiteral("deleteStyleReplacement"));
    choice->addItem(m_texts.noneText, QVariant::fromValue(quint64(0)));
    // Styles about to be deleted are not offered, since a replacement must outlive the deletion.
    // Row 0 is skipped because "[None]" was already added as the first entry.
    for (const Row& row : std::as_const(m_rows)) {
        if (row.id != 0 && !victims.contains(row.id))
            choice->addItem(row.name, QVariant::fromValue(row.id));
    }
    // findData returns -1 when the default replacement is itself being deleted, and max then falls
    // back to entry 0, "[None]".
    choice->setCurrentIndex(std::max(0, choice->findData(QVariant::fromValue(defaultReplacement()))));
    layout->addWidget(choice);
    auto* keep = new QCheckBox(tr("Preserve Formatting"), &dialog);
    keep->setObjectName(QStringLiteral("deleteStylePreserve"));
    keep->setToolTip(tr("Text and objects keep their look as local formatting"));
    layout->addWidget(keep);
    addDialogButtons(&dialog, layout);
    // The output parameters are written only after the dialog is accepted, so a cancelled question
    // leaves the caller's values as they were.
    if (execPanelDialog(&dialog) != QDialog::Accepted)
        return false;
    *replacement = choice->currentData().toULongLong();
    *preserve = keep->isChecked();
    return true;
}

bool StyleListPanel::moveStylesBefore(const QList<quint64>& ids, quint64 before)
{
    if (!document())
        return false;
    QList<quint64> moving;
    for (const quint64 styleId : ids) {
        const Row* row = rowOf(styleId);
        // The target style itself is left out, as it cannot be placed before itself, and repeated
        // ids are moved once.
        if (row && !row->builtIn && styleId != before && !moving.contains(styleId))
            moving.append(styleId);
    }
    if (moving.isEmpty())
        return false;
    // Saved because reloading takes moved items out of the list and puts them back, which loses
    // their selection.
    const QList<quint64> saved = selectedStyleIds();
    const bool ok = editInTransaction(moving.size() == 1 ? tr("Move Style") : tr("Move Styles"), [&](model::Document& doc) {
        // Each style goes directly before the same target, so list order is kept: moving 4 and
        // then 5 before 9 ends as 4, 5, 9.
        for (const quint64 styleId : std::as_const(moving))
            doMove(doc, styleId, before);
    });
    refresh();
    selectStyles(saved);
    return ok;
}

void StyleListPanel::dropStyles(const QList<quint64>& ids, int row)
{
    quint64 before = 0;
    // Looks from the drop row downwards for the first style that is neither built in nor being
    // dragged. With rows 0, 6, 7, 8, 9, where the first three are built in, dropping 8 on row 0
    // passes over those and 8 itself and gives 9. A negative row is treated as the top, and before
    // stays 0 when no such style follows.
    for (int i = std::max(row, 0); i < m_rows.size(); ++i) {
        const Row& candidate = m_rows.at(i);
        if (!candidate.builtIn && !ids.contains(candidate.id)) {
            before = candidate.id;
            break;
        }
    }
    moveStylesBefore(ids, before);
}

void StyleListPanel::openStyleOptions(quint64 styleId)
{
    if (!document())
        return;
    // The id travels to the dialog through this property, so it has to be set before the dialog is
    // opened. An id of 0 is what the "with options" commands pass for a new style.
    setStateProperty(context().uiState, "qv.styleOptionsId", QVariant::fromValue(styleId));
    openDialog(m_texts.optionsDialogId);
}

void StyleListPanel::openLoadStyles(const QString& kind)
{
    if (!document())
        return;
    setStateProperty(context().uiState, "qv.loadStylesKind", kind);
    openDialog(QStringLiteral("loadStyles"));
}

void StyleListPanel::selectAllUnused()
{
    const std::shared_ptr<const model::DocumentData> data = documentData();
    if (!data)
        return;
    QList<quint64> unused;
    for (const Row& row : std::as_const(m_rows)) {
        // Asks with derived styles counted, unlike the delete question, which looks at direct use
        // only. Built-in rows are left out because they cannot be deleted.
        if (!row.builtIn && !isStyleUsed(*data, row.id, true))
            unused.append(row.id);
    }
    // An empty result is passed on as well and clears the selection, which shows that there is no
    // unused style.
    selectStyles(unused);
}

void StyleListPanel::clearTargetOverrides()
{
    // Shared by the button and the menu entry, so the check for a document and a target is made
    // here once.
    if (!document() || !m_current.hasTarget)
        return;
    doClearOverrides();
    refresh();
}

} // namespace qv::ui
