// The Pages panel and its thumbnail view on a real Session: thumbnail geometry, drop targets
// and modes, drops and the spreads they settle, the page lists the dialogs read and write, and
// the selection it publishes; each command one undo step under its own label.

#include "PanelsFixture.h"
#include "ProfileCatalogWait.h"

#include "model/geometry/ObjectFactory.h"
#include "render/thumbnails/Thumbnails.h"
#include "services/layout/LayoutService.h"
#include "ui/panels/base/PanelSelection.h"
#include "ui/panels/base/ValueField.h"
#include "ui/panels/document/PagesDialogParts.h"
#include "ui/panels/document/PagesPanel.h"
#include "ui/panels/document/PagesThumbnailView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

using namespace qv::ui;
using namespace qv::ui::test;
using qv::core::Id;

namespace {

/// A Pages panel over a new facing-pages A4 document, shown at a fixed size.
class PagesPanelTest : public PanelsTest
{
protected:
    // Called by each test in place of a SetUp, as the tests differ in page count and in whether
    // spreads are kept as arranged. With `keepSpreads` shuffling is turned off before the panel
    // exists, so the panel meets the document in its final state.
    void start(int pages, bool keepSpreads = false)
    {
        open = newDocument(pages);
        if (keepSpreads) {
            // data() is a const snapshot, so the settings are copied, changed and handed back to
            // the document as a whole.
            qv::model::DocumentSettings changed = data()->settings;
            changed.allowShuffle = false;
            doc().setDocumentSettings(changed);
        }
        panel = std::make_unique<PagesPanel>();
        panel->attach(context);
        panel->widget()->resize(300, 700);
        panel->widget()->show();
        // The pending events are handled before a test reads cell rectangles or sends mouse
        // events.
        QCoreApplication::processEvents();
    }
    void TearDown() override { panel.reset(); }

    qv::model::Document& doc() const { return *open->document(); }
    // The current snapshot, asked for anew on every call, so it shows each edit made before.
    std::shared_ptr<const qv::model::DocumentData> data() const { return doc().data(); }
    PagesThumbnailView* view() const { return panel->view(); }
    // The id of the page that stands at `index` now. After a move the same index gives another
    // page, so tests that follow a page keep its id from before the edit.
    Id page(int index) const { return data()->pages.at(index).id; }
    QList<Id> pageIds() const
    {
        QList<Id> ids;
        for (const qv::model::Page& p : data()->pages)
            ids.append(p.id);
        return ids;
    }
    /// The pages of each spread, as indexes.
    QList<QList<int>> spreads() const
    {
        QList<QList<int>> result;
        for (int s = 0; s < data()->spreadCount(); ++s) {
            QList<int> pages;
            // Ids are turned into current page indexes, so an expected arrangement can be written
            // as {0} {1 2} {3 4}.
            for (const Id id : data()->spread(s).pages)
                pages.append(data()->pageIndex(id));
            result.append(pages);
        }
        return result;
    }
    QAction* action(const char* key) const
    {
        return panel->findChild<QAction*>(QStringLiteral("panels.pages.%1").arg(QLatin1StringView(key)));
    }
    /// A content point in viewport coordinates.
    QPoint toViewport(const QPoint& content) const
    {
        // Cell rectangles are in content coordinates, mouse events in viewport ones. A cell at y
        // 500 with the view scrolled by 120 is clicked at y 380.
        return content - QPoint(0, view()->verticalScrollBar()->value());
    }

    qv::services::OpenDocument* open = nullptr;
    std::unique_ptr<PagesPanel> panel;
};

} // namespace

TEST_F(PagesPanelTest, ThumbnailsOfA4PagesAndClampedWidths)
{
    start(3);
    // The height is the fixed measure and the width follows from the page's proportions. A4 is
    // about 1.414 times as high as wide, so heights of 44, 68 and 104 give about 31.1, 48.1 and
    // 73.5, rounded to 31, 48 and 74.
    for (const auto& [size, width, height] :
        { std::tuple { 0, 31, 44 }, std::tuple { 1, 48, 68 }, std::tuple { 2, 74, 104 } }) {
        panel->setThumbnailSize(size);
        EXPECT_EQ(view()->thumbWidth(), width) << size;
        EXPECT_EQ(view()->thumbHeight(), height) << size;
        EXPECT_EQ(view()->pageCells().constFirst().rect.size(), QSize(width, height));
    }
    panel->setThumbnailSize(1);
    // At this size the height is 68. A page of 800 by 200 would be 272 wide and is held at 204,
    // three times the height. A page of 20 by 200 would be about 7 wide and is held at 12.
    for (const auto& [pageSize, width] : { std::pair { QSizeF(800, 200), 204 }, std::pair { QSizeF(20, 200), 12 } }) {
        qv::model::DocumentSettings changed = data()->settings;
        changed.pageSize = pageSize;
        ASSERT_TRUE(doc().setDocumentSettings(changed));
        EXPECT_EQ(view()->thumbWidth(), width) << pageSize.width();
    }
}

