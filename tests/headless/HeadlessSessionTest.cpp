// The headless session's spine: the check and dispatch of every call, the one-step edit, batches,
// undo and redo, the waits and the session's set-up.

#include "HeadlessSessionFixture.h"

#include "services/session/RecoveryFiles.h"
#include "services/settings/AppPaths.h"
#include "services/settings/Preferences.h"
#include "vocabulary/ToolDefinitions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <stdexcept>

using namespace qv::headless;
using namespace qv::vocabulary;

namespace {

/// A change an edit's function makes: renames the document.
void retitle(qv::model::Document& document, const QString& title)
{
    // The snapshot is read-only, so the settings are copied, changed and handed back whole; the
    // other settings keep their values.
    qv::model::DocumentSettings settings = document.data()->settings;
    settings.title = title;
    // A failed ASSERT leaves only this helper, not the test or the edit function that called it.
    ASSERT_TRUE(document.setDocumentSettings(settings));
}

} // namespace

TEST(HeadlessDispatch, EveryToolDefinitionHasADispatchAndEveryDispatchADefinition)
{
    QStringList defined;
    for (const ToolDefinition& tool : toolDefinitions())
        defined.append(tool.name);
    // List equality covers order and duplicates too, so the dispatch table must name the tools in
    // the order of the definitions.
    EXPECT_EQ(HeadlessSession::dispatchedTools(), defined);
    for (const QString& tool : HeadlessSession::implementedTools())
        EXPECT_TRUE(defined.contains(tool)) << tool.toStdString();
}

TEST_F(HeadlessTest, CallsAreCheckedAndRoutedBeforeAnyToolRuns)
{
    // No document is opened in this test, so the cases also show the order of the checks: argument
    // errors come before the missing document, but a batch reports the missing document before it
    // looks into its steps, as "pages" without its "op" shows. A null "operations" counts as not
    // given. Of two unknown keys "a" is named, since QJsonObject keeps its keys sorted.
    const struct
    {
        const char* tool;
        const char* args;
        const char* error;
    } cases[] = {
        { "document_info", R"({"b": 1, "a": 2})",
            "Unknown key \"a\" in document_info: document_info takes no arguments." },
        { "undo", R"({"Steps": 2})", "Unknown key \"Steps\" in undo. Accepted keys: steps." },
        { "batch", R"({"operations": null})", "batch needs \"operations\". Arguments: operations, name." },
        { "render_page", "{}",
            "render_page is answered by the MCP server (HeadlessSession::renderPage), not by call()." },
        { "undo", "{}", "No document is open. Use new_document or open_document first." },
        { "batch", R"({"operations": [{"tool": "pages"}]})",
            "No document is open. Use new_document or open_document first." },
    };
    for (const auto& c : cases)
        EXPECT_EQ(call(QString::fromLatin1(c.tool), c.args).error, QString::fromLatin1(c.error)) << c.tool;
    // A tool without a body says so even before a document is open.
    for (const QString& tool : HeadlessSession::dispatchedTools()) {
        // Tools with required arguments are left out because an empty call would be answered with
        // the missing argument first. The definition is dereferenced unchecked, which relies on
        // every dispatched tool having one, as the test above demands.
        if (tool != QLatin1String("render_page") && !HeadlessSession::implementedTools().contains(tool)
            && findToolDefinition(tool)->requiredArguments().isEmpty()) {
            EXPECT_EQ(call(tool, "{}").error, tool + QStringLiteral(" is not implemented."));
        }
    }

    // Tool names are matched by case, so "Undo" is not "undo".
    const Result unknown = call("Undo");
    EXPECT_TRUE(unknown.error.startsWith("Unknown tool: Undo. Tools: document_info, new_document, "));
    EXPECT_TRUE(unknown.error.endsWith(", batch, undo, redo."));
    EXPECT_TRUE(unknown.data.isEmpty());
}

