// A tables get whose answer is longer than a client reads in one line ends, through the MCP server
// over a real headless session, with the server's size error, never with a line past the bound.

#include "DocumentBuilder.h"
#include "ServicesFixture.h"

#include "cli/mcp/McpServer.h"
#include "headless/session/HeadlessSession.h"
#include "model/document/Document.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv::headless;

TEST(McpTableAnswer, AHugeTableGetEndsWithTheSizeError)
{
    qv::test::SettingsFolder settings;
    HeadlessSession session;
    // No wait for layout: the table sits in a story without frames, which nothing lays out.
    session.setWaitLimitMs(0);
    ASSERT_TRUE(session.call(QStringLiteral("new_document"), {}).ok());
    DocumentBuilder builder(*session.document());
    const qv::core::Id story = builder.addStory(QStringLiteral("Table: "));
    // 1 000 cells of 11 000 characters: about 11 MB of cell text.
    constexpr int kRows = 100;
    constexpr int kColumns = 10;
    const QStringList texts(kRows * kColumns, QString(11000, u'x'));
    const qv::core::Id table = builder.addTable(story, 7, kRows, kColumns, texts);

    McpServer server(session);
    const QByteArray request = R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"tables",)"
                               R"("arguments":{"op":"get","table":)"
        + QByteArray::number(table) + "}}}";
    const QByteArray response = server.handleMessage(request);
    EXPECT_LE(response.size(), kMaxResponseLineBytes);
    const QJsonObject result = QJsonDocument::fromJson(response).object().value("result").toObject();
    EXPECT_EQ(result.value("isError"), true);
    const QString text = result.value("content").toArray().first().toObject().value("text").toString();
    EXPECT_TRUE(text.startsWith("The answer is ") && text.contains("more than the 10 MiB"))
        << qPrintable(text.left(200));
}
