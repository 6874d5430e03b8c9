/*
 * Each test builds a document through makePagedDocument, calls the layer, guide, section,
 * settings, hyphenation or contents operations on it, and reads the result from the snapshot that
 * data() returns. Operations report success as true or a non-zero id, and many tests also compare
 * the undo text or the list of undo labels to tell a recorded step from a call that changed
 * nothing. Snapshots are fetched again after a change, because one taken earlier still describes
 * the old state. Objects are placed with addObject, which writes through DocumentBuilder instead
 * of the operations being tested.
 */
#include "model/document/Document.h"
#include "model/document/Draft.h"
#include "ModelFixtures.h"
#include "DocumentBuilder.h"
#include "RefusalCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace qv::model;
using qv::core::Id;

namespace {

const QString kNoSuchLayer = QStringLiteral("No such layer.");

/// Adds a top-level rectangle (or a group of two rectangles) on the first page and layer given.
Id addObject(Document& document, Id layer, qint64 z, bool asGroup = false, Id page = 0)
{
    // Declared outside the lambda because its id is assigned during the build and returned
    // afterwards.
    PageObject object;
    DocumentBuilder(document).build([&](Draft& draft) {
        object.id = draft.newId();
        // A page of 0 selects the first page, so callers that don't care about placement can leave
        // it out.
        object.page = page ? page : draft.data.pages.constFirst().id;
        // The left edge of the page is added to x, but y is a plain 30. The object is therefore at
        // (20, 30) from the page corner as long as the top of the page is at 0, and the section
        // test relies on that offset.
        object.transform = QTransform::fromTranslate(draft.data.pageRect(object.page).left() + 20, 30);
        object.layer = layer;
        object.z = z;
        object.rect = QRectF(0, 0, 10, 10);
        // The group itself has an empty rectangle, and its members carry the geometry. The link is
        // stored on both sides: each member names the group, and the group lists the member in
        // children.
        if (asGroup) {
            object.kind = ObjectKind::group;
            object.rect = QRectF();
            for (int i = 0; i < 2; ++i) {
                PageObject member;
                member.id = draft.newId();
                member.page = object.page;
                member.layer = layer;
                member.group = object.id;
                member.rect = QRectF(0, 0, 10, 10);
                // Members enter the draft before their group, so the ids in children already
                // belong to stored objects when the group is added. The group's own id was taken
                // earlier because the members need it.
                draft.addObject(member);
                object.children.append(member.id);
            }
        }
        draft.addObject(object);
    });
    return object.id;
}

// The names come in the stored order of the layers, so comparing the list checks order as well as
// content.
QStringList layerNames(const Document& document)
{
    QStringList names;
    for (const Layer& layer : document.data()->layers)
        names.append(layer.name);
    return names;
}

} // namespace

