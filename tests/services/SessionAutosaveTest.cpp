/*
 * Drives the session's autosave by hand and checks what it leaves on disk. The tests edit a
 * document, call autosave(), wait with waitForAutosaves() and only then look at the recovery copy,
 * because the writes finish in the background. A crash is played by planting a lock file and a
 * copy under one recovery id; recoverableDocuments() then offers them, and openRecovery() takes
 * them over or refuses. Page and layer counts tell which version of a document was written or
 * read.
 */
#include "SessionFixture.h"

#include "services/session/ProcessStart.h"
#include "services/session/RecoveryFiles.h"
#include "services/settings/Preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QSettings>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace qv::services;
using qv::test::contentsOf;
using qv::test::putFile;
using qv::test::SessionTest;

/// Counts the autosave signals of a session while it lives.
class AutosaveSignals : public QObject
{
public:
    // The counter is the context object of both connections, so they end with it. A test can let
    // it go before the session without a later signal reaching a dead object.
    explicit AutosaveSignals(Session& session)
    {
        connect(&session, &Session::autosaved, this, [this] { ++written; });
        connect(&session, &Session::autosaveFailed, this, [this](OpenDocument*, const QString& message) {
            ++failed;
            lastError = message;
        });
    }
    // Signals sent before the counter was made are not included, so a test that wants a fresh zero
    // makes its counter late.
    int written = 0;
    int failed = 0;
    // The message of the latest failure; a later success does not clear it.
    QString lastError;
};

/// What a crashed run leaves: a lock of an ended process naming `path` and `name`, and a copy of
/// a document of `pages` pages. The recovery id.
QString plantCrashedRun(const QString& path, const QString& name, int pages)
{
    // One id names both files: the lock and the copy are paired by it alone.
    const QString id = newRecoveryId();
    // The process id belongs to no running process, which is what marks the run as ended. With the
    // id of a live process the copy would count as still in use.
    const QJsonObject lock { { QStringLiteral("name"), name }, { QStringLiteral("path"), path },
        { QStringLiteral("pid"), double(qv::test::freeProcessId()) }, { QStringLiteral("started"), 1000.0 } };
    putFile(lockFilePath(id), QJsonDocument(lock).toJson(QJsonDocument::Compact));
    // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a
    // function that returns the id.
    EXPECT_TRUE(qv::model::saveDocumentFile(qv::test::pagedDocumentData(pages), recoveryFilePath(id)));
    return id;
}

TEST_F(SessionTest, TheTimerFollowsThePreferenceAndCanBeTurnedOffForThisSessionAlone)
{
    // Two minutes is the preference before anything sets it. The interval is in milliseconds, so 2
    // minutes read as 120000, and 0 means that the timer is off.
    EXPECT_EQ(session->autosaveInterval(), 2 * 60000);
    session->preferences()->setAutosaveMinutes(0);
    EXPECT_EQ(session->autosaveInterval(), 0);
    session->preferences()->setAutosaveMinutes(5);
    EXPECT_EQ(session->autosaveInterval(), 5 * 60000);
    // A negative number of minutes turns autosave off just as 0 does; it must not reach the timer
    // as -180000.
    session->preferences()->setAutosaveMinutes(-3);
    EXPECT_EQ(session->autosaveInterval(), 0);
    // Back to a working value, so that the 0 below can come only from the session's own switch.
    session->preferences()->setAutosaveMinutes(5);

    // A program that must not leave copies turns autosave off without touching the shared setting.
    session->setAutosaveEnabled(false);
    EXPECT_EQ(session->autosaveInterval(), 0);
    // The preference still changes while the switch is off: 7 differs from the 5 before, so the
    // stored value shows that it was taken.
    session->preferences()->setAutosaveMinutes(7);
    EXPECT_EQ(session->autosaveInterval(), 0);
    // Writes the settings out first; the separate QSettings below reads the file and not this
    // object's memory.
    session->preferences()->sync();
    EXPECT_EQ(QSettings(settingsFolder.path() + QStringLiteral("/settings.ini"), QSettings::IniFormat)
                  .value(QStringLiteral("files/autosaveMinutes"))
                  .toInt(),
        7);
    // An edited document would be due for a copy, so a missing copy shows that the switch also
    // stops a direct call and not just the timer.
    OpenDocument* document = newDocument();
    edit(document);
    session->autosave();
    // No time to wait is needed, as nothing may have been queued.
    EXPECT_TRUE(session->waitForAutosaves(0));
    EXPECT_FALSE(QFileInfo::exists(recoveryFilePath(document->recoveryId())));
    // Switched on again, the session uses the 7 minutes set meanwhile, not the 5 from before.
    session->setAutosaveEnabled(true);
    EXPECT_EQ(session->autosaveInterval(), 7 * 60000);
}

