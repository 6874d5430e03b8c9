/*
 * Drives a document through its edit protocol, undo history, stacking-order cache, reset and JSON
 * loading, and checks what is left after each. Edits mostly go through one helper that opens the
 * protocol, changes the draft and then commits or refuses. Snapshots are held by shared pointer,
 * so a test keeps `doc.data()` from before an edit and compares pointers: the same pointer means
 * nothing was recorded, a different one means a new step. Signals are logged by name, which lets
 * the tests pin their order as well as their presence. The stacking tests compare an order carried
 * over by a commit with one built from nothing.
 */
#include "model/document/Document.h"

#include "model/format/DocumentEnvelope.h"
#include "model/document/Draft.h"
#include "model/LoadReport.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/SnapshotCaches.h"
#include "model/story/Story.h"
#include "model/story/StoryText.h"
#include "ModelFixtures.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

using namespace qv::model;
using qv::core::Id;

namespace {

using Edit = std::function<void(Draft&)>;

/// Runs one operation through the edit protocol; `refuse` stops it after the draft was touched.
bool runEdit(Document& doc, const QString& label, const Edit& edit, bool refuse = false)
{
    // A protocol that tests false ends the call before `edit` runs, so ids the callback would have
    // filled in keep their starting values.
    Document::Edit protocol(*doc.privateData());
    if (!protocol)
        return false;
    edit(protocol.draft());
    // Refusing comes after the callback on purpose: the draft has already been written to, which
    // is what shows that a refusal discards those writes.
    if (refuse)
        return protocol.refuse(QStringLiteral("No such object."));
    // Commit reports true for an edit that changed nothing as well, so a true result does not
    // prove that a step was added; callers compare snapshots or labels for that.
    return protocol.commit(label);
}

/// Records every signal of a document by name, in order.
struct SignalLog
{
    // The connections capture `this` and name no receiver that could end them. A log must
    // therefore stay where it was built, and the document must send nothing once the log is gone;
    // declaring the log after its document, as the tests do, keeps that order.
    explicit SignalLog(Document& doc)
    {
        QObject::connect(&doc, &Document::changed, [this](const ChangeSet& c) {
            // The name and the change set are stored together, so the size of `changes` counts the
            // `changed` signals since the last clear.
            names << QStringLiteral("changed");
            changes << c;
        });
        QObject::connect(&doc, &Document::storiesChanged, [this] { names << QStringLiteral("stories"); });
        QObject::connect(&doc, &Document::objectsChanged, [this] { names << QStringLiteral("objects"); });
        QObject::connect(&doc, &Document::pagesChanged, [this] { names << QStringLiteral("pages"); });
        QObject::connect(&doc, &Document::layersChanged, [this] { names << QStringLiteral("layers"); });
        QObject::connect(&doc, &Document::guidesChanged, [this] { names << QStringLiteral("guides"); });
        QObject::connect(&doc, &Document::stylesChanged, [this] { names << QStringLiteral("styles"); });
        QObject::connect(&doc, &Document::swatchesChanged, [this] { names << QStringLiteral("swatches"); });
        QObject::connect(&doc, &Document::settingsChanged, [this] { names << QStringLiteral("settings"); });
        QObject::connect(&doc, &Document::documentReset, [this] { names << QStringLiteral("reset"); });
        QObject::connect(&doc, &Document::undoStateChanged, [this] { names << QStringLiteral("undoState"); });
        // The flag is folded into the name, so one list comparison checks both that the signal
        // came and which way the state went.
        QObject::connect(&doc, &Document::cleanChanged,
            [this](bool clean) { names << (clean ? QStringLiteral("clean") : QStringLiteral("dirty")); });
        QObject::connect(&doc, &Document::readOnlyChanged,
            [this](bool ro) { names << (ro ? QStringLiteral("readOnly") : QStringLiteral("writable")); });
    }

    // One list for all signals keeps their relative order. Setup steps signal too, so tests clear
    // it just before the edit they measure.
    QStringList names;
    QList<ChangeSet> changes;
};

/// A box of `rect` on `page` and `layer` at stacking place `z`, with a new id from `draft`.
PageObject boxAt(Draft& draft, Id page, Id layer, qint64 z, const QRectF& rect)
{
    PageObject box = makeRectObject(ObjectKind::shape, rect);
    // Taking the id from the draft moves its counter on, so two boxes made in one edit cannot
    // share an id. The box is not in the draft yet; the caller still has to pass it to
    // `addObject`.
    box.id = draft.newId();
    box.page = page;
    box.layer = layer;
    box.z = z;
    return box;
}

/// Adds such a box to `doc` in an edit of its own; its id.
Id addBoxAt(Document& doc, Id page, Id layer, qint64 z, const QRectF& rect)
{
    // Stays `kNoId` if the edit protocol cannot be opened, since the callback that sets it is then
    // skipped.
    Id id = qv::core::kNoId;
    runEdit(doc, QStringLiteral("Add"),
        [&](Draft& draft) { id = draft.addObject(boxAt(draft, page, layer, z, rect))->id; });
    return id;
}

/// A document with one text frame showing a story "Hello"; returns the frame and story ids.
std::pair<Id, Id> addTextFrame(Document& doc, const QString& text = QStringLiteral("Hello"))
{
    // Starts as two zeros and is written from inside the callback, so a pair of zeros means that
    // the edit never ran.
    std::pair<Id, Id> ids;
    runEdit(doc, QStringLiteral("Add Frame"),
        [&](Draft& draft) { ids = addTextFrameInDraft(draft, text, QRectF(0, 0, 100, 50)); });
    return ids;
}

} // namespace

