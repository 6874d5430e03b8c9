// The property form in both modes over one table of cases: what an untouched, edited, rounded,
// clamped, unchecked or checked row gives back, that loading calls no handler, ids the list lacks,
// line measures at "Auto", and the context made from the shell.

#include "StyleOptionsFixture.h"

#include "model/CharProps.h"
#include "ui/styleopts/IdItems.h"
#include "services/fonts/FontListService.h"
#include "ui/styleopts/PropsForm.h"
#include "ui/widgets/controls/ComboItems.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QTest>

#include <functional>

namespace {

using qv::model::CharProps;
using qv::ui::styleopts::PropsForm;

// In style mode a row has a check box that says whether the property is set, and the result holds
// the set ones. In direct mode there is no such box, and the result holds just what was edited.
constexpr int kStyle = PropsForm<CharProps>::kStyleMode;
constexpr int kDirect = PropsForm<CharProps>::kDirectMode;

/// A form over five kinds of rows on one page: a two-decimal size, a check, an enumeration, a
/// swatch id and a line measure; `changes` counts the handler's calls.
struct FormHarness
{
    // The change handler captures this object's address, so a harness must stay where it was built
    // and not be copied or moved. The layout needs a parent widget already, since the lookups
    // below search the page.
    FormHarness(int mode, QFormLayout* layout, const qv::ui::styleopts::FormContext& context)
        : form(mode, [this] { ++changes; })
        , page(layout->parentWidget())
    {
        // The range, the two decimals and the fallback of 12 are what the cases below rely on:
        // 12.3456 shows as 12.35, 5000 as 1296, and a newly checked row gives 12.
        form.addDouble(layout, "size", QStringLiteral("Size:"), &CharProps::size, 0.1, 1296, 2, QStringLiteral(" pt"), 12);
        form.addCheck(layout, "underline", QStringLiteral("Underline:"), &CharProps::underline, false);
        form.addEnum<qv::core::KerningMode>(layout, "kerning", QStringLiteral("Kerning:"), &CharProps::kerning,
            { { QStringLiteral("Metrics"), qv::core::KerningMode::metrics },
                { QStringLiteral("Optical"), qv::core::KerningMode::optical } },
            qv::core::KerningMode::metrics);
        // The list is made without gradients and falls back to black.
        form.addId(layout, "fillSwatch", QStringLiteral("Fill:"), &CharProps::fillSwatch,
            qv::ui::styleopts::swatchItems(context, false), qv::model::kBlackSwatch);
        form.addLineMeasure(layout, "underlineWeight", QStringLiteral("Weight:"), &CharProps::underlineWeight, 0, 800);
    }

    template<typename W>
    W* widget(const char* name) const
    {
        // Returns null when the page has no such widget of that type.
        return page->findChild<W*>(QLatin1String(name));
    }
    QDoubleSpinBox* size() const { return widget<QDoubleSpinBox>("field.size"); }
    QCheckBox* setBox(const char* key) const
    {
        // Null in direct mode, where the rows have no such box.
        return page->findChild<QCheckBox*>(QStringLiteral("set.") + QLatin1String(key));
    }
    /// Clicks a check box as the user does.
    static void click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

