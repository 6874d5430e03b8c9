/*
 * Builds the panels' small modal dialogs and returns the user's answer as a plain value. A dialog
 * lives on the stack of the function that shows it, with its widgets as children, so everything is
 * gone when that function returns. `initPanelDialog` must come first, since it creates the layout
 * that the rows and the buttons are then added to from top to bottom. Each dialog runs through
 * `execPanelDialog`, so an installed hook can answer in place of the user.
 */
#include "ui/panels/base/PanelDialogs.h"

#include "ui/panels/base/PanelHooks.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

constexpr int kDialogMarginSide = 16;
constexpr int kDialogMarginBottom = 12;
constexpr int kDialogSpacing = 8;
constexpr int kTextInputMinimumWidth = 280;
constexpr int kMessageMinimumWidth = 360;
constexpr int kDetailsMinimumHeight = 120;

} // namespace

// Call once per dialog: constructing the layout with the dialog as parent installs it, and a
// widget holds only one layout. The dialog owns the returned layout, so callers must not delete
// it.
QVBoxLayout* initPanelDialog(QDialog* dialog, const QString& objectName, const QString& title)
{
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(kDialogMarginSide, kDialogMarginSide, kDialogMarginSide, kDialogMarginBottom);
    layout->setSpacing(kDialogSpacing);
    return layout;
}

void addDialogButtons(QDialog* dialog, QBoxLayout* layout, const QString& okText)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("dialogOk"));
    // Without a text of its own the button keeps the standard OK label that Qt supplies.
    if (!okText.isEmpty())
        ok->setText(okText);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("dialogCancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
}

// `text` is both the initial content and the result. It is written only after acceptance, so a
// cancelled dialog leaves the caller's string as it was. An accepted empty line still returns
// true.
bool textInputDialog(QWidget* parent, const QString& title, const QString& label, QString& text)
{
    QDialog dialog(parent);
    QVBoxLayout* layout = initPanelDialog(&dialog, QStringLiteral("textInputDialog"), title);
    layout->addWidget(new QLabel(label, &dialog));
    auto* edit = new QLineEdit(text, &dialog);
    edit->setObjectName(QStringLiteral("textInput"));
    edit->setMinimumWidth(kTextInputMinimumWidth);
    // With the old text selected, the first typed character replaces it.
    edit->selectAll();
    layout->addWidget(edit);
    addDialogButtons(&dialog, layout);
    if (execPanelDialog(&dialog) != QDialog::Accepted)
        return false;
    text = edit->text();
    return true;
}

int messageDialog(
    QWidget* parent, const QString& title, const QString& text, const QStringList& buttons, const QString& details)
{
    QDialog dialog(parent);
    QVBoxLayout* layout = initPanelDialog(&dialog, QStringLiteral("messageDialog"), title);
    auto* message = new QLabel(text, &dialog);
    message->setObjectName(QStringLiteral("messageText"));
    message->setWordWrap(true);
    message->setMinimumWidth(kMessageMinimumWidth);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(message);
    if (!details.isEmpty()) {
        auto* box = new QPlainTextEdit(details, &dialog);
        box->setObjectName(QStringLiteral("messageDetails"));
        box->setReadOnly(true);
        box->setMinimumHeight(kDetailsMinimumHeight);
        layout->addWidget(box);
    }
    auto* box = new QDialogButtonBox(&dialog);
    for (int i = 0; i < buttons.size(); ++i) {
        // The box's accepted and rejected signals stay unconnected, so a press ends the dialog
        // only through the click handler below, which knows the index.
        QPushButton* button = box->addButton(
            buttons.at(i), i == 0 ? QDialogButtonBox::AcceptRole : QDialogButtonBox::ActionRole);
        button->setObjectName(QStringLiteral("messageButton%1").arg(i));
        if (i == 0)
            button->setDefault(true);
        // Code i + 1: 0 stays the code of a dialog closed without a button.
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, i] { dialog.done(i + 1); });
    }
    layout->addWidget(box);
    // Undoes the shift by one: the second button has i = 1, ends the dialog with code 2 and gives
    // 1 here, while Escape gives code 0 and so -1. An `execDialog` hook must answer with the
    // unshifted codes too.
    return execPanelDialog(&dialog) - 1;
}

void showMessage(QWidget* parent, const QString& title, const QString& text, const QString& details)
{
    messageDialog(parent, title, text, { QObject::tr("OK") }, details);
}

} // namespace qv::ui
