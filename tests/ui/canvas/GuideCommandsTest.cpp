// The guide and page commands on a real canvas: guides in rows and columns with their gutters and
// bounds, removal of the page's unlocked guides, ruler guide edits, the guide lock, and page
// jumps by label, position and relative steps.

#include "CanvasViewFixture.h"

#include "DocumentBuilder.h"

#include "ui/canvas/commands/GuideCommands.h"

#include <limits>

namespace qv::ui::test {
namespace {

using namespace qv::ui::commands;

/// Pages of 400 x 600 points, so that three rows with a gutter of 12 give whole numbers.
class GuideCommandsTest : public CanvasViewTest
{
protected:
    // The document is fixed at nine pages, and the tests depend on that count: in the page-jump
    // test "11" has to lie past both the labels and the positions.
    GuideCommandsTest()
    {
        attach();
        document = newDocument(9, QSizeF(400, 600))->document();
        show();
    }

    DocumentBuilder builder() const { return DocumentBuilder(*document); }
    // Keeps the order of the ids, so comparing the list also checks the order in which
    // createGuides returned its guides. An id must name a guide still in the document, because the
    // looked-up pointer is dereferenced.
    QList<double> positions(const QList<core::Id>& ids) const
    {
        QList<double> list;
        for (const core::Id id : ids)
            list.append(document->data()->guide(id)->position);
        return list;
    }
    core::Id addGuide(double position, bool locked, int pageIndex = 0)
    {
        model::Guide guide;
        guide.page = builder().page(pageIndex);
        guide.orientation = model::Orientation::horizontal;
        guide.position = position;
        guide.locked = locked;
        return document->addGuide(guide);
    }
    // Drops the first undo label, which is there before a test runs its first command, so what is
    // left are the test's own steps, oldest first.
    QStringList steps() const { return document->undoLabels().mid(1); }

