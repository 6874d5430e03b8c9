#include "ui/shell/window/FrameFacts.h"

#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/layout/LayoutService.h"
#include "services/session/OpenDocument.h"
#include "text/results/LayoutSnapshot.h"
#include "ui/canvas/layout/CanvasPageLayout.h"
#include "ui/canvas/view/CanvasView.h"

#include <QFile>

#include <memory>

namespace qv::ui {

namespace {

/// Whether every text frame the layout places on the canvas's spreads in view has its layout.
bool visibleSpreadsLaidOut(const CanvasView& view, const text::LayoutSnapshot& layout)
{
    for (const int entry : view.visibleSpreads()) {
        const int spread = view.spreadRef(entry).spread;
        for (const text::FrameKey& key : layout.framesOnSpread(spread))
            if (!layout.frame(key))
                return false;
    }
    return true;
}

} // namespace

CanvasFrameFacts canvasFrameFacts(const FlushedFrame& frame)
{
    CanvasFrameFacts facts;
    for (QWidget* widget : frame.painted) {
        const auto* view = qobject_cast<const CanvasView*>(widget);
        if (!view)
            continue;
        facts.canvasPainted = true;
        facts.tilesPresent = view->allTilesPresent();
        const services::OpenDocument* document = view->openDocument();
        if (!document)
            return facts;
        const std::shared_ptr<const services::LayoutView> layout = document->layoutService()->view();
        facts.layoutCurrent = layout->revision() == document->document()->data()->revision;
        const text::LayoutSnapshot* snapshot = layout->snapshot();
        facts.spreadText = snapshot && visibleSpreadsLaidOut(*view, *snapshot);
        return facts;
    }
    return facts;
}

void startFrameTraceFromEnvironment(QWidget* window)
{
    const QString path = qEnvironmentVariable(kFrameTraceVariable);
    if (path.isEmpty() || !window)
        return;
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return;
    new FrameWatch(window, [file](const FlushedFrame& frame) {
        const CanvasFrameFacts facts = canvasFrameFacts(frame);
        file->write(QStringLiteral("%1 canvas=%2 tiles=%3 layout=%4 text=%5\n")
                .arg(frame.flushedNs)
                .arg(int(facts.canvasPainted))
                .arg(int(facts.tilesPresent))
                .arg(int(facts.layoutCurrent))
                .arg(int(facts.spreadText))
                .toLatin1());
    });
}

} // namespace qv::ui
