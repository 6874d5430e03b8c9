// Composition asks for the free spans of every line it tries, and shapes every paragraph it
// sets unless the previous layout's shaping still holds. Measure lineSpans down a column
// with wrapping objects (in a plain and in an elliptical frame), and shapedFor shaping an
// 80-word paragraph anew against giving back the unchanged earlier entry. Then a whole story
// of 1 000 paragraphs set into two-column frames: from scratch, and again after one character
// was typed in paragraph 500, where only the paragraphs up to where the old layout matches
// again are composed anew.

#include "ComposeFixture.h"
#include "DriverMeasures.h"
#include "GuiBenchmarkMain.h"
#include "PeakMemory.h"

#include "model/ParaProps.h"
#include "model/story/Story.h"
#include "model/story/TextAttributes.h"
#include "text/compose/ShapedTextCache.h"
#include "text/compose/TextWrap.h"
#include "text/layout/DocumentLayout.h"

#include <QStringList>

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

using qv::text::detail::ColumnArea;
using qv::text::detail::FrameArea;

/// Line bands tried down one column: 12-point lines in 600 points.
constexpr double kLineHeight = 12;
constexpr double kColumnHeight = 600;
/// Vertices of the contour of the round wrapping object.
constexpr int kContourPoints = 40;

/// An ellipse of `points` vertices inside `rect`.
QPolygonF ellipse(const QRectF& rect, int points)
{
    QPolygonF polygon;
    for (int i = 0; i < points; ++i) {
        const double angle = 2 * std::numbers::pi * i / points;
        polygon.append(rect.center()
            + QPointF(rect.width() / 2 * std::cos(angle), rect.height() / 2 * std::sin(angle)));
    }
    return polygon;
}

/// A 300 x 600 frame with a round contour wrap on both sides, a box wrapped on its right and a
/// jump object; with `outlined` the frame itself is an ellipse.
FrameArea wrappedFrame(bool outlined)
{
    FrameArea frame;
    frame.bounds = QRectF(0, 0, 300, kColumnHeight);
    frame.options.insets.top = 6;
    if (outlined) {
        frame.plainRectangle = false;
        frame.outline = { ellipse(frame.bounds, 64) };
    }
    using qv::model::WrapMode;
    frame.wrapAreas = { qv::test::wrapArea(ellipse(QRectF(100, 60, 100, 160), kContourPoints), WrapMode::contour),
        qv::test::wrapArea(QPolygonF(QRectF(0, 260, 120, 90)), WrapMode::boundingBox, qv::model::WrapSide::right),
        qv::test::wrapArea(QPolygonF(QRectF(20, 420, 260, 40)), WrapMode::jumpObject) };
    return frame;
}

void BM_LineSpans(benchmark::State& state)
{
    const FrameArea frame = wrappedFrame(state.range(0) != 0);
    ColumnArea column;
    column.rect = frame.bounds;
    column.limit = kColumnHeight;
    qint64 bands = 0;
    for (auto _ : state) {
        for (double top = 0; top + kLineHeight <= kColumnHeight; top += kLineHeight) {
            double nextTop = 0;
            benchmark::DoNotOptimize(
                qv::text::detail::lineSpans(frame, column, top, top + kLineHeight, &nextTop));
            ++bands;
        }
    }
    state.SetItemsProcessed(bands);
    state.SetLabel(state.range(0) != 0 ? "elliptical frame" : "rectangular frame");
}
BENCHMARK(BM_LineSpans)->Arg(0)->Arg(1);

/// A paragraph of `words` made-up words; `seed` picks which.
QString paragraphText(quint32 seed = 4711, int wordCount = 80)
{
    const QStringList syllables { "ka", "lo", "ri", "ten", "sa", "mo", "fi", "ve", "dra", "nu" };
    QStringList words;
    for (int i = 0; i < wordCount; ++i) {
        QString word;
        for (int part = 0; part < 1 + i % 3; ++part) {
            seed = seed * 1664525u + 1013904223u; // numerical-recipes LCG: reproducible everywhere
            word += syllables.at(qsizetype((seed >> 8) % quint32(syllables.size())));
        }
        words.append(word);
    }
    return words.join(u' ');
}

void BM_ShapedFor(benchmark::State& state)
{
    const bool reuse = state.range(0) != 0;
    qv::test::ComposeFixture fixture;
    const qv::core::Id story = fixture.addStory(paragraphText());
    fixture.addFrame(story, QRectF(0, 0, 300, 600));
    qv::text::detail::Composer composer = fixture.composer(story);
    composer.prepareFrames(0);
    const qv::model::StoryParagraph paragraph = composer.story->paragraph(0);
    const auto shape = [&](const std::shared_ptr<const qv::text::detail::ShapedEntry>& candidate) {
        return composer.shapedFor(*composer.story, paragraph, 0, QString(), 0, candidate, {}, 0, {});
    };
    const auto earlier = shape({});
    for (auto _ : state)
        benchmark::DoNotOptimize(shape(reuse ? earlier : nullptr));
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(reuse ? "unchanged paragraph reused" : "shaped anew");
}
BENCHMARK(BM_ShapedFor)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// Paragraphs of the generated story, and words in each.
constexpr int kStoryParagraphs = 1000;
constexpr int kWordsPerParagraph = 40;
/// Pages of two-column frames; more than the story needs, so that nothing is overset.
constexpr int kStoryPages = 90;
/// The paragraph the edit lands in.
constexpr int kEditedParagraph = 500;

