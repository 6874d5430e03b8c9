/*
 * Builds the shared dialog frame in two stages: the constructor places the form at the top of the
 * column, and finish later closes the column with the buttons. Length fields made in between take
 * their unit from the view's preferences.
 */
#include "ui/canvas/fields/CanvasFormDialog.h"

#include "services/settings/Preferences.h"
#include "ui/canvas/fields/CanvasDialogRun.h"
#include "ui/canvas/fields/CanvasValueField.h"
#include "ui/canvas/view/CanvasView.h"

#include <QFormLayout>
#include <QVBoxLayout>

namespace qv::ui {

CanvasFormDialog::CanvasFormDialog(CanvasView* canvasView, const char* objectName, const QString& title)
    : QDialog(canvasDialogParent(canvasView))
    , view(canvasView)
    , m_column(new QVBoxLayout(this))
    , m_form(new QFormLayout)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(title);
    // Adding the form hands its ownership to the dialog's layout.
    m_column->addLayout(m_form);
}

QDialogButtonBox* CanvasFormDialog::finish()
{
    return addDialogButtons(this, m_column);
}

core::Unit canvasAxisUnit(const CanvasView* view, bool horizontal)
{
    // Read on each call, so a dialog opened after a change of units shows the new ones.
    const services::Preferences* prefs = view ? view->preferences() : nullptr;
    if (!prefs)
        return core::Unit::pt;
    return horizontal ? prefs->horizontalUnits() : prefs->verticalUnits();
}

// Uses the view member, which the constructor sets, so subclasses can call it in their own member
// initializers.
CanvasValueField* CanvasFormDialog::lengthField(const char* objectName, bool horizontal, double points)
{
    auto* field = new CanvasValueField(CanvasValueField::Length, this);
    field->setObjectName(QString::fromLatin1(objectName));
    field->setUnit(axisUnit(horizontal));
    field->setValue(points);
    return field;
}

} // namespace qv::ui
