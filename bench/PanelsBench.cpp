// The panel framework's reads and writes at their largest: the three common-format reads a text
// panel makes at every refresh, over a whole-story selection of the 200-page book and over 1 000
// selected text frames; and a 20-step drag of a value field over 500 selected objects, each step
// one document edit (counted: the `changed` emissions a step, which every one of the 21 panels
// refreshes on).

#include "ExportBook.h"
#include "GuiBenchmarkMain.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "ui/contracts/ShellContext.h"
#include "ui/panels/object/ObjectPanelBase.h"
#include "ui/panels/targets/TextTarget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using qv::core::Id;

constexpr int kFrames = 1000;
constexpr int kScrubObjects = 500;
constexpr int kScrubSteps = 20;

/// The book, its story and a selection of the whole story.
struct BookSelection
{
    // Order matters here: the selection is given its document before the text range, and the story
    // id must be read from the first page's first object before its length can be asked for.
    BookSelection()
        : document(qv::bench::exportBookDocument())
    {
        selection.setDocument(document.get());
        const auto data = document->data();
        // Every page's frame shows the one story.
        story = data->object(data->objectsOnPage(data->pages.constFirst().id).constFirst())->story;
        selection.setText(story, 0, data->story(story)->length());
    }
    // Declared before the selection, which holds a plain pointer's worth of it, so that it is
    // destroyed after the selection.
    std::unique_ptr<qv::model::Document> document;
    qv::model::Selection selection;
    Id story = 0;
};

/// 1 000 text frames of a few formatted paragraphs each, all selected.
struct FramesSelection
{
    // The default member initializer has already made the document when this body runs, so the
    // builder can refer to it. The frames are selected only after the build, when their ids name
    // objects of the document.
    FramesSelection()
    {
        DocumentBuilder builder(*document);
        QList<Id> frames;
        builder.build([&](qv::model::Draft& draft) {
            for (int i = 0; i < kFrames; ++i) {
                // A grid of 20 columns, filled row by row: frame 45 has column 5 and row 2, so it
                // sits at (135, 40). The steps of 25 and 15 exceed the 20 by 12 size, so no frames
                // overlap.
                qv::model::PageObject frame = qv::model::makeRectObject(qv::model::ObjectKind::textFrame,
                    QRectF(10 + i % 20 * 25, 10 + i / 20 * 15, 20, 12));
                const Id id = builder.addObjectTo(draft, frame, 0);
                qv::model::Story* story = draft.addStory(qv::model::StoryKind::main, qv::core::kNoId);
                // U+2029 ends the first paragraph, so each story holds two, both at size 9.
                story->insert(0, qv::model::makeStoryText(
                    QStringLiteral("Caption %1\u2029Credit line").arg(i), qv::model::makeCharAttr({ 0, { .size = 9 } })));
                // The link is made in both directions: the story lists its frame, and the object
                // in the draft names its story.
                story->frames.append(id);
                draft.object(id)->story = story->id;
                frames.append(id);
            }
        });
        selection.setDocument(document.get());
        selection.setObjects(frames);
    }
    std::unique_ptr<qv::model::Document> document = std::make_unique<qv::model::Document>();
    qv::model::Selection selection;
};

// Works with either fixture through its `document` and `selection` members. The snapshot and the
// target are taken once before the loop, so the time is that of the three reads alone.
template<typename Fixture>
void commonFormatReads(benchmark::State& state, const Fixture& fixture)
{
    const auto data = fixture.document->data();
    const qv::ui::TextTarget target = qv::ui::textTargetOf(*data, &fixture.selection);
    for (auto _ : state) {
        bool overrides = false;
        benchmark::DoNotOptimize(qv::ui::commonCharProps(*data, &fixture.selection, target));
        benchmark::DoNotOptimize(qv::ui::commonCharacterStyle(*data, &fixture.selection, target, &overrides));
        benchmark::DoNotOptimize(qv::ui::commonParagraphStyle(*data, target, &overrides));
    }
    state.counters["ranges"] = double(target.ranges.size());
}

void BM_CommonFormatOfTheBooksStory(benchmark::State& state)
{
    // Static because the library may call this function several times while it settles the
    // iteration count; the costly book is built on the first call only.
    static const BookSelection book;
    commonFormatReads(state, book);
}
BENCHMARK(BM_CommonFormatOfTheBooksStory)->Unit(benchmark::kMillisecond);

void BM_CommonFormatOfAThousandFrames(benchmark::State& state)
{
    static const FramesSelection frames;
    commonFormatReads(state, frames);
}
BENCHMARK(BM_CommonFormatOfAThousandFrames)->Unit(benchmark::kMillisecond);

/// An object panel whose drag the benchmark runs step by step.
class ScrubPanel : public qv::ui::ObjectPanelBase
{
public:
    ScrubPanel()
        : ObjectPanelBase(QStringLiteral("scrubBench"), QStringLiteral("Scrub"), QKeySequence(), nullptr)
    {
    }
    void step(double weight)
    {
        // The callback writes an absolute stroke weight and ignores each object's current
        // appearance.
        applyProps(targetLeafObjects(), [weight](const qv::model::ObjectAppearance&, qv::model::ObjectProps& props) {
            props.strokeWeight = weight;
        });
    }
};

void BM_ScrubOverFiveHundredObjects(benchmark::State& state)
{
    QTemporaryDir settings;
    // Set before the session is constructed, so that it starts with the fresh folder in place. The
    // folder, declared first, is removed after the session is gone.
    qputenv("SELLEVON_SETTINGS_DIR", QFile::encodeName(settings.path()));
    qv::services::Session session;
    qv::services::OpenDocument* open = nullptr;
    session.newDocument(qv::services::NewDocumentSpec(), &open);
    QList<Id> objects;
    DocumentBuilder builder(*open->document());
    builder.build([&](qv::model::Draft& draft) {
        for (int i = 0; i < kScrubObjects; ++i)
            objects.append(builder.addObjectTo(draft,
                qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(i % 25 * 20, i / 25 * 20, 15, 15)), 0));
    });
    open->selection()->setObjects(objects);
    qv::ui::ShellContext context;
    context.session = &session;
    ScrubPanel panel;
    panel.attach(context);
    int changes = 0;
    // Connected after the objects are built and selected, so those edits are not counted.
    QObject::connect(open->document(), &qv::model::Document::changed, [&] { ++changes; });
    // Kept across iterations so that every step sets a new value: the first drag runs from 1.5 to
    // 11, the second goes on from 11.5.
    double weight = 1;
    QElapsedTimer clock;
    qint64 stepNanoseconds = 0;
    for (auto _ : state) {
        panel.beginScrub(QStringLiteral("Stroke Weight"));
        // This clock covers the steps alone, while the benchmark's own time also includes
        // beginning and ending the scrub.
        clock.start();
        for (int i = 0; i < kScrubSteps; ++i)
            panel.step(weight += 0.5);
        stepNanoseconds += clock.nsecsElapsed();
        panel.endScrub();
    }
    // Three iterations make 60 steps; 60 emissions would then give 1 for `changedPerStep`.
    const double steps = double(state.iterations() * kScrubSteps);
    state.counters["changedPerStep"] = double(changes) / steps;
    state.counters["msPerStep"] = double(stepNanoseconds) / steps / 1e6;
}
BENCHMARK(BM_ScrubOverFiveHundredObjects)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Widgets need a QApplication, so it is named here as the application type.
    return qv::bench::runWithGuiApplication<QApplication>(argc, argv);
}
