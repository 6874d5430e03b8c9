/*
 * Checks computeChanges, which compares two DocumentData snapshots and fills a ChangeSet, and
 * affectedStories, which turns such a set into the stories to recompose. The fixture builds base
 * at revision 1 and makes next a copy at revision 2 that shares its records. Tests then replace
 * records in next, mostly through edit(), so the comparison sees another pointer and a newer
 * stamp. Where a test changes base after SetUp, next does not follow, so it copies base again or
 * compares with a copy of its own.
 */
#include "model/snapshot/ChangeSet.h"

#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "model/story/StoryText.h"

#include <gtest/gtest.h>

#include <QMetaType>
#include <QVariant>

#include <functional>
#include <memory>

using namespace qv::model;
using qv::core::Id;

namespace {

// Results are expected in ascending id order and tests index into them, for instance kStory before
// kFootnote and kImageFrame before kImage. Renumbering these ids can therefore break checks that
// name no number.
constexpr Id kStory = 200;
constexpr Id kFootnote = 201;
constexpr Id kCellStory = 202;
constexpr Id kOtherCellStory = 203;
constexpr Id kPathStory = 204;
constexpr Id kFrame = 300;
constexpr Id kImageFrame = 301;
constexpr Id kImage = 302;
constexpr Id kTable = 400;
constexpr Id kStyle = 500;
constexpr Id kDerivedStyle = 501;
constexpr Id kCharStyle = 502;
constexpr Id kObjectStyle = 503;

// The text carries no character attributes, and the revision is left as a new Story has it. An
// owner of 0 means none.
std::shared_ptr<Story> makeStory(Id id, const QString& text, StoryKind kind = StoryKind::main, Id owner = 0)
{
    auto story = std::make_shared<Story>();
    story->id = id;
    story->kind = kind;
    story->owner = owner;
    story->insert(0, makeStoryText(text, nullptr));
    return story;
}

/// Takes a working copy of a record the way a draft does: copied, stamped, put in place.
template<typename T>
T& edit(RecordMap<T>& records, Id id, quint64 revision)
{
    // The record must exist. It is copied, never changed in place, because other snapshots may
    // hold the same pointer. The returned reference stays usable after the insert, since the map
    // points to this very copy.
    auto copy = std::make_shared<T>(*records.value(id));
    copy->revision = revision;
    records.insert(id, copy);
    return *copy;
}

/// A snapshot with a long main story holding a footnote and a table of two cells, a frame
/// threading the story, a graphic frame holding an image, and a few styles.
class ChangeSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base.revision = 1;
        // 5000 characters: five chunks of 1000.
        base.stories.insert(kStory, makeStory(kStory, QString(5000, u'x')));
        base.stories.insert(
            kFootnote, makeStory(kFootnote, QStringLiteral("note"), StoryKind::footnote, kStory));
        // Cell stories name the table as their owner, and the table below names the story it
        // stands in. affectedStories climbs these links to get from a cell to kStory.
        base.stories.insert(kCellStory, makeStory(kCellStory, QStringLiteral("a"), StoryKind::cell, kTable));
        base.stories.insert(
            kOtherCellStory, makeStory(kOtherCellStory, QStringLiteral("b"), StoryKind::cell, kTable));
        base.stories.insert(kPathStory, makeStory(kPathStory, QStringLiteral("path"), StoryKind::pathText));

        auto table = std::make_shared<Table>();
        table->id = kTable;
        table->story = kStory;
        base.tables.insert(kTable, table);

