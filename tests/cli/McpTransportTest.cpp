// Lines into the server and responses out: cutting the input into lines, the queue that keeps
// the order while a call runs, and serving through real pipes with the reader thread.

#include "FakeToolSession.h"

#include "cli/Output.h"
#include "cli/mcp/LineSplitter.h"
#include "cli/mcp/McpCommand.h"
#include "cli/mcp/McpServer.h"
#include "cli/mcp/StdioTransport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace qv::headless;
using namespace qv::vocabulary;

namespace {

// What a splitter passed on: lines as they are, and "<overlong>" for each line past the cap.
QList<QByteArray> splitPieces(const QList<QByteArray>& pieces, qsizetype cap = kMaxRequestLineBytes)
{
    QList<QByteArray> out;
    const LineSink sink { [&out](QByteArray line) { out.append(line); },
        [&out] { out.append("<overlong>"); } };
    LineSplitter splitter(cap);
    for (const QByteArray& piece : pieces)
        splitter.feed(piece.constData(), piece.size(), sink);
    splitter.finish(sink);
    return out;
}

QByteArray ping(int id)
{
    return QByteArray(R"({"jsonrpc":"2.0","id":)") + QByteArray::number(id) + R"(,"method":"ping"})";
}

QByteArray call(int id, const char* tool, const char* arguments = "{}")
{
    return QByteArray(R"({"jsonrpc":"2.0","id":)") + QByteArray::number(id)
        + R"(,"method":"tools/call","params":{"name":")" + tool + R"(","arguments":)" + arguments + "}}";
}

QList<int> idsOf(const QList<QByteArray>& responses)
{
    QList<int> ids;
    for (const QByteArray& response : responses)
        ids.append(parsedObject(response).value("id").toInt(-1));
    return ids;
}

// Pumps events until the condition holds; a long bound, never reached when the code works.
template<typename Condition> bool pumpUntil(Condition condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 20000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Reads everything a descriptor gives until its writers are gone.
QByteArray readAll(int fd)
{
    QByteArray all;
    char buffer[65536];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        all.append(buffer, got);
    return all;
}

struct Pipe
{
    int read = -1;
    int write = -1;
    Pipe()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) == 0) {
            read = fds[0];
            write = fds[1];
        }
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
    void closeRead()
    {
        if (read >= 0)
            ::close(read);
        read = -1;
    }
    void closeWrite()
    {
        if (write >= 0)
            ::close(write);
        write = -1;
    }
};

