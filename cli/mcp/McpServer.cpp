/*
 * Turns one line of JSON into one response line. A message is parsed and dispatched by its method;
 * a tool call then passes through argument validation to the session, and its outcome is wrapped
 * as text or picture content. Failures inside a tool become tool results marked as errors, while
 * protocol failures become JSON-RPC errors. The session's document stamp, read before and after a
 * call, decides how an answer that is too long or ran out of memory is reported.
 */
#include "cli/mcp/McpServer.h"

#include "cli/Version.h"
#include "headless/session/HeadlessSession.h"
#include "vocabulary/HelpSpec.h"
#include "vocabulary/ToolDefinitions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <exception>
#include <new>

namespace qv::headless {

using vocabulary::ToolSession;

namespace {

constexpr char kMcpIntroduction[]
    = R"text(Quorvane Sellevon is a page layout and publishing application. This server drives one Sellevon document without its window.
- A document (.qvlay) has pages (in spreads when facing), master spreads whose items show on every page that uses them, layers, and objects on the pages: text frames, graphic frames (placed images), rectangles, ellipses, polygons, lines, paths, groups. Text lives in stories that flow through threaded text frames; text that does not fit is overset.
- Start with new_document or open_document; document_info tells what exists. create_objects builds pages from object specs; set_text / insert_text / format_text and paragraph, character and object styles shape the text; tables, footnotes, place_image, import_text (Markdown, RTF, DOCX, plain text), find_change and table_of_contents do what their names say.
- LOOK at what you make: render_page returns a page (or a spread) as a picture. preflight lists what is wrong (overset text, missing links and fonts, low resolution ...).
- Every editing call is one undo step (undo / redo), and a call that fails changes nothing. The JSON is validated key by key: an unknown key is an error that lists the accepted keys.
- Placed files are never modified.

)text";

// Compact JSON has no line breaks of its own and escapes those inside strings, so a response is
// exactly one protocol line.
QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The tool answer that stands in for one too long to send. A call that changed the document did its
// work, and its changes stay: it is answered as done, never as a failure that would change nothing.
QJsonObject oversizedAnswer(qsizetype bytes, bool changedDocument)
{
    // A response of 12582912 bytes reads as "12.0 MiB"; the limit is shown in whole MiB.
    const QString size = QStringLiteral("%1 bytes (%2 MiB), more than the %3 MiB an MCP client reads in one message")
                             .arg(bytes)
                             .arg(double(bytes) / double(1 << 20), 0, 'f', 1)
                             .arg(kMaxResponseLineBytes >> 20);
    if (changedDocument)
        return toolResult(QStringLiteral("Done: the call succeeded and its changes stand (undo takes them back), "
                                         "but its answer is %1. Ask the reading tools for less at a time.")
                              .arg(size),
            false);
    return toolResult(QStringLiteral("The answer is %1. Ask for less: a smaller range or fewer pages, a lower ppi "
                                     "or a smaller width and height, or write it to a file.")
                          .arg(size),
        true);
}

// The tool answer when memory ran out during the call or while its answer was written. Whether the
// document changed decides, as for an answer too long: an edit that stood is answered as done.
QJsonObject unwrittenAnswer(bool changedDocument)
{
    // No size is given here, because the response may never have been completed.
    if (changedDocument)
        return toolResult(QStringLiteral("Done: the call succeeded and its changes stand (undo takes them back), "
                                         "but there was not enough memory to write its answer. Ask the reading "
                                         "tools for less at a time."),
            false);
    return toolResult(QLatin1String(HeadlessSession::kOutOfMemoryMessage), true);
}

} // namespace

McpServer::McpServer(ToolSession& session)
    : m_session(session)
{ }

QByteArray McpServer::handleMessage(const QByteArray& line)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
    // Valid JSON that is not an object, such as an array of requests, is refused in the same way.
    // The id is null because none could be read.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return jsonRpcError(QJsonValue::Null, kParseError, QStringLiteral("Parse error"));
    const QJsonObject request = document.object();
    // An "id" that is present but null still counts as an id and gets an answer; only a missing
    // one makes the message a notification.
    const std::optional<QJsonValue> id = request.contains(QLatin1String("id"))
        ? std::optional(request.value(QLatin1String("id")))
        : std::nullopt;
    const QString method = request.value(QLatin1String("method")).toString();
    // Missing parameters, or ones of another type, read as an empty object.
    const QJsonObject params = request.value(QLatin1String("params")).toObject();

    // Tested before the check for an id, so this is the one method answered without one.
    if (method == u"initialize")
        return jsonRpcResult(id, initializeResult(params));
    // From here on the id exists. A "tools/call" without an id ends here too and runs nothing.
    if (!id)
        return {};
    if (method == u"ping")
        return jsonRpcResult(id, QJsonObject());
    if (method == u"tools/list")
        return jsonRpcResult(id, listTools());
    if (method == u"tools/call") {
        // Has to be read before the call; afterwards nothing else here tells whether the document
        // was edited.
        const quint64 stampBefore = m_session.documentStamp();
        try {
            const QJsonObject result = toolsCall(params);
            QByteArray response = jsonRpcResult(id, result);
            // Measured on the finished line, since escaping and wrapping make it longer than the
            // tool's own text.
            if (response.size() > kMaxResponseLineBytes) {
                // A failed call keeps its error status even if the stamp moved. A call that
                // succeeded without an edit is reported as an error, so the client asks again for
                // less.
                const bool changed
                    = !result.value(QLatin1String("isError")).toBool() && m_session.documentStamp() != stampBefore;
                response = jsonRpcResult(id, oversizedAnswer(response.size(), changed));
            }
            return response;
        } catch (const std::bad_alloc&) {
            // Writing a long answer can run out after the edit stood; the answer then says so.
            return jsonRpcResult(id, unwrittenAnswer(m_session.documentStamp() != stampBefore));
        }
    }
    // A missing or non-string method reads as an empty name and ends here as well.
    return jsonRpcError(*id, kMethodNotFound, QStringLiteral("Method not found: %1").arg(method));
}

