/*
 * Checks which guide lines a spread shows, where they lie and which of them a point hits, in a
 * document small enough to work out the coordinates by hand. A fixture builds the document and
 * keeps the ids of a facing pair of pages and of a master; the tests add guides through it, then
 * ask for the list of lines or for the guide at a point. Both queries read the document's current
 * data, so an edit has to come before the call that should see it. Expected positions are in
 * spread coordinates.
 */
#include "RenderTestSupport.h"

#include "render/canvas/SpreadGuides.h"

#include <gtest/gtest.h>

namespace {

using namespace qv;
using core::Id;
using model::Orientation;
using render::GuideLine;

/// Three facing pages of 200 × 100 points: the second spread holds a left page (x 0..200) and a
/// right page (x 200..400).
struct GuideDocument
{
    GuideDocument()
    {
        doc = test::makeDocument(QSizeF(200, 100), 3, true);
        left = doc->data()->pages.at(1).id;
        right = doc->data()->pages.at(2).id;
        master = doc->data()->masters.first().id;
    }

    // A page guide's position counts from its own page: 20 on the right page is drawn at 220. A
    // spread guide's position counts from the spread, so 300 on the right page stays 300.
    Id addGuide(Id page, Orientation orientation, double position, bool spreadGuide = false, Id layer = 0)
    {
        model::Guide guide;
        guide.page = page;
        guide.orientation = orientation;
        guide.position = position;
        guide.spread = spreadGuide;
        guide.layer = layer;
        return doc->addGuide(guide);
    }
    Id masterPage(Id of, int index) const { return doc->data()->master(of)->pages.at(index).id; }
    // The default extent is a null rectangle, for which spreadGuides takes the spread's own bounds
    // widened by 1440 points on each side.
    QList<GuideLine> lines(QRectF extent = {}) const
    {
        return render::spreadGuides(*doc->data(), spread, extent);
    }
    Id at(QPointF point, bool includeLocked = false) const
    {
        return render::guideAt(*doc->data(), spread, point, 2, includeLocked);
    }

