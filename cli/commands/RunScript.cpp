/*
 * Plays a list of tool calls one after another and prints one JSON line per attempted step,
 * stopping at the first failure. cmdRun takes the variables out of the command line, reads and
 * parses the script, and hands the steps to runScript. For each step, references in the arguments
 * are filled in, the server is called, and values picked from the answer go back into the same
 * variable map, so a step sees what earlier steps saved. One substitution budget is shared by the
 * whole run. The script must be read before the working directory moves to its folder.
 */
#include "cli/commands/RunScript.h"

#include "cli/Output.h"
#include "cli/mcp/McpServer.h"
#include "io/files/RegularFile.h"
#include "vocabulary/KeyVocabulary.h"
#include "vocabulary/PathArguments.h"
#include "vocabulary/ToolDefinitions.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

#include <cmath>

namespace qv::headless {

namespace {

// The split between the two failure codes: 2 is for a bad command line, an unreadable or empty
// script and a malformed step; 4 is for a step that was well formed but could not be carried out,
// such as an unset variable, a tool error or a saved path that leads nowhere.
constexpr int kRunDone = 0;
constexpr int kRunWrongUsage = 2;
constexpr int kRunFailed = 4;

const QString kRunUsage
    = QStringLiteral("run takes one script file: sellevon-cli run SCRIPT.json [--set NAME=VALUE]...");

const QRegularExpression& variableNamePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]*$"));
    return pattern;
}

// The name inside the braces follows the same character rule as variableNamePattern, so change
// both together or some names could be set but not referenced. Text that does not fit, such as
// "${1a}", is no reference and stays as it is.
const QRegularExpression& referencePattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\$\\{([A-Za-z_][A-Za-z0-9_.-]*)\\}"));
    return pattern;
}

// Plain decimal numbers with an optional sign, fraction and exponent; no hexadecimal, no "nan" or
// "inf", which stay texts like every other word.
const QRegularExpression& decimalPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    return pattern;
}

QString unsetVariableMessage(const QString& name)
{
    return QStringLiteral("The variable ${%1} is not set (--set %1=value, or \"save\" in an earlier step).")
        .arg(name);
}

// Used only where a reference sits inside longer text. Null, lists and objects have no text form
// here and give an empty string.
QString valueAsText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return {};
    }
}

// The walk over one step's arguments, with the room its texts may still grow by.
struct Substitution
{
    const ScriptVariables& variables;
    // Signed on purpose of the check in text(): the subtraction may take it below zero, and that
    // is how overspending is noticed.
    qsizetype room;
    QString error;

    bool text(QJsonValue& value);
    bool any(QJsonValue& value);
};

bool Substitution::text(QJsonValue& value)
{
    const QString original = value.toString();
    QRegularExpressionMatchIterator matches = referencePattern().globalMatch(original);
    if (!matches.hasNext())
        return true;
    const QRegularExpressionMatch first = matches.peekNext();
    // A text that is nothing but one reference takes on the variable's value with its type; any
    // other text stays a text. With id = 7, "${id}" becomes the number 7 while "item-${id}"
    // becomes "item-7". This is also how lists and objects can be passed on whole.
    if (first.capturedStart() == 0 && first.capturedLength() == original.size()) {
        const auto found = variables.constFind(first.captured(1));
        if (found == variables.constEnd()) {
            error = unsetVariableMessage(first.captured(1));
            return false;
        }
        value = *found;
        return true;
    }
    QString result;
    qsizetype copiedTo = 0;
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const auto found = variables.constFind(match.captured(1));
        if (found == variables.constEnd()) {
            error = unsetVariableMessage(match.captured(1));
            return false;
        }
        const QString inserted = valueAsText(*found);
        // The full length of the inserted text is charged, with no credit for the reference it
        // replaces. The check comes before the append, so a text beyond the limit is not built
        // first.
        room -= inserted.size();
        if (room < 0) {
            error
                = QStringLiteral("Filling in the variables would add more than %1 million characters to the "
                                 "arguments of this run.")
                      .arg(kMaxSubstitutedCharacters / 1'000'000);
            return false;
        }
        // Copies the stretch between the previous reference and this one. For "a${x}b" with x = 1,
        // the match spans 1 to 5: "a" is copied, "1" added, copiedTo becomes 5, and the tail after
        // the loop adds "b". Matches are found in the original, so inserted text is not searched.
        result += QStringView(original).mid(copiedTo, match.capturedStart() - copiedTo);
        result += inserted;
        copiedTo = match.capturedEnd();
    }
    result += QStringView(original).mid(copiedTo);
    value = result;
    return true;
}

