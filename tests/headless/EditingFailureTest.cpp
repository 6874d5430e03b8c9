// Every editing tool run into failures, early and late in its work, leaves no undo step and no
// change; on a read-only document each is refused before it runs. A tool that gets its body gets
// its rows here: the test fails for an editing tool without any.

#include "HeadlessSessionFixture.h"

#include "cli/vocabulary/ToolDefinitions.h"

using namespace qv::headless;

namespace {

struct EditingCase
{
    const char* tool;
    const char* valid; ///< arguments of a call that succeeds on the fixture document
    QList<const char*> failing; ///< calls that fail, some after changing the document
    const char* setup = nullptr; ///< a create_objects call that makes what the calls work on
};

const QList<EditingCase>& editingCases()
{
    static const QList<EditingCase> cases {
        { "document_settings", R"({"title": "Changed"})",
            {
                R"({"title": "x", "columns": 0})",
                R"({"title": "x", "footnotes": {"rule": {"color": "#ff0000"}}, "intent": "web"})",
                R"j({"footnotes": {"rule": {"color": "cmyk(1,2,3,4)"}, "paragraph_style": "none such"}})j",
                R"({"width": 11})",
            } },
        { "batch", R"({"operations": [{"tool": "document_settings", "arguments": {"title": "A"}}]})",
            {
                R"({"operations": [{"tool": "document_settings", "arguments": {"title": "A"}},
                    {"tool": "document_settings", "arguments": {"footnotes": {"rule": {"color": "#00ff00"}}}},
                    {"tool": "document_settings", "arguments": {"columns": 0}}]})",
                R"({"operations": [{"tool": "document_settings", "arguments": {"title": "A"}},
                    {"tool": "undo"}]})",
            } },
        { "create_objects", R"({"objects": {"type": "rectangle", "width": 10, "height": 10}})",
            {
                R"j({"objects": [{"type": "rectangle", "width": 10, "height": 10, "fill": "cmyk(1,2,3,4)"},
                    {"type": "text_frame", "width": 10, "height": 10, "name": "T", "locked": "no"}]})j",
                R"({"objects": [{"type": "rectangle", "width": 10, "height": 10, "name": "R"},
                    {"type": "group", "members": ["R", "nothing"]}]})",
            } },
        { "modify_objects", R"({"objects": {"object": "Box", "x": 5}})",
            {
                R"j({"objects": [{"object": "Box", "x": 40, "rotation": 20, "fill": "rgb(1,2,3)"},
                    {"object": "Box", "stroke_weight": 900}]})j",
                R"({"objects": {"object": "Box", "name": "Renamed", "width": -1}})",
            },
            R"({"objects": {"type": "rectangle", "width": 10, "height": 10, "name": "Box"}})" },
    };
    return cases;
}

} // namespace

TEST_F(HeadlessTest, EveryEditingToolFailsWithoutATrace)
{
    QStringList covered;
    for (const EditingCase& c : editingCases()) {
        covered.append(QString::fromLatin1(c.tool));
        for (const char* args : c.failing) {
            ASSERT_TRUE(call("new_document", R"({"discard_changes": true, "pages": 2})").ok());
            if (c.setup) {
                ASSERT_TRUE(call("create_objects", c.setup).ok()) << c.tool;
            }
            const DocumentState before(doc());
            const Result failed = call(QString::fromLatin1(c.tool), args);
            EXPECT_FALSE(failed.ok()) << c.tool << " " << args;
            EXPECT_TRUE(failed.data.isEmpty()) << c.tool << " " << args;
            EXPECT_TRUE(before.unchangedIn(doc())) << c.tool << " " << args;
        }
        // The fixture call itself works, so that the failures above are the arguments' doing.
        const Result valid = call(QString::fromLatin1(c.tool), c.valid);
        EXPECT_TRUE(valid.ok()) << c.tool << ": " << valid.error.toStdString();
    }
    for (const QString& tool : HeadlessSession::implementedTools()) {
        if (findToolDefinition(tool)->editing) {
            EXPECT_TRUE(covered.contains(tool)) << tool.toStdString() << " has no failing calls in this test";
        }
    }
}

TEST_F(HeadlessTest, EveryEditingToolRefusesAReadOnlyDocument)
{
    openNew();
    doc().setReadOnly(true);
    const DocumentState before(doc());
    for (const EditingCase& c : editingCases()) {
        EXPECT_EQ(call(QString::fromLatin1(c.tool), c.valid).error,
            "This document was written by a newer version of Sellevon and is read-only.")
            << c.tool;
        EXPECT_TRUE(before.unchangedIn(doc())) << c.tool;
    }
    // Reading still answers.
    EXPECT_TRUE(call("document_info").ok());
    EXPECT_TRUE(call("document_settings").ok());
}
