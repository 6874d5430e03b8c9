// The arguments the text tools share: the fit report of a story, story content as text, runs or
// paragraphs, and ranges and search texts.

#include "HeadlessSessionFixture.h"

#include "DocumentBuilder.h"
#include "core/SpecialCharacters.h"
#include "headless/text/StoryFit.h"
#include "headless/text/TextContent.h"
#include "headless/text/TextRanges.h"
#include "model/Table.h"
#include "model/geometry/ObjectFactory.h"
#include "model/story/Story.h"
#include "model/story/StoryText.h"

using namespace qv::headless;
using qv::core::Id;

namespace {

/// A story holding `text` (U+2029 between paragraphs), made outside any document.
qv::model::Story storyOfText(const QString& text)
{
    // Needs no session, so the range tests can be plain TESTs that run on a story alone.
    qv::model::Story story;
    story.insert(0, qv::model::makeStoryText(text, {}));
    return story;
}

/// The ranges `args` name in `story`, or the message.
struct RangeAnswer
{
    // Stays empty when the arguments are refused; rangesOf() checks that.
    QList<TextRange> ranges;
    QString error;
};

// Runs readTextRange() on JSON arguments. `allowAll` lets "occurrence" be "all", and
// `defaultStart` is where a range begins when the arguments give no start.
RangeAnswer rangesOf(const qv::model::Story& story, const char* args, bool allowAll = false, int defaultStart = 0)
{
    RangeAnswer answer;
    if (!readTextRange(story, defaultStart, jsonObject(args), allowAll, answer.ranges, answer.error)) {
        EXPECT_TRUE(answer.ranges.isEmpty()) << args;
    }
    return answer;
}

/// A list of the one range (start, length).
QList<TextRange> onlyRange(int start, int length)
{
    // Compared with a whole list of ranges, it also shows that no second range was found.
    return { TextRange { start, length } };
}

} // namespace

/// A headless session with a document holding one text frame of `frameText`.
class TextArgumentsTest : public HeadlessTest
{
protected:
    // The document has to be open before the builder is made on it.
    TextArgumentsTest()
    {
        openNew();
        builder = std::make_unique<DocumentBuilder>(doc());
    }

    /// A new frame of `text` on the first page; its story's id.
    Id storyWith(const QString& text, const QRectF& rect = QRectF(0, 0, 300, 300))
    {
        // Added first: the snapshot read after it is the one that holds the frame.
        const Id frame = builder->addTextFrame(text, rect);
        return doc().data()->object(frame)->story;
    }
    // Looks the story up again on each call, so a test that calls it after an edit sees the new
    // content. The id has to exist, since the result is dereferenced unchecked.
    const qv::model::Story& story(Id id) const { return *doc().data()->story(id); }
    QString plain(Id id) const { return story(id).plainText(); }

    /// readTextContent inside one edit of the session, as a tool runs it; the message, empty on success.
    QString write(Id id, int offset, const char* args, bool replace, int* inserted = nullptr)
    {
        QString error;
        // readTextContent() reports failure as false plus a message. It is turned into a failed
        // Result here so that the edit fails as a whole, which is what the tests on unchanged
        // documents rely on. "set_text" is the prefix of the messages, in insert mode too.
        const Result result = session->edit(QStringLiteral("Write"), [&] {
            return readTextContent(*session, id, offset, jsonObject(args), replace, QStringLiteral("set_text"),
                       inserted, error)
                ? Result::success({})
                : Result::failure(error);
        });
        return result.error;
    }
    /// A footnote at the end of `host`, its text the number, the separator and `words`.
    Id footnoteIn(Id host, const QString& words)
    {
        // A new footnote already holds its number and separator, so the words go in at the end of
        // its story and not at offset 0.
        const Id note = doc().insertFootnote(host, story(host).length());
        EXPECT_NE(note, 0) << doc().lastError().toStdString();
        EXPECT_TRUE(doc().insertText(note, story(note).length(), words, false, std::nullopt));
        return note;
    }
    // The name has to belong to an existing style, because the lookup is dereferenced at once.
    Id paragraphStyleNamed(const QString& name) const { return doc().data()->paragraphStyleByName(name)->id; }

    std::unique_ptr<DocumentBuilder> builder;
};

