// create_objects: one undo step for the whole list and none when any spec fails, placement on
// pages, master pages and in text, the box and outline rules of each type, and the refusals.

#include "ObjectToolsFixture.h"

#include "model/document/EditLimits.h"
#include "model/geometry/ObjectGeometry.h"

using namespace qv::headless;
using qv::core::Id;

namespace {

/// A spec list and the message it fails with.
struct CreateRefusal
{
    const char* args;
    // The exact message, or its beginning if the text ends in "...". An empty text means that the
    // wording is not compared.
    const char* message;
};

} // namespace

TEST_F(ObjectToolTest, AListIsOneStepAndAFailingSpecLeavesNoneOfIt)
{
    // Kept so that the whole list of undo labels can be compared later: two objects must add
    // exactly one entry.
    const QStringList labelsBefore = doc().undoLabels();
    const QJsonArray created = succeed("create_objects",
        R"({"objects": [{"type": "rectangle", "width": 10, "height": 20},
                        {"type": "ellipse", "x": 5, "y": 6, "width": 30, "height": 40, "name": "Oval"}]})")
                                   .value("created")
                                   .toArray();
    ASSERT_EQ(created.size(), 2);
    // Width and height alone put the box at the top-left corner of page 1.
    const QJsonObject first = created.at(0).toObject();
    EXPECT_EQ(first.value("type"), "rectangle");
    EXPECT_EQ(first.value("page"), 1);
    // Both keys go through compactJson so that a missing x or y fails too, and not just a wrong
    // number.
    EXPECT_EQ(compactJson(QJsonObject { { "x", first.value("x") }, { "y", first.value("y") } }), R"({"x":0,"y":0})");
    EXPECT_EQ(created.at(1).toObject().value("name"), "Oval");
    EXPECT_EQ(doc().undoLabels(), labelsBefore + QStringList { "Create Objects" });

    // A spec can also be given without a list around it, and the undo label is then in the
    // singular.
    createOne(R"({"objects": {"type": "rectangle", "width": 1, "height": 1}})");
    EXPECT_EQ(doc().undoLabels().last(), "Create Object");

    // The first two specs are valid and the third has no height. Objects are counted from 1 in
    // messages, and the type follows in parentheses.
    EXPECT_EQ(refusal("create_objects",
                  R"({"objects": [{"type": "rectangle", "width": 10, "height": 20},
                                  {"type": "rectangle", "width": 10, "height": 20, "fill": "black"},
                                  {"type": "rectangle", "width": 10}]})"),
        "object 3 (rectangle) needs \"width\" and \"height\" (lengths; \"x\" and \"y\" default to 0).");
}

