/*
 * Declares form dialogs that build their rows in the constructor and read them back in accept. An
 * accept override that returns without calling QDialog::accept keeps its dialog open with the
 * entries intact. The widget pointers do not own anything: the widgets are children of the dialog
 * and go with it.
 */
#pragma once

// The dialog classes behind the run functions of CanvasDialogs.h.

#include "ui/canvas/dialogs/CanvasDialogs.h"
#include "ui/canvas/fields/CanvasFormDialog.h"

#include <QColor>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace qv::ui {

class CanvasValueField;

class CreateGuidesDialog : public CanvasFormDialog
{
public:
    explicit CreateGuidesDialog(CanvasView* view);
    void accept() override;

private:
    QSpinBox* rows;
    QSpinBox* columns;
    CanvasValueField* rowGutter;
    CanvasValueField* columnGutter;
    QCheckBox* fitToMargins;
    QCheckBox* removeExisting;
};

class GoToPageDialog : public CanvasFormDialog
{
public:
    explicit GoToPageDialog(CanvasView* view);
    void accept() override;

private:
    QLineEdit* pageEdit;
    // Blank until a typed page is not found.
    QLabel* message;
};

class InsertAnchoredObjectDialog : public CanvasFormDialog
{
public:
    explicit InsertAnchoredObjectDialog(CanvasView* view);
    void accept() override;

private:
    QComboBox* content;
    CanvasValueField* objectWidth;
    CanvasValueField* objectHeight;
};

class RulerGuidesDialog : public CanvasFormDialog
{
public:
    explicit RulerGuidesDialog(CanvasView* view);
    void accept() override;

private:
    void chooseColor();
    void showColor();

    QColor color;
    // Set once a different colour has been picked. While it is false, accept leaves guide colours
    // alone, so locking several guides does not give them all the first one's colour.
    bool colorChanged = false;
    QPushButton* colorButton;
    // Enabled for a single selected guide only; accept skips it while disabled.
    CanvasValueField* position;
    QCheckBox* lock;
};

class StepAndRepeatDialog : public CanvasFormDialog
{
public:
    explicit StepAndRepeatDialog(CanvasView* view);
    void accept() override;

private:
    QSpinBox* count;
    CanvasValueField* horizontalOffset;
    CanvasValueField* verticalOffset;
};

class TransformDialog : public CanvasFormDialog
{
public:
    TransformDialog(CanvasView* view, TransformDialogKind kind);
    void accept() override;

private:
    /// Reads the fields and runs the command; false (the dialog stays open) when a field is refused.
    bool apply(bool copy);

    TransformDialogKind kind;
    CanvasValueField* firstValue;
    // Stays null for rotate and shear, whose forms have one row.
    CanvasValueField* secondValue = nullptr;
    QPushButton* copyButton;
};

} // namespace qv::ui
