/*
 * Checks the document's operations on frames: threading text, placing and fitting images,
 * embedding files, and pasting objects into a frame. Fixtures are built through separate commits,
 * then one operation is called and the current document data is read again. The number of undo
 * labels shows whether a call recorded a step, which tells a real change from a call that succeeds
 * without changing anything. Refused calls must leave both that number and the revision as they
 * were. Most operations are followed by a check of their undo text, since one call can go under
 * different labels, such as "Place" and "Relink".
 */
#include "model/document/Document.h"
#include "model/document/Draft.h"
#include "model/fragments/Fragments.h"
#include "model/geometry/ImageFitting.h"
#include "model/geometry/ObjectFactory.h"
#include "model/geometry/ObjectGeometry.h"
#include "DocumentBuilder.h"
#include "RefusalCheck.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qv::model;
using qv::core::Id;
using qv::core::kNoId;

namespace {

/// A one-page document with a builder for objects and stories, each added in its own commit.
class FrameOperationsTest : public ::testing::Test
{
protected:
    /// A top-level object of `kind` on the page at `rect`, placed by `transform`.
    Id addObject(ObjectKind kind, const QRectF& rect, const QTransform& transform = {})
    {
        // The rectangle is in the object's own coordinates, and the transform takes it to the
        // page. The tests with moved or rotated frames depend on this difference.
        PageObject object = makeRectObject(kind, rect);
        object.transform = transform;
        return builder.addObject(object);
    }

    /// A text frame threaded into `story`, or into a new story holding `text`.
    Id addTextFrame(const QString& text, Id story = kNoId)
    {
        return builder.addTextFrame(text, QRectF(0, 0, 100, 100), story);
    }

    /// A graphic frame with an embedded image whose file is `embeddedId` (added when missing).
    Id addEmbeddedImage(Id embeddedId)
    {
        const Id frame = addObject(ObjectKind::graphicFrame, QRectF(0, 0, 100, 100));
        // Writes the link straight into the draft, so the test chooses the file's id and several
        // frames can share one file. The file is inserted only when missing, so a second frame
        // reuses the existing entry.
        builder.build([&](Draft& draft) {
            if (!draft.data.embedded.contains(embeddedId))
                draft.data.embedded.insert(embeddedId, EmbeddedFile { QStringLiteral("a.png"), "bytes" });
            ImagePlacement& image = draft.object(frame)->image;
            image.link.absolutePath = QStringLiteral("/images/a.png");
            image.link.embedded = true;
            image.link.embeddedId = embeddedId;
            image.naturalSize = QSizeF(50, 50);
        });
        return frame;
    }

    // The id must exist, because the pointer is dereferenced unchecked. The reference leads into
    // the data current at the time of the call, so the tests read it again after an edit.
    const PageObject& object(Id id) const { return *document->data()->object(id); }
    const Story& storyOf(Id frame) const { return *document->data()->story(object(frame).story); }
    // Tests compare this number before and after a call, because fixtures have already recorded
    // steps of their own.
    qsizetype steps() const { return document->undoLabels().size(); }

    // The builder refers to the document and the page id is read from the builder, so these three
    // members must keep this order.
    std::unique_ptr<Document> document = makePagedDocument(1, false);
    DocumentBuilder builder { *document };
    Id page = builder.page();
};

/// A fragment of one rectangle at `rect` (page coordinates), or of several.
ObjectsFragment rectangles(const QList<QRectF>& rects)
{
    // Ids count up from 1, because 0 stands for no object. They have a meaning only inside the
    // fragment, and each rectangle is also a root, so two rectangles are two separate top-level
    // objects.
    ObjectsFragment fragment;
    Id id = 1;
    for (const QRectF& rect : rects) {
        PageObject object = makeRectObject(ObjectKind::shape, rect);
        object.id = id++;
        fragment.objects.append(object);
        fragment.roots.append(object.id);
    }
    return fragment;
}

} // namespace