TEST(LayerOperationsTest, ReadOnlyAndRefusalsLeaveEverythingUntouched)
{
    auto document = makePagedDocument(2);
    const Id layer = document->data()->layers.constFirst().id;
    const Id page = document->data()->pages.constFirst().id;
    const Id unknown = 99999;
    Guide guide;
    guide.page = page;
    // A stored guide lets later calls get past the id lookup, so a refusal must come from the
    // page, the position or the read-only state.
    const Id guideId = document->addGuide(guide);
    // Stored so that removing "example" in the read-only part names a listed word and can't fail
    // for being unknown.
    ASSERT_TRUE(document->addHyphenationException(QStringLiteral("ex~am~ple")));

    Layer missingLayer;
    missingLayer.id = unknown;
    Guide missingGuide;
    missingGuide.id = unknown;
    missingGuide.page = page;
    // The id exists but the page is left at its default, which separates the page check from the
    // unknown-id check above.
    Guide guideOffPage;
    guideOffPage.id = guideId;
    Guide guideAtNan = guide;
    guideAtNan.position = std::numeric_limits<double>::quiet_NaN();
    Guide guideAtInfinity = guide;
    guideAtInfinity.position = std::numeric_limits<double>::infinity();
    // Copied from the stored guide so that id and page are valid and the position is the one thing
    // wrong with it.
    Guide movedToNan = *document->data()->guide(guideId);
    movedToNan.position = guideAtNan.position;
    const QString notANumber = QStringLiteral("The guide position is not a number.");
    const QString typeOneWord = QStringLiteral("Type one word, with ~ where it may be hyphenated.");
    // Each entry pairs a call with the exact message it must give. Deleting { layer, unknown }
    // shows that an unknown id beside a known one isn't what gets reported: the known one is the
    // sole layer, so the rule about keeping one layer answers instead. A word needs something
    // besides tildes and spaces, and may not contain an inner space.
    const QList<Refusal> refusals {
        { "delete unknown layers", [&](Document& d) { return d.deleteLayers({ unknown }); }, kNoSuchLayer },
        { "delete every layer",
            [&](Document& d) {
                return d.deleteLayers({ layer, unknown });
            },
            QStringLiteral("A document needs at least one layer.") },
        { "merge into unknown", [&](Document& d) { return d.mergeLayers({ layer }, unknown); },
            kNoSuchLayer },
        { "move unknown layer", [&](Document& d) { return d.moveLayer(unknown, 0); }, kNoSuchLayer },
        { "move to unknown layer", [&](Document& d) { return d.moveToLayer({}, unknown); }, kNoSuchLayer },
        { "options of unknown layer", [&](Document& d) { return d.setLayerOptions(missingLayer); },
            kNoSuchLayer },
        { "guide without page", [&](Document& d) { return d.addGuide(Guide()) != 0; },
            QStringLiteral("No such page.") },
        { "move unknown guide", [&](Document& d) { return d.moveGuide(missingGuide); },
            QStringLiteral("No such guide.") },
        { "move guide off pages", [&](Document& d) { return d.moveGuide(guideOffPage); },
            QStringLiteral("No such page.") },
        { "guide at NaN", [&](Document& d) { return d.addGuide(guideAtNan) != 0; }, notANumber },
        { "guide at infinity", [&](Document& d) { return d.addGuide(guideAtInfinity) != 0; }, notANumber },
        { "guide moved to NaN", [&](Document& d) { return d.moveGuide(movedToNan); }, notANumber },
        { "section of unknown page", [&](Document& d) { return d.setSectionOptions(unknown, std::nullopt); },
            QStringLiteral("No such page.") },
        { "two words", [&](Document& d) { return d.addHyphenationException(QStringLiteral("two words")); },
            typeOneWord },
        { "only tildes", [&](Document& d) { return d.addHyphenationException(QStringLiteral(" ~~ ")); },
            typeOneWord },
        { "remove unlisted word",
            [&](Document& d) { return d.removeHyphenationException(QStringLiteral("x")); },
            QStringLiteral("That word is not in the list.") },
    };

    // The reference state is taken after the setup above, which made changes and undo steps of its
    // own. The counter starts here for the same reason.
    const auto before = document->data();
    const QStringList labels = document->undoLabels();
    ChangeCounter changes(*document);
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        EXPECT_TRUE(isRefused(*document, refusal.call, refusal.message));
    }

    // Switched on after the first loop, since read-only calls answer with kReadOnly and would hide
    // the specific messages checked there.
    document->setReadOnly(true);
    // Several of these would fail or do nothing on a writable document, such as deleting the sole
    // layer or merging a layer into itself. They must still answer kReadOnly, so that check has to
    // come before validation and before any early return for calls without effect.
    const QList<std::function<bool(Document&)>> calls {
        [&](Document& d) { return d.addLayer({}, 0) != 0; },
        [&](Document& d) { return d.deleteLayers({ layer }); },
        [&](Document& d) { return d.mergeLayers({ layer }, layer); },
        [&](Document& d) { return d.moveLayer(layer, 0); },
        [&](Document& d) { return d.moveToLayer({}, layer); },
        [&](Document& d) { return d.setLayerOptions(d.data()->layers.constFirst()); },
        [&](Document& d) { return d.addGuide(guide) != 0; },
        [&](Document& d) { return d.deleteGuides({ guideId }); },
        [&](Document& d) { return d.moveGuide(*d.data()->guide(guideId)); },
        [&](Document& d) { return d.addHyphenationException(QStringLiteral("word")); },
        [&](Document& d) { return d.removeHyphenationException(QStringLiteral("example")); },
        [&](Document& d) { return d.setTableOfContents(TocSpec()) != 0; },
    };
    for (int i = 0; i < calls.size(); ++i) {
        // These calls carry no name, so the index identifies the failing one.
        SCOPED_TRACE(::testing::Message() << "call " << i);
        EXPECT_TRUE(isRefused(*document, calls.at(i), kReadOnly));
    }
    // This compares what data() handed out, not the contents field by field: a refused call must
    // not even publish an equal new snapshot.
    EXPECT_EQ(document->data(), before);
    EXPECT_EQ(document->undoLabels(), labels);
    EXPECT_EQ(changes.count, 0);
}

