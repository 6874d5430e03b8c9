#pragma once

// A canvas frame, with its view attached to a real Session and UI state, shown at 1000 x 800.

#include "CanvasViewFixture.h"

#include "ui/canvas/frame/CanvasFrame.h"
#include "ui/canvas/frame/RulerWidget.h"

#include <QScrollBar>

namespace qv::ui::test {

class CanvasFrameTest : public ::testing::Test
{
protected:
    CanvasFrameTest()
        : session(std::make_unique<services::Session>())
        , uiState(std::make_unique<UiState>())
        , frame(new CanvasFrame)
    {
        frame->resize(1000, 800);
    }
    ~CanvasFrameTest() override
    {
        delete frame;
        session.reset();
    }

    CanvasView* view() const { return frame->view(); }

    /// Attaches the view as the canvas adapters do.
    void attach()
    {
        ShellContext context;
        context.session = session.get();
        context.uiState = uiState.get();
        view()->attach(context);
    }

    /// Shows the frame and lets its layout settle.
    void show()
    {
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        QCoreApplication::processEvents();
    }

    /// A new document through the Session (which makes it active).
    services::OpenDocument* newDocument(int pages = 1, QSizeF size = QSizeF(595.276, 841.89), bool facing = false)
    {
        return newSessionDocument(*session, pages, size, facing);
    }

    /// A point of the view in `widget`'s own coordinates.
    QPoint viewPointIn(const QWidget* widget, QPointF viewPos) const
    {
        return widget->mapFromGlobal(view()->mapToGlobal(viewPos)).toPoint();
    }

    OwnSettingsFolder settings;
    std::unique_ptr<services::Session> session;
    std::unique_ptr<UiState> uiState;
    CanvasFrame* frame;
};

} // namespace qv::ui::test