// ---- The fit report ----

TEST_F(TextArgumentsTest, FitReportOfMainCellFootnoteAndMissingStories)
{
    // The whole report is compared as text. That works because QJsonObject keeps its keys sorted,
    // so the order does not depend on how the report is built.
    const Id fitting = storyWith(QStringLiteral("short"));
    QJsonObject fit = storyFitJson(*session, fitting);
    EXPECT_EQ(compactJson(fit),
        QStringLiteral(R"({"characters":5,"fits":true,"frames":[%1],"overset_characters":0,"paragraphs":1,"story":%2})")
            .arg(story(fitting).frames.at(0))
            .arg(fitting)
            .toUtf8());

    // A frame far too small for its text.
    const Id overset = storyWith(QString(400, QLatin1Char('w')) + QStringLiteral("\u2029two"), QRectF(0, 0, 40, 20));
    fit = storyFitJson(*session, overset);
    // Paragraphs are counted over the whole story, including the second one, which lies beyond the
    // frame. The overset count is just checked to be above 300, as the exact number depends on the
    // font.
    EXPECT_EQ(fit.value("paragraphs").toInt(), 2);
    EXPECT_GT(fit.value("overset_characters").toInt(), 300);
    EXPECT_FALSE(fit.value("fits").toBool());

    // A cell too low for its text: the host's own text fits, yet the host does not.
    const Id table = doc().insertNewTable(fitting, 5, 1, 1, 200);
    ASSERT_NE(table, 0) << doc().lastError().toStdString();
    // An exact height keeps the row at 4 points. A row that may grow would make room for the text,
    // and nothing would be cut off.
    ASSERT_TRUE(doc().setRowHeight(table, 0, 1, qv::model::RowHeightMode::exactly, 4));
    const Id cell = doc().data()->table(table)->cells.at(0).story;
    ASSERT_TRUE(doc().insertText(cell, 0, QStringLiteral("far too much for four points"), false, std::nullopt));
    fit = storyFitJson(*session, cell);
    EXPECT_EQ(fit.value("characters").toInt(), 28);
    EXPECT_EQ(fit.value("in_story").toInt(), int(fitting));
    // No characters are reported as overset although "fits" is false, so the count alone does not
    // tell whether a cell's text is all visible.
    EXPECT_EQ(fit.value("overset_characters").toInt(), 0);
    EXPECT_FALSE(fit.value("fits").toBool());
    // A cell has no frame of its own; the report names the frame of the story that holds the
    // table.
    EXPECT_EQ(compactJson(fit.value("frames")), QStringLiteral("[%1]").arg(story(fitting).frames.at(0)).toUtf8());

    // A footnote is reported like a cell, with its host under "in_story". A main story lacks that
    // key.
    const Id note = footnoteIn(overset, QStringLiteral("note"));
    EXPECT_EQ(storyFitJson(*session, note).value("in_story").toInt(), int(overset));
    EXPECT_FALSE(storyFitJson(*session, fitting).contains("in_story"));

    // An empty story, and one whose only frame is gone.
    const Id empty = storyWith(QString());
    EXPECT_EQ(storyFitJson(*session, empty).value("characters").toInt(), 0);
    // Even without a character a story has one paragraph. An unknown id is answered with an empty
    // object, not with an error.
    EXPECT_EQ(storyFitJson(*session, empty).value("paragraphs").toInt(), 1);
    EXPECT_EQ(compactJson(storyFitJson(*session, 999999)), "{}");
}

TEST_F(TextArgumentsTest, FitReportOfTextOnAPathHasNoFrames)
{
    // Text on a path belongs to a shape and not to a text frame. The "frames" key is then left out
    // altogether, rather than given as an empty list.
    const Id shape = builder->addObject(qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(0, 0, 100, 100)));
    const Id onPath = doc().setTextPath(shape);
    ASSERT_NE(onPath, 0) << doc().lastError().toStdString();
    const QJsonObject fit = storyFitJson(*session, onPath);
    EXPECT_EQ(fit.value("story").toInt(), int(onPath));
    EXPECT_FALSE(fit.contains("frames"));
    EXPECT_FALSE(fit.contains("in_story"));
}

// ---- Content ----

