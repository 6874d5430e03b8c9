// Every editing tool run into failures, early and late in its work, leaves no undo step and no
// change; on a read-only document each is refused before it runs. A tool that gets its body gets
// its rows here: the test fails for an editing tool without any.

#include "HeadlessSessionFixture.h"

#include "DocumentBuilder.h"
#include "vocabulary/ToolDefinitions.h"

using namespace qv::headless;
using namespace qv::vocabulary;

namespace {

// Replays a table of tool calls against a small document and checks that failure leaves it as it
// was. Both tests walk the same table. The first gives each failing call a fresh document, runs
// the case's setup, takes a snapshot and compares it after the call; the case's valid call then
// runs on the document the last failing call left. It ends by looking up the implemented editing
// tools among the names it has covered. The second test marks one document read-only and sends it
// the valid calls, expecting a refusal with an exact text.
struct EditingCase
{
    // Passed to the session as the call's name and compared as it stands with the names of the
    // implemented tools, so the spelling must match exactly.
    const char* tool;
    // The read-only test sends this call too, but without running the setup, so there the refusal
    // has to come before names such as "Box" or "A" are looked up.
    const char* valid; ///< arguments of a call that succeeds on the fixture document
    // Needs at least one entry: the document is opened and the setup run inside the loop over this
    // list, so with an empty list the valid call would land on the document of the case before.
    QList<const char*> failing; ///< calls that fail, some after changing the document
    // Runs before the snapshot is taken, so the objects it makes and its own undo step belong to
    // the state a failed call must preserve. Null means that the fixture document is enough.
    const char* setup = nullptr; ///< a create_objects call that makes what the calls work on
    /// The refusal on a read-only document; null for the one of the session's edit.
    const char* readOnlyError = nullptr;
};

/// Two rectangles named "A" and "B" for the object tools.
constexpr char kTwoShapes[] = R"({"objects": [{"type": "rectangle", "width": 50, "height": 50, "name": "A"},
    {"type": "rectangle", "width": 50, "height": 50, "name": "B"}]})";
/// A PNG of the source tree, which place_image only ever reads; a macro, so that the calls' texts
/// are joined with it at compile time.
#define EDITING_FIXTURE_IMAGE QV_SOURCE_DIR "/fuzz/image_probe/corpus/rgb.png"

