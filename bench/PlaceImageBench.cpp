// place_image of a 6000 × 4000 JPEG into a new frame sized to it, in-process: the probe of the file,
// the frame, the fitting, the link check the answer waits for and the description. Each call is
// undone again, so every iteration places into the same document. A second case embeds the file,
// which reads all its bytes and probes them once more.

#include "GuiBenchmarkMain.h"
#include "PeakMemory.h"

#include "headless/session/HeadlessSession.h"

#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPhotoWidth = 6000;
constexpr int kPhotoHeight = 4000;

/// The JPEG written once; its path, empty when it could not be written.
const QString& photoFile()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        QImage image(kPhotoWidth, kPhotoHeight, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, kPhotoWidth, kPhotoHeight);
        gradient.setColorAt(0, QColor(30, 60, 120));
        gradient.setColorAt(0.5, QColor(200, 180, 90));
        gradient.setColorAt(1, QColor(20, 120, 40));
        painter.fillRect(image.rect(), gradient);
        painter.end();
        const QString file = folder.filePath(QStringLiteral("photo.jpg"));
        return image.save(file, "JPEG", 85) ? file : QString();
    }();
    return path;
}

void placeAndUndo(benchmark::State& state, const QJsonObject& args)
{
    // A settings folder of its own, so that the run leaves the user's alone.
    static QTemporaryDir settings;
    qputenv("SELLEVON_SETTINGS_DIR", QFile::encodeName(settings.path()));
    qv::headless::HeadlessSession session;
    if (photoFile().isEmpty() || !session.call(QStringLiteral("new_document"), {}).ok()) {
        state.SkipWithError("no document or no photograph");
        return;
    }
    for (auto _ : state) {
        const qv::headless::HeadlessSession::Result placed
            = session.call(QStringLiteral("place_image"), args);
        if (!placed.ok()) {
            state.SkipWithError(placed.error.toStdString().c_str());
            return;
        }
        state.PauseTiming();
        session.call(QStringLiteral("undo"), {});
        state.ResumeTiming();
    }
    state.counters["resident_MiB"] = qv::bench::statusMiB("VmRSS");
}

void BM_PlaceImageJpeg6000x4000(benchmark::State& state)
{
    placeAndUndo(state, { { QStringLiteral("src"), photoFile() } });
}
BENCHMARK(BM_PlaceImageJpeg6000x4000)->Unit(benchmark::kMillisecond);

void BM_PlaceImageJpeg6000x4000Embedded(benchmark::State& state)
{
    placeAndUndo(state, { { QStringLiteral("src"), photoFile() }, { QStringLiteral("embed"), true } });
}
BENCHMARK(BM_PlaceImageJpeg6000x4000Embedded)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}
