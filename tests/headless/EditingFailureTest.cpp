// Every editing tool run into failures, early and late in its work, leaves no undo step and no
// change; on a read-only document each is refused before it runs. A tool that gets its body gets
// its rows here: the test fails for an editing tool without any.

#include "HeadlessSessionFixture.h"

#include "DocumentBuilder.h"

#include "cli/vocabulary/ToolDefinitions.h"

using namespace qv::headless;

namespace {

struct EditingCase
{
    const char* tool;
    const char* valid; ///< arguments of a call that succeeds on the fixture document
    QList<const char*> failing; ///< calls that fail, some after changing the document
    /// Adds what the calls work on to the fresh document; null when they need nothing.
    void (*prepare)(qv::model::Document&) = nullptr;
    /// The refusal on a read-only document; null for the one of the session's edit.
    const char* readOnlyError = nullptr;
};

/// A text frame named "Body" showing "Body text", for the tools that work on a story.
void addEditingBodyFrame(qv::model::Document& document)
{
    const qv::core::Id frame = DocumentBuilder(document).addTextFrame("Body text", QRectF(0, 0, 300, 300));
    document.renameObject(frame, "Body");
}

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
        { "find_change", R"({"find": "x", "change_to": "y"})",
            { R"({"find": "(", "mode": "grep", "change_to": "y"})", R"({"change_to": "y"})" } },
        { "tables", R"({"op": "create", "object": "Body", "cells": [["a"]]})",
            {
                R"({"op": "create", "object": "Body", "columns": 3, "column_widths": [10, 20]})",
                R"({"op": "create", "object": "Body", "cells": [["a"], "b"]})",
                R"({"op": "create", "object": "Body", "rows": 2000, "columns": 200})",
                R"({"op": "from_text", "object": "Body", "separator": 1})",
            },
            addEditingBodyFrame },
        { "footnotes", R"({"op": "add", "object": "Body", "text": "A note"})",
            {
                R"({"op": "add", "object": "Body", "runs": 5})",
                R"({"op": "add", "object": "Body", "at": 99})",
                R"({"op": "delete", "footnote": "1"})",
            },
            addEditingBodyFrame },
        { "table_of_contents",
            R"({"op": "generate", "object": "Body", "levels": [{"paragraph_style": "[Basic Paragraph]"}]})",
            {
                R"({"op": "generate", "object": "Body", "levels": [{"paragraph_style": "none"}]})",
                R"({"op": "generate", "object": "Body", "levels": []})",
                R"({"op": "update", "toc": "Missing"})",
            },
            addEditingBodyFrame, "This document is read-only." },
        { "batch", R"({"operations": [{"tool": "document_settings", "arguments": {"title": "A"}}]})",
            {
                R"({"operations": [{"tool": "document_settings", "arguments": {"title": "A"}},
                    {"tool": "document_settings", "arguments": {"footnotes": {"rule": {"color": "#00ff00"}}}},
                    {"tool": "document_settings", "arguments": {"columns": 0}}]})",
                R"({"operations": [{"tool": "document_settings", "arguments": {"title": "A"}},
                    {"tool": "undo"}]})",
            } },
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
            if (c.prepare)
                c.prepare(doc());
            const DocumentState before(doc());
            const Result failed = call(QString::fromLatin1(c.tool), args);
            EXPECT_FALSE(failed.ok()) << c.tool << " " << args;
            EXPECT_TRUE(failed.data.isEmpty()) << c.tool << " " << args;
            EXPECT_TRUE(before.unchangedIn(doc())) << c.tool << " " << args;
        }
        // The fixture call itself works, so that the failures above are the arguments' doing.
        EXPECT_TRUE(call(QString::fromLatin1(c.tool), c.valid).ok()) << c.tool;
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
    addEditingBodyFrame(doc());
    doc().setReadOnly(true);
    const DocumentState before(doc());
    for (const EditingCase& c : editingCases()) {
        EXPECT_EQ(call(QString::fromLatin1(c.tool), c.valid).error,
            c.readOnlyError ? c.readOnlyError
                            : "This document was written by a newer version of Sellevon and is read-only.")
            << c.tool;
        EXPECT_TRUE(before.unchangedIn(doc())) << c.tool;
    }
    // Reading still answers.
    EXPECT_TRUE(call("document_info").ok());
    EXPECT_TRUE(call("document_settings").ok());
}
