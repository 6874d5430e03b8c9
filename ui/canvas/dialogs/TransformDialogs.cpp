/*
 * Collects the numbers for transforming the selection, repeating it in steps and anchoring a frame
 * in text, then passes them to the transform commands or the text editor. One Transform dialog
 * serves four operations: a table supplies its title, rows, field type and starting values, and a
 * switch in apply picks the command. OK and Copy both go through apply and differ only in its copy
 * flag. Lengths are handled in points throughout, while the fields show them in the user's units.
 * Insert Anchored Object checks the caret before it opens and stays open if the insertion yields
 * no object.
 */
#include "ui/canvas/dialogs/CanvasDialogs_p.h"

#include "model/PageObject.h"
#include "ui/canvas/commands/TransformCommands.h"
#include "ui/canvas/fields/CanvasDialogRun.h"
#include "ui/canvas/fields/CanvasValueField.h"
#include "ui/canvas/text/TextEditor.h"
#include "ui/canvas/view/CanvasView.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <array>

namespace qv::ui {

namespace {

constexpr char kTransformDialogsContext[] = "qv::ui::CanvasDialogs";
/// The offset Step and Repeat offers on each axis, points.
constexpr double kDefaultStepOffset = 12;
/// Most copies one Step and Repeat makes.
constexpr int kMaxStepCount = 500;
/// The side of the frame Insert Anchored Object offers, points (one inch).
constexpr double kDefaultAnchoredSide = 72;

// Translates at run time what QT_TRANSLATE_NOOP only marks in the tables. The context here must
// stay the same as in those macros, or the lookup falls back to the source text.
QString transformText(const char* text)
{
    return QCoreApplication::translate(kTransformDialogsContext, text);
}

/// A Transform dialog's title, its rows and the values they start with.
struct TransformForm
{
    // The texts are kept untranslated and go through transformText when a dialog is built, so the
    // table can be constexpr.
    const char* title;
    const char* firstRow;
    const char* secondRow; ///< null for a form of one row
    CanvasValueField::Kind fieldKind;
    const char* suffix; ///< of number fields
    // In the field's own terms: points for lengths, degrees for angles, percent for scale, where
    // 100 means unchanged size.
    double start;
};

// Indexed by the value of TransformDialogKind, so the order must follow the enum: scale is 2 and
// takes the third entry. A new kind needs an entry here and a case in apply.
constexpr std::array<TransformForm, 4> kTransformForms { {
    { QT_TRANSLATE_NOOP("qv::ui::CanvasDialogs", "Move"), QT_TRANSLATE_NOOP("qv::ui::CanvasDialogs", "Horizontal:"),
        QT_TRANSLATE_NOOP("qv::ui::CanvasDialogs", "Vertical:"), CanvasValueField::Length, "", 0 },
    { QT_TRANSLATE_NOOP("qv::ui::CanvasDialogs", "Rotate"), QT_TRANSLATE_NOOP("qv::ui::CanvasDialogs", "Angle:"), nullptr,
        CanvasValueField::Number, "°", 0 },
    { QT_TRANSLATE_NOOP("qv::ui::CanvasDialogs", "Scale"), QT_TRANSLATE_NOOP("qv::ui::CanvasDialogs", "Scale X:"),
        QT_TRANSLATE_NOOP("qv::ui::CanvasDialogs", "Scale Y:"), CanvasValueField::Number, "%", 100 },
    { QT_TRANSLATE_NOOP("qv::ui::CanvasDialogs", "Shear"), QT_TRANSLATE_NOOP("qv::ui::CanvasDialogs", "Shear angle:"),
        nullptr, CanvasValueField::Number, "°", 0 },
} };

} // namespace

// ---- Transform ----

TransformDialog::TransformDialog(CanvasView* canvasView, TransformDialogKind dialogKind)
    : CanvasFormDialog(canvasView, "canvasTransformDialog",
          transformText(kTransformForms[static_cast<std::size_t>(dialogKind)].title))
    , kind(dialogKind)
{
    // The member can be used from here on. The base initializer had to index with dialogKind,
    // because the base is constructed before kind is set.
    const TransformForm& shape = kTransformForms[static_cast<std::size_t>(kind)];
    const auto makeField = [this, &shape](const char* name, bool horizontal) {
        auto* field = new CanvasValueField(shape.fieldKind, this);
        field->setObjectName(QString::fromLatin1(name));
        // Lengths take a unit per axis, plain numbers a fixed suffix. The suffix is read as UTF-8
        // because the degree sign takes two bytes there and would show as two characters in
        // Latin-1.
        if (shape.fieldKind == CanvasValueField::Length)
            field->setUnit(axisUnit(horizontal));
        else
            field->setSuffix(QString::fromUtf8(shape.suffix));
        field->setValue(shape.start);
        return field;
    };
    firstValue = makeField("firstValue", true);
    form()->addRow(transformText(shape.firstRow), firstValue);
    // Without a second row secondValue keeps its null default, which apply tests before using it.
    if (shape.secondRow) {
        secondValue = makeField("secondValue", false);
        form()->addRow(transformText(shape.secondRow), secondValue);
    }
    QDialogButtonBox* buttons = finish();
    // A button with ActionRole triggers neither accept nor reject of the box, so the dialog stays
    // open until the handler below closes it.
    copyButton = buttons->addButton(transformText("Copy"), QDialogButtonBox::ActionRole);
    copyButton->setObjectName(QStringLiteral("copyButton"));
    connect(copyButton, &QPushButton::clicked, this, [this] {
        // Calls the base accept directly. The override would run apply(false) and transform the
        // originals as well as the copies.
        if (apply(true))
            QDialog::accept();
    });
}

bool TransformDialog::apply(bool copy)
{
    // A refused entry keeps the dialog open, as in the other dialogs: closing would lose it unseen.
    if (!firstValue->commit() || (secondValue && !secondValue->commit()))
        return false;
    const double first = firstValue->value();
    // The 0 only fills the gap for rotate and shear, which do not read it.
    const double second = secondValue ? secondValue->value() : 0;
    switch (kind) {
    case TransformDialogKind::move:
        commands::moveBy(view, QPointF(first, second), copy);
        break;
    // An entry of 90 is passed as -90, a quarter turn counter-clockwise.
    case TransformDialogKind::rotate:
        // A positive angle turns counter-clockwise on screen; the command turns clockwise.
        commands::rotateBy(view, -first, copy);
        break;
    case TransformDialogKind::scale:
        // The fields hold percentages and the command takes factors: 150 and 100 become 1.5 and 1.
        commands::scaleBy(view, first / 100, second / 100, copy);
        break;
    case TransformDialogKind::shear:
        commands::shearBy(view, first, copy);
        break;
    }
    // True means that the fields were read and the command was called; the command's own result is
    // not part of it.
    return true;
}

void TransformDialog::accept()
{
    if (apply(false))
        QDialog::accept();
}

bool runTransformDialog(CanvasView* view, TransformDialogKind kind)
{
    TransformDialog dialog(view, kind);
    return execCanvasDialog(&dialog) == QDialog::Accepted;
}

// ---- Step and Repeat ----

StepAndRepeatDialog::StepAndRepeatDialog(CanvasView* canvasView)
    : CanvasFormDialog(canvasView, "canvasStepAndRepeatDialog", transformText("Step and Repeat"))
    , count(new QSpinBox(this))
    , horizontalOffset(lengthField("horizontalOffset", true, kDefaultStepOffset))
    , verticalOffset(lengthField("verticalOffset", false, kDefaultStepOffset))
{
    count->setObjectName(QStringLiteral("count"));
    // The range lifts the spin box's initial 0 to 1, so at least one copy is always asked for.
    count->setRange(1, kMaxStepCount);
    form()->addRow(transformText("Count:"), count);
    form()->addRow(transformText("Horizontal offset:"), horizontalOffset);
    form()->addRow(transformText("Vertical offset:"), verticalOffset);
    finish();
}

void StepAndRepeatDialog::accept()
{
    // Both offsets must be readable before the command runs, so a refused entry makes no copies.
    if (!horizontalOffset->commit() || !verticalOffset->commit())
        return;
    // The offset adds up from copy to copy: a count of 3 with offsets of 12 places copies 12, 24
    // and 36 points away on each axis.
    commands::stepAndRepeat(view, count->value(), QPointF(horizontalOffset->value(), verticalOffset->value()));
    QDialog::accept();
}

bool runStepAndRepeatDialog(CanvasView* view)
{
    StepAndRepeatDialog dialog(view);
    return execCanvasDialog(&dialog) == QDialog::Accepted;
}

// ---- Insert Anchored Object ----

namespace {

/// The content choices, in the dialog's order: what kind of object each anchors.
constexpr std::array<std::pair<const char*, model::ObjectKind>, 3> kAnchoredContents { {
    { QT_TRANSLATE_NOOP("qv::ui::CanvasDialogs", "Text"), model::ObjectKind::textFrame },
    { QT_TRANSLATE_NOOP("qv::ui::CanvasDialogs", "Graphic"), model::ObjectKind::graphicFrame },
    { QT_TRANSLATE_NOOP("qv::ui::CanvasDialogs", "Unassigned"), model::ObjectKind::shape },
} };

} // namespace

InsertAnchoredObjectDialog::InsertAnchoredObjectDialog(CanvasView* canvasView)
    : CanvasFormDialog(canvasView, "canvasAnchoredObjectDialog", transformText("Insert Anchored Object"))
    , content(new QComboBox(this))
    , objectWidth(lengthField("anchoredObjectWidth", true, kDefaultAnchoredSide))
    , objectHeight(lengthField("anchoredObjectHeight", false, kDefaultAnchoredSide))
{
    content->setObjectName(QStringLiteral("anchoredObjectContent"));
    // Each item carries its index into kAnchoredContents, so the choice does not depend on the
    // translated text.
    for (std::size_t i = 0; i < kAnchoredContents.size(); ++i)
        content->addItem(transformText(kAnchoredContents[i].first), static_cast<int>(i));
    form()->addRow(transformText("Content:"), content);
    form()->addRow(transformText("Width:"), objectWidth);
    form()->addRow(transformText("Height:"), objectHeight);
    auto* note = new QLabel(transformText("The frame is placed inline at the text cursor and moves with the text."), this);
    note->setWordWrap(true);
    column()->addWidget(note);
    finish();
}

void InsertAnchoredObjectDialog::accept()
{
    // The editor is looked up again at OK; without one nothing is inserted and the dialog stays
    // open.
    TextEditor* editor = TextEditor::of(view);
    if (!editor || !objectWidth->commit() || !objectHeight->commit())
        return;
    const int choice = content->currentData().toInt();
    // The index goes into an unchecked array access below, so it is tested against both ends
    // first.
    if (choice < 0 || choice >= static_cast<int>(kAnchoredContents.size()))
        return;
    const QSizeF size(objectWidth->value(), objectHeight->value());
    // No id means that nothing was inserted; returning here keeps the dialog open with its
    // entries.
    if (editor->insertAnchoredObject(kAnchoredContents[static_cast<std::size_t>(choice)].second, size) == core::kNoId)
        return;
    QDialog::accept();
}

bool runInsertAnchoredObjectDialog(CanvasView* view)
{
    // Tested before the dialog is built, so the user is not asked for a size that could not be
    // used.
    const TextEditor* editor = TextEditor::of(view);
    if (!editor || !editor->canInsertAtCaret() || view->isReadOnly())
        return false;
    InsertAnchoredObjectDialog dialog(view);
    return execCanvasDialog(&dialog) == QDialog::Accepted;
}

} // namespace qv::ui
