#pragma once

// The "run" command: plays a JSON script of tool calls through the MCP server's tool call, with
// variables from the command line ("--set NAME=VALUE") and from saved results.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qv::headless {

class McpServer;

/// Largest script file read.
inline constexpr qint64 kMaxScriptFileBytes = qint64(64) << 20;
/// Most characters that filling in variables may add to the texts of one run's arguments: a script
/// cannot double a text from step to step until the memory is gone.
inline constexpr qsizetype kMaxSubstitutedCharacters = 100'000'000;

/// Script variables by name.
using ScriptVariables = QMap<QString, QJsonValue>;

/// One "--set NAME=VALUE".
struct SetArgument
{
    /// The variable's name.
    QString name;
    /// A finite number, true, false, or else the text as given.
    QJsonValue value;
};

/// What filling in variables may still add to the texts of a run.
struct SubstitutionBudget
{
    /// Characters left.
    qsizetype characters = kMaxSubstitutedCharacters;
};

/// How a run ended.
struct ScriptOutcome
{
    /// 0 when every step succeeded, else the code of the failure (2 or 4).
    int exitCode = 0;
    /// Empty on success, else "Step N (tool) failed: reason".
    QString message;
};

/// The name and value of a "--set" argument; none when it is not NAME=VALUE with a valid name.
std::optional<SetArgument> parseSetArgument(const QString& text);

/// Runs the steps in order until one fails, writing one step line each through `writeStepLine`.
ScriptOutcome runScript(McpServer& server, const QJsonArray& steps, ScriptVariables& variables,
    const std::function<void(const QJsonObject&)>& writeStepLine);

/// Replaces the variable references in the texts of `value` (in place, in one pass: a value put
/// in is not searched again), taking what it adds from `budget`. Empty on success, else the
/// message of the first failure (a variable not set, or the budget spent), and `value` unchanged.
QString substituteVariables(QJsonValue& value, const ScriptVariables& variables, SubstitutionBudget& budget);

/// The steps a script holds: a list of steps, or one step object. Empty when the bytes are no JSON
/// (with the parser's reason in `parseError`) or hold no steps.
QJsonArray scriptSteps(const QByteArray& bytes, QString* parseError);

/// The value at a dotted path ("created.0.id") inside `value`; none when the path leads nowhere.
std::optional<QJsonValue> lookupResultPath(const QJsonValue& value, const QString& path);

/// The texts of a tool result's text items, joined with line feeds.
QString joinTextContent(const QJsonObject& toolResult);

/// The command: arguments after "run"; returns the exit code.
int cmdRun(const QStringList& args, McpServer& server);

} // namespace qv::headless