// The table is built on the first call and then shared by both tests through the reference. Its
// entries hold bare pointers, which stay valid because they point at string literals.
const QList<EditingCase>& editingCases()
{
    // Texts with a color such as "cmyk(1,2,3,4)" use the raw string delimiter j, because the
    // characters )" inside them would end a plain R"( literal early. Members left off at the end
    // of a row take their null defaults; a row that gives its own read-only error must write the
    // null setup before it, as table_of_contents does.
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
            nullptr },
        { "footnotes", R"({"op": "add", "object": "Body", "text": "A note"})",
            {
                R"({"op": "add", "object": "Body", "runs": 5})",
                R"({"op": "add", "object": "Body", "at": 99})",
                R"({"op": "delete", "footnote": "1"})",
            },
            nullptr },
        { "table_of_contents",
            R"({"op": "generate", "object": "Body", "levels": [{"paragraph_style": "[Basic Paragraph]"}]})",
            {
                R"({"op": "generate", "object": "Body", "levels": [{"paragraph_style": "none"}]})",
                R"({"op": "generate", "object": "Body", "levels": []})",
                R"({"op": "update", "toc": "Missing"})",
            },
            nullptr, "This document is read-only." },
        { "batch", R"({"operations": [{"tool": "document_settings", "arguments": {"title": "A"}}]})",
            {
                R"({"operations": [{"tool": "document_settings", "arguments": {"title": "A"}},
                    {"tool": "document_settings", "arguments": {"footnotes": {"rule": {"color": "#00ff00"}}}},
                    {"tool": "document_settings", "arguments": {"columns": 0}}]})",
                R"({"operations": [{"tool": "document_settings", "arguments": {"title": "A"}},
                    {"tool": "undo"}]})",
            } },
        { "pages", R"({"op": "add"})",
            {
                R"({"op": "add", "count": 0})",
                R"({"op": "move", "pages": [1, 2], "before": 2})",
                R"({"op": "resize", "pages": 1, "width": 15553, "height": 100})",
                R"({"op": "margins", "pages": 2, "margins": -1})",
                R"({"op": "section", "pages": [1, 2], "section": {"style": "roman"}})",
            } },
        { "masters", R"({"op": "create"})",
            {
                R"({"op": "create", "based_on": "Z"})",
                R"({"op": "modify", "master": "A", "based_on": "A"})",
                R"({"op": "delete", "master": "A", "replacement": "A"})",
                R"({"op": "override", "page": 1, "objects": [999999]})",
            } },
        { "layers", R"({"op": "add"})",
            {
                R"({"op": "add", "name": "Late", "color": "#zz0000"})",
                R"({"op": "modify", "layer": "Layer 1", "name": "Late", "index": "top"})",
                R"({"op": "delete", "layers": ["Layer 1"]})",
            } },
        { "guides", R"({"op": "add", "position": 10})",
            {
                R"({"op": "add", "positions": [10, 20, "far"]})",
                R"({"op": "add", "positions": [10], "layer": "None such"})",
                R"({"op": "delete", "guides": [1e9]})",
            } },
        { "set_text", R"({"object": "Body", "text": "New"})",
            {
                R"({"object": "Body", "paragraphs": ["One", {"text": "Two", "style": "none such"}]})",
                R"({"object": "Body", "runs": ["a", {"text": "b", "color": "#ff0000"}, {"text": "c", "size": 0}]})",
            } },
        { "insert_text", R"({"object": "Body", "after": "Fixture", "text": " new"})",
            {
                R"({"object": "Body", "at": "start", "paragraphs": ["One", {"runs": [{"text": 1}]}]})",
                R"({"object": "Body", "after": "text", "occurrence": 2, "text": "x"})",
            } },
        { "format_text", R"({"object": "Body", "find": "t", "occurrence": "all", "char": {"size": 20}})",
            {
                R"({"object": "Body", "char": {"color": "#00ff00"}, "para": {"left_indent": "x"}})",
                R"({"object": "Body", "char": {"size": 9}, "list_to_text": "yes"})",
            } },
        { "links", R"({"op": "update_all"})",
            {
                R"({"op": "embed", "object": 9999})",
                R"({"op": "relink_folder", "folder": "/no/such/folder"})",
            } },
        { "swatches", R"j({"op": "create", "color": "cmyk(1,2,3,4)"})j",
            {
                // The first stop's literal adds a swatch before the second stop is refused.
                R"j({"op": "create", "gradient": {"stops": [{"color": "cmyk(5,6,7,8)"}, {"color": "black", "midpoint": 10}]}})j",
                R"j({"op": "delete", "swatch": "[Paper]", "replacement": "cmyk(9,9,9,9)"})j",
                R"({"op": "move", "swatch": "[Black]", "index": 0})",
            } },
        { "import_text", R"({"path": ")" QV_SOURCE_DIR R"(/tests/io/textimport/fixtures/english.utf8.txt", "page": 2,
              "x": 10, "y": 10, "width": 200, "height": 100})",
            {
                // The new frame is made before "at" is refused.
                R"({"path": ")" QV_SOURCE_DIR R"(/tests/io/textimport/fixtures/english.utf8.txt", "x": 10, "y": 10,
                    "width": 200, "height": 100, "at": 3})",
                R"({"path": ")" QV_SOURCE_DIR R"(/tests/io/textimport/fixtures/english.utf8.txt", "story": 999})",
            } },
        { "styles", R"({"op": "create", "kind": "character", "name": "Loud"})",
            {
                R"j({"op": "create", "kind": "paragraph", "name": "P", "props": {"color": "cmyk(3,3,3,3)", "space_before": "wide"}})j",
                R"({"op": "modify", "kind": "paragraph", "style": "[Basic Paragraph]", "name": 5, "props": {"size": 20}})",
                R"({"op": "delete", "kind": "paragraph", "style": "[Basic Paragraph]"})",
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
        { "delete_objects", R"({"objects": ["A", "B"]})",
            { R"({"objects": ["A", "C"]})", R"({"objects": []})" }, kTwoShapes },
        { "arrange_objects", R"({"objects": ["A", "B"], "order": "back"})",
            {
                R"({"objects": ["A", "B"], "layer": 1, "order": "back", "align": "left", "group": 5})",
                R"({"objects": "A", "paste_into": "B", "hidden": true, "duplicate": {"count": 2}, "ungroup": true})",
                R"({"objects": "A", "paste_into": "A"})",
            },
            kTwoShapes },
        { "place_image", R"({"src": ")" EDITING_FIXTURE_IMAGE R"("})",
            {
                R"({"src": ")" EDITING_FIXTURE_IMAGE R"(.gone"})",
                R"({"src": ")" EDITING_FIXTURE_IMAGE R"(", "image": {"scale_x": 0}})",
                R"({"src": ")" EDITING_FIXTURE_IMAGE R"(", "object": "A", "fit": "centre"})",
                R"({"src": ")" EDITING_FIXTURE_IMAGE R"(", "object": "B", "embed": 1})",
            },
            kTwoShapes },
    };
    return cases;
}

} // namespace

