/*
 * Checks when a search box reports its text: typing waits for a single-shot timer, while Return,
 * Escape on reported text and the clear icon report at once. The box remembers the last text it
 * reported and stays silent when the new text is the same. Text set by the program updates the
 * icons but is not reported. The tests reach the timer and the icons through the box's children
 * and actions, and fire the timer by hand instead of waiting for it.
 */
#include "UiTestSupport.h"

#include "ui/widgets/containers/SearchField.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qv::ui {
namespace {

QTimer* pauseTimerOf(SearchField& field)
{
    // This takes the first QTimer found among the children, so it relies on the pause timer being
    // the only one. The result is null if there is none.
    return field.findChild<QTimer*>();
}

/// The action at `position` of the box (the search icon leads, the clear icon trails).
QAction* actionAt(SearchField& field, int index)
{
    // value() returns null for an index out of range, where at() would assert.
    return field.actions().value(index);
}

/// Sends `key` to the box and tells whether the box kept it.
bool keyAccepted(SearchField& field, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // A QKeyEvent starts out accepted, so false means that the box ignored the key on purpose.
    // With no parent to pass it to, the result depends on the box alone.
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(&field, &event);
    return event.isAccepted();
}

TEST(SearchField, TypingReportsOnceAfterThePause)
{
    SearchField field;
    QSignalSpy searched(&field, &SearchField::searchChanged);
    QTest::keyClicks(&field, QStringLiteral("ink"));
    EXPECT_EQ(searched.count(), 0);
    QTimer* pause = pauseTimerOf(field);
    ASSERT_TRUE(pause);
    EXPECT_EQ(pause->interval(), 250);
    EXPECT_TRUE(pause->isSingleShot());
    ASSERT_TRUE(test::fireTimer(pause));
    ASSERT_EQ(searched.count(), 1);
    EXPECT_EQ(searched.at(0).at(0).toString(), QStringLiteral("ink"));
    EXPECT_EQ(searched.at(0).at(1).toInt(), 0);
    field.setDebounceInterval(80);
    // The new interval is checked after another key, which is when the pause starts again.
    QTest::keyClick(&field, Qt::Key_S);
    EXPECT_EQ(pause->interval(), 80);
    EXPECT_TRUE(pause->isActive());
}

TEST(SearchField, ReturnTwiceReportsOnce)
{
    SearchField field;
    QSignalSpy searched(&field, &SearchField::searchChanged);
    QTest::keyClicks(&field, QStringLiteral("Swatch"));
    QTest::keyClick(&field, Qt::Key_Return);
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(searched.count(), 1);
    // Return reports at once and also stops the pause. A timer still running would mean a second
    // report was pending for the same text.
    EXPECT_FALSE(pauseTimerOf(field)->isActive());
}

TEST(SearchField, EscapeClearsOrGoesOnToTheParent)
{
    SearchField field;
    QSignalSpy searched(&field, &SearchField::searchChanged);
    // With nothing to clear, Escape is left to the parent, for example a dialog that closes on it.
    EXPECT_FALSE(keyAccepted(field, Qt::Key_Escape));
    QTest::keyClicks(&field, QStringLiteral("gr"));
    EXPECT_TRUE(keyAccepted(field, Qt::Key_Escape));
    EXPECT_TRUE(field.text().isEmpty());
    // The typed text was never reported, and the empty text equals the last one reported.
    EXPECT_EQ(searched.count(), 0);
    QTest::keyClicks(&field, QStringLiteral("gr"));
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_TRUE(keyAccepted(field, Qt::Key_Escape));
    // The two reports are "gr" from Return and the empty text from Escape.
    ASSERT_EQ(searched.count(), 2);
    EXPECT_TRUE(searched.at(1).at(0).toString().isEmpty());
}

TEST(SearchField, TheClearIconClearsAndKeepsTheFocus)
{
    QWidget window;
    auto* field = new SearchField(&window);
    // hasFocus() needs an active window, so this test shows one instead of using a bare box.
    ASSERT_TRUE(test::showAndSettle(&window));
    QAction* clear = actionAt(*field, 1);
    ASSERT_TRUE(clear);
    EXPECT_FALSE(clear->isVisible());
    QSignalSpy searched(field, &SearchField::searchChanged);
    field->setText(QStringLiteral("Heading"));
    EXPECT_TRUE(clear->isVisible());
    EXPECT_EQ(searched.count(), 0);
    // Return makes "Heading" the last reported text. Without it, clearing would go back to the
    // empty text reported last and emit nothing.
    QTest::keyClick(field, Qt::Key_Return);
    clear->trigger();
    ASSERT_EQ(searched.count(), 2);
    EXPECT_TRUE(searched.at(1).at(0).toString().isEmpty());
    EXPECT_FALSE(clear->isVisible());
    EXPECT_TRUE(field->hasFocus());
}

TEST(SearchField, PickingAFieldReportsTheFieldThenTheSearch)
{
    SearchField field;
    EXPECT_EQ(field.placeholderText(), QStringLiteral("Search"));
    field.setPlaceholderBase(QStringLiteral("Search commands and shortcuts"));
    EXPECT_EQ(field.placeholderText(), QStringLiteral("Search commands and shortcuts"));
    field.setFields({ QStringLiteral("Name"), QStringLiteral("Shortcut") });
    EXPECT_EQ(field.placeholderText(), QStringLiteral("Search: Name"));
    field.setText(QStringLiteral("Ctrl"));

    // Both signals write into one list because two separate spies would not show which came first.
    QStringList order;
    QObject::connect(&field, &SearchField::fieldChanged, &field, [&order](int index) { order << QStringLiteral("field %1").arg(index); });
    QObject::connect(&field, &SearchField::searchChanged, &field,
        [&order](const QString& text, int index) { order << QStringLiteral("search %1 %2").arg(text).arg(index); });
    EXPECT_TRUE(keyAccepted(field, Qt::Key_Down, Qt::AltModifier));
    QMenu* menu = field.fieldMenu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_TRUE(menu->actions().at(0)->isChecked());
    menu->actions().at(1)->trigger();
    EXPECT_EQ(order, (QStringList { QStringLiteral("field 1"), QStringLiteral("search Ctrl 1") }));
    EXPECT_EQ(field.placeholderText(), QStringLiteral("Search: Shortcut"));
    // trigger() runs the action without closing the popup, so the menu is closed here.
    menu->close();
}

} // namespace
} // namespace qv::ui
