#pragma once

// What the desktop tests share: the look switched for one test, widgets shown and settled.

#include "ui/widgets/theme/Theme.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace qv::ui::test {

/// Applies a look for the life of the object and the dark look (every test's default) after it.
class LookScope
{
public:
    explicit LookScope(bool light) { Theme::apply(qApp, light); }
    ~LookScope() { Theme::apply(qApp, false); }
    LookScope(const LookScope&) = delete;
    LookScope& operator=(const LookScope&) = delete;
};

/// Shows `widget` and waits until it is exposed and its pending events are done.
inline bool showAndSettle(QWidget* widget)
{
    widget->show();
    if (!QTest::qWaitForWindowExposed(widget))
        return false;
    QCoreApplication::processEvents();
    return true;
}

/// Runs what a running `timer` would run at its timeout, now: tests never wait for real time.
inline bool fireTimer(QTimer* timer)
{
    if (!timer || !timer->isActive())
        return false;
    timer->stop();
    return QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
}

/// The colour of the pixel at (x, y) of `widget` painted offscreen.
inline QColor paintedPixel(QWidget* widget, int x, int y)
{
    return widget->grab().toImage().pixelColor(x, y);
}

} // namespace qv::ui::test
