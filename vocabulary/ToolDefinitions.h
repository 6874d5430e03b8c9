#pragma once

// The forty tools that agents and scripts call: their names, descriptions for agents, arguments
// and whether they edit the open document. One table serves "tools/list", the argument check of
// every call, the batch steps, the key vocabulary and the help text.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace qv::vocabulary {

/// One argument of a tool.
struct ToolArgument
{
    /// The key in the call's "arguments" object (snake case).
    QString name;
    /// The JSON types it takes, joined by "|" in schema order ("number|string"); empty: any value.
    QString type;
    /// The call is refused when the key is absent or null.
    bool required = false;
    /// One line for agents; may be empty.
    QString description;
};

/// An ordered list of tool arguments.
using ArgumentList = QList<ToolArgument>;

/// One tool of the table.
struct ToolDefinition
{
    /// The tool name, unique in the table (snake case).
    QString name;
    /// What the tool does, for agents.
    QString description;
    /// The arguments in declared order; names are unique within the tool.
    ArgumentList arguments;
    /// The tool changes the open document as one undo step; every such tool but "batch" may be a
    /// step of a batch.
    bool editing = false;

    /// The argument names in order: the keys a call may give.
    QStringList argumentNames() const;
    /// The names of the required arguments in order.
    QStringList requiredArguments() const;
};

/// The tool table, built once on first use (thread-safe) and never changed; its order is the
/// order of "tools/list", of the unknown-tool message and of the tool entries of the key table.
const QList<ToolDefinition>& toolDefinitions();

/// The tool of exactly that name (case-sensitive), or null.
const ToolDefinition* findToolDefinition(const QString& name);

/// The five optional arguments that name the story a text tool works on.
ArgumentList textTargetArguments();

/// The three optional arguments that carry the text a tool writes.
ArgumentList textArguments();

/// The JSON schema of a tool's arguments, as "tools/list" publishes it.
QJsonObject buildInputSchema(const ToolDefinition& definition);

/// Empty when every key of `object` is in `accepted` (exact comparison); otherwise the message for
/// the first key in the object's (ascending) order that is not, naming `context` and listing the
/// accepted keys in their order.
QString unknownKeyError(const QJsonObject& object, const QStringList& accepted, const QString& context);

} // namespace qv::vocabulary
