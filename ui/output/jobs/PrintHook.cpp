/*
 * Holds the one print hook of the process with its mutex, and builds the task that renders a print
 * preview. The task is made in two steps: the document is captured at once, then a function that
 * works on that capture alone is returned to be run later.
 */
#include "ui/output/jobs/PrintHook.h"

#include "model/document/Document.h"
#include "services/layout/LayoutService.h"
#include "services/links/LinkService.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"

#include <QMutexLocker>

namespace qv::ui::output {

services::PrintHook& printHook()
{
    // Callers get a reference to this object, not a copy, so they must hold the mutex for as long
    // as they use it.
    static services::PrintHook hook;
    return hook;
}

QBasicMutex* printHookMutex()
{
    static QBasicMutex mutex;
    return &mutex;
}

bool hasPrintHook()
{
    const QMutexLocker locker(printHookMutex());
    return bool(printHook());
}

std::function<QList<QImage>(const std::atomic<bool>& cancel)> printPreviewTask(services::OpenDocument* document,
    const io::PrintOptions& options, const QSizeF& paperSize, double resolution, int sheetLimit, const QSize& fitPixels)
{
    if (!document)
        return {};
    // The preview follows typing: it never blocks on the profiles, whose arrival the dialog hears of.
    const auto* session = qobject_cast<const services::Session*>(document->parent());
    if (session && !session->isProfileCatalogReady())
        return {};
    services::OutputCapture capture;
    if (!services::captureOutput(*document->document(), *document->layoutService(), *document->linkService(),
            document->colorEngine(), capture))
        return {};
    // Everything but `cancel` is captured by value, so the task needs neither the document nor the
    // dialog; the flag must outlive the call.
    return [capture, options, paperSize, resolution, sheetLimit, fitPixels](const std::atomic<bool>& cancel) {
        return io::renderPrintPreview(capture.snapshot, capture.layout, capture.engine, capture.images, options,
            paperSize, resolution, fitPixels, sheetLimit, &cancel);
    };
}

} // namespace qv::ui::output