bool writeText(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

TEST(LineSplitter, LineEndsEmptyLinesAndTheLastLine)
{
    EXPECT_EQ(splitPieces({ "a\r\nb\n" }), (QList<QByteArray> { "a", "b" }));
    EXPECT_EQ(splitPieces({ "\r\n\n\r\nx" }), (QList<QByteArray> { "x" }));
    // Only one carriage return at the end goes; one inside stays.
    EXPECT_EQ(splitPieces({ "a\rb\r\r\n" }), (QList<QByteArray> { "a\rb\r" }));
    // A line may arrive in many pieces, its line end too.
    EXPECT_EQ(splitPieces({ "{\"i", "d\":1}\r", "\n{", "}" }), (QList<QByteArray> { "{\"id\":1}", "{}" }));
    EXPECT_TRUE(splitPieces({ "" }).isEmpty());
}

TEST(LineSplitter, OverlongLineIsReportedOnceAndTheNextLineKept)
{
    const QByteArray ten(10, 'x');
    EXPECT_EQ(splitPieces({ ten + "\n" }, 10), (QList<QByteArray> { ten }));
    EXPECT_EQ(splitPieces({ ten + "\r\n" }, 10), (QList<QByteArray> { ten }));
    EXPECT_EQ(splitPieces({ ten + "y\nok\n" }, 10), (QList<QByteArray> { "<overlong>", "ok" }));
    EXPECT_EQ(splitPieces({ ten + "y\r\nok\n" }, 10), (QList<QByteArray> { "<overlong>", "ok" }));
    // Fed in pieces, far past the cap, and ended by the input's end: one report.
    EXPECT_EQ(
        splitPieces({ "12345", "67890", "12345", "\n", "a" }, 10), (QList<QByteArray> { "<overlong>", "a" }));
    EXPECT_EQ(splitPieces({ "ok\n", ten, ten }, 10), (QList<QByteArray> { "ok", "<overlong>" }));
}

TEST(StdioTransport, LinesArrivingDuringACallWaitAndAreAnsweredInOrder)
{
    FakeToolSession session;
    McpServer server(session);
    QList<QByteArray> written;
    StdioTransport transport(server, [&written](const QByteArray& response) {
        written.append(response);
        return true;
    });
    int idles = 0;
    transport.idle = [&idles] { ++idles; };
    // The long call processes events; the lines delivered meanwhile reach the transport then.
    session.tools["pages"] = [&](const QJsonObject&) {
        transport.handleLine(ping(2));
        transport.handleLine("   ");
        transport.handleLine(call(3, "document_info"));
        transport.handleOverlongLine();
        EXPECT_EQ(transport.pendingLines(), 3);
        EXPECT_TRUE(written.isEmpty());
        return ToolSession::Result::success({ { "done", true } });
    };
    transport.handleLine(call(1, "pages", R"({"op":"list"})"));
    EXPECT_EQ(idsOf(written), (QList<int> { 1, 2, 3, -1 }));
    EXPECT_EQ(parsedObject(written[3]).value("error").toObject().value("code"), kParseError);
    EXPECT_TRUE(parsedObject(written[3]).contains("id"));
    EXPECT_EQ(idles, 1);
    EXPECT_EQ(transport.pendingLines(), 0);
}

TEST(StdioTransport, FailedWriteEndsServing)
{
    FakeToolSession session;
    McpServer server(session);
    int writes = 0;
    StdioTransport transport(server, [&writes](const QByteArray&) {
        ++writes;
        return false;
    });
    qsizetype released = 0;
    transport.lineTaken = [&released](qsizetype bytes) { released += bytes; };
    session.tools["pages"] = [&](const QJsonObject&) {
        transport.handleLine(ping(2));
        return ToolSession::Result::success();
    };
    transport.handleLine(call(1, "pages", R"({"op":"list"})"));
    EXPECT_TRUE(transport.writeFailed());
    EXPECT_EQ(writes, 1);
    transport.handleLine(ping(3));
    EXPECT_EQ(writes, 1);
    // Every line's budget came back, the dropped ones' too.
    EXPECT_EQ(released, call(1, "pages", R"({"op":"list"})").size() + ping(2).size() + ping(3).size());
}

namespace {

// A server over a fake session, served through two pipes as a client would connect them.
class ServeMcpTest : public ::testing::Test
{
protected:
    // Serves until the input ends and returns the response lines the client read.
    QList<QByteArray> serveCollecting(int expectedCode = 0)
    {
        QByteArray responses;
        std::thread collector([&] { responses = readAll(output.read); });
        EXPECT_EQ(serveMcp(server, input.read, channel), expectedCode);
        output.closeWrite();
        collector.join();
        const QByteArray text = responses.trimmed();
        EXPECT_EQ(responses.size(), text.isEmpty() ? 0 : text.size() + 1)
            << "one line feed after the last line";
        return text.isEmpty() ? QList<QByteArray>() : text.split('\n');
    }

    FakeToolSession session;
    McpServer server { session };
    Pipe input, output;
    qv::cli::ProtocolChannel channel { output.write };
};

} // namespace

TEST_F(ServeMcpTest, EndOfInputDuringALongCallAnswersEverythingFirst)
{
    // The client sends a long call, two more requests and a notification, and closes its end.
    std::thread client([&] {
        writeText(input.write,
            call(1, "pages", R"({"op":"list"})") + "\r\n" + ping(2) + "\n"
                + R"({"method":"notifications/cancelled"})" + "\n" + call(3, "undo") + "\n");
        input.closeWrite();
    });
    int waits = 0;
    session.tools["pages"] = [&](const QJsonObject&) {
        // Like a tool waiting for layout: events are processed until the whole input has come.
        client.join();
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 200) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            ++waits;
        }
        return ToolSession::Result::success({ { "pages", QJsonArray() } });
    };
    EXPECT_EQ(idsOf(serveCollecting()), (QList<int> { 1, 2, 3 }));
    EXPECT_EQ(session.calls, (QStringList { "pages", "undo" }));
    EXPECT_GT(waits, 0);
}

TEST_F(ServeMcpTest, ClosedInputAtOnceWritesNothing)
{
    input.closeWrite();
    EXPECT_TRUE(serveCollecting().isEmpty());
}

TEST_F(ServeMcpTest, GoneReaderEndsServingWithAFailure)
{
    // Without SIGPIPE ignored a write into a pipe without reader would end the test program.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    output.closeRead();
    ASSERT_TRUE(writeText(input.write, ping(1) + "\n" + ping(2) + "\n"));
    // The input stays open: serving has to end by itself and stop its reader.
    EXPECT_EQ(serveMcp(server, input.read, channel), 4);
    EXPECT_FALSE(channel.lastError().isEmpty());
    std::signal(SIGPIPE, previous);
}

TEST_F(ServeMcpTest, OverlongLineThroughThePipeGetsAParseErrorAndTheNextLineItsAnswer)
{
    std::thread client([&] {
        const QByteArray piece(1 << 20, ' ');
        writeText(input.write, "{\"id\":1,\"method\":\"ping\",\"pad\":\"");
        for (qsizetype sent = 0; sent <= kMaxRequestLineBytes; sent += piece.size())
            writeText(input.write, piece);
        writeText(input.write, "\"}\n" + ping(2) + "\n");
        input.closeWrite();
    });
    const QList<QByteArray> lines = serveCollecting();
    client.join();
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject refused = parsedObject(lines[0]);
    EXPECT_EQ(refused.value("id"), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(refused.value("error").toObject().value("code"), kParseError);
    EXPECT_EQ(parsedObject(lines[1]).value("id"), 2);
}
