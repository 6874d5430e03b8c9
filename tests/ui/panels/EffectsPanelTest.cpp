// The Effects panel: a drag of a shadow field is one step restoring each object's own shadow on
// undo, the distance and angle keep each shadow's own direction or length, a group keeps its
// own opacity and shadow, and Clear Effects keeps overprint.

#include "ObjectPanelsFixture.h"

#include "ui/panels/base/MixedCheckBox.h"
#include "ui/panels/object/EffectsPanel.h"
#include "ui/widgets/controls/AngleDial.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>

using namespace qv::ui;
using namespace qv::ui::test;
using qv::core::Id;
using qv::model::DropShadow;
using qv::model::ObjectProps;

namespace {

class EffectsPanelTest : public ObjectPanelTest<EffectsPanel>
{
protected:
    /// Two boxes with shadows of offsets (3, -4) and (0, 0), tints 20 and 60 unless `tint`.
    QList<Id> twoShadows(std::optional<double> tint = std::nullopt)
    {
        const QList<Id> boxes { builder->addRect(QRectF(10, 10, 30, 30)), builder->addRect(QRectF(60, 10, 30, 30)) };
        DropShadow first;
        first.on = true;
        first.offset = { 3, -4 };
        first.tint = 20;
        DropShadow second = first;
        second.offset = { 0, 0 };
        second.tint = 60;
        if (tint)
            first.tint = second.tint = *tint;
        EXPECT_TRUE(doc()->applyObjectProps({ boxes[0] }, { .shadow = first }));
        EXPECT_TRUE(doc()->applyObjectProps({ boxes[1] }, { .shadow = second }));
        return boxes;
    }
    QPointF offsetOf(Id id) const { return look(id).shadow.offset; }
};

void expectPoint(const QPointF& got, const QPointF& want)
{
    EXPECT_NEAR(got.x(), want.x(), 1e-4) << "x";
    EXPECT_NEAR(got.y(), want.y(), 1e-4) << "y";
}

} // namespace

TEST_F(EffectsPanelTest, ADragOfTheShadowTintIsOneStepAndUndoRestoresEachShadow)
{
    const QList<Id> boxes = twoShadows(40);
    select(boxes);
    auto* tint = find<ValueField>("effectsShadowTint");
    const int before = steps();
    QSignalSpy values(tint, &ScrubValue::valueChanged);
    dragRight(tint, 20);
    EXPECT_EQ(values.count(), 20);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Shadow Tint"));
    EXPECT_EQ(look(boxes[0]).shadow.tint, 62); // 40 and the 22 pixels dragged
    EXPECT_EQ(look(boxes[1]).shadow.tint, 62);
    EXPECT_EQ(offsetOf(boxes[0]), QPointF(3, -4)); // the rest of each shadow is its own
    EXPECT_EQ(offsetOf(boxes[1]), QPointF(0, 0));

    ASSERT_TRUE(open->undo());
    EXPECT_EQ(look(boxes[0]).shadow.tint, 40);
    EXPECT_EQ(look(boxes[1]).shadow.tint, 40);
    EXPECT_EQ(tint->value(), 40);

    // Mixed values show the em dash, and an outside undo brings them back.
    DropShadow darker = look(boxes[1]).shadow;
    darker.tint = 70;
    ASSERT_TRUE(doc()->applyObjectProps({ boxes[1] }, { .shadow = darker }));
    EXPECT_TRUE(tint->isMixed());
    EXPECT_EQ(tint->displayText(), emDashText());
    ASSERT_TRUE(open->undo());
    EXPECT_FALSE(tint->isMixed());
}

