// The font list and tables of contents on the 200-page book: the fonts a document uses, read from
// every run of its text and its styles; the entries of a table of contents found and placed
// through the finished layout; and a whole generation into a story, as one undo step with the
// layout's second pass.

#include "BenchBook.h"
#include "GuiBenchmarkMain.h"

#include "model/document/Draft.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "model/story/TextAttributes.h"
#include "services/fonts/FontListService.h"
#include "services/layout/LayoutService.h"
#include "services/toc/TocService.h"

#include <benchmark/benchmark.h>

namespace {

using qv::core::Id;
using namespace qv::services;

/// Pages of the book.
constexpr int kBookPages = 200;
/// Every this many paragraphs one becomes a chapter heading: about one a page and a half.
constexpr int kParagraphsPerChapter = 15;
/// Characters of each paragraph set in italic, a little way in.
constexpr int kItalicStart = 10;
constexpr int kItalicLength = 12;

/// The book with chapter headings in a paragraph style of their own, an italic phrase in every
/// paragraph, and a story for the table of contents in a frame on the first page.
struct ChapterBook
{
    ChapterBook()
        : book(kBookPages)
    {
        qv::model::ParagraphStyle style;
        style.name = QStringLiteral("Chapter");
        style.chars.fontFamily = QStringLiteral("DejaVu Sans");
        style.chars.fontStyle = QStringLiteral("Bold");
        heading = book.document().addParagraphStyle(style);
        book.fixture.builder.build([&](qv::model::Draft& draft) { shapeText(*draft.story(book.story)); });
        tocStory = book.fixture.addStory();
        book.fixture.addFrame(tocStory, QRectF(20, 20, 360, 560), 0);
    }

    /// Every kParagraphsPerChapter-th paragraph becomes "Chapter n" in the heading style and its
    /// font, from the end so that the positions before stay; every other one gets its italic phrase.
    void shapeText(qv::model::Story& story) const
    {
        for (int i = story.paragraphCount() - 1; i >= 0; --i) {
            const qv::model::StoryParagraph paragraph = story.paragraph(i);
            if (i % kParagraphsPerChapter == 0) {
                story.remove(paragraph.start, paragraph.length);
                const QString title = QStringLiteral("Chapter %1").arg(i / kParagraphsPerChapter + 1);
                story.insert(paragraph.start, qv::model::makeStoryText(title, {}));
                story.setParaAttr(i, qv::model::makeParaAttr(heading, {}));
            } else if (paragraph.length > kItalicStart + kItalicLength) {
                story.mapCharAttrs(
                    paragraph.start + kItalicStart, kItalicLength, [](const qv::model::CharAttrPtr& attr) {
                        qv::model::CharAttr italic = attr ? *attr : qv::model::CharAttr();
                        italic.props.fontStyle = QStringLiteral("Italic");
                        return qv::model::makeCharAttr(italic);
                    });
            }
        }
    }

    qv::model::TocSpec spec() const
    {
        qv::model::TocSpec toc;
        qv::model::TocLevel level;
        level.paragraphStyle = heading;
        toc.levels = { level };
        return toc;
    }

    qv::bench::Book book;
    Id heading = 0;
    Id tocStory = 0;
};

/// The fonts of the book, from every run of its text and its styles.
void BM_FontsInDocument(benchmark::State& state)
{
    ChapterBook chapters;
    const std::shared_ptr<const qv::model::DocumentData> data = chapters.book.document().data();
    qsizetype fonts = 0;
    for (auto _ : state)
        fonts = FontListService::fontsInDocument(*data).size();
    state.counters["fonts"] = double(fonts);
    state.counters["characters/s"] = benchmark::Counter(
        double(data->story(chapters.book.story)->length()), benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel("200 pages, one italic phrase in every paragraph");
}
BENCHMARK(BM_FontsInDocument)->Unit(benchmark::kMillisecond);

/// The entries of a table of contents of the book's chapters, placed through the finished layout.
void BM_TocCollectEntries(benchmark::State& state)
{
    ChapterBook chapters;
    LayoutService layout(&chapters.book.document());
    layout.waitForCompletion(-1);
    TocService service(&chapters.book.document(), &layout);
    const qv::model::TocSpec spec = chapters.spec();
    qsizetype entries = 0;
    for (auto _ : state)
        entries = service.collectEntries(spec).size();
    state.counters["entries"] = double(entries);
}
BENCHMARK(BM_TocCollectEntries)->Unit(benchmark::kMillisecond);

/// A table of contents of the book's chapters generated into its story: both passes, the text
/// written, and the layout of the new text on the GUI thread. Taken back outside the timing.
void BM_TocGenerate(benchmark::State& state)
{
    ChapterBook chapters;
    qv::model::Document& document = chapters.book.document();
    LayoutService layout(&document);
    layout.waitForCompletion(-1);
    TocService service(&document, &layout);
    const qv::model::TocSpec spec = chapters.spec();
    bool ok = true;
    for (auto _ : state) {
        ok = service.insert(spec, chapters.tocStory).ok && ok;
        state.PauseTiming();
        document.undo();
        layout.waitForCompletion(-1);
        state.ResumeTiming();
    }
    if (!ok)
        state.SkipWithError("the table of contents was refused");
    state.SetLabel("200 pages, about 100 chapters");
}
BENCHMARK(BM_TocGenerate)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}
