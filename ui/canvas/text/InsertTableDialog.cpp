/*
 * Builds a modal form of four spin boxes and turns its answer into one insertion call on the
 * view's text editor. The entry function checks the editor first, runs the dialog, and reads the
 * counts only after it was accepted. The spin boxes hold the only copy of the counts, and their
 * ranges are the only limits applied here.
 */
#include "ui/canvas/text/InsertTableDialog.h"

#include "ui/canvas/fields/CanvasDialogRun.h"
#include "ui/canvas/text/TextEditor.h"

#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

/// The body rows and columns a new table starts with.
constexpr int kInitialTableSize = 4;

/// A spin box named `name` from `minimum` to `maximum`, showing `value`.
QSpinBox* makeTableSpin(const char* name, int minimum, int maximum, int value, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    // The range goes first because setValue clamps to the current range, which is 0 to 99 in a new
    // spin box.
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    return spin;
}

} // namespace

InsertTableDialog::InsertTableDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("canvasInsertTableDialog"));
    setWindowTitle(tr("Insert Table"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    // The parent passed here owns the spin box, so the destructor has nothing to delete. The
    // minimum of 1 means header and footer rows can't make up a table alone.
    m_bodyRows = makeTableSpin("insertTableRows", 1, kMaximumBodyRows, kInitialTableSize, this);
    form->addRow(tr("Body rows:"), m_bodyRows);
    m_columns = makeTableSpin("insertTableColumns", 1, kMaximumColumns, kInitialTableSize, this);
    form->addRow(tr("Columns:"), m_columns);
    m_headerRows = makeTableSpin("insertTableHeaderRows", 0, kMaximumHeaderFooterRows, 0, this);
    form->addRow(tr("Header rows:"), m_headerRows);
    m_footerRows = makeTableSpin("insertTableFooterRows", 0, kMaximumHeaderFooterRows, 0, this);
    form->addRow(tr("Footer rows:"), m_footerRows);
    addDialogButtons(this, layout);
}

InsertTableDialog::~InsertTableDialog() = default;

int InsertTableDialog::bodyRows() const
{
    return m_bodyRows->value();
}

int InsertTableDialog::columns() const
{
    return m_columns->value();
}

int InsertTableDialog::headerRows() const
{
    return m_headerRows->value();
}

int InsertTableDialog::footerRows() const
{
    return m_footerRows->value();
}

bool runInsertTableDialog(CanvasView* view)
{
    TextEditor* editor = TextEditor::of(view);
    if (!editor || !editor->canInsertTable())
        return false;
    InsertTableDialog dialog(canvasDialogParent(view));
    if (execCanvasDialog(&dialog) != QDialog::Accepted)
        return false;
    const int header = dialog.headerRows();
    const int footer = dialog.footerRows();
    // The first argument is the total: 4 body, 1 header and 2 footer rows pass 7, and the limits
    // allow at most 520.
    return editor->insertTable(dialog.bodyRows() + header + footer, dialog.columns(), header, footer);
}

} // namespace qv::ui
