// The Print command: the printers the dialog offers, the options it hands over, the PDF it prints
// through the starter, and the live preview of the sheets beside the settings.

#include "OutputFixture.h"

#include "ui/output/jobs/PrintHook.h"
#include "ui/output/print/PrintDialog.h"
#include "ui/output/registry/OutputRegistrations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPrinter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace qv::test {
namespace {

using ui::PrintDialog;

/// Longest a test waits for a preview render, milliseconds; never reached when it arrives.
constexpr int kPreviewWaitMs = 30000;

/// A source of the named printers, `defaultName` their default, each on A3 paper.
ui::output::PrinterSource fakePrinters(const QStringList& names, const QString& defaultName)
{
    ui::output::PrinterSource source;
    // The lambdas hold copies of the names, so the source stays usable after this function's
    // arguments are gone.
    source.names = [names] { return names; };
    source.defaultName = [defaultName] { return defaultName; };
    // The printer's name is ignored and the size is given upright in points, width first. The
    // landscape check later expects these two numbers swapped.
    source.defaultPaper = [](const QString&) { return QSizeF(841.89, 1190.55); };
    return source;
}

// A test that fixes the set of printers declares its PrinterSourceScope before the dialog. Locals
// are destroyed in reverse order, so the dialog goes first and the system's printers come back
// after it.
class PrintDialogTest : public OutputTest
{
protected:
    PrintDialogTest() { ui::registerOutputDialogs(*shell, context()); }

