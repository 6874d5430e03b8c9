// The find_change tool: argument order and refusals, the match list with pages and overset,
// patterns and their groups, one undo step per change, story scope against footnotes, and hostile
// patterns that end with the service's message.

#include "HeadlessSessionFixture.h"

#include "DocumentBuilder.h"

#include "model/document/Selection.h"
#include "model/story/Story.h"

using namespace qv::headless;
using qv::core::Id;

// Drives find_change through the session on stories the tests place themselves, and compares the
// replies and the text left in the document. The constructor opens a new document and gives it to
// the builder; frameStory adds text and returns the story's id, find sends the JSON arguments, and
// textOf reads the story back. A call without a change text lists matches, while one with it
// replaces them and reports a count.
class FindChangeToolTest : public HeadlessTest
{
protected:
    FindChangeToolTest()
    {
        openNew();
        // Must follow openNew, which provides the document the builder works on.
        builder = std::make_unique<DocumentBuilder>(doc());
    }

    /// A story in a text frame on the first page of the size given.
    Id frameStory(const QString& text, const QRectF& rect = QRectF(0, 0, 300, 300))
    {
        const Id frame = builder->addTextFrame(text, rect);
        // The builder returns the id of the frame, but matches are reported by story, so the
        // story's id is looked up through the frame.
        return doc().data()->object(frame)->story;
    }
    // Fetches the document's data anew on each call, so it shows the text after the latest change.
    QString textOf(Id story) const { return doc().data()->story(story)->plainText(); }
    Result find(const QString& args)
    {
        // The temporary UTF-8 bytes live until the end of this full expression, so the pointer
        // stays valid while jsonObject parses them.
        return session->call("find_change", jsonObject(args.toUtf8().constData()));
    }

    std::unique_ptr<DocumentBuilder> builder;
};

