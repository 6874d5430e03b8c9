/*
 * Tests LayoutService, which keeps a view of a document's layout current. A change in the document
 * normally leads to a short engine update on the thread of the edit, a worker then resumes the
 * engine until the layout is complete, and its results come back as events. Most tests use a
 * scripted engine whose slices, failures and resize requests are set through a shared
 * EngineScript, which also records the calls it gets. The others compose real text, often with a
 * starved engine that leaves much to the worker. A final state is therefore judged after settle()
 * or a wait, and an intermediate one before any events are processed.
 */
#include "ScriptedLayoutEngine.h"
#include "ServicesFixture.h"

#include "../text/ComposeFixture.h"

#include "model/document/Document.h"
#include "services/EventWait.h"
#include "services/layout/LayoutService.h"
#include "text/results/FrameLayout.h"
#include "text/results/LayoutSnapshot.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>

#include <utility>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace qv::services;
using qv::core::Id;

/// Longest a test waits for the worker; never reached when the layout finishes.
constexpr int kLayoutWaitMs = 20000;

/// Processes events until the worker has gone quiet: complete, and no result left to deliver.
void settle(LayoutService& service)
{
    // A failed ASSERT leaves settle() but not the test that called it: the failure is recorded and
    // the test goes on.
    ASSERT_TRUE(service.waitForCompletion(kLayoutWaitMs));
    // Completion can be reached while results are still queued as events. A few short rounds let
    // them in, so that a signal which comes too late is seen as well.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
}

/// A document with one text frame on its single page, laid out by a service over a scripted engine.
class ScriptedServiceTest : public ::testing::Test
{
protected:
    ScriptedServiceTest()
        : fixture(1)
    {
        story = fixture.addStory(QStringLiteral("Text"));
        // The height of 100 is the size from which the auto-size tests start.
        frame = fixture.addFrame(story, QRectF(10, 10, 100, 100));
    }

    /// Starts the service; its signals go to `log` as "layout <complete>", "completed", "overset".
    void startService(const LayoutService::Start& start = LayoutService::Start())
    {
        // The engine shares the script with the test, so both see the same switches and records. A
        // second call builds the new service before the assignment destroys the old one.
        service = std::make_unique<LayoutService>(
            &document(), std::make_unique<qv::test::ScriptedEngine>(script), nullptr, start);
        // Connected after the construction, so what the service may emit while it is being built
        // does not reach the log.
        QObject::connect(service.get(), &LayoutService::layoutChanged,
            [this](const QList<Id>&, const QList<FrameKey>&, bool complete) {
                log.add(complete ? QStringLiteral("layout true") : QStringLiteral("layout false"));
                // Read inside the slot, because the view must already be the announced one when
                // the signal goes out.
                revisionsSeen.append(service->view()->revision());
            });
        QObject::connect(
            service.get(), &LayoutService::completed, [this] { log.add(QStringLiteral("completed")); });
        QObject::connect(
            service.get(), &LayoutService::oversetChanged, [this] { log.add(QStringLiteral("overset")); });
    }

    qv::model::Document& document() { return *fixture.document; }
    QRectF frameRect() { return document().data()->object(frame)->rect; }
    /// A small edit of the user's.
    void edit(const QString& text = QStringLiteral("x"))
    {
        document().insertText(story, 0, text, false, std::nullopt);
    }
    void setSlices(int slices)
    {
        // The worker may be using the script at this moment, hence the lock.
        const std::lock_guard lock(script->mutex);
        script->slicesPerRequest = slices;
    }

    qv::test::ComposeFixture fixture;
    Id story = 0;
    Id frame = 0;
    // Kept by the test as well as by the engine, so its records can still be read after the
    // service is gone.
    std::shared_ptr<qv::test::EngineScript> script = std::make_shared<qv::test::EngineScript>();
    qv::test::SignalLog log;
    QList<quint64> revisionsSeen;
    // Declared last and so destroyed first: the worker has stopped before the log, the script and
    // the document go.
    std::unique_ptr<LayoutService> service;
};