        auto frame = std::make_shared<PageObject>();
        frame->id = kFrame;
        frame->kind = ObjectKind::textFrame;
        frame->rect = QRectF(0, 0, 100, 100);
        // Only the frame points to the story here; the story's own frames list stays empty, so
        // filling it later counts as a change of frames.
        frame->story = kStory;
        frame->style = kObjectStyle;
        base.objects.insert(kFrame, frame);
        auto imageFrame = std::make_shared<PageObject>();
        imageFrame->id = kImageFrame;
        imageFrame->kind = ObjectKind::graphicFrame;
        imageFrame->rect = QRectF(0, 0, 50, 50);
        // Frame and image are linked both ways, by content here and by container on the image
        // below.
        imageFrame->content = kImage;
        base.objects.insert(kImageFrame, imageFrame);
        auto image = std::make_shared<PageObject>();
        image->id = kImage;
        image->kind = ObjectKind::graphicFrame;
        image->container = kImageFrame;
        base.objects.insert(kImage, image);

        ParagraphStyle style;
        style.id = kStyle;
        style.name = QStringLiteral("Body");
        ParagraphStyle derived;
        derived.id = kDerivedStyle;
        derived.name = QStringLiteral("Body Indent");
        // Gives the styles a parent and a child, so a test can change the parent and look for text
        // that uses only the child.
        derived.basedOn = kStyle;
        base.paragraphStyles = {style, derived};
        CharacterStyle charStyle;
        charStyle.id = kCharStyle;
        charStyle.name = QStringLiteral("Emphasis");
        base.characterStyles = {charStyle};
        ObjectStyle objectStyle;
        objectStyle.id = kObjectStyle;
        objectStyle.name = QStringLiteral("Frame");
        base.objectStyles = {objectStyle};

        // The copy comes last so that it includes all of base. It shares the records by pointer,
        // which is why the two snapshots differ in nothing but the revision until a test edits
        // one.
        next = base;
        next.revision = 2;
    }

    // Both helpers work on next and stamp the copy with revision 2, leaving base as the older side
    // of the comparison.
    Story& editStory(Id id) { return edit(next.stories, id, next.revision); }
    PageObject& editObject(Id id) { return edit(next.objects, id, next.revision); }

    DocumentData base;
    DocumentData next;
};

TEST_F(ChangeSetTest, SharedSnapshotsGiveAnEmptySet)
{
    EXPECT_TRUE(computeChanges(base, base).isEmpty());
    // A higher revision alone is no change. The set takes over the newer revision, while kind and
    // label keep their defaults.
    const ChangeSet change = computeChanges(base, next);
    EXPECT_TRUE(change.isEmpty());
    EXPECT_EQ(change.revision, 2u);
    EXPECT_EQ(change.kind, 0);
    EXPECT_TRUE(change.label.isEmpty());

    // A draft that copied a story and put the shared one back reports nothing either.
    next.stories.insert(kFootnote, base.stories.value(kFootnote));
    // The stories map was written to, but it holds the same pointer as before.
    EXPECT_TRUE(computeChanges(base, next).isEmpty());
}

TEST_F(ChangeSetTest, TypingIntoALongStoryReportsTheTouchedChunkOnly)
{
    // Position 2500 lies in the third chunk, which covers 2000 to 2999. The whole chunk is
    // reported instead of the single character: start 2000, 1000 characters out and 1001 in.
    editStory(kStory).insert(2500, makeStoryText(QStringLiteral("y"), nullptr));
    const ChangeSet change = computeChanges(base, next);
    ASSERT_EQ(change.stories.size(), 1);
    const StoryChange& story = change.stories.first();
    EXPECT_EQ(story.id, kStory);
    EXPECT_TRUE(story.textChanged);
    EXPECT_FALSE(story.framesChanged || story.added || story.removed);
    EXPECT_EQ(story.start, 2000);
    EXPECT_EQ(story.removedLength, 1000);
    EXPECT_EQ(story.insertedLength, 1001);
    EXPECT_TRUE(change.objects.isEmpty());
    EXPECT_EQ(change.changedStories(), QList<Id>{kStory});
}

