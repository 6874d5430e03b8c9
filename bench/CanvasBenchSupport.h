#pragma once

// What the canvas benchmarks share: a canvas view with its parts, shown offscreen and attached to
// a Session and a UI state as the main window attaches it.

#include "services/session/Session.h"
#include "ui/canvas/frame/CanvasParts.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/contracts/ShellContext.h"
#include "ui/widgets/state/UiState.h"

#include <QCoreApplication>
#include <QSize>

#include <memory>

namespace qv::bench {

/// A canvas view of `size` attached to `session` and `uiState` (both outlive it), shown.
inline std::unique_ptr<qv::ui::CanvasView> shownCanvasView(
    qv::services::Session* session, qv::ui::UiState* uiState, QSize size)
{
    std::unique_ptr<qv::ui::CanvasView> view(qv::ui::createCanvasView(nullptr));
    view->resize(size);
    view->show();
    qv::ui::ShellContext context;
    context.session = session;
    context.uiState = uiState;
    view->attach(context);
    QCoreApplication::processEvents();
    return view;
}

} // namespace qv::bench
