// Object descriptions on fixture documents: where an object lies and its box in page coordinates,
// what the short form leaves out, the thread and excerpt of text frames, outlines, appearance and
// the image block of the detailed form, and the keys that need an open document.

#include "DescribeFixture.h"
#include "HeadlessTestSupport.h"
#include "ScriptedLayoutEngine.h"

#include "headless/codec/ObjectPropsJson.h"
#include "headless/describe/ObjectBox.h"
#include "model/geometry/TransformMath.h"
#include "model/story/Story.h"
#include "model/story/StoryText.h"

#include <QSet>

#include <cmath>

#include <gtest/gtest.h>

using namespace qv::headless;
using qv::core::Id;

namespace {

// Gives the keys as a set, so a comparison ignores their order but fails on an extra key as well
// as on an absent one.
QSet<QString> jsonKeys(const QJsonObject& json)
{
    // The list is kept in a variable because both iterators must come from the same container; two
    // calls of keys() would give iterators into two different temporaries.
    const QStringList keys = json.keys();
    return QSet<QString>(keys.cbegin(), keys.cend());
}

/// Turns the object `degrees` about its centre.
void rotateObject(DescribeFixture& fixture, Id id, double degrees)
{
    // The pivot is the centre of the object's rectangle, mapped through its current transform
    // before the turn. The rectangle itself stays as it is and the transform alone changes, so a
    // second call would turn the object further about the same centre.
    fixture.change(id, [&](qv::model::PageObject& object) {
        object.transform
            = qv::model::rotateAround(object.transform, object.transform.map(object.rect.center()), degrees);
    });
}

const QStringList kImageKeys { "fit", "fit_align", "auto_fit", "embed", "display", "image", "link", "src" };

} // namespace

// Turning about the centre must leave the reported x, y, width and height at their values from
// before the turn, with the angle given separately. A bounding box of the turned rectangle would
// be larger than 100 x 50.
TEST(ObjectDescription, TheBoxIsTheUnrotatedBoxOnItsPage)
{
    DescribeFixture fixture;
    const Id tilted = fixture.builder.addRect(QRectF(10, 20, 100, 50));
    rotateObject(fixture, tilted, 30);
    const QJsonObject turned = fixture.describe(tilted, false);
    EXPECT_EQ(turned.value("x"), 10);
    EXPECT_EQ(turned.value("y"), 20);
    EXPECT_EQ(turned.value("width"), 100);
    EXPECT_EQ(turned.value("height"), 50);
    EXPECT_EQ(turned.value("rotation"), 30);

    // An angle as small as 1e-10 degrees counts as no rotation: the short form drops the key and
    // the detailed form writes a plain 0.
    const Id hair = fixture.builder.addRect(QRectF(10, 20, 100, 50));
    rotateObject(fixture, hair, 1e-10);
    EXPECT_FALSE(fixture.describe(hair, false).contains("rotation"));
    EXPECT_EQ(fixture.describe(hair, true).value("rotation"), 0);
    const Id back = fixture.builder.addRect(QRectF(10, 20, 100, 50));
    rotateObject(fixture, back, -0.00001);
    // A tiny negative angle could round to -0.0, which compares equal to 0 and would pass the next
    // check. The sign bit is therefore tested as well.
    const QJsonValue rotation = fixture.describe(back, true).value("rotation");
    EXPECT_EQ(rotation, 0);
    EXPECT_FALSE(std::signbit(rotation.toDouble()));

    // A scaled object's box is its rectangle times the scale.
    const Id grown = fixture.builder.addRect(QRectF(0, 0, 10, 10));
    // The scale goes into the transform while the rectangle stays 10 x 10, so the box has to come
    // out as 10 x 3 = 30 wide and 10 x 2 = 20 high.
    fixture.change(grown, [](qv::model::PageObject& object) { object.transform.scale(3, 2); });
    const ObjectBox box = objectGeometry(fixture.data(), *fixture.data().object(grown));
    EXPECT_DOUBLE_EQ(box.width, 30);
    EXPECT_DOUBLE_EQ(box.height, 20);
}

