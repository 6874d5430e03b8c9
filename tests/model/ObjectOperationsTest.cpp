/*
 * Checks the editing operations that a Document offers on its objects: adding, deleting, grouping,
 * stacking, restyling, moving between pages, and what is refused. A test builds a paged document,
 * runs operations on it and reads the outcome from data(), the undo labels and lastError().
 * Structures that need links between stories, tables and objects are put together in a Draft and
 * committed as one step. Many tests compare with data taken before an operation, so the order of
 * steps matters: whatever is meant to stay out of the comparison has to be done before that point.
 */
#include "DocumentBuilder.h"
#include "ModelFixtures.h"
#include "RefusalCheck.h"
#include "model/document/Document.h"
#include "model/document/Draft.h"
#include "model/geometry/ObjectFactory.h"
#include "model/geometry/TransformMath.h"
#include "model/story/Story.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace qv::model;
using qv::core::Id;

namespace {

// Also the answer where an object exists but is of a kind that the operation does not take, such
// as setting the transform of a group.
const QString kNoSuchObject = QStringLiteral("No such object.");

/// A rectangle at `rect` relative to the page, in front of everything.
const PageObject& objectOf(const Document& document, Id id)
{
    // An absent id gives an object with default values instead of a null pointer. Tests that check
    // whether an object is gone ask data() directly. The result refers to the document's current
    // data, so read it before the next edit.
    static const PageObject missing;
    const PageObject* found = document.data()->object(id);
    return found ? *found : missing;
}

/// One call of an operation, reduced to whether it succeeded.
struct Call
{
    const char* name;
    // Operations that return an id or a list are wrapped so that a nonzero id or a non-empty list
    // counts as success.
    std::function<bool(Document&)> run;
    QString message; ///< the refusal's message; empty for a call that succeeds without change
};

/// A path point without handles.
PathPoint point(const QPointF& pos)
{
    // Both handles lie on the point, so the segments next to it are straight.
    return PathPoint { pos, pos, pos, false };
}

/// Objects the protocol table works on.
struct Scene
{
    Id a = 0; ///< rectangle on page 1
    Id b = 0; ///< rectangle on page 1, in front of a
    // A line object has a path of exactly two points and cannot be converted to another shape.
    Id line = 0;
    // An open path from (0, 0) to (30, 40), which is also its bounding rectangle.
    Id pathObject = 0;
    Id group = 0; ///< group of a and b
    Id otherSpread = 0; ///< rectangle on page 2
    Id locked = 0; ///< locked rectangle on page 1, frontmost
};

// The order of the calls fixes the stacking, as each new object goes in front. The locked
// rectangle has to come last: the rows that ask to move it forward rely on nothing being above it.
Scene makeScene(Document& document)
{
    Scene scene;
    scene.a = addRect(document, QRectF(10, 10, 50, 50));
    scene.b = addRect(document, QRectF(100, 10, 50, 50));
    scene.line = document.addObject(makeLineObject({ 0, 0 }, { 50, 50 }), pageAt(document, 0), true);
    scene.pathObject = document.addObject(
        makePathObject({ Subpath { { point({ 0, 0 }), point({ 30, 40 }) }, false } }), pageAt(document, 0),
        true);
    scene.group = document.groupObjects({ scene.a, scene.b });
    scene.otherSpread = addRect(document, QRectF(10, 10, 50, 50), 1);
    scene.locked = addRect(document, QRectF(200, 200, 20, 20));
    // An empty flag means leave as it is, so only the first one, the lock, changes.
    EXPECT_TRUE(document.setObjectFlags({ scene.locked }, ObjectFlags { true, {}, {} }));
    return scene;
}

} // namespace

