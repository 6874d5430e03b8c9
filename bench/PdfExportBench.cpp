// The headline: a 200-page threaded book (A4, one 180 x 267 mm frame a page, about 5 400
// characters of English prose a page, 10 on 12 point justified serif with hyphenation) laid out
// and exported to PDF from nothing in one process: seconds and peak memory; and pages per second
// of the export alone. The PDF is left in the build folder for a person to open.

#include "GuiBenchmarkMain.h"
#include "PeakMemory.h"
#include "ProseCorpus.h"

#include "../support/DocumentBuilder.h"
#include "color/ColorEngine.h"
#include "io/pdf/export/PdfExport.h"
#include "model/ParaProps.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/NewDocument.h"
#include "model/story/Story.h"
#include "model/story/StoryText.h"
#include "model/story/TextAttributes.h"
#include "text/layout/DocumentLayout.h"

#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

namespace {

constexpr int kBookPages = 200;
constexpr int kCharactersPerPage = 5400;
constexpr QSizeF kA4(595.276, 841.89);
constexpr double kMm = 72 / 25.4;
const QRectF kFrame((210 - 180) / 2.0 * kMm, (297 - 267) / 2.0 * kMm, 180 * kMm, 267 * kMm);

/// The book's document: one story of licence prose in DejaVu Serif 10 on 12, justified and
/// hyphenated, threaded through one frame on each page.
std::unique_ptr<qv::model::Document> bookDocument()
{
    qv::model::NewDocumentOptions options;
    options.settings.pageSize = kA4;
    options.settings.facingPages = false;
    options.settings.title = QStringLiteral("A threaded book");
    options.pages = kBookPages;
    auto document = std::make_unique<qv::model::Document>(options);
    DocumentBuilder builder(*document);

    const QStringList prose = qv::test::allLicenceProse(20, 400);
    QStringList paragraphs;
    qsizetype length = 0;
    for (qsizetype i = 0; length < qsizetype(kBookPages) * kCharactersPerPage; ++i) {
        paragraphs.append(prose.at(i % prose.size()));
        length += paragraphs.constLast().size() + 1;
    }
    const qv::core::Id story = builder.addStory(paragraphs.join(QChar(qv::model::kParagraphSeparator)));
    qv::model::CharProps body;
    body.fontFamily = QStringLiteral("DejaVu Serif");
    body.size = 10;
    body.leading = 12;
    qv::model::ParaProps para;
    para.alignment = qv::core::Alignment::justifyLeft;
    para.hyphenate = true;
    builder.build([&](qv::model::Draft& draft) {
        qv::model::Story& text = *draft.story(story);
        text.mapCharAttrs(0, text.length(), [&](const qv::model::CharAttrPtr&) {
            return qv::model::makeCharAttr(qv::model::CharAttr { 0, body });
        });
        for (int i = 0; i < text.paragraphCount(); ++i)
            text.setParaAttr(i, qv::model::makeParaAttr(0, para));
    });
    for (int page = 0; page < kBookPages; ++page) {
        const qv::core::Id frame
            = builder.addObject(qv::model::makeRectObject(qv::model::ObjectKind::textFrame, kFrame), page);
        builder.build([&](qv::model::Draft& draft) {
            draft.story(story)->frames.append(frame);
            draft.object(frame)->story = story;
        });
    }
    return document;
}

void BM_BookLayoutAndPdfExport(benchmark::State& state)
{
    const auto document = bookDocument();
    const auto data = document->data();
    const qv::color::ColorEngine engine;
    qv::io::PdfExportOptions options;
    double exportSeconds = 0;
    double peak = 0;
    qint64 bytes = 0;
    QByteArray pdf;
    for (auto _ : state) {
        const double baseline = qv::bench::resetPeakMemory();
        qv::text::DocumentLayout layout;
        const qv::text::UpdateResult laidOut = layout.update(data, nullptr, {});
        if (!laidOut.complete)
            state.SkipWithError("the layout was not complete");
        QElapsedTimer timer;
        timer.start();
        const qv::io::PdfExportResult result
            = qv::io::exportPdfToBytes(data, laidOut.layout, engine, nullptr, options, &pdf);
        exportSeconds += timer.nsecsElapsed() / 1e9;
        if (!result.ok)
            state.SkipWithError(qPrintable(result.message));
        bytes = result.bytes;
        peak = std::max(peak, qv::bench::peakAddedMiB(baseline));
    }
    state.counters["export_pages/s"] = double(kBookPages) * double(state.iterations()) / exportSeconds;
    state.counters["peak_MiB"] = peak;
    state.counters["PDF_MiB"] = double(bytes) / (1 << 20);
    QFile out(QStringLiteral(QV_BENCH_OUTPUT_DIR "/book-200-pages.pdf"));
    if (out.open(QIODevice::WriteOnly))
        out.write(pdf);
}
BENCHMARK(BM_BookLayoutAndPdfExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}
