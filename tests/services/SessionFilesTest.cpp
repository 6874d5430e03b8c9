/*
 * Checks how the session opens, saves, reverts and closes documents, and what it leaves on disk
 * when a step fails. Most tests write a real file, call one Session method and compare its
 * message, the document's state and the file's bytes with what they were before. Where a message
 * quotes the reader's own words, a separate Document loads the same bytes to supply them. The last
 * ones cover new documents, and the kill test forks children that save while the parent ends them
 * at random moments.
 */
#include "SessionFixture.h"

#include "DocumentBuilder.h"

#include "model/format/DocumentEnvelope.h"
#include "services/EventWait.h"
#include "services/fonts/FontListService.h"
#include "services/layout/LayoutService.h"
#include "services/links/LinkService.h"
#include "services/preflight/PreflightService.h"
#include "services/settings/Preferences.h"
#include "text/fonts/FontRegistry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace qv::services;
using qv::test::contentsOf;
using qv::test::putFile;
using qv::test::SessionTest;

/// Answers the close question with `answer`, noting what it was asked.
struct CloseRecorder
{
    // Read when the question is asked, not when question() is called, so a test can change it
    // between two closes.
    CloseAnswer answer = CloseAnswer::Discard;
    // Counts over the recorder's whole life and is not set back between closes.
    int asked = 0;
    // Whether the latest question could offer to save; means nothing while `asked` is 0.
    bool canSave = false;
    Session::CloseQuestion question()
    {
        // The function refers to this recorder, which must outlive every close it is passed to.
        return [this](OpenDocument*, bool save) {
            ++asked;
            canSave = save;
            return answer;
        };
    }
};

/// Waits up to `ms` for a child to end by itself, then kills it; true when it exited with 0.
bool childSucceeds(pid_t child, int ms)
{
    QElapsedTimer timer;
    timer.start();
    int status = 0;
    // With WNOHANG, waitpid gives 0 as long as the child runs. Its process id, or -1 on an error,
    // ends the loop.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        // A child stuck on a lock copied by fork would not end by itself. It is killed and then
        // waited for, so that no zombie is left.
        if (timer.elapsed() > ms) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return false;
        }
        ::usleep(100);
    }
    // A child ended by a signal has no exit code and counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// Waits until the document's background work is done, so that no other thread holds a lock
/// a forked child would need.
void settleBackground(OpenDocument* document)
{
    // An ASSERT here returns from this helper only; the calling test records the failure but runs
    // on.
    ASSERT_TRUE(document->layoutService()->waitForCompletion(qv::test::kSessionWaitMs));
    // The link refresh reports back through the event loop, so events are processed while waiting.
    ASSERT_TRUE(waitProcessingEvents(
        qv::test::kSessionWaitMs, [document] { return !document->linkService()->isRefreshing(); }));
}

/// Rewrites the "version" of a document file.
void setFileVersion(const QString& path, int version)
{
    // The bytes are replaced as text, comma included, so only a version of exactly 1 matches. A
    // file that has another version is written back unchanged.
    QByteArray bytes = contentsOf(path);
    const QByteArray number = QByteArray::number(version);
    bytes.replace(
        QByteArrayLiteral("\"version\": 1,"), QByteArray(QByteArrayLiteral("\"version\": ") + number + ','));
    putFile(path, bytes);
}

TEST_F(SessionTest, AFileAlreadyOpenIsActivatedAndNotReadAgain)
{
    const QString path = writeDocumentFile(QStringLiteral("a.qvlay"));
    OpenDocument* a = openFile(path);
    // A second document takes over as the active one, so that the activation of the first can be
    // seen.
    newDocument();
    // The file on disk changes meanwhile: opening it again reads nothing.
    putFile(path, "not a document");
    QFile::link(path, filePath(QStringLiteral("link.qvlay")));
    // Two other spellings of the same file: one with a detour through a folder, one through a
    // symbolic link. Comparing the paths as plain text would miss both.
    for (const QString& again :
        { filePath(QStringLiteral("sub/../a.qvlay")), filePath(QStringLiteral("link.qvlay")) }) {
        SCOPED_TRACE(again.toStdString());
        OpenDocument* found = nullptr;
        const OpResult result = session->openDocument(again, &found);
        EXPECT_TRUE(result.ok);
        EXPECT_TRUE(result.message.isEmpty());
        EXPECT_EQ(found, a);
        EXPECT_EQ(session->activeDocument(), a);
        // Makes the second document active again; otherwise the next round would pass without any
        // activation.
        session->setActiveDocument(session->documents().constLast());
    }
    EXPECT_EQ(session->documents().size(), 2);
    // Case counts on this file system: another name is another file.
    const QString upper = writeDocumentFile(QStringLiteral("A.qvlay"));
    EXPECT_NE(openFile(upper), a);
    EXPECT_EQ(session->documents().size(), 3);
    // The newest comes first, and the first file is listed once, under its own path, although it
    // was asked for under three.
    EXPECT_EQ(session->recentFiles(), QStringList({ upper, path }));
}