/// The story of kStoryParagraphs made-up paragraphs in DejaVu Serif 10 on 12, justified and
/// hyphenated, threaded through one two-column frame per page.
struct GeneratedStory
{
    GeneratedStory()
        : fixture(kStoryPages)
    {
        QStringList paragraphs;
        for (int i = 0; i < kStoryParagraphs; ++i)
            paragraphs.append(paragraphText(i, kWordsPerParagraph));
        story = fixture.addBodyStory(paragraphs.join(QChar(qv::model::kParagraphSeparator)), 12);
        qv::model::ParaProps para;
        para.alignment = qv::core::Alignment::justifyLeft;
        para.hyphenate = true;
        fixture.builder.build([&](qv::model::Draft& draft) {
            qv::model::Story& text = *draft.story(story);
            for (int i = 0; i < text.paragraphCount(); ++i)
                text.setParaAttr(i, qv::model::makeParaAttr(qv::core::kNoId, para));
        });
        for (int page = 0; page < kStoryPages; ++page)
            fixture.addFrame(story, QRectF(20, 20, 360, 560), page, qv::test::columnOptions(2, 12));
    }

    /// Composes from paragraph `first` on against `previous` (null: from scratch), keeping the
    /// previous records before `first` as the story composer does.
    std::shared_ptr<qv::text::detail::StoryLayout> compose(
        const qv::text::detail::StoryLayout* previous, int first, int* tailStart)
    {
        qv::text::detail::Composer composer = fixture.composer(story);
        composer.prepareFrames(0);
        qv::text::detail::Cursor cursor;
        if (previous) {
            composer.previous = previous;
            composer.reusing = true;
            composer.lastDirtyParagraph = first;
            composer.lengthDelta = composer.story->length() - previous->story->length();
            composer.layout->paragraphs.append(previous->paragraphs, 0, first, 0);
            cursor = previous->paragraphs.at(first).startCursor;
        }
        composer.composeParagraphs(first, cursor, previous != nullptr);
        if (tailStart)
            *tailStart = composer.tailStart;
        return composer.layout;
    }

    qv::test::ComposeFixture fixture;
    qv::core::Id story = qv::core::kNoId;
};

void BM_ComposeStoryCold(benchmark::State& state)
{
    GeneratedStory generated;
    qsizetype lines = 0;
    for (auto _ : state) {
        const auto layout = generated.compose(nullptr, 0, nullptr);
        if (!layout->fits || layout->paragraphs.size() != kStoryParagraphs)
            state.SkipWithError("the story did not fit its frames");
        lines = 0;
        for (const auto& record : layout->paragraphs)
            lines += record.composed ? record.composed->lines.size() : 0;
    }
    state.SetItemsProcessed(state.iterations() * kStoryParagraphs);
    state.counters["lines"] = double(lines);
    state.SetLabel("paragraphs shaped and set from scratch");
}
BENCHMARK(BM_ComposeStoryCold)->Unit(benchmark::kMillisecond);

void BM_RecomposeAfterTyping(benchmark::State& state)
{
    GeneratedStory generated;
    const auto before = generated.compose(nullptr, 0, nullptr);
    const int position = before->paragraphs.start(kEditedParagraph) + 3;
    generated.fixture.builder.document().insertText(generated.story, position, QStringLiteral("e"), true, std::nullopt);
    int tailStart = -1;
    for (auto _ : state)
        benchmark::DoNotOptimize(generated.compose(before.get(), kEditedParagraph, &tailStart));
    if (tailStart < 0)
        state.SkipWithError("the unchanged tail was not reused");
    state.counters["recomposed"] = double(tailStart - kEditedParagraph);
    state.SetLabel("one character typed in paragraph 500");
}
BENCHMARK(BM_RecomposeAfterTyping)->Unit(benchmark::kMicrosecond);

/// The whole layout of the generated document through the driver, from nothing: every page composed.
void BM_DocumentLayoutCold(benchmark::State& state)
{
    GeneratedStory generated;
    const auto data = generated.fixture.builder.document().data();
    qv::text::DocumentLayout layout;
    bool complete = false;
    const double baseline = qv::bench::resetPeakMemory();
    for (auto _ : state) {
        layout.reset();
        const qv::text::UpdateResult result = layout.update(data, nullptr, {});
        complete = result.complete && result.changedFrames.size() == kStoryPages;
    }
    if (!complete)
        state.SkipWithError("the layout was not complete");
    state.counters["pages/s"] = benchmark::Counter(kStoryPages, benchmark::Counter::kIsIterationInvariantRate);
    // Memory a layout adds above the document and the warm caches before the run.
    state.counters["peak_MiB"] = qv::bench::peakAddedMiB(baseline);
}
BENCHMARK(BM_DocumentLayoutCold)->Unit(benchmark::kMillisecond);

/// One character typed in paragraph 500 of the story, then the driver's update: the frames
/// whose layout changed (one is expected).
void BM_DocumentLayoutKeystroke(benchmark::State& state)
{
    GeneratedStory generated;
    qv::model::Document& document = generated.fixture.builder.document();
    qv::text::DocumentLayout layout;
    layout.update(document.data(), nullptr, {});
    const qv::text::UpdateResult last = qv::bench::measureEdit(state, layout, document, [&] {
        const int position = document.data()->story(generated.story)->paragraph(kEditedParagraph).start + 3;
        document.insertText(generated.story, position, QStringLiteral("e"), true, std::nullopt);
    });
    state.counters["frames changed"] = double(last.changedFrames.size());
    state.SetLabel("one character typed in paragraph 500");
}
BENCHMARK(BM_DocumentLayoutKeystroke)->Unit(benchmark::kMicrosecond);

/// Time to the first published layout with the layout service's slice and a spread in the middle on screen.
void BM_DocumentLayoutFirstSnapshot(benchmark::State& state)
{
    GeneratedStory generated;
    qv::bench::measureFirstSnapshot(state, generated.fixture.builder.document().data(), kStoryPages / 2);
}
BENCHMARK(BM_DocumentLayoutFirstSnapshot)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}