    std::unique_ptr<model::Document> doc;
    Id left = 0;
    Id right = 0;
    Id master = 0;
    render::SpreadRef spread { 1, 0 };
};

TEST(SpreadGuidesTest, GuidesOfPagesAndTheirMastersAreLaidOutPageByPage)
{
    GuideDocument f;
    const Id hiddenLayer = f.doc->addLayer(QStringLiteral("No guides"), 1);
    model::Layer noGuides = *f.doc->data()->layer(hiddenLayer);
    noGuides.showGuides = false;
    f.doc->setLayerOptions(noGuides);
    const Id doomedLayer = f.doc->addLayer(QStringLiteral("Doomed"), 2);
    const Id based = f.doc->createMaster(QStringLiteral("B"), QStringLiteral("Based"), f.master);
    f.doc->applyMaster({ f.right }, based);

    const Id onLeft = f.addGuide(f.left, Orientation::vertical, 50);
    f.addGuide(f.left, Orientation::vertical, 60, false, hiddenLayer);
    const Id orphan = f.addGuide(f.left, Orientation::horizontal, 10, false, doomedLayer);
    f.doc->deleteLayers({ doomedLayer });
    const Id onRight = f.addGuide(f.right, Orientation::horizontal, 30);
    const Id spreadWide = f.addGuide(f.right, Orientation::vertical, 300, true);
    const Id fromBase = f.addGuide(f.masterPage(f.master, 1), Orientation::vertical, 20);
    const Id fromBased = f.addGuide(f.masterPage(based, 1), Orientation::vertical, 40);
    const Id masterSpreadWide = f.addGuide(f.masterPage(f.master, 1), Orientation::vertical, 300, true);

    const QList<GuideLine> lines = f.lines();
    QList<Id> order;
    for (const GuideLine& line : lines)
        order.append(line.guide);
    // Within a page, guides of its masters come before its own, and those of the applied master
    // before those of the master it is based on, whatever the order of adding: onRight was added
    // before fromBase yet follows it.
    EXPECT_EQ(order, (QList<Id> { onLeft, orphan, fromBased, fromBase, masterSpreadWide, onRight, spreadWide }))
        << "a guide on a layer that hides guides is left out, one whose layer was deleted is kept";

    const auto line = [&](Id guide) {
        return *std::find_if(lines.cbegin(), lines.cend(), [&](const GuideLine& l) { return l.guide == guide; });
    };
    EXPECT_EQ(line(onLeft).line, QLineF(50, 0, 50, 100)) << "a page guide spans its page";
    EXPECT_EQ(line(onRight).line, QLineF(200, 30, 400, 30));
    EXPECT_EQ(line(onRight).page, f.right);
    const QRectF extent = QRectF(0, 0, 400, 100).adjusted(-1440, -1440, 1440, 1440);
    EXPECT_EQ(line(spreadWide).line, QLineF(300, extent.top(), 300, extent.bottom())) << "a spread guide spans it";
    EXPECT_EQ(line(fromBase).position, 220);
    EXPECT_TRUE(line(fromBase).fromMaster);
    EXPECT_EQ(line(fromBase).page, f.right);
    EXPECT_EQ(line(fromBased).position, 240);
    // The right page and its master page both start at x 200, so the position needs no shift here.
    EXPECT_EQ(line(masterSpreadWide).position, 300);
    const QList<GuideLine> firstSpread = render::spreadGuides(*f.doc->data(), { 0, 0 }, QRectF());
    const auto onFirst = std::find_if(firstSpread.cbegin(), firstSpread.cend(),
        [&](const GuideLine& l) { return l.guide == masterSpreadWide; });
    ASSERT_NE(onFirst, firstSpread.cend());
    EXPECT_EQ(onFirst->position, 100) << "the first page stands alone at x 0, its master page at x 200";
    EXPECT_EQ(line(onLeft).color, f.doc->data()->settings.guideColor);

    // A given extent replaces the default one, and spread guides end at its edges: from y -5 to -5
    // + 110 = 105.
    const QList<GuideLine> narrow = f.lines(QRectF(-10, -5, 420, 110));
    EXPECT_EQ(std::find_if(narrow.cbegin(), narrow.cend(), [&](const GuideLine& l) { return l.guide == spreadWide; })
                  ->line,
        QLineF(300, -5, 300, 105));
}

TEST(SpreadGuidesTest, GuideAtFindsTheNearestUnlockedPageGuide)
{
    GuideDocument f;
    const Id g = f.addGuide(f.left, Orientation::vertical, 50);
    const Id first = f.addGuide(f.left, Orientation::vertical, 100);
    const Id second = f.addGuide(f.left, Orientation::vertical, 104);
    // Shows at 200 + 20 = 220 on the spread, exactly where a later point probes, so that miss is
    // not a matter of distance.
    f.addGuide(f.masterPage(f.master, 1), Orientation::vertical, 20);

    EXPECT_EQ(f.at(QPointF(51.5, 50)), g);
    EXPECT_EQ(f.at(QPointF(53, 50)), core::kNoId) << "beyond the tolerance";
    EXPECT_EQ(f.at(QPointF(50, 101.5)), g) << "just past the end of the line";
    EXPECT_EQ(f.at(QPointF(50, 103)), core::kNoId);
    // Both guides are exactly 2 points away, so this also pins the tolerance as inclusive.
    EXPECT_EQ(f.at(QPointF(102, 50)), second) << "equal distance: the later guide";
    EXPECT_EQ(f.at(QPointF(101, 50)), first);
    EXPECT_EQ(f.at(QPointF(220, 50)), core::kNoId) << "a master's guide is never returned";

    model::Guide locked = *f.doc->data()->guide(g);
    locked.locked = true;
    // moveGuide takes the whole guide, so the locked flag is stored along with the unchanged
    // position.
    f.doc->moveGuide(locked);
    EXPECT_EQ(f.at(QPointF(50, 50)), core::kNoId);
    EXPECT_EQ(f.at(QPointF(50, 50), true), g);
    const QList<GuideLine> lines = f.lines();
    // Locking keeps a guide from being hit, not from being listed: the flag travels with each line
    // and is set for g alone.
    EXPECT_TRUE(std::all_of(lines.cbegin(), lines.cend(), [&](const GuideLine& l) { return l.locked == (l.guide == g); }));

    model::DocumentSettings settings = f.doc->data()->settings;
    settings.guidesLocked = true;
    f.doc->setDocumentSettings(settings);
    EXPECT_EQ(f.at(QPointF(101, 50)), core::kNoId) << "the document locks every guide";
}

} // namespace
