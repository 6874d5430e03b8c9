// The Text Wrap panel: the mode buttons and their controls, linked and unlinked offsets in
// contour and bounding-box wraps, and the ignore box on text frames only.

#include "ObjectPanelsFixture.h"

#include "ui/panels/base/MixedCheckBox.h"
#include "ui/panels/object/TextWrapPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

using namespace qv::ui;
using namespace qv::ui::test;
using qv::core::Id;
using qv::model::WrapMode;

namespace {

using TextWrapPanelTest = ObjectPanelTest<TextWrapPanel>;

// Just the mode is set. The offsets keep their defaults, the zeros that the unlinked test reads
// back in the sides it did not touch.
qv::model::TextWrap wrapOf(WrapMode mode)
{
    qv::model::TextWrap wrap;
    wrap.mode = mode;
    return wrap;
}

} // namespace

TEST_F(TextWrapPanelTest, ContourShowsOneOffsetAndLinkedWritesAllFour)
{
    const Id box = builder->addRect(QRectF(10, 10, 60, 60), qv::model::ObjectKind::graphicFrame);
    select({ box });
    QTest::mouseClick(find<QToolButton>("textWrapContour"), Qt::LeftButton);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Text Wrap"));
    EXPECT_EQ(look(box).textWrap.mode, WrapMode::contour);
    EXPECT_TRUE(find<QToolButton>("textWrapContour")->isChecked());
    EXPECT_FALSE(find<ValueField>("textWrapBottom")->isVisible());
    EXPECT_FALSE(find<QToolButton>("textWrapLink")->isVisible());
    // The bottom field is hidden in a contour wrap, so this one entry has to stand for the whole
    // outline: 12pt becomes 12 on all four sides.
    typeInto(find<ValueField>("textWrapTop"), QStringLiteral("12pt"));
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Text Wrap Offset"));
    const qv::core::Sides all { 12, 12, 12, 12 };
    EXPECT_EQ(look(box).textWrap.offsets, all);
}

TEST_F(TextWrapPanelTest, UnlinkedBottomSetsTheContoursTopToo)
{
    const Id box = builder->addRect(QRectF(10, 10, 60, 60));
    const Id shape = builder->addRect(QRectF(100, 10, 60, 60));
    // The modes are set on the document before the selection is made, one object each, so the
    // panel meets a selection whose modes differ.
    ASSERT_TRUE(doc()->applyObjectProps({ box }, { .textWrap = wrapOf(WrapMode::boundingBox) }));
    ASSERT_TRUE(doc()->applyObjectProps({ shape }, { .textWrap = wrapOf(WrapMode::contour) }));
    select({ box, shape });
    for (const char* button : { "textWrapNone", "textWrapBoundingBox", "textWrapContour" })
        EXPECT_FALSE(find<QToolButton>(button)->isChecked()) << button;
    auto* bottom = find<ValueField>("textWrapBottom");
    // One bounding-box object in the selection is enough to keep the bottom offset editable.
    EXPECT_TRUE(bottom->isEnabled());
    // The offsets start out linked, so this click unlinks them. Without it the 6pt would go to all
    // four sides.
    QTest::mouseClick(find<QToolButton>("textWrapLink"), Qt::LeftButton);
    typeInto(bottom, QStringLiteral("6pt"));
    // Sides lists top, then bottom. The bounding-box object takes the 6 at the bottom alone.
    EXPECT_EQ(look(box).textWrap.offsets, (qv::core::Sides { 0, 6, 0, 0 }));
    // A contour shows its single offset in the top field, so a bottom offset is written to its top
    // as well.
    EXPECT_EQ(look(shape).textWrap.offsets, (qv::core::Sides { 6, 6, 0, 0 }));
    // The tops are now 0 and 6, so the field has no common value to show.
    EXPECT_TRUE(find<ValueField>("textWrapTop")->isMixed());

    // The side: one step, none again for the same side.
    auto* side = find<QComboBox>("textWrapSide");
    // setCurrentIndex does not emit activated, which QComboBox keeps for the user's picks, so the
    // signal is sent by hand.
    side->setCurrentIndex(2);
    Q_EMIT side->activated(2);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Wrap To"));
    const int before = steps();
    Q_EMIT side->activated(2);
    EXPECT_EQ(steps(), before);
}

TEST_F(TextWrapPanelTest, IgnoreActsOnTextFramesOnly)
{
    const Id shape = builder->addRect(QRectF(10, 10, 60, 60));
    const Id frame = builder->addRect(QRectF(100, 10, 60, 60), qv::model::ObjectKind::textFrame);
    // The pointer is fetched once and used across selection changes, so the panel must keep the
    // same box and not build a new one.
    auto* ignore = find<MixedCheckBox>("textWrapIgnore");
    select({ shape });
    EXPECT_FALSE(ignore->isEnabled());
    select({ shape, frame });
    ASSERT_TRUE(ignore->isEnabled());
    clickBox(ignore);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Ignore Text Wrap"));
    EXPECT_TRUE(look(frame).textFrame.ignoreTextWrap);
    EXPECT_FALSE(look(shape).textFrame.ignoreTextWrap);
    // Fully checked, not partly, although the shape's flag is still false: the state is taken from
    // text frames alone.
    EXPECT_EQ(ignore->checkState(), Qt::Checked);
}
