/*
 * Tests the edits a Document offers for pages, masters, sections and master item overrides. A test
 * builds a small document from the shared fixtures, keeps the ids it needs, makes an edit and
 * reads the result back through data(), fetching it again after an edit because an earlier result
 * describes the earlier state. Success is a true return, a nonzero id or a non-empty list. Undo
 * labels, the revision and a change counter show how many steps an edit recorded, so setup that
 * commits steps of its own has to come before those baselines are taken.
 */
#include "model/document/Document.h"
#include "model/document/Draft.h"
#include "ModelFixtures.h"
#include "DocumentBuilder.h"
#include "RefusalCheck.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qv::model;
using qv::core::Id;

namespace {

constexpr double kPageWidth = kFixturePageWidth;
constexpr double kPageHeight = kFixturePageHeight;

/// Adds a 10 x 10 rectangle at `topLeft` (spread coordinates) on a page, committed as its own step.
Id addSquareOnPage(Document& document, Id page, QPointF topLeft, Id masterItem = 0)
{
    // The rectangle stays at the local origin and the transform alone carries the position. For
    // topLeft (30, 40) the scene bounds become 30..40 by 40..50.
    PageObject object;
    object.page = page;
    object.rect = QRectF(0, 0, 10, 10);
    object.transform = QTransform::fromTranslate(topLeft.x(), topLeft.y());
    object.masterItem = masterItem;
    return DocumentBuilder(document).addObjectAsIs(object);
}

/// Where the object sits relative to its page's top-left corner.
QPointF offsetOnPage(const DocumentData& data, Id object)
{
    // Both rectangles are in spread coordinates, so the subtraction cancels the page's own place
    // in the spread. An object at x = 230 on a page starting at x = 200 gives 30, and still gives
    // 30 after the page moves if the object moved with it. The object id must exist, because the
    // lookup result is dereferenced unchecked.
    return data.sceneBounds(object).topLeft() - data.pageRect(data.object(object)->page).topLeft();
}

Id firstMaster(const Document& document)
{
    // The document must have at least one master, since constFirst() may not be called on an empty
    // list.
    return document.data()->masters.constFirst().id;
}

} // namespace

// Read-only has to win over the other checks. Several calls carry arguments that would be refused
// or do nothing on a writable document, such as a 0 x 0 page size or an empty list to detach, yet
// the read-only message is expected from them too.
TEST(PageOperationsTest, ReadOnlyRefusesEveryOperationBeforeAnythingElse)
{
    auto document = makePagedDocument(3);
    const Id page = pageAt(*document, 1);
    const Id master = firstMaster(*document);
    // The wrappers reduce three result styles to one bool where true means the edit went through:
    // an id is compared with 0, a list is tested for being non-empty, and a bool is passed on as
    // it is.
    const QList<std::function<bool(Document&)>> calls {
        [&](Document& doc) { return !doc.insertPages(0, 1, 0).isEmpty(); },
        [&](Document& doc) { return doc.deletePages({ page }); },
        [&](Document& doc) { return doc.movePages({ page }, 0); },
        [&](Document& doc) { return !doc.duplicatePages({ page }).isEmpty(); },
        [&](Document& doc) { return doc.setSpreadBreak({ page }, true); },
        [&](Document& doc) { return doc.setPageSize({ page }, QSizeF(0, 0)); },
        [&](Document& doc) { return doc.setMarginsAndColumns({ page }, {}, {}); },
        [&](Document& doc) { return doc.createMaster({}, {}, 0) != 0; },
        [&](Document& doc) { return doc.duplicateMaster(master) != 0; },
        [&](Document& doc) { return doc.setMasterOptions(master, {}, {}, 0); },
        [&](Document& doc) { return doc.deleteMaster(master, 0); },
        [&](Document& doc) { return doc.applyMaster({ page }, 0); },
        [&](Document& doc) { return doc.setSectionOptions(page, Section()); },
        [&](Document& doc) { return doc.setDocumentSettings(doc.data()->settings); },
        [&](Document& doc) { return doc.overrideMasterItem(page, 1) != 0; },
        [&](Document& doc) { return !doc.overrideAllMasterItems(page).isEmpty(); },
        [&](Document& doc) { return doc.removeOverrides({ 1 }); },
        [&](Document& doc) { return doc.detachFromMaster({}); },
    };
    // The ids above are looked up first, and the baseline is taken after the switch, so the
    // comparison below covers the refused calls alone.
    document->setReadOnly(true);
    const auto before = document->data();
    ChangeCounter changes(*document);
    for (int i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "call " << i);
        EXPECT_TRUE(isRefused(*document, calls.at(i), kReadOnly));
    }
    EXPECT_EQ(document->data(), before);
    // The document comes from the fixture with one label and nothing has been committed since, so
    // a count of 1 means no refused call left a step behind.
    EXPECT_EQ(document->undoLabels().size(), 1);
    EXPECT_EQ(changes.count, 0);
}

