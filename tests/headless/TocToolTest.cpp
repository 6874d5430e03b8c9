// The table_of_contents tool: definitions generated from paragraph styles and kept under their id,
// listed with their entries and whether they are out of date, updated, removed with their text
// left in place, and every refusal before anything is written.

#include "HeadlessSessionFixture.h"

#include "DocumentBuilder.h"

#include "model/story/Story.h"

using namespace qv::headless;
using qv::core::Id;

// Each test starts with one paragraph in each of the two heading styles, "Intro" and "Detail", and
// with two empty stories to generate into. A table over both styles therefore begins with two
// entries.
class TocToolTest : public HeadlessTest
{
protected:
    TocToolTest()
    {
        openNew();
        builder = std::make_unique<DocumentBuilder>(doc());
        // The styles come first because the frames below are styled with their ids.
        heading = addParagraphStyle("Heading");

        subheading = addParagraphStyle("Subheading");
        addStyledFrame("Intro", heading, QRectF(0, 0, 200, 40));

        addStyledFrame("Detail", subheading, QRectF(0, 50, 200, 40));
        tocStory = frameStory(QRectF(0, 100, 300, 200));
        otherStory = frameStory(QRectF(0, 320, 300, 200));
    }

    Id addParagraphStyle(const QString& name)
    {
        qv::model::ParagraphStyle style;
        style.name = name;
        return doc().addParagraphStyle(style);
    }
    /// A frame on the first page showing a new story of `text` in `style`.
    void addStyledFrame(const QString& text, Id style, const QRectF& rect)
    {
        // The frame and its story are created first. The style is then set on paragraph 0 through
        // a draft, so a text of several paragraphs would have only its first one styled.
        const Id story = frameStory(rect, text);
        builder->build([&](qv::model::Draft& draft) {
            draft.story(story)->setParaAttr(0, qv::model::makeParaAttr(style, {}));
        });
    }
    /// A story of `text` in a frame of its own.
    Id frameStory(const QRectF& rect, const QString& text = QString())
    {
        const Id frame = builder->addTextFrame(text, rect);
        return doc().data()->object(frame)->story;
    }
    QString textOf(Id story) const { return doc().data()->story(story)->plainText(); }
    // Returns the result unchecked, since many tests here expect an error.
    Result toc(const QString& args)
    {
        return session->call("table_of_contents", jsonObject(args.toUtf8().constData()));
    }
    /// A generate call of the two styles into `story`, named `name`.
    QString generateArgs(Id story, const char* name = "Contents") const
    {
        // Neither level gives a "level" number, so the tool numbers them by position, 1 and 2. The
        // name is inserted into the JSON as it is and must not contain quotes or backslashes.
        return QString(
            R"({"op": "generate", "story": %1, "name": "%2", "levels": [{"paragraph_style": "Heading"},
            {"paragraph_style": "Subheading"}]})")
            .arg(story)
            .arg(name);
    }

    std::unique_ptr<DocumentBuilder> builder;
    Id heading = 0;
    Id subheading = 0;
    Id tocStory = 0;
    Id otherStory = 0;
};

