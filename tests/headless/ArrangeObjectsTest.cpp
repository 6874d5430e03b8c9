// arrange_objects and delete_objects: the steps in their order on what the one before left, one
// undo step for the whole call, refusals that take back every earlier step, paste_into that would
// delete its own frame, and what goes with a deleted text frame.

#include "HeadlessSessionFixture.h"

#include "model/document/EditLimits.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "services/layout/LayoutService.h"

using qv::core::Id;
using qv::model::ObjectKind;

// Sends JSON arguments to the two tools through the headless session and compares the answer and
// the resulting document with hand-worked positions, ids and messages. The fixture opens a new
// document for each test, and its helpers add objects, call arrange_objects and turn id arrays
// back into lists. Objects are set up directly on the document, so the undo index is read after
// the setup where steps are counted. Refusal tests record the document state before the call and
// require it to be unchanged afterwards.
class ArrangeTest : public HeadlessTest
{
protected:
    // A fatal failure here makes the test framework skip the test body, so the helpers can rely on
    // doc() being there.
    void SetUp() override { ASSERT_NE(openNew(), nullptr); }

    /// A new object on the first page, in page coordinates.
    Id add(double x, double y, double width = 20, double height = 20, ObjectKind kind = ObjectKind::shape)
    {
        const Id page = doc().data()->pages.front().id;
        const Id id
            = doc().addObject(qv::model::makeRectObject(kind, QRectF(x, y, width, height)), page, true);
        // EXPECT and not ASSERT, because the fatal form can only be used in functions that return
        // void.
        EXPECT_NE(id, qv::core::kNoId);
        return id;
    }
    Result arrange(const QString& args)
    {
        // The temporary UTF-8 bytes live until the whole call expression ends, so the pointer
        // stays valid while the JSON is parsed.
        return session->call(QStringLiteral("arrange_objects"), jsonObject(args.toUtf8().constData()));
    }
    /// The object's box in page coordinates as get_object would show it.
    QRectF box(Id id) const
    {
        // The snapshot is held in a local so that the bounds, the object and its page rectangle
        // come from one state. The id must exist, since the object is dereferenced without a
        // check.
        const auto snapshot = doc().data();
        return snapshot->bounds(id).translated(-snapshot->pageRect(snapshot->object(id)->page).topLeft());
    }
    static QList<Id> ids(const QJsonValue& array)
    {
        // A missing key reads as an empty array and gives an empty list, which the callers notice
        // through their size checks or through value(0).
        QList<Id> list;
        for (const QJsonValue& id : array.toArray())
            list.append(Id(id.toInteger()));
        return list;
    }
    static QList<Id> describedIds(const Result& result)
    {
        return idsOfObjects(result.data["objects"].toArray());
    }
    static QList<Id> idsOfObjects(const QJsonArray& objects)
    {
        QList<Id> list;
        for (const QJsonValue& object : objects)
            list.append(Id(object.toObject()["id"].toInteger()));
        return list;
    }
};

TEST_F(ArrangeTest, StepsRunInOrderAsOneUndoStep)
{
    const Id a = add(10, 10);
    const Id b = add(50, 30);
    const Id layer = doc().addLayer(QStringLiteral("Top"), 5);
    // Read after the setup, because adding the objects and the layer makes undo steps of its own.
    const int undoBefore = doc().undoIndex();
    // The key object is b, at (50, 30). Aligning left moves a from x 10 to 50, and aligning top
    // moves it from y 10 to 30. The argument %2 appears twice, and one arg() call fills both
    // places.
    const Result arranged = arrange(QStringLiteral(
        R"({"objects": [%1, %2], "layer": "Top", "order": "Front", "key_object": %2, "align": ["left", "top"], "group": "Pair"})")
                                        .arg(a)
                                        .arg(b));
    ASSERT_TRUE(arranged.ok()) << arranged.error.toStdString();
    // Aligned left, then top, to the key object, which stays put.
    EXPECT_EQ(box(a), QRectF(50, 30, 20, 20));
    EXPECT_EQ(box(b), QRectF(50, 30, 20, 20));
    const auto snapshot = doc().data();
    EXPECT_EQ(snapshot->object(a)->layer, layer);
    const Id group = Id(arranged.data["group"].toInteger());
    EXPECT_EQ(snapshot->object(group)->name, "Pair");
    // Once grouped, the group takes the place of its members in the list of objects the tool
    // reports.
    EXPECT_EQ(describedIds(arranged), QList<Id> { group });
    EXPECT_FALSE(arranged.data.contains("_ids"));
    EXPECT_EQ(doc().undoIndex(), undoBefore + 1);
    EXPECT_EQ(doc().undoLabels().last(), "Arrange");
}