TEST_F(PagesPanelTest, TheThumbnailsComeFromTheSessionsServiceOfTheDocument)
{
    start(2);
    // Checked first, so that two null pointers cannot pass as the same service.
    ASSERT_TRUE(open->thumbnails());
    EXPECT_EQ(panel->thumbnails(), open->thumbnails());
}

// While edits come the thumbnails at hand are painted and none is rendered; once the edits pause,
// the pages they changed are rendered anew, and only those.
TEST_F(PagesPanelTest, ThumbnailsFollowARunOfEditsOnceItPauses)
{
    // Ten minutes, far longer than the edits take, so the pause cannot run out by itself during
    // the test.
    constexpr int kLongPauseMs = 600000;
    start(3);
    qv::render::Thumbnails* thumbs = panel->thumbnails();
    ASSERT_TRUE(thumbs);
    const auto idle = [thumbs] {
        const qv::render::ThumbnailStatistics figures = thumbs->statistics();
        return figures.running == 0 && figures.queued == 0;
    };
    // Without a pause the first thumbnails are rendered at once, which brings the view to rest
    // quickly.
    view()->setEditPauseMs(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return open->layoutService()->isComplete(); }));
    // The installed profiles make the document's colour engine anew, which every thumbnail is
    // rendered again for: they must have come before the run of edits.
    ASSERT_TRUE(waitForProfileCatalog(*session));
    // Painting is what asks for thumbnails. The second round asks again after the first has come
    // to rest, so that a thumbnail still out of date is rendered before the count is taken.
    for (int round = 0; round < 2; ++round) {
        view()->viewport()->repaint();
        ASSERT_TRUE(QTest::qWaitFor([&] { return idle() && !thumbs->heldThumbnail(page(2)).isNull(); }));
    }
    // The baseline is taken with nothing running or queued, so a later increase comes from the
    // edits.
    const qint64 before = thumbs->statistics().rendersStarted;
    // A pause no loaded machine outlasts between two edits; it is cut short once they are in and
    // laid out, so that the edits count as one run whatever the time they take.
    view()->setEditPauseMs(kLongPauseMs);
    // All three edits fall on the first page, and each is followed by a repaint, which would ask
    // for a new thumbnail if the pause did not hold it back.
    for (int i = 0; i < 3; ++i) {
        doc().addObject(qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(40 + 20 * i, 40, 100, 80)),
            page(0), true);
        view()->viewport()->repaint();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return open->layoutService()->isComplete(); }));
    view()->viewport()->repaint();
    // The first page has changed three times and been painted after each change, and still no
    // render has started.
    EXPECT_EQ(thumbs->statistics().rendersStarted, before);
    view()->setEditPauseMs(1); // restarts the waiting pause at its new length
    // Both conditions are needed: the view is idle before the pause ends too, so being idle alone
    // would end the wait too early.
    ASSERT_TRUE(QTest::qWaitFor([&] { return thumbs->statistics().rendersStarted > before && idle(); }));
    // Three edits of one page make one render, and the two unchanged pages keep the thumbnails
    // they have.
    EXPECT_EQ(thumbs->statistics().rendersStarted, before + 1);
}

TEST_F(PagesPanelTest, ALoneRightPageSitsInTheRightHalfOfItsCell)
{
    start(3);
    const auto& cells = view()->spreadCells();
    // Three facing pages make two spreads: the first page alone, then pages two and three.
    ASSERT_EQ(cells.size(), 2);
    const QRect first = cells.at(0).rect;
    const QRect lone = view()->pageCells().at(0).rect;
    // The cell is as wide as for a pair, and the lone page begins right of its middle, where a
    // right page stands.
    EXPECT_GT(lone.left(), first.center().x()) << "facing pages start with a right page";
    // The two-page spread's first page starts in the left half.
    EXPECT_LT(view()->pageCells().at(1).rect.left(), cells.at(1).rect.center().x());
}

TEST_F(PagesPanelTest, DropTargetsAroundAndInsideASpreadArrangedByHand)
{
    start(5, true);
    ASSERT_EQ(spreads(), (QList<QList<int>> { { 0 }, { 1, 2 }, { 3, 4 } }));
    // Both rectangles belong to the middle spread, pages 1 and 2 by index, so the targets before,
    // inside and after a spread can be tried on it.
    const QRect first = view()->pageCells().at(1).rect;
    const QRect last = view()->pageCells().at(2).rect;
    const int y = first.center().y();
    struct Case
    {
        QPoint point;
        int index;
        PagesDropMode mode;
    };
    // The outer edge of the spread decides by a few pixels. Up to 2 pixels to either side of the
    // first page's left edge the drop joins the front of the spread, and at 3 pixels outside it
    // makes a new spread. The gap between the two pages and the right half of the last page both
    // mean a place within the spread, at index 2 and 3. Index 3 therefore comes up twice, and the
    // mode tells the two apart.
    const Case cases[] = {
        { QPoint(first.left() - 3, y), 1, PagesDropMode::NewSpread },
        { QPoint(last.right() + 3, y), 3, PagesDropMode::NewSpread },
        { QPoint(first.right() + 1, y), 2, PagesDropMode::IntoSpread },
        { QPoint(last.center().x() + 4, y), 3, PagesDropMode::IntoSpread },
        { QPoint(first.left() + 2, y), 1, PagesDropMode::SpreadStart },
        { QPoint(first.left() - 2, y), 1, PagesDropMode::SpreadStart },
    };
    for (const Case& c : cases) {
        QRect bar;
        // Starts with a mode that none of the cases expects, so a call that left it unset would
        // fail.
        PagesDropMode mode = PagesDropMode::Auto;
        EXPECT_EQ(view()->dropTargetAt(c.point, &bar, &mode), c.index) << c.point.x();
        EXPECT_EQ(mode, c.mode) << c.point.x();
        EXPECT_FALSE(bar.isNull());
    }
}

