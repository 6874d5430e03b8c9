// Opening a document while the window goes on answering: its file is read on a thread of its own
// (held there by the test, as a large or hostile file would keep it), the status bar shows the
// opening as a task that a click cancels, and the document arrives once read.

#include "ReadGate.h"
#include "ShellFixture.h"

#include "ui/widgets/containers/TaskProgressWidget.h"
#include "ui/widgets/containers/ToastOverlay.h"

#include <QPushButton>
#include <QToolButton>

namespace {

class OpeningTest : public qv::test::ShellTest
{
protected:
    OpeningTest()
    {
        window->openReadHook = gate.hook();
        window->show();
    }
    ~OpeningTest() override
    {
        // No read may still wait on the gate when the window goes.
        gate.releaseAll();
        window.reset();
    }

    qv::ui::TaskProgressWidget* tasks() const
    {
        return window->findChild<qv::ui::TaskProgressWidget*>(QStringLiteral("shell.tasks"));
    }
    /// The task list's summary line, which names a single task.
    QString taskSummary() const
    {
        for (const QToolButton* button : tasks()->findChildren<QToolButton*>()) {
            if (button->accessibleName() == QStringLiteral("Background tasks"))
                return button->text();
        }
        return {};
    }
    /// The task list's own cancel button, shown for a single task.
    QToolButton* taskCancel() const
    {
        for (QToolButton* button : tasks()->findChildren<QToolButton*>()) {
            if (button->accessibleName() == QStringLiteral("Cancel task"))
                return button;
        }
        return nullptr;
    }
    /// Asks the window to open `path`, whose read is held, and waits until the read has begun.
    bool openHeld(const QString& path)
    {
        gate.hold(path);
        return window->openFile(path) && QTest::qWaitFor([&] { return gate.entered(path); }, qv::test::kShellWaitMs);
    }

    qv::test::ReadGate gate;
};

TEST_F(OpeningTest, TheWindowAnswersAndShowsTheOpeningWhileTheFileIsRead)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QString path = writeDocumentFile(QStringLiteral("Annual Report.qvlay"));
    ASSERT_TRUE(openHeld(path));
    EXPECT_TRUE(session()->documents().isEmpty());
    EXPECT_TRUE(window->isOpening());
    EXPECT_TRUE(tasks()->isVisible());
    EXPECT_EQ(taskSummary(), QStringLiteral("Opening \"Annual Report.qvlay\""));

    // A click on the start page is answered meanwhile: File > Open asks for another file.
    auto* openButton = window->findChild<QPushButton*>(QStringLiteral("startPage.open"));
    ASSERT_NE(openButton, nullptr);
    QTest::mouseClick(openButton, Qt::LeftButton);
    ASSERT_EQ(fileRequests.size(), 1);
    EXPECT_EQ(fileRequests.constFirst().id, QStringLiteral("openDocument"));
    // So is a second open of the same file: it is not read twice.
    EXPECT_TRUE(window->openFile(path));
    EXPECT_EQ(tasks()->taskIds().size(), 1);

    gate.release(path);
    ASSERT_TRUE(settleOpening());
    ASSERT_EQ(session()->documents().size(), 1);
    EXPECT_EQ(window->activeDocument()->filePath(), path);
    EXPECT_TRUE(tasks()->taskIds().isEmpty());
    EXPECT_FALSE(tasks()->isVisible());
}

TEST_F(OpeningTest, ACancelledOpenOrOneTheWindowClosesOnNeverOpens)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QString cancelled = writeDocumentFile(QStringLiteral("cancelled.qvlay"));
    const QString next = writeDocumentFile(QStringLiteral("next.qvlay"));
    ASSERT_TRUE(openHeld(cancelled));
    QToolButton* cancel = taskCancel();
    ASSERT_TRUE(cancel && cancel->isVisible());
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(window->isOpening());
    EXPECT_TRUE(tasks()->taskIds().isEmpty());

    // The next open does not wait for the cancelled one, which never arrives: once two later
    // reads hold both reading threads, its read has ended and was posted back.
    ASSERT_NE(open(next), nullptr);
    gate.release(cancelled);
    const QString later1 = writeDocumentFile(QStringLiteral("later-1.qvlay"));
    const QString later2 = writeDocumentFile(QStringLiteral("later-2.qvlay"));
    ASSERT_TRUE(openHeld(later1) && openHeld(later2));
    QCoreApplication::processEvents();
    gate.release(later1);
    gate.release(later2);
    ASSERT_TRUE(settleOpening());
    QStringList opened;
    for (const qv::services::OpenDocument* document : session()->documents())
        opened.append(document->filePath());
    EXPECT_EQ(opened, QStringList({ next, later1, later2 }));

    // Closing the window drops what it is still opening, and what was to follow it: a picture
    // dropped with the document is not placed, nor does a hint say where it could go.
    const QString closedOn = writeDocumentFile(QStringLiteral("closed-on.qvlay"));
    const QString picture = filePath(QStringLiteral("picture.png"));
    qv::test::putFile(picture, "not really a picture");
    gate.hold(closedOn);
    window->handleDroppedFiles({ picture, closedOn });
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.entered(closedOn); }, qv::test::kShellWaitMs));
    window->close();
    EXPECT_TRUE(window->isClosing());
    EXPECT_FALSE(window->isOpening());
    for (const qv::ui::ToastOverlay* toast : window->findChildren<qv::ui::ToastOverlay*>())
        EXPECT_EQ(toast->message(), QString());
}

} // namespace
