#pragma once

// The dialog classes behind the run functions of CanvasDialogs.h.

#include "core/Units.h"
#include "ui/canvas/dialogs/CanvasDialogs.h"

#include <QColor>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

namespace qv::ui {

class CanvasValueField;

/// A dialog of the canvas: its object name and title set, a form in a column above the buttons.
class CanvasDialogBase : public QDialog
{
public:
    CanvasDialogBase(CanvasView* view, const char* objectName, const QString& title);

protected:
    /// The preferences' horizontal (or vertical) unit; points without preferences.
    core::Unit axisUnit(bool horizontal) const;
    /// A length field in the horizontal (or vertical) unit of the preferences, showing `points`.
    CanvasValueField* lengthField(const char* objectName, bool horizontal, double points);

    CanvasView* view;
    QVBoxLayout* column;
    QFormLayout* form;
};

class CreateGuidesDialog : public CanvasDialogBase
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

class GoToPageDialog : public CanvasDialogBase
{
public:
    explicit GoToPageDialog(CanvasView* view);
    void accept() override;

private:
    QLineEdit* pageEdit;
    QLabel* message;
};

class InsertAnchoredObjectDialog : public CanvasDialogBase
{
public:
    explicit InsertAnchoredObjectDialog(CanvasView* view);
    void accept() override;

private:
    QComboBox* content;
    CanvasValueField* objectWidth;
    CanvasValueField* objectHeight;
};

class RulerGuidesDialog : public CanvasDialogBase
{
public:
    explicit RulerGuidesDialog(CanvasView* view);
    void accept() override;

private:
    void chooseColor();
    void showColor();

    QColor color;
    bool colorChanged = false;
    QPushButton* colorButton;
    CanvasValueField* position;
    QCheckBox* lock;
};

class StepAndRepeatDialog : public CanvasDialogBase
{
public:
    explicit StepAndRepeatDialog(CanvasView* view);
    void accept() override;

private:
    QSpinBox* count;
    CanvasValueField* horizontalOffset;
    CanvasValueField* verticalOffset;
};

class TransformDialog : public CanvasDialogBase
{
public:
    TransformDialog(CanvasView* view, TransformDialogKind kind);
    void accept() override;

private:
    /// Reads the fields and runs the command; false (the dialog stays open) when a field is refused.
    bool apply(bool copy);

    TransformDialogKind kind;
    CanvasValueField* firstValue;
    CanvasValueField* secondValue = nullptr;
    QPushButton* copyButton;
};

} // namespace qv::ui
