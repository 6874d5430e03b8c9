// The Export command as the shell opens it: the file asked for, the Export PDF dialog under each
// built-in preset, the export that follows and what it leaves for the next one.

#include "OutputFixture.h"

#include "io/pdf/check/PdfSelfCheck.h"
#include "io/pdf/options/PdfExportOptions.h"
#include "ui/output/pdf/ExportPdfDialog.h"
#include "ui/output/registry/OutputRegistrations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTreeWidget>

namespace qv::test {
namespace {

// Runs the export command from the file question to the finished PDF, with the shell's dialogs
// answered by the test. The order is fixed: fileAnswers and modalAnswer first, then openDialog,
// then waitForJobs before the file or the reports are examined. What an export leaves in the
// preferences is checked as well, since the next dialog starts from it. The shell's record lists
// grow with each export in a test, so a second run either counts on from them or clears them
// first.
class ExportStarterTest : public OutputTest
{
protected:
    ExportStarterTest() { ui::registerOutputDialogs(*shell, context()); }

    /// Accepts the Export PDF dialog with the preset `name` chosen as the user would.
    void acceptWithPreset(const QString& name, bool viewAfter = false)
    {
        // The name and flag are captured by value because the lambda is called later, from
        // openDialog, when the arguments of this function are gone.
        shell->modalAnswer = [this, name, viewAfter](QDialog* dialog) {
            // A dialog other than Export PDF is taken for a report: its rows are kept, because the
            // dialog is not at hand after the answer, and 0 closes it as rejected.
            if (dialog->objectName() != QLatin1String("exportPdfDialog")) {
                reportRows.append(reportRowTexts(dialog));
                return 0;
            }
            auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("pdf.preset"));
            EXPECT_TRUE(combo);
            // EXPECT records the failure but goes on, so this return keeps the null pointer from
            // being used.
            if (!combo)
                return int(QDialog::Rejected);
            combo->setCurrentIndex(combo->findText(name));
            // setCurrentIndex does not emit activated, so it is emitted here for the dialog to
            // apply the preset as it does on a user's choice.
            Q_EMIT combo->activated(combo->currentIndex());
            if (auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("pdf.viewAfter")))
                box->setChecked(viewAfter);
            return int(QDialog::Accepted);
        };
    }
    /// The second column of a report's rows.
    static QStringList reportRowTexts(QDialog* dialog)
    {
        QStringList texts;
        // A report may hold several lists under the same object name, so the rows of all of them
        // are joined. Child rows are not read, just the top level.
        for (auto* list : dialog->findChildren<QTreeWidget*>(QStringLiteral("reportRows"))) {
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                texts << list->topLevelItem(i)->text(1);
        }
        return texts;
    }

    QStringList reportRows;
};

