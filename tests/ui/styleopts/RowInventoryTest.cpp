// Every row of the character, paragraph and object pages, walked from one table: each key once as
// "field." + key with its "set." box in style mode, its label, range and fallback; the indent rows
// and the underline row once whatever the pages around them.

#include "StyleOptionsFixture.h"

#include "ui/styleopts/PropsForm.h"
#include "ui/styleopts/pages/CharacterPages.h"
#include "ui/styleopts/pages/ObjectPages.h"
#include "ui/styleopts/pages/ParagraphPages.h"
#include "ui/widgets/controls/ComboItems.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <cmath>
#include <limits>

namespace {

using namespace qv::ui::styleopts;
using qv::model::CharProps;
using qv::model::ObjectProps;
using qv::model::ParaProps;

// Each kind stands for one way of reading a row back: the tables tag a row with a kind, and the
// two helpers below cast the row's editor to the matching widget class to get its value and its
// bounds. The tests build pages on a form, load empty properties and hand form, widgets and table
// to checkRows, which finds editors by object name and compares both ways, so that a row missing
// from the pages and a row missing from the table both fail. The remaining tests cover rows that
// more than one page can bring, and the font style list.
enum class Kind { check, spin, number, length, lineMeasure, choice, text, id, enumeration, editor };

// Marks a bound that is not there. NaN is unequal even to itself, so test for it with std::isnan,
// not with ==.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

/// One row as the pages must build it: range bounds in the widget's own terms (points for lengths;
/// the line measures' "Auto" a quarter point below their lowest number) and the value an unset
/// field shows.
struct ExpectedRow
{
    // Used as it stands in three places: after "field." and "set." to find the two widgets, and
    // alone against the key of the form's row. It is unique within one table only; overprintFill,
    // for example, is both a character and an object row.
    const char* key;
    const char* label;
    // Must fit the widget class the page builds for this key, because the helpers choose their
    // cast by it and then use the result directly.
    Kind kind;
    // Decides for both bounds: checkRows compares the pair only when this one is a number, so a
    // row gives both bounds or neither.
    double min = kNone;
    double max = kNone;
    // Left out, this is an invalid QVariant and the value check is skipped. An empty QString is
    // still a valid QVariant, so bulletFontFamily is checked to show empty text. Write the literal
    // in the type shownValue returns for the kind, such as 12.0 for a number and 0 for a spin.
    QVariant fallback = {};
};

// The rows of the five character pages together. Their order is free, since checkRows sorts the
// keys before comparing. The fontFamily fallback holds only because the fixture's constructor sets
// that family as the default in the preferences.
const QList<ExpectedRow>& characterRows()
{
    // The line measures expect -1000 although their boxes cannot hold it: underlineWeight runs
    // from -0.25 to 800. The value comes from readLineMeasure, not from the box. The lowest bound
    // is the "Auto" position, so 0 - 0.25 = -0.25 for a weight and -800 - 0.25 = -800.25 for an
    // offset.
    static const QList<ExpectedRow> rows {
        { "fontFamily", "Font family:", Kind::choice, kNone, kNone, QStringLiteral("DejaVu Sans") },
        { "fontStyle", "Font style:", Kind::choice, kNone, kNone, QStringLiteral("Regular") },
        { "size", "Size:", Kind::number, 0.1, 1296, 12.0 },
        { "leading", "Leading:", Kind::number, -1, 5000, -1.0 },
        { "kerning", "Kerning:", Kind::enumeration, kNone, kNone, 0 },
        { "manualKerning", "Manual kerning (1/1000 em):", Kind::number, -1000, 10000, 0.0 },
        { "tracking", "Tracking (1/1000 em):", Kind::number, -1000, 10000, 0.0 },
        { "caps", "Case:", Kind::enumeration, kNone, kNone, 0 },
        { "position", "Position:", Kind::enumeration, kNone, kNone, 0 },
        { "underline", "Underline:", Kind::check, kNone, kNone, false },
        { "strikethrough", "Strikethrough:", Kind::check, kNone, kNone, false },
        { "ligatures", "Ligatures:", Kind::check, kNone, kNone, true },
        { "noBreak", "No break:", Kind::check, kNone, kNone, false },
        { "horizontalScale", "Horizontal scale:", Kind::number, 1, 1000, 100.0 },
        { "verticalScale", "Vertical scale:", Kind::number, 1, 1000, 100.0 },
        { "baselineShift", "Baseline shift:", Kind::number, -5000, 5000, 0.0 },
        { "skew", "Skew:", Kind::number, -85, 85, 0.0 },
        { "language", "Language (empty = none):", Kind::choice, kNone, kNone, QStringLiteral("en-US") },
        { "fillSwatch", "Fill:", Kind::id, kNone, kNone, 3 },
        { "fillTint", "Fill tint:", Kind::number, 0, 100, 100.0 },
        { "strokeSwatch", "Stroke:", Kind::id, kNone, kNone, 1 },
        { "strokeTint", "Stroke tint:", Kind::number, 0, 100, 100.0 },
        { "strokeWeight", "Stroke weight:", Kind::length, 0, 800, 1.0 },
        { "overprintFill", "Overprint fill:", Kind::check, kNone, kNone, false },
        { "overprintStroke", "Overprint stroke:", Kind::check, kNone, kNone, false },
        { "underlineWeight", "Weight:", Kind::lineMeasure, -0.25, 800, -1000.0 },
        { "underlineOffset", "Offset (below the baseline):", Kind::lineMeasure, -800.25, 800, -1000.0 },
        { "underlineSwatch", "Color ([None] = text color):", Kind::id, kNone, kNone, 1 },
        { "underlineTint", "Tint:", Kind::number, 0, 100, 100.0 },
        { "strikethroughWeight", "Weight:", Kind::lineMeasure, -0.25, 800, -1000.0 },
        { "strikethroughOffset", "Offset (above the baseline):", Kind::lineMeasure, -800.25, 800, -1000.0 },
        { "strikethroughSwatch", "Color ([None] = text color):", Kind::id, kNone, kNone, 1 },
        { "strikethroughTint", "Tint:", Kind::number, 0, 100, 100.0 },
    };
    return rows;
}

// The rows of the eight paragraph pages together. The left and first line indents are listed once
// although both the indents page and the bullets page can bring them; checkRows fails if two
// editors carry the same key.
const QList<ExpectedRow>& paragraphRows()
{
    // First and last line indents may go below zero, down to -14400, while left and right indents
    // start at 0. The editor rows give neither range nor fallback, so for them only presence,
    // label and the disabled state are checked.
    static const QList<ExpectedRow> rows {
        { "alignment", "Alignment:", Kind::enumeration, kNone, kNone, 0 },
        { "leftIndent", "Left indent:", Kind::length, 0, 14400, 0.0 },
        { "firstLineIndent", "First line indent:", Kind::length, -14400, 14400, 0.0 },
        { "rightIndent", "Right indent:", Kind::length, 0, 14400, 0.0 },
        { "lastLineIndent", "Last line indent:", Kind::length, -14400, 14400, 0.0 },
        { "spaceBefore", "Space before:", Kind::length, 0, 14400, 0.0 },
        { "spaceAfter", "Space after:", Kind::length, 0, 14400, 0.0 },
        { "alignToBaselineGrid", "Align to baseline grid:", Kind::check, kNone, kNone, false },
        { "tabs", "Tab stops:", Kind::editor },
        { "alignLinesWithTabs", "Align lines with tabs:", Kind::check, kNone, kNone, true },
        { "ruleAbove", "Rule above:", Kind::editor },
        { "ruleBelow", "Rule below:", Kind::editor },
        { "keepWithNextLines", "Keep with next (lines):", Kind::spin, 0, 5, 0 },
        { "keepLinesTogether", "Keep lines together:", Kind::check, kNone, kNone, false },
        { "keepFirstLines", "At start of paragraph (lines):", Kind::spin, 0, 50, 2 },
        { "keepLastLines", "At end of paragraph (lines):", Kind::spin, 0, 50, 2 },
        { "start", "Start paragraph:", Kind::enumeration, kNone, kNone, 0 },
        { "hyphenate", "Hyphenate:", Kind::check, kNone, kNone, true },
        { "hyphenMinWordLength", "Words with at least (letters):", Kind::spin, 3, 25, 5 },
        { "hyphenMinBefore", "After first (letters):", Kind::spin, 1, 15, 2 },
        { "hyphenMinAfter", "Before last (letters):", Kind::spin, 1, 15, 2 },
        { "hyphenLadderLimit", "Hyphen limit (0 = unlimited):", Kind::spin, 0, 25, 3 },
        { "hyphenationZone", "Hyphenation zone:", Kind::length, 0, 720, 36.0 },
        { "hyphenateCapitalized", "Hyphenate capitalized words:", Kind::check, kNone, kNone, true },
        { "hyphenateLastWord", "Hyphenate last word:", Kind::check, kNone, kNone, true },
        { "wordSpaceMin", "Word spacing minimum:", Kind::number, 0, 1000, 80.0 },
        { "wordSpaceDesired", "Word spacing desired:", Kind::number, 0, 1000, 100.0 },
        { "wordSpaceMax", "Word spacing maximum:", Kind::number, 0, 1000, 133.0 },
        { "letterSpaceMin", "Letter spacing minimum:", Kind::number, -100, 500, 0.0 },
        { "letterSpaceDesired", "Letter spacing desired:", Kind::number, -100, 500, 0.0 },
        { "letterSpaceMax", "Letter spacing maximum:", Kind::number, -100, 500, 0.0 },
        { "glyphScaleMin", "Glyph scaling minimum:", Kind::number, 50, 200, 100.0 },
        { "glyphScaleDesired", "Glyph scaling desired:", Kind::number, 50, 200, 100.0 },
        { "glyphScaleMax", "Glyph scaling maximum:", Kind::number, 50, 200, 100.0 },
        { "autoLeadingPercent", "Auto leading:", Kind::number, 0, 500, 120.0 },
        { "composer", "Composer:", Kind::enumeration, kNone, kNone, 0 },
        { "dropCapLines", "Lines:", Kind::spin, 0, 25, 0 },
        { "dropCapChars", "Characters:", Kind::spin, 1, 150, 1 },
        { "dropCapCharStyle", "Character style:", Kind::id, kNone, kNone, 0 },
        { "firstLineStyleLines", "First-line style (lines, 0 = none):", Kind::spin, 0, 25, 0 },
        { "firstLineCharStyle", "First-line character style:", Kind::id, kNone, kNone, 0 },
        { "listType", "List type:", Kind::enumeration, kNone, kNone, 0 },
        { "bulletChar", "Bullet character:", Kind::text, kNone, kNone, QString(QChar(0x2022)) },
        { "bulletFontFamily", "Bullet font (empty = the text's):", Kind::choice, kNone, kNone, QString() },
        { "numberStyle", "Number format:", Kind::enumeration, kNone, kNone, 0 },
        { "numberFormat", "Number (^# = number, ^t = tab):", Kind::text, kNone, kNone, QStringLiteral("^#.^t") },
        { "listLevel", "Level:", Kind::spin, 1, 9, 1 },
        { "listContinue", "Continue from previous number:", Kind::check, kNone, kNone, true },
        { "listStartAt", "Start at:", Kind::spin, 0, 100000, 1 },
        { "listCharStyle", "Character style of bullet / number:", Kind::id, kNone, kNone, 0 },
        { "listMarkerAlignment", "Bullet / number alignment:", Kind::enumeration, kNone, kNone, 0 },
        { "bulletTextAfter", "Text after bullet (^t = tab):", Kind::text, kNone, kNone, QStringLiteral("^t") },
    };
    return rows;
}

// The rows of the eight object pages together. Some keys also occur in the character table with
// other expectations: strokeWeight is labelled "Weight:" here and "Stroke weight:" there, which is
// why each property set has its own table and its own test.
const QList<ExpectedRow>& objectRows()
{
    static const QList<ExpectedRow> rows {
        { "fill", "Fill:", Kind::editor },
        { "overprintFill", "Overprint fill:", Kind::check, kNone, kNone, false },
        { "stroke", "Stroke:", Kind::editor },
        { "strokeWeight", "Weight:", Kind::length, 0, 800, 1.0 },
        { "strokeType", "Type:", Kind::enumeration, kNone, kNone, 0 },
        { "dash", "Dashes:", Kind::editor },
        { "gapColor", "Gap color:", Kind::editor },
        { "strokeAlign", "Align stroke:", Kind::enumeration, kNone, kNone, 0 },
        { "join", "Join:", Kind::enumeration, kNone, kNone, 0 },
        { "cap", "Cap:", Kind::enumeration, kNone, kNone, 0 },
        { "miterLimit", "Miter limit:", Kind::number, 1, 500, 4.0 },
        { "startArrow", "Start:", Kind::enumeration, kNone, kNone, 0 },
        { "endArrow", "End:", Kind::enumeration, kNone, kNone, 0 },
        { "overprintStroke", "Overprint stroke:", Kind::check, kNone, kNone, false },
        { "corners", "Corners:", Kind::editor },
        { "opacity", "Opacity:", Kind::number, 0, 100, 100.0 },
        { "blendMode", "Blending mode:", Kind::enumeration, kNone, kNone, 0 },
        { "shadow", "Shadow:", Kind::editor },
        { "textFrame", "Text frame:", Kind::editor },
        { "textWrap", "Text wrap:", Kind::editor },
        { "paragraphStyle", "Paragraph style:", Kind::id, kNone, kNone, 5 },
    };
    return rows;
}

/// The value `editor` of a row of `kind` shows, as a QVariant comparable with the table's.
QVariant shownValue(Kind kind, QWidget* editor)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a new kind that has no case here.
    switch (kind) {
    case Kind::check: return qobject_cast<QCheckBox*>(editor)->isChecked();
    case Kind::spin: return qobject_cast<QSpinBox*>(editor)->value();
    case Kind::number: return qobject_cast<QDoubleSpinBox*>(editor)->value();
    case Kind::length: return qobject_cast<qv::ui::LengthEdit*>(editor)->value();
    // Goes through the pages' own reader instead of value(), because the position that stands for
    // "Auto" has to come back as the stored number the table expects.
    case Kind::lineMeasure: return detail::readLineMeasure(qobject_cast<QDoubleSpinBox*>(editor));
    case Kind::choice: return qobject_cast<QComboBox*>(editor)->currentText();
    case Kind::text: return qobject_cast<QLineEdit*>(editor)->text();
    // Narrowed to int so that the QVariant has the same type as the table's plain literals, such
    // as 3 for fillSwatch.
    case Kind::id: return int(qv::ui::comboCurrentId(qobject_cast<QComboBox*>(editor)));
    // Reads the item's data, not its index, so the expected number is the stored enumerator and
    // does not depend on the order of the items.
    case Kind::enumeration: return int(qobject_cast<QComboBox*>(editor)->currentData().toLongLong());
    // These editors have no single value to compare. Their rows carry no fallback, so checkRows
    // does not ask for one.
    case Kind::editor: return {};
    }
    // Reached only if kind holds a number outside the enumerators; it gives the function a return
    // value on that path too.
    return {};
}

