#pragma once

// Waiting in the desktop tests for a canvas view to show every tile it needs.

#include "ProfileCatalogWait.h"

#include "services/session/Session.h"
#include "ui/canvas/view/CanvasView.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace qv::ui::test {

/// Paints `view` until the background renderer has brought every visible tile, for at most
/// `waitMs`. The installed colour profiles arrive in the background and rebuild every document's
/// colour engine, which repaints everything: they are waited for first.
inline bool settleCanvasTiles(CanvasView& view, const services::Session& session, int waitMs)
{
    QElapsedTimer timer;
    timer.start();
    if (!waitForProfileCatalog(session, waitMs))
        return false;
    do {
        view.repaint();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (view.allTilesPresent())
            return true;
    } while (timer.elapsed() < waitMs);
    return false;
}

} // namespace qv::ui::test