TEST_F(SessionTest, AutosaveWritesModifiedWritableDocumentsOncePerRevision)
{
    AutosaveSignals counted(*session);
    // Left without an edit, so it has nothing to autosave.
    OpenDocument* clean = newDocument();
    const QString future = writeDocumentFile(QStringLiteral("future.qvlay"));
    QByteArray bytes = contentsOf(future);
    // A version higher than the program's own makes the file open read-only.
    bytes.replace(QByteArrayLiteral("\"version\": 1,"), QByteArrayLiteral("\"version\": 9,"));
    putFile(future, bytes);
    OpenDocument* readOnly = openFile(future);
    // The flag is lifted just for the edit. The document is then both modified and read-only, so
    // only the second can be the reason that no copy is written.
    readOnly->document()->setReadOnly(false);
    edit(readOnly);
    readOnly->document()->setReadOnly(true);
    OpenDocument* modified = newDocument();
    edit(modified);

    session->autosave();
    session->autosave(); // no edit in between: the same revision is not written again
    ASSERT_TRUE(session->waitForAutosaves(qv::test::kSessionWaitMs));
    // Three documents and two calls give one write: the unmodified and the read-only document are
    // passed over, and the second call finds the revision already taken.
    EXPECT_EQ(counted.written, 1);
    EXPECT_FALSE(QFileInfo::exists(recoveryFilePath(clean->recoveryId())));
    EXPECT_FALSE(QFileInfo::exists(recoveryFilePath(readOnly->recoveryId())));
    qv::model::Document copy;
    ASSERT_TRUE(copy.load(contentsOf(recoveryFilePath(modified->recoveryId())), nullptr, QString()));
    // Each edit shows as one more layer: two after the first, three after the next. The count
    // tells which revision the copy holds.
    EXPECT_EQ(copy.data()->layers.size(), 2);

    edit(modified);
    session->autosave();
    ASSERT_TRUE(session->waitForAutosaves(qv::test::kSessionWaitMs));
    EXPECT_EQ(counted.written, 2);
    ASSERT_TRUE(copy.load(contentsOf(recoveryFilePath(modified->recoveryId())), nullptr, QString()));
    EXPECT_EQ(copy.data()->layers.size(), 3);
}

TEST_F(SessionTest, AnAutosaveQueuedBeforeASaveRevertOrCloseLeavesNoCopyAfterIt)
{
    const QString path = writeDocumentFile(QStringLiteral("raced.qvlay"), 30);
    OpenDocument* document = openFile(path);
    // Whether the queued write or the save comes first depends on timing, so one round proves
    // little; ten rounds on the same document give the race more chances to show.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        edit(document);
        session->autosave();
        // The save follows at once, without waiting for the autosave. A write still queued at this
        // point must not bring the copy back after the save has made it needless.
        ASSERT_TRUE(session->saveDocument(document).ok);
        edit(document);
        session->autosave();
        ASSERT_TRUE(session->revertDocument(document).ok);
        // Without this wait a late write could create the copy just after the check below.
        ASSERT_TRUE(session->waitForAutosaves(qv::test::kSessionWaitMs));
        EXPECT_FALSE(QFileInfo::exists(recoveryFilePath(document->recoveryId())));
    }
    edit(document);
    session->autosave();
    const QString id = document->recoveryId();
    // No close question is passed: the modified document closes without one.
    ASSERT_TRUE(session->closeDocument(document, {}).ok);
    ASSERT_TRUE(session->waitForAutosaves(qv::test::kSessionWaitMs));
    // The whole recovery folder is compared, so a lock left behind fails the test as well as a
    // copy.
    EXPECT_TRUE(recoveryFiles().isEmpty()) << recoveryFiles().join(u' ').toStdString();
}

