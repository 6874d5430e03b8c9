#include "cli/Entry.h"

#include "cli/Output.h"
#include "cli/Version.h"
#include "cli/commands/DocumentCommands.h"
#include "cli/commands/RunScript.h"
#include "cli/mcp/McpCommand.h"
#include "cli/mcp/McpServer.h"
#include "headless/session/HeadlessSession.h"
#include "vocabulary/HelpSpec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSettings>
#include <QStandardPaths>

#include <clocale>

#include <langinfo.h>

namespace qv::cli {

namespace {

constexpr int kDone = 0;
constexpr int kWrongUsage = 2;

constexpr char kSettingsVariable[] = "SELLEVON_CLI_SETTINGS_DIR";
constexpr char kCoreSettingsVariable[] = "SELLEVON_SETTINGS_DIR";
constexpr char kPlatformVariable[] = "QT_QPA_PLATFORM";
constexpr char kProgramFile[] = "sellevon-cli";

/// The usage text before its MCP client hint.
constexpr char kUsageText[] = R"text(sellevon-cli 1.0.0 - Quorvane Sellevon without its window

  sellevon-cli run SCRIPT.json [--set NAME=VALUE]...
      run tool calls in order: [{"tool": "create_objects", "arguments": {...}}, ...] (tools as in the MCP
      server). "${NAME}" in arguments is replaced by --set values and by values a step saved with
      "save": {"NAME": "path.in.result"}. One JSON line per step on stdout; stops at the first failure.
  sellevon-cli export DOC.qvlay --pdf OUT.pdf [--preset NAME] [--pages RANGE]
      export a PDF. Presets: "[High Quality Print]" (default), "[Press Quality]",
      "[Smallest File Size]", "[PDF/X-1a:2001]", "[PDF/X-4]" (brackets optional). RANGE: "1-5, 8".
  sellevon-cli export DOC.qvlay --png OUTDIR [--ppi N] [--pages RANGE]
      export one PNG per page into a folder (default 150 ppi).
  sellevon-cli preflight DOC.qvlay [--profile NAME] [--json]
      check the document. Exit code 4 when errors are found.
  sellevon-cli render DOC.qvlay --page N --out PAGE.png [--ppi N]
      write one page as .png or .jpg (default 150 ppi).
  sellevon-cli mcp                      serve Sellevon to AI agents (Model Context Protocol over stdin / stdout)
  sellevon-cli help [spec]              this text; `help spec` prints the whole JSON vocabulary
  sellevon-cli --version

Exit codes: 0 done, 2 wrong usage, 4 failed.

Add it to an MCP client, e.g. Claude Code:
)text";

bool isHelpWord(const QString& word)
{
    return word == u"help" || word == u"--help" || word == u"-h";
}

// The program file the MCP client hint names: the build tree's own copy when it is found beside
// the running program, else the running program.
QString hintProgramPath()
{
    const QDir dir(QCoreApplication::applicationDirPath());
    const QString name = QLatin1String(kProgramFile);
    const QStringList candidates {
        dir.absoluteFilePath(QStringLiteral("../cli/") + name),
        dir.absoluteFilePath(QStringLiteral("cli/") + name),
        dir.absoluteFilePath(QStringLiteral("../../cli/%1/%2").arg(dir.dirName(), name)),
    };
    QString path = QCoreApplication::applicationFilePath();
    for (const QString& candidate : candidates) {
        if (QFileInfo::exists(candidate)) {
            path = candidate;
            break;
        }
    }
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

int answerHelp(const QStringList& args)
{
    if (args.size() == 2 && args.at(1) == u"spec") {
        printOutput(vocabulary::helpSpecText());
        return kDone;
    }
    if (args.size() <= 1) {
        printOutput(usageText());
        return args.isEmpty() ? kWrongUsage : kDone;
    }
    printError(QStringLiteral("help takes nothing, or `spec`: sellevon-cli help spec"));
    return kWrongUsage;
}

int runSessionCommand(const QString& command, const QStringList& args)
{
    headless::HeadlessSession session;
    headless::McpServer server(session);
    if (command == u"run")
        return headless::cmdRun(args, server);
    if (command == u"mcp")
        return headless::cmdMcp(args, server);
    if (command == u"export")
        return headless::cmdExport(args, session);
    if (command == u"preflight")
        return headless::cmdPreflight(args, session);
    return headless::cmdRender(args, session);
}

// The core reads its settings store and data folder from its own variable; a settings folder of
// the command-line program moves both there.
void applySettingsFolder(const QString& folder)
{
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    QStandardPaths::setTestModeEnabled(true);
}

// A client that starts the program with an empty environment leaves it in the "C" locale, where Qt
// switches to UTF-8 itself but says so on standard error first. The switch is made here, quietly;
// a locale the user chose with LC_ALL stays as it is.
void useUtf8Characters()
{
    std::setlocale(LC_ALL, "");
    const bool utf8 = QByteArray(nl_langinfo(CODESET)).compare("UTF-8", Qt::CaseInsensitive) == 0;
    if (!utf8 && qEnvironmentVariableIsEmpty("LC_ALL"))
        qputenv("LC_CTYPE", "C.UTF-8");
}

} // namespace

const QStringList& knownCommands()
{
    static const QStringList commands { QStringLiteral("run"), QStringLiteral("export"),
        QStringLiteral("preflight"), QStringLiteral("render"), QStringLiteral("mcp") };
    return commands;
}

QString usageText()
{
    return QString::fromLatin1(kUsageText)
        + QStringLiteral("  claude mcp add sellevon -- \"%1\" mcp\n").arg(hintProgramPath());
}

int runCommandLine(const QStringList& args)
{
    if (args.isEmpty() || isHelpWord(args.first()))
        return answerHelp(args);
    if (args.first() == u"--version" || args.first() == u"version") {
        printOutput(QStringLiteral("sellevon-cli %1").arg(QLatin1String(kCliVersion)));
        return kDone;
    }
    const QString command = args.first();
    if (!knownCommands().contains(command)) {
        printError(QStringLiteral("Unknown command '%1'.\n\n%2").arg(command, usageText()));
        return kWrongUsage;
    }
    return runSessionCommand(command, args.mid(1));
}

int cliMain(int argc, char** argv)
{
    qInstallMessageHandler(cliMessageHandler);
    const QString settingsFolder = qEnvironmentVariable(kSettingsVariable);
    if (!settingsFolder.isEmpty())
        qputenv(kCoreSettingsVariable, settingsFolder.toUtf8());
    // No display is needed, and MCP clients start the program with a minimal environment: the
    // core paints into images and PDF files.
    if (qEnvironmentVariableIsEmpty(kPlatformVariable))
        qputenv(kPlatformVariable, "offscreen");
    useUtf8Characters();

    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Quorvane LLC"));
    QGuiApplication::setOrganizationDomain(QStringLiteral("quorvane.com"));
    QGuiApplication::setApplicationName(QStringLiteral("Sellevon CLI"));
    QGuiApplication::setApplicationVersion(QLatin1String(kCliVersion));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    if (!settingsFolder.isEmpty())
        applySettingsFolder(settingsFolder);
    return runCommandLine(QCoreApplication::arguments().mid(1));
}

} // namespace qv::cli
