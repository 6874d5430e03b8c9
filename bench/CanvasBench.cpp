// What the canvas asks of a spread: the separation plates of an A4 spread (cyan, magenta, yellow,
// black and two spot inks) at 150 ppi, and the item under the pointer on a spread of 10 000 items.

#include "GuiBenchmarkMain.h"
#include "PeakMemory.h"

#include "model/document/Document.h"
#include "model/geometry/ObjectFactory.h"
#include "model/geometry/SwatchFactory.h"
#include "model/snapshot/DocumentData.h"
#include "render/canvas/HitTesting.h"
#include "render/separations/Separations.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using qv::core::Id;
using namespace qv::model;

/// Resolution of the plates: a proof on screen at print size.
constexpr double kPlatePpi = 150;
/// Items of the hit-testing spread: a crowded catalogue spread.
constexpr int kSpreadItems = 10000;

const QSizeF kA4(595.276, 841.89);

qv::core::ColorValue cmyk(double c, double m, double y, double k)
{
    qv::core::ColorValue v;
    v.space = qv::core::ColorSpace::cmyk;
    v.c = { c, m, y, k };
    return v;
}

std::unique_ptr<Document> facingSpread()
{
    NewDocumentOptions options;
    options.settings.pageSize = kA4;
    options.settings.facingPages = true;
    options.pages = 3; // the first page stands alone; pages 2 and 3 face each other
    return std::make_unique<Document>(options);
}

Id addBox(Document& doc, Id page, const QRectF& rect, Id fill, Id stroke)
{
    const Id id = doc.addObject(makeRectObject(ObjectKind::shape, rect), page, true);
    ObjectProps props;
    Paint fillPaint;
    fillPaint.swatch = fill;
    Paint strokePaint;
    strokePaint.swatch = stroke;
    props.fill = fillPaint;
    props.stroke = strokePaint;
    props.strokeWeight = 1;
    doc.applyObjectProps({ id }, props);
    return id;
}

/// An A4 spread of coloured boxes in process and two spot inks, some overlapping.
std::unique_ptr<Document> plateSpread()
{
    std::unique_ptr<Document> doc = facingSpread();
    const QList<Id> swatches {
        doc->addSwatch(makeProcessSwatch(QStringLiteral("Sky"), cmyk(0.7, 0.2, 0, 0))),
        doc->addSwatch(makeProcessSwatch(QStringLiteral("Rust"), cmyk(0.1, 0.7, 0.9, 0.2))),
        doc->addSwatch(makeSpotSwatch(QStringLiteral("Gold"), cmyk(0, 0.25, 0.9, 0.1))),
        doc->addSwatch(makeSpotSwatch(QStringLiteral("Teal"), cmyk(0.9, 0, 0.4, 0))),
    };
    for (int p = 1; p <= 2; ++p) {
        const Id page = doc->data()->pages.at(p).id;
        for (int i = 0; i < 60; ++i) {
            const QRectF rect(30 + (i % 6) * 90, 40 + (i / 6) * 78, 110, 90);
            addBox(*doc, page, rect, swatches.at(i % 4), swatches.at((i + 1) % 4));
        }
    }
    return doc;
}

void BM_SeparateA4SpreadAt150Ppi(benchmark::State& state)
{
    const std::unique_ptr<Document> doc = plateSpread();
    const qv::color::ColorEngine engine;
    qv::render::SeparationOptions options;
    options.scale = kPlatePpi / 72;
    const qv::render::SpreadRef spread { 1, 0 };
    const double baseline = qv::bench::resetPeakMemory();
    qv::render::Separations plates;
    for (auto _ : state) {
        plates = qv::render::Separations::render(doc->data(), nullptr, spread, engine, options);
        benchmark::DoNotOptimize(plates.process[0].constBits());
        if (plates.spotPlates.size() != 2 || plates.process[3].isNull())
            state.SkipWithError("the plates were not rendered");
    }
    state.counters["peak_MiB"] = qv::bench::peakAddedMiB(baseline);
    plates.composite({ { 0, {} }, { 1, {} }, { 2, {} }, { 3, {} }, { 4, QStringLiteral("Gold") },
                         { 4, QStringLiteral("Teal") } })
        .save(QCoreApplication::applicationDirPath() + QStringLiteral("/canvas-plates-composite.png"));
}
BENCHMARK(BM_SeparateA4SpreadAt150Ppi)->Unit(benchmark::kMillisecond)->UseRealTime();

/// A facing A4 spread holding kSpreadItems small boxes in a grid, half of them filled.
std::unique_ptr<Document> crowdedSpread()
{
    std::unique_ptr<Document> doc = facingSpread();
    const Id fill = doc->addSwatch(makeProcessSwatch(QStringLiteral("Fill"), cmyk(0.2, 0.1, 0, 0)));
    const QList<Id> pages { doc->data()->pages.at(1).id, doc->data()->pages.at(2).id };
    constexpr int kColumns = 50;
    constexpr int kRows = kSpreadItems / 2 / kColumns;
    for (int i = 0; i < kSpreadItems; ++i) {
        const int onPage = i % (kSpreadItems / 2);
        const QRectF rect(10 + (onPage % kColumns) * 11.5, 10 + (onPage / kColumns) * (820.0 / kRows), 10, 7);
        addBox(*doc, pages.at(i / (kSpreadItems / 2)), rect, i % 2 ? fill : kNoneSwatch, kNoneSwatch);
    }
    return doc;
}

void BM_HitTestSpreadOf10000Items(benchmark::State& state)
{
    const std::unique_ptr<Document> doc = crowdedSpread();
    const std::shared_ptr<const DocumentData> data = doc->data();
    qv::render::HitOptions options;
    options.tolerance = 3;
    const qv::render::SpreadRef spread { 1, 0 };
    // A point inside the second item of the left page: every item above it is tested too.
    const QPointF point(25, 13);
    (void)qv::render::itemAt(*data, spread, point, options); // builds the snapshot's caches
    for (auto _ : state) {
        qv::render::ItemHit hit = qv::render::itemAt(*data, spread, point, options);
        benchmark::DoNotOptimize(hit.object);
        if (hit.object == qv::core::kNoId)
            state.SkipWithError("nothing was hit");
    }
}
BENCHMARK(BM_HitTestSpreadOf10000Items)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}
