// The shared test support must itself catch what it is meant to catch.

#include "DocumentBuilder.h"
#include "RefusalCheck.h"

#include "model/document/Document.h"
#include "model/story/Story.h"

#include <gtest/gtest.h>

using namespace qv::model;
using qv::core::Id;
using qv::core::kNoId;

namespace {

TEST(RefusalCheck, NamesEveryTraceAnOperationLeft)
{
    Document document;
    const QString noLayer = QStringLiteral("No such layer.");
    EXPECT_TRUE(isRefused(document, [](Document& d) { return d.moveLayer(99999, 0); }, noLayer));

    // The move is refused here too, but with another message than the one asked for. The check has
    // to fail and quote the message it really got, or a wrong expectation would be hard to trace.
    const ::testing::AssertionResult wrongMessage
        = isRefused(document, [&] { return document.moveLayer(99999, 0); }, QStringLiteral("No."));
    EXPECT_FALSE(wrongMessage);
    EXPECT_NE(std::string(wrongMessage.message()).find("No such layer."), std::string::npos);

    // Adding a layer succeeds, so the check must fail and list everything the operation left
    // behind. It also changes the document, so it comes last.
    const ::testing::AssertionResult acted
        = isRefused(document, [&] { return document.addLayer(QStringLiteral("Top"), 0); }, QString());
    EXPECT_FALSE(acted);
    const std::string text = acted.message();
    for (const char* trace : { "acted", "snapshot", "undo list", "signals" }) {
        SCOPED_TRACE(trace);
        EXPECT_NE(text.find(trace), std::string::npos) << text;
    }
}

TEST(DocumentBuilder, PlacesRecordsRelativeToTheirPageInOneStepEach)
{
    auto document = makePagedDocument(3);
    DocumentBuilder builder(*document);
    // Baseline for the count at the end: the rectangle, the two frames and the table are one step
    // each, hence steps + 4.
    const int steps = document->undoIndex();
    const Id rect = builder.addRect(QRectF(10, 20, 30, 40), ObjectKind::shape, 2);
    // Shows the document as it is after the rectangle was added. The checks further down ask the
    // document again, since each later addition commits new data.
    const DocumentData& data = *document->data();
    EXPECT_EQ(data.object(rect)->page, builder.page(2));
    EXPECT_EQ(data.sceneBounds(rect).topLeft() - data.pageRect(builder.page(2)).topLeft(), QPointF(10, 20));
    EXPECT_EQ(data.object(rect)->layer, builder.layer());

    const Id frame = builder.addTextFrame(QStringLiteral("one"));
    // Passing the first frame's story puts the new frame into the same story instead of giving it
    // one of its own. The story's frame list keeps the order in which they were added.
    const Id next = builder.addTextFrame(QString(), QRectF(0, 200, 100, 100), document->data()->object(frame)->story);
    const Id story = document->data()->object(frame)->story;
    EXPECT_EQ(document->data()->story(story)->frames, (QList<Id> { frame, next }));

    // Position 1 of "one" is after the "o", so the anchor character U+FFFC lands between "o" and
    // "ne".
    const Id table = builder.addTable(story, 1, 2, 3, { QStringLiteral("a") });
    const Story& text = *document->data()->story(story);
    EXPECT_EQ(text.plainText(), QStringLiteral("o\uFFFCne"));
    ASSERT_EQ(text.anchors(0, text.length()).size(), 1);
    EXPECT_EQ(text.anchors(0, text.length()).constFirst().id, table);
    EXPECT_EQ(document->undoIndex(), steps + 4);
}

} // namespace