TEST_F(FrameOperationsTest, EveryOperationFollowsTheEditProtocol)
{
    // A text frame, an empty graphic frame and a line give the cases below a wrong kind of target,
    // or a right one that lacks the needed content.
    const Id text = addTextFrame(QStringLiteral("a"));
    const Id empty = addObject(ObjectKind::graphicFrame, QRectF(0, 0, 10, 10));
    const Id line = addObject(ObjectKind::line, QRectF(0, 0, 10, 10));
    const ImageLink link { QStringLiteral("/a.png"), {}, false, kNoId, 0, 0 };
    struct Case
    {
        const char* name;
        // Operations that return an id are compared with 0 in their lambdas, so that one type of
        // call covers both those and the ones that return a bool.
        std::function<bool()> call;
        QString message;
    };
    const QList<Case> cases {
        { "thread unknown", [&] { return document->threadFrames(text, kUnknown); }, "Not a text frame." },
        { "thread same", [&] { return document->threadFrames(text, text); },
            "The frames are already in the same thread." },
        { "unthread", [&] { return document->unthreadFrame(empty); }, "Not a text frame." },
        { "remove", [&] { return document->removeFromThread(kUnknown); }, "Not a text frame." },
        { "place line", [&] { return document->placeImage(line, link, QSizeF(1, 1), QSize(1, 1)); },
            "An image needs a graphic frame or an unassigned shape." },
        { "place text", [&] { return document->placeImage(text, link, QSizeF(1, 1), QSize(1, 1)); },
            "An image needs a graphic frame or an unassigned shape." },
        { "place no size", [&] { return document->placeImage(empty, link, QSizeF(0, 100), QSize(1, 1)); },
            "The image has no size." },
        { "clear", [&] { return document->clearImage(text); }, "Not a graphic frame." },
        { "fit unknown", [&] { return document->fitContent(kUnknown, FittingMode::center); },
            "Not a graphic frame." },
        { "fit empty", [&] { return document->fitContent(empty, FittingMode::center); },
            "The frame is empty." },
        { "options", [&] { return document->setFittingOptions(line, {}); }, "Not a graphic frame." },
        { "transform zero", [&] { return document->transformContent(empty, {}, 0, 1, 0); },
            "The scale cannot be zero." },
        { "embed empty link", [&] { return document->embedLink(empty, "data"); },
            "There is nothing to embed." },
        { "unembed", [&] { return document->unembedLink(text); }, "Not a graphic frame." },
        { "update", [&] { return document->updateLink(text, link); }, "Not a graphic frame." },
        { "paste into line",
            [&] { return document->pasteInto(line, rectangles({ QRectF(0, 0, 5, 5) })) != 0; },
            "Paste Into needs a graphic frame or a shape." },
        { "paste nothing", [&] { return document->pasteInto(empty, {}) != 0; },
            "There is nothing to paste." },
        { "extract", [&] { return document->extractContent(empty) != 0; },
            "The frame has no content object." },
    };
    // Taken after the fixtures are built and before the first refused call, so any change in
    // either value comes from the cases.
    const quint64 revision = document->revision();
    const qsizetype before = steps();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(isRefused(*document, c.call, c.message));
    }
    // The same calls now have to give the read-only message instead of their own, which shows that
    // this check comes before the arguments are looked at.
    document->setReadOnly(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(isRefused(*document, c.call, kReadOnly));
    }
    // Tested apart from the table because it does not refuse unsuitable ids. Read-only is the one
    // refusal checked for it.
    EXPECT_FALSE(document->setDisplayPerformance({ empty }, ImageDisplay::high));
    EXPECT_EQ(document->revision(), revision);
    EXPECT_EQ(steps(), before);

    document->setReadOnly(false);
    // The text frame and the unknown id do not make the call fail, so a mixed selection can be
    // passed as it is.
    EXPECT_TRUE(document->setDisplayPerformance({ empty, text, kUnknown }, ImageDisplay::high));
    EXPECT_TRUE(document->lastError().isEmpty());
    EXPECT_EQ(object(empty).image.display, ImageDisplay::high);
    EXPECT_EQ(document->undoText(), QStringLiteral("Display Performance"));
    // Setting what is already set records nothing.
    EXPECT_TRUE(document->setDisplayPerformance({ empty }, ImageDisplay::high));
    // Two successful calls, one step: the second found the value already set.
    EXPECT_EQ(steps(), before + 1);
}