TEST_F(ChangeSetTest, EndOfStoryAttributesReportTheLastParagraph)
{
    Story& story = editStory(kStory);
    // The separator lands at 5000 and "tail" at 5001 to 5004, so the last paragraph starts at 5001
    // and is 4 long.
    story.insert(5000, makeStoryText(QStringLiteral("\u2029tail"), nullptr));
    base.stories.insert(kStory, std::make_shared<Story>(story)); // the older version shares every chunk
    CharAttr bold;
    bold.style = kCharStyle;
    // Set after base received its copy, so this attribute is the one difference between the two
    // versions. No character changed, yet the last paragraph is reported as replaced, 4 out and 4
    // in.
    story.setEndCharAttr(makeCharAttr(bold));

    const ChangeSet change = computeChanges(base, next);
    ASSERT_EQ(change.stories.size(), 1);
    EXPECT_TRUE(change.stories[0].textChanged);
    EXPECT_EQ(change.stories[0].start, 5001);
    EXPECT_EQ(change.stories[0].removedLength, 4);
    EXPECT_EQ(change.stories[0].insertedLength, 4);
}

TEST_F(ChangeSetTest, ReStampedOwnerStoryReportsAnEmptySpan)
{
    editStory(kFootnote).insert(0, makeStoryText(QStringLiteral("a "), nullptr));
    editStory(kStory); // the footnote's owner is copied along, its text untouched

    const ChangeSet change = computeChanges(base, next);
    ASSERT_EQ(change.stories.size(), 2);
    // The values after the id are added, removed, framesChanged and textChanged, then start,
    // removedLength and insertedLength. A new stamp without any visible difference still sets
    // textChanged, with a span of zero length.
    EXPECT_EQ(change.stories[0], (StoryChange{kStory, false, false, false, true, 0, 0, 0}));
    EXPECT_EQ(change.stories[1].id, kFootnote);
    // Checks only the growth by the two characters of "a ", so it does not depend on how wide a
    // span is reported.
    EXPECT_EQ(change.stories[1].insertedLength - change.stories[1].removedLength, 2);
}

TEST_F(ChangeSetTest, FramesAddedAndRemovedStories)
{
    // Three kinds of change at once, with ids 200, 204 and 600, which is also the order of the
    // entries.
    editStory(kStory).frames = {kFrame};
    next.stories.remove(kPathStory);
    next.stories.insert(600, makeStory(600, QStringLiteral("new")));
    // A copy whose stamp changed along with its frames reports only the frames.
    const ChangeSet change = computeChanges(base, next);
    ASSERT_EQ(change.stories.size(), 3);
    EXPECT_EQ(change.stories[0], (StoryChange{kStory, false, false, true, false, 0, 0, 0}));
    // A removed story reports its old length, 4 for "path", without textChanged; the added one
    // below sets textChanged and reports its 3 new characters.
    EXPECT_EQ(change.stories[1], (StoryChange{kPathStory, false, true, false, false, 0, 4, 0}));
    EXPECT_EQ(change.stories[2], (StoryChange{600, true, false, false, true, 0, 0, 3}));
    // Removed stories are left out, while a story with only a change of frames is included.
    EXPECT_EQ(change.changedStories(), (QList<Id>{kStory, 600}));
}

TEST_F(ChangeSetTest, UnstampedCopyWithEqualContentIsNotReported)
{
    // Replaced record, same stamp, same text and frames: nothing the comparison can see.
    next.stories.insert(kStory, std::make_shared<Story>(*base.stories.value(kStory)));
    // The copy keeps the old stamp. Had it been made by editStory(), the new stamp would have
    // produced an entry with an empty span.
    EXPECT_TRUE(computeChanges(base, next).stories.isEmpty());
}

// One edit of an object and the flags it should set. All three false means that no entry is
// expected at all.
struct ObjectEditCase
{
    const char* name;
    std::function<void(PageObject&)> apply;
    bool geometry;
    bool appearance;
    bool content;
};

