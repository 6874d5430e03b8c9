/*
 * Makes the small widgets that panels share and gives them a common look. The tool button makers
 * build on one another down to makePanelIconButton, where size, names and focus are set. Dim
 * labels and action tool tips stay current through connections whose context is the widget, so
 * they end with it. A separate event filter keeps shortcuts from taking typed characters.
 */
#include "ui/panels/base/PanelChrome.h"

#include "ui/widgets/theme/Theme.h"
#include "ui/widgets/theme/ThemeNotifier.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

namespace qv::ui {

namespace {

constexpr int kPanelIconSize = 16;

void applyDimColor(QLabel* label)
{
    // Sets a fixed colour in a copy of the label's palette; it does not follow the theme by
    // itself, so makeDimLabel() applies it again on each change.
    QPalette palette = label->palette();
    palette.setColor(QPalette::All, QPalette::WindowText, Theme::color(ColorRole::TextDim));
    label->setPalette(palette);
}

/// Accepts the shortcut override of a typed character, so that the key reaches the widget.
class PrintableKeyClaim : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Shift is left out, so "A" typed with Shift is claimed, while Ctrl+A stays a
            // shortcut. Escape passes too, as its text is not printable.
            const bool chorded = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
            const QString text = key->text();
            if (!chorded && !text.isEmpty() && text.at(0).isPrint()) {
                // Accepting the override makes Qt deliver the key as a normal key press instead of
                // matching shortcuts; returning true keeps the widget from seeing the override.
                event->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QString emDashText()
{
    return QString(QChar(0x2014));
}

QLabel* makeDimLabel(const QString& text, QWidget* parent, int fixedWidth)
{
    auto* label = new QLabel(text, parent);
    label->setForegroundRole(QPalette::WindowText);
    applyDimColor(label);
    QObject::connect(ThemeNotifier::instance(), &ThemeNotifier::changed, label, [label] { applyDimColor(label); });
    if (fixedWidth > 0)
        label->setFixedWidth(fixedWidth);
    return label;
}

QToolButton* makePanelToolButton(
    const QString& iconName, const QString& toolTip, const QString& objectName, QWidget* parent)
{
    return makePanelIconButton(Theme::icon(iconName), toolTip, objectName, parent);
}

QToolButton* makePanelIconButton(const QIcon& icon, const QString& toolTip, const QString& objectName, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(icon);
    button->setIconSize(QSize(kPanelIconSize, kPanelIconSize));
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    button->setAutoRaise(true);
    // Tab reaches the button, but a click leaves the focus where it was, for example in a value
    // field.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QToolButton* makePanelToggleButton(
    const QString& iconName, const QString& toolTip, const QString& objectName, QWidget* parent)
{
    QToolButton* button = makePanelToolButton(iconName, toolTip, objectName, parent);
    button->setCheckable(true);
    return button;
}

QFrame* makePanelSeparator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    return line;
}

void bindActionToolTip(QWidget* widget, QAction* action, const QString& text)
{
    if (!widget || !action)
        return;
    // Captures by value, as it runs again after this function returns. "Undo" with Ctrl+Z becomes
    // "Undo (Ctrl+Z)", while the accessible name stays "Undo".
    const auto update = [widget, action, text] {
        const QString shortcut = action->shortcut().toString(QKeySequence::NativeText);
        widget->setToolTip(shortcut.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, shortcut));
        widget->setAccessibleName(text);
    };
    update();
    QObject::connect(action, &QAction::changed, widget, update);
}

void claimPrintableKeys(QWidget* widget)
{
    // The widget owns the filter and deletes it with itself.
    if (widget)
        widget->installEventFilter(new PrintableKeyClaim(widget));
}

} // namespace qv::ui
