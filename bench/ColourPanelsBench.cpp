// The colour panels at their largest: a 50-step C-slider drag on 100 selected frames in a document
// of 1 000 swatches with the Swatches, Color and Gradient panels refreshing on every step (the
// drag rewrites one unnamed colour per step); the Swatches list built from 1 000 swatches; and
// 1 000 colour swatches saved as a swatch exchange file.

#include "GuiBenchmarkMain.h"

#include "DocumentBuilder.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/geometry/ObjectFactory.h"
#include "model/geometry/SwatchFactory.h"
#include "model/snapshot/DocumentData.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "ui/contracts/ShellContext.h"
#include "ui/panels/base/PanelHooks.h"
#include "ui/panels/colour/ColorPanel.h"
#include "ui/panels/colour/GradientPanel.h"
#include "ui/panels/colour/SwatchesList.h"
#include "ui/panels/colour/SwatchesPanel.h"
#include "ui/widgets/state/UiState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using qv::core::Id;

// Times three colour panel operations over a shared fixture that builds a fresh document in a real
// Session for each benchmark run. The slider and save benchmarks attach panels to the fixture's
// context and drive them through their public calls, while the list benchmark fills a bare widget
// from one document snapshot. Building the fixture and attaching the panels stay outside the timed
// loops.
constexpr int kSwatches = 1000;
constexpr int kFrames = 100;
constexpr int kDragSteps = 50;

qv::core::ColorValue benchCmyk(double c, double m, double y, double k)
{
    qv::core::ColorValue value;
    value.space = qv::core::ColorSpace::cmyk;
    value.c = { c, m, y, k };
    return value;
}

/// A Session with one document of 1 000 named swatches and 100 frames, all selected.
struct SwatchBook
{
    SwatchBook()
    {
        // The variable has to be in place before the Session is constructed on the next line.
        qputenv("SELLEVON_SETTINGS_DIR", QFile::encodeName(settings.path()));
        session = std::make_unique<qv::services::Session>();
        session->newDocument(qv::services::NewDocumentSpec(), &open);
        qv::model::Document& doc = *open->document();
        DocumentBuilder builder(doc);
        QList<qv::model::Swatch> inks;
        for (int i = 0; i < kSwatches; ++i) {
            // The digits of i become the cyan, magenta and yellow tenths, so no two of the 1 000
            // inks match: i = 537 gives 0.7, 0.3 and 0.5.
            inks.append(qv::model::makeProcessSwatch(QStringLiteral("Ink %1").arg(i),
                benchCmyk((i % 10) / 10.0, (i / 10 % 10) / 10.0, (i / 100) / 10.0, 0.05)));
        }
        doc.loadSwatches(inks);
        builder.build([&](qv::model::Draft& draft) {
            for (int i = 0; i < kFrames; ++i)
                frames.append(builder.addObjectTo(draft,
                    qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(i % 10 * 30, i / 10 * 30, 25, 25)), 0));
        });
        context.session = session.get();
        context.uiState = &uiState;
    }

    // Declared before the session so that it is destroyed after it; the folder outlives everything
    // that may still write there.
    QTemporaryDir settings;
    std::unique_ptr<qv::services::Session> session;
    qv::services::OpenDocument* open = nullptr;
    QList<Id> frames;
    qv::ui::UiState uiState;
    qv::ui::ShellContext context;
};

void BM_ColorSliderDragOnAHundredFrames(benchmark::State& state)
{
    SwatchBook book;
    // The fixture only creates the frames; they are selected here, before the panels attach.
    book.open->selection()->setObjects(book.frames);
    qv::ui::SwatchesPanel swatches;
    qv::ui::ColorPanel colour;
    qv::ui::GradientPanel gradient;
    for (qv::ui::PanelBase* panel : std::initializer_list<qv::ui::PanelBase*> { &swatches, &colour, &gradient })
        panel->attach(book.context);
    QElapsedTimer clock;
    qint64 nanoseconds = 0;
    double cyan = 0.1;
    for (auto _ : state) {
        colour.beginColorEdit();
        // Started after beginColorEdit and read before endColorEdit, so msPerStep covers the steps
        // alone, while the benchmark's own time includes both calls.
        clock.start();
        for (int i = 0; i < kDragSteps; ++i) {
            // Every step differs from the last, so none repeats the current colour. The value
            // carries over between drags: the first runs from 0.11 to about 0.60, and the second
            // goes on from there, falling back to 0.1 once it reaches 0.9.
            cyan = cyan >= 0.9 ? 0.1 : cyan + 0.01;
            colour.colorEdited(benchCmyk(cyan, 0.33, 0.21, 0));
        }
        nanoseconds += clock.nsecsElapsed();
        colour.endColorEdit();
    }
    state.counters["msPerStep"] = double(nanoseconds) / double(state.iterations() * kDragSteps) / 1e6;
    state.counters["swatches"] = double(book.open->document()->data()->swatches.size());
}
BENCHMARK(BM_ColorSliderDragOnAHundredFrames)->Unit(benchmark::kMillisecond);

void BM_SwatchListBuildOfAThousand(benchmark::State& state)
{
    SwatchBook book;
    const auto data = book.open->document()->data();
    qv::ui::SwatchesListWidget list;
    for (auto _ : state) {
        list.clear(); // a whole build, not the in-place update of unchanged rows
        qv::ui::fillSwatchList(&list, data, nullptr);
    }
    state.counters["rows"] = double(list.count());
}
BENCHMARK(BM_SwatchListBuildOfAThousand)->Unit(benchmark::kMillisecond);

void BM_AseSaveOfAThousand(benchmark::State& state)
{
    SwatchBook book;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Library.ase"));
    // Answers the file dialog with a fixed path, so each pass writes to the same file.
    qv::ui::panelUiHooks().fileDialog = [&](const QString&, const QString&, const QString&) {
        return QStringList { path };
    };
    qv::ui::SwatchesPanel swatches;
    swatches.attach(book.context);
    for (auto _ : state)
        swatches.saveSwatches();
    // The hook refers to the local path, so it must be gone before this function returns; this
    // resets all the panel hooks, not just that one.
    qv::ui::panelUiHooks() = qv::ui::PanelUiHooks();
    // A missing file has size 0, so a zero here means nothing was saved.
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_AseSaveOfAThousand)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication<QApplication>(argc, argv);
}
