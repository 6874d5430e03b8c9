// The MCP server's answer to one message: framing errors, methods, tool calls and their results.

#include "FakeToolSession.h"

#include "cli/mcp/McpServer.h"
#include "vocabulary/HelpSpec.h"
#include "vocabulary/ToolDefinitions.h"

#include <QBuffer>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qv::headless;
using namespace qv::vocabulary;

namespace {

// GoogleTest builds a new fixture for each test, so the fake session starts without tools,
// recorded calls or a changed stamp from the test before.
class McpServerTest : public ::testing::Test
{
protected:
    // For messages that get an answer. The tests of notifications call handleMessage directly,
    // because there the empty byte array itself is what they check.
    QJsonObject respond(const QByteArray& line) { return parsedObject(server.handleMessage(line)); }

    // params goes into the message as raw JSON text, so a test can send shapes that a built object
    // would not allow. The result is an empty object when the server answers with a protocol error
    // instead of a tool result.
    QJsonObject callResult(const QByteArray& params)
    {
        return respond(R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":)" + params + "}")
            .value("result")
            .toObject();
    }

    // Qt's JSON getters give empty values for missing parts, so an unexpected shape shows up as an
    // empty string in the comparison. An answer with an image has its text in the second item and
    // is not read with this.
    static QString firstText(const QJsonObject& toolResult)
    {
        return toolResult.value("content").toArray().first().toObject().value("text").toString();
    }

    // Has to stay above the server, which is constructed from it: members are built in the order
    // of their declaration. The server works on this same object, so tools set during a test take
    // effect at the next call.
    FakeToolSession session;
    McpServer server { session };
};

} // namespace

TEST_F(McpServerTest, LinesThatAreNoObjectAreParseErrorsWithNullId)
{
    // Plain text, two arrays, a bare JSON string, an object that is cut off, and a byte that is
    // not valid UTF-8. An array is refused as a whole, even with a valid ping inside. No id can be
    // taken from such a line, so the answer carries null.
    for (const QByteArray& line : { QByteArray("garbage"), QByteArray("[1, 2]"),
             QByteArray(R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])"), QByteArray("\"ping\""),
             QByteArray("{\"id\":1,"), QByteArray("{\"id\":\"\xff\"}") }) {
        const QJsonObject response = respond(line);
        EXPECT_EQ(response.value("id"), QJsonValue(QJsonValue::Null)) << line.constData();
        EXPECT_TRUE(response.contains("id"));
        EXPECT_EQ(response.value("error").toObject(),
            (QJsonObject { { "code", -32700 }, { "message", "Parse error" } }));
        EXPECT_EQ(response.value("jsonrpc"), "2.0");
    }
}

TEST_F(McpServerTest, MethodsWithAndWithoutId)
{
    EXPECT_EQ(respond(R"({"jsonrpc":"2.0","id":7,"method":"ping"})"),
        (QJsonObject { { "jsonrpc", "2.0" }, { "id", 7 }, { "result", QJsonObject() } }));
    // The id comes back with its own type, here a string and above a number. A message without the
    // "jsonrpc" member is still served.
    EXPECT_EQ(respond(R"({"id":"a","method":"resources/list"})").value("error").toObject(),
        (QJsonObject { { "code", -32601 }, { "message", "Method not found: resources/list" } }));
    // An id of null is an id all the same.
    EXPECT_EQ(respond(R"({"id":null,"method":"Ping"})").value("error").toObject().value("code"), -32601);

    // Notifications are neither run nor answered, tools/call included.
    EXPECT_TRUE(server.handleMessage(R"({"method":"notifications/initialized"})").isEmpty());
    // With an id this would run the tool and record it in session.calls, so the empty list checked
    // below shows that nothing was run.
    EXPECT_TRUE(
        server.handleMessage(R"({"method":"tools/call","params":{"name":"document_info"}})").isEmpty());
    EXPECT_TRUE(server.handleMessage(R"({"method":"ping"})").isEmpty());
    EXPECT_TRUE(session.calls.isEmpty());

    // "initialize" is answered either way; without an id the answer has none.
    const QJsonObject initialize = respond(R"({"jsonrpc":"2.0","method":"initialize"})");
    EXPECT_FALSE(initialize.contains("id"));
    EXPECT_TRUE(initialize.value("result").toObject().contains("serverInfo"));
}

