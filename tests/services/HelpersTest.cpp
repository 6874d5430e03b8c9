#include "services/EventWait.h"
#include "services/PostBack.h"
#include "services/UndoMacro.h"

#include "ModelFixtures.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace qv::services;

/// A document with one page and a rectangle to move about.
struct MacroDocument
{
    MacroDocument()
        : document(makePagedDocument(1))
    {
        shape = document->addObject(
            qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(0, 0, 10, 10)),
            pageAt(*document, 0), true);
    }
    QRectF rect() const { return document->data()->object(shape)->rect; }
    bool grow(double width) { return document->resizeObject(shape, QRectF(0, 0, width, 10)); }

    std::unique_ptr<qv::model::Document> document;
    qv::core::Id shape = 0;
};

TEST(UndoMacro, TheEditsOfAnOperationBecomeOneStep)
{
    MacroDocument doc;
    const int steps = doc.document->undoIndex();
    {
        UndoMacro macro(*doc.document, QStringLiteral("Grow Twice"));
        doc.grow(20);
        doc.grow(30);
        EXPECT_TRUE(macro.finish(OpResult::success()).ok);
    }
    EXPECT_EQ(doc.document->undoIndex(), steps + 1);
    EXPECT_EQ(doc.document->undoText(), QStringLiteral("Grow Twice"));
    EXPECT_EQ(doc.rect().width(), 30);
}

TEST(UndoMacro, AFailureCancelsItsOwnMacroButOnlyClosesItsLevelInsideTheCallers)
{
    MacroDocument doc;
    const int steps = doc.document->undoIndex();
    {
        UndoMacro macro(*doc.document, QStringLiteral("Grow"));
        doc.grow(20);
        EXPECT_FALSE(macro.finish(OpResult::failure(QStringLiteral("no"))).ok);
    }
    EXPECT_EQ(doc.rect().width(), 10);
    EXPECT_EQ(doc.document->undoIndex(), steps);
    EXPECT_FALSE(doc.document->isInMacro());

    // Leaving the scope without a verdict cancels too.
    {
        UndoMacro macro(*doc.document, QStringLiteral("Grow"));
        doc.grow(25);
    }
    EXPECT_EQ(doc.rect().width(), 10);

    // Inside a caller's macro the caller's edits and level stay; the caller decides.
    doc.document->beginMacro(QStringLiteral("Outer"), UndoMacro::kDeferred);
    doc.grow(15);
    {
        UndoMacro inner(*doc.document, QStringLiteral("Inner"));
        EXPECT_TRUE(inner.isNested());
        doc.grow(40);
        inner.cancel();
    }
    EXPECT_TRUE(doc.document->isInMacro());
    EXPECT_EQ(doc.rect().width(), 40);
    doc.document->endMacro();
    EXPECT_EQ(doc.document->undoText(), QStringLiteral("Outer"));
    EXPECT_EQ(doc.document->undoIndex(), steps + 1);
}

/// A QObject that can be deleted before a call posted for it arrives.
class Receiver : public QObject
{
public:
    QList<Qt::HANDLE> calls;
};

TEST(PostBack, AResultFromAWorkerArrivesOnTheGuiThreadOrNotAtAll)
{
    auto kept = std::make_unique<Receiver>();
    auto dropped = std::make_unique<Receiver>();
    const QPointer<Receiver> keptGuard(kept.get());
    const QPointer<Receiver> droppedGuard(dropped.get());
    std::thread worker([&] {
        postBack(keptGuard, [](Receiver& r) { r.calls.append(QThread::currentThreadId()); });
        postBack(droppedGuard, [](Receiver& r) { r.calls.append(QThread::currentThreadId()); });
    });
    worker.join();
    EXPECT_TRUE(kept->calls.isEmpty()) << "queued, not called on the worker";
    dropped.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(kept->calls, QList<Qt::HANDLE>({ QThread::currentThreadId() }));
}

TEST(EventWait, WaitsProcessingEventsUntilDoneOrTheDeadline)
{
    EXPECT_TRUE(waitProcessingEvents(0, [] { return true; }));
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(waitProcessingEvents(0, [] { return false; }));
    EXPECT_FALSE(waitProcessingEvents(3, [] { return false; }));
    EXPECT_LT(timer.elapsed(), 1000);
    // Events flow while waiting: the timer that ends the wait fires.
    bool fired = false;
    QTimer::singleShot(1, [&] { fired = true; });
    EXPECT_TRUE(waitProcessingEvents(-1, [&] { return fired; }));
}

TEST(EventWait, SeesAConditionAnotherThreadChangesWithoutPostingAnything)
{
    // Nothing is posted to the waiting thread: the wait must not sleep until an event that never
    // comes, on a thread with an event loop or on one without.
    const auto waitForFlagSetElsewhere = [] {
        std::atomic<bool> flag = false;
        std::thread setter([&] {
            QThread::msleep(2);
            flag = true;
        });
        const bool seen = waitProcessingEvents(-1, [&] { return flag.load(); });
        setter.join();
        return seen;
    };
    EXPECT_TRUE(waitForFlagSetElsewhere());
    bool seenWithoutEventLoop = false;
    std::thread plain([&] { seenWithoutEventLoop = waitForFlagSetElsewhere(); });
    plain.join();
    EXPECT_TRUE(seenWithoutEventLoop);
}

} // namespace
