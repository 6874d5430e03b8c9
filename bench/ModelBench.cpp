// Every edit copies the current snapshot and ends with a change computation, so both
// must stay cheap however large the document grows.

#include "model/ChangeSet.h"
#include "model/DocumentData.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using qv::core::Id;
using qv::model::DocumentData;
using qv::model::PageObject;

/// A snapshot of `count` page objects. With `distinct` false every id holds the same
/// shared record, which keeps a million objects in memory; copies never look at records.
DocumentData snapshotWithObjects(qsizetype count, bool distinct)
{
    DocumentData data;
    data.objects.reserve(count);
    auto shared = std::make_shared<const PageObject>();
    for (qsizetype i = 0; i < count; ++i) {
        const Id id = qv::core::kFirstFreeId + Id(i);
        if (!distinct) {
            data.objects.insert(id, shared);
            continue;
        }
        auto object = std::make_shared<PageObject>();
        object->id = id;
        object->rect = QRectF(0, 0, 100, 50);
        data.objects.insert(id, object);
    }
    return data;
}

void BM_CopySnapshot(benchmark::State& state)
{
    const DocumentData source = snapshotWithObjects(state.range(0), false);
    for (auto _ : state) {
        DocumentData copy(source);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopySnapshot)->Arg(1'000)->Arg(100'000)->Arg(1'000'000);

// What an edit of one object costs before any comparison: the snapshot copy and the
// replaced record, which makes the copy's object hash its own.
void BM_ReplaceOneObject(benchmark::State& state)
{
    const DocumentData source = snapshotWithObjects(state.range(0), true);
    const Id edited = qv::core::kFirstFreeId + Id(state.range(0) / 2);
    const auto replacement = std::make_shared<const PageObject>(*source.objects.value(edited));
    for (auto _ : state) {
        DocumentData copy(source);
        copy.objects.insert(edited, replacement);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_ReplaceOneObject)->Arg(1'000)->Arg(10'000)->Arg(100'000);

void BM_ComputeChangesAfterOneObjectEdit(benchmark::State& state)
{
    const DocumentData older = snapshotWithObjects(state.range(0), true);
    DocumentData newer(older);
    newer.revision = older.revision + 1;
    const Id edited = qv::core::kFirstFreeId + Id(state.range(0) / 2);
    auto moved = std::make_shared<PageObject>(*older.objects.value(edited));
    moved->transform.translate(10, 0);
    moved->revision = newer.revision;
    newer.objects.insert(edited, moved);

    for (auto _ : state)
        benchmark::DoNotOptimize(qv::model::computeChanges(older, newer));
}
BENCHMARK(BM_ComputeChangesAfterOneObjectEdit)->Arg(1'000)->Arg(10'000)->Arg(100'000);

} // namespace
