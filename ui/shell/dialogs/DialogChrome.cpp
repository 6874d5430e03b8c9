#include "ui/shell/dialogs/DialogChrome.h"

#include <QVBoxLayout>

namespace qv::ui {

namespace {

/// Space around the content of a dialog, and between its rows.
constexpr int kDialogMargin = 16;
constexpr int kDialogSpacing = 12;

} // namespace

QVBoxLayout* makeDialogLayout(QWidget* dialog)
{
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin);
    layout->setSpacing(kDialogSpacing);
    return layout;
}

} // namespace qv::ui