TEST(DocumentTest, NewDocumentStartsCleanAtRevisionOne)
{
    Document doc;
    EXPECT_EQ(doc.revision(), 1u);
    // The label list counts states rather than undoable steps: the starting state has a label
    // although there is nothing to undo. A document with one edit therefore has two labels, a
    // count that later tests rely on.
    EXPECT_EQ(doc.undoLabels(), QStringList { QStringLiteral("New Document") });
    EXPECT_TRUE(doc.isClean());
    EXPECT_FALSE(doc.canUndo());
    EXPECT_GE(doc.data()->nextId, qv::core::kFirstFreeId);
    EXPECT_FALSE(doc.data()->pages.isEmpty());
}

// One case per kind of record an operation writes: the protocol must treat them alike.
TEST(DocumentTest, EditProtocolOverOperations)
{
    // `change` has to end in a different value. `same` has to go through a write and still end
    // equal, otherwise it would not test the comparison made at commit.
    struct Case
    {
        const char* name;
        Edit change; ///< writes a new value
        Edit same; ///< writes the present value back
        QString specific; ///< the specific signal after `changed`
    };
    const QList<Case> cases = {
        { "setting", [](Draft& d) { d.data.settings.facingPages = !d.data.settings.facingPages; },
            [](Draft& d) { d.data.settings.facingPages = d.data.settings.facingPages; },
            QStringLiteral("settings") },
        { "layer", [](Draft& d) { d.data.layers.first().name = QStringLiteral("Renamed"); },
            [](Draft& d) { d.data.layers.first().name = d.data.layers.first().name; },
            QStringLiteral("layers") },
        { "object",
            [](Draft& d) { d.object(d.data.objectIds().first())->name = QStringLiteral("Moved"); },
            [](Draft& d) {
                // Asking the draft for an object takes it for writing, so the record counts as
                // touched even though the assignment leaves it equal. Commit has to notice this by
                // value.
                PageObject* o = d.object(d.data.objectIds().first());
                o->name = o->name;
            },
            QStringLiteral("objects") },
        { "story",
            [](Draft& d) {
                d.story(d.data.storyIds().first())->insert(0, makeStoryText(QStringLiteral("x"), nullptr));
            },
            [](Draft& d) {
                // The text goes from "Hello" to "xHello" and back to "Hello". Two real writes take
                // place, so what decides is the final content and not whether the story was
                // written to.
                Story* s = d.story(d.data.storyIds().first());
                s->insert(0, makeStoryText(QStringLiteral("x"), nullptr));
                s->remove(0, 1);
            },
            QStringLiteral("stories") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case gives the same starting point: two labels, "New Document"
        // and "Add Frame".
        Document doc;
        addTextFrame(doc);
        // Without this the document would already be dirty from adding the frame, and the
        // successful edit below could not signal "dirty".
        doc.setClean();
        // Holding the snapshot keeps it alive, so the pointer comparisons below cannot be fooled
        // by a new snapshot at a reused address.
        const auto before = doc.data();
        SignalLog log(doc);

        doc.setReadOnly(true);
        log.names.clear();
        EXPECT_FALSE(runEdit(doc, QStringLiteral("Edit"), c.change));
        EXPECT_EQ(doc.lastError(), QStringLiteral("The document is read-only."));
        doc.setReadOnly(false);

        // Drops the "writable" entry that leaving read-only mode has just logged; the emptiness
        // check below would otherwise fail.
        log.names.clear();
        EXPECT_FALSE(runEdit(doc, QStringLiteral("Edit"), c.change, true));
        EXPECT_EQ(doc.data(), before);
        EXPECT_EQ(doc.undoLabels().size(), 2);
        EXPECT_TRUE(log.names.isEmpty());

        // Succeeds, yet leaves the same snapshot pointer, the same two labels and no signal.
        EXPECT_TRUE(runEdit(doc, QStringLiteral("Edit"), c.same));
        EXPECT_EQ(doc.data(), before) << "a write of the present value records nothing";
        EXPECT_EQ(doc.undoLabels().size(), 2);
        EXPECT_TRUE(log.names.isEmpty());

        EXPECT_TRUE(runEdit(doc, QStringLiteral("Edit"), c.change));
        EXPECT_TRUE(doc.lastError().isEmpty());
        EXPECT_EQ(doc.undoText(), QStringLiteral("Edit"));
        // Exactly one more than before: the read-only, refused and unchanged attempts above used
        // up no revision number.
        EXPECT_EQ(doc.revision(), before->revision + 1);
        // The order is part of the check. The undo and clean states are announced before
        // `changed`, and the specific signal comes after it.
        EXPECT_EQ(log.names, (QStringList { QStringLiteral("undoState"), QStringLiteral("dirty"),
                                 QStringLiteral("changed"), c.specific }));
        // An assertion rather than an expectation, because `first()` on an empty list is not
        // allowed.
        ASSERT_EQ(log.changes.size(), 1);
        EXPECT_EQ(log.changes.first().label, QStringLiteral("Edit"));
        EXPECT_EQ(log.changes.first().revision, doc.revision());
        // The old snapshot is untouched by the edit.
        EXPECT_EQ(before->revision, doc.revision() - 1);
    }
}

// Records are held by pointer, so equality here means the same record object is shared by both
// snapshots, not merely that the contents match.
TEST(DocumentTest, CommitKeepsUnchangedRecordsShared)
{
    Document doc;
    const auto [frame, story] = addTextFrame(doc);
    const auto before = doc.data();
    runEdit(doc, QStringLiteral("Retext"),
        [&](Draft& d) { d.story(story)->insert(0, makeStoryText(QStringLiteral("A"), nullptr)); });
    const auto after = doc.data();
    EXPECT_EQ(after->objects.value(frame), before->objects.value(frame));
    EXPECT_NE(after->stories.value(story), before->stories.value(story));
    // A rewritten story carries the revision of the snapshot that brought it in, so its stamp
    // tells when it last changed.
    EXPECT_EQ(after->stories.value(story)->revision, after->revision);
    EXPECT_EQ(after->pageCache, before->pageCache) << "page layout inputs did not change";
    EXPECT_EQ(after->stories.value(story)->plainText(), QStringLiteral("AHello"));
}

TEST(DocumentTest, InlineObjectWriteCascadesToItsStory)
{
    Document doc;
    const auto [frame, story] = addTextFrame(doc);
    // Set inside the callback and needed by the two edits that follow.
    Id inlineId = 0;
    runEdit(doc, QStringLiteral("Anchor"), [&](Draft& d) {
        PageObject shape = makeRectObject(ObjectKind::shape, QRectF(0, 0, 5, 5));
        shape.id = inlineId = d.newId();
        // The link is kept in both directions: the object names its story here, and the anchor
        // inserted below names the object. The cascade tested here needs the way from object to
        // story.
        shape.anchorStory = story;
        d.addObject(shape);
        // U+FFFC is the Unicode object replacement character. It gives the anchor one character to
        // sit on, and the position 0 in the anchor is its index in this inserted text.
        StoryText t = makeStoryText(QString(QChar(0xFFFC)), nullptr);
        t.anchors = { TextAnchor { 0, AnchorKind::inlineObject, inlineId } };
        d.story(story)->insert(0, t);
    });
    const auto before = doc.data();

    // Copied but left equal: both put back.
    runEdit(doc, QStringLiteral("Touch"), [&](Draft& d) { d.object(inlineId); });
    // Taking the shape for writing also takes its story. Both must be found equal again, otherwise
    // one leftover copy would be enough to make a new snapshot.
    EXPECT_EQ(doc.data(), before);

    SignalLog log(doc);
    runEdit(doc, QStringLiteral("Resize"), [&](Draft& d) { d.object(inlineId)->rect = QRectF(0, 0, 9, 9); });
    ASSERT_EQ(log.changes.size(), 1);
    // The edit wrote to the shape's rectangle alone, yet the change set lists the story, because
    // the story holds the shape.
    ASSERT_EQ(log.changes.first().stories.size(), 1);
    EXPECT_EQ(log.changes.first().stories.first().id, story);
    // The cascade climbs from the shape to the story that holds it and stops there: the frame
    // showing the story keeps its very record.
    EXPECT_EQ(doc.data()->objects.value(frame), before->objects.value(frame));
}

TEST(DocumentTest, SettleSurvivesAnchorCycles)
{
    // A damaged file can make two footnote stories anchor each other; settling must still end.
    Document doc;
    const auto [frame, story] = addTextFrame(doc);
    Id note = 0;
    runEdit(doc, QStringLiteral("Cycle"), [&](Draft& d) {
        // The footnote is created as belonging to `story`, and its own text is then given an
        // anchor that points back at `story`.
        Story* footnote = d.addStory(StoryKind::footnote, story);
        note = footnote->id;
        StoryText back = makeStoryText(QString(QChar(0xFFFC)), nullptr);
        back.anchors = { TextAnchor { 0, AnchorKind::footnote, story } };
        footnote->insert(0, back);
        // The copy reuses the one-character text; its anchor list is replaced on the next line, so
        // the two stories point at each other.
        StoryText forth = back;
        forth.anchors = { TextAnchor { 0, AnchorKind::footnote, note } };
        d.story(story)->insert(0, forth);
    });
    const auto before = doc.data();
    // Following anchors from the note leads to the story and from there back to the note. The edit
    // changes nothing, so commit must both come to an end and return the old snapshot.
    EXPECT_TRUE(runEdit(doc, QStringLiteral("Touch"), [&](Draft& d) { d.story(note); }));
    EXPECT_EQ(doc.data(), before);
}

TEST(DocumentTest, MoveAndMoveBackPutsTheRecordBack)
{
    Document doc;
    const auto [frame, story] = addTextFrame(doc);
    const auto before = doc.data();
    // The offset goes from (0, 0) to (5, 3) and back. These whole numbers are exact in floating
    // point, so the result compares equal without any tolerance.
    EXPECT_TRUE(runEdit(doc, QStringLiteral("Nudge"), [&](Draft& d) {
        PageObject* object = d.object(frame);
        object->transform.translate(5, 3);
        object->transform.translate(-5, -3);
    }));
    EXPECT_EQ(doc.data()->objects.value(frame), before->objects.value(frame));
    EXPECT_EQ(doc.data(), before) << "an edit that ends where it began makes no step";

    // The counterpart of the edit above: half of the same movement must give a new record, which
    // shows that the comparison does not simply discard moves.
    runEdit(doc, QStringLiteral("Move"), [&](Draft& d) { d.object(frame)->transform.translate(5, 3); });
    EXPECT_NE(doc.data()->objects.value(frame), before->objects.value(frame));
    EXPECT_EQ(doc.data()->object(frame)->transform.dx(), 5);
}

TEST(DocumentTest, DraftStackingFollowsEveryWrite)
{
    Document doc;
    // This edit is never committed. The stacking order is read from the draft's own data, which
    // has to stay right in the middle of an edit.
    Document::Edit protocol(*doc.privateData());
    ASSERT_TRUE(protocol);
    Draft& draft = protocol.draft();
    const Id page = draft.data.pages.first().id;
    const auto addBox = [&](qint64 z) {
        PageObject box = makeRectObject(ObjectKind::shape, QRectF(0, 0, 10, 10));
        box.id = draft.newId();
        box.page = page;
        box.layer = draft.data.layers.first().id;
        box.z = z;
        return draft.addObject(box)->id;
    };
    const Id lower = addBox(1);
    const Id upper = addBox(2);
    // Besides checking the order, this read makes the draft build it, which sets up the stale
    // answer the next step looks for.
    ASSERT_EQ(draft.data.objectsOnPage(page), (QList<Id> { lower, upper }));

    // The stacking order was built above: a z written afterwards must not be answered from it.
    draft.object(lower)->z = 3;
    EXPECT_EQ(draft.data.objectsOnPage(page), (QList<Id> { upper, lower }));
    // The z values are now 2 for `upper` and 3 for `lower`, so 4 goes above both. The read just
    // before has built the order once more, so this checks that adding an object is noticed too.
    const Id top = addBox(4);
    EXPECT_EQ(draft.data.objectsOnPage(page), (QList<Id> { upper, lower, top }));
}

TEST(DocumentTest, StackingAfterAnEditIsThatOfAFreshBuild)
{
    // An edit that adds, removes or restacks a few objects patches the stacking order the
    // snapshot before had built; past the few, the pages its objects leave or enter are stacked
    // again from that order. Each step must answer as an order built from nothing.
    NewDocumentOptions options;
    // The second page is the target of the moves; an order patched for a move has to be right on
    // the page left as well as on the page entered.
    options.pages = 2;
    Document doc(options);
    const Id first = doc.data()->pages.at(0).id;
    const Id second = doc.data()->pages.at(1).id;
    const Id upperLayer = doc.addLayer(QStringLiteral("Upper"), 1);
    // The edits below pick boxes by index, and the list changes as they run. After "deleted" takes
    // out index 3, index 4 is the last of these six boxes and index 5 is the one "added on top".
    // Reordering the edits changes which boxes they act on.
    QList<Id> boxes;
    for (int i = 0; i < 6; ++i)
        boxes.append(doc.addObject(makeRectObject(ObjectKind::shape, QRectF(i * 10, 0, 8, 8)), first, false));
    // More than are patched in one at a time.
    QList<Id> many;
    for (int i = 0; i < 100; ++i)
        many.append(doc.addObject(makeRectObject(ObjectKind::shape, QRectF(i, 40, 8, 8)), first, false));
    // Filled by the step that duplicates and read by the step that deletes copies, so those two
    // must stay in this order.
    QList<Id> copies;
    // An item of the first page's master, which the page can override.
    const Id masterPage = doc.data()->masterPageId(doc.data()->pages.at(0).master, doc.data()->pageSide(first));
    // The offset starts from the master page's own corner, so the item lies on that page wherever
    // the page is placed.
    const QPointF onMasterPage = doc.data()->pageRect(masterPage).topLeft() + QPointF(10, 60);
    const Id masterItem = doc.addObject(makeRectObject(ObjectKind::shape, QRectF(onMasterPage, QSizeF(8, 8))), masterPage, false);
    // Set by the override step and used by the one that removes it.
    Id overridden = qv::core::kNoId;
    // Goes through a draft instead of `addObject` so that the test can choose the z value itself.
    const auto addAt = [&](qint64 z, Id layer) { return addBoxAt(doc, first, layer, z, QRectF(0, 20, 8, 8)); };
    const Id lowestLayer = doc.data()->layers.first().id;
    // Boxes added with this z tie with an existing one. On the same layer the patched order then
    // has to break the tie just as a fresh build does.
    const qint64 middleZ = doc.data()->object(boxes.at(2))->z;
    // An undo or a redo brings back a snapshot held before, with the order it had built; an edit
    // of master overrides leaves the order to be built when first asked.
    enum class Order { patched, restored, rebuilt };
    // Hides the file-wide `Edit` alias inside this test. `run` acts on the whole document, and
    // `order` says what should have become of the cached order by the time the edit returns.
    struct Edit
    {
        const char* name;
        std::function<void()> run;
        Order order;
    };
    // These run in sequence on one document and build on each other: ungrouping needs the group
    // made just before, and undo and redo act on the last steps. A step cannot be moved or dropped
    // on its own.
    const Edit edits[] = {
        { "added on top", [&] { boxes.append(doc.addObject(makeRectObject(ObjectKind::shape, QRectF(0, 30, 8, 8)), first, false)); }, Order::patched },
        { "added between", [&] { boxes.append(addAt(middleZ, doc.data()->object(boxes.at(2))->layer)); }, Order::patched },
        { "added on the other layer",
            [&] { boxes.append(addAt(middleZ, doc.data()->object(boxes.at(0))->layer == upperLayer ? lowestLayer : upperLayer)); },
            Order::patched },
        { "deleted", [&] { doc.deleteObjects({ boxes.takeAt(3) }); }, Order::patched },
        { "sent to the back", [&] { doc.arrangeObjects({ boxes.at(4) }, ArrangeMode::sendToBack); }, Order::patched },
        { "moved to the other layer",
            [&] {
                // The current layer is read when the step runs and the other one is chosen, so the
                // move is a real change for this box wherever it started.
                const Id onLayer = doc.data()->object(boxes.at(1))->layer;
                doc.moveToLayer({ boxes.at(1), boxes.at(5) }, onLayer == upperLayer ? lowestLayer : upperLayer);
            },
            Order::patched },
        { "moved to the other page", [&] { doc.moveObjectsToPage({ boxes.at(0) }, second); }, Order::patched },
        { "grouped", [&] { boxes.append(doc.groupObjects({ boxes.at(1), boxes.at(2) })); }, Order::patched },
        { "ungrouped", [&] { doc.ungroupObjects({ boxes.constLast() }); }, Order::patched },
        { "a hundred duplicated", [&] { copies = doc.duplicateObjects(many, QPointF(1, 1)); }, Order::patched },
        { "seventy copies deleted", [&] { doc.deleteObjects(copies.mid(10, 70)); }, Order::patched },
        { "seventy moved to the other page", [&] { doc.moveObjectsToPage(many.mid(0, 70), second); }, Order::patched },
        { "seventy sent to the back", [&] { doc.arrangeObjects(many.mid(20, 70), ArrangeMode::sendToBack); }, Order::patched },
        { "eighty moved to the other layer, on both pages",
            [&] {
                // The first 70 of these were moved to the second page two steps earlier. Of the 80
                // taken here, 0 to 69 are therefore on the second page and 70 to 79 on the first,
                // so one edit restacks both pages.
                const Id onLayer = doc.data()->object(many.at(0))->layer;
                doc.moveToLayer(many.mid(0, 80), onLayer == upperLayer ? lowestLayer : upperLayer);
            },
            Order::patched },
        { "seventy grouped", [&] { doc.groupObjects(many.mid(0, 70)); }, Order::patched },
        { "a master item overridden", [&] { overridden = doc.overrideMasterItem(first, masterItem); }, Order::rebuilt },
        { "its override removed", [&] { doc.removeOverrides({ overridden }); }, Order::rebuilt },
        { "undone", [&] { doc.undo(); }, Order::restored },
        { "redone", [&] { doc.redo(); }, Order::restored },
    };
    // Keeping each snapshot alive keeps its cache alive too. A new cache can then never share an
    // address with an old one, which the pointer search below depends on.
    QList<std::shared_ptr<const DocumentData>> held { doc.data() };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        for (const Id page : { first, second })
            doc.data()->objectsOnPage(page); // built, so that the edit's commit has one to patch
        // Read before the edit and compared for difference rather than growth, since undo takes
        // the revision back down.
        const quint64 revision = doc.data()->revision;
        edit.run();
        const std::shared_ptr<const DocumentData> now = doc.data();
        // Stops at an edit that did nothing; its order would match trivially and the case would
        // prove nothing.
        ASSERT_NE(now->revision, revision);
        // Asked nothing yet: an order there was patched at the commit, or came back with the snapshot.
        EXPECT_EQ(now->objectCache->objectOrder == nullptr, edit.order == Order::rebuilt);
        // Looks for the very cache object among the earlier snapshots. Undo and redo must bring
        // one back, while the other edits must have a cache of their own, whether patched or still
        // empty.
        const bool heldBefore = std::any_of(held.cbegin(), held.cend(),
            [&](const std::shared_ptr<const DocumentData>& earlier) { return earlier->objectCache == now->objectCache; });
        EXPECT_EQ(heldBefore, edit.order == Order::restored);
        held.append(now);
        // The reference result: a copy of the same records with its object cache dropped has to
        // work out the order from the objects alone.
        DocumentData fresh = *now;
        fresh.invalidateObjectCache();
        for (const Id page : { first, second })
            EXPECT_EQ(now->objectsOnPage(page), fresh.objectsOnPage(page)) << "page " << page;
        // The lookup of overrides is checked against the fresh copy as well, in the steps that
        // touch no master item too.
        EXPECT_EQ(now->masterItemOverride(first, masterItem), fresh.masterItemOverride(first, masterItem));
    }
}

