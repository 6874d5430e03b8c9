// The output job bodies both programs queue: what a run's record becomes as the job's result, and
// the print job's printer and the files it leaves.

#include "ModelFixtures.h"
#include "ServicesFixture.h"

#include "model/document/Document.h"
#include "services/output/OutputJobs.h"
#include "services/output/OutputOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using qv::services::JobContext;
using qv::services::JobResult;

/// The record of a run whose failure is its `error` (image export, packaging, printing).
struct ErrorRecord
{
    bool ok = false;
    bool cancelled = false;
    QString error;
    QStringList warnings;
};

TEST(OutputJobResult, SaysWhatTheRunDid)
{
    ErrorRecord done { true, false, {}, { "First warning", "Second warning" } };
    JobResult result = qv::services::outputJobResult(done, QVariant(QStringLiteral("out.pdf")));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, "First warning\nSecond warning");
    EXPECT_EQ(result.value.toString(), "out.pdf");

    done.warnings.clear();
    result = qv::services::outputJobResult(done, QVariant(3));
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.message.isEmpty());

    // A cancelled run says nothing, whatever its record holds.
    const ErrorRecord cancelled { false, true, "stopped", { "a warning" } };
    result = qv::services::outputJobResult(cancelled, QVariant(1));
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.isEmpty());
    EXPECT_FALSE(result.value.isValid());

    const ErrorRecord failed { false, false, "The disk is full.", { "a warning" } };
    result = qv::services::outputJobResult(failed, QVariant(1));
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(result.message, "The disk is full.");
    EXPECT_FALSE(result.value.isValid());

    qv::io::PdfExportResult pdf;
    pdf.message = "The PDF could not be written.";
    EXPECT_EQ(qv::services::outputJobResult(pdf, QVariant()).message, "The PDF could not be written.");
}

class OutputJobsTest : public ::testing::Test
{
protected:
    /// A capture of a three-page document with a rectangle on each page, without text layout.
    qv::services::OutputCapture capture() const
    {
        qv::services::OutputCapture taken;
        taken.snapshot = m_document->data();
        return taken;
    }
    QString path(const QString& name) const { return m_folder.filePath(name); }

    OutputJobsTest()
    {
        for (int page = 0; page < 3; ++page)
            addRect(*m_document, QRectF(40, 40, 100, 80), page);
    }

    qv::test::SettingsFolder m_settings;
    QTemporaryDir m_folder;
    std::unique_ptr<qv::model::Document> m_document = makePagedDocument(3, false);
};

TEST_F(OutputJobsTest, TheExportsAnswerWhatTheyWrote)
{
    JobContext context;
    const JobResult pdf = qv::services::pdfExportJob(capture(), {}, path("out.pdf"))(context);
    ASSERT_TRUE(pdf.ok) << pdf.message.toStdString();
    EXPECT_EQ(pdf.value.toString(), path("out.pdf"));
    EXPECT_TRUE(QFile::exists(path("out.pdf")));

    auto record = std::make_shared<qv::io::RasterExportResult>();
    const JobResult images = qv::services::rasterExportJob(capture(), {}, path("images"), record)(context);
    ASSERT_TRUE(images.ok) << images.message.toStdString();
    EXPECT_EQ(images.value.toStringList().size(), 3);
    // The caller that waits on the job reads the run's own record.
    EXPECT_EQ(record->files, images.value.toStringList());
}

TEST_F(OutputJobsTest, APrintCancelledMidwayLeavesNoPdfAndKeepsTheOldOne)
{
    const QString pdf = path("print.pdf");
    JobContext context;
    // The first progress report, after the first sheet, asks the run to stop.
    context.progress = [&context](double, const QString&) { context.cancelRequested = true; };
    const JobResult result = qv::services::printJob(capture(), {}, pdf, {})(context);
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.message.isEmpty());
    EXPECT_FALSE(QFile::exists(pdf));

    // A file the user chose to replace stays as it was until a print succeeds, with nothing beside it.
    {
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the earlier print");
    }
    context.cancelRequested = false;
    const JobResult again = qv::services::printJob(capture(), {}, pdf, {})(context);
    EXPECT_TRUE(again.cancelled);
    QFile kept(pdf);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the earlier print"));
    EXPECT_EQ(QDir(QFileInfo(pdf).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    context.progress = {};
    context.cancelRequested = false;
    const JobResult printed = qv::services::printJob(capture(), {}, pdf, {})(context);
    ASSERT_TRUE(printed.ok) << printed.message.toStdString();
    kept.close();
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().startsWith("%PDF-"));
}

TEST_F(OutputJobsTest, APrintHookDecidesWhereThePagesGo)
{
    const QString hooked = path("hooked.pdf");
    const QString asked = path("asked.pdf");
    const qv::services::PrintHook hook = [hooked](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(hooked);
    };
    JobContext context;
    const JobResult result = qv::services::printJob(capture(), {}, asked, hook)(context);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(result.value.toInt(), 3);
    EXPECT_TRUE(QFile::exists(hooked));
    EXPECT_FALSE(QFile::exists(asked));

    // Without a snapshot there is nothing to print, and nothing is touched.
    const JobResult none = qv::services::printJob({}, {}, asked, {})(context);
    EXPECT_FALSE(none.ok);
    EXPECT_FALSE(none.message.isEmpty());
}

TEST_F(OutputJobsTest, AnUntitledPdfTakesTheDisplayName)
{
    qv::io::PdfExportOptions options;
    qv::services::titleUntitledPdf(options, *m_document->data(), "Brochure");
    EXPECT_EQ(options.title, "Brochure");

    // A title of the options' own, or the document's, stays.
    options.title = "Own";
    qv::services::titleUntitledPdf(options, *m_document->data(), "Brochure");
    EXPECT_EQ(options.title, "Own");
    qv::model::DocumentData titled = *m_document->data();
    titled.settings.title = "Document title";
    options.title.clear();
    qv::services::titleUntitledPdf(options, titled, "Brochure");
    EXPECT_TRUE(options.title.isEmpty());
}

} // namespace
