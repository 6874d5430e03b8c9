/*
 * Result text goes through C stdio and is flushed line by line, while Qt messages and protocol
 * lines go straight to a descriptor through one shared write loop. Once takeStandardOutput has
 * moved the protocol to a duplicate of descriptor 1, anything printOutput writes lands on standard
 * error. A channel made there owns its descriptor and closes it; one made from a caller's
 * descriptor does not.
 */
#include "cli/Output.h"

#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace qv::cli {

namespace {

void printLine(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Writes all bytes, going on after interruptions and partial writes.
bool writeAll(int fd, const char* data, qsizetype size, QString* error)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            if (error)
                *error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

void printOutput(const QString& text)
{
    printLine(stdout, text);
}

void printError(const QString& text)
{
    printLine(stderr, text);
}

void cliMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    const QByteArray bytes = message.toLocal8Bit() + '\n';
    writeAll(STDERR_FILENO, bytes.constData(), bytes.size(), nullptr);
}

ProtocolChannel ProtocolChannel::takeStandardOutput()
{
    // Text still buffered by stdio has to leave before descriptor 1 is redirected, or it would
    // come out on standard error.
    std::fflush(stdout);
    std::signal(SIGPIPE, SIG_IGN);
    // If the copy fails, descriptor 1 stays as it was and the channel holds -1, which writeLine
    // refuses.
    const int fd = ::dup(STDOUT_FILENO);
    if (fd >= 0)
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
    return ProtocolChannel(fd, true);
}

ProtocolChannel::ProtocolChannel(int fd)
    : ProtocolChannel(fd, false)
{ }

ProtocolChannel::ProtocolChannel(int fd, bool owned)
    : m_fd(fd)
    , m_owned(owned)
{ }

ProtocolChannel::ProtocolChannel(ProtocolChannel&& other) noexcept
    : m_fd(other.m_fd)
    , m_owned(other.m_owned)
    , m_error(std::move(other.m_error))
{
    // The moved-from channel gives up the descriptor, so its destructor cannot close it under the
    // new owner.
    other.m_fd = -1;
    other.m_owned = false;
}

ProtocolChannel::~ProtocolChannel()
{
    if (m_owned && m_fd >= 0)
        ::close(m_fd);
}

bool ProtocolChannel::writeLine(const QByteArray& line)
{
    if (m_fd < 0) {
        m_error = QStringLiteral("standard output is closed");
        return false;
    }
    // One buffer, so that a line reaches the peer in as few writes as the pipe allows.
    QByteArray bytes;
    bytes.reserve(line.size() + 1);
    bytes += line;
    bytes += '\n';
    return writeAll(m_fd, bytes.constData(), bytes.size(), &m_error);
}

} // namespace qv::cli
