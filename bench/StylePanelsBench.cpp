// The style panels and the Glyphs panel at their largest: the glyph scan of a font of 24 000
// glyphs (its longest slice on the GUI thread and its whole time), the style list's reload with
// 1 000 paragraph styles (from an empty list and after one style changed), and New Paragraph Style
// over the whole story of the 200-page book.
//
// The yardstick: no scan slice above one frame (16 ms), so the window never stalls while a font
// loads; a reload of 1 000 rows within 16 ms after a change; a new style over the book in well
// under a second.

#include "DocumentBuilder.h"
#include "ExportBook.h"
#include "GuiBenchmarkMain.h"
#include "SyntheticFont.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/format/DocumentFile.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "ui/contracts/ShellContext.h"
#include "ui/panels/styles/TextStylesPanels.h"
#include "ui/panels/text/GlyphsPanel.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

/// The large font: CJK ideographs of the BMP and of plane 2, 24 000 glyphs in all.
const QString kLargeFamily = QStringLiteral("Qv Bench Ideographs");
constexpr int kLargeGlyphs = 24000;
/// Paragraph styles of the style-list document.
constexpr int kManyStyles = 1000;

QList<char32_t> largeFontCodes()
{
    QList<char32_t> codes;
    for (char32_t code = 0x4E00; code < 0x9FFF && codes.size() < kLargeGlyphs / 2; ++code)
        codes.append(code);
    for (char32_t code = 0x20000; codes.size() < kLargeGlyphs; ++code)
        codes.append(code);
    return codes;
}

/// A Session over a folder of its own.
struct BenchSession
{
    BenchSession()
    {
        qputenv("SELLEVON_SETTINGS_DIR", QFile::encodeName(root.filePath(QStringLiteral("settings"))));
        session = std::make_unique<qv::services::Session>();
        context.session = session.get();
    }
    ~BenchSession() { session.reset(); }
    /// A new empty document, made active; null when refused.
    qv::services::OpenDocument* newDocument()
    {
        qv::services::NewDocumentSpec spec;
        qv::services::OpenDocument* open = nullptr;
        return session->newDocument(spec, &open).ok ? open : nullptr;
    }
    /// `document` saved and opened again, made active; null when refused.
    qv::services::OpenDocument* openCopy(const qv::model::Document& document)
    {
        const QString path = root.filePath(QStringLiteral("document%1.qvlay").arg(++saved));
        qv::services::OpenDocument* open = nullptr;
        if (!qv::model::saveDocumentFile(*document.data(), path) || !session->openDocument(path, &open).ok)
            return nullptr;
        return open;
    }

    QTemporaryDir root;
    std::unique_ptr<qv::services::Session> session;
    qv::ui::ShellContext context;
    int saved = 0;
};

/// The one Session of the run; made on first use, gone before the application (`finish`).
std::unique_ptr<BenchSession>& benchSessionSlot()
{
    static std::unique_ptr<BenchSession> slot;
    return slot;
}

BenchSession& benchSession()
{
    std::unique_ptr<BenchSession>& slot = benchSessionSlot();
    if (!slot)
        slot = std::make_unique<BenchSession>();
    return *slot;
}

void BM_GlyphScanOfALargeFont(benchmark::State& state)
{
    BenchSession& bench = benchSession();
    qv::services::OpenDocument* open = bench.newDocument();
    if (!open) {
        state.SkipWithError("no document");
        return;
    }
    // A paragraph in the large font and one in another: the caret going back and forth makes
    // the panel load the large font anew each time.
    DocumentBuilder builder(*open->document());
    const qv::core::Id frame = builder.addTextFrame(QStringLiteral("large") + QChar(0x2029) + QStringLiteral("small"));
    const qv::core::Id story = open->document()->data()->object(frame)->story;
    open->document()->applyCharProps(story, 0, 5, qv::model::CharProps { .fontFamily = kLargeFamily, .fontStyle = QStringLiteral("Regular") });
    open->document()->applyCharProps(story, 6, 5, qv::model::CharProps { .fontFamily = QStringLiteral("DejaVu Sans"), .fontStyle = QStringLiteral("Book") });
    qv::ui::GlyphsPanel panel;
    panel.attach(bench.context);
    const auto runScan = [&panel] {
        double longest = 0;
        double total = 0;
        while (panel.isScanning()) {
            QElapsedTimer slice;
            slice.start();
            QMetaObject::invokeMethod(panel.scanTimer(), "timeout", Qt::DirectConnection);
            const double seconds = double(slice.nsecsElapsed()) / 1e9;
            longest = std::max(longest, seconds);
            total += seconds;
        }
        return std::make_pair(longest, total);
    };
    double longest = 0;
    for (auto _ : state) {
        open->selection()->setText(story, 8, 8);
        runScan();
        QElapsedTimer load;
        load.start();
        open->selection()->setText(story, 2, 2); // loads the large font: the first slice comes later
        const double loading = double(load.nsecsElapsed()) / 1e9;
        const auto [slowest, total] = runScan();
        longest = std::max({ longest, slowest, loading });
        state.SetIterationTime(total + loading);
    }
    if (panel.family() != kLargeFamily || panel.glyphCount() != kLargeGlyphs + 1)
        state.SkipWithError("the large font was not shown");
    state.counters["longestSliceMs"] = longest * 1000;
    state.counters["glyphs"] = panel.glyphCount();
    bench.session->closeDocument(open, {});
}
BENCHMARK(BM_GlyphScanOfALargeFont)->UseManualTime()->Unit(benchmark::kMillisecond);

