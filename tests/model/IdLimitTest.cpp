// Ids near the end of what a file stores exactly: the counter stops short of kMaxExactId, edits
// that would need more ids are refused whole, and a save never carries an id that reads back as
// another.

#include "model/document/Document.h"

#include "model/format/DocumentEnvelope.h"
#include "model/format/DocumentRepair.h"
#include "model/format/JsonEncoding.h"
#include "model/geometry/ObjectFactory.h"
#include "model/LoadReport.h"
#include "model/snapshot/NewDocument.h"
#include "model/snapshot/RecordIds.h"
#include "model/story/Story.h"
#include "ModelFixtures.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <memory>

using namespace qv::model;
using qv::core::Id;
using qv::core::kMaxExactId;
using qv::core::kNoId;

namespace {

const QString kOutOfIds = QStringLiteral("The document has run out of ids.");

/// A shape of 10 by 10 points.
PageObject shape()
{
    return makeRectObject(ObjectKind::shape, QRectF(0, 0, 10, 10));
}

/// The ids of every page object, ascending.
QList<Id> objectIds(const Document& doc)
{
    return doc.data()->objectIds();
}

/// A document with a shape, a group of two shapes and a text frame whose story anchors a
/// 2 by 2 table; its counter then leaves `left` ids below kMaxExactId.
struct NearlyFull
{
    // Builds the content while the counter is still low and cuts the free ids last. With the
    // counter raised first, the fixture's own inserts would run out of ids.
    explicit NearlyFull(Id left)
    {
        const Id page = doc->data()->pages.constFirst().id;
        single = doc->addObject(shape(), page, true);
        group = doc->groupObjects({ doc->addObject(shape(), page, true), doc->addObject(shape(), page, true) });
        frame = doc->addObject(makeRectObject(ObjectKind::textFrame, QRectF(0, 20, 100, 100)), page, true);
        table = doc->insertNewTable(doc->data()->object(frame)->story, 0, 2, 2, 100);
        DocumentData snapshot = *doc->data();
        // nextId is the id handed out next, and kMaxExactId itself is not handed out. With left =
        // 1 the counter stands at kMaxExactId - 1, which is the last id; with left = 0 it already
        // stands at the bound.
        snapshot.nextId = kMaxExactId - left;
        doc->reset(snapshot);
    }

    std::unique_ptr<Document> doc = makePagedDocument(1);
    Id single = kNoId;
    Id group = kNoId;
    Id frame = kNoId;
    Id table = kNoId;
};

} // namespace

