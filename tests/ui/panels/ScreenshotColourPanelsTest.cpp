// The colour panels on a real X server in the dark look, over a document with colours of every
// kind: the Swatches list and grid, the Color panel (proxy, slider ramps, spectrum), the Gradient
// panel with its ramp, and the colour and tint swatch dialogs.

#include "PanelsFixture.h"
#include "ProfileCatalogWait.h"
#include "Screenshot.h"
#include "UiTestSupport.h"

#include "model/geometry/SwatchFactory.h"
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "ui/panels/base/PanelSelection.h"
#include "ui/panels/colour/ColorPanel.h"
#include "ui/panels/colour/GradientPanel.h"
#include "ui/panels/colour/GradientRamp.h"
#include "ui/panels/colour/SwatchDialogs.h"
#include "ui/panels/colour/SwatchesList.h"
#include "ui/panels/colour/SwatchesPanel.h"
#include "ui/widgets/theme/Theme.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPainter>

using namespace qv::ui;
using namespace qv::ui::test;
using qv::core::ColorSpace;
using qv::core::ColorValue;
using qv::core::Id;

namespace {

/// A panel-coloured window holding the panels side by side, as docks would.
class ColourPanelsWindow : public QWidget
{
protected:
    // The fill shows in the one-pixel gaps that the layout leaves between the panels.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Theme::color(ColorRole::Panel)); }
};

// The scale of the parts depends on the space: the CMYK and RGB callers pass fractions up to 1,
// while the Lab swatch passes 80, 5 and 25. Spaces with three parts leave d at 0.
ColorValue colourOf(ColorSpace space, double a, double b, double c, double d = 0)
{
    ColorValue value;
    value.space = space;
    value.c = { a, b, c, d };
    return value;
}

// Gives each test a document with process, spot, tint and gradient swatches, and one selected
// frame that uses two of them. Ocean is added first because the tint, the last gradient stop and
// the frame's fill all refer to its id.
class ScreenshotColourPanels : public PanelsTest
{
protected:
    void SetUp() override
    {
        open = newDocument();
        // Waits before any panel or dialog is built, so no picture is taken while the catalogue is
        // still loading. A failure here ends SetUp(), and the test body is then not run.
        ASSERT_TRUE(waitForProfileCatalog(*session));
        qv::model::Document& doc = *open->document();
        ocean = doc.addSwatch(qv::model::makeProcessSwatch(QStringLiteral("Ocean"), colourOf(ColorSpace::cmyk, 0.9, 0.3, 0, 0.1)));
        qv::model::Swatch spot = qv::model::makeProcessSwatch(QStringLiteral("Brand Red"), colourOf(ColorSpace::cmyk, 0, 0.95, 0.85, 0));
        // The factory supplies the name and colour; the kind is changed before the swatch is
        // handed to the document.
        spot.kind = qv::model::SwatchKind::spot;
        doc.addSwatch(spot);
        doc.addSwatch(qv::model::makeProcessSwatch(QStringLiteral("Screen Teal"), colourOf(ColorSpace::rgb, 0.1, 0.7, 0.65)));
        doc.addSwatch(qv::model::makeProcessSwatch(QStringLiteral("Lab Sand"), colourOf(ColorSpace::lab, 80, 5, 25)));
        qv::model::Swatch tint;
        tint.kind = qv::model::SwatchKind::tint;
        tint.base = ocean;
        tint.tint = 40;
        doc.addSwatch(tint);
        qv::model::Swatch sunset;
        sunset.name = QStringLiteral("Sunset with a rather long name to elide");
        sunset.kind = qv::model::SwatchKind::gradient;
        sunset.color = ColorValue {};
        qv::model::GradientStop first;
        // The stops mix two sources of colour: the first two carry their own values, while the
        // last names the Ocean swatch. Positions are fractions, 0.6 for the middle and 1 for the
        // end, but the midpoint is given as 35.
        first.color = colourOf(ColorSpace::cmyk, 0, 0.2, 0.9, 0);
        first.midpoint = 35;
        qv::model::GradientStop middle;
        middle.color = colourOf(ColorSpace::cmyk, 0, 0.8, 0.7, 0);
        middle.position = 0.6;
        qv::model::GradientStop last;
        last.swatch = ocean;
        last.position = 1;
        sunset.gradient.stops = { first, middle, last };
        gradient = doc.addSwatch(sunset);

        DocumentBuilder builder(doc);
        frame = builder.addRect(QRectF(0, 0, 100, 60));
        qv::model::ObjectProps props;
        // A Paint is assigned before its members are set, because -> may only be used once the
        // optional holds a value. The same goes for the stroke.
        props.fill = qv::model::Paint();
        props.fill->swatch = ocean;
        props.fill->tint = 80;
        props.stroke = qv::model::Paint();
        props.stroke->swatch = gradient;
        ASSERT_TRUE(doc.applyObjectProps({ frame }, props));
        // Selected last, so panels attached in a test find a frame that already has its tinted
        // fill and gradient stroke.
        open->selection()->setObjects({ frame });
    }

