// The Color panel on a real Session: a slider drag is one step that leaves at most one unnamed
// colour, named swatches are never changed, the defaults are edited without a step, and the
// colour controls map clicks and values as they show them.

#include "ColorTestSupport.h"
#include "PanelsFixture.h"
#include "UiTestSupport.h"

#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "ui/panels/base/PanelSelection.h"
#include "ui/panels/base/SwatchChips.h"
#include "ui/panels/colour/ColorControls.h"
#include "ui/panels/colour/ColorPanel.h"
#include "ui/panels/colour/ColorSliders.h"
#include "ui/widgets/controls/SliderRow.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>

using namespace qv::ui;
using namespace qv::ui::test;
using qv::core::ColorSpace;
using qv::core::ColorValue;
using qv::core::Id;

namespace {

/// Sends one mouse event of `type` at `pos` with the left button.
void sendMouse(QWidget* widget, QEvent::Type type, QPointF pos)
{
    // Qt reports the buttons that are down after the event, so a release of the left button lists
    // none, while a press and a move list it.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

/// Drags across a slider row from one fraction of its width to another in steps.
void dragRow(SliderRow* row, double from, double to, int steps)
{
    const double y = row->height() / 2.0;
    sendMouse(row, QEvent::MouseButtonPress, QPointF(row->width() * from, y));
    // The moves are evenly spaced and the last one lands on `to`: from 0.3 to 0.5 in 5 steps they
    // go to 0.34, 0.38, 0.42, 0.46 and 0.5. The release then happens at the same place and brings
    // no new value.
    for (int i = 1; i <= steps; ++i)
        sendMouse(row, QEvent::MouseMove, QPointF(row->width() * (from + (to - from) * i / steps), y));
    sendMouse(row, QEvent::MouseButtonRelease, QPointF(row->width() * to, y));
}

// A document with one frame filled with the named spot colour "Brand Red", and the panel shown
// over it. Nothing is selected at the start, so a test that wants the frame's colour has to select
// it; without that the panel edits the defaults.
class ColorPanelTest : public PanelsTest
{
protected:
    void SetUp() override
    {
        open = newDocument();
        DocumentBuilder builder(*document());
        frame = builder.addRect(QRectF(0, 0, 50, 50));
        qv::model::Swatch spot;
        spot.name = QStringLiteral("Brand Red");
        spot.kind = qv::model::SwatchKind::spot;
        spot.color.space = ColorSpace::cmyk;
        // The channels are fractions from 0 to 1. Cyan starts at 0, so a drag of the cyan slider
        // is sure to change the colour, and a named swatch changed by mistake would show it.
        spot.color.c = { 0, 0.9, 0.8, 0 };
        spotId = document()->addSwatch(spot);
        qv::model::ObjectProps props;
        props.fill = qv::model::Paint();
        props.fill->swatch = spotId;
        ASSERT_TRUE(document()->applyObjectProps({ frame }, props));
        panel.attach(context);
        // Shown and settled because dragRow() works out its points from the width and height of
        // the rows.
        ASSERT_TRUE(showAndSettle(panel.widget()));
    }

    qv::model::Document* document() const { return open->document(); }
    std::shared_ptr<const qv::model::DocumentData> data() const { return document()->data(); }
    // Row 0 is the first channel of whatever mode the sliders are in, so this is cyan in CMYK
    // only.
    SliderRow* cyan() const { return panel.sliders()->row(0); }
    qsizetype swatchCount() const { return data()->swatches.size(); }
    // Follows the frame's fill to its swatch and reads that swatch's name. An unnamed colour is a
    // swatch too, and its name is the text of its values.
    QString fillName() const { return data()->swatch(data()->appearanceOf(frame).fill.swatch)->name; }

    qv::services::OpenDocument* open = nullptr;
    Id frame = qv::core::kNoId;
    Id spotId = qv::core::kNoId;
    ColorPanel panel;
};

} // namespace

TEST_F(ColorPanelTest, ASliderDragIsOneStepAndOneUnnamedColour)
{
    open->selection()->setObjects({ frame });
    EXPECT_EQ(panel.widget()->findChild<QLabel*>(QStringLiteral("colorSwatchName"))->text(), QStringLiteral("Brand Red"));
    const qsizetype swatches = swatchCount();
    const int steps = document()->undoIndex();
    // One press, five moves and a release: several colours pass by, yet one step and one new
    // swatch may remain.
    dragRow(cyan(), 0.3, 0.5, 5);
    EXPECT_EQ(document()->undoIndex(), steps + 1);
    EXPECT_EQ(document()->undoText(), QStringLiteral("Fill Color"));
    EXPECT_EQ(swatchCount(), swatches + 1);
    const ColorValue chosen = panel.sliders()->color();
    EXPECT_EQ(fillName(), qv::ui::colorValueText(chosen));
    EXPECT_TRUE(fillName().startsWith(QStringLiteral("C=")));
    // The drag began on the spot colour's values, but the result went into a new swatch and the
    // frame was pointed at it.
    EXPECT_EQ(data()->swatch(spotId)->color.c[0], 0); // the named swatch is untouched

    // Undone, the unnamed colour stays a swatch; a drag that ends on its value makes none, though
    // the drag's first step made one of its own.
    document()->undo();
    // Lets queued events run after the undo, before the next edit begins.
    QCoreApplication::processEvents();
    ASSERT_EQ(data()->appearanceOf(frame).fill.swatch, spotId);
    // The edit is played through the panel's own calls, because it has to end exactly on the
    // earlier colour, which a mouse position could miss.
    panel.beginColorEdit();
    ColorValue step = chosen;
    // A cyan of 0.05 has no swatch yet, so this first step makes one. The edit moves on to the
    // earlier colour, and the passing swatch must be gone at the end.
    step.c[0] = 0.05;
    panel.colorEdited(step);
    panel.colorEdited(chosen);
    panel.endColorEdit();
    EXPECT_EQ(swatchCount(), swatches + 1);
    // The undo went back to `steps`, and the whole edit adds one step again.
    EXPECT_EQ(document()->undoIndex(), steps + 1);
    EXPECT_EQ(fillName(), qv::ui::colorValueText(chosen));
}

TEST_F(ColorPanelTest, SwapNeedsOneFillAndOneStroke)
{
    DocumentBuilder builder(*document());
    const Id other = builder.addRect(QRectF(60, 0, 50, 50));
    // The new rectangle does not share the frame's spot fill, so there is no single fill to swap
    // and the panel answers with a hint.
    open->selection()->setObjects({ frame, other });
    EXPECT_EQ(panel.widget()->findChild<QLabel*>(QStringLiteral("colorSwatchName"))->text(), QStringLiteral("Mixed"));
    panel.swapFillAndStroke();
    EXPECT_EQ(hints.value(hints.size() - 1), QStringLiteral("The selection has different fills or strokes."));

    open->selection()->setObjects({ frame });
    // A copy taken before the swap, since it is what the fill is expected to become.
    const qv::model::Paint stroke = data()->appearanceOf(frame).stroke;
    panel.swapFillAndStroke();
    EXPECT_EQ(document()->undoText(), QStringLiteral("Swap Fill and Stroke"));
    EXPECT_EQ(data()->appearanceOf(frame).stroke.swatch, spotId);
    EXPECT_EQ(data()->appearanceOf(frame).fill.swatch, stroke.swatch);
    panel.applyNone();
    EXPECT_EQ(data()->appearanceOf(frame).fill.swatch, qv::model::kNoneSwatch);
}

TEST_F(ColorPanelTest, NothingSelectedEditsTheDefaultColour)
{
    const int steps = document()->undoIndex();
    // The drag goes the same way as over a selection, but its result lands in the UI state and the
    // undo index stays put.
    dragRow(cyan(), 0.2, 0.4, 3);
    EXPECT_EQ(document()->undoIndex(), steps);
    const QVariantMap stored = stateProperty(&uiState, "qv.fillColor").toMap();
    EXPECT_EQ(stored.value(QStringLiteral("space")).toString(), QStringLiteral("cmyk"));
    // The default colour is stored as a map, with its space by name and its channels under keys
    // such as "c0".
    EXPECT_DOUBLE_EQ(stored.value(QStringLiteral("c0")).toDouble(), panel.sliders()->color().c[0]);
    EXPECT_EQ(panel.widget()->findChild<QLabel*>(QStringLiteral("colorSwatchName"))->toolTip(),
        qv::ui::colorValueText(panel.sliders()->color())); // the label itself may be elided

    // Accepts the dialog as it opens, so the swatch keeps the name the dialog proposes.
    hookScope.hooks().execDialog = [](QDialog*) { return int(QDialog::Accepted); };
    panel.addToSwatches();
    const qv::model::Swatch* made = data()->swatchByName(QStringLiteral("New Color Swatch"));
    ASSERT_TRUE(made);
    // The default is now the new swatch, named by its id, and the loose colour is dropped, so the
    // two cannot disagree.
    EXPECT_FALSE(stateProperty(&uiState, "qv.fillColor").isValid());
    EXPECT_EQ(stateProperty(&uiState, "qv.fillSwatch").toULongLong(), made->id);
    EXPECT_EQ(hints.value(hints.size() - 1), QStringLiteral("\"New Color Swatch\" is in the Swatches panel."));
}

TEST_F(ColorPanelTest, TheControlsShowAndPickAsTheySay)
{
    ColorSlidersWidget sliders(QStringLiteral("probe"));
    // Set up before the first call, so that it also catches signals from values set by code, of
    // which there must be none.
    QSignalSpy changes(&sliders, &ColorSlidersWidget::colorChanged);
    ColorValue registration;
    registration.space = ColorSpace::registration;
    sliders.setColor(registration);
    // The registration colour is shown as plain black in CMYK: 0, 0, 0 and 1, which the fourth row
    // displays as 100%.
    EXPECT_EQ(sliders.color().c, (std::array<double, 4> { 0, 0, 0, 1 }));
    EXPECT_EQ(sliders.row(3)->displayText(), QStringLiteral("100%"));
    ColorValue lab;
    lab.space = ColorSpace::lab;
    lab.c = { 50, -20, 30, 0 };
    sliders.setColor(lab);
    // Lab has three channels, so the fourth row is hidden. The second row runs below zero, from
    // -128.
    EXPECT_TRUE(sliders.row(3)->isHidden());
    EXPECT_EQ(sliders.row(1)->minimum(), -128);
    sliders.setColorSpace(ColorSpace::gray); // ignored
    EXPECT_EQ(sliders.color().space, ColorSpace::lab);
    EXPECT_EQ(changes.size(), 0);
    sliders.setColorSpace(ColorSpace::rgb);
    sliders.row(0)->setUserValue(128);
    // One signal for the two calls above, the change of mode and the new value.
    ASSERT_EQ(changes.size(), 1);
    // The RGB rows count from 0 to 255 and the colour holds fractions, so 128 becomes about 0.502.
    EXPECT_DOUBLE_EQ(sliders.color().c[0], 128.0 / 255);

    // The chip in front wins the overlap; the right button does nothing.
    ColorProxyWidget proxy;
    proxy.resize(44, 44);
    QSignalSpy halves(&proxy, &ColorProxyWidget::halfClicked);
    // The point (20, 20) lies in both chips. The first click comes before setState() and the
    // second after it has put the other chip in front, so the same point gives false and then
    // true.
    QTest::mouseClick(&proxy, Qt::LeftButton, {}, QPoint(20, 20));
    proxy.setState(nullptr, nullptr, std::nullopt, std::nullopt, 100, 100, true);
    QTest::mouseClick(&proxy, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseClick(&proxy, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(&proxy, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseClick(&proxy, Qt::LeftButton, {}, QPoint(43, 2));
    // Five clicks give three signals: the right button is ignored, and so is the top right corner
    // at (43, 2), which lies on neither chip.
    ASSERT_EQ(halves.size(), 3);
    EXPECT_FALSE(halves.at(0).at(0).toBool());
    EXPECT_TRUE(halves.at(1).at(0).toBool());
    EXPECT_FALSE(halves.at(2).at(0).toBool());

    ColorSpectrumBar bar;
    // Odd sizes give an exact middle: row 0 is white, row 20 of 41 holds the pure hue and row 40
    // is black.
    bar.resize(101, 41);
    EXPECT_EQ(bar.colorAt(QPoint(50, 0)).toRgb(), QColor(Qt::white));
    EXPECT_EQ(bar.colorAt(QPoint(0, 20)).toRgb(), QColor(Qt::red));
    EXPECT_EQ(bar.colorAt(QPoint(50, 40)).toRgb(), QColor(Qt::black));
    // A point past the right end counts as the last column. Its hue stops just short of 1, because
    // a full turn would be red once more.
    EXPECT_NEAR(bar.colorAt(QPoint(500, 20)).hsvHueF(), 0.9999, 1e-3); // not red again
}

namespace {

/// The Color panel over a Session that finds the test CMYK profile in the settings folder's data
/// home, scanned before the document takes its engine.
class ColorPanelGamutTest : public ColorPanelTest
{
protected:
    void SetUp() override
    {
        const QDir icc(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/color/icc"));
        // A path of "." makes the folder itself, with any parents it needs.
        ASSERT_TRUE(icc.mkpath(QStringLiteral(".")));
        QFile profile(icc.filePath(QStringLiteral("test-cmyk.icc")));
        ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
        profile.write(qv::test::testCmykProfileBytes());
        // Closed before the scan, so that all the bytes have reached the file.
        profile.close();
        // Called for its effect, the scan, and its result is not used. The base SetUp() creates
        // the document, so it has to come after.
        session->profileCatalog();
        ColorPanelTest::SetUp();
    }
};

} // namespace

TEST_F(ColorPanelGamutTest, AnOutOfGamutColourIsFixedInItsOwnModeInOneStep)
{
    // Without a CMYK profile there is no gamut to leave, so the test stops here and prints the
    // engine's warnings.
    ASSERT_TRUE(open->colorEngine().hasCmykProfile()) << open->colorWarnings().toStdString();
    open->selection()->setObjects({ frame });
    panel.setColorMode(ColorSpace::rgb);
    ColorValue green;
    green.space = ColorSpace::rgb;
    // Pure RGB green is far more vivid than CMYK inks can print, so it is sure to raise the
    // warning.
    green.c = { 0, 1, 0, 0 };
    panel.beginColorEdit();
    panel.colorEdited(green);
    panel.endColorEdit();
    auto* warning = panel.widget()->findChild<QToolButton*>(QStringLiteral("colorGamutWarning"));
    EXPECT_EQ(fillName(), QStringLiteral("R=0 G=255 B=0"));
    EXPECT_EQ(panel.sliders()->color(), green); // the end of the edit shows what it left
    ASSERT_FALSE(warning->isHidden());
    const int steps = document()->undoIndex();
    panel.fixGamut();
    EXPECT_EQ(document()->undoIndex(), steps + 1);
    EXPECT_EQ(document()->undoText(), QStringLiteral("Fix Out-of-Gamut Color"));
    const qv::model::Swatch* fixed = data()->swatch(data()->appearanceOf(frame).fill.swatch);
    // The correction is written back as RGB, the mode the colour was chosen in, and not as the
    // CMYK it was checked against.
    EXPECT_EQ(fixed->color.space, ColorSpace::rgb);
    EXPECT_NE(fixed->color, green);
    // The corrected colour is checked again, and the warning goes because it now fits.
    EXPECT_TRUE(warning->isHidden());
}
