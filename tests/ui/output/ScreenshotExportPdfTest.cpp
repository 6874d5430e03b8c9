// The Export PDF dialog as it shows on screen: one picture of each of its pages, under the preset a
// designer starts from over a document with a 3 mm bleed, and the problem line of a page range
// that names no page.

#include "OutputFixture.h"

#include "Screenshot.h"

#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "ui/output/pdf/ExportPdfDialog.h"
#include "ui/widgets/theme/ColorRole.h"
#include "ui/widgets/theme/Theme.h"

#include <QLineEdit>
#include <QListWidget>

namespace qv::test {
namespace {

using ui::ExportPdfDialog;

class ScreenshotExportPdf : public OutputTest
{
protected:
    /// Turns `dialog` to the page `key`, shows it and compares it with the picture `name`.
    static void shootPage(ExportPdfDialog& dialog, const QString& key, const QString& name)
    {
        auto* pages = dialog.findChild<QListWidget*>(QStringLiteral("pdf.pages"));
        ASSERT_TRUE(pages);
        for (int row = 0; row < pages->count(); ++row) {
            if (pages->item(row)->data(Qt::UserRole).toString() == key)
                pages->setCurrentRow(row);
        }
        ASSERT_EQ(pages->currentItem()->data(Qt::UserRole).toString(), key);
        ASSERT_TRUE(ui::test::showForScreenshot(&dialog));
        const QImage picture = ui::test::grabWindow(&dialog);
        EXPECT_TRUE(ui::test::pixelIs(picture, QPoint(2, 2), ui::Theme::color(ui::ColorRole::Window)));
        EXPECT_TRUE(ui::test::matchesPicture(picture, name));
    }
};

TEST_F(ScreenshotExportPdf, EveryPage)
{
    QV_SCREENSHOT_TEST_ONLY();
    services::OpenDocument* document = threePageDocument();
    ASSERT_TRUE(document);
    // A designer's usual bleed: the Marks and Bleeds page shows it greyed, as the export takes it.
    model::DocumentSettings settings = document->document()->data()->settings;
    const double bleed = core::toPoints(3, core::Unit::mm);
    settings.bleed = { bleed, bleed, bleed, bleed };
    ASSERT_TRUE(document->document()->setDocumentSettings(settings));
    ExportPdfDialog dialog(context(), document);
    ASSERT_TRUE(dialog.applyPreset(QStringLiteral("[High Quality Print]")));
    const QList<std::pair<QString, QString>> pages = {
        { QStringLiteral("general"), QStringLiteral("output-export-pdf-general") },
        { QStringLiteral("compression"), QStringLiteral("output-export-pdf-compression") },
        { QStringLiteral("marks"), QStringLiteral("output-export-pdf-marks") },
        { QStringLiteral("output"), QStringLiteral("output-export-pdf-output") },
        { QStringLiteral("advanced"), QStringLiteral("output-export-pdf-advanced") },
        { QStringLiteral("summary"), QStringLiteral("output-export-pdf-summary") },
    };
    for (const auto& [key, name] : pages)
        shootPage(dialog, key, name);
}

TEST_F(ScreenshotExportPdf, PdfXWithAPageRangeThatNamesNoPage)
{
    QV_SCREENSHOT_TEST_ONLY();
    services::OpenDocument* document = threePageDocument();
    ASSERT_TRUE(document);
    ExportPdfDialog dialog(context(), document);
    ASSERT_TRUE(dialog.applyPreset(QStringLiteral("[PDF/X-4]")));
    auto* range = dialog.findChild<QLineEdit*>(QStringLiteral("pdf.pageRange"));
    ASSERT_TRUE(range);
    range->setText(QStringLiteral("99"));
    shootPage(dialog, QStringLiteral("general"), QStringLiteral("output-export-pdf-pdfx-problem"));
}

} // namespace
} // namespace qv::test