TEST_F(ObjectToolTest, CreateRefusesBadSpecsWithTheirMessages)
{
    // Gives the group case below a member that exists, so that its refusal is about "width" and
    // not about an unknown name.
    createOne(R"({"objects": {"type": "rectangle", "width": 10, "height": 10, "name": "Box"}})");
    // Some rows hold more than one point. With both "wide" and "far" wrong, the width is the one
    // reported. "-5mm" is a readable length and fails later, on its sign. "sides" is known for a
    // text frame but needs shape "polygon", whereas for a rectangle it is an unknown key. In the
    // overflow row x + width is 2e308, past the largest double of about 1.8e308, although each
    // number alone is finite.
    const QList<CreateRefusal> cases {
        { R"({"objects": []})", "\"objects\" is an object spec or a list of them." },
        { R"({"objects": [5]})", "object 1 must be an object spec { type , ... }." },
        { R"({"objects": {"type": "circle"}})",
            "object 1 needs \"type\": one of text_frame, graphic_frame, rectangle, ellipse, polygon, line, path, group." },
        { R"({"objects": {"type": "rectangle", "width": 0, "height": 5}})",
            "object 1 (rectangle): \"width\" and \"height\" must be greater than 0." },
        { R"({"objects": {"type": "rectangle", "width": "-5mm", "height": 5}})",
            "object 1 (rectangle): \"width\" and \"height\" must be greater than 0." },
        { R"({"objects": {"type": "rectangle", "width": "wide", "height": 5, "x": "far"}})",
            "\"width\" must be a length: a number (points) or a string with a unit such as \"210mm\", \"1in\", \"3p6\"." },
        { R"({"objects": {"type": "text_frame", "width": 50, "height": 50, "sides": 5}})",
            "object 1 (text_frame): \"sides\" and \"star_inset\" go with shape \"polygon\"." },
        { R"({"objects": {"type": "text_frame", "width": 50, "height": 50, "shape": "star"}})",
            "\"shape\" must be one of: rectangle, ellipse, polygon." },
        { R"({"objects": {"type": "rectangle", "width": 50, "height": 50, "sides": 5}})",
            "Unknown key \"sides\" in object 1 (rectangle). Accepted keys: type, name, page, master, master_page, "
            "layer, x, y, width, height, rotation, locked, hidden, non_printing, object_style, inline, path_text, "
            "fill, stroke, stroke_weight, stroke_align, join, cap, miter_limit, stroke_type, dash, gap_color, "
            "start_arrow, end_arrow, start_arrow_scale, end_arrow_scale, corners, opacity, blend_mode, shadow, "
            "overprint_fill, overprint_stroke, text_wrap, text_frame_options, default_paragraph_style." },
        { R"({"objects": {"type": "line", "x1": 0, "y1": 0, "x2": 10, "y2": 10, "x": 5, "y": 5}})",
            "object 1 (line): a line is placed with x1 / y1 / x2 / y2, not with x / y / width / height." },
        { R"({"objects": {"type": "line", "x1": 0, "y1": 0, "x2": 10}})",
            "object 1 (line) needs \"x1\", \"y1\", \"x2\", \"y2\": its end points on the page." },
        { R"({"objects": {"type": "path"}})",
            "object 1 (path) needs \"d\": SVG path data such as \"M 10 10 L 100 10 L 55 80 Z\"." },
        { R"({"objects": {"type": "path", "d": "L 5 5"}})",
            "\"d\": path data must start with M (position..." },
        { R"({"objects": {"type": "group"}})", "object 1 (group) needs \"members\": the objects to group." },
        { R"({"objects": {"type": "group", "members": [1000]}})",
            "There is no object with id 1000 (list_objects shows what exists)." },
        { R"({"objects": {"type": "group", "members": "Box", "width": 5}})",
            "object 1 (group): a group takes its place from its members; \"width\" cannot be set when grouping." },
        { R"({"objects": {"type": "path", "d": "M0 0 L5 5", "path_edit": {}}})",
            "object 1 (path): \"path_edit\" changes an existing path (modify_objects); a new path is given with "
            "\"d\"." },
        { R"({"objects": {"type": "rectangle", "width": 5, "height": 5, "fill": "no such colour"}})",
            "object 1 (rectangle): \"fill\": \"no such colour\" is neither a swatch of this document nor a color literal..." },
        // Sums past the largest number would be stored as null.
        { R"({"objects": {"type": "rectangle", "x": 1e308, "width": 1e308, "height": 5}})",
            "\"width\" must be a length: a number (points) or a string with a unit such as \"210mm\", \"1in\", \"3p6\"." },
        { R"({"objects": {"type": "rectangle", "width": 5, "height": 5, "page": 9}})", "" },
    };
    for (const CreateRefusal& c : cases) {
        const QString message = refusal("create_objects", c.args);
        // A message ending in "..." is checked up to there.
        const QString expected = QString::fromUtf8(c.message);
        // The order of the branches matters little to a full message, but an empty one has to pass
        // through both without a comparison, as the page 9 row does.
        if (expected.endsWith(QStringLiteral("..."))) {
            // Cuts off the three dots, which mark a shortened text and are not part of the
            // message.
            EXPECT_TRUE(message.startsWith(expected.chopped(3))) << message.toStdString();
        } else if (!expected.isEmpty()) {
            EXPECT_EQ(message, expected) << c.args;
        }
    }
}

