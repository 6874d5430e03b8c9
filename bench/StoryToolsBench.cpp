// The story tools on large work, as an agent meets them: find_change over the 200-page book through
// the built program's MCP server (find only, median and p99 of a round trip) and a change of every
// "the" in-process; tables create of 1 000 rows with their cells and get of it; a table of contents
// generated from the book's headings (every 20th paragraph); and 1 000 footnotes added one call at a time.

#include "ExportBook.h"
#include "BenchSession.h"
#include "GuiBenchmarkMain.h"
#include "McpProcess.h"
#include "TimingMeasures.h"

#include "headless/session/HeadlessSession.h"
#include "model/format/DocumentFile.h"
#include "model/snapshot/DocumentData.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using qv::bench::isToolError;
using qv::bench::millisSince;
using qv::bench::toolCall;
using qv::headless::HeadlessSession;

/// find_change calls measured after the first, which waits for the book's layout.
constexpr int kFindCalls = 200;
/// Every this many paragraphs of the book is a heading.
constexpr int kHeadingEvery = 20;
constexpr int kTableRows = 1000;
constexpr int kFootnotes = 1000;

/// The book with every 20th paragraph in the paragraph style "Heading", written once as a file.
const QString& headedBookFile()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        std::unique_ptr<qv::model::Document> book = qv::bench::exportBookDocument();
        qv::model::ParagraphStyle heading;
        heading.name = QStringLiteral("Heading");
        const qv::core::Id style = book->addParagraphStyle(heading);
        const qv::core::Id story = book->data()->stories.keys().constFirst();
        DocumentBuilder(*book).build([&](qv::model::Draft& draft) {
            qv::model::Story& text = *draft.story(story);
            for (int i = 0; i < text.paragraphCount(); i += kHeadingEvery)
                text.setParaAttr(i, qv::model::makeParaAttr(style, text.paraAttr(i)->props));
        });
        const QString file = folder.filePath(QStringLiteral("book.qvlay"));
        return qv::model::saveDocumentFile(*book->data(), file) ? file : QString();
    }();
    return path;
}

/// An in-process session with its own settings folder.
std::unique_ptr<HeadlessSession> makeSession()
{
    return qv::bench::benchSession();
}

/// A session with the book open and laid out; null when it did not open.
std::unique_ptr<HeadlessSession> sessionWithBook()
{
    std::unique_ptr<HeadlessSession> session = makeSession();
    if (headedBookFile().isEmpty()
        || !session->call(QStringLiteral("open_document"), { { "path", headedBookFile() } }).ok())
        return nullptr;
    session->waitForLayout();
    return session;
}

// find_change of a common word through the pipes of one server, call by call.
void BM_McpFindOnBook(benchmark::State& state)
{
    if (headedBookFile().isEmpty()) {
        state.SkipWithError("the book could not be written");
        return;
    }
    std::vector<double> millis;
    double firstMs = 0;
    double found = 0;
    const QJsonObject find { { "find", "the" }, { "whole_word", true } };
    for (auto _ : state) {
        qv::bench::McpProcess server;
        if (!server.running() || server.roundTrip(qv::bench::kMcpInitialize).isEmpty()
            || isToolError(
                server.roundTrip(toolCall(1, "open_document", { { "path", headedBookFile() } })))) {
            state.SkipWithError("the book did not open in sellevon-cli mcp");
            return;
        }
        auto start = std::chrono::steady_clock::now();
        const QByteArray first = server.roundTrip(toolCall(2, "find_change", find));
        firstMs = millisSince(start);
        if (isToolError(first)) {
            state.SkipWithError("find_change failed");
            return;
        }
        const QJsonObject result = QJsonDocument::fromJson(first).object().value("result").toObject();
        const QString text = result.value("content").toArray().first().toObject().value("text").toString();
        found = QJsonDocument::fromJson(text.toUtf8()).object().value("found").toDouble();
        millis.clear();
        for (int i = 0; i < kFindCalls; ++i) {
            start = std::chrono::steady_clock::now();
            const QByteArray response = server.roundTrip(toolCall(3 + i, "find_change", find));
            millis.push_back(millisSince(start));
            if (isToolError(response)) {
                state.SkipWithError("find_change failed");
                return;
            }
        }
    }
    state.counters["found"] = found;
    state.counters["first_ms"] = firstMs;
    state.counters["find_median_ms"] = qv::bench::percentile(millis, 0.5);
    state.counters["find_p99_ms"] = qv::bench::percentile(millis, 0.99);
}
BENCHMARK(BM_McpFindOnBook)->Iterations(1)->Unit(benchmark::kMillisecond);