TEST_F(TextArgumentsTest, TheThreeFormsAndTheirCounts)
{
    const Id id = storyWith(QStringLiteral("head tail"));
    int inserted = -1;
    // Inserted at offset 5, just before "tail". The carriage return and newline together become
    // one paragraph break, so the count is 3 + 1 + 3 + 1 + 4 = 12.
    EXPECT_EQ(write(id, 5, R"({"text": "new{{tab}}one\r\ntwo "})", false, &inserted), "");
    EXPECT_EQ(plain(id), QStringLiteral("head new\tone\u2029two tail"));
    EXPECT_EQ(inserted, 12); // a marker and a paragraph break count one each

    // Replaces the whole story. A run may be a bare string or an object with keys, and the two can
    // be mixed.
    EXPECT_EQ(write(id, 0, R"({"runs": ["a", {"text": "b", "size": 12}]})", true, &inserted), "");
    EXPECT_EQ(plain(id), "ab");
    EXPECT_EQ(inserted, 2);
    EXPECT_EQ(*story(id).charAttrAt(1)->props.size, 12);
    // The size belongs to the second run alone. The attributes of the first character may be null,
    // hence the check before reading them.
    EXPECT_FALSE(story(id).charAttrAt(0) && story(id).charAttrAt(0)->props.size);

    EXPECT_EQ(write(id, 0, R"({"text": ""})", true, &inserted), "");
    EXPECT_EQ(story(id).length(), 0);
    EXPECT_EQ(inserted, 0);
    // An empty list of runs is valid and inserts nothing, whereas an empty list of paragraphs is
    // refused, as the table of messages further down shows.
    EXPECT_EQ(write(id, 0, R"({"runs": []})", false, &inserted), "");
    EXPECT_EQ(inserted, 0);
}

TEST_F(TextArgumentsTest, ParagraphsInInsertModeContinueThenTakeTheStyleWithoutOverrides)
{
    const Id id = storyWith(QStringLiteral("headtail"));
    // A lambda called on the spot, so that the id can be const although the style has to be filled
    // in first.
    const Id heading = [&] {
        qv::model::ParagraphStyle style;
        style.name = QStringLiteral("Heading");
        return doc().addParagraphStyle(style);
    }();
    ASSERT_NE(heading, 0) << doc().lastError().toStdString();
    // Set directly on the paragraph, on top of its style. This is the override that the new
    // paragraph must not take over.
    qv::model::ParaProps indent;
    indent.leftIndent = 9;
    ASSERT_TRUE(doc().applyParagraphStyle(id, 0, 0, heading, qv::model::ClearOverrides::none));
    ASSERT_TRUE(doc().applyParaProps(id, 0, 0, indent));

    int inserted = 0;
    // "One" joins the paragraph of "head", and "Two" opens a new one that "tail" ends up in. The 7
    // characters are 3 + 1 + 3, with the paragraph break counted as one.
    EXPECT_EQ(write(id, 4, R"({"paragraphs": ["One", "Two"]})", false, &inserted), "");
    EXPECT_EQ(plain(id), QStringLiteral("headOne\u2029Twotail"));
    EXPECT_EQ(inserted, 7);
    const qv::model::ParaAttrPtr first = story(id).paraAttr(0);
    const qv::model::ParaAttrPtr second = story(id).paraAttr(1);
    EXPECT_EQ(first->style, heading);
    EXPECT_EQ(first->props.leftIndent, 9.0);
    EXPECT_EQ(second->style, heading);
    // The second paragraph follows the style of the one it was inserted into, but not the indent
    // of 9 that was set there by hand.
    EXPECT_FALSE(second->props.leftIndent);
}