// Runs a table of invalid calls against one shared document. This works because a refusal must
// change nothing, so an entry never sees effects of the one before it. When adding an entry, make
// sure it really is refused, or the checks after the loop fail for the whole table.
TEST(PageOperationsTest, RefusalsLeaveEverythingUntouched)
{
    auto document = makePagedDocument(2);
    const Id page = pageAt(*document, 0);
    const Id page2 = pageAt(*document, 1);
    const Id masterA = firstMaster(*document);
    // A real id, but of a page that belongs to a master. Deleting, duplicating, applying a master
    // and setting section options must treat it as no page at all.
    const Id masterPage = document->data()->masters.constFirst().pages.constFirst().id;
    // B is based on A, which sets up two entries below: A cannot be based on B, as that would
    // close a loop, and B cannot replace A, as it depends on the master being deleted.
    const Id masterB = document->createMaster({}, QStringLiteral("B"), masterA);
    // Relies on the ids handed out in this small document staying far below this value.
    const Id unknown = 99999;
    const QString noPage = QStringLiteral("No such page.");
    const QString noMaster = QStringLiteral("No such master.");

    // Some entries also fix the order of checks. The zero size is sent to an unknown page and must
    // report the size, so the size is checked before the page. NaN has its own entry because it
    // compares false with any number, so a plain "<= 0" test would let it through.
    const QList<Refusal> refusals {
        { "insert nothing", [](Document& d) { return !d.insertPages(0, 0, 0).isEmpty(); },
            QStringLiteral("Nothing to insert.") },
        { "insert unknown master", [&](Document& d) { return !d.insertPages(0, 1, unknown).isEmpty(); },
            noMaster },
        { "delete unknown and master pages",
            [&](Document& d) {
                // Neither id is a page of the document itself, so nothing is left to delete and
                // the answer is the missing page message.
                return d.deletePages({ unknown, masterPage });
            },
            noPage },
        { "delete every page",
            [&](Document& d) {
                // The unknown id must not hide that both real pages are selected: 2 of 2 would go
                // and leave none, so this message is expected rather than the one about a missing
                // page.
                return d.deletePages({ page, page2, unknown });
            },
            QStringLiteral("A document needs at least one page.") },
        { "move unknown", [&](Document& d) { return d.movePages({ unknown }, 0); }, noPage },
        { "duplicate unknown", [&](Document& d) { return !d.duplicatePages({ masterPage }).isEmpty(); },
            noPage },
        { "spread break with shuffling", [&](Document& d) { return d.setSpreadBreak({ page2 }, true); },
            QStringLiteral("Spreads can be arranged by hand only in a facing-pages document with page "
                           "shuffling turned off.") },
        { "zero page size", [&](Document& d) { return d.setPageSize({ unknown }, QSizeF(0, 100)); },
            QStringLiteral("The page size must be positive.") },
        { "NaN page size", [&](Document& d) { return d.setPageSize({ page }, QSizeF(qQNaN(), 100)); },
            QStringLiteral("The page size must be positive.") },
        { "size of unknown page", [&](Document& d) { return d.setPageSize({ unknown }, QSizeF(10, 10)); },
            noPage },
        { "margins of unknown page", [&](Document& d) { return d.setMarginsAndColumns({ unknown }, {}, {}); },
            noPage },
        { "master based on unknown", [&](Document& d) { return d.createMaster({}, {}, unknown) != 0; },
            noMaster },
        { "duplicate unknown master", [&](Document& d) { return d.duplicateMaster(unknown) != 0; },
            noMaster },
        { "options of unknown master", [&](Document& d) { return d.setMasterOptions(unknown, {}, {}, 0); },
            noMaster },
        { "based on itself", [&](Document& d) { return d.setMasterOptions(masterA, {}, {}, masterA); },
            QStringLiteral("A master cannot be based on itself.") },
        { "based on a descendant", [&](Document& d) { return d.setMasterOptions(masterA, {}, {}, masterB); },
            QStringLiteral("A master cannot be based on itself.") },
        { "delete unknown master", [&](Document& d) { return d.deleteMaster(unknown, 0); }, noMaster },
        { "replacement is the master", [&](Document& d) { return d.deleteMaster(masterA, masterA); },
            QStringLiteral("Choose another master as the replacement.") },
        { "replacement based on it", [&](Document& d) { return d.deleteMaster(masterA, masterB); },
            QStringLiteral("The replacement is based on the master being deleted.") },
        { "apply unknown master", [&](Document& d) { return d.applyMaster({ page }, unknown); }, noMaster },
        { "apply to master page", [&](Document& d) { return d.applyMaster({ masterPage }, 0); }, noPage },
        { "section of master page", [&](Document& d) { return d.setSectionOptions(masterPage, Section()); },
            noPage },
        { "settings with empty page",
            [](Document& d) {
                // Starts from the current settings and spoils one value, so the refusal can come
                // from nothing else. A single zero side is enough, here a height of 0 with a width
                // of 100.
                DocumentSettings settings = d.data()->settings;
                settings.pageSize = QSizeF(100, 0);
                return d.setDocumentSettings(settings);
            },
            QStringLiteral("The page size must be positive.") },
        { "override not shown", [&](Document& d) { return d.overrideMasterItem(page, unknown) != 0; },
            QStringLiteral("The page does not show that master item.") },
        { "remove ordinary objects", [&](Document& d) { return d.removeOverrides({ unknown }); },
            QStringLiteral("Not an overridden master item.") },
        { "remove overrides of unknown page", [&](Document& d) { return d.removeAllOverrides(unknown); },
            noPage },
    };

    // Taken after createMaster, which commits a step of its own. The counter is attached late for
    // the same reason.
    const auto before = document->data();
    const QStringList labels = document->undoLabels();
    ChangeCounter changes(*document);
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        EXPECT_TRUE(isRefused(*document, refusal.call, refusal.message));
    }
    EXPECT_EQ(document->data(), before);
    EXPECT_EQ(document->undoLabels(), labels);
    EXPECT_EQ(changes.count, 0);
}

