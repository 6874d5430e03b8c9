// The canvas paints every visible text frame again after each edit and on every tile;
// measure one full frame of prose (about 60 lines of 12-point text with a coloured run
// and an underline on every third line) painted into a 1 000 x 1 000 image.

#include "GuiBenchmarkMain.h"

#include "PaintFixture.h"
#include "text/paint/GlyphPainter.h"

#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

/// Lines of the frame: 16-point leading down a 1 000-point page.
constexpr int kLines = 60;
/// Width of the frame's lines in points.
constexpr double kWidth = 940;
/// Side of the square image in pixels (one pixel a point).
constexpr int kImageSide = 1000;

/// Without a style callback: every coloured element black.
void BM_PaintFrameDefaultStyle(benchmark::State& state)
{
    const qv::text::LayoutSnapshot snapshot = qv::test::fullTextFrame(kLines, kWidth).snapshot();
    QImage image(kImageSide, kImageSide, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(30, 10);
        paintFrame(snapshot, painter, qv::test::kPaintFrame, {});
    }
}
BENCHMARK(BM_PaintFrameDefaultStyle)->Unit(benchmark::kMillisecond);

/// Through a style callback that resolves each colour, as the render subsystem's does.
void BM_PaintFrameStyleCallback(benchmark::State& state)
{
    const qv::text::LayoutSnapshot snapshot = qv::test::fullTextFrame(kLines, kWidth).snapshot();
    QImage image(kImageSide, kImageSide, QImage::Format_ARGB32);
    qv::text::TextPaintOptions options;
    options.style = [](QPainter& painter, const qv::text::TextPaintStyle& style) {
        const auto& c = style.color.c;
        const QColor color = QColor::fromCmykF(float(c[0]), float(c[1]), float(c[2]), float(c[3]));
        painter.setPen(color);
        painter.setBrush(color);
        return true;
    };
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(30, 10);
        paintFrame(snapshot, painter, qv::test::kPaintFrame, options);
    }
}
BENCHMARK(BM_PaintFrameStyleCallback)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}