TEST(LayerOperationsTest, NewLayersGetNumberedNamesAndPaletteColours)
{
    auto document = makePagedDocument(2);
    // Both -1 and an index past the end append, while 0 inserts at the front. The three additions
    // turn "Layer 1" into: unnamed, "Layer 1", "Layer 2", "Background".
    ASSERT_NE(document->addLayer(QStringLiteral("Layer 2"), -1), Id(0));
    ASSERT_NE(document->addLayer(QStringLiteral("Background"), 99), Id(0));
    const Id added = document->addLayer({}, 0);
    EXPECT_EQ(document->undoText(), QStringLiteral("New Layer"));
    // The reference points into the current snapshot and no local handle keeps that snapshot, so
    // all reads through it come before the next change.
    const Layer& layer = document->data()->layers.constFirst();
    EXPECT_EQ(layer.id, added);
    // The number comes from the layer count, not from the highest number in use: three layers
    // exist, so the new one is 4 although "Layer 3" is free.
    EXPECT_EQ(layer.name, QStringLiteral("Layer 4"));
    EXPECT_EQ(layer.color, QColor(0, 0, 255));
    EXPECT_TRUE(layer.visible && layer.printable && layer.showGuides && !layer.locked && !layer.lockGuides);

    // This is the fifth layer. The next unnamed one would be "Layer 6" by count, but that name is
    // now taken, so it moves on to "Layer 7".
    ASSERT_NE(document->addLayer(QStringLiteral("Layer 6"), -1), Id(0));
    ASSERT_NE(document->addLayer({}, -1), Id(0));
    EXPECT_EQ(document->data()->layers.constLast().name, QStringLiteral("Layer 7"));
    // A name given by the caller is kept even if another layer has it; the search for a free name
    // applies to unnamed layers.
    const Id duplicateName = document->addLayer(QStringLiteral("Layer 1"), 99);
    EXPECT_EQ(document->data()->layers.constLast().id, duplicateName);
    EXPECT_EQ(document->data()->layers.constLast().name, QStringLiteral("Layer 1"));
    // Seven layers exist here, so this one is the eighth and takes the last palette colour. The
    // ninth gets the first colour again.
    ASSERT_NE(document->addLayer({}, -1), Id(0));
    EXPECT_EQ(document->data()->layers.constLast().color, QColor(153, 153, 153));
    ASSERT_NE(document->addLayer({}, -1), Id(0));
    EXPECT_EQ(
        document->data()->layers.constLast().color, QColor(79, 153, 255)); // after 8 layers the palette wraps
}

TEST(LayerOperationsTest, DeletingALayerTakesItsObjectsAndFreesItsGuides)
{
    auto document = makePagedDocument(2);
    const Id base = document->data()->layers.constFirst().id;
    const Id top = document->addLayer({}, -1);
    const Id onTop = addObject(*document, top, 1);
    const Id onBase = addObject(*document, base, 1);
    Guide guide;
    guide.page = document->data()->pages.constFirst().id;
    guide.layer = top;
    const Id guideId = document->addGuide(guide);

    // The repeated id must count once. With two layers in the document, counting it twice would
    // look like deleting both and be refused.
    ASSERT_TRUE(document->deleteLayers({ top, top }));
    EXPECT_EQ(document->undoText(), QStringLiteral("Delete Layer"));
    const auto data = document->data();
    EXPECT_EQ(data->object(onTop), nullptr);
    EXPECT_NE(data->object(onBase), nullptr);
    // Unlike the objects, the guide survives its layer and falls back to layer 0, meaning no
    // layer.
    EXPECT_EQ(data->guide(guideId)->layer, Id(0));
}

TEST(LayerOperationsTest, MergingKeepsStackingOrderOnTheTarget)
{
    auto document = makePagedDocument(2);
    const Id lower = document->data()->layers.constFirst().id;
    const Id upper = document->addLayer({}, -1);
    // The z values run against the layer order on purpose: 5 on the lower layer, 1 and 2 on the
    // upper. Before the merge the layer decides, so a lies below b despite its larger z.
    const Id a = addObject(*document, lower, 5);
    const Id b = addObject(*document, upper, 1);
    const Id group = addObject(*document, upper, 2, true);

    // The target may be among the layers to merge; it is kept and the others disappear.
    ASSERT_TRUE(document->mergeLayers({ lower, upper }, lower));
    EXPECT_EQ(document->undoText(), QStringLiteral("Merge Layers"));
    const auto data = document->data();
    EXPECT_EQ(layerNames(*document), QStringList { QStringLiteral("Layer 1") });
    // The layer is stored on the group and on each member, so all three objects must be updated.
    for (Id id : data->objectAndMembers(group))
        EXPECT_EQ(data->object(id)->layer, lower);
    // Keeping the old z values would put a (5) above b (1) and the group (2). The merge has to
    // renumber so that the former layer order is now expressed by z.
    EXPECT_LT(data->object(a)->z, data->object(b)->z);
    EXPECT_LT(data->object(b)->z, data->object(group)->z);

    const QStringList labels = document->undoLabels();
    // Merging a layer into itself succeeds but leaves no undo step.
    EXPECT_TRUE(document->mergeLayers({ lower }, lower));
    EXPECT_EQ(document->undoLabels(), labels);
}