    static QString textOf(QWidget* dialog, const char* label) { return control<QLabel>(dialog, label)->text(); }
    /// Refreshes the preview now and waits for it to show.
    static bool refreshed(PrintDialog& dialog)
    {
        // The spy is connected before the refresh, because a preview with nothing to render may
        // report at once. wait() looks only for a further signal, so one that has already arrived
        // must be caught by the isEmpty() test, or the call would sit out the whole limit.
        QSignalSpy ready(&dialog, &PrintDialog::previewReady);
        dialog.refreshPreview();
        return !ready.isEmpty() || ready.wait(kPreviewWaitMs);
    }
    /// A document of `pages` pages, its profiles and layout in.
    services::OpenDocument* pagedDocument(int pages)
    {
        services::NewDocumentSpec spec;
        spec.pages = pages;
        // Without facing pages, the preview tests can count one sheet for one page: 30 pages give
        // "Sheet 1 of 30".
        spec.facingPages = false;
        services::OpenDocument* document = nullptr;
        EXPECT_TRUE(session()->newDocument(spec, &document).ok);
        QString error;
        EXPECT_TRUE(ui::output::checkOutputPreconditions(document, nullptr, &error)) << error.toStdString();
        return document;
    }
};

TEST_F(PrintDialogTest, WithoutPrintersOnlyAPdfFileIsOffered)
{
    {
        // This block limits the life of the empty source. When it ends, the system's source is
        // back, and the second dialog below is made from that.
        const PrinterSourceScope none { ui::output::PrinterSource() };
        PrintDialog dialog(context(), threePageDocument());
        auto* printers = control<QComboBox>(&dialog, "print.printer");
        ASSERT_EQ(printers->count(), 1);
        EXPECT_EQ(printers->currentText(), "Print to PDF file");
        EXPECT_TRUE(dialog.isPrintToPdf());
        // The PDF entry is not a printer, so its choice leaves the printer name empty.
        EXPECT_TRUE(dialog.options().printerName.isEmpty());
    }
    // The system's queues (none where no print server runs) come first, the PDF file last.
    PrintDialog system(context(), nullptr);
    auto* printers = control<QComboBox>(&system, "print.printer");
    const QStringList queues = ui::output::systemPrinterSource().names();
    // The expected list is asked of the system at run time, so the test holds on a machine with or
    // without printers. With no queues, the count is 0 + 1 and only the PDF entry remains.
    ASSERT_EQ(printers->count(), queues.size() + 1);
    for (int i = 0; i < int(queues.size()); ++i)
        EXPECT_EQ(printers->itemData(i).toString(), queues.at(i));
    // Entries are told apart by their item data: a queue carries its own name and the PDF entry
    // carries the marker.
    EXPECT_EQ(printers->itemData(printers->count() - 1).toString(), PrintDialog::kPdfMarker);
}

TEST_F(PrintDialogTest, TheDefaultPrinterIsChosenUnlessItIsFirstOrUnlisted)
{
    const QStringList names = { QStringLiteral("Office"), QStringLiteral("Proofer") };
    // Three cases: a default that is second in the list is chosen, one that is first stays chosen,
    // and one that is not listed falls back to the first printer, "Office".
    for (const auto& [defaultName, expected] : QList<std::pair<QString, QString>> {
             { QStringLiteral("Proofer"), QStringLiteral("Proofer") },
             { QStringLiteral("Office"), QStringLiteral("Office") },
             { QStringLiteral("Gone"), QStringLiteral("Office") } }) {
        // A new scope and a new dialog are made in each round, so no choice carries over from the
        // case before.
        const PrinterSourceScope printers { fakePrinters(names, defaultName) };
        PrintDialog dialog(context(), nullptr);
        EXPECT_EQ(dialog.options().printerName, expected) << defaultName.toStdString();
        EXPECT_FALSE(dialog.isPrintToPdf());
    }
}

TEST_F(PrintDialogTest, TheOptionsFollowTheControlsAndKeepWhatHasNoControl)
{
    // The default name is empty here, so the single printer is chosen as the first in the list.
    const PrinterSourceScope printers { fakePrinters({ QStringLiteral("Office") }, QString()) };
    services::OpenDocument* document = threePageDocument();
    PrintDialog dialog(context(), document);
    io::PrintOptions given;
    // A custom size has no entry of its own in the paper combo. It appears as "Defined by the
    // printer", while the dialog keeps the given 300 by 400 points behind that entry.
    given.paper = io::PrintPaper::CustomSize;
    given.paperSize = QSizeF(300, 400);
    given.jobName = QStringLiteral("Proof run");
    dialog.setOptions(given);
    auto* paper = control<QComboBox>(&dialog, "print.paper");
    EXPECT_EQ(paper->currentText(), "Defined by the printer");
    EXPECT_EQ(dialog.options().paper, io::PrintPaper::CustomSize);
    // Going to the document's size and back must not lose the custom size. The printer entry again
    // yields CustomSize with 300 by 400, not the fake printer's A3.
    paper->setCurrentIndex(paper->findData(int(io::PrintPaper::DocumentSize)));
    EXPECT_EQ(dialog.options().paper, io::PrintPaper::DocumentSize);
    paper->setCurrentIndex(paper->findData(int(io::PrintPaper::PrinterPaper)));
    EXPECT_EQ(dialog.options().paper, io::PrintPaper::CustomSize);
    EXPECT_EQ(dialog.options().paperSize, QSizeF(300, 400));
    EXPECT_EQ(dialog.options().jobName, "Proof run");
    EXPECT_EQ(dialog.previewPaperSize(), QSizeF(300, 400));

    auto* scale = control<QComboBox>(&dialog, "print.scale");
    // The percentage is set before fitting is chosen, which disables the field. The options report
    // 80 all the same, so the value is there when the user returns to a fixed scale.
    control<QDoubleSpinBox>(&dialog, "print.scalePercent")->setValue(80);
    scale->setCurrentIndex(scale->findData(int(io::PrintScaling::Fit)));
    EXPECT_FALSE(control<QDoubleSpinBox>(&dialog, "print.scalePercent")->isEnabled());
    EXPECT_EQ(dialog.options().scaling, io::PrintScaling::Fit);
    EXPECT_EQ(dialog.options().scalePercent, 80);
    control<QCheckBox>(&dialog, "print.cropMarks")->setChecked(true);
    control<QComboBox>(&dialog, "print.color")->setCurrentIndex(1);
    // The range is handed over without the spaces around it, so "  2-3 " becomes "2-3".
    control<QLineEdit>(&dialog, "print.pageRange")->setText(QStringLiteral("  2-3 "));
    const io::PrintOptions o = dialog.options();
    EXPECT_TRUE(o.marks.crop);
    EXPECT_EQ(o.color, io::PrintColor::CompositeGray);
    EXPECT_EQ(o.pageRange, "2-3");
    EXPECT_EQ(o.printerName, "Office");

    // The printer's own paper, asked once, turned for landscape.
    paper->setCurrentIndex(paper->findData(int(io::PrintPaper::PrinterPaper)));
    // Fresh options drop the custom size kept so far. The same combo entry now means the paper the
    // printer itself reports, and the preview changes from 300 by 400 to A3.
    dialog.setOptions(io::PrintOptions());
    EXPECT_EQ(dialog.previewPaperSize(), QSizeF(841.89, 1190.55));
    control<QCheckBox>(&dialog, "print.landscape")->setChecked(true);
    EXPECT_EQ(dialog.previewPaperSize(), QSizeF(1190.55, 841.89));

    // A range that names no page keeps the dialog open and says why.
    control<QLineEdit>(&dialog, "print.pageRange")->setText(QStringLiteral("9"));
    dialog.accept();
    EXPECT_NE(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(textOf(&dialog, "print.problem"), "\"9\" does not name a page of this document.");
}

TEST_F(PrintDialogTest, PrintingToAPdfFileWritesEverySheetAndAPrinterlessRunIsRefused)
{
    const PrinterSourceScope none { ui::output::PrinterSource() };
    // The returned pointer is not needed: the new document is the active one, and that is the one
    // the print command takes.
    threePageDocument();
    const QString stem = scratch(QStringLiteral("proof"));
    // The answer has no suffix. The starter adds ".pdf", so the file is looked for as "proof.pdf"
    // below.
    shell->fileAnswers = { stem };
    // The print dialog is accepted as it opens. With no printers its only choice is the PDF file,
    // which leads on to the file question.
    shell->modalAnswer = [](QDialog* dialog) {
        return int(dialog->objectName() == QLatin1String("printDialog") ? QDialog::Accepted : QDialog::Rejected);
    };
    shell->openDialog(QStringLiteral("print"));
    // The sheets are written by a job, so the file and the hint can be checked only after the
    // queue is idle and the completion has run.
    waitForJobs();
    ASSERT_TRUE(shell->boxes.isEmpty()) << shell->boxes.constFirst().informativeText.toStdString();
    ASSERT_EQ(shell->fileRequests.size(), 1);
    EXPECT_EQ(shell->fileRequests[0].id, "printPdf");
    EXPECT_EQ(shell->fileRequests[0].filter, "PDF (*.pdf)");
    const QString pdf = stem + QStringLiteral(".pdf");
    QString out;
    EXPECT_EQ(runOracle(QStringLiteral("qpdf"), { QStringLiteral("--check"), pdf }, &out), 0) << out.toStdString();
    ASSERT_EQ(runOracle(QStringLiteral("pdfinfo"), { pdf }, &out), 0) << out.toStdString();
    // pdfinfo pads its columns, so the pattern allows any run of spaces before the 3. The line
    // break after it keeps a number such as 30 from matching.
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << out.toStdString();
    EXPECT_EQ(shell->hints.constLast(), "Printed to proof.pdf");

    // With a print hook the hook says where the pages go, and no file is asked for.
    const QString hooked = scratch(QStringLiteral("hooked.pdf"));
    {
        // The hook is shared by the whole program and is changed only under its mutex. The lock
        // ends with this block, before the job starts, so a job that needs the mutex is not held
        // up by a test waiting for that job.
        const QMutexLocker locker(ui::output::printHookMutex());
        // The path is captured by value, because the hook is called later, while the job prints.
        // It sets both the format and the file name, since no file was chosen in the dialog.
        ui::output::printHook() = [hooked](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(hooked);
        };
    }
    shell->openDialog(QStringLiteral("print"));
    waitForJobs();
    {
        const QMutexLocker locker(ui::output::printHookMutex());
        // The hook is cleared once the jobs have ended. Left in place, it would send the pages of
        // later prints in this process to the same file.
        ui::output::printHook() = {};
    }
    // The count is still 1 from the first print, which shows that the second one asked for no
    // file.
    EXPECT_EQ(shell->fileRequests.size(), 1);
    EXPECT_EQ(runOracle(QStringLiteral("qpdf"), { QStringLiteral("--check"), hooked }, &out), 0) << out.toStdString();

    // No printer, no file and no hook: nothing would say where the pages go.
    QString error;
    // An id of 0 means that no job was queued; the reason comes back through the error text.
    EXPECT_EQ(ui::output::startPrint(context(), session()->activeDocument(), {}, QString(), &error), 0);
    EXPECT_EQ(error, "Choose a printer or a PDF file.");
}

TEST_F(PrintDialogTest, ADocumentClosedWhileTheDialogIsOpenStopsThePrintSilently)
{
    const PrinterSourceScope none { ui::output::PrinterSource() };
    services::OpenDocument* document = threePageDocument();
    // The answer runs while the dialog is open, which is the only moment the document can vanish
    // beneath it. It closes the document, checks the dialog and then accepts.
    shell->modalAnswer = [this, document](QDialog* dialog) {
        auto* print = qobject_cast<PrintDialog*>(dialog);
        EXPECT_TRUE(print);
        // The document was changed and not saved, so closing could ask about it. Answering Discard
        // lets the close go through.
        EXPECT_TRUE(session()->closeDocument(document, [](services::OpenDocument*, bool) {
            return services::CloseAnswer::Discard;
        }).ok);
        // Without a document the range goes unchecked and the preview is empty.
        control<QLineEdit>(dialog, "print.pageRange")->setText(QStringLiteral("9"));
        EXPECT_TRUE(print && print->pageRangeProblem().isEmpty());
        print->refreshPreview();
        EXPECT_EQ(control<QLabel>(dialog, "print.preview")->text(), "No preview");
        return int(QDialog::Accepted);
    };
    shell->openDialog(QStringLiteral("print"));
    // The dialog was accepted, yet nothing follows: no file question, no message and no running
    // job. The command has to look for the document again after the dialog returns.
    EXPECT_TRUE(shell->fileRequests.isEmpty());
    EXPECT_TRUE(shell->boxes.isEmpty());
    EXPECT_FALSE(jobs()->isBusy());
}

TEST_F(PrintDialogTest, ThePreviewShowsTheFirstSheetsAndCountsThemAll)
{
    const PrinterSourceScope none { ui::output::PrinterSource() };
    PrintDialog dialog(context(), pagedDocument(30));
    ASSERT_TRUE(refreshed(dialog));
    EXPECT_EQ(textOf(&dialog, "print.previewLabel"), "Sheet 1 of 30");
    EXPECT_FALSE(control<QToolButton>(&dialog, "print.previewPrevious")->isEnabled());
    ASSERT_TRUE(control<QToolButton>(&dialog, "print.previewNext")->isEnabled());
    // The preview holds at most 24 sheets. From sheet 1, 23 of the 30 steps move and the other 7
    // do nothing, while the label still counts all 30.
    for (int i = 0; i < 30; ++i)
        dialog.nextSheet();
    EXPECT_EQ(textOf(&dialog, "print.previewLabel"), "Sheet 24 of 30");
    EXPECT_FALSE(control<QToolButton>(&dialog, "print.previewNext")->isEnabled());

    // Back to sheet 5, then a render of three sheets: the last of them shows.
    for (int i = 0; i < 19; ++i)
        dialog.previousSheet();
    EXPECT_EQ(textOf(&dialog, "print.previewLabel"), "Sheet 5 of 30");
    control<QLineEdit>(&dialog, "print.pageRange")->setText(QStringLiteral("1-3"));
    // Typing a range does not touch the label at once; the old sheet and count stand until the new
    // render arrives.
    EXPECT_EQ(textOf(&dialog, "print.previewLabel"), "Sheet 5 of 30");
    ASSERT_TRUE(refreshed(dialog));
    EXPECT_EQ(textOf(&dialog, "print.previewLabel"), "Sheet 3 of 3");
    EXPECT_FALSE(control<QToolButton>(&dialog, "print.previewNext")->isEnabled());
    // A4 at 40 ppi, fitted into the pane inside its frame.
    EXPECT_EQ(control<QLabel>(&dialog, "print.preview")->pixmap().size(), QSize(234, 332));
}

TEST_F(PrintDialogTest, ARangeNamingNoPageEmptiesThePreviewAndSaysWhy)
{
    const PrinterSourceScope none { ui::output::PrinterSource() };
    PrintDialog dialog(context(), pagedDocument(3));
    // The first render fills the preview, so the checks below show that it is emptied and not
    // merely that it started out empty.
    ASSERT_TRUE(refreshed(dialog));
    control<QLineEdit>(&dialog, "print.pageRange")->setText(QStringLiteral("9"));
    // A range without pages still ends in previewReady, otherwise this wait would run to its limit
    // and fail.
    ASSERT_TRUE(refreshed(dialog));
    EXPECT_EQ(textOf(&dialog, "print.preview"), "No preview");
    EXPECT_TRUE(textOf(&dialog, "print.previewLabel").isEmpty());
    EXPECT_FALSE(control<QToolButton>(&dialog, "print.previewPrevious")->isEnabled());
    EXPECT_FALSE(control<QToolButton>(&dialog, "print.previewNext")->isEnabled());
    // The dialog is not shown in this test, so isVisible() would be false for every child.
    // isHidden() tells whether the label itself was hidden.
    EXPECT_FALSE(control<QLabel>(&dialog, "print.problem")->isHidden());
    EXPECT_EQ(textOf(&dialog, "print.problem"), "\"9\" does not name a page of this document.");
}

TEST_F(PrintDialogTest, ChangesInQuickSuccessionStartOneRenderAfterTheLast)
{
    const PrinterSourceScope none { ui::output::PrinterSource() };
    PrintDialog dialog(context(), pagedDocument(3));
    // The first render must be over before the timer is looked at, so that what is seen afterwards
    // comes from the changes made here.
    ASSERT_TRUE(refreshed(dialog));
    auto* timer = control<QTimer>(&dialog, "print.previewTimer");
    EXPECT_FALSE(timer->isActive());
    // The number of copies changes nothing the preview shows.
    control<QSpinBox>(&dialog, "print.copies")->setValue(3);
    EXPECT_FALSE(timer->isActive());

    // The spy is made after the first render, so its count covers only the changes that follow.
    QSignalSpy ready(&dialog, &PrintDialog::previewReady);
    control<QCheckBox>(&dialog, "print.collate")->setChecked(false);
    EXPECT_TRUE(timer->isActive());
    // Lets part of the delay pass before the second change. At least 100 ms have gone, so a timer
    // of up to 250 ms that was not restarted would have no more than 150 ms left. More than that
    // remaining shows that the second change started the delay anew.
    QTest::qWait(100);
    control<QCheckBox>(&dialog, "print.landscape")->setChecked(true);
    EXPECT_GT(timer->remainingTime(), 150);
    ASSERT_TRUE(ready.wait(kPreviewWaitMs));
    EXPECT_FALSE(timer->isActive());
    // Two changes give one signal, and the idle timer shows that no second render is waiting.
    EXPECT_EQ(ready.size(), 1);
    EXPECT_EQ(textOf(&dialog, "print.previewLabel"), "Sheet 1 of 3");

    // While a render runs the old sheet stays, marked; an overtaken render is never shown.
    ready.clear();
    control<QLineEdit>(&dialog, "print.pageRange")->setText(QStringLiteral("1-2"));
    // Calling refreshPreview() directly starts the render without the timer's delay. The label
    // keeps the old count of 3 until the new sheets arrive.
    dialog.refreshPreview();
    EXPECT_EQ(textOf(&dialog, "print.previewLabel"), "Sheet 1 of 3 (updating...)");
    // The second refresh overtakes the first. Shown by mistake, the first would read "of 2" and
    // add a signal; the range "3" gives a single sheet, hence one signal and "Sheet 1 of 1".
    control<QLineEdit>(&dialog, "print.pageRange")->setText(QStringLiteral("3"));
    dialog.refreshPreview();
    ASSERT_TRUE(ready.wait(kPreviewWaitMs));
    EXPECT_EQ(ready.size(), 1);
    EXPECT_EQ(textOf(&dialog, "print.previewLabel"), "Sheet 1 of 1");
}

} // namespace
} // namespace qv::test
