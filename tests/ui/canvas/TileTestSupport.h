#pragma once

// Tile frames over a small real document, for the renderer and scheduler tests.

#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "render/ColorResolver.h"
#include "ui/canvas/tiles/CanvasTileJob.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>

namespace qv::test {

/// A one-page A4 document's snapshot.
inline std::shared_ptr<const qv::model::DocumentData> onePageSnapshot()
{
    return std::make_shared<const qv::model::DocumentData>(qv::model::NewDocumentOptions {});
}

/// A frame of the first spread of `snapshot` at `scale`.
inline std::shared_ptr<qv::ui::CanvasTileFrame> tileFrame(
    std::shared_ptr<const qv::model::DocumentData> snapshot, double scale)
{
    auto frame = std::make_shared<qv::ui::CanvasTileFrame>();
    frame->snapshot = std::move(snapshot);
    frame->ref = qv::render::SpreadRef { 0, qv::core::kNoId };
    frame->resolver = std::make_shared<qv::render::DisplayColorResolver>();
    frame->scale = scale;
    return frame;
}

/// A job for tile `key` of `frame`.
inline std::shared_ptr<qv::ui::CanvasTileJob> tileJob(
    const std::shared_ptr<const qv::ui::CanvasTileFrame>& frame, qv::ui::TileKey key, qint64 generation = 0)
{
    auto job = std::make_shared<qv::ui::CanvasTileJob>();
    job->frame = frame;
    job->key = key;
    const double side = qv::ui::kTileSize / frame->scale;
    job->rect = QRectF(key.column * side, key.row * side, side, side);
    job->cacheGeneration = generation;
    return job;
}

/// Processes events until `done` holds or `msecs` pass; whether it holds.
template<typename Done> bool processEventsUntil(Done done, int msecs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < msecs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

} // namespace qv::test
