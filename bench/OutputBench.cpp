// Output beside PDF: the 200-page book exported as RGB PNG at 150 and 300 ppi and as CMYK TIFF
// at 300 ppi (pages a minute and peak memory of the export), and a package's time against the
// bytes of its linked files. The first page of each export is left in the build folder.

#include "ExportBook.h"
#include "GuiBenchmarkMain.h"
#include "PeakMemory.h"

#include "color/Profile.h"
#include "io/output/package/Packager.h"
#include "io/output/raster/ImageExport.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/NewDocument.h"
#include "text/layout/DocumentLayout.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QString kCmykProfile = QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc");
constexpr int kPackageLinks = 16;

/// The book and its layout, made once for every export benchmark.
struct LaidOutBook
{
    // The document's initializer runs before the constructor body, which composes the layout from
    // its data; the two stay together because each export takes both.
    std::unique_ptr<qv::model::Document> document = qv::bench::exportBookDocument();
    qv::text::LayoutSnapshot layout;

    LaidOutBook()
    {
        qv::text::DocumentLayout composer;
        layout = composer.update(document->data(), nullptr, {}).layout;
    }
};

// The static is built on the first call, and runBookExport makes that call ahead of its loop, so
// composing the book is in no measured time. A run filtered to the package benchmark never builds
// it.
const LaidOutBook& book()
{
    static const LaidOutBook laidOut;
    return laidOut;
}

void runBookExport(benchmark::State& state, qv::io::RasterExportOptions options, const QString& keptName)
{
    const LaidOutBook& laidOut = book();
    double seconds = 0;
    double peak = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        QTemporaryDir folder;
        // Taken with the book and its layout already in memory, just before the export, so that
        // the peak read after it is measured from there.
        const double baseline = qv::bench::resetPeakMemory();
        QElapsedTimer timer;
        timer.start();
        const qv::io::RasterExportResult result = qv::io::exportImages(
            laidOut.document->data(), laidOut.layout, {}, nullptr, options, folder.path());
        // Only exportImages falls between the timer's start and this line; the benchmark's own
        // time also holds making the folder, reading the sizes and copying the kept page.
        seconds += timer.nsecsElapsed() / 1e9;
        peak = std::max(peak, qv::bench::peakAddedMiB(baseline));
        if (!result.ok) {
            state.SkipWithError(qPrintable(result.error));
            return;
        }
        // Restarted for each export, so files_MiB is the size of one export and not a sum over
        // iterations.
        bytes = 0;
        for (const QString& file : result.files)
            bytes += QFileInfo(file).size();
        const QString kept = QStringLiteral(QV_BENCH_OUTPUT_DIR "/") + keptName;
        // QFile::copy refuses to overwrite, so a page kept by an earlier run has to go first. The
        // copy is needed because the temporary folder is deleted at the end of the iteration.
        QFile::remove(kept);
        QFile::copy(result.files.constFirst(), kept);
    }
    // For example, 200 pages exported once in 40 s give 60 * 200 * 1 / 40 = 300 pages a minute.
    state.counters["pages/min"] = 60.0 * qv::bench::kExportBookPages * double(state.iterations()) / seconds;
    state.counters["peak_MiB"] = peak;
    state.counters["files_MiB"] = double(bytes) / (1 << 20);
}

void BM_BookPngExport(benchmark::State& state)
{
    qv::io::RasterExportOptions options;
    options.resolution = double(state.range(0));
    // The resolution is part of the name, so the 150 and 300 ppi runs don't replace each other's
    // page.
    runBookExport(state, options, QStringLiteral("book-page-1-%1ppi.png").arg(state.range(0)));
}
BENCHMARK(BM_BookPngExport)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_BookCmykTiffExport(benchmark::State& state)
{
    qv::io::RasterExportOptions options;
    options.format = qv::io::RasterFormat::Tiff;
    options.colorSpace = qv::io::RasterColorSpace::Cmyk;
    options.resolution = 300;
    options.outputProfile = qv::color::Profile::fromFile(kCmykProfile);
    runBookExport(state, options, QStringLiteral("book-page-1-cmyk-300ppi.tif"));
}
BENCHMARK(BM_BookCmykTiffExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

/// A PNG of noise of about `bytes` bytes: noise does not compress, so the file is as large as asked.
QByteArray noisePng(qint64 bytes)
{
    // Three bytes a pixel: 1 MiB gives a side of 591, and 591 * 591 * 3 = 1 047 843 bytes. The
    // lower bound of 1 keeps the image from being null.
    const int side = std::max(1, int(std::sqrt(double(bytes) / 3)));
    QImage image(side, side, QImage::Format_RGB888);
    auto* random = QRandomGenerator::global();
    for (int y = 0; y < side; ++y)
        random->fillRange(reinterpret_cast<quint32*>(image.scanLine(y)), image.bytesPerLine() / 4);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 0);
    return png;
}

void BM_PackageLinkedFiles(benchmark::State& state)
{
    // The argument is in MiB: 8 becomes 8 388 608 bytes.
    const qint64 fileBytes = state.range(0) << 20;
    QTemporaryDir work;
    qv::model::NewDocumentOptions pages;
    // One page for each link, which keeps pages.at(i) below in range.
    pages.pages = kPackageLinks;
    qv::model::Document document(pages);
    const QByteArray png = noisePng(fileBytes);
    for (int i = 0; i < kPackageLinks; ++i) {
        const QString path = work.filePath(QStringLiteral("art/picture-%1.png").arg(i));
        // QFile creates the file but not its folder, so art has to exist before the open.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size()) {
            state.SkipWithError("the linked files could not be written");
            return;
        }
        const qv::core::Id frame = document.addObject(
            qv::model::makeRectObject(qv::model::ObjectKind::graphicFrame, QRectF(36, 36, 300, 300)),
            document.data()->pages.at(i).id, true);
        qv::model::ImageLink link;
        link.absolutePath = path;
        document.placeImage(frame, link, QSizeF(300, 300), QSize(1000, 1000));
    }
    int run = 0;
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const qv::io::PackageResult result = qv::io::Packager::run(
            document.data(), {}, {}, nullptr, {}, work.filePath(QStringLiteral("package-%1").arg(run++)));
        seconds += timer.nsecsElapsed() / 1e9;
        if (!result.ok) {
            state.SkipWithError(qPrintable(result.error));
            return;
        }
        // Removed untimed; at 32 MiB a link, each package left behind would hold about 512 MiB.
        state.PauseTiming();
        QDir(result.folder).removeRecursively();
        state.ResumeTiming();
    }
    // Uses the size the PNG really has, not the one asked for, times the 16 links.
    const double linkMiB = double(png.size()) * kPackageLinks / (1 << 20);
    state.counters["link_MiB"] = linkMiB;
    state.counters["MiB/s"] = linkMiB * double(state.iterations()) / seconds;
}
BENCHMARK(BM_PackageLinkedFiles)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}
