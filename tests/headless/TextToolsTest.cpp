// The text tools: set_text, insert_text, get_text and format_text, each one undo step (or none for
// get_text) answering the story's fit.

#include "HeadlessSessionFixture.h"

#include "DocumentBuilder.h"
#include "core/SpecialCharacters.h"
#include "model/Table.h"
#include "model/story/Story.h"

using namespace qv::headless;
using qv::core::Id;

/// A headless session with a document whose first page holds text frames made on demand.
class TextToolsTest : public HeadlessTest
{
protected:
    // The builder is constructed from doc(), so the document has to be opened first. That is why
    // the pointer starts out empty and is filled here, not in an initializer.
    TextToolsTest()
    {
        openNew();
        builder = std::make_unique<DocumentBuilder>(doc());
    }

    /// A new frame of `text` (U+2029 between paragraphs); its story's id.
    Id storyWith(const QString& text)
    {
        // Added first: the snapshot read after it is the one that holds the frame.
        const Id frame = builder->addTextFrame(text, QRectF(0, 0, 300, 300));
        return doc().data()->object(frame)->story;
    }
    // Dereferences the lookup unchecked, so `id` must name a story in the current snapshot. Call
    // it again after an edit instead of keeping the reference, because a changed document is read
    // through a new snapshot.
    const qv::model::Story& story(Id id) const { return *doc().data()->story(id); }
    QString plain(Id id) const { return story(id).plainText(); }
    /// A call whose arguments are `json` with %1 standing for the story's id.
    Result callOn(const char* tool, Id id, const char* json)
    {
        // QString::arg puts the id in place of %1, so each argument string needs that placeholder
        // and must hold no other percent sign followed by a digit. Tests on table cells pass a
        // table's id here instead of a story's.
        return session->call(QString::fromLatin1(tool), jsonObject(QString::fromUtf8(json).arg(id).toUtf8().constData()));
    }
    /// A call that must succeed; its data.
    QJsonObject ok(const char* tool, Id id, const char* json)
    {
        // Uses EXPECT, since gtest's ASSERT macros only work in functions returning void. After a
        // failed call the test therefore goes on with whatever data the result holds.
        const Result result = callOn(tool, id, json);
        EXPECT_TRUE(result.ok()) << tool << " " << json << ": " << result.error.toStdString();
        return result.data;
    }
    // Anchors the note at the end of the host story. The words go in at the note's own length,
    // read after the note was created, so they land behind the head that a new footnote already
    // contains.
    Id footnoteIn(Id host, const QString& words)
    {
        const Id note = doc().insertFootnote(host, story(host).length());
        EXPECT_NE(note, 0) << doc().lastError().toStdString();
        EXPECT_TRUE(doc().insertText(note, story(note).length(), words, false, std::nullopt));
        return note;
    }
    // What a footnote begins with before the user's own words: the number marker, then the
    // separator from the document's settings. Reading the separator there keeps the expectations
    // right if the default changes.
    QString footnoteHead() const
    {
        return QString(QChar(qv::core::kMarkerFootnoteNumber)) + doc().data()->settings.footnotes.separator;
    }

    std::unique_ptr<DocumentBuilder> builder;
};

// ---- set_text ----

TEST_F(TextToolsTest, SetTextReplacesTheWholeStoryAsOneStep)
{
    const Id id = storyWith(QStringLiteral("old\u2029text"));
    const QStringList labels = doc().undoLabels();
    QJsonObject fit = ok("set_text", id, R"({"story": %1, "paragraphs": ["a", {"text": "b"}, "c"]})");
    EXPECT_EQ(plain(id), QStringLiteral("a\u2029b\u2029c"));
    // Separators count as characters: three letters and two separators make 5.
    EXPECT_EQ(fit.value("characters").toInt(), 5);
    EXPECT_EQ(fit.value("paragraphs").toInt(), 3);
    EXPECT_TRUE(fit.value("fits").toBool());
    EXPECT_EQ(doc().undoLabels().size(), labels.size() + 1);
    EXPECT_EQ(doc().undoText(), "Set Text");
    ASSERT_TRUE(doc().undo());
    EXPECT_EQ(plain(id), QStringLiteral("old\u2029text"));

    // An emptied story still has one paragraph, so the counts are 0 characters and 1 paragraph.
    fit = ok("set_text", id, R"({"story": %1, "text": ""})");
    EXPECT_EQ(fit.value("characters").toInt(), 0);
    EXPECT_EQ(fit.value("paragraphs").toInt(), 1);

    // Taken after the successful edits, so the comparison at the end covers just the two refused
    // calls.
    const DocumentState before(doc());
    const Result twice = callOn("set_text", id, R"({"story": %1, "object": 1, "text": "x"})");
    EXPECT_TRUE(twice.error.startsWith("Name the text with exactly one of")) << twice.error.toStdString();
    // The first paragraph is valid and only the second has a bad style. The unchanged document
    // shows that the whole list is checked before the first paragraph is written. The message
    // counts paragraphs from 1.
    const Result late = callOn("set_text", id, R"({"story": %1, "paragraphs": ["one", {"text": "two", "style": "Nope"}]})");
    EXPECT_TRUE(late.error.startsWith("set_text, paragraph 2: \"style\"")) << late.error.toStdString();
    EXPECT_TRUE(before.unchangedIn(doc()));
}

