#include "ui/widgets/desktop/WindowFocus.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace qv::ui {

namespace {

/// The object name of the one hand-back of an application, by which a later call finds it.
constexpr char kHandBackName[] = "qv.focusHandBack";

/// Follows the window that holds the focus, and hands the focus to its parent's window when the
/// program hides it.
class FocusHandBack : public QObject
{
public:
    explicit FocusHandBack(QApplication* application)
        : QObject(application)
    {
        setObjectName(QLatin1String(kHandBackName));
        connect(application, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
            if (window)
                m_focused = window;
        });
        application->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && !event->spontaneous() && watched->isWidgetType())
            handBackFrom(static_cast<QWidget*>(watched));
        return false;
    }

private:
    /// When `hidden` is the window that held the focus, its parent's window takes it once the
    /// events of the hiding have run, unless the focus has gone to another window by then.
    void handBackFrom(QWidget* hidden)
    {
        if (!hidden->isWindow() || !m_focused || hidden->windowHandle() != m_focused || !hidden->parentWidget()
            || QCoreApplication::closingDown())
            return;
        QWidget* owner = hidden->parentWidget()->window();
        if (!owner->isVisible() || owner->isMinimized())
            return;
        const QPointer<QWindow> left = m_focused;
        QTimer::singleShot(0, owner, [owner, left] {
            const QWindow* focus = QGuiApplication::focusWindow();
            if ((focus && focus != left) || !owner->isVisible() || owner->isMinimized())
                return;
            owner->activateWindow();
        });
    }

    QPointer<QWindow> m_focused;
};

} // namespace

void handFocusBackOnHide()
{
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application || application->findChild<QObject*>(QLatin1String(kHandBackName), Qt::FindDirectChildrenOnly))
        return;
    new FocusHandBack(application);
}

} // namespace qv::ui
