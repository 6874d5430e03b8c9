// The image road of the Export command: which names export what, the Export Images dialog in each
// format and what it refuses, and the images the export writes beside the chosen name.

#include "OutputFixture.h"

#include "io/image/ImageFormat.h"
#include "services/settings/AppPaths.h"
#include "ui/output/images/ExportImagesDialog.h"
#include "ui/output/registry/OutputRegistrations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>

namespace qv::test {
namespace {

using ui::ExportImagesDialog;

// Tests the image side of the export command at two levels. Some tests build ExportImagesDialog
// directly on a document, set its controls by object name and read back options() and the problem
// line. Others run the whole command through shell->openDialog with scripted answers and then look
// at the files on disk. For those, fileAnswers and modalAnswer must be set before openDialog, and
// waitForJobs must run before a file is checked, because the export runs as a job.
class ExportImagesTest : public OutputTest
{
protected:
    // The fixture's own constructor has already run here, so shell can be dereferenced. Without
    // this registration openDialog would have no "export" entry from these dialogs to open.
    ExportImagesTest() { ui::registerOutputDialogs(*shell, context()); }

    /// The problem line as the user reads it; empty while hidden.
    static QString problemOf(QWidget* dialog)
    {
        // isHidden asks whether the label itself was hidden, while isVisible would also be false
        // when the dialog around it was not shown. Most tests here never show the dialog, so
        // isVisible would make each problem look absent.
        auto* label = control<QLabel>(dialog, "img.problem");
        return label && !label->isHidden() ? label->text() : QString();
    }
    /// Accepts every Export Images dialog unchanged and records its title and format items.
    void acceptImagesDialog()
    {
        // The answer stays installed for later exports in the same test, so titles grows by one
        // for each images dialog that opens. It captures this, which outlives the dialogs.
        shell->modalAnswer = [this](QDialog* dialog) {
            if (auto* images = qobject_cast<ExportImagesDialog*>(dialog)) {
                titles.append(images->windowTitle());
                return int(QDialog::Accepted);
            }
            // The PDF dialog is accepted too, so that a name which is not an image name can run
            // through to a written file. Other dialogs, such as a report, are turned down.
            return int(dialog->objectName() == QLatin1String("exportPdfDialog") ? QDialog::Accepted : QDialog::Rejected);
        };
    }

    QStringList titles;
};

// Kind 0 covers both a PDF name and a name whose suffix is unknown or absent, so PDF is what
// remains when no image format matches. The kinds 1, 2 and 3 for PNG, JPEG and TIFF are one higher
// than the format numbers 0, 1 and 2 that the dialog's constructor takes.
TEST_F(ExportImagesTest, TheSuffixDecidesWhatIsExported)
{
    // The mixed case shows that letter case does not matter. In "folder.png/e" the dot belongs to
    // the folder, so the file "e" has no suffix and gives 0.
    const QList<std::pair<QString, int>> cases = {
        { QStringLiteral("Page.PNG"), 1 },
        { QStringLiteral("/a/a.jpeg"), 2 },
        { QStringLiteral("x.JPG"), 2 },
        { QStringLiteral("b.TIF"), 3 },
        { QStringLiteral("b.tiff"), 3 },
        { QStringLiteral("c.pdf"), 0 },
        { QStringLiteral("no suffix"), 0 },
        { QStringLiteral("e.gif"), 0 },
        { QStringLiteral("folder.png/e"), 0 },
    };
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(ui::exportKindOf(name), kind) << name.toStdString();
    EXPECT_EQ(ui::exportFileFilter(), "Adobe PDF (*.pdf);;PNG (*.png);;JPEG (*.jpg *.jpeg);;TIFF (*.tif *.tiff)");
}

TEST_F(ExportImagesTest, EachFormatOffersItsOwnControls)
{
    services::OpenDocument* document = threePageDocument();
    struct Case
    {
        int format;
        const char* title;
        bool cmyk;
        bool quality;
        bool transparent;
    };
    for (const Case& c : { Case { 0, "Export PNG", false, false, true }, Case { 1, "Export JPEG", true, true, false },
             Case { 2, "Export TIFF", true, false, false } }) {
        SCOPED_TRACE(c.title);
        ExportImagesDialog dialog(context(), document, c.format);
        // The dialog has to be shown first, as isVisible is false for a child of a hidden window
        // and the checks on quality and transparency below would then say nothing about the
        // format.
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QString::fromLatin1(c.title));
        auto* space = control<QComboBox>(&dialog, "img.colorSpace");
        // findData gives -1 for a missing entry, so this tests that CMYK is absent from the PNG
        // list, not merely disabled there.
        EXPECT_EQ(space->findData(int(io::RasterColorSpace::Cmyk)) >= 0, c.cmyk);
        EXPECT_EQ(control<QSpinBox>(&dialog, "img.jpegQuality")->isVisible(), c.quality);
        EXPECT_EQ(control<QCheckBox>(&dialog, "img.transparentBackground")->isVisible(), c.transparent);
        EXPECT_EQ(int(dialog.options().format), c.format);
    }

