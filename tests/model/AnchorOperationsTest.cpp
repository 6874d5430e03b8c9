/*
 * Checks the Document calls that tie footnotes, tables, inline objects and path text to a story:
 * what they refuse, what they store and which undo label they leave. The fixture tests start from
 * a main story of ten digits, so its valid insert positions run from 0 to 10. Set-up edits go
 * through DocumentBuilder and a Draft, while the calls under test mostly go through Document
 * itself. Results are read back from document->data() by id, and tests look a record up again
 * after an edit instead of relying on an earlier reference.
 */
#include "DocumentBuilder.h"
#include "ModelFixtures.h"
#include "RefusalCheck.h"
#include "model/document/Document.h"
#include "model/document/Draft.h"
#include "model/fragments/Fragments.h"
#include "model/geometry/ObjectFactory.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qv::model;
using qv::core::Id;
using qv::core::kNoId;

namespace {

/// A document with one main story, a character style and builders for further stories.
class AnchorOperationsTest : public ::testing::Test
{
protected:
    /// A story of `kind` holding `text` as plain text.
    Id addStory(StoryKind kind, const QString& text, Id owner = kNoId)
    {
        // The builder takes the text before the kind, the reverse of this helper's order.
        return builder.addStory(text, kind, owner);
    }

    // Looks the story up anew at each call, so it shows the state after the latest edit. The id
    // must name a present story because the result is dereferenced; tests that expect no story
    // compare data()->story(id) with nullptr instead.
    const Story& story(Id id) const { return *document->data()->story(id); }
    // The number of undo labels, compared before and after a call to tell whether it recorded a
    // step.
    qsizetype steps() const { return document->undoLabels().size(); }

    // Declaration order matters from here on: members are initialised top to bottom, the builder
    // binds to the document, and the two ids below come from the builder.
    std::unique_ptr<Document> document = std::make_unique<Document>(NewDocumentOptions {});
    DocumentBuilder builder { *document };
    Id main = builder.addStory(QStringLiteral("0123456789"));
    Id emphasis = builder.addCharacterStyle(QStringLiteral("Emphasis"));
};

/// Paragraph overrides that make a numbered list item.
ParaAttrPtr numbered()
{
    // Only the list type is set and no style is named, so the list comes purely from the
    // paragraph's own overrides.
    ParaProps props;
    props.listType = qv::core::ListType::numbers;
    return makeParaAttr(kNoId, props);
}

} // namespace

// Runs one table of bad calls twice. On a writable document each call must fail with its own
// message; on a read-only one the same calls must all give kReadOnly, which shows that this check
// comes before the argument checks.
TEST_F(AnchorOperationsTest, EveryOperationFollowsTheEditProtocol)
{
    const Id footnote = addStory(StoryKind::footnote, QStringLiteral("note"), main);
    const Id onPath = addStory(StoryKind::pathText, QStringLiteral("path"));
    PageObject group;
    group.kind = ObjectKind::group;
    PageObject onPage = makeRectObject(ObjectKind::shape, QRectF(0, 0, 10, 10));
    // The ids are written into the local records before these are added, so the cases below can
    // pass onPage.id and group.id. onPage gets a page and no anchor, which is what makes it "Not
    // an inline object."
    builder.build([&](Draft& draft) {
        onPage.id = draft.newId();
        onPage.page = draft.data.pages.constFirst().id;
        draft.addObject(onPage);
        group.id = draft.newId();
        draft.addObject(group);
    });
    const TableFragment table = makeTable(1, 1, 100);
    struct Case
    {
        const char* name;
        // Calls that return an id are turned into a bool by comparing with 0. The lambdas capture
        // by reference and run in the loops below, so the locals they use must live until the end
        // of the test.
        std::function<bool()> call;
        QString message;
    };
    const QList<Case> cases {
        { "footnote story", [&] { return document->insertFootnote(kUnknown, 0) != 0; }, kNoSuchStory },
        { "footnote in footnote", [&] { return document->insertFootnote(footnote, 0) != 0; },
            "A footnote cannot hold a footnote." },
        { "footnote on path", [&] { return document->insertFootnote(onPath, 0) != 0; },
            "Text on a path cannot hold a footnote." },
        { "inline story", [&] { return document->insertInlineObject(kUnknown, 0, onPage) != 0; },
            kNoSuchStory },
        { "inline group", [&] { return document->insertInlineObject(main, 0, group) != 0; },
            "A group cannot be created inline." },
        { "inline options", [&] { return document->setInlineObjectOptions(onPage.id, 2); },
            "Not an inline object." },
        { "table story", [&] { return document->insertTable(kUnknown, 0, table) != 0; }, kNoSuchStory },
        { "table on path", [&] { return document->insertTable(onPath, 0, table) != 0; },
            "Text on a path cannot hold a table." },
        { "table empty", [&] { return document->insertTable(main, 0, TableFragment {}) != 0; },
            "The table is empty." },
        { "path of group", [&] { return document->setTextPath(group.id) != 0; }, "No such object." },
        { "path options", [&] { return document->setTextPathOptions(onPage.id, {}); },
            "The object has no text on its path." },
        { "list story", [&] { return document->convertListToText(kUnknown, 0, 0, {}); }, kNoSuchStory },
        { "list paragraph", [&] { return document->convertListToText(main, 1, 0, {}); },
            "No such paragraph." },
    };
    // Taken after the set-up edits, so only refused calls lie between this and the last check, and
    // an equal revision means that none of them changed the document.
    const quint64 revision = document->revision();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(isRefused(*document, c.call, c.message));
    }
    document->setReadOnly(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(isRefused(*document, c.call, kReadOnly));
    }
    // The read-only refusal comes before the check of the table size.
    EXPECT_TRUE(isRefused(*document, [&] { return document->insertNewTable(main, 0, 2, 3, 0); }, kReadOnly));
    EXPECT_EQ(document->revision(), revision);
}