TEST_F(PagesPanelTest, WithShufflingEveryDropIsAuto)
{
    start(5);
    const QRect first = view()->pageCells().at(1).rect;
    // Starts as NewSpread, the mode this same point, 3 pixels left of the spread, gives when
    // spreads are arranged by hand. The call has to overwrite it with Auto.
    PagesDropMode mode = PagesDropMode::NewSpread;
    QRect bar;
    // Any target will do here, as the test is about the mode. A negative index would mean no
    // target.
    EXPECT_GE(view()->dropTargetAt(QPoint(first.left() - 3, first.center().y()), &bar, &mode), 0);
    EXPECT_EQ(mode, PagesDropMode::Auto);
}

TEST_F(PagesPanelTest, DroppingPagesSettlesTheSpreadsArrangedByHand)
{
    start(7, true);
    // Spreads: {0} {1 2} {3 4} {5 6}.
    ASSERT_EQ(spreads().size(), 4);
    const int steps = doc().undoIndex();

    // Where they already are, with Auto: nothing, no step.
    EXPECT_FALSE(panel->dropPages({ page(1), page(2) }, 1, PagesDropMode::Auto));
    // A drop that changes nothing must not leave an empty step in the undo history.
    EXPECT_EQ(doc().undoIndex(), steps);

    // A page at its own place with NewSpread stands alone, and the page after it starts a spread.
    EXPECT_TRUE(panel->dropPages({ page(3) }, 3, PagesDropMode::NewSpread));
    EXPECT_EQ(doc().undoText(), QStringLiteral("Move Page"));
    // Page 3 was the first of {3 4}. Taking it out splits that pair into {3} and {4}, and the
    // spreads around them stay as they were.
    EXPECT_EQ(spreads(), (QList<QList<int>> { { 0 }, { 1, 2 }, { 3 }, { 4 }, { 5, 6 } }));
    // Each case is undone, so the next one starts from the same four spreads.
    ASSERT_TRUE(doc().undo());

    // Moving the first page of a spread away leaves its partner starting a spread of its own.
    const Id moved = page(1);
    // Kept by id, since after the move index 2 no longer means this page.
    const Id partner = page(2);
    // Index 7 is the number of pages, so this is a drop after the last one. Drop indexes count
    // positions in the order before the move.
    EXPECT_TRUE(panel->dropPages({ moved }, 7, PagesDropMode::NewSpread));
    EXPECT_EQ(pageIds().constLast(), moved);
    // The partner had been joined to the page before it. If the flag stayed set, it would now
    // attach itself to the spread in front.
    EXPECT_FALSE(data()->page(partner)->keepWithPrevious);
    // The moved page must not join {5 6}, the spread it now follows.
    EXPECT_FALSE(data()->page(moved)->keepWithPrevious);
    ASSERT_TRUE(doc().undo());

    // A whole spread moved with NewSpread stays one spread.
    const Id a = page(5);
    const Id b = page(6);
    // Pages 5 and 6 are a spread of their own, dropped between {0} and {1 2}.
    EXPECT_TRUE(panel->dropPages({ a, b }, 1, PagesDropMode::NewSpread));
    EXPECT_EQ(doc().undoText(), QStringLiteral("Move Pages"));
    EXPECT_EQ(data()->spreadIndexOf(a), data()->spreadIndexOf(b));
    EXPECT_EQ(data()->pageIndex(a), 1);
    // The selection holds ids and goes with the pages to their new place.
    EXPECT_EQ(panel->selectedPages(), (QList<Id> { a, b }));
    ASSERT_TRUE(doc().undo());

    // Two pages apart, dropped with NewSpread, give two spreads of one page.
    const Id c = page(2);
    const Id d = page(5);
    // The pages come from {1 2} and {5 6}. After the drop they stand next to each other, but they
    // did not share a spread before and so do not share one now.
    EXPECT_TRUE(panel->dropPages({ c, d }, 7, PagesDropMode::NewSpread));
    EXPECT_NE(data()->spreadIndexOf(c), data()->spreadIndexOf(d));
    EXPECT_EQ(data()->spreadOf(c).pages.size(), 1);
    EXPECT_EQ(data()->spreadOf(d).pages.size(), 1);
}