TEST_F(ObjectToolTest, TypesAndOutlines)
{
    // Type words match loosely: case, "-" and "_" do not count.
    const QJsonObject frame
        = createOne(R"({"objects": {"type": "Text-Frame", "shape": "polygon", "sides": 5, "width": 50, "height": 50}})");
    // The answer gives the type in its one fixed spelling, however the request wrote it.
    EXPECT_EQ(frame.value("type"), "text_frame");
    // A reference to the stored record, read completely before the next call edits the document.
    const qv::model::PageObject& pentagon = record(idOf(frame));
    // Type and outline are separate: the object stays a text frame while its shape is a polygon
    // with five sides.
    EXPECT_EQ(pentagon.kind, qv::model::ObjectKind::textFrame);
    EXPECT_EQ(pentagon.shape, qv::model::ShapeKind::polygon);
    EXPECT_EQ(pentagon.polygonSides, 5);

    // Plain numbers are points and strings carry a unit, and both may be mixed in one spec: "1in"
    // becomes 72.
    const QJsonObject line = details(idOf(createOne(R"({"objects": {"type": "line", "x1": 10, "y1": 20, "x2": "1in", "y2": 20}})")));
    // QJsonObject keeps its keys sorted, so the expected text runs x1, x2, y1, y2 and not in the
    // order written here.
    EXPECT_EQ(compactJson(QJsonObject { { "x1", line.value("x1") }, { "y1", line.value("y1") }, { "x2", line.value("x2") },
                  { "y2", line.value("y2") } }),
        R"({"x1":10,"x2":72,"y1":20,"y2":20})");

    // Path data with a box is fitted into it; a vertical line keeps its horizontal scale 1.
    const QJsonObject fitted = details(idOf(createOne(
        R"({"objects": {"type": "path", "d": "M 0 0 L 10 0 L 10 20 Z", "x": 5, "y": 5, "width": 100, "height": 50}})")));
    // The path spans 10 by 20 and the box 100 by 50, so x is scaled by 10 and y by 2.5 before the
    // corner moves to (5, 5). The point (10, 20) lands on 5 + 100 = 105 and 5 + 50 = 55.
    EXPECT_EQ(fitted.value("d"), "M 5 5 L 105 5 L 105 55 Z");
    const QJsonObject vertical = details(idOf(
        createOne(R"({"objects": {"type": "path", "d": "M 7 0 L 7 10", "width": 30, "height": 100}})")));
    // The path has no width, so a horizontal scale of 30 / 0 does not exist. With scale 1 the line
    // is just moved from x = 7 to the default x = 0, and the requested width has no effect; the
    // height is still scaled from 10 to 100.
    EXPECT_EQ(vertical.value("d"), "M 0 0 L 0 100");
    const QJsonObject free = details(idOf(createOne(R"({"objects": {"type": "path", "d": "M 7 8 L 20 30"}})")));
    // Without a box the coordinates are page positions and stay exactly as given.
    EXPECT_EQ(free.value("d"), "M 7 8 L 20 30");
}

TEST_F(ObjectToolTest, PlacementOnPagesAndMasterPages)
{
    // "master" beside "objects" is the default place for the whole call. The three specs cover a
    // page of that master, an ordinary page that overrides it, and no place at all.
    const QJsonArray created = succeed("create_objects",
        R"({"master": "A", "objects": [{"type": "rectangle", "width": 5, "height": 5, "master_page": 2},
                                      {"type": "rectangle", "width": 5, "height": 5, "page": 3},
                                      {"type": "rectangle", "width": 5, "height": 5}]})")
                                   .value("created")
                                   .toArray();
    ASSERT_EQ(created.size(), 3);
    // The short "A" was enough to find the master, and the answer gives its full name.
    EXPECT_EQ(created.at(0).toObject().value("master"), "A-Master");
    EXPECT_EQ(created.at(0).toObject().value("master_page"), 2);
    EXPECT_EQ(created.at(1).toObject().value("page"), 3);
    // The spec's own page replaces the master of the call completely, so no trace of the master
    // may remain in the answer.
    EXPECT_FALSE(created.at(1).toObject().contains("master"));
    // Without a page of its own a spec takes the call's place: the master's first page.
    EXPECT_EQ(created.at(2).toObject().value("master_page"), 1);

    // A box on the right-hand page 3 is measured from that page's corner.
    const QJsonObject right = createOne(R"({"objects": {"type": "rectangle", "page": 3, "x": 10, "y": 10, "width": 5, "height": 5}})");
    // The answer gives x relative to the page, the same number that was asked for.
    EXPECT_EQ(right.value("x"), 10);
    // The stored transform has to carry the page point (10, 10) to the left edge of page 3 plus
    // 10. This checks the record itself, since the answer above would also read 10 if the page's
    // offset were missing both when storing and when reporting.
    EXPECT_EQ(doc().data()->pageRect(record(idOf(right)).page).left() + 10, record(idOf(right)).transform.map(QPointF(10, 10)).x());

    // The layer is given by its name, and the rotation is reported as the number that was asked
    // for.
    const QJsonObject layered = createOne(
        R"({"objects": {"type": "rectangle", "width": 5, "height": 5, "layer": "Layer 1", "rotation": 30}})");
    EXPECT_EQ(layered.value("layer"), "Layer 1");
    EXPECT_EQ(layered.value("rotation"), 30);
}