TEST_F(TextToolsTest, SetTextOfACellAndOfAFootnote)
{
    const Id host = storyWith(QStringLiteral("host"));
    // The anchor goes in at offset 4, right after "host". The table has one row of two columns, so
    // the cell at row 0, column 1 is cells.at(1) below.
    const Id table = doc().insertNewTable(host, 4, 1, 2, 200);
    ASSERT_NE(table, 0) << doc().lastError().toStdString();
    const QJsonObject cell = ok("set_text", table, R"({"table": %1, "row": 0, "column": 1, "text": "cell"})");
    EXPECT_EQ(plain(doc().data()->table(table)->cells.at(1).story), "cell");
    EXPECT_EQ(cell.value("in_story").toInt(), int(host));
    EXPECT_EQ(cell.value("characters").toInt(), 4);

    const Id note = footnoteIn(host, QStringLiteral("old"));
    // Setting a footnote to empty text removes the words but keeps the head, and the character
    // count includes that head.
    const QJsonObject fit = ok("set_text", note, R"({"story": %1, "text": ""})");
    EXPECT_EQ(plain(note), footnoteHead());
    EXPECT_EQ(fit.value("characters").toInt(), footnoteHead().size());
}

// ---- insert_text ----

TEST_F(TextToolsTest, InsertTextPlaces)
{
    const Id id = storyWith(QStringLiteral("the cat and the hat"));
    // Without a position the text goes to the end. The story is 19 characters long, so that is
    // also the reported offset.
    QJsonObject answer = ok("insert_text", id, R"({"story": %1, "text": "!"})");
    EXPECT_EQ(answer.value("inserted_at").toInt(), 19);
    EXPECT_EQ(answer.value("inserted_characters").toInt(), 1);
    ok("insert_text", id, R"({"story": %1, "at": "START", "text": "<"})");
    // After the two inserts the story has 21 characters, so offset 21 is its end and still valid.
    // The "occurrence" beside "at" has no effect here, although 9 would be out of range for a
    // search.
    ok("insert_text", id, R"({"story": %1, "at": 21, "text": ">", "occurrence": 9})");
    // Occurrences count from 1, so this lands behind the "the" of "the hat" and leaves the first
    // one alone.
    ok("insert_text", id, R"({"story": %1, "after": "the", "occurrence": 2, "text": "[a]"})");
    answer = ok("insert_text", id, R"({"story": %1, "before": "<the", "text": "[b]"})");
    EXPECT_EQ(answer.value("inserted_at").toInt(), 0);
    EXPECT_EQ(plain(id), "[b]<the cat and the[a] hat!>");

    const DocumentState before(doc());
    // The story now has 28 characters: 19 original ones, three single characters and two pieces of
    // three. Offset 29 is thus the first one refused, and the string "5" is refused because only
    // "start" and "end" are accepted as words.
    const struct
    {
        const char* args;
        const char* message;
    } refusals[] = {
        { R"({"story": %1, "at": 0, "after": "x", "text": "y"})", "Give one of \"at\", \"after\" or \"before\"." },
        { R"({"story": %1, "at": 29, "text": "y"})", "\"at\" is an offset from 0 to 28, \"start\" or \"end\"." },
        { R"({"story": %1, "at": "5", "text": "y"})", "\"at\" is an offset from 0 to 28, \"start\" or \"end\"." },
        { R"({"story": %1, "after": "the", "occurrence": 3, "text": "y"})",
            "\"occurrence\" must be a whole number from 1 to 2. The text occurs 2 time(s)." },
        { R"({"story": %1, "after": "dog", "text": "y"})", "\"dog\" does not occur in the story." },
        { R"({"story": %1, "before": "", "text": "y"})", "\"before\" must not be empty." },
        { R"({"story": %1, "occurrence": 1, "text": "y"})", "\"occurrence\" goes with \"after\" or \"before\"." },
        { R"({"story": %1, "text": "y", "runs": []})",
            "insert_text: give the text as exactly one of \"text\" (plain), \"runs\" (formatted pieces) or \"paragraphs\"." },
    };
    for (const auto& refusal : refusals) {
        EXPECT_EQ(callOn("insert_text", id, refusal.args).error, QString::fromUtf8(refusal.message)) << refusal.args;
        // Compared after every row, so a refusal that wrote something is reported with its own
        // arguments.
        EXPECT_TRUE(before.unchangedIn(doc())) << refusal.args;
    }
}

