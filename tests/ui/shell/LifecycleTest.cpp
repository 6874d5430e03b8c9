/*
 * Follows documents through their life in the window: creating, opening, saving, reverting,
 * closing, and recovery after a crash. The tests queue button indexes in `answers`, file names in
 * `fileAnswers` and a reply to modal dialogs in `modalAnswer`, then call the window and read what
 * it asked from `asked`, `fileRequests` and `modalDialogs`. Opening goes on after openFile() has
 * returned, so settleOpening() comes before a look at its result. `asked` grows with each
 * question, which is why some tests clear it between steps.
 */
#include "ShellFixture.h"

#include "services/fonts/FontListService.h"
#include "services/jobs/JobQueue.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "services/session/RecoveryFiles.h"
#include "ui/dialogs/base/RecoveryDialog.h"
#include "ui/shell/startup/ProgramArguments.h"
#include "ui/shell/startup/StartUp.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QTreeWidget>

#include <atomic>

namespace {

using qv::services::CloseAnswer;
using qv::services::OpenDocument;
using qv::test::ShellTest;

/// Answers of the unsaved-changes question.
constexpr int kSave = 0;
// An answer is the position of the button in the request's list. These three fit the question for
// a document that can be saved; the one for a read-only document has two buttons, and there 1 is
// Cancel.
constexpr int kDontSave = 1;
constexpr int kCancel = 2;

/// Rewrites the format version of a document file, as a newer program writes it.
void setFileVersion(const QString& path, int version)
{
    // The replacement works on the text of the file, so it depends on the exact spelling
    // `"version": 1,` as the program writes it. With any other spacing the file would be written
    // back unchanged. The comma belongs to the pattern so that a number such as 12 does not match.
    QByteArray bytes = qv::test::contentsOf(path);
    const QByteArray newer = QByteArrayLiteral("\"version\": ") + QByteArray::number(version) + ',';
    bytes.replace(QByteArrayLiteral("\"version\": 1,"), newer);
    qv::test::putFile(path, bytes);
}

/// A document whose paragraph styles use `count` fonts nobody has installed.
qv::model::DocumentData documentWithMissingFonts(int count)
{
    qv::model::Document document { qv::model::NewDocumentOptions() };
    for (int i = 1; i <= count; ++i) {
        qv::model::ParagraphStyle style;
        style.name = QStringLiteral("Style %1").arg(i);
        // The number is padded to two digits, so "Not Installed 02" comes before "Not Installed
        // 10" in alphabetical order too.
        style.chars.fontFamily = QStringLiteral("Not Installed %1").arg(i, 2, 10, QLatin1Char('0'));
        document.addParagraphStyle(style);
    }
    // The data is returned by value, since `document` ends with this function.
    return *document.data();
}

TEST_F(ShellTest, SaveOnANeverSavedDocumentAsksForItsFileWithinTheQuestion)
{
    ASSERT_TRUE(window->createDocument(qv::services::NewDocumentSpec()));
    OpenDocument* document = window->activeDocument();
    edit(document);

    // Save, then cancel the file dialog: the document stays, and nothing more is said.
    answers = { kSave };
    // No file name is queued, which stands for a cancelled file dialog. Closing then fails as a
    // whole, and the single entry in askedNames() shows that no error message follows.
    EXPECT_FALSE(window->closeDocument());
    EXPECT_EQ(session()->documents().size(), 1);
    EXPECT_EQ(askedNames(), QStringList { QStringLiteral("unsavedChanges") });
    const qv::ui::MessageRequest& question = asked.constFirst();
    EXPECT_EQ(question.buttons, QStringList({ QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel") }));
    EXPECT_EQ(question.text, QStringLiteral("Save changes to \"Untitled-1\" before closing?"));
    EXPECT_EQ(question.defaultButton, 0);
    EXPECT_EQ(question.escapeButton, 2);
    // The file dialog is asked for once, from within the answer Save. It is the Save As dialog,
    // with the document's display name as the suggested file name.
    ASSERT_EQ(fileRequests.size(), 1);
    EXPECT_EQ(fileRequests.constFirst().id, QStringLiteral("saveDocumentAs"));
    EXPECT_EQ(fileRequests.constFirst().directory, qv::ui::documentsFolder() + QStringLiteral("/Untitled-1.qvlay"));

    // Save into a file: the document is written once and closes.
    answers = { kSave };
    // The name is given without a suffix, and the file checked below is "kept.qvlay", so saving
    // adds the suffix.
    fileAnswers = { filePath(QStringLiteral("kept")) };
    EXPECT_TRUE(window->closeDocument(document));
    EXPECT_TRUE(session()->documents().isEmpty());
    EXPECT_TRUE(QFile::exists(filePath(QStringLiteral("kept.qvlay"))));
    // Two questions in all, one for each call of closeDocument(). Saving successfully asks nothing
    // further.
    EXPECT_EQ(asked.size(), 2);
}

TEST_F(ShellTest, AReadOnlyDocumentCanOnlyBeDiscarded)
{
    ASSERT_TRUE(window->createDocument(qv::services::NewDocumentSpec()));
    OpenDocument* document = window->activeDocument();
    answers = { 0 };
    // The `false` says that the document cannot be saved, so the question offers Discard and
    // Cancel without a Save button. Default and escape are both index 1, so neither Enter nor
    // Escape throws the changes away.
    EXPECT_EQ(window->askUnsavedChanges(document, false), CloseAnswer::Discard);
    const qv::ui::MessageRequest question = asked.constLast();
    EXPECT_EQ(question.buttons, QStringList({ QStringLiteral("Discard"), QStringLiteral("Cancel") }));
    EXPECT_EQ(question.defaultButton, 1);
    EXPECT_EQ(question.escapeButton, 1);
    EXPECT_EQ(question.informativeText, QStringLiteral("This document is read-only: its changes cannot be saved."));
    // The one queued answer was used by the call before. With none left the question comes out as
    // Cancel, which keeps the document.
    EXPECT_EQ(window->askUnsavedChanges(document, false), CloseAnswer::Cancel);
}

TEST_F(ShellTest, ANewerVersionsFileIsSavedUnderNoName)
{
    const QString path = writeDocumentFile(QStringLiteral("future.qvlay"));
    // Version 99 is far above the 1 the program writes. Such a file still opens, but read-only and
    // with a load notice, which the window shows at once as "openNotice".
    setFileVersion(path, 99);
    OpenDocument* document = open(path);
    ASSERT_TRUE(document);
    ASSERT_EQ(askedNames(), QStringList { QStringLiteral("openNotice") });
    EXPECT_EQ(asked.constFirst().text, document->loadNotice());
    EXPECT_EQ(asked.constFirst().icon, QMessageBox::Information);

    EXPECT_FALSE(window->saveDocumentAs(document));
    EXPECT_FALSE(window->saveDocumentCopy(document));
    // The first entry is the notice from opening, and the next two are the refusals in the order
    // of the calls. The loop below therefore reads index 1 for Save As and index 2 for Save a
    // Copy.
    ASSERT_EQ(asked.size(), 3);
    for (const auto& [index, title] : { std::pair { 1, "Save As" }, std::pair { 2, "Save a Copy" } }) {
        const qv::ui::MessageRequest& refusal = asked.at(index);
        EXPECT_EQ(refusal.objectName, QStringLiteral("saveReadOnly"));
        EXPECT_EQ(refusal.title, QLatin1String(title));
        EXPECT_EQ(refusal.text, QStringLiteral("\"future\" is read-only."));
        EXPECT_EQ(refusal.informativeText, document->loadNotice());
    }
    // The refusal comes before the file dialog, so the user is not asked for a name that could not
    // be used.
    EXPECT_TRUE(fileRequests.isEmpty());
}

TEST_F(ShellTest, AFileThatVanishedIsReportedAndLeavesTheRecentFiles)
{
    const QString path = writeDocumentFile(QStringLiteral("gone.qvlay"));
    ASSERT_TRUE(open(path));
    ASSERT_TRUE(window->closeDocument());
    // The path has to be in the recent files before the file is removed, or its absence at the end
    // would prove nothing.
    ASSERT_TRUE(preferences()->value(QStringLiteral("files/recent")).toStringList().contains(path));
    ASSERT_TRUE(QFile::remove(path));

    // The result is true although the file is gone: it tells that opening has begun, not that it
    // succeeded. The failure arrives as a question while settleOpening() waits.
    EXPECT_TRUE(window->openFile(path));
    ASSERT_TRUE(settleOpening());
    ASSERT_EQ(askedNames(), QStringList { QStringLiteral("openFailed") });
    EXPECT_EQ(asked.constFirst().text, QStringLiteral("\"%1\" could not be opened.").arg(QDir::toNativeSeparators(path)));
    // The detail holds the system's reason alone, as the path already stands in the main text.
    EXPECT_EQ(asked.constFirst().informativeText, QStringLiteral("No such file or directory")) << "said once";
    EXPECT_FALSE(preferences()->value(QStringLiteral("files/recent")).toStringList().contains(path));
}

TEST_F(ShellTest, ADamagedFileOpenedTwiceShowsItsOneRecoveredTab)
{
    const QString path = writeDocumentFile(QStringLiteral("bad.qvlay"));
    QByteArray damaged = qv::test::contentsOf(path);
    // The last third is cut off: a file of 900 bytes keeps its first 600. What is left no longer
    // ends properly but still holds enough to be recovered.
    damaged.chop(damaged.size() / 3);
    qv::test::putFile(path, damaged);
    ASSERT_TRUE(window->openFile(path));
    ASSERT_TRUE(settleOpening());
    ASSERT_EQ(session()->documents().size(), 1);
    OpenDocument* recovered = window->activeDocument();
    EXPECT_EQ(recovered->displayName(), QStringLiteral("bad (recovered)"));
    // A second document becomes the active one, so the check below can tell that opening the
    // damaged file again switches back to the recovered tab.
    ASSERT_TRUE(window->createDocument(qv::services::NewDocumentSpec()));

    asked.clear();
    ASSERT_TRUE(window->openFile(path));
    // Checked without settleOpening() on purpose: the path is matched to the open tab within the
    // call, so no reading is under way afterwards.
    EXPECT_FALSE(window->isOpening()) << "the damaged file is not read again";
    EXPECT_EQ(session()->documents().size(), 2) << "no second recovered tab";
    EXPECT_EQ(window->activeDocument(), recovered);
    EXPECT_FALSE(askedNames().contains(QStringLiteral("openNotice"))) << "nothing was salvaged again";
}

TEST_F(ShellTest, ClosingTheWindowStopsAtTheFirstDocumentKeptOpen)
{
    QList<OpenDocument*> documents;
    for (const char* name : { "one.qvlay", "two.qvlay", "three.qvlay" }) {
        documents.append(open(writeDocumentFile(QLatin1String(name))));
        edit(documents.constLast());
    }
    // Three edited documents get two answers. The first is discarded and closes, the second is
    // cancelled and stops the closing, and the third is not asked about. That leaves two documents
    // and two questions.
    answers = { kDontSave, kCancel };
    QCloseEvent close;
    // The event is sent directly, so its accepted state can be read afterwards.
    QCoreApplication::sendEvent(window.get(), &close);
    EXPECT_FALSE(close.isAccepted());
    // A cancelled close has to reset this state too, as the window goes on being used.
    EXPECT_FALSE(window->isClosing());
    EXPECT_EQ(session()->documents(), QList<OpenDocument*>({ documents.at(1), documents.at(2) }));
    EXPECT_EQ(asked.size(), 2);
}

TEST_F(ShellTest, ClosingWhileAJobRunsAsksFirstAndKeepWorkingKeepsIt)
{
    // The job reads this flag from another thread, hence the atomic. It holds the flag by
    // reference, so the job has to end before the test does. That is why the checks in between are
    // EXPECT, which does not return early, and why the test releases the job and waits for it at
    // the end.
    std::atomic<bool> release = false;
    const int job = session()->jobQueue()->start(QStringLiteral("Export"), [&release](qv::services::JobContext&) {
        while (!release)
            QThread::msleep(1);
        qv::services::JobResult result;
        result.ok = true;
        return result;
    });
    // Answer 1 is the button that keeps the window open, and it is also the one Escape presses, so
    // dismissing the question does not interrupt the job.
    answers = { 1 };
    QCloseEvent close;
    QCoreApplication::sendEvent(window.get(), &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_EQ(askedNames(), QStringList { QStringLiteral("closeWhileBusy") });
    EXPECT_EQ(asked.constFirst().escapeButton, 1);
    // This relies on the order of the job states: a value below Succeeded means that the job has
    // not reached that state or a later one.
    EXPECT_LT(session()->jobQueue()->job(job).state, int(qv::services::JobState::Succeeded));
    release = true;
    EXPECT_TRUE(session()->jobQueue()->waitForIdle(qv::test::kShellWaitMs));
}

TEST_F(ShellTest, MissingFontsAreNamedUpToTwelveAndFindFontIsOffered)
{
    // The new document must not miss fonts of its own, or the counts below would be higher than
    // the number of styles added.
    ASSERT_TRUE(qv::services::FontListService::missingFonts(qv::model::DocumentData(qv::model::NewDocumentOptions())).isEmpty());
    // The two counts lie on either side of the limit. Twelve fonts give twelve lines; thirteen
    // give twelve names and a line "...", which makes thirteen lines. The main text names the full
    // count in both cases.
    for (const int count : { 12, 13 }) {
        SCOPED_TRACE(count);
        asked.clear();
        const QString name = QStringLiteral("fonts%1").arg(count);
        OpenDocument* document = open(writeDocumentFile(name + QStringLiteral(".qvlay"), documentWithMissingFonts(count)));
        ASSERT_EQ(askedNames(), QStringList { QStringLiteral("missingFontsNotice") });
        const qv::ui::MessageRequest& notice = asked.constFirst();
        EXPECT_EQ(notice.text, QStringLiteral("\"%1\" uses %2 fonts that are not installed.").arg(name).arg(count));
        // A blank line separates the list of fonts from the explanation, and the list has one font
        // to a line.
        const QStringList parts = notice.informativeText.split(QStringLiteral("\n\n"));
        ASSERT_EQ(parts.size(), 2);
        QStringList lines = parts.constFirst().split(QLatin1Char('\n'));
        EXPECT_EQ(lines.size(), count == 12 ? 12 : 13);
        // takeLast() also removes the "..." line, so the loop below meets font names alone.
        if (count == 13) {
            EXPECT_EQ(lines.takeLast(), QStringLiteral("..."));
        }
        for (const QString& line : lines)
            EXPECT_TRUE(line.startsWith(QStringLiteral("Not Installed "))) << line.toStdString();
        EXPECT_EQ(parts.constLast(), QStringLiteral("The text is shown with a substitute until the font is installed or replaced."));
        EXPECT_EQ(notice.buttons, QStringList({ QStringLiteral("Find Font..."), QStringLiteral("Close") }));

        // Opened again, it is only activated, and the reports come again.
        asked.clear();
        answers = { 0 };
        // The same pointer comes back, so no second document was created for the path.
        EXPECT_EQ(open(document->filePath()), document);
        EXPECT_EQ(askedNames(), QStringList { QStringLiteral("missingFontsNotice") });
    }
    // Opening a file also stores its folder, for later file dialogs to start in.
    EXPECT_EQ(preferences()->value(QStringLiteral("session/dialogFolder")).toString(), files.path());
}

TEST_F(ShellTest, SaveACopySuggestsTheNameWithCopyAndKeepsTheDocumentsFile)
{
    const QString path = writeDocumentFile(QStringLiteral("Brochure.qvlay"));
    OpenDocument* document = open(path);
    edit(document);
    // No file name is queued, so both calls end as cancelled. They are made for the requests they
    // leave behind, which show the suggested names: "Brochure copy.qvlay" for the copy and the
    // unchanged name for Save As.
    EXPECT_FALSE(window->saveDocumentCopy(document));
    EXPECT_FALSE(window->saveDocumentAs(document));
    ASSERT_EQ(fileRequests.size(), 2);
    EXPECT_EQ(fileRequests.at(0).directory, filePath(QStringLiteral("Brochure copy.qvlay")));
    EXPECT_EQ(fileRequests.at(0).id, QStringLiteral("saveDocumentCopy"));
    EXPECT_EQ(fileRequests.at(0).caption, QStringLiteral("Save a Copy"));
    EXPECT_EQ(fileRequests.at(1).directory, filePath(QStringLiteral("Brochure.qvlay")));
    EXPECT_EQ(fileRequests.at(1).id, QStringLiteral("saveDocumentAs"));

    fileAnswers = { filePath(QStringLiteral("Brochure copy.qvlay")) };
    EXPECT_TRUE(window->saveDocumentCopy(document));
    EXPECT_TRUE(QFile::exists(filePath(QStringLiteral("Brochure copy.qvlay"))));
    // Writing a copy must not move the document to the new file or mark it as saved, since its own
    // file still lacks the edit.
    EXPECT_EQ(document->filePath(), path);
    EXPECT_TRUE(document->isModified());
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(ShellTest, RevertAsksOnlyWhenThereAreChangesToLose)
{
    ASSERT_TRUE(window->createDocument(qv::services::NewDocumentSpec()));
    // A document that was never saved has no file to go back to, so reverting fails without a
    // question.
    EXPECT_FALSE(window->revertDocument());
    EXPECT_TRUE(asked.isEmpty());

    OpenDocument* document = open(writeDocumentFile(QStringLiteral("saved.qvlay")));
    // Without changes there is nothing to confirm, and reverting succeeds at once.
    EXPECT_TRUE(window->revertDocument(document));
    EXPECT_TRUE(asked.isEmpty());
    edit(document);
    // Answer 1 declines, and the document stays modified. Answer 0 further down confirms, and the
    // document is read from its file again.
    answers = { 1 };
    EXPECT_FALSE(window->revertDocument(document));
    EXPECT_EQ(askedNames(), QStringList { QStringLiteral("revertConfirm") });
    EXPECT_TRUE(document->isModified());
    answers = { 0 };
    EXPECT_TRUE(window->revertDocument(document));
    EXPECT_FALSE(document->isModified());
}

/// A document a crashed run left: a lock of no live process and its autosave copy.
QString leaveRecoverableDocument(const QString& name)
{
    // The lock file and the autosave belong together through this id. The name goes into the lock
    // file and is what the recovery message shows later. The id is returned so that a test can
    // look for the autosave by its path.
    const QString id = qv::services::newRecoveryId();
    qv::services::writeLockFile(id, QString(), name);
    EXPECT_TRUE(qv::model::saveDocumentFile(
        qv::model::DocumentData(qv::model::NewDocumentOptions()), qv::services::recoveryFilePath(id)));
    return id;
}

TEST_F(ShellTest, RecoveryOpensOnlyASelectedAutosaveAndDiscardsAll)
{
    const QString id = leaveRecoverableDocument(QStringLiteral("Lost work"));
    // Not now: the autosave stays for the next start.
    EXPECT_FALSE(window->recoverUnsavedWork());
    EXPECT_EQ(modalDialogs, QStringList { QStringLiteral("recoveryDialog") });
    // Open Auto-Save with no row selected opens nothing.
    modalAnswer = [](QDialog* dialog) {
        // The row is deselected explicitly, because the dialog starts with one selected: the next
        // run opens the autosave without touching the list.
        dialog->findChild<QTreeWidget*>(QStringLiteral("recoveryList"))->setCurrentItem(nullptr);
        return int(qv::ui::RecoveryDialog::OpenAutoSave);
    };
    EXPECT_FALSE(window->recoverUnsavedWork());
    EXPECT_TRUE(session()->documents().isEmpty());
    modalAnswer = [](QDialog*) { return int(qv::ui::RecoveryDialog::OpenAutoSave); };
    // The result tells whether a document was opened, so it is true here, and false both for a
    // postponed recovery and for Discard All.
    EXPECT_TRUE(window->recoverUnsavedWork());
    ASSERT_EQ(session()->documents().size(), 1);
    // A recovered document counts as modified, since its content is in no file of the user's yet.
    // Closing it therefore asks, and the answer queued below is needed.
    EXPECT_TRUE(session()->documents().constFirst()->isModified());
    EXPECT_EQ(qv::test::toastText(window.get()), QStringLiteral("Recovered \"Lost work\". Save it to keep it."));
    answers = { kDontSave };
    ASSERT_TRUE(window->closeDocument());

    leaveRecoverableDocument(QStringLiteral("More"));
    leaveRecoverableDocument(QStringLiteral("And more"));
    // Two autosaves are waiting, and one answer has to remove both, not just the selected one.
    modalAnswer = [](QDialog*) { return int(qv::ui::RecoveryDialog::DiscardAll); };
    EXPECT_FALSE(window->recoverUnsavedWork());
    EXPECT_TRUE(session()->recoverableDocuments().isEmpty());
    // By now the autosave of the first document, which was recovered and then closed without
    // saving, must be gone as well.
    EXPECT_FALSE(QFile::exists(qv::services::recoveryFilePath(id)));
}

TEST_F(ShellTest, StartUpOffersRecoveryThenOpensTheDocumentsInOrder)
{
    leaveRecoverableDocument(QStringLiteral("Lost work"));
    const QString b = writeDocumentFile(QStringLiteral("b.qvlay"));
    const QString a = writeDocumentFile(QStringLiteral("a.qvlay"));
    QStringList order;
    modalAnswer = [&](QDialog* dialog) {
        // The name of the dialog is recorded together with the number of documents open at that
        // moment. "recoveryDialog0" thus proves that recovery was offered before the first file
        // opened.
        order.append(dialog->objectName() + QString::number(session()->documents().size()));
        return 0;
    };
    // The files are given in neither alphabetical order nor without a gap: b, a missing one, then
    // a. The missing one is reported once and does not keep the next from opening, and the tabs
    // follow the given order.
    qv::ui::openStartupDocuments(*window, { b, QStringLiteral("/no/such.qvlay"), a });
    ASSERT_TRUE(settleOpening());
    EXPECT_EQ(order, QStringList { QStringLiteral("recoveryDialog0") });
    ASSERT_EQ(session()->documents().size(), 2);
    EXPECT_EQ(session()->documents().at(0)->filePath(), b);
    EXPECT_EQ(session()->documents().at(1)->filePath(), a);
    EXPECT_EQ(askedNames(), QStringList { QStringLiteral("openFailed") });
}

TEST_F(ShellTest, ARefusedNewDocumentIsReported)
{
    qv::services::NewDocumentSpec spec;
    // A document needs at least one page, so this specification is refused. The reason must reach
    // the user in the informative text; its wording is left open here.
    spec.pages = 0;
    EXPECT_FALSE(window->createDocument(spec));
    ASSERT_EQ(askedNames(), QStringList { QStringLiteral("newDocumentFailed") });
    EXPECT_EQ(asked.constFirst().text, QStringLiteral("The document could not be created."));
    EXPECT_FALSE(asked.constFirst().informativeText.isEmpty());
}

} // namespace