TEST_F(McpServerTest, InitializeNegotiatesTheVersionAndGivesTheInstructions)
{
    // params is raw JSON text here as well, so that the last case can pass a string where an
    // object belongs.
    const auto versionFor = [&](const char* params) {
        return respond(QByteArray(R"({"id":1,"method":"initialize","params":)") + params + "}")
            .value("result")
            .toObject()
            .value("protocolVersion")
            .toString();
    };
    EXPECT_EQ(versionFor(R"({"protocolVersion":"2024-11-05"})"), "2024-11-05");
    EXPECT_EQ(versionFor(R"({"protocolVersion":"2025-03-26"})"), "2025-03-26");
    // A version the server does not know is not an error: it answers with its own, and the client
    // decides whether to go on. A missing version and params of the wrong type end the same way.
    EXPECT_EQ(versionFor(R"({"protocolVersion":"2099-01-01"})"), "2025-06-18");
    EXPECT_EQ(versionFor(R"({})"), "2025-06-18");
    EXPECT_EQ(versionFor(R"("not an object")"), "2025-06-18");

    const QJsonObject result = respond(R"({"id":1,"method":"initialize"})").value("result").toObject();
    // listChanged false tells the client to expect no notice about a changed tool list.
    EXPECT_EQ(result.value("capabilities").toObject(),
        (QJsonObject { { "tools", QJsonObject { { "listChanged", false } } } }));
    EXPECT_EQ(result.value("serverInfo").toObject(),
        (QJsonObject { { "name", "sellevon" }, { "title", "Quorvane Sellevon" }, { "version", "1.0.0" } }));
    const QString instructions = result.value("instructions").toString();
    EXPECT_TRUE(instructions.startsWith("Quorvane Sellevon is a page layout and publishing application."));
    EXPECT_TRUE(instructions.endsWith(helpSpecText()));
    // Checks the seam: one blank line between the last line of the introduction and the heading of
    // the help text.
    EXPECT_TRUE(
        instructions.contains("- Placed files are never modified.\n\nSELLEVON HEADLESS VOCABULARY\n"));
}

TEST_F(McpServerTest, ToolsListPublishesEveryDefinitionWithItsSchema)
{
    const QJsonArray tools
        = respond(R"({"id":2,"method":"tools/list"})").value("result").toObject().value("tools").toArray();
    // Stops the test on a wrong size, since the loop reads both lists by the same index.
    ASSERT_EQ(tools.size(), toolDefinitions().size());
    for (qsizetype i = 0; i < tools.size(); ++i) {
        const QJsonObject tool = tools[i].toObject();
        // QJsonObject gives its keys sorted, so this checks which members there are, exactly
        // three, and not the order in which they were written.
        EXPECT_EQ(tool.keys(), (QStringList { "description", "inputSchema", "name" }));
        EXPECT_EQ(tool.value("name"), toolDefinitions()[i].name);
        EXPECT_EQ(tool.value("inputSchema").toObject(), buildInputSchema(toolDefinitions()[i]));
    }
    EXPECT_EQ(server.listTools(), server.listTools());
}

TEST_F(McpServerTest, ToolCallsAnswerTheToolsTextOrError)
{
    session.tools["document_info"] = [](const QJsonObject&) {
        return ToolSession::Result::success({ { "pages", 3 }, { "title", "Ünïcode" } });
    };
    session.tools["undo"]
        = [](const QJsonObject&) { return ToolSession::Result::failure("There is nothing to undo."); };

    const QJsonObject success = callResult(R"({"name":"document_info"})");
    // A success leaves "isError" out altogether rather than setting it to false.
    EXPECT_FALSE(success.contains("isError"));
    // The result object goes out as indented JSON, with letters outside ASCII kept as they are and
    // no line feed at the end.
    EXPECT_EQ(firstText(success), "{\n    \"pages\": 3,\n    \"title\": \"Ünïcode\"\n}");
    // "arguments": null stands for no arguments.
    EXPECT_FALSE(callResult(R"({"name":"document_info","arguments":null})").contains("isError"));

    // A failure carries the tool's message as plain text, not wrapped in JSON.
    const QJsonObject failure = callResult(R"({"name":"undo","arguments":{"steps":2}})");
    EXPECT_EQ(failure.value("isError"), true);
    EXPECT_EQ(firstText(failure), "There is nothing to undo.");
    EXPECT_EQ(failure.value("content").toArray().first().toObject().value("type"), "text");
    // The failed call is in the list too: it reached its tool, unlike the calls refused in the
    // next test.
    EXPECT_EQ(session.calls, (QStringList { "document_info", "document_info", "undo" }));

    // A tool without a body says so.
    EXPECT_EQ(firstText(callResult(R"({"name":"redo"})")), "redo is not implemented.");
}