TEST_F(TextToolsTest, InsertedParagraphsSplitTheParagraphAndFootnotesKeepTheirHead)
{
    const Id id = storyWith(QStringLiteral("headtail\u2029next"));
    // The first inserted paragraph joins the text before offset 4 and the last one joins the text
    // after it. Seven characters go in, "One", a separator and "Two", while "paragraphs" counts
    // the whole story: two before, three now.
    const QJsonObject answer = ok("insert_text", id, R"({"story": %1, "at": 4, "paragraphs": ["One", "Two"]})");
    EXPECT_EQ(plain(id), QStringLiteral("headOne\u2029Twotail\u2029next"));
    EXPECT_EQ(answer.value("inserted_characters").toInt(), 7);
    EXPECT_EQ(answer.value("paragraphs").toInt(), 3);

    const Id note = footnoteIn(id, QStringLiteral("words"));
    // In a footnote "start" means behind the head, so the number stays in front. The numeric
    // offset 0 further down is taken literally and puts the text before the head.
    ok("insert_text", note, R"({"story": %1, "at": "start", "text": "A "})");
    EXPECT_EQ(plain(note), footnoteHead() + "A words");
    ok("insert_text", note, R"({"story": %1, "at": 0, "text": "B"})");
    EXPECT_EQ(plain(note), "B" + footnoteHead() + "A words");
}

// ---- get_text ----

