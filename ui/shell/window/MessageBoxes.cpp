#include "ui/shell/window/MessageBoxes.h"

#include "ui/widgets/theme/Theme.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

namespace qv::ui {

namespace {

/// The dynamic property that numbers a box's buttons in request order.
constexpr char kButtonIndexProperty[] = "qv.buttonIndex";
/// Narrowest a box is: a short question would otherwise wrap its explanation into a column.
constexpr int kMinimumBoxWidth = 440;

/// The main text in the bold UI font above the explanation, and room enough for both.
void styleBox(QMessageBox& box)
{
    // The box sets its labels' fonts again as it is shown; a style rule outlasts that.
    if (auto* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        text->setStyleSheet(QStringLiteral("font-weight: %1;").arg(Theme::boldFont().weight()));
    // The box sizes itself to its grid; a spacer across it is the one width it keeps to.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(kMinimumBoxWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(),
            0, 1, grid->columnCount());
}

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
    styleBox(*box);
    return box;
}

int messageBoxAnswer(const QMessageBox& box, const MessageRequest& request)
{
    const QAbstractButton* clicked = box.clickedButton();
    const QVariant index = clicked ? clicked->property(kButtonIndexProperty) : QVariant();
    return index.isValid() ? index.toInt() : escapeButtonIndex(request);
}

} // namespace qv::ui