TEST(DocumentTest, APatchedStackOfThousandsStacksAsOneBuiltAfresh)
{
    // A stack long enough to span several of the chunks it is kept in: each edit's object is
    // found, taken out and put in across their bounds.
    constexpr int kObjects = 3 * DocumentData::ObjectOrder::kStackChunk + 100;
    Document doc;
    const Id page = doc.data()->pages.first().id;
    const Id layer = doc.data()->layers.first().id;
    QList<Id> boxes;
    // One edit adds the whole stack, so it counts as a single step and the later undo takes back
    // the last arrangement and not part of the setup.
    runEdit(doc, QStringLiteral("Add"), [&](Draft& draft) {
        // Every other place left free between any two.
        for (int i = 0; i < kObjects; ++i)
            boxes.append(draft.addObject(boxAt(draft, page, layer, 2 * i, QRectF(i % 100, i / 100, 8, 8)))->id);
    });
    // Box i has z = 2 * i, so an odd z falls between two boxes. With chunk size K, z = 2K - 1 lies
    // between box K - 1 and box K, where the first full chunk ends; z = 2(2K + 7) + 1 lies between
    // boxes 2K + 7 and 2K + 8, inside the third.
    const auto addAt = [&](qint64 z) { addBoxAt(doc, page, layer, z, QRectF(0, 0, 8, 8)); };
    // `boxes` is left as it is after a deletion, so an index still names the box first added
    // there. "The top one" is box 5 because the step before brought it to the front.
    const struct
    {
        const char* name;
        std::function<void()> run;
    } edits[] = {
        { "added at a chunk's end", [&] { addAt(2 * DocumentData::ObjectOrder::kStackChunk - 1); } },
        { "added amid the third chunk", [&] { addAt(2 * (2 * DocumentData::ObjectOrder::kStackChunk + 7) + 1); } },
        { "the first deleted", [&] { doc.deleteObjects({ boxes.at(0) }); } },
        { "one of the second chunk deleted", [&] { doc.deleteObjects({ boxes.at(DocumentData::ObjectOrder::kStackChunk + 3) }); } },
        { "one of the first chunk brought to the front", [&] { doc.arrangeObjects({ boxes.at(5) }, ArrangeMode::bringToFront); } },
        { "the top one sent to the back", [&] { doc.arrangeObjects({ boxes.at(5) }, ArrangeMode::sendToBack); } },
        { "undone", [&] { doc.undo(); } },
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.name);
        doc.data()->objectsOnPage(page); // built, so that the edit's commit has one to patch
        edit.run();
        const std::shared_ptr<const DocumentData> now = doc.data();
        EXPECT_NE(now->objectCache->objectOrder, nullptr) << "patched at the commit";
        // As in the test above, the copy without its cache gives the order to compare with.
        DocumentData fresh = *now;
        fresh.invalidateObjectCache();
        EXPECT_EQ(now->objectsOnPage(page), fresh.objectsOnPage(page));
    }
}