TEST_F(AnchorOperationsTest, FootnoteReferenceAndTextAtAClampedPosition)
{
    // Size 14 on all ten characters gives the reference something to inherit, and the separator is
    // set to a known text for the check of the note's content.
    builder.build([&](Draft& draft) {
        draft.data.settings.footnotes.separator = QStringLiteral(". ");
        draft.story(main)->mapCharAttrs(0, 10, [](const CharAttrPtr&) {
            CharProps props;
            props.size = 14;
            return makeCharAttr(CharAttr { kNoId, props });
        });
    });
    // Position 1000 lies past the ten characters and is clamped to the end, so the reference is
    // expected at 10.
    const Id note = document->insertFootnote(main, 1000);
    ASSERT_NE(note, kNoId);
    EXPECT_EQ(document->undoText(), QStringLiteral("Insert Footnote"));
    // A new note starts with one marker character and the separator, here three characters in all.
    EXPECT_EQ(story(note).plainText(), QStringLiteral("\uE016. "));
    EXPECT_EQ(story(note).kind, StoryKind::footnote);
    EXPECT_EQ(story(note).owner, main);
    // The size 14 around the reference must not carry over into the note's own story.
    EXPECT_EQ(story(note).charAttrAt(0), nullptr) << "the footnote text is plain";
    EXPECT_EQ(story(note).paraAttr(0)->style, kBasicParagraphStyle);
    EXPECT_EQ(story(main).anchorPosition(AnchorKind::footnote, note), 10);
    // Without a marker style the reference keeps the format around it.
    const CharAttrPtr plain = story(main).charAttrAt(10);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->style, kNoId);
    EXPECT_EQ(plain->props.size, 14);

    builder.build([&](Draft& draft) { draft.data.settings.footnotes.markerCharStyle = emphasis; });
    // Nothing stands before position 0, so the size 14 checked below can only come from the text
    // that follows the reference.
    const Id marked = document->insertFootnote(main, 0);
    ASSERT_NE(marked, kNoId);
    const CharAttrPtr reference = story(main).charAttrAt(0);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->style, emphasis);
    EXPECT_EQ(reference->props.size, 14) << "the marker style keeps the overrides";

    // Takes back the second footnote only: its story is gone, and the main story keeps ten digits
    // plus the first reference, 11 characters.
    ASSERT_TRUE(document->undo());
    EXPECT_EQ(document->data()->story(marked), nullptr);
    EXPECT_EQ(story(main).length(), 11);
}

