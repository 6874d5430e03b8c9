// The text tools of the headless session: set_text of 100 KB, get_text with detail "runs" of one
// paragraph of the export benchmarks' 200-page book (in process, and its median through the MCP
// server of the built program), format_text over every occurrence of a word at growing counts,
// which must grow linearly, and the fit report's wait for the layout after one edit in the book.

#include "BenchSession.h"
#include "GuiBenchmarkMain.h"
#include "HeadlessBook.h"
#include "McpProcess.h"
#include "TimingMeasures.h"

#include "headless/session/HeadlessSession.h"
#include "headless/text/StoryFit.h"
#include "model/document/Document.h"
#include "model/story/Story.h"

#include <QJsonArray>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace {

using qv::bench::bookFile;
using qv::headless::HeadlessSession;

/// The size of the set_text benchmark's text.
constexpr qsizetype kSetTextBytes = 100 * 1024;
/// get_text calls measured through the MCP server after the first, which waits for the layout.
constexpr int kMcpGetTextCalls = 300;
/// The paragraph of the book get_text reads: one in the middle.
constexpr int kBookParagraph = 400;

using qv::bench::benchSession;

/// A session with a new one-page document holding one text frame of `text`; its story's id, 0 on failure.
qv::core::Id newStory(HeadlessSession& session, const QString& text)
{
    if (!session.call(QStringLiteral("new_document"), { { "discard_changes", true } }).ok())
        return qv::core::kNoId;
    DocumentBuilder builder(*session.document());
    const qv::core::Id frame = builder.addTextFrame(text, QRectF(36, 36, 500, 700));
    return session.document()->data()->object(frame)->story;
}

/// The session with the book open and laid out; the book's story, 0 on failure.
qv::core::Id openBook(HeadlessSession& session)
{
    if (bookFile().isEmpty() || !session.call(QStringLiteral("open_document"), { { "path", bookFile() } }).ok())
        return qv::core::kNoId;
    const HeadlessSession::Result info = session.call(QStringLiteral("document_info"), {});
    return qv::core::Id(info.data.value("stories").toArray().at(0).toObject().value("id").toInteger());
}

/// Prose of about `bytes` characters in paragraphs separated by "\n".
QString proseOf(qsizetype bytes)
{
    const QStringList prose = qv::test::allLicenceProse(20, 200);
    QString text;
    for (qsizetype i = 0; text.size() < bytes; ++i)
        text += prose.at(i % prose.size()) + QLatin1Char('\n');
    text.truncate(bytes);
    return text;
}

/// Calls `tool` once an iteration with `first` and `second` in turn, so that every call changes the
/// document; skips the benchmark when an answer fails or `accept` refuses it.
void callInTurn(benchmark::State& state, HeadlessSession& session, qv::core::Id story, const QString& tool,
    const QJsonObject& first, const QJsonObject& second,
    const std::function<bool(const HeadlessSession::Result&)>& accept = {})
{
    if (story == qv::core::kNoId) {
        state.SkipWithError("no story");
        return;
    }
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        const HeadlessSession::Result result = session.call(tool, flip ? first : second);
        if (!result.ok() || (accept && !accept(result))) {
            state.SkipWithError("the call failed");
            return;
        }
    }
}

// set_text of 100 KB into a frame's story, the fit report (and so the layout) included.
void BM_SetText100KB(benchmark::State& state)
{
    const auto session = benchSession();
    const qv::core::Id story = newStory(*session, QString());
    const QString text = proseOf(kSetTextBytes);
    const QString other = QLatin1Char('x') + text.left(kSetTextBytes - 1);
    callInTurn(state, *session, story, QStringLiteral("set_text"), { { "story", qint64(story) }, { "text", text } },
        { { "story", qint64(story) }, { "text", other } });
    state.SetBytesProcessed(state.iterations() * kSetTextBytes);
}
BENCHMARK(BM_SetText100KB)->Unit(benchmark::kMillisecond);