/// The bounds of `editor`; NaN for a row without a range.
std::pair<double, double> shownRange(Kind kind, QWidget* editor)
{
    switch (kind) {
    case Kind::spin: {
        auto* box = qobject_cast<QSpinBox*>(editor);
        return { box->minimum(), box->maximum() };
    }
    case Kind::number:
    // Returns the box's raw bounds, without the translation shownValue does, so the quarter point
    // for "Auto" is part of the minimum.
    case Kind::lineMeasure: {
        auto* box = qobject_cast<QDoubleSpinBox*>(editor);
        return { box->minimum(), box->maximum() };
    }
    case Kind::length: {
        auto* field = qobject_cast<qv::ui::LengthEdit*>(editor);
        return { field->minimum(), field->maximum() };
    }
    // A new kind with a range needs a case above. Without one it ends here, and its rows fail in
    // checkRows because EXPECT_DOUBLE_EQ does not accept NaN as equal to a number.
    default: return { kNone, kNone };
    }
}

// GoogleTest makes a new fixture object for each test, so every test starts with an empty holder
// and a form context of its own.
class RowInventory : public qv::test::StyleOptionsTest
{
protected:
    RowInventory()
    {
        // A font row without a family shows the preferences' default family, not a fixed name.
        prefs()->setDefaultFontFamily(QStringLiteral("DejaVu Sans"));
        // Comes after the preference is set, so that the context is made from preferences that
        // already name the expected family.
        formContext = qv::ui::makeFormContext(context());
    }