TEST_F(ScriptedServiceTest, ALongLayoutIsPublishedSliceBySliceAndCompletedOnce)
{
    startService();
    EXPECT_TRUE(service->isComplete());
    // Set after the start, which was complete at once, so the edit is the one request that needs
    // three slices.
    setSlices(3);
    edit();
    EXPECT_FALSE(service->isComplete());
    // With no time to wait, the call just tells whether the layout is complete now.
    EXPECT_FALSE(service->waitForCompletion(0));
    settle(*service);
    EXPECT_TRUE(service->isComplete());
    // The edit's own update gives one partial view, the worker's first two slices give two more,
    // and the third slice completes the layout.
    EXPECT_EQ(log.take(),
        QStringList({ "layout false", "layout false", "layout false", "layout true", "completed" }));
    EXPECT_EQ(service->view()->revision(), document().revision());
    EXPECT_TRUE(service->waitForCompletion(0));
}

TEST_F(ScriptedServiceTest, AOneShotWaitFinishesTheLayoutInOneRunAndLaterWaitsGoInSlices)
{
    startService();
    script->hold = true; // slices with a budget stay incomplete
    edit();
    // The hold keeps slices with a budget unfinished, so nothing but a run without a limit can end
    // this wait.
    EXPECT_TRUE(service->finishInOneRun(kLayoutWaitMs));
    EXPECT_TRUE(service->isComplete());
    QList<int> budgets;
    {
        const std::lock_guard lock(script->mutex);
        // Takes the record and empties it, so that the second half of the test sees its own slices
        // alone.
        budgets = std::exchange(script->resumeBudgets, {});
    }
    ASSERT_FALSE(budgets.isEmpty());
    // Slices with a budget may have run before the wait asked for the whole. Their number is left
    // open, but the unlimited run must come last and just once.
    EXPECT_EQ(budgets.constLast(), LayoutService::kWholeRun);
    EXPECT_EQ(budgets.count(LayoutService::kWholeRun), 1);

    // Once that wait is over, the worker goes back to slices, between which edits come in.
    while (script->sliceEntered.tryAcquire()) { }
    edit();
    // Two entries since the semaphore was drained: the worker has come back for another slice with
    // the layout still unfinished.
    script->sliceEntered.acquire(2);
    EXPECT_FALSE(service->isComplete());
    {
        const std::lock_guard lock(script->mutex);
        ASSERT_FALSE(script->resumeBudgets.isEmpty());
        EXPECT_FALSE(script->resumeBudgets.contains(LayoutService::kWholeRun));
    }
    // Without this no slice would complete the layout, and settle() would run into its time limit.
    script->hold = false;
    settle(*service);
}

TEST_F(ScriptedServiceTest, InWholeRunsTheWorkerLaysTheDocumentOutInOneRunAndEditsAreComposedAsEver)
{
    LayoutService::Start start;
    start.pace = LayoutService::Pace::wholeRuns;
    start.documentName = QStringLiteral("Book");
    setSlices(3); // what a budget would leave unfinished
    startService(start);
    // Nothing was composed on this thread: the view waits for the worker's result.
    EXPECT_FALSE(service->isComplete());
    // The service was started with this name, so setting it again must cause no second update; the
    // count below stays at 1.
    service->setDocumentName(QStringLiteral("Book"));
    settle(*service);
    {
        const std::lock_guard lock(script->mutex);
        EXPECT_EQ(script->updates, 1);
        EXPECT_FALSE(script->lastUpdateOnGuiThread);
        EXPECT_FALSE(script->lastHadChanges);
        EXPECT_EQ(script->lastOptions.budgetMs, LayoutService::kWholeRun);
        EXPECT_EQ(script->lastOptions.documentName, QStringLiteral("Book"));
        // One resume is enough although the script asks for three slices, since those apply to
        // runs with a budget.
        EXPECT_EQ(std::exchange(script->resumeBudgets, {}), QList<int>({ LayoutService::kWholeRun }));
    }
    // No partial view comes first: the first layout announced is the finished one.
    EXPECT_EQ(log.take(), QStringList({ "layout true", "completed" }));
    EXPECT_EQ(service->view()->revision(), document().revision());

    // An edit is composed on this thread within the update budget, its change known; the worker
    // finishes it in one run.
    edit();
    {
        const std::lock_guard lock(script->mutex);
        EXPECT_TRUE(script->lastUpdateOnGuiThread);
        EXPECT_TRUE(script->lastHadChanges);
        EXPECT_EQ(script->lastOptions.budgetMs, LayoutService::kUpdateBudgetMs);
    }
    EXPECT_FALSE(service->isComplete());
    settle(*service);
    EXPECT_EQ(service->view()->revision(), document().revision());
    // Held until the test ends, so nothing that waits for the worker may be added after it.
    const std::lock_guard lock(script->mutex);
    // The record was emptied above, so this one entry belongs to the edit.
    EXPECT_EQ(script->resumeBudgets, QList<int>({ LayoutService::kWholeRun }));
}