TEST_F(ChangeSetTest, ObjectEditsSetTheirOwnGroupOfFlags)
{
    // A change of kind sets geometry and content together. In the last case 100 + 1e-14 rounds to
    // the next double above 100, about 1.4e-14 higher, which the comparison must treat as equal
    // although the record is a stamped copy.
    const ObjectEditCase cases[] = {
        {"move", [](PageObject& o) { o.transform.translate(10, 0); }, true, false, false},
        {"resize", [](PageObject& o) { o.rect.setWidth(120); }, true, false, false},
        {"path", [](PageObject& o) { o.path.append(Subpath{}); }, true, false, false},
        {"regroup", [](PageObject& o) { o.group = 900; }, true, false, false},
        {"fill", [](PageObject& o) { o.props.fill = Paint{}; }, false, true, false},
        {"rename", [](PageObject& o) { o.name = QStringLiteral("Box"); }, false, true, false},
        {"hide", [](PageObject& o) { o.hidden = true; }, false, true, false},
        {"restack", [](PageObject& o) { o.z = 4; }, false, true, false},
        {"image offset", [](PageObject& o) { o.image.offset = QPointF(3, 4); }, false, false, true},
        {"image fitting", [](PageObject& o) { o.image.fitting.mode = FittingMode::proportional; }, false,
            false, true},
        {"relink", [](PageObject& o) { o.image.link.absolutePath = QStringLiteral("/a.png"); }, false,
            false, true},
        {"text on path", [](PageObject& o) { o.textPath.flip = true; }, false, false, true},
        {"kind", [](PageObject& o) { o.kind = ObjectKind::shape; }, true, false, true},
        {"fuzzy rect only", [](PageObject& o) { o.rect.setWidth(100 + 1e-14); }, false, false, false},
    };
    for (const ObjectEditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from base again, so edits do not add up and the flags belong to one
        // edit alone.
        DocumentData after = base;
        after.revision = 2;
        c.apply(edit(after.objects, kFrame, after.revision));
        const ChangeSet change = computeChanges(base, after);
        if (!c.geometry && !c.appearance && !c.content) {
            EXPECT_TRUE(change.objects.isEmpty());
            continue;
        }
        ASSERT_EQ(change.objects.size(), 1);
        // The order is id, added, removed, geometry, appearance, content.
        const ObjectChange expected{kFrame, false, false, c.geometry, c.appearance, c.content};
        EXPECT_EQ(change.objects[0], expected);
    }
}

TEST_F(ChangeSetTest, EditedImageMarksItsFrameAsContentOnly)
{
    editObject(kImage).image.scaleX = 2;
    editObject(kImageFrame); // re-stamped because it holds the image
    editObject(kFrame); // re-stamped but holds nothing: not reported

    // Three objects were stamped but two are reported. The image frame's own fields are unchanged;
    // it is listed with content because the image it holds changed, while the text frame has no
    // such content and is left out.
    const ChangeSet change = computeChanges(base, next);
    ASSERT_EQ(change.objects.size(), 2);
    EXPECT_EQ(change.objects[0], (ObjectChange{kImageFrame, false, false, false, false, true}));
    EXPECT_EQ(change.objects[1], (ObjectChange{kImage, false, false, false, false, true}));
}

