// Every edit copies the current snapshot and ends with a change computation, so both
// must stay cheap however large the document grows: the figures should be flat from a
// thousand to a million objects.

#include "model/snapshot/ChangeSet.h"
#include "model/snapshot/DocumentData.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using qv::core::Id;
using qv::model::DocumentData;
using qv::model::PageObject;

/// A snapshot of `count` page objects. Every id holds the same shared record, which keeps a
/// million objects in memory; copies, edits and comparisons look only at record identity.
DocumentData snapshotWithObjects(qsizetype count)
{
    DocumentData data;
    auto shared = std::make_shared<PageObject>();
    shared->rect = QRectF(0, 0, 100, 50);
    for (qsizetype i = 0; i < count; ++i)
        data.objects.insert(qv::core::kFirstFreeId + Id(i), shared);
    return data;
}

/// The document sizes every benchmark runs at.
void documentSizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(1'000)->Arg(10'000)->Arg(100'000)->Arg(1'000'000);
}

void BM_CopySnapshot(benchmark::State& state)
{
    const DocumentData source = snapshotWithObjects(state.range(0));
    for (auto _ : state) {
        DocumentData copy(source);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopySnapshot)->Apply(documentSizes);

// What an edit of one object costs before any comparison: the snapshot copy and the
// replaced record, which copies only the object map's path to that record.
void BM_ReplaceOneObject(benchmark::State& state)
{
    const DocumentData source = snapshotWithObjects(state.range(0));
    const Id edited = qv::core::kFirstFreeId + Id(state.range(0) / 2);
    const auto replacement = std::make_shared<const PageObject>(*source.objects.value(edited));
    for (auto _ : state) {
        DocumentData copy(source);
        copy.objects.insert(edited, replacement);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_ReplaceOneObject)->Apply(documentSizes);

void BM_ComputeChangesAfterOneObjectEdit(benchmark::State& state)
{
    const DocumentData older = snapshotWithObjects(state.range(0));
    DocumentData newer(older);
    newer.revision = older.revision + 1;
    const Id edited = qv::core::kFirstFreeId + Id(state.range(0) / 2);
    auto moved = std::make_shared<PageObject>(*older.objects.value(edited));
    moved->id = edited;
    moved->transform.translate(10, 0);
    moved->revision = newer.revision;
    newer.objects.insert(edited, moved);

    for (auto _ : state)
        benchmark::DoNotOptimize(qv::model::computeChanges(older, newer));
}
BENCHMARK(BM_ComputeChangesAfterOneObjectEdit)->Apply(documentSizes);

} // namespace
