// The control bar over a real view and document: the page it shows, the values it reads from
// the selection, the caret and the active page, and the edits typed into it with real keys.

#include "CommandTestSupport.h"
#include "FieldFit.h"
#include "TextTestSupport.h"

#include "model/CharProps.h"
#include "model/geometry/TransformMath.h"
#include "services/fonts/FontListService.h"
#include "services/settings/Preferences.h"
#include "ui/canvas/actions/CanvasActions.h"
#include "ui/canvas/commands/ClipboardCommands.h"
#include "ui/canvas/commands/TransformCommands.h"
#include "ui/canvas/fields/CanvasValueField.h"
#include "ui/canvas/frame/ControlBar.h"

#include <QAction>
#include <QComboBox>
#include <QSignalSpy>
#include <QToolButton>

namespace qv::ui::test {
namespace {

/// Types `text` over a bar field's text and presses Return.
void enter(QLineEdit* field, const QString& text)
{
    // A fatal assertion returns only from this helper, so the calling test goes on after a missing
    // field and its later expectations still run.
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->selectAll();
    // Backspace empties the field by itself, since typing an empty `text` sends no key: without
    // it, entering an empty string would leave the old text selected and Return would commit that
    // again.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

/// What the bar tests share: the bar made over the fixture's view, with points as the units.
template<typename Base>
class WithControlBar : public Base
{
protected:
    // A derived destructor runs before that of Base, so the bar goes while the fixture's view and
    // session still stand. If `makeBar` never ran, this deletes null, which does nothing.
    ~WithControlBar() override { delete bar; }

    void makeBar()
    {
        // Base is a template parameter, so its members are found only through `this->`. With
        // points on both axes, a bare number typed into a position or size field means points, and
        // the expected values can be compared with document coordinates directly.
        services::Preferences* prefs = this->session->preferences();
        prefs->setHorizontalUnits(core::Unit::pt);
        prefs->setVerticalUnits(core::Unit::pt);
        bar = new ControlBarWidget(this->view);
        bar->show();
    }
    // Gives null when the bar has no child of this type and name. `enter` checks for that, but
    // tests that read `value()` or `text()` straight from the result rely on the name being right.
    CanvasValueField* field(const char* name) const { return bar->findChild<CanvasValueField*>(QString::fromLatin1(name)); }
    QComboBox* box(const char* name) const { return bar->findChild<QComboBox*>(QString::fromLatin1(name)); }

    ControlBarWidget* bar = nullptr;
};

// The base fixture is complete before this constructor body runs, so the bar is made over a view
// that exists but has nothing selected yet. GoogleTest builds a new fixture for each test, so
// units, chain and reference point set in one test don't reach the next.
class ControlBar : public WithControlBar<CanvasCommandTest>
{
protected:
    ControlBar() { makeBar(); }
};

// The rectangles span 10 to 150 across and 10 to 100 down, so the common bounds are 140 by 90 and
// their centre, the reference point a new fixture starts with, is at (80, 55).
TEST_F(ControlBar, TwoObjectsShowTheirBoundsAndScaleXScalesThemAboutTheReferencePoint)
{
    EXPECT_EQ(bar->currentPage(), ControlBarPage::empty);
    const core::Id a = builder().addRect(QRectF(10, 10, 50, 40));
    const core::Id b = builder().addRect(QRectF(100, 60, 50, 40));
    select({ a, b });
    EXPECT_EQ(bar->currentPage(), ControlBarPage::object);
    EXPECT_DOUBLE_EQ(field("control.x")->value(), 80);
    EXPECT_DOUBLE_EQ(field("control.y")->value(), 55);
    EXPECT_DOUBLE_EQ(field("control.w")->value(), 140);
    EXPECT_DOUBLE_EQ(field("control.h")->value(), 90);
    EXPECT_EQ(field("control.scaleX")->text(), QStringLiteral("100%"));
    EXPECT_EQ(field("control.rotation")->text(), QStringLiteral("0°"));
    EXPECT_EQ(field("control.shear")->text(), QStringLiteral("0°"));

    // The chain is still off, so only the width changes: 140 becomes 70 about x = 80, from 45 to
    // 115, and the height stays 90.
    enter(field("control.scaleX"), QStringLiteral("50"));
    EXPECT_TRUE(nearRect(view->snapshot()->bounds(a).united(view->snapshot()->bounds(b)), QRectF(45, 10, 70, 90)));
    // For several objects the scale is relative to their present size, so the field returns to
    // 100% after the edit and a second 50 halves them again.
    EXPECT_EQ(field("control.scaleX")->text(), QStringLiteral("100%"));

    // With the chain on, a typed X scale applies to both axes: 70 by 90 becomes 35 by 45 about the
    // same centre, which puts the corner at (62.5, 32.5).
    QTest::mouseClick(bar->findChild<QToolButton*>(QStringLiteral("control.constrain")), Qt::LeftButton);
    enter(field("control.scaleX"), QStringLiteral("50"));
    EXPECT_TRUE(nearRect(view->snapshot()->bounds(a).united(view->snapshot()->bounds(b)), QRectF(62.5, 32.5, 35, 45)));
    EXPECT_EQ(steps().mid(steps().size() - 2), (QStringList { QStringLiteral("Scale"), QStringLiteral("Scale") }));
}

// An object is selected first, so that the sizes are measured on a page full of fields and not on
// the empty one.
TEST_F(ControlBar, ItIsThirtyFourPixelsHighAndNeverHoldsTheWindowWide)
{
    select({ builder().addRect(QRectF(10, 10, 50, 40)) });
    EXPECT_EQ(bar->height(), 34);
    EXPECT_LT(bar->minimumSizeHint().width(), 200);
    // Qt holds `resize` to a widget's minimum size, so reading 300 back shows that the fields
    // don't force a greater width on the bar.
    bar->resize(300, bar->height());
    EXPECT_EQ(bar->width(), 300);
}

TEST_F(ControlBar, ThreeDigitAndNegativeValuesReadWholeInEveryUnit)
{
    // Three digits before the decimal point and three after it, some with a minus sign, make long
    // texts, which is what the width of the fields is tested with.
    const struct
    {
        core::Unit unit;
        double x, y, w, h; ///< what the fields show, in the unit
    } cases[] = {
        { core::Unit::mm, -233.284, 114.508, 197.694, 105.125 },
        { core::Unit::pt, -661.277, 324.589, 560.392, 298.001 },
        { core::Unit::in, -123.457, 101.234, 112.345, 108.765 },
    };
    for (const auto& c : cases) {
        session->preferences()->setHorizontalUnits(c.unit);
        session->preferences()->setVerticalUnits(c.unit);
        const auto points = [&c](double value) { return core::toPoints(value, c.unit); };
        // Positions in the bar count from the ruler origin, so the wanted x and y are added to it.
        // The rectangle is then built around this centre because the centre is the reference
        // point, and turning about it leaves x and y as they were.
        const QPointF centre = view->rulerOrigin() + QPointF(points(c.x), points(c.y));
        const QSizeF size(points(c.w), points(c.h));
        select({ builder().addRect(QRectF(centre - QPointF(size.width(), size.height()) / 2, size)) });
        // The turn proves that width and height are read along the object's own sides: the upright
        // bounds of the turned rectangle would give other numbers. A turn of 123.457 reads as
        // -123.457° since the bar counts counterclockwise as positive.
        ASSERT_TRUE(commands::rotateBy(view, 123.457, false));
        const struct
        {
            const char* field;
            QString shown;
        } shown[] = {
            { "control.x", core::formatLength(points(c.x), c.unit, 3) },
            { "control.y", core::formatLength(points(c.y), c.unit, 3) },
            { "control.w", core::formatLength(points(c.w), c.unit, 3) },
            { "control.h", core::formatLength(points(c.h), c.unit, 3) },
            { "control.scaleX", QStringLiteral("100%") },
            { "control.scaleY", QStringLiteral("100%") },
            { "control.rotation", QStringLiteral("-123.457°") },
            { "control.shear", QStringLiteral("0°") },
        };
        for (const auto& f : shown) {
            EXPECT_EQ(field(f.field)->text(), f.shown) << f.field;
            // `text()` gives the full string even when the field is too narrow to paint it, so
            // equal text alone would not show a clipped value.
            EXPECT_TRUE(showsWholeText(*field(f.field))) << f.field << " " << field(f.field)->text().toStdString();
        }
    }
}

// The transform and the bar use opposite signs: a rotation of -30 in the document reads as 30°.
// Typing 45 must therefore end at -45, a further turn of -15 and not one of 45 on top of the 30.
TEST_F(ControlBar, ARotatedFrameShowsItsAngleCounterClockwiseAndATypedAngleTurnsByTheDifference)
{
    const core::Id id = builder().addRect(QRectF(50, 50, 100, 40));
    select({ id });
    ASSERT_TRUE(commands::rotateBy(view, -30, false));
    EXPECT_EQ(field("control.rotation")->text(), QStringLiteral("30°"));
    // The turn that prepares the object is an undo step too, so counting starts after it.
    markSteps();
    enter(field("control.rotation"), QStringLiteral("45"));
    EXPECT_NEAR(model::decomposeTransform(object(id).transform).rotation, -45, 1e-9);
    EXPECT_EQ(field("control.rotation")->text(), QStringLiteral("45°"));
    EXPECT_EQ(newSteps(), QStringList { QStringLiteral("Rotate") });
}

// The reference point is an index from 0 to 8, row by row from the top left, kept as a property of
// `uiState`, so a test can set it without the picker.
TEST_F(ControlBar, ASingleObjectIsResizedAboutTheReferencePointAndTheChainKeepsItsProportions)
{
    const core::Id id = builder().addRect(QRectF(20, 20, 100, 50));
    select({ id });
    uiState->setProperty("qv.referencePoint", 0);
    // A unit may be typed with the number. Point 0 holds the top left corner, so the rectangle
    // grows to the right only, and with the chain off its height stays 50.
    enter(field("control.w"), QStringLiteral("150pt"));
    EXPECT_TRUE(nearRect(bounds(id), QRectF(20, 20, 150, 50)));
    QTest::mouseClick(bar->findChild<QToolButton*>(QStringLiteral("control.constrain")), Qt::LeftButton);
    uiState->setProperty("qv.referencePoint", 8);
    // Half the height with the chain on halves the width as well, 150 to 75. Point 8 holds the
    // bottom right corner at (170, 70), so the new top left is (170 - 75, 70 - 25) = (95, 45).
    enter(field("control.h"), QStringLiteral("25"));
    EXPECT_TRUE(nearRect(bounds(id), QRectF(95, 45, 75, 25)));
}

// The content gets into the frame by way of the clipboard: it is copied, its original deleted, and
// the copy pasted into the selected frame. The frame must be the selection at the moment of
// `pasteInto`, and the content is looked up afterwards through the frame.
TEST_F(ControlBar, ContentInAFrameShowsAndTakesItsPositionFromTheFramesCorner)
{
    const core::Id content = builder().addRect(QRectF(10, 10, 100, 50));
    select({ content });
    ASSERT_TRUE(commands::copy(view));
    ASSERT_TRUE(document->deleteObjects({ content }));
    const core::Id frame = builder().addRect(QRectF(50, 20, 200, 150), model::ObjectKind::graphicFrame);
    select({ frame });
    ASSERT_TRUE(commands::pasteInto(view));
    const core::Id inner = document->data()->contentOf(frame);
    select({ inner });
    const QRectF frameBounds = view->snapshot()->sceneBounds(frame);
    // The frame's left edge takes the place of the ruler origin here, so x is the distance from
    // that edge to the centre of the content.
    EXPECT_NEAR(field("control.x")->value(), view->snapshot()->sceneBounds(inner).center().x() - frameBounds.left(), 1e-9);
    EXPECT_EQ(field("control.x")->toolTip(), QStringLiteral("X position of the reference point, relative to the containing frame"));
    markSteps();
    // Typing 30 puts the content's centre 30 points right of the frame's left edge. The frame
    // itself has to stay where it is, and the move is a single undo step.
    enter(field("control.x"), QStringLiteral("30"));
    EXPECT_NEAR(view->snapshot()->sceneBounds(inner).center().x(), frameBounds.left() + 30, 1e-9);
    EXPECT_TRUE(nearRect(view->snapshot()->sceneBounds(frame), frameBounds));
    EXPECT_EQ(newSteps(), QStringList { QStringLiteral("Move") });
}

// A refused value must leave no trace: transform and bounds stay equal, the field goes back to the
// document's value, and no undo step is recorded. The cases share one object, so a value wrongly
// accepted would also upset those after it.
TEST_F(ControlBar, ImpossibleValuesChangeNothing)
{
    const core::Id id = builder().addRect(QRectF(20, 20, 100, 50));
    select({ id });
    markSteps();
    const QTransform transform = object(id).transform;
    const QRectF before = bounds(id);
    const struct
    {
        const char* field;
        const char* typed;
    } cases[] = { { "control.w", "0" }, { "control.h", "-5" }, { "control.shear", "89" }, { "control.shear", "-120" },
        { "control.scaleX", "0" } };
    for (const auto& c : cases) {
        enter(field(c.field), QString::fromLatin1(c.typed));
        EXPECT_EQ(object(id).transform, transform) << c.field << " " << c.typed;
        EXPECT_TRUE(nearRect(bounds(id), before)) << c.field << " " << c.typed;
        EXPECT_NE(field(c.field)->text(), QString::fromLatin1(c.typed)) << "shows the document again";
    }
    EXPECT_TRUE(newSteps().isEmpty());
}

TEST_F(ControlBar, ThePageToolShowsThePageSizeWhichStaysWithinTheSidesADocumentCanHave)
{
    // The object stays selected throughout, so the page tool has to win over the selection for the
    // page size to show, and the object's values have to return with the selection tool.
    select({ builder().addRect(QRectF(20, 20, 100, 50)) });
    useTool(QStringLiteral("page"));
    EXPECT_EQ(bar->currentPage(), ControlBarPage::pageSize);
    EXPECT_DOUBLE_EQ(field("control.pageW")->value(), 300);
    markSteps();
    // One width is too small, one too large, and 1e400 is beyond the range of a double, so it
    // can't be read as a finite number. Each must leave 300 in both the document and the field.
    for (const char* refused : { "11", "15553", "1e400" }) {
        enter(field("control.pageW"), QString::fromLatin1(refused));
        EXPECT_DOUBLE_EQ(document->data()->pageSize(builder().page()).width(), 300) << refused;
        EXPECT_DOUBLE_EQ(field("control.pageW")->value(), 300) << refused;
    }
    EXPECT_TRUE(newSteps().isEmpty());
    enter(field("control.pageH"), QStringLiteral("400"));
    EXPECT_EQ(document->data()->pageSize(builder().page()), QSizeF(300, 400));
    EXPECT_EQ(newSteps(), QStringList { QStringLiteral("Page Size") });
    useTool(QStringLiteral("selection"));
    EXPECT_EQ(bar->currentPage(), ControlBarPage::object);
}

// The rectangle reaches from (20, 20) to (120, 70). The bottom right cell gives index 8 and the
// position (120, 70); the middle cell of the left column gives index 3 and x = 20. Only the point
// that is read changes, the object doesn't move.
TEST_F(ControlBar, TheReferencePointPickerSetsTheSharedPointAndThePositionFollows)
{
    select({ builder().addRect(QRectF(20, 20, 100, 50)) });
    auto* picker = bar->findChild<ReferencePointWidget*>(QStringLiteral("control.referencePoint"));
    ASSERT_NE(picker, nullptr);
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 3, picker->height() - 3));
    EXPECT_EQ(uiState->property("qv.referencePoint").toInt(), 8);
    EXPECT_DOUBLE_EQ(field("control.x")->value(), 120);
    EXPECT_DOUBLE_EQ(field("control.y")->value(), 70);
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(2, picker->height() / 2));
    EXPECT_EQ(uiState->property("qv.referencePoint").toInt(), 3);
    EXPECT_DOUBLE_EQ(field("control.x")->value(), 20);
}

