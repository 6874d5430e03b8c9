// Corner Options and Type on a Path Options on real documents, through their openers.

#include "DialogsFixture.h"
#include "DocumentBuilder.h"

#include "model/snapshot/DocumentData.h"
#include "ui/dialogs/registry/DialogRegistrations.h"
#include "ui/dialogs/styles/ObjectOptionsDialogs.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

using qv::core::Id;
using qv::model::CornerOptions;
using qv::model::CornerType;
using qv::test::DialogTest;
using qv::test::namedChild;
using qv::ui::CornerOptionsDialog;
using qv::ui::LengthEdit;
using qv::ui::TypeOnPathOptionsDialog;

const QStringList kCorners = { QStringLiteral("cornerTopLeft"), QStringLiteral("cornerTopRight"),
    QStringLiteral("cornerBottomRight"), QStringLiteral("cornerBottomLeft") };

// Gives the four corners the same type and radius, the state in which the dialog shows its corners
// as linked.
CornerOptions allCorners(CornerType type, double radius)
{
    CornerOptions corners;
    corners.corners.fill({ type, radius });
    return corners;
}

// Every test gets one new document with the object openers registered. The builder works on that
// same document, so builder and doc() see each other's changes.
class ObjectOptionsTest : public DialogTest
{
protected:
    void SetUp() override
    {
        qv::ui::registerObjectDialogs(*shell, context());
        open = newDocument();
        builder = std::make_unique<DocumentBuilder>(*open->document());
    }
    qv::model::Document* doc() const { return open->document(); }
    /// A rectangle with `corners` as its own.
    Id cornered(const CornerOptions& corners, qv::model::ShapeKind shape = qv::model::ShapeKind::rectangle)
    {
        // The object starts as a rectangle and gets its corners through the regular call. Another
        // shape is written straight into the draft afterwards.
        const Id id = builder->addRect(QRectF(0, 0, 50, 50));
        qv::model::ObjectProps props;
        props.corners = corners;
        // EXPECT and not ASSERT, since the function returns an id.
        EXPECT_TRUE(doc()->applyObjectProps({ id }, props));
        if (shape != qv::model::ShapeKind::rectangle)
            builder->build([&](qv::model::Draft& draft) { draft.object(id)->shape = shape; });
        return id;
    }

    qv::services::OpenDocument* open = nullptr;
    std::unique_ptr<DocumentBuilder> builder;
};

TEST_F(ObjectOptionsTest, TheFirstSelectedObjectGivesTheCornersAndOtherShapesShowTheHint)
{
    const Id rect = cornered(allCorners(CornerType::rounded, 6));
    // Its bevel of 2 differs from the rectangle's corners, so the test can tell which of the two
    // objects the dialog read.
    const Id oval = cornered(allCorners(CornerType::bevel, 2), qv::model::ShapeKind::ellipse);
    {
        CornerOptionsDialog dialog(context(), { rect });
        EXPECT_EQ(dialog.corners(), allCorners(CornerType::rounded, 6));
        EXPECT_TRUE(namedChild<QToolButton>(&dialog, "cornerLink")->isChecked());
        EXPECT_TRUE(namedChild<QLabel>(&dialog, "cornerHint")->isHidden());
    }
    {
        CornerOptionsDialog dialog(context(), { rect, oval });
        EXPECT_EQ(dialog.corners(), allCorners(CornerType::rounded, 6));
        // One object that is not a rectangle is enough to show the hint, even when the first one
        // is a rectangle.
        EXPECT_FALSE(namedChild<QLabel>(&dialog, "cornerHint")->isHidden());
    }
    // An id that is not in the document leaves nothing to read, so the dialog shows its defaults:
    // type none, size 12, linked and without the hint.
    CornerOptionsDialog gone(context(), { Id(987654) });
    EXPECT_EQ(gone.corners(), allCorners(CornerType::none, 12));
    EXPECT_TRUE(namedChild<QToolButton>(&gone, "cornerLink")->isChecked());
    EXPECT_TRUE(namedChild<QLabel>(&gone, "cornerHint")->isHidden());
}

TEST_F(ObjectOptionsTest, TheLinkMakesTheTouchedCornerWin)
{
    CornerOptions mixed = allCorners(CornerType::none, 12);
    // Index 1 is the top right corner. One corner that differs is enough for the link to start
    // unchecked.
    mixed.corners[1] = { CornerType::inset, 4 };
    CornerOptionsDialog dialog(context(), { cornered(mixed) });
    auto* link = namedChild<QToolButton>(&dialog, "cornerLink");
    EXPECT_FALSE(link->isChecked());
    link->setChecked(false);
    EXPECT_EQ(dialog.corners(), mixed) << "unchecking changes nothing";
    // Linking copies the top left corner to the others, so the inset of 4 at the top right is
    // lost.
    link->setChecked(true);
    EXPECT_EQ(dialog.corners(), allCorners(CornerType::none, 12)) << "the top left corner everywhere";
    // While linked, a change in any of the corners goes to the other three. Size and type travel
    // separately: 20 arrives from the bottom left and the type stays none until the list below
    // changes it.
    namedChild<LengthEdit>(&dialog, "cornerBottomLeftSize")->setValue(20);
    EXPECT_EQ(dialog.corners(), allCorners(CornerType::none, 20));
    auto* type = namedChild<QComboBox>(&dialog, "cornerTopLeftType");
    // The items are found by the enum value in their data, so the order of the list does not
    // matter.
    type->setCurrentIndex(type->findData(int(CornerType::rounded)));
    EXPECT_EQ(dialog.corners(), allCorners(CornerType::rounded, 20));
    // A size beyond the limit is held to kMaxCornerSize, and the linked corners get the held
    // value, not 20000.
    namedChild<LengthEdit>(&dialog, "cornerTopRightSize")->setValue(20000);
    EXPECT_EQ(dialog.corners(), allCorners(CornerType::rounded, CornerOptionsDialog::kMaxCornerSize));
}