TEST(ObjectDescription, PlacementIsOneOfPageMasterInlineOrContent)
{
    DescribeFixture fixture;
    // Page 3 is the right-hand page of the second spread: page coordinates stay its own.
    const Id right = fixture.builder.addRect(QRectF(10, 20, 30, 40), qv::model::ObjectKind::shape, 2);
    // The builder was given page index 2, counted from zero, while the description counts pages
    // from one and says 3.
    const QJsonObject onRight = fixture.describe(right, false);
    EXPECT_EQ(onRight.value("page"), 3);
    EXPECT_EQ(onRight.value("x"), 10);
    EXPECT_EQ(onRight.value("y"), 20);
    EXPECT_EQ(onRight.value("layer"), fixture.data().layers.constFirst().name);

    qv::model::PageObject loose
        = qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(0, 0, 10, 10));
    // No page of the fixture has this id. The description then reports page 0 and takes the
    // position straight from the transform, here (30, 40), instead of failing.
    loose.page = 987654;
    loose.transform = QTransform::fromTranslate(30, 40);
    const QJsonObject nowhere = fixture.describe(fixture.builder.addObjectAsIs(loose), false);
    EXPECT_EQ(nowhere.value("page"), 0);
    EXPECT_EQ(nowhere.value("x"), 30);
    EXPECT_EQ(nowhere.value("y"), 40);

    // The master's page index 1 is reported as master page 2. An object on a master has "master"
    // and "master_page" in place of "page".
    const QJsonObject master = fixture.describe(fixture.addMasterRect(QRectF(5, 6, 7, 8), 1), false);
    EXPECT_EQ(master.value("master"), "A-Master");
    EXPECT_EQ(master.value("master_page"), 2);
    EXPECT_EQ(master.value("x"), 5);
    EXPECT_FALSE(master.contains("page"));

    const Id frame = fixture.builder.addTextFrame("Anchor here");
    const Id story = fixture.data().object(frame)->story;
    const Id anchored = fixture.builder.addRect(QRectF(0, 0, 12, 12));
    // An inline object is linked from both sides: the story holds an anchor naming the object, and
    // the object names the story. Both are set in one build.
    fixture.builder.build([&](qv::model::Draft& draft) {
        // The inserted text is a single object replacement character, and its anchor sits at 0
        // within that text. Inserted at 7, just after "Anchor ", it is found at 0 + 7 = 7 in the
        // whole story, which is the "at" expected below.
        qv::model::StoryText anchor = qv::model::makeStoryText(QString(QChar(0xFFFC)), {});
        anchor.anchors.append(qv::model::TextAnchor { 0, qv::model::AnchorKind::inlineObject, anchored });
        draft.story(story)->insert(7, anchor);
        draft.object(anchored)->anchorStory = story;
        draft.object(anchored)->anchorYOffset = -2.5;
    });
    const QJsonObject inlined = fixture.describe(anchored, false);
    // The whole object is compared, so an additional key inside "inline" would fail too. The
    // temporary byte array lives until the end of the full expression, which keeps the constData()
    // pointer valid during the call.
    EXPECT_EQ(inlined.value("inline"),
        jsonValue(
            QStringLiteral(R"({"story": %1, "y_offset": -2.5, "at": 7})").arg(story).toLatin1().constData()));
    EXPECT_FALSE(inlined.contains("page"));

    const Id holder = fixture.builder.addRect(QRectF(0, 0, 50, 50), qv::model::ObjectKind::graphicFrame);
    const Id content = fixture.builder.addRect(QRectF(0, 0, 20, 20));
    // The frame and its content point at each other, and the description reads both directions:
    // "content_of" on the content, "content" on the frame.
    fixture.builder.build([&](qv::model::Draft& draft) {
        draft.object(holder)->content = content;
        draft.object(content)->container = holder;
    });
    EXPECT_EQ(fixture.describe(content, false).value("content_of"), double(holder));
    EXPECT_EQ(fixture.describe(holder, false).value("content"), double(content));
    EXPECT_FALSE(fixture.describe(content, false).contains("page"));
}

