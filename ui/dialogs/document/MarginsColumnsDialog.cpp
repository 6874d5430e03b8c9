/*
 * Edits the margins and columns of a fixed set of pages. The constructor first calls
 * chooseTargets, which settles the pages, their sizes and the values to show, and then builds the
 * editors from them. validate tests the current input against the collected sizes, and apply
 * writes the same margins and columns to all target pages in one call. The targets are not
 * recomputed later, so a change of selection while the dialog is open has no effect on them.
 */
#include "ui/dialogs/document/MarginsColumnsDialog.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "services/session/OpenDocument.h"
#include "ui/contracts/ShellUnits.h"
#include "ui/dialogs/base/ColumnsEditor.h"
#include "ui/dialogs/base/FormHelpers.h"
#include "ui/dialogs/base/SidesEditor.h"
#include "ui/widgets/state/UiState.h"

#include <QLabel>
#include <QFormLayout>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

/// The UI-state property with the ids of the pages selected in the Pages panel.
constexpr char kSelectedPagesProperty[] = "qv.selectedPages";

/// The ids of a property that holds a list of unsigned 64-bit numbers, as a list of variants or
/// as a list of ids.
QList<core::Id> idsOf(const QVariant& value)
{
    QList<core::Id> ids;
    // A typed list is returned as it is. Anything else is read as a variant list, where elements
    // that are no number are skipped: "12", "x", 15 gives 12 and 15. An unset property gives an
    // empty list.
    if (value.metaType() == QMetaType::fromType<QList<core::Id>>())
        return value.value<QList<core::Id>>();
    const QVariantList list = value.toList();
    for (const QVariant& element : list) {
        bool ok = false;
        const core::Id id = element.toULongLong(&ok);
        if (ok)
            ids.append(id);
    }
    return ids;
}

/// True when `pages` is every page of `spread`.
bool isWholeSpread(const QList<core::Id>& pages, const QList<core::Id>& spread)
{
    // Equal length plus containment is enough as long as `pages` has no duplicates, which
    // chooseTargets ensures for the selection. Order does not matter: 7, 6 matches the spread 6,
    // 7, while 6 alone does not.
    if (spread.size() != pages.size())
        return false;
    for (const core::Id page : pages) {
        if (!spread.contains(page))
            return false;
    }
    return true;
}

} // namespace

MarginsColumnsDialog::MarginsColumnsDialog(const ShellContext& shell)
    : DocumentDialog(shell, QStringLiteral("marginsAndColumnsDialog"), tr("Margins and Columns"),
          tr("Margins and Columns"), true)
{
    // Has to come first: the editors below are filled from m_shownMargins and m_shownColumns, and
    // the hint depends on m_targets.
    chooseTargets();
    const core::Unit unit = horizontalUnit(context);
    m_margins = new SidesEditor(QStringLiteral("margins"), unit, this);
    addFormGroup(body, tr("Margins"))->addRow(m_margins);
    const model::Document* edited = document();
    m_margins->setFacing(edited && edited->data()->settings.facingPages);
    m_margins->setSides(m_shownMargins);
    m_columns = new ColumnsEditor(QStringLiteral("columns"), unit, this);
    addFormGroup(body, tr("Columns"))->addRow(m_columns);
    m_columns->setValue(m_shownColumns);
    m_hint = makeNoteLabel(QString(), this);
    m_hint->setObjectName(QStringLiteral("marginsPagesHint"));
    body->addWidget(m_hint);
    body->addStretch(1);
    updatePagesHint();
    // Connected after the editors have their first values, so filling them does not count as
    // input.
    connect(m_margins, &SidesEditor::changed, this, &MarginsColumnsDialog::inputChanged);
    connect(m_columns, &ColumnsEditor::changed, this, &MarginsColumnsDialog::inputChanged);
}

MarginsColumnsDialog::~MarginsColumnsDialog() = default;

