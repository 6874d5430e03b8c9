/*
 * Provides the frame shared by style dialogs: a category list beside a stack of scrollable form
 * pages, plus a general page with name, parent style and shortcut. The list row, the stack index,
 * the pending builders and the page forms run in parallel, so a page is added to all four
 * together. A lazily added page keeps its builder until the list moves to its row or a later one,
 * or until all pages are requested. The general page's fields feed the validation and the shortcut
 * text.
 */
#include "ui/dialogs/styles/StyleDialogBase.h"

#include "ui/contracts/ShellServices.h"
#include "ui/contracts/StyleShortcuts.h"
#include "ui/styleopts/IdCombo.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace qv::ui {

namespace {

/// The category list's width: room for "Advanced Character Formats".
constexpr int kCategoryListWidth = 200;
/// The first size of every style dialog: the longest page shows without scrolling at most rows.
constexpr QSize kStyleDialogSize(760, 560);

} // namespace

StyleDialogBase::StyleDialogBase(const ShellContext& shell, const QString& objectName, const QString& title,
    const QString& label, bool creating)
    : DocumentDialog(shell, objectName, title, label, !creating)
    , isNew(creating)
    , forms(makeFormContext(shell))
{
    auto* row = new QHBoxLayout;
    categoryList = new QListWidget(this);
    categoryList->setObjectName(QStringLiteral("styleCategories"));
    categoryList->setFixedWidth(kCategoryListWidth);
    pageStack = new QStackedWidget(this);
    pageStack->setObjectName(QStringLiteral("stylePages"));
    row->addWidget(categoryList);
    row->addWidget(pageStack, 1);
    body->addLayout(row, 1);
    // Pending pages are built before the stack switches, so a page reached by a row change appears
    // already filled. A row of -1, when nothing is current, builds nothing.
    connect(categoryList, &QListWidget::currentRowChanged, this, [this](int current) {
        buildPagesUpTo(current);
        pageStack->setCurrentIndex(current);
    });
    resize(kStyleDialogSize);
}

QFormLayout* StyleDialogBase::addPage(const QString& title)
{
    // Created without a parent: the scroll area takes over the page and the stack takes over the
    // scroll area.
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    pageStack->addWidget(scroll);
    // An empty builder marks a page that its caller fills directly, and keeps this list's indexes
    // in step with the rows.
    m_pendingPages.append(std::function<void(QFormLayout*)>());
    m_pageForms.append(form);
    categoryList->addItem(title);
    // Selecting the first row runs the row handler at once, so the stack page, the builder slot
    // and the form must already be in place.
    if (categoryList->count() == 1)
        categoryList->setCurrentRow(0);
    return form;
}

void StyleDialogBase::addLazyPage(const QString& title, std::function<void(QFormLayout*)> build)
{
    addPage(title);
    // Fills the slot addPage() has just appended, so the two calls cannot be swapped.
    m_pendingPages.last() = std::move(build);
}

void StyleDialogBase::buildAllPages()
{
    // Passes the last index; with no pages that is -1 and nothing happens.
    buildPagesUpTo(int(m_pendingPages.size()) - 1);
}

// Builds every pending page up to the row, in order: jumping from row 0 to row 3 runs the builders
// of 1, 2 and 3, so a later page can count on the earlier ones.
void StyleDialogBase::buildPagesUpTo(int row)
{
    const auto buildPending = [this, row] {
        for (int i = 0; i <= row && i < m_pendingPages.size(); ++i) {
            // The slot is emptied before the builder runs, so each builder runs once, even if it
            // leads back into this method.
            if (m_pendingPages.at(i))
                std::exchange(m_pendingPages[i], {})(m_pageForms.at(i));
        }
    };
    // Checks rows 0 to `row` first, so the hook below is not called on ordinary page changes with
    // nothing left to build.
    const bool anyPending = std::any_of(m_pendingPages.cbegin(),
        m_pendingPages.cbegin() + std::min<qsizetype>(row + 1, m_pendingPages.size()),
        [](const auto& build) { return bool(build); });
    if (!anyPending)
        return;
    if (aroundPageBuilding)
        aroundPageBuilding(buildPending);
    else
        buildPending();
}

QFormLayout* StyleDialogBase::addGeneral(const QString& name, const styleopts::IdItems& basedOnChoices,
    core::Id basedOn, const QString& shortcut, bool nameReadOnly)
{
    QFormLayout* form = addPage(tr("General"));
    nameEdit = new QLineEdit(name);
    nameEdit->setObjectName(QStringLiteral("styleName"));
    nameEdit->setReadOnly(nameReadOnly);
    form->addRow(tr("Style name:"), nameEdit);

    basedOnCombo = new styleopts::IdCombo(basedOnChoices);
    basedOnCombo->setObjectName(QStringLiteral("styleBasedOn"));
    basedOnCombo->setValue(basedOn);
    form->addRow(tr("Based on:"), basedOnCombo);

    shortcutEdit = new QLineEdit(shortcut);
    shortcutEdit->setObjectName(QStringLiteral("styleShortcut"));
    shortcutEdit->setPlaceholderText(tr("e.g. Ctrl+Num+1"));
    shortcutEdit->setToolTip(tr("A key combination that applies the style while the document view has the "
                                "focus. Keys of menu commands and of other styles cannot be used."));
    form->addRow(tr("Shortcut:"), shortcutEdit);

    // Connected after the initial values are set, so filling the form does not count as input.
    connect(nameEdit, &QLineEdit::textChanged, this, [this] { inputChanged(); });
    connect(shortcutEdit, &QLineEdit::textChanged, this, [this] { inputChanged(); });
    basedOnCombo->onChanged = [this] { inputChanged(); };
    return form;
}

QString StyleDialogBase::validate() const
{
    // Surrounding spaces are ignored, and a dialog without a general page fails here as having no
    // name.
    const QString name = nameEdit ? nameEdit->text().trimmed() : QString();
    if (name.isEmpty())
        return tr("The style needs a name.");
    // A read-only name is the built-in style's own, which the document keeps whatever is typed.
    if (!nameEdit->isReadOnly() && otherStyleNames.contains(name))
        return nameTakenMessage;
    const QString typed = shortcutEdit ? shortcutEdit->text().trimmed() : QString();
    // The shortcut is optional, so an empty field ends validation successfully.
    if (typed.isEmpty())
        return {};
    const QKeySequence key = parseKeyCombination(typed);
    if (key.isEmpty())
        return tr("\"%1\" is not a key combination (for example Ctrl+Num+1).").arg(typed);
    // A bare letter would fire while the user types: refused whatever holds it.
    const QString refusal = styleShortcutProblem(key);
    // A refusal of the key itself comes first. Without shell services conflicts cannot be looked
    // up, and the empty refusal returned then means the key is accepted.
    if (!refusal.isEmpty() || !context.services)
        return refusal;
    return context.services->styleShortcutConflict(key, m_styleId);
}

QString StyleDialogBase::normalizedShortcut() const
{
    const QString typed = shortcutEdit ? shortcutEdit->text().trimmed() : QString();
    const QKeySequence key = parseKeyCombination(typed);
    // Portable text does not depend on the interface language. Text that does not parse is
    // returned trimmed but otherwise as typed; validate() is what rejects it.
    return key.isEmpty() ? typed : key.toString(QKeySequence::PortableText);
}

} // namespace qv::ui