TEST(LayerOperationsTest, MovingLayersAndObjectsBetweenLayers)
{
    auto document = makePagedDocument(2);
    const Id first = document->data()->layers.constFirst().id;
    const Id second = document->addLayer({}, -1);
    const Id third = document->addLayer({}, -1);
    // An index past the end is clamped, which gives the order second, third, first. Index 2 is
    // then where the layer already is, so the repeated move below succeeds without an undo step.
    ASSERT_TRUE(document->moveLayer(first, 99));
    EXPECT_EQ(document->data()->layers.constLast().id, first);
    EXPECT_EQ(document->undoText(), QStringLiteral("Move Layer"));
    const QStringList labels = document->undoLabels();
    EXPECT_TRUE(document->moveLayer(first, 2));
    EXPECT_EQ(document->undoLabels(), labels);

    const Id onThird = addObject(*document, third, 50);
    const Id group = addObject(*document, second, 1, true);
    const Id member = document->data()->object(group)->children.constFirst();
    // Naming one member moves its whole group, because a group and its members must share a layer.
    // The other object is already on the target.
    ASSERT_TRUE(document->moveToLayer({ member, onThird }, third));
    EXPECT_EQ(document->undoText(), QStringLiteral("Move to Layer"));
    const auto data = document->data();
    EXPECT_EQ(data->object(group)->layer, third);
    EXPECT_EQ(data->object(member)->layer, third);
    // The group arrived with z 1 and the object there has 50, so moved items must get a new z
    // above what the target holds.
    EXPECT_GT(data->object(group)->z, data->object(onThird)->z);
}

TEST(LayerOperationsTest, GuidesAreAddedChangedAndDeleted)
{
    auto document = makePagedDocument(2);
    const Id page = document->data()->pages.constFirst().id;
    Guide guide;
    guide.page = page;
    // An unknown layer is not an error for a guide: it is stored as 0. An unknown page, by
    // contrast, is refused.
    guide.layer = 99999;
    guide.position = 10;
    const Id a = document->addGuide(guide);
    // The same values added twice give two separate guides, each with its own id.
    const Id b = document->addGuide(guide);
    EXPECT_EQ(document->undoText(), QStringLiteral("New Guide"));
    EXPECT_EQ(document->data()->guide(a)->layer, Id(0));

    // The copy carries the id, which is how moveGuide finds the guide to change.
    Guide moved = *document->data()->guide(a);
    moved.position = 77;
    ASSERT_TRUE(document->moveGuide(moved));
    EXPECT_EQ(document->undoText(), QStringLiteral("Move Guide"));
    EXPECT_DOUBLE_EQ(document->data()->guide(a)->position, 77);

    // Unknown ids are skipped as long as the call can delete something. When nothing is left to
    // delete, as in the second call, it still returns true but records no undo step.
    ASSERT_TRUE(document->deleteGuides({ b, 99999 }));
    EXPECT_EQ(document->undoText(), QStringLiteral("Delete Guides"));
    EXPECT_EQ(document->data()->guide(b), nullptr);
    const QStringList labels = document->undoLabels();
    EXPECT_TRUE(document->deleteGuides({ b }));
    EXPECT_EQ(document->undoLabels(), labels);
}