TEST_F(FrameOperationsTest, ThreadingAppendsTheTextAndInsertsTheFramesAfterTheSource)
{
    const Id a = addTextFrame(QStringLiteral("Alpha"));
    const Id a2 = addTextFrame({}, object(a).story);
    const Id b = addTextFrame(QStringLiteral("Beta"));
    const Id b2 = addTextFrame({}, object(b).story);
    // Kept now, because threading changes the frame's story and the old id is needed to check that
    // the story is gone.
    const Id storyB = object(b).story;

    // The target is the second frame of its story. Linking to it would have to split that story,
    // so only a first frame or an empty one is accepted.
    EXPECT_TRUE(isRefused(*document, [&] { return document->threadFrames(a, b2); },
        QStringLiteral("Link to an empty frame or to the first frame of a story.")));

    // Puts a text frame into the text itself, to have a target that sits in a story and not on the
    // page.
    const Id inlineFrame = document->insertInlineObject(
        object(a).story, 0, makeRectObject(ObjectKind::textFrame, QRectF(0, 0, 10, 10)));
    ASSERT_NE(inlineFrame, kNoId);
    EXPECT_TRUE(isRefused(*document, [&] { return document->threadFrames(b2, inlineFrame); },
        QStringLiteral("Inline frames cannot be threaded.")));
    // Takes the inline frame out again, so that its anchor character is not part of the text
    // compared below.
    ASSERT_TRUE(document->undo());

    ASSERT_TRUE(document->threadFrames(a, b));
    EXPECT_EQ(document->undoText(), QStringLiteral("Thread Text Frames"));
    const Story& story = storyOf(a);
    // The moved frames go right after the source frame and not at the end of the thread: a, then b
    // and b2, then a2. The text, in contrast, is appended at the end.
    EXPECT_EQ(story.frames, (QList<Id> { a, b, b2, a2 }));
    // No paragraph break is added between the two texts.
    EXPECT_EQ(story.plainText(), QStringLiteral("AlphaBeta"));
    EXPECT_EQ(object(b).story, story.id);
    EXPECT_EQ(object(b2).story, story.id);
    EXPECT_EQ(document->data()->story(storyB), nullptr);

    // One undo restores the text, the frame lists and the removed story, so threading is a single
    // step.
    ASSERT_TRUE(document->undo());
    EXPECT_EQ(storyOf(b).plainText(), QStringLiteral("Beta"));
    EXPECT_EQ(storyOf(a).frames, (QList<Id> { a, a2 }));
}

TEST_F(FrameOperationsTest, ThreadingAnEmptyStoryTakesTheLastParagraphFormatOfTheMovedText)
{
    const Id a = addTextFrame({});
    const Id b = addTextFrame(QStringLiteral("One\u2029Two"));
    // Only the second paragraph gets bullets, so its format can be told apart from the default one
    // of the empty story.
    const ParaAttrPtr second = makeParaAttr(kNoId, [] {
        ParaProps props;
        props.listType = qv::core::ListType::bullets;
        return props;
    }());
    builder.build([&](Draft& draft) { draft.story(object(b).story)->setParaAttr(1, second); });

    ASSERT_TRUE(document->threadFrames(a, b));
    const Story& story = storyOf(a);
    EXPECT_EQ(story.plainText(), QStringLiteral("One\u2029Two"));
    // The last paragraph has no separator after it to carry its format, so the format has to be
    // moved separately. Otherwise "Two" would take that of the empty story's only paragraph.
    EXPECT_TRUE(sameParaAttr(story.paraAttr(1), second));
}

