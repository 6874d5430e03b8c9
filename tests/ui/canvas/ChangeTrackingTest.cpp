// What an edit or a layout pass invalidates on the board: the touched objects and story frames in
// their spreads (past a few hundred places, their union in each spread), or everything where the
// change reaches the whole document or cannot be placed on the board shown.

#include "DocumentBuilder.h"

#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/ChangeSet.h"
#include "model/snapshot/NewDocument.h"
#include "render/page/PagePainter.h"
#include "ui/canvas/layout/CanvasPageLayout.h"
#include "ui/canvas/view/CanvasChangeTracking.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using qv::core::Id;
using qv::model::ChangeSet;
using qv::ui::CanvasInvalidation;

/// A four-page facing document with a builder, and the change sets of its edits.
struct TrackedDocument
{
    // The document is built in the initializer list because the builder needs it there; the small
    // lambda exists to set the page count on the way.
    TrackedDocument()
        : doc([] {
            qv::model::NewDocumentOptions options;
            options.pages = 4;
            return std::make_unique<qv::model::Document>(options);
        }())
        , builder(*doc)
    {
        // The lambda holds `this`, so the struct has to stay where it was made. Each change
        // overwrites `last`, including those from setting up the objects.
        QObject::connect(doc.get(), &qv::model::Document::changed, [this](const ChangeSet& c) { last = c; });
    }

    /// Runs `edit` and returns what it invalidates on the document spreads (or `master`'s) at 100 %.
    template<typename Edit> CanvasInvalidation invalidationOf(Edit edit, Id master = qv::core::kNoId)
    {
        // Holding the shared pointer keeps the old snapshot readable after the edit has given the
        // document a new one. The edit must really change the document, or `last` would still
        // describe an earlier change.
        const std::shared_ptr<const qv::model::DocumentData> before = doc->data();
        edit();
        // The board is laid out from the snapshot before the edit, as it stands on screen when the
        // change arrives. With a master id it holds that master's spreads instead of the
        // document's.
        const qv::ui::CanvasPageLayout layout = qv::ui::layoutSpreads(*before, master);
        return qv::ui::changeInvalidation(last, *before, *doc->data(), layout, 1.0);
    }

    Id masterPage() const { return doc->data()->masters.constFirst().pages.constFirst().id; }

    // The document is declared before the builder because members are initialized in this order
    // and the builder is given a reference to it.
    std::unique_ptr<qv::model::Document> doc;
    DocumentBuilder builder;
    ChangeSet last;
};

TEST(ChangeTrackingTest, AMovedObjectInvalidatesWhereItWasAndWhereItIs)
{
    TrackedDocument t;
    // The last argument counts pages from 0, so this is page 2. With facing pages, page 1 stands
    // alone on spread 0 and pages 2 and 3 share spread 1.
    const Id box = t.builder.addRect(QRectF(10, 10, 50, 50), qv::model::ObjectKind::shape, 1);
    const QRectF before = qv::render::sceneBoundsAt(*t.doc->data(), box, QPointF());
    const CanvasInvalidation moved = t.invalidationOf([&] { t.doc->moveObjects({ box }, QPointF(100, 0)); });
    ASSERT_FALSE(moved.all);
    ASSERT_EQ(moved.rects.size(), 2);
    // At 100 % a point is 4/3 pixels, so 20 pixels are 15 points, and the margin comes to 19
    // points on each side.
    const double margin = 20 / (4.0 / 3.0) + 4; // 20 pixels at 100 % and 4 points
    // The key of a document spread is its index plus one: spread 1 has key 2, and spread 0 has key
    // 1.
    EXPECT_EQ(moved.rects.at(0).pageKey, 2) << "page 2 lies on spread 1";
    EXPECT_EQ(moved.rects.at(0).rect, before.adjusted(-margin, -margin, margin, margin));
    EXPECT_EQ(moved.rects.at(1).rect, before.translated(100, 0).adjusted(-margin, -margin, margin, margin));
}

TEST(ChangeTrackingTest, WholeDocumentChangesInvalidateEverything)
{
    TrackedDocument t;
    // A layer, the facing pages setting and a style can each alter pages far from any one object,
    // so no list of rectangles is expected for them.
    EXPECT_TRUE(t.invalidationOf([&] { t.doc->addLayer(QStringLiteral("More"), -1); }).all);
    EXPECT_TRUE(t.invalidationOf([&] {
        qv::model::DocumentSettings settings = t.doc->data()->settings;
        settings.facingPages = false;
        t.doc->setDocumentSettings(settings);
    }).all);
    EXPECT_TRUE(t.invalidationOf([&] { t.builder.addParagraphStyle(QStringLiteral("Body")); }).all);
}

