#include "ui/widgets/state/FrameWatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

#include <time.h>

namespace qv::ui {

FrameWatch::FrameWatch(QWidget* window, std::function<void(const FlushedFrame&)> onFrame)
    : QObject(window)
    , m_window(window)
    , m_onFrame(std::move(onFrame))
{
    QCoreApplication::instance()->installEventFilter(this);
}

FrameWatch::~FrameWatch()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

qint64 FrameWatch::nowNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool FrameWatch::isWindowPaint(QObject* watched, QEvent* event) const
{
    if (!m_window)
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::UpdateRequest && type != QEvent::Expose)
        return false;
    // Widgets post their update requests to the top-level widget; the window system sends
    // exposes (and, on some platforms, update requests) to its window.
    return watched == m_window.data() || (watched->isWindowType() && watched == m_window->windowHandle());
}

bool FrameWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (m_delivering) {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (!m_painted.contains(widget))
                m_painted.append(widget);
        }
        return false;
    }
    if (!isWindowPaint(watched, event))
        return false;
    // Delivered here, so that the time is taken once the paint has been flushed; the nested
    // delivery passes this filter because m_delivering is set.
    m_delivering = true;
    m_painted.clear();
    QCoreApplication::sendEvent(watched, event);
    m_delivering = false;
    if (!m_painted.isEmpty() && m_onFrame)
        m_onFrame(FlushedFrame { nowNs(), std::exchange(m_painted, {}) });
    return true;
}

} // namespace qv::ui