TEST_F(FrameOperationsTest, BreakingAThreadInTheMiddleGivesTheRestANewStory)
{
    const Id a = addTextFrame(QStringLiteral("Text"));
    const Id story = object(a).story;
    // Frames join the thread in the order they are added, giving a, b, c.
    const Id b = addTextFrame({}, story);
    const Id c = addTextFrame({}, story);
    const qsizetype before = steps();

    // No frame follows c, so there is nothing to cut off. The call still succeeds, but records no
    // step.
    EXPECT_TRUE(document->unthreadFrame(c));
    EXPECT_EQ(steps(), before) << "unthreading the last frame changes nothing";

    // The cut comes after the given frame. All the text stays with a, while b and c move together
    // to a new, empty story.
    ASSERT_TRUE(document->unthreadFrame(a));
    EXPECT_EQ(document->undoText(), QStringLiteral("Unthread Text Frames"));
    EXPECT_EQ(storyOf(a).frames, QList<Id> { a });
    EXPECT_EQ(storyOf(a).plainText(), QStringLiteral("Text"));
    const Story& rest = storyOf(b);
    EXPECT_NE(rest.id, story);
    EXPECT_EQ(rest.frames, (QList<Id> { b, c }));
    EXPECT_EQ(rest.length(), 0);
    EXPECT_EQ(object(c).story, rest.id);

    // Unlike unthreading, this takes out the given frame alone: b keeps the story and c gets one
    // of its own.
    ASSERT_TRUE(document->removeFromThread(c));
    EXPECT_EQ(document->undoText(), QStringLiteral("Remove From Thread"));
    EXPECT_EQ(storyOf(b).frames, QList<Id> { b });
    EXPECT_EQ(storyOf(c).frames, QList<Id> { c });
    EXPECT_NE(object(c).story, object(b).story);

    const qsizetype after = steps();
    EXPECT_TRUE(document->removeFromThread(c));
    EXPECT_EQ(steps(), after) << "a story's only frame stays";
}

TEST_F(FrameOperationsTest, PlacingFitsOnceAndRelinkingKeepsThePlacement)
{
    const Id shape = addObject(ObjectKind::shape, QRectF(0, 0, 200, 100));
    const ImageLink link { QStringLiteral("/a.png"), QStringLiteral("a.png"), false, kNoId, 5, 7 };
    // An image of 100 by 100 in a frame of 200 by 100 allows scales of 2 and 1. The smaller one is
    // used for both directions, and the spare width of 100 is split into 50 on each side.
    ASSERT_TRUE(document->placeImage(shape, link, QSizeF(100, 100), QSize(300, 300)));
    EXPECT_EQ(document->undoText(), QStringLiteral("Place"));
    const ImagePlacement& placed = object(shape).image;
    EXPECT_EQ(object(shape).kind, ObjectKind::graphicFrame);
    // Fitting mode none fits proportionally, centred; the options stay.
    EXPECT_DOUBLE_EQ(placed.scaleX, 1);
    EXPECT_DOUBLE_EQ(placed.scaleY, 1);
    EXPECT_EQ(imageBounds(placed), QRectF(50, 0, 100, 100));
    EXPECT_EQ(placed.fitting.mode, FittingMode::none);

    // A negative scale is accepted and mirrors the image; only zero is refused. The uneven values
    // make it plain below whether the placement was kept.
    ASSERT_TRUE(document->transformContent(shape, QPointF(10, 20), -2, 0.5, 0));
    EXPECT_DOUBLE_EQ(object(shape).image.scaleX, -2);

    const ImageLink other { QStringLiteral("/b.png"), {}, false, kNoId, 1, 2 };
    // The frame already has an image, so this is a relink: the link and the natural size change,
    // but offset and scale stay.
    ASSERT_TRUE(document->placeImage(shape, other, QSizeF(10, 10), QSize(10, 10)));
    EXPECT_EQ(document->undoText(), QStringLiteral("Relink"));
    const ImagePlacement& relinked = object(shape).image;
    EXPECT_EQ(relinked.link.absolutePath, QStringLiteral("/b.png"));
    EXPECT_EQ(relinked.offset, QPointF(10, 20));
    EXPECT_DOUBLE_EQ(relinked.scaleX, -2);
    EXPECT_EQ(relinked.naturalSize, QSizeF(10, 10));

    // With automatic fitting on, setting the options also fits at once. Each direction is scaled
    // alone, 200 / 10 = 20 and 100 / 10 = 10, which uses the natural size of the relinked image
    // and replaces the scale of -2.
    FittingOptions fitting;
    fitting.mode = FittingMode::contentToFrame;
    fitting.autoFit = true;
    ASSERT_TRUE(document->setFittingOptions(shape, fitting));
    EXPECT_DOUBLE_EQ(object(shape).image.scaleX, 20);
    EXPECT_DOUBLE_EQ(object(shape).image.scaleY, 10);
}