TEST_F(ScriptedServiceTest, AResultOfASupersededRequestNeverReplacesTheView)
{
    // Set before the start, so that the very first request leaves a slice to the worker.
    setSlices(1);
    startService();
    const quint64 first = document().revision();
    // The worker is in the slice of the first request when the edit makes a new one.
    script->sliceEntered.acquire();
    edit();
    const quint64 edited = document().revision();
    ASSERT_NE(first, edited);
    settle(*service);
    EXPECT_EQ(service->view()->revision(), edited);
    // Goes through all the views announced, not just the last, because a stale one might have been
    // shown for a moment.
    for (const quint64 revision : std::as_const(revisionsSeen))
        EXPECT_EQ(revision, edited) << "a stale result became the view";
    // One slice for the replaced request and at least one for the edit.
    EXPECT_GE(script->resumes.load(), 2);
}

// A user's edit composes the pages shown and hands the rest to the worker at once; the start and
// a new set of pages shown keep the whole budget, which lays out ahead of where the user goes next.
TEST_F(ScriptedServiceTest, AUsersEditAsksForThePagesShownFirstAndAScrollForTheWholeBudget)
{
    startService();
    EXPECT_FALSE(script->lastOptions.visibleFirst);
    // Keeps the layout unfinished after the edit, as a new set of visible pages causes another
    // update only then.
    script->hold = true;
    edit();
    EXPECT_TRUE(script->lastHadChanges);
    EXPECT_TRUE(script->lastOptions.visibleFirst);
    service->setVisiblePages({ 0, 1 });
    EXPECT_FALSE(script->lastHadChanges);
    EXPECT_FALSE(script->lastOptions.visibleFirst);
    script->hold = false;
    settle(*service);
}

TEST_F(ScriptedServiceTest, VisiblePagesRecomposeOnlyAnUnfinishedLayoutAndTheNameAlways)
{
    startService();
    // The start makes updates of its own, so the test counts from here.
    const int afterStart = script->updates;
    service->setVisiblePages({ 0 });
    service->setVisiblePages({ 0 });
    // The layout is complete, so the new pages are remembered without composing anything.
    EXPECT_EQ(script->updates, afterStart);
    EXPECT_EQ(service->visiblePages(), QList<int>({ 0 }));

    script->hold = true;
    edit();
    service->setVisiblePages({ 0, 1 });
    service->setVisiblePages({ 0, 1 });
    // One update for the edit and one for the new pages; the second call names the same pages and
    // adds none.
    EXPECT_EQ(script->updates, afterStart + 2);
    EXPECT_EQ(script->lastOptions.visiblePages, QList<int>({ 0, 1 }));
    // New visible pages change nothing in the document, so the engine must not be told of a
    // change.
    EXPECT_FALSE(script->lastHadChanges);
    EXPECT_EQ(script->lastOptions.budgetMs, LayoutService::kUpdateBudgetMs);

    service->setDocumentName(QStringLiteral("Brochure"));
    service->setDocumentName(QStringLiteral("Brochure"));
    // The new name costs a third update, and repeating it costs none.
    EXPECT_EQ(script->updates, afterStart + 3);
    EXPECT_EQ(script->lastOptions.documentName, QStringLiteral("Brochure"));
    script->hold = false;
    settle(*service);
}

TEST_F(ScriptedServiceTest, AnEditPutsTheMainStoriesItTouchedFirstAndAResetStartsOver)
{
    startService();
    const Id note = document().insertFootnote(story, 2);
    ASSERT_NE(note, Id(0));
    document().insertText(note, 0, QStringLiteral("A note."), false, std::nullopt);
    EXPECT_TRUE(script->lastHadChanges);
    // The text went into the note, but priority goes to the main story that holds the note.
    EXPECT_EQ(script->lastOptions.priorityStories, QList<Id>({ story }));

    const int resets = script->resets;
    // Resets the document to the data it already has, so the effects below come from the reset
    // itself and not from new content.
    document().reset(*document().data());
    EXPECT_EQ(script->resets, resets + 1);
    EXPECT_FALSE(script->lastHadChanges);
    EXPECT_TRUE(script->lastOptions.priorityStories.isEmpty());
}

