/*
 * Queues arriving lines and answers them one by one through the server. A tool call may process
 * events and so deliver further lines in the middle of an answer; the busy flag makes those join
 * the queue instead of starting a second drain. After a failed write, lines are still counted off,
 * but not answered.
 */
#include "cli/mcp/StdioTransport.h"

#include "cli/mcp/LineSplitter.h"
#include "cli/mcp/McpServer.h"

#include <QJsonValue>

namespace qv::headless {

StdioTransport::StdioTransport(McpServer& server, Writer write)
    : m_server(server)
    , m_write(std::move(write))
{ }

void StdioTransport::handleLine(const QByteArray& line)
{
    if (!line.trimmed().isEmpty())
        enqueue({ line, false });
    else if (lineTaken)
        lineTaken(line.size());
    drain();
}

void StdioTransport::handleOverlongLine()
{
    enqueue({ QByteArray(), true });
    drain();
}

void StdioTransport::enqueue(PendingLine line)
{
    if (m_writeFailed) {
        if (lineTaken)
            lineTaken(line.bytes.size());
        return;
    }
    m_queue.push_back(std::move(line));
}

void StdioTransport::drain()
{
    if (m_busy)
        return;
    m_busy = true;
    while (!m_queue.empty()) {
        const PendingLine line = std::move(m_queue.front());
        m_queue.pop_front();
        // Given back before the answer is worked out, so the reader can go on during a long call.
        if (lineTaken)
            lineTaken(line.bytes.size());
        if (m_writeFailed)
            continue;
        const QByteArray response = respond(line);
        if (!response.isEmpty() && m_write && !m_write(response))
            m_writeFailed = true;
    }
    m_busy = false;
    // Also runs after an empty line, which is how the end of the input gets noticed.
    if (idle)
        idle();
}

QByteArray StdioTransport::respond(const PendingLine& line)
{
    if (line.overlong)
        return jsonRpcError(QJsonValue::Null, kParseError,
            QStringLiteral("Parse error: the line is longer than %1 MiB.").arg(kMaxRequestLineBytes >> 20));
    return m_server.handleMessage(line.bytes);
}

} // namespace qv::headless
