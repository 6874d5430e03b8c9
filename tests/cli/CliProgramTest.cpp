// The program as its users start it: exit codes, which stream each text goes to, and the run and
// mcp commands on the built program.

#include "MappedBytes.h"
#include "cli/mcp/McpServer.h"
#include "vocabulary/HelpSpec.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

struct ProgramRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs sellevon-cli with a minimal environment, as MCP clients start it: no display, no platform.
ProgramRun runProgram(const QStringList& args, const QByteArray& input = {}, const QString& folder = {})
{
    QProcess process;
    QProcessEnvironment environment;
    environment.insert("PATH", qEnvironmentVariable("PATH"));
    environment.insert("HOME", QDir::tempPath());
    // The session of a document command reads settings and keeps lock files: in a folder of its own.
    const QTemporaryDir settings;
    environment.insert("SELLEVON_CLI_SETTINGS_DIR", settings.path());
    process.setProcessEnvironment(environment);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(QStringLiteral(QV_CLI_PROGRAM), args);
    EXPECT_TRUE(process.waitForStarted(30000));
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError()) };
}

QString usageFromProgram()
{
    static const QString usage = runProgram({ "help" }).out;
    return usage;
}

} // namespace

TEST(CliProgram, HelpVersionAndUsage)
{
    const ProgramRun none = runProgram({});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_TRUE(none.out.startsWith("sellevon-cli 1.0.0 - Quorvane Sellevon without its window\n\n"));
    EXPECT_TRUE(none.err.isEmpty());
    EXPECT_EQ(none.out, usageFromProgram());
    // The hint names this very program, without a Windows suffix, and the text ends with it.
    EXPECT_TRUE(
        none.out.endsWith("Add it to an MCP client, e.g. Claude Code:\n  claude mcp add sellevon -- \""
            + QFileInfo(QStringLiteral(QV_CLI_PROGRAM)).absoluteFilePath() + "\" mcp\n\n"))
        << qPrintable(none.out.right(200));
    EXPECT_FALSE(none.out.contains(".exe"));

    for (const char* word : { "help", "--help", "-h" }) {
        const ProgramRun help = runProgram({ word });
        EXPECT_EQ(help.exitCode, 0) << word;
        EXPECT_EQ(help.out, usageFromProgram()) << word;
    }
    const ProgramRun spec = runProgram({ "help", "spec" });
    EXPECT_EQ(spec.exitCode, 0);
    EXPECT_EQ(spec.out, qv::vocabulary::helpSpecText() + "\n");
    EXPECT_EQ(runProgram({ "-h", "spec" }).exitCode, 0);

    for (const QStringList& args : { QStringList { "help", "spec", "x" }, QStringList { "help", "x" },
             QStringList { "help", "SPEC" } }) {
        const ProgramRun wrong = runProgram(args);
        EXPECT_EQ(wrong.exitCode, 2);
        EXPECT_EQ(wrong.err, "help takes nothing, or `spec`: sellevon-cli help spec\n");
        EXPECT_TRUE(wrong.out.isEmpty());
    }
    for (const QStringList& args :
        { QStringList { "--version" }, QStringList { "version" }, QStringList { "--version", "junk" } }) {
        const ProgramRun version = runProgram(args);
        EXPECT_EQ(version.exitCode, 0);
        EXPECT_EQ(version.out, "sellevon-cli 1.0.0\n");
    }
}

TEST(CliProgram, UnknownCommandsNameThemselvesAndShowTheUsage)
{
    for (const char* word : { "HELP", "Export", "", "%2", "--json", "-v" }) {
        const ProgramRun unknown = runProgram({ QString::fromUtf8(word) });
        EXPECT_EQ(unknown.exitCode, 2) << word;
        EXPECT_TRUE(unknown.out.isEmpty()) << word;
        EXPECT_EQ(unknown.err, "Unknown command '" + QString::fromUtf8(word) + "'.\n\n" + usageFromProgram())
            << word;
    }
}

