// The shared panel widgets: the mixed check box, the swatch combo, the value field, and the
// texts and chips of colours.

#include "PanelsFixture.h"
#include "UiTestSupport.h"

#include "color/ColorEngine.h"
#include "model/geometry/SwatchFactory.h"
#include "model/snapshot/NewDocument.h"
#include "ui/panels/base/MixedCheckBox.h"
#include "ui/panels/base/SwatchChips.h"
#include "ui/panels/base/SwatchCombo.h"
#include "ui/panels/base/ValueField.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace qv::ui;
using namespace qv::ui::test;
using qv::core::Id;

namespace {

// All four components are stored whatever the space. Spaces with fewer use the leading ones, so
// callers pass 0 for the rest.
qv::core::ColorValue colorOf(qv::core::ColorSpace space, double a, double b, double c, double d)
{
    qv::core::ColorValue v;
    v.space = space;
    v.c = { a, b, c, d };
    return v;
}

/// A process swatch named `name` of an RGB colour; its id.
Id addRgbSwatch(qv::model::Document& document, const QString& name, double r, double g, double b)
{
    return document.addSwatch(qv::model::makeProcessSwatch(name, colorOf(qv::core::ColorSpace::rgb, r, g, b, 0)));
}

/// A gradient from red to blue with `midpoint` between them; its id.
Id addGradient(qv::model::Document& document, double midpoint)
{
    qv::model::Swatch gradient;
    gradient.name = QStringLiteral("Ramp");
    gradient.kind = qv::model::SwatchKind::gradient;
    qv::model::GradientStop first;
    first.color = colorOf(qv::core::ColorSpace::rgb, 1, 0, 0, 0);
    first.position = 0;
    // The midpoint is a percentage of the span that follows this stop, while positions run from 0
    // to 1. The last stop has no span after it and keeps its default.
    first.midpoint = midpoint;
    qv::model::GradientStop last;
    last.color = colorOf(qv::core::ColorSpace::rgb, 0, 0, 1, 0);
    last.position = 1;
    gradient.gradient.stops = { first, last };
    return document.addSwatch(gradient);
}

} // namespace

TEST(SharedWidgets, ColorValueTextsAndPreviewStops)
{
    // Components are fractions shown as whole percentages: 0.125 is 12.5 and rounds up to 13.
    EXPECT_EQ(qv::ui::colorValueText(colorOf(qv::core::ColorSpace::cmyk, 0.125, 1, 0, 0.5)), QStringLiteral("C=13 M=100 Y=0 K=50"));
    // A gray value counts light and not ink, so 0.25 reads as 75 percent black.
    EXPECT_EQ(qv::ui::colorValueText(colorOf(qv::core::ColorSpace::gray, 0.25, 0, 0, 0)), QStringLiteral("K=75"));
    EXPECT_EQ(qv::ui::colorValueText(colorOf(qv::core::ColorSpace::lab, 53.2, -20.4, 10.5, 0)), QStringLiteral("L=53 a=-20 b=11"));
    EXPECT_EQ(qv::ui::colorValueText(colorOf(qv::core::ColorSpace::registration, 1, 1, 1, 1)), QStringLiteral("Registration"));
    EXPECT_EQ(qv::ui::colorValueText(qv::core::ColorValue()), QStringLiteral("None"));

    qv::model::Document document;
    // One midpoint lies clearly off centre and one so near to 50 that the preview may treat it as
    // even.
    const Id skewed = addGradient(document, 30);
    const Id even = addGradient(document, 50.4);
    const auto data = document.data();
    const auto engine = std::make_shared<qv::color::ColorEngine>();
    const QGradientStops stops = gradientPreviewStops(*data, engine, skewed, 100);
    // A preview of two stops can't express a skewed midpoint, so a third is put in at 30 percent
    // of the way, 0.3.
    ASSERT_EQ(stops.size(), 3);
    EXPECT_DOUBLE_EQ(stops.at(1).first, 0.3);
    const QColor red = engine->displayColor(colorOf(qv::core::ColorSpace::rgb, 1, 0, 0, 0));
    const QColor blue = engine->displayColor(colorOf(qv::core::ColorSpace::rgb, 0, 0, 1, 0));
    // The added stop is the channel by channel average of the two display colours, halved as
    // integers. The mixing happens after the conversion for the screen.
    EXPECT_EQ(stops.at(1).second, QColor((red.red() + blue.red()) / 2, (red.green() + blue.green()) / 2, (red.blue() + blue.blue()) / 2));
    // 50.4 counts as the middle, so no stop is added.
    EXPECT_EQ(gradientPreviewStops(*data, engine, even, 100).size(), 2);
    EXPECT_FALSE(swatchDisplayColor(*data, engine, qv::model::kNoneSwatch, 100).isValid());
    // A 16 x 16 chip at scale 2 has 32 x 32 real pixels.
    EXPECT_EQ(swatchChipPixmap(*data, engine, skewed, QSize(16, 16), 2, 100).size(), QSize(32, 32));
}