TEST(LayerOperationsTest, SectionsAndSettingsKeepItemsOnTheirPages)
{
    auto document = makePagedDocument(3);
    const Id second = document->data()->pages.at(1).id;
    const Id third = document->data()->pages.at(2).id;
    const Id layer = document->data()->layers.constFirst().id;
    const Id onThird = addObject(*document, layer, 1, false, third);
    const QPointF before = document->data()->pageRect(third).topLeft();
    Section section;
    // A start below 1 is raised to 1 when stored, not refused.
    section.startAt = 0;
    ASSERT_TRUE(document->setSectionOptions(second, section));
    EXPECT_EQ(document->undoText(), QStringLiteral("Numbering & Section Options"));
    EXPECT_EQ(document->data()->page(second)->section->startAt, 1);
    // The second page restarts at 1, so the third page turns from a right into a left page.
    const auto moved = document->data();
    ASSERT_NE(moved->pageRect(third).topLeft(), before);
    // Objects are stored in scene coordinates, so when the page shifts they must be shifted with
    // it to keep their offset of (20, 30) from its corner.
    EXPECT_EQ(moved->sceneBounds(onThird).topLeft() - moved->pageRect(third).topLeft(), QPointF(20, 30));

    DocumentSettings settings = document->data()->settings;
    settings.allowShuffle = false;
    // Out-of-range settings are corrected like the section start: a start page of 0 and a column
    // count of 0 both become 1.
    settings.startPageNumber = 0;
    settings.columns.count = 0;
    ASSERT_TRUE(document->setDocumentSettings(settings));
    EXPECT_EQ(document->undoText(), QStringLiteral("Document Setup"));
    const auto data = document->data();
    EXPECT_EQ(data->settings.startPageNumber, 1);
    EXPECT_EQ(data->settings.columns.count, 1);
    // With shuffling off, each page that isn't first in its spread is tied to the one before it,
    // which preserves the present spreads. Turning shuffling on again clears the marks.
    for (const Page& page : data->pages)
        EXPECT_EQ(page.keepWithPrevious, data->pagePlacement(page.id).position > 0);

    settings.allowShuffle = true;
    ASSERT_TRUE(document->setDocumentSettings(settings));
    for (const Page& page : document->data()->pages)
        EXPECT_FALSE(page.keepWithPrevious);
}

TEST(LayerOperationsTest, TurningFacingPagesOnGivesMastersASecondPage)
{
    auto document = makePagedDocument(1, false);
    ASSERT_EQ(document->data()->masters.constFirst().pages.size(), 1);
    DocumentSettings settings = document->data()->settings;
    settings.facingPages = true;
    // A facing master needs a left and a right page, so existing masters grow from one page to two
    // when the setting changes.
    ASSERT_TRUE(document->setDocumentSettings(settings));
    EXPECT_EQ(document->data()->masters.constFirst().pages.size(), 2);
}

TEST(LayerOperationsTest, HyphenationExceptionsMatchByKey)
{
    auto document = makePagedDocument(2);
    ASSERT_TRUE(document->addHyphenationException(QStringLiteral("  ex~am~ple ")));
    EXPECT_EQ(document->undoText(), QStringLiteral("Hyphenation Exception"));
    // Case, tildes and outer spaces are ignored when words are compared, so both spellings mean
    // "example". The second replaces the first, and its own spelling is what gets stored. Removal
    // matches the same way, whatever the tilde positions.
    ASSERT_TRUE(document->addHyphenationException(QStringLiteral("Exam~ple")));
    EXPECT_EQ(document->data()->settings.hyphenationExceptions, QStringList { QStringLiteral("Exam~ple") });
    ASSERT_TRUE(document->removeHyphenationException(QStringLiteral("EX~AMPLE")));
    EXPECT_EQ(document->undoText(), QStringLiteral("Remove Hyphenation Exception"));
    EXPECT_TRUE(document->data()->settings.hyphenationExceptions.isEmpty());
}

TEST(LayerOperationsTest, TableOfContentsDefinitionsAreAddedOrReplaced)
{
    auto document = makePagedDocument(2);
    const Id added = document->setTableOfContents(TocSpec());
    ASSERT_NE(added, Id(0));
    EXPECT_EQ(document->undoText(), QStringLiteral("Table of Contents"));
    EXPECT_EQ(document->data()->settings.tocs.constLast().name, QStringLiteral("TOC"));

    // The copy keeps the id of the stored definition, so passing it back replaces that entry and
    // returns the same id.
    TocSpec changed = document->data()->settings.tocs.constLast();
    changed.title = QStringLiteral("Index");
    EXPECT_EQ(document->setTableOfContents(changed), added);
    EXPECT_EQ(document->data()->settings.tocs.size(), 1);
    EXPECT_EQ(document->data()->settings.tocs.constFirst().title, QStringLiteral("Index"));

    // An id that matches no definition is not adopted: the entry is appended under a newly
    // assigned id.
    changed.id = 99999;
    const Id appended = document->setTableOfContents(changed);
    EXPECT_NE(appended, Id(99999));
    EXPECT_EQ(document->data()->settings.tocs.size(), 2);
}
