// The MCP server's input: any bytes, cut into lines at any piece boundaries, must give one JSON-RPC
// response object per request line (none for notifications), never a crash.

#include "EchoToolSession.h"

#include "cli/mcp/LineSplitter.h"
#include "cli/mcp/McpServer.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

namespace {

/// A small cap, so that overlong lines are reached with short inputs.
constexpr qsizetype kFuzzLineCap = 512;

void checkResponse(const QByteArray& response)
{
    if (response.isEmpty())
        return;
    const QJsonObject object = QJsonDocument::fromJson(response).object();
    if (object.value(QLatin1String("jsonrpc")).toString() != u"2.0" || response.contains('\n')
        || (!object.contains(QLatin1String("result")) && !object.contains(QLatin1String("error"))))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EchoToolSession session;
    qv::headless::McpServer server(session);
    qv::headless::LineSplitter splitter(kFuzzLineCap);
    const qv::headless::LineSink sink {
        [&server](QByteArray line) { checkResponse(server.handleMessage(line)); }, [] {}
    };
    // The first byte chooses the size of the pieces the rest arrives in.
    const size_t piece = size > 0 ? 1 + data[0] % 64 : 1;
    const char* bytes = reinterpret_cast<const char*>(data);
    for (size_t at = size > 0 ? 1 : 0; at < size; at += piece)
        splitter.feed(bytes + at, qsizetype(std::min(piece, size - at)), sink);
    splitter.finish(sink);
    return 0;
}
