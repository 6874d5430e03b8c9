// A document of many short stories, one per page, through the layout driver: planning them,
// composing them, deciding what a keystroke made dirty and publishing the new layout. A keystroke
// must cost one story step, whatever the document holds. (One long threaded story is measured in
// ComposeBench.)

#include "DriverMeasures.h"
#include "GuiBenchmarkMain.h"

#include "model/document/Document.h"
#include "model/document/Document_p.h"
#include "model/document/Draft.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/NewDocument.h"
#include "model/story/Story.h"
#include "model/story/StoryText.h"
#include "text/layout/DocumentLayout.h"
#include "text/results/LayoutData.h"

#include "tests/support/ModelFixtures.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using qv::core::Id;
using namespace qv::model;

/// Pages of the benchmark document, one story each: the size of a long report.
constexpr int kPages = 100;
/// Characters of each page's story: about a page of text.
constexpr int kStoryLength = 4000;

/// A document of kPages pages, each with a text frame showing a story of its own; the story ids.
std::unique_ptr<Document> makeDocument(QList<Id>& stories)
{
    NewDocumentOptions options;
    options.pages = kPages;
    options.settings.facingPages = false;
    auto document = std::make_unique<Document>(options);
    Document::Private* d = document->privateData();
    Draft draft(*d);
    QString text(kStoryLength, Qt::Uninitialized);
    for (int i = 0; i < kStoryLength; ++i)
        text[i] = (i % 400 == 399) ? QChar(kParagraphSeparator) : QChar(char16_t(u'a' + i % 26));
    for (int p = 0; p < kPages; ++p) {
        Story* story = draft.addStory(StoryKind::main, 0);
        story->insert(0, makeStoryText(text, nullptr));
        PageObject frame = makeRectObject(ObjectKind::textFrame, QRectF(0, 0, 300, 500));
        frame.id = draft.newId();
        frame.page = draft.data.pages.at(p).id;
        frame.layer = draft.data.layers.first().id;
        frame.story = story->id;
        story->frames = { frame.id };
        draft.addObject(frame);
        stories.append(story->id);
    }
    d->commit(QStringLiteral("Setup"), draft, nullptr);
    return document;
}

/// A cold layout of the whole document: the plan, the change analysis and one composed story per page.
void BM_DriverColdLayout(benchmark::State& state)
{
    QList<Id> stories;
    const std::unique_ptr<Document> document = makeDocument(stories);
    qv::text::DocumentLayout layout;
    for (auto _ : state) {
        layout.reset();
        benchmark::DoNotOptimize(layout.update(document->data(), nullptr, {}));
    }
    state.counters["pages/s"] = benchmark::Counter(kPages, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DriverColdLayout)->Unit(benchmark::kMillisecond);

/// One character typed into the middle story, then the update; reports the stories composed
/// and the frames changed (one each is expected).
void BM_DriverKeystroke(benchmark::State& state)
{
    QList<Id> stories;
    const std::unique_ptr<Document> document = makeDocument(stories);
    qv::text::DocumentLayout layout;
    layout.update(document->data(), nullptr, {});
    const Id edited = stories.at(kPages / 2);
    const qv::text::UpdateResult last = qv::bench::measureEdit(state, layout, *document, [&] {
        Document::Private* d = document->privateData();
        Draft draft(*d);
        draft.story(edited)->insert(kStoryLength / 2, makeStoryText(QStringLiteral("x"), nullptr));
        d->commit(QStringLiteral("Typing"), draft, nullptr);
    });
    state.counters["stories"] = static_cast<double>(last.changedStories.size());
    state.counters["frames"] = static_cast<double>(last.changedFrames.size());
}
BENCHMARK(BM_DriverKeystroke)->Unit(benchmark::kMicrosecond);

/// Time to the first published layout with the layout service's slice and a spread in the middle on screen.
void BM_DriverFirstSnapshot(benchmark::State& state)
{
    QList<Id> stories;
    const std::unique_ptr<Document> document = makeDocument(stories);
    qv::bench::measureFirstSnapshot(state, document->data(), kPages / 2);
}
BENCHMARK(BM_DriverFirstSnapshot)->Unit(benchmark::kMillisecond);

/// A story of one paragraph of state.range(0) letters in one frame, laid out from nothing in one
/// update with a 100 ms budget: one word when state.range(1) is 0, else words of six letters.
/// The budget is not checked inside a paragraph: one word must cost no more than the words.
void BM_DriverLongParagraph(benchmark::State& state)
{
    constexpr int kBudgetMs = 100;
    const int length = int(state.range(0));
    NewDocumentOptions options;
    options.pages = 1;
    auto document = std::make_unique<Document>(options);
    Document::Private* d = document->privateData();
    Draft draft(*d);
    QString text(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        text[i] = state.range(1) != 0 && i % 7 == 6 ? QChar(u' ') : QChar(char16_t(u'a' + i % 26));
    addTextFrameInDraft(draft, text, QRectF(0, 0, 300, 500));
    d->commit(QStringLiteral("Setup"), draft, nullptr);
    qv::text::DocumentLayout layout;
    qv::text::UpdateOptions update;
    update.budgetMs = kBudgetMs;
    for (auto _ : state) {
        layout.reset();
        benchmark::DoNotOptimize(layout.update(document->data(), nullptr, update));
    }
}
BENCHMARK(BM_DriverLongParagraph)
    ->ArgsProduct({ { 16 * 1024, 256 * 1024 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}
