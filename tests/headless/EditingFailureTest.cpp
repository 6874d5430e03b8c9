// Every editing tool run into failures, early and late in its work, leaves no undo step and no
// change; on a read-only document each is refused before it runs. A tool that gets its body gets
// its rows here: the test fails for an editing tool without any.

#include "HeadlessSessionFixture.h"

#include "cli/vocabulary/ToolDefinitions.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"

#include <QImage>

using namespace qv::headless;

namespace {

/// What a tool's calls need in the fixture document besides its pages, made before each call.
using EditingSetup = void (*)(qv::model::Document& document, const QString& folder);

struct EditingCase
{
    const char* tool;
    const char* valid; ///< arguments of a call that succeeds on the fixture document
    QList<const char*> failing; ///< calls that fail, some after changing the document
    EditingSetup setup = nullptr; ///< "$DIR" in the arguments names the folder it may write to
};

/// Two rectangles on the first page, named "A" and "B".
void addTwoShapes(qv::model::Document& document, const QString&)
{
    const qv::core::Id page = document.data()->pages.front().id;
    for (const char* name : { "A", "B" }) {
        qv::model::PageObject shape
            = qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(10, 10, 50, 50));
        shape.name = QString::fromLatin1(name);
        document.addObject(shape, page, true);
    }
}

/// The shapes and an image file "a.png" in the folder.
void addShapesAndImage(qv::model::Document& document, const QString& folder)
{
    addTwoShapes(document, folder);
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    image.save(folder + QStringLiteral("/a.png"));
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
        { "batch", R"({"operations": [{"tool": "document_settings", "arguments": {"title": "A"}}]})",
            {
                R"({"operations": [{"tool": "document_settings", "arguments": {"title": "A"}},
                    {"tool": "document_settings", "arguments": {"footnotes": {"rule": {"color": "#00ff00"}}}},
                    {"tool": "document_settings", "arguments": {"columns": 0}}]})",
                R"({"operations": [{"tool": "document_settings", "arguments": {"title": "A"}},
                    {"tool": "undo"}]})",
            } },
        { "delete_objects", R"({"objects": ["A", "B"]})",
            { R"({"objects": ["A", "C"]})", R"({"objects": []})" }, addTwoShapes },
        { "arrange_objects", R"({"objects": ["A", "B"], "order": "back"})",
            {
                R"({"objects": ["A", "B"], "layer": 1, "order": "back", "align": "left", "group": 5})",
                R"({"objects": "A", "paste_into": "B", "hidden": true, "duplicate": {"count": 2}, "ungroup": true})",
                R"({"objects": "A", "paste_into": "A"})",
            },
            addTwoShapes },
        { "place_image", R"({"src": "$DIR/a.png"})",
            {
                R"({"src": "$DIR/none.png"})",
                R"({"src": "$DIR/a.png", "image": {"scale_x": 0}})",
                R"({"src": "$DIR/a.png", "object": "A", "fit": "centre"})",
                R"({"src": "$DIR/a.png", "object": "B", "embed": 1})",
            },
            addShapesAndImage },
    };
    return cases;
}

} // namespace

TEST_F(HeadlessTest, EveryEditingToolFailsWithoutATrace)
{
    QStringList covered;
    for (const EditingCase& c : editingCases()) {
        covered.append(QString::fromLatin1(c.tool));
        const auto prepared = [&](const char* args) {
            EXPECT_TRUE(call("new_document", R"({"discard_changes": true, "pages": 2})").ok());
            if (c.setup)
                c.setup(doc(), files.path());
            return QString::fromUtf8(args).replace(QStringLiteral("$DIR"), files.path());
        };
        for (const char* args : c.failing) {
            const QString given = prepared(args);
            const DocumentState before(doc());
            const Result failed
                = session->call(QString::fromLatin1(c.tool), jsonObject(given.toUtf8().constData()));
            EXPECT_FALSE(failed.ok()) << c.tool << " " << args;
            EXPECT_TRUE(failed.data.isEmpty()) << c.tool << " " << args;
            EXPECT_TRUE(before.unchangedIn(doc())) << c.tool << " " << args;
        }
        // The fixture call itself works, so that the failures above are the arguments' doing.
        const QString valid = prepared(c.valid);
        const Result worked
            = session->call(QString::fromLatin1(c.tool), jsonObject(valid.toUtf8().constData()));
        EXPECT_TRUE(worked.ok()) << c.tool << " " << worked.error.toStdString();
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