TEST(ObjectOperationsTest, EditProtocolRefusalsReadOnlyAndNoOps)
{
    auto document = makePagedDocument(3);
    const Scene s = makeScene(*document);
    // Can be held for the whole test because none of the calls below is allowed to change the
    // document.
    const PageObject& a = objectOf(*document, s.a);
    // The x column is zero, so the determinant is zero and the transform cannot be undone. Objects
    // would lose their width.
    const QTransform singular(0, 0, 0, 1, 0, 0);
    const QRectF pathBoundsNow = objectOf(*document, s.pathObject).rect;
    PageObject group;
    // A bare group without members, which addObject() must turn away.
    group.kind = ObjectKind::group;
    const Subpath threePoints { { {}, {}, {} }, false };

    // Each row names the exact message, so a call refused for another reason fails as well.
    // Several rows pin down which check comes first: the flattening transform is reported although
    // its id is unknown too. The two members of one group count as a single object, so there is
    // nothing to group.
    const QList<Call> refusals {
        { "add on unknown page", [](Document& d) { return d.addObject(PageObject(), kUnknown, false) != 0; },
            QStringLiteral("No such page.") },
        { "add a group", [&](Document& d) { return d.addObject(group, pageAt(d, 0), false) != 0; },
            QStringLiteral("Groups are made with groupObjects().") },
        { "delete unknown", [](Document& d) { return d.deleteObjects({ kUnknown }); }, kNoSuchObject },
        { "group one group's members", [&](Document& d) { return d.groupObjects({ s.a, s.b }) != 0; },
            QStringLiteral("Select two or more objects to group.") },
        { "group two spreads", [&](Document& d) { return d.groupObjects({ s.a, s.otherSpread }) != 0; },
            QStringLiteral("Objects on different spreads cannot be grouped.") },
        { "ungroup a rectangle", [&](Document& d) { return !d.ungroupObjects({ s.a, kUnknown }).isEmpty(); },
            QStringLiteral("Not a group.") },
        { "rename unknown", [](Document& d) { return d.renameObject(kUnknown, {}); }, kNoSuchObject },
        { "content type of a line", [&](Document& d) { return d.setContentType(s.line, ObjectKind::shape); },
            QStringLiteral("That object cannot change its content type.") },
        { "content type group", [&](Document& d) { return d.setContentType(s.a, ObjectKind::group); },
            QStringLiteral("The content type is text, graphic or unassigned.") },
        { "unknown object style", [&](Document& d) { return d.applyObjectStyle({ s.a }, kUnknown, false); },
            QStringLiteral("No such object style.") },
        { "edit unknown",
            [](Document& d) { return d.editObject(kUnknown, {}, [](PageObject&) { return true; }); },
            kNoSuchObject },
        { "abandoned edit",
            [&](Document& d) {
                return d.editObject(s.a, {}, [](PageObject& o) {
                    // The name is changed before the edit is given up. If the change reached the
                    // document, the comparison with the earlier data at the end would fail.
                    o.name = QStringLiteral("changed");
                    return false;
                });
            },
            QStringLiteral("The edit was abandoned.") },
        { "flattening transform before ids",
            [&](Document& d) { return d.transformObjects({ kUnknown }, singular); },
            QStringLiteral("The transformation would flatten the objects.") },
        { "transform unknown",
            [](Document& d) { return d.transformObjects({ kUnknown }, QTransform::fromScale(2, 2)); },
            kNoSuchObject },
        { "set transform of a group", [&](Document& d) { return d.setTransform(s.group, QTransform()); },
            kNoSuchObject },
        { "set flattening transform", [&](Document& d) { return d.setTransform(s.a, singular); },
            QStringLiteral("The transformation would flatten the object.") },
        { "resize a group", [&](Document& d) { return d.resizeObject(s.group, QRectF(0, 0, 1, 1)); },
            kNoSuchObject },
        { "convert a line", [&](Document& d) { return d.convertShape(s.line, ShapeKind::ellipse, 6, 0); },
            QStringLiteral("That object cannot change its shape.") },
        { "line with three points", [&](Document& d) { return d.editPath(s.line, { threePoints }); },
            QStringLiteral("A line has two points.") },
        { "edit path of unknown", [](Document& d) { return d.editPath(kUnknown, {}); }, kNoSuchObject },
        { "arrange unknown",
            [](Document& d) { return d.arrangeObjects({ kUnknown }, ArrangeMode::bringForward); },
            kNoSuchObject },
        { "align only locked",
            [&](Document& d) { return d.alignObjects({ s.locked }, AlignMode::left, AlignTo::selection, 0); },
            QStringLiteral("Nothing to align.") },
        { "distribute one",
            [&](Document& d) {
                // The locked rectangle does not count, so one object is left, too few to
                // distribute.
                return d.distributeObjects({ s.a, s.locked }, DistributeMode::left, AlignTo::selection, {});
            },
            QStringLiteral("Select two or more objects to distribute.") },
    };
    // Calls whose result equals the present state. They must succeed, yet leave no undo step and
    // send no change signal. Those given the group reach its members where the property belongs to
    // the members.
    const QList<Call> noOps {
        { "rename to own name", [&](Document& d) { return d.renameObject(s.a, a.name); }, {} },
        { "same content type", [&](Document& d) { return d.setContentType(s.a, ObjectKind::shape); }, {} },
        { "flags already set",
            [&](Document& d) { return d.setObjectFlags({ s.locked }, { true, false, {} }); }, {} },
        { "same object style",
            [&](Document& d) { return d.applyObjectStyle({ s.group }, a.style, false); }, {} },
        { "empty properties", [&](Document& d) { return d.applyObjectProps({ s.a, s.group }, {}); }, {} },
        { "no overrides to clear", [&](Document& d) { return d.clearObjectOverrides({ s.group }); }, {} },
        { "edit without change",
            [&](Document& d) { return d.editObject(s.a, {}, [](PageObject&) { return true; }); }, {} },
        { "zero move", [&](Document& d) { return d.moveObjects({ s.a, s.group }, QPointF()); }, {} },
        { "own transform", [&](Document& d) { return d.setTransform(s.a, a.transform); }, {} },
        { "path to own bounds",
            [&](Document& d) { return d.resizeObject(s.pathObject, pathBoundsNow); }, {} },
        { "frontmost forward",
            [&](Document& d) { return d.arrangeObjects({ s.locked }, ArrangeMode::bringForward); }, {} },
        { "front to front",
            [&](Document& d) { return d.arrangeObjects({ s.locked }, ArrangeMode::bringToFront); }, {} },
        { "align one object to itself",
            [&](Document& d) { return d.alignObjects({ s.a }, AlignMode::left, AlignTo::selection, 0); },
            {} },
    };

    // Taken after the scene is complete, so that only the calls below can make a difference.
    const auto before = document->data();
    const QStringList labels = document->undoLabels();
    ChangeCounter changes(*document);

    // In read-only mode the same tables are run first with one expected message. Bad arguments and
    // calls without effect are refused alike, so this check has to come ahead of the others in
    // each operation.
    document->setReadOnly(true);
    for (const QList<Call>* calls : { &refusals, &noOps }) {
        for (const Call& call : *calls) {
            SCOPED_TRACE(call.name);
            EXPECT_TRUE(isRefused(*document, call.run, kReadOnly));
        }
    }
    // Lifted again before the next loops, which expect each row's own message or success.
    document->setReadOnly(false);
    for (const Call& call : refusals) {
        SCOPED_TRACE(call.name);
        EXPECT_TRUE(isRefused(*document, call.run, call.message));
    }
    for (const Call& call : noOps) {
        SCOPED_TRACE(call.name);
        EXPECT_TRUE(call.run(*document));
        // The first of these calls follows a refusal, so an empty text also shows that a success
        // does not leave the former message standing.
        EXPECT_TRUE(document->lastError().isEmpty());
    }
    // Checked once for all rows together. The data, the undo steps and the number of change
    // signals must be as they were before the first call.
    EXPECT_EQ(document->data(), before);
    EXPECT_EQ(document->undoLabels(), labels);
    EXPECT_EQ(changes.count, 0);
}

