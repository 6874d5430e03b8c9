// The Align panel through its buttons: one undo step per click named after the button, the
// reference the "Align to" choice names, the spacing, and the key object's automatic choice.

#include "ObjectPanelsFixture.h"

#include "model/snapshot/DocumentData.h"
#include "services/settings/Preferences.h"
#include "ui/panels/object/AlignPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>

using namespace qv::ui;
using namespace qv::ui::test;
using qv::core::Id;

namespace {

// Clicks the Align panel's buttons and then reads the document for the new bounds, the undo text
// and the number of undo steps. Most tests place objects through the shared builder, select them,
// choose a reference in the "alignTo" box and click. The helpers ask data() again on each call, so
// bounds read after a click are the moved ones. The last test builds a session and a panel of its
// own, because the saved choice it checks has to be stored before the panel is attached.
class AlignPanelTest : public ObjectPanelTest<AlignPanel>
{
protected:
    QRectF bounds(Id id) const { return data()->bounds(id); }
    QRectF page() const { return data()->pageRect(builder->page()); }
    void click(const char* name) { QTest::mouseClick(find<QToolButton>(name), Qt::LeftButton); }
    QComboBox* alignTo() const { return find<QComboBox>("alignTo"); }
    QVariant saved() const { return session->preferences()->value(QStringLiteral("panels/align/alignTo")); }
};

} // namespace

TEST_F(AlignPanelTest, OneObjectAlignsToItsPageInOneStep)
{
    const Id box = builder->addRect(QRectF(40, 50, 30, 20));
    select({ box });
    EXPECT_FALSE(find<QToolButton>("alignLeft")->isEnabled()); // one object and "Selection"
    // Row 3 takes the page as the reference. A single object then has something to align to, so
    // the button becomes enabled, and a choice made in the box is saved at once.
    alignTo()->setCurrentIndex(3);
    EXPECT_EQ(saved().toInt(), 3);
    ASSERT_TRUE(find<QToolButton>("alignLeft")->isEnabled());
    const int before = steps();
    click("alignLeft");
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Align Left"));
    EXPECT_DOUBLE_EQ(bounds(box).left(), page().left());
    // The box was placed 50 below the top of the page and stays there: a left alignment changes x
    // alone.
    EXPECT_DOUBLE_EQ(bounds(box).top(), page().top() + 50);
}

TEST_F(AlignPanelTest, DistributesEdgesEvenlyOrAtTheSpacingAndSpaceAcrossThePage)
{
    // The widths 20, 40 and 10 differ on purpose, so spacing the left edges evenly and spacing the
    // gaps evenly give different results.
    const QList<Id> boxes { builder->addRect(QRectF(10, 10, 20, 20)), builder->addRect(QRectF(30, 60, 40, 20)),
        builder->addRect(QRectF(110, 30, 10, 20)) };
    select(boxes);
    const double left = bounds(boxes[0]).left();
    click("distributeLeft");
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Distribute Left Edges"));
    // The outer boxes hold their places and the middle one moves between them: with lefts at 10
    // and 110 it goes from 30 to 60.
    EXPECT_DOUBLE_EQ(bounds(boxes[1]).left(), (left + bounds(boxes[2]).left()) / 2);

    // The click was one step, so one undo restores the uneven layout for the next case.
    ASSERT_TRUE(open->undo());
    clickBox(find<QCheckBox>("alignUseSpacing"));
    typeInto(find<ValueField>("alignSpacing"), QStringLiteral("10mm"));
    click("distributeLeft");
    const double mm = 72 / 25.4;
    EXPECT_NEAR(bounds(boxes[1]).left(), left + 10 * mm, 1e-9);
    // The spacing runs from left edge to left edge, not from gap to gap: 10 mm is about 28.35 pt,
    // so the last box lands about 56.69 pt from the first instead of keeping its place.
    EXPECT_NEAR(bounds(boxes[2]).left(), left + 20 * mm, 1e-9);

    ASSERT_TRUE(open->undo());
    clickBox(find<QCheckBox>("alignUseSpacing"));
    alignTo()->setCurrentIndex(3);
    click("distributeSpaceH");
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Distribute Horizontal Space"));
    EXPECT_DOUBLE_EQ(bounds(boxes[0]).left(), page().left());
    EXPECT_DOUBLE_EQ(bounds(boxes[2]).right(), page().right());
    // The boxes are 70 wide together, so each gap is half of what the page width leaves: a page
    // 600 wide would give 265.
    const double gap = bounds(boxes[1]).left() - bounds(boxes[0]).right();
    EXPECT_NEAR(bounds(boxes[2]).left() - bounds(boxes[1]).right(), gap, 1e-9);
}

