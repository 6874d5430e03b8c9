/*
 * Builds tool buttons that act as faces of a view's QActions. findCommand looks an action up by
 * its object name, addStandInCommand makes a disabled one under the same name, and
 * makeActionButton ties a button to either. State flows from action to button through
 * syncButtonFromAction, and a click goes the other way by triggering the action.
 */
#include "ui/canvas/frame/ActionButtons.h"

#include "ui/canvas/actions/ActionToolTip.h"
#include "ui/widgets/theme/Icons.h"
#include "ui/widgets/theme/Theme.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QToolButton>

namespace qv::ui {

namespace {
/// Side of the icons on every bar button.
constexpr int kBarIconSize = 16;
}

QAction* findCommand(const QObject* commands, const QString& id)
{
    return commands ? commands->findChild<QAction*>(id, Qt::FindDirectChildrenOnly) : nullptr;
}

QAction* addStandInCommand(QObject* table, const BarCommand& command, const char* context)
{
    auto* action = new QAction(QCoreApplication::translate(context, command.text), table);
    action->setObjectName(QString::fromLatin1(command.actionId));
    action->setShortcut(QKeySequence(QString::fromLatin1(command.shortcut)));
    action->setCheckable(command.checkable);
    action->setEnabled(false);
    return action;
}

void syncButtonFromAction(QToolButton* button, const QAction* action)
{
    QString tip = actionToolTip(action);
    const QString note = button->property(kButtonTipNoteProperty).toString();
    if (!note.isEmpty())
        tip += QLatin1Char('\n') + note;
    button->setToolTip(tip);
    button->setEnabled(action->isEnabled());
    // An action that is not checkable leaves the button's own checked state alone.
    if (action->isCheckable())
        button->setChecked(action->isChecked());
}

QToolButton* makeActionButton(
    QWidget* parent, QAction* action, const QString& objectName, const QString& iconKey, int side)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    if (side > 0)
        button->setFixedSize(side, side);
    button->setIcon(Theme::icon(iconKey));
    button->setIconSize(QSize(kBarIconSize, kBarIconSize));
    button->setCheckable(action->isCheckable());
    button->setFocusPolicy(Qt::NoFocus);
    syncButtonFromAction(button, action);
    // The button is the context object, so the connection ends with it and the lambda never runs
    // on a deleted button.
    QObject::connect(action, &QAction::changed, button, [button, action] { syncButtonFromAction(button, action); });
    QObject::connect(button, &QToolButton::clicked, button, [button, action] {
        action->activate(QAction::Trigger);
        // A click has already toggled a checkable button by itself. If the action keeps its state,
        // no change signal follows, so the button is set back here.
        syncButtonFromAction(button, action);
    });
    return button;
}

} // namespace qv::ui
