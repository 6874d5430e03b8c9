// modify_objects: the keys of existing objects (geometry on the page, outlines and paths,
// appearance without needless overrides, threads, flags) and the refusals, each leaving the
// document as it was.

#include "ObjectToolsFixture.h"

#include "vocabulary/KeyVocabulary.h"

using namespace qv::headless;
using namespace qv::vocabulary;
using qv::core::Id;

namespace {

// The keys are pasted into the JSON as text, so there must be at least one, or the comma before
// them would break the syntax. They are filled in last, so a percent sign in them is not taken for
// a placeholder. "objects" gets a single entry without a list around it.
QByteArray modifyArgs(Id id, const char* keys)
{
    return QStringLiteral(R"({"objects": {"object": %1, %2}})").arg(id).arg(QLatin1StringView(keys)).toUtf8();
}

/// "x", "y", "width", "height" of a description as compact JSON.
QByteArray boxOf(const QJsonObject& description)
{
    // QJsonObject keeps its keys sorted, which is why the expected texts read height, width, x, y
    // whatever the order of insertion. A key the description lacks stays out of the box, so the
    // comparison fails visibly.
    QJsonObject box;
    for (const char* key : { "x", "y", "width", "height" })
        box.insert(QLatin1StringView(key), description.value(QLatin1StringView(key)));
    return compactJson(box);
}

} // namespace

// Objects are made with createOne() or rectangle() and changed through modify() or refuse().
// Results are checked at three levels: the answer's short description, details() for the full one,
// and record() for what the document stores.
class ModifyObjectsTest : public ObjectToolTest
{
protected:
    /// The short description of `id` after a modify_objects call with `keys`, which must succeed.
    QJsonObject modify(Id id, const char* keys)
    {
        // The arguments come from a temporary QByteArray; constData() stays valid because the
        // temporary lives until the end of the full expression.
        const QJsonArray modified
            = succeed(QStringLiteral("modify_objects"), modifyArgs(id, keys).constData()).value("modified").toArray();
        EXPECT_EQ(modified.size(), 1) << keys;
        return modified.at(0).toObject();
    }
    /// The message of a modify_objects call with `keys` on `id`, which must fail without a trace.
    QString refuse(Id id, const char* keys) { return refusal(QStringLiteral("modify_objects"), modifyArgs(id, keys).constData()); }

    // Given keys replace the default box as a whole and are not added to it. A test that passes
    // only "x" and a size therefore leaves "y" to the tool.
    Id rectangle(const char* keys = R"("x": 20, "y": 30, "width": 100, "height": 50)")
    {
        return idOf(createOne(
            QStringLiteral(R"({"objects": {"type": "rectangle", %1}})").arg(QLatin1StringView(keys)).toUtf8().constData()));
    }
};

TEST_F(ModifyObjectsTest, SizeRotationAndPositionAreTheBoxOnThePage)
{
    // Only the width is given; the other three values of the box must come through unchanged.
    const Id plain = rectangle();
    EXPECT_EQ(boxOf(modify(plain, R"("width": 200)")), R"({"height":50,"width":200,"x":20,"y":30})");
    EXPECT_EQ(doc().undoLabels().last(), "Modify Object");

    // On a turned rectangle the box's top-left stays where it was.
    const Id turned = rectangle(R"("x": 20, "y": 30, "width": 100, "height": 50, "rotation": 30)");
    // The box is that of the object before its rotation. The area the turned rectangle covers
    // would be about 198 x 143 points at 30 degrees, not 200 x 50.
    const QJsonObject resized = modify(turned, R"("width": 200)");
    EXPECT_EQ(boxOf(resized), R"({"height":50,"width":200,"x":20,"y":30})");
    EXPECT_EQ(resized.value("rotation"), 30);

    // A rotation is the difference turned about the centre; the same rotation changes nothing.
    const QJsonObject rotated = modify(turned, R"("rotation": 45)");
    EXPECT_EQ(rotated.value("rotation"), 45);
    EXPECT_EQ(boxOf(rotated), R"({"height":50,"width":200,"x":20,"y":30})");
    // The number of steps is kept because a call that changes nothing must succeed without adding
    // an undo step.
    const int steps = int(doc().undoLabels().size());
    modify(turned, R"("rotation": 45)");
    EXPECT_EQ(doc().undoLabels().size(), steps);

    // "x": 0 is the left edge of the object's own page, also on the right-hand page of a spread.
    const Id onRight = rectangle(R"("page": 3, "x": 50, "y": 50, "width": 10, "height": 10)");
    const QJsonObject moved = modify(onRight, R"("x": 0, "y": "1in")");
    EXPECT_EQ(moved.value("page"), 3);
    EXPECT_EQ(boxOf(moved), R"({"height":10,"width":10,"x":0,"y":72})");
}