TEST(IdLimit, EditsNeedingMoreIdsThanLeftAreRefusedWhole)
{
    struct Case
    {
        const char* what;
        Id left; ///< ids the counter still has
        std::function<bool(NearlyFull&)> run; ///< true when the operation reports success
    };
    // Each case leaves one id fewer than its edit takes, so the edit fails on its last record. Two
    // pages take 2 ids, a master and its page 2, a frame and its story 2; copying the group takes
    // 3, for the group and its two shapes; one row of the two-column table takes 2, a story for
    // each cell.
    const Case cases[] = {
        { "new layer", 0, [](NearlyFull& f) { return f.doc->addLayer({}, -1) != kNoId; } },
        { "new swatch", 0,
            [](NearlyFull& f) {
                Swatch swatch;
                swatch.name = QStringLiteral("Teal");
                return f.doc->addSwatch(swatch) != kNoId;
            } },
        { "new paragraph style", 0,
            [](NearlyFull& f) {
                ParagraphStyle style;
                style.name = QStringLiteral("Body");
                return f.doc->addParagraphStyle(style) != kNoId;
            } },
        { "insert pages", 1, [](NearlyFull& f) { return !f.doc->insertPages(0, 2, kNoId).isEmpty(); } },
        { "new master with its page", 1,
            [](NearlyFull& f) { return f.doc->createMaster(QStringLiteral("B"), {}, kNoId) != kNoId; } },
        { "new text frame with its story", 1,
            [](NearlyFull& f) {
                const Id page = f.doc->data()->pages.constFirst().id;
                return f.doc->addObject(makeRectObject(ObjectKind::textFrame, QRectF(0, 0, 50, 50)), page, true)
                    != kNoId;
            } },
        { "duplicate a group", 2,
            [](NearlyFull& f) { return !f.doc->duplicateObjects({ f.group }, QPointF(5, 5)).isEmpty(); } },
        { "insert table rows with their cell stories", 1,
            [](NearlyFull& f) { return f.doc->insertRows(f.table, 0, 1); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NearlyFull fixture(c.left);
        // Held for the whole case, so a new snapshot cannot land at the address of the old one.
        // Equal pointers below then show that the document still publishes the very same snapshot,
        // not merely an equal one.
        const std::shared_ptr<const DocumentData> before = fixture.doc->data();
        const QStringList undo = fixture.doc->undoLabels();

        EXPECT_FALSE(c.run(fixture));
        EXPECT_EQ(fixture.doc->lastError(), kOutOfIds);
        EXPECT_EQ(fixture.doc->data(), before) << "nothing of the edit is kept";
        EXPECT_EQ(fixture.doc->undoLabels(), undo);
        // The published snapshot keeps its old counter while the private one has moved on, because
        // ids taken by a refused edit are not given back. After the page insert, data() still has
        // kMaxExactId - 1 and privateData() has kMaxExactId.
        EXPECT_EQ(fixture.doc->privateData()->nextId, kMaxExactId) << "the counter stops at the bound";
    }
}

TEST(IdLimit, TheLastIdIsHandedOutAndSurvivesAReload)
{
    NearlyFull fixture(1);
    const Id last = fixture.doc->addLayer(QStringLiteral("Last"), -1);
    // The counter stood at kMaxExactId - 1; handing that out moves it to the bound, and the next
    // layer is refused.
    EXPECT_EQ(last, kMaxExactId - 1);
    EXPECT_EQ(fixture.doc->addLayer(QStringLiteral("One more"), -1), kNoId);
    EXPECT_EQ(fixture.doc->lastError(), kOutOfIds);

    Document reloaded;
    LoadReport report;
    ASSERT_TRUE(reloaded.load(fixture.doc->toJson({}).bytes, &report, {})) << report.message.toStdString();
    EXPECT_TRUE(report.warnings.isEmpty()) << report.warnings.join(u'\n').toStdString();
    ASSERT_NE(reloaded.data()->layer(last), nullptr);
    EXPECT_EQ(reloaded.data()->layer(last)->name, QStringLiteral("Last"));
    // The spent counter is stored and read back as it is, so a reload wins no ids.
    EXPECT_EQ(reloaded.data()->nextId, kMaxExactId);
    EXPECT_EQ(reloaded.addLayer({}, -1), kNoId);
}

// A record at the bound is a valid record: it keeps its id, new ids stay below it, and a save
// keeps them all apart.
TEST(IdLimit, NewObjectsNextToAnIdAtTheBoundSurviveASave)
{
    DocumentData file { NewDocumentOptions {} };
    PageObject high = shape();
    high.id = kMaxExactId;
    high.page = file.pages.constFirst().id;
    high.layer = file.layers.constFirst().id;
    file.objects.insert(high.id, std::make_shared<const PageObject>(high));

    Document doc;
    LoadReport report;
    ASSERT_TRUE(doc.load(writeDocument(file, {}).bytes, &report, {})) << report.message.toStdString();
    EXPECT_TRUE(report.warnings.isEmpty()) << report.warnings.join(u'\n').toStdString();
    EXPECT_EQ(objectIds(doc), QList<Id> { kMaxExactId });

    const Id page = doc.data()->pages.constFirst().id;
    // The counter must not follow the record at the bound: one taken from the highest id would be
    // spent at once and leave no room for these three.
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(doc.addObject(shape(), page, true), kMaxExactId);
    // The comparison above does not show that the adds succeeded; the count does, with one loaded
    // object and three new ones.
    ASSERT_EQ(objectIds(doc).size(), 4);

    Document reloaded;
    ASSERT_TRUE(reloaded.load(doc.toJson({}).bytes, nullptr, {}));
    EXPECT_EQ(objectIds(reloaded), objectIds(doc));
}

TEST(IdLimit, EveryRecordKindCountsForTheNextId)
{
    static constexpr Id kHigh = 5000; // above every id a new document uses
    using Damage = std::function<void(DocumentData&)>;
    const auto object = [](DocumentData& d) {
        PageObject record = shape();
        record.id = kHigh;
        record.page = d.pages.constFirst().id;
        record.layer = d.layers.constFirst().id;
        d.objects.insert(kHigh, std::make_shared<const PageObject>(record));
    };
    const auto story = [](DocumentData& d) {
        auto record = std::make_shared<Story>();
        record->id = kHigh;
        d.stories.insert(kHigh, record);
    };
    const auto table = [](DocumentData& d) {
        Table record;
        record.id = kHigh;
        d.tables.insert(kHigh, std::make_shared<const Table>(record));
    };
    const auto withId = [](auto record) {
        record.id = kHigh;
        return record;
    };
    // The rows cover nested records too: a master page lies inside a master, a table of contents
    // inside the settings, and the embedded file gets its id through the map key alone. A new kind
    // of record needs a row here, or a counter that ignores it goes unnoticed.
    const struct
    {
        const char* kind;
        Damage damage;
    } cases[] = {
        { "object", object },
        { "story", story },
        { "table", table },
        { "page", [&](DocumentData& d) { d.pages.append(withId(d.pages.constFirst())); } },
        { "master", [&](DocumentData& d) { d.masters.append(withId(Master {})); } },
        { "master page", [&](DocumentData& d) { d.masters.first().pages.append(withId(Page {})); } },
        { "layer", [&](DocumentData& d) { d.layers.append(withId(Layer {})); } },
        { "guide", [&](DocumentData& d) { d.guides.append(withId(Guide {})); } },
        { "swatch", [&](DocumentData& d) { d.swatches.append(withId(Swatch {})); } },
        { "paragraph style", [&](DocumentData& d) { d.paragraphStyles.append(withId(ParagraphStyle {})); } },
        { "character style", [&](DocumentData& d) { d.characterStyles.append(withId(CharacterStyle {})); } },
        { "object style", [&](DocumentData& d) { d.objectStyles.append(withId(ObjectStyle {})); } },
        { "table of contents", [&](DocumentData& d) { d.settings.tocs.append(withId(TocSpec {})); } },
        { "embedded file", [](DocumentData& d) { d.embedded.insert(kHigh, EmbeddedFile {}); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        DocumentData data { NewDocumentOptions {} };
        c.damage(data);
        EXPECT_EQ(maxUsedId(data), kHigh);

        Document doc;
        doc.reset(data);
        // data still has the counter of a new document; reset() raises it to one past the highest
        // id, here 5001.
        EXPECT_EQ(doc.data()->nextId, kHigh + 1);

        // The repair may hand out ids of its own for what it mends, but only above the record.
        QStringList warnings;
        JsonReadContext context(&warnings);
        repairDocument(data);
        EXPECT_GT(data.nextId, kHigh);
    }

    DocumentData past { NewDocumentOptions {} };
    const Id largest = maxUsedId(past);
    // Counting this id would push the next one beyond what the counter may reach, and a document
    // with plenty of room could no longer add anything.
    past.embedded.insert(kMaxExactId + 2, EmbeddedFile {});
    EXPECT_EQ(maxUsedId(past), largest) << "an id the counter can never reach does not count";
}

TEST(IdLimit, ASaveRefusesIdsAFileCannotHold)
{
    DocumentData data { NewDocumentOptions {} };
    data.nextId = kMaxExactId + 7;
    // Reads the raw JSON instead of loading it, so the number seen is the one written, with no
    // repair in between.
    const QJsonObject body = QJsonDocument::fromJson(writeDocument(data, {}).bytes).object();
    EXPECT_EQ(body.value(QStringLiteral("nextId")).toDouble(), double(kMaxExactId))
        << "a spent counter is written as the bound";

    PageObject past = shape();
    past.id = kMaxExactId + 2; // a double makes it 2^53, which reads back as nothing or another id
    past.page = data.pages.constFirst().id;
    past.layer = data.layers.constFirst().id;
    data.objects.insert(past.id, std::make_shared<const PageObject>(past));
    const QString message
        = QStringLiteral("The document holds id %1, which a file cannot store exactly.").arg(past.id);
    const DocumentBytes written = writeDocument(data, {});
    EXPECT_FALSE(written.ok);
    // A refused save gives no bytes at all, so there is no partial output that a caller could
    // store.
    EXPECT_TRUE(written.bytes.isEmpty());
    EXPECT_EQ(written.error, message);

    Document doc;
    // reset() takes the data with the large id as it is; the refusal comes when it is written.
    // toJson() passes on the error of writeDocument and also leaves it in lastError().
    doc.reset(data);
    const DocumentBytes json = doc.toJson({});
    EXPECT_FALSE(json.ok);
    EXPECT_EQ(json.error, message);
    EXPECT_EQ(doc.lastError(), message);
}

// A file may hold ids a double cannot tell apart from their neighbours (hand-made, or from
// another program): their records are read and given fresh ids, and every reference follows.
TEST(IdLimit, RecordsWithIdsPastTheBoundInAFileKeepTheirContentUnderFreshIds)
{
    // writeDocument refuses ids past the bound, so the data is written with these small ones and
    // the large ones are put into the bytes afterwards. The digits must not occur elsewhere in the
    // output, or the replacement would change other values too.
    constexpr Id kFrame = 777001;
    constexpr Id kStory = 777002;
    constexpr Id kLayer = 777003;
    DocumentData data { NewDocumentOptions {} };
    Layer layer = data.layers.constFirst();
    layer.id = kLayer;
    layer.name = QStringLiteral("High");
    data.layers.append(layer);
    auto story = std::make_shared<Story>();
    story->id = kStory;
    story->insert(0, makeStoryText(QStringLiteral("Kept text"), nullptr));
    // The link runs both ways, frame to story and story to frame, so a fresh id has to reach both
    // ends.
    story->frames = { kFrame };
    data.stories.insert(kStory, story);
    PageObject frame = makeRectObject(ObjectKind::textFrame, QRectF(0, 0, 100, 50));
    frame.id = kFrame;
    frame.page = data.pages.constFirst().id;
    frame.layer = kLayer;
    frame.story = kStory;
    data.objects.insert(kFrame, std::make_shared<const PageObject>(frame));

    // 2^53, 2^60 and the largest double below 2^64.
    QByteArray bytes = writeDocument(data, {}).bytes;
    // replace() changes every occurrence, so a record's id and the references to it move together.
    bytes.replace("777001", "9007199254740992");
    bytes.replace("777002", "1152921504606846976");
    bytes.replace("777003", "18446744073709549568");

    Document doc;
    LoadReport report;
    ASSERT_TRUE(doc.load(bytes, &report, {})) << report.message.toStdString();
    // One warning for each renumbered record; references that follow along add none.
    EXPECT_EQ(report.warnings.size(), 3) << report.warnings.join(u'\n').toStdString();
    for (const QString& warning : std::as_const(report.warnings))
        EXPECT_TRUE(warning.contains(QLatin1String("was out of range; the record now has id")))
            << warning.toStdString();
    const std::shared_ptr<const DocumentData> read = doc.data();
    forEachRecordId(*read, [](Id id) { EXPECT_LE(id, kMaxExactId); });
    ASSERT_EQ(read->objectIds().size(), 1);
    const PageObject* readFrame = read->object(read->objectIds().constFirst());
    const Story* readStory = read->story(readFrame->story);
    ASSERT_NE(readStory, nullptr);
    EXPECT_EQ(readStory->plainText(), QStringLiteral("Kept text"));
    EXPECT_EQ(readStory->frames, QList<Id> { readFrame->id });
    ASSERT_NE(read->layer(readFrame->layer), nullptr);
    EXPECT_EQ(read->layer(readFrame->layer)->name, QStringLiteral("High"));

    const DocumentBytes saved = doc.toJson({});
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    Document reopened;
    // The same report is used again and held three warnings; it can be empty now because load()
    // starts it afresh and nothing was left to mend.
    ASSERT_TRUE(reopened.load(saved.bytes, &report, {}));
    EXPECT_TRUE(report.warnings.isEmpty()) << report.warnings.join(u'\n').toStdString();
    // The second save has the same bytes, so the fresh ids are settled and a reload does not
    // change them again.
    EXPECT_EQ(reopened.toJson({}).bytes, saved.bytes);
}
