#include "vocabulary/ToolSession.h"

#include "vocabulary/KeyVocabulary.h"
#include "vocabulary/PathArguments.h"
#include "vocabulary/ToolDefinitions.h"

namespace qv::vocabulary {

ToolSession::Result ToolSession::Result::success(const QJsonObject& data)
{
    return { data, QString() };
}

ToolSession::Result ToolSession::Result::failure(const QString& message)
{
    return { QJsonObject(), message.isEmpty() ? QStringLiteral("Failed.") : message };
}

ToolSession::~ToolSession() = default;

QString ToolSession::validateArguments(const QString& tool, const QJsonObject& args)
{
    const ToolDefinition* definition = findToolDefinition(tool);
    if (!definition) {
        QStringList tools;
        for (const ToolDefinition& each : toolDefinitions())
            tools.append(each.name);
        return QStringLiteral("Unknown tool: %1. Tools: %2.").arg(tool, joinWithCommas(tools));
    }
    // A path that the system would cut at a NUL, or that holds a line break, is refused before
    // any other check looks at the call: the cut name is another file.
    if (QString refusal = pathArgumentsRefusal(args); !refusal.isEmpty())
        return refusal;
    const QStringList names = definition->argumentNames();
    if (names.isEmpty() && !args.isEmpty())
        return QStringLiteral("Unknown key \"%1\" in %2: %2 takes no arguments.")
            .arg(args.begin().key(), tool);
    if (QString unknown = unknownKeyError(args, names, tool); !unknown.isEmpty())
        return unknown;
    for (const QString& required : definition->requiredArguments()) {
        if (args.value(required).isUndefined() || args.value(required).isNull())
            return QStringLiteral("%1 needs \"%2\". Arguments: %3.")
                .arg(tool, required, joinWithCommas(names));
    }
    return {};
}

ToolSession::Result ToolSession::notImplemented(const QString& tool)
{
    return Result::failure(QStringLiteral("%1 is not implemented.").arg(tool));
}

} // namespace qv::vocabulary