TEST(ChangeTrackingTest, MasterItemsCountOnlyWhereTheBoardShowsThem)
{
    TrackedDocument t;
    qv::model::PageObject onMaster = qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(10, 10, 20, 20));
    // The page is set to the master's before the object is added, which makes it a master item
    // rather than an object of a document page.
    onMaster.page = t.masterPage();
    const Id masterBox = t.builder.addObjectAsIs(onMaster);
    const Id pageBox = t.builder.addRect(QRectF(10, 10, 50, 50));
    const Id master = t.doc->data()->masters.constFirst().id;

    EXPECT_TRUE(t.invalidationOf([&] { t.doc->moveObjects({ masterBox }, QPointF(5, 5)); }).all)
        << "a master item shows on document pages the board cannot tell apart";
    const CanvasInvalidation onMasterShown
        = t.invalidationOf([&] { t.doc->moveObjects({ masterBox }, QPointF(5, 5)); }, master);
    ASSERT_FALSE(onMasterShown.all);
    ASSERT_EQ(onMasterShown.rects.size(), 2);
    // Spreads of a master have negative keys, so they cannot be mistaken for document spreads,
    // whose keys start at 1.
    EXPECT_LT(onMasterShown.rects.at(0).pageKey, 0);
    // The reverse case: an object on a document page is nowhere on a board that shows a master.
    // Nothing needs repainting, which is different from not knowing where to repaint.
    const CanvasInvalidation pageWhileMaster = t.invalidationOf([&] { t.doc->moveObjects({ pageBox }, QPointF(5, 5)); }, master);
    EXPECT_FALSE(pageWhileMaster.all);
    EXPECT_TRUE(pageWhileMaster.rects.isEmpty());
}

TEST(ChangeTrackingTest, MovingAThousandObjectsUnitesTheirAreasInTheirSpread)
{
    TrackedDocument t;
    QList<Id> boxes;
    // One build adds all the boxes, in 50 columns and 20 rows one point apart: box 999 lies at
    // (49, 19).
    t.builder.build([&](qv::model::Draft& draft) {
        for (int i = 0; i < 1000; ++i)
            boxes.append(t.builder.addObjectTo(
                draft, qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(i % 50, i / 50, 5, 5)), 1));
    });
    // The bounds are read from the current snapshot at each call, so the same lambda gives the
    // area before the move and the area after it.
    const auto unitedBounds = [&] {
        QRectF united;
        for (const Id box : std::as_const(boxes))
            united |= qv::render::sceneBoundsAt(*t.doc->data(), box, QPointF());
        return united;
    };
    const QRectF before = unitedBounds();
    // A thousand objects at their old and new places make 2000 rectangles, well past the limit, so
    // a single one is left for the spread.
    const CanvasInvalidation moved = t.invalidationOf([&] { t.doc->moveObjects(boxes, QPointF(1, 1)); });
    ASSERT_FALSE(moved.all);
    ASSERT_EQ(moved.rects.size(), 1) << "page 2 lies on spread 1";
    const double margin = 20 / (4.0 / 3.0) + 4;
    EXPECT_EQ(moved.rects.constFirst().rect, (before | unitedBounds()).adjusted(-margin, -margin, margin, margin));

    // From here addRect() is tried alone. Even numbers go to key 1 and odd ones to key 2, side by
    // side along the x axis.
    CanvasInvalidation few;
    for (int i = 0; i < qv::ui::kMaxChangeRects; ++i)
        few.addRect(1 + i % 2, QRectF(i, 0, 1, 1));
    EXPECT_EQ(few.rects.size(), qv::ui::kMaxChangeRects) << "256 rectangles are still walked one by one";
    // One rectangle more passes the limit, and the list shrinks to one union for each key.
    few.addRect(3, QRectF(0, 10, 1, 1));
    // An empty rectangle adds no entry, and the next one still widens the union of its key after
    // the list has shrunk.
    few.addRect(2, QRectF());
    few.addRect(2, QRectF(0, 20, 1, 1));
    EXPECT_FALSE(few.all);
    ASSERT_EQ(few.rects.size(), 3);
    EXPECT_EQ(few.rects.at(0).rect, QRectF(0, 0, 255, 1));
    // Key 2 held x from 1 to 256 in the first row. The late rectangle at (0, 20) stretches that to
    // x from 0 and down to y 21.
    EXPECT_EQ(few.rects.at(1).rect, QRectF(0, 0, 256, 21));
    EXPECT_EQ(few.rects.at(2).rect, QRectF(0, 10, 1, 1));
}