TEST_F(SessionTest, ATemplateOpensUntitledAndStaysOutOfTheRecentFiles)
{
    // The suffix is in capitals here: a template is known by it whatever the case.
    OpenDocument* form = openFile(writeDocumentFile(QStringLiteral("form.QVLAYT")));
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->filePath().isEmpty());
    EXPECT_EQ(form->displayName(), QStringLiteral("Untitled-1"));
    EXPECT_TRUE(session->recentFiles().isEmpty());
    EXPECT_EQ(session->saveDocument(form).message,
        QStringLiteral("The document has no file name yet. Use Save As."));
    EXPECT_EQ(session->revertDocument(form).message,
        QStringLiteral("The document was never saved, so there is nothing to revert to."));
}

TEST_F(SessionTest, ANewerVersionOpensReadOnlyAndIsNeverWritten)
{
    const QString path = writeDocumentFile(QStringLiteral("future.qvlay"));
    // Only the number changes; the content stays readable, which is why the file can be opened at
    // all.
    setFileVersion(path, 99);
    const QByteArray bytes = contentsOf(path);
    OpenDocument* document = nullptr;
    const OpResult opened = session->openDocument(path, &document);
    ASSERT_TRUE(opened.ok);
    EXPECT_EQ(opened.message,
        QStringLiteral(
            "\"future.qvlay\" was written by a newer version of Sellevon. It is opened read-only; some "
            "content may be missing."));
    EXPECT_EQ(document->loadNotice(), opened.message);
    EXPECT_TRUE(document->isReadOnly());
    const QString refused
        = QStringLiteral("\"future\" was written by a newer version of Sellevon and is read-only.");
    EXPECT_EQ(session->saveDocument(document).message, refused);
    // Even a copy under another name is refused, since it would lack whatever this version could
    // not read.
    EXPECT_EQ(session->saveCopy(document, filePath(QStringLiteral("copy"))).message, refused);
    EXPECT_EQ(contentsOf(path), bytes);
    EXPECT_EQ(session->revertDocument(document).message,
        QStringLiteral("The file was written by a newer version of Sellevon. It is opened read-only."));

    // Changed after all (the flag lifted for a moment): closing it cannot offer to save.
    document->document()->setReadOnly(false);
    // Gives the document unsaved changes, without which the close would not ask at all.
    edit(document);
    document->document()->setReadOnly(true);
    CloseRecorder recorder;
    EXPECT_TRUE(session->closeDocument(document, recorder.question()).ok);
    EXPECT_EQ(recorder.asked, 1);
    // The question is still asked, as changes would be lost, but it must not offer a save that
    // would be refused.
    EXPECT_FALSE(recorder.canSave);
}

