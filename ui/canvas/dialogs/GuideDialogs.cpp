/*
 * Lets the user lay out guides, jump to a page and edit ruler guides through three modal forms. A
 * run function keeps its dialog on the stack and executes it, and OK arrives in the accept
 * override. There the value fields are committed first, and a refused one ends the call with the
 * dialog still open. Otherwise the entries go to a canvas command and QDialog::accept closes the
 * dialog. Ruler Guides also compares its widgets with the current guides, so that only real
 * changes are sent.
 */
#include "ui/canvas/dialogs/CanvasDialogs_p.h"

#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "ui/canvas/commands/GuideCommands.h"
#include "ui/canvas/fields/CanvasDialogRun.h"
#include "ui/canvas/fields/CanvasValueField.h"
#include "ui/canvas/view/CanvasView.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

constexpr char kGuideDialogsContext[] = "qv::ui::CanvasDialogs";
/// The gutter Create Guides offers, points.
constexpr double kDefaultGuideGutter = 12;
/// The colour swatch on the Ruler Guides colour button.
constexpr QSize kGuideSwatchSize(32, 14);

// Looks the text up in a fixed context shared by the dialogs, since a free function has no class
// context of its own.
QString guideText(const char* text)
{
    return QCoreApplication::translate(kGuideDialogsContext, text);
}

/// Two positions the dialog treats as the same, as its fields do.
bool samePosition(double a, double b)
{
    // qFuzzyCompare scales its tolerance by the smaller operand, so against 0 only 0 itself would
    // match. Adding 1 avoids that: 0 and 1e-13 are compared as 1 and 1.0000000000001 and count as
    // equal.
    return qFuzzyCompare(a + 1, b + 1);
}

} // namespace

// ---- Create Guides ----

CreateGuidesDialog::CreateGuidesDialog(CanvasView* canvasView)
    : CanvasFormDialog(canvasView, "canvasCreateGuidesDialog", guideText("Create Guides"))
    , rows(new QSpinBox(this))
    , columns(new QSpinBox(this))
    , rowGutter(lengthField("rowGutter", false, kDefaultGuideGutter))
    , columnGutter(lengthField("columnGutter", true, kDefaultGuideGutter))
    , fitToMargins(new QCheckBox(guideText("Fit guides to margins"), this))
    , removeExisting(new QCheckBox(guideText("Remove existing ruler guides"), this))
{
    rows->setObjectName(QStringLiteral("rows"));
    columns->setObjectName(QStringLiteral("columns"));
    // Zero is allowed, and both counts start there because a new spin box holds 0.
    for (QSpinBox* count : { rows, columns })
        count->setRange(0, commands::kMaxGuideBands);
    fitToMargins->setObjectName(QStringLiteral("fitToMargins"));
    removeExisting->setObjectName(QStringLiteral("removeExisting"));
    form()->addRow(guideText("Rows:"), rows);
    form()->addRow(guideText("Row gutter:"), rowGutter);
    form()->addRow(guideText("Columns:"), columns);
    form()->addRow(guideText("Column gutter:"), columnGutter);
    column()->addWidget(fitToMargins);
    column()->addWidget(removeExisting);
    // Comes last because it appends the button row to the column; a widget added later would sit
    // below OK and Cancel.
    finish();
}

void CreateGuidesDialog::accept()
{
    // Commit both gutters before reading any value. A refusal returns here, before any guide has
    // been touched.
    if (!rowGutter->commit() || !columnGutter->commit())
        return;
    CreateGuidesOptions options;
    options.rows = rows->value();
    options.rowGutter = rowGutter->value();
    options.columns = columns->value();
    options.columnGutter = columnGutter->value();
    options.fitToMargins = fitToMargins->isChecked();
    options.removeExisting = removeExisting->isChecked();
    commands::createGuides(view, options);
    QDialog::accept();
}

bool runCreateGuidesDialog(CanvasView* view)
{
    CreateGuidesDialog dialog(view);
    return execCanvasDialog(&dialog) == QDialog::Accepted;
}

// ---- Go to Page ----

GoToPageDialog::GoToPageDialog(CanvasView* canvasView)
    : CanvasFormDialog(canvasView, "canvasGoToPageDialog", guideText("Go to Page"))
    , pageEdit(new QLineEdit(this))
    , message(new QLabel(this))
{
    pageEdit->setObjectName(QStringLiteral("pageEdit"));
    message->setObjectName(QStringLiteral("message"));
    // Without a view or a selection the field simply starts empty.
    const model::Selection* selection = view ? view->selection() : nullptr;
    if (selection)
        pageEdit->setText(view->snapshot()->pageLabel(selection->activePage()));
    // With the current label selected, the first key typed replaces it.
    pageEdit->selectAll();
    form()->addRow(guideText("Page:"), pageEdit);
    column()->addWidget(message);
    finish();
}

void GoToPageDialog::accept()
{
    // Surrounding blanks are dropped for the lookup and the message alike: " 5 " is looked up and
    // reported as "5".
    const QString typed = pageEdit->text().trimmed();
    if (!commands::goToPage(view, typed)) {
        // The typed text is inserted after translation, so the lookup sees the constant text with
        // its %1 marker.
        message->setText(guideText("There is no page \"%1\".").arg(typed));
        return;
    }
    QDialog::accept();
}

