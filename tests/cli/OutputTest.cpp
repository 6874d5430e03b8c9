// The writers of the standard streams: Qt's messages, and standard output taken for a protocol.

#include "cli/Output.h"

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Points a standard descriptor at a pipe for the life of the object and gives back what was written.
class CapturedDescriptor
{
public:
    explicit CapturedDescriptor(int fd)
        : m_fd(fd)
        , m_saved(::dup(fd))
    {
        std::fflush(nullptr);
        int fds[2];
        EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        m_read = fds[0];
        ::dup2(fds[1], fd);
        ::close(fds[1]);
    }
    ~CapturedDescriptor() { restore(); }

    /// Puts the descriptor back and returns everything written to it meanwhile.
    QByteArray restore()
    {
        if (m_saved < 0)
            return m_text;
        std::fflush(nullptr);
        ::dup2(m_saved, m_fd);
        ::close(m_saved);
        m_saved = -1;
        char buffer[4096];
        for (ssize_t n; (n = ::read(m_read, buffer, sizeof buffer)) > 0;)
            m_text.append(buffer, n);
        ::close(m_read);
        return m_text;
    }

private:
    int m_fd;
    int m_saved;
    int m_read = -1;
    QByteArray m_text;
};

} // namespace

TEST(CliOutput, QtMessagesBelowWarningsAreDropped)
{
    CapturedDescriptor err(STDERR_FILENO);
    const QMessageLogContext context;
    qv::cli::cliMessageHandler(QtDebugMsg, context, "debug");
    qv::cli::cliMessageHandler(QtInfoMsg, context, "info");
    qv::cli::cliMessageHandler(QtWarningMsg, context, "warning");
    qv::cli::cliMessageHandler(QtCriticalMsg, context, "critical");
    EXPECT_EQ(err.restore(), "warning\ncritical\n");
}

TEST(CliOutput, TakenStandardOutputCarriesOnlyProtocolLines)
{
    const int savedOut = ::dup(STDOUT_FILENO);
    QByteArray protocol, diagnostics;
    {
        CapturedDescriptor err(STDERR_FILENO);
        {
            CapturedDescriptor out(STDOUT_FILENO);
            {
                qv::cli::ProtocolChannel channel = qv::cli::ProtocolChannel::takeStandardOutput();
                // A library that prints to standard output now reaches standard error.
                std::printf("stray\n");
                std::fflush(stdout);
                qv::cli::printOutput("also stray");
                EXPECT_TRUE(channel.writeLine(R"({"id":1})"));
            }
            // The channel closed its copy; descriptor 1 (standard error now) goes back to the pipe.
            ::dup2(savedOut, STDOUT_FILENO);
            protocol = out.restore();
        }
        diagnostics = err.restore();
    }
    ::close(savedOut);
    EXPECT_EQ(protocol, "{\"id\":1}\n");
    EXPECT_EQ(diagnostics, "stray\nalso stray\n");
}

TEST(CliOutput, OnlyOutputWritesTheStandardStreams)
{
    // Whatever else writes there would end up between the protocol's lines or the result lines.
    static const QRegularExpression writer(QStringLiteral(
        R"(std::c(out|err)\b|\b(f?printf|f?puts|fwrite|qDebug|qInfo)\s*\(|STD(OUT|ERR)_FILENO|[(,]\s*std(out|err)\b)"));
    QDirIterator it(
        QStringLiteral(QV_SOURCE_DIR "/cli"), { "*.cpp", "*.h" }, QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).baseName() == u"Output")
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        const QRegularExpressionMatch match = writer.match(text);
        EXPECT_FALSE(match.hasMatch()) << qPrintable(path) << ": " << qPrintable(match.captured());
        ++files;
    }
    EXPECT_GT(files, 10);
}