TEST_F(ScriptedServiceTest, EditsUnderAHoldComposeOnlyWhenTheLayoutIsReadAndAutoSizeWhenTheHoldEnds)
{
    // The frame wants to be 200 points tall, which an edit's auto-sizing gives it.
    script->requests = [this](const qv::model::DocumentData& data) {
        // The height is fixed at 200 and the rest taken from the data being composed, so after one
        // resize the request matches the frame and no further one follows.
        const QRectF rect = data.object(frame)->rect;
        return QList<AutoSizeRequest>({ { { frame, 0 }, QRectF(rect.topLeft(), QSizeF(rect.width(), 200)) } });
    };
    startService();
    // Lets the results of the start arrive before updates are counted.
    settle(*service);
    const auto updates = [this] {
        const std::lock_guard lock(script->mutex);
        return script->updates;
    };
    const int before = updates();
    {
        LayoutHold hold(*service);
        edit();
        edit();
        EXPECT_EQ(updates(), before) << "nothing is composed while nobody reads the layout";
        // A read gets the layout of the document as it is; the auto-sizing waits for the end.
        EXPECT_EQ(service->view()->revision(), document().revision());
        // Two edits, but one update: the read composes them together.
        EXPECT_EQ(updates(), before + 1);
        EXPECT_FALSE(script->lastHadChanges) << "the last change alone would tell the engine too little";
        EXPECT_EQ(frameRect().height(), 100);
        edit();
        // Ends the hold before the scope does. It composes the third edit and then carries out the
        // resize that was put off, so the height is 200 at once.
        EXPECT_TRUE(hold.release());
        EXPECT_EQ(frameRect().height(), 200);
        EXPECT_EQ(service->view()->revision(), document().revision());
    }

    // A hold left without its release leaves what it put off to the next read.
    const int after = updates();
    {
        LayoutHold hold(*service);
        edit();
    }
    // Leaving the scope has composed nothing; the view() call below does it.
    EXPECT_EQ(updates(), after);
    EXPECT_EQ(service->view()->revision(), document().revision());
}

TEST_F(ScriptedServiceTest, ALayoutThatRunsOutOfMemoryFailsItsWaitAndTheNextChangeComposesAfresh)
{
    struct Case
    {
        const char* where;
        // A pointer to member lets one loop set either failure counter of the script.
        std::atomic<int> qv::test::EngineScript::*failing;
    };
    const Case cases[] = { { "in the update after an edit", &qv::test::EngineScript::failingUpdates },
        { "in a slice on the worker", &qv::test::EngineScript::failingResumes } };
    // Leaves a slice to the worker; without one the second case would have no resume that could
    // fail.
    setSlices(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Each case gets a new service over the same script and document.
        startService();
        settle(*service);
        const auto resets = [this] {
            const std::lock_guard lock(script->mutex);
            return script->resets;
        };
        const int before = resets();
        ((*script).*(c.failing)) = 1;
        // This edit uses up the single failure, so the edit further down composes normally.
        edit();
        // A failure on the worker has to reach this thread first, so the wait processes events.
        ASSERT_TRUE(waitProcessingEvents(kLayoutWaitMs, [&] { return service->ranOutOfMemory(); }));
        EXPECT_FALSE(service->waitForCompletion(kLayoutWaitMs)) << "nothing goes on with it";
        EXPECT_FALSE(service->isComplete());
        EXPECT_GT(resets(), before) << "the engine lets go of what it held";

        // A new change gets the layout going again, and the memory flag must be down once it is
        // complete.
        edit();
        settle(*service);
        EXPECT_FALSE(service->ranOutOfMemory());
        EXPECT_EQ(service->view()->revision(), document().revision());
    }
}

TEST_F(ScriptedServiceTest, OversetIsAnnouncedWhenItsStoriesOrCountsChange)
{
    startService();
    const auto setOverset = [&](QHash<Id, int> overset) {
        const std::lock_guard lock(script->mutex);
        script->overset = std::move(overset);
    };
    setOverset({ { 7, 10 }, { 3, 1 } });
    edit();
    // Finds the same stories with the same counts, so it must announce nothing.
    edit();
    setOverset({ { 7, 12 }, { 3, 1 } });
    edit();
    setOverset({});
    edit();
    // Four edits give three signals: overset text appears, the count of one story goes from 10 to
    // 12, and the list becomes empty.
    EXPECT_EQ(log.take().filter(QStringLiteral("overset")), QStringList({ "overset", "overset", "overset" }));
}