TEST_F(ModifyObjectsTest, RefusalsNameTheEntryAndLeaveNoTrace)
{
    // One object of each kind is enough for all cases, since a refusal leaves it as it was for the
    // next one.
    const Id box = rectangle();
    const Id line = idOf(createOne(R"({"objects": {"type": "line", "x1": 0, "y1": 0, "x2": 10, "y2": 10}})"));
    const Id frame = idOf(createOne(R"({"objects": {"type": "graphic_frame", "width": 50, "height": 50}})"));
    const QString frameLabel = QStringLiteral("object %1 (graphic_frame)").arg(frame);
    // 1e308 is still a valid double, so this rectangle can be created. It is there for the case
    // that widens it: 1e308 + 1e308 = 2e308 is past the largest double, about 1.797e308.
    const Id farRight = rectangle(R"("x": 1e308, "width": 10, "height": 10)");
    const QString id = QString::number(box);
    struct Refusal
    {
        Id object;
        const char* keys;
        QString message;
    };
    // Each message is given only as far as it must match. The case with a wrong "name" also
    // carries a valid "hidden", which must not be applied by itself. In the overflow cases every
    // number is finite on its own: only the sum, 1.7e308 + 1e308 = 2.7e308, is out of range, and
    // the message names the key that was given.
    const QList<Refusal> cases {
        { box, R"("type": "ellipse")", QStringLiteral("Unknown key \"type\" in object %1 (rectangle). Accepted keys: object, ").arg(id) },
        { box, R"("rotation": 400000)", "\"rotation\" must be a number from -360000 to 360000." },
        { box, R"("width": 0)", QStringLiteral("object %1 (rectangle): \"width\" and \"height\" must be greater than 0.").arg(id) },
        { box, R"("locked": "yes")", "\"locked\" must be true or false." },
        { box, R"("name": 5, "hidden": true)", "\"name\" must be text." },
        { frame, R"("display": "high")", frameLabel + ": \"display\" belongs to a placed image; give \"src\"." },
        { box, R"("path_text": 5)", QStringLiteral("object %1 (rectangle): \"path_text\" must be { text | runs | paragraphs , start , end , flip , align , spacing } or null.").arg(id) },
        { box, R"("path_text": {"start": 0.5, "end": 0.5})", QStringLiteral("object %1 (rectangle): \"path_text\" needs start < end (fractions of the path).").arg(id) },
        { box, R"("inline": {"y_offset": 3})", QStringLiteral("object %1 (rectangle) is not an inline object (an object is anchored in text when it is created with \"inline\").").arg(id) },
        { frame, R"("shape": "path")", frameLabel + ": \"shape\" is rectangle, ellipse or polygon." },
        { frame, R"("sides": 2)", "\"sides\" must be a whole number from 3 to 100." },
        { box, R"("fill": 5)", QStringLiteral("object %1 (rectangle): ").arg(id) },
        { line, R"("d": 5)", QStringLiteral("Unknown key \"d\" in object %1 (line).").arg(line) },
        // Results past the largest number would be written to the file as null.
        { box, R"("x": 1.7e308, "width": 1e308)", "\"x\" must be a length: a number (points) or a string with a unit such as \"210mm\", \"1in\", \"3p6\"." },
        { farRight, R"("width": 1e308)", "\"width\" must be a length: a number (points) or a string with a unit such as \"210mm\", \"1in\", \"3p6\"." },
    };
    // Compared by their beginnings, because the messages for unknown keys go on with the full list
    // of accepted keys, and the one for "fill" is fixed only up to the label of the object.
    for (const Refusal& c : cases) {
        const QString message = refuse(c.object, c.keys);
        EXPECT_TRUE(message.startsWith(c.message)) << c.keys << ": " << message.toStdString();
    }
    EXPECT_FALSE(record(box).locked);
    // Three ways to get the list itself wrong: no entry, an entry without "object", and an id that
    // does not exist. Entries are counted from 1 in the message.
    EXPECT_EQ(refusal("modify_objects", R"({"objects": []})"), "\"objects\" is a list of { object , ...keys to change }.");
    EXPECT_EQ(refusal("modify_objects", R"({"objects": [{"name": "x"}]})"), "Entry 1 must be { object , ...keys to change }.");
    EXPECT_EQ(refusal("modify_objects", R"({"objects": [{"object": 9999}]})"),
        "There is no object with id 9999 (list_objects shows what exists).");

    // A rotation about a far centre would overflow as well.
    const Id far = rectangle(R"("x": 1.4e308, "width": 0.2e308, "height": 1e308)");
    // The right edge, 1.4e308 + 0.2e308 = 1.6e308, still fits in a double, so the rectangle can be
    // created. It is the turn about its centre that overflows, and the message names "rotation"
    // even though 90 lies within the range it quotes.
    EXPECT_EQ(refuse(far, R"("rotation": 90)"), "\"rotation\" must be a number from -360000 to 360000.");
}

