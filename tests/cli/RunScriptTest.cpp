// Run scripts: "--set" values, variables in arguments, result paths and the steps with their lines.

#include "FakeToolSession.h"

#include "cli/commands/RunScript.h"
#include "cli/mcp/McpServer.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv::headless;
using namespace qv::vocabulary;

namespace {

// Text that does not parse yields an empty array rather than an error, so a typo in a test's
// script shows up as a run without steps. Tests that read the reported lines therefore check that
// there are some first.
QJsonArray stepsFrom(const char* json)
{
    return QJsonDocument::fromJson(json).array();
}

// Runs a script through a real McpServer on top of a fake session and keeps what came out. Tests
// fill session.tools with lambdas before calling run(); these stand in for the tools, and
// session.calls records the names that reached the session.
class RunScriptTest : public ::testing::Test
{
protected:
    // Only the lines are reset, so variables set by the test or saved by one run are still there
    // for the next. The outcome carries the exit code and message, while the per-step objects
    // arrive through the callback and land in lines.
    ScriptOutcome run(const char* script)
    {
        lines.clear();
        return runScript(
            server, stepsFrom(script), variables, [this](const QJsonObject& line) { lines.append(line); });
    }

    FakeToolSession session;
    // The server is built from session, so session has to stay declared above it: members are
    // constructed in declaration order and destroyed in reverse.
    McpServer server { session };
    ScriptVariables variables;
    QList<QJsonObject> lines;
};

} // namespace

// The text splits at the first "=", so "a=b=c" gives the name "a" and the value "b=c". The value
// becomes a number or a boolean where it reads as one and stays text otherwise; only lower-case
// true and false count as booleans, and blanks around a number are ignored.
TEST(SetArgument, NamesAndTypedValues)
{
    const struct
    {
        const char* text;
        const char* name;
        // Comparing as QJsonValue checks the type as well: the number 3 and the text "3" are not
        // equal.
        QJsonValue value;
    } valid[] = {
        { "n=3", "n", 3 },
        { "x=-5", "x", -5 },
        { "f=2.5e1", "f", 25 },
        { "g= .5 ", "g", 0.5 },
        { "flag=true", "flag", true },
        { "off=false", "off", false },
        { "TRUE=True", "TRUE", "True" },
        { "empty=", "empty", "" },
        { "a=b=c", "a", "b=c" },
        { "title=Spring Sale", "title", "Spring Sale" },
        { "_page.no-1=iv", "_page.no-1", "iv" },
        // Words a number reader might take stay texts, and so does a number JSON cannot hold.
        { "v=nan", "v", "nan" },
        { "v=inf", "v", "inf" },
        { "v=-Infinity", "v", "-Infinity" },
        { "v=1e400", "v", "1e400" },
        { "v=0x10", "v", "0x10" },
        { "v=1,5", "v", "1,5" },
    };
    for (const auto& c : valid) {
        const std::optional<SetArgument> set = parseSetArgument(QString::fromUtf8(c.text));
        // The optional is dereferenced right below, so a failed parse must end the test here.
        ASSERT_TRUE(set) << c.text;
        EXPECT_EQ(set->name, QString::fromUtf8(c.name)) << c.text;
        EXPECT_EQ(set->value, c.value) << c.text;
    }
    // Refused are a missing "=", an empty name, and names that start with a digit or a dash or
    // contain a blank or reference characters.
    for (const char* invalid : { "novalue", "=3", "1a=3", "a b=3", "-a=1", "${x}=1", "" })
        EXPECT_FALSE(parseSetArgument(QString::fromUtf8(invalid))) << invalid;
}

// A string that is exactly one reference is replaced by the variable's own JSON value, so "${n}"
// becomes the number 3. As soon as anything else stands beside it the result is text, as in "Page
// 3 of 2.5".
TEST(Substitution, WholeReferencesKeepTheirTypeOthersBecomeText)
{
    const ScriptVariables vars { { "n", 3 }, { "half", 2.5 }, { "box", QJsonObject { { "w", 1 } } },
        { "yes", true }, { "label", "${n}" }, { "nothing", QJsonValue::Null } };
    QJsonValue value = QJsonDocument::fromJson(R"({
        "count": "${n}", "label": "Page ${n} of ${half}", "size": "${box}", "mixed": "[${box}] ${yes}",
        "list": ["${half}", 1, null, {"deep": "${n}${n}"}], "${n}": "key names stay",
        "again": "${label}", "inside": "x${label}", "plain": "$n {n} ${ n}", "null": "${nothing}"})")
                           .object();
    SubstitutionBudget budget;
    // The value is rewritten in place; an empty return means success, and otherwise the return is
    // the error message.
    EXPECT_EQ(substituteVariables(value, vars, budget), QString());
    const QJsonObject object = value.toObject();
    EXPECT_EQ(object.value("count"), 3);
    EXPECT_EQ(object.value("label"), "Page 3 of 2.5");
    EXPECT_EQ(object.value("size"), (QJsonObject { { "w", 1 } }));
    // An object has no text form, so inside a longer string it contributes nothing: "[${box}]
    // ${yes}" turns into "[] true".
    EXPECT_EQ(object.value("mixed"), "[] true");
    // Replacement reaches into arrays and nested objects. Two references side by side are no
    // longer a whole reference, so "${n}${n}" is the text "33", not a number.
    EXPECT_EQ(
        object.value("list"), (QJsonArray { 2.5, 1, QJsonValue::Null, QJsonObject { { "deep", "33" } } }));
    EXPECT_EQ(object.value("${n}"), "key names stay");
    // One pass: a value that holds a reference is put in as it is.
    EXPECT_EQ(object.value("again"), "${n}");
    EXPECT_EQ(object.value("inside"), "x${n}");
    EXPECT_EQ(object.value("plain"), "$n {n} ${ n}");
    EXPECT_EQ(object.value("null"), QJsonValue::Null);
}