TEST_F(ScriptedServiceTest, DestroyingTheServiceEndsAfterTheSliceInProgressAndSaysNothing)
{
    // The layout never completes by itself, so the worker is still busy when the service is
    // destroyed.
    script->hold = true;
    // Makes the slice long enough that the destruction begins while it is under way.
    script->sliceSleepMs = 30;
    startService();
    script->sliceEntered.acquire();
    log.take();
    service.reset();
    // The destructor has to wait for the slice, because the engine it runs on goes with the
    // service.
    EXPECT_TRUE(script->sliceEnded);
    QCoreApplication::processEvents();
    EXPECT_EQ(log.take(), QStringList());
}

// ---- Auto-size ----

TEST_F(ScriptedServiceTest, AutoSizeStopsAfterFourRoundsOfAnEdit)
{
    // The frame always wants to be 10 points taller: each resize would ask for another.
    script->requests = [this](const qv::model::DocumentData& data) {
        const QRectF rect = data.object(frame)->rect;
        return QList<AutoSizeRequest>({ { { frame, 0 }, rect.adjusted(0, 0, 0, 10) } });
    };
    setSlices(1);
    startService();
    const double height = frameRect().height();
    const int steps = document().undoIndex();
    edit();
    settle(*service);
    // Four rounds of 10 points each; the request that still stands after the fourth is left alone.
    EXPECT_EQ(frameRect().height(), height + 40);
    EXPECT_EQ(document().undoIndex(), steps + 1) << "the resizes belong to the edit's step";
    edit();
    settle(*service);
    // Another 40 points: the limit counts rounds per edit and not over the life of the service.
    EXPECT_EQ(frameRect().height(), height + 80) << "a new edit may size again";
}

TEST_F(ScriptedServiceTest, AutoSizeStopsWhenAFrameAsksForASizeItHadBefore)
{
    script->requests = [this](const qv::model::DocumentData& data) {
        const QRectF rect = data.object(frame)->rect;
        // A height of 100 asks for 200 and any other asks for 100, so following the requests would
        // swing for ever.
        return QList<AutoSizeRequest>(
            { { { frame, 0 }, QRectF(rect.topLeft(), QSizeF(100, rect.height() == 100 ? 200 : 100)) } });
    };
    setSlices(1);
    startService();
    edit();
    settle(*service);
    // The resize to 200 is made. The way back leads to 100, a size the frame has had, so sizing
    // stops there.
    EXPECT_EQ(frameRect().height(), 200);
}

TEST_F(ScriptedServiceTest, AutoSizeLeavesFramesThatNeedNoChangeOrAreShownOnAnotherPage)
{
    // Differs from the fixture's page, as the key of a frame that is shown on a page other than
    // its own.
    const Id otherPage = fixture.builder.page(0) + 1000;
    // The script reads this and the page at each request, so a case sets here what the next change
    // will ask for.
    QRectF wanted;
    Id page = 0;
    script->requests = [&](const qv::model::DocumentData&) {
        return QList<AutoSizeRequest>({ { { frame, page }, wanted } });
    };
    // Connected before the service, so that it runs before the service hears of a change.
    bool makeReadOnly = false;
    // The document turns read-only after the edit is in and before the service could resize the
    // frame for it.
    QObject::connect(&document(), &qv::model::Document::changed, [&] {
        if (makeReadOnly)
            document().setReadOnly(true);
    });
    startService();
    const quint64 revision = document().revision();
    const QRectF rect = frameRect();
    struct Case
    {
        const char* name;
        QRectF wanted;
        Id page;
    };
    // No side in the first case moves by more than 0.01, which counts as no change. The last case
    // has zero width, which is no size to give a frame.
    const Case cases[] = {
        { "within 0.01", rect.adjusted(0.005, -0.005, 0.01, 0.004), 0 },
        { "a master frame on a document page", rect.adjusted(0, 0, 0, 50), otherPage },
        { "an empty rectangle", QRectF(rect.topLeft(), QSizeF(0, 50)), 0 },
    };
    for (const Case& c : cases) {
        wanted = c.wanted;
        page = c.page;
        // A rename is a change that makes the service compose and look at the requests without
        // touching the rectangle itself.
        document().renameObject(frame, QString::fromLatin1(c.name));
        EXPECT_EQ(frameRect(), rect) << c.name;
    }
    // Three renames, so three revisions more. A resize to an equal rectangle would go unnoticed
    // above but would show here.
    EXPECT_EQ(document().revision(), revision + std::size(cases)) << "only the renames changed the document";

    // A document that became read-only is never resized.
    wanted = rect.adjusted(0, 0, 0, 50);
    page = 0;
    makeReadOnly = true;
    edit();
    EXPECT_EQ(frameRect(), rect);
}