TEST_F(ModifyObjectsTest, PathEditsChangeAnchorPointsInPageCoordinates)
{
    // The path has three anchor points, (10, 10), (40, 10) and (40, 40), with the indices 0 to 2.
    // The curve's control points, (20, 0) and (30, 0), are the "out" of point 0 and the "in" of
    // point 1. It lies on page 3 so that coordinates of the spread would not pass for those of the
    // page.
    const Id path = idOf(createOne(R"({"objects": {"type": "path", "page": 3, "d": "M 10 10 C 20 0 30 0 40 10 L 40 40"}})"));
    const QString label = QStringLiteral("object %1 (path)").arg(path);
    struct PathEditCase
    {
        const char* edit;
        const char* d; ///< the path data after the edit; null: refused with `message`
        QString message;
    };
    // An insert without "index" goes to the end; at index 0 it becomes the new start, and a line
    // leads to the old one. A null "in" falls back onto its anchor, so 30 0 turns into 40 10. With
    // only "x" given, y stays 10, and [5, 5] is a position on the page, not an offset. In the list
    // of two deletes the first would be allowed, but the second would leave one point, so neither
    // is kept.
    const QList<PathEditCase> cases {
        { R"({"op": "insert_point", "x": 0, "y": 50})", "M 10 10 C 20 0 30 0 40 10 L 40 40 L 0 50", {} },
        { R"({"op": "insert_point", "index": 0, "x": 0, "y": 0})", "M 0 0 L 10 10 C 20 0 30 0 40 10 L 40 40", {} },
        { R"({"op": "set_point", "index": 1, "in": null})", "M 10 10 C 20 0 40 10 40 10 L 40 40", {} },
        { R"({"op": "set_point", "index": 0, "x": 0, "out": [5, 5]})", "M 0 10 C 5 5 30 0 40 10 L 40 40", {} },
        { R"({"op": "delete_point", "index": 2})", "M 10 10 C 20 0 30 0 40 10", {} },
        { R"([{"op": "delete_point", "index": 2}, {"op": "delete_point", "index": 0}])", nullptr,
            label + ": a path keeps at least two points per subpath (delete the object instead)." },
        { R"({"op": "move_point"})", nullptr,
            "\"op\" must be one of: set_point, insert_point, delete_point. The path has 1 subpath(s)." },
        { R"({"op": "set_point", "subpath": 1, "index": 0})", nullptr,
            "\"subpath\" must be a whole number from 0 to 0. The path has 1 subpath(s)." },
        { R"({"op": "set_point", "index": 3})", nullptr, "\"index\" must be a whole number from 0 to 2. The subpath has 3 point(s)." },
        { R"({"op": "set_point"})", nullptr, label + ": set_point needs \"index\"." },
        { R"({"index": 1})", nullptr, label + ": \"path_edit\" needs \"op\": set_point, insert_point or delete_point." },
        { R"({"op": "insert_point", "x": 5})", nullptr, label + ": insert_point needs \"x\" and \"y\"." },
        { R"({"op": "set_point", "index": 0, "in": [1]})", nullptr, label + ": \"in\" is [x, y] or null." },
        { R"(7)", nullptr, label + ": \"path_edit\" is { op , subpath , index , x , y , in , out , smooth } or a list of them." },
    };
    for (const PathEditCase& c : cases) {
        const QByteArray keys = QByteArray(R"("path_edit": )") + c.edit;
        // An entry without path data is a refusal. It needs no undo, as refuse() has checked that
        // nothing changed.
        if (!c.d) {
            EXPECT_EQ(refuse(path, keys.constData()), c.message) << c.edit;
            continue;
        }
        modify(path, keys.constData());
        EXPECT_EQ(details(path).value("d"), c.d) << c.edit;
        // The undo brings back the three original points, so every case can be read without the
        // ones before it. If it failed, the cases after it would start from another path, hence
        // ASSERT.
        ASSERT_TRUE(call("undo").ok());
    }
    const Id rect = rectangle();
    // The list of keys is taken from the vocabulary, so a key added there does not break this
    // test. The first entry is dropped because the text before it already names "object".
    EXPECT_EQ(refuse(rect, R"("path_edit": {"op": "delete_point", "index": 0})"),
        QStringLiteral("Unknown key \"path_edit\" in object %1 (rectangle). Accepted keys: object, ").arg(rect)
            + acceptedKeys(QStringLiteral("object.rectangle")).mid(1).join(QStringLiteral(", ")) + ".");
}