TEST_F(FindChangeToolTest, RefusalsComeInReadingOrder)
{
    frameStory("alpha");
    const QString needs = "find_change needs \"find\" (text) and / or \"find_format\".";
    const struct
    {
        const char* args;
        // Left empty for the pattern that does not compile: then only the start of the message is
        // checked and the rest is left open.
        QString error;
    } cases[] = {
        { "{}", needs },
        { R"({"find": "", "find_format": {}})", needs },
        { R"({"find": 5})", "\"find\" must be text." },
        { R"({"find": "a", "mode": "regex", "limit": 0})", "\"mode\" must be one of: text, grep." },
        { R"({"find": "a", "limit": 0})", "\"limit\" must be a whole number from 1 to 10000." },
        { R"({"find": "a", "limit": 10001})", "\"limit\" must be a whole number from 1 to 10000." },
        { R"({"find": "a", "find_format": 3})",
            "\"find_format\" must be { paragraph_style , character_style , font_family , font_style , size "
            "}." },
        { R"({"find": "a", "change_format": {"colour": 1}})",
            "Unknown key \"colour\" in \"change_format\". Accepted keys: paragraph_style, character_style, "
            "font_family, font_style, size." },
        { R"({"find": "a", "story": 99999})", "There is no story 99999 (document_info lists the stories)." },
        { R"({"find": "(", "mode": "GREP"})", "" },
    };
    // The order shows in the case with both a wrong "mode" and a limit of 0, where only the mode
    // is reported. The limits 0 and 10001 lie just outside the accepted range on either side.
    for (const auto& c : cases) {
        const DocumentState before(doc());
        const Result result = find(c.args);
        if (c.error.isEmpty())
            EXPECT_TRUE(
                result.error.startsWith("The search cannot be run: The search pattern is not valid: "))
                << result.error.toStdString();
        else
            EXPECT_EQ(result.error, c.error) << c.args;
        EXPECT_TRUE(before.unchangedIn(doc())) << c.args;
    }
}

TEST_F(FindChangeToolTest, FindListsMatchesWithTheirPageOrOverset)
{
    const Id story = frameStory("one one one one one");
    const DocumentState before(doc());
    const Result limited = find(R"({"find": "ONE", "limit": 1})");
    ASSERT_TRUE(limited.ok()) << limited.error.toStdString();
    // "found" counts all five matches although the limit lets only one into the list. The upper
    // case "ONE" finds "one" because case is ignored unless match_case is set.
    EXPECT_EQ(limited.data.value("found").toInt(), 5);
    const QJsonArray matches = limited.data.value("matches").toArray();
    ASSERT_EQ(matches.size(), 1);
    // Comparing the whole object also proves that a visible match carries no "overset" key.
    // Positions count from 0, pages from 1.
    EXPECT_EQ(matches.at(0).toObject(),
        (QJsonObject {
            { "story", double(story) }, { "start", 0 }, { "length", 3 }, { "text", "one" }, { "page", 1 } }));
    EXPECT_TRUE(before.unchangedIn(doc()));

    // A frame too small for its text: the last word is overset, and is said to be.
    const Id tight = frameStory(QString("word ").repeated(200) + "tail", QRectF(0, 320, 60, 20));
    const QJsonArray tails = find(R"({"find": "tail", "match_case": true})").data.value("matches").toArray();
    ASSERT_EQ(tails.size(), 1);
    EXPECT_EQ(tails.at(0).toObject().value("story").toInteger(), qint64(tight));
    EXPECT_TRUE(tails.at(0).toObject().value("overset").toBool());
    // A match has either a page or the overset mark, as text that does not fit is on no page.
    EXPECT_FALSE(tails.at(0).toObject().contains("page"));

    const Result none = find(R"({"find": "absent"})");
    // Finding nothing is a success. The two replies differ in form because the second call has a
    // change text, even though it changes nothing.
    EXPECT_EQ(none.data, (QJsonObject { { "found", 0 }, { "matches", QJsonArray() } }));
    EXPECT_EQ(find(R"({"find": "absent", "change_to": "x"})").data, (QJsonObject { { "changed", 0 } }));
}

TEST_F(FindChangeToolTest, ChangesAreOneStepAndPatternsSwapGroups)
{
    // U+2029 separates paragraphs, so the pattern can match once in each.
    const Id story = frameStory(QString("alpha beta") + QChar(0x2029) + "gamma beta");
    const int steps = int(doc().undoLabels().size());
    // The doubled backslashes are for JSON, which turns them into \w for the pattern. For "alpha
    // beta", $1 is "alpha" and $2 is "beta", which gives "beta-alpha".
    const Result swapped = find(R"j({"find": "(\\w+) (\\w+)", "mode": "grep", "change_to": "$2-$1"})j");
    ASSERT_TRUE(swapped.ok()) << swapped.error.toStdString();
    EXPECT_EQ(swapped.data, (QJsonObject { { "changed", 2 } }));
    EXPECT_EQ(textOf(story), QString("beta-alpha") + QChar(0x2029) + "beta-gamma");
    // Two replacements were made, but a single undo takes both back.
    EXPECT_EQ(doc().undoLabels().size(), steps + 1);
    EXPECT_EQ(doc().undoText(), "Change All");
    EXPECT_TRUE(session->document()->data()->story(story));
    // The change must not leave a text selection behind in the session.
    EXPECT_EQ(session->current()->selection()->text().story, qv::core::kNoId);

    // The empty change text deletes.
    EXPECT_EQ(find(R"({"find": "-", "change_to": ""})").data.value("changed").toInt(), 2);
    EXPECT_EQ(textOf(story), QString("betaalpha") + QChar(0x2029) + "betagamma");

    doc().setReadOnly(true);
    EXPECT_EQ(find(R"({"find": "beta", "change_to": "x"})").error,
        "This document was written by a newer version of Sellevon and is read-only.");
    // Only calls that change are refused; a plain search still finds "beta" in "betaalpha" and in
    // "betagamma".
    EXPECT_EQ(find(R"({"find": "beta"})").data.value("found").toInt(), 2);
}

TEST_F(FindChangeToolTest, FormatsAreFoundByStyleNameAndChangedWithoutText)
{
    qv::model::ParagraphStyle heading;
    heading.name = "Heading";
    // The style has to be in the document first, as its id is what the paragraph below refers to.
    const Id style = doc().addParagraphStyle(heading);
    const Id story = frameStory(QString("Title") + QChar(0x2029) + "Body");
    // Only paragraph 0 gets the style, so the search by format must return "Title" and leave
    // "Body" out.
    builder->build([&](qv::model::Draft& draft) {
        draft.story(story)->setParaAttr(0, qv::model::makeParaAttr(style, {}));
    });

    const QJsonArray found
        = find(R"({"find_format": {"paragraph_style": "Heading"}})").data.value("matches").toArray();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.at(0).toObject().value("text").toString(), "Title");
    EXPECT_TRUE(
        find(R"({"find_format": {"paragraph_style": "Missing"}})")
            .error.startsWith("\"paragraph_style\": there is no paragraph style \"Missing\". Styles: "));

    // An empty change text with a change format changes the formatting only.
    const Result changed = find(R"({"find": "Body", "change_to": "", "change_format": {"size": "14pt"}})");
    EXPECT_EQ(changed.data.value("changed").toInt(), 1) << changed.error.toStdString();
    EXPECT_EQ(textOf(story), QString("Title") + QChar(0x2029) + "Body");
    // The size was set as the text "14pt" and is searched as the number 14, so both forms must
    // read as the same size.
    EXPECT_EQ(find(R"({"find": "Body", "find_format": {"size": 14}})").data.value("found").toInt(), 1);
}

