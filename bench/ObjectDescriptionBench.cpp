// Objects described for the object tools, on the 200-page book: a text frame of its story in the
// short form that lists and tool results use and in the detailed form of get_object, the listing
// of one page, and a complete object property set written as tool JSON.

#include "BenchBook.h"

#include "headless/codec/ObjectPropsJson.h"
#include "headless/describe/ObjectDescription.h"
#include "headless/describe/ObjectListing.h"
#include "model/snapshot/DocumentData.h"

#include <benchmark/benchmark.h>

namespace {

using qv::core::Id;

/// Pages of the book.
constexpr int kDescribedBookPages = 200;
/// The page whose frame is described: one in the middle of the thread.
constexpr int kDescribedPage = 100;

/// The book, built once for every benchmark of this file.
struct DescribedBook
{
    qv::bench::Book book { kDescribedBookPages };
    std::shared_ptr<const qv::model::DocumentData> data = book.fixture.document->data();
    Id page = data->pages.at(kDescribedPage).id;
    Id frame = data->objectsOnPage(page).constFirst();
};

DescribedBook& describedBook()
{
    static DescribedBook book;
    return book;
}

void BM_DescribeObject(benchmark::State& state)
{
    const DescribedBook& book = describedBook();
    const bool detailed = state.range(0) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::headless::describeObject(*book.data, {}, book.frame, detailed));
    state.SetLabel(detailed ? "detailed: a text frame threaded through 200 pages"
                            : "short: a text frame threaded through 200 pages");
}
BENCHMARK(BM_DescribeObject)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ListObjectsOfOnePage(benchmark::State& state)
{
    const DescribedBook& book = describedBook();
    const QJsonObject args { { QStringLiteral("page"), kDescribedPage + 1 },
        { QStringLiteral("master_items"), true } };
    for (auto _ : state) {
        QJsonObject data;
        QString error;
        benchmark::DoNotOptimize(qv::headless::listObjects(*book.data, {}, args, data, error));
    }
    state.SetLabel("one page of the 200-page book, without the session");
}
BENCHMARK(BM_ListObjectsOfOnePage)->Unit(benchmark::kMicrosecond);

void BM_ObjectPropsToJsonFullSet(benchmark::State& state)
{
    const DescribedBook& book = describedBook();
    const qv::model::ObjectProps full = qv::model::objectStyleFromObject(book.data->appearanceOf(book.frame));
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::headless::objectPropsToJson(*book.data, full));
    state.SetLabel("all 23 properties of a text frame");
}
BENCHMARK(BM_ObjectPropsToJsonFullSet)->Unit(benchmark::kMicrosecond);

} // namespace
