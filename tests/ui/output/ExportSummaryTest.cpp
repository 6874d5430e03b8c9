// The Export PDF dialog's Summary page: one line a setting, then the warnings the export would give.

#include "OutputFixture.h"

#include "ui/output/pdf/ExportPdfDialog.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>

namespace qv::test {
namespace {

using ui::ExportPdfDialog;

// Compares the summary text of the Export PDF dialog line by line with what given options should
// produce. Each test sets options or controls on one shared dialog member and reads the text
// through summaryText(), which works without the Summary page being open. The order of the lines
// matters, as the tests address them by index: fifteen settings, then, when there are warnings, a
// blank line, a heading and the warnings.
class ExportSummaryTest : public OutputTest
{
protected:
    // The base class is built before the dialog member, so the context and the document are ready
    // for it. Setting plain options afterwards replaces those of the preset the dialog started
    // with, which gives the tests a known starting point.
    ExportSummaryTest()
        : dialog(context(), threePageDocument())
    {
        dialog.setOptions(io::PdfExportOptions());
    }
    // The text is fetched anew on each call. split keeps empty parts, so the blank line before the
    // warnings counts as an entry and the indexes match the lines.
    QStringList lines() const { return dialog.summaryText().split(QLatin1Char('\n')); }

    ExportPdfDialog dialog;
};

TEST_F(ExportSummaryTest, EverySettingHasItsLine)
{
    // The whole list is compared, so an added, missing or moved line fails, as would a warning for
    // the default options.
    const QStringList expected = {
        // Options set from outside leave the preset shown as it was.
        "Preset: [High Quality Print]",
        "Pages: All",
        "Standard: None",
        "Compatibility: Acrobat 7 (PDF 1.6)",
        "Color images: 300 ppi for images above 450 ppi, JPEG - Maximum quality",
        "Grayscale images: 300 ppi for images above 450 ppi, JPEG - Maximum quality",
        "Monochrome images: 1200 ppi for images above 1800 ppi, ZIP (lossless)",
        "Marks: None",
        "Bleed: the document's",
        "Slug: No",
        "Color conversion: No Color Conversion",
        "Destination: Document CMYK",
        "Profiles: Include Tagged Source Profiles",
        "Spot colors to process: No",
        "Bookmarks: No, hyperlinks: No",
    };
    // Without warnings the bookmarks line is the last.
    EXPECT_EQ(lines(), expected);

    io::PdfExportOptions o;
    o.spreads = true;
    o.monoImages.downsample = false;
    o.marks.crop = true;
    o.marks.registration = true;
    o.useDocumentBleed = false;
    // 3 * 72 / 25.4 is 3 mm in points, about 8.5, which the summary turns back into "3 mm" for
    // each side.
    o.bleed = { 3 * 72 / 25.4, 3 * 72 / 25.4, 3 * 72 / 25.4, 3 * 72 / 25.4 };
    dialog.setOptions(o);
    const QStringList changed = lines();
    EXPECT_EQ(changed[1], "Pages: All (spreads)");
    // Switching off downsampling removes the resolutions from the line but not the compression,
    // which still applies.
    EXPECT_EQ(changed[6], "Monochrome images: not downsampled, ZIP (lossless)");
    EXPECT_EQ(changed[7], "Marks: Crop marks, Registration marks");
    EXPECT_EQ(changed[8], "Bleed: 3 mm / 3 mm / 3 mm / 3 mm");
}

TEST_F(ExportSummaryTest, TheWarningsComeLastEachOnce)
{
    io::PdfExportOptions o;
    o.pageRange = QStringLiteral("99");
    dialog.setOptions(o);
    const QStringList withRange = lines();
    // Fifteen settings, a blank line, the heading and one warning make 18. The ASSERT protects the
    // indexing that follows.
    ASSERT_GE(withRange.size(), 18);
    EXPECT_EQ(withRange[1], "Pages: 99");
    EXPECT_EQ(withRange[15], QString());
    EXPECT_EQ(withRange[16], "Warnings:");
    // The problem line and the export's own list both say it: the summary says it once.
    EXPECT_EQ(withRange.mid(17), QStringList { "  - \"99\" does not name a page of this document." });

    // The range is cleared so that its warning does not mix with the one for hyperlinks.
    o.pageRange.clear();
    o.standard = io::PdfStandard::PdfX4;
    o.hyperlinks = true;
    dialog.setOptions(o);
    // contains leaves room for other PDF/X warnings and does not fix the place of this one.
    EXPECT_TRUE(lines().contains(QStringLiteral("  - PDF/X-4 does not allow hyperlinks: they will be left out.")))
        << dialog.summaryText().toStdString();
}

TEST_F(ExportSummaryTest, ThePageShowsTheSummaryOfTheSettingsShown)
{
    auto* pages = dialog.findChild<QListWidget*>(QStringLiteral("pdf.pages"));
    auto* summary = dialog.findChild<QPlainTextEdit*>(QStringLiteral("pdf.summary"));
    // The page is still empty here, since its text is filled in when the page is chosen and not
    // while the dialog is built.
    EXPECT_TRUE(summary->toPlainText().isEmpty());
    // The change is made before the page is opened, so the text has to come from the current
    // controls and not from the options set in the constructor.
    dialog.findChild<QCheckBox*>(QStringLiteral("pdf.spreads"))->setChecked(true);
    // Summary is the last page in the list, so its row is taken from the count and not written as
    // a number.
    pages->setCurrentRow(pages->count() - 1);
    EXPECT_EQ(summary->toPlainText(), dialog.summaryText());
    EXPECT_TRUE(summary->toPlainText().contains(QStringLiteral("Pages: All (spreads)")));
    EXPECT_TRUE(summary->isReadOnly());
}

} // namespace
} // namespace qv::test
