/*
 * Checks the selection, geometry, tips and colours of a row of segments. The fixture builds two of
 * them, one with text only and one with an icon and a tip, at exactly their natural width, and the
 * tests derive their expected positions from the same font measurements. Two signals are kept
 * apart: one for a change of the current segment, one for each click or key, even if the selection
 * stays. Selection by the program emits neither.
 */
#include "UiTestSupport.h"

#include "ui/widgets/containers/SegmentedControl.h"
#include "ui/widgets/theme/Theme.h"

#include <QHelpEvent>
#include <QSignalSpy>
#include <QToolTip>

#include <gtest/gtest.h>

namespace qv::ui {
namespace {

class SegmentsFixture : public ::testing::Test
{
protected:
    SegmentsFixture()
    {
        segments.addSegment(QStringLiteral("Category"));
        segments.addSegment(QStringLiteral("Page"), QStringLiteral("page"), QStringLiteral("Group the findings by page"));
        segments.resize(segments.sizeHint());
    }

    // The expected widths are measured in the theme's font instead of being written as numbers, so
    // they hold with whatever font the machine provides.
    int textWidth(const QString& text) const { return QFontMetrics(Theme::uiFont()).horizontalAdvance(text); }

    SegmentedControl segments;
};

TEST_F(SegmentsFixture, TheFirstSegmentIsCurrentWithoutASignal)
{
    // A new control is needed because the fixture's one already has its segments, and a signal
    // sent while adding them would have gone unseen.
    SegmentedControl fresh;
    QSignalSpy changed(&fresh, &SegmentedControl::currentChanged);
    EXPECT_EQ(fresh.currentIndex(), -1);
    EXPECT_EQ(fresh.addSegment(QStringLiteral("All")), 0);
    EXPECT_EQ(fresh.currentIndex(), 0);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(SegmentsFixture, NaturalWidthsMakeTheSizeHint)
{
    // Text only: 16 + text; icon and text: 36 + text.
    EXPECT_EQ(segments.sizeHint(), QSize(16 + textWidth(QStringLiteral("Category")) + 36 + textWidth(QStringLiteral("Page")), 24));
    EXPECT_EQ(segments.minimumSizeHint(), segments.sizeHint());
    segments.clear();
    EXPECT_EQ(segments.sizeHint(), QSize(24, 24));
    EXPECT_EQ(segments.currentIndex(), -1);
}

TEST_F(SegmentsFixture, ExtraRoomIsSharedAndTheLastEndsAtTheRightEdge)
{
    const int first = 16 + textWidth(QStringLiteral("Category"));
    const int second = 36 + textWidth(QStringLiteral("Page"));
    segments.resize(first + second + 41, 24);
    // The 41 spare pixels give each segment 20.5. The shared edge is rounded once, so a first
    // segment of natural width 60 ends at 81 and the second takes the remaining 20, with no gap or
    // overlap.
    EXPECT_EQ(segments.segmentRect(0), QRect(0, 0, int(std::lround(first + 20.5)), 24));
    EXPECT_EQ(segments.segmentRect(1).left(), int(std::lround(first + 20.5)));
    // QRect::right() is the last pixel inside the rectangle, hence the + 1.
    EXPECT_EQ(segments.segmentRect(1).right() + 1, segments.width());
}

TEST_F(SegmentsFixture, ClicksAndKeysSelect)
{
    QSignalSpy changed(&segments, &SegmentedControl::currentChanged);
    QSignalSpy clicked(&segments, &SegmentedControl::segmentClicked);
    const QPoint inFirst = segments.segmentRect(0).center();
    const QPoint inSecond = segments.segmentRect(1).center();
    // The first segment is already current, so this is a click without a change.
    QTest::mouseClick(&segments, Qt::LeftButton, {}, inFirst);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseClick(&segments, Qt::LeftButton, {}, inSecond);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 1);
    EXPECT_EQ(clicked.count(), 2);
    QTest::keyClick(&segments, Qt::Key_Home);
    QTest::keyClick(&segments, Qt::Key_Left);
    EXPECT_EQ(segments.currentIndex(), 0);
    EXPECT_EQ(changed.count(), 2);
    // Home and Left each count as a click, although Left finds the first segment already current
    // and changes nothing.
    EXPECT_EQ(clicked.count(), 4);
    QTest::keyClick(&segments, Qt::Key_End);
    EXPECT_EQ(segments.currentIndex(), 1);
}

TEST_F(SegmentsFixture, TheProgramSelectsSilently)
{
    QSignalSpy changed(&segments, &SegmentedControl::currentChanged);
    QSignalSpy clicked(&segments, &SegmentedControl::segmentClicked);
    // An index out of range clears the selection. It is neither clamped to the last segment nor
    // ignored.
    segments.setCurrentIndex(7);
    EXPECT_EQ(segments.currentIndex(), -1);
    segments.setCurrentIndex(1);
    EXPECT_EQ(segments.currentIndex(), 1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(clicked.count(), 0);
}

TEST_F(SegmentsFixture, OnlySegmentsWithATipShowOne)
{
    ASSERT_TRUE(test::showAndSettle(&segments));
    auto tipAt = [this](const QPoint& pos) {
        QHelpEvent help(QEvent::ToolTip, pos, segments.mapToGlobal(pos));
        QCoreApplication::sendEvent(&segments, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // The segment without a tip is asked first, while no tip is up. QToolTip hides an open tip
    // only after a short delay, so in the opposite order the old one could still be visible.
    EXPECT_TRUE(tipAt(segments.segmentRect(0).center()).isEmpty());
    EXPECT_EQ(tipAt(segments.segmentRect(1).center()), QStringLiteral("Group the findings by page"));
}

TEST_F(SegmentsFixture, TheCurrentSegmentIsHighlighted)
{
    const QImage picture = segments.grab().toImage();
    // Both probes sit near the outer edges to stay off the labels and the icon, since the colours
    // must match exactly.
    const QPoint inFirst(segments.segmentRect(0).left() + 3, 4);
    const QPoint inSecond(segments.segmentRect(1).right() - 3, 4);
    EXPECT_EQ(picture.pixelColor(inFirst), Theme::color(ColorRole::Selection));
    EXPECT_EQ(picture.pixelColor(inSecond), Theme::color(ColorRole::PanelHeader));
}

} // namespace
} // namespace qv::ui
