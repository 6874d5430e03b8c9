#include "model/document/EditLimits.h"
#include "DocumentBuilder.h"
#include "RefusalCheck.h"
#include "model/LoadReport.h"
#include "model/TableLimits.h"
#include "model/document/Document.h"
#include "model/document/Draft.h"
#include "model/fragments/Fragments.h"
#include "model/geometry/ObjectFactory.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qv::model;
using qv::core::Id;
using qv::core::kNoId;

namespace {

/// Whether the document comes back from its own file without a warning and writes the same bytes.
::testing::AssertionResult reopensUnchanged(const Document& doc)
{
    const QByteArray saved = doc.toJson(QString()).bytes;
    Document reopened;
    LoadReport report;
    if (!reopened.load(saved, &report, QString()))
        return ::testing::AssertionFailure() << report.message.toStdString();
    if (!report.warnings.isEmpty())
        return ::testing::AssertionFailure() << report.warnings.join(QStringLiteral("; ")).toStdString();
    if (reopened.toJson(QString()).bytes != saved)
        return ::testing::AssertionFailure() << "the reopened document writes other bytes";
    return ::testing::AssertionSuccess();
}

PageObject frameRect(ObjectKind kind)
{
    return makeRectObject(kind, QRectF(0, 0, 60, 20));
}

/// A text frame inline in the story of `frame`, at its start; no id when refused.
Id nestBelow(Document& doc, Id frame)
{
    return doc.insertInlineObject(doc.data()->object(frame)->story, 0, frameRect(ObjectKind::textFrame));
}

/// `outer` and the text frames inline one in another below it, `depth` levels in all, outermost
/// first.
QList<Id> nestedChain(Document& doc, Id outer, int depth)
{
    QList<Id> chain { outer };
    // A refusal ends the chain with no id, below which nothing is nested.
    for (int level = 2; level <= depth && chain.last() != kNoId; ++level)
        chain.append(nestBelow(doc, chain.last()));
    return chain;
}

} // namespace

