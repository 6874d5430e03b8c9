// The panel framework's painted controls on a real X server, in both looks: the font list with
// its samples, the mixed check box's bar, the alignment and baseline-grid glyph buttons, and the
// value fields and swatch chips beside them.

#include "Screenshot.h"
#include "UiTestSupport.h"

#include "color/ColorEngine.h"
#include "model/document/Document.h"
#include "model/geometry/SwatchFactory.h"
#include "ui/panels/base/MixedCheckBox.h"
#include "ui/panels/base/SwatchCombo.h"
#include "ui/panels/base/ValueField.h"
#include "ui/panels/text/TextFontCombo.h"
#include "ui/panels/text/TextGlyphButton.h"
#include "ui/widgets/theme/Theme.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QVBoxLayout>

using namespace qv::ui;
using namespace qv::ui::test;

namespace {

/// A panel-coloured window, as the controls sit in panels.
class PanelsWindow : public QWidget
{
protected:
    // PanelControls inherits this fill, and the test samples it near the bottom left corner.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Theme::color(ColorRole::Panel)); }
};

/// The font chooser's list as it drops down: recent families, a separator, all, one selected.
QListView* fontList(QWidget* parent)
{
    // The rows are the recent family at 0, the separator at 1, the installed families from 2 on,
    // and one family that is not installed at the end. The model is given a parent because a view
    // does not own its model.
    auto* model = new QStandardItemModel(parent);
    const QStringList installed = QFontDatabase::families();
    const QStringList recent { QStringLiteral("DejaVu Serif") };
    for (const QString& family : recent)
        model->appendRow(new QStandardItem(family));
    auto* separator = new QStandardItem;
    // QComboBox marks its own separators with the same text in this role.
    separator->setData(QStringLiteral("separator"), Qt::AccessibleDescriptionRole);
    model->appendRow(separator);
    for (const QString& family : installed)
        model->appendRow(new QStandardItem(family));
    model->appendRow(new QStandardItem(QStringLiteral("Not Installed Family")));
    auto* list = new QListView(parent);
    list->setModel(model);
    list->setItemDelegate(new TextFontDelegate(list));
    // Uniform sizes would let the view measure one row and use it for all, but a separator and a
    // font sample may differ in height.
    list->setUniformItemSizes(false);
    list->setFixedSize(280, 220);
    // Keeps focus marks out of the picture; the check boxes, glyph buttons and swatch combo get
    // the same setting.
    list->setFocusPolicy(Qt::NoFocus);
    // Row 3 is the second installed family, after the recent one (0), the separator (1) and the
    // first installed one (2). With just one family installed it would be the closing "Not
    // Installed Family" row.
    list->setCurrentIndex(model->index(3, 0));
    return list;
}

// Covers the three values of an optional state: none for mixed, true for checked and false for
// clear. A fourth box shows mixed while disabled.
QWidget* checkBoxes(QWidget* parent)
{
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    const struct
    {
        const char* text;
        std::optional<bool> state;
        bool enabled;
    } boxes[] = { { "Overprint Fill (mixed)", std::nullopt, true }, { "Overprint Stroke", true, true },
        { "Nonprinting", false, true }, { "Mixed, disabled", std::nullopt, false } };
    for (const auto& box : boxes) {
        auto* check = new MixedCheckBox(QString::fromLatin1(box.text), column);
        setTriState(check, box.state);
        check->setEnabled(box.enabled);
        check->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(check);
    }
    return column;
}

QWidget* glyphButtons(QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The loop includes baselineGridOn itself; a glyph numbered above it would not appear in the
    // picture.
    for (int glyph = 0; glyph <= TextGlyphButton::baselineGridOn; ++glyph) {
        auto* button = new TextGlyphButton(glyph, QStringLiteral("Glyph %1").arg(glyph), QStringLiteral("glyph%1").arg(glyph), row);
        // The first and last buttons are checked, so one row shows both the checked and the
        // unchecked painting.
        button->setChecked(glyph == 0 || glyph == TextGlyphButton::baselineGridOn);
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
    }
    // The stretch takes up the spare width, which keeps the buttons together at the left.
    layout->addStretch(1);
    return row;
}

QWidget* valueFields(QWidget* parent, const qv::model::Document& document)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* length = new ValueField(qv::core::Unit::mm, row);
    // 70.866 is 25 mm counted in points: 25 / 25.4 × 72.
    length->setValue(70.866);
    auto* mixed = new ValueField(qv::core::Unit::pt, row);
    // No value at all is the mixed case, as with a selection whose objects differ.
    mixed->setOptionalValue(std::nullopt);
    auto* percent = new ValueField(row);
    percent->setSuffix(QStringLiteral("%"));
    percent->setValue(75);
    auto* combo = new SwatchCombo(row);
    combo->setSwatches(document.data(), std::make_shared<qv::color::ColorEngine>(), true, true);
    // constLast() needs a list that is not empty; PanelControls adds its Teal swatch before it
    // calls this function.
    combo->setCurrentSwatch(document.data()->swatches.constLast().id);
    combo->setFocusPolicy(Qt::NoFocus);
    // The casts give the list one element type, which the compiler cannot deduce from different
    // widget classes.
    for (QWidget* widget : { static_cast<QWidget*>(length), static_cast<QWidget*>(mixed), static_cast<QWidget*>(percent), static_cast<QWidget*>(combo) })
        layout->addWidget(widget);
    layout->addStretch(1);
    return row;
}

/// The controls laid out as a panel would.
class PanelControls : public PanelsWindow
{
public:
    PanelControls()
    {
        qv::core::ColorValue teal;
        teal.space = qv::core::ColorSpace::rgb;
        teal.c = { 0.12, 0.72, 0.65, 0 };
        document.addSwatch(qv::model::makeProcessSwatch(QStringLiteral("Teal"), teal));
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(12, 12, 12, 12);
        grid->setHorizontalSpacing(16);
        grid->setVerticalSpacing(12);
        // The list spans all three rows of the left column, and the other groups take one row each
        // on the right.
        grid->addWidget(fontList(this), 0, 0, 3, 1);
        grid->addWidget(checkBoxes(this), 0, 1);
        grid->addWidget(glyphButtons(this), 1, 1);
        grid->addWidget(valueFields(this, document), 2, 1);
        setFixedSize(660, 250);
    }

    // A member is built before the constructor body runs, so the body can add the swatch and then
    // pass the document to valueFields().
    qv::model::Document document;
};

} // namespace

TEST(ScreenshotPanels, FontListCheckBoxesAndGlyphButtonsInBothLooks)
{
    QV_SCREENSHOT_TEST_ONLY();
    for (const bool light : { false, true }) {
        // Declared before the controls, so they are built, painted and destroyed within the chosen
        // look.
        const LookScope look(light);
        PanelControls controls;
        ASSERT_TRUE(showForScreenshot(&controls));
        const QImage picture = grabWindow(&controls);
        EXPECT_TRUE(matchesPicture(picture, light ? QStringLiteral("panels-controls-light") : QStringLiteral("panels-controls-dark")));
        // The point lies 3 pixels in from the left and the bottom, inside the 12-pixel margin,
        // where only the window's own fill is painted. It ties the background to the current theme
        // apart from the stored picture.
        EXPECT_TRUE(pixelIs(picture, { 3, picture.height() - 3 }, Theme::color(ColorRole::Panel)));
    }
}
