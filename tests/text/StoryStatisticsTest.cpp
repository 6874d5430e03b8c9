#include "text/compose/StoryStatistics.h"

#include "LayoutFixture.h"

#include "text/compose/BlockRecords.h"
#include "text/compose/ShapedTextCache.h"
#include "text/compose/TableComposer.h"

#include <gtest/gtest.h>

using namespace qv::text;
using namespace qv::text::detail;
using qv::core::Id;
using qv::test::LayoutFixture;

namespace {

/// Three paragraphs: [0,14) "aaaa bbbb cccc", [15,20) "dd ee", [21,29) "ff gg hh"; 29 units.
const QString kText = QStringLiteral("aaaa bbbb cccc\u2029dd ee\u2029ff gg hh");
constexpr int kLength = 29;
constexpr int kStatisticsCharsPerLine = 10;

/// A record of paragraph `index` broken every kStatisticsCharsPerLine characters, lines from
/// `firstOverset` on not placed (-1: all placed).
ParaRecord paragraphRecord(const qv::model::Story& story, int index, int firstOverset = -1)
{
    const qv::model::StoryParagraph paragraph = story.paragraph(index);
    const QString text = story.text(paragraph.start, paragraph.length);
    auto composed = std::make_shared<ComposedParagraph>();
    for (int start = 0; start < paragraph.length; start += kStatisticsCharsPerLine) {
        const int end = std::min(start + kStatisticsCharsPerLine, paragraph.length);
        composed->lines.append(qv::test::fixtureLine(text, start, end, 0, 100, 0, 0));
    }
    ParaRecord record;
    record.composed = composed;
    record.length = paragraph.length;
    record.firstOversetLine = firstOverset;
    return record;
}

/// Appends `record` to `layout` as the record of the story's next paragraph.
void appendRecord(qv::text::detail::StoryLayout& layout, const qv::model::Story& story, ParaRecord record)
{
    layout.paragraphs.append(std::move(record), story.paragraph(int(layout.paragraphs.size())).start);
}

FontUse statisticsSubstitution(const QString& requested, const QString& style = QStringLiteral("Regular"))
{
    return { requested, style, QStringLiteral("DejaVu Sans"), QStringLiteral("Book"), true };
}

struct Summary
{
    LayoutFixture fixture;
    Id story = fixture.addStory(kText);
    std::shared_ptr<const qv::model::Story> record = fixture.document->data()->stories.value(story);
    StoryLayout layout;

    void run(const StoryLayout* previous = nullptr)
    {
        summarizeStory(layout, record.get(), fixture.document->data().get(), previous);
    }
};

} // namespace

