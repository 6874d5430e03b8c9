// get_object and list_objects through the session: the detailed form with the layout's counts,
// the short form in lists, and the resolvers' messages.

#include "ObjectToolsFixture.h"

using qv::core::Id;

TEST_F(ObjectToolTest, GetObjectAnswersTheDetailedFormAfterLayout)
{
    // A 30 by 14 frame cannot hold the sentence, so part of it is overset. How much depends on the
    // font, so the check below asks only for more than zero.
    const Id frame = frameWithText(QStringLiteral("Far too many words for a frame this small."),
        R"("x": 10, "y": 10, "width": 30, "height": 14, "name": "Small")");
    const QJsonObject detailed = succeed("get_object", R"({"object": "Small"})");
    EXPECT_EQ(detailed.value("id").toDouble(), double(frame));
    EXPECT_EQ(detailed.value("rotation"), 0);
    EXPECT_EQ(detailed.value("thread_index"), 0);
    EXPECT_GT(detailed.value("overset_characters").toInt(), 0);
    // A null thread_from together with index 0 describes a frame that starts its thread.
    EXPECT_TRUE(detailed.value("thread_from").isNull());
    EXPECT_TRUE(detailed.contains("object_style"));
    EXPECT_TRUE(detailed.contains("text_frame_options"));

    const Id graphic = idOf(createOne(R"({"objects": {"type": "graphic_frame", "width": 20, "height": 20}})"));
    const QJsonObject empty = details(graphic);
    EXPECT_EQ(empty.value("shape"), "rectangle");
    EXPECT_TRUE(empty.contains("fill"));
    EXPECT_FALSE(empty.contains("text_frame_options"));
    // A graphic frame with nothing placed in it must not report picture keys.
    for (const char* key : { "fit", "fit_align", "auto_fit", "embed", "display", "image", "link", "src" })
        EXPECT_FALSE(empty.contains(QLatin1StringView(key))) << key;

    EXPECT_EQ(call("get_object", R"({"object": 9999})").error,
        "There is no object with id 9999 (list_objects shows what exists).");
}

TEST_F(ObjectToolTest, ListObjectsFiltersAndReportsInOrder)
{
    const Id frame = frameWithText(QStringLiteral("Text"));
    createOne(R"({"objects": {"type": "rectangle", "width": 20, "height": 20}})");
    createOne(R"({"objects": {"type": "rectangle", "page": 2, "width": 20, "height": 20}})");
    // "Text-Frame" is accepted for text_frame. Both filters apply together: the rectangles drop
    // out by type, which leaves one of the three objects.
    const QJsonObject frames = succeed("list_objects", R"({"page": 1, "type": "Text-Frame"})");
    EXPECT_EQ(frames.value("count"), 1);
    const QJsonObject listed = frames.value("objects").toArray().at(0).toObject();
    EXPECT_EQ(listed.value("id").toDouble(), double(frame));
    EXPECT_EQ(listed.value("excerpt"), "Text");
    // The short form leaves out what only a single object's description pays for.
    EXPECT_FALSE(listed.contains("rotation"));
    EXPECT_FALSE(listed.contains("fill"));
    EXPECT_EQ(succeed("list_objects", "{}").value("count"), 3);

    // The master is looked up before the two filters are found to conflict: "Nope" fails the
    // lookup, while "A" finds the default A-Master and reaches the conflict message. left(24)
    // keeps exactly the first sentence of the error.
    EXPECT_EQ(call("list_objects", R"({"page": 1, "master": "Nope"})").error.left(24), "There is no such master.");
    EXPECT_EQ(call("list_objects", R"({"page": 1, "master": "A"})").error, "Give \"page\" or \"master\", not both.");
    EXPECT_EQ(call("list_objects", R"({"type": "circle"})").error,
        "\"type\" must be one of: text_frame, graphic_frame, rectangle, ellipse, polygon, line, path, group.");
}
