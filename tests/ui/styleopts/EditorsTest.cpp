// The compound editors: dash patterns read as a stroke can draw them, the linked corners, tab stops
// added, replaced, sorted and listed, and each editor's value round trip without a change call.

#include "StyleOptionsFixture.h"

#include "ui/styleopts/IdCombo.h"
#include "ui/styleopts/editors/CornerEditor.h"
#include "ui/styleopts/editors/DashEditor.h"
#include "ui/styleopts/editors/PaintEditor.h"
#include "ui/styleopts/editors/RuleEditor.h"
#include "ui/styleopts/editors/ShadowEditor.h"
#include "ui/styleopts/editors/TabStopsEditor.h"
#include "ui/styleopts/editors/TextFrameEditor.h"
#include "ui/styleopts/editors/TextWrapEditor.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

namespace {

using namespace qv::ui::styleopts;

// Gives the tests two tools: a counter hooked to an editor's change call, and a lookup of an
// editor's inner widgets by object name. Most checks load a value, read it back and then compare
// the count, because showing a value must not look like an edit.
class Editors : public qv::test::StyleOptionsTest
{
protected:
    /// Counts the editor's change calls from now on.
    template<typename Editor>
    int* countChanges(Editor& editor)
    {
        // The counter is shared between the editor's callback and the fixture. The plain pointer
        // returned stays valid even after the editor, a local of the test, is gone. A second call
        // for the same editor would replace the callback, and the first counter would stand still.
        auto counter = std::make_shared<int>(0);
        editor.onChanged = [counter] { ++*counter; };
        counters.push_back(counter);
        return counter.get();
    }

    // Finds a widget inside the editor by its object name, at any depth. A missing one fails the
    // test with its name in the message, and the result is then null.
    template<typename W>
    static W* part(QWidget& editor, const char* name)
    {
        W* widget = editor.findChild<W*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Keeps the counts alive for the length of a test; googletest builds a new fixture for the
    // next one.
    std::vector<std::shared_ptr<int>> counters;
};

TEST_F(Editors, DashTextReadsAsAStrokeCanDrawIt)
{
    // The text is split at blanks, and entries that are no usable number are dropped: "3 -1 x  2"
    // leaves 3 and 2. A comma or a tab does not split, so "3,2" is one unreadable entry. inf and
    // nan are dropped although Qt can parse them. "0 0" has no length to draw and gives nothing,
    // while "0 3" keeps its zero. 10000 is still accepted, 10001 is not, and forty entries are cut
    // to the limit.
    const struct
    {
        QString text;
        QList<double> dashes;
    } cases[] = {
        { QStringLiteral("3 -1 x  2"), { 3, 2 } },
        { QStringLiteral("1e1"), { 10 } },
        { QStringLiteral("3,2"), {} },
        { QStringLiteral("3\t2"), {} },
        { QString(), {} },
        { QStringLiteral("inf"), {} },
        { QStringLiteral("nan 4"), { 4 } },
        { QStringLiteral("0 0"), {} },
        { QStringLiteral("0 3"), { 0, 3 } },
        { QStringLiteral("10000 10001"), { 10000 } },
        { QString(QStringLiteral("1 ").repeated(40)), QList<double>(DashEditor::kMaxDashEntries, 1) },
    };
    // One editor serves the whole table, so a dash left over from the case before would show up in
    // the next.
    DashEditor editor;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        editor.setText(c.text);
        EXPECT_EQ(editor.value(), c.dashes);
    }

