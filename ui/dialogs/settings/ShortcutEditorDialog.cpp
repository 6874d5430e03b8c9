/*
 * Edits command keys on `pending`, a hash from command id to key that is filled once from the
 * registry's actions, and draws changes into the tree through `rows`, which finds a command's item
 * by its id. The search field hides rows, a selection loads the key editor, and the buttons lead
 * to assignShortcut, where clashes between commands are settled; Reset All writes the defaults
 * straight into the hash. The registry is only read until OK, when applyChanges hands over the
 * differences and saves them.
 */
#include "ui/dialogs/settings/ShortcutEditorDialog.h"

#include "ui/contracts/ShortcutRegistry.h"
#include "ui/contracts/StyleShortcuts.h"
#include "ui/widgets/containers/SearchField.h"
#include "ui/widgets/theme/Theme.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

/// The dialog's first size.
constexpr QSize kShortcutEditorSize(760, 600);
/// Where a command row keeps its id.
constexpr int kShortcutIdRole = Qt::UserRole + 1;
/// Separates the sections of a command's text path.
const QString kShortcutPathSeparator = QStringLiteral(" > ");
/// The columns of the tree.
enum ShortcutColumn { commandColumn = 0, shortcutColumn = 1, defaultColumn = 2 };

// The keys as the platform writes them, so that Ctrl+S reads as ⌘S on macOS. The search sees the
// same spelling, since it looks at the text of the cells.
QString nativeKeys(const QKeySequence& keys)
{
    return keys.toString(QKeySequence::NativeText);
}

} // namespace

ShortcutEditorDialog::ShortcutEditorDialog(ShortcutRegistry* registry_, QWidget* parent)
    : QDialog(parent)
    , registry(registry_)
{
    setObjectName(QStringLiteral("shortcutEditorDialog"));
    setWindowTitle(tr("Keyboard Shortcuts"));
    // The order matters: populate needs the tree made here and, through updateRow, the keys in
    // `pending`. An entry without an action starts with an empty key instead of being left out, so
    // assignShortcut still accepts its id.
    buildWidgets();
    for (const ShortcutRegistry::Entry& entry : registry->entries())
        pending.insert(entry.id, entry.action ? entry.action->shortcut() : QKeySequence());
    populate();
    updateSelection();
    resize(kShortcutEditorSize);
}

void ShortcutEditorDialog::buildWidgets()
{
    auto* layout = new QVBoxLayout(this);
    search = new SearchField(this);
    search->setObjectName(QStringLiteral("shortcuts.search"));
    search->setPlaceholderBase(tr("Search commands and shortcuts"));
    search->setDebounceInterval(kSearchDebounceMs);
    layout->addWidget(search);

    tree = new QTreeWidget(this);
    tree->setObjectName(QStringLiteral("shortcuts.tree"));
    tree->setHeaderLabels({ tr("Command"), tr("Shortcut"), tr("Default") });
    tree->setRootIsDecorated(true);
    tree->setAlternatingRowColors(true);
    tree->setUniformRowHeights(true);
    layout->addWidget(tree, 1);

    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(new QLabel(tr("Shortcut:"), this));
    keyEdit = new QKeySequenceEdit(this);
    keyEdit->setObjectName(QStringLiteral("shortcuts.edit"));
    // One key press with its modifiers per command; a QKeySequence could otherwise hold up to four
    // presses in a row.
    keyEdit->setMaximumSequenceLength(1);
    keyEdit->setClearButtonEnabled(true);
    keyRow->addWidget(keyEdit, 1);
    const auto addButton = [this, keyRow](const char* name, const QString& text) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        // Push buttons in a dialog are auto-default unless told otherwise, and Return could then
        // press one of them.
        button->setAutoDefault(false);
        keyRow->addWidget(button);
        return button;
    };
    assignButton = addButton("shortcuts.assign", tr("Assign"));
    reassignButton = addButton("shortcuts.reassign", tr("Reassign"));
    reassignButton->setToolTip(tr("Take the shortcut away from the command that has it now"));
    removeButton = addButton("shortcuts.clear", tr("Remove"));
    defaultButton = addButton("shortcuts.reset", tr("Default"));
    layout->addLayout(keyRow);

    message = new QLabel(this);
    message->setObjectName(QStringLiteral("shortcuts.message"));
    message->setWordWrap(true);
    // Keeps room for two lines, so that the layout does not jump when a short message appears.
    message->setMinimumHeight(2 * QFontMetrics(font()).lineSpacing());
    layout->addWidget(message);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The reset role emits neither accepted nor rejected, so this button leaves the dialog open.
    QPushButton* resetAllButton = buttons->addButton(tr("Reset All to Defaults"), QDialogButtonBox::ResetRole);
    resetAllButton->setObjectName(QStringLiteral("shortcuts.resetAll"));
    layout->addWidget(buttons);
    connectControls(resetAllButton, buttons);
}

