// What a fill or stroke edit reaches, the paint it has in common, and a paint change applied as one
// undo step (or to the defaults for new objects, with no step at all).

#include "DocumentBuilder.h"

#include "model/Table.h"
#include "model/document/Selection.h"
#include "model/snapshot/NewDocument.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "ui/panels/base/PanelSelection.h"
#include "ui/panels/targets/ColorValues.h"
#include "ui/panels/targets/PaintTarget.h"
#include "ui/widgets/state/UiState.h"

#include <gtest/gtest.h>

using namespace qv::ui;
using qv::core::ColorSpace;
using qv::core::ColorValue;
using qv::core::Id;
using qv::model::kBlackSwatch;
using qv::model::kNoneSwatch;
using qv::model::kPaperSwatch;

namespace {


// Channels are fractions, not percentages: 0.37 here is the 37 in a swatch named "C=0 M=37 Y=0
// K=0".
ColorValue cmyk(double c, double m, double y, double k)
{
    ColorValue value;
    value.space = ColorSpace::cmyk;
    value.c = { c, m, y, k };
    return value;
}

/// A document with a selection, the UI state and a builder.
class PaintTargetTest : public ::testing::Test
{
protected:
    // Members are built before this body runs, so the document already exists when the selection
    // is given its address.
    PaintTargetTest() { selection.setDocument(&document); }

    // Worked out afresh from the document, selection and UI state on each call, so a test that
    // changes one of them must call this again. A target kept in a variable goes on naming what it
    // found earlier.
    PaintTarget target(bool stroke = false) const
    {
        return paintTarget(document.data().get(), &selection, &uiState, stroke);
    }
    PaintProps common(const PaintTarget& of) const
    {
        return commonPaint(document.data().get(), &selection, &uiState, of);
    }
    // Returns whether anything changed, which is how the tests tell a real edit from a no-op or a
    // refusal. The default label is the fill's; stroke tests that check the undo text pass their
    // own.
    bool apply(const PaintTarget& to, const PaintProps& change, const QString& label = QStringLiteral("Fill Color"))
    {
        return applyPaint(&document, &selection, &uiState, nullptr, to, change, label);
    }
    // Sets swatch and tint together and leaves the gradient fields unset, so such a change leaves
    // those alone. The tint is passed on as given, even out of range, because the clamping under
    // test happens in applyPaint.
    static PaintProps swatchAt(Id swatch, double tint = 100)
    {
        PaintProps props;
        props.swatch = swatch;
        props.tint = tint;
        return props;
    }
    // Asks the document for its data again at each call, so it shows the state after the latest
    // edit.
    qv::model::Paint fillOf(Id object) const { return document.data()->appearanceOf(object).fill; }
    qv::model::Paint strokeOf(Id object) const { return document.data()->appearanceOf(object).stroke; }
    Id storyOf(Id frame) const { return document.data()->object(frame)->story; }
    Id addProcess(const QString& name, const ColorValue& color, qv::model::SwatchKind kind = qv::model::SwatchKind::process)
    {
        qv::model::Swatch swatch;
        swatch.name = name;
        swatch.kind = kind;
        swatch.color = color;
        return document.addSwatch(swatch);
    }

    // Declared first because selection and builder refer to it: members are destroyed in reverse
    // order, so the document outlives both.
    qv::model::Document document;
    qv::model::Selection selection;
    UiState uiState;
    DocumentBuilder builder { document };
};

} // namespace

// With an empty selection the paint goes to "qv." properties of the UI state, not to the document.
// That is why the undo index must stand still from the first line to the last.
TEST_F(PaintTargetTest, NothingSelectedPaintsTheDefaults)
{
    const int steps = document.undoIndex();
    // Puts a direct colour in force for the fill, so that the tint-only edit below has nothing to
    // act on and the swatch edit has something to replace.
    setStateProperty(&uiState, "qv.fillColor", QVariantMap { { QStringLiteral("space"), QStringLiteral("rgb") } });
    const PaintTarget defaults = target();
    ASSERT_EQ(defaults.kind, PaintTarget::Kind::defaults);

    // A tint means nothing to a direct colour.
    PaintProps tintOnly;
    tintOnly.tint = 50;
    EXPECT_FALSE(apply(defaults, tintOnly));
    EXPECT_TRUE(stateProperty(&uiState, "qv.fillColor").isValid());

    // Choosing a swatch writes the swatch and its tint and also removes the direct colour; if that
    // stayed, two sources would compete for the default fill.
    EXPECT_TRUE(apply(defaults, swatchAt(kBlackSwatch)));
    EXPECT_EQ(stateProperty(&uiState, "qv.fillSwatch").toULongLong(), kBlackSwatch);
    EXPECT_DOUBLE_EQ(stateProperty(&uiState, "qv.fillTint").toDouble(), 100);
    // The stored property is gone, while the fillColor() accessor still answers, now with the
    // black of the chosen swatch.
    EXPECT_FALSE(stateProperty(&uiState, "qv.fillColor").isValid());
    EXPECT_EQ(uiState.fillColor(), QColor(Qt::black).toRgb());
    EXPECT_FALSE(apply(defaults, swatchAt(kBlackSwatch))); // the second click changes nothing
    EXPECT_EQ(document.undoIndex(), steps);

    // Tints past the ends are clamped; the stroke starts from [Black].
    EXPECT_EQ(defaultPaint(document.data().get(), &uiState, true).swatch, kBlackSwatch);
    tintOnly.tint = 150;
    // 150 is clamped to 100 before it is compared with the current tint, so the result counts as
    // no change. Below, -5 becomes 0, which differs from 100 and is therefore applied.
    EXPECT_FALSE(apply(target(true), tintOnly)); // already 100
    tintOnly.tint = -5;
    EXPECT_TRUE(apply(target(true), tintOnly));
    EXPECT_DOUBLE_EQ(defaultPaint(document.data().get(), &uiState, true).tint, 0);
    EXPECT_EQ(document.undoIndex(), steps);
}

