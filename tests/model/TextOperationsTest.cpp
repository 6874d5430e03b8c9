/*
 * Checks the text editing operations of Document on a story that starts as "Hello world":
 * replacing, inserting, deleting and starting a paragraph. The tests compare the text, the
 * attributes and the undo index after the calls, because much of what matters is whether an edit
 * adds a step, joins the one before or records nothing. The bool passed to the operations marks an
 * edit as typing, which lets neighbouring edits share a step. Set-ups that these operations cannot
 * produce go through a draft, or replace the document's data as a whole.
 */
#include "model/document/Document.h"
#include "model/document/Draft.h"
#include "model/fragments/Fragments.h"
#include "model/snapshot/NewDocument.h"
#include "model/story/Story.h"
#include "model/story/StoryText.h"
#include "DocumentBuilder.h"
#include "RefusalCheck.h"
#include "StoryCharacters.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace qv::model;
using qv::core::Id;

namespace {

/// A document with one main story holding "Hello world", and helpers to read it back.
class TextOperationsTest : public ::testing::Test
{
protected:
    void SetUp() override { storyId = addStory(QStringLiteral("Hello world")); }

    Id addStory(const QString& text)
    {
        Id id = 0;
        edit([&](Draft& draft) {
            Story* story = draft.addStory(StoryKind::main, 0);
            story->insert(0, makeStoryText(text, nullptr));
            // Only the id leaves the draft. Later reads look the story up in the committed data.
            id = story->id;
        });
        return id;
    }

    /// Commits a hand-made change as its own step, ending any typing run.
    void edit(const std::function<void(Draft&)>& change)
    {
        DocumentBuilder(doc).build([&](Draft& draft) { change(draft); }, QStringLiteral("Setup"));
    }

    // Looks the story up anew at each call, so it follows edits and undo. The story must exist:
    // the result of the lookup is dereferenced unchecked.
    const Story& story() const { return *doc.data()->story(storyId); }
    QString text() const { return story().plainText(); }

    Document doc;
    Id storyId = 0;
};

CharAttr boldAttr()
{
    CharAttr attr;
    attr.props.fontStyle = QStringLiteral("Bold");
    return attr;
}

} // namespace

TEST_F(TextOperationsTest, RefusalsFollowTheEditProtocol)
{
    struct Case
    {
        const char* name;
        std::function<bool(Document&, Id)> call;
    };
    const QList<Case> cases {
        { "replaceText",
            [](Document& d, Id s) { return d.replaceText(s, 0, 1, QStringLiteral("x"), false, {}); } },
        { "insertText", [](Document& d, Id s) { return d.insertText(s, 0, QStringLiteral("x"), true, {}); } },
        { "deleteText", [](Document& d, Id s) { return d.deleteText(s, 0, 1, false); } },
        { "insertParagraph", [](Document& d, Id s) { return d.insertParagraph(s, 0, false); } },
    };
    // Held for the comparison below, which compares the pointers: a refusal must leave the very
    // same snapshot in place, not just an equal one.
    const auto before = doc.data();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.setReadOnly(true);
        EXPECT_TRUE(isRefused(doc, [&] { return c.call(doc, storyId); }, kReadOnly));
        doc.setReadOnly(false);
        EXPECT_TRUE(isRefused(doc, [&] { return c.call(doc, 99999); }, kNoSuchStory));
        EXPECT_EQ(doc.data(), before);
    }
    // The next successful operation clears the message.
    EXPECT_TRUE(doc.deleteText(storyId, 0, 1, false));
    EXPECT_TRUE(doc.lastError().isEmpty());
}

TEST_F(TextOperationsTest, InsertedLineBreaksBecomeParagraphSeparatorsAndModelCharactersAreDropped)
{
    const QString typed = QStringLiteral("a\r\nb\rc\nd") + QChar(0xFFFC) + QChar(u'\0');
    // "\r\n" counts as one break, so three breaks make four paragraphs. U+FFFC and the null
    // character are dropped, which leaves seven characters before the "H" of the old text.
    ASSERT_TRUE(doc.insertText(storyId, 0, typed, false, {}));
    const QString expected = QStringLiteral("a") + kBreak + u'b' + kBreak + u'c' + kBreak + QStringLiteral("dH");
    EXPECT_EQ(text().left(8), expected);
    EXPECT_EQ(story().paragraphCount(), 4);
    EXPECT_EQ(doc.undoText(), QStringLiteral("Insert Text"));

    // Text that normalises to nothing records nothing.
    const int steps = doc.undoIndex();
    // The call succeeds, as there is nothing to refuse, but the undo index must not move.
    EXPECT_TRUE(doc.insertText(storyId, 0, QString(QChar(0xFFFC)), false, {}));
    EXPECT_EQ(doc.undoIndex(), steps);
}

