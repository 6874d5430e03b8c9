/*
 * Checks remapIds, which passes the swatch and style references of a record through the functions
 * of an IdRemap and returns whether one of them changed. Two sorts of functions drive it: those
 * that return another id, so that the rewritten fields can be compared, and the recorder of
 * UsedIds, which notes the ids it is given and changes nothing. The tests go from property sets
 * and styles over objects, swatches, tables and settings to stories, where several runs may share
 * one record and a rewrite has to keep that sharing. Many expected ids are the old one plus 1000.
 */
#include "model/DocumentSettings.h"
#include "model/snapshot/IdRemap.h"
#include "model/PageObject.h"
#include "model/story/Story.h"
#include "model/Styles.h"
#include "model/Swatch.h"
#include "model/Table.h"
#include "model/story/TextAttributes.h"

#include <gtest/gtest.h>

#include <QHash>

using namespace qv::model;
using qv::core::Id;

namespace {

/// A remap function that maps through a table and keeps every other id.
std::function<Id(Id)> mapping(const QHash<Id, Id>& table)
{
    // The table is captured by copy, so it may be a temporary of the call. An id without an entry
    // comes back as it went in: with {{3, 9}}, 3 gives 9 and 4 gives 4.
    return [table](Id id) { return table.value(id, id); };
}

/// A remap function that moves every id, to show which references are passed at all.
Id shifted(Id id)
{
    // Even 0 moves, to 1000, so a field that was unset and still got passed shows up.
    return id + 1000;
}

IdRemap shiftEverything()
{
    return IdRemap{shifted, shifted, shifted, shifted};
}

TEST(IdRemap, PropertySetsRewriteOnlySetReferencesOfTheMappedKind)
{
    CharProps chars;
    chars.fillSwatch = 10;
    chars.underlineSwatch = 11;
    CharProps expectedChars = chars;
    expectedChars.fillSwatch = 1010;
    expectedChars.underlineSwatch = 1011;
    EXPECT_TRUE(remapIds(chars, shiftEverything()));
    EXPECT_EQ(chars, expectedChars); // unset stroke and strikethrough swatches stay unset

    ParaProps para;
    para.dropCapCharStyle = 20;
    para.firstLineCharStyle = 21;
    ParaRule rule;
    rule.swatch = 22;
    para.ruleBelow = rule;
    IdRemap swatchOnly;
    swatchOnly.swatch = shifted;
    EXPECT_TRUE(remapIds(para, swatchOnly));
    EXPECT_EQ(para.ruleBelow->swatch, 1022u);
    EXPECT_EQ(para.dropCapCharStyle, 20u); // styles left alone with only `swatch` set
    EXPECT_FALSE(para.ruleAbove.has_value());
    // This pass works on the result of the one before, so the rule's swatch moves once more, from
    // 1022 to 2022, while the styles move for the first time.
    EXPECT_TRUE(remapIds(para, shiftEverything()));
    EXPECT_EQ(para.dropCapCharStyle, 1020u);
    EXPECT_EQ(para.firstLineCharStyle, 1021u);
    EXPECT_FALSE(para.listCharStyle.has_value());

    ObjectProps object;
    Paint fill;
    fill.swatch = 30;
    object.fill = fill;
    object.gapColor = fill;
    DropShadow shadow;
    shadow.swatch = 31;
    object.shadow = shadow;
    object.paragraphStyle = 32;
    EXPECT_TRUE(remapIds(object, shiftEverything()));
    EXPECT_EQ(object.fill->swatch, 1030u);
    EXPECT_EQ(object.gapColor->swatch, 1030u);
    EXPECT_EQ(object.shadow->swatch, 1031u);
    EXPECT_EQ(object.paragraphStyle, 1032u);
    EXPECT_FALSE(object.stroke.has_value());

    // A function that changes nothing reports nothing.
    const IdRemap identity{mapping({}), mapping({}), mapping({}), mapping({})};
    EXPECT_FALSE(remapIds(object, identity));
    EXPECT_FALSE(remapIds(object, IdRemap())); // empty functions leave every kind alone
}

TEST(IdRemap, StylesRewriteTheirLinksButNeverTheirOwnId)
{
    ParagraphStyle para;
    para.id = 5; // a built-in record keeps its id whatever the functions do
    para.basedOn = 0;
    para.nextStyle = 0;
    para.chars.fillSwatch = 3;
    para.para.listCharStyle = 40;
    EXPECT_TRUE(remapIds(para, shiftEverything()));
    EXPECT_EQ(para.id, 5u);
    EXPECT_EQ(para.basedOn, 1000u); // based-on is passed even when 0
    EXPECT_EQ(para.nextStyle, 0u); // a next style of 0 is not
    EXPECT_EQ(para.chars.fillSwatch, 1003u);
    EXPECT_EQ(para.para.listCharStyle, 1040u);

    CharacterStyle chars;
    chars.id = 120;
    chars.basedOn = 121;
    chars.props.strokeSwatch = 122;
    EXPECT_TRUE(remapIds(chars, shiftEverything()));
    EXPECT_EQ(chars.id, 120u);
    EXPECT_EQ(chars.basedOn, 1121u);
    EXPECT_EQ(chars.props.strokeSwatch, 1122u);

    ObjectStyle object;
    object.id = 7;
    object.basedOn = 6;
    object.props.paragraphStyle = 5;
    // props.paragraphStyle is a reference of another kind inside the object style, so it stays 5
    // with just the objectStyle function set.
    IdRemap objectOnly;
    objectOnly.objectStyle = shifted;
    EXPECT_TRUE(remapIds(object, objectOnly));
    EXPECT_EQ(object.id, 7u);
    EXPECT_EQ(object.basedOn, 1006u);
    EXPECT_EQ(object.props.paragraphStyle, 5u);
}

TEST(IdRemap, BuiltInReferencesSurviveAMappingThatKeepsThem)
{
    // The shape of a cross-document mapping: known ids move, ids below 100 are the same
    // record in every document, anything else falls back.
    auto crossDocument = [](const QHash<Id, Id>& table, Id fallback) {
        // Zero is handled first, as a missing reference must not turn into the fallback. The table
        // comes before the test for built-in ids, so an entry wins over it. With table {{200,
        // 300}} and fallback 3, 0 stays 0, 200 becomes 300, 1 stays 1 and 250 becomes 3.
        return [table, fallback](Id id) -> Id {
            if (id == 0)
                return 0;
            if (table.contains(id))
                return table.value(id);
            return id < qv::core::kFirstFreeId ? id : fallback;
        };
    };
    IdRemap remap;
    remap.swatch = crossDocument({{200, 300}}, 3);
    remap.paragraphStyle = crossDocument({{210, 310}}, 0);
    remap.characterStyle = crossDocument({}, 0);
    remap.objectStyle = crossDocument({}, 0);

    PageObject frame;
    frame.id = 400;
    frame.style = 7;
    Paint fill;
    fill.swatch = 1;
    frame.props.fill = fill;
    Paint stroke;
    stroke.swatch = 200;
    frame.props.stroke = stroke;
    frame.props.paragraphStyle = 5;
    // The result is true because of the stroke alone, 200 to 300; the other references map to
    // themselves.
    EXPECT_TRUE(remapIds(frame, remap));
    EXPECT_EQ(frame.style, 7u);
    EXPECT_EQ(frame.props.fill->swatch, 1u);
    EXPECT_EQ(frame.props.stroke->swatch, 300u);
    EXPECT_EQ(frame.props.paragraphStyle, 5u);

    for (Id builtIn = 1; builtIn <= 4; ++builtIn) {
        SCOPED_TRACE(::testing::Message() << "built-in swatch " << builtIn);
        Swatch tint;
        // The tint's own id is not a reference. Were it passed, 500 would fall back to 3 and the
        // call would return true.
        tint.id = 500;
        tint.kind = SwatchKind::tint;
        tint.base = builtIn;
        EXPECT_FALSE(remapIds(tint, remap));
        EXPECT_EQ(tint.base, builtIn);
    }
}

TEST(IdRemap, PageObjectsRewriteStyleAndOverridesOnly)
{
    PageObject object;
    // Distinct numbers in the fields that are not swatch or style references, so comparing the
    // whole object shows if one of them is touched.
    object.id = 100;
    object.page = 101;
    object.layer = 102;
    object.group = 103;
    object.content = 104;
    object.story = 105;
    object.style = 0;
    const PageObject before = object;
    EXPECT_TRUE(remapIds(object, shiftEverything()));
    EXPECT_EQ(object.style, 1000u); // the object style is passed even when 0
    PageObject expected = before;
    expected.style = 1000;
    EXPECT_TRUE(object == expected);
}

TEST(IdRemap, SwatchReferences)
{
    Swatch tint;
    tint.kind = SwatchKind::tint;
    tint.base = 0;
    UsedIds used;
    EXPECT_FALSE(remapIds(tint, used.recorder()));
    EXPECT_TRUE(used.swatches.contains(0)); // a tint always records its base

    Swatch gradient;
    gradient.kind = SwatchKind::gradient;
    // This stop has no swatch and stays at 0, which must not be passed: shifted() would make it
    // 1000. It stands before the linked stop, so the walk has to go on past it.
    GradientStop own;
    GradientStop linked;
    linked.swatch = 150;
    gradient.gradient.stops = {own, linked, own};
    UsedIds gradientUsed;
    EXPECT_FALSE(remapIds(gradient, gradientUsed.recorder()));
    EXPECT_EQ(gradientUsed.swatches, QSet<Id>{150}); // stops without a swatch record nothing
    EXPECT_TRUE(remapIds(gradient, shiftEverything()));
    EXPECT_EQ(gradient.gradient.stops[0].swatch, 0u);
    EXPECT_EQ(gradient.gradient.stops[1].swatch, 1150u);

    Swatch process;
    process.kind = SwatchKind::process;
    process.base = 9; // not a reference for this kind
    EXPECT_FALSE(remapIds(process, shiftEverything()));
    EXPECT_EQ(process.base, 9u);
}

TEST(IdRemap, TablesRewriteEveryBorderAndFill)
{
    Table table;
    table.rows = {TableRow(), TableRow()};
    table.columnWidths = {50, 50};
    // Two rows by two columns, stored row by row, so cells[1] is (0, 1), the cell that (0, 0)
    // covers.
    table.cells.resize(4);
    // Cell (0, 0) spans both columns and covers (0, 1).
    table.cells[0].colSpan = 2;
    table.cells[1].coveredByRow = 0;
    table.cells[1].coveredByColumn = 0;
    table.cells[1].right.swatch = 160;
    table.alternatingSecondSwatch = 161;

    IdRemap remap;
    // Swatches 3 and 1 are those a new table and its cells already use, 160 and 161 those set
    // above. No target is also a source, so an id mapped twice would not be noticed here.
    remap.swatch = mapping({{3, 170}, {1, 171}, {160, 172}, {161, 173}});
    remap.paragraphStyle = shifted;
    EXPECT_TRUE(remapIds(table, remap));
    EXPECT_EQ(table.border.swatch, 170u);
    EXPECT_EQ(table.alternatingFirstSwatch, 170u);
    EXPECT_EQ(table.alternatingSecondSwatch, 173u);
    for (const TableCell& cell : std::as_const(table.cells)) {
        EXPECT_EQ(cell.fillSwatch, 171u);
        EXPECT_EQ(cell.top.swatch, 170u);
        EXPECT_EQ(cell.bottom.swatch, 170u);
        EXPECT_EQ(cell.left.swatch, 170u);
    }
    EXPECT_EQ(table.cells[1].right.swatch, 172u); // the covered cell too
    EXPECT_EQ(table.cells[0].right.swatch, 170u);

    UsedIds used;
    // Even a table with nothing set refers to swatches 1 and 3, and the recorder has to find them.
    Table plain;
    EXPECT_FALSE(remapIds(plain, used.recorder()));
    EXPECT_EQ(used.swatches, (QSet<Id>{1, 3}));
    EXPECT_TRUE(used.paragraphStyles.isEmpty());
}

TEST(IdRemap, DocumentSettingsFootnotesAndContents)
{
    DocumentSettings settings;
    TocLevel level;
    level.paragraphStyle = 180;
    level.entryStyle = 181;
    level.pageNumberCharStyle = 182;
    TocSpec toc;
    toc.titleStyle = 183;
    toc.levels = {level};
    settings.tocs = {toc};

    UsedIds used;
    EXPECT_FALSE(remapIds(settings, used.recorder()));
    EXPECT_EQ(used.paragraphStyles, (QSet<Id>{5, 180, 181, 183}));
    EXPECT_EQ(used.characterStyles, (QSet<Id>{0, 182})); // the marker style is recorded even when 0
    EXPECT_EQ(used.swatches, QSet<Id>{3});
    EXPECT_TRUE(used.objectStyles.isEmpty());

    EXPECT_TRUE(remapIds(settings, shiftEverything()));
    EXPECT_EQ(settings.footnotes.markerCharStyle, 1000u);
    EXPECT_EQ(settings.footnotes.paragraphStyle, 1005u);
    EXPECT_EQ(settings.footnotes.ruleSwatch, 1003u);
    EXPECT_EQ(settings.tocs[0].titleStyle, 1183u);
    EXPECT_EQ(settings.tocs[0].levels[0].paragraphStyle, 1180u);
    EXPECT_EQ(settings.tocs[0].levels[0].entryStyle, 1181u);
    EXPECT_EQ(settings.tocs[0].levels[0].pageNumberCharStyle, 1182u);
}

TEST(IdRemap, RecorderCollectsEveryKindAndChangesNothing)
{
    CharAttr run;
    run.style = 190;
    run.props.fillSwatch = 191;
    ParaAttr paragraph;
    paragraph.style = 192;
    paragraph.props.listCharStyle = 193;
    ObjectStyle objectStyle;
    objectStyle.basedOn = 194;
    objectStyle.props.paragraphStyle = 195;

    UsedIds used;
    // The recorder's functions write into used, so used has to outlive them. They return the id
    // they were given, hence the false results below.
    const IdRemap recorder = used.recorder();
    const CharAttr runBefore = run;
    const ParaAttr paragraphBefore = paragraph;
    EXPECT_FALSE(remapIds(run, recorder));
    EXPECT_FALSE(remapIds(paragraph, recorder));
    EXPECT_FALSE(remapIds(objectStyle, recorder));
    EXPECT_EQ(run, runBefore);
    EXPECT_EQ(paragraph, paragraphBefore);
    // Ids are sorted by what they refer to and not by where they were found: 190 is the run's
    // style, 193 comes out of paragraph properties.
    EXPECT_EQ(used.characterStyles, (QSet<Id>{190, 193}));
    EXPECT_EQ(used.swatches, QSet<Id>{191});
    EXPECT_EQ(used.paragraphStyles, (QSet<Id>{192, 195}));
    EXPECT_EQ(used.objectStyles, QSet<Id>{194});
}

TEST(IdRemap, StoryOwningItsRecordsAcrossManyChunks)
{
    // Many chunks whose records only the story holds: replacing a chunk frees records while the
    // rewrite is still running, which must not confuse the records it meets afterwards.
    constexpr int kRunLength = 3;
    constexpr int kRuns = 3000;
    constexpr int kStyles = 50;
    Story story;
    {
        // The block ends the life of text, and with it the only other owner of the records. While
        // text lived, no record would be freed during the rewrite, and a new record could not take
        // the address of one already met, which is the case tested here.
        StoryText text;
        text.text = QString(kRunLength * kRuns, u'x');
        for (int i = 0; i < kRuns; ++i) {
            CharAttr attr;
            attr.style = 200 + Id(i % kStyles);
            // Neighbouring runs differ in style and size, so they cannot be joined. 50 styles and
            // 7 sizes share no factor, which gives 350 different records.
            attr.props.size = double(i % 7); // distinct records that share styles
            text.runs.append(CharRun{kRunLength, makeCharAttr(attr)});
        }
        story.insert(0, text);
    }
    // With a single chunk the test would pass without showing anything about replaced chunks.
    ASSERT_GT(story.store().chunks.size(), 2);

    IdRemap remap;
    remap.characterStyle = shifted;
    EXPECT_TRUE(remapIds(story, remap));
    // Looks at the first character of each run. Run 57 has style 200 + 7 and size 1, so position
    // 171 must give 1207 and 1; a record rewritten twice would give 2207.
    for (int i = 0; i < kRuns; ++i) {
        const CharAttrPtr attr = story.charAttrAt(i * kRunLength);
        ASSERT_TRUE(attr);
        ASSERT_EQ(attr->style, 1200 + Id(i % kStyles)) << "run " << i;
        ASSERT_EQ(attr->props.size, double(i % 7)) << "run " << i;
    }
}

/// A story "abc\u2029de" whose runs all share one record of character style 3,
/// with a plain run at the end and paragraphs without attributes.
class StoryRemapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shared = makeCharAttr(CharAttr{3, {}});
        StoryText text;
        text.text = QStringLiteral("abc") + QChar(0x2029) + QStringLiteral("de");
        // The runs cover 5 of the 6 characters: "ab" shared, "c" plain, the separator and "d"
        // shared. The last character has no run and is plain too.
        text.runs = {CharRun{2, shared}, CharRun{1, nullptr}, CharRun{2, shared}};
        text.paraAttrs = {nullptr};
        story.insert(0, text);
        // A plain run between two runs of the same record keeps them apart.
        ASSERT_EQ(story.charAttrAt(0), shared);
        ASSERT_EQ(story.charAttrAt(2), nullptr);
    }

    Story story;
    CharAttrPtr shared;
};