// A swatch matches a direct colour when it is a process swatch and its name spells out its own
// value. The first two swatches each break one of these conditions.
TEST_F(PaintTargetTest, DirectColoursFindTheirValueNamedSwatch)
{
    // Right name and right colour, but a spot swatch, so the search must pass it over.
    const Id spot = addProcess(QStringLiteral("C=0 M=37 Y=0 K=0"), cmyk(0, 0.37, 0, 0), qv::model::SwatchKind::spot);
    // The name promises 37 % magenta while the colour holds 50 %. A search by name alone would
    // return it.
    const Id misnamed = addProcess(QStringLiteral("C=0 M=37 Y=0 K=0"), cmyk(0, 0.5, 0, 0));
    EXPECT_EQ(findValueNamedSwatch(*document.data(), cmyk(0, 0.37, 0, 0)), qv::core::kNoId);
    EXPECT_FALSE(isValueNamed(*document.data()->swatch(misnamed)));
    // Both lookalikes go before the genuine swatch is added, so a hit afterwards can be nothing
    // but that one.
    ASSERT_TRUE(document.deleteSwatch(misnamed, kBlackSwatch));
    ASSERT_TRUE(document.deleteSwatch(spot, kBlackSwatch));
    const Id named = addProcess(QStringLiteral("C=0 M=37 Y=0 K=0"), cmyk(0, 0.37, 0, 0));
    // Needed because a search without a match returns kNoId as well: if adding had failed with
    // that same id, the comparison below would pass for the wrong reason.
    ASSERT_NE(named, qv::core::kNoId);
    const Id found = findValueNamedSwatch(*document.data(), cmyk(0, 0.37, 0, 0));
    EXPECT_EQ(found, named);

    // Stored rounded as the sliders show it, and the value-named swatch becomes the default.
    setDirectColor(&uiState, document.data().get(), nullptr, false, cmyk(0.001, 0.3696, 0, 0));
    const std::optional<ColorValue> direct = directColor(&uiState, false);
    // Stops the test here when no colour is stored, since the next line dereferences the optional.
    ASSERT_TRUE(direct);
    // Channels are rounded to whole percents: 0.001 becomes 0 and 0.3696 becomes 0.37. Without the
    // rounding the exact comparison with the swatch's colour could not succeed.
    EXPECT_EQ(*direct, cmyk(0, 0.37, 0, 0));
    EXPECT_EQ(stateProperty(&uiState, "qv.fillSwatch").toULongLong(), found);
    // Nothing is selected, so the common paint is read from the defaults and names the matching
    // swatch at full tint.
    const PaintProps shown = common(target());
    EXPECT_EQ(shown.swatch, found);
    EXPECT_EQ(shown.tint, 100.0);
    clearDirectColor(&uiState, false);
    EXPECT_FALSE(directColor(&uiState, false));
    EXPECT_TRUE(swatchHasColor(*document.data(), found));
    EXPECT_FALSE(swatchHasColor(*document.data(), kNoneSwatch));
}

