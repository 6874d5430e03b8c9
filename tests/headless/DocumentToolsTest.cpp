// Documents made, opened, saved and closed through the lifecycle tools, one open at a time.

#include "HeadlessSessionFixture.h"

#include "model/format/DocumentFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace qv::headless;

namespace {

/// The "settings" object of a document_info answer.
QJsonObject settingsOf(const HeadlessSession::Result& result)
{
    // Gives an empty object when the answer has no settings, so later reads yield zero or false
    // instead of failing.
    return result.data.value("settings").toObject();
}

} // namespace

// The loop makes one document after another without "discard_changes", which works because a
// document just made has no unsaved changes.
TEST_F(HeadlessTest, NewDocumentsFromTheDefaultsAPresetOrASize)
{
    const Result plain = call("new_document");
    ASSERT_TRUE(plain.ok()) << plain.error.toStdString();
    EXPECT_EQ(plain.data.value("name").toString(), "Untitled-1");
    EXPECT_TRUE(plain.data.value("file").isNull());
    EXPECT_EQ(compactJson(settingsOf(plain).value("margins")), R"({"bottom":36,"left":36,"right":36,"top":36})");
    // The default page is A4: 210 mm and 297 mm in points, rounded to four decimals.
    EXPECT_EQ(settingsOf(plain).value("width").toDouble(), 595.2756);
    EXPECT_EQ(settingsOf(plain).value("height").toDouble(), 841.8898);
    EXPECT_TRUE(settingsOf(plain).value("facing_pages").toBool());
    EXPECT_EQ(settingsOf(plain).value("column_gutter").toDouble(), 12);
    EXPECT_EQ(plain.data.value("page_count").toInt(), 1);

    // "orientation" swaps the sides where needed: 300 x 200 as portrait becomes 200 x 300. Preset
    // names match in any letter case and with "-" for a blank. The business card's margin of
    // 8.5039 points is 3 mm (3 * 72 / 25.4), but with the digital intent it is 36.
    const struct
    {
        const char* args;
        double width;
        double height;
        // Compared with the left margin only, so the last row still expects 36 although it sets
        // the top to 10.
        double margin;
        bool facing;
    } sizes[] = {
        { R"({"width": 300, "height": 200})", 300, 200, 36, true },
        { R"({"width": 300, "height": "200pt", "orientation": "portrait"})", 200, 300, 36, true },
        { R"({"preset": "Business Card"})", 252, 144, 8.5039, false },
        { R"({"preset": "business-card", "intent": "digital"})", 252, 144, 36, false },
        { R"({"preset": "letter", "orientation": "Landscape", "margins": {"top": 10}})", 792, 612, 36, true },
    };
    for (const auto& c : sizes) {
        const Result made = call("new_document", c.args);
        ASSERT_TRUE(made.ok()) << made.error.toStdString();
        const QJsonObject settings = settingsOf(made);
        EXPECT_EQ(settings.value("width").toDouble(), c.width) << c.args;
        EXPECT_EQ(settings.value("height").toDouble(), c.height) << c.args;
        EXPECT_EQ(settings.value("margins").toObject().value("left").toDouble(), c.margin) << c.args;
        EXPECT_EQ(settings.value("facing_pages").toBool(), c.facing) << c.args;
    }
    // Sides that are not named keep the default of 36, as they do when document_settings changes
    // margins.
    EXPECT_EQ(settingsOf(call("new_document", R"({"margins": {"top": 10}})")).value("margins").toObject(),
        jsonObject(R"({"top": 10, "bottom": 36, "left": 36, "right": 36})"));
    EXPECT_EQ(session->coreSession().documents().size(), 1); // each replaced the one before
}