TEST_F(FindChangeToolTest, AStorySearchLeavesItsFootnotesOut)
{
    const Id story = frameStory("main text");
    // Position 4 is right after "main", so the note's mark does not split the word "text" that is
    // searched for.
    const Id note = doc().insertFootnote(story, 4);
    ASSERT_NE(note, 0) << doc().lastError().toStdString();
    // Appends at the end of the note, behind anything a new note already holds.
    const int noteEnd = doc().data()->story(note)->length();
    ASSERT_TRUE(doc().insertText(note, noteEnd, "note text", false, std::nullopt));

    // One match is in the main text and one in the note, so footnotes are included by default.
    EXPECT_EQ(find(R"({"find": "text"})").data.value("found").toInt(), 2);
    EXPECT_EQ(find(R"({"find": "text", "include_footnotes": false})").data.value("found").toInt(), 1);
    // Naming a story outweighs include_footnotes: even with it set to true, only the match in the
    // story itself is returned.
    const QString inStory = QString(R"({"find": "text", "include_footnotes": true, "story": %1})").arg(story);
    const QJsonArray matches = find(inStory).data.value("matches").toArray();
    ASSERT_EQ(matches.size(), 1);
    EXPECT_EQ(matches.at(0).toObject().value("story").toInteger(), qint64(story));
}

TEST_F(FindChangeToolTest, AHostilePatternEndsWithTheServiceMessage)
{
    // The final "!" keeps the pattern from ever reaching the end of the text. A run of 40 letters
    // can be split among the nested repeats in 2^39 ways, far too many to try one by one.
    const Id story = frameStory(QString(40, u'a') + "!");
    const QString stopped = "The search pattern needs too much work on this text, so the search was stopped. "
                            "Make the pattern simpler or more specific.";
    const DocumentState before(doc());
    EXPECT_EQ(find(R"({"find": "(a+)+$", "mode": "grep"})").error, stopped);
    EXPECT_EQ(find(R"({"find": "(a+)+$", "mode": "grep", "change_to": "b"})").error, stopped);
    // The stopped change must leave nothing behind either, neither replaced text nor an undo step.
    EXPECT_TRUE(before.unchangedIn(doc()));
    EXPECT_EQ(textOf(story), QString(40, u'a') + "!");
}
