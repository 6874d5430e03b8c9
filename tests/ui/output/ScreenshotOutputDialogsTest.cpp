// The Export Images, Package and Print dialogs as they show on screen, the Print dialog with the
// preview of a sheet that carries crop marks and its bleed.

#include "OutputFixture.h"

#include "Screenshot.h"

#include "model/geometry/ObjectFactory.h"
#include "ui/output/images/ExportImagesDialog.h"
#include "ui/output/package/PackageDialog.h"
#include "ui/output/print/PrintDialog.h"
#include "ui/widgets/theme/ColorRole.h"
#include "ui/widgets/theme/Theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalSpy>

namespace qv::test {
namespace {

/// Longest the test waits for the preview render, milliseconds; never reached when it arrives.
constexpr int kShotPreviewWaitMs = 30000;

class ScreenshotOutputDialogs : public OutputTest
{
protected:
    /// Shows `dialog` and compares it with the picture `name`.
    static void shoot(QDialog& dialog, const QString& name)
    {
        ASSERT_TRUE(ui::test::showForScreenshot(&dialog));
        const QImage picture = ui::test::grabWindow(&dialog);
        EXPECT_TRUE(ui::test::pixelIs(picture, QPoint(2, 2), ui::Theme::color(ui::ColorRole::Window)));
        EXPECT_TRUE(ui::test::matchesPicture(picture, name));
    }
};

TEST_F(ScreenshotOutputDialogs, ExportImagesAsJpeg)
{
    QV_SCREENSHOT_TEST_ONLY();
    ui::ExportImagesDialog dialog(context(), threePageDocument(), 1);
    shoot(dialog, QStringLiteral("output-export-images-jpeg"));
}

TEST_F(ScreenshotOutputDialogs, PackageSummary)
{
    QV_SCREENSHOT_TEST_ONLY();
    ui::PackageDialog dialog(context(), threePageDocument());
    shoot(dialog, QStringLiteral("output-package-summary"));
}

TEST_F(ScreenshotOutputDialogs, PrintPreviewOfASheetWithCropMarksAndBleed)
{
    QV_SCREENSHOT_TEST_ONLY();
    const PrinterSourceScope none { ui::output::PrinterSource() };
    services::NewDocumentSpec spec;
    spec.pages = 2;
    spec.facingPages = false;
    spec.bleed = core::Sides { 9, 9, 9, 9 };
    services::OpenDocument* document = nullptr;
    ASSERT_TRUE(session()->newDocument(spec, &document).ok);
    // A tinted box running into the bleed at the top left, and text on the page.
    model::PageObject box = model::makeRectObject(model::ObjectKind::shape, QRectF(-9, -9, 300, 200));
    const QList<model::Swatch>& swatches = document->document()->data()->swatches;
    box.props.fill = model::Paint { swatches.size() > 5 ? swatches.at(5).id : model::kBlackSwatch, 60, 0, 0, { 0.5, 0.5 } };
    DocumentBuilder builder(*document->document());
    builder.addObject(box);
    builder.addTextFrame(QStringLiteral("A sheet with crop marks and its bleed"), QRectF(72, 300, 400, 100));
    QString error;
    ASSERT_TRUE(ui::output::checkOutputPreconditions(document, nullptr, &error)) << error.toStdString();

    ui::PrintDialog dialog(context(), document);
    // The document's paper leaves room around the sheet for its bleed and the marks.
    auto* paper = dialog.findChild<QComboBox*>(QStringLiteral("print.paper"));
    paper->setCurrentIndex(paper->findData(int(io::PrintPaper::DocumentSize)));
    dialog.findChild<QCheckBox*>(QStringLiteral("print.cropMarks"))->setChecked(true);
    dialog.findChild<QCheckBox*>(QStringLiteral("print.printBleed"))->setChecked(true);
    QSignalSpy ready(&dialog, &ui::PrintDialog::previewReady);
    dialog.refreshPreview();
    ASSERT_TRUE(ready.wait(kShotPreviewWaitMs));
    shoot(dialog, QStringLiteral("output-print-preview-marks"));
}

} // namespace
} // namespace qv::test