// Goes down through lists and objects to every text in them. Member names are left alone, and
// numbers, booleans and null pass through. Each level edits a copy and must store it back into its
// parent, or the change would be lost.
bool Substitution::any(QJsonValue& value)
{
    if (value.isString())
        return text(value);
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            QJsonValue element = array.at(i);
            if (!any(element))
                return false;
            array.replace(i, element);
        }
        value = array;
    } else if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            QJsonValue member = it.value();
            if (!any(member))
                return false;
            it.value() = member;
        }
        value = object;
    }
    return true;
}

// The script's bytes, or a message for standard error. The bounded reader takes regular files only
// and never more than the limit, so a script that is a FIFO or that grows while it is read cannot
// stall or exhaust the run.
std::optional<QByteArray> readScriptFile(const QString& path, QString* error)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    // Gives a folder or other non-file its own reason. A path that does not exist passes this test
    // and ends in the general message at the bottom.
    if (info.exists() && !info.isFile()) {
        *error = QStringLiteral("Cannot read %1: it is not a file.").arg(shown);
        return std::nullopt;
    }
    QByteArray bytes;
    switch (qv::io::readRegularFile(path, kMaxScriptFileBytes, &bytes, nullptr)) {
    case qv::io::FileReadStatus::ok:
        return bytes;
    case qv::io::FileReadStatus::tooLarge:
        *error = QStringLiteral("Cannot read %1: a script is at most %2 MiB.")
                     .arg(shown)
                     .arg(kMaxScriptFileBytes >> 20);
        return std::nullopt;
    case qv::io::FileReadStatus::cannotOpen:
        break;
    }
    *error = QStringLiteral("Cannot read %1").arg(shown);
    return std::nullopt;
}

// The step line and outcome of a failed step.
void failStep(QJsonObject& line, ScriptOutcome& outcome, int number, const QString& tool,
    const QString& reason, int code, const std::function<void(const QJsonObject&)>& writeStepLine)
{
    line.insert(QLatin1String("ok"), false);
    line.insert(QLatin1String("error"), reason);
    writeStepLine(line);
    outcome.exitCode = code;
    outcome.message = QStringLiteral("Step %1%2 failed: %3")
                          .arg(QString::number(number),
                              tool.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(tool), reason);
}

} // namespace

std::optional<SetArgument> parseSetArgument(const QString& text)
{
    const qsizetype equals = text.indexOf(u'=');
    // Splits at the first "=", so "a=b=c" sets a to "b=c". No "=" at all gives -1 and an empty
    // name gives 0; both are refused.
    if (equals <= 0)
        return std::nullopt;
    const QString name = text.left(equals);
    if (!variableNamePattern().match(name).hasMatch())
        return std::nullopt;
    const QString valueText = text.mid(equals + 1);
    // Tried in the order number, boolean, text. Digits are therefore read as a number even when
    // they were meant as a label: "007" becomes 7 and "1.50" becomes 1.5.
    if (decimalPattern().match(valueText).hasMatch()) {
        bool ok = false;
        const double number = valueText.trimmed().toDouble(&ok);
        // "1e400" reads as infinity: JSON has no such number, so it stays the text it was.
        if (ok && std::isfinite(number))
            return SetArgument { name, number };
    }
    if (valueText == u"true" || valueText == u"false")
        return SetArgument { name, valueText == u"true" };
    return SetArgument { name, valueText };
}