TEST_F(ScriptedServiceTest, AutoSizeInsideAnOpenMacroJoinsTheMacro)
{
    script->requests = [this](const qv::model::DocumentData& data) {
        const QRectF rect = data.object(frame)->rect;
        // Asks for 150 whatever the present height, so one resize satisfies it.
        return QList<AutoSizeRequest>({ { { frame, 0 }, QRectF(rect.topLeft(), QSizeF(100, 150)) } });
    };
    startService();
    const int steps = document().undoIndex();
    document().beginMacro(QStringLiteral("Operation"), 0);
    edit();
    // The resize does not wait for the macro to end, which is how it comes to lie inside it.
    EXPECT_EQ(frameRect().height(), 150);
    document().endMacro();
    // Edit and resize make one step together, under the label of the macro.
    EXPECT_EQ(document().undoIndex(), steps + 1);
    EXPECT_EQ(document().undoText(), QStringLiteral("Operation"));
    ASSERT_TRUE(service->undo());
    // Undoing that single step takes back the resize along with the edit.
    EXPECT_EQ(frameRect().height(), 100);
}

TEST_F(ScriptedServiceTest, AnAutoSizeStepOfItsOwnIsUndoneAndRedoneWithTheEditBeforeIt)
{
    startService();
    edit();
    const QString editLabel = document().undoText();
    {
        // Builds by hand a separate step under the label of the service's own auto-size steps,
        // which the service has to recognise.
        document().beginMacro(QString::fromLatin1(LayoutService::kAutoSizeLabel), 1);
        document().resizeObject(frame, QRectF(10, 10, 100, 300));
        document().endMacro();
    }
    const int index = document().undoIndex();
    // The label is that of the edit and not of the resize on top of it, since undo() takes back
    // both.
    EXPECT_EQ(service->undoText(), editLabel);
    ASSERT_TRUE(service->undo());
    // One call goes back two steps, the resize and the edit before it, and redo() brings both
    // back.
    EXPECT_EQ(document().undoIndex(), index - 2);
    ASSERT_TRUE(service->redo());
    EXPECT_EQ(document().undoIndex(), index);
    EXPECT_EQ(frameRect().height(), 300);

    // With nothing before it, the step is undone alone and shows its own label.
    auto fresh = makePagedDocument(1);
    const Id shape = fresh->addObject(
        qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(0, 0, 5, 5)), pageAt(*fresh, 0), true);
    // The reset empties the undo history, so the auto-size step made next is the first one there.
    fresh->reset(*fresh->data());
    fresh->beginMacro(QString::fromLatin1(LayoutService::kAutoSizeLabel), 1);
    fresh->resizeObject(shape, QRectF(0, 0, 9, 9));
    fresh->endMacro();
    // The null engine is enough here, as only the undo steps matter.
    LayoutService alone(fresh.get(), makeNullEngine());
    EXPECT_EQ(alone.undoText(), QString::fromLatin1(LayoutService::kAutoSizeLabel));
    EXPECT_TRUE(alone.undo());
    EXPECT_EQ(fresh->undoIndex(), 0);
    // With nothing left to undo, the call reports false.
    EXPECT_FALSE(alone.undo());
}

// ---- With the text composer ----

/// A document whose frames the text engine lays out.
class TextServiceTest : public ::testing::Test
{
protected:
    // The tests create their services as local objects, each with the engine it needs, so the
    // services end before the fixture's document does.
    TextServiceTest()
        : fixture(4)
    { }

