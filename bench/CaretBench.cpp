// The canvas and the text editor ask the layout for a caret or a hit on every click, drag
// and caret paint; measure both on a story threaded through a frame on each of 100 pages.

#include "LayoutFixture.h"

#include "text/query/CaretGeometry.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

/// The layout: 100 single pages, one frame each, 45 lines of 60 characters per frame.
constexpr int kPages = 100;
constexpr int kLinesPerFrame = 45;
constexpr int kCharsPerLine = 60;
/// Paragraphs of this many characters, so that most lines are soft-wrapped.
constexpr int kParagraphLength = 400;
/// Queries per pass, spread over the whole story or all spreads.
constexpr int kQueries = 1024;

struct CaretLayout
{
    qv::test::LayoutFixture fixture { kPages };
    qv::core::Id story = 0;
    qv::text::LayoutSnapshot snapshot;

    CaretLayout()
    {
        const int length = kPages * kLinesPerFrame * kCharsPerLine;
        QString text;
        text.reserve(length);
        for (int i = 0; i < length; ++i)
            text.append(i % kParagraphLength == kParagraphLength - 1 ? QChar(u'\u2029') : QChar(u'a' + i % 26));
        story = fixture.addStory(text);
        QList<qv::core::Id> frames;
        for (int page = 0; page < kPages; ++page)
            frames.append(fixture.addFrame(story, QRectF(36, 36, kCharsPerLine * qv::test::kCharWidth, 560), page));
        fixture.flow(story, frames, kCharsPerLine, kLinesPerFrame);
        snapshot = fixture.snapshot();
    }
};

const CaretLayout& layout()
{
    static const CaretLayout built;
    return built;
}

void BM_Locate(benchmark::State& state)
{
    const CaretLayout& l = layout();
    const int length = l.fixture.document->data()->story(l.story)->length();
    QRandomGenerator random(7);
    QList<int> positions;
    for (int i = 0; i < kQueries; ++i)
        positions.append(int(random.bounded(length + 1)));
    qsizetype next = 0;
    for (auto _ : state) {
        qv::text::CaretGeometry caret = locate(l.snapshot, { l.story, positions.at(next) }, (next & 1) != 0);
        benchmark::DoNotOptimize(caret);
        next = (next + 1) % positions.size();
    }
}
BENCHMARK(BM_Locate)->Unit(benchmark::kMicrosecond);

/// Points inside the frames (state.range(0) == 0) or beside them, where the nearest frame answers.
void BM_HitTest(benchmark::State& state)
{
    const CaretLayout& l = layout();
    const bool outside = state.range(0) != 0;
    QRandomGenerator random(11);
    struct Query
    {
        int spread;
        QPointF point;
    };
    QList<Query> queries;
    for (int i = 0; i < kQueries; ++i) {
        const double x = outside ? 5 : 40 + random.bounded(590.0);
        queries.append({ int(random.bounded(kPages)), QPointF(x, 40 + random.bounded(550.0)) });
    }
    qsizetype next = 0;
    for (auto _ : state) {
        const Query& query = queries.at(next);
        qv::text::HitResult hit = hitTest(l.snapshot, query.spread, query.point);
        benchmark::DoNotOptimize(hit);
        next = (next + 1) % queries.size();
    }
}
BENCHMARK(BM_HitTest)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