TEST_F(ChangeSetTest, AddedAndRemovedObjectsAscending)
{
    auto added = std::make_shared<PageObject>();
    added->id = 700;
    next.objects.insert(700, added);
    // The image frame still names the image as its content, but its record is shared by both
    // snapshots, so it gets no entry.
    next.objects.remove(kImage);

    ChangeSet change = computeChanges(base, next);
    ASSERT_EQ(change.objects.size(), 2);
    // A removed object carries no group flags, while an added one sets all three.
    EXPECT_EQ(change.objects[0], (ObjectChange{kImage, false, true, false, false, false}));
    EXPECT_EQ(change.objects[1], (ObjectChange{700, true, false, true, true, true}));

    // Enough new objects to regrow the hash, so the two no longer share a bucket layout.
    constexpr int kGrowth = 500;
    // The same record, whose own id is 700, is stored under the keys 701 to 1200. The entries must
    // therefore take their ids from the map keys, as the last check shows with 700 + 500 = 1200.
    for (int i = 1; i <= kGrowth; ++i)
        next.objects.insert(700 + i, added);
    editObject(kFrame).z = 1;
    change = computeChanges(base, next);
    // The 500 new objects plus object 700, the removed image and the edited frame make 503.
    ASSERT_EQ(change.objects.size(), kGrowth + 3);
    EXPECT_EQ(change.objects[0], (ObjectChange{kFrame, false, false, false, true, false}));
    EXPECT_EQ(change.objects[1], (ObjectChange{kImage, false, true, false, false, false}));
    EXPECT_EQ(change.objects.last().id, Id(700 + kGrowth));
}

TEST_F(ChangeSetTest, StyleEditsAndStyleOrder)
{
    // Swapping two styles: same records, different order.
    next.paragraphStyles = {base.paragraphStyles[1], base.paragraphStyles[0]};
    ChangeSet change = computeChanges(base, next);
    EXPECT_TRUE(change.paragraphStyles.isEmpty());
    EXPECT_TRUE(change.styleOrder);

    // Renaming one, adding one and removing one: ids listed, order untouched.
    next = base;
    next.paragraphStyles[1].name = QStringLiteral("Indented");
    ParagraphStyle added;
    added.id = 510;
    next.paragraphStyles.prepend(added);
    next.characterStyles.clear();
    change = computeChanges(base, next);
    // Changed and added styles share one ascending list, 501 before 510, although the new style
    // stands first in the document. The removed character style is listed in the same way below.
    EXPECT_EQ(change.paragraphStyles, (QList<Id>{kDerivedStyle, 510}));
    EXPECT_EQ(change.characterStyles, QList<Id>{kCharStyle});
    EXPECT_TRUE(change.objectStyles.isEmpty());
    // Styles present on both sides still follow each other as before; the one put in front does
    // not count as a reordering.
    EXPECT_FALSE(change.styleOrder);

    next = base;
    next.objectStyles[0].props.strokeWeight = 2.0;
    change = computeChanges(base, next);
    EXPECT_EQ(change.objectStyles, QList<Id>{kObjectStyle});

    // A damaged list that holds the changed style twice still reports it once.
    next.objectStyles.append(next.objectStyles[0]);
    EXPECT_EQ(computeChanges(base, next).objectStyles, QList<Id>{kObjectStyle});
}

