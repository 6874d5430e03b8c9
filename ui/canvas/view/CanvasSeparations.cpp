/*
 * Renders separation previews of the visible spreads in the background and publishes the ink under
 * the cursor. A preview is stored per spread with a hash of what it was made from, and a differing
 * hash makes updateSeparations start a new render. The worker fills a shared result, which
 * onSeparationsFinished stores on the GUI thread before it runs updateSeparations again. That
 * second pass catches up with zooms and edits made during the render, so a spread needs no more
 * than one render at a time.
 */
#include "ui/canvas/view/CanvasView_p.h"

#include "model/snapshot/DocumentData.h"
#include "services/session/OpenDocument.h"
#include "services/settings/Preferences.h"
#include "ui/canvas/view/SeparationPlates.h"
#include "ui/widgets/state/UiState.h"

#include <QVariantMap>


namespace qv::ui {

namespace {

constexpr const char* kCursorCoverageProperty = "qv.cursorCoverage";

/// A fraction of ink as the percentage the readout shows.
double percent(double fraction)
{
    return fraction * 100.0;
}

} // namespace

bool CanvasView::separationsRunning() const
{
    return !d->runningSeparations.isEmpty();
}

// Two equal hashes mean a stored preview still fits. The snapshot and layout count by address, so
// an edit that produces a new snapshot changes the hash without any content being compared.
quint64 CanvasView::Private::separationSettings(double resolution) const
{
    const std::shared_ptr<const model::DocumentData> doc = q->snapshot();
    const text::LayoutSnapshot textLayout = q->layoutSnapshot();
    return qHashMulti(0, quintptr(doc.get()), quintptr(textLayout.data().get()), resolution, q->screenMode(),
        plates);
}

void CanvasView::Private::updateSeparations()
{
    // Names that yield no plate count like an empty choice, since there would be nothing to
    // composite.
    if (!bound || plates.isEmpty() || platesFromNames(plates).isEmpty())
        return;
    const double resolution = separationScale(q->devicePixelRatioF(), geometry.zoom);
    const quint64 settings = separationSettings(resolution);
    for (const int i : q->visibleSpreads()) {
        const qint64 key = pageKey(layout.entries.at(i).ref);
        const auto stored = previews.constFind(key);
        if (stored != previews.constEnd() && stored->settings == settings)
            continue;
        // A render under way for this spread is left to finish even when its settings are already
        // old; its completion leads back here and starts the next one.
        if (!runningSeparations.contains(key))
            startSeparation(i, settings, resolution);
    }
}

void CanvasView::Private::startSeparation(int entry, quint64 settings, double resolution)
{
    const CanvasLayoutEntry& e = layout.entries.at(entry);
    const qint64 key = pageKey(e.ref);
    const int mode = q->screenMode();
    render::SeparationOptions options;
    options.scale = resolution;
    // What prints: in normal mode too the plates stop at the trimmed pages.
    options.paint.clip = mode == int(CanvasScreenMode::normal) ? render::PageClip::page : screenModeClip(mode);
    // Normal mode gets the page clip but keeps non-printing items enabled in the options; bleed
    // mode, for example, takes its clip from screenModeClip and hides them.
    options.paint.hideNonPrinting = mode != int(CanvasScreenMode::normal);
    if (const services::Preferences* prefs = q->preferences())
        options.paint.displayPerformance = int(prefs->displayPerformance());
    options.paint.imageCache = q->imageCache();
    // Unlike a tile, a preview never comes out without an image that is still being decoded.
    options.paint.waitForImages = true;

    // The worker alone writes the image, rectangle and plates, and the GUI thread reads them only
    // after the finished signal, so no lock is needed.
    auto result = std::make_shared<SeparationPreview>();
    result->settings = settings;
    const std::shared_ptr<const model::DocumentData> doc = q->snapshot();
    const text::LayoutSnapshot textLayout = q->layoutSnapshot();
    result->snapshot = doc;
    result->layoutData = textLayout.data();
    const render::SpreadRef ref = e.ref;
    const color::ColorEngine engine = q->colorEngine();
    const QList<render::PlateKey> selection = platesFromNames(plates);

    auto* watcher = new QFutureWatcher<void>(q);
    // The entry and the connection are in place before setFuture, so that even a very short render
    // finds its handler and its key.
    runningSeparations.insert(key, RunningSeparation { watcher, result });
    QObject::connect(watcher, &QFutureWatcher<void>::finished, q, [this, key] { onSeparationsFinished(key); });
    watcher->setFuture(separationTasks.start(
        [result, doc, textLayout, ref, engine, options, selection](const std::atomic<bool>& cancel) mutable {
            // The flag exists only once the task runs, so it goes into the lambda's own copy of
            // the options, which is why the lambda is mutable.
            options.paint.cancel = &cancel;
            auto rendered = std::make_shared<render::Separations>(render::Separations::render(
                doc, textLayout.isNull() ? nullptr : &textLayout, ref, engine, options));
            // Leaving here keeps result->plates null, which onSeparationsFinished reads as no
            // preview.
            if (rendered->result.cancelled)
                return;
            // The composite and the bounds are taken before the move below empties the pointer.
            result->image = rendered->composite(selection);
            result->rect = rendered->bounds;
            result->plates = std::move(rendered);
        }));
}

void CanvasView::Private::onSeparationsFinished(qint64 key)
{
    // Taking the entry out first lets updateSeparations start a new render for the same spread.
    const RunningSeparation running = runningSeparations.take(key);
    if (!running.watcher)
        return;
    // This runs inside the watcher's own signal, so the watcher must outlive the call.
    running.watcher->deleteLater();
    // The plates may have been switched off meanwhile. A result with outdated settings is still
    // stored and shows until its replacement is ready.
    if (!plates.isEmpty() && running.result->plates)
        previews.insert(key, *running.result);
    updateSeparations();
    q->update();
}

void CanvasView::Private::stopSeparations()
{
    // The flags first: a preview of a large spread stops within one item instead of finishing.
    for (const RunningSeparation& running : std::as_const(runningSeparations))
        QObject::disconnect(running.watcher, nullptr, q, nullptr);
    // With the handlers disconnected, waiting here cannot lead to a new render, and afterwards no
    // worker touches the shared results.
    separationTasks.cancelAndWait();
    for (const RunningSeparation& running : std::as_const(runningSeparations))
        delete running.watcher;
    runningSeparations.clear();
}

// The early returns leave the published value as it was; setPlates clears it when the plates are
// switched off.
void CanvasView::Private::updateCursorCoverage()
{
    UiState* ui = context.uiState;
    if (!ui || plates.isEmpty() || !bound)
        return;
    const int entry = entryAtBoard(geometry.viewToBoard(lastMousePos));
    const CanvasLayoutEntry* e = layout.entry(entry);
    if (!e)
        return;
    const auto stored = previews.constFind(pageKey(e->ref));
    if (stored == previews.constEnd() || stored->image.isNull() || !stored->plates)
        return;
    const render::InkCoverage inks = stored->plates->coverageAt(q->mapPagePoint(entry, lastMousePos));
    QVariantMap coverage;
    coverage.insert(plateName({ render::PlateKey::cyan, {} }), percent(inks.c));
    coverage.insert(plateName({ render::PlateKey::magenta, {} }), percent(inks.m));
    coverage.insert(plateName({ render::PlateKey::yellow, {} }), percent(inks.y));
    coverage.insert(plateName({ render::PlateKey::black, {} }), percent(inks.k));
    for (const render::SpotCoverage& spot : inks.spots)
        coverage.insert(plateName({ render::PlateKey::spot, spot.name }), percent(spot.value));
    coverage.insert(QString(kTotalCoverageKey), percent(inks.total()));
    ui->setProperty(kCursorCoverageProperty, coverage);
}

} // namespace qv::ui