TEST_F(TextOperationsTest, RangesAreClampedNeverRefused)
{
    struct Case
    {
        int position;
        int length;
        QString expected;
    };
    // Position 100 becomes 11, the end of the text, and -5 becomes 0. A length of -1 reaches to
    // the end of the story. For { -3, 5 } the start moves to 0 and the length stays 5, so all of
    // "Hello" is replaced, not just the two characters that a range from -3 to 2 would hold.
    const QList<Case> cases {
        { 100, 0, QStringLiteral("Hello worldX") },
        { -5, 0, QStringLiteral("XHello world") },
        { 6, -1, QStringLiteral("Hello X") },
        { 6, 100, QStringLiteral("Hello X") },
        { 6, std::numeric_limits<int>::max(), QStringLiteral("Hello X") }, // start + length overflows
        { -3, 5, QStringLiteral("X world") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        ASSERT_TRUE(doc.replaceText(storyId, c.position, c.length, QStringLiteral("X"), false, {}));
        EXPECT_EQ(text(), c.expected);
        // Puts "Hello world" back, since the cases share one document.
        doc.undo();
    }
}

TEST_F(TextOperationsTest, LabelsFollowTheKindOfEdit)
{
    doc.insertText(storyId, 0, QStringLiteral("x"), false, {});
    EXPECT_EQ(doc.undoText(), QStringLiteral("Insert Text"));
    doc.deleteText(storyId, 0, 1, false);
    EXPECT_EQ(doc.undoText(), QStringLiteral("Delete Text"));
    doc.replaceText(storyId, 0, 1, QStringLiteral("J"), false, {});
    EXPECT_EQ(doc.undoText(), QStringLiteral("Replace Text"));
    doc.insertParagraph(storyId, 2, false);
    EXPECT_EQ(doc.undoText(), QStringLiteral("Insert Paragraph"));
    // The same call as the plain deletion above but for the last argument: as typing it is
    // labelled "Typing", whatever the kind of edit.
    doc.deleteText(storyId, 0, 1, true);
    EXPECT_EQ(doc.undoText(), QStringLiteral("Typing"));

    // Replacing a character by itself with its own attribute changes nothing.
    const int steps = doc.undoIndex();
    // With no attribute given, the new character takes that of the first replaced one, so text and
    // format both stay equal and no step is added.
    EXPECT_TRUE(doc.replaceText(storyId, 0, 1, text().left(1), false, {}));
    EXPECT_EQ(doc.undoIndex(), steps);
}

TEST_F(TextOperationsTest, TypingRunsMergeIntoOneStep)
{
    const int base = doc.undoIndex();
    doc.insertText(storyId, 5, QStringLiteral("a"), true, {});
    doc.insertText(storyId, 6, QStringLiteral("b"), true, {});
    doc.insertText(storyId, 7, QStringLiteral("c"), true, {});
    // The insertions at 5, 6 and 7 start where the one before ended, so they share a step.
    EXPECT_EQ(doc.undoIndex(), base + 1);
    EXPECT_EQ(doc.undoText(), QStringLiteral("Typing"));
    EXPECT_EQ(text(), QStringLiteral("Helloabc world"));

    // Backspace at the end of the run, then Delete forward from it, stay in the step.
    doc.deleteText(storyId, 7, 1, true);
    // The "c" is gone and the run ends at 7, where the space of the original text now stands.
    // Deleting it continues the run because it happens right at that end.
    doc.deleteText(storyId, 7, 1, true);
    EXPECT_EQ(doc.undoIndex(), base + 1);
    EXPECT_EQ(text(), QStringLiteral("Helloabworld"));
    doc.insertText(storyId, 7, QStringLiteral("!"), true, {});
    EXPECT_EQ(doc.undoIndex(), base + 1);

    // A single undo takes back the three letters, both deletions and the "!".
    doc.undo();
    EXPECT_EQ(text(), QStringLiteral("Hello world"));
}

TEST_F(TextOperationsTest, TypingRunsBreakWhereTheEditorWouldStartANewStep)
{
    const int base = doc.undoIndex();
    // A jump to elsewhere in the story.
    doc.insertText(storyId, 5, QStringLiteral("a"), true, {});
    // The first run ended at 6, so typing at 9 starts a second step.
    doc.insertText(storyId, 9, QStringLiteral("b"), true, {});
    EXPECT_EQ(doc.undoIndex(), base + 2);

    // Return joins the run it ends; the next character starts a new one.
    doc.insertText(storyId, 10, QStringLiteral("c"), true, {});
    doc.insertParagraph(storyId, 11, true);
    EXPECT_EQ(doc.undoIndex(), base + 2);
    // Position 12 directly follows the break typed at 11, so it is the break and not the distance
    // that starts the third step.
    doc.insertText(storyId, 12, QStringLiteral("d"), true, {});
    EXPECT_EQ(doc.undoIndex(), base + 3);

    // An edit that is not typing between two typed characters.
    doc.insertText(storyId, 13, QStringLiteral("e"), false, {});
    // "e" is a step by itself, and "f" cannot join it although it follows directly: that makes two
    // more steps, from 3 to 5.
    doc.insertText(storyId, 14, QStringLiteral("f"), true, {});
    EXPECT_EQ(doc.undoIndex(), base + 5);

    // A typed text holding a line break finishes its run too.
    doc.insertText(storyId, 15, QStringLiteral("g\nh"), true, {});
    // "g\nh" joined the run of "f", so it added no step. It takes three positions, 15 to 17, so
    // "i" at 18 is adjacent; the break inside the text is what gives it a new step.
    doc.insertText(storyId, 18, QStringLiteral("i"), true, {});
    EXPECT_EQ(doc.undoIndex(), base + 6);
}

TEST_F(TextOperationsTest, InsertedTextTakesTheGivenOrTheStoryAttribute)
{
    // Given attributes win; a given attribute without style or overrides is plain text.
    doc.insertText(storyId, 0, QStringLiteral("B"), false, boldAttr());
    // Plain text has no attribute at all, so the pointer is checked before it is dereferenced.
    ASSERT_TRUE(story().charAttrAt(0));
    EXPECT_EQ(*story().charAttrAt(0), boldAttr());
    // An empty CharAttr is an attribute that was given, and means plain text even right after the
    // bold "B". The bare {} used further down gives none and lets the story decide.
    doc.insertText(storyId, 1, QStringLiteral("p"), false, CharAttr {});
    EXPECT_FALSE(story().charAttrAt(1));

    // Without attributes: the run before the caret, or the first replaced character.
    doc.insertText(storyId, 1, QStringLiteral("b"), false, {});
    EXPECT_TRUE(story().charAttrAt(1));
    // The text now starts "Bbp" with a bold "B" and "b". "XY" replaces these two and takes the
    // attribute of the first; the "p" at 2 stays plain.
    doc.replaceText(storyId, 0, 2, QStringLiteral("XY"), false, {});
    EXPECT_TRUE(story().charAttrAt(0) && story().charAttrAt(1));
    EXPECT_FALSE(story().charAttrAt(2));
}

TEST_F(TextOperationsTest, EmptiedLastParagraphKeepsTheDeletedFormat)
{
    doc.insertParagraph(storyId, 11, false);
    // The new last paragraph is empty and starts without a character attribute, so the bold found
    // at the end can only come from the deleted "tail".
    ASSERT_FALSE(story().endCharAttr());
    doc.insertText(storyId, 12, QStringLiteral("tail"), false, boldAttr());
    doc.deleteText(storyId, 12, 4, false);
    // The paragraph has no character left to take a format from, and the one before it is plain.
    // The bold has to come from what was kept when "tail" was deleted.
    doc.insertText(storyId, 12, QStringLiteral("new"), false, {});
    ASSERT_TRUE(story().charAttrAt(12));
    EXPECT_EQ(*story().charAttrAt(12), boldAttr());
}

TEST_F(TextOperationsTest, JoinedParagraphsKeepTheFirstParagraphsAttribute)
{
    ParaProps first;
    first.spaceBefore = 6;
    ParaProps second;
    second.leftIndent = 12;
    edit([&](Draft& draft) {
        Story* s = draft.story(storyId);
        // The break has to go in first: until then there is no second paragraph to take an
        // attribute.
        s->insert(5, makeStoryText(QString(kBreak), nullptr));
        s->setParaAttr(0, makeParaAttr(kBasicParagraphStyle, first));
        s->setParaAttr(1, makeParaAttr(0, second));
    });
    // The text is "Hello", a break and " world", 12 characters in all. Taking 5 from position 3
    // removes "lo", the break and " w", which leaves "Hel" and "orld" in one paragraph.
    ASSERT_TRUE(doc.deleteText(storyId, 3, 5, false));
    EXPECT_EQ(text(), QStringLiteral("Helorld"));
    ASSERT_EQ(story().paragraphCount(), 1);
    ASSERT_TRUE(story().paraAttr(0));
    EXPECT_EQ(*story().paraAttr(0), *makeParaAttr(kBasicParagraphStyle, first));
}

TEST_F(TextOperationsTest, InsertParagraphFollowsTheNextStyleOnlyAtAParagraphEnd)
{
    ParaProps overrides;
    overrides.spaceAfter = 4;
    const Id body = 200;
    const Id heading = 201;
    edit([&](Draft& draft) {
        ParagraphStyle bodyStyle;
        bodyStyle.id = body;
        bodyStyle.name = QStringLiteral("Body");
        ParagraphStyle headingStyle;
        headingStyle.id = heading;
        headingStyle.name = QStringLiteral("Heading");
        headingStyle.nextStyle = body;
        draft.data.paragraphStyles << bodyStyle << headingStyle;
        draft.story(storyId)->setParaAttr(0, makeParaAttr(heading, overrides));
    });
    const ParaAttr headingAttr = *makeParaAttr(heading, overrides);

    // Position 5 is in the middle of the paragraph, so both halves keep the heading style and its
    // overrides.
    ASSERT_TRUE(doc.insertParagraph(storyId, 5, false));
    EXPECT_EQ(*story().paraAttr(0), headingAttr);
    EXPECT_EQ(*story().paraAttr(1), headingAttr);
    doc.undo();

    // Position 11 is the end of the paragraph. The new one gets the heading's next style, Body,
    // and none of the overrides.
    ASSERT_TRUE(doc.insertParagraph(storyId, 11, false));
    EXPECT_EQ(*story().paraAttr(0), headingAttr);
    ASSERT_TRUE(story().paraAttr(1));
    EXPECT_EQ(*story().paraAttr(1), *makeParaAttr(body, {}));
}

TEST_F(TextOperationsTest, RemovedAnchorsTakeTheirItemsAlongInOneStep)
{
    Id tableId = 0;
    Id cellStory = 0;
    Id footnote = 0;
    Id inlineObject = 0;
    edit([&](Draft& draft) {
        Table table;
        // The id is needed before the table is complete, because the story of its cell is created
        // with the table as owner. The table is added only once its cell names that story.
        table.id = tableId = draft.newId();
        table.story = storyId;
        table.rows = { TableRow {} };
        table.columnWidths = { 100 };
        TableCell cell;
        cellStory = cell.story = draft.addStory(StoryKind::cell, table.id)->id;
        table.cells = { cell };
        draft.addTable(table);
        footnote = draft.addStory(StoryKind::footnote, storyId)->id;
        PageObject object;
        object.id = inlineObject = draft.newId();
        object.anchorStory = storyId;
        object.rect = QRectF(0, 0, 10, 10);
        draft.addObject(object);

        StoryText anchors;
        anchors.text = QString(3, QChar(kObjectReplacement));
        // These positions count from the start of the inserted text. Inserted at 5, the anchors
        // stand at 5, 6 and 7 of the story.
        anchors.anchors = { TextAnchor { 0, AnchorKind::table, tableId },
            TextAnchor { 1, AnchorKind::footnote, footnote },
            TextAnchor { 2, AnchorKind::inlineObject, inlineObject } };
        draft.story(storyId)->insert(5, anchors);
    });
    const int steps = doc.undoIndex();

    // Removes the "o", the three anchors and the space, so "Hell" and "world" meet. The table's
    // cell story must go as well, although no anchor in this text names it directly.
    ASSERT_TRUE(doc.deleteText(storyId, 4, 5, false));
    EXPECT_EQ(text(), QStringLiteral("Hellworld"));
    EXPECT_EQ(doc.undoIndex(), steps + 1);
    const auto after = doc.data();
    EXPECT_FALSE(after->table(tableId));
    EXPECT_FALSE(after->story(cellStory));
    EXPECT_FALSE(after->story(footnote));
    EXPECT_FALSE(after->object(inlineObject));

    doc.undo();
    const auto restored = doc.data();
    EXPECT_TRUE(restored->table(tableId));
    EXPECT_TRUE(restored->story(cellStory));
    EXPECT_TRUE(restored->story(footnote));
    EXPECT_TRUE(restored->object(inlineObject));
    // The records alone are not enough: the text must hold its three anchors again, or the
    // restored items would have no place in it.
    EXPECT_EQ(story().anchors(0, -1).size(), 3);
}

TEST_F(TextOperationsTest, EditsThatWouldDeleteTheirOwnFrameAreRefused)
{
    // Snapshot data handed to a document can anchor the only frame of a story in that story's own
    // text (here at position 5, directly or as the content of an anchored graphic frame); edits
    // refuse to make such a loop, and the reader breaks it. Removing the anchor deletes the frame,
    // and with it the story the edit goes on to change.
    const auto anchorOwnFrame = [this](bool asContent) {
        Id target = 0;
        // Works on a separate draft whose data then replaces the document's through reset, since
        // no ordinary edit would produce the loop.
        Draft looped(*doc.privateData());
        [&](Draft& draft) {
            const Id page = draft.data.pages.constFirst().id;
            const Id layer = draft.data.layers.constFirst().id;
            PageObject frame;
            frame.id = draft.newId();
            frame.kind = ObjectKind::textFrame;
            frame.page = page;
            frame.layer = layer;
            frame.rect = QRectF(0, 0, 50, 50);
            frame.story = storyId;
            // This is the story's only frame, so deleting it leaves the story without a frame.
            draft.story(storyId)->frames = { frame.id };
            // In the direct case this copy keeps the frame's id and is the only object added.
            // Otherwise it becomes a graphic frame with an id of its own and the text frame as
            // content; the two then name each other through content and container, and both are
            // added.
            PageObject anchored = frame;
            if (asContent) {
                anchored.id = draft.newId();
                anchored.kind = ObjectKind::graphicFrame;
                anchored.story = 0;
                anchored.content = frame.id;
                frame.container = anchored.id;
                draft.addObject(frame);
            }
            anchored.anchorStory = storyId;
            draft.addObject(anchored);
            StoryText anchor = makeStoryText(QString(QChar(kObjectReplacement)), nullptr);
            anchor.anchors = { TextAnchor { 0, AnchorKind::inlineObject, anchored.id } };
            draft.story(storyId)->insert(5, anchor);
            target = anchored.id;
        }(looped);
        doc.reset(looped.data);
        return target;
    };
    struct Case
    {
        const char* what;
        bool asContent;
        std::function<bool(Document&, Id story, Id frame)> edit;
    };
    // The first three cases go through the story, the others through the anchored object: the text
    // frame itself or the graphic frame around it. With the anchor at 5, deleting 1 from 5 takes
    // just the anchor, and replacing 3 from 4 takes the "o", the anchor and the space.
    const QList<Case> cases {
        { "deleting the anchor", false,
            [](Document& d, Id story, Id) { return d.deleteText(story, 5, 1, false); } },
        { "replacing the anchor", false,
            [](Document& d, Id story, Id) {
                return d.replaceText(story, 4, 3, QStringLiteral("x"), false, std::nullopt);
            } },
        { "replacing the whole text", false,
            [](Document& d, Id story, Id) { return d.replaceStoryText(story, StoryFragment {}); } },
        { "turning the frame into a graphic frame", false,
            [](Document& d, Id, Id frame) { return d.setContentType(frame, ObjectKind::graphicFrame); } },
        { "placing an image in the holding frame", true,
            [](Document& d, Id, Id frame) {
                return d.placeImage(frame, ImageLink {}, QSizeF(10, 10), QSize(10, 10));
            } },
        { "pasting into the holding frame", true,
            [](Document& d, Id, Id frame) {
                PageObject pasted;
                pasted.rect = QRectF(0, 0, 5, 5);
                // pasteInto gives an id, so 0 is turned into the false that stands for a refusal.
                return d.pasteInto(frame, singleObjectFragment(pasted)) != 0;
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a new document: the one before still holds the looped frame, as its edit
        // was refused. The story is added next because the loop is built around storyId.
        doc.reset(DocumentData(NewDocumentOptions {}));
        storyId = addStory(QStringLiteral("Hello world"));
        const Id frame = anchorOwnFrame(c.asContent);
        EXPECT_TRUE(isRefused(doc, [&] { return c.edit(doc, storyId, frame); },
            QStringLiteral("The edit would delete its own frame.")));
    }
}
