// The panels a designer reviews a document with, at their largest: the Links panel over 1 000
// placed images after one frame moves, the Info panel on each keystroke in the 200-page book, the
// Preflight tree of 10 000 findings, and every document panel's refresh after one selection
// change in the book.
//
// The yardstick: each within one 16 ms frame; a keystroke with the Info panel open within 2 ms.

#include "DocumentBuilder.h"
#include "ExportBook.h"
#include "GuiBenchmarkMain.h"

#include "io/placing/ImagePlacement.h"
#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/format/DocumentFile.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "services/layout/LayoutService.h"
#include "services/preflight/PreflightService.h"
#include "services/settings/Preferences.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "ui/contracts/IPanel.h"
#include "ui/contracts/ShellContext.h"
#include "ui/panels/base/PanelBase.h"
#include "ui/panels/document/InfoPanel.h"
#include "ui/panels/document/LinksPanel.h"
#include "ui/panels/document/PreflightPanel.h"
#include "ui/panels/registry/PanelRegistry.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QThread>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using qv::core::Id;

// Times what panels cost when the document or selection changes under them, with every benchmark
// using the one Session of benchRoot. The links and preflight cases build documents of their own
// and close them after the timed loop. The other two share the book that openBook opens once, so
// the typing case undoes its insertions while the timer is stopped. The preflight check and the
// book's layout are waited for before the loops that depend on them. No timed loop pumps events
// itself, so work left to the event loop is not waited for.
constexpr int kImages = 1000;
constexpr int kImagePages = 50;
constexpr int kFindingsPerRule = 500;
constexpr int kFindingPages = 200;
constexpr int kTypedCharacters = 100;
constexpr int kPreflightWaitMs = 120000;

/// A Session over a settings folder of its own.
struct BenchRoot
{
    BenchRoot()
    {
        // Set before the Session is made, so the variable is already in place when its constructor
        // runs.
        qputenv("SELLEVON_SETTINGS_DIR", QFile::encodeName(root.filePath(QStringLiteral("settings"))));
        session = std::make_unique<qv::services::Session>();
        context.session = session.get();
    }
    // Null when the Session cannot make the document. The benchmarks hand the pointer back through
    // closeDocument.
    qv::services::OpenDocument* newDocument(int pages)
    {
        qv::services::NewDocumentSpec spec;
        spec.pages = pages;
        qv::services::OpenDocument* open = nullptr;
        return session->newDocument(spec, &open).ok ? open : nullptr;
    }
    /// Frames linked to `count` files (written when `write`), spread over the document's pages.
    QList<Id> addImageFrames(qv::services::OpenDocument* open, int count, bool write)
    {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QList<Id> frames;
        DocumentBuilder builder(*open->document());
        builder.build([&](qv::model::Draft& draft) {
            for (int i = 0; i < count; ++i) {
                const QString path = root.filePath(QStringLiteral("image-%1.png").arg(i));
                if (write)
                    image.save(path, "PNG");
                qv::model::PageObject frame
                    = qv::model::makeRectObject(qv::model::ObjectKind::graphicFrame, QRectF(0, 0, 20, 20));
                // Pages are dealt in turn: 1000 frames on 50 pages give 20 a page, while 500 on
                // 200 pages give three to each of the first 100 and two to the rest.
                frame.page = draft.data.pages.at(i % draft.data.pages.size()).id;
                // Made after the save above, so that with `write` set the file is there when its
                // link is built.
                frame.image.link = qv::io::imageLinkForFile(path, QString());
                // Both sizes are stated by hand and must follow the 16 x 16 image above if that
                // changes.
                frame.image.naturalSize = QSizeF(16, 16);
                frame.image.pixelSize = QSize(16, 16);
                frames.append(DocumentBuilder::addObjectInDraft(draft, frame));
            }
        });
        return frames;
    }

    // Declared first and so destroyed last: the folder outlives the Session that works in it, and
    // the Session outlives the context that points to it.
    QTemporaryDir root;
    std::unique_ptr<qv::services::Session> session;
    qv::ui::ShellContext context;
};