TEST(ObjectOperationsTest, DeletingTheOnlyFrameTakesTheStoryAndItsItemsAndUndoRestoresAll)
{
    auto document = makePagedDocument(3);
    const Id page = pageAt(*document, 0);
    // The draft collects the changes apart from the document. Nothing shows in data() until
    // commit().
    Draft draft(*document->privateData());
    const Id layer = draft.defaultLayer();
    // Gives each object an id and the next stacking position from the draft. The object is not
    // added yet, because its links to stories and groups are filled in further down.
    const auto newObject = [&](ObjectKind kind) {
        PageObject object = makeRectObject(kind, QRectF(0, 0, 40, 40));
        object.id = draft.newId();
        object.page = page;
        object.layer = layer;
        object.z = draft.nextZ();
        return object;
    };

    PageObject frame = newObject(ObjectKind::textFrame);
    PageObject threaded = newObject(ObjectKind::textFrame);
    PageObject second = newObject(ObjectKind::textFrame);
    PageObject inlineObject = newObject(ObjectKind::shape);
    Story* main = draft.addStory(StoryKind::main, 0);
    Story* shared = draft.addStory(StoryKind::main, 0);
    // Two frames share this story, so it must outlive the deletion of one of them. The main story
    // has a single frame and must not.
    shared->frames = { threaded.id, second.id };
    main->frames = { frame.id };
    // The owner of a footnote is the story it belongs to.
    Story* footnote = draft.addStory(StoryKind::footnote, main->id);
    Table table;
    table.id = draft.newId();
    table.story = main->id;
    // A cell's story is owned by the table, not by the story around it. Deleting the main story
    // has to follow this chain of two steps to reach it.
    Story* cell = draft.addStory(StoryKind::cell, table.id);
    TableCell cellRecord;
    cellRecord.story = cell->id;
    table.cells = { cellRecord };
    draft.addTable(table);
    // The link goes both ways: the object names its story, and an anchor in that story's text
    // names the object.
    inlineObject.anchorStory = main->id;
    // The text is a, b and three object characters at positions 2, 3 and 4. Each anchor gives the
    // position of its character and the id of what stands there.
    main->insert(0,
        StoryText { QStringLiteral("ab\uFFFC\uFFFC\uFFFC"), {}, {},
            { { 2, AnchorKind::inlineObject, inlineObject.id }, { 3, AnchorKind::table, table.id },
                { 4, AnchorKind::footnote, footnote->id } } });
    // A frame and its story refer to each other, so `story` here has to match the `frames` lists
    // set above.
    frame.story = main->id;
    threaded.story = shared->id;
    second.story = shared->id;

    PageObject image = newObject(ObjectKind::graphicFrame);
    const Id fileId = draft.newId();
    // The image is the only user of this embedded file, so the file has to go when the image goes.
    draft.data.embedded.insert(fileId, EmbeddedFile { QStringLiteral("a.png"), QByteArray("png") });
    image.image.link.embedded = true;
    image.image.link.embeddedId = fileId;

    PageObject group = newObject(ObjectKind::group);
    PageObject member = newObject(ObjectKind::shape);
    // The group has a single member. Deleting that member leaves the group empty, and an empty
    // group must not stay behind.
    member.group = group.id;
    group.children = { member.id };

    for (const PageObject* object : { &frame, &threaded, &second, &inlineObject, &image, &group, &member })
        draft.addObject(*object);
    // The ids are kept from here on. After the commit the stories are looked up in the document's
    // data and no longer through the draft.
    const Id mainId = main->id;
    const Id sharedId = shared->id;
    const Id footnoteId = footnote->id;
    const Id cellId = cell->id;
    document->privateData()->commit(QStringLiteral("Build"), draft, nullptr);
    const auto before = document->data();

    ASSERT_TRUE(document->deleteObjects({ frame.id, second.id, image.id, member.id, kUnknown }));
    // Four of the five ids exist, and the unknown one is passed over. The inline object and the
    // emptied group go too but are not counted, as they were not asked for.
    EXPECT_EQ(document->undoText(), QStringLiteral("Delete 4 Objects"));
    const auto after = document->data();
    // Includes the two objects that were never named in the call: the inline object, which went
    // with its text, and the group.
    for (const Id gone : { frame.id, second.id, inlineObject.id, image.id, member.id, group.id })
        EXPECT_FALSE(after->object(gone)) << gone;
    for (const Id gone : { mainId, footnoteId, cellId })
        EXPECT_FALSE(after->story(gone)) << gone;
    EXPECT_FALSE(after->table(table.id));
    EXPECT_TRUE(after->embedded.isEmpty());
    ASSERT_TRUE(after->object(threaded.id));
    // The story that had two frames lives on with the one that is left, and no longer lists the
    // deleted frame.
    EXPECT_EQ(after->story(sharedId)->frames, QList<Id> { threaded.id });

    // A single undo must bring back objects, stories, table and embedded file together.
    ASSERT_TRUE(document->undo());
    EXPECT_EQ(document->data(), before);
}