TEST_F(PagesPanelTest, AMasterDroppedBetweenSpreadsStandsAloneAndAtASpreadsFrontJoinsIt)
{
    start(5, true);
    const Id master = data()->masters.constFirst().id;
    // Index 3 lies between {1 2} and {3 4}, so the new page becomes the fourth and the old fourth
    // page moves to index 4.
    EXPECT_TRUE(panel->dropMasterOnPagesArea(master, 3, PagesDropMode::NewSpread));
    EXPECT_EQ(doc().undoText(), QStringLiteral("Insert Page"));
    const Id inserted = page(3);
    EXPECT_EQ(data()->page(inserted)->master, master);
    EXPECT_EQ(data()->spreadOf(inserted).pages.size(), 1);
    EXPECT_FALSE(data()->pages.at(4).keepWithPrevious) << "the page after it starts a spread";
    ASSERT_TRUE(doc().undo());

    EXPECT_TRUE(panel->dropMasterOnPagesArea(master, 3, PagesDropMode::SpreadStart));
    // At the same index but with SpreadStart, the new page shares a spread with the page that
    // follows it.
    EXPECT_EQ(data()->spreadIndexOf(page(3)), data()->spreadIndexOf(page(4)));

    // "[None]" on pages takes their master away; an index past the end appends.
    EXPECT_TRUE(panel->dropMasterOnPages(0, { page(0) }));
    // The master id 0 stands for no master, both in the drop and in the page.
    EXPECT_EQ(data()->pages.constFirst().master, 0u);
    EXPECT_EQ(doc().undoText(), QStringLiteral("Apply Master"));
    const int count = int(data()->pages.size());
    EXPECT_TRUE(panel->dropMasterOnPagesArea(master, 99, PagesDropMode::NewSpread));
    EXPECT_EQ(data()->pages.size(), count + 1);
}

TEST_F(PagesPanelTest, DraggingAPageWithTheMouseMovesItAndEscapeDropsNothing)
{
    start(5);
    QWidget* viewport = view()->viewport();
    const Id first = page(0);
    const QPoint from = toViewport(view()->pageCells().at(0).rect.center());
    const QRect target = view()->pageCells().at(4).rect;
    // Two pixels inside the right edge of the last page, which means the place after it.
    const QPoint to = toViewport(QPoint(target.right() - 2, target.center().y()));
    // Presses on the first page and moves in a single step, then leaves the button down. The
    // caller decides how the drag ends, with Escape or with a release.
    const auto dragTo = [&](const QPoint& point) {
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        // Built by hand so that the left button counts as held while the mouse moves.
        QMouseEvent move(QEvent::MouseMove, point, viewport->mapToGlobal(point), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &move);
    };

    const int steps = doc().undoIndex();
    dragTo(to);
    EXPECT_EQ(view()->dragMode(), PagesThumbnailView::DragPages);
    QTest::keyClick(view(), Qt::Key_Escape);
    // The release after Escape still arrives, and it must not carry out the drop that was
    // cancelled.
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    EXPECT_EQ(doc().undoIndex(), steps);
    // An index of -1 means that no drop position is marked any more.
    EXPECT_EQ(view()->dropIndex(), -1);

    // The same drag again, now ended by the release. The cancelled one changed nothing, so the
    // points worked out before still hold.
    dragTo(to);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    EXPECT_EQ(pageIds().constLast(), first);
    EXPECT_EQ(doc().undoText(), QStringLiteral("Move Page"));
    EXPECT_EQ(doc().undoIndex(), steps + 1);
}

TEST_F(PagesPanelTest, AMasterDraggedOntoAPageIsAppliedToIt)
{
    start(3);
    const Id master = doc().createMaster(QStringLiteral("B"), QStringLiteral("Master"), 0);
    // Lets the view take in the new master before its cells are read.
    QCoreApplication::processEvents();
    const auto& masters = view()->masterCells();
    ASSERT_EQ(masters.size(), 2);
    QWidget* viewport = view()->viewport();
    // The second master cell is the new one, after the master the document came with.
    const QPoint from = toViewport(masters.at(1).rect.center());
    const QPoint to = toViewport(view()->pageCells().at(2).rect.center());
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &move);
    // Looked at while the button is still down: the page under the mouse is marked as the target
    // before anything is applied.
    EXPECT_EQ(view()->dropTargets(), QList<Id> { page(2) });
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    EXPECT_EQ(data()->pages.at(2).master, master);
    EXPECT_EQ(doc().undoText(), QStringLiteral("Apply Master"));
}