QJsonObject McpServer::toolsCall(const QJsonObject& params)
{
    const QString name = params.value(QLatin1String("name")).toString();
    const QJsonValue arguments = params.value(QLatin1String("arguments"));
    // Absent and null arguments both count as an empty object; an array, a string or a number is
    // refused before the tool is looked at.
    if (!arguments.isUndefined() && !arguments.isNull() && !arguments.isObject())
        return toolResult(QStringLiteral("\"arguments\" must be an object."), true);
    return callTool(name, arguments.toObject());
}

QJsonObject McpServer::callTool(const QString& name, const QJsonObject& arguments)
{
    // A tool that throws fails its call alone; the server and the run go on.
    try {
        return runTool(name, arguments);
    } catch (const std::bad_alloc&) {
        // This handler must stand before the one for std::exception, which is a base of bad_alloc
        // and would otherwise take it. Code that calls callTool directly has to expect this
        // exception.
        throw; // answered where the document's stamp before the call is known
    } catch (const std::exception& e) {
        return toolResult(QString::fromUtf8(e.what()), true);
    }
}

QJsonObject McpServer::runTool(const QString& name, const QJsonObject& arguments)
{
    // Validation comes before the tool is chosen, so rendering gets checked arguments like the
    // other tools.
    if (const QString invalid = ToolSession::validateArguments(name, arguments); !invalid.isEmpty())
        return toolResult(invalid, true);
    // Handled apart because its answer carries a picture, which the text result of the general
    // call cannot hold.
    if (name == u"render_page")
        return renderPage(arguments);
    const ToolSession::Result result = m_session.call(name, arguments);
    if (result.error.isEmpty())
        return toolResult(jsonText(result.data), false);
    return toolResult(result.error, true);
}

QJsonObject McpServer::renderPage(const QJsonObject& arguments)
{
    // The byte limit leaves room for Base64, which writes four characters for three bytes: a
    // picture of 3 MiB takes 4 MiB of the line.
    const ToolSession::RenderResult render = m_session.renderPage(arguments, kMaxRenderEncodedBytes);
    // A null picture without an error text still fails the call, so the client never gets an empty
    // image item.
    if (!render.error.isEmpty() || render.image.isNull())
        return toolResult(render.error.isEmpty() ? QStringLiteral("Nothing to render.") : render.error, true);
    const QJsonObject image {
        { "type", "image" },
        { "data", QString::fromLatin1(render.bytes.toBase64()) },
        { "mimeType", render.mimeType },
    };
    // The picture comes first and its description second, with no "isError" member.
    return { { "content", QJsonArray { image, textContent(jsonText(render.info)) } } };
}

QJsonObject McpServer::listTools() const
{
    QJsonArray tools;
    for (const vocabulary::ToolDefinition& definition : vocabulary::toolDefinitions()) {
        tools.append(QJsonObject {
            { "name", definition.name },
            { "description", definition.description },
            { "inputSchema", vocabulary::buildInputSchema(definition) },
        });
    }
    return { { "tools", tools } };
}

const QStringList& supportedProtocolVersions()
{
    static const QStringList versions { QStringLiteral("2025-06-18"), QStringLiteral("2025-03-26"),
        QStringLiteral("2024-11-05") };
    return versions;
}

QJsonObject initializeResult(const QJsonObject& params)
{
    const QString asked = params.value(QLatin1String("protocolVersion")).toString();
    const QStringList& versions = supportedProtocolVersions();
    // A version the server does not know, or none at all, is answered with the first in the list,
    // so the order of that list matters.
    return {
        { "protocolVersion", versions.contains(asked) ? asked : versions.first() },
        { "capabilities", QJsonObject { { "tools", QJsonObject { { "listChanged", false } } } } },
        { "serverInfo",
            QJsonObject {
                { "name", "sellevon" },
                { "title", "Quorvane Sellevon" },
                { "version", QLatin1String(cli::kCliVersion) },
            } },
        { "instructions", mcpInstructions() },
    };
}

QString mcpInstructions()
{
    return QString::fromUtf8(kMcpIntroduction) + vocabulary::helpSpecText();
}

QByteArray jsonRpcResult(const std::optional<QJsonValue>& id, const QJsonObject& result)
{
    QJsonObject response { { "jsonrpc", "2.0" }, { "result", result } };
    if (id)
        response.insert(QLatin1String("id"), *id);
    return compact(response);
}

QByteArray jsonRpcError(const QJsonValue& id, int code, const QString& message)
{
    return compact({
        { "jsonrpc", "2.0" },
        { "id", id },
        { "error", QJsonObject { { "code", code }, { "message", message } } },
    });
}

QJsonObject toolResult(const QString& text, bool isError)
{
    QJsonObject result { { "content", QJsonArray { textContent(text) } } };
    // The member is written only for failures; a reader that finds it absent takes it as false, as
    // handleMessage does.
    if (isError)
        result.insert(QLatin1String("isError"), true);
    return result;
}

QJsonObject textContent(const QString& text)
{
    return { { "type", "text" }, { "text", text } };
}

QString jsonText(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)).trimmed();
}

} // namespace qv::headless