    /// Checks every expected row against `form` built on `holder`'s pages, and that the form has
    /// no other row.
    template<typename T>
    void checkRows(const PropsForm<T>& form, QWidget* built, const QList<ExpectedRow>& expected)
    {
        // Gathered during the loop for the reverse check at the end, which looks for form rows the
        // table does not know.
        QStringList expectedKeys;
        for (const ExpectedRow& row : expected) {
            // Adds the key to every failure in this pass; the assertions themselves do not say
            // which row they belong to.
            SCOPED_TRACE(row.key);
            const QString key = QLatin1String(row.key);
            expectedKeys.append(key);
            // The search is recursive, so it reaches through the page widgets to the editors
            // inside them. Exactly one match is required: none means no page built the row, two
            // mean that two pages did. The ASSERT also protects the front() calls below, and on
            // failure it leaves checkRows at once, skipping the remaining rows and the key
            // comparison.
            const QList<QWidget*> editors = built->findChildren<QWidget*>(QStringLiteral("field.") + key);
            ASSERT_EQ(editors.size(), 1);
            // In style mode the box before the row carries the label as its own text. This
            // function therefore suits style mode forms only; the direct mode test below reads a
            // QLabel from the layout instead.
            const QList<QCheckBox*> boxes = built->findChildren<QCheckBox*>(QStringLiteral("set.") + key);
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(boxes.front()->text(), QLatin1String(row.label));
            EXPECT_FALSE(editors.front()->isEnabled()) << "an unset field's editor is off";
            const auto [min, max] = shownRange(row.kind, editors.front());
            // Asks the expected bound, not the shown one, so a row that should have a range but
            // shows none still fails.
            if (!std::isnan(row.min)) {
                EXPECT_DOUBLE_EQ(min, row.min);
                EXPECT_DOUBLE_EQ(max, row.max);
            }
            if (row.fallback.isValid()) {
                EXPECT_EQ(shownValue(row.kind, editors.front()), row.fallback);
            }
        }
        // The loop above proves that each table row exists; this proves that the form has nothing
        // beyond the table. Both lists are sorted because table and pages may order rows
        // differently. Sorting keeps duplicates, so a key registered twice in the form fails as
        // well.
        QStringList formKeys;
        for (const auto& row : form.rows)
            formKeys.append(row.key);
        formKeys.sort();
        expectedKeys.sort();
        EXPECT_EQ(formKeys, expectedKeys);
    }