TEST_F(PagesPanelTest, PageListsAreWrittenSoThatTheyReadBackAsTheSamePages)
{
    start(10);
    QString error;
    // Plain labels; typed backwards; the "+" positions.
    EXPECT_EQ(pageRangeText(*data(), { 6, 0, 1, 2, 3 }), QStringLiteral("1-4, 7"));
    // A range typed backwards gives the pages in ascending order. Labels count from 1 and the
    // result from 0, so "7-4" becomes 3, 4, 5, 6.
    EXPECT_EQ(parsePageRange(*data(), QStringLiteral("7-4"), &error), (QList<int> { 3, 4, 5, 6 }));
    // A "+" in front means the position in the document and not the label. With ten pages position
    // 12 does not exist, so the list is empty and the error is set.
    EXPECT_TRUE(parsePageRange(*data(), QStringLiteral("+12"), &error).isEmpty());
    EXPECT_EQ(error, QStringLiteral("There is no page \"+12\"."));

    // Roman labels are found without regard to case.
    qv::model::Section roman;
    roman.style = qv::core::NumberStyle::upperRoman;
    ASSERT_TRUE(doc().setSectionOptions(page(0), roman));
    // The label of the fourth page is IV, and the typed "iv" finds it.
    EXPECT_EQ(parsePageRange(*data(), QStringLiteral("iv"), &error), QList<int> { 3 });

    // Labels that would read back as other pages are written as positions: a "+" prefix with
    // numbers of their own, and repeated labels.
    struct Case
    {
        QString prefix;
        int startAt;
        int restartAt; ///< a second section from page 6, or 0
    };
    // In the first case the first page is labelled "+5", which would also read as the fifth
    // position. In the second case both sections start at 1, so the label "1" belongs to the first
    // page and to the sixth.
    for (const Case& c : { Case { QStringLiteral("+"), 5, 0 }, Case { QString(), 1, 1 } }) {
        qv::model::Section section;
        section.prefix = c.prefix;
        section.includePrefix = !c.prefix.isEmpty();
        section.startAt = c.startAt;
        ASSERT_TRUE(doc().setSectionOptions(page(0), section));
        // The second section begins at the sixth page. When a case has none, the call with nullopt
        // makes sure that no section is left there.
        ASSERT_TRUE(doc().setSectionOptions(page(5), c.restartAt > 0 ? std::optional(section) : std::nullopt));
        for (const QList<int>& pages : { QList<int> { 0 }, QList<int> { 1, 2, 3, 6 } }) {
            const QString text = pageRangeText(*data(), pages);
            EXPECT_EQ(parsePageRange(*data(), text, &error), pages) << text.toStdString();
        }
    }
    // The loop leaves the second case in force, with its repeated labels, so positions are
    // written: indexes 0 to 3 become +1 to +4, and index 6 becomes +7.
    EXPECT_EQ(pageRangeText(*data(), { 0, 1, 2, 3, 6 }), QStringLiteral("+1-+4, +7"));
}

TEST_F(PagesPanelTest, InsertPagesRefusesAPageThatDoesNotExist)
{
    start(10);
    QStringList messages;
    // One hook answers two kinds of dialogs. The insert dialog is filled in and accepted, and what
    // opens after it is taken for a message and recorded with its title. The value 1 is
    // QDialog::Accepted.
    hookScope.hooks().execDialog = [&](QDialog* dialog) {
        if (dialog->objectName() == QLatin1String("insertPagesDialog")) {
            dialog->findChild<QLineEdit*>(QStringLiteral("pagesInsertPage"))->setText(QStringLiteral("+12"));
            return 1;
        }
        messages.append(dialog->windowTitle() + QLatin1Char('|')
            + dialog->findChild<QLabel*>(QStringLiteral("messageText"))->text());
        return 1;
    };
    const int steps = doc().undoIndex();
    action("insertPages")->trigger();
    EXPECT_EQ(messages, QStringList { QStringLiteral("Insert Pages|There is no page \"+12\".") });
    // The refusal comes before any edit, so the undo position has not moved.
    EXPECT_EQ(doc().undoIndex(), steps);

    // After page "3-5": after the lowest page of the list.
    hookScope.hooks().execDialog = [](QDialog* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("pagesInsertPage"))->setText(QStringLiteral("3-5"));
        return 1;
    };
    // The id is kept so that the test can show the third page staying in its place while the new
    // one goes in behind it.
    const Id third = page(2);
    action("insertPages")->trigger();
    EXPECT_EQ(data()->pages.size(), 11);
    EXPECT_EQ(data()->pageIndex(third), 2);
    // The lowest page of "3-5" is at index 2, so the new page stands at index 3 and becomes the
    // selection.
    EXPECT_EQ(panel->selectedPages(), QList<Id> { page(3) });
    EXPECT_EQ(doc().undoText(), QStringLiteral("Insert Page"));
}

