// The Stroke panel through its buttons, choosers and fields: one undo step per click or typed
// value written only where it changes an object, presets, dashes, linked corners, and the gap
// colour chooser refilled only when the swatches change.

#include "ObjectPanelsFixture.h"

#include "model/geometry/ObjectFactory.h"
#include "model/geometry/SwatchFactory.h"
#include "ui/panels/base/MixedCheckBox.h"
#include "ui/panels/base/SwatchCombo.h"
#include "ui/panels/object/StrokePanel.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

using namespace qv::ui;
using namespace qv::ui::test;
using qv::core::Id;
using qv::model::ObjectProps;

namespace {

// The tests select objects, work the panel's widgets and read the result back from the document.
// The undo text tells which command a widget wrote.
class StrokePanelTest : public ObjectPanelTest<StrokePanel>
{
protected:
    // The line drops 20 from left to right, so callers that step y by 50 get paths that don't
    // cross.
    Id addPath(double y)
    {
        return builder->addObject(qv::model::makeLineObject(QPointF(10, y), QPointF(100, y + 20)));
    }
    // Writes straight to the document and past the panel, either to prepare a look or to make an
    // outside change that the panel must pick up.
    void setProps(const QList<Id>& ids, const ObjectProps& props) { ASSERT_TRUE(doc()->applyObjectProps(ids, props)); }
};

} // namespace

TEST_F(StrokePanelTest, ACapClickWritesOnlyTheObjectsItChangesInOneStep)
{
    const QList<Id> paths { addPath(10), addPath(60), addPath(110) };
    // The middle path already has the cap that is clicked below, so the click has nothing to
    // change on it.
    setProps({ paths[1] }, { .cap = qv::model::CapStyle::round });
    select(paths);
    auto* round = find<QToolButton>("strokeCapRound");
    EXPECT_FALSE(round->isChecked()); // mixed: no cap button checked
    QList<Id> written;
    QObject::connect(doc(), &qv::model::Document::changed, [&](const qv::model::ChangeSet& change) {
        for (const qv::model::ObjectChange& object : change.objects)
            written.append(object.id);
    });
    // Counted after the setup, whose own edits would otherwise be included.
    const int before = steps();
    QTest::mouseClick(round, Qt::LeftButton);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Stroke Cap"));
    // Sorted so that the comparison doesn't depend on the order in which the changes are reported.
    // The expected list relies on ids growing in the order the paths were added.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (QList<Id> { paths[0], paths[2] }));
    EXPECT_TRUE(round->isChecked());
    for (const Id id : paths)
        EXPECT_EQ(look(id).cap, qv::model::CapStyle::round);

    // An outside undo shows the document again: the caps differ, no button is checked.
    ASSERT_TRUE(open->undo());
    EXPECT_FALSE(round->isChecked());
}

TEST_F(StrokePanelTest, WeightsFindTheirPresetAndTheMiterLimitFollowsTheJoin)
{
    const QList<Id> paths { addPath(10), addPath(60) };
    select(paths);
    auto* weight = find<ValueField>("strokeWeight");
    auto* presets = find<QComboBox>("strokeWeightPreset");
    typeInto(weight, QStringLiteral("0.75pt"));
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Stroke Weight"));
    EXPECT_EQ(presets->currentData().toDouble(), 0.75);
    typeInto(weight, QStringLiteral("0.8pt"));
    // 0.8 matches no preset, so the chooser shows none and not the nearest one.
    EXPECT_EQ(presets->currentIndex(), -1);
    EXPECT_DOUBLE_EQ(look(paths[1]).strokeWeight, 0.8);

    auto* miter = find<ValueField>("strokeMiterLimit");
    QTest::mouseClick(find<QToolButton>("strokeJoinRound"), Qt::LeftButton);
    // A miter limit means something only for miter joins, and both paths are round now.
    EXPECT_FALSE(miter->isEnabled());
    // One mitered path in the selection is enough to enable the field. The weights still agree, so
    // a difference in one property must not mark another as mixed.
    setProps({ paths[0] }, { .join = qv::model::JoinStyle::miter });
    EXPECT_TRUE(miter->isEnabled()); // the joins differ
    EXPECT_FALSE(weight->isMixed());
    setProps({ paths[0] }, { .strokeWeight = 3 });
    EXPECT_TRUE(weight->isMixed());
    EXPECT_EQ(weight->displayText(), emDashText());
}

