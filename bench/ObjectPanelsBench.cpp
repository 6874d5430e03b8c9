// The object panels at their largest: 50-step drags of the Transform panel's X field and the
// Effects panel's opacity over 500 selected objects (time and `changed` emissions a step), and
// the Stroke and Effects panels' refresh after selecting 1 000 objects in a document of 1 000
// swatches.

#include "GuiBenchmarkMain.h"

#include "DocumentBuilder.h"
#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/geometry/ObjectFactory.h"
#include "model/geometry/SwatchFactory.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "ui/contracts/ShellContext.h"
#include "ui/panels/base/ValueField.h"
#include "ui/panels/object/EffectsPanel.h"
#include "ui/panels/object/StrokePanel.h"
#include "ui/panels/object/TransformPanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using qv::core::Id;

constexpr int kDragObjects = 500;
constexpr int kDragSteps = 50;
constexpr int kRefreshObjects = 1000;
constexpr int kSwatches = 1000;

/// A Session with one document of `objects` boxes (and `swatches` colour swatches), all selected.
struct ObjectsSession
{
    ObjectsSession(int objects, int swatches)
    {
        qputenv("SELLEVON_SETTINGS_DIR", QFile::encodeName(settings.path()));
        session = std::make_unique<qv::services::Session>();
        session->newDocument(qv::services::NewDocumentSpec(), &open);
        DocumentBuilder builder(*open->document());
        builder.build([&](qv::model::Draft& draft) {
            for (int i = 0; i < objects; ++i)
                ids.append(builder.addObjectTo(draft,
                    qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(i % 40 * 12, i / 40 * 12, 10, 10)), 0));
        });
        for (int i = 0; i < swatches; ++i) {
            qv::core::ColorValue colour;
            colour.space = qv::core::ColorSpace::cmyk;
            colour.c = { i % 10 / 10.0, i / 10 % 10 / 10.0, i / 100 / 10.0, 0 };
            open->document()->addSwatch(qv::model::makeProcessSwatch(QStringLiteral("Swatch %1").arg(i), colour));
        }
        context.session = session.get();
    }
    QTemporaryDir settings;
    std::unique_ptr<qv::services::Session> session;
    qv::services::OpenDocument* open = nullptr;
    QList<Id> ids;
    qv::ui::ShellContext context;
};

/// Drags the panel's field of that name through 50 values, as its scrub reports them.
template<typename Panel>
void dragField(benchmark::State& state, const char* fieldName, double start, double stepSize)
{
    ObjectsSession objects(kDragObjects, 0);
    objects.open->selection()->setObjects(objects.ids);
    Panel panel;
    panel.attach(objects.context);
    auto* field = panel.widget()->template findChild<qv::ui::ValueField*>(QLatin1String(fieldName));
    int changes = 0;
    QObject::connect(objects.open->document(), &qv::model::Document::changed, [&] { ++changes; });
    QElapsedTimer clock;
    qint64 nanoseconds = 0;
    double value = start;
    for (auto _ : state) {
        Q_EMIT field->editingStarted();
        clock.start();
        for (int i = 0; i < kDragSteps; ++i)
            Q_EMIT field->valueChanged(value += stepSize);
        nanoseconds += clock.nsecsElapsed();
        Q_EMIT field->editingFinished();
        stepSize = -stepSize; // back and forth, so the values stay in range
    }
    const double steps = double(state.iterations() * kDragSteps);
    state.counters["changedPerStep"] = double(changes) / steps;
    state.counters["msPerStep"] = double(nanoseconds) / steps / 1e6;
}

void BM_TransformXDragOverFiveHundredObjects(benchmark::State& state)
{
    dragField<qv::ui::TransformPanel>(state, "transformX", 100, 1);
}
BENCHMARK(BM_TransformXDragOverFiveHundredObjects)->Unit(benchmark::kMillisecond);

void BM_EffectsOpacityDragOverFiveHundredObjects(benchmark::State& state)
{
    dragField<qv::ui::EffectsPanel>(state, "effectsOpacity", 50, 0.5);
}
BENCHMARK(BM_EffectsOpacityDragOverFiveHundredObjects)->Unit(benchmark::kMillisecond);

/// The document of the refresh benchmarks, made once and freed while the application exists.
std::unique_ptr<ObjectsSession>& refreshSession()
{
    static std::unique_ptr<ObjectsSession> session;
    if (!session)
        session = std::make_unique<ObjectsSession>(kRefreshObjects, kSwatches);
    return session;
}

/// Selects 1 000 objects and back to none: each selection change refreshes the panel.
template<typename Panel>
void refreshAfterSelecting(benchmark::State& state)
{
    ObjectsSession& objects = *refreshSession();
    Panel panel;
    panel.attach(objects.context);
    for (auto _ : state) {
        objects.open->selection()->setObjects(objects.ids);
        state.PauseTiming();
        objects.open->selection()->setObjects({});
        state.ResumeTiming();
    }
    state.counters["objects"] = kRefreshObjects;
    state.counters["swatches"] = kSwatches;
}

void BM_StrokeRefreshOfAThousandObjects(benchmark::State& state)
{
    refreshAfterSelecting<qv::ui::StrokePanel>(state);
}
BENCHMARK(BM_StrokeRefreshOfAThousandObjects)->Unit(benchmark::kMillisecond);

void BM_EffectsRefreshOfAThousandObjects(benchmark::State& state)
{
    refreshAfterSelecting<qv::ui::EffectsPanel>(state);
}
BENCHMARK(BM_EffectsRefreshOfAThousandObjects)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication<QApplication>(argc, argv, {}, [] { refreshSession().reset(); });
}