    // Parent of the page widgets in the style page tests. It owns them, and it is the root from
    // which checkRows searches all pages at once.
    QWidget holder;
};

TEST_F(RowInventory, CharacterStylePages)
{
    PropsForm<CharProps> form(PropsForm<CharProps>::kStyleMode, {});
    // Each call makes a new page widget owned by the holder, with a form layout installed on it,
    // so no page adds its rows to another page's layout.
    const auto page = [this] { return new QFormLayout(new QWidget(&holder)); };
    buildBasicCharacterFormatsPage(form, page(), formContext);
    buildAdvancedCharacterFormatsPage(form, page(), formContext);
    buildCharacterColorPage(form, page(), formContext);
    // The basic formats page has already brought the underline switch. Passing false keeps this
    // page from bringing its own, which would give two editors named field.underline.
    buildUnderlineOptionsPage(form, page(), formContext, false);
    buildStrikethroughOptionsPage(form, page(), formContext, false);
    // Default properties have no field set, which is the state checkRows expects: editors disabled
    // and showing their fallbacks.
    form.load(CharProps());
    checkRows(form, &holder, characterRows());
}

TEST_F(RowInventory, ParagraphStylePages)
{
    PropsForm<ParaProps> form(PropsForm<ParaProps>::kStyleMode, {});
    const auto page = [this] { return new QFormLayout(new QWidget(&holder)); };
    // The builders can share one list because they have the same signature. The character pages
    // are called one by one since two of their builders take an extra bool. The indents page runs
    // before the bullets page, so this order covers the case where the indents already exist when
    // the bullets page is built.
    for (auto build : { buildIndentsAndSpacingPage, buildTabsPage, buildParagraphRulesPage, buildKeepOptionsPage,
             buildHyphenationPage, buildJustificationPage, buildDropCapsPage, buildBulletsAndNumberingPage })
        build(form, page(), formContext);
    form.load(ParaProps());
    checkRows(form, &holder, paragraphRows());
}

