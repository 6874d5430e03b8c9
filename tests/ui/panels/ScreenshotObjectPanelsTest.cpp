// The object panels as a designer sees them, in the dark look over a real selection: the Stroke
// panel's glyphs (the checked ones in accent), the Align panel's icons and the Transform panel's
// reference-point picker.

#include "ObjectPanelsFixture.h"
#include "Screenshot.h"

#include "model/geometry/ObjectFactory.h"
#include "ui/panels/object/AlignPanel.h"
#include "ui/panels/object/StrokePanel.h"
#include "ui/panels/object/TransformPanel.h"
#include "ui/panels/object/TransformRefProxy.h"
#include "ui/widgets/theme/Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

using namespace qv::ui;
using namespace qv::ui::test;
using qv::core::Id;

namespace {

/// A dock's room for a panel.
constexpr int kDockWidth = 300;
constexpr int kDockHeight = 540;

/// A window holding the panels side by side, as docks show them.
class ObjectPanelsWindow : public QWidget
{
public:
    explicit ObjectPanelsWindow(const QList<PanelBase*>& panels)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(1);
        for (PanelBase* panel : panels) {
            panel->widget()->setFixedSize(kDockWidth, kDockHeight);
            layout->addWidget(panel->widget(), 0, Qt::AlignTop);
        }
        setFixedSize(int(panels.size()) * (kDockWidth + 1) - 1, kDockHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Theme::color(ColorRole::Border)); }
};

using ScreenshotObjectPanels = PanelsTest;

} // namespace

TEST_F(ScreenshotObjectPanels, StrokeGlyphsAlignIconsAndTheReferencePicker)
{
    QV_SCREENSHOT_TEST_ONLY();
    const LookScope look(false);
    qv::services::OpenDocument* open = newDocument();
    DocumentBuilder builder(*open->document());
    const Id box = builder.addRect(QRectF(40, 40, 120, 80));
    const Id line = builder.addObject(qv::model::makeLineObject(QPointF(40, 200), QPointF(200, 240)));
    const Id other = builder.addRect(QRectF(220, 60, 60, 60));
    qv::model::ObjectProps props;
    props.strokeWeight = 2;
    props.cap = qv::model::CapStyle::round;
    props.join = qv::model::JoinStyle::bevel;
    props.strokeAlign = qv::model::StrokeAlign::inside;
    props.strokeType = qv::model::StrokeType::dashed;
    props.dash = QList<double> { 6, 3 };
    props.endArrow = qv::model::ArrowHead::triangle;
    ASSERT_TRUE(open->document()->applyObjectProps({ box, line, other }, props));
    open->selection()->setObjects({ box, line, other });

    StrokePanel stroke;
    AlignPanel align;
    TransformPanel transform;
    for (PanelBase* panel : { static_cast<PanelBase*>(&stroke), static_cast<PanelBase*>(&align),
             static_cast<PanelBase*>(&transform) })
        panel->attach(context);
    ObjectPanelsWindow window({ &stroke, &align, &transform });
    ASSERT_TRUE(showForScreenshot(&window));
    const QImage picture = grabWindow(&window);
    EXPECT_TRUE(matchesPicture(picture, QStringLiteral("panels-object-dark")));

    // The checked round cap is drawn in the accent colour.
    auto* round = stroke.widget()->findChild<QToolButton*>(QStringLiteral("strokeCapRound"));
    ASSERT_TRUE(round && round->isChecked());
    const QImage glyph = round->grab().toImage();
    bool accent = false;
    for (int y = 0; y < glyph.height() && !accent; ++y) {
        for (int x = 0; x < glyph.width() && !accent; ++x)
            accent = pixelIs(glyph, { x, y }, Theme::color(ColorRole::Accent), 24);
    }
    EXPECT_TRUE(accent);
}