// An edit that asks for the state already present is a success, not a refusal: it returns true
// with an empty error text, but adds no undo step and leaves the data as it was.
TEST(PageOperationsTest, EditsThatChangeNothingRecordNothing)
{
    // Facing pages with shuffling off, since setSpreadBreak would otherwise be refused instead of
    // accepted as a change of nothing.
    auto document = makePagedDocument(3, true, false);
    const Id first = pageAt(*document, 0);
    const Id master = firstMaster(*document);
    const Id object = addSquareOnPage(*document, first, QPointF(20, 20));
    // These match the current state: the first page has no page before it to join, has no size of
    // its own, already uses this master and is already at position 0. The square is an ordinary
    // object with no master link to cut, and the page holds no overrides.
    const QList<std::function<bool(Document&)>> calls {
        [&](Document& d) { return d.setSpreadBreak({ first }, true); },
        [&](Document& d) { return d.setPageSize({ first }, std::nullopt); },
        [&](Document& d) { return d.applyMaster({ first }, master); },
        [&](Document& d) { return d.movePages({ first }, 0); },
        [&](Document& d) { return d.detachFromMaster({ object }); },
        [&](Document& d) { return d.removeAllOverrides(first); },
    };
    const auto before = document->data();
    const QStringList labels = document->undoLabels();
    for (int i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "call " << i);
        EXPECT_TRUE(calls.at(i)(*document)) << "call " << i;
        EXPECT_TRUE(document->lastError().isEmpty()) << "call " << i;
    }
    EXPECT_EQ(document->data(), before);
    EXPECT_EQ(document->undoLabels(), labels);
}