    int* changes = countChanges(editor);
    // A third is written with six significant digits, so the text and not the exact number is what
    // the editor keeps.
    editor.setValue({ 2.5, 1.0 / 3 });
    EXPECT_EQ(editor.text(), QStringLiteral("2.5 0.333333"));
    // Unlike the other editors tested here, this one announces a value set by the program when it
    // changes the text.
    EXPECT_EQ(*changes, 1);
    editor.setValue({ 2.5, 1.0 / 3 });
    EXPECT_EQ(*changes, 1) << "the same text announces nothing";
}

TEST_F(Editors, CornersLinkedAndUnlinked)
{
    CornerEditor editor(formContext);
    auto* link = part<QCheckBox>(editor, "cornerLink");
    int* changes = countChanges(editor);

    qv::model::CornerOptions rounded;
    rounded.corners.fill({ qv::model::CornerType::rounded, 6 });
    editor.setValue(rounded);
    // Four equal corners load as linked, and one differing radius loads as unlinked. Were the link
    // kept, showing the mixed corners would make them all alike.
    EXPECT_TRUE(link->isChecked());
    qv::model::CornerOptions mixed = rounded;
    mixed.corners[2].radius = 9;
    editor.setValue(mixed);
    EXPECT_FALSE(link->isChecked());
    EXPECT_EQ(editor.value(), mixed);
    EXPECT_EQ(*changes, 0);

    editor.setValue(rounded);
    // With the corners linked, a choice at one corner goes to all four but is announced once. The
    // index is taken from the enumeration, so the combo must list the types in that order.
    part<QComboBox>(editor, "cornerTypeBottomRight")->setCurrentIndex(int(qv::model::CornerType::bevel));
    EXPECT_EQ(*changes, 1);
    for (const auto& corner : editor.value().corners) {
        EXPECT_EQ(corner.type, qv::model::CornerType::bevel);
        EXPECT_EQ(corner.radius, 6);
    }
    EXPECT_EQ(part<QComboBox>(editor, "cornerType")->currentIndex(), int(qv::model::CornerType::bevel));

    editor.setValue(mixed);
    // Checking the link copies the first corner to the rest, so the radius of 9 becomes 6.
    link->setChecked(true);
    link->setChecked(false);
    EXPECT_EQ(*changes, 2) << "checking copies and announces, unchecking does neither";
    // Unchecking brings nothing back: the four stay as the first corner was.
    for (const auto& corner : editor.value().corners)
        EXPECT_EQ(corner, mixed.corners[0]);

    // Radii up to the Corner Options dialog's limit stay as they are.
    qv::model::CornerOptions large;
    large.corners.fill({ qv::model::CornerType::inset, 8000 });
    editor.setValue(large);
    EXPECT_EQ(editor.value(), large);
}

TEST_F(Editors, TabStopsAddedReplacedAndSorted)
{
    TabStopsEditor editor(formContext);
    int* changes = countChanges(editor);
    auto* position = part<qv::ui::LengthEdit>(editor, "tabPosition");
    auto* add = part<QPushButton>(editor, "tabAdd");
    auto* list = part<QTreeWidget>(editor, "tabStops");
    // Goes through the field and the button, so the rules for adding are tested and not those of
    // setValue.
    const auto addAt = [&](double points) {
        position->setValue(points);
        QTest::mouseClick(add, Qt::LeftButton);
    };
    const auto positions = [&] {
        QList<double> at;
        for (const qv::core::TabStop& stop : editor.value())
            at.append(stop.position);
        return at;
    };

    // Added out of order on purpose; the list has to sort them.
    addAt(144);
    addAt(36);
    addAt(72);
    EXPECT_EQ(positions(), (QList<double> { 36, 72, 144 }));
    EXPECT_EQ(*changes, 3);
    // The distance to 72 is not below 0.01 pt, so this is a stop of its own and the count goes to
    // four.
    addAt(72.01);
    EXPECT_EQ(positions(), (QList<double> { 36, 72, 72.01, 144 })) << "0.01 pt apart: two stops";
    EXPECT_EQ(list->topLevelItemCount(), 4);
    // 72.004 is 0.004 from 72 and 0.006 from 72.01, so both go and the new one takes their place:
    // four stops become three.
    addAt(72.004);
    EXPECT_EQ(positions(), (QList<double> { 36, 72.004, 144 })) << "nearer than 0.01 pt to both: replaces both";
    addAt(100);

    // Typed as the user types it; an empty align-on field gives ".".
    position->selectAll();
    QTest::keyClicks(position, QStringLiteral("3in"));
    // Return commits the typed text. Three inches are 3 x 72 = 216 points, beyond 144, which is
    // why the new stop is read from the end of the list.
    QTest::keyClick(position, Qt::Key_Return);
    part<QComboBox>(editor, "tabAlign")->setCurrentIndex(int(qv::core::TabAlignment::decimal));
    part<QLineEdit>(editor, "tabAlignOn")->clear();
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(editor.value().back().position, 216);
    EXPECT_EQ(editor.value().back().alignOn, QChar(u'.'));
    EXPECT_EQ(list->topLevelItem(list->topLevelItemCount() - 1)->text(2), QStringLiteral("."));
    EXPECT_TRUE(list->topLevelItem(0)->text(2).isEmpty()) << "only decimal stops list their character";

    // The count is taken here because the adds above have raised it; the steps below are measured
    // against it.
    const int before = *changes;
    QTest::mouseClick(part<QPushButton>(editor, "tabRemove"), Qt::LeftButton);
    EXPECT_EQ(*changes, before) << "Remove without a chosen row does nothing";
    list->setCurrentItem(list->topLevelItem(0));
    EXPECT_EQ(*changes, before) << "choosing a row only fills the fields";
    // Choosing the first row loads its position into the field, which is why the change count must
    // not move: the field changes and the stops do not.
    EXPECT_EQ(position->value(), 36);
    QTest::mouseClick(part<QPushButton>(editor, "tabRemove"), Qt::LeftButton);
    EXPECT_EQ(*changes, before + 1);
    // The stop at 36 is gone and the next one moves to the front.
    EXPECT_EQ(positions().front(), 72.004);
}

TEST_F(Editors, TabStopsKeepTheirOrderAndTheirPoints)
{
    // This stop and the next share the position 72 and differ in alignment and leader, so their
    // order can be told apart.
    qv::core::TabStop dots { 72, qv::core::TabAlignment::right, u'.', QStringLiteral(".") };
    qv::core::TabStop dashes { 72, qv::core::TabAlignment::left, u',', QStringLiteral("-") };
    qv::core::TabStop early { 36, qv::core::TabAlignment::center, u'.', QString() };
    // Set before the editor is built, so that its list shows millimetres while the values remain
    // in points.
    formContext.unit = qv::core::Unit::mm;
    TabStopsEditor editor(formContext);
    int* changes = countChanges(editor);
    editor.setValue({ dots, dashes, early });
    EXPECT_EQ(editor.value(), (QList<qv::core::TabStop> { early, dots, dashes })) << "equal positions in the order given";
    // The same stops with the equal pair swapped: a tie broken by alignment or leader would fail
    // one of the two checks. Setting a value also keeps both stops at 72, where the Add button
    // would replace one by the other.
    editor.setValue({ dashes, dots, early });
    EXPECT_EQ(editor.value(), (QList<qv::core::TabStop> { early, dashes, dots }));
    EXPECT_EQ(*changes, 0);
    auto* list = part<QTreeWidget>(editor, "tabStops");
    EXPECT_EQ(list->topLevelItem(1)->text(0), qv::core::formatLength(72, qv::core::Unit::mm, 3));
    // 72 pt is shown as 25.4 mm, but the value comes from the stop itself and not from the rounded
    // text.
    EXPECT_EQ(editor.value().at(1).position, 72);
}

TEST_F(Editors, PaintRoundTrip)
{
    PaintEditor editor(formContext);
    int* changes = countChanges(editor);
    qv::model::Paint gradient;
    gradient.swatch = gradientSwatch;
    gradient.tint = 40;
    gradient.gradientAngle = 30;
    gradient.gradientLength = 120;
    gradient.gradientCenter = QPointF(0.2, 0.8);
    editor.setValue(gradient);
    EXPECT_EQ(editor.value(), gradient);
    // An edit of the tint must carry the gradient's angle and centre along unchanged; they belong
    // to the same value.
    part<QDoubleSpinBox>(editor, "paintTint")->setValue(55);
    EXPECT_EQ(editor.value().gradientCenter, QPointF(0.2, 0.8));
    EXPECT_EQ(editor.value().gradientAngle, 30);
    EXPECT_EQ(*changes, 1);

    qv::model::Paint none;
    none.swatch = 0;
    editor.setValue(none);
    // The paint editor reads swatch 0 as None and gives back None's own id. The rule editor treats
    // 0 differently and returns it as it was.
    EXPECT_EQ(editor.value().swatch, qv::model::kNoneSwatch);
    none.swatch = 9999;
    editor.setValue(none);
    EXPECT_EQ(part<QComboBox>(editor, "paintSwatch")->currentText(), QStringLiteral("(missing)"));
    // An id the document lacks is shown as missing but still returned, so opening and accepting an
    // editor does not lose the reference.
    EXPECT_EQ(editor.value().swatch, 9999u);
    EXPECT_EQ(*changes, 1);
}

TEST_F(Editors, RuleAndShadowRoundTrip)
{
    formContext.unit = qv::core::Unit::mm;
    RuleEditor rule(formContext);
    int* ruleChanges = countChanges(rule);
    const qv::model::ParaRule ruled { true, 2.5, redSwatch, 50, 3, 4, 5, true };
    rule.setValue(ruled);
    EXPECT_EQ(rule.value(), ruled);
    EXPECT_EQ(part<QComboBox>(rule, "ruleWidth")->currentText(), QStringLiteral("Text"));
    // With the form in millimetres the weight still shows points, and the offset follows the form.
    EXPECT_EQ(part<qv::ui::LengthEdit>(rule, "ruleWeight")->unit(), qv::core::Unit::pt);
    EXPECT_EQ(part<qv::ui::LengthEdit>(rule, "ruleOffset")->unit(), qv::core::Unit::mm);
    qv::model::ParaRule unset = ruled;
    unset.swatch = 0;
    unset.widthOfText = false;
    rule.setValue(unset);
    EXPECT_EQ(rule.value(), unset) << "swatch 0 shows as (missing) and reads back";
    EXPECT_EQ(part<QComboBox>(rule, "ruleWidth")->currentText(), QStringLiteral("Column"));
    EXPECT_EQ(*ruleChanges, 0);
    // The click goes near the left edge, where the box is drawn: QCheckBox ignores a click on the
    // empty space beyond its label.
    QTest::mouseClick(part<QCheckBox>(rule, "ruleOn"), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(*ruleChanges, 1);

    ShadowEditor shadow(formContext);
    int* shadowChanges = countChanges(shadow);
    const qv::model::DropShadow cast { true, redSwatch, 80, 60, QPointF(3, -4), 6, 20, qv::model::BlendMode::screen };
    shadow.setValue(cast);
    EXPECT_EQ(shadow.value(), cast);
    qv::model::DropShadow tooOpaque = cast;
    tooOpaque.opacity = 150;
    tooOpaque.swatch = gradientSwatch;
    shadow.setValue(tooOpaque);
    // 150 is beyond the field's range and reads back as its upper end, 100, still without a change
    // call.
    EXPECT_EQ(shadow.value().opacity, 100);
    EXPECT_EQ(shadow.value().swatch, gradientSwatch) << "a gradient is not listed yet reads back";
    EXPECT_EQ(*shadowChanges, 0);
    // The loaded mode is screen, so choosing multiply is a real change; setting the index a combo
    // already has emits nothing.
    part<QComboBox>(shadow, "shadowMode")->setCurrentIndex(int(qv::model::BlendMode::multiply));
    EXPECT_EQ(*shadowChanges, 1);
}

TEST_F(Editors, TextFrameAndWrapRoundTrip)
{
    TextFrameEditor frame(formContext);
    // Read before any value is set: these are the editor's own starting values.
    EXPECT_EQ(frame.value().autoSizeAnchor, qv::model::ReferencePoint::top);
    EXPECT_EQ(frame.value().paragraphSpacingLimit, 0);
    int* frameChanges = countChanges(frame);
    qv::model::TextFrameOptions options;
    options.columns = 3;
    options.gutter = 18;
    options.fixedColumnWidth = true;
    options.columnWidth = 100;
    options.balanceColumns = true;
    // Four different insets, so that two sides mixed up between loading and reading would be
    // noticed.
    options.insets = { 1, 2, 3, 4 };
    options.verticalJustify = qv::model::VerticalJustification::center;
    options.paragraphSpacingLimit = 6;
    options.firstBaseline = qv::model::FirstBaseline::fixed;
    options.firstBaselineMin = 10;
    options.autoSize = qv::model::AutoSize::both;
    options.autoSizeAnchor = qv::model::ReferencePoint::center;
    options.ignoreTextWrap = true;
    frame.setValue(options);
    EXPECT_EQ(frame.value(), options);
    EXPECT_EQ(*frameChanges, 0);
    // One step takes the columns from 3 to 4 and must leave the other options as loaded.
    part<QSpinBox>(frame, "frameColumns")->stepUp();
    EXPECT_EQ(*frameChanges, 1);
    EXPECT_EQ(frame.value().columns, 4);
    EXPECT_EQ(frame.value().paragraphSpacingLimit, 6);
    EXPECT_EQ(frame.value().autoSizeAnchor, qv::model::ReferencePoint::center);
    // Both values lie above their limits and come back as the limits.
    options.columns = 41;
    options.gutter = 2000;
    frame.setValue(options);
    EXPECT_EQ(frame.value().columns, TextFrameEditor::kMaxColumns);
    EXPECT_EQ(frame.value().gutter, TextFrameEditor::kMaxFrameSpacing);

    TextWrapEditor wrap(formContext);
    int* wrapChanges = countChanges(wrap);
    const qv::model::TextWrap around { qv::model::WrapMode::contour, { 1, -2, 3, -4 }, qv::model::WrapSide::largest, true };
    wrap.setValue(around);
    EXPECT_EQ(wrap.value(), around);
    qv::model::TextWrap far = around;
    far.offsets.top = -2000;
    wrap.setValue(far);
    // Wrap offsets may be negative, and the limit applies on that side too: -2000 comes back as
    // minus the maximum.
    EXPECT_EQ(wrap.value().offsets.top, -TextWrapEditor::kMaxWrapOffset);
    EXPECT_EQ(*wrapChanges, 0);
    QTest::mouseClick(part<QCheckBox>(wrap, "wrapInvert"), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(*wrapChanges, 1);
    EXPECT_FALSE(wrap.value().invert);
}

TEST_F(Editors, IdComboKeepsAnIdItLacks)
{
    IdCombo combo(characterStyleItems(formContext));
    int* changes = countChanges(combo);
    combo.setValue(characterStyle);
    EXPECT_EQ(combo.value(), characterStyle);
    // Set twice to show that the entry for an unknown id is added once: the count below is the
    // list's size plus one.
    combo.setValue(31337);
    combo.setValue(31337);
    EXPECT_EQ(combo.count(), characterStyleItems(formContext).size() + 1);
    EXPECT_EQ(combo.value(), 31337u);
    EXPECT_EQ(*changes, 0);
    // Choosing an entry, unlike setting a value, is announced. The first entry stands for no style
    // and has the id 0.
    combo.setCurrentIndex(0);
    EXPECT_EQ(*changes, 1);
    EXPECT_EQ(combo.value(), 0u);
}

} // namespace
