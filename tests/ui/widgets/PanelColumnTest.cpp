// The panel column: its width bounds, widening to its content, solo mode and teardown.

#include "ControlsTestSupport.h"

#include "ui/widgets/periphery/PanelColumn.h"
#include "ui/widgets/containers/PanelSection.h"

#include <QScrollBar>
#include <QTest>

using namespace qv::ui;

namespace {

/// A section whose body needs `width` pixels.
PanelSection* sectionOfWidth(const QString& title, int width)
{
    // Returned without a parent; the caller hands it to a column.
    auto* section = new PanelSection(title);
    auto* body = new QWidget;
    body->setMinimumWidth(width);
    body->setMinimumHeight(40);
    section->setBody(body);
    return section;
}

} // namespace

TEST(PanelColumn, WidensToItsContentWithinItsBounds)
{
    PanelColumn column;
    EXPECT_EQ(column.sizeHint(), QSize(280, 600));
    EXPECT_EQ(column.minimumWidth(), 220);
    EXPECT_EQ(column.maximumWidth(), 480);
    column.resize(280, 600);
    column.show();

    column.addSection(sectionOfWidth(QStringLiteral("Narrow"), 100));
    // The width may be worked out in the event loop, so events are run before checking that 100
    // pixels need no widening.
    QCoreApplication::processEvents();
    EXPECT_EQ(column.minimumWidth(), 220);

    PanelSection* wide = sectionOfWidth(QStringLiteral("Wide"), 400);
    column.addSection(wide);
    const int bar = column.verticalScrollBar()->sizeHint().width();
    // The minimum has to fit the body, both frame edges and the scroll bar, so that the bar cuts
    // nothing off. With no frame and a bar of 15 that would be 415; the cap of 480 takes over for
    // the body of 700 below.
    const int wanted = std::min(480, 400 + 2 * column.frameWidth() + bar);
    EXPECT_TRUE(QTest::qWaitFor([&] { return column.minimumWidth() == wanted; })) << column.minimumWidth();

    column.addSection(sectionOfWidth(QStringLiteral("Wider"), 700));
    EXPECT_TRUE(QTest::qWaitFor([&] { return column.minimumWidth() == 480; })) << column.minimumWidth();
    EXPECT_EQ(column.sections().size(), 3);
}

TEST(PanelColumn, SoloModeKeepsOneSectionOpenAndTeardownIsQuiet)
{
    auto column = std::make_unique<PanelColumn>();
    PanelSection* first = sectionOfWidth(QStringLiteral("First"), 100);
    PanelSection* second = sectionOfWidth(QStringLiteral("Second"), 100);
    column->addSection(first);
    column->addSection(second);
    QSignalSpy solo(column.get(), &PanelColumn::soloModeChanged);
    QSignalSpy state(column.get(), &PanelColumn::stateChanged);

    // Emitting the section's signal directly stands for an Alt click on its header.
    Q_EMIT second->soloRequested();
    ASSERT_EQ(solo.count(), 1);
    EXPECT_TRUE(solo.at(0).at(0).toBool());
    EXPECT_TRUE(first->isCollapsed());
    EXPECT_FALSE(second->isCollapsed());
    // In solo mode opening one section folds the one that was open.
    first->setCollapsed(false);
    EXPECT_TRUE(second->isCollapsed());
    EXPECT_GT(state.count(), 0);

    // Sections destroyed with the column reach it no more.
    const int before = int(state.count());
    column.reset();
    EXPECT_EQ(state.count(), before);
}
