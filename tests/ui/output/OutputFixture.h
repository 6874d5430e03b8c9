#pragma once

// What the output tests share: the dialog tests' shell with the main window's job reports (a
// completion runs when its job ends), file dialogs and message boxes answered by the test, and a
// three-page document with text on its first page.

#include "DialogsFixture.h"
#include "DocumentBuilder.h"
#include "OracleProcess.h"

#include "services/jobs/JobQueue.h"
#include "ui/output/jobs/OutputEntryPoints.h"
#include "ui/output/print/PrinterSource.h"

#include <QHash>

namespace qv::test {

/// A warning or question the shell was asked, as the user would read it.
struct AskedBox
{
    QString objectName;
    QString title;
    QString text;
    QString informativeText;
};

/// The dialog tests' shell, answering job reports, file dialogs and message boxes like the main
/// window's hooks.
class OutputShell : public TestShell
{
public:
    OutputShell()
    {
        QObject::connect(session->jobQueue(), &services::JobQueue::jobFinished, mainWindow.get(),
            [this](int id, const services::JobResult& result) {
                const auto completion = completions.take(id);
                if (completion)
                    completion(result);
            });
    }

    void watchJob(int jobId, std::function<void(const services::JobResult&)> onFinished) override
    {
        if (jobId <= 0 || !onFinished)
            return;
        const services::JobInfo job = session->jobQueue()->job(jobId);
        if (job.id == 0)
            return;
        if (job.state >= int(services::JobState::Succeeded))
            onFinished(job.result);
        else
            completions.insert(jobId, std::move(onFinished));
    }
    QString askFileName(const ui::FileDialogRequest& request) override
    {
        fileRequests.append(request);
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }
    int ask(const ui::MessageRequest& request) override
    {
        boxes.append({ request.objectName, request.title, request.text, request.informativeText });
        asked.append(request.objectName);
        return askAnswers.contains(request.objectName) ? askAnswers.value(request.objectName) : request.escapeButton;
    }
    bool showWarning(const QString& objectName, const QString& title, const QString& text,
        const QString& informativeText) override
    {
        ask({ objectName, title, text, informativeText, { QStringLiteral("OK") }, 0, -1, QMessageBox::Warning });
        return false;
    }

    QHash<int, std::function<void(const services::JobResult&)>> completions;
    QList<ui::FileDialogRequest> fileRequests;
    QStringList fileAnswers;
    QList<AskedBox> boxes;
    QHash<QString, int> askAnswers;
};

/// Puts a printer source in place of the system's while it lives.
class PrinterSourceScope
{
public:
    explicit PrinterSourceScope(ui::output::PrinterSource source) { ui::output::printerSource() = std::move(source); }
    ~PrinterSourceScope() { ui::output::printerSource() = ui::output::systemPrinterSource(); }
    PrinterSourceScope(const PrinterSourceScope&) = delete;
    PrinterSourceScope& operator=(const PrinterSourceScope&) = delete;
};

/// A test with its own settings folder and an output shell.
class OutputTest : public ::testing::Test
{
protected:
    OutputTest()
        : shell(std::make_unique<OutputShell>())
    {
        prefs()->setHorizontalUnits(core::Unit::mm);
        ui::output::setOutputWaitLimit(ui::output::kDefaultOutputWaitMs);
    }
    /// The shell (and its Session) go before the settings folder; the wait limit is the program's.
    ~OutputTest() override
    {
        ui::output::setOutputWaitLimit(ui::output::kDefaultOutputWaitMs);
        shell.reset();
    }

    services::Session* session() const { return shell->session.get(); }
    services::Preferences* prefs() const { return shell->session->preferences(); }
    /// The dialog's control of that type and object name; a failure when there is none.
    template<typename T> static T* control(QWidget* dialog, const char* name)
    {
        auto* found = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    const ui::ShellContext& context() const { return shell->context; }
    services::JobQueue* jobs() const { return session()->jobQueue(); }

    /// A new active document of three pages with "Original text" in a frame on its first page.
    services::OpenDocument* threePageDocument()
    {
        services::NewDocumentSpec spec;
        spec.pages = 3;
        services::OpenDocument* document = nullptr;
        EXPECT_TRUE(session()->newDocument(spec, &document).ok);
        if (document) {
            DocumentBuilder builder(*document->document());
            textFrame = builder.addTextFrame(QStringLiteral("Original text"), QRectF(72, 72, 300, 200));
            story = document->document()->data()->object(textFrame)->story;
        }
        return document;
    }
    /// Waits for every job to end and for the reports to run.
    void waitForJobs() { EXPECT_TRUE(jobs()->waitForIdle(60000)); QCoreApplication::processEvents(); }
    /// A path in the test's scratch folder.
    QString scratch(const QString& name) const { return settingsFolder.scratch(name); }

    SettingsFolder settingsFolder;
    std::unique_ptr<OutputShell> shell;
    core::Id textFrame = core::kNoId;
    core::Id story = core::kNoId;
};

} // namespace qv::test