TEST_F(HeadlessTest, AnEditIsOneUndoStepOrNothing)
{
    openNew();
    qv::model::Document& document = doc();

    // A failure after changes leaves no trace, and neither does a function that throws.
    DocumentState before(document);
    // The function really changes the document twice before it fails, so the edit has something to
    // take back. An empty failure message is replaced by "Failed.".
    const Result failed = session->edit("Retitle", [&] {
        retitle(document, "First");
        retitle(document, "Second");
        return Result::failure(QString());
    });
    EXPECT_EQ(failed.error, "Failed.");
    // The snapshot is compared by pointer: the very same one must be back, not an equal copy, and
    // no macro may be left open.
    EXPECT_TRUE(before.unchangedIn(document));
    // The exception must reach the caller, but only after the change has been taken back.
    EXPECT_THROW(session->edit("Retitle",
                     [&]() -> Result {
                         retitle(document, "Third");
                         throw std::runtime_error("out of memory");
                     }),
        std::runtime_error);
    EXPECT_TRUE(before.unchangedIn(document));

    // A success that changed nothing records nothing.
    EXPECT_TRUE(session->edit("Nothing", [] { return Result::success({ { "seen", true } }); }).ok());
    EXPECT_TRUE(before.unchangedIn(document));

    // Two changes of one success are one step under the tool's name.
    const Result done = session->edit("Retitle", [&] {
        retitle(document, "First");
        retitle(document, "Second");
        return Result::success({ { "title", "Second" } });
    });
    EXPECT_EQ(done.data.value("title").toString(), "Second");
    // `before` still describes the freshly opened document, since none of the edits above left a
    // step behind.
    EXPECT_EQ(document.undoLabels().size(), before.undoLabels.size() + 1);
    EXPECT_EQ(document.undoText(), "Retitle");
    EXPECT_EQ(document.data()->settings.title, "Second");

    // A read-only document refuses before the function runs.
    document.setReadOnly(true);
    // Set only inside the function, so it tells a refusal up front from a change that was made and
    // then taken back.
    bool ran = false;
    EXPECT_EQ(session->edit("Retitle", [&] { ran = true; return Result::success(); }).error,
        "This document was written by a newer version of Sellevon and is read-only.");
    EXPECT_FALSE(ran);
    EXPECT_EQ(call("batch", R"({"operations": [{"tool": "document_settings"}]})").error,
        "This document was written by a newer version of Sellevon and is read-only.");
}

TEST_F(HeadlessTest, BatchRefusesBadStepsBeforeAnythingRuns)
{
    openNew();
    const DocumentState before(doc());
    // Steps are counted from 1 in the messages. In the fourth case step 1 is valid and step 2 is
    // the number 3; the whole batch is refused, so a good first step gives no right to run.
    // Leaving "arguments" out is allowed and reads as an empty object, which is why the last case
    // complains about "op", while an explicit null is refused.
    const struct
    {
        const char* args;
        const char* error;
    } cases[] = {
        { R"({"operations": []})", "\"operations\" is a list of { \"tool\": name, \"arguments\": {...} }." },
        { R"({"operations": {"tool": "pages"}})",
            "\"operations\" is a list of { \"tool\": name, \"arguments\": {...} }." },
        { R"({"operations": [{"tool": "pages"}], "name": 7})", "\"name\" must be text." },
        { R"({"operations": [{"tool": "pages", "arguments": {"op": "list"}}, 3]})", "Step 2 must be { \"tool\": name, \"arguments\": {...} }." },
        { R"({"operations": [{"tool": "pages", "args": {}}]})",
            "Unknown key \"args\" in step 1. Accepted keys: tool, arguments." },
        { R"({"operations": [{"tool": "pages", "arguments": null}]})", "Step 1: \"arguments\" must be an object." },
        { R"({"operations": [{"tool": "pages", "arguments": [1]}]})", "Step 1: \"arguments\" must be an object." },
        { R"({"operations": [{"tool": "pages", "arguments": {"op": "list", "Op": 1}}]})",
            "Step 1 (pages): Unknown key \"Op\" in pages. Accepted keys: op, pages, count, before, master, "
            "width, height, margins, columns, column_gutter, section, keep." },
        { R"({"operations": [{"tool": "pages"}]})",
            "Step 1 (pages): pages needs \"op\". Arguments: op, pages, count, before, master, width, height, "
            "margins, columns, column_gutter, section, keep." },
    };
    for (const auto& c : cases)
        EXPECT_EQ(call("batch", c.args).error, QString::fromLatin1(c.error)) << c.args;

    // Names that may not be batch steps are refused before their arguments are looked at; "batch"
    // among them means that batches do not nest.
    for (const char* tool : { "undo", "save_document", "batch", "get_text", "" }) {
        const QString args = QStringLiteral(R"({"operations": [{"tool": "%1"}]})").arg(QLatin1String(tool));
        const Result refused = session->call("batch", jsonObject(args.toUtf8().constData()));
        // Only the start and the end of the list of allowed steps are compared, so a tool added in
        // between does not break the test.
        EXPECT_TRUE(refused.error.startsWith(
            QStringLiteral("Step 1: \"%1\" cannot be part of a batch. Batch steps: document_settings, pages, "
                           "masters, layers, guides, create_objects, ")
                .arg(QLatin1String(tool))))
            << refused.error.toStdString();
        EXPECT_TRUE(refused.error.endsWith(", find_change, table_of_contents.")) << tool;
    }
    // One check at the end is enough, because the state was taken before the first refusal and any
    // trace left by any of them would still show.
    EXPECT_TRUE(before.unchangedIn(doc()));
}