TEST_F(ArrangeTest, PagesFlagsAndExtractedContent)
{
    const Id a = add(10, 20);
    const Id frame = add(100, 100, 50, 50, ObjectKind::graphicFrame);
    // pasteInto works on copies, so the object made by add(0, 0) stays on the page and the frame's
    // content has an id of its own.
    const Id content = doc().pasteInto(frame, doc().copyObjects({ add(0, 0) }));
    ASSERT_NE(content, qv::core::kNoId);
    const Id second = doc().insertPages(1, 1, qv::core::kNoId).value(0);
    ASSERT_NE(second, qv::core::kNoId);

    // The tool counts pages from 1, so 2 means the page just inserted after the first.
    const Result moved = arrange(
        QStringLiteral(R"({"objects": %1, "page": 2, "locked": true, "non_printing": true})").arg(a));
    ASSERT_TRUE(moved.ok()) << moved.error.toStdString();
    auto snapshot = doc().data();
    EXPECT_EQ(snapshot->object(a)->page, second);
    EXPECT_EQ(box(a).topLeft(), QPointF(10, 20)) << "the same place on the other page";
    EXPECT_TRUE(snapshot->object(a)->locked);
    EXPECT_TRUE(snapshot->object(a)->nonPrinting);
    EXPECT_FALSE(snapshot->object(a)->hidden) << "a flag not given is left alone";

    const Result extracted
        = arrange(QStringLiteral(R"({"objects": %1, "extract_content": true})").arg(frame));
    ASSERT_TRUE(extracted.ok()) << extracted.error.toStdString();
    // The earlier snapshot still shows the document as it was before the extraction, so a new one
    // is needed to find the freed object.
    snapshot = doc().data();
    const Id out = ids(extracted.data["extracted"]).value(0);
    ASSERT_NE(snapshot->object(out), nullptr);
    // Both ends of the link must be cleared: the object no longer names a container, and the frame
    // no longer names content.
    EXPECT_EQ(snapshot->object(out)->container, qv::core::kNoId);
    EXPECT_EQ(snapshot->object(frame)->content, qv::core::kNoId);
    EXPECT_EQ(describedIds(extracted), QList<Id> { frame });
}

