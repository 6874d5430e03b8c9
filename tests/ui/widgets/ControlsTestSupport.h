#pragma once

// What the tests of the number and colour controls share: pointer events with modifiers, the
// idle timer of a value widget, and signal counts.

#include "UiTestSupport.h"

#include "ui/widgets/controls/InteractionSpan.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace qv::ui::test {

/// Sends one mouse event to `widget` at local `pos`, as a real pointer would (global position
/// mapped, buttons held and modifiers given).
inline void sendMouse(QWidget* widget, QEvent::Type type, const QPointF& pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, modifiers);
    QCoreApplication::sendEvent(widget, &event);
}

/// A left-button press at `from`, moves to each of `path` and a release at its last point.
inline void dragLeft(QWidget* widget, const QPointF& from, const QList<QPointF>& path,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
    for (const QPointF& point : path)
        sendMouse(widget, QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton, modifiers);
    sendMouse(widget, QEvent::MouseButtonRelease, path.isEmpty() ? from : path.last(), Qt::LeftButton, Qt::NoButton,
              modifiers);
}

/// One wheel notch over `widget`: up when `up`. Returns whether the widget accepted it.
inline bool sendWheel(QWidget* widget, bool up)
{
    const QPointF pos = QRectF(widget->rect()).center();
    QWheelEvent event(pos, widget->mapToGlobal(pos), QPoint(), QPoint(0, up ? 120 : -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

/// The idle timer of a value widget (the 450 ms pause that ends a run of key steps).
inline QTimer* finishTimerOf(QObject* widget)
{
    return widget->findChild<QTimer*>(QString(kFinishTimerName), Qt::FindDirectChildrenOnly);
}

/// A plain window of one colour, for the eyedropper to sample.
class Swatch : public QWidget
{
public:
    explicit Swatch(const QColor& color) : m_color(color) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_color); }

private:
    QColor m_color;
};

/// Counts of the three interaction signals of a value widget.
struct InteractionSpies
{
    template <typename Widget, typename Changed>
    InteractionSpies(Widget* widget, Changed changed)
        : started(widget, &Widget::editingStarted)
        , changes(widget, changed)
        , finished(widget, &Widget::editingFinished)
    {
    }

    /// "start/changes/finish" as counts, for one readable comparison.
    std::string counts() const
    {
        return std::to_string(started.count()) + "/" + std::to_string(changes.count()) + "/" +
               std::to_string(finished.count());
    }

    QSignalSpy started;
    QSignalSpy changes;
    QSignalSpy finished;
};

} // namespace qv::ui::test
