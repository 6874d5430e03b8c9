// The composer breaks a paragraph again on every keystroke; measure lines per second
// over real English prose at a 240 pt measure, justified and hyphenated: finding the break
// opportunities alone, the breaking step alone, breaking with fitting on pre-shaped
// paragraphs, the whole path with shaping, single paragraphs of growing length, whose cost
// per line must stay flat, a paragraph of many tabs over many tab stops, and one word far
// wider than the measure.

#include "GuiBenchmarkMain.h"
#include "ProseCorpus.h" // shared with the line breaker's result digest among the tests

#include "text/linebreak/LineBreaker.h"
#include "text/linebreak/LineBreaker_p.h"
#include "text/shaping/ShapedParagraph.h"

#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

/// Paragraphs of this many words are used.
constexpr int kMinWords = 20;
constexpr int kMaxWords = 250;
/// Words of the block that paragraphs of growing length repeat.
constexpr int kRepeatedWords = 50;
/// The measure and the type.
constexpr double kMeasure = 240;
const char* const kFamily = "DejaVu Serif";
constexpr double kSize = 10;

/// Paragraphs of the prose files: blank-line separated, whitespace folded.
const QStringList& proseParagraphs()
{
    static const QStringList list = qv::test::allLicenceProse(kMinWords, kMaxWords);
    return list;
}

/// A paragraph of `count` words: the first 50 words of the prose over and over, so that
/// paragraphs of every length have the same words per line and hyphenation points.
QString proseOfWords(int count)
{
    const QStringList block = proseParagraphs().join(u' ').split(u' ').mid(0, kRepeatedWords);
    QStringList words;
    while (!block.isEmpty() && words.size() < count)
        words += block;
    return words.mid(0, count).join(u' ');
}

qv::core::ParaFormat paraFormat()
{
    qv::core::ParaFormat format;
    format.alignment = qv::core::Alignment::justifyLeft;
    format.hyphenate = true;
    return format;
}

qv::text::ShapeRequest requestFor(const QString& text)
{
    qv::core::CharFormat format;
    format.fontFamily = QString::fromLatin1(kFamily);
    format.fontStyle = QStringLiteral("Book");
    format.size = kSize;
    qv::text::ShapeRequest request;
    request.text = text;
    request.paragraphFormat = format;
    return request;
}

qv::text::LineProvider column()
{
    qv::text::SimpleLineProvider provider;
    provider.width = kMeasure;
    return provider;
}

/// Breaks each paragraph; returns the number of lines.
qint64 breakAll(const QList<qv::text::ShapedParagraph>& shaped, const qv::core::ParaFormat& format,
                const qv::text::LineProvider& lines)
{
    qint64 count = 0;
    for (const qv::text::ShapedParagraph& para : shaped) {
        qv::text::ComposedParagraph result = qv::text::breakParagraph(para, format, lines, {});
        count += result.lines.size();
        benchmark::DoNotOptimize(result);
    }
    return count;
}