TEST(ObjectOperationsTest, GroupAndUngroupKeepTheStackingOrder)
{
    auto document = makePagedDocument(3);
    const Id page = pageAt(*document, 0);
    const Id bottomLayer = document->data()->layers.constFirst().id;
    const Id a = addRect(*document, QRectF(0, 0, 10, 10));
    const Id b = addRect(*document, QRectF(20, 0, 10, 10));
    // The position −1 puts the new layer on top of the others.
    const Id topLayer = document->addLayer(QStringLiteral("Top"), -1);
    const Id c = addRect(*document, QRectF(40, 0, 10, 10), 0, topLayer);
    EXPECT_EQ(objectOf(*document, a).layer, bottomLayer);

    // Given in the wrong order on purpose: the front object first. The members must be sorted from
    // back to front.
    const Id group = document->groupObjects({ c, a });
    ASSERT_NE(group, 0);
    EXPECT_EQ(document->undoText(), QStringLiteral("Group"));
    const PageObject& made = objectOf(*document, group);
    EXPECT_EQ(made.children, (QList<Id> { a, c }));
    // The group takes the layer and stacking position of its frontmost member, c, and a is moved
    // up to that layer with it. Members left on different layers could not be stacked as one.
    EXPECT_EQ(made.layer, topLayer);
    EXPECT_EQ(made.z, objectOf(*document, c).z);
    EXPECT_EQ(objectOf(*document, a).layer, topLayer);
    EXPECT_EQ(objectOf(*document, a).group, group);

    const Id d = addRect(*document, QRectF(60, 0, 10, 10), 0, topLayer);
    // The list runs from back to front and holds top-level objects only, so a and c are
    // represented by their group.
    EXPECT_EQ(document->data()->objectsOnPage(page), (QList<Id> { b, group, d }));

    // Nested: ungrouping the inner group puts its members at its place in the outer one.
    const Id outer = document->groupObjects({ group, d });
    ASSERT_NE(outer, 0);
    EXPECT_EQ(document->ungroupObjects({ group }), (QList<Id> { a, c }));
    // The inner group was at index 0, so its members take that place and d stays behind them in
    // the list, which means in front on the page.
    EXPECT_EQ(objectOf(*document, outer).children, (QList<Id> { a, c, d }));
    // The members belong to the next group out, not to the top level.
    EXPECT_EQ(objectOf(*document, a).group, outer);
    EXPECT_FALSE(document->data()->object(group));

    // Top level: the members take the group's place in the stack, renumbered from its lowest z.
    const Id e = addRect(*document, QRectF(80, 0, 10, 10), 0, topLayer);
    ASSERT_TRUE(document->arrangeObjects({ outer }, ArrangeMode::bringToFront));
    EXPECT_EQ(document->data()->objectsOnPage(page), (QList<Id> { b, e, outer }));
    // b is not a group and is passed over. A call with at least one group among its ids succeeds.
    EXPECT_EQ(document->ungroupObjects({ outer, b }), (QList<Id> { a, c, d }));
    EXPECT_EQ(document->undoText(), QStringLiteral("Ungroup"));
    EXPECT_EQ(document->data()->objectsOnPage(page), (QList<Id> { b, e, a, c, d }));
    // The group was just above e, so its three members get the next three positions, 1 to 3 above
    // e, without reaching into the objects below.
    const qint64 base = objectOf(*document, e).z;
    EXPECT_EQ(objectOf(*document, a).z, base + 1);
    EXPECT_EQ(objectOf(*document, d).z, base + 3);
    // A group id of 0 marks a top-level object.
    EXPECT_EQ(objectOf(*document, a).group, 0);
}

