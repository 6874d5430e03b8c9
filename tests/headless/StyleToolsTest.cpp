// The styles tool: ops and kinds read loosely, names clashing per kind, null removing a property
// only in modify, delete with its replacement, redefine and move with their refusals, and loading
// styles from another document file (only regular files).

#include "DocumentBuilder.h"
#include "HeadlessSessionFixture.h"

#include "model/format/DocumentEnvelope.h"
#include "model/snapshot/DocumentData.h"
#include "text/fonts/FontRegistry.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

using namespace qv::headless;
using qv::core::Id;

// Sends JSON text to the styles tool and checks both its answer and what the document holds
// afterwards. The constructor opens a new document for each test, and the calls within a test
// build on each other, so a style made early is the clash, parent or target of a later call. Calls
// that should work go through `done`, and calls that should fail go through `refusal`, which also
// proves that the document stayed as it was. For imports, `writeSource` saves a second, separate
// document to the test's folder.
class StyleToolsTest : public HeadlessTest
{
protected:
    StyleToolsTest() { openNew(); }

    // A failed call is reported with its arguments and error, but the test goes on with whatever
    // data came back, so one broken call can bring further failures after it.
    QJsonObject done(const QString& args)
    {
        const Result result = callText(QStringLiteral("styles"), args);
        EXPECT_TRUE(result.ok()) << args.toStdString() << ": " << result.error.toStdString();
        return result.data;
    }
    // Records the document's state before the call and compares it afterwards. It returns the
    // error text without asking whether the call failed, so each caller has to check the message.
    QString refusal(const QString& args)
    {
        const DocumentState before(doc());
        const Result result = callText(QStringLiteral("styles"), args);
        EXPECT_TRUE(before.unchangedIn(doc())) << args.toStdString();
        return result.error;
    }
    /// Writes a document with the given character and paragraph style names; its path.
    QString writeSource(const QStringList& characterStyles, const QStringList& paragraphStyles)
    {
        // A document of its own rather than `doc()`, so its styles reach the session only through
        // the import.
        qv::model::Document source;
        DocumentBuilder builder(source);
        for (const QString& name : characterStyles)
            builder.addCharacterStyle(name);
        for (const QString& name : paragraphStyles)
            builder.addParagraphStyle(name);
        // The name is fixed, so a second call in the same test would overwrite the first file.
        const QString path = filePath(QStringLiteral("source.qvlay"));
        const qv::model::DocumentBytes bytes = qv::model::writeDocument(*source.data(), files.path());
        QFile file(path);
        EXPECT_TRUE(bytes.ok && file.open(QIODevice::WriteOnly));
        // The file is closed when `file` goes out of scope on return, which writes out its buffer
        // before the caller imports the path.
        file.write(bytes.bytes);
        return path;
    }
};

TEST_F(StyleToolsTest, ReadsOpsAndKindsLooselyAndListsInPanelOrder)
{
    // Op and kind are read without regard to case, and the answers use the lower-case word:
    // "PARAGRAPH" below comes back as "paragraph".
    const QJsonObject basic = done(R"({"op": "Get", "kind": "Paragraph", "style": "[Basic Paragraph]"})");
    EXPECT_EQ(basic.value("id").toInt(), 5);
    EXPECT_TRUE(basic.value("based_on").isNull());
    EXPECT_TRUE(basic.contains("next_style"));
    const QJsonObject list = done(R"({"op": "list", "kind": "PARAGRAPH"})");
    EXPECT_EQ(list.value("kind").toString(), "paragraph");
    EXPECT_EQ(list.value("styles").toArray().at(0).toObject().value("name").toString(), "[Basic Paragraph]");

    EXPECT_EQ(refusal(R"({"op": "list"})"), R"(styles needs "kind": paragraph, character or object.)");
    // Both values are wrong here, and the message is about the op, so the op is checked before the
    // kind.
    EXPECT_EQ(refusal(R"({"op": "rename", "kind": "plain"})"),
        R"("op" must be one of: list, get, create, modify, delete, redefine, move, import.)");
    EXPECT_EQ(refusal(R"({"op": "get", "kind": "plain"})"), R"("kind" must be one of: paragraph, character, object.)");
    EXPECT_EQ(refusal(R"({"op": "get", "kind": "paragraph"})"), R"(styles op get needs "style": its name.)");
    // The number 0 stands for no style when a reference is read, so get answers that it wants an
    // existing style instead of listing the names it could have meant.
    EXPECT_EQ(refusal(R"({"op": "get", "kind": "paragraph", "style": 0})"), R"("style" names an existing style.)");
}