bool runGoToPageDialog(CanvasView* view)
{
    GoToPageDialog dialog(view);
    return execCanvasDialog(&dialog) == QDialog::Accepted;
}

// ---- Ruler Guides ----

RulerGuidesDialog::RulerGuidesDialog(CanvasView* canvasView)
    : CanvasFormDialog(canvasView, "canvasRulerGuidesDialog", guideText("Ruler Guides"))
    , colorButton(new QPushButton(this))
    , position(new CanvasValueField(CanvasValueField::Length, this))
    , lock(new QCheckBox(guideText("Lock"), this))
{
    colorButton->setObjectName(QStringLiteral("colorButton"));
    colorButton->setIconSize(kGuideSwatchSize);
    position->setObjectName(QStringLiteral("position"));
    lock->setObjectName(QStringLiteral("lock"));
    const auto snap = view ? view->snapshot() : nullptr;
    const QList<core::Id> selected = view ? view->selectedGuides() : QList<core::Id>();
    // Start from the document's guide colour; a valid colour on the first selected guide replaces
    // it below.
    color = snap ? snap->settings.guideColor : QColor();
    // Several guides have no one position: the field stays blank rather than reading "0 pt".
    position->setEnabled(false);
    position->clear();
    lock->setEnabled(!selected.isEmpty());
    // The first selected guide stands for the whole selection: its colour and lock state are shown
    // even when the others differ. It is null when nothing is selected or the snapshot has no such
    // guide.
    const model::Guide* first = snap && !selected.isEmpty() ? snap->guide(selected.constFirst()) : nullptr;
    if (first) {
        if (first->color.isValid())
            color = first->color;
        lock->setChecked(first->locked);
        if (selected.size() == 1) {
            position->setEnabled(true);
            // A vertical guide is placed along the horizontal axis, so its position is shown in
            // the horizontal unit, and a horizontal guide's in the vertical one.
            const bool vertical = first->orientation == model::Orientation::vertical;
            position->setUnit(axisUnit(vertical));
            position->setValue(first->position);
        }
    }
    showColor();
    connect(colorButton, &QPushButton::clicked, this, [this] { chooseColor(); });
    form()->addRow(guideText("Color:"), colorButton);
    form()->addRow(guideText("Position:"), position);
    column()->addWidget(lock);
    finish();
}

void RulerGuidesDialog::showColor()
{
    QPixmap swatch(kGuideSwatchSize);
    // An invalid colour gives a transparent swatch and no name. The fill is needed either way, as
    // a new pixmap starts with undefined pixels.
    swatch.fill(color.isValid() ? color : QColor(Qt::transparent));
    colorButton->setIcon(QIcon(swatch));
    colorButton->setText(color.isValid() ? color.name() : QString());
}

void RulerGuidesDialog::chooseColor()
{
    QColorDialog picker(color, this);
    picker.setObjectName(QStringLiteral("guideColorDialog"));
    picker.setWindowTitle(guideText("Guide Color"));
    if (execCanvasDialog(&picker) != QDialog::Accepted)
        return;
    // currentColor holds a value even when the dialog hook answered for the picker; selectedColor
    // is set only once the picker itself is accepted.
    const QColor chosen = picker.currentColor();
    // Picking the colour already shown leaves colorChanged as it was, so it does not count as an
    // edit.
    if (!chosen.isValid() || chosen == color)
        return;
    color = chosen;
    colorChanged = true;
    showColor();
}

void RulerGuidesDialog::accept()
{
    // A disabled position is blank, and committing it could hold the dialog open over a field the
    // user cannot edit.
    if (position->isEnabled() && !position->commit())
        return;
    // Snapshot and selection are read again here, so the comparisons below are against the guides
    // as they are at OK, not as they were when the dialog opened.
    const auto snap = view ? view->snapshot() : nullptr;
    const QList<core::Id> selected = view ? view->selectedGuides() : QList<core::Id>();
    const model::Guide* first = snap && !selected.isEmpty() ? snap->guide(selected.constFirst()) : nullptr;
    RulerGuidesValues changes;
    if (colorChanged)
        changes.color = color;
    // Only a lock state that differs from the first guide's is passed on. With three guides
    // selected and the first unlocked, ticking Lock sets this one value and leaves colour and
    // position unset.
    if (first && first->locked != lock->isChecked())
        changes.locked = lock->isChecked();
    // One position is never applied to several guides, and a difference in the last digits is not
    // taken for a move.
    if (first && selected.size() == 1 && !samePosition(position->value(), first->position))
        changes.position = position->value();
    // OK without any edit runs no command, yet the dialog still closes as accepted.
    if (changes.color || changes.locked || changes.position)
        commands::applyRulerGuides(view, changes, {});
    QDialog::accept();
}

bool runRulerGuidesDialog(CanvasView* view)
{
    RulerGuidesDialog dialog(view);
    return execCanvasDialog(&dialog) == QDialog::Accepted;
}

} // namespace qv::ui