TEST(DocumentTest, ACommitDoesNotWaitForAStackingOrderBeingBuiltElsewhere)
{
    // A render thread building the order of the snapshot before holds its cache: the commit
    // leaves the new snapshot to build its own rather than wait for it.
    Document doc;
    // Both boxes go on this page, so the second commit concerns the order that was built for the
    // first.
    const Id page = doc.data()->pages.first().id;
    doc.addObject(makeRectObject(ObjectKind::shape, QRectF(0, 0, 8, 8)), page, false);
    doc.data()->objectsOnPage(page); // built: the commit could patch it
    // Keeps the old snapshot, and with it the mutex that the other thread locks, alive through the
    // commit.
    const std::shared_ptr<const DocumentData> before = doc.data();
    // Guards the two flags below; the one condition variable serves both directions, first
    // "holding" and then "committed".
    std::mutex gate;
    std::condition_variable changed;
    bool holding = false;
    bool committed = false;
    std::thread holder([&] {
        // Taken before `holding` is announced and kept until the thread ends. Waiting on the
        // condition variable gives up `gate` but not this lock, so the cache stays busy during the
        // commit.
        const std::lock_guard cacheLock(before->objectCache->mutex);
        std::unique_lock lock(gate);
        holding = true;
        changed.notify_all();
        // Bounded, so that a commit that waits fails the test rather than hangs it.
        constexpr std::chrono::seconds kLongestHold(5);
        // Ends as soon as the commit has returned. A commit that waited for the cache would get it
        // after five seconds and could then patch the order, which the null check at the end would
        // catch.
        changed.wait_for(lock, kLongestHold, [&] { return committed; });
    });
    {
        std::unique_lock lock(gate);
        // The predicate covers the case in which the other thread has notified before this one
        // starts to wait.
        changed.wait(lock, [&] { return holding; });
    }
    const Id added = doc.addObject(makeRectObject(ObjectKind::shape, QRectF(10, 0, 8, 8)), page, false);
    {
        // The flag changes under the lock, so the holder cannot check it, find it false and then
        // miss the notification before it sleeps.
        const std::lock_guard lock(gate);
        committed = true;
    }
    changed.notify_all();
    // The thread uses this function's locals by reference, so it must end before they do. Joining
    // also releases the cache before the checks below.
    holder.join();
    // Has to be read before `objectsOnPage`, which would build the order and hide whether the
    // commit had left it empty.
    EXPECT_EQ(doc.data()->objectCache->objectOrder, nullptr) << "left to be built when asked";
    EXPECT_EQ(doc.data()->objectsOnPage(page).constLast(), added);
}