TEST_F(HeadlessTest, NewDocumentRefusalsKeepTheOpenDocument)
{
    openNew();
    // Kept to compare by address: a refused call must leave this very document open, not one that
    // merely looks like it.
    qv::services::OpenDocument* const open = session->current();
    // Rows with two faults fix the order of the checks: the preset and size conflict is reported
    // before the bad intent, and the page count before the title.
    const struct
    {
        const char* args;
        const char* error;
    } cases[] = {
        { R"({"preset": "a4", "width": 100, "intent": "paper"})",
            "Give either \"preset\" or both \"width\" and \"height\"." },
        { R"({"height": 100})", "Give either \"preset\" or both \"width\" and \"height\"." },
        { R"({"intent": "paper"})", "\"intent\" must be one of: print, digital." },
        { R"({"pages": 0})", "\"pages\" must be a whole number from 1 to 9999." },
        { R"({"pages": 10000})", "\"pages\" must be a whole number from 1 to 9999." },
        { R"({"margins": -1})", "Margins cannot be negative." },
        { R"({"width": 11, "height": 100})", "The page must be at least 12 pt wide and high." },
        { R"({"slug": {"left": "7in"}})", "Bleed and slug must be between 0 and 6 in." },
        { R"({"title": 5, "pages": 0})", "\"pages\" must be a whole number from 1 to 9999." },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(call("new_document", c.args).error, QString::fromUtf8(c.error)) << c.args;
        EXPECT_EQ(session->current(), open);
    }
}

TEST_F(HeadlessTest, TheUnsavedChangesGuard)
{
    // Without an open document a bad value of the flag is never read.
    ASSERT_TRUE(call("new_document", R"({"discard_changes": "yes"})").ok());
    // This makes the document count as changed, which is what the three refusals below depend on.
    ASSERT_TRUE(call("document_settings", R"({"title": "Changed"})").ok());
    const QString refusal = "The open document \"Untitled-1\" has unsaved changes. Save it with save_document, or "
                            "pass \"discard_changes\": true to drop them.";
    const QString saved = filePath("saved.qvlay");
    // Writes the file without going through the session, so the open document still counts as
    // unsaved. It also gives open_document a valid file, which leaves the guard as the reason for
    // the refusal.
    ASSERT_TRUE(qv::model::saveDocumentFile(*doc().data(), saved));
    EXPECT_EQ(call("new_document").error, refusal);
    EXPECT_EQ(call("open_document", QStringLiteral(R"({"path": "%1"})").arg(saved).toUtf8().constData()).error,
        refusal);
    EXPECT_EQ(call("close_document").error, refusal);
    // The flag has to be a JSON boolean; 1 is refused and not read as true.
    EXPECT_EQ(call("close_document", R"({"discard_changes": 1})").error, "\"discard_changes\" must be true or false.");
    // The title set through document_settings does not rename the document. A title given to
    // new_document does, after trimming, as the next call shows.
    EXPECT_EQ(session->current()->displayName(), "Untitled-1");

    ASSERT_TRUE(call("new_document", R"({"discard_changes": true, "title": "  Second  "})").ok());
    EXPECT_EQ(session->current()->displayName(), "Second");
    // No flag is needed here, because the document was only just made and has nothing to lose.
    EXPECT_EQ(compactJson(call("close_document").data), R"({"closed":"Second"})");
    // With nothing open, a tool that needs a document answers with an error telling which tools to
    // use first.
    EXPECT_EQ(call("document_info").error, "No document is open. Use new_document or open_document first.");
    EXPECT_TRUE(session->coreSession().documents().isEmpty());
}

TEST_F(HeadlessTest, FilesThatCannotBeOpenedLeaveTheOpenDocument)
{
    ASSERT_TRUE(call("new_document", R"({"title": "Kept"})").ok());
    const QString garbage = filePath("garbage.qvlay");
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is no document");
    // Closing writes out the buffered text, so the file really holds it when the tool reads it.
    file.close();
    const QString fifo = filePath("pipe.qvlay");
    // Opening a named pipe for reading normally waits for a writer, and none exists here. The call
    // has to refuse the pipe without waiting, or the test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    const QString missing = filePath("missing.qvlay");
    EXPECT_EQ(call("open_document", QStringLiteral(R"({"path": "%1"})").arg(missing).toUtf8().constData()).error,
        "There is no file at " + missing + ".");
    // Four kinds of path that exist but hold no document: a file with other content, a pipe, a
    // device that can be read without end, and a folder. Only the presence of an error is checked,
    // not its wording.
    for (const QString& path : { garbage, fifo, QStringLiteral("/dev/zero"), files.path() }) {
        const Result refused
            = call("open_document", QStringLiteral(R"({"path": "%1"})").arg(path).toUtf8().constData());
        EXPECT_FALSE(refused.ok()) << path.toStdString();
        EXPECT_FALSE(refused.error.isEmpty());
        EXPECT_EQ(session->current()->displayName(), "Kept") << path.toStdString();
        // A failed opening must not leave a second document behind in the session.
        EXPECT_EQ(session->coreSession().documents().size(), 1);
    }
}

