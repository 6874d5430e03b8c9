/*
 * Wires the reader thread, the transport and the output channel together around a local event
 * loop. Lines arrive as queued calls in that loop, and the loop ends once the queue is drained
 * after the input has ended or a write has failed. The ready line goes to standard error, since
 * standard output belongs to the protocol.
 */
#include "cli/mcp/McpCommand.h"

#include "cli/Output.h"
#include "cli/Version.h"
#include "cli/mcp/InputReader.h"
#include "cli/mcp/McpServer.h"
#include "cli/mcp/StdioTransport.h"

#include <QEventLoop>
#include <QObject>

#include <unistd.h>

namespace qv::headless {

namespace {

/// Exit codes of the command.
constexpr int kMcpDone = 0;
constexpr int kMcpWrongUsage = 2;
constexpr int kMcpFailed = 4;

} // namespace

int serveMcp(McpServer& server, int inputFd, cli::ProtocolChannel& channel)
{
    // Declared before the reader and the transport, so it outlives both; Qt discards queued calls
    // that have not run when it is destroyed.
    QObject context;
    QEventLoop loop;
    bool inputEnded = false;
    StdioTransport transport(
        server, [&channel](const QByteArray& response) { return channel.writeLine(response); });
    InputReader reader(inputFd, &context, transport, inputEnded);
    // Both callbacks must be in place before the thread starts: without this one the reader's
    // budget would never be given back.
    transport.lineTaken = [&reader](qsizetype bytes) { reader.release(bytes); };
    transport.idle = [&] {
        if (inputEnded || transport.writeFailed())
            loop.quit();
    };
    reader.start();
    loop.exec();
    reader.stop();
    if (transport.writeFailed()) {
        cli::printError(QStringLiteral("Cannot write to standard output (%1): the MCP server stops.")
                            .arg(channel.lastError()));
        return kMcpFailed;
    }
    return kMcpDone;
}

int cmdMcp(const QStringList& args, McpServer& server)
{
    if (!args.isEmpty()) {
        cli::printError(QStringLiteral("mcp takes no arguments."));
        return kMcpWrongUsage;
    }
    cli::printError(QStringLiteral("sellevon-cli %1 MCP server ready.").arg(QLatin1String(cli::kCliVersion)));
    cli::ProtocolChannel channel = cli::ProtocolChannel::takeStandardOutput();
    return serveMcp(server, STDIN_FILENO, channel);
}

} // namespace qv::headless