TEST(CliProgram, McpCommand)
{
    const ProgramRun extra = runProgram({ "mcp", "--stdio" });
    EXPECT_EQ(extra.exitCode, 2);
    EXPECT_EQ(extra.err, "mcp takes no arguments.\n");

    const ProgramRun closed = runProgram({ "mcp" });
    EXPECT_EQ(closed.exitCode, 0);
    EXPECT_EQ(closed.err, "sellevon-cli 1.0.0 MCP server ready.\n");
    EXPECT_TRUE(closed.out.isEmpty());

    // The notification is not run: the document_info after it still finds the first document.
    const ProgramRun served = runProgram({ "mcp" },
        "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}\r\n\r\n"
        "{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"tools/call\",\"params\":{\"name\":\"new_document\"}}\n"
        "{\"jsonrpc\":\"2.0\",\"method\":\"tools/call\",\"params\":{\"name\":\"new_document\"}}\n"
        "{\"jsonrpc\":\"2.0\",\"id\":3,\"method\":\"tools/list\"}\n"
        "{\"jsonrpc\":\"2.0\",\"id\":4,\"method\":\"tools/call\",\"params\":{\"name\":\"set_text\","
        "\"arguments\":{\"story\":1,\"text\":\"x\"}}}\n"
        "{\"jsonrpc\":\"2.0\",\"id\":5,\"method\":\"tools/call\",\"params\":{\"name\":\"document_info\"}}");
    EXPECT_EQ(served.exitCode, 0);
    const QStringList lines = served.out.split('\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], R"({"id":1,"jsonrpc":"2.0","result":{}})");
    const auto resultOf = [&lines](int line) {
        return QJsonDocument::fromJson(lines[line].toUtf8()).object().value("result").toObject();
    };
    const auto answerOf = [&resultOf](int line) {
        const QString text = resultOf(line).value("content").toArray().at(0).toObject().value("text").toString();
        return QJsonDocument::fromJson(text.toUtf8()).object();
    };
    EXPECT_FALSE(resultOf(1).contains("isError"));
    EXPECT_EQ(answerOf(1).value("name").toString(), "Untitled-1");
    EXPECT_EQ(resultOf(2).value("tools").toArray().size(), 40);
    EXPECT_EQ(resultOf(3), qv::headless::toolResult("There is no story 1 (document_info lists the stories).", true));
    EXPECT_EQ(answerOf(4).value("name").toString(), "Untitled-1");
    EXPECT_EQ(answerOf(4).value("page_count").toInt(), 1);
}

namespace {

// A document of two letter pages saved into `dir` by the program's own run command.
QString savedDocument(const QTemporaryDir& dir)
{
    const QString script = dir.filePath("make.json");
    QFile file(script);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"([{"tool": "new_document", "arguments": {"preset": "letter", "pages": 2}},
        {"tool": "save_document", "arguments": {"path": "${doc}"}}])");
    file.close();
    const QString doc = dir.filePath("Leaflet.qvlay");
    const ProgramRun made = runProgram({ "run", script, "--set", "doc=" + doc });
    EXPECT_EQ(made.exitCode, 0) << qPrintable(made.err);
    return doc;
}

} // namespace

TEST(CliProgram, DocumentCommandsExportPreflightAndRender)
{
    QTemporaryDir dir;
    const QString doc = savedDocument(dir);

    const QString pdf = dir.filePath("out/Leaflet.pdf");
    const ProgramRun exported = runProgram({ "export", "--pdf", pdf, doc });
    ASSERT_EQ(exported.exitCode, 0) << qPrintable(exported.err);
    EXPECT_EQ(exported.out,
        QStringLiteral("Exported 2 page(s) to %1 ([High Quality Print], %2 bytes)\n").arg(pdf).arg(QFileInfo(pdf).size()));
    QProcess qpdf;
    qpdf.start("qpdf", { "--check", pdf });
    ASSERT_TRUE(qpdf.waitForFinished(60000));
    EXPECT_EQ(qpdf.exitCode(), 0) << qpdf.readAll().toStdString();
    const ProgramRun pressed = runProgram({ "export", doc, "--pdf", pdf, "--preset", "press", "--pages", "2" });
    EXPECT_EQ(pressed.exitCode, 0) << qPrintable(pressed.err);
    EXPECT_TRUE(pressed.out.startsWith("Exported 1 page(s) to " + pdf + " ([Press Quality], "));

    const QString images = dir.filePath("images");
    const ProgramRun png = runProgram({ "export", doc, "--png", images, "--ppi", "4" });
    ASSERT_EQ(png.exitCode, 0) << qPrintable(png.err);
    EXPECT_EQ(png.out, "Exported 2 page image(s) to " + images + " at 4 ppi\n");
    EXPECT_TRUE(QFileInfo::exists(QDir(images).filePath("Leaflet_2.png")));

    const ProgramRun checked = runProgram({ "preflight", doc });
    EXPECT_EQ(checked.exitCode, 0) << qPrintable(checked.err);
    EXPECT_EQ(checked.out, "Preflight with [Basic]: 0 error(s), 0 warning(s)\n");
    const ProgramRun json = runProgram({ "preflight", "--json", doc, "--json" });
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_TRUE(json.out.startsWith("{\n    \"categories\": [\n    ],\n    \"clean\": true,")) << qPrintable(json.out);

    const QString page = dir.filePath("Page.PNG");
    const ProgramRun rendered = runProgram({ "render", doc, "--out", page, "--page", "2", "--ppi", "72" });
    ASSERT_EQ(rendered.exitCode, 0) << qPrintable(rendered.err);
    EXPECT_EQ(rendered.out, "Wrote page 2 to " + page + " (612 x 792)\n");
    QFile written(page);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(4) == "\x89PNG");
}