TEST_F(ChangeSetTest, DocumentWideListsSetTheirFlag)
{
    struct Case
    {
        const char* name;
        std::function<void(DocumentData&)> apply;
        // A pointer to the ChangeSet member the edit should set, so the loop can both test that
        // flag and clear it.
        bool ChangeSet::*flag;
    };
    const Case cases[] = {
        {"settings", [](DocumentData& d) { d.settings.title = QStringLiteral("T"); }, &ChangeSet::settings},
        {"page added", [](DocumentData& d) { d.pages.append(Page{}); }, &ChangeSet::pages},
        {"page section", [](DocumentData& d) { d.pages[0].section = Section{}; }, &ChangeSet::pages},
        {"page size", [](DocumentData& d) { d.pages[0].size = QSizeF(100, 100); }, &ChangeSet::pages},
        {"master page", [](DocumentData& d) { d.masters[0].pages[0].columns.count = 2; },
            &ChangeSet::masters},
        {"layer", [](DocumentData& d) { d.layers[0].locked = true; }, &ChangeSet::layers},
        {"guide", [](DocumentData& d) { d.guides[0].position = 10; }, &ChangeSet::guides},
        {"swatch", [](DocumentData& d) { d.swatches[0].gradient.stops.append(GradientStop{}); },
            &ChangeSet::swatches},
        {"embedded added", [](DocumentData& d) { d.embedded.insert(9, EmbeddedFile{}); },
            &ChangeSet::embeddedFiles},
        {"embedded bytes", [](DocumentData& d) { d.embedded[1].data = "other"; }, &ChangeSet::embeddedFiles},
    };
    // The edits index element 0 of these lists, so each needs an entry in base first. next was
    // copied before this and lacks them, which is why the loop copies base instead.
    base.pages = {Page{}};
    base.masters = {Master{}};
    base.masters[0].pages = {Page{}};
    base.layers = {Layer{}};
    base.guides = {Guide{}};
    base.swatches = {Swatch{}};
    base.embedded.insert(1, EmbeddedFile{QStringLiteral("a.png"), QByteArray("bytes")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The copy keeps base's revision, so these changes have to be found by comparing the lists
        // themselves and not by a newer revision.
        DocumentData after = base;
        c.apply(after);
        ChangeSet change = computeChanges(base, after);
        EXPECT_TRUE(change.*c.flag);
        // With the expected flag cleared, isEmpty() fails if the edit set anything else as well.
        change.*c.flag = false;
        EXPECT_TRUE(change.isEmpty()); // no other field reports anything
    }

    // Equal lists in separate storage are no change.
    DocumentData copy = base;
    copy.pages = QList<Page>(base.pages.cbegin(), base.pages.cend());
    copy.swatches = QList<Swatch>(base.swatches.cbegin(), base.swatches.cend());
    EXPECT_TRUE(computeChanges(base, copy).isEmpty());
}

TEST_F(ChangeSetTest, EmbeddedFilesCompareByNameAndBytesUnlessShared)
{
    const QByteArray bytes("image data");
    base.embedded.insert(1, EmbeddedFile{QStringLiteral("a.png"), bytes});

    // While the data shares storage, the file counts as unchanged and its name is not looked at.
    // Name and bytes are compared only once the storage differs, so the same rename is reported
    // for renamedCopy below.
    DocumentData renamedShared = base;
    renamedShared.embedded[1].name = QStringLiteral("b.png"); // data still shares storage
    EXPECT_FALSE(computeChanges(base, renamedShared).embeddedFiles);

    DocumentData sameBytes = base;
    sameBytes.embedded[1].data = QByteArray("image data"); // separate storage, equal bytes
    EXPECT_FALSE(computeChanges(base, sameBytes).embeddedFiles);

    DocumentData renamedCopy = sameBytes;
    renamedCopy.embedded[1].name = QStringLiteral("b.png");
    const ChangeSet change = computeChanges(base, renamedCopy);
    EXPECT_TRUE(change.embeddedFiles);
    EXPECT_FALSE(change.isEmpty());
}

TEST_F(ChangeSetTest, TablesAreReportedByRecordIdentity)
{
    // Tables are compared by pointer alone. An equal copy is reported here, whereas an equal copy
    // of a story with the old stamp is not.
    auto same = std::make_shared<Table>(*base.tables.value(kTable));
    next.tables.insert(kTable, same); // equal content, but replaced
    auto added = std::make_shared<Table>();
    added->id = 401;
    next.tables.insert(401, added);
    EXPECT_EQ(computeChanges(base, next).tables, (QList<Id>{kTable, 401}));

    next = base;
    next.tables.remove(kTable);
    // A removed table is listed by its id just like a replaced or added one, so the list alone
    // does not tell them apart.
    EXPECT_EQ(computeChanges(base, next).tables, QList<Id>{kTable});
}

TEST_F(ChangeSetTest, AffectedStoriesClimbToRootStories)
{
    // Both cell stories use the derived style: a change of its parent recomposes the
    // story that holds the table, once.
    const ParaAttrPtr derived = makeParaAttr(kDerivedStyle, ParaProps{});
    // Stamped with 1, the revision base already has. These edits go into base, so next is copied
    // again afterwards to see them.
    edit(base.stories, kCellStory, 1).setParaAttr(0, derived);
    edit(base.stories, kOtherCellStory, 1).setParaAttr(0, derived);
    next = base;
    ChangeSet change;
    change.paragraphStyles = {kStyle};
    // The path runs from kStyle to the derived style, to the two cells, to their table and on to
    // kStory. Both cells end at the same story, which must appear once.
    EXPECT_EQ(change.affectedStories(next), QList<Id>{kStory});

    // Stories and objects: removals contribute nothing, the rest climb to their roots.
    change = ChangeSet{};
    // The footnote leads to its owner kStory. Ids 998 and 999 are marked removed and exist in
    // neither snapshot, so they must be skipped without needing a record.
    change.stories = {
        {kFootnote, false, false, false, true, 0, 1, 1}, {999, false, true, false, false, 0, 3, 0}};
    // The fixture gives neither the image nor its frame a story, so the expected kStory comes from
    // the footnote above.
    change.objects = {{kImage, false, false, true, false, false}, {998, false, true, false, false, false}};
    EXPECT_EQ(change.affectedStories(next), QList<Id>{kStory});

    // An object style reaches the stories of the frames that use it.
    change = ChangeSet{};
    change.objectStyles = {kObjectStyle};
    // kFrame uses this object style and shows kStory, which links the style to the text.
    EXPECT_EQ(change.affectedStories(next), QList<Id>{kStory});

    // Page, layer and order changes alone recompose nothing.
    change = ChangeSet{};
    change.pages = change.layers = change.styleOrder = change.embeddedFiles = true;
    EXPECT_TRUE(change.affectedStories(next).isEmpty());
}

TEST_F(ChangeSetTest, SettingsSwatchesAndResetRecomposeEveryMainAndPathStory)
{
    // Footnote and cell stories are not listed themselves, because they hang below kStory and are
    // covered by it.
    const QList<Id> all{kStory, kPathStory};
    ChangeSet change;
    change.settings = true;
    EXPECT_EQ(change.affectedStories(next), all);
    change = ChangeSet{};
    change.swatches = true;
    EXPECT_EQ(change.affectedStories(next), all);
    change = ChangeSet{};
    // No flag and no list is set here: the kind reset alone must select all root stories, even
    // though isEmpty() does not look at the kind.
    change.kind = ChangeSet::reset;
    EXPECT_EQ(change.affectedStories(next), all);
}

TEST(ChangeSetValue, DefaultIsEmptyAndMetaTypesAreRegistered)
{
    const ChangeSet empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.kind, 0);
    EXPECT_EQ(empty.revision, 0u);

    ChangeSet labelled;
    labelled.kind = ChangeSet::undo;
    labelled.label = QStringLiteral("Move");
    labelled.revision = 9;
    EXPECT_TRUE(labelled.isEmpty()); // kind, label and revision do not count
    labelled.styleOrder = true;
    EXPECT_FALSE(labelled.isEmpty());

    // Must run before the lookup below, since fromName() can find a type by its name only after it
    // has been registered.
    registerChangeSetMetaTypes();
    EXPECT_TRUE(QMetaType::fromName("qv::model::ChangeSet").isValid());
    const QList<StoryChange> stories{{5, true, false, false, true, 0, 0, 3}};
    // The two variants hold separately built lists, so equality must come from comparing the
    // entries. The empty list at the end shows that the comparison can also tell lists apart.
    const QVariant a = QVariant::fromValue(stories);
    const QVariant b = QVariant::fromValue(QList<StoryChange>{{5, true, false, false, true, 0, 0, 3}});
    EXPECT_EQ(a, b); // the list meta type compares entries by value
    EXPECT_NE(a, QVariant::fromValue(QList<StoryChange>{}));
}

} // namespace