TEST_F(SessionTest, ADamagedFileOpensSalvagedAndIsNeverOverwritten)
{
    const QString path = writeDocumentFile(QStringLiteral("bad.qvlay"), 3);
    QByteArray damaged = contentsOf(path);
    // Cuts the last third off, which leaves the JSON without its end but with a beginning that can
    // be salvaged.
    damaged.chop(damaged.size() / 3);
    putFile(path, damaged);
    OpenDocument* document = nullptr;
    const OpResult opened = session->openDocument(path, &document);
    ASSERT_TRUE(opened.ok) << opened.message.toStdString();
    qv::model::Document probe;
    qv::model::LoadReport failed;
    // Loads the same damaged bytes directly to learn the reader's reason, which the session's
    // message must quote.
    probe.load(damaged, &failed, QString());
    EXPECT_EQ(opened.message,
        QStringLiteral(
            "\"bad.qvlay\" is damaged (%1). What could be read is shown as \"bad (recovered)\": check it "
            "and save it under another name.")
            .arg(failed.message));
    EXPECT_EQ(document->displayName(), QStringLiteral("bad (recovered)"));
    EXPECT_TRUE(document->filePath().isEmpty());
    EXPECT_TRUE(document->isReadOnly());
    // Modified from the start: no file holds the salvaged content, so closing has to ask.
    EXPECT_TRUE(document->isModified());
    EXPECT_TRUE(document->hasDamagedSource());
    EXPECT_TRUE(document->loadWarnings().value(0).startsWith(QStringLiteral("The file is damaged at line ")));
    EXPECT_TRUE(session->recentFiles().isEmpty());
    // Opened again, the damaged file shows its salvaged copy rather than a second one.
    OpenDocument* again = nullptr;
    // The document has no file path, so it can be found again only by the damaged file it came
    // from.
    const OpResult reopened = session->openDocument(filePath(QStringLiteral("sub/../bad.qvlay")), &again);
    EXPECT_TRUE(reopened.ok);
    EXPECT_TRUE(reopened.message.isEmpty());
    EXPECT_EQ(again, document);
    EXPECT_EQ(session->documents().size(), 1);

    // The name lacks the suffix and takes a detour, and still means the damaged file. The
    // comparison has to come after both are resolved, or the original would be overwritten.
    EXPECT_EQ(session->saveDocumentAs(document, filePath(QStringLiteral("sub/../bad"))).message,
        QStringLiteral("Choose another name: the damaged file \"bad.qvlay\" is kept as it is."));
    EXPECT_EQ(contentsOf(path), damaged);
    CloseRecorder recorder;
    recorder.answer = CloseAnswer::Cancel;
    EXPECT_TRUE(session->closeDocument(document, recorder.question()).cancelled());
    // Read-only, yet it can be saved: unlike a file of a newer version, a salvaged one may be
    // written under another name.
    EXPECT_TRUE(recorder.canSave);

    const QString good = filePath(QStringLiteral("good.qvlay"));
    ASSERT_TRUE(session->saveDocumentAs(document, good).ok);
    EXPECT_EQ(document->filePath(), good);
    // Saving under a good name ends the salvaged state: the document is writable and tied to its
    // new file.
    EXPECT_FALSE(document->isReadOnly());
    EXPECT_FALSE(document->isModified());
    EXPECT_FALSE(document->hasDamagedSource());
    EXPECT_EQ(contentsOf(path), damaged);
    // Saved elsewhere, the copy is a document of its own: the damaged file is salvaged afresh.
    ASSERT_TRUE(session->openDocument(path, &again).ok);
    // The link to the damaged file ended with the save, so opening that file no longer leads to
    // this document.
    EXPECT_NE(again, document);
    EXPECT_EQ(session->documents().size(), 2);
}

