// The output entry points on a real document of a real Session: the job queued on immutable copies,
// its end reported as a hint, a report of its warnings or a warning, and the starts they refuse.

#include "OutputFixture.h"
#include "ProfileCatalogWait.h"

#include "model/document/Document.h"
#include "services/EventWait.h"
#include "services/layout/LayoutService.h"
#include "ui/output/jobs/OutputReport.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>

namespace qv::test {
namespace {

using ui::output::startPdfExport;

// Adds to the output fixture a reader for the text of a PDF and a way to make a document whose
// layout is still unfinished when a start asks for it.
class EntryPointsTest : public OutputTest
{
protected:
    /// The text pdftotext reads from the PDF.
    static QString pdfText(const QString& pdf)
    {
        QString text;
        // The "-" sends the text to standard output, where it is captured. EXPECT is used because
        // a fatal check cannot return from a function with a result.
        EXPECT_EQ(runOracle(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") }, &text), 0);
        return text;
    }
    /// A story long enough that its layout cannot be finished within one slice on the GUI thread.
    void addLongStory(services::OpenDocument* document)
    {
        // One paragraph has 38 * 40 = 1520 characters, so the 400 of them make 608,000 besides
        // their separators.
        const QString paragraph = QStringLiteral("Sphinx of black quartz, judge my vow. ").repeated(40);
        QStringList paragraphs;
        for (int i = 0; i < 400; ++i)
            paragraphs << paragraph;
        // The frames first and then the text, in one edit: far more than the layout composes on
        // the GUI thread after an edit. Frames threaded on one by one after the text would each
        // take only the text of one frame more.
        DocumentBuilder builder(*document->document());
        // The single "x" gives the frame a story to thread the others on; the edit at the end
        // replaces it, which is why its range is 0, 1.
        const core::Id frame = builder.addTextFrame(QStringLiteral("x"), QRectF(36, 36, 500, 700));
        const core::Id longStory = document->document()->data()->object(frame)->story;
        for (int i = 0; i < 60; ++i)
            builder.addTextFrame(QString(), QRectF(36, 36, 500, 700), longStory);
        ASSERT_TRUE(document->document()->replaceText(
            longStory, 0, 1, paragraphs.join(QChar(0x2029)), false, std::nullopt));
    }
};

TEST_F(EntryPointsTest, APdfExportWritesTheDocumentAsItWasAtTheStart)
{
    services::OpenDocument* document = threePageDocument();
    ASSERT_TRUE(document);
    const QString pdf = scratch(QStringLiteral("out.pdf"));
    QString error;
    bool done = false;
    // The start returns the id of the queued job, or 0 with the reason in error. The callback
    // writes to a local variable, so the test must wait for the job before it returns.
    const int id = startPdfExport(context(), document, {}, pdf, false, &error, [&done](bool ok) { done = ok; });
    ASSERT_GT(id, 0) << error.toStdString();
    // The edit lands while the job runs on its copy.
    ASSERT_TRUE(document->document()->replaceText(story, 0, 13, QStringLiteral("Changed words"), false, std::nullopt));
    // The callback and the hint are looked at only after this wait, when the job has ended and
    // been reported.
    waitForJobs();
    EXPECT_TRUE(done);
    EXPECT_EQ(shell->hints, QStringList { QStringLiteral("Exported out.pdf") });

    QString out;
    EXPECT_EQ(runOracle(QStringLiteral("qpdf"), { QStringLiteral("--check"), pdf }, &out), 0) << out.toStdString();
    // ASSERT, as the checks below read the output of this run.
    ASSERT_EQ(runOracle(QStringLiteral("pdfinfo"), { pdf }, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\n")))) << out.toStdString();
    // Without a title of its own or of the document, the PDF is titled after the document's name.
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Title:\\s+%1\n").arg(document->displayName()))))
        << out.toStdString();
    const QString text = pdfText(pdf);
    // The replaced words are found and the new ones are not, although the edit was made before the
    // wait: the job did not read the live document.
    EXPECT_TRUE(text.contains(QStringLiteral("Original text"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Changed words")));
}

TEST_F(EntryPointsTest, ViewAfterOpensTheWrittenPdf)
{
    services::OpenDocument* document = threePageDocument();
    const QString pdf = scratch(QStringLiteral("view.pdf"));
    // The true asks for the file to be opened afterwards. The caller may pass null when it does
    // not want the error text.
    ASSERT_GT(startPdfExport(context(), document, {}, pdf, true, nullptr), 0);
    waitForJobs();
    EXPECT_EQ(shell->openedUrls, QList<QUrl> { QUrl::fromLocalFile(pdf) });
    EXPECT_EQ(shell->hints, QStringList { QStringLiteral("Exported view.pdf") });
}

TEST_F(EntryPointsTest, WarningLinesBecomeTheRowsOfAReport)
{
    threePageDocument();
    QList<QStringList> rows;
    // Answers the modal dialog in place of a user. The rows are copied out here, while the dialog
    // is certain to exist.
    shell->modalAnswer = [&rows](QDialog* dialog) {
        for (auto* list : dialog->findChildren<QTreeWidget*>(QStringLiteral("reportRows"))) {
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                rows.append({ list->topLevelItem(i)->text(0), list->topLevelItem(i)->text(1) });
        }
        return 0;
    };
    const int id = jobs()->start(QStringLiteral("Export PDF"), [](services::JobContext&) {
        services::JobResult result;
        result.ok = true;
        // The empty line and the line break at the end must not become rows, so this message
        // yields two.
        result.message = QStringLiteral("First warning\n\nSecond warning\n");
        return result;
    });
    bool done = false;
    ui::output::reportJob(context(), id, QStringLiteral("Export PDF"), QStringLiteral("Exported"),
        [&done](bool ok) { done = ok; }, {});
    waitForJobs();
    EXPECT_EQ(shell->modalDialogs, QStringList { QStringLiteral("outputWarningsDialog") });
    const QList<QStringList> expected = { { "Export PDF", "First warning" }, { "Export PDF", "Second warning" } };
    EXPECT_EQ(rows, expected);
    // The report takes the place of the success hint, while the callback still gets true: warnings
    // do not make a job fail.
    EXPECT_TRUE(shell->hints.isEmpty());
    EXPECT_TRUE(done);
}

TEST_F(EntryPointsTest, OnceTheMainWindowHasGoneNothingIsShown)
{
    threePageDocument();
    // Written by the test and read on the job's thread, hence atomic.
    std::atomic<bool> release = false;
    const int id = jobs()->start(QStringLiteral("Export PDF"), [&release](services::JobContext&) {
        while (!release)
            QThread::msleep(1);
        services::JobResult result;
        result.message = QStringLiteral("The disk is full.");
        return result;
    });
    // A window of the test's own, so that it can be destroyed before the job ends while the
    // fixture keeps its shell to record what is shown.
    auto window = std::make_unique<QWidget>();
    ui::ShellContext closing = context();
    closing.mainWindow = window.get();
    bool called = false;
    // Both callbacks set the same flag, so a call to either of them fails the test.
    ui::output::reportJob(closing, id, QStringLiteral("Export PDF"), QStringLiteral("Exported"),
        [&called](bool) { called = true; }, [&called](const services::JobResult&) { called = true; });
    // The window must go before the job is released; the other way round the job could end and be
    // reported while the window still exists.
    window.reset();
    release = true;
    waitForJobs();
    EXPECT_FALSE(called);
    EXPECT_TRUE(shell->boxes.isEmpty());
    EXPECT_TRUE(shell->hints.isEmpty());
}

TEST_F(EntryPointsTest, ACancelledExportIsAHintAndAFailedOneAWarning)
{
    services::OpenDocument* document = threePageDocument();
    // The serial pool is busy until the export has been cancelled, so that it is never done first.
    std::atomic<bool> release = false;
    // Nobody reports this job, so it adds no hint to those compared below.
    jobs()->start(QStringLiteral("Blocker"), [&release](services::JobContext&) {
        while (!release)
            QThread::msleep(1);
        services::JobResult result;
        result.ok = true;
        return result;
    });
    const int cancelled = startPdfExport(context(), document, {}, scratch(QStringLiteral("c.pdf")), true, nullptr);
    ASSERT_GT(cancelled, 0);
    // Cancelled while the blocker still holds the pool. Released first, the export could finish
    // before the cancel reached it.
    jobs()->cancel(cancelled);
    release = true;
    waitForJobs();
    EXPECT_EQ(shell->hints, QStringList { QStringLiteral("Export PDF cancelled") });
    EXPECT_TRUE(shell->boxes.isEmpty());
    // Opening the file was asked for, but a cancelled export has none to show.
    EXPECT_TRUE(shell->openedUrls.isEmpty());

    // A folder where the file should go: the export cannot write it.
    const QString folder = scratch(QStringLiteral("taken.pdf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Starts as true, so that only a callback with false can satisfy the check at the end.
    bool done = true;
    ASSERT_GT(startPdfExport(context(), document, {}, folder, true, nullptr, [&done](bool ok) { done = ok; }), 0);
    waitForJobs();
    // The size is asserted before the first box is read, since an index into an empty list is
    // invalid.
    ASSERT_EQ(shell->boxes.size(), 1);
    EXPECT_EQ(shell->boxes[0].objectName, "outputFailed");
    EXPECT_EQ(shell->boxes[0].title, "Export PDF");
    EXPECT_EQ(shell->boxes[0].text, "Export PDF did not finish.");
    EXPECT_FALSE(shell->boxes[0].informativeText.isEmpty());
    EXPECT_FALSE(done);
    EXPECT_TRUE(shell->openedUrls.isEmpty());
}

TEST_F(EntryPointsTest, ALayoutStillComposingWhenTheWaitEndsRefusesTheStart)
{
    services::OpenDocument* document = threePageDocument();
    // The profiles are in, so that it is the layout the start finds unfinished.
    ASSERT_TRUE(ui::test::waitForProfileCatalog(*session(), 60000));
    addLongStory(document);
    // The precondition of the test: were the text already composed, the start would have no reason
    // to refuse.
    ASSERT_FALSE(document->layoutService()->isComplete());
    // With no time to wait, the start gives up as soon as it finds the layout unfinished.
    ui::output::setOutputWaitLimit(0);
    QString error;
    EXPECT_EQ(startPdfExport(context(), document, {}, scratch(QStringLiteral("late.pdf")), false, &error), 0);
    EXPECT_EQ(error, "The text of this document is still being composed. Try again in a moment.");
    // A refused start must leave no job behind.
    EXPECT_FALSE(jobs()->isBusy());
}

TEST_F(EntryPointsTest, WhileAStartWaitsNoOtherStartsAndAClosedDocumentIsRefused)
{
    services::OpenDocument* document = threePageDocument();
    addLongStory(document);
    ASSERT_FALSE(document->layoutService()->isComplete());
    QString second;
    // Begins at -1, a value no refusal gives, so the 0 expected below also proves that the timer
    // fired.
    int secondId = -1;
    // The wait lets the user act: another export, then closing the document.
    QTimer::singleShot(0, shell->mainWindow.get(), [&] {
        // A zero timer fires only once events are processed, which happens inside the wait of the
        // first start further down. This call therefore meets a start already under way.
        secondId = startPdfExport(context(), document, {}, scratch(QStringLiteral("two.pdf")), false, &second);
        // Closes the document under the waiting start. When its wait ends that start has to notice
        // that the document has gone, and it answers as if none had been given.
        ASSERT_TRUE(session()->closeDocument(document, nullptr).ok);
    });
    QString error;
    EXPECT_EQ(startPdfExport(context(), document, {}, scratch(QStringLiteral("one.pdf")), false, &error), 0);
    EXPECT_EQ(error, "No document is open.");
    EXPECT_EQ(secondId, 0);
    EXPECT_EQ(second, "Another output is being started. Try again in a moment.");
    EXPECT_FALSE(jobs()->isBusy());

    EXPECT_EQ(startPdfExport(context(), nullptr, {}, scratch(QStringLiteral("none.pdf")), false, &error), 0);
    EXPECT_EQ(error, "No document is open.");
}

TEST_F(EntryPointsTest, PrintingReportsWhereThePagesWent)
{
    services::OpenDocument* document = threePageDocument();
    const QString pdf = scratch(QStringLiteral("printed.pdf"));
    QString error;
    ASSERT_GT(ui::output::startPrint(context(), document, {}, pdf, &error), 0) << error.toStdString();
    waitForJobs();
    // The hint gives the file name alone, without its folder.
    EXPECT_EQ(shell->hints, QStringList { QStringLiteral("Printed to printed.pdf") });
    QString out;
    ASSERT_EQ(runOracle(QStringLiteral("pdfinfo"), { pdf }, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\n")))) << out.toStdString();
}

TEST_F(EntryPointsTest, ImagesAndPackagesReportTheirFolders)
{
    services::OpenDocument* document = threePageDocument();
    const QString images = scratch(QStringLiteral("images"));
    // Both jobs are queued before the one wait, and the hints are expected in the order of the
    // starts.
    ASSERT_GT(ui::output::startImageExport(context(), document, {}, images, nullptr), 0);
    const QString package = scratch(QStringLiteral("Package Folder"));
    io::PackageOptions options;
    options.documentName = document->displayName();
    ASSERT_GT(ui::output::startPackage(context(), document, options, package, nullptr), 0);
    waitForJobs();
    // One file for each of the three pages.
    EXPECT_EQ(QDir(images).entryList(QDir::Files).size(), 3);
    EXPECT_TRUE(QFileInfo(package).isDir());
    // These hints show the whole folder path, with the separators of the platform, so the expected
    // text is converted the same way.
    const QStringList expected = { QStringLiteral("Images exported to %1").arg(QDir::toNativeSeparators(images)),
        QStringLiteral("Packaged into %1").arg(QDir::toNativeSeparators(package)) };
    EXPECT_EQ(shell->hints, expected);
}

} // namespace
} // namespace qv::test