    qv::model::Document& document() { return *fixture.document; }
    /// A story in a frame of its own on each of the four pages.
    QList<Id> addStoryOnEachPage()
    {
        QList<Id> stories;
        for (int page = 0; page < 4; ++page) {
            stories.append(fixture.addBodyStory(QStringLiteral("Story on page %1").arg(page), 12));
            fixture.addFrame(stories.last(), QRectF(20, 20, 300, 400), page);
        }
        return stories;
    }

    qv::test::ComposeFixture fixture;
};

TEST_F(TextServiceTest, TypingIntoAnAutoSizingFrameGrowsItWithinTheTypingStep)
{
    qv::model::TextFrameOptions options;
    options.autoSize = qv::model::AutoSize::height;
    const Id story = fixture.addBodyStory(QStringLiteral("Hello"), 12);
    const Id frame = fixture.addFrame(story, QRectF(20, 20, 200, 20), 0, options);
    // Given no engine, the service creates one that composes text.
    LayoutService service(&document());
    ASSERT_TRUE(service.waitForCompletion(kLayoutWaitMs));
    const QRectF before = document().data()->object(frame)->rect;
    const int steps = document().undoIndex();
    const QString words = QStringLiteral(" and a few more words that need more lines than one").repeated(3);
    // Inserts one character per call, as typing does, and lets the calls merge into one step.
    // "Hello" has 5 characters, so character i goes to position 5 + i.
    for (int i = 0; i < words.size(); ++i)
        document().insertText(story, 5 + i, words.mid(i, 1), true, std::nullopt);
    ASSERT_TRUE(service.waitForCompletion(kLayoutWaitMs));
    const QRectF after = document().data()->object(frame)->rect;
    EXPECT_GT(after.height(), before.height() * 2);
    // The characters and the resizes made between them all share one undo step, so no auto-size
    // label appears in the list either.
    EXPECT_EQ(document().undoIndex(), steps + 1);
    EXPECT_FALSE(document().undoLabels().contains(QString::fromLatin1(LayoutService::kAutoSizeLabel)));
    // The view is already that of the frame at its final height, so nothing more is asked for.
    EXPECT_TRUE(service.view()->autoSizeRequests().isEmpty());

    ASSERT_TRUE(service.undo());
    EXPECT_EQ(document().data()->story(story)->plainText(), QStringLiteral("Hello"));
    EXPECT_EQ(document().data()->object(frame)->rect, before);
    ASSERT_TRUE(service.redo());
    EXPECT_EQ(document().data()->object(frame)->rect, after);
}

TEST_F(TextServiceTest, TheWorkerFinishesWhatTheGuiThreadLeftAndTypingNeverShowsAnOlderLayout)
{
    const QList<Id> stories = addStoryOnEachPage();
    // This engine composes one story per run, so the typing below falls into a layout that is
    // still going on.
    LayoutService service(&document(), std::make_unique<qv::test::StarvedTextEngine>());
    qv::test::SignalLog log;
    int mismatches = 0;
    QObject::connect(&service, &LayoutService::layoutChanged,
        [&](const QList<Id>&, const QList<FrameKey>&, bool complete) {
            log.add(complete ? QStringLiteral("complete") : QStringLiteral("partial"));
            // Checked at the moment of each signal, because an older layout might be shown briefly
            // and then be replaced.
            if (service.view()->revision() != document().revision())
                ++mismatches;
        });
    QObject::connect(&service, &LayoutService::completed, [&] { log.add(QStringLiteral("completed")); });
    // Everything is to be composed again, one story per run.
    document().reset(*document().data());
    // Just the run on this thread has been announced: the worker's results need events, and none
    // have been processed yet.
    EXPECT_EQ(log.take(), QStringList({ "partial" }));
    for (int i = 0; i < 10; ++i) {
        document().insertText(stories.first(), 0, QStringLiteral("x"), true, std::nullopt);
        // Lets the worker's results in between the keystrokes, which is where a stale one could
        // slip through.
        QCoreApplication::processEvents();
    }
    settle(service);
    EXPECT_EQ(mismatches, 0);
    // The number of partial results depends on the speed of the worker, so the log is checked for
    // its end alone.
    EXPECT_TRUE(log.take().contains(QStringLiteral("completed")));
    EXPECT_EQ(service.view()->revision(), document().revision());
    for (const Id story : std::as_const(stories))
        EXPECT_TRUE(service.view()->isStoryComposed(story));
    ASSERT_NE(service.documentLayout(), nullptr);
}

