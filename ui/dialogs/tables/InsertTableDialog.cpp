/*
 * Opens the Insert Table dialog for the caret's story and puts the table there. openInsertTable
 * lets caretDocument refuse unsuitable places before the dialog appears, then reads the caret,
 * data and layout after it closes, and hands size and width to insertTableAt, which does the edit.
 * Success moves the caret into the first cell; failure shows the reason insertTableAt gave. The
 * dialog itself just collects four numbers within fixed ranges.
 */
#include "ui/dialogs/tables/InsertTableDialog.h"

#include "model/Table.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/layout/LayoutService.h"
#include "services/session/OpenDocument.h"
#include "text/results/LayoutSnapshot.h"
#include "ui/canvas/text/TableInsertion.h"
#include "ui/contracts/ShellContext.h"
#include "ui/contracts/ShellServices.h"
#include "ui/dialogs/base/DocumentChecks.h"
#include "ui/dialogs/base/FormHelpers.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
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
    // Set before the value, which would otherwise be clamped to the spin box's default range.
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    return spin;
}

// Translates at run time a literal that QT_TRANSLATE_NOOP marked for extraction in the same
// "QObject" context; the two contexts must stay equal or the translation is not found.
QString openerText(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

/// The open document whose caret may take a table; null after a hint saying why not.
services::OpenDocument* caretDocument(const ShellContext& context)
{
    services::OpenDocument* open = checkedDocument(context, DocumentCheck::WritableOrNew);
    if (!open || !context.services)
        return nullptr;
    const core::Id story = open->selection()->text().story;
    // Stays null while nothing speaks against the caret, so it serves both as the verdict and as
    // the text of the hint.
    const char* refusal = nullptr;
    // Whether the story exists is asked first, so storyTakesTable is only called for a story that
    // the document has. With no caret in text, this is the branch that answers.
    if (!open->document()->data()->story(story))
        refusal = QT_TRANSLATE_NOOP("QObject", "Click in a text frame with the Type tool first: the table goes where the caret is");
    else if (!storyTakesTable(*open->document()->data(), story))
        refusal = QT_TRANSLATE_NOOP("QObject", "A table goes in a frame's text or in a table cell, at most four tables deep");
    if (!refusal)
        return open;
    // The hint callback may be unset; the caret is refused all the same, just without a message.
    if (context.showHint)
        context.showHint(openerText(refusal));
    return nullptr;
}

/// The story of the cell in the first row and column of `table`; 0 when there is none.
core::Id firstCellStory(const model::DocumentData& doc, core::Id table)
{
    // An unknown table and one without cells both give kNoId, which tells the caller to leave the
    // caret alone.
    const model::Table* record = doc.table(table);
    return record && !record->cells.isEmpty() ? record->cells.constFirst().story : core::kNoId;
}

} // namespace

InsertTableDialog::InsertTableDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("insertTableDialog"));
    setWindowTitle(tr("Insert Table"));
    QVBoxLayout* layout = makeDialogLayout(this);
    QFormLayout* form = addFormGroup(layout, tr("Table Dimensions"));
    m_bodyRows = makeTableSpin("insertTableRows", 1, kMaximumBodyRows, kInitialTableSize, this);
    form->addRow(tr("Body rows:"), m_bodyRows);
    m_columns = makeTableSpin("insertTableColumns", 1, kMaximumColumns, kInitialTableSize, this);
    form->addRow(tr("Columns:"), m_columns);
    // Header and footer rows may be 0, unlike body rows and columns, and start there, so accepting
    // the dialog unchanged gives a plain table of 4 by 4.
    m_headerRows = makeTableSpin("insertTableHeaderRows", 0, kMaximumHeaderFooterRows, 0, this);
    form->addRow(tr("Header rows:"), m_headerRows);
    m_footerRows = makeTableSpin("insertTableFooterRows", 0, kMaximumHeaderFooterRows, 0, this);
    form->addRow(tr("Footer rows:"), m_footerRows);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("dialogButtons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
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

void openInsertTable(const ShellContext& context)
{
    services::OpenDocument* open = caretDocument(context);
    if (!open)
        return;
    InsertTableDialog dialog(context.mainWindow);
    if (context.services->runModal(&dialog) != QDialog::Accepted)
        return;
    // The caret as it is now, measured in the layout the user sees.
    const model::Selection::TextRange range = open->selection()->text();
    // Holding the shared pointer keeps this data alive while the width is measured from it.
    const std::shared_ptr<const model::DocumentData> doc = open->document()->data();
    // Both the service and its layout may be absent; an empty snapshot then stands in, so
    // newTableWidth always has one to read.
    const text::LayoutSnapshot* layout = open->layoutService() ? open->layoutService()->documentLayout() : nullptr;
    const double width = newTableWidth(*doc, layout ? *layout : text::LayoutSnapshot(), range);
    // Filled by position: body rows, columns, header rows, footer rows. All four are plain
    // numbers, so a swapped pair would compile unnoticed. Body 4, header 1 and footer 1 ask for
    // six rows in total.
    const NewTableShape shape { dialog.bodyRows(), dialog.columns(), dialog.headerRows(), dialog.footerRows() };
    QString reason;
    // The range is passed whole, selection included, and the translated name labels the edit. On
    // failure the result is kNoId and the reason goes into the warning below.
    const core::Id table = insertTableAt(*open->document(), range, shape, width,
        InsertTableDialog::tr("Insert Table"), &reason);
    if (table == core::kNoId) {
        context.services->showWarning(QStringLiteral("insertTableFailed"),
            openerText(QT_TRANSLATE_NOOP("QObject", "Insert Table")),
            openerText(QT_TRANSLATE_NOOP("QObject", "The table could not be inserted here.")), reason);
        return;
    }
    // The data is fetched again because doc was taken before the insertion. Offset 0 for both ends
    // puts a bare caret at the start of the cell's text.
    if (const core::Id cell = firstCellStory(*open->document()->data(), table); cell != core::kNoId)
        open->selection()->setText(cell, 0, 0);
}

} // namespace qv::ui