TEST(ObjectDescription, TheShortFormHoldsNoPropertiesOutlineOrStyle)
{
    DescribeFixture fixture;
    const Id rect = fixture.builder.addRect(QRectF(10, 20, 100, 50));
    // This is an exact match, so a key added to the short form of a plain rectangle has to be
    // added here too. Name and lock state are absent while unset and appear after the change
    // below.
    EXPECT_EQ(jsonKeys(fixture.describe(rect, false)),
        (QSet<QString> { "id", "type", "page", "layer", "x", "y", "width", "height" }));
    fixture.change(rect, [](qv::model::PageObject& object) {
        object.name = QStringLiteral("Box");
        object.locked = true;
    });
    const QJsonObject named = fixture.describe(rect, false);
    EXPECT_EQ(named.value("name"), "Box");
    EXPECT_EQ(named.value("locked"), true);
    EXPECT_FALSE(named.contains("hidden"));
    // An id that belongs to no object gives an empty description, even in the detailed form.
    EXPECT_TRUE(fixture.describe(987654, true).isEmpty());

    // Flags that the short form leaves out while false are written out in the detailed form.
    const QJsonObject detailed = fixture.describe(rect, true);
    EXPECT_EQ(detailed.value("hidden"), false);
    EXPECT_EQ(detailed.value("non_printing"), false);
    EXPECT_TRUE(detailed.contains("object_style"));
    EXPECT_EQ(detailed.value("has_overrides"), false);
    // Every property but the two of text frames, written as the codec writes the resolved look.
    for (const QString& key : objectPropertyKeys()) {
        const bool frameKey = key == u"text_frame_options" || key == u"default_paragraph_style";
        // Comparing the two booleans checks both directions at once: an ordinary property must be
        // present, and the two text frame properties must be absent from a rectangle.
        EXPECT_EQ(detailed.contains(key), !frameKey) << key.toStdString();
    }
    EXPECT_FALSE(detailed.contains("shape"));
    EXPECT_EQ(detailed.value("opacity"), 100);
}

TEST(ObjectDescription, TextFramesShowTheirStoryThreadAndExcerpt)
{
    DescribeFixture fixture;
    const Id single = fixture.builder.addTextFrame(QStringLiteral("Alone"));
    // A thread of one frame is left out of the short form, while the detailed form still gives it
    // index 0 and a list holding just that frame.
    EXPECT_FALSE(fixture.describe(single, false).contains("thread_index"));
    const QJsonObject alone = fixture.describe(single, true);
    EXPECT_EQ(alone.value("thread_index"), 0);
    EXPECT_EQ(alone.value("thread_frames"), QJsonArray { double(single) });
    // An absent key would yield an undefined value, for which isNull() is false. The check thus
    // demands that the key is present with an explicit null at either end of the thread.
    EXPECT_TRUE(alone.value("thread_from").isNull());
    EXPECT_TRUE(alone.value("thread_to").isNull());
    EXPECT_EQ(alone.value("shape"), "rectangle");
    EXPECT_EQ(alone.value("default_paragraph_style"), "[Basic Paragraph]");
    EXPECT_TRUE(alone.value("text_frame_options").isObject());

    const Id first = fixture.builder.addTextFrame(QStringLiteral("Threaded"));
    const Id story = fixture.data().object(first)->story;
    // Passing an existing story makes this frame the next one in that story's thread, so it gets
    // index 1. Its excerpt is still "Threaded", taken from the start of the story rather than from
    // the text this frame shows.
    const Id second = fixture.builder.addTextFrame(QString(), QRectF(0, 200, 100, 100), story);
    const QJsonObject next = fixture.describe(second, false);
    EXPECT_EQ(next.value("story"), double(story));
    EXPECT_EQ(next.value("thread_index"), 1);
    EXPECT_EQ(next.value("thread_frames"), (QJsonArray { double(first), double(second) }));
    EXPECT_EQ(next.value("excerpt"), "Threaded");
    EXPECT_EQ(fixture.describe(second, true).value("thread_from"), double(first));
    EXPECT_EQ(fixture.describe(first, true).value("thread_to"), double(second));

    // The excerpt's limit lies between the first two cases: 60 characters stay whole, while 61 are
    // cut to 60 with "..." added. The other two cases show a paragraph separator turned into " / "
    // and a page number character into its placeholder.
    const QString sixty = QString(60, u'x');
    const struct
    {
        QString text;
        QString excerpt;
    } cases[] = {
        { sixty, sixty },
        { sixty + u'y', sixty + QStringLiteral("...") },
        { QStringLiteral("One") + QChar(0x2029) + QStringLiteral("Two"), QStringLiteral("One / Two") },
        { QStringLiteral("Page ") + QChar(0xE010), QStringLiteral("Page {{page}}") },
    };
    for (const auto& c : cases) {
        const Id frame = fixture.builder.addTextFrame(c.text);
        EXPECT_EQ(fixture.describe(frame, false).value("excerpt"), c.excerpt) << c.text.toStdString();
    }

    // The overset count comes from the open document's layout; without one it is left out.
    qv::test::ScriptedView layout;
    layout.overset.insert(story, 12);
    const DocumentViews views { &layout, {} };
    EXPECT_EQ(fixture.describe(first, false, views).value("overset_characters"), 12);
    // The layout has no overset entry for this story, which counts as zero: the short form drops
    // the key and the detailed form writes 0. Without a layout the count is unknown, so even the
    // detailed form has no key.
    EXPECT_FALSE(fixture.describe(single, false, views).contains("overset_characters"));
    EXPECT_EQ(fixture.describe(single, true, views).value("overset_characters"), 0);
    EXPECT_FALSE(fixture.describe(single, true).contains("overset_characters"));
}