TEST_F(TocToolTest, GenerateKeepsTheIdOfTheStoryOrTheName)
{
    // The setup has already edited the document, so the test compares with the count at this point
    // and not with zero.
    const int steps = int(doc().undoLabels().size());
    const Result made = toc(generateArgs(tocStory));
    ASSERT_TRUE(made.ok()) << made.error.toStdString();
    EXPECT_EQ(doc().undoLabels().size(), steps + 1);
    EXPECT_EQ(doc().undoText(), "Table of Contents");
    const Id id = Id(made.data.value("toc").toInteger());
    EXPECT_TRUE(made.data.value("text").toString().startsWith("Contents\nIntro"));
    EXPECT_EQ(made.data.value("story").toInteger(), qint64(tocStory));
    EXPECT_TRUE(made.data.contains("fits"));
    const QJsonArray list = made.data.value("tables_of_contents").toArray();
    ASSERT_EQ(list.size(), 1);
    const QJsonObject entry = list.at(0).toObject();
    // Checks the defaults of keys that were left out: the level follows the position in the array,
    // the entry style is null and page numbers are on.
    EXPECT_EQ(entry.value("levels").toArray(),
        (QJsonArray { QJsonObject { { "paragraph_style", "Heading" }, { "level", 1 },
                          { "entry_style", QJsonValue() }, { "page_number", true } },
            QJsonObject { { "paragraph_style", "Subheading" }, { "level", 2 },
                { "entry_style", QJsonValue() }, { "page_number", true } } }));
    EXPECT_EQ(entry.value("entries").toInt(), 2);
    EXPECT_FALSE(entry.value("out_of_date").toBool());

    // The same story again, then the same name into another story: one definition throughout.
    EXPECT_EQ(toc(generateArgs(tocStory, "Other")).data.value("toc").toInteger(), qint64(id));
    const Result moved = toc(generateArgs(otherStory, "Other"));
    EXPECT_EQ(moved.data.value("toc").toInteger(), qint64(id));
    ASSERT_EQ(doc().data()->settings.tocs.size(), 1);
    EXPECT_EQ(doc().data()->settings.tocs.first().story, otherStory);
    // Moving the definition leaves the text generated earlier in the old story.
    EXPECT_TRUE(textOf(tocStory).contains("Intro"));
}

TEST_F(TocToolTest, RefusalsWriteNothing)
{
    // Level 10 is just past the upper limit. In the last row a null "toc" counts as an empty name,
    // hence the two spaces in the message, and not as a missing key, which would update every
    // table.
    const struct
    {
        QString args;
        QString error;
    } cases[] = {
        { R"({"op": "make"})", "\"op\" must be one of: generate, update, list, remove." },
        { QString(R"({"op": "generate", "story": %1})").arg(tocStory),
            "generate needs \"levels\": [{ paragraph_style , level }] - which paragraph styles become "
            "entries." },
        { QString(R"({"op": "generate", "story": %1, "levels": ["Heading"]})").arg(tocStory),
            "level 1 must be { paragraph_style , level , ... }." },
        { QString(R"({"op": "generate", "story": %1, "levels": [{"paragraph_style": "none"}]})")
                .arg(tocStory),
            "level 1: \"paragraph_style\" names a paragraph style." },
        { QString(
              R"({"op": "generate", "story": %1, "levels": [{"paragraph_style": "Heading", "level": 10}]})")
                .arg(tocStory),
            "\"level\" must be a whole number from 1 to 9." },
        { QString(R"({"op": "generate", "story": %1, "levels": [{"paragraph_style": "Heading", "size": 1}]})")
                .arg(tocStory),
            "Unknown key \"size\" in level 1. Accepted keys: paragraph_style, level, entry_style, "
            "page_number, "
            "separator, page_number_character_style." },
        { R"({"op": "remove", "toc": "Missing"})",
            "There is no table of contents Missing (table_of_contents op list)." },
        { R"({"op": "update", "toc": null})", "There is no table of contents  (table_of_contents op list)." },
    };
    for (const auto& c : cases) {
        const DocumentState before(doc());
        EXPECT_EQ(toc(c.args).error, c.error) << c.args.toStdString();
        EXPECT_TRUE(before.unchangedIn(doc())) << c.args.toStdString();
    }

    // A table has to exist before the document is locked, so that update and remove have something
    // to refuse.
    ASSERT_TRUE(toc(generateArgs(tocStory)).ok());
    doc().setReadOnly(true);
    const DocumentState before(doc());
    for (const char* args : { R"({"op": "update"})", R"({"op": "remove", "toc": "Contents"})" })
        EXPECT_EQ(toc(args).error, "This document is read-only.") << args;
    EXPECT_EQ(toc(generateArgs(otherStory)).error, "This document is read-only.");
    EXPECT_TRUE(before.unchangedIn(doc()));
    // Listing only reads, so it still works on a read-only document.
    EXPECT_EQ(toc(R"({"op": "list"})").data.value("tables_of_contents").toArray().size(), 1);
}