TEST_F(StyleToolsTest, CreateAndModifyWithNamesAndNulls)
{
    // The number of undo labels before the call. Creating a style together with its props must add
    // exactly one.
    const std::size_t steps = doc().undoLabels().size();
    // The spaces around the name are trimmed, so the first row of the table below, which asks for
    // "Loud", is a clash.
    const QJsonObject loud = done(R"({"op": "create", "kind": "character", "name": " Loud ", "props": {"size": 18}})");
    EXPECT_EQ(loud.value("name").toString(), "Loud");
    EXPECT_EQ(loud.value("props").toObject(), (QJsonObject { { "size", 18 } }));
    EXPECT_EQ(doc().undoLabels().size(), steps + 1);
    EXPECT_EQ(doc().undoText(), "Styles");

    // A null `message` asks only for some error text, not for exact wording. The table also fixes
    // a few rules: a name of spaces or a number counts as missing, `next_style` is refused for
    // characters even when null, and `props` must be an object even for delete, which is checked
    // before the built-in style is considered.
    const struct
    {
        const char* args;
        const char* message;
    } cases[] = {
        { R"({"op": "create", "kind": "character", "name": "Loud"})",
            R"(There already is a character style named "Loud" (use op modify).)" },
        { R"({"op": "create", "kind": "character", "name": "   "})", R"(create needs "name".)" },
        { R"({"op": "create", "kind": "character", "name": 7})", R"(create needs "name".)" },
        { R"({"op": "create", "kind": "character", "name": "X", "next_style": null})",
            R"("next_style" belongs to paragraph styles.)" },
        { R"({"op": "create", "kind": "paragraph", "name": "X", "props": {"size": null}})",
            R"("size" must have a value (null removes an override only in format_text and when modifying a style).)" },
        { R"({"op": "create", "kind": "object", "name": "X", "props": {"opacity": null}})",
            R"("opacity" must have a value (null removes a key only when modifying a style).)" },
        { R"({"op": "create", "kind": "character", "name": "X", "props": {"alignment": "left"}})", nullptr },
        { R"({"op": "delete", "kind": "paragraph", "style": "[Basic Paragraph]", "props": 3})",
            R"("props" must be an object.)" },
        { R"({"op": "modify", "kind": "character", "style": "Loud", "based_on": "Quiet"})", nullptr },
    };
    for (const auto& c : cases) {
        const QString message = refusal(QString::fromUtf8(c.args));
        if (c.message)
            EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.args;
        else
            EXPECT_FALSE(message.isEmpty()) << c.args;
    }
    // The same call as the row without a message above. Only the part of the text that says whose
    // props are allowed is fixed here.
    EXPECT_TRUE(refusal(R"({"op": "create", "kind": "character", "name": "X", "props": {"alignment": "left"}})")
                    .contains("the props of a character style"));

    // "Loud" is already a character style. Names have to be unique within a kind only, so this
    // paragraph style may share it.
    const QJsonObject paragraph = done(R"({"op": "create", "kind": "paragraph", "name": "Loud", "based_on": "[Basic Paragraph]",
        "next_style": "[Basic Paragraph]", "props": {"size": 14, "space_before": 6}})");
    EXPECT_EQ(paragraph.value("based_on").toString(), "[Basic Paragraph]") << "the name is free for another kind";
    EXPECT_EQ(paragraph.value("props").toObject(), (QJsonObject { { "size", 14 }, { "space_before", 6 } }));

    // Null takes one key out and leaves the others: size 14 and space_before 6 become space_before
    // 6 alone.
    const QJsonObject trimmed
        = done(R"({"op": "modify", "kind": "paragraph", "style": "Loud", "name": " ", "props": {"size": null}})");
    EXPECT_EQ(trimmed.value("name").toString(), "Loud") << "a blank name keeps the name";
    EXPECT_EQ(trimmed.value("props").toObject(), (QJsonObject { { "space_before", 6 } }));
    EXPECT_EQ(done(R"({"op": "modify", "kind": "paragraph", "style": "Loud", "name": "Body"})").value("name").toString(), "Body");
    // Renaming obeys the same clash rule as creating: the new name must be free among the
    // paragraph styles.
    EXPECT_FALSE(refusal(R"({"op": "modify", "kind": "paragraph", "style": "Body", "name": "[Basic Paragraph]"})").isEmpty());

    // Object styles have props of their own, so removal by null is tried for them separately. The
    // create row above showed the same null refused.
    done(R"({"op": "create", "kind": "object", "name": "Faded", "props": {"opacity": 40}})");
    const QJsonObject unfaded = done(R"({"op": "modify", "kind": "object", "style": "Faded", "props": {"opacity": null}})");
    EXPECT_FALSE(unfaded.value("props").toObject().contains("opacity"));
}