    qv::services::OpenDocument* open = nullptr;
    Id ocean = qv::core::kNoId;
    Id gradient = qv::core::kNoId;
    Id frame = qv::core::kNoId;
};

} // namespace

TEST_F(ScreenshotColourPanels, SwatchesColorAndGradientInTheDarkLook)
{
    QV_SCREENSHOT_TEST_ONLY();
    // False asks for the dark look.
    const LookScope look(false);
    // The Gradient panel edits the stroke, which holds the gradient.
    UiState strokeState;
    setStrokeFocus(&strokeState, true);
    // Only the Gradient panel gets this copy, so the stroke focus stays out of the context the
    // other three share. The state is declared before the panels and therefore outlives them.
    ShellContext strokeContext = context;
    strokeContext.uiState = &strokeState;

    ColourPanelsWindow window;
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // The panels are declared after the window and so are destroyed before it, while the window
    // that became their widgets' parent still exists.
    SwatchesPanel list;
    SwatchesPanel grid;
    ColorPanel colour;
    GradientPanel gradients;
    list.attach(context);
    grid.attach(context);
    colour.attach(context);
    gradients.attach(strokeContext);
    grid.setView(1);
    for (PanelBase* panel : std::initializer_list<PanelBase*> { &list, &grid, &colour, &gradients }) {
        panel->widget()->setFixedSize(250, 380);
        layout->addWidget(panel->widget());
    }
    ASSERT_TRUE(showForScreenshot(&window));
    colour.widget()->update();
    // Stop 1 is the middle one at 0.6, which has a colour of its own and no swatch.
    gradients.ramp()->setSelectedStop(1);
    // Lets the pending repaints run before the window is grabbed.
    QCoreApplication::processEvents();
    const QImage picture = grabWindow(&window);
    EXPECT_TRUE(matchesPicture(picture, QStringLiteral("panels-colour-dark")));
}

TEST_F(ScreenshotColourPanels, SwatchDialogsInTheDarkLook)
{
    QV_SCREENSHOT_TEST_ONLY();
    const LookScope look(false);
    QImage shot;
    // Takes the place of a modal run: it shows the dialog, takes the picture and returns Rejected,
    // which is why the dialog functions below are expected to return false. All three write to the
    // same image, so each picture is compared before the next dialog opens.
    hookScope.hooks().execDialog = [&shot](QDialog* dialog) {
        if (showForScreenshot(dialog))
            shot = grabWindow(dialog);
        return int(QDialog::Rejected);
    };
    const auto data = open->document()->data();
    // The dialog gets a pointer to a swatch it can write to, so it is given a copy and not the one
    // in the document's data.
    qv::model::Swatch teal = *data->swatchByName(QStringLiteral("Screen Teal"));
    ASSERT_FALSE(colorSwatchDialog(nullptr, data, nullptr, &teal, false));
    EXPECT_TRUE(matchesPicture(shot, QStringLiteral("panels-swatch-dialog-dark")));
    qv::model::Swatch tint;
    tint.kind = qv::model::SwatchKind::tint;
    tint.base = ocean;
    tint.tint = 40;
    ASSERT_FALSE(tintSwatchDialog(nullptr, data, nullptr, &tint, true));
    EXPECT_TRUE(matchesPicture(shot, QStringLiteral("panels-tint-dialog-dark")));
    qv::model::Swatch sunset = *data->swatch(gradient);
    ASSERT_FALSE(gradientSwatchDialog(nullptr, data, nullptr, &sunset, false));
    EXPECT_TRUE(matchesPicture(shot, QStringLiteral("panels-gradient-dialog-dark")));
}