TEST_F(HeadlessTest, OpeningDocumentsAndTemplates)
{
    ASSERT_TRUE(call("new_document", R"({"pages": 3})").ok());
    const QString document = filePath("book.qvlay");
    // The upper-case extension is on purpose: a template has to be recognised whatever its letter
    // case. Both files are written from the same snapshot, so the extension alone makes the
    // difference.
    const QString layout = filePath("layout.QVLAYT");
    ASSERT_TRUE(qv::model::saveDocumentFile(*doc().data(), document));
    ASSERT_TRUE(qv::model::saveDocumentFile(*doc().data(), layout));

    const Result opened
        = call("open_document", QStringLiteral(R"({"path": "%1"})").arg(document).toUtf8().constData());
    ASSERT_TRUE(opened.ok()) << opened.error.toStdString();
    // The name is that of the file without its extension.
    EXPECT_EQ(opened.data.value("name").toString(), "book");
    EXPECT_EQ(opened.data.value("file").toString(), document);
    EXPECT_EQ(opened.data.value("page_count").toInt(), 3);
    EXPECT_FALSE(opened.data.contains("notice"));
    EXPECT_FALSE(opened.data.contains("warnings"));
    // The same file again is read afresh, relative paths against the current folder.
    const QString relative = QDir::current().relativeFilePath(document);
    EXPECT_TRUE(call("open_document", QStringLiteral(R"({"path": "%1"})").arg(relative).toUtf8().constData()).ok());

    const Result untitled
        = call("open_document", QStringLiteral(R"({"path": "%1"})").arg(layout).toUtf8().constData());
    ASSERT_TRUE(untitled.ok()) << untitled.error.toStdString();
    // A template opens as a new untitled document without a file, so a later save cannot overwrite
    // the template by default.
    EXPECT_TRUE(untitled.data.value("file").isNull());
    EXPECT_TRUE(untitled.data.value("name").toString().startsWith("Untitled-"));
    EXPECT_EQ(session->coreSession().documents().size(), 1);
}

TEST_F(HeadlessTest, SavingAdoptsAFileCopiesAndTemplatesDoNot)
{
    ASSERT_TRUE(call("new_document").ok());
    EXPECT_EQ(call("save_document").error, "The document has no file yet: give \"path\" (a .qvlay file).");
    EXPECT_EQ(call("save_document", R"({"copy": true})").error, "\"copy\" needs \"path\": where the copy goes.");
    // Only the last extension counts, so "book.qvlay.bak" is refused too.
    for (const char* wrong : { "notes.txt", "page.png", "book.qvlay.bak" }) {
        const QString args = QStringLiteral(R"({"path": "%1"})").arg(filePath(QString::fromLatin1(wrong)));
        EXPECT_EQ(call("save_document", args.toUtf8().constData()).error,
            "\"path\" must be a .qvlay or .qvlayt file.")
            << wrong;
        // The extension is checked before any file is created.
        EXPECT_FALSE(QFileInfo::exists(filePath(QString::fromLatin1(wrong))));
    }

    // An upper-case extension is accepted and the path kept as given, with no second extension
    // added.
    const QString main = filePath("Main.QVLAY");
    const Result adopted
        = call("save_document", QStringLiteral(R"({"path": "%1"})").arg(main).toUtf8().constData());
    ASSERT_TRUE(adopted.ok()) << adopted.error.toStdString();
    EXPECT_EQ(adopted.data.value("path").toString(), main);
    EXPECT_EQ(adopted.data.value("bytes").toDouble(), QFileInfo(main).size());
    EXPECT_FALSE(adopted.data.value("modified").toBool());
    EXPECT_EQ(session->current()->filePath(), main);

    // Makes the document differ from its file. Otherwise "modified" would be false after the copy
    // anyway and would show nothing.
    ASSERT_TRUE(call("document_settings", R"({"title": "Changed"})").ok());
    const Result copied = call("save_document",
        QStringLiteral(R"({"path": "%1", "copy": true})").arg(filePath("copy")).toUtf8().constData());
    ASSERT_TRUE(copied.ok()) << copied.error.toStdString();
    // A path without an extension gets ".qvlay", and the answer gives the path actually written.
    EXPECT_EQ(copied.data.value("path").toString(), filePath("copy.qvlay"));
    EXPECT_GT(copied.data.value("bytes").toDouble(), 0);
    // Saving a copy does not count as saving the document, so the change is still unsaved.
    EXPECT_TRUE(copied.data.value("modified").toBool());

    // A template is written where asked and answered as written; the document stays on its file.
    const QString layout = filePath("layout.qvlayt");
    const Result templated
        = call("save_document", QStringLiteral(R"({"path": "%1"})").arg(layout).toUtf8().constData());
    ASSERT_TRUE(templated.ok()) << templated.error.toStdString();
    EXPECT_EQ(templated.data.value("path").toString(), layout);
    EXPECT_EQ(templated.data.value("bytes").toDouble(), QFileInfo(layout).size());
    EXPECT_EQ(session->current()->filePath(), main);

    // Saving without a path goes to the document's own file. That it is still the first one shows
    // that neither the copy nor the template took its place.
    const Result own = call("save_document");
    ASSERT_TRUE(own.ok());
    EXPECT_EQ(own.data.value("path").toString(), main);
    EXPECT_FALSE(own.data.value("modified").toBool());
}

