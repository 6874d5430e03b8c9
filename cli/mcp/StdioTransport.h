#pragma once

// The queue between the lines that arrive and the server that answers them: lines are handled one
// at a time in arrival order, also when more arrive while a tool call waits and processes events.

#include <QByteArray>

#include <deque>
#include <functional>

namespace qv::headless {

class McpServer;

/// Queues received lines and drains them through the server on the main thread.
class StdioTransport
{
public:
    /// Writes one response line; false when it could not be written.
    using Writer = std::function<bool(const QByteArray&)>;

    /// A transport answering through `server` (not owned) and writing with `write`.
    StdioTransport(McpServer& server, Writer write);

    /// Called each time the queue has been drained.
    std::function<void()> idle;
    /// Called with the size of each line taken off the queue (the reader's budget).
    std::function<void(qsizetype)> lineTaken;

    /// Takes one received line; an empty one signals the end of the input. A line that arrives
    /// while an outer call drains the queue only joins the queue.
    void handleLine(const QByteArray& line);

    /// Takes the place of a line that was too long: it is answered with a parse error in turn.
    void handleOverlongLine();

    /// Lines received and not yet handled.
    qsizetype pendingLines() const { return qsizetype(m_queue.size()); }

    /// True once a response could not be written: serving has ended and lines are dropped.
    bool writeFailed() const { return m_writeFailed; }

private:
    struct PendingLine
    {
        QByteArray bytes;
        bool overlong = false;
    };

    void enqueue(PendingLine line);
    void drain();
    QByteArray respond(const PendingLine& line);

    McpServer& m_server;
    Writer m_write;
    std::deque<PendingLine> m_queue;
    bool m_busy = false;
    bool m_writeFailed = false;
};

} // namespace qv::headless
