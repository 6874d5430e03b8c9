/*
 * Shows the fonts of one document in a tree and replaces the selected one with a family and style
 * picked from the font service. The tree and m_rows are rebuilt together in the same order, so a
 * row's index in the tree is also its index in m_rows. Selecting a row proposes its style in the
 * style combo, and changing the family refills that combo. A replacement reads both combos, calls
 * the service and then rebuilds the list before reporting the count.
 */
#include "ui/dialogs/search/FindFontDialog.h"

#include "model/document/Document.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "ui/widgets/theme/Icons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qv::ui {

namespace {

/// The window's first size.
constexpr QSize kFindFontSize(520, 420);
/// The tree's columns.
constexpr int kFontColumn = 0;
constexpr int kStatusColumn = 1;
constexpr int kCharactersColumn = 2;

} // namespace

// The document is fixed here and does not follow later changes of the active one. Without a
// session it is null, which leaves the list empty and the change button disabled.
FindFontDialog::FindFontDialog(const ShellContext& context)
    : QDialog(context.mainWindow)
    , m_context(context)
    , m_document(context.session ? context.session->activeDocument() : nullptr)
{
    setObjectName(QStringLiteral("findFontDialog"));
    setWindowTitle(tr("Find Font"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Fonts in this document:"), this));
    m_fontTree = new QTreeWidget(this);
    m_fontTree->setObjectName(QStringLiteral("findFont.fonts"));
    m_fontTree->setRootIsDecorated(false);
    m_fontTree->setUniformRowHeights(true);
    m_fontTree->setHeaderLabels({ tr("Font"), tr("Status"), tr("Characters") });
    // A tree's header stretches its last section by default, which would give the spare width to
    // Characters instead of Font.
    m_fontTree->header()->setStretchLastSection(false);
    m_fontTree->header()->setSectionResizeMode(kFontColumn, QHeaderView::Stretch);
    m_fontTree->header()->setSectionResizeMode(kStatusColumn, QHeaderView::ResizeToContents);
    m_fontTree->header()->setSectionResizeMode(kCharactersColumn, QHeaderView::ResizeToContents);
    layout->addWidget(m_fontTree, 1);

    auto* form = new QFormLayout;
    m_familyCombo = new QComboBox(this);
    m_familyCombo->setObjectName(QStringLiteral("findFont.family"));
    if (fonts())
        m_familyCombo->addItems(fonts()->families());
    m_styleCombo = new QComboBox(this);
    m_styleCombo->setObjectName(QStringLiteral("findFont.style"));
    m_redefineBox = new QCheckBox(tr("Redefine styles that use the font"), this);
    m_redefineBox->setObjectName(QStringLiteral("findFont.redefine"));
    m_redefineBox->setChecked(true);
    form->addRow(tr("Replace with:"), m_familyCombo);
    form->addRow(tr("Style:"), m_styleCombo);
    form->addRow(m_redefineBox);
    layout->addLayout(form);
    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("findFont.status"));
    m_statusLabel->setWordWrap(true);
    layout->addWidget(m_statusLabel);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_changeAllButton = buttons->addButton(tr("Change &All"), QDialogButtonBox::ActionRole);
    m_changeAllButton->setObjectName(QStringLiteral("findFont.changeAll"));
    // Return closes the window: a replacement throughout the document is only ever clicked.
    m_changeAllButton->setAutoDefault(false);
    buttons->button(QDialogButtonBox::Close)->setDefault(true);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_changeAllButton, &QPushButton::clicked, this, [this] { replaceSelected(); });
    connect(m_familyCombo, &QComboBox::currentTextChanged, this, [this] {
        // The style text is read before the refill clears the combo, so a chosen "Bold" carries
        // over to the new family if it has one.
        refillStyles(m_styleCombo->currentText());
        updateButtons();
    });
    connect(m_fontTree, &QTreeWidget::itemSelectionChanged, this, [this] {
        const int row = m_fontTree->currentItem() ? m_fontTree->indexOfTopLevelItem(m_fontTree->currentItem()) : -1;
        if (row >= 0 && row < m_rows.size())
            refillStyles(m_rows.at(row).style);
        updateButtons();
    });
    // Must follow the connections: selecting the first row in here fires the selection handler,
    // which gives the style combo its first entries.
    refresh();
    resize(kFindFontSize);
}

FindFontDialog::~FindFontDialog() = default;

// Null without a session, so callers test the result before using it.
services::FontListService* FindFontDialog::fonts() const
{
    return m_context.session ? m_context.session->fontListService() : nullptr;
}