TEST_F(TocToolTest, OutOfDateUntilUpdatedAndRemoveKeepsTheText)
{
    // The two frames with words use the heading styles, so collecting "[Basic Paragraph]" finds
    // nothing. This gives a definition without entries.
    const QString noEntries = QString(R"({"op": "generate", "story": %1, "name": "Figures",
        "levels": [{"paragraph_style": "[Basic Paragraph]", "page_number": false}]})")
                                  .arg(otherStory);
    const Result empty = toc(noEntries);
    ASSERT_TRUE(empty.ok()) << empty.error.toStdString();
    // The title is written even without entries, and it is "Contents" although the definition is
    // named "Figures", so it is not taken from the name.
    EXPECT_EQ(textOf(otherStory), "Contents");
    ASSERT_TRUE(toc(generateArgs(tocStory)).ok());

    // A new heading after generating makes the second definition stale: it holds two entries where
    // the document now has three.
    addStyledFrame("Later", heading, QRectF(220, 0, 150, 40));
    QJsonArray list = toc(R"({"op": "list"})").data.value("tables_of_contents").toArray();
    ASSERT_EQ(list.size(), 2);
    // Definitions are listed in the order they were made, "Figures" at 0 and "Contents" at 1.
    EXPECT_EQ(list.at(0).toObject().value("entries").toInt(), 0);
    EXPECT_TRUE(list.at(1).toObject().value("out_of_date").toBool());

    // Without "toc" every definition is updated, which is why the count is 2.
    const Result updated = toc(R"({"op": "update"})");
    EXPECT_EQ(updated.data.value("updated").toInt(), 2) << updated.error.toStdString();
    list = updated.data.value("tables_of_contents").toArray();
    EXPECT_FALSE(list.at(1).toObject().value("out_of_date").toBool());
    EXPECT_EQ(list.at(1).toObject().value("entries").toInt(), 3);

    // Read after the update, so that the comparison shows remove deleting the definition and
    // leaving its three entries behind as ordinary text.
    const QString text = textOf(tocStory);
    const Result removed = toc(R"({"op": "remove", "toc": "Contents"})");
    ASSERT_TRUE(removed.ok()) << removed.error.toStdString();
    EXPECT_EQ(removed.data.value("tables_of_contents").toArray().size(), 1);
    EXPECT_EQ(textOf(tocStory), text);
    EXPECT_EQ(doc().undoText(), "Delete Table of Contents");
}

TEST_F(TocToolTest, InABatchTheBatchOwnsTheStep)
{
    const QString generate = generateArgs(tocStory);
    // The table is generated first and the invalid column count then makes the batch fail. The
    // finished first operation has to be taken back as well, or the comparison below would find
    // the new definition.
    const QString batch = QString(R"({"operations": [{"tool": "table_of_contents", "arguments": %1},
        {"tool": "document_settings", "arguments": {"columns": 0}}]})")
                              .arg(generate);
    const DocumentState before(doc());
    EXPECT_FALSE(session->call("batch", jsonObject(batch.toUtf8().constData())).ok());
    EXPECT_TRUE(before.unchangedIn(doc()));

    const QString kept
        = QString(R"({"operations": [{"tool": "table_of_contents", "arguments": %1}]})").arg(generate);
    const int steps = int(doc().undoLabels().size());
    ASSERT_TRUE(session->call("batch", jsonObject(kept.toUtf8().constData())).ok());
    // The tool adds no step of its own inside a batch. The count rises by one for the batch as a
    // whole, not once more for the table.
    EXPECT_EQ(doc().undoLabels().size(), steps + 1);
    EXPECT_EQ(doc().data()->settings.tocs.size(), 1);
}
