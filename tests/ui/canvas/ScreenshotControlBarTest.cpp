// The control bar and the canvas dialogs on the X server in both looks, against committed
// pictures: the object page over one selected frame and over one with values of three digits and
// negative ones, the text page over a selected word, and every dialog as it first opens.

#include "CanvasFrameFixture.h"
#include "DialogAnswers.h"

#include "DocumentBuilder.h"
#include "Screenshot.h"
#include "UiTestSupport.h"

#include "model/CharProps.h"
#include "services/settings/Preferences.h"
#include "ui/canvas/commands/TransformCommands.h"
#include "ui/canvas/dialogs/CanvasDialogs.h"
#include "ui/canvas/frame/ControlBar.h"
#include "ui/canvas/objtools/NewObjectSize.h"
#include "ui/canvas/objtools/PolygonSettings.h"
#include "ui/canvas/text/TextEditor.h"

#include <QAction>
#include <QLineEdit>

namespace qv::ui::test {
namespace {

/// Width of the bar in its pictures: the object page fits with room to spare.
constexpr int kBarShotWidth = 1100;

class ScreenshotControlBar : public CanvasFrameTest
{
protected:
    /// A document with a frame and a text frame, the view showing it, and the alignment
    /// commands present and enabled.
    void setUpDocument()
    {
        attach();
        document = newDocument(1, QSizeF(300, 200))->document();
        session->preferences()->setHorizontalUnits(core::Unit::mm);
        session->preferences()->setVerticalUnits(core::Unit::mm);
        DocumentBuilder builder(*document);
        frame = builder.addRect(QRectF(20, 30, 120, 60));
        textFrame = builder.addTextFrame(QStringLiteral("Hello"), QRectF(20, 100, 200, 60));
        auto* table = new QObject(view());
        table->setObjectName(QStringLiteral("canvasActions"));
        for (const char* id : { "canvas.alignLeft", "canvas.alignCenter", "canvas.alignRight", "canvas.justify" }) {
            auto* action = new QAction(QString::fromLatin1(id).mid(7), table);
            action->setObjectName(QString::fromLatin1(id));
        }
    }

    model::Document* document = nullptr;
    core::Id frame = core::kNoId;
    core::Id textFrame = core::kNoId;
};

TEST_F(ScreenshotControlBar, ObjectAndTextPagesInBothLooks)
{
    QV_SCREENSHOT_TEST_ONLY();
    setUpDocument();
    for (const bool light : { false, true }) {
        LookScope look(light);
        ControlBarWidget bar(view());
        bar.resize(kBarShotWidth, bar.height());
        view()->selection()->setObjects({ frame });
        ASSERT_EQ(bar.currentPage(), ControlBarPage::object);
        ASSERT_TRUE(showForScreenshot(&bar));
        EXPECT_TRUE(matchesPicture(grabWindow(&bar), QStringLiteral("canvas-control-object-") + (light ? "light" : "dark")));

        TextEditor* editor = TextEditor::of(view());
        const core::Id story = document->data()->object(textFrame)->story;
        ASSERT_TRUE(editor->setTextSelection(story, 0, 5));
        model::CharProps props;
        props.fontFamily = QStringLiteral("DejaVu Sans");
        props.fontStyle = QStringLiteral("Book");
        editor->applyCharacterFormat(props);
        ASSERT_EQ(bar.currentPage(), ControlBarPage::text);
        QCoreApplication::processEvents();
        EXPECT_TRUE(matchesPicture(grabWindow(&bar), QStringLiteral("canvas-control-text-") + (light ? "light" : "dark")));
        view()->selection()->setObjects({});
    }
}

TEST_F(ScreenshotControlBar, ThreeDigitAndNegativeValuesReadWholeInMillimetres)
{
    QV_SCREENSHOT_TEST_ONLY();
    setUpDocument();
    const auto mm = [](double value) { return core::toPoints(value, core::Unit::mm); };
    // A frame left of the zero point, 197.694 mm wide, turned clockwise past a right angle.
    const QPointF centre = view()->rulerOrigin() + QPointF(mm(-233.284), mm(114.508));
    const QSizeF size(mm(197.694), mm(105.125));
    DocumentBuilder builder(*document);
    const core::Id wide = builder.addRect(QRectF(centre - QPointF(size.width(), size.height()) / 2, size));
    ControlBarWidget bar(view());
    bar.resize(kBarShotWidth, bar.height());
    view()->selection()->setObjects({ wide });
    ASSERT_TRUE(commands::rotateBy(view(), 123.457, false));
    ASSERT_EQ(bar.findChild<QLineEdit*>(QStringLiteral("control.x"))->text(), QStringLiteral("-233.284 mm"));
    ASSERT_EQ(bar.findChild<QLineEdit*>(QStringLiteral("control.rotation"))->text(), QStringLiteral("-123.457°"));
    ASSERT_TRUE(showForScreenshot(&bar));
    EXPECT_TRUE(matchesPicture(grabWindow(&bar), QStringLiteral("canvas-control-object-negative-mm")));
}

TEST_F(ScreenshotControlBar, DialogsInBothLooks)
{
    QV_SCREENSHOT_TEST_ONLY();
    setUpDocument();
    view()->selection()->setObjects({ frame });
    model::Guide guide;
    guide.page = view()->selection()->activePage();
    guide.orientation = model::Orientation::vertical;
    guide.position = 72;
    view()->setSelectedGuides({ document->addGuide(guide) });
    const auto runAll = [this] {
        runCreateGuidesDialog(view());
        runGoToPageDialog(view());
        runRulerGuidesDialog(view());
        runStepAndRepeatDialog(view());
        runTransformDialog(view(), TransformDialogKind::move);
        runTransformDialog(view(), TransformDialogKind::rotate);
        objtools::showPolygonSettings(view());
        objtools::newObjectSizeDialog(view(), QStringLiteral("rectangle"));
    };
    for (const bool light : { false, true }) {
        LookScope look(light);
        QStringList pictures;
        DialogAnswers answers([&](QDialog* dialog) {
            dialog->hide();
            // "canvasCreateGuidesDialog" gives "createGuides"; the Transform forms add their title.
            QString name = dialog->objectName().mid(6).chopped(6);
            name[0] = name[0].toLower();
            if (name == QLatin1String("transform"))
                name += QLatin1Char('-') + dialog->windowTitle().toLower();
            ASSERT_TRUE(showForScreenshot(dialog));
            EXPECT_TRUE(matchesPicture(grabWindow(dialog), QStringLiteral("canvas-dialog-") + name + (light ? "-light" : "-dark")));
            pictures.append(name);
            dialog->reject();
        });
        runAll();
        EXPECT_EQ(pictures.size(), 8);
    }
}

} // namespace
} // namespace qv::ui::test