TEST(CliProgram, DocumentCommandsRefuseWrongCommandLines)
{
    QTemporaryDir dir;
    const QString doc = dir.filePath("d.qvlay");
    QFile(doc).open(QIODevice::WriteOnly);
    const QString exportUsage = "export takes a document and one target:\n"
                                "  sellevon-cli export DOC.qvlay --pdf OUT.pdf [--preset NAME] [--pages RANGE]\n"
                                "  sellevon-cli export DOC.qvlay --png OUTDIR [--ppi N] [--pages RANGE]\n";
    const QString ppi = "--ppi takes a resolution from 4 to 2400.\n";
    const struct
    {
        QStringList args;
        QString err;
        int code;
    } cases[] = {
        { { "export", doc, "--pdf" }, exportUsage, 2 },
        { { "export", doc }, exportUsage, 2 },
        { { "export", doc, "--pdf", "a.pdf", "--png", "x" }, exportUsage, 2 },
        { { "export", doc, "--png", "x", "--preset", "press" }, exportUsage, 2 },
        { { "export", doc, "--pdf", "a.pdf", "--ppi", "72" }, exportUsage, 2 },
        { { "export", doc, "--pdf", "a.pdf", "--pdf", "b.pdf" }, exportUsage, 2 },
        { { "export", "--json", "--pdf", "a.pdf" }, exportUsage, 2 },
        { { "export", doc, "--png", "x", "--ppi", "nan" }, ppi, 2 },
        { { "render", doc, "--out", "p.png", "--ppi", "3.99" }, ppi, 2 },
        { { "render", doc, "--out", "p.tif" }, "The output must be a .png or .jpg file.\n", 2 },
        { { "render", doc, "--out", "page" }, "The output must be a .png or .jpg file.\n", 2 },
        { { "render", doc },
            "render takes a document and an output file: sellevon-cli render DOC.qvlay --page N --out "
            "PAGE.png [--ppi N]\n",
            2 },
        { { "preflight" },
            "preflight takes a document: sellevon-cli preflight DOC.qvlay [--profile NAME] [--json]\n", 2 },
        { { "preflight", dir.filePath("none.qvlay") },
            "There is no document at " + dir.filePath("none.qvlay") + "\n", 4 },
        // A path holding a line break is refused before anything else looks at it, by its option.
        { { "export", doc, "--pdf", "a\nb.pdf" }, "--pdf must not hold a NUL character or a line break.\n",
            2 },
        { { "render", dir.filePath("d\r.qvlay"), "--out", "p.png" },
            "The document path must not hold a NUL character or a line break.\n", 2 },
        { { "run", dir.filePath("s\n.json") },
            "The script path must not hold a NUL character or a line break.\n", 2 },
    };
    for (const auto& c : cases) {
        const ProgramRun run = runProgram(c.args);
        EXPECT_EQ(run.exitCode, c.code) << qPrintable(c.args.join(' '));
        EXPECT_EQ(run.err, c.err) << qPrintable(c.args.join(' '));
        EXPECT_TRUE(run.out.isEmpty());
    }
    // "--pdf" takes whatever follows it as its file, which the export refuses; the messages of the
    // tools name the option that was typed, not the tool's key.
    const QString real = savedDocument(dir);
    const ProgramRun swallowed = runProgram({ "export", real, "--pdf", "--png" });
    EXPECT_EQ(swallowed.exitCode, 4);
    EXPECT_EQ(swallowed.err, "--pdf must be a .pdf file.\n");
    const ProgramRun noSuchPage
        = runProgram({ "export", real, "--pdf", dir.filePath("x.pdf"), "--pages", "9" });
    EXPECT_EQ(noSuchPage.exitCode, 4);
    EXPECT_TRUE(noSuchPage.err.startsWith("--pages: \"9\"")) << qPrintable(noSuchPage.err);
    const ProgramRun imagesPage
        = runProgram({ "export", real, "--png", dir.filePath("png"), "--pages", "9" });
    EXPECT_TRUE(imagesPage.err.startsWith("--pages: \"9\"")) << qPrintable(imagesPage.err);
}