TEST_F(FrameOperationsTest, FittingTheFrameToItsContent)
{
    const Id rect = addObject(ObjectKind::graphicFrame, QRectF(0, 0, 200, 100));
    const ImageLink link { QStringLiteral("/a.png"), {}, false, kNoId, 0, 0 };
    // The scale is the smaller of 200 / 40 = 5 and 100 / 80 = 1.25, so the image covers 50 by 100
    // and starts at x = 75. The frame takes on that rectangle next.
    ASSERT_TRUE(document->placeImage(rect, link, QSizeF(40, 80), QSize(40, 80)));
    ASSERT_TRUE(document->fitContent(rect, FittingMode::frameToContent));
    EXPECT_EQ(document->undoText(), QStringLiteral("Fitting"));
    EXPECT_EQ(object(rect).rect, imageBounds(object(rect).image));

    ASSERT_TRUE(document->fitContent(rect, FittingMode::fillProportional));
    EXPECT_EQ(object(rect).image.fitting.mode, FittingMode::none) << "fitting once keeps the options";
    const qsizetype before = steps();
    // Fitting with mode none is a request for nothing: it succeeds and records no step.
    EXPECT_TRUE(document->fitContent(rect, FittingMode::none));
    EXPECT_EQ(steps(), before);

    // A path-shaped frame has its path mapped onto the image's bounds.
    const Id path = addObject(ObjectKind::graphicFrame, QRectF(0, 0, 10, 10));
    builder.build([&](Draft& draft) {
        PageObject* frame = draft.object(path);
        frame->shape = ShapeKind::path;
        const PathPoint from { QPointF(0, 0), QPointF(0, 0), QPointF(0, 0), false };
        // The three points of each path point coincide, so the path spans 10 by 20 while the
        // frame's rectangle is 10 by 10. Mapping has to start from the path's own bounds to end
        // exactly on the image.
        const PathPoint to { QPointF(10, 20), QPointF(10, 20), QPointF(10, 20), false };
        frame->path = { Subpath { { from, to }, true } };
        frame->image = object(rect).image;
    });
    ASSERT_TRUE(document->fitContent(path, FittingMode::frameToContent));
    EXPECT_EQ(pathBounds(object(path).path), imageBounds(object(path).image));
    EXPECT_EQ(object(path).rect, imageBounds(object(path).image));
}