// Objects are stored in spread coordinates, and a page added in front moves the later pages one
// place along, which can put them on the other side of a spread. Their objects and guides have to
// be shifted with them, or they would end up off their page.
TEST(PageOperationsTest, InsertingAtTheStartKeepsItemsOnTheirPages)
{
    auto document = makePagedDocument(3);
    const Id second = pageAt(*document, 1);
    const Id third = pageAt(*document, 2);
    const Id onSecond
        = addSquareOnPage(*document, second, document->data()->pageRect(second).topLeft() + QPointF(30, 40));
    const Id onThird
        = addSquareOnPage(*document, third, document->data()->pageRect(third).topLeft() + QPointF(50, 60));
    Guide guide;
    guide.page = third;
    // The position of a spread guide is measured in spread coordinates, hence the page's left edge
    // plus 5. After the insertion it must again be 5 from that edge, wherever the page now lies.
    guide.spread = true;
    guide.orientation = Orientation::vertical;
    guide.position = document->data()->pageRect(third).left() + 5;
    const Id guideId = document->addGuide(guide);

    const QList<Id> added = document->insertPages(0, 1, 0);
    ASSERT_EQ(added.size(), 1);
    const auto data = document->data();
    EXPECT_EQ(data->pages.constFirst().id, added.constFirst());
    // Master 0 means that the page has no master.
    EXPECT_EQ(data->pages.constFirst().master, Id(0));
    EXPECT_EQ(offsetOnPage(*data, onSecond), QPointF(30, 40));
    EXPECT_EQ(offsetOnPage(*data, onThird), QPointF(50, 60));
    EXPECT_DOUBLE_EQ(data->guide(guideId)->position, data->pageRect(third).left() + 5);
    EXPECT_EQ(document->undoText(), QStringLiteral("Insert Page"));

    // A position of -1 is accepted. What is checked is the count, 3 + 1 + 3 = 7 pages, and the
    // plural label, not where the new pages land.
    EXPECT_EQ(document->insertPages(-1, 3, 0).size(), 3);
    EXPECT_EQ(document->undoText(), QStringLiteral("Insert 3 Pages"));
    EXPECT_EQ(document->data()->pages.size(), 7);
}

TEST(PageOperationsTest, DeletingPagesTakesTheirObjectsAndGuides)
{
    auto document = makePagedDocument(4);
    const Id second = pageAt(*document, 1);
    const Id fourth = pageAt(*document, 3);
    const Id object = addSquareOnPage(*document, second, document->data()->pageRect(second).topLeft());
    Guide guide;
    guide.page = second;
    guide.spread = true;
    const Id guideId = document->addGuide(guide);

    // The second page is listed twice but counts once, so the label says 2 pages and 4 - 2 = 2
    // remain.
    ASSERT_TRUE(document->deletePages({ second, second, fourth }));
    EXPECT_EQ(document->undoText(), QStringLiteral("Delete 2 Pages"));
    const auto data = document->data();
    EXPECT_EQ(data->pages.size(), 2);
    // Looking up a removed id gives null, which shows that the object went with its page. The
    // guide is checked the same way.
    EXPECT_EQ(data->object(object), nullptr);
    EXPECT_EQ(data->guide(guideId), nullptr);
}

TEST(PageOperationsTest, MovingPagesKeepsDocumentOrder)
{
    auto document = makePagedDocument(4);
    const QList<Id> ids { pageAt(*document, 0), pageAt(*document, 1), pageAt(*document, 2),
        pageAt(*document, 3) };
    // The ids are passed in reverse on purpose. The moved pages keep their document order, not the
    // order of the argument, so 0, 1, 2, 3 becomes 0, 2, 1, 3.
    ASSERT_TRUE(document->movePages({ ids[2], ids[0] }, 0));
    EXPECT_EQ(document->undoText(), QStringLiteral("Move Pages"));
    QList<Id> order;
    for (const Page& page : document->data()->pages)
        order.append(page.id);
    EXPECT_EQ(order, (QList<Id> { ids[0], ids[2], ids[1], ids[3] }));

    // A target beyond the end is not refused; it puts the page last.
    ASSERT_TRUE(document->movePages({ ids[0] }, 99));
    EXPECT_EQ(document->data()->pages.constLast().id, ids[0]);
}

