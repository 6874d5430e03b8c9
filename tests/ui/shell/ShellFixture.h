#pragma once

// What the main-window tests share: a window over a settings folder of its own whose every
// question is answered by the test, and a folder of document files.

#include "ServicesFixture.h"

#include "model/document/Document.h"
#include "model/format/DocumentFile.h"
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "services/preflight/PreflightService.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "services/settings/Preferences.h"
#include "ui/shell/window/MainWindow.h"
#include "ui/shell/window/MessageBoxes.h"
#include "ui/widgets/containers/ToastOverlay.h"

#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qv::test {

/// Longest a shell test waits for background work; reached only when it fails.
inline constexpr int kShellWaitMs = 20000;

/// The message the toast over `host` showed last; empty when none was shown there.
inline QString toastText(const QWidget* host)
{
    const auto* toast = host->findChild<qv::ui::ToastOverlay*>(QString(), Qt::FindDirectChildrenOnly);
    return toast ? toast->message() : QString();
}

/// A main window whose questions the test answers: message boxes take the queued answers, then
/// their escape button; file dialogs the queued paths, then nothing (cancelled); modal dialogs
/// `modalAnswer`, else 0. Every question is recorded.
class ShellTest : public ::testing::Test
{
protected:
    ShellTest()
        : window(std::make_unique<qv::ui::MainWindow>())
    {
        installHooks();
    }
    /// The window (and its Session) go before the settings folder.
    ~ShellTest() override { window.reset(); }

    /// Builds the window again with other panel families (stand-ins of the panels to come).
    void rebuildWindow(const QList<qv::ui::MainWindow::PanelFamily>& families)
    {
        window.reset();
        window = std::make_unique<qv::ui::MainWindow>(families);
        installHooks();
    }

    /// Answers the window's questions as the members say.
    void installHooks()
    {
        window->askHook = [this](const qv::ui::MessageRequest& request) {
            asked.append(request);
            return answers.isEmpty() ? qv::ui::escapeButtonIndex(request) : answers.takeFirst();
        };
        window->fileDialogHook = [this](const qv::ui::FileDialogRequest& request) {
            fileRequests.append(request);
            return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
        };
        window->runModalHook = [this](QDialog* dialog) {
            modalDialogs.append(dialog->objectName());
            return modalAnswer ? modalAnswer(dialog) : 0;
        };
        window->openUrlHook = [this](const QUrl& url) {
            openedUrls.append(url);
            return true;
        };
    }

    qv::services::Session* session() const { return window->session(); }
    qv::services::Preferences* preferences() const { return window->preferences(); }

    /// A path in the documents folder.
    QString filePath(const QString& name) const { return files.filePath(name); }
    /// Writes `data` as a document file; its path.
    QString writeDocumentFile(const QString& name, const qv::model::DocumentData& data) const
    {
        const QString path = filePath(name);
        EXPECT_TRUE(qv::model::saveDocumentFile(data, path));
        return path;
    }
    /// Writes a new one-page document file; its path.
    QString writeDocumentFile(const QString& name) const
    {
        return writeDocumentFile(name, qv::model::DocumentData(qv::model::NewDocumentOptions()));
    }
    /// Opens a file through the window and waits for its read, which must succeed; the document.
    qv::services::OpenDocument* open(const QString& path)
    {
        EXPECT_TRUE(window->openFile(path));
        EXPECT_TRUE(settleOpening());
        return session()->documentForPath(path);
    }
    /// Keeps events flowing until no document the window was asked to open is still being read.
    bool settleOpening() const
    {
        return QTest::qWaitFor([this] { return !window->isOpening(); }, kShellWaitMs);
    }
    /// Makes one undoable change: a layer more.
    static void edit(qv::services::OpenDocument* document)
    {
        document->document()->addLayer(QStringLiteral("Edit"), -1);
    }
    /// Runs the active document's pending preflight check now and waits for its result, so that
    /// the status bar shows the outcome rather than "Checking...".
    bool settlePreflight() const
    {
        qv::services::OpenDocument* document = window->activeDocument();
        if (!document)
            return false;
        qv::services::PreflightService* preflight = document->preflightService();
        preflight->checkNowIfPending();
        return QTest::qWaitFor([preflight] { return !preflight->isChecking() && preflight->isUpToDate(); },
            kShellWaitMs);
    }
    /// The object names of the message boxes asked so far.
    QStringList askedNames() const
    {
        QStringList names;
        for (const qv::ui::MessageRequest& request : asked)
            names.append(request.objectName);
        return names;
    }

    SettingsFolder settingsFolder;
    QTemporaryDir files;
    QList<qv::ui::MessageRequest> asked;
    QList<int> answers;
    QList<qv::ui::FileDialogRequest> fileRequests;
    QStringList fileAnswers;
    QStringList modalDialogs;
    std::function<int(QDialog*)> modalAnswer;
    QList<QUrl> openedUrls;
    std::unique_ptr<qv::ui::MainWindow> window;
};

} // namespace qv::test