TEST_F(ObjectToolTest, InlineObjectsAnchorInTheText)
{
    // The text has 15 characters, and both words occur twice, which the expected positions below
    // count on.
    const Id frame = frameWithText(QStringLiteral("one two one two"));
    const Id story = record(frame).story;
    struct InlineCase
    {
        // The content of "inline", where %1 stands for the id of the frame and %2 for the id of
        // its story.
        const char* anchor;
        int at; ///< -1: the call fails with `message`
        // Empty for a failing case means that any refusal will do.
        const char* message;
    };
    // Positions count characters from 0. Naming the frame alone anchors at the end of its text,
    // 15. "after" gives the position behind the match: the first "one" covers 0 to 2, which gives
    // 3, and the second "two" covers 12 to 14, which gives 15. The position may equal the length
    // of the text, so 15 is the upper limit that the message names. The last two rows lack a text
    // to anchor in and use an unknown key.
    const QList<InlineCase> cases {
        { R"({"object": %1})", 15, "" },
        { R"({"story": %2, "at": "START"})", 0, "" },
        { R"({"story": %2, "at": 4})", 4, "" },
        { R"({"story": %2, "after": "two", "occurrence": 2})", 15, "" },
        { R"({"story": %2, "after": "one"})", 3, "" },
        { R"({"story": %2, "after": "two", "occurrence": 3})", -1,
            "object 1 (rectangle): \"two\" does not occur in the story (that often)." },
        { R"({"story": %2, "at": 5000})", -1, "\"inline.at\" must be a whole number from 0 to 15." },
        { R"({"story": %2, "at": 1, "after": "one"})", -1,
            "object 1 (rectangle): give \"at\" or \"after\" in \"inline\", not both." },
        { R"({"at": 1})", -1, "" },
        { R"({"story": %2, "what": 1})", -1, "" },
    };
    for (const InlineCase& c : cases) {
        // The markers are filled with replace and not with arg, because QString::arg fills the
        // lowest marker present: in a row that holds just %2, the frame id would land where the
        // story id belongs. The bytes are kept in a variable since the constData pointer is used
        // in later statements.
        const QByteArray args = QStringLiteral(R"({"objects": {"type": "rectangle", "width": 10, "height": 10, "inline": %1}})")
                                    .arg(QString::fromUtf8(c.anchor)
                                             .replace(QStringLiteral("%1"), QString::number(frame))
                                             .replace(QStringLiteral("%2"), QString::number(story)))
                                    .toUtf8();
        if (c.at < 0) {
            const QString message = refusal("create_objects", args.constData());
            if (*c.message) {
                EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.anchor;
            }
            // Skips the undo at the end of the loop, which is meant for a case that did place an
            // object; here it would take back an earlier step, such as the text frame.
            continue;
        }
        const QJsonObject anchored = createOne(args.constData()).value("inline").toObject();
        EXPECT_EQ(anchored.value("story").toDouble(), double(story)) << c.anchor;
        EXPECT_EQ(anchored.value("at"), c.at) << c.anchor;
        // Takes the anchored rectangle out again, so that each case starts from the same 15
        // characters. This has to succeed, or the positions of the following cases would mean
        // nothing.
        ASSERT_TRUE(call("undo").ok());
    }
    // An object has one source for its place: naming a page beside "inline" is refused even though
    // page 1 exists.
    EXPECT_EQ(refusal("create_objects",
                  R"({"objects": {"type": "rectangle", "width": 10, "height": 10, "page": 1, "inline": {"story": 1}}})"),
        "object 1 (rectangle): an inline object takes its place from the text; \"page\" cannot be set.");
    // Neither "at" nor "after" is given, which is allowed. The offset takes a unit like other
    // lengths and is reported as a number of points.
    const QJsonObject shifted = createOne(QStringLiteral(R"({"objects": {"type": "rectangle", "width": 10, "height": 10,
                                                             "inline": {"story": %1, "y_offset": "2pt"}}})")
                                              .arg(story)
                                              .toUtf8()
                                              .constData());
    EXPECT_EQ(shifted.value("inline").toObject().value("y_offset"), 2);
}

