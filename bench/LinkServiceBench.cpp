// The links of a catalogue of 2 000 placed images, each its own file: one background check of
// every file (cold, every file probed; warm, every file only looked at because none changed),
// from the request to the result applied on the GUI thread; and what the Links panel and
// preflight pay to ask: one row, one status count and the whole list.

#include "DocumentBuilder.h"
#include "EncodedImage.h"
#include "GuiBenchmarkMain.h"

#include "io/image/ImageBackend.h"
#include "io/placing/ImagePlacement.h"
#include "services/links/LinkService.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using qv::core::Id;
using qv::services::LinkService;

/// Placed images of the catalogue, one file each.
constexpr int kLinks = 2000;
/// Frames on each page.
constexpr int kFramesPerPage = 20;
/// Side of the small images, in pixels: the check costs file system calls and probes, not pixels.
constexpr int kImageSide = 16;

/// The catalogue: a document of kLinks image frames on kLinks / kFramesPerPage pages, each
/// linked to a file of its own in a temporary folder, with the size and time the file has.
struct Catalogue
{
    Catalogue()
        : document(makePagedDocument(kLinks / kFramesPerPage, false))
    {
        QImage image(kImageSide, kImageSide, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QByteArray png = qv::test::encodedImage(image, "PNG");
        DocumentBuilder builder(*document);
        builder.build([&](qv::model::Draft& draft) {
            for (int i = 0; i < kLinks; ++i) {
                const QString path = folder.filePath(QStringLiteral("product-%1.png").arg(i));
                QFile file(path);
                if (file.open(QIODevice::WriteOnly))
                    file.write(png);
                file.close();
                qv::model::PageObject frame
                    = qv::model::makeRectObject(qv::model::ObjectKind::graphicFrame, QRectF(0, 0, 20, 20));
                frame.page = draft.data.pages.at(i / kFramesPerPage).id;
                frame.image.link = qv::io::imageLinkForFile(path, QString());
                frame.image.naturalSize = QSizeF(kImageSide, kImageSide);
                frame.image.pixelSize = QSize(kImageSide, kImageSide);
                frames.append(DocumentBuilder::addObjectInDraft(draft, frame));
            }
        });
    }

    /// A service whose first check has not run.
    std::unique_ptr<LinkService> newService() const
    {
        return std::make_unique<LinkService>(*document, backend);
    }

    QTemporaryDir folder;
    std::unique_ptr<qv::model::Document> document;
    QList<Id> frames;
    qv::services::ImageBackend backend = qv::services::makeImageBackend();
};

const Catalogue& catalogue()
{
    static const Catalogue built;
    return built;
}

/// Runs one check and waits on the GUI thread's event loop until it has been applied.
void checkOnce(LinkService& service)
{
    QEventLoop loop;
    QObject::connect(&service, &LinkService::refreshed, &loop, &QEventLoop::quit);
    service.refresh();
    loop.exec();
}

/// One check of the 2 000 files by a new service: every file is probed (argument 0), or by a
/// service that checked them before, so that each is only looked at (argument 1).
void BM_LinkCheckRound(benchmark::State& state)
{
    const bool warm = state.range(0) != 0;
    const Catalogue& book = catalogue();
    std::unique_ptr<LinkService> service = book.newService();
    if (warm)
        checkOnce(*service);
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            service = book.newService();
            state.ResumeTiming();
        }
        checkOnce(*service);
    }
    if (service->missingCount() != 0 || service->modifiedCount() != 0)
        state.SkipWithError("the catalogue's files should all be as linked");
    state.counters["files"] = kLinks;
    state.SetLabel(warm ? "unchanged files, nothing probed" : "every file probed");
}
BENCHMARK(BM_LinkCheckRound)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The row of one frame in the middle of the catalogue, status included.
void BM_LinkStatusQuery(benchmark::State& state)
{
    const Catalogue& book = catalogue();
    const std::unique_ptr<LinkService> service = book.newService();
    checkOnce(*service);
    const Id frame = book.frames.at(kLinks / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(service->linkInfo(frame));
}
BENCHMARK(BM_LinkStatusQuery)->Unit(benchmark::kMicrosecond);

/// The count of missing links and the whole sorted list, as the Links panel asks after each check.
void BM_LinkListQueries(benchmark::State& state)
{
    const Catalogue& book = catalogue();
    const std::unique_ptr<LinkService> service = book.newService();
    checkOnce(*service);
    const bool list = state.range(0) != 0;
    for (auto _ : state) {
        if (list)
            benchmark::DoNotOptimize(service->links());
        else
            benchmark::DoNotOptimize(service->missingCount());
    }
    state.SetLabel(list ? "links(): 2 000 rows" : "missingCount()");
}
BENCHMARK(BM_LinkListQueries)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}