TEST(DocumentTest, RevisionsAcrossUndoAndNewEdit)
{
    Document doc;
    const auto [frame, story] = addTextFrame(doc);
    const quint64 n = doc.revision();
    runEdit(doc, QStringLiteral("One"), [&](Draft& d) { d.object(frame)->name = QStringLiteral("a"); });
    runEdit(doc, QStringLiteral("Two"), [&](Draft& d) { d.object(frame)->name = QStringLiteral("b"); });
    EXPECT_EQ(doc.revision(), n + 2);
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.revision(), n + 1);
    runEdit(doc, QStringLiteral("Three"), [&](Draft& d) { d.object(frame)->name = QStringLiteral("c"); });
    // With n as the start, the edits give n + 1 and n + 2, undo returns to n + 1, and the next
    // edit gives n + 3. The number of the undone step is not used again, so two different states
    // never share a revision.
    EXPECT_EQ(doc.revision(), n + 3);
    EXPECT_FALSE(doc.canRedo());
}

TEST(DocumentTest, ResetRaisesIdCounterAboveEveryId)
{
    Document doc;
    DocumentData data;
    // Set below the id of the object on purpose, as if the stored counter had fallen behind.
    data.nextId = 50;
    auto object = std::make_shared<PageObject>();
    object->id = 700;
    data.objects.insert(700, object);
    SignalLog log(doc);
    // Makes the document dirty, so that the reset has a change back to clean to signal.
    runEdit(doc, QStringLiteral("Dirty"),
        [](Draft& d) { d.data.settings.facingPages = !d.data.settings.facingPages; });
    log.names.clear();
    log.changes.clear();

    doc.reset(data);
    // Unlike an ordinary edit, a reset announces itself first and sends `changed` last, after the
    // undo and clean states.
    EXPECT_EQ(log.names, (QStringList { QStringLiteral("reset"), QStringLiteral("undoState"),
                             QStringLiteral("clean"), QStringLiteral("changed") }));
    EXPECT_EQ(log.changes.first().kind, int(ChangeSet::reset));
    EXPECT_EQ(log.changes.first().label, QStringLiteral("Open"));
    // The highest id present is 700, so the counter becomes 701 instead of the given 50; a new
    // object could otherwise take an id in use.
    EXPECT_EQ(doc.data()->nextId, 701u);
    EXPECT_EQ(doc.undoLabels(), QStringList { QStringLiteral("Open") });
    EXPECT_FALSE(doc.canUndo());

    // With no records to go by, the counter settles at its lowest value, 100.
    doc.reset(DocumentData {});
    EXPECT_EQ(doc.data()->nextId, 100u);
}