TEST_F(PagesPanelTest, NewMasterProposesTheNextFreePrefix)
{
    start(2);
    doc().createMaster(QStringLiteral("B"), QStringLiteral("Master"), 0);
    QString prefix;
    QString name;
    // The hook reads what the dialog proposes and accepts it unchanged.
    hookScope.hooks().execDialog = [&](QDialog* dialog) {
        prefix = dialog->findChild<QLineEdit*>(QStringLiteral("masterPrefix"))->text();
        name = dialog->findChild<QLineEdit*>(QStringLiteral("masterName"))->text();
        return 1;
    };
    action("newMaster")->trigger();
    // A and B are taken, so C is the next free prefix.
    EXPECT_EQ(prefix, QStringLiteral("C"));
    EXPECT_EQ(name, QStringLiteral("Master"));
    ASSERT_EQ(data()->masters.size(), 3);
    EXPECT_EQ(panel->selectedMaster(), data()->masters.constLast().id);
    EXPECT_EQ(doc().undoText(), QStringLiteral("New Master"));

    // Master Options with nothing changed leaves no step.
    const int steps = doc().undoIndex();
    // The hook is still in place and accepts this dialog as it stands, which comes to no change.
    action("masterOptions")->trigger();
    EXPECT_EQ(doc().undoIndex(), steps);
}

TEST_F(PagesPanelTest, TheSelectionIsPublishedAsThePagesOrTheMastersPages)
{
    start(4);
    // Before the first click there is no property at all, which is not the same as an empty list.
    EXPECT_FALSE(stateProperty(&uiState, "qv.selectedPages").isValid());
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, toViewport(view()->pageCells().at(1).rect.center()));
    // The plain click on the second page sets the anchor, and Shift extends from there to the
    // fourth page.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
        toViewport(view()->pageCells().at(3).rect.center()));
    EXPECT_EQ(panel->selectedPages(), (QList<Id> { page(1), page(2), page(3) }));
    const QVariantList published = stateProperty(&uiState, "qv.selectedPages").toList();
    ASSERT_EQ(published.size(), 3);
    EXPECT_EQ(published.at(0).toULongLong(), page(1));

    // The page selection is cleared first, so that what is published next can come from the master
    // alone.
    panel->setSelectedPages({});
    const qv::model::Master& master = data()->masters.constFirst();
    panel->selectMaster(master.id);
    // Called directly so that the property is up to date before it is read.
    panel->updateActions();
    QVariantList masterPages;
    for (const qv::model::Page& p : master.pages)
        masterPages.append(QVariant::fromValue<qulonglong>(p.id));
    // The ids are those of the master's own pages, not those of the document pages that use it.
    EXPECT_EQ(stateProperty(&uiState, "qv.selectedPages").toList(), masterPages);
}

TEST_F(PagesPanelTest, AddAndDeletePagesAreOneStepAndAnOutsideUndoRefreshesTheView)
{
    start(3);
    // The new page goes in after the active one. With the first page active it lands at index 1.
    open->selection()->setActivePage(page(0));
    action("addPage")->trigger();
    EXPECT_EQ(data()->pages.size(), 4);
    EXPECT_EQ(doc().undoText(), QStringLiteral("Add Page"));
    EXPECT_EQ(view()->pageCells().size(), 4);
    EXPECT_EQ(panel->selectedPages(), QList<Id> { page(1) });
    EXPECT_EQ(open->selection()->activePage(), page(1));

    // Every page selected: the action is off, the key still answers.
    panel->setSelectedPages(pageIds());
    panel->updateActions();
    // A document keeps at least one page, so the action is off while every page is selected.
    EXPECT_FALSE(action("delete")->isEnabled());
    QStringList messages;
    hookScope.hooks().execDialog = [&](QDialog* dialog) {
        messages.append(dialog->findChild<QLabel*>(QStringLiteral("messageText"))->text());
        return 1;
    };
    view()->setFocus();
    // The key does not go through the disabled action: it brings up a message that says why
    // nothing is deleted.
    QTest::keyClick(view(), Qt::Key_Delete);
    EXPECT_EQ(messages, QStringList { QStringLiteral("A document needs at least one page.") });
    EXPECT_EQ(data()->pages.size(), 4);

    // A page with objects asks first.
    ASSERT_NE(doc().addObject(qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(10, 10, 20, 20)),
                  page(2), true),
        0u);
    // The hook goes on adding to the same list, so the earlier message has to go before the next
    // check.
    messages.clear();
    panel->setSelectedPages({ page(2) });
    action("delete")->trigger();
    EXPECT_EQ(messages,
        QStringList { QStringLiteral("The page has objects on it. Delete the page and its objects?") });
    // The hook's answer of 1 accepts the question, so the page is deleted together with its
    // object.
    EXPECT_EQ(doc().undoText(), QStringLiteral("Delete Page"));
    EXPECT_EQ(view()->pageCells().size(), 3);

    // The undo runs on the document and not through the panel, which has to notice the change by
    // itself.
    ASSERT_TRUE(open->undo());
    EXPECT_EQ(view()->pageCells().size(), 4);
    // Four facing pages stand as {1}, {2 3} and {4}, hence three spreads.
    EXPECT_EQ(panel->widget()->findChild<QLabel*>(QStringLiteral("pagesStatus"))->text(),
        QStringLiteral("4 pages in 3 spreads"));
}

