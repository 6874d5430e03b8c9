// Composition asks for the free spans of every line it tries, and shapes every paragraph it
// sets unless the previous layout's shaping still holds. Measure lineSpans down a column
// with wrapping objects (in a plain and in an elliptical frame), and shapedFor shaping an
// 80-word paragraph anew against giving back the unchanged earlier entry.

#include "ComposeFixture.h"
#include "GuiBenchmarkMain.h"

#include "model/story/Story.h"
#include "text/compose/ShapedTextCache.h"
#include "text/compose/TextWrap.h"

#include <QStringList>

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

using qv::text::detail::ColumnArea;
using qv::text::detail::FrameArea;
using qv::text::detail::WrapArea;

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
    WrapArea round;
    round.mode = qv::model::WrapMode::contour;
    round.polygons = { ellipse(QRectF(100, 60, 100, 160), kContourPoints) };
    round.bounds = round.polygons.constFirst().boundingRect();
    WrapArea box;
    box.side = qv::model::WrapSide::right;
    box.polygons = { QPolygonF(QRectF(0, 260, 120, 90)) };
    box.bounds = box.polygons.constFirst().boundingRect();
    WrapArea jump;
    jump.mode = qv::model::WrapMode::jumpObject;
    jump.polygons = { QPolygonF(QRectF(20, 420, 260, 40)) };
    jump.bounds = jump.polygons.constFirst().boundingRect();
    frame.wrapAreas = { round, box, jump };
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

/// An 80-word paragraph of made-up words.
QString paragraphText()
{
    const QStringList syllables { "ka", "lo", "ri", "ten", "sa", "mo", "fi", "ve", "dra", "nu" };
    QStringList words;
    quint32 seed = 4711;
    for (int i = 0; i < 80; ++i) {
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

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}
