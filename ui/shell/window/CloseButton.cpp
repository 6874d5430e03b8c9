/*
 * Builds an icon-only tool button that its Qt parent deletes; the caller connects the click.
 */
#include "ui/shell/window/CloseButton.h"

#include "ui/widgets/theme/Theme.h"

#include <QToolButton>

namespace qv::ui {

namespace {

/// The button and its icon.
constexpr QSize kCloseButtonSize(16, 16);
// Centred in the button, the icon leaves (16 - 10) / 2 = 3 pixels on each side.
constexpr QSize kCloseIconSize(10, 10);

} // namespace

QToolButton* makeCloseButton(QWidget* parent, const QString& objectName, const QString& toolTip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(Theme::icon(QStringLiteral("close")));
    button->setIconSize(kCloseIconSize);
    button->setFixedSize(kCloseButtonSize);
    button->setToolTip(toolTip);
    return button;
}

} // namespace qv::ui