TEST(PageOperationsTest, DuplicatedPagesFollowTheLastSelectedPage)
{
    auto document = makePagedDocument(5);
    const Id second = pageAt(*document, 1);
    const Id fifth = pageAt(*document, 4);
    Section section;
    section.startAt = 7;
    // Makes the second page start a section at 7, so the test can show that its copy does not
    // start that section again.
    ASSERT_TRUE(document->setSectionOptions(second, section));
    const Id object
        = addSquareOnPage(*document, second, document->data()->pageRect(second).topLeft() + QPointF(15, 25));

    // The selection is given out of order. The copies go after the fifth page, the last one
    // selected, at indexes 5 and 6, and in document order, so index 5 holds the copy of the second
    // page.
    const QList<Id> copies = document->duplicatePages({ fifth, second });
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(document->undoText(), QStringLiteral("Duplicate Pages"));
    const auto data = document->data();
    ASSERT_EQ(data->pages.size(), 7);
    EXPECT_EQ(data->pages.at(5).id, copies.at(0));
    EXPECT_EQ(data->pages.at(6).id, copies.at(1));
    EXPECT_FALSE(data->pages.at(5).section.has_value());

    // Finding the square here also confirms that the first returned id is the copy of the second
    // page. The square has a new id but the same offset on its page.
    const QList<Id> copied = data->objectsOnPage(copies.at(0));
    ASSERT_EQ(copied.size(), 1);
    EXPECT_NE(copied.constFirst(), object);
    EXPECT_EQ(offsetOnPage(*data, copied.constFirst()), QPointF(15, 25));
}

TEST(PageOperationsTest, SpreadBreaksJoinAndSplit)
{
    auto document = makePagedDocument(3, true, false);
    const Id second = pageAt(*document, 1);
    const Id third = pageAt(*document, 2);
    // The choice is stored on the later page as keepWithPrevious: true joins the third page to the
    // one before it, false splits it off again, and the two directions have different undo labels.
    ASSERT_TRUE(document->setSpreadBreak({ third }, true));
    EXPECT_EQ(document->undoText(), QStringLiteral("Join Spread"));
    EXPECT_TRUE(document->data()->pages.at(2).keepWithPrevious);
    EXPECT_EQ(document->data()->spreadIndexOf(third), document->data()->spreadIndexOf(second));

    ASSERT_TRUE(document->setSpreadBreak({ third }, false));
    EXPECT_EQ(document->undoText(), QStringLiteral("Split Spread"));
    EXPECT_FALSE(document->data()->pages.at(2).keepWithPrevious);
}

TEST(PageOperationsTest, PageSizesMarginsAndColumns)
{
    auto document = makePagedDocument(2);
    const Id first = pageAt(*document, 0);
    const Id masterPage = document->data()->masters.constFirst().pages.constFirst().id;
    // Unlike deleting or duplicating, setting a size accepts document pages and master pages
    // together in one call.
    ASSERT_TRUE(document->setPageSize({ first, masterPage }, QSizeF(100, 200)));
    EXPECT_EQ(document->data()->pageSize(first), QSizeF(100, 200));
    EXPECT_EQ(document->data()->pageSize(masterPage), QSizeF(100, 200));
    // An empty size removes the page's own size, and the page falls back to that of the document.
    ASSERT_TRUE(document->setPageSize({ first }, std::nullopt));
    EXPECT_EQ(document->data()->pageSize(first), QSizeF(kPageWidth, kPageHeight));

    ASSERT_TRUE(document->setMarginsAndColumns({ first }, qv::core::Sides { 1, 2, 3, 4 }, Columns { -2, 5 }));
    // A column count below 1 is raised to 1 instead of being refused, so -2 becomes 1 while the
    // second value, 5, is kept.
    EXPECT_EQ(document->data()->page(first)->columns, (Columns { 1, 5 }));
    EXPECT_EQ(document->undoText(), QStringLiteral("Margins and Columns"));
}

