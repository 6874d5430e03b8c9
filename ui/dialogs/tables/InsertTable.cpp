/*
 * Puts a new table at the text caret of the open document. insertTableAtCaret checks the document
 * and the caret, runs the modal TableInsertDialog, and once that is accepted reads the caret anew,
 * measures a width and edits inside one UndoMacro. The dialog holds just the two sizes and leaves
 * the document alone. The width comes from textColumnWidth, applied to the first frame of the
 * caret's root story, with a fixed fallback.
 */
#include "ui/dialogs/tables/InsertTable.h"

#include "model/ObjectAppearance.h"
#include "model/PageObject.h"
#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/UndoMacro.h"
#include "services/session/OpenDocument.h"
#include "ui/contracts/ShellServices.h"
#include "ui/dialogs/base/DocumentChecks.h"
#include "ui/dialogs/base/FormHelpers.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace qv::ui {

namespace {

/// The rows and columns a new table starts with.
constexpr int kInitialTableSize = 4;
/// A table gets this width where the caret's frame gives no column, or one too narrow to use.
constexpr double kFallbackTableWidth = 300;
// A column below this width counts as unusable; one of exactly 12 is still taken.
constexpr double kNarrowestTableWidth = 12;

/// A spin box named `name` from 1 to `maximum`, showing the initial size.
QSpinBox* makeSizeSpin(const QString& name, int maximum, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    // The range comes before the value, since a spin box clamps what it is given to its current
    // range.
    spin->setRange(1, maximum);
    spin->setValue(kInitialTableSize);
    return spin;
}

/// How wide a table in `story` is made: a column of the first frame of its main story.
double newTableWidth(const model::DocumentData& data, core::Id story)
{
    // The caret may stand in a nested story, so the frames are looked up on its root story.
    const model::Story* root = data.story(data.rootStory(story));
    if (!root)
        return kFallbackTableWidth;
    // A root story without frames gives 0, as does a frame that textColumnWidth does not find, so
    // both end at the fallback below.
    const double width = root->frames.isEmpty() ? 0 : textColumnWidth(data, root->frames.constFirst());
    return width < kNarrowestTableWidth ? kFallbackTableWidth : width;
}

} // namespace

TableInsertDialog::TableInsertDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("insertTableDialog"));
    setWindowTitle(tr("Insert Table"));
    QVBoxLayout* layout = makeDialogLayout(this);
    QFormLayout* form = addFormGroup(layout, tr("Table Dimensions"));
    m_rows = makeSizeSpin(QStringLiteral("tableRows"), kMaximumRows, this);
    form->addRow(tr("Body rows:"), m_rows);
    m_columns = makeSizeSpin(QStringLiteral("tableColumns"), kMaximumColumns, this);
    form->addRow(tr("Columns:"), m_columns);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("dialogButtons"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TableInsertDialog::~TableInsertDialog() = default;

// Within 1 to kMaximumRows whatever was typed, because the spin box enforces its range; callers
// need no check of their own.
int TableInsertDialog::rows() const
{
    return m_rows->value();
}

int TableInsertDialog::columns() const
{
    return m_columns->value();
}

double textColumnWidth(const model::DocumentData& data, core::Id frame)
{
    const model::PageObject* object = data.object(frame);
    if (!object)
        return 0;
    const model::TextFrameOptions options = data.appearanceOf(frame).textFrame;
    // At least one column, so that the division below never meets a zero.
    const int columns = std::max(1, options.columns);
    // Three columns have two gutters between them: a frame 200 wide with insets of 4 on both sides
    // and a gutter of 12 leaves 200 - 4 - 4 - 24 = 168, so each column gets 56.
    const double across = object->rect.width() - options.insets.left - options.insets.right - (columns - 1) * options.gutter;
    return std::max(0.0, across / columns);
}

void insertTableAtCaret(const ShellContext& context)
{
    services::OpenDocument* open = checkedDocument(context, DocumentCheck::WritableOrNew);
    if (!open || !context.services)
        return;
    if (open->selection()->text().story == core::kNoId) {
        if (context.showHint) {
            context.showHint(QCoreApplication::translate(
                "QObject", "Click in a text frame with the Type tool first: the table goes where the caret is"));
        }
        return;
    }
    TableInsertDialog dialog(context.mainWindow);
    if (context.services->runModal(&dialog) != QDialog::Accepted)
        return;

    // The document may have moved on while the dialog was open: read the caret again.
    model::Document& edited = *open->document();
    const model::Selection::TextRange caret = open->selection()->text();
    // The cursor lies before the anchor when text was selected backwards, so the two are put in
    // order first.
    const int start = std::min(caret.anchor, caret.cursor);
    const int end = std::max(caret.anchor, caret.cursor);
    const double width = newTableWidth(*edited.data(), caret.story);
    services::UndoMacro macro(edited, QCoreApplication::translate("QObject", "Insert Table"));
    // A selection is deleted first and the table goes in at its start; with start equal to end
    // nothing is deleted. If the deletion fails, the insertion is not tried and the whole step
    // counts as failed.
    const bool inserted = (start == end || edited.deleteText(caret.story, start, end - start, false))
        && edited.insertNewTable(caret.story, start, dialog.rows(), dialog.columns(), width) != core::kNoId;
    // Copied before the macro is finished, so the warning shows the error of the edit itself.
    const QString reason = edited.lastError();
    if (!macro.finish(inserted)) {
        context.services->showWarning(QStringLiteral("insertTableFailed"), QCoreApplication::translate("QObject", "Insert Table"),
            QCoreApplication::translate("QObject", "The table could not be inserted here."), reason);
        return;
    }
    // The table takes one position in the story, so a table put in at 10 leaves the caret at 11
    // with nothing selected.
    open->selection()->setText(caret.story, start + 1, start + 1);
}

} // namespace qv::ui