TEST_F(AlignPanelTest, CountsOnlyWhatTheCoreMoves)
{
    // A frame and its content: the content is never aligned, so two objects count as one.
    const Id frame = builder->addRect(QRectF(10, 10, 50, 50), qv::model::ObjectKind::graphicFrame);
    const Id content = builder->addRect(QRectF(0, 0, 40, 40), qv::model::ObjectKind::graphicFrame);
    // The link is set at both ends in one edit: the frame names its content and the content names
    // its container.
    builder->build([&](qv::model::Draft& draft) {
        draft.object(frame)->content = content;
        draft.object(content)->container = frame;
    });
    const Id locked = builder->addRect(QRectF(100, 10, 10, 10));
    ASSERT_TRUE(doc()->setObjectFlags({ locked }, qv::model::ObjectFlags { .locked = true, .hidden = {}, .nonPrinting = {} }));
    select({ frame, content, locked });
    // Three objects are selected, but the content and the locked one drop out. The one left has
    // nothing to align to under "Selection".
    EXPECT_EQ(panel->eligibleObjects(), QList<Id> { frame });
    EXPECT_FALSE(find<QToolButton>("alignLeft")->isEnabled());
    EXPECT_FALSE(find<QToolButton>("distributeLeft")->isEnabled());
    EXPECT_TRUE(find<QCheckBox>("alignUseSpacing")->isEnabled());
}

TEST_F(AlignPanelTest, TheKeyObjectSwitchesAlignToWithoutSavingIt)
{
    const QList<Id> boxes { builder->addRect(QRectF(10, 10, 20, 20)), builder->addRect(QRectF(60, 40, 20, 20)) };
    ASSERT_TRUE(doc()->renameObject(boxes[1], QStringLiteral("Anchor Box")));
    select(boxes);
    // Compared at the end as it stands, so the check holds whether or not a choice had been saved
    // before.
    const QVariant before = saved();
    open->selection()->setKeyObject(boxes[1]);
    EXPECT_EQ(alignTo()->currentIndex(), 1);
    QLabel* key = find<QLabel>("alignKeyObject");
    EXPECT_FALSE(key->isHidden());
    EXPECT_EQ(key->text(), QStringLiteral("Key: Anchor Box"));
    click("alignTop");
    // The key object at 40 is the reference, so the other box comes down from 10 to meet it and
    // the key object does not move.
    EXPECT_DOUBLE_EQ(bounds(boxes[0]).top(), bounds(boxes[1]).top());
    EXPECT_DOUBLE_EQ(bounds(boxes[1]).top(), 40 + data()->pageRect(builder->page()).top());

    open->selection()->setKeyObject(0);
    EXPECT_EQ(alignTo()->currentIndex(), 0);
    EXPECT_TRUE(key->isHidden());
    EXPECT_EQ(saved(), before);
}

TEST(AlignPanelSettings, ASavedChoiceOutsideTheRowsIsClamped)
{
    // Locals are destroyed in reverse order, so the panel goes before the context and session it
    // was attached to, and the settings folder goes last.
    qv::test::SettingsFolder settings;
    auto session = std::make_unique<qv::services::Session>();
    // Stored before attach(), so the panel meets the value 7 when it first sets up its box.
    session->preferences()->setValue(QStringLiteral("panels/align/alignTo"), 7);
    UiState uiState;
    ShellContext context;
    context.session = session.get();
    context.uiState = &uiState;
    AlignPanel panel;
    panel.attach(context);
    auto* combo = panel.widget()->findChild<QComboBox*>(QStringLiteral("alignTo"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("Spread"));
    // The clamp changes what is shown, "Spread", and leaves the stored 7 as it was.
    EXPECT_EQ(session->preferences()->value(QStringLiteral("panels/align/alignTo")).toInt(), 7);
}