TEST(PageOperationsTest, MastersGetFreePrefixesAndUniqueNames)
{
    auto document = makePagedDocument(1, false);
    const Id masterA = firstMaster(*document);
    // Takes C ahead of its turn, so the next master created without a prefix must fill the gap at
    // B rather than continue after the highest letter in use.
    const Id masterC = document->createMaster(QStringLiteral("C"), {}, 0);
    const Id masterB = document->createMaster({}, {}, 0);
    ASSERT_NE(masterB, Id(0));
    EXPECT_EQ(document->data()->master(masterB)->prefix, QStringLiteral("B"));
    EXPECT_EQ(document->data()->master(masterB)->name, QStringLiteral("Master"));
    // Without facing pages a master has a single page.
    EXPECT_EQ(document->data()->master(masterB)->pages.size(), 1);
    EXPECT_EQ(document->undoText(), QStringLiteral("New Master"));
    // A prefix given by the caller is kept exactly as written, so a lower-case "a" can stand
    // beside "A".
    const Id lowerCase = document->createMaster(QStringLiteral("a"), {}, masterC);
    EXPECT_EQ(document->data()->master(lowerCase)->prefix, QStringLiteral("a"));
    EXPECT_EQ(document->data()->master(lowerCase)->basedOn, masterC);

    // With every letter taken the prefix stays empty.
    for (int i = 0; i < 23; ++i) // D to Z
        document->createMaster({}, {}, 0);
    // A, B and C were taken, which leaves 26 - 3 = 23 letters for the loop. The lower-case "a" did
    // not use one up.
    EXPECT_EQ(document->data()->masters.constLast().prefix, QStringLiteral("Z"));
    // Running out of letters does not stop the master from being created.
    const Id noLetter = document->createMaster({}, {}, 0);
    EXPECT_EQ(document->data()->master(noLetter)->prefix, QString());

    // The first copy adds "copy" to the name. The second finds that name taken and adds a number,
    // starting at 2. The copy also carries the prefix of its source, so prefixes may repeat.
    const Id copy1 = document->duplicateMaster(masterA);
    const Id copy2 = document->duplicateMaster(masterA);
    EXPECT_EQ(document->data()->master(copy1)->name, QStringLiteral("Master copy"));
    EXPECT_EQ(document->data()->master(copy2)->name, QStringLiteral("Master copy 2"));
    EXPECT_EQ(document->data()->master(copy2)->prefix, QStringLiteral("A"));
}

TEST(PageOperationsTest, DuplicatedMasterCopiesItsItems)
{
    auto document = makePagedDocument(1, false);
    // Copied by value, so the ids read from it below do not depend on document data that the next
    // edits replace.
    const Master master = document->data()->masters.constFirst();
    const Id item = addSquareOnPage(*document, master.pages.constFirst().id, QPointF(12, 34));
    const Id copy = document->duplicateMaster(master.id);
    const auto data = document->data();
    const Id copyPage = data->master(copy)->pages.constFirst().id;
    const QList<Id> items = data->objectsOnPage(copyPage);
    ASSERT_EQ(items.size(), 1);
    EXPECT_NE(items.constFirst(), item);
    // The copied item has its own id but must sit at the same place on the copied master page.
    EXPECT_EQ(offsetOnPage(*data, items.constFirst()), QPointF(12, 34));
}

