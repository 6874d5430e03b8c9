// The footnotes tool: where a reference goes (an offset, the end, right after an occurrence), the
// listing with numbers counted per story and the text after the number and separator, deleting by
// story id, and the refusals, each leaving the document as it was.

#include "HeadlessSessionFixture.h"

#include "DocumentBuilder.h"

#include "model/story/Story.h"

using namespace qv::headless;
using qv::core::Id;

// Drives the "footnotes" call from JSON text against a live document and checks both the answer
// and the document behind it. The constructor opens a document and keeps the id of one frame's
// story, which the tests share as their starting text. Calls go through notes, which add wraps for
// insertions that must succeed; offsets reduces an answer to its reference positions. Because a
// change replaces the document's snapshot, the tests fetch doc().data() again after each call
// instead of holding on to it.
class FootnotesToolTest : public HeadlessTest
{
protected:
    FootnotesToolTest()
    {
        openNew();
        builder = std::make_unique<DocumentBuilder>(doc());
        // "one" stands at 0, 8 and 18 of these 21 characters; the occurrence tests count on there
        // being exactly three.
        story = storyOf(builder->addTextFrame("one two one three one", QRectF(0, 0, 300, 300)));
    }

    Id storyOf(Id frame) const { return doc().data()->object(frame)->story; }
    Result notes(const QString& args)
    {
        return session->call("footnotes", jsonObject(args.toUtf8().constData()));
    }
    /// An add into the fixture's story with more keys; its answer, which must succeed.
    QJsonObject add(const QString& more = QString())
    {
        // `more` is pasted straight after the story id, so it must be empty or begin with a comma:
        // `, "at": 0` gives {"op": "add", "story": N, "at": 0}.
        const QString args = QString(R"({"op": "add", "story": %1%2})").arg(story).arg(more);
        const Result result = notes(args);
        // An ASSERT would not compile in a function that returns a value, so after a failure the
        // test goes on with whatever data came back.
        EXPECT_TRUE(result.ok()) << args.toStdString() << ": " << result.error.toStdString();
        return result.data;
    }
    /// The offsets of the references in the listing.
    static QList<int> offsets(const QJsonObject& listing)
    {
        QList<int> list;
        for (const QJsonValue& note : listing.value("footnotes").toArray())
            list.append(note.toObject().value("at").toInt());
        return list;
    }

    // Members of this class are destroyed before the base destructor resets the session, so the
    // builder never outlives the document it was made for.
    std::unique_ptr<DocumentBuilder> builder;
    Id story = 0;
};

TEST_F(FootnotesToolTest, ReferencesGoAtAnOffsetTheEndOrAfterAnOccurrence)
{
    // Read before the add: a reference put at the end takes the offset that was the old length.
    const int length = doc().data()->story(story)->length();
    const int steps = int(doc().undoLabels().size());
    const QJsonObject atEnd = add(R"(, "text": "First note")");
    EXPECT_EQ(doc().undoLabels().size(), steps + 1);
    EXPECT_EQ(doc().undoText(), "Insert Footnote");
    EXPECT_EQ(offsets(atEnd), QList<int> { length });
    const QJsonObject first = atEnd.value("footnotes").toArray().at(0).toObject();
    EXPECT_EQ(first.value("text").toString(), "First note");
    EXPECT_EQ(first.value("number").toInt(), 1);
    EXPECT_EQ(atEnd.value("created").toInteger(), first.value("footnote").toInteger());
    EXPECT_EQ(atEnd.value("story").toInteger(), qint64(story));
    EXPECT_TRUE(atEnd.contains("overset_characters"));

    // The capital letter shows that the word is read without regard to case.
    add(R"(, "at": "End")");
    EXPECT_EQ(offsets(add(R"(, "at": 0)")).first(), 0);
    // "one" three times: right after the second, counted in the text as it now stands.
    const QString text = doc().data()->story(story)->plainText();
    // A reference takes one character, so with one at the start and two at the end the text has
    // "one" at 1, 9 and 19. The second is at 9 and the new reference lands at 9 + 3 = 12.
    const int second = int(text.indexOf("one", text.indexOf("one") + 1));
    const QJsonObject after = add(R"(, "after": "one", "occurrence": 2, "paragraphs": ["In", "two"])");
    EXPECT_TRUE(offsets(after).contains(second + 3));
    EXPECT_EQ(after.value("footnotes").toArray().size(), 4);
    const QJsonObject listed = notes(QString(R"({"op": "LIST", "story": %1})").arg(story)).data;
    // The listing follows the text: the reference at 0 comes first, this one second, the two at
    // the end last. Its two paragraphs are joined by a line break.
    EXPECT_EQ(listed.value("footnotes").toArray().at(1).toObject().value("text").toString(), "In\ntwo");
}