// No text is being edited in this fixture. The four buttons are there all the same, but none of
// them can be used.
TEST_F(ControlBar, AlignmentButtonsStandDisabledUntilTheCommandTableExists)
{
    for (const char* name : { "control.alignLeft", "control.alignCenter", "control.alignRight", "control.justify" }) {
        auto* button = bar->findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->isEnabled()) << name;
    }
}

/// The command table as the canvas commands make it, with only the left alignment.
class ControlBarWithCommands : public WithControlBar<CanvasCommandTest>
{
protected:
    ControlBarWithCommands()
    {
        // A table of one command in place of the view's own.
        delete CanvasActions::of(view);
        // The table is a plain object under the view, known by its object name, and its actions
        // are its children, so the view frees both. It has to be filled before `makeBar`, because
        // the bar gets no button for an action the table lacks.
        auto* table = new QObject(view);
        table->setObjectName(QStringLiteral("canvasActions"));
        alignLeft = new QAction(QStringLiteral("Align &Left"), table);
        alignLeft->setObjectName(QStringLiteral("canvas.alignLeft"));
        alignLeft->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+L")));
        makeBar();
    }
    QAction* alignLeft;
};

// The tooltip is the action's text without the mnemonic `&`, followed by the shortcut in
// parentheses. A button has to follow changes made to its action after the bar was built, both the
// enabled state and the text.
TEST_F(ControlBarWithCommands, AnAlignmentButtonMirrorsItsActionAndAMissingOneHasNoButton)
{
    auto* button = bar->findChild<QToolButton*>(QStringLiteral("control.alignLeft"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(bar->findChild<QToolButton*>(QStringLiteral("control.justify")), nullptr);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Align Left (Ctrl+Shift+L)"));
    QSignalSpy triggered(alignLeft, &QAction::triggered);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(triggered.size(), 1);
    alignLeft->setEnabled(false);
    alignLeft->setText(QStringLiteral("Flush Left"));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Flush Left (Ctrl+Shift+L)"));
}

// The bar is made before there is any text, so what the tests read from it has come through its
// updates and not from its construction.
class ControlBarText : public WithControlBar<CanvasTextTest>
{
protected:
    ControlBarText()
    {
        makeBar();
        story = storyOf(addFrame(QStringLiteral("Hello")));
        selectWord();
    }
    // Selects all five characters of "Hello". GoogleTest's fatal assertions need a function that
    // returns void and can't stand in a constructor, so the check is in a method the constructor
    // calls.
    void selectWord() { ASSERT_TRUE(editor()->setTextSelection(story, 0, 5)); }

    core::Id story = core::kNoId;
};

TEST_F(ControlBarText, TheAlignmentButtonsAreTheCommandTablesAndAlignTheParagraph)
{
    auto* center = bar->findChild<QToolButton*>(QStringLiteral("control.alignCenter"));
    ASSERT_NE(center, nullptr);
    EXPECT_TRUE(center->isEnabled());
    EXPECT_EQ(center->toolTip(), QStringLiteral("Align Center (Ctrl+Shift+C)"));
    QTest::mouseClick(center, Qt::LeftButton);
    EXPECT_EQ(editor()->currentParaAttr().alignment, core::Alignment::center);
    // Without a caret or text selection there is no paragraph to align, so the same button turns
    // disabled once editing ends.
    editor()->endEditing(false);
    EXPECT_FALSE(center->isEnabled());
}

TEST_F(ControlBarText, EditingTextWinsOverThePageToolAndFontsComeFromTheFontList)
{
    // The word is selected again after the tool change, so that text editing and the page tool are
    // both in effect when the page is read.
    useTool(QStringLiteral("page"));
    selectWord();
    EXPECT_EQ(bar->currentPage(), ControlBarPage::text);
    const QStringList families = session->fontListService()->families();
    QStringList shown;
    for (int i = 0; i < box("control.fontFamily")->count(); ++i)
        shown.append(box("control.fontFamily")->itemText(i));
    const QString current = editor()->currentCharProps().fontFamily;
    EXPECT_EQ(box("control.fontFamily")->currentText(), current);
    // The list is the installed families, with the current one put in front only if it isn't among
    // them.
    EXPECT_EQ(shown, families.contains(current) ? families : QStringList { current } + families);

    // A family that is not installed stands on top alone: the next one takes its place.
    for (const char* missing : { "Missing Sans", "Missing Serif" }) {
        model::CharProps props;
        props.fontFamily = QString::fromLatin1(missing);
        ASSERT_TRUE(editor()->applyCharacterFormat(props));
        EXPECT_EQ(box("control.fontFamily")->currentIndex(), 0);
        EXPECT_EQ(box("control.fontFamily")->currentText(), QString::fromLatin1(missing));
        // One entry more than the installed families, also after the second missing name: "Missing
        // Serif" replaces "Missing Sans" and doesn't join it.
        EXPECT_EQ(box("control.fontFamily")->count(), families.size() + 1);
    }
}

// A negative leading in the character properties stands for automatic. The text is 12 points, so
// automatic leading comes to 12 × 1.2 = 14.4 and is shown in parentheses.
TEST_F(ControlBarText, AutomaticLeadingShowsInParenthesesAndTypedTextMakesItFixedOrAutomatic)
{
    CanvasValueField* leading = field("control.leading");
    EXPECT_EQ(leading->text(), QStringLiteral("(14.4 pt)"));
    // The same number as the automatic one must still be stored as a fixed leading, which shows in
    // the parentheses going away. "AUTO", in capitals too, and an empty field both lead back to
    // automatic.
    enter(leading, QStringLiteral("14.4"));
    EXPECT_DOUBLE_EQ(editor()->currentCharProps().leading, 14.4);
    EXPECT_EQ(leading->text(), QStringLiteral("14.4 pt"));
    enter(leading, QStringLiteral("AUTO"));
    EXPECT_LT(editor()->currentCharProps().leading, 0);
    EXPECT_EQ(leading->text(), QStringLiteral("(14.4 pt)"));
    enter(leading, QStringLiteral("20"));
    EXPECT_DOUBLE_EQ(editor()->currentCharProps().leading, 20);
    enter(leading, QString());
    EXPECT_LT(editor()->currentCharProps().leading, 0);
}

TEST_F(ControlBarText, TypeSizesAndLeadingReadWholeInMillimetresAndTheStrokeInPoints)
{
    session->preferences()->setTextSizeUnits(core::Unit::mm);
    // The stroke weight field is hidden until the stroke is in front, so this comes before its
    // text is measured.
    uiState->setProperty("qv.strokeFocus", true);
    model::CharProps props;
    // Large sizes make long texts: 1295.5 points are 457.024 mm, and the automatic leading of
    // 1554.6 points is 548.428 mm, with parentheres around it. The stroke weight ignores the text
    // size unit and stays in points.
    props.size = 1295.5;
    props.strokeWeight = 799.25;
    ASSERT_TRUE(editor()->applyCharacterFormat(props));
    // The automatic leading in parentheses, at 120 % of the largest size.
    EXPECT_EQ(field("control.leading")->text().front(), QLatin1Char('('));
    for (const char* name : { "control.fontSize", "control.leading", "control.textStrokeWeight" })
        EXPECT_TRUE(showsWholeText(*field(name))) << name << " " << field(name)->text().toStdString();
    EXPECT_EQ(field("control.fontSize")->text(), core::formatLength(1295.5, core::Unit::mm, 3));
    EXPECT_EQ(field("control.textStrokeWeight")->text(), core::formatLength(799.25, core::Unit::pt, 3));
}

TEST_F(ControlBarText, SizeAndStrokeWeightTakeOnlyWhatTypeCanHaveAndTheStrokeShowsWithTheStrokeInFront)
{
    CanvasValueField* stroke = field("control.textStrokeWeight");
    // `isHidden` tells whether the field itself was hidden, whatever the state of the widgets
    // around it.
    EXPECT_TRUE(stroke->isHidden());
    uiState->setProperty("qv.strokeFocus", true);
    EXPECT_FALSE(stroke->isHidden());
    EXPECT_TRUE(stroke->isEnabled());
    const struct
    {
        const char* field;
        const char* typed;
        double size;
        double strokeWeight;
    } cases[] = {
        { "control.fontSize", "0.05", 12, 1 },
        { "control.fontSize", "1300", 12, 1 },
        { "control.fontSize", "36", 36, 1 },
        { "control.textStrokeWeight", "900", 36, 1 },
        { "control.textStrokeWeight", "2.5", 36, 2.5 },
    };
    // The rows build on each other: each names the size and weight expected after its own edit, so
    // the 36 set in the third row also stands in the rows after it, and a refused value repeats
    // what was there before.
    for (const auto& c : cases) {
        enter(field(c.field), QString::fromLatin1(c.typed));
        EXPECT_DOUBLE_EQ(editor()->currentCharProps().size, c.size) << c.field << " " << c.typed;
        EXPECT_DOUBLE_EQ(editor()->currentCharProps().strokeWeight, c.strokeWeight) << c.field << " " << c.typed;
    }
    EXPECT_TRUE(view->hasFocus()) << "an applied edit hands the keys back to the canvas";
    uiState->setProperty("qv.strokeFocus", false);
    EXPECT_TRUE(stroke->isHidden());
}

TEST_F(ControlBarText, AFamilyWithoutTheCurrentStyleOrARegularOneTakesItsFirstStyle)
{
    const QString family = QStringLiteral("DejaVu Sans");
    const QStringList styles = session->fontListService()->stylesOf(family);
    // The result depends on the fonts of the machine: if the family is missing or has a Regular
    // style, there is no fallback to its first style to be tested.
    if (styles.isEmpty() || styles.contains(QStringLiteral("Regular")))
        GTEST_SKIP() << "needs DejaVu Sans without a Regular style";
    QComboBox* families = box("control.fontFamily");
    const int index = families->findText(family);
    ASSERT_GE(index, 0);
    ASSERT_GT(families->count(), 1);
    // One step away from the family, then a key press onto it, as the keyboard chooses.
    const bool fromAbove = index > 0;
    {
        // With signals blocked, the step to the neighbour only moves the list and applies no
        // family. The key press is then the one change the bar hears of. At index 0 there is
        // nothing above, so the neighbour below and the Up key are used.
        const QSignalBlocker blocker(families);
        families->setCurrentIndex(fromAbove ? index - 1 : index + 1);
    }
    families->setFocus();
    QTest::keyClick(families, fromAbove ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(editor()->currentCharProps().fontFamily, family);
    EXPECT_EQ(editor()->currentCharProps().fontStyle, styles.constFirst());
    EXPECT_EQ(steps().last(), QStringLiteral("Character Formatting"));
}

TEST_F(ControlBarText, TheParagraphStyleListFollowsTheDocumentAndAppliesToTheCaretParagraph)
{
    const core::Id heading = builder().addParagraphStyle(QStringLiteral("Heading"));
    selectWord();
    QComboBox* styles = box("control.paragraphStyle");
    // The document's styles come after one fixed entry for no style, so a real style has an index
    // above 0 and there is an entry above it to step from.
    ASSERT_EQ(styles->count(), document->data()->paragraphStyles.size() + 1);
    EXPECT_EQ(styles->itemText(0), QStringLiteral("[No Paragraph Style]"));
    // The entry is found by the style's id, kept as its item data, and not by its name.
    const int index = styles->findData(QVariant::fromValue<core::Id>(heading));
    ASSERT_GT(index, 0);
    {
        const QSignalBlocker blocker(styles);
        styles->setCurrentIndex(index - 1);
    }
    styles->setFocus();
    QTest::keyClick(styles, Qt::Key_Down);
    EXPECT_EQ(editor()->currentParaAttr().paragraphStyle, heading);
    // The list is still on the style after the edit has come back to the bar from the document.
    EXPECT_EQ(styles->currentIndex(), index);
}

} // namespace
} // namespace qv::ui::test
