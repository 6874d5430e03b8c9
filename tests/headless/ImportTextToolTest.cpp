// The import_text tool: targets and modes, a new frame that stays for an empty file and goes with a
// failed step, encodings by code-page name, and the Word documents the committed fixtures hold
// (headings, footnotes, the picture warning); files that are not regular are refused before reading.

#include "DocumentBuilder.h"
#include "HeadlessSessionFixture.h"
#include "TestPaths.h"

#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

using namespace qv::headless;
using qv::core::Id;

namespace {

// Paths start at the source tree, so the committed fixture is read in place. The name goes through
// Latin-1, which is enough while fixture names stay plain ASCII.
QString textFixture(const char* name)
{
    return qv::test::sourcePath(QStringLiteral("tests/io/textimport/fixtures/") + QLatin1String(name));
}

QString wordFixture(const char* name)
{
    return qv::test::sourcePath(QStringLiteral("tests/io/docx/fixtures/") + QLatin1String(name));
}

} // namespace

// Each test starts with one text frame whose story holds "Body text" and one plain file ready to
// import. Tests go through imported() for calls that must work and refusal() for calls that must
// leave no trace, then read the story back with storyText().
class ImportTextToolTest : public HeadlessTest
{
protected:
    // The order matters: openNew() supplies the document the builder writes to, and the story id
    // is read from the frame just made. "Body text" has 9 characters, the upper limit the refusal
    // of "at": 99 quotes. The file "one\ntwo\n" imports as 7 characters, 3 + 1 + 3, because its
    // last line end opens no further paragraph.
    ImportTextToolTest()
    {
        openNew();
        DocumentBuilder builder(doc());
        frame = builder.addTextFrame(QStringLiteral("Body text"), QRectF(20, 20, 300, 400));
        story = doc().data()->object(frame)->story;
        plain = writeText("plain.txt", "one\ntwo\n");
    }