// Covers both forms of deletion: with 0, pages and derived masters end up without a master, and
// with a replacement id the pages are handed to that master.
TEST(PageOperationsTest, DeletingAMasterHandsItsPagesToTheReplacement)
{
    auto document = makePagedDocument(2);
    const Id masterA = firstMaster(*document);
    const Id masterB = document->createMaster({}, {}, masterA);
    const Id masterC = document->createMaster({}, {}, 0);
    const auto initial = document->data();
    // A page takes its items from the master page on its own side, so the master page is looked up
    // through the side of the first page. An item placed on the other side would not be shown
    // there, and overriding it would be refused.
    const Id rightMasterPage = initial->masterPageId(masterA, initial->pageSide(pageAt(*document, 0)));
    const Id item = addSquareOnPage(*document, rightMasterPage, initial->pageRect(rightMasterPage).topLeft());
    const Id override = document->overrideMasterItem(pageAt(*document, 0), item);
    ASSERT_NE(override, Id(0));

    ASSERT_TRUE(document->deleteMaster(masterA, 0));
    EXPECT_EQ(document->undoText(), QStringLiteral("Delete Master"));
    const auto data = document->data();
    EXPECT_EQ(data->master(masterA), nullptr);
    EXPECT_EQ(data->object(item), nullptr);
    // The master item disappears with its master, but the override on the page survives as an
    // ordinary object, with its link reset to 0. It must be found here, as the next line
    // dereferences it.
    ASSERT_NE(data->object(override), nullptr);
    EXPECT_EQ(data->object(override)->masterItem, Id(0));
    EXPECT_EQ(data->pages.constFirst().master, Id(0));
    EXPECT_EQ(data->master(masterB)->basedOn, Id(0));

    // The first deletion left this page without a master, so B has to be applied before its
    // deletion can hand the page to C.
    ASSERT_TRUE(document->applyMaster({ pageAt(*document, 0) }, masterB));
    ASSERT_TRUE(document->deleteMaster(masterB, masterC));
    EXPECT_EQ(document->data()->pages.constFirst().master, masterC);
}

TEST(PageOperationsTest, ApplyingAMasterKeepsOverridesItStillShows)
{
    auto document = makePagedDocument(1, false);
    const Id page = pageAt(*document, 0);
    const Id masterA = firstMaster(*document);
    const Id item
        = addSquareOnPage(*document, document->data()->master(masterA)->pages.constFirst().id, QPointF(5, 5));
    const Id override = document->overrideMasterItem(page, item);
    ASSERT_NE(override, Id(0));

    // The derived master is based on A, so the page still shows A's item by inheritance and the
    // override keeps its link to it.
    const Id derived = document->createMaster({}, {}, masterA);
    ASSERT_TRUE(document->applyMaster({ page }, derived));
    EXPECT_EQ(document->data()->object(override)->masterItem, item);

    // This master has no tie to A, so the page stops showing the item. The override is not
    // deleted; it is cut loose and stays on the page as an ordinary object.
    const Id unrelated = document->createMaster({}, {}, 0);
    ASSERT_TRUE(document->applyMaster({ page }, unrelated));
    EXPECT_EQ(document->data()->object(override)->masterItem, Id(0));
    EXPECT_EQ(document->undoText(), QStringLiteral("Apply Master"));
}

TEST(PageOperationsTest, OverridesSitBelowEverythingAndAreFoundAgain)
{
    auto document = makePagedDocument(1, false);
    const Id page = pageAt(*document, 0);
    const Id masterPage = document->data()->masters.constFirst().pages.constFirst().id;
    const Id item = addSquareOnPage(*document, masterPage, QPointF(40, 50));
    // Gives the page an object of its own, so that there is something for the override to be
    // placed under.
    addSquareOnPage(*document, page, QPointF(0, 0));

    const Id override = document->overrideMasterItem(page, item);
    ASSERT_NE(override, Id(0));
    EXPECT_EQ(document->undoText(), QStringLiteral("Override Master Item"));
    const auto data = document->data();
    const PageObject* copy = data->object(override);
    EXPECT_EQ(copy->masterItem, item);
    EXPECT_EQ(copy->page, page);
    // Overrides go beneath the page's own content, as the master item did, so the first one gets z
    // = -1.
    EXPECT_EQ(copy->z, -1);
    EXPECT_EQ(offsetOnPage(*data, override), QPointF(40, 50));

    // Overriding the same item twice must return the existing override instead of stacking a
    // second one, and the unchanged revision shows that nothing was committed.
    const quint64 revision = document->revision();
    EXPECT_EQ(document->overrideMasterItem(page, item), override);
    EXPECT_EQ(document->revision(), revision);
}