TEST_F(ExportStarterTest, EachBuiltInPresetExportsAFileQpdfAccepts)
{
    services::OpenDocument* document = threePageDocument();
    ASSERT_TRUE(document);
    for (const io::PdfPreset& preset : io::builtinPdfPresets()) {
        SCOPED_TRACE(preset.name.toStdString());
        // The count of earlier file requests numbers the files: preset-0.pdf for the first,
        // preset-1.pdf for the next. Each export thus gets a new name and no question about
        // replacing a file comes up.
        const QString pdf = scratch(QStringLiteral("preset-%1.pdf").arg(int(shell->fileRequests.size())));
        shell->fileAnswers = { pdf };
        // The answer holds one preset name, so it has to be installed again for each round.
        acceptWithPreset(preset.name);
        shell->openDialog(QStringLiteral("export"));
        waitForJobs();
        ASSERT_TRUE(shell->boxes.isEmpty()) << shell->boxes.constFirst().informativeText.toStdString();
        QString out;
        // qpdf returns 0 when its check finds neither errors nor warnings, so a file with mere
        // warnings fails here too.
        EXPECT_EQ(runOracle(QStringLiteral("qpdf"), { QStringLiteral("--check"), pdf }, &out), 0) << out.toStdString();
        // qpdf checks the structure of the file, not its PDF/X conformance, so the X-4 preset is
        // also put through the program's own checker.
        if (preset.options.standard == io::PdfStandard::PdfX4) {
            QFile file(pdf);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const io::PdfCheckResult check = io::checkPdf(file.readAll(), io::PdfStandard::PdfX4);
            EXPECT_EQ(check.pageCount, 3);
            EXPECT_TRUE(check.issues.isEmpty()) << check.issues.join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_EQ(prefs()->value(QStringLiteral("export/lastPdfPreset"), QVariant()).toString(), preset.name);
    }
    // One modal dialog for each preset means that no export raised a warnings report. Such a
    // dialog would be accepted silently by the answer above and is noticed here.
    EXPECT_EQ(shell->modalDialogs.size(), io::builtinPdfPresets().size());
}

TEST_F(ExportStarterTest, TheFileDialogOffersTheDocumentAsAPdfAndViewAfterIsRemembered)
{
    services::OpenDocument* document = threePageDocument();
    const QString stem = scratch(QStringLiteral("Brochure"));
    shell->fileAnswers = { stem };
    acceptWithPreset(QStringLiteral("[Smallest File Size]"), true);
    shell->openDialog(QStringLiteral("export"));
    waitForJobs();
    // ASSERT stops the test before an empty list is indexed below.
    ASSERT_EQ(shell->fileRequests.size(), 1);
    EXPECT_EQ(shell->fileRequests[0].id, "export");
    // The directory of the request carries the proposed file name as well as the folder, which is
    // why it ends in the document's name and ".pdf".
    EXPECT_TRUE(shell->fileRequests[0].directory.endsWith(document->displayName() + QStringLiteral(".pdf")))
        << shell->fileRequests[0].directory.toStdString();
    // A name without a suffix is written as a PDF, opened afterwards as asked.
    const QString pdf = stem + QStringLiteral(".pdf");
    EXPECT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(shell->openedUrls, QList<QUrl> { QUrl::fromLocalFile(pdf) });
    EXPECT_TRUE(prefs()->value(QStringLiteral("export/viewAfter"), false).toBool());

    // The next dialog starts in the folder of this export, from its preset, view-after checked.
    shell->modalAnswer = [](QDialog* dialog) {
        auto* exportDialog = qobject_cast<ui::ExportPdfDialog*>(dialog);
        EXPECT_TRUE(exportDialog);
        if (exportDialog) {
            EXPECT_EQ(exportDialog->selectedPresetName(), "[Smallest File Size]");
            EXPECT_TRUE(exportDialog->viewAfter());
        }
        return int(QDialog::Rejected);
    };
    shell->fileAnswers = { scratch(QStringLiteral("second.pdf")) };
    shell->openDialog(QStringLiteral("export"));
    ASSERT_EQ(shell->fileRequests.size(), 2);
    // absolutePath drops the file name, so just the two folders are compared.
    EXPECT_EQ(QFileInfo(shell->fileRequests[1].directory).absolutePath(), QFileInfo(pdf).absolutePath());
    // No waitForJobs is needed before this: the rejected dialog must leave no file and no running
    // job.
    EXPECT_FALSE(QFileInfo::exists(scratch(QStringLiteral("second.pdf"))));
    EXPECT_FALSE(jobs()->isBusy());
}

TEST_F(ExportStarterTest, PdfXLeavesTheHyperlinksOutAndSaysSoEvenWithTheirBoxOff)
{
    services::OpenDocument* document = threePageDocument();
    // The link gives the export something to leave out; without one in the document there would be
    // nothing to report.
    ASSERT_TRUE(document->document()->setHyperlink(story, 0, 8, QStringLiteral("https://example.org/")));
    shell->fileAnswers = { scratch(QStringLiteral("x4.pdf")) };
    acceptWithPreset(QStringLiteral("[PDF/X-4]"));
    shell->openDialog(QStringLiteral("export"));
    waitForJobs();
    const QStringList expected = { QStringLiteral("outputWarningsDialog") };
    // The first entry is the Export PDF dialog itself, so mid(1) leaves what came after the
    // export.
    EXPECT_EQ(shell->modalDialogs.mid(1), expected);
    // Exactly one row may mention the links, so a repeated warning fails as well as a missing one.
    EXPECT_TRUE(reportRows.filter(QStringLiteral("hyperlinks were left out")).size() == 1) << reportRows.join('\n').toStdString();

    // Without a standard the box decides, and off means no link and no word about it.
    reportRows.clear();
    shell->modalDialogs.clear();
    shell->fileAnswers = { scratch(QStringLiteral("plain.pdf")) };
    acceptWithPreset(QStringLiteral("[High Quality Print]"));
    shell->openDialog(QStringLiteral("export"));
    waitForJobs();
    EXPECT_EQ(shell->modalDialogs, QStringList { QStringLiteral("exportPdfDialog") });
    EXPECT_TRUE(reportRows.isEmpty());
}

// The fixture opens no document by itself, so the command has to stop with a hint before it asks
// for a file name.
TEST_F(ExportStarterTest, WithoutADocumentTheCommandSaysSo)
{
    shell->openDialog(QStringLiteral("export"));
    EXPECT_EQ(shell->hints, QStringList { QStringLiteral("Open a document first") });
    EXPECT_TRUE(shell->fileRequests.isEmpty());
    EXPECT_TRUE(shell->modalDialogs.isEmpty());
}

} // namespace
} // namespace qv::test
