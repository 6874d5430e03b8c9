#pragma once

// The Model Context Protocol server: answers one JSON-RPC 2.0 message at a time, listing the
// tools and running them through a tool session.

#include "vocabulary/ToolSession.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv::headless {

/// Longest response line an MCP client reads; a tool answer that would make a longer one is
/// replaced by an error asking for less.
inline constexpr qsizetype kMaxResponseLineBytes = vocabulary::kMaxAnswerMessageBytes;

/// Room a render answer's line keeps for its description and the JSON-RPC wrapping.
inline constexpr qsizetype kRenderAnswerMarginBytes = qsizetype(64) << 10;
/// Largest encoded picture a render answer carries: its Base64 form (four bytes for three) and the
/// margin fit into one response line.
inline constexpr qsizetype kMaxRenderEncodedBytes = (kMaxResponseLineBytes - kRenderAnswerMarginBytes) / 4 * 3;

/// The server of one session. Keeps no protocol state: "initialize" may come at any time or never.
class McpServer
{
public:
    /// A server over the session, which it does not own.
    explicit McpServer(vocabulary::ToolSession& session);

    /// The compact response to one received line, or empty when none is due (a notification).
    QByteArray handleMessage(const QByteArray& line);

    /// Checks and runs one tool call and returns its tool result ("content", and "isError" when
    /// the call failed; a tool that throws a standard exception fails with its message). Run
    /// scripts call it directly.
    QJsonObject callTool(const QString& name, const QJsonObject& arguments);

    /// The "tools/list" result: every tool with its description and input schema, in table order.
    QJsonObject listTools() const;

    /// The session the server runs tools on.
    vocabulary::ToolSession& session() const { return m_session; }

private:
    QJsonObject toolsCall(const QJsonObject& params);
    QJsonObject runTool(const QString& name, const QJsonObject& arguments);
    QJsonObject renderPage(const QJsonObject& arguments);

    vocabulary::ToolSession& m_session;
};

/// The protocol versions the server speaks, newest (the default answer) first.
const QStringList& supportedProtocolVersions();

/// The "initialize" result for the parameters the client sent.
QJsonObject initializeResult(const QJsonObject& params);

/// The text that tells an agent what the server is: the introduction, then the vocabulary.
QString mcpInstructions();

/// A result response; without an id (an "initialize" that had none) the response has no "id".
QByteArray jsonRpcResult(const std::optional<QJsonValue>& id, const QJsonObject& result);

/// An error response.
QByteArray jsonRpcError(const QJsonValue& id, int code, const QString& message);

/// A tool result of one text item, with "isError" true when `isError` is set.
QJsonObject toolResult(const QString& text, bool isError);

/// A text content item.
QJsonObject textContent(const QString& text);

/// The object as indented JSON (four spaces a level), without surrounding white space.
QString jsonText(const QJsonObject& object);

/// JSON-RPC error codes the server sends.
inline constexpr int kParseError = -32700;
inline constexpr int kMethodNotFound = -32601;

} // namespace qv::headless
