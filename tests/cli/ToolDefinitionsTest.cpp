// The tool table: its rows, the input schemas published from it and the unknown-key message.

#include "vocabulary/ToolDefinitions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

using namespace qv::headless;
using namespace qv::vocabulary;

namespace {

// One expected row of the table. The argument count includes the required ones, and the required
// names are compared in order.
struct ExpectedTool
{
    const char* name;
    bool editing;
    int argumentCount;
    QStringList required;
};

// The summary of the table, kept apart from its rows so that a row copied wrong shows.
const QList<ExpectedTool> kToolSummary = {
    { "document_info", false, 0, {} },
    { "new_document", false, 16, {} },
    { "open_document", false, 2, { "path" } },
    { "save_document", false, 2, {} },
    { "close_document", false, 1, {} },
    { "document_settings", true, 25, {} },
    { "pages", true, 12, { "op" } },
    { "masters", true, 8, { "op" } },
    { "layers", true, 11, { "op" } },
    { "guides", true, 12, { "op" } },
    { "list_objects", false, 5, {} },
    { "get_object", false, 1, { "object" } },
    { "create_objects", true, 4, { "objects" } },
    { "modify_objects", true, 1, { "objects" } },
    { "delete_objects", true, 1, { "objects" } },
    { "arrange_objects", true, 17, { "objects" } },
    { "set_text", true, 8, {} },
    { "insert_text", true, 12, {} },
    { "get_text", false, 11, {} },
    { "format_text", true, 17, {} },
    { "styles", true, 16, { "op" } },
    { "swatches", true, 11, { "op" } },
    { "place_image", true, 15, { "src" } },
    { "links", true, 6, { "op" } },
    { "import_text", true, 17, { "path" } },
    { "tables", true, 27, { "op" } },
    { "footnotes", true, 10, { "op" } },
    { "find_change", true, 13, {} },
    { "table_of_contents", true, 9, { "op" } },
    { "check_spelling", false, 7, {} },
    { "list_fonts", false, 2, {} },
    { "render_page", false, 10, {} },
    { "export_pdf", false, 5, { "path" } },
    { "export_images", false, 10, { "folder" } },
    { "preflight", false, 3, {} },
    { "package", false, 3, { "folder" } },
    { "presets", false, 7, { "op" } },
    { "batch", true, 2, { "operations" } },
    { "undo", false, 1, {} },
    { "redo", false, 1, {} },
};

// The helper returns a value, so it cannot use ASSERT_NE, which needs a void function. It records
// the failure and returns an empty object, so that the calling test goes on without dereferencing
// null.
QJsonObject schemaOf(const char* tool)
{
    const ToolDefinition* definition = findToolDefinition(QString::fromLatin1(tool));
    EXPECT_NE(definition, nullptr) << tool;
    return definition ? buildInputSchema(*definition) : QJsonObject();
}

// Every missing level reads as an empty object, so an argument that does not exist looks like one
// with neither type nor description. Callers need to expect at least one of the two for a missing
// argument to show.
QJsonObject propertyOf(const char* tool, const char* argument)
{
    return schemaOf(tool)
        .value(QLatin1String("properties"))
        .toObject()
        .value(QLatin1String(argument))
        .toObject();
}

} // namespace

// Name, editing flag, argument count and required names are compared row by row, so a new tool
// must be entered in kToolSummary at the same position as in the table.
TEST(ToolTable, RowsFollowTheSummaryInOrder)
{
    const QList<ToolDefinition>& table = toolDefinitions();
    // The sizes must match before the loop, which indexes both lists with the same i.
    ASSERT_EQ(table.size(), kToolSummary.size());
    for (qsizetype i = 0; i < table.size(); ++i) {
        // Names the row in any failure message below, since the loop index alone would say little.
        SCOPED_TRACE(kToolSummary[i].name);
        EXPECT_EQ(table[i].name, QLatin1String(kToolSummary[i].name));
        EXPECT_EQ(table[i].editing, kToolSummary[i].editing);
        EXPECT_EQ(table[i].arguments.size(), kToolSummary[i].argumentCount);
        EXPECT_EQ(table[i].requiredArguments(), kToolSummary[i].required);
        EXPECT_FALSE(table[i].description.isEmpty());
    }
}

