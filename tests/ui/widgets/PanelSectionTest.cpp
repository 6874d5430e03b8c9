/*
 * Drives a foldable section through its header, body, reset glyph and enable switch, and counts
 * the signals that come back. The fixture keeps raw pointers to the header and the body, which
 * belong to the section. Events go straight to the child widgets and the section itself is not
 * shown, so hiding is checked with isHidden, which does not depend on a parent being on screen. A
 * replaced body is deleted later, so that test flushes deferred deletes by hand.
 */
#include "UiTestSupport.h"

#include "ui/widgets/containers/PanelSection.h"
#include "ui/widgets/containers/SwitchButton.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qv::ui {
namespace {

/// The header strip: the section's first child widget.
QWidget* headerOf(PanelSection& section)
{
    // Relies on the section creating its header before any other child; value(0) gives null when
    // there is none.
    return section.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).value(0);
}

/// A real double click: press, release, double click, release.
void doubleClick(QWidget* widget, const QPoint& pos)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
    // Qt sends this event in place of the second press.
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(pos), widget->mapToGlobal(QPointF(pos)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &twice);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
}

class PanelSectionFixture : public ::testing::Test
{
protected:
    PanelSectionFixture()
    {
        section.resize(240, 120);
        body = new QLabel(QStringLiteral("Path"));
        section.setBody(body);
        header = headerOf(section);
    }

    PanelSection section { QStringLiteral("Link Info") };
    QLabel* body = nullptr;
    QWidget* header = nullptr;
};

TEST_F(PanelSectionFixture, AClickFoldsAndASecondUnfolds)
{
    ASSERT_TRUE(header);
    EXPECT_EQ(header->height(), 24);
    QSignalSpy toggled(&section, &PanelSection::toggled);
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(60, 12));
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_FALSE(toggled.at(0).at(0).toBool());
    EXPECT_TRUE(section.isCollapsed());
    EXPECT_TRUE(body->isHidden());
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(60, 12));
    ASSERT_EQ(toggled.count(), 2);
    EXPECT_TRUE(toggled.at(1).at(0).toBool());
    EXPECT_FALSE(body->isHidden());
}

TEST_F(PanelSectionFixture, AltClickAsksForSoloOnly)
{
    QSignalSpy toggled(&section, &PanelSection::toggled);
    QSignalSpy solo(&section, &PanelSection::soloRequested);
    QTest::mouseClick(header, Qt::LeftButton, Qt::AltModifier, QPoint(60, 12));
    EXPECT_EQ(solo.count(), 1);
    EXPECT_EQ(toggled.count(), 0);
    QTest::keyClick(header, Qt::Key_Space, Qt::AltModifier);
    EXPECT_EQ(solo.count(), 2);
    EXPECT_FALSE(section.isCollapsed());
}

TEST_F(PanelSectionFixture, ReleasingOutsideOrDoubleClickingDoesNoMore)
{
    QSignalSpy toggled(&section, &PanelSection::toggled);
    QTest::mousePress(header, Qt::LeftButton, {}, QPoint(60, 12));
    // The header is 24 high, so y = 40 is outside it and the press comes to nothing.
    QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(60, 40));
    EXPECT_EQ(toggled.count(), 0);
    // The first click folds. The double-click event that follows must not count as another press,
    // or the release after it would unfold the section again.
    doubleClick(header, QPoint(60, 12));
    EXPECT_EQ(toggled.count(), 1);
    EXPECT_TRUE(section.isCollapsed());
}

TEST_F(PanelSectionFixture, KeysFoldAndUnfold)
{
    QSignalSpy toggled(&section, &PanelSection::toggled);
    // Right unfolds and Left folds, so each is silent when the section is already that way; Return
    // toggles, hence the second signal.
    QTest::keyClick(header, Qt::Key_Right);
    EXPECT_EQ(toggled.count(), 0);
    QTest::keyClick(header, Qt::Key_Left);
    EXPECT_EQ(toggled.count(), 1);
    QTest::keyClick(header, Qt::Key_Left);
    EXPECT_EQ(toggled.count(), 1);
    QTest::keyClick(header, Qt::Key_Return);
    EXPECT_EQ(toggled.count(), 2);
    EXPECT_FALSE(section.isCollapsed());
}

TEST_F(PanelSectionFixture, TheHeaderReportsContextMenus)
{
    QSignalSpy menu(&section, &PanelSection::headerContextMenuRequested);
    // Local and global positions differ, so the check shows that the global one is passed on.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), QPoint(310, 210));
    QCoreApplication::sendEvent(header, &event);
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu.at(0).at(0).toPoint(), QPoint(310, 210));
}

TEST_F(PanelSectionFixture, ABodyIsReplacedAfterItsOwnHandler)
{
    section.setCollapsed(true);
    auto* replacement = new QPushButton(QStringLiteral("Relink"));
    // A body set while the section is folded must be hidden at once, or it would show under a
    // closed header.
    section.setBody(replacement);
    EXPECT_TRUE(replacement->isHidden());
    EXPECT_EQ(replacement->parentWidget(), &section);
    section.setCollapsed(false);

    // The old body has been replaced but is still alive here, as its deletion waits for the event
    // loop; the next line runs just those pending deletions.
    QPointer<QLabel> old(body);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());

    // The body's own button replaces the body: it must outlive its click handler.
    QPointer<QPushButton> self(replacement);
    QObject::connect(replacement, &QPushButton::clicked, &section, [this] { section.setBody(new QLabel(QStringLiteral("Done"))); });
    replacement->click();
    // Deleting the button inside setBody would destroy it while its own click() is still running.
    EXPECT_FALSE(self.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(self.isNull());
    ASSERT_TRUE(qobject_cast<QLabel*>(section.body()));
}

TEST_F(PanelSectionFixture, TheResetGlyphWantsADoubleClick)
{
    QAbstractButton* glyph = section.resetButton();
    ASSERT_TRUE(glyph);
    EXPECT_EQ(glyph->toolTip(), QStringLiteral("Double-click to reset Link Info"));
    EXPECT_EQ(glyph->accessibleName(), QStringLiteral("Reset Link Info"));
    EXPECT_TRUE(glyph->isHidden());
    glyph->show();
    QSignalSpy reset(&section, &PanelSection::resetRequested);
    QSignalSpy clicked(glyph, &QAbstractButton::clicked);
    // A single click must not reset. The double click and Return do, and the button's own clicked
    // signal stays silent throughout, so callers have to listen to resetRequested.
    QTest::mouseClick(glyph, Qt::LeftButton);
    EXPECT_EQ(reset.count(), 0);
    doubleClick(glyph, QPoint(5, 5));
    EXPECT_EQ(reset.count(), 1);
    QTest::keyClick(glyph, Qt::Key_Return);
    EXPECT_EQ(reset.count(), 2);
    EXPECT_EQ(clicked.count(), 0);
}

TEST_F(PanelSectionFixture, TheEnableSwitchReportsItsState)
{
    SwitchButton* enable = section.enableSwitch();
    ASSERT_TRUE(enable);
    EXPECT_TRUE(enable->isHidden());
    EXPECT_EQ(enable->toolTip(), QStringLiteral("Turn this panel's adjustments on or off"));
    enable->show();
    QSignalSpy enabled(&section, &PanelSection::enabledChanged);
    // The switch starts on, so the first click reports false.
    enable->click();
    ASSERT_EQ(enabled.count(), 1);
    EXPECT_FALSE(enabled.at(0).at(0).toBool());
}

} // namespace
} // namespace qv::ui
