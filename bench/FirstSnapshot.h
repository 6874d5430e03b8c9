#pragma once

// The time a document takes to its first published layout, as the layout service asks for it.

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

} // namespace qv::bench
