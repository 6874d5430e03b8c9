/*
 * Runs a thread that polls the input together with a wake pipe, cuts what it reads into lines and
 * queues each one as a call in the thread of the context object. Both sides share a byte budget:
 * the reader takes from it before it posts a line and sleeps while it is spent, and release gives
 * the bytes back. Stopping has to end both kinds of waiting, the poll and the budget, before the
 * join can return.
 */
#include "cli/mcp/InputReader.h"

#include "cli/mcp/LineSplitter.h"
#include "cli/mcp/StdioTransport.h"

#include <QMetaObject>
#include <QObject>

#include <cerrno>

#include <poll.h>
#include <unistd.h>

namespace qv::headless {

namespace {

/// Bytes read from the descriptor at a time.
constexpr size_t kReadChunkBytes = 64 * 1024;

} // namespace

InputReader::InputReader(int fd, QObject* context, StdioTransport& transport, bool& inputEnded)
    : m_fd(fd)
    , m_context(context)
    , m_transport(transport)
    , m_inputEnded(inputEnded)
{
    // A descriptor of -1 marks a missing pipe: run then polls the input alone, and the destructor
    // closes nothing.
    if (::pipe(m_wake) != 0)
        m_wake[0] = m_wake[1] = -1;
}

InputReader::~InputReader()
{
    stop();
    for (int fd : m_wake) {
        if (fd >= 0)
            ::close(fd);
    }
}

void InputReader::start()
{
    m_thread = std::thread([this] { run(); });
}

void InputReader::stop()
{
    {
        // The flag is atomic, yet it is set under the mutex: otherwise the reader could test it,
        // miss the notification and then sleep on.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_room.notify_all();
    if (m_wake[1] >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &byte, 1);
    }
    if (m_thread.joinable())
        m_thread.join();
}

void InputReader::release(qsizetype bytes)
{
    {
        std::lock_guard lock(m_mutex);
        m_pendingBytes -= bytes;
    }
    m_room.notify_all();
}

bool InputReader::acquire(qsizetype bytes)
{
    // With 200 MiB pending, a line of 60 MiB would make 260, over the 256 allowed, so it waits
    // until 196 MiB or less are pending.
    std::unique_lock lock(m_mutex);
    // One line always passes when nothing waits, however long it is.
    m_room.wait(lock,
        [&] { return m_stopping || m_pendingBytes == 0 || m_pendingBytes + bytes <= kMaxPendingInputBytes; });
    if (m_stopping)
        return false;
    m_pendingBytes += bytes;
    return true;
}

void InputReader::post(QByteArray line)
{
    if (!acquire(line.size()))
        return;
    QMetaObject::invokeMethod(
        m_context, [this, line = std::move(line)] { m_transport.handleLine(line); }, Qt::QueuedConnection);
}

void InputReader::postOverlong()
{
    // The bytes of such a line are already dropped, so it costs nothing; the call still refuses
    // after a stop.
    if (!acquire(0))
        return;
    QMetaObject::invokeMethod(
        m_context, [this] { m_transport.handleOverlongLine(); }, Qt::QueuedConnection);
}

void InputReader::run()
{
    LineSplitter splitter;
    const LineSink sink { [this](QByteArray line) { post(std::move(line)); }, [this] { postOverlong(); } };
    char buffer[kReadChunkBytes];
    while (!m_stopping) {
        pollfd watched[2] = { { m_fd, POLLIN, 0 }, { m_wake[0], POLLIN, 0 } };
        if (::poll(watched, m_wake[0] >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (m_stopping || (watched[1].revents & POLLIN))
            return;
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            break;
        splitter.feed(buffer, got, sink);
    }
    if (m_stopping)
        return;
    // Comes before the end is queued, so an unterminated last line is answered first.
    splitter.finish(sink);
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            // Set before the empty line is handed over, because handling that line runs the idle
            // callback, which reads the flag.
            m_inputEnded = true;
            m_transport.handleLine(QByteArray());
        },
        Qt::QueuedConnection);
}

} // namespace qv::headless