TEST_F(TextToolsTest, GetTextOfTheWholeStoryAndOfRanges)
{
    const Id id = storyWith(QStringLiteral("0123456789link text.  and{{}} more\u2029second"));
    // The link covers offsets 10 to 20, "link text.", and starts in the middle of a word. The
    // first paragraph is 34 characters long in all.
    ASSERT_TRUE(doc().setHyperlink(id, 10, 10, QStringLiteral("https://example.org/")));
    const DocumentState before(doc());
    QJsonObject whole = ok("get_text", id, R"({"story": %1})");
    EXPECT_EQ(whole.value("start").toInt(), 0);
    EXPECT_EQ(whole.value("length").toInt(), whole.value("characters").toInt());
    EXPECT_EQ(whole.value("text").toString(), "0123456789link text.  and{{}} more\nsecond");
    // The link does not split a word: "0123456789link", "text.", "and{{}}", "more" and "second"
    // make five.
    EXPECT_EQ(whole.value("words").toInt(), 5);
    EXPECT_EQ(whole.value("lines").toInt(), 2);
    EXPECT_FALSE(whole.contains("paragraph_list"));

    // The range 15 to 31 starts inside the link and ends inside the first paragraph. Both are
    // still reported in full: the link from 10 with length 10, and the paragraph with all 34
    // characters and its three runs, before, in and after the link.
    const QJsonObject part = ok("get_text", id, R"({"story": %1, "start": 15, "length": 16, "detail": "RUNS"})");
    EXPECT_EQ(compactJson(part.value("hyperlinks")),
        R"([{"length":10,"start":10,"text":"link text.","url":"https://example.org/"}])");
    const QJsonArray paragraphs = part.value("paragraph_list").toArray();
    ASSERT_EQ(paragraphs.size(), 1);
    const QJsonObject first = paragraphs.at(0).toObject();
    EXPECT_EQ(first.value("length").toInt(), 34);
    EXPECT_EQ(first.value("style").toString(), "[Basic Paragraph]");
    EXPECT_EQ(first.value("runs").toArray().size(), 3);
    EXPECT_EQ(compactJson(first.value("runs").toArray().at(1)),
        R"({"hyperlink":"https://example.org/","length":10,"start":10,"text":"link text."})");
    // An empty range at 20 sits at the link's end and does not touch it, while one at 15 lies
    // inside and reports it.
    EXPECT_FALSE(ok("get_text", id, R"({"story": %1, "start": 20, "length": 0})").contains("hyperlinks"));
    EXPECT_TRUE(ok("get_text", id, R"({"story": %1, "start": 15, "length": 0})").contains("hyperlinks"));

    EXPECT_EQ(callOn("get_text", id, R"({"story": %1, "detail": "full"})").error, "\"detail\" must be one of: plain, runs.");
    // An explicit null is refused like a wrong word and is not read as a missing key.
    EXPECT_EQ(callOn("get_text", id, R"({"story": %1, "detail": null})").error, "\"detail\" must be one of: plain, runs.");
    // "last_paragraph" is a key format_text accepts, but get_text does not.
    EXPECT_TRUE(callOn("get_text", id, R"({"story": %1, "last_paragraph": 1})").error.startsWith("Unknown key"));
    // The letter occurs once each in "text", "more" and "second", hence the upper limit of 3.
    EXPECT_EQ(callOn("get_text", id, R"({"story": %1, "find": "e", "occurrence": 9})").error,
        "\"occurrence\" must be from 1 to 3 (the text occurs 3 time(s)).");
    EXPECT_TRUE(before.unchangedIn(doc()));
}

TEST_F(TextToolsTest, GetTextOfAnEmptyStoryAndOfATableAnchorAndCell)
{
    const Id empty = storyWith(QString());
    // Even an empty story has a paragraph 0 to ask for. It is listed with an empty array of runs,
    // not with one run of length 0.
    const QJsonObject nothing = ok("get_text", empty, R"({"story": %1, "paragraph": 0, "detail": "runs"})");
    EXPECT_EQ(nothing.value("length").toInt(), 0);
    EXPECT_EQ(nothing.value("text").toString(), "");
    EXPECT_EQ(compactJson(nothing.value("paragraph_list")), R"([{"index":0,"length":0,"runs":[],"start":0,"style":"[Basic Paragraph]","text":""}])");

    const Id host = storyWith(QStringLiteral("ab"));
    // Inserted at offset 1, the anchor sits between "a" and "b", so the range of one character at
    // 1 reads the anchor alone.
    const Id table = doc().insertNewTable(host, 1, 1, 1, 200);
    ASSERT_NE(table, 0) << doc().lastError().toStdString();
    const QJsonObject anchor = ok("get_text", host, R"({"story": %1, "start": 1, "length": 1})");
    EXPECT_EQ(anchor.value("text").toString(), "{{anchor}}");
    EXPECT_EQ(compactJson(anchor.value("anchors")), QStringLiteral(R"([{"at":1,"kind":"table","table":%1}])").arg(table).toUtf8());

    const QJsonObject cell = ok("get_text", table, R"({"table": %1, "row": 0, "column": 0})");
    EXPECT_EQ(cell.value("in_story").toInt(), int(host));
    // For a cell the answer names the host story and leaves out the word and line counts that a
    // story in a frame gets.
    EXPECT_FALSE(cell.contains("words"));
    EXPECT_FALSE(cell.contains("lines"));
}

TEST_F(TextToolsTest, GetTextWritesRunsWithStylesAndParagraphOverrides)
{
    const Id id = storyWith(QString());
    // Runs may mix bare strings and objects. Keys beside "runs", such as the indent, apply to the
    // paragraph and come back as its overrides.
    ok("set_text", id,
        R"({"story": %1, "paragraphs": [{"runs": ["plain ", {"text": "big", "size": 20, "style": "[None]"}],
            "left_indent": 12}]})");
    const QJsonObject paragraph
        = ok("get_text", id, R"({"story": %1, "detail": "runs"})").value("paragraph_list").toArray().at(0).toObject();
    EXPECT_EQ(compactJson(paragraph.value("overrides")), R"({"left_indent":12})");
    // Only what differs is written: the first run has no formatting keys, and "[None]" on the
    // second is not echoed. "plain " has 6 characters, so the second run starts at 6. QJsonObject
    // keeps its keys sorted, which makes comparing the text dependable.
    EXPECT_EQ(compactJson(paragraph.value("runs")),
        R"([{"length":6,"start":0,"text":"plain "},{"length":3,"size":20,"start":6,"text":"big"}])");
}

