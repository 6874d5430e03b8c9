// The page painter on real pages: an A4 page of justified text with a placed picture and a gradient
// painted into a 150 ppi image, and a 200-page book of one threaded story painted page by page.
// Layout and image decoding happen before the timing: what is measured is painting.

#include "EncodedImage.h"
#include "GuiBenchmarkMain.h"
#include "PeakMemory.h"

#include "io/image/ImageBackend.h"
#include "model/CharProps.h"
#include "model/ParaProps.h"
#include "model/document/Document.h"
#include "model/geometry/ObjectFactory.h"
#include "model/geometry/SwatchFactory.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "render/BackendImageSource.h"
#include "render/ImageCache.h"
#include "render/page/PagePainter.h"
#include "text/layout/DocumentLayout.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using qv::core::Id;
using namespace qv::model;

/// Resolution of the single page: what an image export or a proof asks for.
constexpr double kPagePpi = 150;
/// Characters of the page's story: a full A4 page of 10-point text.
constexpr int kPageCharacters = 5400;
/// Pages of the book, and the resolution its pages are painted at (one pixel a point, as for a
/// screen at 100 %).
constexpr int kBookPages = 200;
constexpr double kBookPpi = 72;
constexpr int kBookPageCharacters = 4800;

const QString kSentence = QStringLiteral(
    "The compositor weighs every break of a paragraph against every other, so that no line opens its "
    "spaces wide to spare the next one, and the eye travels the measure without stumbling. ");

QString proseOf(int characters)
{
    QString text;
    while (text.size() < characters)
        text += kSentence;
    text.truncate(characters);
    // A paragraph about every eight hundred characters, as in running text, ending at a word's end.
    for (qsizetype i = text.indexOf(u' ', 800); i >= 0; i = text.indexOf(u' ', i + 800))
        text[i] = QChar(u'\u2029');
    return text;
}

QByteArray picturePng()
{
    QImage image(1200, 800, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 800);
    sky.setColorAt(0, QColor(40, 90, 200));
    sky.setColorAt(1, QColor(250, 200, 120));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(30, 110, 40));
    p.drawEllipse(QPointF(400, 1000), 900, 420);
    p.end();
    return qv::test::encodedImage(image, "PNG");
}

std::unique_ptr<Document> newDocument(int pages)
{
    NewDocumentOptions options;
    options.pages = pages;
    options.settings.facingPages = false;
    return std::make_unique<Document>(options);
}

/// Justified, hyphenated text in the story.
void justify(Document& doc, Id story)
{
    ParaProps justified;
    justified.alignment = qv::core::Alignment::justifyLeft;
    justified.hyphenate = true;
    doc.applyParaProps(story, 0, doc.data()->story(story)->length(), justified);
}

/// An A4 page: a picture at the top, a gradient band, and the text below in two columns.
std::unique_ptr<Document> makeA4Page()
{
    std::unique_ptr<Document> doc = newDocument(1);
    const Id page = doc->data()->pages.first().id;
    const Id picture
        = doc->addObject(makeRectObject(ObjectKind::graphicFrame, QRectF(36, 36, 523, 200)), page, true);
    ImageLink link;
    link.absolutePath = QStringLiteral("/Links/harbour.png");
    doc->placeImage(picture, link, QSizeF(576, 384), QSize(1200, 800));
    doc->fitContent(picture, FittingMode::fillProportional);
    doc->embedLink(picture, picturePng());

    Gradient gradient;
    for (const auto& [position, color] :
        { std::pair { 0.0, QColor(240, 120, 20) }, std::pair { 1.0, QColor(30, 60, 160) } }) {
        GradientStop stop;
        stop.position = position;
        stop.color.space = qv::core::ColorSpace::rgb;
        stop.color.c = { color.redF(), color.greenF(), color.blueF(), 0 };
        gradient.stops.append(stop);
    }
    const Id band = doc->addSwatch(makeGradientSwatch(QStringLiteral("Band"), gradient));
    const Id bar = doc->addObject(makeRectObject(ObjectKind::shape, QRectF(36, 244, 523, 14)), page, true);
    ObjectProps fill;
    Paint paint;
    paint.swatch = band;
    fill.fill = paint;
    doc->applyObjectProps({ bar }, fill);

    const Id frame
        = doc->addObject(makeRectObject(ObjectKind::textFrame, QRectF(36, 270, 523, 536)), page, true);
    ObjectProps columns;
    TextFrameOptions twoColumns;
    twoColumns.columns = 2;
    columns.textFrame = twoColumns;
    doc->applyObjectProps({ frame }, columns);
    const Id story = doc->data()->object(frame)->story;
    doc->insertText(story, 0, proseOf(kPageCharacters), false, std::nullopt);
    CharProps size;
    size.size = 10;
    doc->applyCharProps(story, 0, kPageCharacters, size);
    justify(*doc, story);
    return doc;
}