TEST_F(StyleToolsTest, DeleteRedefineAndMove)
{
    DocumentBuilder builder(doc());
    // Five characters, so the text positions run from 0 to 5. The range in the "at" refusal below
    // depends on this length.
    const Id frame = builder.addTextFrame(QStringLiteral("Hello"));
    const Id story = doc().data()->object(frame)->story;
    const Id body = done(R"({"op": "create", "kind": "paragraph", "name": "Body"})").value("id").toInt();
    // The paragraph has to use Body before Body is deleted, since the end of the test checks which
    // style its users fall back to.
    ASSERT_TRUE(doc().applyParagraphStyle(story, 0, 1, body, qv::model::ClearOverrides::none));
    // Size 30 is set directly on all five characters. Body itself has no size yet, so a 30 in its
    // props after redefine can only come from this text.
    qv::model::CharProps large;
    large.size = 30;
    ASSERT_TRUE(doc().applyCharProps(story, 0, 5, large));

    EXPECT_EQ(refusal(R"({"op": "redefine", "kind": "paragraph", "style": "Body"})"),
        QStringLiteral("redefine takes the formatting at a text position: %1")
            .arg(R"(Name the text with exactly one of: "story" (a story id), "object" (a text frame), or "table" with "row" and "column" (a table cell).)"));
    // 6 is one past the last allowed position. 5, the end of the text, is still in range.
    EXPECT_EQ(refusal(QStringLiteral(R"({"op": "redefine", "kind": "paragraph", "style": "Body", "story": %1, "at": 6})").arg(story)),
        R"("at" must be a whole number from 0 to 5.)");
    EXPECT_EQ(refusal(R"({"op": "redefine", "kind": "object", "style": "[Basic Text Frame]"})"),
        R"(redefine of an object style needs "object": the object whose look the style takes.)");
    // The text may be named by its frame instead of its story id. Position 2 lies inside the
    // characters set to size 30.
    const QJsonObject redefined
        = done(QStringLiteral(R"({"op": "redefine", "kind": "paragraph", "style": "Body", "object": %1, "at": 2})").arg(frame));
    EXPECT_EQ(redefined.value("props").toObject().value("size").toDouble(), 30) << "the look at the position";
    EXPECT_EQ(doc().undoText(), "Redefine Style");

    // Head is created after Body and so stands behind it. Without a second style, moving Body to
    // the end would change nothing.
    done(R"({"op": "create", "kind": "paragraph", "name": "Head"})");
    const QJsonObject moved = done(R"({"op": "move", "kind": "paragraph", "style": "Body", "before": null})");
    EXPECT_EQ(moved.value("order").toArray().last().toString(), "Body");
    // Only JSON null means the end of the list; the word "none" is not taken for it.
    EXPECT_EQ(refusal(R"({"op": "move", "kind": "paragraph", "style": "Body", "before": "none"})"),
        R"("before" names an existing style, or is null for the end.)");

    // No replacement is given, so the answer has just the one key and the paragraph falls back to
    // the built-in style, id 5.
    const QJsonObject deleted = done(R"({"op": "delete", "kind": "paragraph", "style": "Body"})");
    EXPECT_EQ(deleted, (QJsonObject { { "deleted", "Body" } }));
    EXPECT_EQ(doc().data()->story(story)->paraAttr(0)->style, Id(5)) << "its users take [Basic Paragraph]";
    // Body had been moved behind Head and is now gone, which leaves Head last in the list.
    const Id head = doc().data()->paragraphStyles.last().id;
    // Deleting by id answers with that number, where deleting by name answered with the name.
    EXPECT_EQ(done(QStringLiteral(R"({"op": "delete", "kind": "paragraph", "style": %1})").arg(head)).value("deleted").toInt(),
        int(head)) << "the argument comes back as given";
}