TEST_F(AnchorOperationsTest, FootnotesAndTablesGoIntoCellStories)
{
    // Two rows and three columns over a width of 300: each column gets 300 / 3 = 100, and 2 * 3 =
    // 6 cells each get an empty story.
    const Id table = document->insertNewTable(main, 3, 2, 3, 300);
    ASSERT_NE(table, kNoId);
    EXPECT_EQ(document->undoText(), QStringLiteral("Insert Table"));
    const Table& record = *document->data()->table(table);
    EXPECT_EQ(record.story, main);
    EXPECT_EQ(record.columnWidths, (QList<double> { 100, 100, 100 }));
    ASSERT_EQ(record.cells.size(), 6);
    for (const TableCell& cell : record.cells) {
        ASSERT_NE(document->data()->story(cell.story), nullptr);
        EXPECT_EQ(story(cell.story).length(), 0);
    }
    EXPECT_EQ(story(main).anchorPosition(AnchorKind::table, table), 3);

    // The id is copied out of the record before the next edits, so nothing below reads through the
    // reference taken from the earlier state.
    const Id cellStory = record.cells.constFirst().story;
    // Footnotes are accepted in cells and tables in footnotes, unlike the footnote in a footnote
    // and the table on a path that the first test expects to be refused.
    EXPECT_NE(document->insertFootnote(cellStory, 0), kNoId);
    const Id footnote = addStory(StoryKind::footnote, QStringLiteral("note"), main);
    EXPECT_NE(document->insertNewTable(footnote, 0, 1, 1, 50), kNoId);
}

TEST_F(AnchorOperationsTest, AnchoringAndReleasingAnInlineObject)
{
    // The shape is set to a kind that does not fit a line, and the stored object must read path
    // again. Its rectangle spans the two points: 40 - 10 = 30 wide and 30 - 10 = 20 high.
    PageObject line = makeLineObject(QPointF(10, 10), QPointF(40, 30));
    line.shape = ShapeKind::rectangle;
    const Id anchored = document->insertInlineObject(main, 4, line);
    ASSERT_NE(anchored, kNoId);
    EXPECT_EQ(document->undoText(), QStringLiteral("Insert Anchored Object"));
    const PageObject& object = *document->data()->object(anchored);
    EXPECT_EQ(object.shape, ShapeKind::path);
    EXPECT_EQ(object.rect, QRectF(10, 10, 30, 20));
    // An inline object belongs to a story instead of a page, so page stays empty. Style and layer
    // are filled in by the call: the basic graphics frame style and the last layer of the list.
    EXPECT_EQ(object.anchorStory, main);
    EXPECT_EQ(object.page, kNoId);
    EXPECT_EQ(object.style, kBasicGraphicsFrameStyle);
    EXPECT_EQ(object.layer, document->data()->layers.constLast().id);
    EXPECT_EQ(story(main).anchorPosition(AnchorKind::inlineObject, anchored), 4);
    EXPECT_EQ(story(main).charAt(4), QChar::ObjectReplacementCharacter);

    ASSERT_TRUE(document->setInlineObjectOptions(anchored, -3.5));
    EXPECT_EQ(document->data()->object(anchored)->anchorYOffset, -3.5);

    // A text frame inserted inline also gets a story that lists it in frames. Its anchor character
    // at 0 pushes the line's anchor from 4 to 5.
    const Id frame
        = document->insertInlineObject(main, 0, makeRectObject(ObjectKind::textFrame, QRectF(0, 0, 50, 20)));
    ASSERT_NE(frame, kNoId);
    const PageObject& textFrame = *document->data()->object(frame);
    EXPECT_EQ(textFrame.style, kBasicTextFrameStyle);
    ASSERT_NE(document->data()->story(textFrame.story), nullptr);
    EXPECT_EQ(story(textFrame.story).frames, QList<Id> { frame });

    // Releasing: removing the anchor character takes the object with it; undo brings both back.
    builder.build([&](Draft& draft) {
        // remove() takes out the character and hands back its anchors; deleteAnchored() then
        // deletes what they point to. Both happen in one build, so a single undo restores
        // character and object together.
        QList<TextAnchor> removed;
        const int at = draft.data.story(main)->anchorPosition(AnchorKind::inlineObject, anchored);
        draft.story(main)->remove(at, 1, &removed);
        draft.deleteAnchored(removed);
    });
    EXPECT_EQ(document->data()->object(anchored), nullptr);
    ASSERT_TRUE(document->undo());
    EXPECT_NE(document->data()->object(anchored), nullptr);
    // 5 instead of the original 4, because the text frame's anchor still stands before it.
    EXPECT_EQ(story(main).anchorPosition(AnchorKind::inlineObject, anchored), 5);
}

