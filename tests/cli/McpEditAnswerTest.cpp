// An editing call whose answer is longer than a client reads in one line did its work: through the
// MCP server over a real headless session it is answered as done, and its change stays one undo step.

#include "ServicesFixture.h"

#include "cli/mcp/McpServer.h"
#include "headless/session/HeadlessSession.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv::headless;

namespace {

QJsonObject mcpEditCall(McpServer& server, const QByteArray& tool, const QByteArray& arguments)
{
    const QByteArray response = server.handleMessage(
        R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":")" + tool + R"(","arguments":)"
        + arguments + "}}");
    EXPECT_LE(response.size(), kMaxResponseLineBytes);
    return QJsonDocument::fromJson(response).object().value("result").toObject();
}

} // namespace

TEST(McpEditAnswer, PagesAddedWithAnAnswerTooLongAreReportedDone)
{
    qv::test::SettingsFolder settings;
    HeadlessSession session;
    session.setWaitLimitMs(0);
    McpServer server(session);
    ASSERT_FALSE(mcpEditCall(server, "new_document", R"({"pages": 9999})").value("isError").toBool());
    // Each page is about 290 bytes of answer: 40 000 of them pass the 10 MiB of one message.
    for (int round = 0; round < 2; ++round)
        ASSERT_FALSE(mcpEditCall(server, "pages", R"({"op": "add", "count": 9999})").value("isError").toBool());
    const QStringList stepsBefore = session.document()->undoLabels();
    const QJsonObject result = mcpEditCall(server, "pages", R"({"op": "add", "count": 9999})");
    const QString text = result.value("content").toArray().first().toObject().value("text").toString();
    EXPECT_FALSE(result.value("isError").toBool()) << qPrintable(text.left(200));
    EXPECT_TRUE(text.startsWith("Done: the call succeeded")) << qPrintable(text.left(200));
    EXPECT_EQ(session.document()->data()->pages.size(), 4 * 9999);
    EXPECT_EQ(session.document()->undoLabels().size(), stepsBefore.size() + 1);
}