TEST_F(TextArgumentsTest, ParagraphKeysLieUnderTheRunsKeys)
{
    const Id id = storyWith(QStringLiteral("old"));
    // Size is given twice, 9 on the paragraph and 12 on its run, to see which one wins. The second
    // paragraph has a style but no text, which is allowed and gives an empty paragraph after the
    // break.
    EXPECT_EQ(write(id, 0,
                  R"({"paragraphs": [{"runs": [{"text": "x", "size": 12}], "size": 9, "tracking": 20,
                      "left_indent": "1in"}, {"style": "[Basic Paragraph]"}]})",
                  true),
        "");
    EXPECT_EQ(plain(id), QStringLiteral("x\u2029"));
    const qv::model::CharAttrPtr x = story(id).charAttrAt(0);
    ASSERT_TRUE(x);
    // Style 0 means that no character style was applied; size and tracking are set directly on the
    // character.
    EXPECT_EQ(x->style, 0u);
    // The run's own 12 wins over the paragraph's 9. Tracking, which the run does not mention,
    // comes from the paragraph, so character keys on a paragraph act as defaults for its runs.
    EXPECT_EQ(*x->props.size, 12);
    EXPECT_EQ(*x->props.tracking, 20);
    EXPECT_EQ(*story(id).paraAttr(0)->props.leftIndent, 72);
    EXPECT_EQ(story(id).paraAttr(1)->style, paragraphStyleNamed("[Basic Paragraph]"));
}

TEST_F(TextArgumentsTest, ContentMessagesNameTheirPathAndLeaveNothing)
{
    const Id id = storyWith(QStringLiteral("keep"));
    // Paragraphs and runs are counted from 1 in the messages. In several entries a valid piece
    // stands before the bad one, so content that was written piece by piece without a rollback
    // would show up in the check below.
    const struct
    {
        const char* args;
        const char* message;
    } cases[] = {
        { "{}", R"(set_text: give the text as exactly one of "text" (plain), "runs" (formatted pieces) or "paragraphs".)" },
        { R"({"text": null, "runs": []})", R"(set_text: give the text as exactly one of "text" (plain), "runs" (formatted pieces) or "paragraphs".)" },
        { R"({"text": 5})", R"(set_text: "text" must be text.)" },
        { R"({"paragraphs": []})", R"(set_text: "paragraphs" is a list of { text | runs , style , ...paragraph keys }.)" },
        { R"({"paragraphs": ["a", 3]})", "set_text, paragraph 2 must be { text | runs , style , ...paragraph keys } or plain text." },
        { R"({"paragraphs": [{"text": "a", "runs": []}]})", R"(set_text, paragraph 1: give "text" or "runs", not both.)" },
        { R"({"paragraphs": [{"runs": "x"}]})", R"(set_text, paragraph 1: "runs" is a list of { text , style , ...character keys }.)" },
        { R"({"paragraphs": ["a", {"runs": [{"style": "[None]"}]}]})", "set_text, paragraph 2, run 1 must be { text , style , ...character keys }." },
        { R"({"runs": [{"text": 5}]})", "set_text, run 1 must be { text , style , ...character keys }." },
        { R"({"runs": ["a", {"text": "b", "bold": true}]})", "Unknown key \"bold\" in set_text, run 2. Accepted keys: " },
        { R"({"paragraphs": [{"text": "a", "wrap": 1}]})", "Unknown key \"wrap\" in set_text, paragraph 1. Accepted keys: " },
        { R"({"text": "a{{anchor}}"})", "set_text: " },
        { R"({"runs": [{"text": "b", "tracking": "20"}]})", "set_text, run 1: \"tracking\"" },
        { R"({"paragraphs": ["one", {"text": "two", "style": "Nope"}]})", "set_text, paragraph 2: \"style\": there is no paragraph style" },
    };
    // Taken once for the whole loop: no case may change the document, so it holds for each of
    // them.
    const DocumentState before(doc());
    for (const auto& c : cases) {
        const QString error = write(id, 0, c.args, true);
        // Just the beginning is compared, since some messages go on with the list of accepted keys
        // or with details of the value.
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.message))) << c.args << " -> " << error.toStdString();
        EXPECT_TRUE(before.unchangedIn(doc())) << c.args;
    }
    QString error;
    // Called outside an edit, as a missing story is refused before there is anything to write. The
    // count may be null when the caller has no use for it, and the prefix is the one passed in.
    EXPECT_FALSE(readTextContent(*session, 424242, 0, jsonObject(R"({"text": "a"})"), false, "insert_text", nullptr, error));
    EXPECT_EQ(error, "insert_text: there is no such story.");
}

