#include "ui/shell/window/MessageBoxes.h"

#include <QAbstractButton>
#include <QPushButton>

namespace qv::ui {

namespace {

/// The dynamic property that numbers a box's buttons in request order.
constexpr char kButtonIndexProperty[] = "qv.buttonIndex";

} // namespace

int escapeButtonIndex(const MessageRequest& request)
{
    return request.escapeButton >= 0 ? request.escapeButton : int(request.buttons.size()) - 1;
}

std::unique_ptr<QMessageBox> makeMessageBox(const MessageRequest& request, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(request.icon, request.title, request.text, QMessageBox::NoButton, parent);
    box->setObjectName(request.objectName);
    box->setInformativeText(request.informativeText);
    const int escape = escapeButtonIndex(request);
    const bool several = request.buttons.size() > 1;
    for (int i = 0; i < request.buttons.size(); ++i) {
        const QMessageBox::ButtonRole role = several && i == escape ? QMessageBox::RejectRole : QMessageBox::ActionRole;
        QPushButton* button = box->addButton(request.buttons.at(i), role);
        button->setProperty(kButtonIndexProperty, i);
        if (i == request.defaultButton)
            box->setDefaultButton(button);
        if (i == escape)
            box->setEscapeButton(button);
    }
    return box;
}

int messageBoxAnswer(const QMessageBox& box, const MessageRequest& request)
{
    const QAbstractButton* clicked = box.clickedButton();
    const QVariant index = clicked ? clicked->property(kButtonIndexProperty) : QVariant();
    return index.isValid() ? index.toInt() : escapeButtonIndex(request);
}

} // namespace qv::ui
