// The Table panel on a table of 2 000 rows by 20 columns (40 000 cells, each with its story) in a
// Session: the refresh after "Select Table" (the status, every field and the commands over every
// cell), and one committed stroke weight on the whole table with the refresh after it, as one
// step. The cell calls such a commit makes are counted: a table whose cells agree takes one. Beside
// them the grouping alone and the one document call alone, so that the panel's share shows.
//
// The yardstick: both within a frame (16 ms) at this size, so the panel keeps up with a user
// working on a long table.

#include "GuiBenchmarkMain.h"

#include "DocumentBuilder.h"
#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "ui/contracts/ShellContext.h"
#include "ui/panels/base/ValueField.h"
#include "ui/panels/table/TablePanel.h"
#include "ui/panels/targets/TableTarget.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using qv::core::Id;

constexpr int kBenchRows = 2000;
constexpr int kBenchColumns = 20;

/// A Session with one document whose story holds the long table, the panel attached.
struct LongTable
{
    LongTable()
    {
        qputenv("SELLEVON_SETTINGS_DIR", QFile::encodeName(settings.path()));
        session = std::make_unique<qv::services::Session>();
        if (!session->newDocument(qv::services::NewDocumentSpec(), &open).ok)
            return;
        DocumentBuilder builder(*open->document());
        const Id frame = builder.addTextFrame(QStringLiteral("Figures"));
        const Id story = open->document()->data()->object(frame)->story;
        table = builder.addTable(story, 0, kBenchRows, kBenchColumns);
        context.session = session.get();
        panel = std::make_unique<qv::ui::TablePanel>();
        panel->attach(context);
        selectTable = panel->findChild<QAction*>(QStringLiteral("panels.table.selectTable"));
        weight = panel->widget()->findChild<qv::ui::ValueField*>(QStringLiteral("tableStrokeWeight"));
    }
    ~LongTable()
    {
        panel.reset();
        session.reset();
    }
    /// A caret in the cell at (row, column).
    void caretIn(int row, int column) const
    {
        const qv::model::Table& record = *open->document()->data()->table(table);
        open->selection()->setText(record.cells.at(row * kBenchColumns + column).story, 0, 0);
    }

    QTemporaryDir settings;
    std::unique_ptr<qv::services::Session> session;
    qv::services::OpenDocument* open = nullptr;
    Id table = qv::core::kNoId;
    qv::ui::ShellContext context;
    std::unique_ptr<qv::ui::TablePanel> panel;
    QAction* selectTable = nullptr;
    qv::ui::ValueField* weight = nullptr;
};

std::unique_ptr<LongTable>& madeTable()
{
    static std::unique_ptr<LongTable> made;
    return made;
}

LongTable& longTable()
{
    if (!madeTable())
        madeTable() = std::make_unique<LongTable>();
    return *madeTable();
}

void BM_TablePanelRefreshAfterSelectTable(benchmark::State& state)
{
    LongTable& table = longTable();
    if (!table.open || !table.selectTable) {
        state.SkipWithError("the table was not made");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        table.caretIn(kBenchRows / 2, 3);
        state.ResumeTiming();
        table.selectTable->trigger();
    }
}
BENCHMARK(BM_TablePanelRefreshAfterSelectTable)->Unit(benchmark::kMillisecond);

void BM_TablePanelStrokeWeightCommit(benchmark::State& state)
{
    LongTable& table = longTable();
    if (!table.open || !table.weight) {
        state.SkipWithError("the table was not made");
        return;
    }
    table.selectTable->trigger();
    qv::model::Document* document = table.open->document();
    // The changes a commit announces: one per document call of its step.
    int changes = 0;
    bool committing = false;
    const auto counting = QObject::connect(document, &qv::model::Document::changed, [&] { changes += committing; });
    double value = 2;
    for (auto _ : state) {
        // A typed weight: the field's start, its value and its end, as one committed entry.
        committing = true;
        table.weight->setUserValue(value);
        Q_EMIT table.weight->editingFinished();
        committing = false;
        state.PauseTiming();
        document->undo();
        value = value == 2 ? 3 : 2;
        state.ResumeTiming();
    }
    QObject::disconnect(counting);
    state.counters["changes"] = benchmark::Counter(double(changes), benchmark::Counter::kAvgIterations);
    state.counters["cells"] = double(kBenchRows) * kBenchColumns;
}
BENCHMARK(BM_TablePanelStrokeWeightCommit)->Unit(benchmark::kMillisecond);

/// The grouping alone: what the commit above asks of the document before calling it.
void BM_TableStrokeEditsGrouping(benchmark::State& state)
{
    LongTable& table = longTable();
    if (!table.open) {
        state.SkipWithError("the table was not made");
        return;
    }
    const auto data = table.open->document()->data();
    const qv::ui::TableTarget whole { table.table, 0, 0, kBenchRows - 1, kBenchColumns - 1 };
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::ui::cellStrokeEdits(*data->table(table.table), whole, 2.0, std::nullopt));
}
BENCHMARK(BM_TableStrokeEditsGrouping)->Unit(benchmark::kMillisecond);

/// The one document call such a commit makes, without the panel: what the commit costs at least.
void BM_TableStrokeDocumentCall(benchmark::State& state)
{
    LongTable& table = longTable();
    if (!table.open) {
        state.SkipWithError("the table was not made");
        return;
    }
    qv::model::Document* document = table.open->document();
    table.panel->bindDocument(nullptr);
    double value = 2;
    for (auto _ : state) {
        qv::model::BorderLine line;
        line.weight = value;
        qv::model::CellOptions options;
        options.top = options.bottom = options.left = options.right = line;
        options.innerHorizontal = options.innerVertical = line;
        document->setCellOptions(table.table, 0, 0, kBenchRows - 1, kBenchColumns - 1, options);
        state.PauseTiming();
        document->undo();
        value = value == 2 ? 3 : 2;
        state.ResumeTiming();
    }
    table.panel->bindDocument(table.open);
}
BENCHMARK(BM_TableStrokeDocumentCall)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication<QApplication>(argc, argv, {}, [] { madeTable().reset(); });
}