TEST_F(PaintTargetTest, ObjectsArePaintedInOneStep)
{
    const Id a = builder.addRect(QRectF(0, 0, 10, 10));
    const Id b = builder.addRect(QRectF(20, 0, 10, 10));
    // Grouping puts both rectangles under a new object, which gives the selection below a
    // container and one of its own members.
    const Id group = document.groupObjects({ a, b });
    selection.setObjects({ group, a });
    const PaintTarget fill = target();
    ASSERT_EQ(fill.kind, PaintTarget::Kind::objects);
    EXPECT_EQ(fill.objects, (QList<Id> { a, b })); // group and member: the member once

    // A single call for two objects; the tint of 150 is stored as 100.
    EXPECT_TRUE(apply(fill, swatchAt(kBlackSwatch, 150)));
    EXPECT_EQ(document.undoText(), QStringLiteral("Fill Color"));
    EXPECT_EQ(fillOf(a).swatch, kBlackSwatch);
    EXPECT_DOUBLE_EQ(fillOf(b).tint, 100);
    EXPECT_EQ(fillOf(group).swatch, kNoneSwatch); // the group gets no paint
    const int steps = document.undoIndex();
    // Compared with the clamped 100 that was stored, not with the 150 that was asked for, so
    // nothing differs.
    EXPECT_FALSE(apply(fill, swatchAt(kBlackSwatch))); // already so: no step
    EXPECT_EQ(document.undoIndex(), steps);

    // Both numbers lie below their range and are stored as 0, each on both objects.
    PaintProps stroke = swatchAt(kPaperSwatch, -5);
    stroke.gradientLength = -3;
    EXPECT_TRUE(apply(target(true), stroke, QStringLiteral("Stroke Color")));
    EXPECT_EQ(document.undoText(), QStringLiteral("Stroke Color"));
    // Two strokes changed, yet the index rises by one.
    EXPECT_EQ(document.undoIndex(), steps + 1);
    EXPECT_DOUBLE_EQ(strokeOf(a).tint, 0);
    EXPECT_DOUBLE_EQ(strokeOf(b).gradientLength, 0);

    // Within a caller's macro the edit joins its step.
    document.beginMacro(QStringLiteral("Tint"), 1);
    PaintProps tint;
    tint.tint = 40;
    EXPECT_TRUE(apply(fill, tint));
    tint.tint = 60;
    // A copy of the target narrowed to one object: a ends at 60 while b keeps the 40 from the edit
    // before.
    PaintTarget first = fill;
    first.objects = { a };
    EXPECT_TRUE(apply(first, tint));
    EXPECT_TRUE(document.endMacro());
    EXPECT_EQ(document.undoText(), QStringLiteral("Tint"));
    // One step for the stroke and one for the macro. The two tint edits add none of their own, and
    // their "Fill Color" label gives way to the macro's.
    EXPECT_EQ(document.undoIndex(), steps + 2);

    // Tints 60 and 40 are mixed; the swatch stays common.
    const PaintProps mixed = common(fill);
    EXPECT_EQ(mixed.swatch, kBlackSwatch);
    EXPECT_FALSE(mixed.tint);
    // Both objects share an angle of 0, which is a value in common and so is set, unlike the unset
    // tint that stands for "mixed".
    EXPECT_EQ(mixed.gradientAngle, 0.0);

    // Tried with a swatch that would change the fill, so read-only is the sole reason for the
    // refusal. It is lifted again so that the next two refusals have their own causes.
    document.setReadOnly(true);
    EXPECT_FALSE(apply(fill, swatchAt(kPaperSwatch)));
    document.setReadOnly(false);
    EXPECT_FALSE(apply(fill, swatchAt(9999))); // no such swatch
    // A change with no field set has nothing to write.
    EXPECT_FALSE(apply(fill, PaintProps {}));
}

// A rectangle that was never painted and one set to [None] must give the same common paint, or
// selecting both would show a mixed fill where neither has any.
TEST_F(PaintTargetTest, NoFillAndNoneReadAlike)
{
    const Id bare = builder.addRect(QRectF(0, 0, 10, 10));
    const Id none = builder.addRect(QRectF(20, 0, 10, 10));
    selection.setObjects({ none });
    // Painting with black at 30 first gives the object a real fill and tint, so that [None] has
    // something to replace.
    ASSERT_TRUE(apply(target(), swatchAt(kBlackSwatch, 30)));
    ASSERT_TRUE(apply(target(), swatchAt(kNoneSwatch, 30)));
    selection.setObjects({ bare, none });
    const PaintProps both = common(target());
    EXPECT_EQ(both.swatch, kNoneSwatch);
    // The 30 passed along with [None] does not show: the tint reads 100, as on the untouched
    // rectangle.
    EXPECT_EQ(both.tint, 100.0);
}

