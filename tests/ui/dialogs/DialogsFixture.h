#pragma once

// What the dialog tests share: a shell of their own over a real Session, whose every question
// the test answers, and the documents the dialogs edit.

#include "ServicesFixture.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/fragments/Fragments.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "services/settings/Preferences.h"
#include "ui/contracts/DialogRegistry.h"
#include "ui/contracts/ShellContext.h"
#include "ui/contracts/ShellServices.h"
#include "ui/widgets/state/UiState.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QHash>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qv::test {

/// The shell as the dialogs see it: modal dialogs go to `modalAnswer` (else they end with 0),
/// texts are answered from `textAnswers` (then empty), hints and requests are recorded, and new
/// documents are made by the Session.
class TestShell : public qv::ui::ShellServices, public qv::ui::DialogRegistry
{
public:
    TestShell()
        : session(std::make_unique<qv::services::Session>())
        , mainWindow(std::make_unique<QWidget>())
        , uiState(new qv::ui::UiState(mainWindow.get()))
    {
        mainWindow->setObjectName(QStringLiteral("mainWindow"));
        context.session = session.get();
        context.uiState = uiState;
        context.mainWindow = mainWindow.get();
        context.services = this;
        context.showHint = [this](const QString& text) { hints.append(text); };
        context.openDialog = [this](const QString& id) { openDialog(id); };
        context.showPanel = [](const QString&) { };
    }
    /// The window and the dialogs it parents go before the Session.
    ~TestShell() override
    {
        mainWindow.reset();
        session.reset();
    }

    int runModal(QDialog* dialog) override
    {
        modalDialogs.append(dialog->objectName());
        return modalAnswer ? modalAnswer(dialog) : 0;
    }
    int ask(const qv::ui::MessageRequest& request) override
    {
        asked.append(request.objectName);
        return request.escapeButton;
    }
    QString askText(const qv::ui::InputRequest& request) override
    {
        textRequests.append(request);
        return textAnswers.isEmpty() ? QString() : textAnswers.takeFirst();
    }
    QString askFileName(const qv::ui::FileDialogRequest& request) override
    {
        fileRequests.append(request);
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }
    QStringList askFileNames(const qv::ui::FileDialogRequest& request) override
    {
        fileRequests.append(request);
        return fileNamesAnswers.isEmpty() ? QStringList() : fileNamesAnswers.takeFirst();
    }
    bool showWarning(const QString& objectName, const QString&, const QString& text, const QString& details) override
    {
        asked.append(objectName);
        warningTexts.append(text);
        warningDetails.append(details);
        return false;
    }
    void openUrl(const QUrl& url) override { openedUrls.append(url); }
    void watchJob(int, std::function<void(const qv::services::JobResult&)>) override { }
    bool placeFiles(const QStringList& paths) override
    {
        if (!canvasTakesFiles)
            return false;
        handedFiles.append(paths);
        return true;
    }
    bool placeText(const qv::model::StoryFragment& text, const QString& label) override
    {
        if (!canvasTakesFiles)
            return false;
        handedTexts.append(label + QLatin1Char('=') + text.text);
        return true;
    }
    bool createDocument(const qv::services::NewDocumentSpec& spec) override
    {
        return session->newDocument(spec, nullptr).ok;
    }
    qv::services::Preferences* preferences() const override { return session->preferences(); }

    QString styleShortcutConflict(const QKeySequence& key, qv::core::Id excludedStyle) const override
    {
        return shortcutConflict ? shortcutConflict(key, excludedStyle) : QString();
    }

    void registerDialog(const QString& id, std::function<void()> opener) override
    {
        if (!id.isEmpty() && opener)
            openers.insert(id, std::move(opener));
    }
    void openDialog(const QString& id) override
    {
        const auto opener = openers.value(id);
        ASSERT_TRUE(opener) << "no opener for " << id.toStdString();
        opener();
    }