/// A book of kBookPages pages, one text frame a page, all threaded into one story.
std::unique_ptr<Document> makeBook()
{
    std::unique_ptr<Document> doc = newDocument(kBookPages);
    Id previous = 0;
    Id story = 0;
    for (const Page& page : doc->data()->pages) {
        const Id frame
            = doc->addObject(makeRectObject(ObjectKind::textFrame, QRectF(56, 56, 483, 730)), page.id, true);
        if (previous)
            doc->threadFrames(previous, frame);
        else
            story = doc->data()->object(frame)->story;
        previous = frame;
    }
    // A little more text than the pages hold at the default size, so that every page is full.
    doc->insertText(story, 0, proseOf(kBookPages * kBookPageCharacters), false, std::nullopt);
    justify(*doc, story);
    return doc;
}

/// Leaves a painted page beside the benchmark program for a person to look at.
void keepForLooking(const QImage& image, const QString& name)
{
    image.save(QCoreApplication::applicationDirPath() + u'/' + name);
}

qv::text::LayoutSnapshot layoutOf(const Document& doc)
{
    qv::text::DocumentLayout layout;
    return layout.update(doc.data(), nullptr, {}).layout;
}

void BM_PaintA4PageAt150Ppi(benchmark::State& state)
{
    const std::unique_ptr<Document> doc = makeA4Page();
    const qv::text::LayoutSnapshot layout = layoutOf(*doc);
    qv::render::ImageCache cache(
        std::make_shared<qv::render::BackendImageSource>(qv::services::makeImageBackend()));
    qv::render::PaintOptions options;
    options.imageCache = &cache;
    options.waitForImages = true;
    options.output = true;
    const Id page = doc->data()->pages.first().id;
    // The first painting decodes the picture.
    keepForLooking(qv::render::renderPageImage(doc->data(), &layout, page, kPagePpi / 72, options, nullptr),
        QStringLiteral("page_paint-a4-150ppi.png"));
    for (auto _ : state) {
        qv::render::PaintResult result;
        const QImage image
            = qv::render::renderPageImage(doc->data(), &layout, page, kPagePpi / 72, options, &result);
        benchmark::DoNotOptimize(image.constBits());
        if (!result.complete || image.isNull())
            state.SkipWithError("the page did not paint completely");
    }
}
BENCHMARK(BM_PaintA4PageAt150Ppi)->Unit(benchmark::kMillisecond);

void BM_PaintBookPageByPage(benchmark::State& state)
{
    const std::unique_ptr<Document> doc = makeBook();
    const qv::text::LayoutSnapshot layout = layoutOf(*doc);
    keepForLooking(qv::render::renderPageImage(doc->data(), &layout, doc->data()->pages.at(kBookPages - 1).id,
                       kBookPpi / 72, {}, nullptr),
        QStringLiteral("page_paint-book-last.png"));
    const double baseline = qv::bench::resetPeakMemory();
    for (auto _ : state) {
        for (const Page& page : doc->data()->pages) {
            qv::render::PaintResult result;
            const QImage image
                = qv::render::renderPageImage(doc->data(), &layout, page.id, kBookPpi / 72, {}, &result);
            benchmark::DoNotOptimize(image.constBits());
            if (!result.complete)
                state.SkipWithError("a page did not paint completely");
        }
    }
    state.counters["pages/s"] = benchmark::Counter(kBookPages, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak MiB"] = qv::bench::peakAddedMiB(baseline);
}
BENCHMARK(BM_PaintBookPageByPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}