TEST_F(StrokePanelTest, ATypedDashExtendsTheAutomaticPattern)
{
    const Id path = addPath(10);
    // The automatic pattern read below, a dash of 6, is the one for this weight.
    setProps({ path }, { .strokeWeight = 2 });
    select({ path });
    auto* type = find<QComboBox>("strokeType");
    EXPECT_FALSE(find<QWidget>("strokeDash0")->isVisible());
    type->setCurrentIndex(1);
    Q_EMIT type->activated(1);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Stroke Type"));
    auto* third = find<ValueField>("strokeDash2");
    ASSERT_TRUE(third->isVisible());
    EXPECT_EQ(find<ValueField>("strokeDash0")->value(), 6);
    // The automatic pattern has a single pair, so the third entry is visible but blank.
    EXPECT_EQ(third->displayText().trimmed(), QString());
    // Typing into the blank entry writes the whole pattern: the automatic pair 6, 6 comes first,
    // then the typed 3, and its gap takes 6 as well.
    typeInto(third, QStringLiteral("3pt"));
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Dash Pattern"));
    EXPECT_EQ(look(path).dash, (QList<double> { 6, 6, 3, 6 }));

    // The pattern rules: an odd entry dropped, trailing empty pairs dropped, one pair kept.
    EXPECT_EQ(dashWithEntry({ 4, 2, 0, 1 }, 1, 3, 0), (QList<double> { 4, 2 }));
    // Clearing the gap leaves an empty pair, but it is the only one, so it stays as 0, 0.
    EXPECT_EQ(dashWithEntry({ 0, 5 }, 1, 1, 0), (QList<double> { 0, 0 }));
    // The unpaired 3 is dropped, which leaves 1, 2. Writing 7 at index 4 skips the second pair,
    // which is filled with a copy of the first, and the new dash takes its gap of 2 from there
    // too.
    EXPECT_EQ(dashWithEntry({ 1, 2, 3 }, 1, 4, 7), (QList<double> { 1, 2, 1, 2, 7, 2 }));
}

TEST_F(StrokePanelTest, LinkedCornersTakeTheEditedCornerAndOnlyRectanglesHaveCorners)
{
    const Id rect = builder->addRect(QRectF(10, 10, 60, 40));
    const Id ellipse = builder->addObject(
        qv::model::makeEllipseObject(qv::model::ObjectKind::shape, QRectF(100, 10, 40, 40)));
    qv::model::CornerOptions corners;
    for (auto& corner : corners.corners)
        corner.radius = 0;
    // Only the first corner has a radius, so the check below can tell whether the others took it
    // over.
    corners.corners[0].radius = 12;
    setProps({ rect }, { .corners = corners });
    select({ rect, ellipse });
    auto* topLeft = find<QComboBox>("strokeCornerType0");
    // One rectangle in the selection is enough to enable the corner choosers.
    ASSERT_TRUE(topLeft->isEnabled());
    topLeft->setCurrentIndex(3);
    Q_EMIT topLeft->activated(3);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Corner Shape"));
    // With linked corners the edited one is copied whole: the others take its radius of 12 along
    // with the new shape.
    for (const auto& corner : look(rect).corners.corners) {
        EXPECT_EQ(corner.type, qv::model::CornerType::bevel);
        EXPECT_EQ(corner.radius, 12);
    }
    // The ellipse was selected as well, yet its corner options are left at their defaults.
    EXPECT_EQ(look(ellipse).corners, qv::model::CornerOptions());

    select({ ellipse });
    EXPECT_FALSE(topLeft->isEnabled());
    EXPECT_FALSE(find<QLabel>("strokeCornerHint")->isHidden());
    EXPECT_FALSE(panel->flyoutMenu()->actions().constFirst()->isEnabled());
    // The corner options dialog is a later one: it is opened by id through the shell.
    select({ rect });
    panel->flyoutMenu()->actions().constFirst()->trigger();
    EXPECT_EQ(dialogs, QStringList { QStringLiteral("cornerOptions") });
}

TEST_F(StrokePanelTest, SwappingArrowheadsAndTheGapColourChooserKeptAcrossADrag)
{
    const Id line = addPath(10);
    // Only the start has an arrowhead and a scale of its own, so the swap shows whether both
    // travel together and the start gets the end's 100.
    setProps({ line }, { .strokeType = qv::model::StrokeType::dashed, .startArrow = qv::model::ArrowHead::triangle,
        .startArrowScale = 150 });
    select({ line });
    QTest::mouseClick(find<QToolButton>("strokeSwapArrows"), Qt::LeftButton);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Swap Arrowheads"));
    EXPECT_EQ(look(line).startArrow, qv::model::ArrowHead::none);
    EXPECT_EQ(look(line).endArrow, qv::model::ArrowHead::triangle);
    EXPECT_EQ(look(line).startArrowScale, 100);
    EXPECT_EQ(look(line).endArrowScale, 150);

    auto* gap = find<SwatchCombo>("strokeGapColor");
    // The line is dashed, so there are gaps to colour.
    ASSERT_TRUE(gap->isEnabled());
    const int entries = gap->count();
    int resets = 0;
    // A refill would reset the model or remove its rows, so counting both signals catches one.
    QObject::connect(gap->model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(gap->model(), &QAbstractItemModel::rowsRemoved, [&] { ++resets; });
    // A drag changes the weight in the document and the panel follows, but the swatches stay the
    // same, so the chooser must keep its rows.
    dragRight(find<ValueField>("strokeWeight"), 10);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Stroke Weight"));
    EXPECT_EQ(resets, 0);

    qv::core::ColorValue teal;
    teal.space = qv::core::ColorSpace::rgb;
    teal.c = { 0.1, 0.7, 0.6, 0 };
    const Id swatch = doc()->addSwatch(qv::model::makeProcessSwatch(QStringLiteral("Teal"), teal));
    // A new swatch does refresh the chooser, and it adds exactly one entry.
    EXPECT_EQ(gap->count(), entries + 1);
    Q_EMIT gap->swatchChosen(swatch);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Gap Color"));
    EXPECT_EQ(look(line).gapColor.swatch, swatch);
    EXPECT_EQ(gap->currentSwatch(), swatch);
}