TEST_F(TextArgumentsTest, ReplacingAFootnoteKeepsItsNumberAndSeparator)
{
    const Id host = storyWith(QStringLiteral("host"));
    const Id note = footnoteIn(host, QStringLiteral("old words"));
    // What a footnote's text starts with: the marker that stands for its number, then the
    // separator from the document's settings.
    const QString head = QString(QChar(qv::core::kMarkerFootnoteNumber)) + doc().data()->settings.footnotes.separator;
    EXPECT_EQ(footnoteTextStart(*doc().data(), story(note)), head.size());
    // Replacing from offset 0 still keeps the head, so a caller need not know how long it is.
    // Empty text, below, leaves just the head.
    EXPECT_EQ(write(note, 0, R"({"text": "new"})", true), "");
    EXPECT_EQ(plain(note), head + "new");
    EXPECT_EQ(write(note, 0, R"({"text": ""})", true), "");
    EXPECT_EQ(plain(note), head);

    // Only the whole separator counts; a main story starts at 0 whatever it holds.
    ASSERT_TRUE(doc().deleteText(note, 1, story(note).length() - 1, false));
    EXPECT_EQ(footnoteTextStart(*doc().data(), story(note)), 1);
    EXPECT_EQ(footnoteTextStart(*doc().data(), story(host)), 0);
}

// ---- Ranges ----

TEST(TextRangesTest, OffsetsAndTheWholeStory)
{
    const qv::model::Story twenty = storyOfText(QString(20, QLatin1Char('x')));
    // Read with a default start of 2, so empty arguments give 18 of the 20 characters. Starting at
    // 20 is valid and gives an empty range. A null "start" is refused and not treated as missing,
    // and with both keys wrong the message is about "start".
    const struct
    {
        const char* args;
        TextRange range;
        const char* error;
    } cases[] = {
        { "{}", { 2, 18 }, "" },
        { R"({"start": 5})", { 5, 15 }, "" },
        { R"({"length": 3})", { 2, 3 }, "" },
        { R"({"start": 20})", { 20, 0 }, "" },
        { R"({"start": 18, "length": 5})", {}, "The range 18 + 5 reaches beyond the story's 20 characters." },
        { R"({"start": -1, "length": 99})", {}, "\"start\" must be a whole number from 0 to 20. The story has 20 characters." },
        { R"({"start": null})", {}, "\"start\" must be a whole number from 0 to 20. The story has 20 characters." },
        { R"({"occurrence": 2})", {}, "\"occurrence\" goes with \"find\"." },
        { R"({"find": "x", "start": 1})", {}, "Name the range one way: \"start\" / \"length\", or \"find\", or \"paragraph\"." },
        { R"({"length": 1, "last_paragraph": 0})", {}, "Name the range one way: \"start\" / \"length\", or \"find\", or \"paragraph\"." },
    };
    for (const auto& c : cases) {
        const RangeAnswer answer = rangesOf(twenty, c.args, false, 2);
        EXPECT_EQ(answer.error, QString::fromUtf8(c.error)) << c.args;
        if (answer.error.isEmpty()) {
            // ASSERT ends the test here, because reading the first entry of an empty list would
            // stop the whole program in a debug build of Qt.
            ASSERT_EQ(answer.ranges.size(), 1) << c.args;
            EXPECT_EQ(answer.ranges.at(0), c.range) << c.args;
        }
    }
}

TEST(TextRangesTest, Paragraphs)
{
    // The paragraphs start at 0, 4 and 8. A range leaves out the break after its last paragraph
    // but includes those in between: paragraph 1 is 4 + 3, and paragraphs 0 to 1 are 3 + 1 + 3 = 7
    // characters. "last_paragraph" alone starts from paragraph 0.
    const qv::model::Story three = storyOfText(QStringLiteral("One\u2029Two\u2029Three"));
    const struct
    {
        const char* args;
        TextRange range;
        const char* error;
    } cases[] = {
        { R"({"paragraph": 1})", { 4, 3 }, "" },
        { R"({"paragraph": 0, "last_paragraph": 1})", { 0, 7 }, "" },
        { R"({"last_paragraph": 2})", { 0, 13 }, "" },
        { R"({"paragraph": 2, "last_paragraph": 1})", {},
            "\"last_paragraph\" must be a whole number from 2 to 2. The story has 3 paragraph(s)." },
        { R"({"paragraph": 3, "last_paragraph": -5})", {},
            "\"paragraph\" must be a whole number from 0 to 2. The story has 3 paragraph(s)." },
    };
    for (const auto& c : cases) {
        const RangeAnswer answer = rangesOf(three, c.args);
        EXPECT_EQ(answer.error, QString::fromUtf8(c.error)) << c.args;
        if (answer.error.isEmpty()) {
            EXPECT_EQ(answer.ranges, QList<TextRange> { c.range }) << c.args;
        }
    }
    // An empty story still has a paragraph 0, and its range is empty.
    EXPECT_EQ(rangesOf(storyOfText(QString()), R"({"paragraph": 0})").ranges, onlyRange(0, 0));
}