// Each call must be refused before it writes. The file made first shows whether its content was
// touched, and the folder listing at the end whether anything was added.
TEST_F(HeadlessTest, APathHoldingANulOrALineBreakIsRefusedAndNothingIsWritten)
{
    ASSERT_TRUE(call("new_document").ok());
    const QString victim = filePath("victim.txt");
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kept");
    file.close();
    // System calls end a path at the first NUL. With ".qvlay" appended, the path passes a check of
    // its extension, while the system would see only "victim.txt" and write over it.
    const QString cut = victim + QChar(u'\0');
    const struct
    {
        const char* tool;
        // The arguments are built as objects and passed to the session directly, so the NUL and
        // the line break reach the tool as they are, without JSON text in between.
        QJsonObject args;
        const char* message;
    } cases[] = {
        { "save_document", { { "path", QString(cut + QStringLiteral(".qvlay")) } },
            "\"path\" must not hold a NUL character or a line break." },
        { "export_pdf", { { "path", QString(cut + QStringLiteral(".pdf")) } },
            "\"path\" must not hold a NUL character or a line break." },
        { "export_images", { { "folder", filePath("images\nfolder") } },
            "\"folder\" must not hold a NUL character or a line break." },
        // Inside an object spec the image source names its object.
        { "create_objects",
            { { "objects",
                QJsonObject { { "type", "graphic_frame" }, { "width", 10 }, { "height", 10 },
                    { "src", QString(cut + QStringLiteral(".png")) } } } },
            "object 1 (graphic_frame): \"src\" must not hold a NUL character or a line break." },
    };
    for (const auto& c : cases) {
        // Taken anew for each row, so a failure points at the tool that caused it.
        const DocumentState before(doc());
        EXPECT_EQ(session->call(QString::fromLatin1(c.tool), c.args).error, QString::fromUtf8(c.message))
            << c.tool;
        EXPECT_TRUE(before.unchangedIn(doc())) << c.tool;
    }
    // Rendering a page has its own entry point and result type, so the path check has to hold
    // there separately from the tools above.
    const qv::vocabulary::ToolSession::RenderResult render
        = session->renderPage({ { "output_path", QString(cut + QStringLiteral(".png")) } });
    EXPECT_EQ(render.error, "\"output_path\" must not hold a NUL character or a line break.");

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "kept");
    // A refused save must not leave the document attached to the path.
    EXPECT_TRUE(session->current()->filePath().isEmpty());
    // Comparing the whole listing also catches files under a shortened name and the folder that
    // export_images would have made.
    EXPECT_EQ(
        QDir(files.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList { "victim.txt" });
}

TEST_F(HeadlessTest, SavingIntoAFolderThatDoesNotExistMakesItFirst)
{
    ASSERT_TRUE(call("new_document").ok());
    // Neither "new" nor "folder" exists, so more than one level has to be made.
    const QString path = filePath("new/folder/book.qvlay");
    const Result saved = session->call("save_document", { { "path", path } });
    ASSERT_TRUE(saved.ok()) << saved.error.toStdString();
    EXPECT_EQ(saved.data.value("bytes").toDouble(), QFileInfo(path).size());
    // The document takes on the new file just as it does in a folder that already existed.
    EXPECT_EQ(session->current()->filePath(), path);
}
