// Run scripts: any bytes after the first line are a script played with the variables of the first
// line's "--set" arguments; every step writes one line and the run ends with a code of its table.

#include "EchoToolSession.h"

#include "cli/commands/RunScript.h"
#include "cli/mcp/McpServer.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype lineEnd = bytes.indexOf('\n');
    qv::headless::ScriptVariables variables;
    const QByteArray setLine = lineEnd < 0 ? QByteArray() : bytes.left(lineEnd);
    for (const QByteArray& argument : setLine.split(' ')) {
        if (const auto set = qv::headless::parseSetArgument(QString::fromUtf8(argument)))
            variables.insert(set->name, set->value);
    }
    QString parseError;
    const QJsonArray steps = qv::headless::scriptSteps(bytes.mid(lineEnd + 1), &parseError);
    EchoToolSession session;
    qv::headless::McpServer server(session);
    qsizetype lines = 0;
    const qv::headless::ScriptOutcome outcome
        = qv::headless::runScript(server, steps, variables, [&lines](const QJsonObject&) { ++lines; });
    const bool known = outcome.exitCode == 0 || outcome.exitCode == 2 || outcome.exitCode == 4;
    if (!known || lines > steps.size() || (outcome.exitCode == 0) != outcome.message.isEmpty())
        std::abort();
    return 0;
}