TEST_F(SessionTest, WhatIsNoDocumentIsRefusedAndLeavesNoTrace)
{
    const QString other = filePath(QStringLiteral("other.qvlay"));
    // Well-formed JSON of another format: the refusal is about what the file is, not about damage,
    // so nothing is salvaged.
    putFile(other, R"({"format":"other","version":1})");
    const QString fifo = filePath(QStringLiteral("fifo.qvlay"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    qv::model::Document probe;
    qv::model::LoadReport report;
    probe.load(contentsOf(other), &report, QString());

    struct Case
    {
        QString path;
        QString message;
    };
    const Case cases[] = {
        { other, QStringLiteral("\"other.qvlay\" could not be opened. %1").arg(report.message) },
        // A FIFO would block a plain open for ever; a folder is no file either.
        { fifo, QStringLiteral("\"%1\" could not be opened: It is not a regular file.").arg(fifo) },
        { files.path(),
            QStringLiteral("\"%1\" could not be opened: It is not a regular file.").arg(files.path()) },
        { filePath(QStringLiteral("missing.qvlay")),
            QStringLiteral("\"%1\" could not be opened: No such file or directory")
                .arg(filePath(QStringLiteral("missing.qvlay"))) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // A value that is neither null nor a document, and is not followed: the check below can
        // then tell that a failed open sets the pointer to null.
        OpenDocument* document = reinterpret_cast<OpenDocument*>(1);
        const OpResult result = session->openDocument(c.path, &document);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.message);
        // The reason alone, for a caller whose own words say what could not be opened.
        EXPECT_FALSE(result.cause.isEmpty());
        // The cause is the end of the full message, so both always give the same reason.
        EXPECT_TRUE(result.message.endsWith(result.cause)) << result.cause.toStdString();
        EXPECT_FALSE(result.cause.contains(QStringLiteral("could not be opened")));
        EXPECT_EQ(document, nullptr);
    }
    EXPECT_TRUE(session->documents().isEmpty());
    // No lock may be left either, or a refused file could later be offered for recovery.
    EXPECT_TRUE(recoveryFiles().isEmpty());
    EXPECT_TRUE(session->recentFiles().isEmpty());
}

TEST_F(SessionTest, SaveAsAddsTheSuffixAndLeavesAnotherTabsFileToSaveCopy)
{
    OpenDocument* document = newDocument();
    edit(document);
    QStringList saved;
    // Collects the path of every save the session announces, to show below that a copy is not
    // announced.
    QObject::connect(session.get(), &Session::documentSaved,
        [&](OpenDocument*, const QString& path) { saved.append(path); });
    ASSERT_TRUE(session->saveDocumentAs(document, filePath(QStringLiteral("name"))).ok);
    const QString named = filePath(QStringLiteral("name.qvlay"));
    EXPECT_EQ(document->filePath(), named);
    EXPECT_EQ(document->displayName(), QStringLiteral("name"));
    EXPECT_FALSE(document->isModified());
    EXPECT_EQ(saved, QStringList({ named }));
    EXPECT_EQ(session->recentFiles(), QStringList({ named }));
    // The lock is rewritten with the new path and name. Otherwise a crash after this save would
    // offer the document as untitled.
    const QJsonObject lock
        = QJsonDocument::fromJson(contentsOf(lockFilePath(document->recoveryId()))).object();
    EXPECT_EQ(lock.value(QStringLiteral("path")).toString(), named);
    EXPECT_EQ(lock.value(QStringLiteral("name")).toString(), QStringLiteral("name"));

    OpenDocument* other = openFile(writeDocumentFile(QStringLiteral("b.qvlay")));
    edit(other);
    // The name is compared with the suffix added: "name" means the name.qvlay of the first tab.
    EXPECT_EQ(session->saveDocumentAs(other, filePath(QStringLiteral("name"))).message,
        QStringLiteral("\"name\" is open in another tab. Close it first or choose another name."));
    // Writing a copy to the same path is allowed, because it does not tie this document to the
    // file; its path and its unsaved changes stay.
    ASSERT_TRUE(session->saveCopy(other, named).ok);
    EXPECT_EQ(other->filePath(), filePath(QStringLiteral("b.qvlay")));
    EXPECT_TRUE(other->isModified());
    EXPECT_EQ(saved.size(), 1);

    // A template name writes the template and leaves the document as it was.
    ASSERT_TRUE(session->saveDocumentAs(other, filePath(QStringLiteral("form.qvlayt"))).ok);
    // The template is a separate file, so the document keeps its own path and still counts as
    // modified.
    EXPECT_TRUE(QFileInfo::exists(filePath(QStringLiteral("form.qvlayt"))));
    EXPECT_EQ(other->filePath(), filePath(QStringLiteral("b.qvlay")));
    EXPECT_TRUE(other->isModified());
    // Blanks alone count as no name, and must not end up as a file called by the suffix only.
    EXPECT_EQ(
        session->saveDocumentAs(other, QStringLiteral("  ")).message, QStringLiteral("Choose a file name."));
}

TEST_F(SessionTest, CloseAsksOnlyForModifiedDocumentsAndKeepsThemOnCancelOrAFailedSave)
{
    OpenDocument* clean = newDocument();
    CloseRecorder recorder;
    EXPECT_TRUE(session->closeDocument(clean, recorder.question()).ok);
    EXPECT_EQ(recorder.asked, 0);

    OpenDocument* untitled = newDocument();
    edit(untitled);
    recorder.answer = CloseAnswer::Save;
    // The answer is Save, but there is no file to save to. The close ends with the save's message
    // and the document stays open.
    EXPECT_EQ(session->closeDocument(untitled, recorder.question()).message,
        QStringLiteral("The document has no file name yet. Use Save As."));
    recorder.answer = CloseAnswer::Cancel;
    EXPECT_TRUE(session->closeDocument(untitled, recorder.question()).cancelled());
    EXPECT_EQ(session->documents(), QList<OpenDocument*> { untitled });

    const QString path = writeDocumentFile(QStringLiteral("kept.qvlay"));
    OpenDocument* saved = openFile(path);
    edit(saved);
    recorder.answer = CloseAnswer::Save;
    EXPECT_TRUE(session->closeDocument(saved, recorder.question()).ok);
    qv::model::Document reread;
    ASSERT_TRUE(reread.load(contentsOf(path), nullptr, QString()));
    // The second layer is the edit: the save took place before the document was closed.
    EXPECT_EQ(reread.data()->layers.size(), 2);

    // A question that closes the document itself.
    const OpResult closed = session->closeDocument(untitled, [this](OpenDocument* document, bool) {
        // The inner close removes the document while the outer one still waits for its answer. The
        // outer one has to notice this before it goes on, since the document it was called for is
        // gone.
        session->closeDocument(document, {});
        return CloseAnswer::Discard;
    });
    EXPECT_TRUE(closed.ok);
    EXPECT_TRUE(session->documents().isEmpty());
    // A document that is no longer in the session gives a message; the pointer may only be
    // compared with the open documents.
    EXPECT_EQ(session->closeDocument(untitled, {}).message, QStringLiteral("There is no document to close."));
}

TEST_F(SessionTest, RevertReadsTheFileAgainOrKeepsTheDocumentAsItIs)
{
    const QString path = writeDocumentFile(QStringLiteral("r.qvlay"));
    OpenDocument* document = openFile(path);
    edit(document);
    session->autosave();
    // The copy must exist before the revert, or its absence afterwards would prove nothing.
    ASSERT_TRUE(session->waitForAutosaves(qv::test::kSessionWaitMs));
    ASSERT_TRUE(QFileInfo::exists(recoveryFilePath(document->recoveryId())));
    ASSERT_TRUE(session->revertDocument(document).ok);
    // One layer is in the file; the edit had made it two.
    EXPECT_EQ(document->document()->data()->layers.size(), 1);
    EXPECT_FALSE(document->isModified());
    EXPECT_FALSE(QFileInfo::exists(recoveryFilePath(document->recoveryId())));

    edit(document);
    putFile(path, "{ broken");
    qv::model::Document probe;
    qv::model::LoadReport report;
    probe.load("{ broken", &report, QString());
    EXPECT_EQ(session->revertDocument(document).message,
        QStringLiteral("\"r.qvlay\" could not be read. %1").arg(report.message));
    // The file is read in full before the document is touched, so a failed read costs no unsaved
    // work: both layers are still there.
    EXPECT_EQ(document->document()->data()->layers.size(), 2);
    QFile::remove(path);
    EXPECT_EQ(session->revertDocument(document).message,
        QStringLiteral("\"%1\" could not be read: No such file or directory").arg(path));
    EXPECT_TRUE(document->isModified());
}

TEST_F(SessionTest, ASaveThatFailsLeavesTheFilePathAndModifiedStateAsTheyWere)
{
    const QString path = writeDocumentFile(QStringLiteral("exact.qvlay"));
    OpenDocument* document = openFile(path);
    const QByteArray old = contentsOf(path);
    // An id a file cannot hold exactly: the writer refuses before it writes a byte.
    qv::model::DocumentData data = *document->document()->data();
    qv::model::Layer far = data.layers.constFirst();
    // Ids above this limit cannot be held exactly by the file's numbers and would come back as
    // other ids.
    far.id = qv::core::kMaxExactId + 7;
    far.name = QStringLiteral("Far");
    data.layers.append(far);
    // Puts the altered data in place of the document's; the edit after it makes the document count
    // as modified.
    document->document()->reset(data);
    edit(document);
    const OpResult result = session->saveDocument(document);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("\"%1\" could not be saved: ").arg(path)))
        << result.message.toStdString();
    EXPECT_EQ(contentsOf(path), old);
    EXPECT_EQ(document->filePath(), path);
    EXPECT_TRUE(document->isModified());
    // Hidden files are listed too, so a temporary file left by the failed save would show up here.
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files | QDir::Hidden), QStringList({ "exact.qvlay" }));
}