TEST_F(RowInventory, ObjectStylePages)
{
    PropsForm<ObjectProps> form(PropsForm<ObjectProps>::kStyleMode, {});
    const auto page = [this] { return new QFormLayout(new QWidget(&holder)); };
    // As with the paragraph pages, one signature lets one loop build them all into the same form,
    // each on a fresh layout.
    for (auto build : { buildFillPage, buildStrokePage, buildCornerOptionsPage, buildTransparencyPage,
             buildDropShadowPage, buildTextFrameOptionsPage, buildTextWrapPage, buildParagraphStylePage })
        build(form, page(), formContext);
    form.load(ObjectProps());
    checkRows(form, &holder, objectRows());
}

TEST_F(RowInventory, IndentsOnceWhateverThePageOrder)
{
    // The paragraph dialog's sections: no indents page, so the bullets page brings the indents.
    PropsForm<ParaProps> dialog(PropsForm<ParaProps>::kDirectMode, {});
    // A separate root, so that the searches below count only what this form's pages built.
    QWidget dialogHolder;
    // The bullets page stands in the middle and the tabs page last; the check on the last row
    // below depends on that order.
    for (auto build : { buildHyphenationPage, buildJustificationPage, buildKeepOptionsPage, buildParagraphRulesPage,
             buildBulletsAndNumberingPage, buildDropCapsPage, buildTabsPage })
        build(dialog, new QFormLayout(new QWidget(&dialogHolder)), formContext);
    // Counts widgets by object name, not form rows, so a second editor left on some page would
    // show up here.
    for (const char* key : { "field.leftIndent", "field.firstLineIndent" })
        EXPECT_EQ(dialogHolder.findChildren<QWidget*>(QLatin1String(key)).size(), 1) << key;
    // The last row belongs to the tabs page. The indents therefore went in with the bullets page
    // and were not put off until after the other pages.
    EXPECT_EQ(dialog.rows.back().key, QStringLiteral("alignLinesWithTabs"));

    // The bullets page alone ends with the two indents.
    PropsForm<ParaProps> alone(PropsForm<ParaProps>::kDirectMode, {});
    buildBulletsAndNumberingPage(alone, newPage(), formContext);
    // Stops the test before the size() - 2 index below could become negative.
    ASSERT_GE(alone.rows.size(), 2);
    EXPECT_EQ(alone.rows.at(alone.rows.size() - 2).key, QStringLiteral("leftIndent"));
    EXPECT_EQ(alone.rows.back().key, QStringLiteral("firstLineIndent"));
}

