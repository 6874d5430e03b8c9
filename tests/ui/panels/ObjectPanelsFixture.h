#pragma once

// What the object panels' tests share: a document of one page with a builder, the panel attached
// to a real Session, its widgets found by name, and drags through real mouse events.

#include "PanelsFixture.h"
#include "UiTestSupport.h"

#include "model/snapshot/DocumentData.h"
#include "ui/panels/base/PanelBase.h"
#include "ui/panels/base/PanelChrome.h"

#include <QCoreApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QMouseEvent>
#include <QWidget>

#include <memory>

namespace qv::ui::test {

/// Drags `widget` from its centre to the right through `values` one-pixel moves after the first
/// three pixels that start a scrub, then lets go.
inline void dragRight(QWidget* widget, int values)
{
    const QPoint start = widget->rect().center();
    QTest::mousePress(widget, Qt::LeftButton, {}, start);
    for (int dx = 3; dx < 3 + values; ++dx) {
        const QPointF at(start + QPoint(dx, 0));
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
    }
    QTest::mouseRelease(widget, Qt::LeftButton, {}, start + QPoint(2 + values, 0));
}

/// Clicks a check box on its indicator, where a click toggles it.
inline void clickBox(QWidget* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

/// A one-page document, made active, with a builder, and a panel of type `Panel` attached.
template<typename Panel>
class ObjectPanelTest : public PanelsTest
{
protected:
    ObjectPanelTest()
    {
        open = newDocument();
        builder = std::make_unique<DocumentBuilder>(*open->document());
    }

    /// Makes the panel, attaches it and shows it.
    void SetUp() override
    {
        panel = std::make_unique<Panel>();
        panel->attach(context);
        ASSERT_TRUE(showAndSettle(panel->widget()));
    }
    void TearDown() override { panel.reset(); }

    model::Document* doc() const { return open->document(); }
    std::shared_ptr<const model::DocumentData> data() const { return doc()->data(); }
    const model::PageObject& object(core::Id id) const { return *data()->object(id); }
    model::ObjectAppearance look(core::Id id) const { return data()->appearanceOf(id); }
    /// The undo steps behind the current state (redo entries not counted).
    int steps() const { return doc()->undoIndex(); }
    void select(const QList<core::Id>& ids) { open->selection()->setObjects(ids); }

    /// The panel's widget of that name and type; a test failure when there is none.
    template<typename W> W* find(const char* name) const
    {
        W* widget = panel->widget()->template findChild<W*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    services::OpenDocument* open = nullptr;
    std::unique_ptr<DocumentBuilder> builder;
    std::unique_ptr<Panel> panel;
};

} // namespace qv::ui::test
