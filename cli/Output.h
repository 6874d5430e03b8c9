#pragma once

// The only writers of standard output and standard error: result lines, diagnostics, Qt's own
// messages and the protocol channel of the MCP server.

#include <QByteArray>
#include <QString>

#include <QtGlobal>

namespace qv::cli {

/// Writes the text and a line feed to standard output as UTF-8 and flushes it.
void printOutput(const QString& text);

/// Writes the text and a line feed to standard error as UTF-8 and flushes it.
void printError(const QString& text);

/// The process's Qt message handler: debug and info messages are dropped, every other one goes to
/// standard error in the local 8-bit encoding, in one write.
void cliMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

/// A private descriptor that protocol lines are written to, one whole line at a time.
class ProtocolChannel
{
public:
    /// Takes standard output for the protocol: its descriptor is copied for the channel and
    /// descriptor 1 then points at standard error, so that whatever a library prints stays off the
    /// protocol. SIGPIPE is ignored from then on: a reader that went away shows as a failed write.
    static ProtocolChannel takeStandardOutput();

    /// A channel over a descriptor the caller keeps open and closes (tests, benchmarks).
    explicit ProtocolChannel(int fd);
    ProtocolChannel(ProtocolChannel&& other) noexcept;
    ProtocolChannel(const ProtocolChannel&) = delete;
    ProtocolChannel& operator=(const ProtocolChannel&) = delete;
    ~ProtocolChannel();

    /// Writes the bytes and a line feed completely; false when the descriptor refused them (the
    /// peer closed its end, or the descriptor is not usable).
    bool writeLine(const QByteArray& line);

    /// The reason of the last failed write.
    QString lastError() const { return m_error; }

private:
    ProtocolChannel(int fd, bool owned);

    int m_fd = -1;
    bool m_owned = false;
    QString m_error;
};

} // namespace qv::cli