TEST_F(RowInventory, OneUnderlineRow)
{
    // Style mode with the two pages that can both hold the switch: the basic page is built first,
    // and the options page is told to leave it out.
    PropsForm<CharProps> style(PropsForm<CharProps>::kStyleMode, {});
    QWidget styleHolder;
    buildBasicCharacterFormatsPage(style, new QFormLayout(new QWidget(&styleHolder)), formContext);
    buildUnderlineOptionsPage(style, new QFormLayout(new QWidget(&styleHolder)), formContext, false);
    EXPECT_EQ(styleHolder.findChildren<QWidget*>(QStringLiteral("field.underline")).size(), 1);

    // The underline options dialog's page brings its switch, labelled as a switch.
    PropsForm<CharProps> direct(PropsForm<CharProps>::kDirectMode, {});
    // Kept in a variable because the label is later looked up through this layout.
    QFormLayout* layout = newPage();
    buildUnderlineOptionsPage(direct, layout, formContext, true);
    // The switch has to be the first row. This is an ASSERT because the next step uses that row's
    // editor to find the label.
    ASSERT_EQ(direct.rows.front().key, QStringLiteral("underline"));
    // In direct mode the label is a separate widget in the form layout, not the text of a "set."
    // box. The cast gives null if there is no label or if it is not a QLabel, which the next line
    // checks before the text is read.
    auto* label = qobject_cast<QLabel*>(layout->labelForField(direct.rows.front().editor));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Underline on:"));
    // The switch plus the four rows for weight, offset, color and tint.
    EXPECT_EQ(direct.rows.size(), 5);
}

} // namespace