TEST(PageOperationsTest, OverrideAllIsOneStepAndSkipsExistingOverrides)
{
    auto document = makePagedDocument(1, false);
    const Id page = pageAt(*document, 0);
    const Id masterPage = document->data()->masters.constFirst().pages.constFirst().id;
    const Id a = addSquareOnPage(*document, masterPage, QPointF(10, 10));
    const Id b = addSquareOnPage(*document, masterPage, QPointF(20, 20));
    const Id c = addSquareOnPage(*document, masterPage, QPointF(30, 30));
    const Id overrideB = document->overrideMasterItem(page, b);
    // Read after b is overridden, so that step is not counted with the one under test.
    const int steps = document->undoIndex();

    ChangeCounter changes(*document);
    const QList<Id> overrides = document->overrideAllMasterItems(page);
    // Three master items less the one already overridden leaves 2 new overrides, for a and c. They
    // are made in a single commit, hence one change and one undo step.
    ASSERT_EQ(overrides.size(), 2);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(document->undoIndex(), steps + 1);
    EXPECT_EQ(document->undoText(), QStringLiteral("Override All Master Items"));
    const auto data = document->data();
    EXPECT_EQ(data->object(overrides.at(0))->masterItem, a);
    EXPECT_EQ(data->object(overrides.at(1))->masterItem, c);
    // The new overrides keep the stacking order of their master items, with a below c.
    EXPECT_LT(data->object(overrides.at(0))->z, data->object(overrides.at(1))->z);

    // One undo takes back both new overrides and leaves the earlier one for b, which belongs to a
    // step of its own.
    ASSERT_TRUE(document->undo());
    EXPECT_EQ(document->data()->overridesOnPage(page), QList<Id> { overrideB });
}

TEST(PageOperationsTest, RemovingAndDetachingOverrides)
{
    auto document = makePagedDocument(1, false);
    const Id page = pageAt(*document, 0);
    const Id masterPage = document->data()->masters.constFirst().pages.constFirst().id;
    const Id a = addSquareOnPage(*document, masterPage, QPointF(10, 10));
    const Id b = addSquareOnPage(*document, masterPage, QPointF(20, 20));
    const Id ordinary = addSquareOnPage(*document, page, QPointF(0, 0));
    const Id overrideA = document->overrideMasterItem(page, a);
    const Id overrideB = document->overrideMasterItem(page, b);

    // In a mixed selection the ordinary object is passed over and survives. The call is refused
    // when the selection holds no override at all.
    ASSERT_TRUE(document->removeOverrides({ ordinary, overrideA }));
    EXPECT_EQ(document->undoText(), QStringLiteral("Remove Overrides"));
    EXPECT_EQ(document->data()->object(overrideA), nullptr);
    EXPECT_NE(document->data()->object(ordinary), nullptr);

    ASSERT_TRUE(document->detachFromMaster({ overrideB }));
    EXPECT_EQ(document->undoText(), QStringLiteral("Detach From Master"));
    EXPECT_EQ(document->data()->object(overrideB)->masterItem, Id(0));
    // The override of a was removed and that of b detached, so neither item is overridden now and
    // the page has both of its 2 master items.
    EXPECT_EQ(document->data()->masterItemsOfPage(page).size(), 2);

    // The detached object no longer counts as an override of b, so a new one can be made. Removing
    // the page's overrides then deletes the new one and leaves the detached object alone.
    const Id again = document->overrideMasterItem(page, b);
    ASSERT_TRUE(document->removeAllOverrides(page));
    EXPECT_EQ(document->data()->object(again), nullptr);
    EXPECT_NE(document->data()->object(overrideB), nullptr);
}

TEST(PageOperationsTest, DuplicatedOverrideStaysAnOverride)
{
    auto document = makePagedDocument(2, false);
    const Id page = pageAt(*document, 0);
    const Id masterPage = document->data()->masters.constFirst().pages.constFirst().id;
    const Id item = addSquareOnPage(*document, masterPage, QPointF(10, 10));
    ASSERT_NE(document->overrideMasterItem(page, item), Id(0));

    // The copied override must point to the master item itself, not to the override it was copied
    // from. If the link were lost, the new page would hold an ordinary object and overridesOnPage
    // would come back empty.
    const QList<Id> copies = document->duplicatePages({ page });
    ASSERT_EQ(copies.size(), 1);
    const QList<Id> overrides = document->data()->overridesOnPage(copies.constFirst());
    ASSERT_EQ(overrides.size(), 1);
    EXPECT_EQ(document->data()->object(overrides.constFirst())->masterItem, item);
}