TEST(StoryStatisticsTest, CountsAndOversetFollowTheFitState)
{
    struct Case
    {
        const char* name;
        QList<std::pair<int, int>> records; // paragraph, first overset line
        bool fits;
        bool aborted;
        TextStatistics expected;
    };
    const Case cases[] = {
        { "all placed", { { 0, -1 }, { 1, -1 }, { 2, -1 } }, true, false, { 27, 8, 4, 3, 0, 0, 0 } },
        // Overset from the start of paragraph 1 (position 15); 9 units after it at the measured
        // 14 / 2 = 7 characters a line give 2 estimated lines besides its own overset line.
        { "overset inside the composed text", { { 0, -1 }, { 1, 0 } }, false, false, { 27, 8, 2, 3, 14, 3, 0 } },
        // Without an overset line the text after the last composed paragraph and its separator
        // is overset; the 15 units after that paragraph give 3 lines at 7 characters a line.
        { "overset after the composed text", { { 0, -1 } }, false, false, { 27, 8, 2, 3, 14, 3, 0 } },
        // Nothing placed: the overset starts at the paragraph start and 60 characters a line are assumed.
        { "no line placed", { { 0, 0 } }, false, false, { 27, 8, 0, 3, kLength, 3, 0 } },
        { "no paragraph composed", {}, false, false, { 27, 8, 0, 3, kLength, 1, 0 } },
        // What the budget cut off is still to come: neither counted nor overset.
        { "stopped by the budget", { { 0, -1 } }, false, true, { 14, 3, 2, 1, 0, 0, 0 } },
        { "stopped by the budget with an overset line", { { 0, 1 } }, false, true, { 14, 3, 1, 1, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Summary summary;
        for (const auto& [paragraph, firstOverset] : c.records)
            appendRecord(summary.layout, *summary.record, paragraphRecord(*summary.record, paragraph, firstOverset));
        summary.layout.fits = c.fits;
        summary.layout.aborted = c.aborted;
        summary.layout.statistics.words = 99; // stale counters are replaced
        summary.run();
        EXPECT_EQ(summary.layout.statistics, c.expected);
        EXPECT_EQ(summary.layout.oversetLength, c.expected.oversetCharacters);
    }
}

TEST(StoryStatisticsTest, ShapedWordCountsAndFontsAreMergedOnce)
{
    Summary summary;
    const FaceKey serif { QStringLiteral("DejaVu Serif"), QStringLiteral("Book") };
    const FaceKey sans { QStringLiteral("DejaVu Sans"), QStringLiteral("Book") };
    for (int p = 0; p < 2; ++p) {
        ParaRecord record = paragraphRecord(*summary.record, p);
        auto composed = std::make_shared<ComposedParagraph>(*record.composed);
        composed->faces = p == 0 ? QList<FaceKey> { serif, sans } : QList<FaceKey> { sans };
        record.composed = composed;
        auto entry = std::make_shared<ShapedEntry>();
        entry->wordCount = 10 + p; // the shaped entry's count wins over the text
        entry->shaped.substitutedFonts = true;
        qv::core::CharFormat missing;
        missing.fontFamily = QStringLiteral("No Such Family");
        entry->shaped.formats = { missing };
        Variant variant;
        variant.family = QStringLiteral("DejaVu Sans");
        variant.style = QStringLiteral("Book");
        variant.substituted = true;
        entry->shaped.variants = { variant };
        record.shaped = entry;
        appendRecord(summary.layout, *summary.record, record);
    }
    summary.layout.fits = false;
    summary.run();
    EXPECT_EQ(summary.layout.statistics.words, 10 + 11 + 3);
    EXPECT_EQ(summary.layout.fontFaces, (QList<FaceKey> { serif, sans }));
    ASSERT_EQ(summary.layout.fontsUsed.size(), 1);
    EXPECT_EQ(summary.layout.fontsUsed.at(0).requestedFamily, QStringLiteral("No Such Family"));
}

TEST(StoryStatisticsTest, FontUsesOfAShapedParagraph)
{
    ShapedParagraph shaped;
    const auto format = [](const QString& family, const QString& style) {
        qv::core::CharFormat f;
        f.fontFamily = family;
        f.fontStyle = style;
        return f;
    };
    shaped.formats = { format(QStringLiteral("No Such Family"), QStringLiteral("Bold")),
        format(QStringLiteral("No Such Family"), QStringLiteral("Italic")),
        format(QStringLiteral("DejaVu Sans"), QStringLiteral("Ultra Wide")) };
    const auto variant = [](int formatIndex, const QString& style, bool substituted) {
        Variant v;
        v.format = formatIndex;
        v.family = QStringLiteral("DejaVu Sans");
        v.style = style;
        v.substituted = substituted;
        return v;
    };
    shaped.variants = { variant(0, QStringLiteral("Bold"), true), variant(0, QStringLiteral("Bold"), true),
        variant(1, QStringLiteral("Oblique"), true), variant(2, QStringLiteral("Book"), false),
        variant(2, QStringLiteral("Book"), true), variant(7, QStringLiteral("Book"), true) };
    EXPECT_TRUE(fontUses(shaped).isEmpty()) << "nothing is listed unless the paragraph says it substituted";

    shaped.substitutedFonts = true;
    const QList<FontUse> expected {
        { QStringLiteral("No Such Family"), QStringLiteral("Bold"), QStringLiteral("DejaVu Sans"), QStringLiteral("Bold"), true },
        { QStringLiteral("No Such Family"), QStringLiteral("Italic"), QStringLiteral("DejaVu Sans"), QStringLiteral("Oblique"), true },
        // Only the style was missing: the family is installed.
        { QStringLiteral("DejaVu Sans"), QStringLiteral("Ultra Wide"), QStringLiteral("DejaVu Sans"), QStringLiteral("Book"), false },
    };
    EXPECT_EQ(fontUses(shaped), expected);

    QList<FontUse> into { expected.at(1) };
    mergeFontUses(into, expected);
    EXPECT_EQ(into, (QList<FontUse> { expected.at(1), expected.at(0), expected.at(2) }));
}

TEST(StoryStatisticsTest, FootnotePiecesCountLinesEachTimeAndTextOnce)
{
    Summary summary;
    auto block = std::make_shared<BlockLayout>();
    block->characters = 12;
    block->words = 2;
    block->paragraphs = 1;
    block->fontFaces = { { QStringLiteral("DejaVu Serif"), QStringLiteral("Italic") } };
    block->fontsUsed = { statisticsSubstitution(QStringLiteral("Note Face")) };
    ParaRecord record = paragraphRecord(*summary.record, 0);
    FootnotePlacement first;
    first.block = block;
    first.lineCount = 2;
    FootnotePlacement continued = first;
    continued.firstLine = 2;
    continued.lineCount = 1;
    record.footnotes = { first, continued };
    appendRecord(summary.layout, *summary.record, record);
    appendRecord(summary.layout, *summary.record, paragraphRecord(*summary.record, 1));
    appendRecord(summary.layout, *summary.record, paragraphRecord(*summary.record, 2));
    summary.run();
    EXPECT_EQ(summary.layout.statistics, (TextStatistics { 27 + 12, 8 + 2, 4 + 3, 3 + 1, 0, 0, 0 }));
    EXPECT_EQ(summary.layout.fontFaces, block->fontFaces);
    EXPECT_EQ(summary.layout.fontsUsed, block->fontsUsed);
}

TEST(StoryStatisticsTest, TablesGiveCountsRowHeightsAndCells)
{
    Summary summary;
    constexpr Id kTable = 700;
    constexpr Id kNested = 701;
    const auto cell = [](Id story, int row, bool repeated, int blockIndex) {
        PlacedCell placed;
        placed.table = kTable;
        placed.story = story;
        placed.row = row;
        placed.repeated = repeated;
        placed.blockIndex = blockIndex;
        return placed;
    };
    auto table = std::make_shared<TablePlacement>();
    table->table = kTable;
    table->rowHeights = { 20, 30, 30 };
    table->totals.characters = 40;
    table->totals.words = 6;
    table->totals.paragraphs = 3;
    table->totals.lines = 5;
    table->oversetCells = 1;
    table->totals.fontsUsed = { statisticsSubstitution(QStringLiteral("Cell Face")) };
    // Header row 0 repeats on top of the second slice; the merged cell of rows 1-2 is cut by
    // the column break and shows its text in the first slice only.
    TableSlice first;
    first.cells = { cell(801, 0, false, 0), cell(802, 1, false, 1) };
    TableSlice nested;
    nested.table = kNested;
    nested.rowEdges = { 4, 9, 16 };
    nested.cells = { cell(804, 0, false, 0) };
    first.nestedSlices = { nested, TableSlice {} };
    TableSlice second;
    second.cells = { cell(801, 0, true, 0), cell(802, 1, false, -1), cell(803, 2, false, 1) };
    table->slices = { first, second };
    table->cellPlacements = cellPlacementsOf(table->slices); // as the placement's slices are built

    ParaRecord record = paragraphRecord(*summary.record, 0);
    record.tables = { table, nullptr };
    appendRecord(summary.layout, *summary.record, record);
    appendRecord(summary.layout, *summary.record, paragraphRecord(*summary.record, 1));
    appendRecord(summary.layout, *summary.record, paragraphRecord(*summary.record, 2));
    summary.layout.tableRowHeights.insert(999, { 1 }); // stale entries go
    summary.run();

    EXPECT_EQ(summary.layout.statistics, (TextStatistics { 27 + 40, 8 + 6, 4 + 5, 3 + 3, 0, 0, 1 }));
    EXPECT_EQ(summary.layout.fontsUsed, table->totals.fontsUsed);
    EXPECT_EQ(summary.layout.tableRowHeights.size(), 2);
    EXPECT_EQ(summary.layout.tableRowHeights.value(kTable), table->rowHeights);
    EXPECT_EQ(summary.layout.tableRowHeights.value(kNested), (QList<double> { 5, 7 }));
    EXPECT_EQ(summary.layout.cellPlacements.size(), 4);
    EXPECT_FALSE(summary.layout.cellPlacements.value(801).repeated) << "a repeated header copy must not hide the cell";
    EXPECT_EQ(summary.layout.cellPlacements.value(802).blockIndex, 1) << "the part that holds the text stands";
    EXPECT_EQ(summary.layout.cellPlacements.value(803).row, 2);
    EXPECT_EQ(summary.layout.cellPlacements.value(804).story, 804);
}

TEST(StoryStatisticsTest, NestedRevisionsOfStoriesNotComposedAgainAreCarriedOver)
{
    Summary summary;
    const Id kept = summary.fixture.addStory(QStringLiteral("inline"));
    const Id recomposed = summary.fixture.addStory(QStringLiteral("other"));
    const quint64 current = summary.fixture.document->data()->story(kept)->revision;
    StoryLayout previous;
    previous.nestedRevisions = { { kept, current + 5 }, { recomposed, 1 }, { 9999, 3 } };
    summary.layout.nestedRevisions.insert(recomposed, 42);
    summary.run(&previous);
    const QHash<Id, quint64> expected { { kept, current }, { recomposed, 42 } };
    EXPECT_EQ(summary.layout.nestedRevisions, expected);
}

/// A story long enough that its summary holds many groups of runs, laid out again and again with
/// the records of the previous layout kept before and after an edit, as the composer keeps them:
/// every summary taken over in part must add up to what summing every record gives, however the
/// edits before cut its runs. A paragraph inserted moves the records after it along.
TEST(StoryStatisticsTest, SummariesTakenOverAddUpLikeFreshOnes)
{
    constexpr int kParagraphs = 2600; // a few groups of runs
    constexpr int kInserted = 3;
    constexpr int kOversetFrom = 2500; // records of the short story from here on have no line placed
    QStringList paragraphs;
    for (int i = 0; i < kParagraphs; ++i)
        paragraphs.append(QStringLiteral("word ").repeated(1 + i % 7).trimmed());
    LayoutFixture fixture;
    const Id shortStory = fixture.addStory(paragraphs.join(QChar(0x2029)));
    QStringList longer = paragraphs;
    constexpr int kInsertAt = 1300;
    for (int i = 0; i < kInserted; ++i)
        longer.insert(kInsertAt, QStringLiteral("new words here"));
    const Id longStory = fixture.addStory(longer.join(QChar(0x2029)));
    const auto data = fixture.document->data();
    const qv::model::Story& shortText = *data->story(shortStory);
    const qv::model::Story& longText = *data->story(longStory);

    // The overset records are the same paragraphs in both stories.
    const auto recordOf = [&](const qv::model::Story& text, int i) {
        const int inShort = &text == &longText && i >= kInsertAt + kInserted ? i - kInserted : i;
        return paragraphRecord(text, i, inShort >= kOversetFrom ? 0 : -1);
    };
    const auto fresh = [&](const qv::model::Story& text) {
        auto layout = std::make_shared<StoryLayout>();
        for (int i = 0; i < text.paragraphCount(); ++i)
            appendRecord(*layout, text, recordOf(text, i));
        layout->fits = false;
        summarizeStory(*layout, &text, data.get(), nullptr, nullptr);
        return layout;
    };
    // Records [0, kept) and from `tailFrom` on taken from `old` (moved by `shift`), the rest new.
    const auto edited = [&](const StoryLayout& old, const qv::model::Story& text, int kept, int tailFrom, int shift) {
        auto layout = std::make_shared<StoryLayout>();
        layout->paragraphs.append(old.paragraphs, 0, kept, 0);
        for (int i = kept; i < tailFrom; ++i)
            appendRecord(*layout, text, recordOf(text, i));
        const int lengthShift = text.paragraph(tailFrom).start - old.paragraphs.start(tailFrom - shift);
        layout->paragraphs.append(old.paragraphs, tailFrom - shift, old.paragraphs.size(), lengthShift);
        layout->fits = false;
        RecordSources sources;
        sources.prefix = &old;
        sources.prefixCount = kept;
        sources.tail = &old;
        sources.tailFrom = tailFrom;
        sources.tailTo = int(layout->paragraphs.size());
        sources.tailShift = shift;
        summarizeStory(*layout, &text, data.get(), &old, &sources);
        return layout;
    };
    const auto expectLikeFresh = [&](const StoryLayout& layout, const StoryLayout& expected, const char* step, int at) {
        EXPECT_EQ(layout.statistics, expected.statistics) << step << " at " << at;
        EXPECT_EQ(layout.oversetLength, expected.oversetLength) << step << " at " << at;
        EXPECT_EQ(layout.fontFaces, expected.fontFaces) << step << " at " << at;
    };

    const std::shared_ptr<const StoryLayout> shortFresh = fresh(shortText);
    const std::shared_ptr<const StoryLayout> longFresh = fresh(longText);
    EXPECT_EQ(shortFresh->statistics.paragraphs, kParagraphs);
    EXPECT_GT(shortFresh->oversetLength, 0);
    std::shared_ptr<const StoryLayout> layout = shortFresh;
    // Edits at places that cut runs and groups anywhere, near one another and far apart, the
    // start and the overset records among them.
    for (const int at : { 1, 700, 703, 40, 2200, 1024, 1056, 990, 2510, 31, 1800, 1801, 5, 2590 }) {
        layout = edited(*layout, shortText, at, at + 2, 0);
        expectLikeFresh(*layout, *shortFresh, "recomposed", at);
        // Paragraphs inserted and taken out again at one place, records kept around them.
        layout = edited(*layout, longText, std::min(at, kInsertAt) - 1 < 0 ? 0 : std::min(at, kInsertAt) - 1,
            kInsertAt + kInserted + 1, kInserted);
        expectLikeFresh(*layout, *longFresh, "inserted", at);
        layout = edited(*layout, shortText, std::min(at, kInsertAt), kInsertAt + 1, -kInserted);
        expectLikeFresh(*layout, *shortFresh, "taken out", at);
    }
}