TEST_F(StoryRemapTest, SharedRecordsAreRewrittenOnceAndStayShared)
{
    IdRemap remap;
    remap.characterStyle = mapping({{3, 9}, {0, 8}}); // 0 -> 8 must not touch plain runs
    EXPECT_TRUE(remapIds(story, remap));
    const CharAttrPtr first = story.charAttrAt(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->style, 9u);
    EXPECT_EQ(story.charAttrAt(4), first); // both runs share the one new record
    EXPECT_EQ(story.charAttrAt(2), nullptr); // plain text stays plain
    EXPECT_EQ(story.paraAttr(0), nullptr);
}

TEST_F(StoryRemapTest, AnUnchangedStoryKeepsItsRecordsAndChunks)
{
    // The copy shares its text with story until one of them changes, so sharesTextWith() reveals a
    // chunk that was replaced even by equal content.
    const Story before = story;
    IdRemap remap;
    remap.characterStyle = mapping({{3, 3}});
    remap.swatch = shifted; // no run sets a swatch
    EXPECT_FALSE(remapIds(story, remap));
    EXPECT_EQ(story.charAttrAt(0), shared);
    EXPECT_TRUE(story.sharesTextWith(before));

    UsedIds used;
    EXPECT_FALSE(remapIds(story, used.recorder()));
    EXPECT_TRUE(story.sharesTextWith(before));
    EXPECT_EQ(used.characterStyles, QSet<Id>{3});
    // Empty paragraph attributes are passed as style 0.
    EXPECT_EQ(used.paragraphStyles, QSet<Id>{0});
}

TEST_F(StoryRemapTest, EmptyParagraphAttributesGainAStyleMappedFromZero)
{
    IdRemap remap;
    remap.paragraphStyle = mapping({{0, 5}});
    EXPECT_TRUE(remapIds(story, remap));
    // Both paragraphs get a record, also the last one, which has no separator behind it.
    for (int paragraph : {0, 1}) {
        SCOPED_TRACE(::testing::Message() << "paragraph " << paragraph);
        const ParaAttrPtr attr = story.paraAttr(paragraph);
        ASSERT_TRUE(attr);
        EXPECT_EQ(attr->style, 5u);
    }
    // Character records keep their identity because the characterStyle function is left empty.
    EXPECT_EQ(story.charAttrAt(0), shared);
}

} // namespace