TEST_F(HeadlessTest, UndoAndRedoTakeWholeSteps)
{
    openNew();
    EXPECT_EQ(call("undo").error, "There is nothing to undo.");
    EXPECT_EQ(call("redo").error, "There is nothing to redo.");
    // Two separate edits make two undo steps; the title ends as "B".
    session->edit("First", [&] { retitle(doc(), "A"); return Result::success(); });
    session->edit("Second", [&] { retitle(doc(), "B"); return Result::success(); });

    // 0 and 1001 lie just outside the range, 2.5 is not whole, "2" is text, and null is not taken
    // as a key left out.
    for (const char* steps : { "0", "1001", "2.5", "\"2\"", "null" })
        EXPECT_EQ(call("undo", QByteArray(R"({"steps": )").append(steps).append('}').constData()).error,
            "\"steps\" must be a whole number from 1 to 1000.")
            << steps;

    // Asking for more steps than there are undoes what there is: five asked, two undone, newest
    // first. Being back at the start also clears "modified".
    const Result undone = call("undo", R"({"steps": 5})");
    EXPECT_EQ(compactJson(undone.data),
        R"({"can_redo":true,"can_undo":false,"modified":false,"undone":["Second","First"]})");
    // Without "steps" a single step is redone, the oldest undone one. "Second" is still waiting,
    // so can_redo stays true and the title is "A", not "B".
    const Result redone = call("redo");
    EXPECT_EQ(compactJson(redone.data),
        R"({"can_redo":true,"can_undo":true,"modified":true,"redone":["First"]})");
    EXPECT_EQ(doc().data()->settings.title, "A");
}

TEST_F(HeadlessTest, SetUpLeavesTheSharedAutosaveSettingAlone)
{
    // The fixture's session is ended before the file is written, so it cannot take part; the
    // fixture's destructor can reset the empty pointer again without harm.
    session.reset();
    const QString file = QDir(settingsFolder.path()).filePath("settings.ini");
    // The temporary QSettings writes its change to the file when it is destroyed at the end of
    // this statement, before the new session starts.
    QSettings(file, QSettings::IniFormat).setValue("files/autosaveMinutes", 5);
    {
        HeadlessSession headless;
        EXPECT_FALSE(headless.coreSession().isAutosaveEnabled());
        EXPECT_EQ(headless.coreSession().autosaveInterval(), 0);
        // The stored preference still reads 5 while this session's own interval is 0, so autosave
        // is off without the preference being overwritten.
        EXPECT_EQ(headless.coreSession().preferences()->autosaveMinutes(), 5);
    }
    // Read through a new QSettings after the session is gone, so a value written while it closed
    // would be noticed too.
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value("files/autosaveMinutes").toInt(), 5);
}