TEST(ObjectOperationsTest, AddObjectChoosesLayerStyleAndStory)
{
    auto document = makePagedDocument(3);
    const Id page = pageAt(*document, 1);
    const Id locked = document->addLayer(QStringLiteral("Locked"), -1);
    // A copy of the layer is changed and handed back as a whole, so the options that are not
    // touched keep their values.
    Layer options = *document->data()->layer(locked);
    options.locked = true;
    ASSERT_TRUE(document->setLayerOptions(options));

    // The basic text frame style names a paragraph style of its own.
    Draft draft(*document->privateData());
    ParagraphStyle body;
    body.id = draft.newId();
    body.name = QStringLiteral("Body");
    draft.data.paragraphStyles.append(body);
    // The built-in style is found by its fixed id and edited in place.
    for (ObjectStyle& style : draft.data.objectStyles) {
        if (style.id == kBasicTextFrameStyle)
            style.props.paragraphStyle = body.id;
    }
    // The styles were changed directly in the draft's data. What was cached from the old ones has
    // to be dropped before the commit, or the new paragraph style could be overlooked.
    draft.data.invalidateStyleCache();
    document->privateData()->commit(QStringLiteral("Styles"), draft, nullptr);

    PageObject frame = makeRectObject(ObjectKind::textFrame, QRectF(50, 60, -40, -30));
    // Neither the layer nor the story exists. The document must choose a layer and make a story
    // instead of storing dangling ids.
    frame.layer = kUnknown;
    frame.story = kUnknown;
    const Id id = document->addObject(frame, page, true);
    ASSERT_NE(id, 0);
    EXPECT_EQ(document->undoText(), QStringLiteral("New Text Frame"));
    const PageObject& added = objectOf(*document, id);
    EXPECT_EQ(added.rect, QRectF(10, 30, 40, 30));
    // The topmost layer is locked, so the frame goes to the one below, which is open.
    EXPECT_EQ(added.layer, document->data()->layers.constFirst().id);
    EXPECT_EQ(added.style, kBasicTextFrameStyle);
    EXPECT_EQ(added.page, page);
    // bounds() includes the position of the page, while the object's rectangle is relative to it.
    // The page's corner is the difference.
    const QPointF pageOrigin = document->data()->pageRect(page).topLeft();
    EXPECT_EQ(document->data()->bounds(id).topLeft(), pageOrigin + QPointF(10, 30));
    const Story* story = document->data()->story(added.story);
    ASSERT_TRUE(story);
    EXPECT_EQ(story->frames, QList<Id> { id });
    // An ASSERT, because the next line reads through this pointer.
    ASSERT_TRUE(story->paraAttr(0));
    // The paragraph style travels from the object style to the first paragraph of the new, empty
    // story.
    EXPECT_EQ(story->paraAttr(0)->style, body.id);

    // Own properties and no style keep style 0; every layer locked: the topmost.
    Layer first = document->data()->layers.constFirst();
    // From here on no layer is open for new objects.
    first.locked = true;
    ASSERT_TRUE(document->setLayerOptions(first));
    PageObject shape = makeRectObject(ObjectKind::shape, QRectF(0, 0, 5, 5));
    // With a property of its own the shape does not start from a default style, which would mix
    // with it.
    shape.props.opacity = 50;
    const Id shapeId = document->addObject(shape, page, false);
    EXPECT_EQ(objectOf(*document, shapeId).style, 0);
    EXPECT_EQ(objectOf(*document, shapeId).layer, locked);
}