TEST_F(FootnotesToolTest, RefusalsChangeNothing)
{
    const int length = doc().data()->story(story)->length();
    // Left open on purpose: each case adds its last keys and the closing brace.
    const QString base = QString(R"({"op": "add", "story": %1, )").arg(story);
    // The bounds in the messages come from the text itself: the offset limit is the story's
    // length, and the occurrence limit is 3 because "one" occurs three times. The last case passes
    // an existing story id that belongs to no footnote.
    const struct
    {
        QString args;
        QString error;
    } cases[] = {
        { R"({"op": "move"})", "\"op\" must be one of: add, list, delete." },
        { base + R"("at": "5"})", QString("\"at\" is an offset from 0 to %1, or \"end\".").arg(length) },
        { base + QString(R"("at": %1})").arg(length + 1),
            QString("\"at\" is an offset from 0 to %1, or \"end\".").arg(length) },
        { base + R"("at": 1, "after": "one"})", "Give \"at\" or \"after\", not both." },
        { base + R"("after": "four{{tab}}"})", "\"four{{tab}}\" does not occur in the story." },
        { base + R"("after": "one", "occurrence": 4})",
            "\"occurrence\" must be a whole number from 1 to 3." },
        { base + R"("runs": 5})",
            "the footnote: \"runs\" is a list of { text , style , ...character keys }." },
        { R"({"op": "delete", "footnote": "12"})",
            "delete needs \"footnote\": the footnote's story id (footnotes op list)." },
        { QString(R"({"op": "delete", "footnote": %1})").arg(story),
            "delete needs \"footnote\": the footnote's story id (footnotes op list)." },
    };
    for (const auto& c : cases) {
        // Taken anew for each case, so a change is reported against the call that made it.
        const DocumentState before(doc());
        EXPECT_EQ(notes(c.args).error, c.error) << c.args.toStdString();
        EXPECT_TRUE(before.unchangedIn(doc())) << c.args.toStdString();
    }

    // A footnote cannot hold one of its own.
    const Id note = Id(add().value("created").toInteger());
    const DocumentState before(doc());
    EXPECT_EQ(notes(QString(R"({"op": "add", "story": %1})").arg(note)).error,
        "A footnote cannot hold a footnote.");
    EXPECT_TRUE(before.unchangedIn(doc()));
}

TEST_F(FootnotesToolTest, NumbersCountPerStoryAndDeleteTakesTheReference)
{
    const Id other = storyOf(builder->addTextFrame("Other", QRectF(0, 320, 300, 100)));
    add();
    // Placed before the reference already at the end, so this one becomes number 1 and the earlier
    // one number 2.
    const Id doomed = Id(add(R"(, "at": 0)").value("created").toInteger());
    const QJsonObject elsewhere = notes(QString(R"({"op": "add", "story": %1})").arg(other)).data;
    EXPECT_EQ(elsewhere.value("footnotes").toArray().at(0).toObject().value("number").toInt(), 1);
    // A story without notes must answer with an empty list; a missing key would read as undefined
    // and fail the comparison.
    EXPECT_EQ(notes(QString(R"({"op": "list", "story": %1})").arg(builder->addStory("Plain")))
                  .data.value("footnotes"),
        QJsonArray());

    const QString text = doc().data()->story(story)->plainText();
    const Result deleted = notes(QString(R"({"op": "delete", "footnote": %1})").arg(doomed));
    ASSERT_TRUE(deleted.ok()) << deleted.error.toStdString();
    EXPECT_EQ(doc().undoText(), "Delete Footnote");
    EXPECT_EQ(deleted.data.value("footnotes").toArray().size(), 1);
    EXPECT_EQ(deleted.data.value("footnotes").toArray().at(0).toObject().value("number").toInt(), 1);
    // The deleted reference was the character at offset 0, so dropping the first character gives
    // the expected text, with the other reference still in it.
    EXPECT_EQ(doc().data()->story(story)->plainText(), text.mid(1));
    EXPECT_FALSE(doc().data()->story(doomed));
}