TEST_F(ObjectToolTest, GroupsTakeThePlaceOfTheirMembers)
{
    const QJsonArray parts = succeed("create_objects",
        R"({"objects": [{"type": "rectangle", "page": 2, "x": 10, "y": 10, "width": 10, "height": 10, "name": "A"},
                        {"type": "rectangle", "page": 2, "x": 40, "y": 30, "width": 10, "height": 10, "name": "B"}]})")
                                 .value("created")
                                 .toArray();
    // The size is required before the ids of both parts are read from the list further down.
    ASSERT_EQ(parts.size(), 2);
    // Both members lie on page 2, but any page given for the group is refused, not just compared
    // with theirs.
    EXPECT_EQ(refusal("create_objects", R"({"objects": {"type": "group", "members": ["A", "B"], "page": 1}})"),
        "object 1 (group): a group takes its place from its members; \"page\" cannot be set when grouping.");
    // "inline" has no effect on a group.
    const QJsonObject group = createOne(
        R"({"objects": {"type": "group", "members": ["A", "B"], "name": "Pair", "inline": {"story": 1}}})");
    EXPECT_EQ(group.value("type"), "group");
    EXPECT_EQ(group.value("page"), 2);
    // Members were given by name and are answered by id, in the order of the request.
    EXPECT_EQ(compactJson(group.value("members")), compactJson(QJsonArray { parts.at(0).toObject().value("id"),
                                                       parts.at(1).toObject().value("id") }));
    // The group's box encloses both members: x runs from 10 to 40 + 10 = 50 and y from 10 to 30 +
    // 10 = 40, which gives a width of 40 and a height of 30.
    EXPECT_EQ(compactJson(QJsonObject { { "x", group.value("x") }, { "y", group.value("y") }, { "width", group.value("width") },
                  { "height", group.value("height") } }),
        R"({"height":30,"width":40,"x":10,"y":10})");
}