TEST_F(TextServiceTest, InWholeRunsAStoryIsComposedAsInSlices)
{
    // Enough paragraphs that the composer shapes and breaks them ahead on other threads.
    QStringList paragraphs;
    for (int i = 0; i < 60; ++i)
        paragraphs.append(QStringLiteral("Paragraph %1 runs on over a few lines of words, ").arg(i).repeated(4));
    const Id story = fixture.addBodyStory(paragraphs.join(QChar(0x2029)), 12);
    const Id frame = fixture.addFrame(story, QRectF(20, 20, 300, 2000), 0);
    LayoutService::Start start;
    start.pace = LayoutService::Pace::wholeRuns;
    // Two services share one document, each with its own engine, so the same text is composed in
    // one go and in slices.
    LayoutService whole(&document(), nullptr, nullptr, start);
    LayoutService sliced(&document(), std::make_unique<qv::test::StarvedTextEngine>());
    settle(whole);
    settle(sliced);
    ASSERT_TRUE(whole.view()->isStoryComposed(story));
    // The page in the key is 0, as in the requests above for a frame on its own page.
    const qv::text::FrameLayout* wholeFrame = whole.documentLayout()->frame({ frame, 0 });
    const qv::text::FrameLayout* slicedFrame = sliced.documentLayout()->frame({ frame, 0 });
    ASSERT_NE(wholeFrame, nullptr);
    ASSERT_NE(slicedFrame, nullptr);
    // There are 60 paragraphs, so more than 60 lines means that at least one has wrapped and that
    // line breaking is compared too.
    EXPECT_GT(wholeFrame->lineCount, 60);
    EXPECT_EQ(wholeFrame->lineCount, slicedFrame->lineCount);
    EXPECT_EQ(wholeFrame->textEnd, slicedFrame->textEnd);
    EXPECT_EQ(wholeFrame->oversetCharacters, slicedFrame->oversetCharacters);
    EXPECT_EQ(wholeFrame->contentBounds, slicedFrame->contentBounds);
}

TEST_F(TextServiceTest, TheProgressOfALongLayoutClimbsPageByPageToTheLastPage)
{
    addStoryOnEachPage();
    LayoutService service(&document(), std::make_unique<qv::test::StarvedTextEngine>());
    settle(service);
    // The first layout is finished, so the progress stands at the last of the four pages.
    EXPECT_EQ(service.progress().page, 4);
    EXPECT_EQ(service.progress().pages, 4);
    QList<int> pages;
    QObject::connect(&service, &LayoutService::layoutChanged, [&] {
        pages.append(service.progress().page);
        EXPECT_EQ(service.progress().pages, 4);
    });
    // Laid out again from nothing, a story (a page) a run.
    document().reset(*document().data());
    settle(service);
    ASSERT_FALSE(pages.isEmpty());
    // The first signal must come before the end, or there would be no climb to observe.
    EXPECT_LT(pages.first(), 4);
    // Equal neighbours are allowed, but the progress must never fall back.
    EXPECT_TRUE(std::is_sorted(pages.begin(), pages.end())) << pages.size();
    EXPECT_EQ(pages.last(), 4);
    // Three different pages at least: one of the four may be passed over, but a leap from the
    // first to the last is not enough.
    EXPECT_GE(QSet<int>(pages.begin(), pages.end()).size(), 3);
}

TEST_F(TextServiceTest, ReleasingTheEditCachesMidLayoutLetsAFreshWorkerFinishAndFollowEdits)
{
    const QList<Id> stories = addStoryOnEachPage();
    LayoutService service(&document(), std::make_unique<qv::test::StarvedTextEngine>());
    document().reset(*document().data());
    // Makes sure that the caches are released while the worker still has stories to compose.
    ASSERT_FALSE(service.isComplete());
    service.releaseEditCaches();
    settle(service);
    for (const Id story : std::as_const(stories))
        EXPECT_TRUE(service.view()->isStoryComposed(story));
    // Released once more with the layout complete: the edit that follows must still be composed
    // without them.
    service.releaseEditCaches();
    document().insertText(stories.first(), 0, QStringLiteral("x"), true, std::nullopt);
    settle(service);
    EXPECT_EQ(service.view()->revision(), document().revision());
}

} // namespace