// A failed call must leave its value as it was, even where some references could have been filled
// in: here "${x}" and "${n}" are set and only "${missing}" is not.
TEST(Substitution, UnsetVariableAndRunawayGrowthFailWithoutChange)
{
    const QJsonValue before = QJsonObject { { "a", "${x}" }, { "b", "Page ${n} ${missing}" } };
    QJsonValue value = before;
    SubstitutionBudget budget;
    EXPECT_EQ(substituteVariables(value, { { "x", 1 }, { "n", 2 } }, budget),
        "The variable ${missing} is not set (--set missing=value, or \"save\" in an earlier step).");
    EXPECT_EQ(value, before);

    // A large text repeated stops at the bound of the run instead of filling the memory.
    const ScriptVariables big { { "big", QString(30'000'000, u'x') } };
    QJsonValue twice = QString("${big}").repeated(2);
    // The budget is carried from call to call. This one adds 2 × 30 million characters and still
    // fits under the 100 million.
    EXPECT_EQ(substituteVariables(twice, big, budget), QString());
    EXPECT_EQ(twice.toString().size(), 60'000'000);
    QJsonValue more = QString("a${big}${big}");
    const QJsonValue unchanged = more;
    // Another 60 million would bring the total to 120 million, so the call is refused although it
    // would fit on its own. Passing a fresh budget here would hide that.
    EXPECT_EQ(substituteVariables(more, big, budget),
        "Filling in the variables would add more than 100 million characters to the arguments of this run.");
    EXPECT_EQ(more, unchanged);
}

// A path is split at dots and empty parts are skipped, so "created..1.id." reads as created, 1,
// id, and an empty path gives the whole result. A numeric part is an index in an array but a key
// in an object, as "o.1" shows.
TEST(ResultPath, WalksObjectsAndArrays)
{
    const QJsonObject result
        = QJsonDocument::fromJson(R"({"created": [{"id": 7}, {"id": 8}], "n": 3, "t": "text",
        "z": null, "o": {"1": "one"}})")
              .object();
    EXPECT_EQ(lookupResultPath(result, "created.0.id"), QJsonValue(7));
    EXPECT_EQ(lookupResultPath(result, "created..1.id."), QJsonValue(8));
    EXPECT_EQ(lookupResultPath(result, ""), QJsonValue(result));
    EXPECT_EQ(lookupResultPath(result, "o.1"), QJsonValue("one"));
    // A null that is present counts as found; only a path leading nowhere gives an empty optional.
    EXPECT_EQ(lookupResultPath(result, "z"), QJsonValue(QJsonValue::Null));
    // These cover an index past the two elements, a negative index, a name used on an array, and
    // steps into a number or a text.
    for (const char* nowhere :
        { "created.2.id", "created.-1", "created.id", "n.x", "t.0", "missing", "created.0.id.x" })
        EXPECT_FALSE(lookupResultPath(result, nowhere)) << nowhere;
}

TEST_F(RunScriptTest, StepsRunInOrderSavingVariables)
{
    // The fake hands its "objects" argument back as "echo", which lets the test see the arguments
    // as the tool received them after substitution.
    session.tools["create_objects"] = [](const QJsonObject& args) {
        return ToolSession::Result::success({ { "created", QJsonArray { QJsonObject { { "id", 41 } } } },
            { "echo", args.value("objects") } });
    };
    session.tools["get_object"] = [](const QJsonObject& args) {
        return ToolSession::Result::success({ { "object", args.value("object") } });
    };
    variables.insert("w", 100);
    const ScriptOutcome outcome = run(R"([
        {"tool": "create_objects", "arguments": {"objects": {"type": "rectangle", "width": "${w}", "name": "r${w}"}},
         "save": {"frame": "created.0.id"}},
        {"tool": "get_object", "arguments": {"object": "${frame}"}}])");
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.message, QString());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].value("step"), 1);
    EXPECT_EQ(lines[0].value("tool"), "create_objects");
    EXPECT_EQ(lines[0].value("ok"), true);
    // With w = 100 the width arrives as the number 100, while "r${w}" becomes the text "r100".
    EXPECT_EQ(lines[0].value("result").toObject().value("echo"),
        (QJsonObject { { "type", "rectangle" }, { "width", 100 }, { "name", "r100" } }));
    // The id 41 went from the first result through "save" into the variable frame and on into the
    // second step, still a number.
    EXPECT_EQ(lines[1].value("result").toObject(), (QJsonObject { { "object", 41 } }));
    EXPECT_EQ(variables.value("frame"), 41);
}

