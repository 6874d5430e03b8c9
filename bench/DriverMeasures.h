#pragma once

// What the layout driver's benchmarks time: a document to its first published layout, as the
// layout service asks for it, and the update after one edit.

#include "model/document/Document.h"
#include "model/snapshot/ChangeSet.h"
#include "model/snapshot/DocumentData.h"
#include "text/layout/DocumentLayout.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace qv::bench {

/// Times a layout of `data` from nothing to its first published snapshot, updated with the
/// layout service's slice and `spread` on screen.
inline void measureFirstSnapshot(benchmark::State& state, const std::shared_ptr<const qv::model::DocumentData>& data,
    int spread)
{
    constexpr int kServiceBudgetMs = 15; // the slice the layout service resumes with
    qv::text::DocumentLayout layout;
    qv::text::UpdateOptions options;
    options.budgetMs = kServiceBudgetMs;
    options.visibleSpreads = { spread };
    for (auto _ : state) {
        layout.reset();
        benchmark::DoNotOptimize(layout.update(data, nullptr, options));
    }
}

/// Times `layout`'s update after `edit()` changed `document`, once per iteration; the edit and
/// the change analysis stay outside the timing. Returns the last update's result.
template<typename Edit>
qv::text::UpdateResult measureEdit(benchmark::State& state, qv::text::DocumentLayout& layout,
    qv::model::Document& document, Edit&& edit)
{
    qv::text::UpdateResult result;
    for (auto _ : state) {
        state.PauseTiming();
        const std::shared_ptr<const qv::model::DocumentData> before = document.data();
        edit();
        const std::shared_ptr<const qv::model::DocumentData> after = document.data();
        const qv::model::ChangeSet change = qv::model::computeChanges(*before, *after);
        state.ResumeTiming();
        result = layout.update(after, &change, {});
    }
    return result;
}

/// Times `layout`'s update after `type()` and after `takeBack()` in turn, so that the text
/// keeps its length: typed on and on, later iterations would time more than a keystroke.
/// Reports the frames the last update changed.
template<typename Type, typename TakeBack>
void measureTypedAndTakenBack(benchmark::State& state, qv::text::DocumentLayout& layout,
    qv::model::Document& document, Type&& type, TakeBack&& takeBack)
{
    bool typed = false;
    const qv::text::UpdateResult last = measureEdit(state, layout, document, [&] {
        typed ? takeBack() : type();
        typed = !typed;
    });
    state.counters["frames changed"] = double(last.changedFrames.size());
}

} // namespace qv::bench