TEST_F(SessionTest, AFailedAutosaveIsReportedAndTriedAgainAtTheNextTick)
{
    AutosaveSignals counted(*session);
    OpenDocument* document = newDocument();
    edit(document);
    // A folder where the copy should go: no file can be renamed over it.
    ASSERT_TRUE(QDir().mkpath(recoveryFilePath(document->recoveryId())));
    session->autosave();
    ASSERT_TRUE(session->waitForAutosaves(qv::test::kSessionWaitMs));
    EXPECT_EQ(counted.failed, 1);
    EXPECT_FALSE(counted.lastError.isEmpty());
    // No edit in between. A failed attempt must not mark the revision as written, or this call
    // would skip it and the changes would stay without a copy.
    session->autosave();
    ASSERT_TRUE(session->waitForAutosaves(qv::test::kSessionWaitMs));
    EXPECT_EQ(counted.failed, 2);
    // With the folder out of the way the same revision can be written, again without a new edit.
    QDir(recoveryFilePath(document->recoveryId())).removeRecursively();
    session->autosave();
    ASSERT_TRUE(session->waitForAutosaves(qv::test::kSessionWaitMs));
    EXPECT_EQ(counted.written, 1);
}

TEST_F(SessionTest, ACrashedRunsDocumentIsRecoveredUnderItsFileAndSavedThere)
{
    // One page in the file and four in the copy: the page count tells below which of the two was
    // read.
    const QString original = writeDocumentFile(QStringLiteral("report.qvlay"), 1);
    const QString id = plantCrashedRun(original, QStringLiteral("report"), 4);
    const QList<RecoveryEntry> entries = session->recoverableDocuments();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].recoveryId, id);
    EXPECT_EQ(entries[0].originalPath, original);

    OpenDocument* document = nullptr;
    const OpResult recovered = session->openRecovery(entries[0], &document);
    ASSERT_TRUE(recovered.ok) << recovered.message.toStdString();
    EXPECT_EQ(recovered.message,
        QStringLiteral("Recovered from the autosave of %1.")
            .arg(QLocale().toString(entries[0].autosavedAt, QLocale::ShortFormat)));
    EXPECT_EQ(document->filePath(), original);
    // The document goes on under the crashed run's id, so its later autosaves replace the same
    // copy and its lock.
    EXPECT_EQ(document->recoveryId(), id);
    // The file on disk still has the old content, so the document must count as modified or
    // closing it would lose the recovered pages.
    EXPECT_TRUE(document->isModified());
    EXPECT_EQ(document->document()->data()->pages.size(), 4);
    // The lock is this process's now, and the copy is not offered twice.
    const QJsonObject lock = QJsonDocument::fromJson(contentsOf(lockFilePath(id))).object();
    EXPECT_EQ(lock.value(QStringLiteral("pid")).toInteger(), currentProcessId());
    EXPECT_TRUE(session->recoverableDocuments().isEmpty());
    // The entry was fetched before the takeover and is out of date now; using it again must not
    // open the same copy in a second tab.
    EXPECT_FALSE(session->openRecovery(entries[0]).ok);

    // Not written again until it changes.
    AutosaveSignals counted(*session);
    session->autosave();
    ASSERT_TRUE(session->waitForAutosaves(qv::test::kSessionWaitMs));
    EXPECT_EQ(counted.written, 0);

    ASSERT_TRUE(session->saveDocument(document).ok);
    qv::model::Document reread;
    ASSERT_TRUE(reread.load(contentsOf(original), nullptr, QString()));
    EXPECT_EQ(reread.data()->pages.size(), 4);
    // The save makes the copy needless, and it is removed. The lock stays because the document is
    // still open.
    EXPECT_EQ(recoveryFiles(), QStringList({ id + QStringLiteral(".lock") }));
}

