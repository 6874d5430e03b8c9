#pragma once

// Answers the canvas dialogs as a user would, through the dialog hook: the dialog is shown,
// filled with real key and mouse events, and its OK (or another) button clicked.

#include "ui/canvas/fields/CanvasDialogRun.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace qv::ui::test {

/// Answers every canvas dialog while it lives with `fill`, which acts on the shown dialog; the
/// dialog's result when `fill` returns is the answer (a dialog that stayed open answers 0).
class DialogAnswers
{
public:
    explicit DialogAnswers(std::function<void(QDialog*)> fill)
        : m_fill(std::move(fill))
    {
        canvasDialogHook() = [this](QDialog* dialog) {
            seen.append(dialog->objectName());
            dialog->show();
            m_fill(dialog);
            const int result = dialog->result();
            dialog->hide();
            return result;
        };
    }
    ~DialogAnswers() { canvasDialogHook() = nullptr; }
    DialogAnswers(const DialogAnswers&) = delete;
    DialogAnswers& operator=(const DialogAnswers&) = delete;

    /// The object names of the dialogs answered, in order.
    QStringList seen;

private:
    std::function<void(QDialog*)> m_fill;
};

/// Replaces the text of the line edit `name` of `dialog` by typing `text`.
inline void typeInto(QDialog* dialog, const char* name, const QString& text)
{
    auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
    ASSERT_NE(edit, nullptr) << name;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

/// Clicks the button of `dialog`'s button box that has the role `role`.
inline void clickButton(QDialog* dialog, QDialogButtonBox::StandardButton which)
{
    auto* box = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->button(which), Qt::LeftButton);
}

/// Clicks OK.
inline void clickOk(QDialog* dialog)
{
    clickButton(dialog, QDialogButtonBox::Ok);
}

} // namespace qv::ui::test
