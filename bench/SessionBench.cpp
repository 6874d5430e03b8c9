// Opening and saving documents through the session: 10, 100 and 500 pages, each with a text
// frame of prose on every page and 200 placed images linked to files of their own. Open runs from
// the path to the document attached with its services and the first slice of its layout; save
// from the call to the file renamed into place. The memory added at the peak is a counter: for an
// open it is mostly the composition the document's layout starts on its worker meanwhile (reading
// the 500-page file itself adds under 3 MiB), so it varies from run to run.
//
// The yardstick: the nearest open-source program opens an equivalent 1 000-page document in 17 s.

#include "BenchProse.h"
#include "DocumentBuilder.h"
#include "EncodedImage.h"
#include "GuiBenchmarkMain.h"
#include "PeakMemory.h"

#include "io/placing/ImagePlacement.h"
#include "model/format/DocumentFile.h"
#include "services/OpResult.h"
#include "services/layout/LayoutService.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using qv::services::OpenDocument;
using qv::services::Session;

/// Placed images of every document, one file each.
constexpr int kLinks = 200;
/// Side of the images in pixels: opening checks their files, it does not decode them.
constexpr int kImageSide = 64;
/// Words of prose in each page's text frame.
constexpr int kWordsPerPage = 250;

/// A settings folder of the benchmark's own, so that no run touches the user's settings.
struct BenchSettings
{
    BenchSettings()
    {
        qputenv("SELLEVON_SETTINGS_DIR", folder.filePath(QStringLiteral("settings")).toUtf8());
    }
    QTemporaryDir folder;
};

/// The document files of the benchmark, with the images they link to.
class BenchFiles
{
public:
    /// The file of a document of `pages` pages, written on first use.
    QString documentFile(int pages)
    {
        const QString path = m_folder.filePath(QStringLiteral("book-%1.qvlay").arg(pages));
        if (!QFile::exists(path))
            qv::model::saveDocumentFile(*makeDocument(pages)->data(), path);
        return path;
    }

private:
    std::unique_ptr<qv::model::Document> makeDocument(int pages)
    {
        if (m_images.isEmpty())
            writeImages();
        auto document = makePagedDocument(pages, true);
        DocumentBuilder builder(*document);
        builder.build([&](qv::model::Draft& draft) {
            for (int page = 0; page < pages; ++page) {
                qv::model::Story* story = draft.addStory(qv::model::StoryKind::main, qv::core::kNoId);
                story->insert(0,
                    qv::model::makeStoryText(QString::fromLatin1(qv::bench::prose(page, kWordsPerPage)), {}));
                qv::model::PageObject frame
                    = qv::model::makeRectObject(qv::model::ObjectKind::textFrame, QRectF(36, 36, 328, 400));
                frame.page = draft.data.pages.at(page).id;
                frame.story = story->id;
                story->frames = { DocumentBuilder::addObjectInDraft(draft, frame) };
            }
            for (int i = 0; i < kLinks; ++i) {
                qv::model::PageObject frame = qv::model::makeRectObject(
                    qv::model::ObjectKind::graphicFrame, QRectF(36, 460, 100, 100));
                frame.page = draft.data.pages.at(i * pages / kLinks).id;
                frame.image.link = qv::io::imageLinkForFile(m_images.at(i), QString());
                frame.image.naturalSize = QSizeF(kImageSide, kImageSide);
                frame.image.pixelSize = QSize(kImageSide, kImageSide);
                DocumentBuilder::addObjectInDraft(draft, frame);
            }
        });
        return document;
    }

    void writeImages()
    {
        QImage image(kImageSide, kImageSide, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QByteArray png = qv::test::encodedImage(image, "PNG");
        for (int i = 0; i < kLinks; ++i) {
            const QString path = m_folder.filePath(QStringLiteral("image-%1.png").arg(i));
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(png);
            m_images.append(path);
        }
    }

    QTemporaryDir m_folder;
    QStringList m_images;
};

BenchFiles& benchFiles()
{
    static BenchSettings settings;
    static BenchFiles files;
    return files;
}

/// Opens the document of `pages` pages in a fresh session, closing it again between runs.
void BM_SessionOpen(benchmark::State& state)
{
    const QString path = benchFiles().documentFile(int(state.range(0)));
    Session session;
    const double baseline = qv::bench::resetPeakMemory();
    for (auto _ : state) {
        OpenDocument* document = nullptr;
        const qv::services::OpResult result = session.openDocument(path, &document);
        state.PauseTiming();
        if (!result.ok) {
            state.SkipWithError(qPrintable(result.message));
            break;
        }
        session.closeDocument(document, {});
        state.ResumeTiming();
    }
    state.counters["peak MiB"] = qv::bench::peakAddedMiB(baseline);
    state.counters["file MiB"] = double(QFile(path).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_SessionOpen)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Saves the open document of `pages` pages to its file after an edit.
void BM_SessionSave(benchmark::State& state)
{
    const QString source = benchFiles().documentFile(int(state.range(0)));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("saved.qvlay"));
    QFile::copy(source, path);
    Session session;
    OpenDocument* document = nullptr;
    if (!session.openDocument(path, &document).ok) {
        state.SkipWithError("the document did not open");
        return;
    }
    document->layoutService()->waitForCompletion(-1);
    const double baseline = qv::bench::resetPeakMemory();
    for (auto _ : state) {
        state.PauseTiming();
        document->document()->addLayer(QStringLiteral("Edit"), -1);
        // The layout of the edit runs on before the save, so that the figures are the save's own.
        document->layoutService()->waitForCompletion(-1);
        state.ResumeTiming();
        const qv::services::OpResult result = session.saveDocument(document);
        if (!result.ok) {
            state.SkipWithError(qPrintable(result.message));
            break;
        }
    }
    state.counters["peak MiB"] = qv::bench::peakAddedMiB(baseline);
}
BENCHMARK(BM_SessionSave)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}
