#include "ui/widgets/state/FrameWatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QTimer>
#include <QWindow>

#include <memory>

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
            const QRect rect = static_cast<QPaintEvent*>(event)->region().boundingRect();
            const QRect inWindow(widget->mapTo(widget->window(), rect.topLeft()), rect.size());
            const qsizetype at = m_painted.indexOf(widget);
            if (at < 0) {
                m_painted.append(widget);
                m_paintedRects.append(inWindow);
            } else {
                m_paintedRects[at] |= inWindow;
            }
        }
        return false;
    }
    if (!isWindowPaint(watched, event))
        return false;
    // Delivered here, so that the time is taken once the paint has been flushed; the nested
    // delivery passes this filter because m_delivering is set.
    m_delivering = true;
    const qint64 startedNs = nowNs();
    m_painted.clear();
    m_paintedRects.clear();
    QCoreApplication::sendEvent(watched, event);
    m_delivering = false;
    if (!m_painted.isEmpty() && m_onFrame)
        m_onFrame(FlushedFrame { nowNs(), startedNs, std::exchange(m_painted, {}), std::exchange(m_paintedRects, {}) });
    return true;
}

void afterFirstFrame(QWidget* window, int limitMs, std::function<void()> then)
{
    struct Once
    {
        std::function<void()> then;
        QPointer<FrameWatch> watch;
        QPointer<QTimer> limit;
    };
    auto once = std::make_shared<Once>();
    once->then = std::move(then);
    // Run from the event loop: a frame is reported while the window still paints.
    const auto fire = [once] {
        if (!once->then)
            return;
        if (once->watch)
            once->watch->deleteLater();
        if (once->limit)
            once->limit->deleteLater();
        QTimer::singleShot(0, std::exchange(once->then, {}));
    };
    once->watch = new FrameWatch(window, [fire](const FlushedFrame&) { fire(); });
    once->limit = new QTimer(window);
    once->limit->setSingleShot(true);
    QObject::connect(once->limit, &QTimer::timeout, once->limit, fire);
    once->limit->start(limitMs);
}

} // namespace qv::ui