// Totals over the whole table, as a second check beside the per-row summary. The argument counts
// in kToolSummary add up to 341 and its required names to 23, so a change to a row's arguments
// usually has to be followed both there and here.
TEST(ToolTable, CountsOfArgumentsRequiredUndescribedAndUntyped)
{
    int arguments = 0, required = 0, undescribed = 0, untyped = 0;
    for (const ToolDefinition& definition : toolDefinitions()) {
        const QStringList names = definition.argumentNames();
        // A set drops duplicates, so a smaller set means that a tool lists the same argument name
        // twice.
        EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size())
            << qPrintable(definition.name);
        for (const ToolArgument& argument : definition.arguments) {
            ++arguments;
            // The booleans add 0 or 1 each, so these three lines count the arguments for which the
            // condition holds.
            required += argument.required;
            undescribed += argument.description.isEmpty();
            untyped += argument.type.isEmpty();
        }
    }
    EXPECT_EQ(arguments, 341);
    EXPECT_EQ(required, 23);
    EXPECT_EQ(undescribed, 25);
    EXPECT_EQ(untyped, 6);
}

// The editing flag is compared as a complete list in table order. Tools that work on the document
// but are not flagged, such as undo, redo and save_document, must stay out of it, while batch is
// flagged itself.
TEST(ToolTable, EditingToolsAreTheBatchStepsAndBatch)
{
    const QStringList batchable { "document_settings", "pages", "masters", "layers", "guides",
        "create_objects", "modify_objects", "delete_objects", "arrange_objects", "set_text", "insert_text",
        "format_text", "styles", "swatches", "place_image", "links", "import_text", "tables", "footnotes",
        "find_change", "table_of_contents", "batch" };
    QStringList editing;
    for (const ToolDefinition& definition : toolDefinitions()) {
        if (definition.editing)
            editing.append(definition.name);
    }
    EXPECT_EQ(editing, batchable);
}

// The order of arguments matters here, not just their presence. The five target arguments come
// first and the three text arguments last, with a tool's own between them: insert_text has 5 + 4 +
// 3 = 12.
TEST(ToolTable, SharedTextArgumentsStandWhereTheirToolsPutThem)
{
    const QStringList target { "story", "object", "table", "row", "column" };
    const QStringList text { "text", "runs", "paragraphs" };
    EXPECT_EQ(findToolDefinition("set_text")->argumentNames(), target + text);
    EXPECT_EQ(findToolDefinition("insert_text")->argumentNames(),
        target + QStringList({ "at", "after", "before", "occurrence" }) + text);
    EXPECT_EQ(findToolDefinition("get_text")->argumentNames().mid(0, 5), target);
    EXPECT_EQ(findToolDefinition("format_text")->argumentNames().mid(0, 5), target);
    // The footnotes tool has ten arguments, so mid(7) is its last three.
    EXPECT_EQ(findToolDefinition("footnotes")->argumentNames().mid(7), text);
    // The shared lists come fresh: one tool's copy is not another's.
    EXPECT_EQ(textTargetArguments().size(), 5);
    // Still three after the tools above were built with more arguments around them, so nothing was
    // appended to a shared list.
    EXPECT_EQ(textArguments().size(), 3);
}

// No trimming and no case folding: a capital or a trailing blank is enough to miss, and a miss is
// a null pointer.
TEST(ToolTable, LookupIsExact)
{
    EXPECT_NE(findToolDefinition("document_info"), nullptr);
    EXPECT_EQ(findToolDefinition("Document_info"), nullptr);
    EXPECT_EQ(findToolDefinition("document_info "), nullptr);
    EXPECT_EQ(findToolDefinition(""), nullptr);
    // Both calls must give the same list object, not an equal copy.
    EXPECT_EQ(&toolDefinitions(), &toolDefinitions());
}

