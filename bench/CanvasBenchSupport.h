#pragma once

// What the canvas benchmarks share: a canvas view with its parts, shown offscreen and attached to
// a Session and a UI state as the main window attaches it.

#include "services/newdocument/NewDocumentSpec.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "ui/canvas/frame/CanvasParts.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/contracts/ShellContext.h"
#include "ui/widgets/state/UiState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSizeF>
#include <QSize>
#include <QTimer>
#include <QWidget>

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

/// A new document of `pages` single pages of `size` (landscape when wider) in `session`; null when refused.
inline qv::services::OpenDocument* newCanvasDocument(qv::services::Session* session, QSizeF size, int pages)
{
    qv::services::NewDocumentSpec spec;
    spec.presetId = qv::services::NewDocumentSpec::kCustomPreset;
    spec.size = size;
    spec.orientation = size.width() > size.height() ? qv::services::NewDocumentSpec::kLandscape : 0;
    spec.pages = pages;
    spec.facingPages = false;
    qv::services::OpenDocument* document = nullptr;
    return session->newDocument(spec, &document).ok ? document : nullptr;
}

/// Paints what the view asked to repaint since its last paint, as the event loop would next.
inline void paintPendingUpdates(QWidget* view)
{
    QCoreApplication::sendPostedEvents(view->window(), QEvent::UpdateRequest);
}

/// How settleCanvas waits for the tiles.
enum class SettleBy {
    repainting, ///< repaints the view over and over, each paint's pass scheduling what is missing
    waitingForEvents, ///< sleeps between events as the event loop does, taking no core from the tiles
};

/// Until every visible tile of the view is there, at most `limitMs`.
inline void settleCanvas(qv::ui::CanvasView* view, int limitMs, SettleBy by = SettleBy::repainting)
{
    QElapsedTimer timer;
    timer.start();
    QTimer deadline; // wakes a wait for events should no tile ever come
    if (by == SettleBy::waitingForEvents)
        deadline.start(limitMs);
    do {
        if (by == SettleBy::repainting) {
            view->repaint();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        } else {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
    } while (!view->allTilesPresent() && timer.elapsed() < limitMs);
}

} // namespace qv::bench