    std::unique_ptr<qv::services::Session> session;
    std::unique_ptr<QWidget> mainWindow;
    qv::ui::UiState* uiState = nullptr;
    qv::ui::ShellContext context;
    QHash<QString, std::function<void()>> openers;
    std::function<int(QDialog*)> modalAnswer;
    QStringList modalDialogs;
    QStringList hints;
    QStringList asked;
    QList<qv::ui::InputRequest> textRequests;
    QStringList textAnswers;
    QList<qv::ui::FileDialogRequest> fileRequests;
    QStringList fileAnswers; ///< the answers of the file dialogs, in order; then cancelled
    QList<QStringList> fileNamesAnswers; ///< the answers of the several-files dialogs, likewise
    /// Whether a canvas takes what is placed; it records the files and the texts ("label=text").
    bool canvasTakesFiles = false;
    QList<QStringList> handedFiles;
    QStringList handedTexts;
    QStringList warningTexts;
    QStringList warningDetails; ///< the informative texts of the warnings
    /// What the shell answers a style dialog's shortcut check; every key is free without it.
    std::function<QString(const QKeySequence&, qv::core::Id)> shortcutConflict;
    QList<QUrl> openedUrls;
};

/// The child of `parent` named `name`, of type T; a test failure when there is none.
template<typename T> T* namedChild(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    EXPECT_TRUE(found) << name;
    return found;
}

/// The text of the document dialog's problem line; empty while it is hidden.
inline QString shownProblem(QWidget* dialog)
{
    const QLabel* label = namedChild<QLabel>(dialog, "dialogProblem");
    return !label || label->isHidden() ? QString() : label->text();
}

/// Clicks the document dialog's OK button.
inline void pressOk(QWidget* dialog)
{
    namedChild<QDialogButtonBox>(dialog, "dialogButtons")->button(QDialogButtonBox::Ok)->click();
}

/// A test with its own settings folder and shell.
class DialogTest : public ::testing::Test
{
protected:
    DialogTest()
        : shell(std::make_unique<TestShell>())
    {
        // Lengths read in points, so that the tests type what they mean.
        prefs()->setHorizontalUnits(qv::core::Unit::pt);
        prefs()->setVerticalUnits(qv::core::Unit::pt);
    }
    /// The shell (and its Session) go before the settings folder.
    ~DialogTest() override { shell.reset(); }

    qv::services::Session* session() const { return shell->session.get(); }
    qv::services::Preferences* prefs() const { return shell->session->preferences(); }
    const qv::ui::ShellContext& context() const { return shell->context; }

    /// A new active document of `pages` pages from `spec`.
    qv::services::OpenDocument* newDocument(qv::services::NewDocumentSpec spec = qv::services::NewDocumentSpec())
    {
        qv::services::OpenDocument* document = nullptr;
        EXPECT_TRUE(session()->newDocument(spec, &document).ok);
        return document;
    }
    /// Opens the dialog `id` through its opener, lets `edit` work on it, then presses OK (Cancel
    /// when `cancel`).
    void runDialog(const QString& id, std::function<void(QDialog*)> edit, bool cancel = false)
    {
        shell->modalAnswer = [edit, cancel](QDialog* dialog) {
            edit(dialog);
            if (cancel)
                dialog->reject();
            else
                dialog->accept();
            return dialog->result();
        };
        shell->openDialog(id);
    }
    /// The active document's editable document.
    qv::model::Document* activeDocument() const { return session()->activeDocument()->document(); }
    /// A text frame on the first page of `document` holding `text`; its story's id.
    static qv::core::Id addTextStory(qv::model::Document* document, const QString& text)
    {
        const qv::core::Id page = document->data()->pages.constFirst().id;
        const qv::core::Id frame = document->addObject(
            qv::model::makeRectObject(qv::model::ObjectKind::textFrame, QRectF(36, 36, 300, 300)), page, true);
        const qv::core::Id story = document->data()->object(frame)->story;
        EXPECT_TRUE(document->insertText(story, 0, text, false, std::nullopt));
        return story;
    }

    SettingsFolder settingsFolder;
    std::unique_ptr<TestShell> shell;
};

} // namespace qv::test
