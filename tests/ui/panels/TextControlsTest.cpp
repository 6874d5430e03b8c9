// The text panels' controls: the label-and-field grid and its builders, the font chooser with
// its typed names, and the glyph buttons.

#include "PanelsFixture.h"
#include "UiTestSupport.h"

#include "ui/panels/base/ValueField.h"
#include "ui/panels/text/PanelGrid.h"
#include "ui/panels/text/TextFontCombo.h"
#include "ui/panels/text/TextGlyphButton.h"
#include "ui/widgets/theme/Theme.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace qv::ui;
using namespace qv::ui::test;

namespace {

/// Where `widget` sits in `grid`: row and column.
QPoint cellOf(const QGridLayout* grid, const QWidget* widget)
{
    // An index of -1 from the grid means it does not hold the widget. The position then stays at
    // (-1, -1), which equals no real cell, so an expectation on it fails instead of matching by
    // chance.
    int row = -1;
    int column = -1;
    int rowSpan = 0;
    int columnSpan = 0;
    const int index = grid->indexOf(widget);
    if (index >= 0)
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    // QPoint takes x first, so the column comes before the row: QPoint(3, 0) is column 3 of row 0.
    return { column, row };
}

/// Types `text` into the chooser's field as a user would leave it, then presses Return.
void typeFamily(TextFontCombo& combo, const QString& text)
{
    // QLineEdit::setText clears the modified flag that real keystrokes would set, so the flag has
    // to be set by hand, and after the text.
    combo.lineEdit()->setText(text);
    combo.lineEdit()->setModified(true);
    QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
}

// The order matters to the tests: "Arial" is also the start of "Arial Narrow", so a typed part
// that fits both shows which one wins.
const QStringList kFamilies { QStringLiteral("Arial"), QStringLiteral("Arial Narrow"), QStringLiteral("Times") };

} // namespace

TEST(TextControls, GridPairsTwoToARowAndWideOnTheirOwn)
{
    QWidget host;
    PanelGrid grid(&host, 40);
    // The loop below takes each pointer by reference, because it fills the array and not a copy.
    QWidget* fields[4];
    for (QWidget*& field : fields)
        field = makeNumberField(QStringLiteral("f"), QStringLiteral("Field"), 0, 10, 12, QStringLiteral("pt"), &host);
    grid.addPair(QStringLiteral("A"), fields[0]);
    grid.addPair(QStringLiteral("B"), fields[1]);
    // A and B have filled row 0, with their fields in columns 1 and 3. C takes row 1 whole, so D
    // starts row 2 although it is a pair.
    grid.addWide(QStringLiteral("C"), fields[2]);
    grid.addPair(QStringLiteral("D"), fields[3]);
    EXPECT_EQ(cellOf(grid.layout(), fields[0]), QPoint(1, 0));
    EXPECT_EQ(cellOf(grid.layout(), fields[1]), QPoint(3, 0));
    EXPECT_EQ(cellOf(grid.layout(), fields[2]), QPoint(1, 1));
    EXPECT_EQ(cellOf(grid.layout(), fields[3]), QPoint(1, 2));

    // Here a single pair leaves row 0 half full when the wide field arrives. The wide field must
    // move to row 1 and not squeeze in beside it.
    PanelGrid pending(&host, 0);
    QWidget* single = makeUnitField(QStringLiteral("u"), QStringLiteral("Unit"), qv::core::Unit::mm, 10, 0, &host);
    QWidget* wide = makeUnitField(QStringLiteral("w"), QStringLiteral("Wide"), qv::core::Unit::mm, 0, 10, &host);
    pending.addPair(QStringLiteral("A"), single);
    pending.addWide(QStringLiteral("B"), wide);
    EXPECT_EQ(cellOf(pending.layout(), wide), QPoint(1, 1)); // the right half of row 0 stays empty
    EXPECT_EQ(pending.layout()->itemAtPosition(0, 3), nullptr);
    EXPECT_EQ(static_cast<ValueField*>(single)->minimum(), 0);
    EXPECT_EQ(static_cast<ValueField*>(fields[0])->decimals(), 9);

    QToolButton* toggle = makeTextToggleButton(QStringLiteral("Tr"), QStringLiteral("All Caps"), QStringLiteral("caps"), &host);
    EXPECT_TRUE(toggle->isCheckable());
    EXPECT_EQ(toggle->size(), QSize(26, 24));
    EXPECT_EQ(toggle->accessibleName(), QStringLiteral("All Caps"));
    // Deleting a layout does not delete the widgets it placed, so the fields outlive both grids.
    delete grid.layout();
    delete pending.layout();
}