TEST_F(ObjectOptionsTest, AnUntouchedOkWritesNothingAndAnEditIsOneStepForEveryObject)
{
    const Id first = cornered(allCorners(CornerType::rounded, 6));
    // Has no corners of its own, unlike first, so an override written by mistake shows up here.
    const Id second = builder->addRect(QRectF(60, 0, 50, 50));
    open->selection()->setObjects({ first, second });
    const QStringList steps = doc()->undoLabels();
    const auto pressOk = [](QDialog* dialog) {
        // Qualified because the lambda has the same name and would hide the helper.
        qv::test::pressOk(dialog);
        return dialog->result();
    };
    shell->modalAnswer = pressOk;
    shell->openDialog(QStringLiteral("cornerOptions"));
    EXPECT_EQ(doc()->undoLabels(), steps);
    // The dialog showed the rounded 6 of the first object. An OK that wrote it back would have
    // given it to the second one as well.
    EXPECT_FALSE(doc()->data()->object(second)->props.corners.has_value()) << "no override made";

    // Captures pressOk by reference, which holds because the local lambda lives until the test
    // ends.
    shell->modalAnswer = [&pressOk](QDialog* dialog) {
        namedChild<LengthEdit>(dialog, "cornerTopLeftSize")->setValue(9);
        return pressOk(dialog);
    };
    shell->openDialog(QStringLiteral("cornerOptions"));
    // Two objects change, yet undo gains a single step.
    EXPECT_EQ(doc()->undoLabels().size(), steps.size() + 1);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Corner Options"));
    // The second object takes the type too, not just the edited size, so its corners become
    // rounded with 9.
    EXPECT_EQ(doc()->data()->appearanceOf(second).corners, allCorners(CornerType::rounded, 9));
}

TEST_F(ObjectOptionsTest, TheOpenersNeedAWritableDocumentAndATarget)
{
    shell->openDialog(QStringLiteral("cornerOptions"));
    shell->openDialog(QStringLiteral("typeOnPathOptions"));
    EXPECT_EQ(shell->hints,
        QStringList({ QStringLiteral("Select an object first"), QStringLiteral("Select a path that carries text first") }));
    // Nothing is selected here either, so the read-only hint below shows that this check comes
    // before the one for a selection.
    doc()->setReadOnly(true);
    shell->hints.clear();
    shell->openDialog(QStringLiteral("cornerOptions"));
    EXPECT_EQ(shell->hints, QStringList { QStringLiteral("This document is read-only") });
    // Covers the three calls above: none of them got as far as a dialog.
    EXPECT_TRUE(shell->modalDialogs.isEmpty());
}

TEST_F(ObjectOptionsTest, TextOnAPathRunsForwardAndKeepsExactFractionsLeftAlone)
{
    const Id path = builder->addRect(QRectF(0, 0, 200, 20));
    const Id story = doc()->setTextPath(path);
    ASSERT_NE(story, Id(0));
    qv::model::TextPathOptions exact = doc()->data()->object(path)->textPath;
    // 0.12345 is 12.345 percent, which the field can show only as 12.3; it stands for a fraction
    // finer than the display.
    exact.start = 0.12345;
    exact.end = 0.9;
    ASSERT_TRUE(doc()->setTextPathOptions(path, exact));
    // The caret in the path's text finds the path.
    open->selection()->setText(story, 0, 0);
    // The selection holds the story and no object here, so the target has to be looked up from the
    // story to its path.
    EXPECT_EQ(qv::ui::typeOnPathTarget(context()), path);
    open->selection()->setObjects({ path });
    EXPECT_EQ(qv::ui::typeOnPathTarget(context()), path);

    TypeOnPathOptionsDialog dialog(context(), path);
    auto* start = namedChild<QDoubleSpinBox>(&dialog, "pathStart");
    auto* end = namedChild<QDoubleSpinBox>(&dialog, "pathEnd");
    EXPECT_DOUBLE_EQ(start->value(), 12.3);
    EXPECT_FALSE(namedChild<QComboBox>(&dialog, "pathEffect")->isEnabled());
    // Reading the field back would give 0.123 instead of 0.12345. An untouched field therefore has
    // to return the value it was opened with.
    EXPECT_EQ(dialog.options(), exact) << "a field left alone keeps its fraction";
    const auto problemShown = [&dialog] {
        return !namedChild<QLabel>(&dialog, "dialogProblem")->isHidden();
    };
    struct Case
    {
        double start, end;
        bool refused;
    };
    // The start must lie before the end: equal values are refused like reversed ones. The valid
    // pair comes last because OK is pressed on it after the loop.
    for (const Case c : { Case { 50, 50, true }, Case { 80, 20, true }, Case { 0, 100, false } }) {
        // The fields change one after the other, so the pair in between may be refused or not, for
        // example 0 to 20 before 0 to 100. The label is read once both are set.
        start->setValue(c.start);
        end->setValue(c.end);
        EXPECT_EQ(problemShown(), c.refused) << c.start << " to " << c.end;
    }
    qv::test::pressOk(&dialog);
    // The fields hold percent and the document holds fractions, so 0 and 100 are stored as 0.0 and
    // 1.0.
    EXPECT_EQ(doc()->data()->object(path)->textPath.start, 0.0);
    EXPECT_EQ(doc()->data()->object(path)->textPath.end, 1.0);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Type on a Path Options"));
}

} // namespace