TEST(ChangeTrackingTest, TypingLeavesTextFramesToTheLayoutAndMovingAFrameInvalidatesItsStory)
{
    TrackedDocument t;
    const Id first = t.builder.addTextFrame(QStringLiteral("Hello"), QRectF(10, 10, 100, 100));
    const Id story = t.doc->data()->object(first)->story;
    // Giving the story's id threads this frame to the first, so both show the same text.
    const Id second = t.builder.addTextFrame(QString(), QRectF(200, 10, 100, 100), story);
    // Position 5 is the end of "Hello". The result is empty without being `all`: the edit itself
    // leaves the repainting to the layout pass that follows.
    const CanvasInvalidation typed = t.invalidationOf([&] { t.doc->insertText(story, 5, QStringLiteral("!"), true, std::nullopt); });
    EXPECT_FALSE(typed.all);
    EXPECT_TRUE(typed.rects.isEmpty()) << "the layout names the frames whose text changed";

    // A frame moved: its story's frames where they were and where they are.
    const CanvasInvalidation moved = t.invalidationOf([&] { t.doc->moveObjects({ second }, QPointF(0, 50)); });
    ASSERT_FALSE(moved.all);
    ASSERT_EQ(moved.rects.size(), 4) << "both frames, before and after";
    // Text frames get 24 points on top of the 15 that 20 pixels make, 39 in all, against 19 for a
    // plain shape.
    const double margin = 20 / (4.0 / 3.0) + 24;
    const QRectF secondBounds = qv::render::sceneBoundsAt(*t.doc->data(), second, QPointF());
    const QRectF grown = secondBounds.adjusted(-margin, -margin, margin, margin);
    // The moved frame's new place is looked for anywhere in the list, so the order of the four
    // rectangles does not matter here.
    EXPECT_TRUE(std::any_of(moved.rects.cbegin(), moved.rects.cend(), [&](const auto& r) { return r.rect == grown; }));

    // Text on a path is repainted where the path is.
    qv::model::Subpath line;
    // The three positions of each path point coincide, so the path is one straight line.
    for (const QPointF at : { QPointF(20, 300), QPointF(300, 320) })
        line.points.append(qv::model::PathPoint { at, at, at, false });
    const Id path = t.doc->addObject(qv::model::makePathObject({ line }), t.doc->data()->pages.constFirst().id, false);
    const Id pathStory = t.doc->setTextPath(path);
    // The same kind of edit as the typing above, but a text path does get a rectangle at once,
    // because the object itself is repainted.
    const CanvasInvalidation onPath
        = t.invalidationOf([&] { t.doc->insertText(pathStory, 0, QStringLiteral("a"), true, std::nullopt); });
    EXPECT_FALSE(onPath.all);
    EXPECT_FALSE(onPath.rects.isEmpty());
}

TEST(ChangeTrackingTest, ALayoutPassInvalidatesItsFramesAndMasterInstancesWholeSpreads)
{
    TrackedDocument t;
    const Id frame = t.builder.addTextFrame(QStringLiteral("Text"));
    const std::shared_ptr<const qv::model::DocumentData> data = t.doc->data();
    const qv::ui::CanvasPageLayout layout = qv::ui::layoutSpreads(*data, qv::core::kNoId);

    // A pair holds a frame and the page it is shown on, with 0 for the frame in its own place.
    // That case yields a rectangle on spread 0, key 1.
    const CanvasInvalidation own = qv::ui::layoutInvalidation({ { frame, 0 } }, *data, layout, 1.0);
    ASSERT_EQ(own.rects.size(), 1);
    EXPECT_EQ(own.rects.at(0).pageKey, 1);
    const Id thirdPage = data->pages.at(2).id;
    // With a page id the frame counts as a master item shown on that page. No rectangle is worked
    // out; the whole spread of page 3 is named, which is spread 1 and so key 2.
    const CanvasInvalidation shown = qv::ui::layoutInvalidation({ { frame, thirdPage } }, *data, layout, 1.0);
    EXPECT_TRUE(shown.rects.isEmpty());
    EXPECT_EQ(shown.pages, QList<qint64> { 2 });
    // An id that cannot be found gives no place to repaint, so the whole board is invalidated
    // rather than nothing.
    EXPECT_TRUE(qv::ui::layoutInvalidation({ { 999999, 0 } }, *data, layout, 1.0).all) << "a frame the snapshot lacks";
}

} // namespace