TEST(TextControls, FontChooserResolvesTypedNames)
{
    TextFontCombo combo;
    // The rows are 0 Times (recent), 1 the separator, 2 Arial, 3 Arial Narrow and 4 Times again.
    combo.setFamilies({ QStringLiteral("Times") }, kFamilies);
    ASSERT_EQ(combo.count(), 5); // the recent family, a separator, then all
    QSignalSpy chosen(&combo, &TextFontCombo::familyChosen);
    ASSERT_TRUE(showAndSettle(&combo));
    combo.lineEdit()->setFocus();

    // Case is ignored throughout. "arial" is a full name and beats the longer "Arial Narrow";
    // "rial" starts no name but lies inside two, and the first listed wins; "NARROW" lies inside
    // one; "tim" starts one.
    const struct
    {
        const char* typed;
        const char* family;
    } cases[] = { { "arial", "Arial" }, { "rial", "Arial" }, { "NARROW", "Arial Narrow" }, { "tim", "Times" } };
    for (const auto& c : cases) {
        // Clearing the spy each round makes a count of 1 mean one signal per Return, and at(0) the
        // signal of this round.
        chosen.clear();
        typeFamily(combo, QString::fromLatin1(c.typed));
        ASSERT_EQ(chosen.count(), 1) << c.typed;
        EXPECT_EQ(chosen.at(0).at(0).toString(), QString::fromLatin1(c.family));
        EXPECT_EQ(combo.currentText(), QString::fromLatin1(c.family));
    }
    chosen.clear();
    // No family contains this text, so it is refused without a signal, and the field falls back to
    // the family the last case, "tim", had chosen.
    typeFamily(combo, QStringLiteral("Helvetica"));
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Times")); // the previous family again

    // The user's pick in the list.
    Q_EMIT combo.activated(combo.findText(QStringLiteral("Arial Narrow")));
    ASSERT_EQ(chosen.count(), 1);
    // Row 1 separates the recent family from the full list. The count of 1 from the pick before
    // must not grow.
    Q_EMIT combo.activated(1); // the separator has no name
    EXPECT_EQ(chosen.count(), 1);
}

TEST(TextControls, FontChooserShowsWithoutEmittingAndLeavesTyping)
{
    TextFontCombo combo;
    // The spy is attached before the first call, so the zero count at the end covers each change
    // made from code in this test.
    QSignalSpy chosen(&combo, &TextFontCombo::familyChosen);
    combo.setFamilies({}, kFamilies);
    combo.setCurrentFamily(QStringLiteral("times"));
    // With no recent families there is no separator either, and the full list starts at row 0:
    // Times is row 2, found although the name came in lower case.
    EXPECT_EQ(combo.currentIndex(), 2);
    combo.setCurrentFamily(std::nullopt);
    EXPECT_EQ(combo.currentText(), QString());
    EXPECT_EQ(combo.currentIndex(), -1);
    combo.setCurrentFamily(QStringLiteral("Arial"));

    // The same lists again: nothing is rebuilt.
    combo.setCurrentIndex(1);
    // Row 1 was set behind the chooser's back, while the family last named is Arial at row 0. A
    // rebuild that selected the family again would show 0 here.
    combo.setFamilies({}, kFamilies);
    EXPECT_EQ(combo.currentIndex(), 1);

    // A refresh naming the family shown leaves what the user is typing.
    ASSERT_TRUE(showAndSettle(&combo));
    combo.setCurrentFamily(QStringLiteral("Arial"));
    combo.lineEdit()->setFocus();
    QTest::keyClicks(combo.lineEdit(), QStringLiteral("Ti"));
    ASSERT_TRUE(combo.lineEdit()->isModified());
    // The text is read back and not spelled out, since what the keys leave in the field can depend
    // on its selection and on completion.
    const QString typing = combo.lineEdit()->text();
    combo.setCurrentFamily(QStringLiteral("Arial"));
    EXPECT_EQ(combo.lineEdit()->text(), typing);
    // A different family does replace unfinished typing, unlike the same one above.
    combo.setCurrentFamily(QStringLiteral("Times"));
    EXPECT_EQ(combo.lineEdit()->text(), QStringLiteral("Times"));
    EXPECT_EQ(chosen.count(), 0);
}

TEST(TextControls, GlyphButtonsDrawInTheirState)
{
    TextGlyphButton button(0, QStringLiteral("Align Left"), QStringLiteral("paragraphAlignLeft"));
    EXPECT_EQ(button.sizeHint(), QSize(22, 24));
    EXPECT_TRUE(button.isCheckable());
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Align Left"));
    // The button is never shown, so no layout gives it a size. It needs one before grab() renders
    // it.
    button.resize(button.sizeHint());
    // Counts the pixels whose red, green and blue differences add up to less than 30. A pixel off
    // by 9 in each channel sums to 27 and counts; one off by 10 in each sums to 30 and does not.
    const auto countNear = [](const QImage& image, const QColor& color) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // The sums bind tighter than the comparison, so the whole difference is tested and
                // its true or false adds 1 or 0.
                count += std::abs(pixel.red() - color.red()) + std::abs(pixel.green() - color.green())
                        + std::abs(pixel.blue() - color.blue()) < 30;
            }
        }
        return count;
    };
    const QColor accent = Theme::color(ColorRole::Accent);
    // The unchecked button is the baseline: with no accent pixels here, those found after checking
    // must come from the checked state.
    EXPECT_EQ(countNear(button.grab().toImage(), accent), 0);
    button.setChecked(true);
    EXPECT_GT(countNear(button.grab().toImage(), accent), 10);
}