TEST(CliProgram, RunCommandLineAndScriptFile)
{
    QTemporaryDir dir;
    const auto write = [&dir](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return dir.filePath(name);
    };
    const QString usage = "run takes one script file: sellevon-cli run SCRIPT.json [--set NAME=VALUE]...\n";
    const QString setUsage = "--set takes NAME=VALUE, e.g. --set title=\"Spring Sale\".\n";
    const QString script = write("s.json", R"([{"tool": "document_info"}])");
    const struct
    {
        QStringList args;
        QString err;
    } usageCases[] = {
        { { "run" }, usage },
        { { "run", script, "--set" }, usage },
        { { "run", script, script }, usage },
        { { "run", "--script.json" }, usage },
        { { "run", script, "--set", "1x=2" }, setUsage },
        { { "run", "--set", "=2", script }, setUsage },
        { { "run", dir.filePath("missing.json") }, "Cannot read " + dir.filePath("missing.json") + "\n" },
        { { "run", dir.path() }, "Cannot read " + dir.path() + ": it is not a file.\n" },
    };
    for (const auto& c : usageCases) {
        const ProgramRun run = runProgram(c.args);
        EXPECT_EQ(run.exitCode, 2) << qPrintable(c.args.join(' '));
        EXPECT_EQ(run.err, c.err) << qPrintable(c.args.join(' '));
        EXPECT_TRUE(run.out.isEmpty());
    }
    for (const QByteArray& notSteps :
        { QByteArray("[]"), QByteArray(R"({"arguments": {}})"), QByteArray("[{") }) {
        const QString path = write("bad.json", notSteps);
        const ProgramRun run = runProgram({ "run", path });
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.startsWith(
            path + ": expected a JSON list of tool calls [{\"tool\": ..., \"arguments\": {...}}]"));
        EXPECT_EQ(run.err.endsWith(")\n"), notSteps == "[{");
    }

    // A single step object runs as a one-step script.
    const QString single
        = write("one.json", R"({"tool": "new_document", "arguments": {"title": "${title}"}})");
    const ProgramRun one = runProgram({ "run", "--set", "title=Spring Sale", single });
    EXPECT_EQ(one.exitCode, 0) << qPrintable(one.err);
    const QJsonObject line = QJsonDocument::fromJson(one.out.toUtf8()).object();
    EXPECT_TRUE(line.value("ok").toBool());
    EXPECT_EQ(line.value("result").toObject().value("name").toString(), "Spring Sale");
    EXPECT_TRUE(one.err.isEmpty()) << qPrintable(one.err);
    const ProgramRun failing
        = runProgram({ "run", write("failing.json", R"([{"tool": "list_fonts", "arguments": {"styles": "yes"}}])") });
    EXPECT_EQ(failing.exitCode, 4);
    EXPECT_EQ(failing.err, "Step 1 (list_fonts) failed: \"styles\" must be true or false.\n");
    const ProgramRun unset = runProgram({ "run", single });
    EXPECT_EQ(unset.exitCode, 4);
    EXPECT_TRUE(unset.err.contains("The variable ${title} is not set"));
    const ProgramRun nullArguments
        = runProgram({ "run", write("null.json", R"([{"tool": "undo", "arguments": null}])") });
    EXPECT_EQ(nullArguments.exitCode, 2);
    EXPECT_EQ(nullArguments.err, "Step 1 (undo) failed: \"arguments\" must be an object.\n");

    // A script is at most 64 MiB.
    QFile big(dir.filePath("big.json"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize((qint64(64) << 20) + 1));
    big.close();
    const ProgramRun tooBig = runProgram({ "run", big.fileName() });
    EXPECT_EQ(tooBig.exitCode, 2);
    EXPECT_EQ(tooBig.err, "Cannot read " + big.fileName() + ": a script is at most 64 MiB.\n");
}

