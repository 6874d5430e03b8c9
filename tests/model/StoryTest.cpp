/*
 * Exercises Story from two sides: through its editing and query calls, and through store(), which
 * exposes how the text is cut into chunks. Helpers build texts with predictable letters, styles
 * and anchors, and each test then edits a story and checks positions, attributes or chunk sizes.
 * Characters, runs, break attributes and anchors sit in chunks that copies share by pointer, while
 * the last paragraph's attribute and the end character attribute are held outside them. Many
 * expectations therefore compare pointers or call sharesTextWith to show that an edit touched one
 * chunk or nothing. The expected sizes follow from a chunk limit of 2048 characters and pieces of
 * about 1000, so changing either limit means recomputing them.
 */
#include "model/story/Story.h"
#include "StoryCharacters.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

using namespace qv::model;

namespace {

// The ids passed in are just tags to recognise later. They need to be nonzero: a record with style
// 0 and no overrides is stored as null, which a test could not tell from unstyled text.
CharAttrPtr charStyle(qv::core::Id style)
{
    return makeCharAttr(CharAttr { style, {} });
}

ParaAttrPtr paraStyle(qv::core::Id style)
{
    return makeParaAttr(style, {});
}

// Cycles through 26 letters, so the character at any index can be predicted: index 999 gives 'l'
// (999 % 26 = 11) and index 1000 gives 'm'. The result holds neither breaks nor object characters,
// so a story made from it is one paragraph until a test plants one.
QString letters(int count, char16_t first = u'a')
{
    // The string starts with indeterminate contents, so the loop has to write every index before
    // it is returned.
    QString result(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        result[i] = QChar(char16_t(first + i % 26));
    return result;
}

// Reads the layout straight from the store, so tests can tell apart stories whose text is equal
// but cut differently.
QList<int> chunkSizes(const Story& story)
{
    QList<int> sizes;
    for (const TextChunkPtr& chunk : story.store().chunks)
        sizes.append(int(chunk->text.size()));
    return sizes;
}

// Goes through insert on an empty story, so the text is cut, its runs fitted and its object
// characters filtered as in any other edit. An object character passed here would be dropped,
// because no anchor comes with it; textWithAnchors is the helper for those.
Story storyOf(const QString& text, const CharAttrPtr& attr = {})
{
    Story story;
    story.insert(0, makeStoryText(text, attr));
    return story;
}

// Anchor positions count from the start of this text, not of the story it is later inserted into.
// They are not checked here, which lets a test pass one that points past the end.
StoryText textWithAnchors(const QString& text, const QList<TextAnchor>& anchors)
{
    StoryText t = makeStoryText(text, {});
    t.anchors = anchors;
    return t;
}

// ---- Storage: chunk rules -------------------------------------------------------------

TEST(StoryStore, EmptyStoryHasOneEmptyParagraphAndNoChunks)
{
    const Story story;
    EXPECT_EQ(story.length(), 0);
    EXPECT_EQ(story.paragraphCount(), 1);
    EXPECT_TRUE(story.store().chunks.isEmpty());
    // Both start tables hold one entry more than there are chunks, the last being the total. An
    // empty story thus still has the single entry 0, and constLast() can be read without a check.
    EXPECT_EQ(story.store().chunkStarts, QList<int>({ 0 }));
    EXPECT_EQ(story.store().paragraphStarts, QList<int>({ 0 }));
    EXPECT_FALSE(story.hasAnchors());
    const StoryParagraph p = story.paragraph(0);
    EXPECT_EQ(p.start, 0);
    EXPECT_EQ(p.length, 0);
    EXPECT_FALSE(p.endsWithSeparator);
}

// Up to 2048 characters stay whole; one more forces a cut into pieces near 1000 rather than a full
// chunk and a remainder of 1. The sizes fit a piece count of length / 1024 rounded up: 2049 gives
// 3 pieces of 683, and 5000 gives 5 of 1000.
TEST(StoryStore, LongInsertionsAreCutIntoNearEqualPieces)
{
    const struct {
        int length;
        QList<int> sizes;
    } cases[] = {
        { 1, { 1 } },
        { 2048, { 2048 } },
        { 2049, { 683, 683, 683 } },
        { 5000, { 1000, 1000, 1000, 1000, 1000 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "length " << c.length);
        const Story story = storyOf(letters(c.length));
        EXPECT_EQ(chunkSizes(story), c.sizes) << c.length;
        EXPECT_EQ(story.store().chunkStarts.constLast(), c.length);
    }
}

TEST(StoryStore, TypingAtTheEndGrowsTheLastChunkUntilItPassesTheLimit)
{
    Story story = storyOf(letters(2047));
    story.insert(story.length(), makeStoryText(QStringLiteral("x"), {}));
    EXPECT_EQ(chunkSizes(story), QList<int>({ 2048 }));
    story.insert(story.length(), makeStoryText(QStringLiteral("y"), {}));
    // The chunk would now hold 2049 characters, so all of it is cut again into three, which leaves
    // room for later typing in each piece.
    EXPECT_EQ(chunkSizes(story), QList<int>({ 683, 683, 683 }));
    story.insert(story.length(), makeStoryText(QStringLiteral("z"), {}));
    EXPECT_EQ(chunkSizes(story), QList<int>({ 683, 683, 684 }));
    // The three typed letters went in through separate edits, with a new cut between them, so this
    // checks that the cut lost or reordered nothing.
    EXPECT_EQ(story.text(2047, 3), QStringLiteral("xyz"));
}

TEST(StoryStore, InsertAtAChunkSeamGoesToTheEarlierChunk)
{
    Story story = storyOf(letters(3000));
    // These handles are taken before the edit. Holding them keeps the old chunks alive, so the
    // pointer comparisons below can't be met by a new chunk at a reused address.
    const TextChunkPtr second = story.store().chunks.at(1);
    const TextChunkPtr third = story.store().chunks.at(2);
    // Position 1000 is both the end of the first chunk and the start of the second. Choosing the
    // earlier one means only that chunk is replaced, and the other two keep their handles.
    story.insert(1000, makeStoryText(QStringLiteral("XY"), {}));
    EXPECT_EQ(chunkSizes(story), QList<int>({ 1002, 1000, 1000 }));
    EXPECT_EQ(story.store().chunks.at(1), second);
    EXPECT_EQ(story.store().chunks.at(2), third);
    EXPECT_EQ(story.text(999, 4), letters(1000).right(1) + QStringLiteral("XY") + letters(1001).right(1));
}

// The two ends left by a cut are joined whenever they fit the full limit of 2048. This is a looser
// bound than the 1024 that applies when a small chunk is merged with a neighbour.
TEST(StoryStore, RemovalDropsInnerChunksAndJoinsTheCutEnds)
{
    Story story = storyOf(letters(3000)); // 1000 | 1000 | 1000
    const QString before = story.plainText();
    QList<TextAnchor> removed;
    story.remove(500, 2000, &removed);
    EXPECT_EQ(chunkSizes(story), QList<int>({ 1000 })); // 500 + 500 joined
    EXPECT_EQ(story.plainText(), before.left(500) + before.mid(2500));

    Story wide = storyOf(letters(6000)); // six chunks of 1000
    wide.remove(100, 4000);
    // 100 + 900 joined into 1000 and no merge: the cut chunk is not small.
    EXPECT_EQ(chunkSizes(wide), QList<int>({ 1000, 1000 }));
    Story apart = storyOf(letters(6000));
    // The removed range 900 to 2100 leaves 900 characters of the first chunk, nothing of the
    // second and 900 of the third.
    apart.remove(900, 1200);
    // 900 and 900 remain: 1800 still fits one chunk.
    EXPECT_EQ(chunkSizes(apart), QList<int>({ 1800, 1000, 1000, 1000 }));
}

// When a removal leaves a single shortened chunk, it merges with a neighbour only if the pair
// holds at most 1024 characters. The lower bound keeps merged chunks well below 2048, so the next
// few insertions don't cut them again.
TEST(StoryStore, SmallChunkLeftByARemovalMergesWithAFittingNeighbour)
{
    Story story = storyOf(letters(3000)); // 1000 | 1000 | 1000
    story.remove(2000, 100);
    EXPECT_EQ(chunkSizes(story), QList<int>({ 1000, 1000, 900 }));
    // The earlier neighbour would give 1000 + 100 = 1100, which is too long, but the later one
    // gives 100 + 900 = 1000, so the merge goes that way.
    story.remove(1000, 900); // leaves 100 between 1000 and 900
    EXPECT_EQ(chunkSizes(story), QList<int>({ 1000, 1000 }));

    Story alone = storyOf(letters(3000));
    alone.remove(1000, 900); // 100 between 1000 and 1000: no pair fits 1024
    EXPECT_EQ(chunkSizes(alone), QList<int>({ 1000, 100, 1000 }));

    Story toFront = storyOf(letters(3000));
    toFront.remove(0, 300); // 700 | 1000 | 1000
    // The second chunk covers 700 to 1700 here, so the removal leaves its first 200 characters.
    // 700 + 200 = 900 fits, while 200 + 1000 would not.
    toFront.remove(900, 800); // 700 | 200 | 1000: merges with the earlier chunk
    EXPECT_EQ(chunkSizes(toFront), QList<int>({ 900, 1000 }));
}

// The range matches the second chunk exactly, so no chunk is cut and the four that remain are the
// same objects as before, only at new indexes.
TEST(StoryStore, RemovingWholeChunksOnlyMergesNothingAndKeepsTheRestShared)
{
    Story story = storyOf(letters(5000));
    const QList<TextChunkPtr> before = story.store().chunks.toList();
    story.remove(1000, 1000);
    ASSERT_EQ(chunkSizes(story), QList<int>({ 1000, 1000, 1000, 1000 }));
    EXPECT_EQ(story.store().chunks.at(0), before.at(0));
    EXPECT_EQ(story.store().chunks.at(1), before.at(2));
    EXPECT_EQ(story.store().chunks.at(3), before.at(4));
}

// Plants an object character and a break on either side of the cut at 683, where an off-by-one
// would send a record to the wrong piece.
TEST(StoryStore, CutsDivideRunsAndSendRecordsToThePieceOfTheirCharacter)
{
    const CharAttrPtr bold = charStyle(200);
    const ParaAttrPtr heading = paraStyle(300);
    QString text = letters(2049);
    text[683] = kBreak; // first character of the second piece
    text[682] = kObject; // last character of the first piece
    StoryText t = makeStoryText(text, bold);
    t.paraAttrs = { heading };
    t.anchors = { { 682, AnchorKind::table, 900 } };
    Story story;
    story.insert(0, t);

    ASSERT_EQ(chunkSizes(story), QList<int>({ 683, 683, 683 }));
    for (const TextChunkPtr& chunk : story.store().chunks) {
        ASSERT_EQ(chunk->runs.size(), 1);
        EXPECT_EQ(chunk->runs.at(0).attr.get(), bold.get());
    }
    const auto& chunks = story.store().chunks;
    ASSERT_EQ(chunks.at(0)->anchors.size(), 1);
    // Positions inside a chunk count from that chunk's start. The anchor keeps 682 because its
    // chunk starts at 0, while the break at story position 683 becomes position 0 of the second
    // chunk.
    EXPECT_EQ(chunks.at(0)->anchors.at(0).pos, 682);
    ASSERT_EQ(chunks.at(1)->paragraphs.size(), 1);
    EXPECT_EQ(chunks.at(1)->paragraphs.at(0).pos, 0);
    // Each entry is the number of breaks before that chunk, and the last is the total. The only
    // break is in the second chunk, so the count goes from 0 to 1 at the third entry.
    EXPECT_EQ(story.store().paragraphStarts, QList<int>({ 0, 0, 1, 1 }));
    EXPECT_EQ(story.paraAttr(0), heading);
    EXPECT_EQ(story.anchorPosition(AnchorKind::table, 900), 682);
}

// ---- Storage: comparisons ---------------------------------------------------------------

TEST(StoryCompare, CopySharesTextUntilEditedAndDiffersInTheEditedChunkOnly)
{
    QString text = letters(3000);
    text[1500] = kBreak;
    Story source = storyOf(text);
    Story copy = source;
    EXPECT_TRUE(copy.sharesTextWith(source));
    // The three output pointers may be null when only the yes or no answer is wanted.
    EXPECT_FALSE(copy.firstDifference(source, nullptr, nullptr, nullptr));

    // Queries and no-op edits leave the copy sharing.
    (void)copy.text(0, 3000);
    (void)copy.extract(10, 2000);
    // The map returns the record it was given, so nothing changes and no chunk may be replaced.
    // The empty functions in the next call count as "leave these attributes alone" and report no
    // change.
    copy.mapCharAttrs(0, 3000, [](const CharAttrPtr& a) { return a; });
    EXPECT_FALSE(copy.rewriteAttrs({}, {}));
    EXPECT_TRUE(copy.sharesTextWith(source));

    // A paragraph's attribute is stored with the break that ends it. Paragraph 0 ends at 1500, so
    // this edit replaces the second chunk, 1000 to 2000, although the paragraph starts in the
    // first.
    copy.setParaAttr(0, paraStyle(300));
    EXPECT_FALSE(copy.sharesTextWith(source));
    int start = -1, length = -1, otherLength = -1;
    ASSERT_TRUE(copy.firstDifference(source, &start, &length, &otherLength));
    EXPECT_EQ(start, 1000);
    EXPECT_EQ(length, 1000);
    EXPECT_EQ(otherLength, 1000);
    EXPECT_FALSE(copy.sameText(source));
    EXPECT_EQ(source.paraAttr(0), nullptr); // the source is untouched
}

// The reported span is made of whole chunks and has one length per version, since an edit may make
// them differ. Start is common to both because everything before it is shared.
TEST(StoryCompare, DifferencesSpanWholeChunksOfEachVersion)
{
    Story source = storyOf(letters(5000));
    Story copy = source;
    // Position 2500 lies in the chunk from 2000 to 3000, which grows to 1003 characters while the
    // source's chunk stays at 1000.
    copy.insert(2500, makeStoryText(QStringLiteral("abc"), {}));
    int start = -1, length = -1, otherLength = -1;
    ASSERT_TRUE(copy.firstDifference(source, &start, &length, &otherLength));
    EXPECT_EQ(start, 2000);
    EXPECT_EQ(length, 1003);
    EXPECT_EQ(otherLength, 1000);
    EXPECT_FALSE(copy.sameText(source));

    Story appended = source;
    appended.insert(appended.length(), makeStoryText(letters(3000), {}));
    // The append goes into the last chunk, which starts at 4000, and cuts it again. The span
    // therefore begins there and not at 5000, with 1000 characters on the source's side and 4000
    // on the other. The call is also made from the shorter story this time.
    ASSERT_TRUE(source.firstDifference(appended, &start, &length, &otherLength));
    EXPECT_EQ(start, 4000);
    EXPECT_EQ(length + start, 5000);
    EXPECT_EQ(otherLength + start, 8000);
}

// A long story's chunk handles are compared in blocks: an edit in the first, a middle or the
// last block, next to a block's edge, or one that cuts its chunk in two, spans its chunk alone.
TEST(StoryCompare, AnEditInALongStorySpansItsChunkWhereverItFalls)
{
    const Story source = storyOf(letters(100'000));
    const qsizetype chunks = source.store().chunks.size();
    // Makes sure the story reaches past three blocks of 32, so that the indexes below and the last
    // chunk fall in different blocks.
    ASSERT_GT(chunks, 96);
    struct Case
    {
        qsizetype chunk;
        int inserted;
    };
    const QList<Case> cases = { { 0, 3 }, { 31, 3 }, { 32, 3 }, { 33, 3 }, { 64, 3 }, { chunks - 1, 3 },
        { 40, 1500 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        const int chunkStart = source.store().chunkStarts.at(c.chunk);
        const int chunkLength = source.store().chunkStarts.at(c.chunk + 1) - chunkStart;
        Story copy = source;
        copy.insert(chunkStart + chunkLength / 2, makeStoryText(letters(c.inserted), {}));
        int start = -1, length = -1, otherLength = -1;
        ASSERT_TRUE(copy.firstDifference(source, &start, &length, &otherLength));
        EXPECT_EQ(start, chunkStart);
        EXPECT_EQ(otherLength, chunkLength);
        EXPECT_EQ(length, chunkLength + c.inserted);
    }
}

// Builds the same 2048 characters as three chunks and as one, so chunk pointers can't settle the
// comparison and sameText has to walk characters, runs and paragraph attributes across different
// seams.
TEST(StoryCompare, SameTextIgnoresHowTheTextIsCut)
{
    const CharAttrPtr bold = charStyle(200);
    QString text = letters(2049);
    text[10] = kBreak;
    StoryText t = makeStoryText(text, bold);
    // The second run is longer than the text on purpose; insert shortens it to fit. This lets the
    // same run list serve both the 2049 and the 2048 character version.
    t.runs = { { 5, charStyle(201) }, { 3000, bold } };
    t.paraAttrs = { paraStyle(300) };
    Story whole;
    whole.insert(0, t);
    whole.remove(2048, 1); // 683 | 683 | 682
    Story single;
    t.text.chop(1);
    t.runs = { { 5, charStyle(201) }, { 3000, charStyle(200) } }; // equal but distinct records
    single.insert(0, t); // one chunk of 2048
    ASSERT_NE(chunkSizes(whole), chunkSizes(single));
    EXPECT_TRUE(whole.sameText(single));
    EXPECT_TRUE(single.sameText(whole));

    Story otherRun = single;
    // One character with another style is enough to make the answer false: sameText covers
    // attributes as well as characters.
    otherRun.mapCharAttrs(1000, 1, [](const CharAttrPtr&) { return charStyle(202); });
    EXPECT_FALSE(whole.sameText(otherRun));
}

// Each case edits a copy and compares one of its paragraphs with the base's middle one. Being
// moved must not matter, while a change to characters, runs, paragraph attribute, anchor or ending
// must.
TEST(StoryCompare, SameParagraphComparesOneParagraphWhereverItStands)
{
    // "one¶tw<table>o¶three": the middle paragraph holds a table anchor.
    const QString text = QStringLiteral("one") + kBreak + QStringLiteral("tw") + kObject + QStringLiteral("o")
        + kBreak + QStringLiteral("three");
    Story base;
    // The positions used below are: "one" at 0 to 2, its break at 3, "tw" at 4 and 5, the table at
    // 6, "o" at 7, the second break at 8 and "three" from 9 to 13.
    base.insert(0, textWithAnchors(text, { { 6, AnchorKind::table, 700 } }));
    base.setParaAttr(1, paraStyle(300));

    const auto typed = [](int at, const QString& characters) {
        return [at, characters](Story& s) { s.insert(at, makeStoryText(characters, {})); };
    };
    const auto restyled = [](Story& s) {
        s.mapCharAttrs(4, 1, [](const CharAttrPtr&) { return charStyle(200); });
    };
    struct Case
    {
        const char* name;
        std::function<void(Story&)> edit;
        int paragraph; // of the edited copy, compared with the base's middle paragraph
        bool same;
    };
    const Case cases[] = {
        { "moved by typing before it", typed(1, QStringLiteral("xx")), 1, true },
        { "moved on by a split before it", typed(1, QString(kBreak)), 2, true },
        { "a character typed in it", typed(5, QStringLiteral("x")), 1, false },
        { "another run attribute", restyled, 1, false },
        { "another paragraph attribute", [](Story& s) { s.setParaAttr(1, paraStyle(301)); }, 1, false },
        { "its anchor for another table",
            [](Story& s) {
                // The object character is replaced by an identical one, so the text matches and
                // just the anchor's id, 701 instead of 700, tells the paragraphs apart.
                s.remove(6, 1);
                s.insert(6, textWithAnchors(QString(kObject), { { 0, AnchorKind::table, 701 } }));
            },
            1, false },
        { "the same text as the last paragraph",
            [](Story& s) {
                // Removes the break at 8 and "three", so the middle paragraph becomes the last.
                // Its characters and attribute still match the base, but no separator ends it, and
                // that alone makes it differ.
                s.remove(8, 6);
                s.setParaAttr(1, paraStyle(300));
            },
            1, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Story copy = base;
        c.edit(copy);
        EXPECT_EQ(copy.sameParagraph(c.paragraph, base, 1), c.same);
        // The comparison is made in both directions, since the answer must not depend on which
        // story is asked.
        EXPECT_EQ(base.sameParagraph(1, copy, c.paragraph), c.same);
    }

    // The last paragraph also compares the end attribute, which lives outside the chunks.
    Story endAttr = base;
    EXPECT_TRUE(endAttr.sameParagraph(2, base, 2));
    endAttr.setEndCharAttr(charStyle(200));
    EXPECT_FALSE(endAttr.sameParagraph(2, base, 2));
}

// Here every chunk is still shared, so there is no differing chunk to report. The span falls back
// to the last paragraph, "tail" at 3001 to 3005, which is why it does not start at a chunk's edge.
TEST(StoryCompare, OnlyTheEndAttributeDifferingReportsTheLastParagraph)
{
    Story source = storyOf(letters(3000) + kBreak + QStringLiteral("tail"));
    Story copy = source;
    copy.setEndCharAttr(charStyle(200));
    EXPECT_FALSE(copy.sameText(source));
    int start = -1, length = -1, otherLength = -1;
    ASSERT_TRUE(copy.firstDifference(source, &start, &length, &otherLength));
    EXPECT_EQ(start, 3001);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(otherLength, 4);

    Story restored = copy;
    // Built with make_shared so that it is a separate object with equal contents. sameText
    // compares by value and accepts it; sharesTextWith requires the same record and does not.
    restored.setEndCharAttr(std::make_shared<const CharAttr>(CharAttr { 200, {} })); // an equal, distinct record
    EXPECT_TRUE(restored.sameText(copy));
    EXPECT_FALSE(restored.sharesTextWith(copy));
}

TEST(StoryCompare, AnEditElsewhereStillCoversTheLastParagraphsAttribute)
{
    // Text typed in the first chunk and the last paragraph given a style: the span must reach
    // the last paragraph, whose attribute lives outside the chunks.
    Story source = storyOf(letters(5000) + kBreak + QStringLiteral("tail"));
    Story copy = source;
    copy.insert(10, makeStoryText(QStringLiteral("abc"), {}));
    copy.setParaAttr(copy.paragraphCount() - 1, paraStyle(300));
    int start = -1, length = -1, otherLength = -1;
    ASSERT_TRUE(copy.firstDifference(source, &start, &length, &otherLength));
    EXPECT_EQ(start, 0);
    // The two versions differ in length by the three typed characters, so each side's span is
    // checked against the end of its own story.
    EXPECT_EQ(start + length, copy.length());
    EXPECT_EQ(start + otherLength, source.length());
}

// ---- Editing ------------------------------------------------------------------------

TEST(StoryEditing, InsertIntoEmptyStoryKeepsTheEndAttribute)
{
    Story story;
    story.setEndCharAttr(charStyle(201));
    story.insert(0, makeStoryText(QStringLiteral("ab"), charStyle(200)));
    EXPECT_EQ(story.length(), 2);
    EXPECT_EQ(story.paragraphCount(), 1);
    EXPECT_EQ(story.store().chunks.size(), 1);
    EXPECT_EQ(story.endCharAttr()->style, 201u);

    // This text ends with a break, so it opens a new empty last paragraph. The end attribute then
    // follows the break's 202 instead of keeping 201.
    story.insert(story.length(), makeStoryText(QStringLiteral("cd") + kBreak, charStyle(202)));
    EXPECT_EQ(story.endCharAttr()->style, 202u);
    EXPECT_EQ(story.paragraphCount(), 2);
}

// Runs need not add up to the text's length. Missing length is filled with a null attribute, and
// excess is cut away.
TEST(StoryEditing, InsertedRunsAreFittedToTheText)
{
    const CharAttrPtr bold = charStyle(200);
    StoryText shortRuns = makeStoryText(letters(10), {});
    shortRuns.runs = { { 3, bold } };
    Story story;
    story.insert(0, shortRuns);
    QList<StoryRun> runs;
    story.forEachRun(0, -1, [&](const StoryRun& r) { runs.append(r); });
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs.at(0).length, 3);
    EXPECT_EQ(runs.at(0).attr, bold);
    EXPECT_EQ(runs.at(1).length, 7);
    EXPECT_EQ(runs.at(1).attr, nullptr);

    StoryText longRuns = makeStoryText(letters(4), {});
    // Four characters take these runs as follows: the empty run is dropped, 2 go to bold, the run
    // of 50 is cut to the remaining 2, and the last run finds no text left.
    longRuns.runs = { { 0, charStyle(9) }, { 2, bold }, { 50, charStyle(201) }, { 7, charStyle(202) } };
    Story cut;
    cut.insert(0, longRuns);
    EXPECT_EQ(cut.store().chunks.at(0)->runs.size(), 2);
    EXPECT_EQ(cut.charAttrAt(3)->style, 201u);

    // A record with style 0 and no overrides is stored as plain text.
    Story plain;
    plain.insert(0, makeStoryText(QStringLiteral("ab"), std::make_shared<const CharAttr>()));
    EXPECT_EQ(plain.charAttrAt(0), nullptr);
}

// Breaks in the inserted text use up paraAttrs in order. Those beyond the list take the attribute
// of the paragraph they were inserted into, so splitting a paragraph keeps its format on both
// parts.
TEST(StoryEditing, InsertedBreaksTakeGivenAttributesThenTheHostParagraphs)
{
    const ParaAttrPtr a = paraStyle(300);
    const ParaAttrPtr given = paraStyle(301);
    Story story = storyOf(QStringLiteral("one") + kBreak + QStringLiteral("two"));
    story.setParaAttr(0, a);
    story.setParaAttr(1, paraStyle(302));
    StoryText t = makeStoryText(QStringLiteral("x") + kBreak + QStringLiteral("y") + kBreak, {});
    t.paraAttrs = { given };
    story.insert(1, t); // o x¶ y¶ ne¶ two
    ASSERT_EQ(story.paragraphCount(), 4);
    EXPECT_EQ(story.paraAttr(0), given);
    EXPECT_EQ(story.paraAttr(1), a);
    EXPECT_EQ(story.paraAttr(2), a);
    EXPECT_EQ(story.paraAttr(3)->style, 302u);
    // In "ox¶y¶ne¶two" the breaks are at 2, 4 and 7, so the third paragraph starts at 5 and holds
    // "ne".
    EXPECT_EQ(story.paragraph(2).start, 5);
    EXPECT_EQ(story.paragraph(2).length, 2);
}

// The store keeps one anchor for each object character, so an object character without one is left
// out, and so is an anchor with no object character at its position.
TEST(StoryEditing, ObjectCharactersWithoutAnchorsAreDropped)
{
    Story story = storyOf(QStringLiteral("ab"));
    const Story before = story;
    story.insert(1, makeStoryText(QString(kObject), {}));
    // Nothing is left to insert once the character is dropped, so the edit must not replace any
    // chunk.
    EXPECT_TRUE(story.sharesTextWith(before));

    // The object at 1 has no anchor and goes, and the anchor at 9 is past the text. The object at
    // 3 stays, moves to 2 within the shortened "xy" text, and lands at 1 + 2 = 3 in the story.
    story.insert(1, textWithAnchors(QStringLiteral("x") + kObject + QStringLiteral("y") + kObject,
                        { { 3, AnchorKind::footnote, 700 }, { 9, AnchorKind::table, 701 } }));
    EXPECT_EQ(story.plainText(), QStringLiteral("axy") + kObject + QStringLiteral("b"));
    EXPECT_EQ(story.anchors(0, -1), QList<TextAnchor>({ { 3, AnchorKind::footnote, 700 } }));
}

TEST(StoryEditing, AnchorsMoveWithTheirTextAndRemovalReportsThem)
{
    Story story;
    const QString text = QStringLiteral("a") + kObject + QStringLiteral("bc") + kObject + QStringLiteral("d");
    const QList<TextAnchor> anchors { { 1, AnchorKind::inlineObject, 500 }, { 4, AnchorKind::table, 501 } };
    story.insert(0, textWithAnchors(text, anchors));
    story.insert(0, makeStoryText(letters(3000), {}));
    EXPECT_TRUE(story.hasAnchors());
    EXPECT_EQ(story.anchorPosition(AnchorKind::table, 501), 3004);
    // A lookup needs both kind and id to match; 501 exists, but as a table.
    EXPECT_EQ(story.anchorPosition(AnchorKind::footnote, 501), -1);
    ASSERT_TRUE(story.anchorAt(3001).has_value());
    EXPECT_EQ(story.anchorAt(3001)->id, 500u);
    EXPECT_FALSE(story.anchorAt(3002).has_value());
    EXPECT_EQ(story.anchors(3002, 3005), QList<TextAnchor>({ { 3004, AnchorKind::table, 501 } }));

    QList<TextAnchor> removed;
    story.remove(2000, 1005, &removed);
    // Removed anchors are reported at the positions they had before the removal, in text order, so
    // a caller can still relate them to the old text.
    EXPECT_EQ(removed,
        QList<TextAnchor>({ { 3001, AnchorKind::inlineObject, 500 }, { 3004, AnchorKind::table, 501 } }));
    EXPECT_FALSE(story.hasAnchors());
}

// A joined paragraph ends at the later break, which carries the later paragraph's attribute. The
// removal has to put the first paragraph's attribute there, or the text before the cut would
// change format.
TEST(StoryEditing, RemovalJoinsParagraphsUnderTheFirstAttribute)
{
    const ParaAttrPtr a = paraStyle(300);
    const ParaAttrPtr b = paraStyle(301);
    Story story = storyOf(QStringLiteral("one") + kBreak + QStringLiteral("two"));
    story.setParaAttr(0, a);
    story.setParaAttr(1, b);
    story.remove(3, 1);
    EXPECT_EQ(story.paragraphCount(), 1);
    EXPECT_EQ(story.paraAttr(0), a);

    Story three = storyOf(QStringLiteral("a") + kBreak + QStringLiteral("b") + kBreak + QStringLiteral("c"));
    three.setParaAttr(0, a);
    three.setParaAttr(1, b);
    three.remove(1, 2); // removes "¶b"
    EXPECT_EQ(three.plainText(), QStringLiteral("a") + kBreak + QStringLiteral("c"));
    EXPECT_EQ(three.paraAttr(0), a);
    // The last paragraph "c" had no attribute of its own and must not pick up one from the join.
    EXPECT_EQ(three.paraAttr(1), nullptr);
}

// With its characters gone, an emptied last paragraph has no run to hold their format, so the end
// attribute takes it over and text typed there next looks the same. The length 10 is cut to the
// two characters present.
TEST(StoryEditing, EmptyingTheLastParagraphKeepsItsCharacterFormat)
{
    Story story = storyOf(QStringLiteral("ab") + kBreak);
    story.insert(story.length(), makeStoryText(QStringLiteral("cd"), charStyle(200)));
    story.setEndCharAttr({});
    story.remove(3, 10);
    EXPECT_EQ(story.endCharAttr()->style, 200u);
    EXPECT_EQ(story.insertionCharAttr(3)->style, 200u);

    Story middle = storyOf(QStringLiteral("abc"), charStyle(201));
    middle.remove(1, 2); // does not start a paragraph: the end attribute stays
    EXPECT_EQ(middle.endCharAttr(), nullptr);
}

// An empty range means the paragraph at the position, and has an effect only if that paragraph is
// empty: its format is held by its break. In "ab¶¶cd" position 3 is such a paragraph, while 1 and
// 6 touch letters and change nothing.
TEST(StoryEditing, MapCharAttrsWithAnEmptyRange)
{
    const QString text = QStringLiteral("ab") + kBreak + kBreak + QStringLiteral("cd");
    const auto toBold = [](const CharAttrPtr&) { return charStyle(200); };

    Story emptyParagraph = storyOf(text);
    emptyParagraph.mapCharAttrs(3, 0, toBold);
    EXPECT_EQ(emptyParagraph.charAttrAt(3)->style, 200u);
    EXPECT_EQ(emptyParagraph.charAttrAt(2), nullptr);
    EXPECT_EQ(emptyParagraph.paragraphCharAttr(1)->style, 200u);

    for (const int pos : { 1, 6 }) {
        SCOPED_TRACE(::testing::Message() << "position " << pos);
        Story story = storyOf(text);
        const Story before = story;
        story.mapCharAttrs(pos, 0, toBold);
        EXPECT_TRUE(story.sharesTextWith(before)) << pos;
    }

    Story endsEmpty = storyOf(text + kBreak);
    // The range is cut to the story's end. As the last paragraph there is empty, the end attribute
    // is mapped along with the characters at 5 and 6.
    endsEmpty.mapCharAttrs(5, 100, toBold);
    EXPECT_EQ(endsEmpty.endCharAttr()->style, 200u);
    EXPECT_EQ(endsEmpty.charAttrAt(4), nullptr);
    EXPECT_EQ(endsEmpty.charAttrAt(6)->style, 200u);
}

// Three runs use two distinct records, so the map is called twice and its answer for the first is
// reused for the third run. All three runs then have equal attributes and have to become one.
TEST(StoryEditing, MapCharAttrsCallsTheMapOncePerRecordAndMergesRuns)
{
    const CharAttrPtr shared = charStyle(200);
    const CharAttrPtr target = charStyle(201);
    StoryText t = makeStoryText(letters(9), {});
    t.runs = { { 3, shared }, { 3, target }, { 3, shared } };
    Story story;
    story.insert(0, t);
    int calls = 0;
    story.mapCharAttrs(0, 9, [&](const CharAttrPtr& a) {
        ++calls;
        return a == shared ? charStyle(201) : a;
    });
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(story.store().chunks.at(0)->runs.size(), 1);
    EXPECT_EQ(story.store().chunks.at(0)->runs.at(0).length, 9);
}

// Unlike the character map, this one is called for each paragraph: all three start with the same
// null attribute, yet the map runs three times and gives 301, 302 and 303.
TEST(StoryEditing, ParagraphAttributeEdits)
{
    Story story = storyOf(QStringLiteral("a") + kBreak + QStringLiteral("b") + kBreak + QStringLiteral("c"));
    int calls = 0;
    story.mapParaAttrs(0, 1000, [&](const ParaAttrPtr&) {
        ++calls;
        return paraStyle(300 + calls);
    });
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(story.paraAttr(2)->style, 303u);

    const Story before = story;
    // Writing and reading treat bad indexes differently. Setting a negative index does nothing,
    // setting one past the end changes the last paragraph, and reading any index outside the
    // separators returns the last paragraph's attribute.
    story.setParaAttr(-1, paraStyle(400));
    EXPECT_TRUE(story.sharesTextWith(before));
    story.setParaAttr(99, paraStyle(400));
    EXPECT_EQ(story.paraAttr(2)->style, 400u);
    EXPECT_EQ(story.paraAttr(-5)->style, 400u); // outside the separators: the last paragraph
    // A default record is stored as null, so "no attribute" has one form.
    story.setParaAttr(1, std::make_shared<const ParaAttr>());
    EXPECT_EQ(story.paraAttr(1), nullptr);
}

TEST(StoryEditing, EqualAttributesOfNeighbouringParagraphsAreShared)
{
    // A long story of paragraphs formatted alike, however the attributes were made, holds one.
    const QString text = letters(3000) + kBreak + QStringLiteral("b") + kBreak + letters(3000) + kBreak
        + QStringLiteral("d") + kBreak + QStringLiteral("e");
    Story story = storyOf(text);
    ASSERT_GT(story.store().chunks.size(), 1); // the sharing reaches across chunks
    for (int p = 0; p < story.paragraphCount(); ++p)
        story.setParaAttr(p, paraStyle(7));
    for (int p = 1; p < story.paragraphCount(); ++p)
        EXPECT_EQ(story.paraAttr(p), story.paraAttr(0)) << p;

    // Changing one leaves its neighbours as they were; equal again, it shares again.
    story.setParaAttr(2, paraStyle(8));
    EXPECT_EQ(story.paraAttr(1)->style, 7u);
    EXPECT_EQ(story.paraAttr(2)->style, 8u);
    EXPECT_EQ(story.paraAttr(3)->style, 7u);
    story.setParaAttr(2, paraStyle(7));
    EXPECT_EQ(story.paraAttr(2), story.paraAttr(1));

    // Mapped paragraphs share what the map made for the one before.
    story.mapParaAttrs(0, 1000, [](const ParaAttrPtr&) { return paraStyle(9); });
    for (int p = 1; p < story.paragraphCount(); ++p)
        EXPECT_EQ(story.paraAttr(p), story.paraAttr(0)) << p;

    // Inserted paragraphs share equal attributes given one each, as a file read gives them.
    StoryText inserted = makeStoryText(QStringLiteral("x") + kBreak + QStringLiteral("y") + kBreak, {});
    inserted.paraAttrs = { paraStyle(5), paraStyle(5) };
    Story read;
    read.insert(0, inserted);
    EXPECT_EQ(read.paraAttr(0), read.paraAttr(1));
    EXPECT_EQ(read.paraAttr(0)->style, 5u);
}

// The map must see each distinct record once for the whole story, although a and b both occur in
// more than one chunk and a is the end attribute too. Callers may thus count on one answer per
// record.
TEST(StoryEditing, RewriteAttrsMapsEveryRecordOnce)
{
    const CharAttrPtr a = charStyle(200);
    const CharAttrPtr b = charStyle(201);
    StoryText t = makeStoryText(letters(3000), {});
    t.runs = { { 500, a }, { 1000, b }, { 1500, a } };
    t.text[100] = kBreak;
    t.paraAttrs = { paraStyle(300) };
    Story story;
    story.insert(0, t);
    story.setEndCharAttr(a);
    story.setParaAttr(1, paraStyle(301));

    QList<const CharAttr*> seen;
    const bool changed = story.rewriteAttrs(
        [&](const CharAttrPtr& attr) {
            seen.append(attr.get());
            return attr == a ? b : attr;
        },
        {});
    EXPECT_TRUE(changed);
    EXPECT_EQ(seen, QList<const CharAttr*>({ a.get(), b.get() }));
    EXPECT_EQ(story.endCharAttr(), b);
    // With a turned into b, the first chunk's runs of 500 and 500 have equal attributes and must
    // merge, as must those of the second.
    for (const TextChunkPtr& chunk : story.store().chunks)
        EXPECT_EQ(chunk->runs.size(), 1);
    EXPECT_EQ(story.paraAttr(0)->style, 300u);

    const Story before = story;
    const auto sameChar = [](const CharAttrPtr& x) { return x; };
    const auto samePara = [](const ParaAttrPtr& x) { return x; };
    EXPECT_FALSE(story.rewriteAttrs(sameChar, samePara));
    EXPECT_TRUE(story.sharesTextWith(before));
    EXPECT_TRUE(story.rewriteAttrs({}, [](const ParaAttrPtr&) { return ParaAttrPtr(); }));
    EXPECT_EQ(story.paraAttr(0), nullptr);
    EXPECT_EQ(story.paraAttr(1), nullptr);
}

// Shows an order that restores a story from its parts: last paragraph attribute first, then the
// text, then the end attribute. The end attribute has to follow the insert, because this text ends
// with a break, and inserting it would replace the value with 200.
TEST(StoryEditing, RebuildFromStoredParts)
{
    Story story;
    story.setParaAttr(0, paraStyle(301)); // the last paragraph's attribute on an empty story
    StoryText t = makeStoryText(QStringLiteral("a") + kBreak + QStringLiteral("b") + kBreak, charStyle(200));
    t.paraAttrs = { paraStyle(300), paraStyle(302) };
    story.insert(0, t);
    story.setEndCharAttr(charStyle(201));
    EXPECT_EQ(story.paragraphCount(), 3);
    EXPECT_EQ(story.paraAttr(0)->style, 300u);
    EXPECT_EQ(story.paraAttr(1)->style, 302u);
    EXPECT_EQ(story.paraAttr(2)->style, 301u);
    EXPECT_EQ(story.endCharAttr()->style, 201u);

    // Clearing also resets the two attributes kept outside the chunks, not just the text.
    story.clear();
    EXPECT_EQ(story.length(), 0);
    EXPECT_EQ(story.paraAttr(0), nullptr);
    EXPECT_EQ(story.endCharAttr(), nullptr);
}

// ---- Queries --------------------------------------------------------------------------

TEST(StoryQueries, PositionsAndLengthsAreClamped)
{
    const Story story = storyOf(QStringLiteral("abcdefgh"), charStyle(200));
    EXPECT_EQ(story.text(0, -1), QString());
    EXPECT_EQ(story.text(5, 100), QStringLiteral("fgh"));
    // A negative start moves to 0 without shortening the length, so two characters are still
    // returned. remove(-5, 2) below works alike and takes "ab".
    EXPECT_EQ(story.text(-3, 2), QStringLiteral("ab"));
    EXPECT_EQ(story.text(99, 2), QString());
    EXPECT_EQ(story.charAt(-1), QChar());
    EXPECT_EQ(story.charAt(8), QChar());
    EXPECT_EQ(story.charAttrAt(8), nullptr);
    EXPECT_EQ(story.charAttrAt(-1), nullptr);
    EXPECT_EQ(story.extract(6, 100).text, QStringLiteral("gh"));
    EXPECT_TRUE(story.extract(3, -2).text.isEmpty());
    EXPECT_EQ(story.paragraphAt(-4), 0);
    EXPECT_EQ(story.paragraphAt(100), 0);
    EXPECT_EQ(story.paragraph(7).index, 0);
    EXPECT_TRUE(story.anchors(5, 2).isEmpty());
    EXPECT_FALSE(story.anchorAt(100).has_value());

    Story edited = story;
    edited.remove(-5, 2);
    EXPECT_EQ(edited.plainText(), QStringLiteral("cdefgh"));
    // A negative length removes nothing. The insertions that follow are clamped to the end and to
    // the front.
    edited.remove(4, -1);
    edited.insert(100, makeStoryText(QStringLiteral("!"), {}));
    edited.insert(-100, makeStoryText(QStringLiteral("?"), {}));
    EXPECT_EQ(edited.plainText(), QStringLiteral("?cdefgh!"));
}

TEST(StoryQueries, ParagraphsAndTheirPositions)
{
    const ParaAttrPtr a = paraStyle(300);
    StoryText t = makeStoryText(QStringLiteral("ab") + kBreak + kBreak + QStringLiteral("cde"), {});
    t.paraAttrs = { a };
    Story story;
    story.insert(0, t);
    const struct {
        int index, start, length;
        bool endsWithSeparator;
    } paragraphs[] = { { 0, 0, 2, true }, { 1, 3, 0, true }, { 2, 4, 3, false } };
    for (const auto& p : paragraphs) {
        const StoryParagraph got = story.paragraph(p.index);
        EXPECT_EQ(got.start, p.start) << p.index;
        EXPECT_EQ(got.length, p.length) << p.index;
        EXPECT_EQ(got.endsWithSeparator, p.endsWithSeparator) << p.index;
    }
    EXPECT_EQ(story.paragraph(0).attr, a);
    // A break belongs to the paragraph it ends, so position 2 is still in paragraph 0. The last
    // entry, 7, is the story's end and belongs to the last paragraph.
    const int paragraphOf[] = { 0, 0, 0, 1, 2, 2, 2, 2 };
    for (int pos = 0; pos < 8; ++pos)
        EXPECT_EQ(story.paragraphAt(pos), paragraphOf[pos]) << pos;
    EXPECT_EQ(story.paragraphSpan(0, 3), std::make_pair(0, 0)); // ends just after the first break
    // The range covers positions 1 to 3, and 3 is the second break, which ends the empty paragraph
    // 1. A range stopping at 3 would not reach it, as the check above shows.
    EXPECT_EQ(story.paragraphSpan(1, 3), std::make_pair(0, 1));
    EXPECT_EQ(story.paragraphSpan(5, 0), std::make_pair(2, 2));
    EXPECT_EQ(story.paragraphSpan(5, -3), std::make_pair(2, 2));
}

TEST(StoryQueries, ParagraphLookupsAcrossManyChunks)
{
    // Separators every 100 characters; chunks without records between them.
    QString text = letters(9000);
    // Places breaks at 99, 1099 and so on to 8099: nine breaks, hence ten paragraphs. Paragraph 1
    // starts at 100 and each later one 1000 further on, so most paragraphs cross a chunk seam.
    for (int i = 99; i < 9000; i += 1000)
        text[i] = kBreak;
    const Story story = storyOf(text);
    ASSERT_GT(story.store().chunks.size(), 4);
    EXPECT_EQ(story.paragraphCount(), 10);
    for (int p = 0; p < 9; ++p) {
        const StoryParagraph got = story.paragraph(p);
        EXPECT_EQ(got.start, p == 0 ? 0 : (p - 1) * 1000 + 100);
        // The position just after the paragraph's characters is its break and still belongs to it;
        // one further is the next paragraph.
        EXPECT_EQ(story.paragraphAt(got.start + got.length), p);
        EXPECT_EQ(story.paragraphAt(got.start + got.length + 1), p + 1);
    }
    EXPECT_EQ(story.paragraph(9).length, 9000 - 8100);
}

TEST(StoryQueries, InsertionAttributes)
{
    Story story;
    story.setEndCharAttr(charStyle(209));
    EXPECT_EQ(story.insertionCharAttr(0)->style, 209u);
    StoryText t = makeStoryText(QStringLiteral("ab") + kBreak + QStringLiteral("cd") + kBreak, {});
    t.runs = { { 1, charStyle(200) }, { 1, charStyle(201) }, { 1, charStyle(202) }, { 2, charStyle(203) },
        { 1, charStyle(204) } };
    story.insert(0, t);
    // The inserted text ends with a break, so the end attribute set earlier, 209, gives way to
    // that break's 204.
    EXPECT_EQ(story.endCharAttr()->style, 204u);
    EXPECT_EQ(story.insertionCharAttr(0)->style, 200u);
    EXPECT_EQ(story.insertionCharAttr(1)->style, 200u); // after a letter: that letter's
    EXPECT_EQ(story.insertionCharAttr(3)->style, 203u); // start of a paragraph: its first character's
    EXPECT_EQ(story.insertionCharAttr(6)->style, 204u); // empty last paragraph: the end attribute
    EXPECT_EQ(story.insertionCharAttr(99)->style, 204u);
    EXPECT_EQ(story.paragraphCharAttr(1)->style, 203u);
}

TEST(StoryQueries, RunsMergeAcrossChunksAndAreClipped)
{
    const CharAttrPtr bold = charStyle(200);
    StoryText t = makeStoryText(letters(5000), bold);
    t.runs = { { 10, {} }, { 4980, bold }, { 10, charStyle(200) } };
    // Built in a lambda so that the story can be const, which limits the rest of the test to
    // queries.
    const Story story = [&] {
        Story s;
        s.insert(0, t);
        return s;
    }();
    ASSERT_EQ(story.store().chunks.size(), 5);
    QList<StoryRun> runs;
    story.forEachRun(0, -1, [&](const StoryRun& r) { runs.append(r); });
    // The styled text lies in five chunks and ends in a record made separately, yet a reader gets
    // one run from 10 to 5000. Neighbouring runs with equal attributes are joined over both kinds
    // of seam.
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs.at(1).start, 10);
    EXPECT_EQ(runs.at(1).length, 4990);

    runs.clear();
    // The second argument is an end position, not a length: from -5 to 3 gives the three
    // characters at 0 to 2, and 4 to 4 is empty. An end of -1 stands for the story's end.
    story.forEachRun(-5, 3, [&](const StoryRun& r) { runs.append(r); });
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.at(0).length, 3);
    runs.clear();
    story.forEachRun(4, 4, [&](const StoryRun& r) { runs.append(r); });
    EXPECT_TRUE(runs.isEmpty());

    // Here the second argument is a length. The part begins at 5, so it holds 5 plain characters
    // and then 2000 - 5 = 1995 styled ones.
    const StoryText part = story.extract(5, 2000);
    ASSERT_EQ(part.runs.size(), 2);
    EXPECT_EQ(part.runs.at(1).length, 1995);
}

TEST(StoryQueries, AnyAttrVisitsDistinctRecords)
{
    const Story empty;
    int calls = 0;
    // An empty story has no characters to ask about, but it does have a paragraph, so the
    // paragraph query below makes one call. That paragraph's null attribute arrives as a default
    // record with style 0.
    EXPECT_FALSE(empty.anyCharAttr([&](const CharAttr&) { return ++calls, false; }));
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(empty.anyParaAttr([&](const ParaAttr& attr) { return ++calls, attr.style != 0; }));
    EXPECT_EQ(calls, 1);

    const CharAttrPtr bold = charStyle(200);
    StoryText t = makeStoryText(letters(5000) + kBreak, {});
    t.runs = { { 10, bold }, { 10, {} }, { 4000, bold }, { 10, {} } };
    t.paraAttrs = { paraStyle(300) };
    Story story;
    story.insert(0, t);
    story.setEndCharAttr(charStyle(201));
    QList<qv::core::Id> styles;
    EXPECT_FALSE(story.anyCharAttr([&](const CharAttr& attr) { return styles.append(attr.style), false; }));
    // Bold occurs in two runs but is asked once, plain text shows up as style 0, and the end
    // attribute comes last.
    EXPECT_EQ(styles, QList<qv::core::Id>({ 200, 0, 201 }));
    EXPECT_TRUE(story.anyParaAttr([](const ParaAttr& attr) { return attr.style == 300; }));
}

TEST(StoryQueries, ParagraphRecordsOfARangeAreAskedOnceEachAcrossChunks)
{
    QString text = letters(20000);
    for (int i = 50; i < text.size(); i += 97)
        text[i] = kBreak;
    StoryText t = makeStoryText(text, {});
    const QList<ParaAttrPtr> records = { paraStyle(300), paraStyle(301), paraStyle(302) };
    t.paraAttrs.clear();
    for (int p = 0; p <= int(text.count(kBreak)); ++p)
        t.paraAttrs.append(records.at((p / 10) % 3));
    Story story;
    story.insert(0, t);
    story.setParaAttr(story.paragraphCount() - 1, paraStyle(303));
    const int lastParagraph = story.paragraphCount() - 1;
    ASSERT_GT(lastParagraph, 150);

    const struct
    {
        int first;
        int last;
        qv::core::Id style;
    } cases[] = {
        { 0, 0, 300 }, { 0, 0, 301 }, { 9, 10, 301 }, { 40, 49, 301 }, { 40, 49, 302 },
        { 0, lastParagraph, 303 }, { 0, lastParagraph - 1, 303 }, { lastParagraph, lastParagraph + 5, 303 },
        { -3, 2, 300 }, { 100, 150, 302 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last << " style " << c.style);
        bool expected = false;
        QSet<const ParaAttr*> distinct;
        // The lower bound is clamped here because paraAttr returns the last paragraph's attribute
        // for a negative index, which would add 303 to the expected set. Indexes past the end need
        // no clamp, as they read the last paragraph too.
        for (int p = std::max(c.first, 0); p <= c.last; ++p) {
            const ParaAttrPtr attr = story.paraAttr(p);
            distinct.insert(attr.get());
            expected = expected || (attr && attr->style == c.style);
        }
        QList<const ParaAttr*> asked;
        EXPECT_EQ(story.anyParaAttrIn(c.first, c.last, [&](const ParaAttrPtr& attr) {
            asked.append(attr.get());
            return attr && attr->style == c.style;
        }), expected);
        // Every record asked at most once, and all of them when none holds.
        EXPECT_EQ(QSet<const ParaAttr*>(asked.cbegin(), asked.cend()).size(), asked.size());
        // Only a search without a match has to visit all records; a match may stop it early, so
        // the count is compared in this case alone.
        if (!expected) {
            EXPECT_EQ(asked.size(), distinct.size());
        }
    }
}

// Runs the same const queries from four threads on a story that shares its chunks with another.
// The queries must give equal results and must not replace or unshare anything while reading.
TEST(StoryQueries, ConcurrentReadersSeeTheSameStoryAndLeaveItShared)
{
    QString text = letters(20000);
    for (int i = 50; i < text.size(); i += 97)
        text[i] = kBreak;
    StoryText t = makeStoryText(text, {});
    // Adds 67 runs of 150 characters, which cover the first 10050; insert leaves the rest plain.
    for (int i = 0; i < 20000; i += 300)
        t.runs.append(CharRun { 150, charStyle(200 + i % 7) });
    Story story;
    story.insert(0, t);
    const Story published = story;

    const auto digest = [&published] {
        qint64 sum = 0;
        // Combining each run's start with its style makes the sum depend on where a style applies,
        // not just on which styles occur.
        published.forEachRun(0, -1, [&](const StoryRun& r) { sum += r.start ^ (r.attr ? r.attr->style : 0); });
        for (int p = 0; p < published.paragraphCount(); ++p)
            sum += published.paragraph(p).length * (p + 1) + published.paragraphAt(p * 13);
        sum += published.extract(777, 9000).runs.size() + published.text(5, 15000).size();
        return sum;
    };
    const qint64 expected = digest();
    // Sized before the threads start, so each writes its own element and the vector does not
    // reallocate under them. The index r is captured by value because the loop changes it.
    std::vector<qint64> results(4);
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r)
        readers.emplace_back([&, r] { results[r] = digest(); });
    // All threads are joined before the results are read, and before the locals they refer to go
    // out of scope.
    for (std::thread& reader : readers)
        reader.join();
    for (const qint64 result : std::as_const(results))
        EXPECT_EQ(result, expected);
    EXPECT_TRUE(published.sharesTextWith(story));
}

} // namespace
