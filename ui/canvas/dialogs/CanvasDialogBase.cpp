/*
 * Sets up a dialog as a vertical column with a form at its top, and makes length fields that show
 * points in the user's unit for their axis.
 */
#include "ui/canvas/dialogs/CanvasDialogs_p.h"

#include "services/settings/Preferences.h"
#include "ui/canvas/fields/CanvasDialogRun.h"
#include "ui/canvas/fields/CanvasValueField.h"
#include "ui/canvas/view/CanvasView.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QVBoxLayout>

namespace qv::ui {

CanvasDialogBase::CanvasDialogBase(CanvasView* canvasView, const char* objectName, const QString& title)
    : QDialog(canvasDialogParent(canvasView))
    , view(canvasView)
    , column(new QVBoxLayout(this))
    , form(new QFormLayout)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(title);
    // The form was created without a parent; adding it to the column gives it one, so it is
    // deleted with the dialog.
    column->addLayout(form);
}

CanvasValueField* CanvasDialogBase::lengthField(const char* objectName, bool horizontal, double points)
{
    auto* field = new CanvasValueField(CanvasValueField::Length, this);
    field->setObjectName(QString::fromLatin1(objectName));
    field->setUnit(axisUnit(horizontal));
    field->setValue(points);
    return field;
}

core::Unit CanvasDialogBase::axisUnit(bool horizontal) const
{
    // A missing view and a view without preferences both end in points, so a dialog can be built
    // before either exists.
    const services::Preferences* prefs = view ? view->preferences() : nullptr;
    if (!prefs)
        return core::Unit::pt;
    return horizontal ? prefs->horizontalUnits() : prefs->verticalUnits();
}

} // namespace qv::ui