TEST(DocumentTest, ResetClosesMacroButKeepsItsMode)
{
    Document doc;
    doc.beginMacro(QStringLiteral("Drag"), 1);
    doc.reset(DocumentData {});
    EXPECT_FALSE(doc.isInMacro());
    // Refused because the reset left no macro open, although `beginMacro` was never matched by an
    // end.
    EXPECT_FALSE(doc.endMacro());
}

TEST(DocumentTest, AddStoryTakesTheFootnoteStyleWhenItExists)
{
    Document doc;
    Document::Private* d = doc.privateData();
    // A draft used directly, without the edit protocol and without a commit; the new stories are
    // examined in the draft itself.
    Draft draft(*d);
    const Story* body = draft.addStory(StoryKind::main, 0);
    // The attribute can be null, so it is asserted before the next line reads through it.
    ASSERT_TRUE(body->paraAttr(0));
    EXPECT_EQ(body->paraAttr(0)->style, kBasicParagraphStyle);
    // An id that no style in this document has, so the footnote below gets no paragraph attribute
    // where the main story got the basic style.
    draft.data.settings.footnotes.paragraphStyle = 9999;
    const Story* note = draft.addStory(StoryKind::footnote, body->id);
    EXPECT_FALSE(note->paraAttr(0)) << "a missing style gives no attribute";
    EXPECT_NE(note->id, body->id);
}

