// The Package command: the report the dialog shows of a document, the options it hands over, the
// folder name it picks beside earlier packages and the package the job then makes.

#include "OutputFixture.h"

#include "io/placing/ImagePlacement.h"
#include "services/EventWait.h"
#include "services/links/LinkService.h"
#include "services/settings/AppPaths.h"
#include "ui/output/package/PackageDialog.h"
#include "ui/output/package/PackageStarter.h"
#include "ui/output/registry/OutputRegistrations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QSettings>
#include <QTreeWidget>

namespace qv::test {
namespace {

using ui::PackageDialog;

/// Longest a test waits for the link checks, milliseconds; never reached when they end.
constexpr int kLinkCheckWaitMs = 30000;

// Tests that look only at the report and the options make a PackageDialog directly; the last one
// runs the whole command through the shell. The report reads the document as it stands, so a test
// places its images and settles the link checks before it makes the dialog.
class PackageDialogTest : public OutputTest
{
protected:
    // The base constructor has already made the shell, so it can be dereferenced here.
    // Registration is what lets openDialog("package") find the command.
    PackageDialogTest() { ui::registerOutputDialogs(*shell, context()); }

    /// The first column of every row of a report table.
    static QStringList rowsOf(QWidget* dialog, const char* table, int column = 0)
    {
        // Reads top-level rows only, from column 0 unless the caller names another. A missing
        // table is reported by control() and gives an empty list, because the loop condition tests
        // the pointer first.
        QStringList rows;
        auto* tree = control<QTreeWidget>(dialog, table);
        for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
            rows << tree->topLevelItem(i)->text(column);
        return rows;
    }
    /// Places the image file at `path` in a new frame on the first page.
    void placeImage(services::OpenDocument* document, const QString& path)
    {
        // The probe reads the file, so the image must still exist at this point even when the test
        // wants a missing link later. A failed ASSERT here leaves only this helper, and the
        // calling test goes on.
        const io::ImagePlacementInfo info = io::probeImageForPlacing(path, QString());
        ASSERT_TRUE(info.ok) << info.error.toStdString();
        DocumentBuilder builder(*document->document());
        // The text frame of threePageDocument ends at y = 72 + 200 = 272, so a frame starting at y
        // = 300 lies clear of it.
        const core::Id frame = builder.addRect(QRectF(300, 300, 100, 80), model::ObjectKind::graphicFrame, 0);
        ASSERT_TRUE(document->document()->placeImage(frame, info.link, info.pointSize, info.pixelSize));
    }
    /// A PNG of a few pixels in the scratch folder; its path.
    QString writePng(const QString& name) const
    {
        QImage image(QSize(30, 20), QImage::Format_RGB32);
        // A QImage made from a size has uninitialized pixels, so it is filled before it is saved.
        image.fill(QColor(200, 40, 40));
        const QString path = scratch(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    /// Lets the document's link service check every link now.
    static void checkLinks(services::OpenDocument* document)
    {
        services::LinkService* links = document->linkService();
        // The delay is set to zero before the refresh is requested. The wait then keeps events
        // running until the service reports that it has finished, so a dialog made afterwards sees
        // settled link states.
        links->setRefreshDelay(0);
        links->refresh();
        EXPECT_TRUE(services::waitProcessingEvents(kLinkCheckWaitMs, [links] { return !links->isRefreshing(); }));
    }
};

TEST_F(PackageDialogTest, ThePackageFolderTakesTheFirstFreeName)
{
    const QString parent = scratch(QStringLiteral("jobs"));
    ASSERT_TRUE(QDir().mkpath(parent));
    EXPECT_EQ(ui::output::freePackageFolder(parent, QStringLiteral("Brochure")), QDir(parent).filePath("Brochure Folder"));
    ASSERT_TRUE(QDir(parent).mkdir(QStringLiteral("Brochure Folder")));
    // A plain file, not a folder, takes the second name. It must count as taken too, so with
    // "Brochure Folder" and "Brochure Folder 2" both present the answer is "Brochure Folder 3".
    QFile file(QDir(parent).filePath(QStringLiteral("Brochure Folder 2")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(ui::output::freePackageFolder(parent, QStringLiteral("Brochure")), QDir(parent).filePath("Brochure Folder 3"));
}

TEST_F(PackageDialogTest, WithoutADocumentTheReportIsEmptyAndTheDefaultsComeThrough)
{
    PackageDialog dialog(context(), nullptr);
    EXPECT_EQ(control<QLabel>(&dialog, "package.summary")->text(), "No document is open.");
    for (const char* table : { "package.fonts", "package.links", "package.colors", "package.preflight" })
        EXPECT_TRUE(rowsOf(&dialog, table).isEmpty()) << table;
    const io::PackageOptions o = dialog.options();
    EXPECT_EQ(o.documentName, "Untitled");
    EXPECT_TRUE(o.copyFonts && o.copyLinks && o.writeReport);
    EXPECT_FALSE(o.includePdf);
    // With nothing chosen, the options carry the first built-in preset even though no PDF is to be
    // included.
    EXPECT_EQ(o.pdf.name, ui::output::builtinPresets().constFirst().options.name);
    // The preset combo follows "Include a PDF"; its preset is handed over either way.
    auto* preset = control<QComboBox>(&dialog, "package.pdfPreset");
    EXPECT_FALSE(preset->isEnabled());
    control<QCheckBox>(&dialog, "package.includePdf")->setChecked(true);
    EXPECT_TRUE(preset->isEnabled());
    // PDF/X-4 is chosen while the combo is enabled and the box is then cleared again. The options
    // must still report PdfX4, so a disabled combo keeps its say.
    preset->setCurrentIndex(preset->findText(QStringLiteral("[PDF/X-4]")));
    control<QCheckBox>(&dialog, "package.includePdf")->setChecked(false);
    EXPECT_EQ(dialog.options().pdf.standard, io::PdfStandard::PdfX4);
}

TEST_F(PackageDialogTest, TheSummaryEscapesTheNameAndWarnsOfAMissingLink)
{
    services::OpenDocument* document = threePageDocument();
    // The document's name in the report comes from the file it is saved as. This one holds the
    // three characters that rich text would read as markup.
    ASSERT_TRUE(session()->saveDocumentAs(document, scratch(QStringLiteral("Fish <&> Chips.qvlay"))).ok);
    const QString gone = writePng(QStringLiteral("gone.png"));
    placeImage(document, gone);
    // The order matters: the file exists while it is probed and placed, is removed next, and only
    // then are the links checked. Checking earlier would find the image in place and not report it
    // missing.
    ASSERT_TRUE(QFile::remove(gone));
    checkLinks(document);

    PackageDialog dialog(context(), document);
    const QString summary = control<QLabel>(&dialog, "package.summary")->text();
    EXPECT_TRUE(summary.startsWith(QStringLiteral("<b>Fish &lt;&amp;&gt; Chips</b>, 3 pages<br>"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("<br>Links: 1 link, 1 missing<br>"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("Colors and inks: 4 process inks, 0 spot inks"))) << summary.toStdString();
    // The closing warning follows from the one missing link, so it stands at the very end of the
    // summary.
    EXPECT_TRUE(summary.endsWith(QStringLiteral("<br><br>Missing fonts and links cannot be copied into the package.")))
        << summary.toStdString();
    EXPECT_EQ(rowsOf(&dialog, "package.links"), QStringList { QStringLiteral("gone.png") });
    // Column 3 holds the link's state, while column 0 still names the file that is gone.
    EXPECT_EQ(rowsOf(&dialog, "package.links", 3), QStringList { QStringLiteral("Missing") });
    EXPECT_FALSE(rowsOf(&dialog, "package.fonts").isEmpty());
    // Escaping is for the label alone. The options keep the plain name, since the package's files
    // are named from it.
    EXPECT_EQ(dialog.options().documentName, "Fish <&> Chips");
}

TEST_F(PackageDialogTest, ThePackageHoldsTheLinksTheReportAndAPdfQpdfAccepts)
{
    services::OpenDocument* document = threePageDocument();
    ASSERT_TRUE(session()->saveDocumentAs(document, scratch(QStringLiteral("Brochure.qvlay"))).ok);
    placeImage(document, writePng(QStringLiteral("photo.png")));
    const QString parent = scratch(QStringLiteral("packages"));
    // mkpath makes the parent as well as an earlier package inside it. The job therefore has to
    // choose "Brochure Folder 2", which is checked below.
    ASSERT_TRUE(QDir(parent).mkpath(QStringLiteral("Brochure Folder")));
    // Plays the user: ticks the PDF box and accepts. Another dialog would be rejected, and the
    // casts give both returns the type int.
    shell->modalAnswer = [](QDialog* dialog) {
        if (dialog->objectName() != QLatin1String("packageDialog"))
            return int(QDialog::Rejected);
        dialog->findChild<QCheckBox*>(QStringLiteral("package.includePdf"))->setChecked(true);
        return int(QDialog::Accepted);
    };
    // One answer is queued for the folder question. A further file question would get an empty
    // path and show up in the count of requests.
    shell->fileAnswers = { parent };
    shell->openDialog(QStringLiteral("package"));
    // The package is made by a job, so its files can be looked for only after the queue is idle
    // and the reports have run.
    waitForJobs();
    // The streamed text is evaluated only when the assertion fails, so constFirst() is not called
    // on an empty list.
    ASSERT_TRUE(shell->boxes.isEmpty()) << shell->boxes.constFirst().informativeText.toStdString();
    ASSERT_EQ(shell->fileRequests.size(), 1);
    EXPECT_EQ(shell->fileRequests[0].id, "packageFolder");
    const QDir package(QDir(parent).filePath(QStringLiteral("Brochure Folder 2")));
    ASSERT_TRUE(package.exists());
    EXPECT_TRUE(QFileInfo::exists(package.filePath(QStringLiteral("Links/photo.png"))));
    EXPECT_TRUE(QFileInfo::exists(package.filePath(QStringLiteral("Instructions.txt"))));
    EXPECT_TRUE(QFileInfo::exists(package.filePath(QStringLiteral("Brochure.qvlay"))));
    const QString pdf = package.filePath(QStringLiteral("Brochure.pdf"));
    QString out;
    // qpdf --check exits with 0 only when it finds neither errors nor warnings.
    EXPECT_EQ(runOracle(QStringLiteral("qpdf"), { QStringLiteral("--check"), pdf }, &out), 0) << out.toStdString();
    // The folder remembered for next time is the one the user picked, not the package folder made
    // inside it.
    EXPECT_EQ(services::AppPaths::settings()->value(QStringLiteral("export/dialogFolder")).toString(), parent);
}

} // namespace
} // namespace qv::test