TEST_F(McpServerTest, RefusedCallsNeverReachTheTool)
{
    // A null "path" counts as missing. Unknown keys are reported before missing ones: the "Path"
    // row lacks "path" too, yet the message names the wrong key. Of several unknown keys the first
    // in sorted order is named, "beta" before "zeta" and "a" before "b", because QJsonObject keeps
    // its keys sorted.
    const struct
    {
        const char* params;
        const char* message;
    } cases[] = {
        { R"({"name":"open_document","arguments":[]})", "\"arguments\" must be an object." },
        { R"({"name":"open_document","arguments":"path"})", "\"arguments\" must be an object." },
        { R"({"name":"open_document","arguments":{"path":null}})",
            "open_document needs \"path\". Arguments: path, discard_changes." },
        { R"({"name":"open_document","arguments":{"Path":"a.qvlay"}})",
            "Unknown key \"Path\" in open_document. Accepted keys: path, discard_changes." },
        { R"({"name":"open_document","arguments":{"zeta":1,"beta":2,"path":"a"}})",
            "Unknown key \"beta\" in open_document. Accepted keys: path, discard_changes." },
        { R"({"name":"document_info","arguments":{"b":1,"a":2}})",
            "Unknown key \"a\" in document_info: document_info takes no arguments." },
    };
    for (const auto& c : cases) {
        const QJsonObject response = respond(
            QByteArray(R"({"jsonrpc":"2.0","id":"x","method":"tools/call","params":)") + c.params + "}");
        // A refused call is still an ordinary result with the request's id. The reason stands in
        // the result's text, not in a JSON-RPC error.
        EXPECT_EQ(response.value("id"), "x");
        const QJsonObject result = response.value("result").toObject();
        EXPECT_EQ(result.value("isError"), true) << c.params;
        EXPECT_EQ(firstText(result), QString::fromUtf8(c.message)) << c.params;
    }
    // Without a name: the unknown-tool message with every tool in table order.
    const QString unknown = firstText(callResult(R"({})"));
    // The missing name is treated as an empty one, which is why nothing stands between the colon
    // and the full stop.
    EXPECT_TRUE(unknown.startsWith("Unknown tool: . Tools: document_info, new_document, open_document,"));
    EXPECT_TRUE(unknown.endsWith(", batch, undo, redo."));
    EXPECT_TRUE(session.calls.isEmpty());
}

TEST_F(McpServerTest, ThrowingToolFailsItsCallOnly)
{
    // The return type has to be written out: a lambda that only throws would be deduced as
    // returning void. The two bytes c3 a4 are one letter in UTF-8, so the check below fails if the
    // exception's text is read in another encoding.
    session.tools["pages"]
        = [](const QJsonObject&) -> ToolSession::Result { throw std::runtime_error("out of r\xc3\xa4ils"); };
    const QJsonObject result = callResult(R"({"name":"pages","arguments":{"op":"list"}})");
    EXPECT_EQ(result.value("isError"), true);
    EXPECT_EQ(firstText(result), QString::fromUtf8("out of r\xc3\xa4ils"));
    // The exception ended in the answer to its own call, and the server goes on serving.
    EXPECT_EQ(respond(R"({"id":1,"method":"ping"})").value("result"), QJsonObject());
}