// The undo tool has no lambda, so the fake session reports it as not implemented. The failing step
// still gets its line, with "error" in place of "result", and the run ends there.
TEST_F(RunScriptTest, FailingThirdStepStopsTheRun)
{
    session.tools["document_info"] = [](const QJsonObject&) {
        return ToolSession::Result::success({ { "pages", 1 } });
    };
    const ScriptOutcome outcome
        = run(R"([{"tool": "document_info"}, {"tool": "document_info", "arguments": {}},
        {"tool": "undo"}, {"tool": "document_info"}])");
    EXPECT_EQ(outcome.exitCode, 4);
    EXPECT_EQ(outcome.message, "Step 3 (undo) failed: undo is not implemented.");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2],
        (QJsonObject {
            { "step", 3 }, { "tool", "undo" }, { "ok", false }, { "error", "undo is not implemented." } }));
    // Three calls for four steps: the last document_info was never started.
    EXPECT_EQ(session.calls, (QStringList { "document_info", "document_info", "undo" }));
}

// Exit code 2 means the step itself is malformed, such as a non-object, a missing tool name, an
// unknown key or "arguments" that is not an object. Code 4 means a well-formed step failed: an
// unset variable, arguments the tool does not accept, a "save" path without a value, or an unknown
// tool.
TEST_F(RunScriptTest, MalformedStepsAndFailuresWithTheirCodes)
{
    session.tools["document_info"] = [](const QJsonObject&) {
        return ToolSession::Result::success({ { "n", 1 } });
    };
    const struct
    {
        const char* script;
        int code;
        // With nullptr only the code and the reported line are checked, not the wording.
        const char* message;
    } cases[] = {
        { R"([5])", 2, "Step 1 failed: A step is { \"tool\": name, \"arguments\": {...} }." },
        { R"([{"arguments": {}}])", 2, "Step 1 failed: A step is { \"tool\": name, \"arguments\": {...} }." },
        { R"([{"tool": "document_info"}, {"tool": "document_info", "args": {}}])", 2,
            "Step 2 (document_info) failed: Unknown key \"args\" in step 2. Accepted keys: tool, arguments, "
            "save." },
        { R"([{"tool": "document_info", "arguments": null}])", 2,
            "Step 1 (document_info) failed: \"arguments\" must be an object." },
        { R"([{"tool": "document_info", "arguments": []}])", 2,
            "Step 1 (document_info) failed: \"arguments\" must be an object." },
        { R"([{"tool": "get_object", "arguments": {"object": "${nope}"}}])", 4,
            "Step 1 (get_object) failed: The variable ${nope} is not set (--set nope=value, or \"save\" in "
            "an earlier "
            "step)." },
        { R"([{"tool": "document_info", "arguments": {"x": 1}}])", 4,
            "Step 1 (document_info) failed: Unknown key \"x\" in document_info: document_info takes no "
            "arguments." },
        { R"([{"tool": "document_info", "save": {"a": "n", "b": "n.deeper"}}])", 4,
            "Step 1 (document_info) failed: \"save\": the result has no value at \"n.deeper\"." },
        { R"([{"tool": "Document_info"}])", 4, nullptr },
    };
    for (const auto& c : cases) {
        // The "save" case leaves "a" behind, so each case starts from an empty set.
        variables.clear();
        const ScriptOutcome outcome = run(c.script);
        EXPECT_EQ(outcome.exitCode, c.code) << c.script;
        if (c.message) {
            EXPECT_EQ(outcome.message, QString::fromUtf8(c.message)) << c.script;
        }
        // last() needs a non-empty list. Even a step that is no object, like 5, has to report a
        // line.
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.last().value("ok"), false) << c.script;
        EXPECT_FALSE(lines.last().contains("result"));
    }
    // A value saved before the failing one stays saved.
    EXPECT_TRUE(variables.isEmpty());
    // The loop cleared the variables before its last case, so the script runs once more. "a" takes
    // 1 from "n"; "b" then fails because "n" is a number and has nothing below it.
    run(R"([{"tool": "document_info", "save": {"a": "n", "b": "n.deeper"}}])");
    EXPECT_EQ(variables.value("a"), 1);
}