/// A document of 1 000 paragraph styles with the Paragraph Styles panel attached.
struct ManyStyles
{
    ManyStyles()
    {
        open = benchSession().newDocument();
        if (!open)
            return;
        DocumentBuilder builder(*open->document());
        builder.build([](qv::model::Draft& draft) {
            for (int i = 1; i <= kManyStyles; ++i) {
                qv::model::ParagraphStyle style;
                style.id = draft.newId();
                style.name = QStringLiteral("Style %1").arg(i);
                draft.data.paragraphStyles.append(style);
            }
            draft.data.invalidateStyleCache();
        });
        panel.attach(benchSession().context);
    }
    qv::services::OpenDocument* open = nullptr;
    qv::ui::ParagraphStylesPanel panel;
};

std::unique_ptr<ManyStyles>& manyStylesSlot()
{
    static std::unique_ptr<ManyStyles> slot;
    return slot;
}

ManyStyles& manyStyles()
{
    std::unique_ptr<ManyStyles>& slot = manyStylesSlot();
    if (!slot)
        slot = std::make_unique<ManyStyles>();
    return *slot;
}

void BM_StyleListReload(benchmark::State& state)
{
    ManyStyles& many = manyStyles();
    if (!many.open || many.open->document()->data()->paragraphStyles.size() < kManyStyles) {
        state.SkipWithError("no document of many styles");
        return;
    }
    qv::model::Document* document = many.open->document();
    int round = 0;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            // From an empty list: every row made.
            state.PauseTiming();
            many.panel.bindDocument(nullptr);
            state.ResumeTiming();
            many.panel.bindDocument(many.open);
        } else {
            // One style renamed: the rows reconciled, only the changed one touched.
            qv::model::ParagraphStyle style = document->data()->paragraphStyles.at(500);
            style.name = QStringLiteral("Renamed %1").arg(++round);
            document->setParagraphStyleOptions(style);
        }
    }
    state.counters["rows"] = double(many.panel.rows().size());
}
BENCHMARK(BM_StyleListReload)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_NewParagraphStyleOverTheBook(benchmark::State& state)
{
    BenchSession& bench = benchSession();
    static qv::services::OpenDocument* open = bench.openCopy(*qv::bench::exportBookDocument());
    if (!open) {
        state.SkipWithError("the book did not open");
        return;
    }
    const auto data = open->document()->data();
    const qv::core::Id story = data->object(data->objectsOnPage(data->pages.constFirst().id).constFirst())->story;
    qv::ui::ParagraphStylesPanel panel;
    panel.attach(bench.context);
    QAction* newStyle = panel.findChild<QAction*>(QStringLiteral("panels.paragraphStyles.newStyle"));
    open->selection()->setText(story, 0, data->story(story)->length());
    const qsizetype styles = data->paragraphStyles.size();
    for (auto _ : state) {
        newStyle->trigger();
        state.PauseTiming();
        const bool made = open->document()->data()->paragraphStyles.size() == styles + 1;
        open->document()->undo();
        state.ResumeTiming();
        if (!made) {
            state.SkipWithError("no style was made");
            break;
        }
    }
    state.counters["characters"] = double(data->story(story)->length());
}
BENCHMARK(BM_NewParagraphStyleOverTheBook)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication<QApplication>(
        argc, argv,
        // Before the font registry first lists the fonts.
        [](QApplication&) { qv::test::installSyntheticFont(kLargeFamily, largeFontCodes()); },
        [] {
            manyStylesSlot().reset();
            benchSessionSlot().reset();
        });
}