TEST_F(ModifyObjectsTest, OutlinesLineEndsAndPathData)
{
    const Id frame = idOf(createOne(R"({"objects": {"type": "graphic_frame", "width": 50, "height": 50}})"));
    // The frame keeps its kind, and only its outline changes. The values are read from the stored
    // record, since the short description modify() returns is not what is being tested.
    modify(frame, R"("shape": "polygon", "sides": 8, "star_inset": 20)");
    EXPECT_EQ(record(frame).shape, qv::model::ShapeKind::polygon);
    EXPECT_EQ(record(frame).polygonSides, 8);
    EXPECT_EQ(record(frame).polygonInset, 20);

    const Id line = idOf(createOne(R"({"objects": {"type": "line", "page": 2, "x1": 0, "y1": 0, "x2": 10, "y2": 10}})"));
    // Only one coordinate is given. The other end and the height of this one must stay, although
    // moving x2 changes the line's box and its slope.
    modify(line, R"("x2": 100)");
    const QJsonObject ends = details(line);
    EXPECT_EQ(compactJson(QJsonObject { { "x1", ends.value("x1") }, { "y1", ends.value("y1") }, { "x2", ends.value("x2") },
                  { "y2", ends.value("y2") } }),
        R"({"x1":0,"x2":100,"y1":0,"y2":10})");

    const Id path = idOf(createOne(R"({"objects": {"type": "path", "page": 3, "d": "M 0 0 L 10 10"}})"));
    // "d" replaces the whole outline: an open path of two points becomes a closed one of three.
    // The numbers come back unchanged on page 3, so they are read and written relative to the
    // page.
    modify(path, R"("d": "M 5 5 L 50 5 L 50 50 Z")");
    EXPECT_EQ(details(path).value("d"), "M 5 5 L 50 5 L 50 50 Z");
}