TEST(DocumentTest, LoadEnvelopeOnlyDocument)
{
    Document doc;
    SignalLog log(doc);
    LoadReport report;
    const QByteArray json = R"({"format": "qvlay", "version": 1, "nextId": 42})";
    ASSERT_TRUE(doc.load(json, &report, {}));
    EXPECT_TRUE(report.ok);
    EXPECT_EQ(report.fileVersion, 1);
    EXPECT_FALSE(doc.isReadOnly());
    // The file says 42, but loading lifts the counter to at least 100.
    EXPECT_GE(doc.data()->nextId, 100u);
    EXPECT_EQ(doc.undoLabels(), QStringList { QStringLiteral("Open") });
    EXPECT_EQ(log.names.first(), QStringLiteral("reset"));
    EXPECT_EQ(log.names.last(), QStringLiteral("changed"));
    EXPECT_TRUE(doc.isClean());
}

TEST(DocumentTest, FailedLoadKeepsTheDocument)
{
    Document doc;
    addTextFrame(doc);
    const auto before = doc.data();
    SignalLog log(doc);
    LoadReport report;
    // The parse fails on the second line: two spaces and the "o" make three characters read, and
    // the column is one more than that, 4.
    EXPECT_FALSE(doc.load(QByteArrayLiteral("{\"format\": \"qvlay\",\n  oops}"), &report, {}));
    EXPECT_EQ(doc.data(), before);
    EXPECT_EQ(doc.undoLabels().size(), 2);
    EXPECT_EQ(doc.lastError(), report.message);
    EXPECT_TRUE(doc.lastError().startsWith(QStringLiteral("Line 2, column 4: ")));
    EXPECT_TRUE(log.names.isEmpty());
    // Valid JSON this time, but an array at the top, so the failure is about the kind of file and
    // has no position. The report pointer may be null; the message still reaches `lastError`.
    EXPECT_FALSE(doc.load(QByteArrayLiteral("[]"), nullptr, {}));
    EXPECT_EQ(doc.lastError(), QStringLiteral("The file is not a Sellevon document."));
}