// The example the repository ships is exported as its readers are told to.
TEST(CliProgram, TheShippedExampleExportsToACheckedPdf)
{
    const QString example = QStringLiteral(QV_SOURCE_DIR "/examples/brochure.qvlay");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("brochure.pdf");
    const ProgramRun exported = runProgram({ "export", example, "--pdf", pdf });
    ASSERT_EQ(exported.exitCode, 0) << qPrintable(exported.err);
    EXPECT_TRUE(exported.out.startsWith("Exported 3 page(s) to " + pdf + " ([High Quality Print], "));
    QProcess qpdf;
    qpdf.setProcessChannelMode(QProcess::MergedChannels);
    qpdf.start("qpdf", { "--check", pdf });
    ASSERT_TRUE(qpdf.waitForFinished(60000));
    EXPECT_EQ(qpdf.exitCode(), 0) << qpdf.readAll().toStdString();
    QProcess info;
    info.start("pdfinfo", { pdf });
    ASSERT_TRUE(info.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(info.readAll()).contains(QRegularExpression("Title:\\s+Quorvane Spring Brochure\n")));
    // Its styled text is set in embedded subsets of the fonts the styles name.
    QProcess fonts;
    fonts.start("pdffonts", { pdf });
    ASSERT_TRUE(fonts.waitForFinished(60000));
    const QString fontList = QString::fromUtf8(fonts.readAll());
    EXPECT_TRUE(fontList.contains(QRegularExpression("\\+DejaVuSerif\\s+CID TrueType\\s+Identity-H\\s+yes yes"))) << qPrintable(fontList);
    EXPECT_TRUE(fontList.contains("+DejaVuSans-Bold ")) << qPrintable(fontList);
    // The house colour prints as an ink of its own.
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("/Separation /Quorvane#20Teal /DeviceCMYK"));

    // Its script still runs as the tools change (examples/make-examples.sh writes the example).
    const ProgramRun run = runProgram({ "run", QStringLiteral(QV_SOURCE_DIR "/examples/brochure.json"), "--set",
        QStringLiteral("images=" QV_SOURCE_DIR "/examples"), "--set", "out=" + dir.filePath("brochure.qvlay") });
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
}

namespace {

/// One MCP server of the built program, spoken to call by call.
class McpProgram
{
public:
    McpProgram()
    {
        QProcessEnvironment environment;
        environment.insert("PATH", qEnvironmentVariable("PATH"));
        environment.insert("HOME", QDir::tempPath());
        environment.insert("SELLEVON_CLI_SETTINGS_DIR", m_settings.path());
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(QV_CLI_PROGRAM), { "mcp" });
        EXPECT_TRUE(m_process.waitForStarted(30000));
    }
    ~McpProgram()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(60000))
            m_process.kill();
    }

    /// The process id of the server.
    qint64 pid() const { return m_process.processId(); }
    /// What the server wrote to its standard error, and how it ended, for a failure message.
    std::string ending()
    {
        return QStringLiteral("exit status %1 code %2: ").arg(int(m_process.exitStatus())).arg(m_process.exitCode()).toStdString()
            + m_process.readAllStandardError().toStdString();
    }
    /// Whether the server ended normally, once its input was closed, with exit code 0.
    bool endsWell()
    {
        m_process.closeWriteChannel();
        return m_process.waitForFinished(60000) && m_process.exitStatus() == QProcess::NormalExit
            && m_process.exitCode() == 0;
    }

    /// The result of a tools/call of `tool` with `arguments`; empty when no answer came.
    QJsonObject call(const QString& tool, const QJsonObject& arguments)
    {
        const QJsonObject request { { "jsonrpc", "2.0" }, { "id", ++m_id }, { "method", "tools/call" },
            { "params", QJsonObject { { "name", tool }, { "arguments", arguments } } } };
        m_process.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(120000))
                return {};
        }
        return QJsonDocument::fromJson(m_process.readLine()).object().value("result").toObject();
    }

    /// The answer a result carries as JSON text.
    static QJsonObject answerOf(const QJsonObject& result)
    {
        const QString text = result.value("content").toArray().at(0).toObject().value("text").toString();
        return QJsonDocument::fromJson(text.toUtf8()).object();
    }