// ---- format_text ----

TEST_F(TextToolsTest, FormatTextNeedsSomethingAndReadsBeforeChanging)
{
    const Id id = storyWith(QStringLiteral("text"));
    const DocumentState before(doc());
    const QString needs = "format_text needs something to apply: character_style, paragraph_style, clear_overrides, "
                          "char, para or list_to_text.";
    // "none" and an empty object count as nothing to apply, whereas a value of the wrong type gets
    // a message of its own. In the "list_to_text" row the valid size must not be written either,
    // since the whole call is refused.
    const struct
    {
        const char* args;
        QString message;
    } refusals[] = {
        { R"({"story": %1})", needs },
        { R"({"story": %1, "clear_overrides": "none"})", needs },
        { R"({"story": %1, "char": {}})", needs },
        { R"({"story": %1, "char": "x"})", "\"char\" must be an object of character keys." },
        { R"({"story": %1, "para": null})", "\"para\" must be an object of paragraph keys." },
        { R"({"story": %1, "char": {"bold": true}})", "Unknown key \"bold\" in \"char\". Accepted keys: " },
        { R"({"story": %1, "clear_overrides": "some"})", "\"clear_overrides\" must be one of: none, character, paragraph, all." },
        { R"({"story": %1, "char": {"size": 9}, "list_to_text": 1})", "\"list_to_text\" must be true or false." },
        { R"({"story": %1, "find": "t", "occurrence": 3, "char": {"size": 9}})",
            "\"occurrence\" must be from 1 to 2 (the text occurs 2 time(s)), or \"all\"." },
    };
    for (const auto& refusal : refusals) {
        const QString error = callOn("format_text", id, refusal.args).error;
        // Compares only the beginning, because the message for an unknown key goes on with the
        // list of accepted keys.
        EXPECT_TRUE(error.startsWith(refusal.message)) << refusal.args << " -> " << error.toStdString();
        EXPECT_TRUE(before.unchangedIn(doc())) << refusal.args;
    }
}

TEST_F(TextToolsTest, FormatTextOverOccurrencesAndNullRemovingOneOverride)
{
    const Id id = storyWith(QStringLiteral("the cat, the hat, the end"));
    const QStringList labels = doc().undoLabels();
    // The three matches start at 0, 9 and 18. All of them are formatted in a single undo step, and
    // the text between them, such as offset 4, gets no attributes at all.
    const QJsonObject answer
        = ok("format_text", id, R"({"story": %1, "find": "the", "occurrence": "all", "char": {"size": 20, "tracking": 50}})");
    EXPECT_EQ(answer.value("ranges").toInt(), 3);
    EXPECT_EQ(doc().undoLabels().size(), labels.size() + 1);
    EXPECT_EQ(doc().undoText(), "Format Text");
    for (const int at : { 0, 9, 18 })
        EXPECT_EQ(*story(id).charAttrAt(at)->props.size, 20) << at;
    EXPECT_FALSE(story(id).charAttrAt(4));

    // Null takes away just the named override in the given range, so the tracking set together
    // with the size stays.
    ok("format_text", id, R"({"story": %1, "start": 0, "length": 3, "char": {"size": null}})");
    EXPECT_FALSE(story(id).charAttrAt(0)->props.size);
    EXPECT_EQ(*story(id).charAttrAt(0)->props.tracking, 50);

    // Without a range the call covers the whole story. Clearing has to come before applying: in
    // the other order the new skew would be wiped along with the old size.
    ok("format_text", id, R"({"story": %1, "clear_overrides": "all", "char": {"skew": 5}})");
    EXPECT_FALSE(story(id).charAttrAt(9)->props.size);
    EXPECT_EQ(*story(id).charAttrAt(9)->props.skew, 5);
}