TEST_F(SessionTest, ARecoveredCopyOfAFileOpenInAnotherTabOpensUntitled)
{
    const QString original = writeDocumentFile(QStringLiteral("shared.qvlay"));
    OpenDocument* open = openFile(original);
    plantCrashedRun(original, QStringLiteral("shared"), 2);
    OpenDocument* document = nullptr;
    // value(0) gives an empty entry when nothing is on offer, so the test fails on the result
    // instead of reading past the end of the list.
    ASSERT_TRUE(session->openRecovery(session->recoverableDocuments().value(0), &document).ok);
    // The file already belongs to the other tab. With the same path here, two tabs would save over
    // each other; the name is kept for display only.
    EXPECT_TRUE(document->filePath().isEmpty());
    EXPECT_EQ(document->displayName(), QStringLiteral("shared"));
    EXPECT_EQ(session->documentForPath(original), open);
}

TEST_F(SessionTest, RecoveryRefusesWhatItMayNotTakeOver)
{
    // An untitled document without a name, from a crash.
    const QString untitled = plantCrashedRun(QString(), QString(), 1);
    OpenDocument* document = nullptr;
    ASSERT_TRUE(session->openRecovery(session->recoverableDocuments().value(0), &document).ok);
    // The lock held no name, so the document is numbered like a new one.
    EXPECT_EQ(document->displayName(), QStringLiteral("Untitled-1"));
    EXPECT_TRUE(document->filePath().isEmpty());
    EXPECT_EQ(document->recoveryId(), untitled);

    // A copy that is damaged: the files stay where they are.
    const QString damaged = plantCrashedRun(QString(), QStringLiteral("d"), 1);
    // Replaces the good copy just planted, while its lock stays valid: the entry is still offered,
    // and the failure comes only when the copy is read.
    putFile(recoveryFilePath(damaged), "{ nope");
    // The first entry is the damaged one: the untitled document recovered above is held by this
    // process now and no longer listed.
    const OpResult broken = session->openRecovery(session->recoverableDocuments().value(0));
    EXPECT_TRUE(broken.message.startsWith(QStringLiteral("The recovery file is damaged. ")))
        << broken.message.toStdString();
    EXPECT_TRUE(QFileInfo::exists(lockFilePath(damaged)));
    EXPECT_TRUE(QFileInfo::exists(recoveryFilePath(damaged)));

    // A crafted entry: no UUID, or a path outside the recovery folder, reads nothing.
    RecoveryEntry crafted;
    // The id would lead out of the recovery folder if it were joined to a path. The file named
    // beside it is a readable document, so the refusal cannot come from its content.
    crafted.recoveryId = QStringLiteral("../../report");
    crafted.recoveryFile = writeDocumentFile(QStringLiteral("elsewhere.qvlay"));
    EXPECT_EQ(session->openRecovery(crafted).message,
        QStringLiteral("The recovery file could not be read: It is not a recovery copy."));

    // The lock of a running program is neither taken over nor discarded.
    QProcess owner;
    // A real process, since the lock is judged by whether its owner runs. It lasts longer than the
    // checks need and is ended by hand below.
    owner.start(QStringLiteral("sleep"), { QStringLiteral("60") });
    ASSERT_TRUE(owner.waitForStarted());
    const QString live = newRecoveryId();
    // Process id and start time both match the running process. The start time tells it from a
    // later process that was given the same id.
    putFile(lockFilePath(live),
        QJsonDocument(QJsonObject { { QStringLiteral("pid"), double(owner.processId()) },
                          { QStringLiteral("started"), double(processStartTime(owner.processId())) } })
            .toJson(QJsonDocument::Compact));
    // The copy itself is a good document, which leaves the live lock as the only reason to refuse.
    putFile(recoveryFilePath(live), contentsOf(crafted.recoveryFile));
    RecoveryEntry running;
    running.recoveryId = live;
    EXPECT_EQ(session->openRecovery(running).message,
        QStringLiteral("The recovery file could not be read: Its document is still open."));
    session->discardRecovery(live);
    EXPECT_TRUE(QFileInfo::exists(lockFilePath(live)));
    EXPECT_TRUE(QFileInfo::exists(recoveryFilePath(live)));
    owner.kill();
    // Waits until the process is really gone; before that its id could still count as running, and
    // the discard would be refused as above.
    owner.waitForFinished();
    session->discardRecovery(live);
    EXPECT_FALSE(QFileInfo::exists(lockFilePath(live)));
    EXPECT_FALSE(QFileInfo::exists(recoveryFilePath(live)));
    // An id of this process's own document is left alone.
    session->discardRecovery(untitled);
    // This process holds that lock for the document opened at the start of the test.
    EXPECT_TRUE(QFileInfo::exists(lockFilePath(untitled)));
}