TEST(SharedWidgets, MixedCheckBoxLeavesTheMixedStateOnAClick)
{
    MixedCheckBox box(QStringLiteral("Overprint"));
    QSignalSpy user(&box, &MixedCheckBox::toggledByUser);
    QSignalSpy toggled(&box, &QCheckBox::checkStateChanged);
    setTriState(&box, std::nullopt);
    EXPECT_EQ(box.checkState(), Qt::PartiallyChecked);
    setTriState(&box, true);
    // The state has changed three times by now, mixed to checked to mixed, so the empty spy below
    // is not just the result of nothing happening.
    setTriState(&box, std::nullopt);
    EXPECT_EQ(toggled.count(), 0); // setTriState emits nothing at all
    // From mixed a click leads to checked and the next to unchecked. A user never clicks the box
    // back into the mixed state.
    box.click();
    EXPECT_EQ(box.checkState(), Qt::Checked);
    box.click();
    EXPECT_EQ(box.checkState(), Qt::Unchecked);
    // Set from code, so it must not add a third entry to the user's clicks counted next.
    box.setCheckState(Qt::PartiallyChecked);
    ASSERT_EQ(user.count(), 2);
    EXPECT_TRUE(user.at(0).at(0).toBool());
    EXPECT_FALSE(user.at(1).at(0).toBool());

    // The bar is inset by a quarter of the box, rounded down, and is 2 high: 13 / 4 gives 3 and
    // leaves a width of 7, while 20 / 4 gives 5 and leaves 10.
    EXPECT_EQ(MixedCheckBox::mixedBarRect(QRect(0, 0, 13, 13)), QRect(3, 5, 7, 2));
    EXPECT_EQ(MixedCheckBox::mixedBarRect(QRect(0, 0, 20, 20)), QRect(5, 8, 10, 2));
}