TEST_F(EffectsPanelTest, DistanceKeepsEachDirectionAndAngleEachLength)
{
    const QList<Id> boxes = twoShadows();
    // The dial starts at 135: a shadow without a direction of its own falls down and right.
    select({ boxes[1] });
    auto* dial = find<AngleDial>("effectsShadowAngle");
    EXPECT_EQ(dial->degrees(), 135);
    auto* distance = find<ValueField>("effectsShadowDistance");
    typeInto(distance, QStringLiteral("10pt"));
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Shadow Distance"));
    expectPoint(offsetOf(boxes[1]), { 7.0711, 7.0711 });
    ASSERT_TRUE(open->undo());

    // With both, the dial shows the one direction there is, which the directionless one takes.
    select(boxes);
    EXPECT_NEAR(dial->degrees(), 36.8699, 1e-4);
    typeInto(distance, QStringLiteral("10pt"));
    expectPoint(offsetOf(boxes[0]), { 6, -8 });
    expectPoint(offsetOf(boxes[1]), { 6, -8 });
    ASSERT_TRUE(open->undo());
    expectPoint(shadowOffsetAtDistance({ 0, 0 }, 10, 135), { 7.0711, 7.0711 });
    ASSERT_TRUE(open->redo());
    DropShadow turned = look(boxes[1]).shadow;
    turned.offset = { 7, 7 };
    ASSERT_TRUE(doc()->applyObjectProps({ boxes[1] }, { .shadow = turned }));

    // Now the directions differ: the dial gives way to the empty circle and its field, where
    // 180 turns each shadow down, keeping its length.
    select(boxes);
    EXPECT_TRUE(dial->isHidden());
    auto* mixed = find<ValueField>("effectsShadowAngleMixed");
    EXPECT_TRUE(mixed->isVisible());
    EXPECT_TRUE(mixed->isMixed());
    typeInto(mixed, QStringLiteral("180"));
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Shadow Angle"));
    expectPoint(offsetOf(boxes[0]), { 0, 10 });
    expectPoint(offsetOf(boxes[1]), { 0, std::sqrt(98.0) });
    EXPECT_FALSE(dial->isHidden());
    EXPECT_EQ(dial->degrees(), 180);

    expectPoint(shadowOffsetAtAngle({ 3, -4 }, 180), { 0, 5 });
    expectPoint(shadowOffsetAtAngle({ 3, -4 }, -90), { -5, 0 });
    expectPoint(shadowOffsetAtAngle({ 0, 0 }, 45), { 0, 0 });
    expectPoint(shadowOffsetAtDistance({ -1, 0 }, 2, 135), { -2, 0 });
    EXPECT_EQ(shadowAngleOf({ 0, 1 }), 180);
    EXPECT_EQ(shadowAngleOf({ -1, 0 }), 270);
}

TEST_F(EffectsPanelTest, AValueWithoutAStartIsOneStepAllTheSame)
{
    const QList<Id> boxes = twoShadows();
    select(boxes);
    auto* opacity = find<ValueField>("effectsShadowOpacity");
    const int before = steps();
    Q_EMIT opacity->valueChanged(40);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Shadow Opacity"));
    EXPECT_EQ(look(boxes[0]).shadow.opacity, 40);
    EXPECT_EQ(look(boxes[1]).shadow.opacity, 40);
}

TEST_F(EffectsPanelTest, AGroupKeepsItsOwnOpacityAndShadowAndShowsTheNewValue)
{
    const QList<Id> boxes { builder->addRect(QRectF(10, 10, 30, 30)), builder->addRect(QRectF(60, 10, 30, 30)) };
    const Id group = doc()->groupObjects(boxes);
    select({ group });
    auto* opacity = find<ValueField>("effectsOpacity");
    typeInto(opacity, QStringLiteral("40"));
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Opacity"));
    EXPECT_EQ(look(group).opacity, 40);
    EXPECT_EQ(opacity->value(), 40);
    EXPECT_EQ(look(boxes[0]).opacity, 100);
    clickBox(find<MixedCheckBox>("effectsShadowOn"));
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Drop Shadow"));
    EXPECT_TRUE(look(group).shadow.on);
    EXPECT_EQ(find<MixedCheckBox>("effectsShadowOn")->checkState(), Qt::Checked);
    // Overprint belongs to the members.
    clickBox(find<MixedCheckBox>("effectsOverprintFill"));
    EXPECT_TRUE(look(boxes[0]).overprintFill);
    EXPECT_TRUE(look(boxes[1]).overprintFill);
}

TEST_F(EffectsPanelTest, ClearEffectsResetsBlendingOpacityAndShadowButKeepsOverprint)
{
    const Id box = builder->addRect(QRectF(10, 10, 30, 30));
    DropShadow shadow;
    shadow.on = true;
    shadow.blur = 9;
    ASSERT_TRUE(doc()->applyObjectProps({ box }, { .opacity = 40, .blendMode = qv::model::BlendMode::screen,
        .shadow = shadow, .overprintFill = true }));
    select({ box });
    EXPECT_EQ(find<QComboBox>("effectsBlendMode")->currentText(), QStringLiteral("Screen"));
    const int before = steps();
    panel->flyoutMenu()->actions().constFirst()->trigger();
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Clear Effects"));
    EXPECT_EQ(look(box).opacity, 100);
    EXPECT_EQ(look(box).blendMode, qv::model::BlendMode::normal);
    EXPECT_FALSE(look(box).shadow.on);
    EXPECT_EQ(look(box).shadow.blur, 9);
    EXPECT_TRUE(look(box).overprintFill);
    EXPECT_FALSE(find<QWidget>("effectsShadowMode")->isEnabled());

    select({});
    EXPECT_EQ(find<ValueField>("effectsShadowOpacity")->value(), 75);
    EXPECT_NEAR(find<ValueField>("effectsShadowDistance")->value(), std::sqrt(98.0), 1e-9);
    EXPECT_FALSE(find<QComboBox>("effectsBlendMode")->isEnabled());
}