private:
    QTemporaryDir m_settings;
    QProcess m_process;
    int m_id = 0;
};

/// Room the out-of-memory tests leave a server beyond what it maps: far less than they ask for.
constexpr qint64 kOutOfMemoryRoom = 160LL * 1024 * 1024;

/// Limits the address space of the running `server` to what it maps now and `room` more. Unused
/// in the sanitizer build, which skips the tests that run out of memory.
[[maybe_unused]] bool leaveRoom(const McpProgram& server, qint64 room)
{
    const qint64 mapped = qv::test::mappedBytes(QString::number(server.pid()));
    const rlimit limit { rlim_t(mapped + room), rlim_t(mapped + room) };
    return mapped > 0 && prlimit(pid_t(server.pid()), RLIMIT_AS, &limit, nullptr) == 0;
}

/// Makes the server's document four pages whose master holds a page-number frame, so that every
/// page added lays out a story of its own; whether it could.
[[maybe_unused]] bool makeFolioDocument(McpProgram& server)
{
    const QJsonObject folio { { "type", "text_frame" }, { "x", 50 }, { "y", 740 }, { "width", 300 },
        { "height", 20 }, { "text", "Page {{page}}" } };
    return !server.call("new_document", { { "pages", 4 } }).value("isError").toBool()
        && !server.call("create_objects", { { "master", "A" }, { "objects", QJsonArray { folio } } })
                .value("isError")
                .toBool();
}

/// The operations of a batch of `steps` steps, each adding `count` pages.
[[maybe_unused]] QJsonArray pageAdditions(int steps, int count)
{
    QJsonArray operations;
    for (int i = 0; i < steps; ++i)
        operations.append(QJsonObject {
            { "tool", "pages" }, { "arguments", QJsonObject { { "op", "add" }, { "count", count } } } });
    return operations;
}

} // namespace

// A text frame whose story's layout needs more memory than the process may map: the answer tells
// the truth about the document, which keeps the frame after a success and is as it was after an
// error, and the server goes on. The layout's threads once ran out after the frame was added,
// and the call answered that nothing was changed while the frame stayed.
TEST(CliProgram, AnEditWhoseLayoutRunsOutOfMemoryAnswersWhatBecameOfTheDocument)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator stops the process when memory runs out";
#else
    McpProgram server;
    ASSERT_FALSE(server.call("new_document", { { "pages", 4 } }).value("isError").toBool());
    ASSERT_TRUE(leaveRoom(server, kOutOfMemoryRoom));

    // Four million characters: their shaped lines take several times the room.
    const QJsonObject frame { { "type", "text_frame" }, { "x", 50 }, { "y", 50 }, { "width", 400 },
        { "height", 700 }, { "text", QString("Lorem ipsum dolor sit amet consectetur. ").repeated(100000) } };
    const QJsonObject made = server.call("create_objects", { { "objects", QJsonArray { frame } } });
    ASSERT_FALSE(made.isEmpty()) << server.ending();
    const bool failed = made.value("isError").toBool();

    const QJsonObject info = McpProgram::answerOf(server.call("document_info", {}));
    EXPECT_EQ(info.value("stories").toArray().size(), failed ? 0 : 1);
    EXPECT_EQ(info.value("can_undo").toBool(), !failed);
    EXPECT_TRUE(server.endsWell()) << server.ending();
#endif
}