void ShortcutEditorDialog::connectControls(QPushButton* resetAllButton, QDialogButtonBox* buttons)
{
    connect(search, &SearchField::searchChanged, this, [this](const QString& text) { applyFilter(text); });
    connect(tree, &QTreeWidget::itemSelectionChanged, this, &ShortcutEditorDialog::updateSelection);
    // Assign and Reassign both read the row and the key editor at the moment of the click. They
    // differ in the last argument, which decides whether another holder stops the assignment or
    // loses its key.
    connect(assignButton, &QPushButton::clicked, this,
        [this] { assignShortcut(currentId(), keyEdit->keySequence(), false); });
    connect(reassignButton, &QPushButton::clicked, this,
        [this] { assignShortcut(currentId(), keyEdit->keySequence(), true); });
    connect(removeButton, &QPushButton::clicked, this, &ShortcutEditorDialog::removeShortcut);
    connect(defaultButton, &QPushButton::clicked, this, &ShortcutEditorDialog::resetToDefault);
    connect(resetAllButton, &QPushButton::clicked, this, &ShortcutEditorDialog::resetAll);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        applyChanges();
        QDialog::accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void ShortcutEditorDialog::populate()
{
    tree->clear();
    // The items were deleted by the line above, so the pointers to them must go as well.
    rows.clear();
    QHash<QString, QTreeWidgetItem*> categories;
    for (const ShortcutRegistry::Entry& entry : registry->entries()) {
        // "File > Export > PDF" gives the category "File" and the row text "Export > PDF". A text
        // without a separator is its own category; its rest is empty, so the row repeats the whole
        // text.
        const QString category = entry.text.section(kShortcutPathSeparator, 0, 0);
        const QString rest = entry.text.section(kShortcutPathSeparator, 1);
        // A reference into the hash: a new category arrives as a null pointer, and filling it in
        // place lets the next command of that category find the item.
        QTreeWidgetItem*& categoryRow = categories[category];
        if (!categoryRow) {
            categoryRow = new QTreeWidgetItem(tree, { category });
            categoryRow->setFlags(Qt::ItemIsEnabled);
            categoryRow->setFont(commandColumn, Theme::boldFont());
        }
        const QKeySequence fallback = registry->defaultShortcut(entry.id);
        auto* row = new QTreeWidgetItem(categoryRow, { rest.isEmpty() ? entry.text : rest, QString(), nativeKeys(fallback) });
        row->setData(commandColumn, kShortcutIdRole, entry.id);
        row->setToolTip(commandColumn, entry.id);
        // updateRow looks the item up in this hash, so the row must be registered before the call
        // that fills its shortcut column.
        rows.insert(entry.id, row);
        updateRow(entry.id);
    }
    tree->expandAll();
    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(commandColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(shortcutColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(defaultColumn, QHeaderView::ResizeToContents);
}

void ShortcutEditorDialog::updateRow(const QString& id)
{
    QTreeWidgetItem* row = rows.value(id);
    if (!row)
        return;
    const QKeySequence keys = pending.value(id);
    row->setText(shortcutColumn, nativeKeys(keys));
    QFont font = Theme::uiFont();
    // Italics mark a pending key that differs from the default, which includes a default that was
    // removed.
    font.setItalic(keys != registry->defaultShortcut(id));
    row->setFont(shortcutColumn, font);
}

// A category whose name matches shows all its commands; otherwise a row needs a match of its own
// in the command or the shortcut column. Where keys are spelled out, "ctrl+s" finds Ctrl+S and
// Ctrl+Shift+S. The default column is not searched.
void ShortcutEditorDialog::applyFilter(const QString& text)
{
    const QString wanted = text.trimmed();
    const auto matches = [&wanted](const QString& candidate) {
        return candidate.contains(wanted, Qt::CaseInsensitive);
    };
    for (int c = 0; c < tree->topLevelItemCount(); ++c) {
        QTreeWidgetItem* category = tree->topLevelItem(c);
        // An empty search counts as a match for every category, which brings all rows back.
        const bool categoryMatches = wanted.isEmpty() || matches(category->text(commandColumn));
        bool anyShown = false;
        for (int r = 0; r < category->childCount(); ++r) {
            QTreeWidgetItem* row = category->child(r);
            const bool shown
                = categoryMatches || matches(row->text(commandColumn)) || matches(row->text(shortcutColumn));
            row->setHidden(!shown);
            anyShown = anyShown || shown;
        }
        category->setHidden(!anyShown);
    }
}

QString ShortcutEditorDialog::currentId() const
{
    const QTreeWidgetItem* item = tree->currentItem();
    return item ? item->data(commandColumn, kShortcutIdRole).toString() : QString();
}

QString ShortcutEditorDialog::commandText(const QString& id) const
{
    const ShortcutRegistry::Entry* entry = registry->find(id);
    return entry ? entry->text : id;
}

void ShortcutEditorDialog::updateSelection()
{
    const QString id = currentId();
    const bool command = !id.isEmpty();
    keyEdit->setEnabled(command);
    assignButton->setEnabled(command);
    removeButton->setEnabled(command);
    defaultButton->setEnabled(command);
    // Reassign is offered only after assignShortcut has refused a key; a new selection withdraws
    // the offer.
    reassignButton->setEnabled(false);
    keyEdit->setKeySequence(command ? pending.value(id) : QKeySequence());
}

// Finds another command whose pending key equals `keys`, empty for none. It asks `pending` and not
// the registry, so a key given up earlier in this dialog is free at once. An empty key has no
// holder, as any number of commands may go without one.
QString ShortcutEditorDialog::commandUsing(const QString& id, const QKeySequence& keys) const
{
    if (keys.isEmpty() || !registry->find(id))
        return {};
    for (const ShortcutRegistry::Entry& entry : registry->entries()) {
        if (entry.id != id && pending.value(entry.id) == keys)
            return entry.id;
    }
    return {};
}

// Gives `id` the key in `pending`. False for an unknown id, or when another command holds the key
// and `reassign` is off; no pending key has changed then.
bool ShortcutEditorDialog::assignShortcut(const QString& id, const QKeySequence& keys, bool reassign)
{
    if (!pending.contains(id))
        return false;
    // Each pass empties one holder, so the next search finds another or ends the loop, and
    // afterwards no other command has the key.
    for (QString holder = commandUsing(id, keys); !holder.isEmpty(); holder = commandUsing(id, keys)) {
        if (!reassign) {
            message->setText(tr("%1 is already the shortcut of \"%2\". Every command works in the whole window, so a "
                                "key can run only one. Choose Reassign to move it here, or pick another key.")
                                 .arg(nativeKeys(keys), commandText(holder)));
            reassignButton->setEnabled(true);
            return false;
        }
        pending.insert(holder, QKeySequence());
        updateRow(holder);
    }
    pending.insert(id, keys);
    updateRow(id);
    reassignButton->setEnabled(false);
    if (keys.isEmpty()) {
        message->setText(tr("\"%1\" has no shortcut now.").arg(commandText(id)));
        return true;
    }
    QString text = tr("%1 now runs \"%2\".").arg(nativeKeys(keys), commandText(id));
    // The text being edited takes such a key first, as it takes the tool keys.
    if (isTypingKey(keys))
        text += QLatin1Char(' ') + tr("Like the tool keys, a key without Ctrl, Alt or Meta does nothing while text is being edited.");
    message->setText(text);
    return true;
}

void ShortcutEditorDialog::removeShortcut()
{
    const QString id = currentId();
    if (id.isEmpty())
        return;
    // An empty key cannot clash, so there is nothing to take over.
    assignShortcut(id, QKeySequence(), false);
    keyEdit->clear();
}

void ShortcutEditorDialog::resetToDefault()
{
    const QString id = currentId();
    if (id.isEmpty() || !pending.contains(id))
        return;
    // The default may belong to another command by now; it is taken back, and that command is left
    // without a key.
    assignShortcut(id, registry->defaultShortcut(id), true);
    // The selection stays as it is, so updateSelection does not run and the editor has to be set
    // here.
    keyEdit->setKeySequence(pending.value(id));
}

void ShortcutEditorDialog::resetAll()
{
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        // The value is stored before updateRow, which reads it back from `pending`.
        it.value() = registry->defaultShortcut(it.key());
        updateRow(it.key());
    }
    message->setText(tr("All shortcuts are back to their defaults."));
    updateSelection();
}

void ShortcutEditorDialog::applyChanges()
{
    // Clearing every changed command first means a key moved from one command to another never
    // meets its old owner.
    const QList<ShortcutRegistry::Entry> commands = registry->entries();
    for (const ShortcutRegistry::Entry& entry : commands) {
        if (registry->currentShortcut(entry.id) != pending.value(entry.id))
            registry->assign(entry.id, QKeySequence(), true);
    }
    // When two commands swap Ctrl+1 and Ctrl+2, both were emptied above and each gets its new key
    // here. A command whose pending key is empty was finished by the first pass.
    for (const ShortcutRegistry::Entry& entry : commands) {
        if (registry->currentShortcut(entry.id) != pending.value(entry.id))
            registry->assign(entry.id, pending.value(entry.id), true);
    }
    registry->save();
}

} // namespace qv::ui
