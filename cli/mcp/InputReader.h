#pragma once

// The reader thread of the MCP command: it only blocks on the input, cuts it into lines and posts
// each line to the main thread, in order. It holds back while too many bytes wait there unanswered,
// so that a client sending during a long call cannot make the queue grow without bound.

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class QObject;

namespace qv::headless {

class StdioTransport;

/// Most bytes of received lines that may wait for the main thread before the reader holds back.
inline constexpr qsizetype kMaxPendingInputBytes = qsizetype(256) << 20;

/// Reads one descriptor on a thread of its own and feeds the transport through queued calls.
class InputReader
{
public:
    /// A reader of `fd` posting to `transport` through `context` (an object of the main thread);
    /// `inputEnded` is set on the main thread just before the end of the input is handed over.
    InputReader(int fd, QObject* context, StdioTransport& transport, bool& inputEnded);
    InputReader(const InputReader&) = delete;
    InputReader& operator=(const InputReader&) = delete;
    /// Stops the thread.
    ~InputReader();

    /// Starts the thread.
    void start();

    /// Wakes the thread if it waits and joins it; lines not posted yet are dropped.
    void stop();

    /// Gives back the budget of a line the main thread took off its queue.
    void release(qsizetype bytes);

private:
    void run();
    void post(QByteArray line);
    void postOverlong();
    bool acquire(qsizetype bytes);

    int m_fd;
    QObject* m_context;
    StdioTransport& m_transport;
    bool& m_inputEnded;
    int m_wake[2] = { -1, -1 };
    std::atomic<bool> m_stopping = false;
    std::mutex m_mutex;
    std::condition_variable m_room;
    qsizetype m_pendingBytes = 0;
    std::thread m_thread;
};

} // namespace qv::headless
