#pragma once

// The thread gun: a temporary tool loaded with a text frame that threads the frame's story into
// the text frame clicked, or into a new frame drawn or made by a click, with Shift flowing the
// rest of the story onto new pages; and the text-frame helpers the place gun shares.

#include "ui/canvas/tool/Tool.h"

#include "core/Id.h"
#include "ui/canvas/tools/GunPress.h"

#include <QPointF>
#include <QRectF>

#include <functional>

namespace qv::services {
class LayoutService;
}

namespace qv::ui {

/// Why an auto-flow stopped before the story fitted or the page limit was reached.
enum class AutoFlowStop {
    done, ///< the story fits, no progress, a refusal, or the limit
    cancelled, ///< Escape while it flowed: the caller rolls its macro back
    timedOut, ///< the layout did not finish in time
};

/// Tool "thread-gun", the view's temporary tool while loaded. A thread is one undo step "Thread
/// Text" (with Shift "Auto-flow Text"); a refusal rolls it back and shows the reason.
class ThreadGun : public Tool
{
public:
    /// The smallest side of a drawn frame, points.
    static constexpr double kMinFrameSide = 2;
    /// Side of the loaded icon beside the pointer, and its offset from it, pixels.
    static constexpr double kIconPx = 18;
    static constexpr double kIconOffsetPx = 10;
    /// The most pages one auto-flow adds.
    static constexpr int kMaxFlowPages = 200;

    /// A gun in `view` loaded with `source`.
    ThreadGun(CanvasView* view, core::Id source);

    /// The frame whose story is threaded onward.
    core::Id source() const { return m_source; }

    void deactivate() override;
    void mousePress(const ToolEvent& event) override;
    void mouseMove(const ToolEvent& event) override;
    void mouseRelease(const ToolEvent& event) override;
    bool cancel() override;
    void paint(QPainter* painter) override;
    QCursor cursor(const ToolEvent& event) override;

private:
    /// The frame a release threads into, made when needed; 0 when refused.
    core::Id targetFrame(const ToolEvent& event, bool dragged);

    core::Id m_source = core::kNoId;
    GunPress m_press;
};

/// Loads a thread gun with the text frame and makes it the view's temporary tool; nothing without
/// an editable document or for anything but a text frame.
void beginThreadGun(CanvasView* view, core::Id frame);
/// Breaks the thread at a port: after the frame (out port) or before it (in port). False when
/// nothing was broken.
bool unthreadAtPort(CanvasView* view, core::Id frame, bool outPort);
/// The text frame a plain click at `point` of shown spread `viewSpread` makes: the margin box
/// outside it, else the column under the point from the point down (the whole column when that
/// is under 12 points high).
QRectF clickFrameRect(const CanvasView* view, int viewSpread, QPointF point);
/// Flows the story of `frame` onto new pages after its page, one margin-box frame each, until it
/// fits, a page brings no progress, a step is refused (its page removed again) or `maximum`
/// pages; inside the caller's immediate macro. While it waits for the layout, input is held back
/// except Escape, which stops it (`stop` cancelled); a window close waits until it ends. The
/// number of pages added.
int autoFlowText(CanvasView* view, core::Id frame, int maximum, AutoFlowStop* stop = nullptr);
/// How an auto-flow waits for the layout of one page: true once it is complete, false when it
/// did not finish in time. By default up to 15 s; tests put their own.
using AutoFlowLayoutWait = std::function<bool(services::LayoutService& layout)>;
AutoFlowLayoutWait& autoFlowLayoutWait();

} // namespace qv::ui