TEST_F(PagesPanelTest, PageSizeKeepsAMixedSideAndChangesEqualSizesTogether)
{
    start(4);
    // One page gets a size of its own, so the three selected pages differ in both width and
    // height.
    ASSERT_TRUE(doc().setPageSize({ page(1) }, QSizeF(400, 500)));
    panel->setSelectedPages({ page(0), page(1), page(2) });
    bool heightMixed = false;
    hookScope.hooks().execDialog = [&](QDialog* dialog) {
        // The option for the document's size is turned off first, so that the values in the two
        // fields count.
        dialog->findChild<QCheckBox*>(QStringLiteral("pageSizeUseDocument"))->setChecked(false);
        heightMixed = dialog->findChild<ValueField*>(QStringLiteral("pageSizeHeight"))->isMixed();
        // The width is set and the mixed height left alone, so each page must keep its own height.
        dialog->findChild<ValueField*>(QStringLiteral("pageSizeWidth"))->setValue(300);
        return 1;
    };
    const int steps = doc().undoIndex();
    action("pageSize")->trigger();
    EXPECT_TRUE(heightMixed);
    // The three pages end up with two different sizes, and it is still one undo step.
    EXPECT_EQ(doc().undoIndex(), steps + 1);
    EXPECT_EQ(doc().undoText(), QStringLiteral("Page Size"));
    const double a4Height = data()->settings.pageSize.height();
    EXPECT_EQ(data()->pageSize(page(0)), QSizeF(300, a4Height));
    EXPECT_EQ(data()->pageSize(page(1)), QSizeF(300, 500));
    EXPECT_EQ(data()->pageSize(page(2)), QSizeF(300, a4Height));
    // The page that was not selected still has no size of its own and follows the document.
    EXPECT_FALSE(data()->pages.at(3).size.has_value());

    // The document's size on pages that have none of their own: nothing to do.
    panel->setSelectedPages({ page(3) });
    // Accepts the dialog without touching it.
    hookScope.hooks().execDialog = [](QDialog*) { return 1; };
    action("pageSize")->trigger();
    EXPECT_EQ(doc().undoIndex(), steps + 1);
}

TEST_F(PagesPanelTest, ClearingTheSectionStartRemovesTheSection)
{
    start(4);
    qv::model::Section section;
    section.startAt = 10;
    ASSERT_TRUE(doc().setSectionOptions(page(2), section));
    panel->setSelectedPages({ page(2) });
    QString startText;
    hookScope.hooks().execDialog = [&](QDialog* dialog) {
        auto* start = dialog->findChild<QCheckBox*>(QStringLiteral("sectionStart"));
        startText = start->text();
        // The dialog opens with the box checked because the selected page already starts a
        // section.
        EXPECT_TRUE(start->isChecked());
        start->setChecked(false);
        return 1;
    };
    action("section")->trigger();
    // The box names the page by its label. The third page starts its section at 10, so it reads
    // "page 10".
    EXPECT_EQ(startText, QStringLiteral("Start section at page 10"));
    EXPECT_FALSE(data()->pages.at(2).section.has_value());
    EXPECT_EQ(doc().undoText(), QStringLiteral("Numbering & Section Options"));
}

TEST_F(PagesPanelTest, MoveAndApplyMasterDialogsActOnTheListedPages)
{
    start(6);
    // The two pages are kept by id, because the move changes their indexes.
    const Id second = page(1);
    const Id third = page(2);
    hookScope.hooks().execDialog = [](QDialog* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("pagesMoveRange"))->setText(QStringLiteral("2-3"));
        // The fourth entry of the destination list moves the pages to the end, as the check below
        // shows.
        dialog->findChild<QComboBox*>(QStringLiteral("pagesMoveDestination"))->setCurrentIndex(3);
        return 1;
    };
    action("movePages")->trigger();
    // Two of six pages moved to the end take the indexes 4 and 5, in the order they had.
    EXPECT_EQ(pageIds().mid(4), (QList<Id> { second, third }));
    EXPECT_EQ(doc().undoText(), QStringLiteral("Move Pages"));

    const Id master = doc().createMaster(QStringLiteral("B"), QStringLiteral("Master"), 0);
    hookScope.hooks().execDialog = [master](QDialog* dialog) {
        auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("applyMasterMaster"));
        // The entries carry the master's id as qulonglong, so the search value has to be of that
        // type as well.
        combo->setCurrentIndex(combo->findData(QVariant::fromValue<qulonglong>(master)));
        dialog->findChild<QLineEdit*>(QStringLiteral("applyMasterPages"))->setText(QStringLiteral("1, 3"));
        return 1;
    };
    action("applyMaster")->trigger();
    EXPECT_EQ(data()->pages.at(0).master, master);
    EXPECT_EQ(data()->pages.at(2).master, master);
    // "1, 3" names two single pages and not a range, so the page between them keeps its master.
    EXPECT_NE(data()->pages.at(1).master, master);
    EXPECT_EQ(doc().undoText(), QStringLiteral("Apply Master"));
}