/// Runs the event loop until `done` holds or `msecs` have passed; whether it holds.
template<typename Done> bool waitFor(Done done, int msecs)
{
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // limit of 0 and without handling an event. Events are handled for up to 10 ms a round; the
    // short sleep keeps the loop from spinning when none are pending. The wait can therefore
    // overrun the limit a little.
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > msecs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

BenchRoot& benchRoot()
{
    // Made on first use, from inside a benchmark and not during static initialisation. The library
    // may call a benchmark function several times to settle its iteration count, and all those
    // calls share this one.
    static BenchRoot made;
    return made;
}

void BM_LinksAfterMovingOneFrame(benchmark::State& state)
{
    BenchRoot& root = benchRoot();
    qv::services::OpenDocument* open = root.newDocument(kImagePages);
    const QList<Id> frames = root.addImageFrames(open, kImages, true);
    qv::ui::LinksPanel panel;
    panel.attach(root.context);
    panel.widget()->resize(300, 700);
    panel.widget()->show();
    // Argument 0: no panel follows the document, the edit alone to set against.
    if (state.range(0) == 0)
        panel.bindDocument(nullptr);
    // The counter already includes the rows filled during setup; subtracting this leaves those
    // filled in the timed loop.
    const quint64 filled = panel.filledRows();
    double step = 1;
    for (auto _ : state) {
        // The step alternates between +1 and -1, so every iteration is a real move and the frame
        // never drifts more than one unit from its start.
        open->document()->moveObjects({ frames.at(kImages / 2) }, QPointF(step, 0));
        step = -step;
    }
    state.counters["rows"] = double(panel.list()->topLevelItemCount());
    state.counters["filled"] = double(panel.filledRows() - filled);
    root.session->closeDocument(open, {});
}
BENCHMARK(BM_LinksAfterMovingOneFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PreflightTreeOfTheMostFindings(benchmark::State& state)
{
    BenchRoot& root = benchRoot();
    qv::services::OpenDocument* open = root.newDocument(kFindingPages);
    // The check keeps 500 findings a rule: missing links, and shapes beside the pages with a
    // hairline and transparency, 2 000 findings over 200 pages.
    root.addImageFrames(open, kFindingsPerRule, false);
    DocumentBuilder builder(*open->document());
    builder.build([&](qv::model::Draft& draft) {
        for (int i = 0; i < kFindingsPerRule; ++i) {
            // Each shape is meant to break three rules at once: its place left of the page, the
            // 0.1 stroke and the 50 opacity. With the 500 frames that makes 500 + 3 x 500 = 2000.
            // The vertical position repeats every 40 shapes: i = 47 gives 10 + 7 x 12 = 94.
            qv::model::PageObject shape
                = qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(-200, 10 + i % 40 * 12, 10, 10));
            shape.page = draft.data.pages.at(i % draft.data.pages.size()).id;
            shape.transform = QTransform::fromTranslate(0, 0);
            qv::model::Paint stroke;
            stroke.swatch = 3;
            shape.props.stroke = stroke;
            shape.props.strokeWeight = 0.1;
            shape.props.opacity = 50;
            DocumentBuilder::addObjectInDraft(draft, shape);
        }
    });
    qv::services::PreflightService* preflight = open->preflightService();
    qv::services::PreflightProfile profile;
    profile.name = QStringLiteral("Bench");
    for (const int rule : { qv::services::kMissingLinkRule, qv::services::kOffPageRule,
             qv::services::kHairlineRule, qv::services::kTransparencyRule })
        profile.rules[rule] = { true, qv::services::PreflightSeverity::Warning };
    preflight->setProfile(profile);
    preflight->setCheckDelay(0);
    preflight->setEnabled(true);
    preflight->checkNowIfPending();
    // Both conditions are needed: not checking could also hold before a check has begun, when the
    // results are still out of date.
    if (!waitFor([preflight] { return !preflight->isChecking() && preflight->isUpToDate(); }, kPreflightWaitMs)) {
        state.SkipWithError("the check did not finish");
        return;
    }
    // Created once the check is over, so the loop times the panel alone. The grouping is written
    // for both arguments because the shared Session would otherwise keep the previous run's
    // choice.
    qv::ui::PreflightPanel panel;
    panel.attach(root.context);
    // Argument 1: by page; 0: by category and rule.
    root.session->preferences()->setValue(
        QStringLiteral("panels/preflight/grouping"), state.range(0) ? QStringLiteral("page") : QStringLiteral("category"));
    for (auto _ : state)
        panel.bindDocument(open);
    state.counters["findings"] = double(preflight->warningCount() + preflight->errorCount());
    root.session->closeDocument(open, {});
}
BENCHMARK(BM_PreflightTreeOfTheMostFindings)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// The book open in the bench Session.
qv::services::OpenDocument* openBook()
{
    // The initialiser runs once, so a failure is remembered as null and not retried. Opening is
    // attempted only if saving succeeded. Both returns must have the same pointer type for the
    // lambda's return type to be deduced, hence the cast on null.
    static qv::services::OpenDocument* open = [] {
        BenchRoot& root = benchRoot();
        const QString path = root.root.filePath(QStringLiteral("book.qvlay"));
        qv::services::OpenDocument* opened = nullptr;
        if (!qv::model::saveDocumentFile(*qv::bench::exportBookDocument()->data(), path)
            || !root.session->openDocument(path, &opened).ok)
            return static_cast<qv::services::OpenDocument*>(nullptr);
        return opened;
    }();
    return open;
}

void BM_InfoPerKeystrokeInTheBook(benchmark::State& state)
{
    qv::services::OpenDocument* open = openBook();
    if (!open) {
        state.SkipWithError("the book did not open");
        return;
    }
    // Keeps the first layout of the whole book out of the timed keystrokes.
    open->layoutService()->waitForCompletion(kPreflightWaitMs);
    qv::ui::InfoPanel panel;
    panel.attach(benchRoot().context);
    if (state.range(0) == 0)
        panel.bindDocument(nullptr);
    qv::model::Document* document = open->document();
    const auto data = document->data();
    // Relies on the first page holding an object and on that object being a frame whose story has
    // at least 2000 characters, since typing starts there.
    const Id frame = data->objectsOnPage(data->pages.constFirst().id).constFirst();
    const Id story = data->object(frame)->story;
    const int length = data->story(story)->length();
    const int position = 2000;
    for (auto _ : state) {
        for (int i = 0; i < kTypedCharacters; ++i) {
            // The empty selection acts as the caret and moves on with each insertion, from 2000 to
            // 2099. One iteration is 100 keystrokes, so 2 ms a key corresponds to 200 ms in the
            // reported time.
            open->selection()->setText(story, position + i, position + i);
            document->insertText(story, position + i, QStringLiteral("x"), true, std::nullopt);
        }
        state.PauseTiming();
        // Undoes until the story has its starting length, without assuming how many undo steps the
        // typing made. The second condition ends the loop when nothing is left to undo.
        while (document->data()->story(story)->length() > length && document->undo()) {
        }
        state.ResumeTiming();
    }
    state.counters["keys"] = benchmark::Counter(double(kTypedCharacters), benchmark::Counter::kIsIterationInvariant);
    state.counters["plainCounts"] = double(panel.plainTextCounts());
}
BENCHMARK(BM_InfoPerKeystrokeInTheBook)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AllPanelsAfterOneSelectionChange(benchmark::State& state)
{
    qv::services::OpenDocument* open = openBook();
    if (!open) {
        state.SkipWithError("the book did not open");
        return;
    }
    QObject owner;
    const QList<qv::ui::IPanel*> panels = qv::ui::createPanels(&owner);
    for (qv::ui::IPanel* panel : panels)
        panel->attach(benchRoot().context);
    const auto data = open->document()->data();
    // Needs an object on each of the first two pages. Alternating between them makes every
    // iteration a real change of selection, not a repeat of the current one.
    const Id first = data->objectsOnPage(data->pages.at(0).id).constFirst();
    const Id second = data->objectsOnPage(data->pages.at(1).id).constFirst();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        open->selection()->setObjects({ flip ? first : second });
    }
    state.counters["panels"] = double(panels.size());
}
BENCHMARK(BM_AllPanelsAfterOneSelectionChange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The panels are widgets, which need a QApplication.
    return qv::bench::runWithGuiApplication<QApplication>(argc, argv);
}