TEST_F(FrameOperationsTest, EmbeddedFilesGoOnlyWhenNoOtherLinkUsesThem)
{
    constexpr Id kShared = 500;
    constexpr Id kOwn = 501;
    // Four links share one file, and the steps below remove them one by one in different ways. The
    // file has to stay until the fourth is gone. The fifth frame has a file to itself.
    const Id first = addEmbeddedImage(kShared);
    const Id second = addEmbeddedImage(kShared);
    const Id third = addEmbeddedImage(kShared);
    const Id fourth = addEmbeddedImage(kShared);
    const Id alone = addEmbeddedImage(kOwn);
    const auto hasFile = [&](Id id) { return document->data()->embedded.contains(id); };

    ASSERT_TRUE(document->clearImage(first));
    EXPECT_TRUE(hasFile(kShared));
    EXPECT_TRUE(object(first).image.link.isEmpty());

    // Unembedding turns the link back to the path it had kept, so the path must survive while the
    // image is embedded.
    ASSERT_TRUE(document->unembedLink(second));
    EXPECT_TRUE(hasFile(kShared));
    EXPECT_FALSE(object(second).image.link.embedded);
    EXPECT_EQ(object(second).image.link.absolutePath, QStringLiteral("/images/a.png"));

    // Other bytes get a new file under a new id. Writing them into the shared entry would also
    // change the image of the fourth frame.
    ASSERT_TRUE(document->embedLink(third, "new bytes"));
    EXPECT_TRUE(hasFile(kShared));
    const Id fresh = object(third).image.link.embeddedId;
    EXPECT_EQ(document->data()->embedded.value(fresh).name, QStringLiteral("a.png"));
    EXPECT_EQ(document->data()->embedded.value(fresh).data, QByteArray("new bytes"));

    // Pasting replaces the image in the frame, which removes the last link and with it the file.
    ASSERT_NE(document->pasteInto(fourth, rectangles({ QRectF(10, 10, 20, 20) })), kNoId);
    EXPECT_FALSE(hasFile(kShared)) << "the last link to the file is gone";

    ASSERT_TRUE(document->clearImage(alone));
    EXPECT_FALSE(hasFile(kOwn));

    // Relinking over an embedded image keeps its file until a later deletion of objects.
    constexpr Id kReplaced = 502;
    const Id replaced = addEmbeddedImage(kReplaced);
    ImageLink linked;
    linked.absolutePath = QStringLiteral("/images/b.png");
    ASSERT_TRUE(document->placeImage(replaced, linked, QSizeF(10, 10), QSize(10, 10)));
    EXPECT_EQ(document->undoText(), QStringLiteral("Relink"));
    EXPECT_FALSE(object(replaced).image.link.embedded);
    EXPECT_TRUE(hasFile(kReplaced)) << "relinking removes no embedded file";
    // The object deleted here has no link at all, so the cleanup must look at the links of the
    // whole document and not just at those of the deleted object.
    const Id unrelated = addObject(ObjectKind::shape, QRectF(0, 0, 10, 10));
    ASSERT_TRUE(document->deleteObjects({ unrelated }));
    EXPECT_FALSE(hasFile(kReplaced)) << "the next deletion drops the unused file";
}

TEST_F(FrameOperationsTest, EmbeddingTheSameBytesTwiceRecordsOneStep)
{
    const Id frame = addObject(ObjectKind::graphicFrame, QRectF(0, 0, 100, 100));
    // The path uses backslashes, and the name expected for the embedded file below is still the
    // part after the last one.
    const ImageLink link { QStringLiteral("C:\\images\\b.png"), {}, false, kNoId, 0, 0 };
    ASSERT_TRUE(document->placeImage(frame, link, QSizeF(10, 10), QSize(10, 10)));
    const qsizetype before = steps();
    EXPECT_TRUE(document->unembedLink(frame));
    EXPECT_EQ(steps(), before) << "nothing was embedded";
    // The second call finds the same bytes already embedded in this link, so it succeeds without a
    // step. Both calls together add one.
    ASSERT_TRUE(document->embedLink(frame, "png"));
    ASSERT_TRUE(document->embedLink(frame, "png"));
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(
        document->data()->embedded.value(object(frame).image.link.embeddedId).name, QStringLiteral("b.png"));

    // Copied from the link as it was before embedding, so it says the image is not embedded. The
    // update takes the file size from it, but must not take that flag.
    ImageLink updated = link;
    updated.fileSize = 99;
    ASSERT_TRUE(document->updateLink(frame, updated));
    EXPECT_EQ(object(frame).image.link.fileSize, 99);
    EXPECT_TRUE(object(frame).image.link.embedded) << "updating keeps the embedding";
}