TEST_F(ObjectToolTest, TextFramesAndPathsTakeTheirText)
{
    const QJsonObject data = succeed("create_objects",
        R"({"objects": [{"type": "text_frame", "width": 200, "height": 100, "text": "Hello\nWorld"},
                        {"type": "text_frame", "width": 200, "height": 100}]})");
    const QJsonObject frame = data.value("created").toArray().at(0).toObject();
    // The line break in the text starts a new paragraph, and the excerpt joins paragraphs with " /
    // ".
    EXPECT_EQ(frame.value("excerpt"), "Hello / World");
    // Only the frame whose story holds text is reported.
    const QJsonArray report = data.value("text").toArray();
    ASSERT_EQ(report.size(), 1);
    // Eleven characters are 5 + 1 + 5: the break between the two paragraphs counts as one. The
    // story id differs from run to run of the fixture's setup, so it is taken from the answer for
    // the frame.
    EXPECT_EQ(compactJson(report.at(0).toObject()),
        QStringLiteral(R"({"characters":11,"fits":true,"overset_characters":0,"story":%1})")
            .arg(frame.value("story").toInteger())
            .toUtf8());

    // An empty "runs" list still counts as given, so it clashes with "text".
    EXPECT_EQ(refusal("create_objects",
                  R"({"objects": {"type": "text_frame", "width": 20, "height": 20, "text": "a", "runs": []}})"),
        "object 1 (text_frame): give the text as exactly one of \"text\" (plain), \"runs\" (formatted pieces) or "
        "\"paragraphs\".");
    // For a rectangle "text" is an unknown key. Just the beginning is compared, because the
    // message goes on with the accepted keys.
    EXPECT_TRUE(refusal("create_objects", R"({"objects": {"type": "rectangle", "width": 20, "height": 20, "text": "a"}})")
                    .startsWith("Unknown key \"text\" in object 1 (rectangle)."));

    // Text on a path: its options and its text, replaced by modify_objects and taken off with null.
    const Id path = idOf(createOne(R"({"objects": {"type": "path", "d": "M 0 100 L 300 100",
        "path_text": {"text": "Along the line", "start": 0.25, "align": "Center"}}})"));
    const QJsonObject onPath = details(path).value("path_text").toObject();
    EXPECT_EQ(onPath.value("text"), "Along the line");
    EXPECT_EQ(onPath.value("start"), 0.25);
    // The request said "Center"; option words match without regard to case and are answered in
    // lower case.
    EXPECT_EQ(onPath.value("align"), "center");
    const QString modify = QStringLiteral(R"({"objects": {"object": %1, "path_text": {"text": "Other", "flip": true}}})").arg(path);
    // The temporary made by toUtf8 lives until the end of this statement, so the pointer may be
    // passed to the call directly but must not be stored.
    succeed("modify_objects", modify.toUtf8().constData());
    EXPECT_EQ(details(path).value("path_text").toObject().value("text"), "Other");
    // The change named just the text and the flip, so a start that was set earlier has to survive
    // it.
    EXPECT_EQ(details(path).value("path_text").toObject().value("start"), 0.25);
    // The message names the option with its path inside the spec and lists the accepted words.
    EXPECT_EQ(refusal("modify_objects",
                  QStringLiteral(R"({"objects": {"object": %1, "path_text": {"align": "middle"}}})").arg(path).toUtf8().constData()),
        "\"path_text.align\" must be one of: baseline, ascender, descender, center.");
    succeed("modify_objects", QStringLiteral(R"({"objects": {"object": %1, "path_text": null}})").arg(path).toUtf8().constData());
    // The key has to be absent altogether, since contains() would also be true for a null value.
    EXPECT_FALSE(details(path).contains("path_text"));
    // Taking it off again changes nothing.
    succeed("modify_objects", QStringLiteral(R"({"objects": {"object": %1, "path_text": null}})").arg(path).toUtf8().constData());

    const Id text = idOf(frame);
    // The new paragraphs replace the whole text of the frame; nothing of "Hello" and "World" may
    // remain in the excerpt.
    succeed("modify_objects",
        QStringLiteral(R"({"objects": {"object": %1, "paragraphs": ["One", "Two"]}})").arg(text).toUtf8().constData());
    EXPECT_EQ(details(text).value("excerpt"), "One / Two");
}

TEST_F(ObjectToolTest, InlineFramesNestOnlyAsDeepAsAFileKeeps)
{
    // Each frame anchored in the story of the one before: the core refuses the level past the
    // limit a saved file keeps, and the refusal names the spec.
    Id host = frameWithText(QStringLiteral("x"));
    // Holds the first refusal and also ends the loop, which runs while it is empty.
    QString message;
    // The bound lies two past the limit so that the test ends even if no level is refused. The
    // message is then still empty and the comparison at the end fails.
    for (int level = 0; level < qv::model::kMaxNestingDepth + 2 && message.isEmpty(); ++level) {
        const QByteArray args = QStringLiteral(R"({"objects": {"type": "text_frame", "width": 10, "height": 10,
                                                    "inline": {"object": %1}}})")
                                    .arg(host)
                                    .toUtf8();
        // Uses call and not createOne, because either outcome is expected here: the early levels
        // succeed and a later one is refused.
        const Result result = call("create_objects", args.constData());
        // The frame just made becomes the host of the next one, which is what makes the nesting
        // one level deeper in each round.
        if (result.ok())
            host = idOf(result.data.value("created").toArray().at(0).toObject());
        else
            message = result.error;
    }
    // The reason is compared with the model's own text, behind the prefix that names the spec, so
    // a different refusal on the way down would not pass.
    EXPECT_EQ(message, QStringLiteral("object 1 (text_frame): ") + qv::model::nestingRefusal());
}
