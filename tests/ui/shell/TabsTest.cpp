// The document tabs and the start page: a tab per open document with its name and state, the
// start page while none is open, and closing through a tab always one turn of the event loop later.

#include "MenuInspection.h"
#include "ShellFixture.h"
#include "UiTestSupport.h"

#include "services/newdocument/NewDocumentSpec.h"
#include "ui/canvas/frame/CanvasFrame.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/contracts/IPanel.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace {

using qv::test::ShellTest;

// Drives the main window in-process and checks that three views of the open documents agree: the
// tab bar, the session's document list and the window's own document list. Each test creates or
// opens documents through the window, then acts on a tab, a recent entry or the session and reads
// the others back. Opening from the start page and closing from a tab are deferred, so those tests
// check that nothing has changed straight after the click, run the event loop, and check again.
// Tests that send mouse events show the window first, because the click positions come from
// laid-out geometry.
class TabsTest : public ShellTest
{
protected:
    QTabBar* tabs() const { return window->documentTabs(); }
    QWidget* startPage() const { return window->findChild<QWidget*>(QStringLiteral("startPage")); }
    QWidget* documentArea() const { return window->panelById(QStringLiteral("document"))->widget(); }
    QListWidget* recentList() const { return window->findChild<QListWidget*>(QStringLiteral("startPage.recent")); }
    // Relies on creation making the new document the active one. The check is an EXPECT because an
    // ASSERT returns without a value and cannot stand in a function that returns one.
    qv::services::OpenDocument* newUntitled()
    {
        EXPECT_TRUE(window->createDocument(qv::services::NewDocumentSpec()));
        return window->activeDocument();
    }
};

TEST_F(TabsTest, WithoutADocumentTheStartPageStandsAloneInTheCentre)
{
    EXPECT_EQ(tabs()->objectName(), QStringLiteral("shell.documentTabs"));
    // isHidden() reports the widget's own hidden state, so these checks work although the window
    // itself has not been shown; isVisible() would be false for every child here.
    EXPECT_TRUE(tabs()->isHidden());
    EXPECT_TRUE(documentArea()->isHidden());
    EXPECT_NE(qobject_cast<qv::ui::CanvasFrame*>(documentArea()), nullptr);
    EXPECT_EQ(documentArea()->parentWidget(), window->centralWidget());
    EXPECT_FALSE(startPage()->isHidden());
    // Without recent documents neither their list nor its label shows.
    EXPECT_TRUE(recentList()->isHidden());
    EXPECT_TRUE(window->findChild<QLabel*>(QStringLiteral("startPage.recentLabel"))->isHidden());

    qv::services::OpenDocument* document = newUntitled();
    EXPECT_FALSE(tabs()->isHidden());
    EXPECT_FALSE(documentArea()->isHidden());
    EXPECT_TRUE(startPage()->isHidden());
    EXPECT_EQ(window->tabIndexOf(document), 0);
    // Lookups that match nothing have defined answers in both directions: -1 for a null document,
    // null for an index past the last tab.
    EXPECT_EQ(window->tabIndexOf(nullptr), -1);
    EXPECT_EQ(window->documentForTab(0), document);
    EXPECT_EQ(window->documentForTab(1), nullptr);
    EXPECT_EQ(tabs()->tabToolTip(0), QStringLiteral("This document has not been saved yet"));
    ASSERT_TRUE(window->closeDocument());
    EXPECT_TRUE(tabs()->isHidden());
    EXPECT_FALSE(startPage()->isHidden());
}

TEST_F(TabsTest, EveryDocumentOpensFittedTheFirstInAShownWindowIncluded)
{
    window->resize(1440, 900);
    ASSERT_TRUE(qv::ui::test::showAndSettle(window.get()));
    auto* view = window->findChild<qv::ui::CanvasView*>();
    ASSERT_NE(view, nullptr);
    // The zoom each document opened at, against what fitting its spread now gives.
    const auto expectFitted = [view](const char* how) {
        QCoreApplication::processEvents();
        const double opened = view->zoom();
        view->fitSpread();
        EXPECT_NEAR(opened, view->zoom(), 1e-9) << how;
    };
    qv::services::NewDocumentSpec facing;
    facing.pages = 3;
    facing.facingPages = true;
    ASSERT_TRUE(window->createDocument(facing));
    expectFitted("the first, new");
    ASSERT_TRUE(window->createDocument(qv::services::NewDocumentSpec()));
    expectFitted("a second, new");
    // Closing everything brings the start page back, so the file opened next is again a first
    // document, this time in a window already on screen.
    ASSERT_TRUE(window->closeAllDocuments());
    open(writeDocumentFile(QStringLiteral("Opened.qvlay")));
    expectFitted("the first, opened");
}