TEST(TextRangesTest, SearchOccurrencesAndAll)
{
    // "the" stands at 0, 8 and 21, and "The" at 17. The search respects case, so the capital one
    // is not counted and there are three occurrences of "the".
    const qv::model::Story text = storyOfText(QStringLiteral("the cat\u2029the hat, The the"));
    EXPECT_EQ(rangesOf(text, R"({"find": "the", "occurrence": 2})").ranges, onlyRange(8, 3));
    EXPECT_EQ(rangesOf(text, R"({"find": "The"})").ranges, onlyRange(17, 3));
    // A newline in the search text matches the break between paragraphs, so the match runs from 4
    // over 3 + 1 + 3 = 7 characters.
    EXPECT_EQ(rangesOf(text, R"({"find": "cat\nthe"})").ranges, onlyRange(4, 7));
    const QList<TextRange> all { { 0, 3 }, { 8, 3 }, { 21, 3 } };
    EXPECT_EQ(rangesOf(text, R"({"find": "the", "occurrence": "ALL"})", true).ranges, all);

    // Past the last occurrence the message tells how many there are. It offers "all" just where
    // the caller allows it; elsewhere "all" itself is refused with the shorter message.
    EXPECT_EQ(rangesOf(text, R"({"find": "the", "occurrence": 4})", true).error,
        "\"occurrence\" must be from 1 to 3 (the text occurs 3 time(s)), or \"all\".");
    EXPECT_EQ(rangesOf(text, R"({"find": "the", "occurrence": 4})").error,
        "\"occurrence\" must be from 1 to 3 (the text occurs 3 time(s)).");
    EXPECT_EQ(rangesOf(text, R"({"find": "the", "occurrence": "all"})").error,
        "\"occurrence\" must be from 1 to 3 (the text occurs 3 time(s)).");
    // The message quotes the search text as it was given, with the marker still spelled out and
    // not as a tab character.
    EXPECT_EQ(rangesOf(text, R"({"find": "dog{{tab}}"})").error, "\"dog{{tab}}\" does not occur in the story.");
    EXPECT_EQ(rangesOf(text, R"({"find": ""})").error, "\"find\" must not be empty.");
    EXPECT_EQ(rangesOf(text, R"({"find": 3})").error, "\"find\" must be text.");
    EXPECT_FALSE(rangesOf(text, R"({"find": "{{anchor}}"})").error.isEmpty());
}

TEST(TextRangesTest, OccurrencesNeverOverlap)
{
    // The search goes on behind each match: after the one at 0 it continues at 2, so the "aa" at 1
    // is not found. An empty search text gives no matches.
    EXPECT_EQ(findOccurrences("aaaa", "aa"), (QList<int> { 0, 2 }));
    EXPECT_EQ(findOccurrences("abcabc", "c"), (QList<int> { 2, 5 }));
    EXPECT_TRUE(findOccurrences("abc", "").isEmpty());
    // Holds a value beforehand to show that success overwrites it. The refused call further down
    // leaves the result of the first one in place.
    QString out = QStringLiteral("kept");
    QString error;
    // Marker names are read in any case, and a newline becomes U+2029, the form in which a story
    // holds its paragraph breaks.
    EXPECT_TRUE(readSearchText(QJsonValue("a{{TAB}}b\nc"), "after", out, error));
    EXPECT_EQ(out, QStringLiteral("a\tb\u2029c"));
    EXPECT_FALSE(readSearchText(QJsonValue(QJsonValue::Null), "before", out, error));
    EXPECT_EQ(error, "\"before\" must be text.");
    EXPECT_EQ(out, QStringLiteral("a\tb\u2029c"));
}