TEST_F(McpServerTest, RenderPageAnswersAnImageAndItsDescription)
{
    session.render = [](const QJsonObject& args) {
        ToolSession::RenderResult render;
        render.image = QImage(4, 2, QImage::Format_RGB32);
        render.image.fill(Qt::red);
        // The buffer writes into render.bytes itself. It need not be opened here, since Qt's image
        // writer opens a device that is still closed.
        QBuffer buffer(&render.bytes);
        render.image.save(&buffer, "PNG");
        render.mimeType = "image/png";
        // "ppi" is copied from the arguments, so the 36 in the description below shows that they
        // reached the render.
        render.info = { { "size", QJsonArray { 4, 2 } }, { "ppi", args.value("ppi") } };
        return render;
    };
    const QJsonObject result = callResult(R"({"name":"render_page","arguments":{"ppi":36}})");
    EXPECT_FALSE(result.contains("isError"));
    const QJsonArray content = result.value("content").toArray();
    ASSERT_EQ(content.size(), 2);
    const QJsonObject image = content[0].toObject();
    EXPECT_EQ(image.value("type"), "image");
    EXPECT_EQ(image.value("mimeType"), "image/png");
    // With this option a wrong character makes the result empty instead of being skipped, so
    // damaged data cannot pass the checks that follow.
    const QByteArray png = QByteArray::fromBase64(
        image.value("data").toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    EXPECT_TRUE(png.startsWith("\x89PNG"));
    EXPECT_EQ(QImage::fromData(png).size(), QSize(4, 2));
    // "ppi" stands before "size" although it was set after it, because the keys are sorted.
    EXPECT_EQ(content[1].toObject().value("text"),
        "{\n    \"ppi\": 36,\n    \"size\": [\n        4,\n        2\n    ]\n}");
    // The picture is asked to fit one message in Base64, with room for its description.
    EXPECT_EQ(session.renderBound, qv::headless::kMaxRenderEncodedBytes);
    // Base64 makes 4 characters of each 3 bytes begun, and adding 2 before the whole-number
    // division rounds up: 4 bytes give 6 / 3 * 4 = 8. Whoever raises one of these limits has to
    // keep this sum within the line.
    EXPECT_LE((qv::headless::kMaxRenderEncodedBytes + 2) / 3 * 4 + qv::headless::kRenderAnswerMarginBytes,
        qv::headless::kMaxResponseLineBytes);

    // Validation first, then the render's error, or a word when it gave none.
    EXPECT_EQ(firstText(callResult(R"({"name":"render_page","arguments":{"dpi":36}})")).left(28),
        "Unknown key \"dpi\" in render_");
    // Neither an image nor an error: the server puts in its own words. An error given by the
    // render, as in the next case, is passed on instead.
    session.render = [](const QJsonObject&) { return ToolSession::RenderResult {}; };
    EXPECT_EQ(firstText(callResult(R"({"name":"render_page"})")), "Nothing to render.");
    session.render = [](const QJsonObject&) {
        ToolSession::RenderResult render;
        render.error = "There is nothing to render.";
        return render;
    };
    EXPECT_EQ(firstText(callResult(R"({"name":"render_page"})")), "There is nothing to render.");
    // The good render and the two without an image. The call with "dpi" was refused before it
    // reached the session.
    EXPECT_EQ(session.calls.count("render_page"), 3);
}

TEST_F(McpServerTest, AnswerTooLongForOneClientLineBecomesAnError)
{
    qsizetype length = 0;
    // Holds length by reference, so the same tool gives answers of different sizes as the test
    // changes the number.
    session.tools["get_text"] = [&length](const QJsonObject&) {
        return ToolSession::Result::success({ { "text", QString(length, u'x') } });
    };
    // Just under the limit: the answer goes out as it is.
    length = kMaxResponseLineBytes - 200;
    const QByteArray fits
        = server.handleMessage(R"({"id":1,"method":"tools/call","params":{"name":"get_text"}})");
    EXPECT_LE(fits.size(), kMaxResponseLineBytes);
    // The lower bound shows that the text itself went out: an error put in its place would be far
    // shorter. The 200 bytes left free have to hold the JSON around the text.
    EXPECT_GT(fits.size(), kMaxResponseLineBytes - 300);

    // The text alone now fills the limit, so with the JSON around it the line is too long.
    length = kMaxResponseLineBytes;
    const QByteArray refused
        = server.handleMessage(R"({"id":1,"method":"tools/call","params":{"name":"get_text"}})");
    const QJsonObject result = parsedObject(refused).value("result").toObject();
    EXPECT_EQ(result.value("isError"), true);
    EXPECT_EQ(parsedObject(refused).value("id"), 1);
    const QString text = firstText(result);
    // 10 MiB are 10 485 760 bytes. The exact size depends on the JSON around the text, so only its
    // first four digits are compared.
    EXPECT_TRUE(text.startsWith("The answer is 1048") && text.contains("(10.0 MiB), more than the 10 MiB"))
        << qPrintable(text);
    EXPECT_TRUE(text.contains("Ask for less"));
}

TEST_F(McpServerTest, AnEditWhoseAnswerIsTooLongIsAnsweredAsDone)
{
    // The edit stands, so the answer must not say the call failed (a failed call changes nothing).
    session.tools["pages"] = [this](const QJsonObject&) {
        // Moving the stamp is how the fake session shows a change to the document. It is the one
        // thing that sets this tool apart from the reading one below, whose answer is just as
        // long.
        ++session.stamp;
        return ToolSession::Result::success({ { "pages", QString(kMaxResponseLineBytes, u'x') } });
    };
    const QByteArray response = server.handleMessage(
        R"({"id":2,"method":"tools/call","params":{"name":"pages","arguments":{"op":"add"}}})");
    EXPECT_LE(response.size(), kMaxResponseLineBytes);
    const QJsonObject result = parsedObject(response).value("result").toObject();
    // toBool() gives false for a missing member as well, so this holds whether "isError" is left
    // out or set to false.
    EXPECT_FALSE(result.value("isError").toBool());
    const QString text = firstText(result);
    EXPECT_TRUE(text.startsWith("Done: the call succeeded and its changes stand") && text.contains("more than the 10 MiB"))
        << qPrintable(text);

    // The same call reading only (nothing changed) is still refused for its size.
    session.tools["pages"] = [](const QJsonObject&) {
        return ToolSession::Result::success({ { "pages", QString(kMaxResponseLineBytes, u'x') } });
    };
    const QJsonObject read = parsedObject(server.handleMessage(
        R"({"id":3,"method":"tools/call","params":{"name":"pages","arguments":{"op":"list"}}})"))
                                 .value("result")
                                 .toObject();
    EXPECT_EQ(read.value("isError"), true);
    EXPECT_TRUE(firstText(read).startsWith("The answer is "));
}

TEST_F(McpServerTest, MemoryRunningOutAfterAnEditStoodIsAnsweredAsDone)
{
    // As when the answer of an edit that stood cannot be written: the call must not read as failed.
    session.tools["pages"] = [this](const QJsonObject&) -> ToolSession::Result {
        // The stamp moves before the throw, as with an edit that is complete when memory runs out.
        // The server therefore has to look for a change on the way out of an exception too, not
        // just after a normal return.
        ++session.stamp;
        throw std::bad_alloc();
    };
    const QJsonObject done = callResult(R"({"name":"pages","arguments":{"op":"add"}})");
    EXPECT_FALSE(done.value("isError").toBool());
    EXPECT_TRUE(firstText(done).startsWith("Done: the call succeeded and its changes stand")) << qPrintable(firstText(done));

    // Nothing changed: a failure in words, not the exception's name.
    session.tools["pages"] = [](const QJsonObject&) -> ToolSession::Result { throw std::bad_alloc(); };
    // With the stamp unmoved the same exception is a plain failure, and the ping after it shows
    // that the server still answers.
    const QJsonObject failed = callResult(R"({"name":"pages","arguments":{"op":"list"}})");
    EXPECT_EQ(failed.value("isError"), true);
    EXPECT_TRUE(firstText(failed).startsWith("There was not enough memory for this call")) << qPrintable(firstText(failed));
    EXPECT_EQ(respond(R"({"id":1,"method":"ping"})").value("result"), QJsonObject());
}
