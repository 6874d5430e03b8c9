#pragma once

// What the desktop tests share: the look switched for one test, widgets shown and settled.

#include "ui/widgets/theme/Theme.h"

#include <QApplication>
#include <QTest>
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

} // namespace qv::ui::test