// get_text with detail "runs" of one paragraph of the laid-out book, in process.
void BM_GetTextRunsOfABookParagraph(benchmark::State& state)
{
    const auto session = benchSession();
    const qv::core::Id story = openBook(*session);
    const QJsonObject args { { "story", qint64(story) }, { "paragraph", kBookParagraph }, { "detail", "runs" } };
    if (story == qv::core::kNoId || !session->call(QStringLiteral("get_text"), args).ok()) {
        state.SkipWithError("the book did not open");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(session->call(QStringLiteral("get_text"), args));
}
BENCHMARK(BM_GetTextRunsOfABookParagraph)->Unit(benchmark::kMicrosecond);

// The same get_text call by call through the pipes of one MCP server: median and p99.
void BM_McpGetTextRunsOfABookParagraph(benchmark::State& state)
{
    if (bookFile().isEmpty()) {
        state.SkipWithError("the book could not be written");
        return;
    }
    std::vector<double> micros;
    for (auto _ : state) {
        qv::bench::McpProcess server;
        if (!server.running() || server.roundTrip(qv::bench::kMcpInitialize).isEmpty()
            || qv::bench::isToolError(server.roundTrip(qv::bench::toolCall(1, "open_document", { { "path", bookFile() } })))) {
            state.SkipWithError("the server did not open the book");
            return;
        }
        const QByteArray info = server.roundTrip(qv::bench::toolCall(2, "document_info"));
        const QJsonObject answer = QJsonDocument::fromJson(
            QJsonDocument::fromJson(info).object().value("result").toObject().value("content").toArray().at(0)
                .toObject().value("text").toString().toUtf8()).object();
        const qint64 story = answer.value("stories").toArray().at(0).toObject().value("id").toInteger();
        const QJsonObject args { { "story", story }, { "paragraph", kBookParagraph }, { "detail", "runs" } };
        micros.clear();
        for (int i = 0; i <= kMcpGetTextCalls; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const QByteArray response = server.roundTrip(qv::bench::toolCall(3 + i, "get_text", args));
            if (qv::bench::isToolError(response)) {
                state.SkipWithError("get_text failed");
                return;
            }
            if (i > 0)
                micros.push_back(qv::bench::millisSince(start) * 1000);
        }
    }
    state.counters["get_text_median_us"] = qv::bench::percentile(micros, 0.5);
    state.counters["get_text_p99_us"] = qv::bench::percentile(micros, 0.99);
}
BENCHMARK(BM_McpGetTextRunsOfABookParagraph)->Iterations(1)->Unit(benchmark::kMillisecond);

// format_text "occurrence": "all" over N matches of a word, each range given a size, the fit report
// included; the time must grow linearly with N.
void BM_FormatTextAllOccurrences(benchmark::State& state)
{
    const auto session = benchSession();
    const int matches = int(state.range(0));
    QString text;
    for (int i = 0; i < matches; ++i)
        text += (i % 12 == 11) ? QStringLiteral("word\u2029") : QStringLiteral("word and ");
    const qv::core::Id story = newStory(*session, text);
    const auto sized = [story](int size) {
        return QJsonObject { { "story", qint64(story) }, { "find", "word" }, { "occurrence", "all" },
            { "char", QJsonObject { { "size", size } } } };
    };
    callInTurn(state, *session, story, QStringLiteral("format_text"), sized(11), sized(12),
        [matches](const HeadlessSession::Result& result) { return result.data.value("ranges").toInt() == matches; });
    state.SetComplexityN(matches);
    state.SetItemsProcessed(state.iterations() * matches);
}
BENCHMARK(BM_FormatTextAllOccurrences)->RangeMultiplier(2)->Range(1250, 10000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// The fit report's wait after one edit in the middle of the laid-out book: the edit is made
// directly, the clock runs over storyFitJson alone. The layout service starts composing inside the
// edit's change signal, so "edit_ms" (the edit with that first slice) is shown beside it.
void BM_FitReportAfterOneEditInTheBook(benchmark::State& state)
{
    const auto session = benchSession();
    const qv::core::Id story = openBook(*session);
    if (story == qv::core::kNoId) {
        state.SkipWithError("the book did not open");
        return;
    }
    qv::model::Document& document = *session->document();
    const int middle = document.data()->story(story)->length() / 2;
    bool inserted = false;
    double editMs = 0;
    for (auto _ : state) {
        const auto editStart = std::chrono::steady_clock::now();
        const bool edited = inserted ? document.deleteText(story, middle, 5, false)
                                     : document.insertText(story, middle, QStringLiteral("word "), false, std::nullopt);
        inserted = !inserted;
        editMs += qv::bench::millisSince(editStart);
        const auto start = std::chrono::steady_clock::now();
        const QJsonObject fit = qv::headless::storyFitJson(*session, story);
        state.SetIterationTime(qv::bench::millisSince(start) / 1000);
        if (!edited || fit.isEmpty()) {
            state.SkipWithError("the edit failed");
            return;
        }
    }
    state.counters["edit_ms"] = editMs / double(std::max<qint64>(1, state.iterations()));
}
BENCHMARK(BM_FitReportAfterOneEditInTheBook)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}