    PropsForm<CharProps> form;
    QWidget* page;
    int changes = 0;
};

/// A case: the set loaded, what the user does, and what each mode gives back.
struct FormCase
{
    // Shown in the trace with the mode, so a failure in the shared loop names its case.
    const char* name;
    CharProps loaded;
    std::function<void(FormHarness&)> edit;
    // Receives the mode because the same steps often give different results in the two, and the
    // harness to look at the widgets.
    std::function<void(int mode, const CharProps& result, FormHarness&)> expect;
    // Set for the cases that click a set box; direct mode has none to click.
    bool styleOnly = false;
};

CharProps withSize(double size)
{
    CharProps props;
    props.size = size;
    return props;
}

// Values a form could easily spoil by reading its widgets back: too fine, not in a list, below a
// range, or without a row. Comparing the result with a fresh copy shows whether any was lost.
CharProps styleSet()
{
    CharProps props;
    props.size = 12.3456; // finer than the box shows
    props.underline = true;
    props.kerning = qv::core::KerningMode(7); // no option carries it
    props.fillSwatch = 424242; // a deleted swatch
    props.underlineWeight = -2500; // "Auto"
    props.hyperlink = QStringLiteral("https://example.org"); // no row binds it
    return props;
}

QList<FormCase> formCases()
{
    return {
        { "untouched", styleSet(), [](FormHarness&) {},
            [](int mode, const CharProps& result, FormHarness&) {
                // Nothing was edited, so direct mode returns an empty set, while style mode must
                // return the loaded one to the last digit.
                if (mode == kDirect)
                    EXPECT_TRUE(result.isEmpty());
                else
                    EXPECT_EQ(result, styleSet()); // rounded, unmatched, missing and unbound values kept exactly
            } },
        { "a rounded value untouched", withSize(12.3456), [](FormHarness&) {},
            [](int mode, const CharProps& result, FormHarness& h) {
                // The box can show just two decimals. Reading it back would turn 12.3456 into
                // 12.35, so an untouched row has to return what was loaded.
                EXPECT_DOUBLE_EQ(h.size()->value(), 12.35);
                if (mode == kDirect)
                    EXPECT_FALSE(result.size);
                else
                    EXPECT_EQ(result.size, 12.3456);
            } },
        { "a rounded value edited and back", withSize(12.3456),
            [](FormHarness& h) {
                // The handler runs for both steps, but the box ends at the 12.35 it showed after
                // loading. The row then counts as unedited again: direct mode returns no size, and
                // style mode the exact 12.3456.
                h.size()->setValue(13);
                h.size()->setValue(12.35);
            },
            [](int mode, const CharProps& result, FormHarness& h) {
                EXPECT_EQ(h.changes, 2);
                if (mode == kDirect)
                    EXPECT_FALSE(result.size);
                else
                    EXPECT_EQ(result.size, 12.3456);
            } },
        { "a clamped value untouched", withSize(5000), [](FormHarness&) {},
            [](int mode, const CharProps& result, FormHarness& h) {
                EXPECT_DOUBLE_EQ(h.size()->value(), 1296);
                // The box is limited to 1296, yet the loaded 5000 survives as long as the row is
                // not edited.
                EXPECT_EQ(result.size, mode == kDirect ? std::nullopt : std::optional<double>(5000));
            } },
        { "an edit", withSize(12), [](FormHarness& h) { h.size()->setValue(18); },
            [](int, const CharProps& result, FormHarness& h) {
                // Both modes agree: the size was edited, and the other rows were not set to begin
                // with.
                EXPECT_EQ(result.size, 18.0);
                EXPECT_EQ(h.changes, 1);
                EXPECT_FALSE(result.underline); // untouched rows: unset in both modes here
            } },
        { "unchecking unsets and disables", styleSet(), [](FormHarness& h) { FormHarness::click(h.setBox("size")); },
            [](int, const CharProps& result, FormHarness& h) {
                // Unchecked means unset and not zero: the optional is empty, although the disabled
                // box still shows the number.
                EXPECT_FALSE(result.size);
                EXPECT_FALSE(h.size()->isEnabled());
                EXPECT_DOUBLE_EQ(h.size()->value(), 12.35); // the value stays in the disabled box
                EXPECT_EQ(h.changes, 1);
            },
            true },
        { "checking again gives the value back", styleSet(),
            [](FormHarness& h) {
                // The first click unchecks the row and the second checks it again.
                FormHarness::click(h.setBox("size"));
                FormHarness::click(h.setBox("size"));
            },
            [](int, const CharProps& result, FormHarness& h) {
                // The exact loaded number returns and not the 12.35 on display, so unchecking must
                // not discard it.
                EXPECT_EQ(result.size, 12.3456);
                EXPECT_TRUE(h.size()->isEnabled());
            },
            true },
        { "checking an unset row defines it at its fallback", CharProps(),
            [](FormHarness& h) {
                // The set is empty, so no row has a loaded value; checking must then define the
                // property from the fallback given when the row was added.
                FormHarness::click(h.setBox("size"));
                FormHarness::click(h.setBox("fillSwatch"));
                FormHarness::click(h.setBox("underlineWeight"));
            },
            [](int, const CharProps& result, FormHarness&) {
                EXPECT_EQ(result.size, 12.0);
                EXPECT_EQ(result.fillSwatch, qv::model::kBlackSwatch);
                EXPECT_EQ(result.underlineWeight, qv::ui::styleopts::kAutoLineMeasure);
                // A row that was not clicked stays unset, even though its own fallback is known.
                EXPECT_FALSE(result.underline);
            },
            true },
        { "an id the list lacks", styleSet(), [](FormHarness&) {},
            [](int mode, const CharProps& result, FormHarness& h) {
                auto* combo = h.widget<QComboBox>("field.fillSwatch");
                EXPECT_EQ(combo->currentText(), QStringLiteral("(missing)"));
                // The unknown swatch is put at the end of the list, so the positions of the
                // document's own swatches do not shift.
                EXPECT_EQ(combo->currentIndex(), combo->count() - 1);
                EXPECT_EQ(qv::ui::comboCurrentId(combo), 424242u);
                EXPECT_EQ(result.fillSwatch, mode == kDirect ? std::nullopt : std::optional<qv::core::Id>(424242));
            } },
        { "line measures at Auto", styleSet(), [](FormHarness&) {},
            [](int mode, const CharProps& result, FormHarness& h) {
                auto* weight = h.widget<QDoubleSpinBox>("field.underlineWeight");
                EXPECT_EQ(weight->text(), QStringLiteral("Auto"));
                // Qt shows a spin box's special text at its minimum, so the minimum lies below the
                // row's real lower limit of 0; at 0 itself the box still shows a number.
                EXPECT_DOUBLE_EQ(weight->minimum(), -0.25);
                // The widget alone gives the general value for Auto, -1000. The loaded -2500 means
                // Auto too and is returned exactly in style mode, so the result cannot come from
                // the widget.
                EXPECT_EQ(qv::ui::styleopts::detail::readLineMeasure(weight), -1000);
                EXPECT_EQ(result.underlineWeight, mode == kDirect ? std::nullopt : std::optional<double>(-2500));
            } },
    };
}

class PropsFormCases : public qv::test::StyleOptionsTest
{
};

TEST_F(PropsFormCases, EveryCaseInBothModes)
{
    for (const FormCase& c : formCases()) {
        for (int mode : { kStyle, kDirect }) {
            if (c.styleOnly && mode == kDirect)
                continue;
            SCOPED_TRACE(std::string(c.name) + (mode == kStyle ? " (style mode)" : " (direct mode)"));
            // A new form for every case and mode, so no edit or appended entry carries over.
            FormHarness harness(mode, newPage(), formContext);
            // Shown before the edits, because the clicks are aimed by the check box's height.
            harness.page->show();
            harness.form.load(c.loaded);
            // Filling the widgets makes them emit their change signals; the form has to hold these
            // back while it loads.
            EXPECT_EQ(harness.changes, 0) << "loading called the handler";
            // The flag must be down again by now, since the edits that follow have to reach the
            // handler.
            EXPECT_FALSE(harness.form.loading);
            c.edit(harness);
            const CharProps result = harness.form.result();
            c.expect(mode, result, harness);
            // Asking twice must give the same set: reading the result is not an edit.
            EXPECT_EQ(harness.form.result(), result) << "result() changed the form";
        }
    }
}

TEST_F(PropsFormCases, RowsAreNamedAndLabelledByMode)
{
    FormHarness style(kStyle, newPage(), formContext);
    FormHarness direct(kDirect, newPage(), formContext);
    for (const FormHarness* h : { &style, &direct }) {
        // The object names come from the row keys, and the harness finds its widgets by them.
        for (const auto& row : h->form.rows)
            EXPECT_EQ(row.editor->objectName(), QStringLiteral("field.") + row.key);
    }
    QCheckBox* styleSet = style.setBox("size");
    // Fatal, since the next lines use the box.
    ASSERT_NE(styleSet, nullptr);
    EXPECT_EQ(styleSet->text(), QStringLiteral("Size:"));
    EXPECT_FALSE(styleSet->toolTip().isEmpty());
    EXPECT_EQ(direct.setBox("size"), nullptr);
    // In style mode the label sits on the set box, so the field's own check box needs a text and
    // reads "On". In direct mode it has none.
    EXPECT_EQ(style.widget<QCheckBox>("field.underline")->text(), QStringLiteral("On"));
    EXPECT_TRUE(direct.widget<QCheckBox>("field.underline")->text().isEmpty());

    // The appended "(missing)" entry stays for the next load and is not appended twice.
    CharProps missing;
    missing.fillSwatch = 777;
    direct.form.load(missing);
    direct.form.load(missing);
    auto* combo = direct.widget<QComboBox>("field.fillSwatch");
    // findText returns the first match; finding it at the last index means there is no earlier
    // second entry.
    EXPECT_EQ(combo->findText(QStringLiteral("(missing)")), combo->count() - 1);
    EXPECT_EQ(combo->count(), qv::ui::styleopts::swatchItems(formContext, false).size() + 1);
}

TEST_F(PropsFormCases, TheContextComesFromTheShell)
{
    // The pointers are compared: the context refers to the document's own data and not to a copy.
    EXPECT_EQ(formContext.data, activeDocument()->data());
    EXPECT_EQ(formContext.unit, qv::core::Unit::pt);
    EXPECT_EQ(formContext.fontFamilies, session()->fontListService()->families());
    // Checked before it is called, as an empty function could not be.
    ASSERT_TRUE(formContext.fontStyles);
    EXPECT_FALSE(formContext.fontStyles(QStringLiteral("DejaVu Sans")).isEmpty());
    EXPECT_TRUE(formContext.fontStyles(QStringLiteral("No Such Family")).isEmpty());
    // The preferred family, Arial, is not installed here: the forms show the family used in its
    // place, which new documents name too.
    EXPECT_EQ(prefs()->defaultFontFamily(), QStringLiteral("Arial"));
    EXPECT_EQ(formContext.defaultFamily, QStringLiteral("DejaVu Sans"));

    prefs()->setHorizontalUnits(qv::core::Unit::mm);
    // A context is a snapshot, so it is built anew here to pick up the changed unit.
    EXPECT_EQ(qv::ui::makeFormContext(context()).unit, qv::core::Unit::mm);

    // Without a shell behind it the context still has a usable state: no data, no fonts, no style
    // lookup, and points as the unit.
    const qv::ui::styleopts::FormContext empty = qv::ui::makeFormContext(qv::ui::ShellContext());
    EXPECT_EQ(empty.data, nullptr);
    EXPECT_TRUE(empty.fontFamilies.isEmpty());
    EXPECT_FALSE(empty.fontStyles);
    EXPECT_EQ(empty.unit, qv::core::Unit::pt);
}

TEST_F(PropsFormCases, IdListsFollowTheDocument)
{
    using namespace qv::ui::styleopts;
    const IdItems withGradients = swatchItems(formContext, true);
    const IdItems solid = swatchItems(formContext, false);
    EXPECT_EQ(withGradients.size(), formContext.data->swatches.size());
    // One fewer, since the fixture's document has a single gradient, Sky.
    EXPECT_EQ(solid.size(), withGradients.size() - 1);
    EXPECT_EQ(withGradients.front(), std::make_pair(QStringLiteral("[None]"), qv::model::kNoneSwatch));
    EXPECT_FALSE(solid.contains(std::make_pair(QStringLiteral("Sky"), gradientSwatch)));

    const IdItems paragraphs = paragraphStyleItems(formContext, 0);
    EXPECT_EQ(paragraphs.front(), std::make_pair(QStringLiteral("[No Paragraph Style]"), qv::core::Id(0)));
    EXPECT_EQ(paragraphs.size(), formContext.data->paragraphStyles.size() + 1);
    // The id passed in is the style to leave out, here Heading; 0 leaves out none, as in the list
    // above.
    const IdItems notHeading = paragraphStyleItems(formContext, paragraphStyle);
    EXPECT_EQ(notHeading.size(), paragraphs.size() - 1);
    EXPECT_FALSE(notHeading.contains(std::make_pair(QStringLiteral("Heading"), paragraphStyle)));
    EXPECT_EQ(characterStyleItems(formContext).back(), std::make_pair(QStringLiteral("Emphasis"), characterStyle));
    EXPECT_EQ(objectStyleItems(formContext, 0).front().first, QStringLiteral("[None]"));
    EXPECT_EQ(objectStyleItems(formContext, objectStyle).size(), objectStyleItems(formContext, 0).size() - 1);

    // With no document data the swatch list is empty, while the style lists still hold the entry
    // for no style, hence their size of 1.
    const FormContext none;
    EXPECT_TRUE(swatchItems(none, true).isEmpty());
    EXPECT_EQ(characterStyleItems(none).size(), 1);
    EXPECT_EQ(paragraphStyleItems(none, 0).size(), 1);
}

} // namespace