TEST_F(SessionTest, ADamagedFileIsShownFromTheAutosaveOfACrashedRun)
{
    const QString path = writeDocumentFile(QStringLiteral("crashed.qvlay"), 2);
    putFile(path, "{ \"format\": \"qvlay\", @@");
    // Two pages were in the file before it was overwritten and five are in the copy, so five pages
    // below can come only from the autosave.
    plantCrashedRun(path, QStringLiteral("crashed"), 5);
    OpenDocument* document = nullptr;
    ASSERT_TRUE(session->openDocument(path, &document).ok);
    EXPECT_EQ(document->document()->data()->pages.size(), 5);
    EXPECT_TRUE(
        document->loadWarnings().value(1).startsWith(QStringLiteral("Shown instead: the autosave of ")));
    EXPECT_EQ(document->displayName(), QStringLiteral("crashed (recovered)"));
    // The copy stays on offer for recovery.
    EXPECT_EQ(session->recoverableDocuments().size(), 1);
}

} // namespace

namespace {

TEST_F(SessionTest, AnOpenMacroPostponesTheAutosaveUntilItCloses)
{
    AutosaveSignals counted(*session);
    OpenDocument* document = newDocument();
    qv::model::Document* edited = document->document();
    // A dialog's preview: edits that are rolled back when the dialog is cancelled.
    edited->beginMacro(QStringLiteral("Preview"), 0);
    // The macro is still open here, so the data has changed but the change may yet be undone.
    edited->addLayer(QStringLiteral("Previewed"), -1);
    session->autosave();
    ASSERT_TRUE(session->waitForAutosaves(qv::test::kSessionWaitMs));
    EXPECT_EQ(counted.written, 0);
    EXPECT_FALSE(QFileInfo::exists(recoveryFilePath(document->recoveryId())));
    // Rolls the layer back. Had a copy been written meanwhile, a crash would have recovered a
    // layer the user had turned down.
    edited->cancelMacro();
    edit(document);
    session->autosave();
    ASSERT_TRUE(session->waitForAutosaves(qv::test::kSessionWaitMs));
    EXPECT_EQ(counted.written, 1);
    qv::model::Document copy;
    ASSERT_TRUE(copy.load(contentsOf(recoveryFilePath(document->recoveryId())), nullptr, QString()));
    // The copy comes from the edit after the macro, so it must show no trace of the cancelled one.
    for (const qv::model::Layer& layer : copy.data()->layers)
        EXPECT_NE(layer.name, QStringLiteral("Previewed"));
}

} // namespace