TEST_F(SessionTest, AFullDiskKeepsTheOldFile)
{
    // A small file system of its own, so that filling it does not touch the disk the other tests
    // use. Without the right to mount, the test is skipped.
    const qv::test::SmallTmpfs disk;
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs the right to mount";
    const QString path = disk.filePath(QStringLiteral("doc.qvlay"));
    OpenDocument* document = newDocument();
    ASSERT_TRUE(session->saveDocumentAs(document, path).ok);
    const QByteArray old = contentsOf(path);
    // Filled only after the first save: there is then an old file to keep, and no room for the
    // larger one with forty more pages.
    disk.fill();
    document->document()->insertPages(-1, 40, qv::core::kNoId);
    const OpResult result = session->saveDocument(document);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("\"%1\" could not be saved: ").arg(path)));
    // The message has to name the full disk, in the system's own words, and not just say that the
    // save failed.
    EXPECT_TRUE(result.message.contains(qt_error_string(ENOSPC))) << result.message.toStdString();
    EXPECT_EQ(contentsOf(path), old);
    EXPECT_TRUE(document->isModified());
    EXPECT_EQ(document->filePath(), path);
    // Only the document and the file that took up the space remain; a half-written temporary file
    // would be a third name.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
        QStringList({ "doc.qvlay", "filler" }));
}