TEST_F(PaintTargetTest, TextFramesAndCellsChooseTheirTarget)
{
    const Id frame = builder.addTextFrame(QStringLiteral("Host text"));
    const Id story = storyOf(frame);
    const Id graphic = builder.addRect(QRectF(200, 0, 10, 10), qv::model::ObjectKind::graphicFrame);
    const Id table = builder.addTable(story, 4, 2, 2, { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d") });
    const qv::model::Table* made = document.data()->table(table);
    ASSERT_TRUE(made);
    // A cell's text lives in a story of its own. The id is copied out here so that the caret can
    // be placed in it later.
    const Id cellStory = made->cells.at(0).story;

    // A caret: its typing format, or with "container" the frames of its main story.
    selection.setText(story, 2, 2);
    EXPECT_EQ(target().kind, PaintTarget::Kind::text);
    // "container" turns the same caret from a text target into an object target.
    setStateProperty(&uiState, "qv.formatTarget", QStringLiteral("container"));
    EXPECT_EQ(target().objects, QList<Id> { frame });
    selection.setText(cellStory, 0, 0);
    EXPECT_EQ(target().objects, QList<Id> { frame }); // a cell's caret: the frames holding the table

    // Frames with "text": their stories; graphic frames only fall back to the objects.
    setStateProperty(&uiState, "qv.formatTarget", QStringLiteral("text"));
    selection.setObjects({ frame });
    EXPECT_EQ(target().kind, PaintTarget::Kind::text);
    selection.setObjects({ graphic });
    EXPECT_EQ(target().objects, QList<Id> { graphic });

    // Cells: the fill to their options in one step, the stroke (and "text") to their text.
    setStateProperty(&uiState, "qv.formatTarget", QVariant());
    // Both corners are included, so 0,0 to 1,1 covers all four cells, and index 3 checked below is
    // the last of them.
    selection.setCells(table, 0, 0, 1, 1);
    const PaintTarget cells = target();
    ASSERT_EQ(cells.kind, PaintTarget::Kind::cells);
    const int steps = document.undoIndex();
    EXPECT_TRUE(apply(cells, swatchAt(kBlackSwatch, 150)));
    // Four cells are painted, but the edit is one undo step.
    EXPECT_EQ(document.undoIndex(), steps + 1);
    EXPECT_EQ(document.undoText(), QStringLiteral("Fill Color"));
    // Looked up again so that the checks read the table as it is after the edit.
    const qv::model::Table* painted = document.data()->table(table);
    EXPECT_EQ(painted->cells.at(3).fillSwatch, kBlackSwatch);
    EXPECT_DOUBLE_EQ(painted->cells.at(3).fillTint, 100);
    EXPECT_EQ(common(cells).swatch, kBlackSwatch);
    PaintProps angle;
    angle.gradientAngle = 45;
    EXPECT_FALSE(apply(cells, angle)); // gradients do not reach cells

    // The cell selection has not changed; asking for the stroke is enough to move the target from
    // the cells to their text.
    const PaintTarget stroke = target(true);
    ASSERT_EQ(stroke.kind, PaintTarget::Kind::text);
    EXPECT_TRUE(apply(stroke, swatchAt(kPaperSwatch), QStringLiteral("Stroke Color")));
    EXPECT_EQ(document.undoText(), QStringLiteral("Stroke Color"));
    EXPECT_EQ(common(stroke).swatch, kPaperSwatch);
    // With this override even the fill, which went to the cell options above, is aimed at the
    // text.
    setStateProperty(&uiState, "qv.formatTarget", QStringLiteral("text"));
    EXPECT_EQ(target().kind, PaintTarget::Kind::text);
}

// Each space has its own step: RGB rounds to 1/255, Lab to whole units and CMYK to whole percents,
// and values out of range are brought back to the nearest limit.
TEST(ColorValuesTest, ValuesRoundAsTheSlidersShow)
{
    ColorValue rgb;
    rgb.space = ColorSpace::rgb;
    // 0.5 * 255 is 127.5, which rounds to 128 and is stored as 128/255; 1.2 and -0.1 end at the
    // limits 1 and 0.
    rgb.c = { 0.5, 1.2, -0.1, 0 };
    const ColorValue r = roundColorValue(rgb);
    EXPECT_DOUBLE_EQ(r.c[0], 128.0 / 255); // 0.5 stays half, not a whole 1
    EXPECT_DOUBLE_EQ(r.c[1], 1);
    EXPECT_DOUBLE_EQ(r.c[2], 0);
    ColorValue lab;
    lab.space = ColorSpace::lab;
    // 50.5 rounds up to 51, -130 stops at -128, and 127.6 gives 127 because the upper limit holds
    // even where rounding alone would reach 128.
    lab.c = { 50.5, -130, 127.6, 0 };
    EXPECT_EQ(roundColorValue(lab).c, (std::array<double, 4> { 51, -128, 127, 0 }));
    EXPECT_DOUBLE_EQ(roundColorValue(cmyk(0.123, 0.5, 1, 0.005)).c[0], 0.12);
    EXPECT_EQ(colorSpaceName(ColorSpace::cmyk), QStringLiteral("CMYK"));
    EXPECT_TRUE(colorSpaceName(ColorSpace::registration).isEmpty());
}