TEST_F(HeadlessTest, WaitsWithoutADocumentAnswerAtOnce)
{
    // With a limit of 0 anything that really had to wait would run out of time, so true means
    // there was nothing to wait for. A job number that is not known counts as finished.
    session->setWaitLimitMs(0);
    EXPECT_TRUE(session->waitForLayout());
    EXPECT_TRUE(session->waitForLinks());
    EXPECT_TRUE(session->waitForJob(12345));
    openNew();
    EXPECT_EQ(session->current(), session->coreSession().activeDocument());
    EXPECT_EQ(session->document(), session->current()->document());
}

TEST_F(HeadlessTest, ResolversWorkOnTheActiveDocument)
{
    QString error;
    // A failed resolver answers with id 0, or with an empty list for objects, and puts the reason
    // in `error`.
    EXPECT_EQ(session->resolvePage(QJsonValue(1), error), 0u);
    EXPECT_EQ(error, "No document is open. Use new_document or open_document first.");
    error.clear();
    EXPECT_TRUE(session->resolveObjects(QJsonValue(5), error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    qv::headless::TextTarget target;
    EXPECT_FALSE(session->resolveTextTarget(jsonObject(R"({"story": 1})"), target, error));

    openNew();
    // The message of the last refusal would otherwise still be there when the successful calls
    // below are checked for an empty error.
    error.clear();
    const qv::core::Id first = doc().data()->pages.at(0).id;
    EXPECT_EQ(session->resolvePage(QJsonValue(1), error), first);
    EXPECT_EQ(session->resolvePageOrMaster({}, 0, error), first);
    // Spaces around the name do not keep it from matching.
    EXPECT_EQ(session->resolveMaster(QJsonValue(" A-Master "), error), doc().data()->masters.at(0).id);
    EXPECT_EQ(session->resolveLayer(QJsonValue(QStringLiteral("Layer 1")), error), doc().data()->layers.at(0).id);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

TEST_F(HeadlessTest, AStartingSessionRemovesTheLocksOfDeadRunsWithNothingToRecover)
{
    // Two runs that were killed: a headless one, whose lock has no copy (it never autosaves), and
    // a desktop one that left a copy. Only the first lock goes; the second stays for the desktop
    // to offer, and the headless session offers nothing.
    const auto deadLock = [](const QString& id) {
        // The lock file is closed when this QFile goes out of scope at the end of the lambda, so
        // its text is on disk before a session looks for it.
        QFile lock(qv::services::lockFilePath(id));
        EXPECT_TRUE(lock.open(QIODevice::WriteOnly));
        // This process with a start time it never had: the owner is proven gone.
        lock.write(QStringLiteral(R"({"name":"a","path":"","pid":%1,"started":1})")
                       .arg(QCoreApplication::applicationPid())
                       .toUtf8());
    };
    // Opening a file for writing does not create its folder, so the folder must exist before the
    // locks are written.
    QDir().mkpath(qv::services::AppPaths::recoveryDir());
    const QString headless = qv::services::newRecoveryId();
    const QString desktop = qv::services::newRecoveryId();
    deadLock(headless);
    deadLock(desktop);
    QFile copy(qv::services::recoveryFilePath(desktop));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write("{}");
    copy.close();

    // Starting is what clears the locks. The fixture's session started before these files existed,
    // so a second one is needed to find them.
    const qv::headless::HeadlessSession starting;
    EXPECT_FALSE(QFileInfo::exists(qv::services::lockFilePath(headless)));
    EXPECT_TRUE(QFileInfo::exists(qv::services::lockFilePath(desktop)));
    EXPECT_TRUE(QFileInfo::exists(qv::services::recoveryFilePath(desktop)));
    // The copy left by the desktop run is not opened as a document either.
    EXPECT_EQ(starting.coreSession().documents().size(), 0);
}