TEST_F(StyleToolsTest, ImportsStylesByNameFromRegularFilesOnly)
{
    // Gives the document a style with the same name as one in the source, so that import has a
    // duplicate to pass over.
    done(R"({"op": "create", "kind": "character", "name": "Emphasis"})");
    const QString source = writeSource({ "Emphasis", "Strong" }, { "Caption" });

    // With a kind, import takes only styles of that kind. The source has two character styles, one
    // name is already here, so one is added and Caption stays out.
    const QJsonObject characters = done(QStringLiteral(R"({"op": "import", "kind": "character", "path": "%1"})").arg(source));
    EXPECT_EQ(characters.value("added").toInt(), 1) << "Emphasis exists by name";
    EXPECT_TRUE(characters.value("character_styles").toArray().contains("Strong"));
    EXPECT_FALSE(characters.value("paragraph_styles").toArray().contains("Caption"));
    EXPECT_EQ(doc().undoText(), "Load Styles");
    // Without a kind, the styles of every kind are loaded. Emphasis and Strong are both here by
    // now, so the count is 1 again.
    const QJsonObject all = done(QStringLiteral(R"({"op": "import", "path": "%1"})").arg(source));
    EXPECT_EQ(all.value("added").toInt(), 1) << "only Caption is new";
    EXPECT_EQ(all.value("swatches_added").toInt(), 0);

    const QString notes = filePath("notes.qvlay");
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"some\": \"json\"}");
    // Closed before the import, so that the tool finds the full content on disk. It is valid JSON
    // with the right extension, so the refusal rests on what the file says, and the message names
    // the file without its folder.
    file.close();
    EXPECT_TRUE(refusal(QStringLiteral(R"({"op": "import", "path": "%1"})").arg(notes)).startsWith("notes.qvlay is not a Sellevon document: "));

    // Opening a FIFO for reading normally blocks until something opens it for writing. Nothing
    // here does, so an import that opened it would hang the test.
    const QString fifo = filePath("pipe.qvlay");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A pipe, a device and a missing file get the same message, which repeats the full path as it
    // was given.
    for (const QString& path : { fifo, QStringLiteral("/dev/zero"), filePath("missing.qvlay") })
        EXPECT_EQ(refusal(QStringLiteral(R"({"op": "import", "path": "%1"})").arg(path)),
            QStringLiteral("import needs \"path\": a .qvlay document that can be read (%1).").arg(QDir::toNativeSeparators(path)));
    // The number 1 does not count as true. The path "x" names no document either, so the answer
    // also shows that the flag is checked before the file.
    EXPECT_EQ(refusal(R"({"op": "import", "path": "x", "overwrite": 1})"), R"("overwrite" must be true or false.)");
}

TEST_F(StyleToolsTest, BuiltInStylesRefuseANewNameOrParent)
{
    // Body must exist, or the first call below would be refused for an unknown parent instead of
    // for changing a built-in style.
    done(R"({"op": "create", "kind": "paragraph", "name": "Body"})");
    // The document keeps these as they are, so the call must not answer as if it had changed them.
    for (const char* args : {
             R"({"op": "modify", "kind": "paragraph", "style": "[Basic Paragraph]", "based_on": "Body"})",
             R"({"op": "modify", "kind": "paragraph", "style": "[Basic Paragraph]", "name": "Plain"})",
             R"({"op": "modify", "kind": "object", "style": "[Basic Text Frame]", "name": "Frame"})",
         })
        EXPECT_TRUE(refusal(QString::fromUtf8(args)).endsWith("keeps its name and is based on no other style."))
            << args;
    // Its formatting changes as asked, and naming what it already has is no change of name.
    const QJsonObject basic = done(
        R"({"op": "modify", "kind": "paragraph", "style": "[Basic Paragraph]", "name": "[Basic Paragraph]", "based_on": null, "props": {"size": 11}})");
    // A new document's base style names the installed match of the preferred family (no Arial here).
    EXPECT_EQ(basic.value("props").toObject(),
        (QJsonObject { { "font_family", qv::text::FontRegistry::instance().systemMatch(QStringLiteral("Arial")) },
            { "size", 11 } }));
}