void FindFontDialog::refresh()
{
    // Read before the clear, which drops the current item.
    const int remembered = m_fontTree->currentItem() ? m_fontTree->indexOfTopLevelItem(m_fontTree->currentItem()) : -1;
    // Emptied before the tree, so a selection signal sent by the clear fails the handler's row
    // test.
    m_rows.clear();
    m_fontTree->clear();
    if (m_document) {
        m_rows = services::FontListService::fontsInDocument(*m_document->document()->data());
        // Stable, so the service's order survives within both groups: A, B missing, C, D missing
        // becomes B, D, A, C.
        std::stable_partition(m_rows.begin(), m_rows.end(), [](const services::DocumentFont& font) { return font.missing; });
    }
    for (const services::DocumentFont& font : std::as_const(m_rows)) {
        // Missing wins over embeddable, so a missing font is not reported as one that cannot be
        // embedded.
        QString status = font.missing ? tr("Missing") : font.embeddable ? tr("OK") : tr("Cannot be embedded");
        if (font.inStyles && font.characters == 0)
            status += tr(" (styles only)");
        auto* item = new QTreeWidgetItem(m_fontTree,
            { font.style.isEmpty() ? font.family : font.family + QLatin1Char(' ') + font.style, status,
                QString::number(font.characters) });
        if (font.missing) {
            item->setIcon(kFontColumn, Theme::icon(QStringLiteral("warning")));
            item->setToolTip(kFontColumn,
                tr("Shown with %1 %2 until it is installed or replaced.").arg(font.substituteFamily, font.substituteStyle));
        }
    }
    if (m_fontTree->topLevelItemCount() > 0) {
        // Keeps the position, not the font: with row 3 remembered and three rows left, min(3, 2)
        // selects row 2.
        const int row = remembered < 0 ? 0 : std::min(remembered, m_fontTree->topLevelItemCount() - 1);
        m_fontTree->setCurrentItem(m_fontTree->topLevelItem(row));
    } else {
        m_statusLabel->setText(tr("This document uses no fonts yet."));
    }
    updateButtons();
}

// Fills the style combo for the current family and selects the exact preferred name, else the
// service's match for it, else the first entry.
void FindFontDialog::refillStyles(const QString& preferred)
{
    const QSignalBlocker blocker(m_styleCombo);
    m_styleCombo->clear();
    if (!fonts())
        return;
    const QString family = m_familyCombo->currentText();
    m_styleCombo->addItems(fonts()->stylesOf(family));
    int index = m_styleCombo->findText(preferred, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        index = m_styleCombo->findText(fonts()->matchStyle(family, preferred), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // findText gives -1 for no match, which max turns into 0.
    m_styleCombo->setCurrentIndex(std::max(0, index));
}

void FindFontDialog::updateButtons()
{
    // Runs on a selection change, a family change and a refresh, not when the document closes, so
    // replaceSelected tests the document again.
    m_changeAllButton->setEnabled(m_document && m_fontTree->currentItem() && !m_familyCombo->currentText().isEmpty());
}

// Returns the number of uses replaced, 0 also when it stops early.
int FindFontDialog::replaceSelected()
{
    const int row = m_fontTree->currentItem() ? m_fontTree->indexOfTopLevelItem(m_fontTree->currentItem()) : -1;
    if (row < 0 || row >= m_rows.size() || !m_document || !fonts())
        return 0;
    // A copy, because refresh rebuilds m_rows and the family name is still needed for the message.
    const services::DocumentFont replaced = m_rows.at(row);
    const services::FontFace from { replaced.family, replaced.style };
    // Taken before refresh, whose new selection may change the style combo.
    const services::FontFace to { m_familyCombo->currentText(), m_styleCombo->currentText() };
    // Both parts must match exactly: a font listed with an empty style still differs from the same
    // family in "Regular" and goes to the service.
    if (from.family == to.family && from.style == to.style) {
        m_statusLabel->setText(tr("That is the font it already is."));
        return 0;
    }
    const int count = fonts()->replaceFont(m_document->document(), from, to, m_redefineBox->isChecked());
    if (count > 0)
        fonts()->addRecentFont(to.family);
    // Comes before the result message, since an empty list writes its own text to the same label.
    refresh();
    if (count == 1)
        m_statusLabel->setText(tr("1 use of %1 replaced.").arg(replaced.family));
    else if (count > 1)
        m_statusLabel->setText(tr("%2 uses of %1 replaced.").arg(replaced.family, QString::number(count)));
    else
        m_statusLabel->setText(tr("Nothing was changed."));
    return count;
}

} // namespace qv::ui