TEST_F(ModifyObjectsTest, AppearanceAddsOnlyOverridesThatChangeIt)
{
    const Id box = rectangle();
    // The fill is read from the description of an untouched object, so it is the value the
    // object's style gives. Setting that value again must store nothing; otherwise the object
    // would stop following its style.
    const QString styleFill = details(box).value("fill").toString();
    modify(box, QStringLiteral(R"("fill": "%1")").arg(styleFill).toUtf8().constData());
    EXPECT_TRUE(record(box).props.isEmpty());
    EXPECT_FALSE(details(box).value("has_overrides").toBool());

    // Both values differ from what the object had, so now they are stored. The weight is given as
    // text with a unit and comes back as a plain number of points.
    modify(box, R"("fill": "C=0 M=100 Y=0 K=0", "stroke_weight": "2pt")");
    EXPECT_TRUE(details(box).value("has_overrides").toBool());
    EXPECT_EQ(details(box).value("fill"), "C=0 M=100 Y=0 K=0");
    EXPECT_EQ(details(box).value("stroke_weight"), 2);
}

TEST_F(ModifyObjectsTest, NamesLayersPagesAndFlags)
{
    const Id box = rectangle();
    // Three keys go in with one call, and the one not named, "hidden", has to keep its value.
    const QJsonObject renamed = modify(box, R"("name": "Box", "locked": true, "non_printing": true)");
    EXPECT_EQ(renamed.value("name"), "Box");
    EXPECT_TRUE(record(box).locked);
    EXPECT_TRUE(record(box).nonPrinting);
    EXPECT_FALSE(record(box).hidden);

    // The layer has to exist before the next call can name it.
    ASSERT_NE(doc().addLayer(QStringLiteral("Top"), 1), qv::core::kNoId);
    // The object changes layer and page in one call. Without "x" and "y" it keeps its distance
    // from the page's corner, so the box reads the same on page 2 as it did on page 1.
    const QJsonObject moved = modify(box, R"("layer": "Top", "page": 2)");
    EXPECT_EQ(moved.value("layer"), "Top");
    EXPECT_EQ(moved.value("page"), 2);
    EXPECT_EQ(boxOf(moved), R"({"height":50,"width":100,"x":20,"y":30})");
    // Naming the page the object is on changes nothing.
    const int steps = int(doc().undoLabels().size());
    modify(box, R"("page": 2)");
    EXPECT_EQ(doc().undoLabels().size(), steps);

    // The same object twice is changed twice and described twice.
    const QJsonArray twice = succeed("modify_objects",
        QStringLiteral(R"({"objects": [{"object": "Box", "x": 1}, {"object": %1, "x": 2}]})").arg(box).toUtf8().constData())
                                 .value("modified")
                                 .toArray();
    // The object is found once by the name it was given above and once by its id. The entries are
    // applied in order, so the second one decides, and x ends at 2.
    ASSERT_EQ(twice.size(), 2);
    EXPECT_EQ(twice.at(1).toObject().value("x"), 2);
    // The label follows the number of entries, not of objects: two entries for one object make it
    // "Modify Objects", where a single entry gives "Modify Object".
    EXPECT_EQ(doc().undoLabels().last(), "Modify Objects");
}