TEST(SharedWidgets, SwatchComboKeepsItsChoiceAcrossARefill)
{
    qv::model::Document document;
    const Id teal = addRgbSwatch(document, QStringLiteral("Teal"), 0, 0.5, 0.5);
    const Id ramp = addGradient(document, 50);
    const auto engine = std::make_shared<qv::color::ColorEngine>();
    SwatchCombo combo;
    // An empty combo reports 0, which stands for no swatch.
    EXPECT_EQ(combo.currentSwatch(), 0);
    QSignalSpy chosen(&combo, &SwatchCombo::swatchChosen);
    // With both flags off, neither the gradient nor the None swatch is listed. With both on, the
    // refill below lists the gradient too.
    combo.setSwatches(document.data(), engine, false, false);
    EXPECT_EQ(combo.findData(QVariant::fromValue<quint64>(ramp)), -1);
    EXPECT_EQ(combo.findData(QVariant::fromValue<quint64>(qv::model::kNoneSwatch)), -1);
    combo.setCurrentSwatch(teal);
    combo.setSwatches(document.data(), engine, true, true);
    // The choice is kept by swatch id and not by row, so it survives a refill that lists more
    // entries.
    EXPECT_EQ(combo.currentSwatch(), teal);
    EXPECT_GE(combo.findData(QVariant::fromValue<quint64>(ramp)), 0);
    // Filling the combo and setting its swatch from code are not a user's choice and stay silent.
    EXPECT_EQ(chosen.count(), 0);

    // The document replaces the deleted swatch with black, but the combo doesn't follow: its
    // choice is gone and it reports none.
    ASSERT_TRUE(document.deleteSwatch(teal, qv::model::kBlackSwatch));
    combo.setSwatches(document.data(), engine, true, true);
    EXPECT_EQ(combo.currentSwatch(), 0);
    combo.setCurrentSwatch(999);
    EXPECT_EQ(combo.currentIndex(), -1);

    // Stands for a user picking the row. The combo turns the row into the id stored with it and
    // passes that on.
    Q_EMIT combo.activated(combo.findData(QVariant::fromValue<quint64>(ramp)));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<quint64>(), ramp);
}

TEST(SharedWidgets, ValueFieldReadsLengthsAndShowsMixedState)
{
    ValueField field(qv::core::Unit::mm);
    field.setRange(0, 1000);
    QSignalSpy values(&field, &ScrubValue::valueChanged);
    QSignalSpy started(&field, &HotText::editingStarted);
    // Values are kept in points whatever unit is shown, so a step of one millimetre is 72 / 25.4,
    // about 2.835.
    EXPECT_DOUBLE_EQ(field.step(), 72 / 25.4);
    // A number without a unit is read in the field's own: 25 mm is 25 x 72 / 25.4, or 70.866
    // points.
    typeInto(&field, QStringLiteral("25"));
    ASSERT_EQ(values.count(), 1);
    EXPECT_NEAR(field.value(), 70.866, 0.001);
    EXPECT_EQ(started.count(), 1);
    ValueField inches(qv::core::Unit::in);
    // A sixteenth of an inch in points.
    EXPECT_DOUBLE_EQ(inches.step(), 4.5);

    // No value means mixed: the field shows an em dash, but its editor opens empty so that the
    // dash is never taken for an entry.
    field.setOptionalValue(std::nullopt);
    EXPECT_EQ(field.displayText(), QString(QChar(0x2014)));
    EXPECT_EQ(field.editText(), QString());
    // Committing an empty text keeps the field mixed.
    field.openEditor(QString());
    field.editor()->clear();
    field.closeEditor(true);
    EXPECT_TRUE(field.isMixed());

    ValueField plain;
    plain.setRange(0, 100);
    plain.setSuffix(QStringLiteral("%"));
    plain.setValue(12);
    // The value before this was 12, the same number that is typed next.
    plain.setOptionalValue(std::nullopt);
    QSignalSpy plainValues(&plain, &ScrubValue::valueChanged);
    typeInto(&plain, QStringLiteral("12"));
    ASSERT_EQ(plainValues.count(), 1); // a mixed field reports the entry, equal or not
    EXPECT_DOUBLE_EQ(plainValues.at(0).at(0).toDouble(), 12);
    EXPECT_FALSE(plain.isMixed());
    // The suffix may be typed along with the number, with a space before it.
    typeInto(&plain, QStringLiteral("500 %"));
    EXPECT_DOUBLE_EQ(plain.value(), 100); // above the maximum: the maximum

    // A fixed text covers the number only until the next setValue().
    plain.setDisplayText(QStringLiteral("Auto"));
    EXPECT_EQ(plain.displayText(), QStringLiteral("Auto"));
    plain.setValue(50);
    EXPECT_EQ(plain.displayText(), QStringLiteral("50.0%"));
}
