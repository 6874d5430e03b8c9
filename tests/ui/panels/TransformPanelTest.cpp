// The Transform panel: size about the reference point, rotation shown counter-clockwise, relative
// edits of several objects as one step, and the reference point shared through the UI state.

#include "ObjectPanelsFixture.h"

#include "model/geometry/TransformMath.h"
#include "services/settings/Preferences.h"
#include "ui/panels/base/PanelSelection.h"
#include "ui/panels/object/TransformPanel.h"
#include "ui/panels/object/TransformRefProxy.h"

#include <QToolButton>

using namespace qv::ui;
using namespace qv::ui::test;
using qv::core::Id;

namespace {

class TransformPanelTest : public ObjectPanelTest<TransformPanel>
{
protected:
    TransformRefProxy* picker() const { return find<TransformRefProxy>("transformRefPoint"); }
    // Clicks a cell of the picker by its index, counted row by row from 0 to 8. The offsets centre
    // a 38-pixel square in the widget, and cells lie 14 pixels apart. Index 5 is column 2, row 1,
    // so the click lands at ox + 32, oy + 18.
    void choosePoint(int index)
    {
        TransformRefProxy* proxy = picker();
        const int ox = (proxy->width() - 38) / 2 + 1;
        const int oy = (proxy->height() - 38) / 2 + 1;
        QTest::mouseClick(proxy, Qt::LeftButton, {}, QPoint(ox + (index % 3) * 14 + 4, oy + (index / 3) * 14 + 4));
        // A failed ASSERT returns from this helper, not from the test that called it.
        ASSERT_EQ(proxy->index(), index);
    }
    QRectF boundsOf(Id id) const { return data()->bounds(id); }
};

// Compares with a small tolerance, since edges that went through a transform can differ from the
// exact numbers by rounding.
void expectRect(const QRectF& got, const QRectF& want)
{
    EXPECT_NEAR(got.left(), want.left(), 1e-6);
    EXPECT_NEAR(got.top(), want.top(), 1e-6);
    EXPECT_NEAR(got.width(), want.width(), 1e-6);
    EXPECT_NEAR(got.height(), want.height(), 1e-6);
}

} // namespace

TEST_F(TransformPanelTest, WidthIsTypedAboutTheChosenPointAndConstrainedKeepsProportions)
{
    const Id box = builder->addRect(QRectF(100, 100, 100, 50));
    // The expected rectangles are worked out from these measured bounds, not from the numbers
    // given to addRect.
    const QRectF start = boundsOf(box);
    select({ box });
    auto* width = find<ValueField>("transformW");
    EXPECT_DOUBLE_EQ(width->value(), 100);
    EXPECT_DOUBLE_EQ(find<ValueField>("transformH")->value(), 50);
    EXPECT_DOUBLE_EQ(find<ValueField>("transformX")->value(), 150); // the centre, from the page's corner

    typeInto(width, QStringLiteral("200pt"));
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Resize"));
    // About the centre, the extra 100 points split evenly: the left edge moves 50 to the left and
    // the right edge 50 to the right. The height stays, as proportions are not constrained yet.
    expectRect(boundsOf(box), QRectF(start.left() - 50, start.top(), 200, 50));
    ASSERT_TRUE(open->undo());
    EXPECT_DOUBLE_EQ(width->value(), 100);

    // Point 0 is the top left corner, so the left edge now stays and the whole growth goes to the
    // right.
    choosePoint(0);
    typeInto(width, QStringLiteral("200pt"));
    expectRect(boundsOf(box), QRectF(start.left(), start.top(), 200, 50));
    ASSERT_TRUE(open->undo());

    QTest::mouseClick(find<QToolButton>("transformConstrain"), Qt::LeftButton);
    EXPECT_TRUE(session->preferences()->value(QStringLiteral("panels/transform/constrain")).toBool());
    // Point 0 is still chosen. The width doubles from 100 to 200, so the height doubles from 50 to
    // 100 and the top left corner holds.
    typeInto(width, QStringLiteral("200pt"));
    expectRect(boundsOf(box), QRectF(start.left(), start.top(), 200, 100));
}