TEST_F(TabsTest, TheStartPageListsTheTenMostRecentAndOneClickOpensOne)
{
    QStringList paths;
    // Two more files than the list holds, added oldest first, so the newest is "recent 11" and
    // files 0 and 1 must drop out.
    for (int i = 0; i < 12; ++i) {
        paths.append(writeDocumentFile(QStringLiteral("recent %1.qvlay").arg(i)));
        preferences()->addRecentFile(paths.constLast());
    }
    QListWidget* list = recentList();
    ASSERT_EQ(list->count(), 10);
    EXPECT_FALSE(list->isHidden());
    EXPECT_FALSE(window->findChild<QLabel*>(QStringLiteral("startPage.recentLabel"))->isHidden());
    // The row shows the bare name without folder or suffix; the full path travels in the tooltip
    // and in the user role.
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("recent 11"));
    EXPECT_EQ(list->item(0)->toolTip(), QDir::toNativeSeparators(paths.at(11)));
    // Newest first, row r holds file 11 - r, so the last row, 9, holds file 2.
    EXPECT_EQ(list->item(9)->data(Qt::UserRole).toString(), paths.at(2));

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Row 1 rather than row 0, so the test also catches a click that opens the newest file
    // regardless of the row; 11 - 1 gives file 10 below.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_TRUE(session()->documents().isEmpty()) << "the click opens the file once it has returned";
    // Runs the deferred opening request; settleOpening() then waits for the opening itself to
    // finish.
    QCoreApplication::processEvents();
    ASSERT_TRUE(settleOpening());
    ASSERT_EQ(session()->documents().size(), 1);
    EXPECT_EQ(window->activeDocument()->filePath(), paths.at(10));
}

TEST_F(TabsTest, ATabShowsItsNameAsTypedAndMarksUnsavedChanges)
{
    const QString path = writeDocumentFile(QStringLiteral("Tom & Jerry.qvlay"));
    qv::services::OpenDocument* document = open(path);
    ASSERT_NE(document, nullptr);
    // QTabBar takes a single ampersand as a shortcut marker, so the name's own one is doubled to
    // appear as typed.
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("Tom && Jerry"));
    EXPECT_EQ(tabs()->tabToolTip(0), QDir::toNativeSeparators(path));
    edit(document);
    // Unsaved changes append two spaces and a filled circle to the name; saving must take both
    // away again.
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("Tom && Jerry  \u25CF"));
    ASSERT_TRUE(window->saveDocument());
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("Tom && Jerry"));

    const QString renamed = filePath(QStringLiteral("Renamed.qvlay"));
    // The answer the save-as file question receives, so no dialog waits for a user.
    fileAnswers = { renamed };
    ASSERT_TRUE(window->saveDocumentAs());
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("Renamed"));
    EXPECT_EQ(tabs()->tabToolTip(0), QDir::toNativeSeparators(renamed));
}

TEST_F(TabsTest, DraggedTabsReorderTheWindowListButNotTheSession)
{
    QList<qv::services::OpenDocument*> documents;
    for (int i = 0; i < 3; ++i)
        documents.append(newUntitled());
    const QStringList names = { documents[0]->displayName(), documents[1]->displayName(), documents[2]->displayName() };
    EXPECT_EQ(qv::test::windowDocumentList(*window), names);
    // Moving the first of three tabs to the end turns 0, 1, 2 into 1, 2, 0. The window's list
    // follows the tabs while the session keeps the order of creation.
    tabs()->moveTab(0, 2);
    EXPECT_EQ(qv::test::windowDocumentList(*window), QStringList({ names[1], names[2], names[0] }));
    EXPECT_EQ(session()->documents(), documents);
    // The index must resolve through the moved tab; indexing the session's list with 2 would give
    // the third document instead.
    EXPECT_EQ(window->documentForTab(2), documents[0]);
}

TEST_F(TabsTest, ATabActivatesItsDocumentAndClosesItOnceTheClickIsOver)
{
    qv::services::OpenDocument* first = newUntitled();
    qv::services::OpenDocument* second = newUntitled();
    EXPECT_EQ(tabs()->currentIndex(), 1);
    // Activation is checked both ways: the tab bar changes the active document here, and below the
    // session changes the current tab.
    tabs()->setCurrentIndex(0);
    EXPECT_EQ(window->activeDocument(), first);
    session()->setActiveDocument(second);
    EXPECT_EQ(tabs()->currentIndex(), 1);

    auto* close = qobject_cast<QToolButton*>(tabs()->tabButton(1, QTabBar::RightSide));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->objectName(), QStringLiteral("documentTabClose"));
    EXPECT_EQ(close->toolTip(), QStringLiteral("Close"));
    // click() runs its handlers before returning, so two documents afterwards prove that the
    // closing was put off. Closing at once would remove the tab while its own button is still
    // handling the click.
    close->click();
    EXPECT_EQ(session()->documents().size(), 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(session()->documents(), QList<qv::services::OpenDocument*>({ first }));

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // One tab is left, so a point two pixels from the bar's right edge lies beside it.
    QTest::mouseRelease(tabs(), Qt::MiddleButton, {}, QPoint(tabs()->width() - 2, tabs()->height() / 2));
    // Without this turn of the loop the next check would pass even if a close had been queued.
    QCoreApplication::processEvents();
    EXPECT_EQ(session()->documents().size(), 1) << "a middle click beside the tabs closes nothing";
    // The same release on the tab itself closes its document, again only after events have run.
    QTest::mouseRelease(tabs(), Qt::MiddleButton, {}, tabs()->tabRect(0).center());
    EXPECT_EQ(session()->documents().size(), 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(session()->documents().isEmpty());
}

} // namespace