TEST_F(AnchorOperationsTest, TypeOnAPathIsCreatedOnceAndItsOptionsAreClamped)
{
    const PageObject shape = makeRectObject(ObjectKind::shape, QRectF(0, 0, 10, 10));
    Id object = kNoId;
    builder.build([&](Draft& draft) {
        PageObject record = shape;
        record.id = object = draft.newId();
        record.page = draft.data.pages.constFirst().id;
        draft.addObject(record);
    });
    // Two setTextPath calls follow but one step is expected: the second finds the text already
    // there and returns the same story.
    const qsizetype before = steps();
    const Id pathStory = document->setTextPath(object);
    ASSERT_NE(pathStory, kNoId);
    EXPECT_EQ(document->setTextPath(object), pathStory);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(document->undoText(), QStringLiteral("Type on a Path"));
    EXPECT_EQ(story(pathStory).kind, StoryKind::pathText);
    EXPECT_EQ(story(pathStory).owner, object);

    // start and end are clamped to the range 0 to 1, so -0.5 becomes 0 and 1.5 becomes 1. The
    // unknown story id is ignored and the object keeps its own path story; flip, align and spacing
    // are stored as given.
    TextPathOptions options;
    options.story = kUnknown;
    options.start = -0.5;
    options.end = 1.5;
    options.flip = true;
    options.align = PathTextAlign::center;
    options.spacing = 4;
    ASSERT_TRUE(document->setTextPathOptions(object, options));
    const TextPathOptions& stored = document->data()->object(object)->textPath;
    EXPECT_EQ(stored.story, pathStory);
    EXPECT_EQ(stored.start, 0);
    EXPECT_EQ(stored.end, 1);
    EXPECT_TRUE(stored.flip);
    EXPECT_EQ(stored.align, PathTextAlign::center);
    EXPECT_EQ(stored.spacing, 4);
}

TEST_F(AnchorOperationsTest, ListLabelsBecomeTextOnlyInListParagraphs)
{
    // Five paragraphs, numbered from 0. Paragraphs 1, 2 and 4 become list items, while 0 and 3
    // stay plain.
    const Id list = addStory(StoryKind::main, QStringLiteral("zero\u2029one\u2029two\u2029three\u2029four"));
    builder.build([&](Draft& draft) {
        Story* story = draft.story(list);
        for (const int paragraph : { 1, 2, 4 })
            story->setParaAttr(paragraph, numbered());
    });
    const qsizetype before = steps();
    // A range without list items is a success that does nothing, not a refusal.
    EXPECT_TRUE(document->convertListToText(list, 0, 0, { QStringLiteral("x\t") }));
    EXPECT_EQ(steps(), before) << "no list paragraph, no step";

    // The range is given backwards and still covers 2 to 4. Labels are matched by distance from
    // the first paragraph: "2." goes to 2, "3." is dropped because 3 is no list item, and the
    // third goes to 4 without its line break.
    ASSERT_TRUE(document->convertListToText(
        list, 4, 2, { QStringLiteral("2.\t"), QStringLiteral("3.\t"), QStringLiteral("4\n.\t") }));
    EXPECT_EQ(document->undoText(), QStringLiteral("Convert Bullets and Numbering to Text"));
    EXPECT_EQ(story(list).plainText(), QStringLiteral("zero\u2029one\u20292.\ttwo\u2029three\u20294.\tfour"));
    const DocumentData& data = *document->data();
    EXPECT_EQ(data.paraFormatAt(list, 1).listType, qv::core::ListType::numbers) << "outside the range";
    EXPECT_EQ(data.paraFormatAt(list, 2).listType, qv::core::ListType::none);
    EXPECT_EQ(data.paraFormatAt(list, 4).listType, qv::core::ListType::none);
}

TEST(AnchorOperations, TextComesOffAPathWithItsStory)
{
    auto document = makePagedDocument(1);
    DocumentBuilder builder(*document);
    const Id path = builder.addRect(QRectF(0, 0, 100, 100));
    const Id story = document->setTextPath(path);
    ASSERT_NE(story, 0);
    // Gives the path story some text, so the undo at the end can show that the content returns
    // along with the story.
    ASSERT_TRUE(document->insertText(story, 0, "along", false, std::nullopt));
    ASSERT_TRUE(document->deleteTextPath(path));
    EXPECT_EQ(document->data()->story(story), nullptr);
    EXPECT_TRUE(document->data()->object(path)->textPath == TextPathOptions());
    EXPECT_EQ(document->undoText(), "Delete Type From Path");
    // A second removal is refused and leaves no step, so the undo below still takes back the first
    // one.
    EXPECT_FALSE(document->deleteTextPath(path));
    EXPECT_EQ(document->lastError(), "The object has no text on its path.");
    ASSERT_TRUE(document->undo());
    EXPECT_EQ(document->data()->story(story)->plainText(), "along");
}