void MarginsColumnsDialog::chooseTargets()
{
    services::OpenDocument* open = openDocument();
    // With no open document the targets stay empty and the default margins and columns are shown.
    if (!open)
        return;
    // Holding the snapshot keeps the page pointers taken from it valid until the method ends.
    const std::shared_ptr<const model::DocumentData> snapshot = open->document()->data();
    core::Id current = open->selection()->activePage();
    // If the active page cannot be found in the snapshot, the first page takes its place.
    if (!snapshot->page(current) && !snapshot->pages.isEmpty())
        current = snapshot->pages.constFirst().id;

    QList<core::Id> selected;
    if (context.uiState) {
        for (const core::Id id : idsOf(context.uiState->property(kSelectedPagesProperty))) {
            // The UI state may still name pages that are gone, or name one twice. Both are
            // dropped, because the number of targets is compared and shown later.
            if (snapshot->page(id) && !selected.contains(id))
                selected.append(id);
        }
    }
    const bool currentExists = snapshot->page(current) != nullptr;
    // The selection wins when it holds the current page, or when there is no current page to go
    // by. With page 5 active, a selection of 5 and 6 is used, but 8 and 9 is ignored in favour of
    // the spread of 5.
    if (!selected.isEmpty() && (selected.contains(current) || !currentExists)) {
        m_targets = selected;
        if (!currentExists)
            current = selected.constFirst();
    } else {
        m_targets = snapshot->spreadOf(current).pages;
    }
    // If the spread lookup yields no pages, the current page alone is the target.
    if (m_targets.isEmpty() && current != core::kNoId)
        m_targets = { current };

    for (const core::Id id : std::as_const(m_targets))
        m_targetSizes.append(snapshot->pageSize(id));
    // The values shown are those of the current page. Other targets may differ, and they take the
    // shown values when the dialog applies.
    if (const model::Page* page = snapshot->page(current)) {
        m_shownMargins = page->margins;
        m_shownColumns = page->columns;
    }
}

void MarginsColumnsDialog::updatePagesHint()
{
    QString text;
    const model::Document* edited = document();
    if (m_targets.size() <= 1) {
        text = tr("Applies to the current page.");
    } else if (edited && isWholeSpread(m_targets, edited->data()->spreadOf(m_targets.constFirst()).pages)) {
        // Tested before the count text, so a selection that happens to equal a spread is described
        // as that spread. Three pages taken from two spreads give "Applies to the 3 selected
        // pages."
        text = tr("Applies to the pages of the current spread.");
    } else {
        text = tr("Applies to the %1 selected pages.").arg(m_targets.size());
    }
    m_hint->setText(text);
}

QString MarginsColumnsDialog::validate() const
{
    const core::Sides margins = m_margins->sides();
    const model::Columns columns = m_columns->value();
    // Target pages can differ in size, so each one is checked: left and right margins of 300 leave
    // 12 on a page 612 wide but do not fit one 420 wide. The first refusal is returned.
    for (const QSizeF& size : m_targetSizes) {
        // A size with a negative side, such as a default QSizeF, says nothing about the page and
        // is passed over.
        if (!size.isValid())
            continue;
        const QString refusal
            = services::NewDocumentSpec::validateMargins(size, margins, columns.count, columns.gutter);
        if (!refusal.isEmpty())
            return refusal;
    }
    return {};
}

bool MarginsColumnsDialog::apply(model::Document& edited)
{
    if (m_targets.isEmpty())
        return false;
    const core::Sides margins = m_margins->sides();
    const model::Columns columns = m_columns->value();
    const std::shared_ptr<const model::DocumentData> snapshot = edited.data();
    bool unchanged = true;
    for (const core::Id id : std::as_const(m_targets)) {
        // A target that is no longer in the document gives a null page. That clears `unchanged`,
        // so the call below is made and the document decides about the missing page.
        const model::Page* page = snapshot->page(id);
        unchanged = unchanged && page && page->margins == margins && page->columns == columns;
    }
    if (unchanged)
        return true;
    // All targets go in one call, so the pages are not changed one by one as separate edits.
    if (edited.setMarginsAndColumns(m_targets, margins, columns))
        return true;
    const QString reason = edited.lastError();
    showProblem(reason.isEmpty() ? tr("The margins could not be applied.") : reason);
    return false;
}

} // namespace qv::ui