TEST_F(TransformPanelTest, AClockwiseTurnShowsNegativeAndSeveralObjectsTurnRelatively)
{
    const Id box = builder->addRect(QRectF(100, 100, 100, 50));
    select({ box });
    QTest::mouseClick(find<QToolButton>("transformRotateCw"), Qt::LeftButton);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Rotate 90\u00b0 Clockwise"));
    ASSERT_TRUE(open->undo());
    const QPointF centre = boundsOf(box).center();
    // The turn is made on the document directly, so the field is tested as a display: 30 in the
    // model's clockwise sense reads as -30.
    ASSERT_TRUE(doc()->transformObjects({ box }, qv::model::rotateAround(QTransform(), centre, 30)));
    auto* rotation = find<ValueField>("transformRotation");
    EXPECT_NEAR(rotation->value(), -30, 1e-9);
    // For a single object the typed angle is absolute, so 0 takes the 30 degrees back, about the
    // centre that is still the reference point.
    typeInto(rotation, QStringLiteral("0"));
    EXPECT_NEAR(qv::model::decomposeTransform(object(box).transform).rotation, 0, 1e-9);
    EXPECT_NEAR(boundsOf(box).center().x(), centre.x(), 1e-9);

    const Id other = builder->addRect(QRectF(300, 100, 50, 50));
    select({ box, other });
    const int before = steps();
    // For several objects the typed angle is added to each one's own. Both stand at 0 here, so 30
    // counter-clockwise leaves each at -30 in the model.
    typeInto(rotation, QStringLiteral("30"));
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Rotate"));
    EXPECT_EQ(rotation->value(), 0); // a selection has no rotation of its own
    for (const Id id : { box, other })
        EXPECT_NEAR(qv::model::decomposeTransform(object(id).transform).rotation, -30, 1e-9);

    // A drag 0 -> 45 -> 20 leaves the objects turned by 20 degrees, in one step.
    ASSERT_TRUE(open->undo());
    // The undo has put both objects back at 0, which the -20 expected below depends on.
    const int dragSteps = steps();
    // The signals of a drag, sent by hand. Each value counts from where the drag started and not
    // from the value before, or 45 and then 20 would add up to 65.
    Q_EMIT rotation->editingStarted();
    Q_EMIT rotation->valueChanged(45);
    Q_EMIT rotation->valueChanged(20);
    Q_EMIT rotation->editingFinished();
    EXPECT_EQ(steps(), dragSteps + 1);
    for (const Id id : { box, other })
        EXPECT_NEAR(qv::model::decomposeTransform(object(id).transform).rotation, -20, 1e-9);
}

TEST_F(TransformPanelTest, TheReferencePointFollowsTheUiStateClamped)
{
    select({ builder->addRect(QRectF(10, 10, 40, 40)) });
    EXPECT_EQ(stateProperty(&uiState, "qv.referencePoint").toInt(), 4); // written once restored
    // Valid points run from 0 to 8. The panel clamps 12 to 8, the bottom right, for its picker and
    // its preference, but leaves the shared property as it was set.
    setStateProperty(&uiState, "qv.referencePoint", 12);
    EXPECT_EQ(picker()->index(), 8);
    EXPECT_EQ(session->preferences()->value(QStringLiteral("panels/transform/refPoint")).toInt(), 8);
    EXPECT_EQ(stateProperty(&uiState, "qv.referencePoint").toInt(), 12); // not written back
    setStateProperty(&uiState, "qv.referencePoint", -3);
    EXPECT_EQ(picker()->index(), 0);

    // The picker's keys stop at the edge; a click on the chosen cell emits nothing.
    QSignalSpy chosen(picker(), &TransformRefProxy::pointChosen);
    // Point 0, left by the clamped -3, lies in both the first column and the first row, so neither
    // key can move it.
    QTest::keyClick(picker(), Qt::Key_Left);
    QTest::keyClick(picker(), Qt::Key_Up);
    EXPECT_EQ(chosen.count(), 0);
    // Down moves one row, which is 3 in the index. A choice made in the picker is written to the
    // shared state, unlike a value that came from there.
    QTest::keyClick(picker(), Qt::Key_Down);
    EXPECT_EQ(picker()->index(), 3);
    EXPECT_EQ(stateProperty(&uiState, "qv.referencePoint").toInt(), 3);
    choosePoint(3);
    // The count is still the one from the Down key, since cell 3 was already chosen when it was
    // clicked.
    EXPECT_EQ(chosen.count(), 1);
}