    // Borrowed from the object that newDocument() returns; the fixture never deletes it.
    model::Document* document = nullptr;
};

TEST_F(GuideCommandsTest, RowsAndColumnsAreLaidOutWithTheirGutters)
{
    CreateGuidesOptions options;
    options.rows = 3;
    options.rowGutter = 12;
    const QList<core::Id> rows = createGuides(view, options);
    // Two gutters of 12 take 24 of the 600 points, so each row is 576 / 3 = 192 high. The guides
    // stand on both sides of each gutter: 192 and 204, then 204 + 192 = 396 and 408. The page's
    // outer edges get none.
    EXPECT_EQ(positions(rows), (QList<double> { 192, 204, 396, 408 }));
    EXPECT_EQ(document->data()->guide(rows.first())->orientation, model::Orientation::horizontal);
    EXPECT_EQ(document->data()->guide(rows.first())->page, view->selection()->activePage());
    EXPECT_EQ(steps(), QStringList { QStringLiteral("Create Guides") });

    // No gutter: one guide a division; a negative one counts as none; no room: nothing on that axis.
    options = {};
    options.columns = 4;
    options.columnGutter = -5;
    options.rows = 2;
    options.rowGutter = 700;
    const QList<core::Id> columns = createGuides(view, options);
    // Four columns over 400 points with the gutter taken as 0 give 100, 200 and 300. The rows add
    // nothing, since one gutter of 700 is more than the page's 600, yet the columns are still
    // made.
    EXPECT_EQ(positions(columns), (QList<double> { 100, 200, 300 }));
    EXPECT_EQ(document->data()->guide(columns.first())->orientation, model::Orientation::vertical);
}

TEST_F(GuideCommandsTest, CountsOutsideTheDialogsRangeAndNonFiniteGuttersAreRefused)
{
    const auto before = document->data();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* name;
        CreateGuidesOptions options;
    };
    // The fields run rows, row gutter, columns, column gutter. The case with -3 rows also asks for
    // 2 valid columns and must still give nothing: a bad count refuses the whole request, whereas
    // a gutter without room only drops its own axis.
    const QList<Case> cases {
        { "nothing asked", { 0, 0, 0, 0, false, false } },
        { "51 rows", { 51, 0, 0, 0, false, false } },
        { "a million columns", { 0, 0, 1'000'000, 0, false, false } },
        { "negative rows", { -3, 0, 2, 0, false, false } },
        { "NaN gutter", { 3, nan, 0, 0, false, false } },
        { "infinite gutter", { 0, 0, 3, std::numeric_limits<double>::infinity(), false, false } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(createGuides(view, c.options).isEmpty());
    }
    // Refused requests must leave the document with the data it had before the loop.
    EXPECT_EQ(document->data(), before);
    CreateGuidesOptions most;
    most.rows = kMaxGuideBands;
    // The limit itself is accepted. Bands without a gutter need one guide between neighbours,
    // hence one fewer than the number of bands.
    EXPECT_EQ(createGuides(view, most).size(), kMaxGuideBands - 1);
}

TEST_F(GuideCommandsTest, RemovingExistingGuidesTakesThePagesUnlockedOnesOnly)
{
    const core::Id unlocked = addGuide(50, false);
    const core::Id locked = addGuide(60, true);
    const core::Id elsewhere = addGuide(70, false, 1);
    CreateGuidesOptions options;
    // One row and one column have no inner division, so no guide is created and removeExisting is
    // the only thing the command does.
    options.rows = 1;
    options.columns = 1;
    options.removeExisting = true;
    // The returned list holds new guides only. It is empty here although the command changed the
    // document and recorded a step, so an empty list does not mean that nothing happened.
    EXPECT_TRUE(createGuides(view, options).isEmpty());
    EXPECT_EQ(document->data()->guide(unlocked), nullptr);
    EXPECT_NE(document->data()->guide(locked), nullptr);
    EXPECT_NE(document->data()->guide(elsewhere), nullptr);
    EXPECT_EQ(steps().last(), QStringLiteral("Create Guides"));
}

TEST_F(GuideCommandsTest, RulerGuidesChangeTheGuidesOrTheDocumentColour)
{
    const core::Id first = addGuide(50, false);
    const core::Id second = addGuide(60, false);
    view->setSelectedGuides({ first, second });
    RulerGuidesValues values;
    values.position = 80;
    values.locked = true;
    // An empty id list means the guides selected in the view. Both take the same position and
    // lock, under one label.
    ASSERT_TRUE(applyRulerGuides(view, values, {}));
    EXPECT_EQ(positions({ first, second }), (QList<double> { 80, 80 }));
    EXPECT_TRUE(document->data()->guide(second)->locked);
    EXPECT_EQ(steps().last(), QStringLiteral("Ruler Guides"));

    values = {};
    values.position = std::numeric_limits<double>::quiet_NaN();
    // This time the guide is named directly instead of through the selection. The NaN is turned
    // down and the guide stays at 80.
    EXPECT_FALSE(applyRulerGuides(view, values, { first }));
    EXPECT_EQ(document->data()->guide(first)->position, 80);

    // Without guides, a new colour becomes the document's; the same one does nothing.
    view->setSelectedGuides({});
    values = {};
    values.color = QColor(Qt::red);
    ASSERT_TRUE(applyRulerGuides(view, values, {}));
    EXPECT_EQ(document->data()->settings.guideColor, QColor(Qt::red));
    EXPECT_EQ(steps().last(), QStringLiteral("Document Setup"));
    const int count = int(steps().size());
    EXPECT_FALSE(applyRulerGuides(view, values, {}));
    // An invalid QColor counts as no colour given, so this call changes nothing either, and the
    // number of steps stays as it was after the first change.
    values.color = QColor();
    EXPECT_FALSE(applyRulerGuides(view, values, {}));
    EXPECT_EQ(steps().size(), count);
}

TEST_F(GuideCommandsTest, TheGuideLockIsOneStepAndNoneWhenAlreadySet)
{
    EXPECT_FALSE(guidesLocked(view));
    ASSERT_TRUE(setGuidesLocked(view, true));
    EXPECT_TRUE(guidesLocked(view));
    const int count = int(steps().size());
    // False means that nothing had to change, and no empty undo step may be left behind.
    EXPECT_FALSE(setGuidesLocked(view, true));
    EXPECT_EQ(steps().size(), count);
    // The query accepts a null view and answers that the guides are not locked.
    EXPECT_FALSE(guidesLocked(nullptr));
}

TEST_F(GuideCommandsTest, PagesAreFoundByLabelThenPositionAndByRelativeSteps)
{
    // Pages 1..3 numbered i, ii, iii; page 4 starts again at IV; page 6 (index 5) is labelled 7.
    model::Section roman;
    roman.style = core::NumberStyle::lowerRoman;
    ASSERT_TRUE(document->setSectionOptions(builder().page(0), roman));
    model::Section upper;
    upper.style = core::NumberStyle::upperRoman;
    // The section starts at index 3 and its numbering runs on to the next section. With the one
    // set below, the nine labels are i, ii, iii, IV, V, 7, 8, 9, 10.
    upper.startAt = 4;
    ASSERT_TRUE(document->setSectionOptions(builder().page(3), upper));
    model::Section seventh;
    seventh.startAt = 7;
    ASSERT_TRUE(document->setSectionOptions(builder().page(5), seventh));
    const auto doc = document->data();
    ASSERT_EQ(doc->pageLabelAt(3), QStringLiteral("IV"));
    ASSERT_EQ(doc->pageLabelAt(5), QStringLiteral("7"));

    view->selection()->setActivePage(builder().page(0));
    // From the first page a step of -1 would leave the document. Blank text, a sign without a
    // number, and numbers that are neither a label nor a position from 1 to 9 are refused as well.
    EXPECT_FALSE(goToPage(view, QStringLiteral("-1")));
    EXPECT_FALSE(goToPage(view, QStringLiteral("  ")));
    EXPECT_FALSE(goToPage(view, QStringLiteral("+x")));
    EXPECT_FALSE(goToPage(view, QStringLiteral("11")));
    EXPECT_FALSE(goToPage(view, QStringLiteral("0")));
    EXPECT_FALSE(goToPage(view, QStringLiteral("nowhere")));

    // Gives the index of the page reached, or -1 for a refusal, which no page index can equal. The
    // active page carries over, so the relative steps below depend on the order of the calls.
    const auto wentTo = [&](const QString& text) {
        if (!goToPage(view, text))
            return -1;
        return int(doc->pageIndex(view->selection()->activePage()));
    };
    EXPECT_EQ(wentTo(QStringLiteral("iv")), 3);
    EXPECT_EQ(wentTo(QStringLiteral("7")), 5);
    // The previous jump ended at index 5, so +2 leads to 7, and -7 from there leads back to 0.
    EXPECT_EQ(wentTo(QStringLiteral("+2")), 7);
    EXPECT_EQ(wentTo(QStringLiteral("-7")), 0);
    // Index 7 carries the label 9, and the label wins over the ninth position, which would be
    // index 8. No page is labelled 1, so the next line falls back to the first position.
    EXPECT_EQ(wentTo(QStringLiteral("9")), 7);
    EXPECT_EQ(wentTo(QStringLiteral("1")), 0);
    // Surrounding spaces and the case of the letters do not matter: this finds the page labelled
    // ii.
    EXPECT_EQ(wentTo(QStringLiteral(" II ")), 1);
}

} // namespace
} // namespace qv::ui::test