// Every "the" of the book changed as one step, then undone outside the timing.
void BM_ChangeAllOnBook(benchmark::State& state)
{
    const std::unique_ptr<HeadlessSession> session = sessionWithBook();
    if (!session) {
        state.SkipWithError("the book did not open");
        return;
    }
    const QJsonObject change { { "find", "the" }, { "whole_word", true }, { "change_to", "teh" } };
    double changed = 0;
    for (auto _ : state) {
        const HeadlessSession::Result result = session->call(QStringLiteral("find_change"), change);
        state.PauseTiming();
        changed = result.data.value("changed").toDouble();
        if (!result.ok() || !session->call(QStringLiteral("undo"), {}).ok()) {
            state.SkipWithError("the change failed");
            return;
        }
        session->waitForLayout();
        state.ResumeTiming();
    }
    state.counters["changed"] = changed;
}
BENCHMARK(BM_ChangeAllOnBook)->Iterations(3)->Unit(benchmark::kMillisecond);

// tables create of 1 000 rows of three cells in a frame of its own, then get of the table.
void BM_TableCreateAndGet(benchmark::State& state)
{
    const std::unique_ptr<HeadlessSession> session = makeSession();
    if (!session->call(QStringLiteral("new_document"), {}).ok()) {
        state.SkipWithError("no document");
        return;
    }
    const qv::core::Id frame = DocumentBuilder(*session->document())
                                   .addTextFrame(QStringLiteral("Table"), QRectF(40, 40, 500, 700));
    QJsonArray cells;
    for (int row = 0; row < kTableRows; ++row)
        cells.append(
            QJsonArray { QStringLiteral("Row %1").arg(row), QStringLiteral("Name %1").arg(row), row * 1.5 });
    const QJsonObject create { { "op", "create" }, { "object", double(frame) }, { "cells", cells } };
    double createMs = 0, getMs = 0, getBytes = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const HeadlessSession::Result made = session->call(QStringLiteral("tables"), create);
        createMs = millisSince(start);
        if (!made.ok()) {
            state.SkipWithError(made.error.toStdString());
            return;
        }
        start = std::chrono::steady_clock::now();
        const HeadlessSession::Result got = session->call(
            QStringLiteral("tables"), { { "op", "get" }, { "table", made.data.value("table") } });
        getMs = millisSince(start);
        getBytes = double(QJsonDocument(got.data).toJson(QJsonDocument::Compact).size());
        state.PauseTiming();
        session->call(QStringLiteral("undo"), {});
        session->waitForLayout();
        state.ResumeTiming();
    }
    state.counters["create_ms"] = createMs;
    state.counters["get_ms"] = getMs;
    state.counters["get_bytes"] = getBytes;
}
BENCHMARK(BM_TableCreateAndGet)->Iterations(3)->Unit(benchmark::kMillisecond);

// table_of_contents generate of the book's headings into a story of its own.
void BM_TocGenerateOnBook(benchmark::State& state)
{
    const std::unique_ptr<HeadlessSession> session = sessionWithBook();
    if (!session) {
        state.SkipWithError("the book did not open");
        return;
    }
    const qv::core::Id story = DocumentBuilder(*session->document()).addStory(QString());
    const QJsonObject generate { { "op", "generate" }, { "story", double(story) },
        { "levels", QJsonArray { QJsonObject { { "paragraph_style", "Heading" } } } } };
    double entries = 0;
    for (auto _ : state) {
        const HeadlessSession::Result made = session->call(QStringLiteral("table_of_contents"), generate);
        if (!made.ok()) {
            state.SkipWithError(made.error.toStdString());
            return;
        }
        entries
            = made.data.value("tables_of_contents").toArray().first().toObject().value("entries").toDouble();
    }
    state.counters["entries"] = entries;
}
BENCHMARK(BM_TocGenerateOnBook)->Iterations(3)->Unit(benchmark::kMillisecond);

// 1 000 footnotes added at the end of a page of text, one call each (each waits for the layout).
void BM_AddFootnotes(benchmark::State& state)
{
    const std::unique_ptr<HeadlessSession> session = makeSession();
    if (!session->call(QStringLiteral("new_document"), {}).ok()) {
        state.SkipWithError("no document");
        return;
    }
    const qv::core::Id frame
        = DocumentBuilder(*session->document())
              .addTextFrame(QStringLiteral("Footnotes follow."), QRectF(40, 40, 500, 700));
    const QJsonObject add { { "op", "add" }, { "object", double(frame) }, { "text", "A note." } };
    std::vector<double> millis;
    for (auto _ : state) {
        for (int i = 0; i < kFootnotes; ++i) {
            const auto start = std::chrono::steady_clock::now();
            if (!session->call(QStringLiteral("footnotes"), add).ok()) {
                state.SkipWithError("footnotes add failed");
                return;
            }
            millis.push_back(millisSince(start));
        }
    }
    state.counters["last_ms"] = millis.back();
    state.counters["median_ms"] = qv::bench::percentile(millis, 0.5);
}
BENCHMARK(BM_AddFootnotes)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}