// A batch that needs more memory than the process may map answers a tool error and leaves the
// document as it was, on the running server with all its threads, and the server goes on.
TEST(CliProgram, ABatchRunningOutOfMemoryAnswersAToolErrorAndKeepsTheDocument)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator stops the process when memory runs out";
#else
    McpProgram server;
    ASSERT_TRUE(makeFolioDocument(server));
    ASSERT_EQ(McpProgram::answerOf(server.call("document_info", {})).value("page_count").toInt(), 4);

    // Far less room than the pages' layout takes, set on the server as it runs.
    ASSERT_TRUE(leaveRoom(server, kOutOfMemoryRoom));

    const QJsonObject failed = server.call("batch", { { "operations", pageAdditions(100, 9999) } });
    EXPECT_TRUE(failed.value("isError").toBool());
    const QString message = failed.value("content").toArray().at(0).toObject().value("text").toString();
    EXPECT_TRUE(message.startsWith("Step ")) << qPrintable(message);
    EXPECT_TRUE(message.endsWith(
        "There was not enough memory for this call, so nothing was changed. Ask for less at a time."))
        << qPrintable(message);

    // The document is as it was, the step before the batch still the one to undo.
    const QJsonObject info = McpProgram::answerOf(server.call("document_info", {}));
    EXPECT_EQ(info.value("page_count").toInt(), 4);
    EXPECT_TRUE(info.value("can_undo").toBool());
    EXPECT_FALSE(info.value("can_redo").toBool());
    EXPECT_EQ(info.value("stories").toArray().size(), 1);

    EXPECT_TRUE(server.endsWell()) << server.ending();
#endif
}

// Memory that runs out inside Qt's own code, which cannot take the failure (a hash growing in a
// noexcept insert, a list built from a range), ends no call and no server: the batch answers a
// tool error or its pages, whatever room is left. With less room than the batch's pages take,
// the story plan's hash once ran out in its insert and the process was ended mid-batch.
TEST(CliProgram, MemoryRunningOutInsideQtFailsTheBatchAloneWhateverRoomIsLeft)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator stops the process when memory runs out";
#else
    struct Case {
        qint64 roomMiB;
        int steps;
    };
    // Where memory runs out moves with the room left: each room with the steps of 9 999 pages
    // about where the batch's pages still fit and their layout no longer does (some 6.5 MiB a step).
    QList<Case> cases;
    for (qint64 room = 40; room <= 130; room += 10) {
        for (int steps = int(room * 10 / 70); steps <= int(room * 10 / 62) + 1; ++steps)
            cases.append({ room, steps });
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.roomMiB << " MiB, " << c.steps << " steps");
        McpProgram server;
        ASSERT_TRUE(makeFolioDocument(server));
        ASSERT_TRUE(leaveRoom(server, c.roomMiB * 1024 * 1024));

        const QJsonObject answer = server.call("batch", { { "operations", pageAdditions(c.steps, 9999) } });
        ASSERT_FALSE(answer.isEmpty()) << server.ending();
        const int pages = McpProgram::answerOf(server.call("document_info", {})).value("page_count").toInt();
        EXPECT_EQ(pages, answer.value("isError").toBool() ? 4 : 4 + 9999 * c.steps);
        EXPECT_TRUE(server.endsWell()) << server.ending();
    }
#endif
}

// document_info answers the pages that fit one message, and describes no more than those: on a
// document of 100 000 pages it once described every page first, some 60 MiB and a quarter of a
// second, and with less room than that left the call ran out of memory.
TEST(CliProgram, DocumentInfoOfALongDocumentDescribesOnlyThePagesItAnswers)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator stops the process when memory runs out";
#else
    constexpr int kSteps = 10;
    constexpr int kPagesAStep = 9999;
    McpProgram server;
    ASSERT_FALSE(server.call("new_document", { { "pages", 4 } }).value("isError").toBool());
    ASSERT_FALSE(
        server.call("batch", { { "operations", pageAdditions(kSteps, kPagesAStep) } }).value("isError").toBool());
    constexpr qint64 kRoom = 24LL * 1024 * 1024;
    ASSERT_TRUE(leaveRoom(server, kRoom));

    const QJsonObject result = server.call("document_info", {});
    ASSERT_FALSE(result.isEmpty()) << server.ending();
    ASSERT_FALSE(result.value("isError").toBool())
        << qPrintable(result.value("content").toArray().at(0).toObject().value("text").toString());
    const QJsonObject info = McpProgram::answerOf(result);
    EXPECT_EQ(info.value("page_count").toInt(), 4 + kSteps * kPagesAStep);
    const int listed = int(info.value("pages").toArray().size());
    EXPECT_GT(listed, 0);
    EXPECT_LT(listed, 4 + kSteps * kPagesAStep);
    EXPECT_TRUE(server.endsWell()) << server.ending();
#endif
}