// Each way of nesting deeper stops where the reader would start cutting, and what it made
// survives a save and a reopen.
TEST(EditLimits, NestingStopsAtTheDepthTheReaderKeeps)
{
    using Step = std::function<Id(Document&, Id inner, Id spare)>;
    struct Case
    {
        const char* name;
        ObjectKind outermost;
        Step deeper; ///< nests one level below `inner`, using the spare shape where it needs one
    };
    const QList<Case> cases = {
        { "inline text frames", ObjectKind::textFrame,
            [](Document& doc, Id frame, Id) {
                return doc.insertInlineObject(
                    doc.data()->object(frame)->story, 0, frameRect(ObjectKind::textFrame));
            } },
        { "groups", ObjectKind::shape,
            [](Document& doc, Id inner, Id spare) {
                return doc.groupObjects({ inner, spare });
            } },
        { "paste into", ObjectKind::shape,
            [](Document& doc, Id inner, Id spare) {
                return doc.pasteInto(inner, doc.copyObjects({ spare }));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = makePagedDocument(1);
        DocumentBuilder builder(*doc);
        Id inner = doc->addObject(makeRectObject(c.outermost, QRectF(0, 0, 100, 100)), builder.page(), true);
        for (int level = 2; level <= kMaxNestingDepth; ++level) {
            inner = c.deeper(*doc, inner, builder.addRect(QRectF(200, 0, 10, 10)));
            ASSERT_NE(inner, kNoId) << "level " << level << ": " << doc->lastError().toStdString();
        }
        const Id spare = builder.addRect(QRectF(200, 0, 10, 10));
        EXPECT_TRUE(isRefused(
            *doc, [&] { return c.deeper(*doc, inner, spare); }, nestingRefusal()));
        EXPECT_TRUE(reopensUnchanged(*doc));
    }
}

// A move of a whole hierarchy is refused when something inside it would pass the limit.
TEST(EditLimits, MovingADeepHierarchyDownIsRefused)
{
    const auto doc = makePagedDocument(1);
    DocumentBuilder builder(*doc);
    const Id outer = doc->addObject(frameRect(ObjectKind::textFrame), builder.page(), true);
    const Id inner = nestedChain(*doc, outer, kMaxNestingDepth).last();
    ASSERT_NE(inner, kNoId);
    const Id other = builder.addRect(QRectF(200, 0, 10, 10));

    EXPECT_TRUE(isRefused(
        *doc,
        [&] {
            return doc->groupObjects({ outer, other });
        },
        nestingRefusal()));
    const Id holder = builder.addRect(QRectF(300, 0, 50, 50));
    const ObjectsFragment chain = doc->copyObjects({ outer });
    EXPECT_TRUE(isRefused(
        *doc, [&] { return doc->pasteInto(holder, chain); }, nestingRefusal()));
    // The same chain one level shorter fits inside a group.
    ASSERT_TRUE(doc->deleteObjects({ inner }));
    EXPECT_NE(doc->groupObjects({ outer, other }), kNoId) << doc->lastError().toStdString();
}

// The levels one check finds are read again by the next only while they hold: after edits that
// add records below others and deletions of whole branches, after an undo to another snapshot,
// and after a regrouping that lifts a chain, every check still finds the depth a fresh one would.
TEST(EditLimits, LevelsKeptBetweenEditsFollowDeletionsUndoAndRegrouping)
{
    const auto doc = makePagedDocument(1);
    DocumentBuilder builder(*doc);
    const Id outer = doc->addObject(frameRect(ObjectKind::textFrame), builder.page(), true);
    const QList<Id> chain = nestedChain(*doc, outer, kMaxNestingDepth);
    ASSERT_NE(chain.last(), kNoId);
    const auto nestBelow = [&](Id frame) { return ::nestBelow(*doc, frame); };
    EXPECT_TRUE(isRefused(*doc, [&] { return nestBelow(chain.last()); }, nestingRefusal()));

    // A deleted branch takes its levels along: its parent takes a new one, no deeper.
    ASSERT_TRUE(doc->deleteObjects({ chain.last() }));
    const Id again = nestBelow(chain.at(chain.size() - 2));
    ASSERT_NE(again, kNoId) << doc->lastError().toStdString();
    EXPECT_TRUE(isRefused(*doc, [&] { return nestBelow(again); }, nestingRefusal()));

    // Undone to the snapshot before, the check starts from that snapshot's own levels.
    ASSERT_TRUE(doc->undo());
    EXPECT_EQ(doc->data()->object(again), nullptr);
    EXPECT_NE(nestBelow(chain.at(chain.size() - 2)), kNoId) << doc->lastError().toStdString();

    // A group around the outermost frame deepens every level below it, known before or not.
    ASSERT_TRUE(doc->undo());
    const Id probe = nestBelow(chain.at(chain.size() - 2)); // the chain's levels are found and kept
    ASSERT_NE(probe, kNoId) << doc->lastError().toStdString();
    ASSERT_TRUE(doc->deleteObjects({ probe }));
    const Id other = builder.addRect(QRectF(200, 0, 10, 10));
    ASSERT_NE(doc->groupObjects({ outer, other }), kNoId) << doc->lastError().toStdString();
    EXPECT_TRUE(isRefused(*doc, [&] { return nestBelow(chain.at(chain.size() - 2)); }, nestingRefusal()));
    EXPECT_TRUE(reopensUnchanged(*doc));
}

// Frames threaded into one story in one edit each stand at their own level, and the chain
// anchored in the story hangs from the deepest of them: whatever the frames checked before it
// found, a frame in a group in a group is too deep where frames in one group fit.
TEST(EditLimits, FramesThreadedTogetherAreCheckedAtTheirOwnLevels)
{
    const auto doc = makePagedDocument(1);
    DocumentBuilder builder(*doc);
    const Id outer = doc->addObject(frameRect(ObjectKind::textFrame), builder.page(), true);
    // One level short of the limit, so that the chain fits below a frame in one group.
    const Id inner = nestedChain(*doc, outer, kMaxNestingDepth - 1).last();
    ASSERT_NE(inner, kNoId);
    const Id story = doc->data()->object(outer)->story;
    const auto threadTwoFrames = [&](int lastGroupDepth) {
        Draft draft(*doc->privateData());
        QList<Id> frames;
        for (int i = 0; i < 2; ++i) {
            frames.append(builder.addObjectTo(draft, frameRect(ObjectKind::textFrame), 0));
            draft.story(story)->frames.append(frames.last());
            draft.object(frames.last())->story = story;
        }
        const auto groupAround = [&](Id member) {
            const Id group = builder.addObjectTo(draft, frameRect(ObjectKind::group), 0);
            draft.object(group)->children = { member };
            draft.object(member)->group = group;
            return group;
        };
        groupAround(frames.first());
        Id outermost = frames.last();
        for (int depth = 0; depth < lastGroupDepth; ++depth)
            outermost = groupAround(outermost);
        return doc->privateData()->commit(QStringLiteral("Thread"), draft, nullptr);
    };
    EXPECT_FALSE(threadTwoFrames(2));
    EXPECT_EQ(doc->lastError(), nestingRefusal());
    EXPECT_TRUE(threadTwoFrames(1)) << doc->lastError().toStdString();
    EXPECT_EQ(doc->data()->story(story)->frames.size(), 3);
}

// Tables whose grids add up to the cells the reader keeps accept no more cells; edits that
// do not add cells go on.
TEST(EditLimits, TablesStayWithinTheCellsTheReaderKeeps)
{
    const auto doc = makePagedDocument(1);
    DocumentBuilder builder(*doc);
    const Id frame = builder.addTextFrame(QStringLiteral("text"));
    const Id story = doc->data()->object(frame)->story;
    const Id table = builder.addTable(story, 0, 1, 1);

    // Grids declared by their rows and columns count as the reader counts them, without the
    // cell records a test need not hold. They leave room for three more cells.
    DocumentData data = *doc->data();
    const auto addGrid = [&data](int rows, int columns) {
        Table grid;
        grid.id = data.nextId++;
        grid.rows = QList<TableRow>(rows);
        grid.columnWidths = QList<double>(columns, 10.0);
        data.tables.insert(grid.id, std::make_shared<const Table>(grid));
    };
    for (int i = 0; i < 39; ++i)
        addGrid(200, 500);
    addGrid(int(kMaxTableCellsTogether - 39 * 100000 - 1 - 3), 1);
    doc->reset(data);

    EXPECT_NE(doc->insertNewTable(story, 0, 1, 2, 100), kNoId) << doc->lastError().toStdString();
    EXPECT_TRUE(isRefused(
        *doc, [&] { return doc->insertNewTable(story, 0, 1, 2, 100); }, tablesTogetherRefusal()));
    EXPECT_TRUE(isRefused(
        *doc, [&] { return doc->insertColumns(table, 0, 2); }, tablesTogetherRefusal()));
    EXPECT_TRUE(doc->insertColumns(table, 0, 1)) << doc->lastError().toStdString();
    EXPECT_TRUE(doc->insertText(story, 0, QStringLiteral("more "), false, std::nullopt));
    EXPECT_TRUE(doc->deleteTable(table));
}

// Content pasted into a frame anchored in text lies on no page at any depth: a frame that holds
// content of its own, or several objects gathered into a group, come back from the file where
// the paste put them.
TEST(EditLimits, ContentPastedIntoAnInlineFrameSurvivesAReopen)
{
    using Fragment = std::function<ObjectsFragment(Document&, DocumentBuilder&)>;
    const QList<std::pair<const char*, Fragment>> cases = {
        { "a frame holding a shape",
            [](Document& doc, DocumentBuilder& builder) {
                const Id frame = doc.addObject(frameRect(ObjectKind::graphicFrame), builder.page(), true);
                EXPECT_NE(doc.pasteInto(frame, doc.copyObjects({ builder.addRect(QRectF(0, 0, 10, 10)) })), kNoId);
                return doc.copyObjects({ frame });
            } },
        { "two shapes, gathered into a group",
            [](Document& doc, DocumentBuilder& builder) {
                return doc.copyObjects(
                    { builder.addRect(QRectF(0, 0, 10, 10)), builder.addRect(QRectF(20, 0, 10, 10)) });
            } },
    };
    for (const auto& [what, fragment] : cases) {
        SCOPED_TRACE(what);
        const auto doc = makePagedDocument(1);
        DocumentBuilder builder(*doc);
        const Id text = doc->addObject(frameRect(ObjectKind::textFrame), builder.page(), true);
        const Id inlineFrame = doc->insertInlineObject(
            doc->data()->object(text)->story, 0, makeRectObject(ObjectKind::graphicFrame, QRectF(0, 0, 40, 40)));
        ASSERT_NE(inlineFrame, kNoId) << doc->lastError().toStdString();
        ASSERT_NE(doc->pasteInto(inlineFrame, fragment(*doc, builder)), kNoId) << doc->lastError().toStdString();
        EXPECT_TRUE(reopensUnchanged(*doc));
    }
}
