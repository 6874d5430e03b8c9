#pragma once

// The "mcp" command: serves the protocol over standard input and output.

#include <QStringList>

namespace qv::cli {
class ProtocolChannel;
}

namespace qv::headless {

class McpServer;

/// Serves lines read from `inputFd` with responses written through `channel` until the input
/// ends (0, after every line received has been answered) or a response cannot be written (4).
int serveMcp(McpServer& server, int inputFd, cli::ProtocolChannel& channel);

/// The command: no arguments (else 2); the ready line on standard error, then `serveMcp` over
/// standard input and a private copy of standard output.
int cmdMcp(const QStringList& args, McpServer& server);

} // namespace qv::headless