TEST(ObjectOperationsTest, AttributesContentTypeAndPropertiesOfGroups)
{
    auto document = makePagedDocument(3);
    const Id a = addRect(*document, QRectF(0, 0, 10, 10));
    const Id b = addRect(*document, QRectF(20, 0, 10, 10));
    const Id group = document->groupObjects({ a, b });

    ASSERT_TRUE(document->setObjectFlags({ a }, { {}, false, {} }));
    EXPECT_EQ(document->undoLabels().size(), 4); // hidden was already false: nothing recorded
    ASSERT_TRUE(document->setObjectFlags({ a }, { {}, true, {} }));
    // A change of visibility alone has its own label, one for each direction. When other flags
    // change in the same call, the general label is used.
    EXPECT_EQ(document->undoText(), QStringLiteral("Hide"));
    ASSERT_TRUE(document->setObjectFlags({ a }, { {}, false, {} }));
    EXPECT_EQ(document->undoText(), QStringLiteral("Show"));
    ASSERT_TRUE(document->setObjectFlags({ group }, { true, true, {} }));
    EXPECT_EQ(document->undoText(), QStringLiteral("Object Attributes"));
    // Flags set on a group stay on the group and are not copied to its members.
    EXPECT_FALSE(objectOf(*document, a).locked);

    ObjectProps opacity;
    opacity.opacity = 40;
    ASSERT_TRUE(document->applyObjectProps({ group }, opacity));
    // Opacity applies to a group as a whole, so it stays there. Given to the members as well, it
    // would take effect twice.
    EXPECT_EQ(objectOf(*document, group).props.opacity, 40);
    EXPECT_TRUE(objectOf(*document, a).props.isEmpty());
    ObjectProps fill;
    fill.fill = Paint { kBlackSwatch };
    ASSERT_TRUE(document->applyObjectProps({ group }, fill));
    // A fill needs a shape, and a group has none, so it is passed on to the members.
    EXPECT_FALSE(objectOf(*document, group).props.fill);
    EXPECT_EQ(objectOf(*document, b).props.fill, fill.fill);
    ASSERT_TRUE(document->clearObjectOverrides({ group }));
    EXPECT_TRUE(objectOf(*document, group).props.isEmpty());
    // Clearing reaches both places: the opacity on the group and the fill passed on to its
    // members.
    EXPECT_TRUE(objectOf(*document, b).props.isEmpty());

    // Each object its own properties, all in one commit: one change, one step.
    ObjectProps half;
    half.opacity = 50;
    ObjectProps thin;
    thin.strokeWeight = 0.25;
    int changes = 0;
    // Counts the signals while connected, to see that several objects are announced in one go.
    const auto counter = QObject::connect(document.get(), &Document::changed, [&] { ++changes; });
    const int steps = int(document->undoLabels().size());
    // The id 999999 is unknown and is skipped without failing the call. Object a is reached twice,
    // by its own entry and through the group, and must end up with both properties.
    ASSERT_TRUE(document->applyEachObjectProps({ { a, half }, { 999999, thin }, { group, thin } }));
    // Disconnected before the next edits, so the count covers this one call.
    QObject::disconnect(counter);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(document->undoLabels().size(), steps + 1);
    EXPECT_EQ(document->undoText(), QStringLiteral("Object Attributes"));
    EXPECT_EQ(objectOf(*document, a).props.opacity, 50);
    EXPECT_EQ(objectOf(*document, a).props.strokeWeight, 0.25); // through the group, to its members
    EXPECT_FALSE(objectOf(*document, group).props.strokeWeight);
    EXPECT_EQ(objectOf(*document, b).props.strokeWeight, 0.25);
    EXPECT_FALSE(objectOf(*document, b).props.opacity);
    ASSERT_TRUE(document->applyEachObjectProps({ { a, half } }));
    EXPECT_EQ(document->undoLabels().size(), steps + 1); // nothing changed: nothing recorded
    // Takes back the attribute step. The repeated call before it recorded none that would have to
    // be undone first.
    ASSERT_TRUE(document->undo());

    // A text frame that becomes graphic takes its only story with it.
    ASSERT_TRUE(document->setContentType(a, ObjectKind::textFrame));
    // Becoming a text frame gives the object a story, since it had none.
    const Id story = objectOf(*document, a).story;
    ASSERT_NE(story, 0);
    EXPECT_EQ(document->data()->story(story)->frames, QList<Id> { a });
    ASSERT_TRUE(document->setContentType(a, ObjectKind::graphicFrame));
    EXPECT_EQ(objectOf(*document, a).story, 0);
    // No other frame shows the story, so it is removed and not kept without a frame.
    EXPECT_FALSE(document->data()->story(story));

    ASSERT_TRUE(document->editObject(b, QStringLiteral("Arrange"), [](PageObject& o) {
        // The callback can write to any field, but membership in a group is a link held on both
        // sides. It is put back after the edit, while the plain name is taken over.
        o.group = 0;
        o.name = QStringLiteral("edited");
        return true;
    }));
    EXPECT_EQ(document->undoText(), QStringLiteral("Arrange"));
    EXPECT_EQ(objectOf(*document, b).name, QStringLiteral("edited"));
    EXPECT_EQ(objectOf(*document, b).group, group);
}