TEST_F(ArrangeTest, DuplicatesStepFromTheOriginalAndTheListStays)
{
    const Id a = add(10, 10);
    // Without dx and dy each copy steps 12 points further right and down, so the three stand at
    // 22, 34 and 46 on both axes.
    const Result arranged = arrange(QStringLiteral(R"({"objects": %1, "duplicate": {"count": 3}})").arg(a));
    ASSERT_TRUE(arranged.ok()) << arranged.error.toStdString();
    const QList<Id> copies = ids(arranged.data["copies"]);
    ASSERT_EQ(copies.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(box(copies[i]).topLeft(), QPointF(10 + 12 * (i + 1), 10 + 12 * (i + 1))) << i;
    // The copies are reported under their own key; later steps and the description still refer to
    // the original.
    EXPECT_EQ(describedIds(arranged), QList<Id> { a });

    // Here the count is left out and one copy is made. One inch is 72 points, so x goes from 10 to
    // 82, and a dy of 0 keeps y at 10 instead of taking the default step.
    const Result once
        = arrange(QStringLiteral(R"({"objects": %1, "duplicate": {"dx": "1in", "dy": 0}})").arg(a));
    ASSERT_TRUE(once.ok()) << once.error.toStdString();
    EXPECT_EQ(box(ids(once.data["copies"]).value(0)).topLeft(), QPointF(82, 10));
}

TEST_F(ArrangeTest, DistributionIgnoresTheKeyObjectAndEmptyAlignChangesNothing)
{
    const Id a = add(0, 0, 10, 10);
    const Id b = add(10, 0, 10, 10);
    const Id c = add(100, 0, 10, 10);
    // The objects span 0 to 110 and are 30 wide together, which leaves 80 for two gaps of 40. So b
    // starts at 10 + 40 = 50, while the outermost two stay where they are.
    const Result spaced
        = arrange(QStringLiteral(R"({"objects": [%1, %2, %3], "distribute": "hspace", "key_object": %1})")
                      .arg(a)
                      .arg(b)
                      .arg(c));
    ASSERT_TRUE(spaced.ok()) << spaced.error.toStdString();
    EXPECT_EQ(box(b).left(), 50) << "equal gaps within the selection";
    EXPECT_EQ(box(a).left(), 0);
    EXPECT_EQ(box(c).left(), 100);

    const int undoBefore = doc().undoIndex();
    // An empty "align" list still counts as something to do, so the call succeeds instead of being
    // refused like one with no step at all.
    const Result nothing = arrange(QStringLiteral(R"({"objects": [%1, %2], "align": []})").arg(a).arg(b));
    ASSERT_TRUE(nothing.ok()) << nothing.error.toStdString();
    EXPECT_EQ(describedIds(nothing), (QList<Id> { a, b }));
    EXPECT_EQ(doc().undoIndex(), undoBefore) << "no change, no step";
}

TEST_F(ArrangeTest, UngroupThenGroupByName)
{
    const Id a = add(0, 0);
    const Id b = add(40, 0);
    const Id g = doc().groupObjects({ a, b });
    ASSERT_NE(g, qv::core::kNoId);
    // Ungrouping runs before grouping and hands the freed members on, so the new group holds a and
    // b. It is a new object with a new id, and the old group's id no longer resolves.
    const Result regrouped
        = arrange(QStringLiteral(R"({"objects": %1, "ungroup": true, "group": "Again"})").arg(g));
    ASSERT_TRUE(regrouped.ok()) << regrouped.error.toStdString();
    EXPECT_EQ(ids(regrouped.data["ungrouped"]), (QList<Id> { a, b }));
    const Id again = Id(regrouped.data["group"].toInteger());
    EXPECT_EQ(describedIds(regrouped), QList<Id> { again });
    EXPECT_EQ(regrouped.data["objects"].toArray().at(0).toObject()["name"], "Again");
    EXPECT_EQ(doc().data()->object(g), nullptr);
}

TEST_F(ArrangeTest, PasteIntoMakesTheObjectsTheFramesContent)
{
    const Id a = add(0, 0);
    const Id frame = add(100, 100, 50, 50, ObjectKind::graphicFrame);
    const Result pasted = arrange(QStringLiteral(R"({"objects": %1, "paste_into": %2})").arg(a).arg(frame));
    ASSERT_TRUE(pasted.ok()) << pasted.error.toStdString();
    const auto snapshot = doc().data();
    // The content is looked up by the id in the answer, since the pasted copy does not keep the id
    // of a.
    const Id content = Id(pasted.data["content"].toInteger());
    EXPECT_EQ(snapshot->object(frame)->content, content);
    EXPECT_EQ(pasted.data["frame"].toInteger(), qint64(frame));
    EXPECT_EQ(snapshot->object(a), nullptr) << "the listed objects go; their copies are the content";
    EXPECT_EQ(describedIds(pasted), QList<Id> { frame });
}

TEST_F(ArrangeTest, DuplicatingWhatAnInlineObjectHoldsPutsTheCopyOnThePageShowingIt)
{
    doc().insertPages(-1, 2, qv::core::kNoId);
    const Id third = doc().data()->pages.at(2).id;
    const Id frame
        = doc().addObject(qv::model::makeRectObject(ObjectKind::textFrame, QRectF(50, 60, 300, 200)), third, true);
    const Id story = doc().data()->object(frame)->story;
    // Offset 10 lies between the two spaces, after "A picture ", so the inline object sits in the
    // middle of the line.
    ASSERT_TRUE(doc().insertText(story, 0, QStringLiteral("A picture  in the text."), false, std::nullopt));
    const Id holder = doc().insertInlineObject(
        story, 10, qv::model::makeRectObject(ObjectKind::graphicFrame, QRectF(0, -30, 40, 30)));
    ASSERT_NE(holder, qv::core::kNoId);
    const Id square = add(0, 0, 10, 10);
    const Id content = doc().pasteInto(holder, doc().copyObjects({ square }));
    ASSERT_NE(content, qv::core::kNoId);
    // An inline object has its place from the laid-out text, so the layout must be finished before
    // the tool can work out where the content is drawn.
    ASSERT_TRUE(session->coreSession().activeDocument()->layoutService()->waitForCompletion(kHeadlessWaitMs));

    // A zero offset puts the copy exactly over the original, so its box shows whether the position
    // inside the text was converted to the page correctly.
    const Result duplicated
        = arrange(QStringLiteral(R"({"objects": %1, "duplicate": {"dx": 0, "dy": 0}})").arg(content));
    ASSERT_TRUE(duplicated.ok()) << duplicated.error.toStdString();
    const QList<Id> copies = ids(duplicated.data["copies"]);
    ASSERT_EQ(copies.size(), 1);
    const auto snapshot = doc().data();
    const qv::model::PageObject& copy = *snapshot->object(copies.first());
    // The copy is a free object on the third page, where the text shows the original, and not
    // inside the inline frame.
    EXPECT_EQ(copy.page, third);
    EXPECT_EQ(copy.container, qv::core::kNoId);
    // Where the original is drawn: in the frame's text, on its line.
    const QRectF frameBox = snapshot->bounds(frame);
    const QRectF copyBox = snapshot->bounds(copy.id);
    EXPECT_TRUE(frameBox.contains(copyBox)) << copyBox.x() << " " << copyBox.y();
    EXPECT_EQ(copyBox.size(), QSizeF(10, 10));
}

TEST_F(ArrangeTest, PasteIntoRefusesAFrameThatWouldGoWithTheObjects)
{
    const Id loose = add(0, 0);
    const Id inGroup = add(100, 100, 50, 50, ObjectKind::graphicFrame);
    const Id partner = add(200, 100);
    const Id group = doc().groupObjects({ inGroup, partner });
    ASSERT_NE(group, qv::core::kNoId);
    // A frame that is the content of another frame.
    const Id outer = add(300, 300, 80, 80, ObjectKind::graphicFrame);
    const Id nestedSource = add(300, 300, 40, 40, ObjectKind::graphicFrame);
    const Id nested = doc().pasteInto(outer, doc().copyObjects({ nestedSource }));
    ASSERT_NE(nested, qv::core::kNoId);
    // The listed objects are removed once their copies are pasted, so the frame must not go with
    // them. The cases are a frame listed itself, a frame inside a listed group, and a frame that
    // is the content of a listed frame.
    const struct
    {
        QString objects;
        Id frame;
    } cases[] = {
        { QStringLiteral("[%1, %2]").arg(loose).arg(inGroup), inGroup },
        { QString::number(group), inGroup },
        { QString::number(outer), nested },
    };
    for (const auto& c : cases) {
        // Taken anew for each case, so that a change is blamed on the call that made it.
        const DocumentState before(doc());
        const Result refused
            = arrange(QStringLiteral(R"({"objects": %1, "paste_into": %2})").arg(c.objects).arg(c.frame));
        EXPECT_EQ(refused.error,
            "\"paste_into\" names the frame; \"objects\" what goes into it. They cannot be the same object.")
            << c.objects.toStdString();
        EXPECT_TRUE(before.unchangedIn(doc())) << c.objects.toStdString();
    }
}

TEST_F(ArrangeTest, RefusalsTakeBackEveryEarlierStep)
{
    const Id a = add(10, 10);
    const Id b = add(50, 50);
    const Id far = add(0, 0);
    // Puts one object near the upper end of what a double can hold, for the cases whose offsets
    // must overflow.
    ASSERT_TRUE(doc().moveObjects({ far }, QPointF(1e307, 0)));
    doc().addLayer(QStringLiteral("Top"), 5);
    const QString pair = QStringLiteral("[%1, %2]").arg(a).arg(b);
    // The cases put the key's name in front, since the same wording serves "spacing" and "dx".
    const QString lengthTail = QStringLiteral(
        " must be a length: a number (points) or a string with a unit such as \"210mm\", \"1in\", \"3p6\".");
    // Expected both when no step is given and for "group": false, which asks for nothing.
    const QString needsSomething = QStringLiteral(
        "arrange_objects needs something to do: order, group, ungroup, align, distribute, locked, hidden, "
        "non_printing, layer, page, duplicate, paste_into or extract_content.");
    // Some cases fail on reading an argument and others only after earlier steps have changed the
    // document; both must end in the same untouched state. Counts of 0 and 1001 lie just outside
    // the limits of 1 and 1000. A dx of 1e306 taken 1000 times is 1e309, and two gaps of 1e308
    // make 2e308, both more than a double can hold.
    const struct
    {
        QString args;
        QString error;
    } cases[] = {
        // A late step fails: the layer move and the restacking before it are taken back.
        { QStringLiteral(R"({"objects": %1, "layer": "Top", "order": "back", "group": true})").arg(a),
            QStringLiteral("Select two or more objects to group.") },
        { QStringLiteral(R"({"objects": %1, "order": "top"})").arg(pair),
            QStringLiteral("\"order\" must be one of: front, forward, backward, back.") },
        { QStringLiteral(R"({"objects": %1, "align_to": "key-object"})").arg(pair),
            QStringLiteral("align_to key_object needs \"key_object\".") },
        { QStringLiteral(R"({"objects": %1, "align": ["left", "middle"]})").arg(pair),
            QStringLiteral("\"align\" must be one of: left, hcenter, right, top, vcenter, bottom.") },
        { QStringLiteral(R"({"objects": %1, "layer": "Top", "spacing": 3, "locked": true})").arg(pair),
            QStringLiteral("\"spacing\" goes with \"distribute\".") },
        { QStringLiteral(R"({"objects": %1, "distribute": "left", "spacing": "wide"})").arg(pair),
            u"\"spacing\"" + lengthTail },
        { QStringLiteral(R"({"objects": %1, "hidden": true, "locked": "yes"})").arg(pair),
            QStringLiteral("\"locked\" must be true or false.") },
        { QStringLiteral(R"({"objects": %1, "duplicate": 3})").arg(a),
            QStringLiteral("\"duplicate\" must be { dx , dy , count }.") },
        { QStringLiteral(R"({"objects": %1, "duplicate": {"dz": 1}})").arg(a),
            QStringLiteral("Unknown key \"dz\" in \"duplicate\". Accepted keys: dx, dy, count.") },
        { QStringLiteral(R"({"objects": %1, "duplicate": {"count": 0}})").arg(a),
            QStringLiteral("\"count\" must be a whole number from 1 to 1000.") },
        { QStringLiteral(R"({"objects": %1, "duplicate": {"count": 1001}})").arg(a),
            QStringLiteral("\"count\" must be a whole number from 1 to 1000.") },
        // Copies or spacing past what a number holds would be stored as null.
        { QStringLiteral(R"({"objects": %1, "duplicate": {"dx": 1e306, "count": 1000}})").arg(far),
            u"\"dx\"" + lengthTail },
        { QStringLiteral(R"({"objects": [%1, %2, %3], "distribute": "hspace", "spacing": 1e308})")
                .arg(a)
                .arg(b)
                .arg(far),
            u"\"spacing\"" + lengthTail },
        { QStringLiteral(R"({"objects": %1, "extract_content": true})").arg(a),
            QStringLiteral("Object %1 holds no nested content to extract.").arg(a) },
        { QStringLiteral(R"({"objects": %1, "group": 3})").arg(pair),
            QStringLiteral("\"group\" is true or a name for the group.") },
        { QStringLiteral(R"({"objects": %1, "group": false})").arg(pair), needsSomething },
        { QStringLiteral(R"({"objects": %1, "ungroup": "yes"})").arg(pair),
            QStringLiteral("\"ungroup\" must be true or false.") },
        { QStringLiteral(R"({"objects": %1, "ungroup": true})").arg(a), QStringLiteral("Not a group.") },
        { QStringLiteral(R"({"objects": %1})").arg(pair), needsSomething },
        { QStringLiteral(R"({"objects": 999999, "order": "front"})"),
            QStringLiteral("There is no object with id 999999 (list_objects shows what exists).") },
    };
    for (const auto& c : cases) {
        // The cases share one document, so a step left behind by one would also disturb the ids
        // and positions the next ones rely on.
        const DocumentState before(doc());
        const Result refused = arrange(c.args);
        EXPECT_EQ(refused.error, c.error) << c.args.toStdString();
        EXPECT_TRUE(before.unchangedIn(doc())) << c.args.toStdString();
    }
}

TEST_F(ArrangeTest, GroupingPastTheNestingLimitIsTheDocumentsRefusal)
{
    Id group = add(0, 0);
    // Nest as deep as the document takes.
    for (int level = 0; level < 2 * qv::model::kMaxNestingDepth; ++level) {
        // Each pass wraps the group so far together with a new object, which adds one level. The
        // document answers kNoId at its limit and ends the loop; the bound of twice the limit ends
        // it if no refusal comes.
        const Id next = doc().groupObjects({ group, add(level, 30) });
        if (next == qv::core::kNoId)
            break;
        group = next;
    }
    // Added before the state is recorded, so that only the refused grouping could make a
    // difference.
    const Id extra = add(0, 60);
    const DocumentState before(doc());
    const Result refused
        = arrange(QStringLiteral(R"({"objects": [%1, %2], "group": true})").arg(group).arg(extra));
    // The tool passes on the document's own message instead of wording one itself.
    EXPECT_EQ(refused.error, qv::model::nestingRefusal());
    EXPECT_TRUE(before.unchangedIn(doc()));
}

TEST_F(ArrangeTest, DeletingTheMiddleOfAThreadKeepsTheText)
{
    const Id first = add(0, 0, 100, 20, ObjectKind::textFrame);
    const Id middle = add(0, 40, 100, 20, ObjectKind::textFrame);
    const Id last = add(0, 80, 100, 20, ObjectKind::textFrame);
    // Threading first makes the three frames share one story, so the text inserted through the
    // first frame's story belongs to all of them.
    ASSERT_TRUE(doc().threadFrames(first, middle));
    ASSERT_TRUE(doc().threadFrames(middle, last));
    const Id story = doc().data()->object(first)->story;
    ASSERT_TRUE(doc().insertText(
        story, 0, QStringLiteral("Words that run through three frames."), false, std::nullopt));

    // The id is given in an array here and as a bare number further down; the tool takes both.
    Result deleted = session->call(QStringLiteral("delete_objects"),
        jsonObject(QStringLiteral(R"({"objects": [%1]})").arg(middle).toUtf8().constData()));
    ASSERT_TRUE(deleted.ok()) << deleted.error.toStdString();
    EXPECT_EQ(compactJson(deleted.data), QStringLiteral(R"({"deleted":[%1]})").arg(middle).toUtf8());
    EXPECT_EQ(doc().undoLabels().last(), "Delete");
    auto snapshot = doc().data();
    // The neighbours close up around the deleted frame and keep their order, and no text goes with
    // it.
    EXPECT_EQ(snapshot->story(story)->frames, (QList<Id> { first, last }));
    EXPECT_EQ(snapshot->story(story)->plainText(), "Words that run through three frames.");

    // A story goes with its only frame.
    const Id alone = add(200, 0, 100, 20, ObjectKind::textFrame);
    // Read before the deletion, because afterwards the frame that leads to the story is gone.
    const Id aloneStory = doc().data()->object(alone)->story;
    deleted = session->call(QStringLiteral("delete_objects"),
        jsonObject(QStringLiteral(R"({"objects": %1})").arg(alone).toUtf8().constData()));
    ASSERT_TRUE(deleted.ok()) << deleted.error.toStdString();
    EXPECT_EQ(doc().data()->story(aloneStory), nullptr);

    const DocumentState before(doc());
    // An empty list is refused rather than treated as a deletion of nothing.
    deleted = session->call(QStringLiteral("delete_objects"), jsonObject(R"({"objects": []})"));
    EXPECT_FALSE(deleted.ok());
    EXPECT_TRUE(before.unchangedIn(doc()));
}
