// The layers and guides tools on a three-page document of single pages: layers added, changed,
// moved, merged and deleted and objects moved onto them; guides listed by page or master page,
// added at lengths, changed and deleted. Refusals leave the document as it was.

#include "DocumentBuilder.h"
#include "OperationToolFixture.h"

using namespace qv::headless;
using qv::core::Id;

// The tests drive the tools with ok() and refused() and then look at either the answer or the
// document itself. Every test gets a fresh document with three pages, and the guide tests place
// guides on each of them.
class LayerToolsTest : public OperationToolTest
{
protected:
    LayerToolsTest()
        : OperationToolTest(3)
    { }

    // The reference points into the current document data, so the tests call this again after
    // every edit and never keep the result.
    const QList<qv::model::Layer>& layerList() const { return doc().data()->layers; }
    /// The positions of the guides an answer lists.
    static QList<double> positionsOf(const QJsonObject& answer)
    {
        // The order of the answer is kept, and the tests compare whole lists, so a changed order
        // fails as much as a wrong position.
        QList<double> positions;
        for (const QJsonValue guide : answer.value("guides").toArray())
            positions.append(guide.toObject().value("position").toDouble());
        return positions;
    }
};

TEST_F(LayerToolsTest, LayersAreAddedWhereAskedWithTheirOptions)
{
    // Without an index the new layer goes to the end of the list. The indices in the answer count
    // from 0, so the second layer has index 1.
    const QJsonObject added = ok("layers", R"({"op": "add"})");
    const Id created = Id(added.value("created").toInteger());
    EXPECT_EQ(layerList().constLast().id, created);
    EXPECT_EQ(layerList().constLast().name, "Layer 2");
    EXPECT_EQ(doc().undoText(), "Layers");
    EXPECT_EQ(added.value("layers").toArray().at(1).toObject().value("index").toInt(), 1);

    // The keyword red is a colour and is listed in hexadecimal; an empty name keeps the default.
    const QJsonObject back = ok("layers", R"({"op": "add", "index": 0, "name": "", "color": "red", "locked": true})");
    // The layer is at index 0 and yet is called "Layer 3": the default name follows the number of
    // layers, not the place in the list.
    const QJsonObject first = back.value("layers").toArray().at(0).toObject();
    EXPECT_EQ(first.value("color").toString(), "#ff0000");
    EXPECT_EQ(first.value("name").toString(), "Layer 3");
    EXPECT_TRUE(first.value("locked").toBool());

    // The lower limit depends on the op: add accepts -1, while modify starts at 0.
    refused("layers", R"({"op": "add", "index": -2})", "\"index\" must be a whole number from -1 to 10000.");
    refused("layers", R"({"op": "add", "color": "#zz0000"})", "\"color\" of a layer is \"#rrggbb\".");
    // The new name is valid and only the index is wrong, so this case would show a rename that was
    // applied before the index was checked.
    refused("layers", R"({"op": "modify", "layer": "Layer 1", "name": "Text", "index": "top"})",
        "\"index\" must be a whole number from 0 to 10000.");
    refused("layers", R"({"op": "modify", "name": "Text"})", "layers op modify needs \"layer\".");
    refused("layers", R"({"op": "move", "layer": "Layer 1"})", "move needs \"index\" (0 = backmost).");
    refused("layers", R"({"op": "flatten"})", "\"op\" must be one of: list, add, modify, move, delete, merge, move_objects.");
}

TEST_F(LayerToolsTest, LayersAreChangedMovedMergedAndDeleted)
{
    // Layers are followed by id from here on, because the calls below change both their names and
    // their places.
    const Id bottom = layerList().constFirst().id;
    const Id top = Id(ok("layers", R"({"op": "add", "name": "Top"})").value("created").toInteger());
    // One call renames, hides and moves the layer. "Top" is looked up before the rename, so the
    // calls after it have to say "Notes".
    ok("layers", R"({"op": "modify", "layer": "Top", "name": "Notes", "visible": false, "index": 0})");
    EXPECT_EQ(layerList().constFirst().id, top);
    EXPECT_EQ(layerList().constFirst().name, "Notes");
    EXPECT_FALSE(layerList().constFirst().visible);
    ok("layers", R"({"op": "move", "layer": "Notes", "index": 1})");
    EXPECT_EQ(layerList().constLast().id, top);

    // "target" wins over "layer".
    DocumentBuilder builder(doc());
    const Id shape = builder.addRect(QRectF(0, 0, 10, 10));
    ok("layers", "{\"op\": \"move_objects\", \"objects\": " + QByteArray::number(shape)
            + ", \"layer\": \"Layer 1\", \"target\": \"Notes\"}");
    EXPECT_EQ(doc().data()->object(shape)->layer, top);

    refused("layers", R"({"op": "merge", "layers": ["Notes"]})", "merge needs \"target\": the layer that receives the objects.");
    // An empty list counts as no list at all: the message is the one for a missing key, and
    // nothing is deleted.
    refused("layers", R"({"op": "delete", "layers": []})", "layers op delete needs \"layers\".");
    // Merging removes "Notes" and hands its objects to the target, so the shape moved there above
    // ends up on the bottom layer.
    ok("layers", R"({"op": "merge", "layers": ["Notes"], "target": "Layer 1"})");
    EXPECT_EQ(layerList().size(), 1);
    EXPECT_EQ(doc().data()->object(shape)->layer, bottom);
    // The merge left a single layer, which is what makes this delete fail. With "Spare" added, the
    // same form of call works.
    refused("layers", R"({"op": "delete", "layer": "Layer 1"})", "A document needs at least one layer.");
    ok("layers", R"({"op": "add", "name": "Spare"})");
    ok("layers", R"({"op": "delete", "layer": "Spare"})");
    EXPECT_EQ(layerList().size(), 1);
}

TEST_F(LayerToolsTest, GuidesAreAddedAtLengthsOnTheNamedPage)
{
    // "position" and "positions" may be given together, and the single one comes first. 10mm is 10
    // / 25.4 * 72 = 28.3465 points; the comparison is exact, so the answer has to be rounded to
    // four decimals. Without further keys the guides are vertical and on page 1.
    const QJsonObject added = ok("guides", R"({"op": "add", "position": "10mm", "positions": [20, 30]})");
    EXPECT_EQ(positionsOf(added), (QList<double> { 28.3465, 20, 30 }));
    EXPECT_EQ(added.value("created").toArray().size(), 3);
    EXPECT_EQ(doc().undoText(), "Guides");
    const QJsonObject guide = added.value("guides").toArray().at(0).toObject();
    EXPECT_EQ(guide.value("page").toInt(), 1);
    EXPECT_EQ(guide.value("orientation").toString(), "vertical");
    // A default QJsonValue is null, while a key that is not there reads as undefined, and the two
    // are not equal. So "color" must be present and null for a guide without a colour, whereas
    // "layer" must be absent.
    EXPECT_EQ(guide.value("color"), QJsonValue());
    EXPECT_FALSE(guide.contains("layer"));

    // The answer lists the guides of the page the call named, so the three on page 1 do not
    // appear. Orientation and colour are accepted in any case and come back in lower case.
    const QJsonObject second = ok("guides",
        R"({"op": "add", "page": 2, "orientation": "Horizontal", "position": 5, "color": "#00FF00", "layer": "Layer 1", "locked": true})");
    EXPECT_EQ(positionsOf(second), (QList<double> { 5 }));
    const QJsonObject onTwo = second.value("guides").toArray().at(0).toObject();
    EXPECT_EQ(onTwo.value("orientation").toString(), "horizontal");
    EXPECT_EQ(onTwo.value("color").toString(), "#00ff00");
    EXPECT_EQ(onTwo.value("layer").toString(), "Layer 1");
    EXPECT_TRUE(onTwo.value("locked").toBool());

    // A guide on a master page carries that page's id in place of "page". It is the fifth guide,
    // after three on page 1 and one on page 2, hence the five in the full list below.
    const QJsonObject master = ok("guides", R"({"op": "add", "master": "A", "position": 7})");
    const QJsonObject onMaster = master.value("guides").toArray().at(0).toObject();
    EXPECT_FALSE(onMaster.contains("page"));
    EXPECT_EQ(onMaster.value("master_page_id").toInteger(),
        qint64(doc().data()->masters.constFirst().pages.constFirst().id));
    // "master_page" alone names no page: every guide is listed.
    EXPECT_EQ(positionsOf(ok("guides", R"({"op": "list", "master_page": 2})")).size(), 5);

    refused("guides", R"({"op": "add"})", "add needs \"position\" or \"positions\".");
    refused("guides", R"({"op": "add", "position": 1, "orientation": "diagonal"})",
        "\"orientation\" must be one of: vertical, horizontal.");
    refused("guides", R"({"op": "add", "positions": [1, "far"]})",
        "\"position\" must be a length: a number (points) or a string with a unit such as \"210mm\", \"1in\", \"3p6\".");
    refused("guides", R"({"op": "add", "position": 1, "color": "blue-ish"})", "\"color\" must be a color written \"#rrggbb\".");
    // Every guide is a step of its own inside the call's one: a call makes at most 10000.
    QByteArray many = R"({"op": "add", "positions": [1)";
    // The text starts with one position and the loop adds 10000, which makes 10001, one more than
    // a call may add.
    for (int i = 0; i < 10000; ++i)
        many += ", 1";
    refused("guides", many + "]}", "One call adds or changes at most 10000 guides.");
    // The expected message is taken from resolvePageOrMasterIn() itself, so the test asks for the
    // same wording from the tool without repeating it here.
    refused("guides", R"({"op": "list", "page": 1, "master": "A"})", [&] {
        QString error;
        resolvePageOrMasterIn(*doc().data(), jsonObject(R"({"page": 1, "master": "A"})"), 0, error);
        return error;
    }());
}

TEST_F(LayerToolsTest, GuidesAreChangedAndDeletedByIdOrPage)
{
    const QJsonArray ids = ok("guides", R"({"op": "add", "positions": [1, 2]})").value("created").toArray();
    const QJsonArray onTwo = ok("guides", R"({"op": "add", "page": 2, "positions": [3, 4], "color": "#123456"})").value("created").toArray();
    ok("guides", R"({"op": "add", "page": 3, "position": 5})");
    const QByteArray first = QByteArray::number(ids.at(0).toInteger());

    // An id may be written as text, since "7" is looked up as guide 7. The valid id beside it must
    // not move either; the positions checked below would show it.
    refused("guides", R"({"op": "modify", "guides": [)" + first + R"(, "7"], "position": 9})", "There is no guide 7.");
    refused("guides", R"({"op": "modify", "position": 9})", "modify needs \"guides\": the guide ids.");
    // "guides" takes a bare id as well as a list. With "page": 1 the answer shows that page only:
    // the first guide went from 1 to 72, and its neighbour stays at 2.
    const QJsonObject moved = ok("guides", R"({"op": "modify", "page": 1, "guides": )" + first + R"(, "position": "1in"})");
    EXPECT_EQ(positionsOf(moved), (QList<double> { 72, 2 }));
    EXPECT_EQ(moved.value("modified").toArray(), (QJsonArray { ids.at(0) }));
    // A null colour takes away the one given when the guide was added; leaving the key out would
    // not ask for any change of colour.
    const QJsonObject plain = ok("guides", R"({"op": "modify", "page": 2, "guides": )" + QByteArray::number(onTwo.at(0).toInteger())
            + R"(, "color": null})");
    EXPECT_EQ(plain.value("guides").toArray().at(0).toObject().value("color"), QJsonValue());

    // An empty list deletes nothing, but leaving "guides" out selects by page, and without a page
    // it selects every guide. The last delete in this test relies on that to remove the remaining
    // three.
    EXPECT_EQ(ok("guides", R"({"op": "delete", "guides": []})").value("deleted").toInt(), 0);
    const QJsonObject pageTwo = ok("guides", R"({"op": "delete", "page": 2})");
    EXPECT_EQ(pageTwo.value("deleted").toInt(), 2);
    EXPECT_EQ(positionsOf(ok("guides", R"({"op": "list"})")), (QList<double> { 72, 2, 5 }));
    EXPECT_EQ(ok("guides", R"({"op": "delete"})").value("deleted").toInt(), 3);
    EXPECT_TRUE(doc().data()->guides.isEmpty());
}