void reportLines(benchmark::State& state, qint64 linesPerIteration)
{
    state.counters["lines/s"]
        = benchmark::Counter(double(linesPerIteration), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["lines"] = double(linesPerIteration);
}

/// Breaks `shaped` in the timing loop after one untimed pass, which loads the hyphenation patterns
/// and counts the lines reported; the lines per iteration.
qint64 breakRepeatedly(benchmark::State& state, const QList<qv::text::ShapedParagraph>& shaped,
                       const qv::core::ParaFormat& format)
{
    const qv::text::LineProvider lines = column();
    const qint64 count = breakAll(shaped, format, lines);
    for (auto _ : state)
        breakAll(shaped, format, lines);
    reportLines(state, count);
    return count;
}

/// Breaks the prose paragraphs, shaped once outside the timing.
void breakProse(benchmark::State& state, const qv::core::ParaFormat& format)
{
    QList<qv::text::ShapedParagraph> shaped;
    for (const QString& para : proseParagraphs())
        shaped.append(qv::text::shapeText(requestFor(para), format));
    if (shaped.isEmpty()) {
        state.SkipWithError("no prose found");
        return;
    }
    breakRepeatedly(state, shaped, format);
    state.counters["paragraphs"] = double(shaped.size());
}

/// Runs `step` on a breaker of each prose paragraph, shaped once outside the timing, after one
/// untimed pass; the step returns what it counts (lines, or breaks), which the pass reports.
template<typename Step>
qint64 stepOverProse(benchmark::State& state, Step step)
{
    const qv::core::ParaFormat format = paraFormat();
    QList<qv::text::ShapedParagraph> shaped;
    for (const QString& para : proseParagraphs())
        shaped.append(qv::text::shapeText(requestFor(para), format));
    const qv::text::LineProvider lines = column();
    const qv::text::BreakOptions options;
    const auto stepAll = [&] {
        qint64 count = 0;
        for (const qv::text::ShapedParagraph& para : shaped) {
            qv::text::LineBreaker breaker(para, format, lines, options);
            count += step(breaker);
        }
        return count;
    };
    const qint64 count = stepAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(stepAll());
    return count;
}

/// The breaking step alone: break opportunities and the total-fit search, no fitting.
void BM_SearchProse(benchmark::State& state)
{
    const qint64 count = stepOverProse(state, [](qv::text::LineBreaker& breaker) {
        breaker.collectBreaks(false);
        int start = -1;
        return qint64(breaker.searchBreaks(start, 0, 0).size());
    });
    reportLines(state, count);
}
BENCHMARK(BM_SearchProse)->Unit(benchmark::kMillisecond);

/// Finding the break opportunities alone, hyphenation points included.
void BM_CollectProse(benchmark::State& state)
{
    const qint64 count = stepOverProse(state, [](qv::text::LineBreaker& breaker) {
        breaker.collectBreaks(false);
        return qint64(breaker.breaks.size());
    });
    state.counters["breaks"] = double(count);
}
BENCHMARK(BM_CollectProse)->Unit(benchmark::kMillisecond);

void BM_BreakProse(benchmark::State& state)
{
    breakProse(state, paraFormat());
}
BENCHMARK(BM_BreakProse)->Unit(benchmark::kMillisecond);

/// The same without hyphenation: what the hyphenator's word lookups cost.
void BM_BreakProseUnhyphenated(benchmark::State& state)
{
    qv::core::ParaFormat format = paraFormat();
    format.hyphenate = false;
    breakProse(state, format);
}
BENCHMARK(BM_BreakProseUnhyphenated)->Unit(benchmark::kMillisecond);

void BM_ShapeAndBreakProse(benchmark::State& state)
{
    const qv::core::ParaFormat format = paraFormat();
    const QStringList& paragraphs = proseParagraphs();
    if (paragraphs.isEmpty()) {
        state.SkipWithError("no prose found");
        return;
    }
    const qv::text::LineProvider lines = column();
    qint64 count = 0;
    for (const QString& para : paragraphs) // warms the word cache
        count += qv::text::breakParagraph(qv::text::shapeText(requestFor(para), format), format, lines, {}).lines.size();
    for (auto _ : state) {
        for (const QString& para : paragraphs) {
            const qv::text::ShapedParagraph shaped = qv::text::shapeText(requestFor(para), format);
            benchmark::DoNotOptimize(qv::text::breakParagraph(shaped, format, lines, {}));
        }
    }
    reportLines(state, count);
}
BENCHMARK(BM_ShapeAndBreakProse)->Unit(benchmark::kMillisecond);

/// A table set with tabs: one paragraph of 6 000 tabbed cells over 1 000 stops (listed from
/// the last), where every line measured walks its tabs and each tab looks for its stop.
void BM_BreakTabbedParagraph(benchmark::State& state)
{
    constexpr int kCells = 6000;
    constexpr int kStops = 1000;
    constexpr double kStopInterval = 6;
    qv::core::ParaFormat format = paraFormat();
    for (int i = kStops; i >= 1; --i)
        format.tabs.append({i * kStopInterval, qv::core::TabAlignment::left, u'.', QString()});
    QStringList cells;
    for (int i = 0; i < kCells; ++i)
        cells.append(QString::number(i % 97));
    const qv::text::ShapedParagraph shaped = qv::text::shapeText(requestFor(cells.join(u'\t')), format);
    breakRepeatedly(state, {shaped}, format);
}
BENCHMARK(BM_BreakTabbedParagraph)->Unit(benchmark::kMillisecond);

/// One paragraph of state.range(0) words, broken again and again.
void BM_BreakParagraphOfWords(benchmark::State& state)
{
    const qv::core::ParaFormat format = paraFormat();
    const QString text = proseOfWords(int(state.range(0)));
    const qv::text::ShapedParagraph shaped = qv::text::shapeText(requestFor(text), format);
    const qint64 count = breakRepeatedly(state, {shaped}, format);
    state.counters["us/line"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate
                                                                       | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BreakParagraphOfWords)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

/// One word of state.range(0) letters, far wider than the measure: it is split by emergency
/// breaks, and a paragraph of it must cost little more than one of ordinary words as long.
void BM_BreakOverWideWord(benchmark::State& state)
{
    const qv::core::ParaFormat format = paraFormat();
    QString text(int(state.range(0)), Qt::Uninitialized);
    for (int i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(u'a' + i % 26));
    const qv::text::ShapedParagraph shaped = qv::text::shapeText(requestFor(text), format);
    breakRepeatedly(state, {shaped}, format);
}
BENCHMARK(BM_BreakOverWideWord)->Arg(16 * 1024)->Arg(256 * 1024)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}