TEST_F(FrameOperationsTest, PastingIntoARotatedFrameKeepsThePlaceOnTheSpreadAndExtractingReturnsIt)
{
    // Qt applies the rotation to a point first and the translation second, so the frame turns by
    // 30 degrees about its own origin, which then lies at (100, 100).
    const QTransform rotated = QTransform().translate(100, 100).rotate(30);
    const Id frame = addObject(ObjectKind::graphicFrame, QRectF(0, 0, 200, 200), rotated);
    // Given in page coordinates. The corner (110, 110) is about (13.7, 3.7) in the frame's own
    // coordinates, so the pasted objects must be turned back by the frame's rotation to stay in
    // place.
    const QRectF first(110, 110, 20, 20);
    const QRectF second(140, 150, 10, 10);
    // A frame holds a single content object, so the two rectangles are wrapped in a group, and the
    // id returned is that of the group.
    const Id content = document->pasteInto(frame, rectangles({ first, second }));
    ASSERT_NE(content, kNoId);
    EXPECT_EQ(document->undoText(), QStringLiteral("Paste Into"));
    const DocumentData& data = *document->data();
    EXPECT_EQ(data.object(content)->kind, ObjectKind::group);
    EXPECT_EQ(data.object(content)->container, frame);
    EXPECT_EQ(data.object(frame)->content, content);
    const QList<Id> members = data.object(content)->children;
    ASSERT_EQ(members.size(), 2);
    // Going through the rotation and back leaves small rounding errors, so the edges are compared
    // within a tolerance instead of exactly.
    const auto near = [](const QRectF& a, const QRectF& b) {
        return std::abs(a.left() - b.left()) < 1e-6 && std::abs(a.top() - b.top()) < 1e-6
            && std::abs(a.width() - b.width()) < 1e-6 && std::abs(a.height() - b.height()) < 1e-6;
    };
    EXPECT_PRED2(near, data.sceneBounds(members.at(0)), first);
    EXPECT_PRED2(near, data.sceneBounds(members.at(1)), second);

    // Added in front of the frame, so the order at the end shows that the extracted content goes
    // directly above its frame and not to the top of the page.
    const Id front = addObject(ObjectKind::shape, QRectF(0, 0, 5, 5));
    // The same id comes back: the content is moved out of the frame and not copied, and its
    // members keep their ids too.
    ASSERT_EQ(document->extractContent(frame), content);
    EXPECT_EQ(document->undoText(), QStringLiteral("Extract Content"));
    const DocumentData& after = *document->data();
    EXPECT_EQ(after.object(frame)->content, kNoId);
    EXPECT_EQ(after.object(content)->container, kNoId);
    EXPECT_PRED2(near, after.sceneBounds(members.at(0)), first);
    EXPECT_EQ(after.objectsOnPage(page), (QList<Id> { frame, content, front }));
}

TEST_F(FrameOperationsTest, PastingFarAwayCentresAndNeverDeletesTheTarget)
{
    const Id frame = addObject(ObjectKind::shape, QRectF(0, 0, 100, 100), QTransform::fromTranslate(50, 50));
    // The frame covers 50 to 150 in both directions on the page, and the rectangle at (300, 400)
    // lies wholly outside. Keeping its place would leave it hidden, so it is centred.
    const Id content = document->pasteInto(frame, rectangles({ QRectF(300, 400, 20, 20) }));
    ASSERT_NE(content, kNoId);
    EXPECT_EQ(object(frame).kind, ObjectKind::shape) << "the target keeps its kind";
    // The bounds are in the frame's own coordinates, where the centre of a 100 by 100 frame is
    // (50, 50); on the page that point is (100, 100).
    EXPECT_EQ(document->data()->bounds(content).center(), QPointF(50, 50));

    // A content link that leads back to the frame must not take the frame with the old content.
    builder.build([&](Draft& draft) { draft.object(content)->content = frame; });
    // This rectangle does overlap the frame, and the frame is already filled. The old content is
    // replaced, and its removal follows content links, which now lead back to the target.
    const Id replacement = document->pasteInto(frame, rectangles({ QRectF(60, 60, 10, 10) }));
    ASSERT_NE(replacement, kNoId);
    ASSERT_NE(document->data()->object(frame), nullptr);
    EXPECT_EQ(object(frame).content, replacement);
}