/// The document every failing call starts from: two pages, the first holding a text frame named
/// "Body" with the text "Fixture text.".
class EditingFailureTest : public HeadlessTest
{
protected:
    // The ASSERT here leaves only this helper when it fails, not the test that called it; the test
    // goes on with whatever document is open then.
    void openFixtureDocument()
    {
        // The calls that follow count on both pages: moving pages [1, 2] or setting margins on
        // page 2 is meant to fail for its other arguments, not for a page that does not exist.
        // Unsaved changes are discarded because this runs again and again over documents that have
        // just been edited.
        ASSERT_TRUE(call("new_document", R"({"discard_changes": true, "pages": 2})").ok());
        // Made after new_document, so that it is given the new document and not the one just
        // replaced.
        DocumentBuilder builder(doc());
        const qv::core::Id frame
            = builder.addTextFrame(QStringLiteral("Fixture text."), QRectF(0, 0, 200, 200));
        // The name is what the text calls use to find the frame, as in "object": "Body"; the id
        // from addTextFrame is only needed here, to reach the frame in the draft.
        builder.build([&](qv::model::Draft& draft) { draft.object(frame)->name = QStringLiteral("Body"); });
    }
};

TEST_F(EditingFailureTest, EveryEditingToolFailsWithoutATrace)
{
    // Gathers the tool names of the table for the check at the end, which finds editing tools that
    // have no row.
    QStringList covered;
    for (const EditingCase& c : editingCases()) {
        covered.append(QString::fromLatin1(c.tool));
        for (const char* args : c.failing) {
            // A new document for each failing call keeps the calls independent. It also keeps the
            // setup's names unique: the four failing place_image calls each start with exactly one
            // "A" and one "B".
            openFixtureDocument();
            // A failed setup ends the whole test. Without its objects the calls would still fail,
            // for example because "A" is missing, and would seem to pass for the wrong reason.
            if (c.setup) {
                ASSERT_TRUE(call("create_objects", c.setup).ok()) << c.tool;
            }
            // Taken after the setup, so the comparison covers the tool call alone.
            const DocumentState before(doc());
            // Some of these calls get far before they fail. In the first failing batch, one
            // operation sets the title and the next brings in a new color before the third is
            // refused for zero columns; the earlier work must be gone as well.
            const Result failed = call(QString::fromLatin1(c.tool), args);
            // EXPECT lets the loop go on after a mismatch, so one run reports all the calls that
            // misbehave, each with its tool and arguments.
            EXPECT_FALSE(failed.ok()) << c.tool << " " << args;
            // A failed call answers with its error only; data left from the part that had
            // succeeded would tell the caller of changes that no longer exist.
            EXPECT_TRUE(failed.data.isEmpty()) << c.tool << " " << args;
            EXPECT_TRUE(before.unchangedIn(doc())) << c.tool << " " << args;
        }
        // The fixture call itself works, so that the failures above are the arguments' doing.
        const Result valid = call(QString::fromLatin1(c.tool), c.valid);
        // This call uses the document and the setup objects of the last failing call, so
        // modify_objects still finds its "Box" here. It can only succeed if that failure left them
        // in place.
        EXPECT_TRUE(valid.ok()) << c.tool << ": " << valid.error.toStdString();
    }
    // Checks the table from the other side: the loop above proves the rows it has, this one that
    // none is lacking. Tools the session does not list as implemented are not asked for.
    for (const QString& tool : HeadlessSession::implementedTools()) {
        // The definition is used without a null check, so a name in the implemented list must also
        // have a definition in the vocabulary.
        if (findToolDefinition(tool)->editing) {
            EXPECT_TRUE(covered.contains(tool)) << tool.toStdString() << " has no failing calls in this test";
        }
    }
}

// One document serves all the cases here, since none of the calls may change it, and the setups
// are left out because they would be edits themselves.
TEST_F(EditingFailureTest, EveryEditingToolRefusesAReadOnlyDocument)
{
    openFixtureDocument();
    // Set only after the fixture is built, as building it edits the document.
    doc().setReadOnly(true);
    const DocumentState before(doc());
    for (const EditingCase& c : editingCases()) {
        // The whole message is compared, so a call that fails for another reason, such as an
        // object it cannot find, does not count as a refusal.
        EXPECT_EQ(call(QString::fromLatin1(c.tool), c.valid).error,
            c.readOnlyError ? c.readOnlyError
                            : "This document was written by a newer version of Sellevon and is read-only.")
            << c.tool;
        // The snapshot is the one from before the loop, so a change that slips through also fails
        // the cases after it; the first tool reported is the one to look at.
        EXPECT_TRUE(before.unchangedIn(doc())) << c.tool;
    }
    // Reading still answers.
    EXPECT_TRUE(call("document_info").ok());
    // The same tool was refused above when it came with a title. Without arguments it only reads,
    // so the refusal depends on what the call asks for and not on the tool alone.
    EXPECT_TRUE(call("document_settings").ok());
}