namespace {

// Loads the same form twice, first with an installed family and then with an unknown one, to show
// that the style list is rebuilt on each load while the texts stay as loaded.
TEST_F(RowInventory, FontStylesFollowTheFamily)
{
    PropsForm<CharProps> form(PropsForm<CharProps>::kDirectMode, {});
    QFormLayout* layout = newPage();
    buildBasicCharacterFormatsPage(form, layout, formContext);
    // The layout's parent is the page widget, so the two boxes are found by the same "field."
    // names that checkRows uses.
    auto* family = layout->parentWidget()->findChild<QComboBox*>(QStringLiteral("field.fontFamily"));
    auto* style = layout->parentWidget()->findChild<QComboBox*>(QStringLiteral("field.fontStyle"));
    CharProps props;
    props.fontFamily = QStringLiteral("DejaVu Sans");
    props.fontStyle = QStringLiteral("Bold");
    form.load(props);
    EXPECT_EQ(style->count(), formContext.fontStyles(QStringLiteral("DejaVu Sans")).size());
    // Without this, the comparison above would also pass with 0 == 0, when neither side knows any
    // styles.
    EXPECT_GT(style->count(), 0);

    // A family that is not installed keeps its text; its style list is empty and the style stays.
    props.fontFamily = QStringLiteral("No Such Family");
    // The form still holds the styles of the first family at this point, so the empty list
    // expected below proves that the old items were removed.
    form.load(props);
    EXPECT_EQ(family->currentText(), QStringLiteral("No Such Family"));
    EXPECT_EQ(style->count(), 0);
    // With no items left, a QComboBox can return text only from its edit field, so the style box
    // has to be editable for "Bold" to survive.
    EXPECT_EQ(style->currentText(), QStringLiteral("Bold"));
    // Loading is not editing: although both loads changed the texts and the list of styles, the
    // form must report no change.
    EXPECT_TRUE(form.result().isEmpty());
}

} // namespace