TEST_F(ModifyObjectsTest, ThreadsAndTheTextFitReport)
{
    // The text has 20 characters, the number the report further down has to give.
    const Id first = frameWithText(QStringLiteral("Some words that fit."));
    const Id second = idOf(createOne(R"({"objects": {"type": "text_frame", "page": 2, "width": 100, "height": 100}})"));
    // The second frame now continues the first and shows the same story. The index counts from 0,
    // so the second frame of the thread has 1.
    const QJsonObject threaded = modify(second, QStringLiteral(R"("thread_from": %1)").arg(first).toUtf8().constData());
    EXPECT_EQ(threaded.value("thread_index"), 1);
    EXPECT_EQ(doc().data()->nextFrame(first), second);
    // Naming the frame that already follows, or unthreading the end of a thread, changes nothing.
    const int steps = int(doc().undoLabels().size());
    // The first call names the connection from its other end, and the second frees an end that has
    // nothing after it. Both must succeed without an undo step.
    modify(first, QStringLiteral(R"("thread_to": %1)").arg(second).toUtf8().constData());
    modify(second, R"("thread_to": null)");
    EXPECT_EQ(doc().undoLabels().size(), steps);

    // Two frames of one story report it once.
    const QJsonObject both = succeed("modify_objects",
        QStringLiteral(R"({"objects": [{"object": %1, "name": "A"}, {"object": %2, "name": "B"}]})")
            .arg(first)
            .arg(second)
            .toUtf8()
            .constData());
    const QJsonArray report = both.value("text").toArray();
    // Both frames changed, but they share one story, so the report is by story and not by frame.
    ASSERT_EQ(report.size(), 1);
    EXPECT_EQ(compactJson(report.at(0).toObject()),
        QStringLiteral(R"({"characters":20,"fits":true,"overset_characters":0,"story":%1})").arg(record(first).story).toUtf8());

    // The text is refused even though the same call would end the thread. The refusal keeps the
    // thread as it is, which is why the next call can still take the frame out by itself.
    EXPECT_EQ(refuse(second, R"("thread_from": null, "text": "x")"),
        QStringLiteral("object %1 (text_frame): a threaded frame shares the story of the frame it continues, so it "
                       "takes no text of its own. Put the whole text into the first frame (or use set_text on the story).")
            .arg(second));
    modify(second, R"("thread_from": null)");
    EXPECT_EQ(doc().data()->nextFrame(first), qv::core::kNoId);

    // An empty story has no entry, and without any entry there is no "text".
    const Id empty = idOf(createOne(R"({"objects": {"type": "text_frame", "width": 10, "height": 10}})"));
    EXPECT_FALSE(succeed("modify_objects", modifyArgs(empty, R"("name": "E")").constData()).contains("text"));
    // Text that does not fit is counted.
    const Id small = frameWithText(QStringLiteral("A sentence far too long for a tiny frame."),
        R"("x": 300, "y": 500, "width": 20, "height": 12)");
    // A frame of 20 x 12 points is too small for the sentence. Only the presence of overset text
    // is checked, since the exact count would depend on the font.
    const QJsonObject overset = succeed("modify_objects", modifyArgs(small, R"("name": "S")").constData())
                                    .value("text")
                                    .toArray()
                                    .at(0)
                                    .toObject();
    EXPECT_FALSE(overset.value("fits").toBool());
    EXPECT_GT(overset.value("overset_characters").toInt(), 0);
}

TEST_F(ModifyObjectsTest, GroupsMoveAndTurnAsAWholeButTakeNoSize)
{
    succeed("create_objects",
        R"({"objects": [{"type": "rectangle", "x": 10, "y": 10, "width": 10, "height": 10, "name": "A"},
                        {"type": "rectangle", "x": 40, "y": 30, "width": 10, "height": 10, "name": "B"}]})");
    // The members cover x from 10 to 50 and y from 10 to 40, so the group's box is 40 x 30. They
    // are named here by the names given at creation.
    const Id group = idOf(createOne(R"({"objects": {"type": "group", "members": ["A", "B"]}})"));
    const QString label = QStringLiteral("object %1 (group)").arg(group);
    EXPECT_EQ(refuse(group, R"("width": 50)"), label + ": a group has no size of its own; resize its members.");
    EXPECT_EQ(refuse(group, R"("path_text": {"text": "x"})"),
        label + ": a group has no outline for text; put the text on one of its members.");
    // The group moves by (90, 190) and takes its members along: A goes to (100, 200) and B to
    // (130, 220). The half turn below starts from these places.
    EXPECT_EQ(boxOf(modify(group, R"("x": 100, "y": 200)")), R"({"height":30,"width":40,"x":100,"y":200})");
    // A half turn about the group's centre swaps its members' places and keeps its box.
    EXPECT_EQ(boxOf(modify(group, R"("rotation": 180)")), R"({"height":30,"width":40,"x":100,"y":200})");
    // The group's centre is (120, 215). A covered x 100 to 110 and y 200 to 210; mirrored through
    // the centre that is 130 to 140 and 220 to 230, the place B had before. The rotation is passed
    // on to the member, so it reads 180 there too.
    const QJsonObject a = succeed("get_object", R"({"object": "A"})");
    EXPECT_EQ(boxOf(a), R"({"height":10,"width":10,"x":130,"y":220})");
    EXPECT_EQ(a.value("rotation"), 180);
}