TEST_F(TextToolsTest, FormatTextStylesParagraphsAndFootnotes)
{
    const Id id = storyWith(QStringLiteral("one\u2029two"));
    ok("format_text", id, R"({"story": %1, "paragraph": 1, "para": {"left_indent": 6}})");
    // Paragraphs are counted from 0, so this is "two". A null style sets the style id to 0 but
    // keeps the paragraph's own left indent, and paragraph 0 keeps the basic style.
    ok("format_text", id, R"({"story": %1, "paragraph": 1, "paragraph_style": null})");
    const qv::model::ParaAttrPtr second = story(id).paraAttr(1);
    EXPECT_EQ(second->style, 0u);
    EXPECT_EQ(*second->props.leftIndent, 6);
    EXPECT_EQ(story(id).paraAttr(0)->style, qv::model::kBasicParagraphStyle);

    const Id note = footnoteIn(id, QStringLiteral("words"));
    // With no range given, formatting a footnote skips its head. The first character may have
    // attributes but no size, and the one right behind the head gets size 7.
    const QJsonObject answer = ok("format_text", note, R"({"story": %1, "char": {"size": 7}})");
    EXPECT_EQ(answer.value("in_story").toInt(), int(id));
    EXPECT_FALSE(story(note).charAttrAt(0) && story(note).charAttrAt(0)->props.size);
    EXPECT_EQ(*story(note).charAttrAt(footnoteHead().size())->props.size, 7);
}

TEST_F(TextToolsTest, ListLabelsBecomeText)
{
    const Id id = storyWith(QStringLiteral("a\u2029b\u2029c\u2029plain"));
    // "last_paragraph" is included in the range, so paragraphs 0 to 2 become list items and
    // "plain" stays outside.
    ok("format_text", id, R"({"story": %1, "paragraph": 0, "last_paragraph": 2, "para": {"list_type": "numbers", "number_format": "^#.^t"}})");
    ok("format_text", id, R"({"story": %1, "paragraph": 0, "last_paragraph": 2, "list_to_text": true})");
    EXPECT_EQ(plain(id), QStringLiteral("1.\ta\u20292.\tb\u20293.\tc\u2029plain"));
    EXPECT_EQ(ok("get_text", id, R"({"story": %1, "paragraph": 0})").value("text").toString(), "1.{{tab}}a");

    const Id bullets = storyWith(QStringLiteral("x\u2029y"));
    ok("format_text", bullets, R"({"story": %1, "para": {"list_type": "bullets", "bullet_char": "*"}})");
    // JSON turns \n into a line feed, which matches the separator between the paragraphs. The
    // match spans both of them, so both get their label as text.
    ok("format_text", bullets, R"({"story": %1, "find": "x\ny", "list_to_text": true})");
    EXPECT_EQ(plain(bullets), QStringLiteral("*\tx\u2029*\ty"));

    // Nothing to convert still counts as applied.
    ok("format_text", id, R"({"story": %1, "paragraph": 3, "list_to_text": true})");
    EXPECT_EQ(story(id).paragraph(3).length, 5);
}

TEST_F(TextToolsTest, AHyperlinkIsRemovedByNullOnlyInFormatText)
{
    const Id id = storyWith(QString());
    const QStringList labels = doc().undoLabels();
    // The text and its hyperlink arrive in one call and must also leave in one undo step.
    ok("insert_text", id, R"({"story": %1, "runs": ["see ", {"text": "here", "hyperlink": "https://example.org/"}]})");
    EXPECT_EQ(doc().undoLabels().size(), labels.size() + 1);
    EXPECT_EQ(doc().undoText(), "Insert Text");
    ASSERT_EQ(doc().data()->hyperlinks(id).size(), 1);

    // Null means removal, and new text has nothing to remove, so set_text refuses it and names the
    // run, counted from 1.
    const Result refused = callOn("set_text", id, R"({"story": %1, "runs": [{"text": "x", "hyperlink": null}]})");
    EXPECT_TRUE(refused.error.startsWith("set_text, run 1: \"hyperlink\"")) << refused.error.toStdString();
    // Removes the link but not the words it covered.
    ok("format_text", id, R"({"story": %1, "find": "here", "char": {"hyperlink": null}})");
    EXPECT_TRUE(doc().data()->hyperlinks(id).isEmpty());
    EXPECT_EQ(plain(id), "see here");
}