TEST(ObjectOperationsTest, LinksThatWouldCorruptTheDocumentAreNotTaken)
{
    auto document = makePagedDocument(3);
    const Id page = pageAt(*document, 0);
    const Id a = addRect(*document, QRectF(0, 0, 10, 10));
    const Id b = addRect(*document, QRectF(20, 0, 10, 10));
    const Id group = document->groupObjects({ a, b });

    // A copied frame must not claim another frame's content.
    PageObject frame = makeRectObject(ObjectKind::graphicFrame, QRectF(0, 0, 50, 50));
    // Both links point to objects that exist, so an unknown id cannot be the reason why they are
    // dropped.
    frame.content = a;
    frame.container = b;
    const Id added = document->addObject(frame, page, false);
    EXPECT_EQ(objectOf(*document, added).content, 0);
    EXPECT_EQ(objectOf(*document, added).container, 0);

    // An anchored group stays whole: its anchor character names the group.
    Draft draft(*document->privateData());
    Story* story = draft.addStory(StoryKind::main, 0);
    const TextAnchor anchor { 0, AnchorKind::inlineObject, group };
    story->insert(0, StoryText { QStringLiteral("\uFFFC"), {}, {}, { anchor } });
    // The other half of the link. Without it the group would not know that it is anchored.
    draft.object(group)->anchorStory = story->id;
    document->privateData()->commit(QStringLiteral("Anchor"), draft, nullptr);
    // The group is intact and has members, but counts as no group for this call because a
    // character in the text stands for it. Ungrouped, that anchor would name an object that is
    // gone.
    EXPECT_TRUE(document->ungroupObjects({ group }).isEmpty());
    EXPECT_EQ(document->lastError(), QStringLiteral("Not a group."));
    EXPECT_TRUE(document->data()->object(group));

    // A NaN star inset would poison every later outline.
    ASSERT_TRUE(document->convertShape(added, ShapeKind::polygon, 5, std::nan("")));
    EXPECT_EQ(objectOf(*document, added).polygonInset, 0);
}

