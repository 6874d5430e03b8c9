/*
 * Runs dialogs through a replaceable hook or their own event loop, and supplies their parent
 * window and button row.
 */
#include "ui/canvas/fields/CanvasDialogRun.h"

#include "ui/canvas/view/CanvasView.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace qv::ui {

std::function<int(QDialog*)>& canvasDialogHook()
{
    // One hook for the whole process, created on first use. Callers assign through the returned
    // reference; assigning an empty function restores normal execution.
    static std::function<int(QDialog*)> hook;
    return hook;
}

int execCanvasDialog(QDialog* dialog)
{
    if (canvasDialogHook())
        return canvasDialogHook()(dialog);
    return dialog->exec();
}

QWidget* canvasDialogParent(const CanvasView* view)
{
    if (!view)
        return nullptr;
    if (QWidget* window = view->mainWindow())
        return window;
    return view->window();
}

QDialogButtonBox* addDialogButtons(QDialog* dialog, QVBoxLayout* layout)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    // accept is virtual, so this connection reaches the subclass's override.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog->setMinimumWidth(kCanvasDialogMinimumWidth);
    return buttons;
}

} // namespace qv::ui