TEST_F(SessionTest, SavesKilledAtAnyMomentLeaveTheOldFileOrTheNewOne)
{
    OpenDocument* document = newDocument();
    // No check of its own may be running on another thread when the process forks.
    document->preflightService()->setEnabled(false);
    DocumentBuilder builder(*document->document());
    document->document()->insertPages(-1, 4, qv::core::kNoId);
    for (int i = 0; i < 100; ++i)
        builder.addRect(QRectF(10 + i % 20, 10 + i % 30, 50, 50), qv::model::ObjectKind::shape, i % 5);
    const QString path = filePath(QStringLiteral("killed.qvlay"));
    ASSERT_TRUE(session->saveDocumentAs(document, path).ok);
    // fork copies only the calling thread. A lock held by another thread at that moment would stay
    // locked in the child for good, and its save would hang.
    settleBackground(document);
    // How long a save takes in a child, fork included: the kills land within half as much again.
    QElapsedTimer timer;
    timer.start();
    // Saves in children as the loop below does, so the time measured includes the fork.
    for (int i = 0; i < 3; ++i) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves with _exit, which skips exit handlers and static destructors: those
        // belong to the parent. Its exit code tells whether the save succeeded.
        if (child == 0)
            ::_exit(session->saveDocument(document).ok ? 0 : 1);
        ASSERT_TRUE(childSucceeds(child, qv::test::kSessionWaitMs));
    }
    // Nanoseconds over three runs, divided by 3000, give the mean in microseconds: 12,000,000 ns
    // become 4000 us. At least 1000 is taken, so that the range of moments does not shrink to
    // nothing.
    const qint64 saveMicros = std::max<qint64>(timer.nsecsElapsed() / 3000, 1000);
    QByteArray current = contentsOf(path);
    // A fixed seed: a failure comes back with the same moments.
    std::mt19937 random(20240611);
    // With a mean of 4000 us the kills come between 0 and 6000 us after the fork: some before the
    // write, some during it, some after its end.
    std::uniform_int_distribution<qint64> moment(0, saveMicros * 3 / 2);
    int completed = 0;
    int interrupted = 0;
    for (int i = 0; i < 200; ++i) {
        // A new edit each round makes the next bytes differ from the current ones, so the two
        // outcomes can be told apart.
        edit(document);
        settleBackground(document);
        // The bytes a finished save must leave, made beforehand in the parent from the same data.
        const qv::model::DocumentBytes next
            = qv::model::writeDocument(*document->document()->data(), files.path());
        ASSERT_TRUE(next.ok);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ::_exit(session->saveDocument(document).ok ? 0 : 1);
        ::usleep(useconds_t(moment(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const QByteArray now = contentsOf(path);
        // Anything else, such as an empty or a cut file, means that the old file was touched
        // before the new one was complete.
        ASSERT_TRUE(now == current || now == next.bytes)
            << "save " << i << " left " << now.size() << " bytes";
        // Only the file carries over from a child: the parent's document does not learn of the
        // save. What the file holds now is therefore noted as the old state for the next round.
        if (now == next.bytes) {
            current = now;
            ++completed;
        } else {
            // The old file stayed, so `current` still describes it, and the next round compares
            // with the same bytes again.
            ++interrupted;
        }
    }
    // Both kinds of moment were met: the kills landed before, during and after the writes.
    EXPECT_GT(completed, 0) << "a save takes " << saveMicros << " us";
    // If every kill came too late or too early, the rounds would pass without testing an
    // interrupted save; the measured time in the message helps to see why.
    EXPECT_GT(interrupted, 0) << "a save takes " << saveMicros << " us";
}

TEST_F(SessionTest, ANewDocumentNamesTheInstalledMatchOfAMissingPreferredFamily)
{
    // The test fonts have no Arial, the preferred family by default; nor "Gone Sans".
    const qv::text::FontRegistry& fonts = qv::text::FontRegistry::instance();
    // The test needs the family to be missing; if it were installed, nothing would have to be
    // matched.
    ASSERT_FALSE(fonts.hasFamily(QStringLiteral("Arial")));
    for (const QString& preferred : { QStringLiteral("Arial"), QStringLiteral("Gone Sans") }) {
        SCOPED_TRACE(preferred.toStdString());
        session->preferences()->setDefaultFontFamily(preferred);
        OpenDocument* document = nullptr;
        ASSERT_TRUE(session->newDocument(NewDocumentSpec(), &document).ok);
        const auto data = document->document()->data();
        const std::optional<QString> family = data->paragraphStyles.constFirst().chars.fontFamily;
        ASSERT_TRUE(family.has_value());
        // The style stores the installed match, not the preferred name, so the document does not
        // start with a missing font.
        EXPECT_EQ(*family, fonts.systemMatch(preferred));
        EXPECT_TRUE(fonts.families().contains(*family)) << family->toStdString();
        // Where the default family is shown, it is shown as the family the document names.
        EXPECT_EQ(session->fontListService()->defaultFamily(), *family);
        // Resolving the stored name must find a real face, with neither the family nor the style
        // replaced.
        const qv::text::ResolvedFace face = fonts.resolveFace(*family, QStringLiteral("Regular"));
        EXPECT_FALSE(face.familyMissing);
        EXPECT_FALSE(face.substituted);
    }
}

TEST_F(SessionTest, NewDocumentsTakeThePreferredTypeAndAPrimaryTextFrame)
{
    NewDocumentSpec invalid;
    invalid.pages = 0;
    // Zero pages are refused with the specification's own message, and no document is left behind.
    EXPECT_EQ(session->newDocument(invalid).message, invalid.validate());
    EXPECT_TRUE(session->documents().isEmpty());

    session->preferences()->setDefaultFontFamily(QStringLiteral("Liberation Serif"));
    // Not a number, as a broken settings file might hold: the style must then carry no size of its
    // own, which is checked below.
    session->preferences()->setDefaultFontSize(std::nan(""));
    NewDocumentSpec spec;
    spec.pages = 3;
    spec.columns = 2;
    spec.primaryTextFrame = true;
    OpenDocument* document = nullptr;
    ASSERT_TRUE(session->newDocument(spec, &document).ok);
    const auto data = document->document()->data();
    const qv::model::CharProps& base = data->paragraphStyles.constFirst().chars;
    EXPECT_EQ(base.fontFamily, QStringLiteral("Liberation Serif"));
    EXPECT_FALSE(base.fontStyle.has_value());
    EXPECT_FALSE(base.size.has_value());
    EXPECT_EQ(data->pages.size(), 3);
    // Style and frames are put in before the document counts as opened, so they are neither
    // unsaved changes nor steps that can be undone.
    EXPECT_FALSE(document->isModified());
    EXPECT_EQ(document->document()->undoLabels(), QStringList({ "Open" }));

    // One frame in the margins of each master page, threaded left into right, with the columns.
    const qv::model::Master& master = data->masters.constFirst();
    ASSERT_EQ(master.pages.size(), 2);
    QList<const qv::model::PageObject*> frames;
    for (const auto& object : data->objects) {
        // Masters and pages share one list of objects, so a frame on an ordinary page would be
        // counted here too and make more than two.
        if (object->kind == qv::model::ObjectKind::textFrame)
            frames.append(object.get());
    }
    ASSERT_EQ(frames.size(), 2);
    for (const qv::model::PageObject* frame : frames) {
        EXPECT_TRUE(frame->page == master.pages[0].id || frame->page == master.pages[1].id);
        EXPECT_EQ(frame->props.textFrame->columns, 2);
    }
    // Both frames hold the same story, so text runs on from one page of the spread to the other.
    EXPECT_EQ(frames[0]->story, frames[1]->story);
}

} // namespace