TEST(ObjectOperations, ANewObjectGoesInFrontOfEveryOtherWhateverCameBefore)
{
    auto document = makePagedDocument(1);
    // Looks at every object in the document and demands a strictly higher position. A tie counts
    // as a failure, because the order would then be left open.
    const auto frontmost = [&](Id id) {
        for (auto it = document->data()->objects.cbegin(); it != document->data()->objects.cend(); ++it) {
            if (it.key() != id && it.value()->z >= objectOf(*document, id).z)
                return false;
        }
        return true;
    };
    const Id a = addRect(*document, QRectF(0, 0, 10, 10));
    const Id b = addRect(*document, QRectF(0, 0, 10, 10));
    EXPECT_TRUE(frontmost(b));
    // The stacking range one edit found is handed to the next; restacking, undo and a deletion
    // must not leave it too narrow.
    ASSERT_TRUE(document->arrangeObjects({ a }, ArrangeMode::bringToFront));
    EXPECT_TRUE(frontmost(addRect(*document, QRectF(0, 0, 10, 10))));
    // The first undo removes the rectangle just added, the second the restacking. The redo brings
    // a back to the front, so the next new object has to go above it again.
    ASSERT_TRUE(document->undo());
    ASSERT_TRUE(document->undo());
    ASSERT_TRUE(document->redo());
    EXPECT_TRUE(frontmost(addRect(*document, QRectF(0, 0, 10, 10))));
    // Removes an object from the stack, which changes the range from which the next position is
    // taken.
    ASSERT_TRUE(document->deleteObjects({ a }));
    const Id last = addRect(*document, QRectF(0, 0, 10, 10));
    EXPECT_TRUE(frontmost(last));
    // Now the newest object is the lowest. A position taken from the latest object instead of the
    // highest would put the next one too low.
    EXPECT_TRUE(document->arrangeObjects({ last }, ArrangeMode::sendToBack));
    EXPECT_TRUE(frontmost(addRect(*document, QRectF(0, 0, 10, 10))));
}

TEST(ObjectOperations, MovingObjectsToAPageKeepsTheirPlaceOnIt)
{
    auto document = makePagedDocument(3);
    DocumentBuilder builder(*document);
    const Id page3 = builder.page(2);
    const Id box = builder.addRect(QRectF(10, 20, 30, 30));
    const Id other = builder.addRect(QRectF(50, 20, 30, 30));
    const Id group = document->groupObjects({ box, other });
    // This rectangle is on the target page from the start, so moving it there is no change.
    const Id already = builder.addRect(QRectF(5, 5, 5, 5), ObjectKind::shape, 2);
    const Id frame = builder.addTextFrame("x");
    // An inline object goes where its text goes. It has no place of its own that a move to a page
    // could change.
    const Id inlineBox = document->insertInlineObject(
        document->data()->object(frame)->story, 0, makeRectObject(ObjectKind::shape, QRectF(0, 0, 5, 5)));
    ASSERT_NE(inlineBox, 0);

    // Nothing to move: no step.
    const QStringList steps = document->undoLabels();
    // Both ids are passed over. The call still succeeds, as the next check shows, without an undo
    // step.
    EXPECT_TRUE(document->moveObjectsToPage({ already, inlineBox }, page3));
    EXPECT_EQ(document->undoLabels(), steps);

    // Taken before the move, in coordinates that include the page's own position.
    const QRectF before = document->data()->bounds(box);
    // The distance between the top-left corners of the two pages. Moved by exactly this, an object
    // keeps its place relative to its page.
    const QPointF shift
        = document->data()->pageRect(page3).topLeft() - document->data()->pageRect(builder.page(0)).topLeft();
    ASSERT_TRUE(document->moveObjectsToPage({ box }, page3)); // a member moves its whole group
    const auto after = document->data();
    EXPECT_EQ(after->object(group)->page, page3);
    // The member that was not named moves along, since a group cannot be spread over two pages.
    EXPECT_EQ(after->object(other)->page, page3);
    EXPECT_EQ(after->bounds(box), before.translated(shift));
    EXPECT_EQ(document->undoText(), "Move to Page");

    EXPECT_FALSE(document->moveObjectsToPage({ box }, kUnknown));
    EXPECT_EQ(document->lastError(), "No such page.");
    document->setReadOnly(true);
    // The target page is valid here, so the refusal comes from the read-only state alone.
    EXPECT_FALSE(document->moveObjectsToPage({ box }, builder.page(0)));
    EXPECT_EQ(document->lastError(), "The document is read-only.");
}