TEST(DocumentTest, NewerVersionOpensReadOnly)
{
    Document doc;
    SignalLog log(doc);
    const QByteArray json = R"({"format": "qvlay", "version": 2, "future": true})";
    ASSERT_TRUE(doc.load(json, nullptr, {}));
    EXPECT_TRUE(doc.isReadOnly());
    // Compares everything from `changed` onwards, which fixes the switch to read-only as the last
    // signal, after the new content has been announced.
    EXPECT_EQ(log.names.mid(log.names.indexOf(QStringLiteral("changed"))),
        (QStringList { QStringLiteral("changed"), QStringLiteral("readOnly") }));
    EXPECT_FALSE(runEdit(doc, QStringLiteral("Edit"), [](Draft& d) { d.data.settings.facingPages = true; }));
    EXPECT_EQ(doc.lastError(), QStringLiteral("The document is read-only."));

    // A version-1 load makes it writable again.
    ASSERT_TRUE(doc.load(QByteArrayLiteral(R"({"format": "qvlay", "version": 1})"), nullptr, {}));
    EXPECT_FALSE(doc.isReadOnly());
}

TEST(DocumentTest, EnvelopeRefusals)
{
    // The format must match exactly, including case, and a format that is absent or not a string
    // is reported as empty. The version must be a whole JSON number of at least 1: the text "1",
    // 0, -3, 1.5 and a missing member are refused alike.
    const struct
    {
        QByteArray json;
        QString message;
    } cases[] = {
        { R"({"format": "qvlayt", "version": 1})",
            QStringLiteral("The file is not a Sellevon document (format \"qvlayt\").") },
        { R"({"format": "QVLAY", "version": 1})",
            QStringLiteral("The file is not a Sellevon document (format \"QVLAY\").") },
        { R"({"format": 3, "version": 1})",
            QStringLiteral("The file is not a Sellevon document (format \"\").") },
        { R"({"version": 1})", QStringLiteral("The file is not a Sellevon document (format \"\").") },
        { R"({"format": "qvlay", "version": "1"})", QStringLiteral("The file has no version.") },
        { R"({"format": "qvlay", "version": 0})", QStringLiteral("The file has no version.") },
        { R"({"format": "qvlay", "version": -3})", QStringLiteral("The file has no version.") },
        { R"({"format": "qvlay", "version": 1.5})", QStringLiteral("The file has no version.") },
        { R"({"format": "qvlay"})", QStringLiteral("The file has no version.") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json.toStdString());
        DocumentData out;
        // A value that none of the inputs contains, so any write to the target during a refused
        // read would show.
        out.nextId = 4242;
        LoadReport report;
        EXPECT_FALSE(readDocument(c.json, out, &report, {}));
        EXPECT_EQ(report.message, c.message);
        EXPECT_FALSE(report.ok);
        EXPECT_EQ(out.nextId, 4242u) << "the target stays untouched";
    }
}

TEST(DocumentTest, SyntaxErrorColumnCountsCharacters)
{
    // The parser stops on the third line after two quotes, two two-byte characters and one letter:
    // each character counts once, so the column is 6 (it would be 8 counting bytes).
    const QByteArray json = QStringLiteral("{\n\"a\": 1,\n\"\u00e9\u00e9\"x").toUtf8();
    LoadReport report;
    QJsonObject body;
    ASSERT_FALSE(readEnvelope(json, "qvlay", body, report));
    EXPECT_EQ(report.errorLine, 3);
    EXPECT_EQ(report.errorColumn, 6);
    // The offset, unlike the column, counts bytes: 2 for the first line, 8 for the second, and 7
    // for the third with its two-byte characters, which makes 17.
    EXPECT_EQ(report.errorOffset, 17);
    EXPECT_TRUE(report.message.startsWith(QStringLiteral("Line 3, column 6: ")));
}

TEST(DocumentTest, EnvelopeBytes)
{
    // `QJsonObject` keeps its keys sorted, so "a" or "app" would come before "format" if the
    // envelope were an ordinary object. The expected bytes put format and version first.
    const QByteArray head = "{\n    \"format\": \"qvlay\",\n    \"version\": 1";
    // An empty body leaves no comma after the version.
    EXPECT_EQ(writeEnvelope(QJsonObject {}, "qvlay"), head + "\n}\n");
    Document doc;
    const QByteArray json = doc.toJson({}).bytes;
    EXPECT_TRUE(json.startsWith(QByteArray(head + ",\n    \"app\": \"Quorvane Sellevon\",\n")));
    EXPECT_TRUE(json.endsWith("\n}\n"));
    // The body's own envelope members are replaced, never repeated.
    QJsonObject body { { QStringLiteral("format"), QStringLiteral("x") }, { QStringLiteral("a"), 1 } };
    // The body's "format" of "x" is dropped in favour of the given one, and "a" follows the two
    // envelope members.
    EXPECT_EQ(writeEnvelope(body, "qvlay"), head + ",\n    \"a\": 1\n}\n");

    Document copy;
    // Loads the written bytes into a second document, so the writer and the reader are checked
    // against each other.
    ASSERT_TRUE(copy.load(json, nullptr, {}));
    EXPECT_EQ(copy.data()->nextId, doc.data()->nextId);
}