TEST(ObjectDescription, GraphicFramesShowTheImageBlockOnlyWithAnImage)
{
    DescribeFixture fixture;
    const Id empty = fixture.builder.addRect(QRectF(0, 0, 100, 100), qv::model::ObjectKind::graphicFrame);
    const QJsonObject bare = fixture.describe(empty, true);
    EXPECT_EQ(bare.value("shape"), "rectangle");
    EXPECT_TRUE(bare.contains("object_style"));
    EXPECT_TRUE(bare.contains("fill"));
    for (const QString& key : kImageKeys) {
        EXPECT_FALSE(bare.contains(key)) << key.toStdString();
        EXPECT_FALSE(fixture.describe(empty, false).contains(key)) << key.toStdString();
    }

    const Id placed = fixture.builder.addRect(QRectF(0, 0, 100, 100), qv::model::ObjectKind::graphicFrame);
    fixture.change(placed, [](qv::model::PageObject& object) {
        object.image.link.absolutePath = QStringLiteral("/images/photo.png");
        object.image.pixelSize = QSize(600, 300);
        object.image.naturalSize = QSizeF(144, 72);
        object.image.scaleX = 0.5;
        object.image.scaleY = 0.5;
        object.image.offset = QPointF(5, -3);
        object.image.fitting.mode = qv::model::FittingMode::proportional;
    });
    EXPECT_EQ(fixture.describe(placed, false).value("src"), "/images/photo.png");
    // There is no layout here, just the callback that gives an object's link state. The value 2 is
    // what the description writes as "missing" below.
    const DocumentViews views { nullptr, [](Id) { return 2; } };
    const QJsonObject image = fixture.describe(placed, true, views);
    EXPECT_EQ(image.value("fit"), "proportional");
    EXPECT_EQ(image.value("fit_align"), "center");
    EXPECT_EQ(image.value("auto_fit"), false);
    EXPECT_EQ(image.value("embed"), false);
    EXPECT_EQ(image.value("display"), "useView");
    // Scales are stored as factors and written as percentages, so 0.5 becomes 50. The offset is
    // passed on unchanged, including its negative y.
    EXPECT_EQ(
        image.value("image"), jsonValue(R"({"x": 5, "y": -3, "scale_x": 50, "scale_y": 50, "rotation": 0})"));
    // 600 pixels over 144 points shown at half size: 600 x 72 / 72 = 600 ppi.
    EXPECT_EQ(image.value("link"),
        jsonValue(R"({"pixels": [600, 300], "effective_ppi": [600, 600], "status": "missing"})"));
    // Without the callback the link's state is unknown, so "status" is left out instead of being
    // given a default.
    EXPECT_FALSE(fixture.describe(placed, true).value("link").toObject().contains("status"));
}