QString substituteVariables(QJsonValue& value, const ScriptVariables& variables, SubstitutionBudget& budget)
{
    // Works on a copy of the value and of the budget. Both are written back only after the whole
    // walk succeeded, so a failure halfway leaves neither changed.
    Substitution substitution { variables, budget.characters, QString() };
    QJsonValue result = value;
    if (!substitution.any(result))
        return substitution.error;
    budget.characters = substitution.room;
    value = result;
    return {};
}

QJsonArray scriptSteps(const QByteArray& bytes, QString* parseError)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        if (parseError)
            *parseError = error.errorString();
        return {};
    }
    if (document.isArray())
        return document.array();
    // A single step object is wrapped into a list of one. Valid JSON of another shape gives an
    // empty list without a parser reason, which is how the caller's message differs from that for
    // broken JSON.
    if (document.isObject() && document.object().contains(QLatin1String("tool")))
        return QJsonArray { document.object() };
    return {};
}

std::optional<QJsonValue> lookupResultPath(const QJsonValue& value, const QString& path)
{
    static const QRegularExpression index(QStringLiteral("^[0-9]+$"));
    QJsonValue current = value;
    // Empty parts are skipped, so "a..b" reads like "a.b" and a path without parts returns the
    // value itself. For {"created":[{"id":5}]}, "created.0.id" goes to the list, its first
    // element, then 5.
    for (const QString& part : path.split(u'.', Qt::SkipEmptyParts)) {
        // Digits count as an index only while standing on a list; on an object the same part is
        // looked up as a member name. The pattern admits no sign, so only the upper bound needs a
        // check, and a number too large to convert clears ok.
        if (current.isArray() && index.match(part).hasMatch()) {
            bool ok = false;
            const qsizetype at = part.toLongLong(&ok);
            const QJsonArray array = current.toArray();
            if (!ok || at >= array.size())
                return std::nullopt;
            current = array.at(at);
        } else if (current.isObject()) {
            const QJsonObject object = current.toObject();
            if (!object.contains(part))
                return std::nullopt;
            current = object.value(part);
        } else {
            return std::nullopt;
        }
    }
    return current;
}

QString joinTextContent(const QJsonObject& toolResult)
{
    QStringList texts;
    for (const QJsonValue& item : toolResult.value(QLatin1String("content")).toArray()) {
        const QJsonObject object = item.toObject();
        if (object.value(QLatin1String("type")).toString() == u"text")
            texts.append(object.value(QLatin1String("text")).toString());
    }
    return texts.join(u'\n');
}

ScriptOutcome runScript(McpServer& server, const QJsonArray& steps, ScriptVariables& variables,
    const std::function<void(const QJsonObject&)>& writeStepLine)
{
    const QStringList acceptedStepKeys = vocabulary::acceptedKeys(QStringLiteral("script.call"));
    SubstitutionBudget budget;
    ScriptOutcome outcome;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const int number = int(i) + 1;
        const QJsonObject step = steps.at(i).toObject();
        const QString tool = step.value(QLatin1String("tool")).toString();
        QJsonObject line { { "step", number }, { "tool", tool } };
        // Writes the failed step's line and returns the finished outcome, so every "return
        // fail(...)" ends the run and later steps are not called.
        const auto fail = [&](const QString& reason, int code) {
            failStep(line, outcome, number, tool, reason, code, writeStepLine);
            return outcome;
        };
        if (!steps.at(i).isObject() || tool.isEmpty())
            return fail(
                QStringLiteral("A step is { \"tool\": name, \"arguments\": {...} }."), kRunWrongUsage);
        if (const QString unknown
            = vocabulary::unknownKeyError(step, acceptedStepKeys, QStringLiteral("step %1").arg(number));
            !unknown.isEmpty())
            return fail(unknown, kRunWrongUsage);
        QJsonValue arguments = step.value(QLatin1String("arguments"));
        if (!arguments.isUndefined() && !arguments.isObject())
            return fail(QStringLiteral("\"arguments\" must be an object."), kRunWrongUsage);
        // Done before the call, so a step with an unset variable never reaches the tool. Missing
        // arguments are undefined here, pass through unchanged and turn into an empty object for
        // the call.
        if (const QString unset = substituteVariables(arguments, variables, budget); !unset.isEmpty())
            return fail(unset, kRunFailed);

        const QJsonObject toolResult = server.callTool(tool, arguments.toObject());
        const QString text = joinTextContent(toolResult);
        if (toolResult.value(QLatin1String("isError")).toBool())
            return fail(text, kRunFailed);
        // An answer that is a JSON object is kept as one, so that "save" paths can descend into
        // it. Anything else, a JSON list included, stays plain text.
        const QJsonDocument answer = QJsonDocument::fromJson(text.toUtf8());
        const QJsonValue result = answer.isObject() ? QJsonValue(answer.object()) : QJsonValue(text);

        const QJsonObject save = step.value(QLatin1String("save")).toObject();
        for (auto it = save.begin(); it != save.end(); ++it) {
            const QString path = it.value().toString();
            const std::optional<QJsonValue> saved = lookupResultPath(result, path);
            // A null counts as no value. The tool has already run at this point, and entries saved
            // before the failing one stay in the map.
            if (!saved || saved->isNull())
                return fail(
                    QStringLiteral("\"save\": the result has no value at \"%1\".").arg(path), kRunFailed);
            variables.insert(it.key(), *saved);
        }
        line.insert(QLatin1String("ok"), true);
        line.insert(QLatin1String("result"), result);
        // Written only after the saves succeeded; otherwise a step could report both success and
        // failure.
        writeStepLine(line);
    }
    return outcome;
}