// The schema lists a tool's arguments under "properties" and closes the object with
// "additionalProperties": false, so that a client can tell that other keys are not accepted.
TEST(InputSchema, ObjectWithPropertiesRequiredAndNoOtherKeys)
{
    const QJsonObject info = schemaOf("document_info");
    // The full object is compared, so a tool without arguments must still have an empty
    // "properties" and must not have an empty "required".
    const QJsonObject emptySchema { { "type", "object" }, { "properties", QJsonObject() },
        { "additionalProperties", false } };
    EXPECT_EQ(info, emptySchema);

    const QJsonObject open = schemaOf("open_document");
    EXPECT_EQ(open.value("required").toArray(), QJsonArray { "path" });
    EXPECT_EQ(open.value("additionalProperties"), QJsonValue(false));
    EXPECT_EQ(propertyOf("open_document", "path"),
        (QJsonObject { { "type", "string" }, { "description", "The file." } }));

    // No "required" where every argument is optional.
    for (const char* tool : { "set_text", "get_text", "render_page", "undo", "find_change" })
        EXPECT_FALSE(schemaOf(tool).contains("required")) << tool;
    EXPECT_EQ(schemaOf("tables").value("required").toArray(), QJsonArray { "op" });
    EXPECT_EQ(schemaOf("batch").value("required").toArray(), QJsonArray { "operations" });
}

// A single type is published as a plain string and several as an array, in the order of the table:
// styles.style has string before integer, masters.master the reverse. QJsonArray compares in
// order, so swapping them fails.
TEST(InputSchema, TypesAndDescriptionsOfOneArgument)
{
    struct Case
    {
        const char* tool;
        const char* argument;
        QJsonValue type; // undefined: no "type"
        bool described;
    };
    const Case cases[] = {
        { "pages", "pages", QJsonValue::Undefined, true },
        { "arrange_objects", "objects", QJsonValue::Undefined, true },
        { "document_settings", "title", "string", false },
        { "place_image", "x", QJsonArray { "number", "string" }, false },
        { "new_document", "margins", QJsonArray { "number", "string", "object" }, true },
        { "styles", "style", QJsonArray { "string", "integer" }, true },
        { "masters", "master", QJsonArray { "integer", "string" }, true },
        { "package", "pdf", QJsonArray { "boolean", "string" }, true },
        { "guides", "color", QJsonArray { "string", "null" }, true },
        { "undo", "steps", "integer", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + "." + c.argument);
        const QJsonObject property = propertyOf(c.tool, c.argument);
        // Reading an absent key gives an undefined value, which is how the cases without a type
        // match. An empty string or null under "type" would not.
        EXPECT_EQ(property.value("type"), c.type);
        EXPECT_EQ(property.contains("description"), c.described);
    }
}

// Only key names are checked, not values, so a "fill" of null passes. An empty return means that
// every key is accepted.
TEST(UnknownKeyError, FirstUnacceptedKeyInSortedOrder)
{
    const QStringList accepted { "zeta", "fill", "stroke" };
    EXPECT_EQ(unknownKeyError({}, accepted, "x"), QString());
    EXPECT_EQ(unknownKeyError({ { "fill", QJsonValue::Null }, { "stroke", 3 } }, accepted, "x"), QString());
    // Whatever order the text gave, the object holds its keys sorted: "alpha" is named, not "omega".
    const QJsonObject twoUnknown = QJsonDocument::fromJson(R"({"omega": 1, "fill": 2, "alpha": 3})").object();
    // The object iterates as alpha, fill, omega, and the first key not accepted is reported alone.
    // The accepted keys, by contrast, keep the order in which they were passed, with zeta in
    // front.
    EXPECT_EQ(unknownKeyError(twoUnknown, accepted, "\"paint\""),
        "Unknown key \"alpha\" in \"paint\". Accepted keys: zeta, fill, stroke.");
    // Keys are case-sensitive: "Fill" is unknown although "fill" is accepted.
    EXPECT_EQ(unknownKeyError({ { "Fill", 1 } }, accepted, "x"),
        "Unknown key \"Fill\" in x. Accepted keys: zeta, fill, stroke.");
    // With no accepted keys the list in the message is simply empty, leaving only the closing full
    // stop.
    EXPECT_EQ(unknownKeyError({ { "a", 1 } }, {}, "x"), "Unknown key \"a\" in x. Accepted keys: .");
    // Placeholders in the key or the label are shown as they are.
    EXPECT_EQ(unknownKeyError({ { "%2", 1 } }, { "b" }, "%1"), "Unknown key \"%2\" in %1. Accepted keys: b.");
}