TEST(ObjectDescription, OutlinesAreWrittenInPageCoordinates)
{
    DescribeFixture fixture;
    qv::model::Subpath triangle;
    // Giving the same position three times makes a corner point whose handles lie on the point
    // itself, so the segments next to it are straight until a handle is moved.
    for (const QPointF& p : { QPointF(0, 0), QPointF(100, 0), QPointF(100, 50) })
        triangle.points.append(qv::model::PathPoint { p, p, p, false });
    // Moving this one handle turns the second segment into a curve. With the translation it
    // becomes (120 + 10, 10 + 20) = (130, 30), the first control point of "C". The second control
    // point is the end point (110, 70), whose handle was not moved.
    triangle.points[1].out = QPointF(120, 10);
    // The smooth flag changes no coordinates here. The expected JSON names "smooth" and "out" just
    // for the points where they differ from a plain corner.
    triangle.points[2].smooth = true;
    triangle.closed = true;
    qv::model::PageObject path = qv::model::makePathObject({ triangle });
    path.transform = QTransform::fromTranslate(10, 20);
    const QJsonObject shape = fixture.describe(fixture.builder.addObject(path, 2), true);
    EXPECT_EQ(shape.value("type"), "path");
    EXPECT_EQ(shape.value("d"), "M 10 20 L 110 20 C 130 30 110 70 110 70 Z");
    EXPECT_EQ(shape.value("subpaths"),
        jsonValue(R"([{"points": [{"x": 10, "y": 20}, {"x": 110, "y": 20, "out": [130, 30]},
            {"x": 110, "y": 70, "smooth": true}], "closed": true}])"));
    EXPECT_FALSE(shape.contains("x1"));

    const QJsonObject line = fixture.describe(
        fixture.builder.addObject(qv::model::makeLineObject({ 5, 5 }, { 50, 80 }), 2), true);
    EXPECT_EQ(line.value("type"), "line");
    EXPECT_EQ(line.value("x1"), 5);
    EXPECT_EQ(line.value("y2"), 80);
    // A line is given by its two end points instead of path data, though its subpaths are still
    // listed.
    EXPECT_FALSE(line.contains("d"));
    EXPECT_TRUE(line.contains("subpaths"));

    const QJsonObject polygon = fixture.describe(
        fixture.builder.addObject(
            qv::model::makePolygonObject(qv::model::ObjectKind::shape, QRectF(0, 0, 60, 60), 5, 40)),
        true);
    EXPECT_EQ(polygon.value("type"), "polygon");
    EXPECT_EQ(polygon.value("sides"), 5);
    EXPECT_EQ(polygon.value("star_inset"), 40);
    // A polygon is described by its number of sides and its inset, so its outline is not written
    // out as points.
    EXPECT_FALSE(polygon.contains("subpaths"));
}

TEST(ObjectDescription, TheDetailedFormWritesTheResolvedAppearance)
{
    DescribeFixture fixture;
    const Id rect = fixture.builder.addRect(QRectF(0, 0, 10, 10));
    fixture.change(rect, [](qv::model::PageObject& object) {
        object.props.opacity = 40;
        // The shadow must be given a value before its members can be reached through the arrow on
        // the next line.
        object.props.shadow = qv::model::DropShadow {};
        object.props.shadow->on = true;
    });
    const QJsonObject json = fixture.describe(rect, true);
    EXPECT_EQ(json.value("has_overrides"), true);
    EXPECT_EQ(json.value("opacity"), 40);
    EXPECT_EQ(json.value("shadow").toObject().value("on"), true);
    // The expected values go through the same codec, from the object's resolved appearance, so
    // this checks that the description agrees with the codec. The opacity and shadow checks above
    // pin actual values.
    const QJsonObject expected = objectPropsToJson(
        fixture.data(), qv::model::objectStyleFromObject(fixture.data().appearanceOf(rect)));
    // A key absent from the description reads as undefined and so fails the comparison. The two
    // text frame keys are skipped because a rectangle's description does not have them.
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
        if (it.key() != u"text_frame_options" && it.key() != u"default_paragraph_style") {
            EXPECT_EQ(json.value(it.key()), it.value()) << it.key().toStdString();
        }
    }

    const Id onPath = fixture.builder.addRect(QRectF(0, 0, 10, 10));
    const Id pathStory
        = fixture.builder.addStory(QStringLiteral("Round\u2029about"), qv::model::StoryKind::pathText);
    // Start, flip and spacing are not set here, so the values 0, false and 0 expected below are
    // the defaults of the text path.
    fixture.change(onPath, [&](qv::model::PageObject& object) {
        object.textPath.story = pathStory;
        object.textPath.end = 0.75;
        object.textPath.align = qv::model::PathTextAlign::center;
    });
    // Path text keeps its paragraph break as a newline, unlike the " / " of a frame's excerpt. In
    // the raw string, \n is a backslash and an n, which the JSON parser turns into the newline.
    EXPECT_EQ(fixture.describe(onPath, false).value("path_text"),
        jsonValue(QStringLiteral(R"({"story": %1, "start": 0, "end": 0.75, "flip": false, "align": "center",
            "spacing": 0, "text": "Round\nabout"})")
                      .arg(pathStory)
                      .toLatin1()
                      .constData()));
}
