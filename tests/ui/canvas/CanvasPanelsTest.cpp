// The canvas as three panels of the main window: what each answers, the context reaching the
// view and the control bar, and who deletes the frame and the two widgets.

#include "CanvasViewFixture.h"

#include "DocumentBuilder.h"

#include "ui/canvas/frame/CanvasFrame.h"
#include "ui/canvas/frame/CanvasPanels.h"
#include "ui/canvas/frame/ControlBar.h"
#include "ui/contracts/IPanel.h"

#include <QPointer>

namespace qv::ui::test {
namespace {

/// Counts how often each watched object is destroyed.
class DestructionCount
{
public:
    void watch(QObject* object)
    {
        m_counts.append(0);
        const qsizetype index = m_counts.size() - 1;
        QObject::connect(object, &QObject::destroyed, [this, index] { ++m_counts[index]; });
    }
    QList<int> counts() const { return m_counts; }

private:
    QList<int> m_counts;
};

TEST(CanvasPanels, DocumentToolsAndControlAnswerAsTheWindowExpects)
{
    OwnSettingsFolder settings;
    QObject parent;
    const QList<IPanel*> panels = createCanvasPanels(&parent);
    ASSERT_EQ(panels.size(), 3);
    const QStringList ids = { panels[0]->id(), panels[1]->id(), panels[2]->id() };
    EXPECT_EQ(ids, QStringList({ QStringLiteral("document"), QStringLiteral("tools"), QStringLiteral("control") }));
    EXPECT_EQ(panels[0]->title(), QStringLiteral("Document"));
    EXPECT_EQ(panels[1]->title(), QStringLiteral("Tools"));
    EXPECT_EQ(panels[2]->title(), QStringLiteral("Control"));
    EXPECT_EQ(panels[0]->defaultArea(), 0);
    EXPECT_EQ(panels[1]->defaultArea(), 1);
    EXPECT_EQ(panels[2]->defaultArea(), 4);
    EXPECT_NE(qobject_cast<CanvasFrame*>(panels[0]->widget()), nullptr);
    EXPECT_NE(panels[1]->widget(), nullptr);
    EXPECT_NE(panels[2]->widget(), nullptr);
    EXPECT_NE(panels[1]->widget(), panels[2]->widget());
    for (IPanel* panel : panels)
        EXPECT_EQ(panel->object()->parent(), &parent);
    // The document panel places the canvas commands; the bars place none.
    EXPECT_FALSE(panels[0]->menuActions().isEmpty());
    EXPECT_TRUE(panels[1]->menuActions().isEmpty());
    EXPECT_TRUE(panels[2]->menuActions().isEmpty());

    // The UI state outlives the Session, as in the window: the Session's last documents close
    // while the view and the bars still follow it.
    UiState uiState;
    services::Session session;
    ShellContext context;
    context.session = &session;
    context.uiState = &uiState;
    for (IPanel* panel : panels)
        panel->attach(context);
    EXPECT_EQ(qobject_cast<CanvasFrame*>(panels[0]->widget())->view()->session(), &session);

    // The control bar follows the frame's view: a selected object shows its geometry.
    auto* bar = qobject_cast<ControlBarWidget*>(panels[2]->widget());
    ASSERT_NE(bar, nullptr);
    services::OpenDocument* open = newSessionDocument(session);
    const core::Id box = DocumentBuilder(*open->document()).addRect(QRectF(10, 10, 40, 20));
    open->selection()->setObjects({ box });
    EXPECT_EQ(bar->currentPage(), ControlBarPage::object);
}

TEST(CanvasPanels, AFrameAndWidgetsNobodyPlacedGoWithTheirPanelsOnce)
{
    OwnSettingsFolder settings;
    auto* parent = new QObject;
    const QList<IPanel*> panels = createCanvasPanels(parent);
    DestructionCount destroyed;
    for (IPanel* panel : panels)
        destroyed.watch(panel->widget());
    delete parent;
    EXPECT_EQ(destroyed.counts(), QList<int>({ 1, 1, 1 }));
}

TEST(CanvasPanels, WhatTheWindowPlacedBelongsToItsNewParent)
{
    OwnSettingsFolder settings;
    auto* parent = new QObject;
    const QList<IPanel*> panels = createCanvasPanels(parent);
    QWidget centre;
    QWidget dock;
    panels[0]->widget()->setParent(&centre);
    QPointer<QWidget> tools = panels[1]->widget();
    tools->setParent(&dock);
    QPointer<QWidget> control = panels[2]->widget();
    QPointer<QWidget> frame = panels[0]->widget();
    delete parent;
    EXPECT_TRUE(frame);
    EXPECT_TRUE(tools);
    EXPECT_FALSE(control);

    // A frame gone before its panel leaves the panel answering nothing.
    auto* later = new QObject;
    const QList<IPanel*> orphans = createCanvasPanels(later);
    delete orphans[0]->widget();
    EXPECT_EQ(orphans[0]->widget(), nullptr);
    EXPECT_TRUE(orphans[0]->menuActions().isEmpty());
    orphans[0]->attach(ShellContext());
    delete later;
}

} // namespace
} // namespace qv::ui::test