    // The defaults come through unchanged; a transparent box left checked never reaches a JPEG.
    ExportImagesDialog jpeg(context(), document, 1);
    // A box can be checked in code while it is out of sight, so options() has to decide by format
    // as well as by the state of the box.
    control<QCheckBox>(&jpeg, "img.transparentBackground")->setChecked(true);
    const io::RasterExportOptions o = jpeg.options();
    EXPECT_EQ(o.resolution, 150);
    EXPECT_EQ(o.colorSpace, io::RasterColorSpace::Rgb);
    EXPECT_EQ(o.jpegQuality, 90);
    EXPECT_TRUE(o.antialiasing);
    EXPECT_FALSE(o.transparentBackground);
    EXPECT_FALSE(o.includeBleed);
    EXPECT_TRUE(o.embedProfile);
    // Accepted unchanged, this template turns cover.jpg into cover_1.jpg, cover_2.jpg and
    // cover_3.jpg for a document of three pages, as the export test further down shows.
    EXPECT_EQ(o.fileNameTemplate, "<name>_<page>");
}

TEST_F(ExportImagesTest, TheProblemLineBlocksExportUntilMended)
{
    services::OpenDocument* document = threePageDocument();
    ExportImagesDialog dialog(context(), document, 0);
    // Transparency is allowed as long as the format is PNG and the colour space RGB, so this step
    // alone must raise no problem. The switch to gray below is what breaks the pair.
    control<QCheckBox>(&dialog, "img.transparentBackground")->setChecked(true);
    EXPECT_EQ(problemOf(&dialog), QString());
    auto* space = control<QComboBox>(&dialog, "img.colorSpace");
    space->setCurrentIndex(space->findData(int(io::RasterColorSpace::Gray)));
    EXPECT_EQ(problemOf(&dialog), "A transparent background needs PNG in RGB.");
    // accept() is called directly, past any button, so the dialog itself has to refuse. A refused
    // accept leaves result() at its starting value, which is Rejected.
    dialog.accept();
    EXPECT_NE(dialog.result(), int(QDialog::Accepted));
    // Going back to RGB must clear the line at once, which shows that the problem is worked out
    // again on each change and not kept from the failed accept.
    space->setCurrentIndex(space->findData(int(io::RasterColorSpace::Rgb)));
    EXPECT_EQ(problemOf(&dialog), QString());

    control<QLineEdit>(&dialog, "img.pageRange")->setText(QStringLiteral("7"));
    EXPECT_EQ(problemOf(&dialog), "\"7\" does not name a page of this document.");
}

TEST_F(ExportImagesTest, TheResolutionFieldTakesEveryResolutionTheExportTakes)
{
    services::OpenDocument* document = threePageDocument();
    ExportImagesDialog dialog(context(), document, 0);
    auto* resolution = control<QDoubleSpinBox>(&dialog, "img.resolution");
    // QDoubleSpinBox clamps to its range and rounds to its decimals, so exact equality at both
    // ends and in between shows that neither cuts a resolution the export accepts.
    for (const double ppi : { io::kMinImageExportResolution, 4800.0, io::kMaxImageExportResolution }) {
        resolution->setValue(ppi);
        EXPECT_EQ(dialog.options().resolution, ppi);
    }
    // A value one past the maximum is clamped by the field, so the options stay valid. An empty
    // string from validateRasterExportOptions means that nothing was refused.
    resolution->setValue(io::kMaxImageExportResolution + 1);
    EXPECT_EQ(io::validateRasterExportOptions(dialog.options()), QString()) << "nothing past what the export takes";
}

TEST_F(ExportImagesTest, APageTooLargeForOneImageIsRefusedBeforeTheExport)
{
    // A2 at 2400 ppi is 39 685 x 56 126 pixels, far past what the export renders into one image.
    services::NewDocumentSpec spec;
    // The custom preset goes with a size of its own, so the page gets the measurements below and
    // not those of a named format.
    spec.presetId = services::NewDocumentSpec::kCustomPreset;
    // The size is in points, 72 to the inch: 1190.55 / 72 * 2400 gives 39685 pixels and 1683.78 /
    // 72 * 2400 gives 56126. Their product is about 2.2 billion, which is over the 600 million
    // limit and also more than a signed 32-bit integer can hold.
    spec.size = QSizeF(1190.55, 1683.78);
    services::OpenDocument* document = nullptr;
    // An ASSERT is used because document stays null if this fails, and the dialog below needs a
    // real one.
    ASSERT_TRUE(session()->newDocument(spec, &document).ok);
    ExportImagesDialog dialog(context(), document, 2);
    control<QDoubleSpinBox>(&dialog, "img.resolution")->setValue(2400);
    EXPECT_EQ(problemOf(&dialog),
        "Page 1 would be 39685 x 56126 pixels, more than the 600000000 pixels an image may have; lower the resolution.");
    // At 300 ppi the same page is about 4961 x 7016 pixels, some 35 million, well within the
    // limit, so the problem must go away.
    control<QDoubleSpinBox>(&dialog, "img.resolution")->setValue(300);
    EXPECT_EQ(problemOf(&dialog), QString());
}

// "gif" gives kind 0, so the command takes the PDF road. The suffix ".pdf" is added after the name
// and does not replace ".gif", so the user sees that the file is not a GIF.
TEST_F(ExportImagesTest, ANameOfAnotherFormatExportsAPdfThatSaysSo)
{
    threePageDocument();
    acceptImagesDialog();
    shell->fileAnswers = { scratch(QStringLiteral("x.gif")) };
    shell->openDialog(QStringLiteral("export"));
    waitForJobs();
    EXPECT_EQ(shell->fileRequests.constFirst().filter, ui::exportFileFilter());
    // Comparing the whole list also shows that no images dialog and no warnings report was opened.
    EXPECT_EQ(shell->modalDialogs, QStringList { QStringLiteral("exportPdfDialog") });
    EXPECT_TRUE(QFileInfo::exists(scratch(QStringLiteral("x.gif.pdf"))));
    EXPECT_FALSE(QFileInfo::exists(scratch(QStringLiteral("x.gif"))));
}

TEST_F(ExportImagesTest, CoverJpgWritesAProfiledImageAPageAndAsksBeforeReplacingThem)
{
    threePageDocument();
    const QString folder = scratch(QStringLiteral("out"));
    // The images get a folder of their own, so that the listings below hold nothing but what the
    // export wrote.
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString cover = QDir(folder).filePath(QStringLiteral("cover.jpg"));
    acceptImagesDialog();
    shell->fileAnswers = { cover };
    shell->openDialog(QStringLiteral("export"));
    waitForJobs();
    // The message after an ASSERT is evaluated only when it fails, so constFirst() is not reached
    // on an empty list.
    ASSERT_TRUE(shell->boxes.isEmpty()) << shell->boxes.constFirst().informativeText.toStdString();
    EXPECT_EQ(titles, QStringList { QStringLiteral("Export JPEG") });
    const QStringList written = QDir(folder).entryList(QDir::Files, QDir::Name);
    // The chosen name cover.jpg is not itself written; it supplies the stem and the folder for the
    // numbered files.
    EXPECT_EQ(written, (QStringList { "cover_1.jpg", "cover_2.jpg", "cover_3.jpg" }));
    for (const QString& name : written) {
        const io::ImageProbe probe = io::probeImage(QDir(folder).filePath(name));
        EXPECT_TRUE(probe.ok) << name.toStdString();
        EXPECT_GE(probe.profile.size(), io::kMinProfileBytes) << name.toStdString();
    }
    QString out;
    // An outside reader confirms the embedded profile, so the check does not rest on the program's
    // own probeImage alone.
    EXPECT_EQ(runOracle(QStringLiteral("exiftool"), { QStringLiteral("-ICC_Profile:ColorSpaceData"),
                                                         QDir(folder).filePath(written.constFirst()) },
                  &out),
        0);
    EXPECT_TRUE(out.contains(QStringLiteral("RGB"))) << out.toStdString();
    // The folder is remembered without the file name.
    EXPECT_EQ(services::AppPaths::settings()->value(QStringLiteral("export/dialogFolder")).toString(), folder);

    // The same export again names the three images in one question; declining writes nothing.
    const QDateTime before = QFileInfo(QDir(folder).filePath(written.constFirst())).lastModified();
    shell->fileAnswers = { cover };
    shell->openDialog(QStringLiteral("export"));
    waitForJobs();
    // boxes gathers across the whole test, hence 1 here and 2 after the third export. No answer to
    // "replaceImages" has been set yet, and the export then leaves the files alone.
    ASSERT_EQ(shell->boxes.size(), 1);
    EXPECT_EQ(shell->boxes[0].objectName, "replaceImages");
    EXPECT_EQ(shell->boxes[0].text,
        QStringLiteral("3 images of this export already exist in %1. Replace them?").arg(QDir::toNativeSeparators(folder)));
    EXPECT_EQ(shell->boxes[0].informativeText, "cover_1.jpg\ncover_2.jpg\ncover_3.jpg");
    EXPECT_EQ(QFileInfo(QDir(folder).filePath(written.constFirst())).lastModified(), before);
    EXPECT_FALSE(jobs()->isBusy());

    // With 0 as the answer the export goes ahead. The question is still asked again, since an
    // earlier answer is not carried over.
    shell->askAnswers.insert(QStringLiteral("replaceImages"), 0);
    shell->fileAnswers = { cover };
    shell->openDialog(QStringLiteral("export"));
    waitForJobs();
    EXPECT_EQ(shell->boxes.size(), 2);
    // The same three names must remain: replacing overwrites the files and does not add numbered
    // copies.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), written);
    EXPECT_EQ(shell->hints.constLast(), QStringLiteral("Images exported to %1").arg(QDir::toNativeSeparators(folder)));
}

} // namespace
} // namespace qv::test
