/*
 * Runs copy, paste, duplicate, step and repeat and text replacement on documents built in memory.
 * A fragment is either copied out of a document or assembled by hand with broken links, loops or
 * oversized tables, then given to a Document method, after which the tests read the resulting
 * data, undo state and last error. A successful edit is expected to form one undo step, and a
 * refused one to leave the document as it was. Broken links are cleaned during the paste, whereas
 * tables past the limits make the whole paste fail. Ids in a fragment are links within that
 * fragment, so the tests find pasted objects through the returned ids.
 */
#include "model/document/Document.h"
#include "model/document/Draft.h"
#include "model/fragments/Fragments.h"
#include "model/geometry/ObjectFactory.h"
#include "model/document/OperationTypes.h"
#include "model/TableLimits.h"
#include "DocumentBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>

using namespace qv::model;
using qv::core::Id;

namespace {

std::unique_ptr<Document> makeDocument(int pages = 3)
{
    return makePagedDocument(pages, false);
}

/// A 10 × 10 rectangle at (x, y) of the page, on the default layer.
Id addSquareAt(Document& document, double x, double y, int pageIndex = 0)
{
    // The rectangle stays at the local origin and the position lives in the transform, which is
    // what positionOf reads back.
    PageObject object = makeRectObject(ObjectKind::shape, QRectF(0, 0, 10, 10));
    object.transform = QTransform::fromTranslate(x, y);
    return DocumentBuilder(document).addObject(object, pageIndex);
}

/// A main story holding `text`, each paragraph in the paragraph style `style` (0: none).
Id addStory(Document& document, const QString& text, Id style)
{
    return DocumentBuilder(document).addStory(text, StoryKind::main, qv::core::kNoId, style);
}

// Sets nothing but the space before, a value by which a test can tell which of two styles with the
// same name survived.
Id addParagraphStyle(Document& document, const QString& name, double spaceBefore)
{
    ParaProps para;
    para.spaceBefore = spaceBefore;
    return DocumentBuilder(document).addParagraphStyle(name, para);
}

// Maps the local origin through the object's transform, which for squares from addSquareAt gives
// the top left corner in document coordinates, not page coordinates. The object must exist, since
// its pointer is not checked.
QPointF positionOf(const Document& document, Id object)
{
    return document.data()->object(object)->transform.map(QPointF());
}

// Returns the first style of that name, or null if there is none. The pointer leads into the
// document's data, not to a copy, so use it before the next edit.
const ParagraphStyle* paragraphStyleNamed(const Document& document, const QString& name)
{
    for (const ParagraphStyle& style : document.data()->paragraphStyles) {
        if (style.name == name)
            return &style;
    }
    return nullptr;
}

/// Holds for every object of the document: its links agree both ways, its holders end within 64
/// steps, a text frame's story exists and lists it, an anchored object has its anchor.
void expectSoundObjects(const DocumentData& data)
{
    for (const Id id : data.objectIds()) {
        const PageObject* object = data.object(id);
        SCOPED_TRACE(id);
        if (object->group) {
            // A failing ASSERT returns from this helper alone, which keeps the next line from
            // following a null pointer; the calling test carries on.
            ASSERT_TRUE(data.object(object->group));
            EXPECT_TRUE(data.object(object->group)->children.contains(id));
        }
        if (object->container) {
            ASSERT_TRUE(data.object(object->container));
            EXPECT_EQ(data.object(object->container)->content, id);
        }
        for (const Id child : object->children) {
            ASSERT_TRUE(data.object(child));
            EXPECT_EQ(data.object(child)->group, id);
        }
        if (object->content) {
            EXPECT_EQ(data.object(object->content)->container, id);
        }
        // Climbs from the object through its group or, failing that, its container. An object
        // without a holder takes one step. In a loop the count runs to 65, which ends the walk and
        // fails the check below, so a cycle cannot hang the test.
        Id up = id;
        int steps = 0;
        while (up && steps <= 64) {
            const PageObject* holder = data.object(up);
            up = holder->group ? holder->group : holder->container;
            ++steps;
        }
        EXPECT_LE(steps, 64);
        if (object->kind == ObjectKind::textFrame) {
            ASSERT_TRUE(data.story(object->story));
            EXPECT_TRUE(data.story(object->story)->frames.contains(id));
        }
        if (object->anchorStory) {
            ASSERT_TRUE(data.story(object->anchorStory));
            // A negative position means that the story has no anchor for this object.
            EXPECT_GE(data.story(object->anchorStory)->anchorPosition(AnchorKind::inlineObject, id), 0);
        }
    }
}

TEST(PasteObjects, PastesAtTheSamePagePositionInOneNamedStep)
{
    auto source = makeDocument();
    const QList<Id> ids { addSquareAt(*source, 100, 50), addSquareAt(*source, 120, 60), addSquareAt(*source, 140, 70) };
    const ObjectsFragment three = source->copyObjects(ids);
    ASSERT_EQ(three.roots.size(), 3);

    auto target = makeDocument();
    const int before = target->undoIndex();
    const Id page3 = pageAt(*target, 2);
    // Positions travel relative to the page: a square at (100, 50) of the first page lands at
    // (100, 50) from the corner of the third.
    const QList<Id> pasted = target->pasteObjects(three, PastePlacement { page3, QPointF(0, 0), 0, false });
    ASSERT_EQ(pasted.size(), 3);
    EXPECT_EQ(target->undoText(), QStringLiteral("Paste 3 Objects"));
    EXPECT_EQ(target->undoIndex(), before + 1);
    const QPointF corner = target->data()->pageRect(page3).topLeft();
    EXPECT_EQ(positionOf(*target, pasted.at(0)), corner + QPointF(100, 50));
    EXPECT_EQ(positionOf(*target, pasted.at(2)), corner + QPointF(140, 70));
    for (const Id id : pasted) {
        EXPECT_EQ(target->data()->object(id)->page, page3);
        EXPECT_EQ(target->data()->object(id)->layer, target->data()->layers.constLast().id);
    }

    // A single object gives the plain undo text without a number, and the offset is added to the
    // copied position: 100 + 5 and 50 + 5.
    const QList<Id> one = target->pasteObjects(source->copyObjects({ ids.at(0) }),
        PastePlacement { page3, QPointF(5, 5), 0, false });
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(target->undoText(), QStringLiteral("Paste"));
    EXPECT_EQ(positionOf(*target, one.at(0)), corner + QPointF(105, 55));

    // The target had no objects of its own, so after undoing both pastes nothing may be left.
    ASSERT_TRUE(target->undo());
    ASSERT_TRUE(target->undo());
    EXPECT_TRUE(target->data()->objectIds().isEmpty());
}

// The page is checked before the fragment. With page 9999 even an empty fragment reports an error;
// with a valid page it is simply nothing to do, and the earlier message is cleared.
TEST(PasteObjects, RefusesAMissingPageFirstAndIgnoresAnEmptyFragment)
{
    auto document = makeDocument();
    const int before = document->undoIndex();
    EXPECT_TRUE(document->pasteObjects(ObjectsFragment {}, PastePlacement { 9999, {}, 0, false }).isEmpty());
    EXPECT_EQ(document->lastError(), QStringLiteral("No such page."));
    const PastePlacement firstPage { pageAt(*document, 0), {}, 0, false };
    EXPECT_TRUE(document->pasteObjects(ObjectsFragment {}, firstPage).isEmpty());
    EXPECT_TRUE(document->lastError().isEmpty());
    EXPECT_EQ(document->undoIndex(), before);

    document->setReadOnly(true);
    EXPECT_TRUE(document->copyObjects({}).roots.isEmpty());
    // The document holds no objects, so id 1 names nothing, but the read-only state is reported
    // ahead of that.
    EXPECT_EQ(document->duplicateObjects({ 1 }, {}), QList<Id> {});
    EXPECT_EQ(document->lastError(), QStringLiteral("The document is read-only."));
}

TEST(PasteText, SameNamedStylesKeepTheTargetDefinition)
{
    auto source = makeDocument(1);
    const Id sourceBody = addParagraphStyle(*source, QStringLiteral("Body"), 12);
    addParagraphStyle(*source, QStringLiteral("Caption"), 3);
    const Id story = addStory(*source, QStringLiteral("One\u2029Two"), sourceBody);
    // Gives the second paragraph another style than the first, so the copied text has to bring
    // along two style definitions.
    DocumentBuilder(*source).build(
        [&](Draft& draft) {
            draft.story(story)->setParaAttr(1, makeParaAttr(paragraphStyleNamed(*source, "Caption")->id, {}));
        },
        QStringLiteral("Style"));
    // The end of -1 takes the text to the end of the story: 3 characters, the paragraph separator
    // and 3 more, the 7 that pasteText reports below.
    const StoryFragment copied = source->copyText(story, 0, -1);
    EXPECT_EQ(copied.styles.paragraphStyles.size(), 2);

    auto target = makeDocument(1);
    const Id targetBody = addParagraphStyle(*target, QStringLiteral("Body"), 40);
    const Id into = addStory(*target, QStringLiteral("xy"), 0);
    const int before = target->undoIndex();
    // Position 99 lies past the two characters of the story; the paste moves it to the end instead
    // of failing.
    EXPECT_EQ(target->pasteText(into, 99, copied), 7);
    EXPECT_EQ(target->undoIndex(), before + 1);
    EXPECT_EQ(target->undoText(), QStringLiteral("Paste"));

    const DocumentData& data = *target->data();
    EXPECT_EQ(data.story(into)->plainText(), QStringLiteral("xyOne\u2029Two"));
    // Styles are matched by name. The target's Body keeps its 40 rather than taking the 12 of the
    // source, and the pasted paragraph refers to the target's id, not to the one it had in the
    // source.
    EXPECT_EQ(data.paragraphStyle(targetBody)->para.spaceBefore, 40);
    EXPECT_EQ(data.story(into)->paraAttr(0)->style, targetBody);
    const ParagraphStyle* caption = paragraphStyleNamed(*target, QStringLiteral("Caption"));
    ASSERT_TRUE(caption);
    // The target had no Caption, so the definition is added under an id from the range for new
    // items.
    EXPECT_GE(caption->id, qv::core::kFirstFreeId);
    EXPECT_EQ(caption->para.spaceBefore, 3);

    // An empty fragment and an unknown story both return 0, so a caller needs lastError to tell
    // nothing to do from a refusal.
    EXPECT_EQ(target->pasteText(into, 0, StoryFragment {}), 0);
    EXPECT_EQ(target->undoIndex(), before + 1);
    EXPECT_EQ(target->pasteText(4242, 0, copied), 0);
    EXPECT_EQ(target->lastError(), QStringLiteral("No such story."));
}

TEST(StepAndRepeat, MakesShiftedCopiesInOneStep)
{
    auto document = makeDocument(1);
    const Id rect = addSquareAt(*document, 100, 20);
    const int before = document->undoIndex();
    const QList<Id> copies = document->stepAndRepeat({ rect }, 3, QPointF(10, 0));
    ASSERT_EQ(copies.size(), 3);
    EXPECT_EQ(document->undoText(), QStringLiteral("Step and Repeat"));
    EXPECT_EQ(document->undoIndex(), before + 1);
    // Copy i is moved by i + 1 times the offset, giving x = 110, 120 and 130, so none of them
    // covers the original at 100.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(positionOf(*document, copies.at(i)), QPointF(110 + 10 * i, 20));
    // Later copies are stacked above earlier ones.
    EXPECT_LT(document->data()->object(copies.at(0))->z, document->data()->object(copies.at(2))->z);

    EXPECT_EQ(document->duplicateObjects({ rect }, QPointF(0, 5)).size(), 1);
    EXPECT_EQ(document->undoText(), QStringLiteral("Duplicate"));
    ASSERT_TRUE(document->undo());
    ASSERT_TRUE(document->undo());
    EXPECT_EQ(document->data()->objectIds(), QList<Id> { rect });
}

// An id that names no object counts the same as an empty request. A count over the limit is
// refused as a whole, not lowered to the limit, so the document still has its one object and no
// new undo step.
TEST(StepAndRepeat, RefusesNothingAZeroCountAndAnExcessiveCount)
{
    auto document = makeDocument(1);
    const Id rect = addSquareAt(*document, 0, 0);
    const int before = document->undoIndex();
    EXPECT_TRUE(document->stepAndRepeat({ rect }, 0, QPointF(1, 1)).isEmpty());
    EXPECT_EQ(document->lastError(), QStringLiteral("Nothing to duplicate."));
    EXPECT_TRUE(document->duplicateObjects({ 4711 }, QPointF(1, 1)).isEmpty());
    EXPECT_EQ(document->lastError(), QStringLiteral("Nothing to duplicate."));
    EXPECT_TRUE(document->stepAndRepeat({ rect }, Document::kMaxRepeatCount + 1, QPointF(1, 1)).isEmpty());
    EXPECT_EQ(document->lastError(), QStringLiteral("Step and repeat makes at most 1000 copies."));
    EXPECT_EQ(document->undoIndex(), before);
    EXPECT_EQ(document->data()->objectIds().size(), 1);
}

// An object inside an inline frame has no fixed place on a page; its position depends on where the
// layout puts the anchor. The test supplies that answer through a callback and expects the copies
// to become ordinary objects of the page.
TEST(StepAndRepeat, WhatAnInlineObjectHoldsIsCopiedOntoThePageThatShowsIt)
{
    auto document = makeDocument(3);
    const Id story = addStory(*document, QStringLiteral("text with a picture"), qv::core::kNoId);
    const Id holder = document->insertInlineObject(story, 5, makeRectObject(ObjectKind::graphicFrame, QRectF(0, 0, 40, 30)));
    ASSERT_NE(holder, qv::core::kNoId);
    const Id square = addSquareAt(*document, 0, 0, 0);
    // The frame receives a copy of the square, while the square itself stays on the first page and
    // is used again at the end of the test.
    const Id content = document->pasteInto(holder, document->copyObjects({ square }));
    ASSERT_NE(content, qv::core::kNoId);
    const Id thirdPage = document->data()->pages.at(2).id;
    const QPointF corner = document->data()->pageRect(thirdPage).topLeft();
    // The layout shows the holder on the third page, its anchor at (100, 200) of the page.
    QList<Id> asked;
    // The callback refers to local variables of this test, so it must be replaced before they go
    // out of scope; the calls further down do that.
    document->setAnchoredShowing([&](Id object) -> std::optional<AnchoredShowing> {
        asked.append(object);
        return AnchoredShowing { thirdPage, QTransform::fromTranslate(corner.x() + 100, corner.y() + 200) };
    });
    // Measured relative to the anchor, since the frame is not placed on a page itself. Adding the
    // page corner and the shown anchor position gives the place on the page; with the step of 5,
    // the copies are expected 105 and 110 to the right of the corner and 200 below it.
    const QRectF inHolder = document->data()->sceneBounds(content); // beside the anchor
    const QList<Id> copies = document->stepAndRepeat({ content }, 2, QPointF(5, 0));
    ASSERT_EQ(copies.size(), 2) << document->lastError().toStdString();
    // The layout is asked about the anchored frame, not about the object inside it, and once for
    // the whole call rather than once per copy.
    EXPECT_EQ(asked, QList<Id> { holder });
    const auto data = document->data();
    for (int i = 0; i < 2; ++i) {
        const PageObject& copy = *data->object(copies.at(i));
        EXPECT_EQ(copy.page, thirdPage);
        // The copies are free of the frame and of the story: they have neither a container nor an
        // anchor.
        EXPECT_EQ(copy.container, qv::core::kNoId);
        EXPECT_EQ(copy.anchorStory, qv::core::kNoId);
        EXPECT_EQ(data->bounds(copy.id), inHolder.translated(corner + QPointF(100 + 5 * (i + 1), 200)));
    }
    EXPECT_EQ(data->object(holder)->content, content) << "the original stays where it is";
    expectSoundObjects(*data);

    // Shown on no page (its text overset, say): nothing to copy it onto.
    document->setAnchoredShowing([](Id) { return std::optional<AnchoredShowing>(); });
    const int before = document->undoIndex();
    EXPECT_TRUE(document->duplicateObjects({ content }, QPointF()).isEmpty());
    EXPECT_EQ(document->lastError(),
        QStringLiteral("An object inside an inline object is copied onto the page that shows it, and no page shows it."));
    document->setAnchoredShowing({});
    // One object that cannot be placed refuses the whole request. The square could be duplicated
    // by itself, yet no copy of it is made either.
    EXPECT_TRUE(document->duplicateObjects({ content, square }, QPointF()).isEmpty());
    EXPECT_EQ(document->undoIndex(), before);
}

TEST(ReplaceStoryText, DeletesAnchoredItemsAndTakesTheFragmentFormats)
{
    auto document = makeDocument(1);
    const Id story = addStory(*document, QString(), 0);
    StoryFragment rich;
    rich.appendText(QStringLiteral("a"), QString(), {});
    rich.appendTable(makeTable(2, 2, 100));
    PageObject shape;
    shape.id = 500;
    shape.rect = QRectF(0, 0, 5, 5);
    rich.appendInlineObject(singleObjectFragment(shape));
    // The table and the inline object each take one placeholder character, which with the letter
    // "a" makes 3.
    ASSERT_EQ(document->pasteText(story, 0, rich), 3);
    ASSERT_EQ(document->data()->tables.size(), 1);
    ASSERT_EQ(document->data()->objectIds().size(), 1);

    StoryFragment plain = plainTextFragment(QStringLiteral("new\ntext"));
    // One entry per paragraph: the first without a style, the second with a style given by name.
    plain.paragraphs = { {}, { QStringLiteral("Tail"), {} } };
    plain.hasEndFormat = true;
    ASSERT_TRUE(document->replaceStoryText(story, plain));
    EXPECT_EQ(document->undoText(), QStringLiteral("Replace Text"));
    const DocumentData& data = *document->data();
    // The line feed of the plain text has become a paragraph separator, which makes two
    // paragraphs.
    EXPECT_EQ(data.story(story)->plainText(), QStringLiteral("new\u2029text"));
    // The old text held the anchors of the table and the shape. Both must go with it, or they
    // would stay in the document with nothing that refers to them.
    EXPECT_TRUE(data.tables.isEmpty());
    EXPECT_TRUE(data.objectIds().isEmpty());
    const ParagraphStyle* tail = paragraphStyleNamed(*document, QStringLiteral("Tail"));
    // The document had no style called Tail, so the replacement has to create one for the second
    // paragraph to refer to.
    ASSERT_TRUE(tail);
    EXPECT_EQ(data.story(story)->paraAttr(1)->style, tail->id);
}

/// A fragment object of the kind with the id, a 10 × 10 rectangle on page 1.
PageObject fragmentObject(Id id, ObjectKind kind = ObjectKind::shape)
{
    PageObject object;
    object.id = id;
    object.kind = kind;
    object.rect = QRectF(0, 0, 10, 10);
    object.page = 1;
    return object;
}

struct HostileObjects
{
    const char* name;
    ObjectsFragment fragment;
    qsizetype roots; ///< top-level objects the paste returns
};

// Each block breaks one kind of link and states how many top-level objects should remain. The
// cases share no objects, so a new one can be added without regard to the ids used in the others.
QList<HostileObjects> hostileObjectFragments()
{
    QList<HostileObjects> cases;
    {
        ObjectsFragment f;
        f.objects = { fragmentObject(0), fragmentObject(9), fragmentObject(9) };
        // Of the four roots just one is left: 0 is not a valid id, the second 9 repeats the first,
        // and 77 names no object.
        f.roots = { 0, 9, 9, 77 };
        cases.append({ "zero, repeated and unknown ids", f, 1 });
    }
    {
        ObjectsFragment f;
        PageObject a = fragmentObject(10, ObjectKind::group);
        PageObject b = fragmentObject(11, ObjectKind::group);
        // Groups 10 and 11 contain each other and both claim 12, while the back links name 55,
        // which does not exist, and 11. Since 11 and 12 are reached from 10, listing them as roots
        // must not bring them to the top level a second time.
        a.children = { 11, 12 };
        b.children = { 10, 12 };
        b.group = 55;
        PageObject c = fragmentObject(12);
        c.group = 11;
        f.objects = { a, b, c };
        f.roots = { 10, 11, 12 };
        cases.append({ "group cycle, shared member, members listed as roots", f, 1 });
    }
    {
        ObjectsFragment f;
        PageObject a = fragmentObject(20, ObjectKind::graphicFrame);
        PageObject b = fragmentObject(21, ObjectKind::graphicFrame);
        // Each frame is the content of the other, and the container 99 does not exist. The paste
        // has to cut the loop and set the back links to match what it keeps.
        a.content = 21;
        b.content = 20;
        b.container = 99;
        f.objects = { a, b };
        f.roots = { 20 };
        cases.append({ "content cycle", f, 1 });
    }
    {
        ObjectsFragment f;
        // Makes 200 groups, 100 to 299, each holding the next id, so object 300 sits below 200
        // holders. The soundness check allows 64 steps, hence the chain has to be cut.
        for (Id id = 100; id < 300; ++id) {
            PageObject group = fragmentObject(id, ObjectKind::group);
            group.children = { id + 1 };
            f.objects.append(group);
        }
        f.objects.append(fragmentObject(300));
        f.objects.append(fragmentObject(301)); // reached by nothing
        f.roots = { 100 };
        cases.append({ "nesting deeper than the model walks", f, 1 });
    }
    {
        ObjectsFragment f;
        PageObject frame = fragmentObject(30, ObjectKind::textFrame);
        // Story 7 is claimed by a frame and by a path, story 8 by two paths. The list also repeats
        // story 7 and holds one with the id 0 and one, 66, that no object uses. All four objects
        // should still arrive; it is the sharing that has to be resolved.
        frame.story = 7;
        PageObject path = fragmentObject(31);
        path.textPath.story = 7;
        path.story = 7;
        PageObject path2 = fragmentObject(32);
        path2.textPath.story = 8;
        PageObject path3 = fragmentObject(33);
        path3.textPath.story = 8;
        f.objects = { frame, path, path2, path3 };
        f.roots = { 30, 31, 32, 33 };
        f.stories = { { 7, 0, plainTextFragment(QStringLiteral("seven")) },
            { 7, 0, plainTextFragment(QStringLiteral("again")) }, { 8, 0, {} }, { 0, 0, {} }, { 66, 0, {} } };
        cases.append({ "stories shared between frames and paths", f, 4 });
    }
    return cases;
}

TEST(PasteObjects, HostileFragmentsAreCleanedIntoASoundDocument)
{
    for (const HostileObjects& test : hostileObjectFragments()) {
        SCOPED_TRACE(test.name);
        auto document = makeDocument(1);
        const QList<Id> roots
            = document->pasteObjects(test.fragment, PastePlacement { pageAt(*document, 0), {}, 0, true });
        EXPECT_EQ(roots.size(), test.roots);
        const DocumentData& data = *document->data();
        expectSoundObjects(data);
        // What the paste returns must really be at the top level, in no group and no container.
        for (const Id root : roots) {
            EXPECT_EQ(data.object(root)->group, qv::core::kNoId);
            EXPECT_EQ(data.object(root)->container, qv::core::kNoId);
        }
        // Every story is shown by a frame or carried by exactly one path.
        for (const Id storyId : data.storyIds()) {
            const Story* story = data.story(storyId);
            int paths = 0;
            for (const Id id : data.objectIds())
                paths += data.object(id)->textPath.story == storyId ? 1 : 0;
            // Exactly one of the two must hold. A story with frames and a path fails, and so does
            // a story with neither, which nothing would show.
            EXPECT_TRUE(story->frames.isEmpty() != (paths == 0)) << storyId;
            EXPECT_LE(paths, 1);
        }
        // One undo must take back the whole paste, whatever had to be cleaned in it.
        ASSERT_TRUE(document->undo());
        EXPECT_TRUE(document->data()->objectIds().isEmpty());
    }
}

TEST(PasteText, HostileTextFragmentsAreCleanedIntoASoundDocument)
{
    StoryFragment f;
    // Seven characters with placeholders at 1, 3, 4 and 6. The escape takes exactly four digits,
    // so the b and c behind it are letters of the text.
    f.text = QStringLiteral("a\uFFFCb\uFFFC\uFFFCc\uFFFC");
    // The lengths are meant to cover the text but do not fit it: one is negative, and 1000 is far
    // more than 7 characters.
    f.runs = { { -4, QStringLiteral("X"), {} }, { 1000, {}, {} }, { 2, QStringLiteral("Y"), {} } };
    // The first anchor is usable. The others point to a missing table, use a negative index,
    // repeat position 1, lie outside the text or have an unknown kind.
    f.anchors = { { 1, AnchorKind::inlineObject, 0 }, { 3, AnchorKind::table, 5 },
        { 4, AnchorKind::footnote, -1 }, { 1, AnchorKind::inlineObject, 0 }, { 99, AnchorKind::table, 0 },
        { 6, AnchorKind(7), 0 } };
    ObjectsFragment twoRoots;
    // An anchor stands for a single object, but this fragment offers two roots; one object is
    // expected in the document.
    twoRoots.objects = { fragmentObject(5), fragmentObject(6) };
    twoRoots.roots = { 5, 6 };
    f.inlineObjects = { twoRoots };
    // Styles A and B are based on each other, and the third has the invalid id 0.
    const std::tuple<int, const char*, int> styles[] {
        { 200, "A", 201 }, { 201, "B", 200 }, { 0, "Zero", 0 } };
    for (const auto& [id, name, basedOn] : styles) {
        ParagraphStyle style;
        style.id = Id(id);
        style.name = QString::fromLatin1(name);
        style.basedOn = Id(basedOn);
        f.styles.paragraphStyles.append(style);
    }

    auto document = makeDocument(1);
    const Id story = addStory(*document, QString(), 0);
    // The placeholders at 3, 4 and 6 have no usable item and are dropped from the text, which
    // leaves 4 of the 7 characters.
    EXPECT_EQ(document->pasteText(story, 0, f), 4);
    const DocumentData& data = *document->data();
    EXPECT_EQ(data.story(story)->plainText(), QStringLiteral("a\uFFFCbc"));
    EXPECT_EQ(data.objectIds().size(), 1);
    expectSoundObjects(data);
    // The based-on loop of the pasted styles is broken; the chain of each ends.
    for (const ParagraphStyle& style : data.paragraphStyles) {
        // Remembering the visited ids ends the walk in a loop too. It then stops at a style
        // already met instead of at 0, and the check after it fails.
        QSet<Id> met;
        Id next = style.id;
        while (next && !met.contains(next)) {
            met.insert(next);
            next = data.paragraphStyle(next) ? data.paragraphStyle(next)->basedOn : 0;
        }
        EXPECT_EQ(next, qv::core::kNoId) << qPrintable(style.name);
    }
}

// Unlike broken links, tables over the limits are not repaired: each way of pasting must refuse
// them with its reason and change nothing.
TEST(Paste, FragmentsWithTablesPastTheLimitsAreRefused)
{
    StoryFragment tallTable;
    tallTable.appendTable(makeTable(kMaxTableRows + 1, 1, 100));
    StoryFragment wideTableInFootnote;
    {
        // Hides the wide table one level down, so the check has to look into footnotes as well as
        // the outer text.
        StoryFragment footnote;
        footnote.appendTable(makeTable(1, kMaxTableColumns + 1, 100));
        wideTableInFootnote.appendFootnote(footnote);
    }
    // Each table is allowed; together they are not. Missing cells are made on insertion.
    StoryFragment manyTables;
    {
        TableFragment full;
        // Sets rows and column widths but fills in no cells, so the size has to be worked out as
        // rows times columns, not from the cells supplied.
        full.table.rows.resize(kMaxTableCells / kMaxTableColumns);
        full.table.columnWidths.fill(1, kMaxTableColumns);
        // With <= the loop runs once more than the quotient, and that last table takes the sum
        // over the common limit.
        for (qint64 i = 0; i <= kMaxTableCellsTogether / kMaxTableCells; ++i)
            manyTables.appendTable(full);
    }
    // Here the tall table sits in the story of a text frame, so the check must reach it through
    // the objects. The same fragment serves pasteObjects and pasteInto.
    ObjectsFragment frameWithTallTable;
    PageObject frame = fragmentObject(5, ObjectKind::textFrame);
    frame.story = 50;
    frameWithTallTable.objects = { frame };
    frameWithTallTable.roots = { 5 };
    frameWithTallTable.stories = { { 50, qint32(StoryKind::main), tallTable } };

    const QString tooManyRows = QStringLiteral("A table can have at most 10000 rows.");
    struct Case
    {
        const char* name;
        // Turns the different results, a count, a flag, a list or an id, into one answer: whether
        // anything was pasted. The lambdas hold the fragments by reference, so those must outlive
        // the list of cases.
        std::function<bool(Document&, Id story, Id shape)> paste;
        QString message;
    };
    const QList<Case> cases {
        { "text", [&](Document& d, Id s, Id) { return d.pasteText(s, 0, tallTable) > 0; }, tooManyRows },
        { "text with a footnote",
            [&](Document& d, Id s, Id) { return d.pasteText(s, 0, wideTableInFootnote) > 0; },
            QStringLiteral("A table can have at most 500 columns.") },
        { "text with many tables", [&](Document& d, Id s, Id) { return d.pasteText(s, 0, manyTables) > 0; },
            QStringLiteral("The tables can have at most 4000000 cells together.") },
        { "replaced story text", [&](Document& d, Id s, Id) { return d.replaceStoryText(s, tallTable); },
            tooManyRows },
        { "objects",
            [&](Document& d, Id, Id) {
                const PastePlacement placement { pageAt(d, 0), {}, 0, false };
                return !d.pasteObjects(frameWithTallTable, placement).isEmpty();
            },
            tooManyRows },
        { "into a shape", [&](Document& d, Id, Id shape) { return d.pasteInto(shape, frameWithTallTable) != 0; },
            tooManyRows },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = makeDocument(1);
        const Id story = addStory(*document, QStringLiteral("text"), 0);
        const Id shape = addSquareAt(*document, 0, 0);
        // An unchanged revision shows that the refusal comes before any edit, rather than after
        // one that was then taken back.
        const quint64 revision = document->revision();
        EXPECT_FALSE(c.paste(*document, story, shape));
        EXPECT_EQ(document->lastError(), c.message);
        EXPECT_EQ(document->revision(), revision);
        EXPECT_TRUE(document->data()->tables.isEmpty());

        // The same paste now fails for another reason: the read-only state is reported ahead of
        // the table limits.
        document->setReadOnly(true);
        EXPECT_FALSE(c.paste(*document, story, shape));
        EXPECT_EQ(document->lastError(), QStringLiteral("The document is read-only."));
    }
}

} // namespace