    // The QFile closes when it goes out of scope, so the bytes are on disk before the caller uses
    // the path. EXPECT is used because ASSERT returns without a value and so cannot stand in a
    // function that returns one.
    QString writeText(const char* name, const QByteArray& bytes)
    {
        QFile file(filePath(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // A failed call is recorded with its arguments, but the data is still returned and the test
    // goes on, so later checks on that data may fail as a consequence.
    QJsonObject imported(const QString& args)
    {
        const Result result = callText(QStringLiteral("import_text"), args);
        EXPECT_TRUE(result.ok()) << args.toStdString() << ": " << result.error.toStdString();
        return result.data;
    }
    // The state is captured before the call and compared after it, so a partly applied import
    // fails here even when the message is right. The caller has to compare the returned message;
    // this method does not check it.
    QString refusal(const QString& args)
    {
        const DocumentState before(doc());
        const Result result = callText(QStringLiteral("import_text"), args);
        EXPECT_TRUE(before.unchangedIn(doc())) << args.toStdString();
        return result.error;
    }
    QString storyText() const { return doc().data()->story(story)->plainText(); }

    Id frame = qv::core::kNoId;
    Id story = qv::core::kNoId;
    QString plain;
};

TEST_F(ImportTextToolTest, TargetsAndModesRefusedInTheirOrder)
{
    const QString target = R"(import_text needs a target: "object" / "story", or page / x / y / width / height for a new text frame.)";
    // Several cases fix the order of the checks. The wrong "smart_quotes" is reported although its
    // file does not exist, so options are checked before the file. Page, x and y without a size
    // name no target, while width and height alone do, which is why the last case gets as far as
    // the "at" check.
    const struct
    {
        QString args;
        QString message;
    } cases[] = {
        { QStringLiteral(R"({"path": "%1"})").arg(plain), target },
        { QStringLiteral(R"({"path": "%1", "page": 1, "x": 10, "y": 10})").arg(plain), target },
        { QStringLiteral(R"({"path": "%1", "story": %2, "width": 100})").arg(plain).arg(story),
            R"(Give a target ("story" or "object") or the place of a new frame (page / x / y / width / height), not both.)" },
        { QStringLiteral(R"({"path": "%1", "story": %2, "mode": "insert"})").arg(plain).arg(story),
            R"(mode insert needs "at": the offset.)" },
        { QStringLiteral(R"({"path": "%1", "story": %2, "at": 0})").arg(plain).arg(story), R"("at" goes with mode insert.)" },
        { QStringLiteral(R"({"path": "%1", "story": %2, "mode": "insert", "at": 99})").arg(plain).arg(story),
            R"("at" must be a whole number from 0 to 9.)" },
        { QStringLiteral(R"({"path": "%1", "story": 999})").arg(plain), "There is no story 999 (document_info lists the stories)." },
        { QStringLiteral(R"({"path": "%1", "mode": "overwrite"})").arg(plain), R"("mode" must be one of: replace, append, insert.)" },
        { QStringLiteral(R"({"path": "%1/missing.txt", "smart_quotes": "yes"})").arg(files.path()),
            R"("smart_quotes" must be true or false.)" },
        // The frame the call made goes with the failed step.
        { QStringLiteral(R"({"path": "%1", "width": 100, "height": 100, "at": 3})").arg(plain), R"("at" goes with mode insert.)" },
    };
    // The cases share one document. As each refusal leaves the story at 9 characters, the range 0
    // to 9 in the expected message holds wherever that case stands in the list.
    for (const auto& c : cases)
        EXPECT_EQ(refusal(c.args), c.message) << c.args.toStdString();

    // With append the call goes through although "at" is 99, far past the 9 characters, and the
    // text still lands at the end.
    const QJsonObject appended
        = imported(QStringLiteral(R"({"path": "%1", "story": %2, "mode": "append", "at": 99})").arg(plain).arg(story));
    EXPECT_EQ(storyText(), QStringLiteral("Body text\u2029one\u2029two")) << "appended text starts a paragraph";
    // Only the file's own text counts: 3 + 1 + 3 = 7. The paragraph break put between "Body text"
    // and "one" is not included, though the story grows by 8.
    EXPECT_EQ(appended.value("imported_characters").toInt(), 7);
    EXPECT_EQ(appended.value("story").toInteger(), qint64(story));
    EXPECT_EQ(appended.value("file").toString(), QDir::toNativeSeparators(plain));
    EXPECT_EQ(doc().undoText(), "Import Text");

    // The mode is accepted with a capital letter, and the story is reached through its frame.
    // Offset 4 lies right after "Body"; insert adds no break there, so the first line joins the
    // word before it.
    imported(QStringLiteral(R"({"path": "%1", "object": %2, "mode": "Insert", "at": 4})").arg(plain).arg(frame));
    EXPECT_TRUE(storyText().startsWith(QStringLiteral("Bodyone\u2029two"))) << storyText().toStdString();
    // Without "mode" the import replaces the whole story, so what the two calls before it added is
    // gone.
    const QJsonObject replaced = imported(QStringLiteral(R"({"path": "%1", "story": %2})").arg(plain).arg(story));
    EXPECT_EQ(storyText(), QStringLiteral("one\u2029two"));
    EXPECT_EQ(replaced.value("imported_characters").toInt(), 7);
    EXPECT_TRUE(replaced.value("fits").toBool());
}

TEST_F(ImportTextToolTest, AnEmptyFileKeepsTheNewFrameAndAnEmptyStoryTakesNoBreak)
{
    const QString empty = writeText("empty.txt", "");
    // The position mixes both ways of writing a length: "1in" and the plain number 72 are the same
    // distance in points.
    const QJsonObject made
        = imported(QStringLiteral(R"({"path": "%1", "page": 1, "x": "1in", "y": 72, "width": 200, "height": 100})").arg(empty));
    EXPECT_EQ(made.value("imported_characters").toInt(), 0);
    const Id created = Id(made.value("created_frame").toInteger());
    // This has to be an ASSERT, since the next line dereferences the object.
    ASSERT_NE(doc().data()->object(created), nullptr);
    const Id fresh = doc().data()->object(created)->story;
    EXPECT_EQ(doc().data()->story(fresh)->length(), 0);

    imported(QStringLiteral(R"({"path": "%1", "story": %2, "mode": "append"})").arg(plain).arg(fresh));
    EXPECT_EQ(doc().data()->story(fresh)->plainText(), QStringLiteral("one\u2029two")) << "no break before the first text";
}

TEST_F(ImportTextToolTest, OnlyRegularFilesAreRead)
{
    // Opening a pipe that has no writer blocks, and /dev/zero never ends, so a tool that read
    // before checking the file type would hang this test instead of failing it. The third path is
    // a folder.
    const QString fifo = filePath("pipe.txt");
    // Without the pipe the refusal would read just the same, "There is no file at", and the case
    // would pass without testing anything.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : { fifo, QStringLiteral("/dev/zero"), files.path() })
        EXPECT_EQ(refusal(QStringLiteral(R"({"path": "%1", "story": %2})").arg(path).arg(story)),
            QStringLiteral("There is no file at %1.").arg(QDir::toNativeSeparators(path)));
    // This one is a regular file, so it gets past the check above and is refused on its content.
    // Only the start of the message is compared; the reason after the colon is left open.
    const QString doc97 = writeText("old.doc", QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(600, '\0'));
    EXPECT_TRUE(refusal(QStringLiteral(R"({"path": "%1", "story": %2})").arg(doc97).arg(story)).startsWith("old.doc cannot be imported: "));
}

TEST_F(ImportTextToolTest, CodePagesByName)
{
    // The expected text comes from the UTF-8 copy of the same fixture. Trimming drops the final
    // line end, and the other line ends become U+2029, the paragraph separator plainText()
    // returns.
    QFile original(textFixture("russian.utf8.txt"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QString expected = QString::fromUtf8(original.readAll()).trimmed().replace(u'\n', QChar(0x2029));
    // The spellings differ in case, prefix and separator. Every round replaces the story, so the
    // comparison covers the whole text and not an addition to the round before.
    for (const char* name : { "CP1251", "Windows-1251", "windows_1251" }) {
        imported(QStringLiteral(R"({"path": "%1", "story": %2, "encoding": "%3"})")
                     .arg(textFixture("russian.cp1251.txt"))
                     .arg(story)
                     .arg(QLatin1String(name)));
        EXPECT_EQ(storyText(), expected) << name;
    }
}

TEST_F(ImportTextToolTest, WordDocumentsBringHeadingsFootnotesAndThePictureWarning)
{
    for (const char* fixture : { "pandoc-sample.docx", "libreoffice-sample.docx" }) {
        const QJsonObject word
            = imported(QStringLiteral(R"({"path": "%1", "story": %2})").arg(wordFixture(fixture)).arg(story));
        EXPECT_TRUE(word.value("paragraph_styles_used").toArray().contains("Heading 1")) << fixture;
        EXPECT_FALSE(word.value("footnotes").toArray().isEmpty()) << fixture;
        EXPECT_TRUE(word.value("warnings").toArray().contains("Pictures, drawings and text boxes were not imported.")) << fixture;
        // The two numbers agree only because the import replaces the story; after an append the
        // story would be longer than the imported part.
        EXPECT_EQ(word.value("imported_characters").toInt(), doc().data()->story(story)->length());
    }
    // Switching footnotes off removes the key from the answer altogether instead of leaving an
    // empty list.
    const QJsonObject noNotes = imported(
        QStringLiteral(R"({"path": "%1", "story": %2, "footnotes": false})").arg(wordFixture("pandoc-sample.docx")).arg(story));
    EXPECT_FALSE(noNotes.contains("footnotes"));
    EXPECT_FALSE(noNotes.value("tables").toArray().isEmpty()) << "the sample's table";

    // Appended headings follow the body style already there.
    const Id body = doc().addParagraphStyle([] {
        qv::model::ParagraphStyle style;
        style.name = QStringLiteral("Body");
        return style;
    }());
    const Id textFrame = DocumentBuilder(doc()).addTextFrame(QStringLiteral("Text"), QRectF(0, 0, 200, 200));
    const Id target = doc().data()->object(textFrame)->story;
    // The range of one character is enough to style the only paragraph, "Text", so the story has a
    // known style before the headings arrive.
    ASSERT_TRUE(doc().applyParagraphStyle(target, 0, 1, body, qv::model::ClearOverrides::none));
    const QJsonObject markdown = imported(
        QStringLiteral(R"({"path": "%1", "story": %2, "mode": "append"})").arg(textFixture("pandoc-sample.md")).arg(target));
    const QJsonArray used = markdown.value("paragraph_styles_used").toArray();
    // Two entries are needed: "Body" from the text already there and at least one style from the
    // Markdown file. The check also guards the at(0) that follows.
    ASSERT_GE(used.size(), 2);
    EXPECT_EQ(used.at(0).toString(), "Body");
}