int cmdRun(const QStringList& arguments, McpServer& server)
{
    QStringList args = arguments;
    ScriptVariables variables;
    // The options may stand before or after the script path. Each round removes a pair and
    // searches again; when a name is given twice, the later value replaces the earlier one.
    for (qsizetype at = args.indexOf(QStringLiteral("--set")); at >= 0;
         at = args.indexOf(QStringLiteral("--set"))) {
        if (at + 1 >= args.size()) {
            cli::printError(kRunUsage);
            return kRunWrongUsage;
        }
        const std::optional<SetArgument> set = parseSetArgument(args.at(at + 1));
        args.remove(at, 2);
        if (!set) {
            cli::printError(QStringLiteral("--set takes NAME=VALUE, e.g. --set title=\"Spring Sale\"."));
            return kRunWrongUsage;
        }
        variables.insert(set->name, set->value);
    }
    // Only the path may be left by now. An unknown option is refused here, either by the count or
    // by its leading dashes.
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--"))) {
        cli::printError(kRunUsage);
        return kRunWrongUsage;
    }
    const QString path = args.first();
    if (const QString refusal = vocabulary::pathRefusal(QStringLiteral("The script path"), path);
        !refusal.isEmpty()) {
        cli::printError(refusal);
        return kRunWrongUsage;
    }
    QString readError;
    // Read while the caller's working directory is still current, because a relative script path
    // is resolved against it.
    const std::optional<QByteArray> bytes = readScriptFile(path, &readError);
    if (!bytes) {
        cli::printError(readError);
        return kRunWrongUsage;
    }
    QString parseError;
    const QJsonArray steps = scriptSteps(*bytes, &parseError);
    // A script with no steps is an error too, not a run that succeeds with nothing done.
    if (steps.isEmpty()) {
        const QString detail = parseError.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(parseError);
        cli::printError(
            QStringLiteral("%1: expected a JSON list of tool calls [{\"tool\": ..., \"arguments\": {...}}]%2")
                .arg(QDir::toNativeSeparators(path), detail));
        return kRunWrongUsage;
    }
    // Relative paths in the steps (documents, images, output files) are the script's own.
    QDir::setCurrent(QFileInfo(path).absolutePath());
    // Each line is printed as its step ends, so the results of the steps before a failure are
    // already out when the run stops.
    const ScriptOutcome outcome = runScript(server, steps, variables, [](const QJsonObject& line) {
        cli::printOutput(QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)));
    });
    if (outcome.exitCode != kRunDone)
        cli::printError(outcome.message);
    return outcome.exitCode;
}

} // namespace qv::headless