TEST_F(PagesPanelTest, DeletingAMasterInUseAsksForItsReplacement)
{
    start(3);
    const Id a = data()->masters.constFirst().id;
    const Id b = doc().createMaster(QStringLiteral("B"), QStringLiteral("Master"), 0);
    QString question;
    hookScope.hooks().execDialog = [&](QDialog* dialog) {
        question = dialog->findChild<QLabel*>(QStringLiteral("deleteMasterText"))->text();
        auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("deleteMasterReplacement"));
        EXPECT_EQ(combo->findData(QVariant::fromValue<qulonglong>(a)), -1) << "not replaced by itself";
        // The other master is picked as the replacement for the pages that use the deleted one.
        combo->setCurrentIndex(combo->findData(QVariant::fromValue<qulonglong>(b)));
        return 1;
    };
    panel->selectMaster(a);
    action("deleteMaster")->trigger();
    EXPECT_EQ(question, QStringLiteral("Delete the master \"A-Master\"? 3 pages use it."));
    // The second master has moved up to the first place.
    EXPECT_FALSE(data()->masters.constFirst().id == a);
    for (const qv::model::Page& p : data()->pages)
        EXPECT_EQ(p.master, b);
    EXPECT_EQ(doc().undoText(), QStringLiteral("Delete Master"));

    // Unused and empty: deleted without a question.
    const Id unused = doc().createMaster(QStringLiteral("C"), QStringLiteral("Master"), 0);
    // The old hook is still set and would fill this text again, so an empty string afterwards
    // shows that no dialog was opened.
    question.clear();
    panel->selectMaster(unused);
    action("deleteMaster")->trigger();
    EXPECT_TRUE(question.isEmpty());
    EXPECT_EQ(data()->masters.size(), 1);
}

TEST_F(PagesPanelTest, ArrowKeysMoveAndShiftExtendsFromTheAnchor)
{
    // Seven pages stand in the rows {0}, {1 2}, {3 4} and {5 6}, which is what Up and Down move
    // through.
    start(7);
    view()->setFocus();
    panel->selectPage(page(0), {});
    QTest::keyClick(view(), Qt::Key_Up);
    EXPECT_EQ(panel->selectedPages(), QList<Id> { page(0) }) << "up from the first row: the first page";
    QTest::keyClick(view(), Qt::Key_Right);
    // The plain Right before it made the second page the anchor, and Shift adds the third to it.
    QTest::keyClick(view(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(panel->selectedPages(), (QList<Id> { page(1), page(2) }));
    // Without Shift the range is given up and the last page alone is selected.
    QTest::keyClick(view(), Qt::Key_End);
    EXPECT_EQ(panel->selectedPages(), QList<Id> { page(6) });
    QTest::keyClick(view(), Qt::Key_Down);
    EXPECT_EQ(panel->selectedPages(), QList<Id> { page(6) }) << "down from the last row: the last page";
    // Moving with the arrows changes the selection in the panel. Return makes the selected page
    // the document's active page.
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_EQ(open->selection()->activePage(), page(6));
}

TEST_F(PagesPanelTest, ToolTipsTellLabelMasterSizeSectionAndUse)
{
    start(3);
    const Id unused = doc().createMaster(QStringLiteral("B"), QStringLiteral("Spare"), 0);
    ASSERT_TRUE(doc().setPageSize({ page(2) }, QSizeF(400, 500)));
    // A section with its default values is enough to make the page a section start.
    qv::model::Section section;
    ASSERT_TRUE(doc().setSectionOptions(page(1), section));
    // The cells have to reflect the new master and the new page size before their rectangles are
    // used.
    QCoreApplication::processEvents();
    const auto tipAt = [&](const QRect& rect) { return view()->toolTipAt(toViewport(rect.center())); };
    const QStringList first = tipAt(view()->pageCells().at(0).rect).split(QLatin1Char('\n'));
    // Exactly three lines: a page that starts no section has no line about it, and the size line
    // is present even when the size is the document's.
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first.at(0), QStringLiteral("Page 1"));
    EXPECT_EQ(first.at(1), QStringLiteral("Master: A-Master"));
    EXPECT_TRUE(first.at(2).startsWith(QStringLiteral("Size: "))) << first.at(2).toStdString();
    EXPECT_FALSE(first.at(2).contains(QStringLiteral("differs")));
    EXPECT_EQ(tipAt(view()->pageCells().at(1).rect).split(QLatin1Char('\n')).constLast(),
        QStringLiteral("Section start"));
    EXPECT_TRUE(tipAt(view()->pageCells().at(2).rect).contains(QStringLiteral("(differs from the document)")));

    // All three pages still use the first master, so the new one has no use to report.
    EXPECT_EQ(tipAt(view()->masterCells().at(0).rect).split(QLatin1Char('\n')).constLast(),
        QStringLiteral("Applied to 3 pages"));
    // Makes sure that the second cell is the unused master before its tip is read.
    ASSERT_EQ(view()->masterCells().at(1).master, unused);
    EXPECT_EQ(tipAt(view()->masterCells().at(1).rect), QStringLiteral("B-Spare\nApplied to 0 pages"));
    EXPECT_EQ(tipAt(view()->noneRect()), QStringLiteral("[None]: drag onto a page to remove its master"));
}
