/*
 * Checks how paragraphs of a story are shaped into entries, when an earlier entry may be given
 * back for one, and what an entry holds. The tests build a story in the fixture, take a composer
 * over its current state, shape a paragraph and hand the entry back as a candidate: the same
 * pointer means it was reused, another pointer that it was shaped again. A composer is taken anew
 * after an edit, since the one before belongs to the story as it was. Later tests compose whole
 * stories, with and without helping threads or a previous layout, and compare the records
 * paragraph by paragraph. Word counting is tested apart, on plain strings.
 */
#include "ComposeFixture.h"
#include "ShapingTestSupport.h"

#include "model/story/PageNumbering.h"
#include "model/story/Story.h"
#include "model/story/StoryText.h"
#include "text/compose/ShapedTextCache.h"
#include "text/compose/WordCount.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <memory>
#include <vector>

using namespace qv;
using text::detail::ShapedEntry;
using test::kDejaVu;
using test::kLiberation;

namespace {

// An entry's key starts with the list label. Parts such as page numbers, a table mark or the end
// of the first-line style follow, each with this character in front. With no label, a page number
// 1 and a page count 2 the key is separator, 1, separator, 2.
constexpr QChar kKeySeparator = u'\u001F';

/// One story in two frames on pages 1 and 2, shaped through its composer.
class ShapedTextCache : public ::testing::Test
{
protected:
    /// Makes the story of `text` and its two frames.
    void makeStory(const QString& text)
    {
        story = fixture.addStory(text);
        fixture.addFrame(story, QRectF(0, 0, 200, 200), 0);
        fixture.addFrame(story, QRectF(0, 0, 200, 200), 1);
    }

    /// Gives [start, start + length) of the story the character properties `props`.
    void styleRange(int start, int length, const model::CharProps& props)
    {
        fixture.styleRange(story, start, length, props);
    }

    /// Gives paragraph `index` the paragraph properties `props`.
    void setParagraph(int index, const model::ParaProps& props) { fixture.setParagraph(story, index, props); }

    /// Anchors `id` of `kind` at `pos` of the story.
    void anchor(int pos, model::AnchorKind kind, core::Id id) { fixture.anchor(story, pos, kind, id); }

    /// A composer over the current snapshot with its frames prepared.
    text::detail::Composer composer()
    {
        // The frames are prepared here, so that a test can shape a paragraph in frame 0 or 1 at
        // once. Tests that compose the whole story from this composer need not prepare them again.
        text::detail::Composer result = fixture.composer(story);
        result.prepareFrames(0);
        return result;
    }

    /// Shapes paragraph `index` in frame `frame`.
    static std::shared_ptr<const ShapedEntry> shape(const text::detail::Composer& composer, int index,
        int frame = 0, const std::shared_ptr<const ShapedEntry>& candidate1 = {},
        const std::shared_ptr<const ShapedEntry>& candidate2 = {}, const QString& label = {},
        int firstLineStyleEnd = 0, const QHash<int, int>& markerFrames = {})
    {
        // Gives back one of the candidates itself when it still matches, so callers compare
        // pointers and not contents. The defaults stand for a paragraph in the first frame with no
        // label, no candidates, no first-line style and its markers in its own frame.
        return composer.shapedFor(*composer.story, composer.story->paragraph(index), frame, label, 0,
            candidate1, candidate2, firstLineStyleEnd, markerFrames);
    }

    /// The format a character of the entry's text is shaped in.
    static const core::CharFormat& formatAt(const ShapedEntry& entry, int pos)
    {
        // Two steps: charFormats gives the index of the format for a character, and formats holds
        // the format itself. The reference points into the entry, so the entry must be held for as
        // long as the format is read.
        return entry.shaped.formats.at(entry.shaped.charFormats.at(pos));
    }

    /// The format of the entry's first label item.
    static const core::CharFormat& labelFormat(const ShapedEntry& entry)
    {
        // Label items come before those of the text, so item 0 belongs to the label only if there
        // is one. A caller checks labelItemCount first: without a label this would read the format
        // of the text, or fail on an entry with no items.
        const text::ShapedParagraph& shaped = entry.shaped;
        return shaped.formats.at(shaped.variants.at(shaped.items.at(0).variant).format);
    }

    // Two pages, one for each frame that makeStory adds. The page numbers 1 and 2 in the expected
    // keys rest on this.
    test::ComposeFixture fixture { 2 };
    core::Id story = core::kNoId;
};

} // namespace

TEST_F(ShapedTextCache, UnchangedParagraphsGiveBackTheCandidate)
{
    // "First paragraph" takes positions 0 to 14 and the separator position 15, so the second
    // paragraph starts at 16. The insertion below relies on that.
    makeStory(QStringLiteral("First paragraph\u2029Second one"));
    const text::detail::Composer before = composer();
    const auto first = shape(before, 0);
    const auto second = shape(before, 1);
    EXPECT_EQ(first->text, QStringLiteral("First paragraph"));
    EXPECT_EQ(first->wordCount, 2);
    EXPECT_FALSE(first->shaped.items.isEmpty());
    // Nothing changed, so the candidate comes back as the very same object.
    EXPECT_EQ(shape(before, 0, 0, first), first);
    EXPECT_EQ(shape(before, 0, 0, second, first), first) << "the second candidate is tried too";

    // An edit elsewhere keeps the shared attribute records: the entry is still reused.
    fixture.builder.build([&](model::Draft& draft) {
        // Position 16 is the start of the second paragraph, so the "x" lands in front of "Second
        // one" and the first paragraph keeps its text.
        draft.story(story)->insert(16, model::makeStoryText(QStringLiteral("x"), {}));
    });
    const text::detail::Composer after = composer();
    EXPECT_EQ(shape(after, 0, 0, first), first);
    // The old entry of the edited paragraph is offered on purpose: its text no longer matches, so
    // it has to be refused.
    const auto edited = shape(after, 1, 0, second);
    EXPECT_NE(edited, second);
    EXPECT_EQ(edited->text, QStringLiteral("xSecond one"));

    // Another paragraph format or another run format makes a new entry.
    setParagraph(0, [] {
        model::ParaProps props;
        props.leftIndent = 10;
        return props;
    }());
    EXPECT_NE(shape(composer(), 0, 0, first), first);
    model::CharProps bold;
    bold.fontStyle = QStringLiteral("Bold");
    styleRange(1, 2, bold);
    const text::detail::Composer styled = composer();
    const auto restyled = shape(styled, 0, 0, first);
    EXPECT_NE(restyled, first);
    // The bold range covers characters 1 and 2, which cuts the paragraph into runs that start at
    // 0, 1 and 3.
    EXPECT_EQ(restyled->runStarts, (QList<int> { 0, 1, 3 }));
    // Formats map back to the first run that uses them.
    const text::CharFormatIndex& charFormats = restyled->shaped.charFormats;
    EXPECT_EQ(restyled->formatRuns.at(charFormats.at(0)), 0);
    EXPECT_EQ(restyled->formatRuns.at(charFormats.at(1)), 1);
    // Character 5 lies in the third run, but that run is formatted like the first. The format
    // therefore leads back to run 0, not to run 2.
    EXPECT_EQ(restyled->formatRuns.at(charFormats.at(5)), 0);
}

TEST_F(ShapedTextCache, PageNumbersFollowTheFrameTheyShowIn)
{
    makeStory(QStringLiteral("Page \uE010 of \uE014"));
    const text::detail::Composer c = composer();
    // The first marker shows the page of the frame, 1 here and 2 in the second frame. The other
    // one gives 2 in both, so only the first part of the key tells the two entries apart.
    const auto onPage1 = shape(c, 0, 0);
    EXPECT_TRUE(onPage1->hasMarkers);
    EXPECT_EQ(onPage1->key, QString(QString(kKeySeparator) + u'1' + kKeySeparator + u'2'));
    const auto onPage2 = shape(c, 0, 1, onPage1);
    EXPECT_NE(onPage2, onPage1) << "moving to another page shapes again";
    EXPECT_EQ(onPage2->key, QString(QString(kKeySeparator) + u'2' + kKeySeparator + u'2'));
    // A marker shown in another frame than the paragraph's takes that frame's page.
    const auto split = shape(c, 0, 0, onPage2, {}, {}, 0, { { 5, 1 } });
    // The marker at position 5 is put in frame 1 and so shows page 2, although the paragraph
    // itself is shaped in frame 0. The key becomes 2 and 2, the same as on the second page, so
    // that entry fits. It is the key that decides and not the frame.
    EXPECT_EQ(split, onPage2);
}

// An entry kept beside its lines lets go of its text and is told apart by its print; the text
// of markers, read again where the lines land, stays.
TEST_F(ShapedTextCache, KeptEntriesCompareAPrintOfTheirText)
{
    makeStory(QStringLiteral("First paragraph\u2029Page \uE010"));
    const text::detail::Composer before = composer();
    // Releasing gives a separate entry without the text. What is left to compare is the length, 15
    // here, and the print, and both are enough for the composer to take the entry back on the next
    // lines.
    const auto plain = text::detail::withItemsReleased(*shape(before, 0));
    EXPECT_TRUE(plain->text.isEmpty());
    EXPECT_EQ(plain->textLength, 15);
    EXPECT_EQ(shape(before, 0, 0, plain), plain);
    const auto marked = text::detail::withItemsReleased(*shape(before, 1));
    EXPECT_EQ(marked->text, QStringLiteral("Page \uE010"));
    EXPECT_EQ(shape(before, 1, 0, marked), marked);

    // A text of the same length that differs in one character is shaped again.
    fixture.builder.build([&](model::Draft& draft) {
        model::Story& text = *draft.story(story);
        // "First " takes positions 0 to 5, so position 6 is the "p". Replacing it with "P" keeps
        // the length at 15, which leaves the print as the thing that shows the change.
        text.remove(6, 1);
        text.insert(6, model::makeStoryText(QStringLiteral("P"), {}));
    });
    const text::detail::Composer after = composer();
    const auto edited = shape(after, 0, 0, plain);
    EXPECT_NE(edited, plain);
    EXPECT_EQ(edited->text, QStringLiteral("First Paragraph"));
    EXPECT_NE(edited->print, plain->print);
    // The print depends on the characters alone: computed from an equal string, it matches the one
    // stored in the entry.
    EXPECT_EQ(text::detail::textPrint(QStringLiteral("First paragraph")), plain->print);
}

// The composer fills the entry it made last again once nothing else holds it: an entry still
// held keeps what it was shaped from, and one filled again keeps nothing of its paragraph before.
TEST_F(ShapedTextCache, EntriesLetGoAreFilledAfreshWhileHeldOnesStay)
{
    makeStory(QStringLiteral("Page \uE010 of \uE014\u2029Second"));
    const text::detail::Composer c = composer();
    // This entry stays held to the end of the test, so the composer must not fill it again. The
    // last check reads it to prove that.
    const auto second = shape(c, 1);
    // This paragraph has a label, markers and a longer text, while the one shaped next has none of
    // these. Anything left over from it would show in the comparisons below.
    auto first = shape(c, 0, 0, {}, {}, QStringLiteral("1."));
    EXPECT_NE(first, second);
    EXPECT_EQ(first->text, QStringLiteral("Page \uE010 of \uE014"));
    EXPECT_TRUE(first->hasMarkers);

    // Kept as an address to compare with and never read through, since the test gives up its hold
    // on the entry in the next step.
    const ShapedEntry* const letGo = first.get();
    first.reset();
    const auto refilled = shape(c, 1);
    EXPECT_EQ(refilled.get(), letGo) << "the entry let go is filled again";
    // A new composer has made no entry yet that it could fill again, so this one is built from
    // nothing and serves as the measure for the refilled one.
    const auto fresh = shape(composer(), 1);
    EXPECT_EQ(refilled->text, fresh->text);
    EXPECT_EQ(refilled->key, fresh->key);
    EXPECT_FALSE(refilled->hasMarkers);
    EXPECT_EQ(refilled->runStarts, fresh->runStarts);
    EXPECT_EQ(refilled->formatRuns, fresh->formatRuns);
    EXPECT_EQ(refilled->wordCount, fresh->wordCount);
    test::expectSameShaping(refilled->shaped, fresh->shaped);
    EXPECT_EQ(second->text, QStringLiteral("Second")) << "the entry still held is as it was";
}

TEST_F(ShapedTextCache, ParagraphsFormattedAlikeShareOneFormat)
{
    makeStory(QStringLiteral("One\u2029Two\u2029Three"));
    model::ParaProps indented;
    indented.leftIndent = 12;
    // The paragraph in the middle differs, so the first and the third are not neighbours with
    // equal formats. They must share one all the same.
    setParagraph(1, indented);
    const text::detail::Composer c = composer();
    const auto one = shape(c, 0);
    const auto two = shape(c, 1);
    const auto three = shape(c, 2);
    // The addresses are compared, not the values: paragraphs formatted alike point to one and the
    // same format object.
    EXPECT_EQ(&*three->format, &*one->format);
    EXPECT_NE(&*two->format, &*one->format);
    EXPECT_EQ(two->format->leftIndent, 12);

    // The copy starts out on the format object of the entry. Calling edit() gives it an object of
    // its own before the change, which is why the entry still reads 0 afterwards.
    text::detail::SharedParaFormat copy = one->format;
    copy.edit().leftIndent = 30;
    EXPECT_EQ(one->format->leftIndent, 0) << "an edit leaves the entries that share the format alone";
    // Sharing works only between equal values. With 30 against 0 it is refused; once the indent is
    // back at 0 it succeeds, and the copy points to the object of the entry again.
    EXPECT_FALSE(copy.shareWith(one->format));
    copy.edit().leftIndent = 0;
    EXPECT_TRUE(copy.shareWith(one->format));
    EXPECT_EQ(&*copy, &*one->format);
}

TEST_F(ShapedTextCache, FootnoteReferencesCarryTheirNumberAndPosition)
{
    makeStory(QStringLiteral("See note."));
    const core::Id note
        = fixture.builder.addStory(QStringLiteral("A note"), model::StoryKind::footnote, story);
    anchor(3, model::AnchorKind::footnote, note);
    text::detail::Composer c = composer();
    // The number is put into the layout by hand, because shaping reads it from there and this test
    // does not number footnotes by composing.
    c.layout->footnoteNumbers.insert(note, 3);
    const auto three = shape(c, 0);
    EXPECT_TRUE(three->key.endsWith(QStringLiteral("F%1:3").arg(note)));
    EXPECT_FALSE(three->tableOnly);
    ASSERT_EQ(three->anchors.size(), 1);
    EXPECT_EQ(three->anchors.at(0).pos, 3);
    // Only the number changes, neither the text nor the formats. The key part goes from 3 to 4 and
    // the old entry no longer matches, so a renumbered footnote is shaped again.
    c.layout->footnoteNumbers.insert(note, 4);
    const auto four = shape(c, 0, 0, three);
    EXPECT_NE(four, three);
    EXPECT_TRUE(four->key.endsWith(QStringLiteral("F%1:4").arg(note)));

    // The reference alone is raised (the document default); the run around it is cut in three.
    EXPECT_EQ(formatAt(*four, 3).position, core::PositionMode::superscript);
    EXPECT_EQ(formatAt(*four, 2).position, core::PositionMode::normal);
    EXPECT_EQ(formatAt(*four, 4).position, core::PositionMode::normal);
    EXPECT_EQ(four->formatRuns.at(four->shaped.charFormats.at(3)), -1) << "made by the adjustment, not a run";
    // The text before the reference still maps to run 0. Code that uses formatRuns as an index
    // must therefore expect both run numbers and -1.
    EXPECT_EQ(four->formatRuns.at(four->shaped.charFormats.at(0)), 0);

    fixture.builder.build([](model::Draft& draft) {
        draft.data.settings.footnotes.markerPosition = model::MarkerPosition::normal;
    });
    // The setting belongs to the document and not to the story, so the new composer picks it up
    // without any edit to the paragraph.
    EXPECT_EQ(formatAt(*shape(composer(), 0), 3).position, core::PositionMode::normal);
}

TEST_F(ShapedTextCache, FirstLineAndDropCapStylesRestyleTheirCharacters)
{
    makeStory(QStringLiteral("Ten chars."));
    model::CharProps big;
    big.size = 20;
    const core::Id style = fixture.builder.addCharacterStyle(QStringLiteral("Big"), big);
    model::ParaProps props;
    props.firstLineCharStyle = style;
    props.firstLineStyleLines = 1;
    setParagraph(0, props);
    const text::detail::Composer c = composer();
    // The text has 10 characters and the style is said to end at 17. Every character is styled,
    // and the key keeps 17 as given instead of cutting it to the length of the text.
    const auto entry = shape(c, 0, 0, {}, {}, {}, 17);
    EXPECT_TRUE(entry->key.endsWith(QString(kKeySeparator) + QStringLiteral("L17")));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(formatAt(*entry, i).size, 20) << i;
    // With an end of 0 the style reaches no character, although the paragraph still names one for
    // its first line.
    EXPECT_NE(shape(c, 0, 0, {}, {}, {}, 0)->shaped.formats.at(0).size, 20);

    struct Case
    {
        const char* name;
        int lines;
        int chars;
        bool styled;
    };
    // A drop cap needs at least two lines and at least one character. With 2 lines and 3
    // characters, characters 0 to 2 take size 20; each of the other cases lacks one of the two
    // conditions.
    const Case cases[] = {
        { "two lines", 2, 3, true },
        { "one line is no drop cap", 1, 3, false },
        { "no characters", 3, 0, false },
    };
    for (const Case& dc : cases) {
        SCOPED_TRACE(dc.name);
        model::ParaProps drop;
        drop.dropCapLines = dc.lines;
        drop.dropCapChars = dc.chars;
        drop.dropCapCharStyle = style;
        setParagraph(0, drop);
        const auto shaped = shape(composer(), 0);
        EXPECT_EQ(formatAt(*shaped, 0).size == 20, dc.styled);
        // Character 3 is the first one after a drop cap of three, so it keeps its own size in
        // every case.
        EXPECT_NE(formatAt(*shaped, 3).size, 20);
    }
}

TEST_F(ShapedTextCache, LabelsTakeTheFirstRunsFormatWithoutDecorations)
{
    makeStory(QStringLiteral("Item"));
    // The whole text is underlined, raised and set in one family. A label takes over the family
    // but neither the underline nor the position, so the checks can tell what was inherited from
    // what was dropped.
    model::CharProps decorated;
    decorated.underline = true;
    decorated.position = core::PositionMode::superscript;
    decorated.fontFamily = kDejaVu;
    styleRange(0, 4, decorated);
    model::CharProps liberation;
    liberation.fontFamily = kLiberation;
    const core::Id listStyle = fixture.builder.addCharacterStyle(QStringLiteral("Label"), liberation);

    struct Case
    {
        const char* name;
        core::ListType type;
        QString bulletFamily;
        core::Id charStyle;
        QString expectedFamily;
    };
    // The family of a label is settled in this order: the list character style, then the bullet
    // family if the list has bullets, then the family of the first run. The last case names a
    // bullet family that the style overrides.
    const Case cases[] = {
        { "number", core::ListType::numbers, {}, core::kNoId, kDejaVu },
        { "bullet in its own family", core::ListType::bullets, kLiberation, core::kNoId, kLiberation },
        { "a numbered list ignores the bullet family", core::ListType::numbers, kLiberation, core::kNoId,
            kDejaVu },
        { "the list character style wins", core::ListType::bullets, QStringLiteral("Nowhere Sans"), listStyle,
            kLiberation },
    };
    for (const Case& lc : cases) {
        SCOPED_TRACE(lc.name);
        model::ParaProps props;
        props.listType = lc.type;
        props.bulletFontFamily = lc.bulletFamily;
        props.listCharStyle = lc.charStyle;
        setParagraph(0, props);
        const auto entry = shape(composer(), 0, 0, {}, {}, QStringLiteral("1.\t"));
        EXPECT_TRUE(entry->key.startsWith(QStringLiteral("1.\t")));
        // Stops the test before labelFormat reads item 0, which belongs to the label only when
        // there are label items.
        ASSERT_GT(entry->shaped.labelItemCount, 0);
        const core::CharFormat& label = labelFormat(*entry);
        EXPECT_FALSE(label.underline);
        EXPECT_EQ(label.position, core::PositionMode::normal);
        EXPECT_EQ(label.fontFamily, lc.expectedFamily);
        EXPECT_TRUE(formatAt(*entry, 0).underline) << "the text keeps its own format";
    }
}

TEST_F(ShapedTextCache, TablesAndInlineObjectsInTheKey)
{
    makeStory(QString());
    fixture.builder.addTable(story, 0, 1, 1);
    // The table is the only thing in the paragraph, so the entry is marked as table only and its
    // key consists of the table part alone.
    const auto tableOnly = shape(composer(), 0);
    EXPECT_TRUE(tableOnly->tableOnly);
    EXPECT_EQ(tableOnly->key, QString(QString(kKeySeparator) + u'T'));

    const core::Id note = fixture.builder.addStory(QStringLiteral("n"), model::StoryKind::footnote, story);
    anchor(1, model::AnchorKind::footnote, note);
    EXPECT_FALSE(shape(composer(), 0)->tableOnly) << "a footnote beside the table";

    // An inline object's key part carries its revision and that of its story.
    model::PageObject object = model::makeRectObject(model::ObjectKind::shape, QRectF(-5, -20, 30, 25));
    // addObjectAsIs takes the object as it is given, so its page has to be set here first.
    object.page = fixture.data()->pages.at(0).id;
    const core::Id inlineObject = fixture.builder.addObjectAsIs(object);
    anchor(2, model::AnchorKind::inlineObject, inlineObject);
    const auto withObject = shape(composer(), 0);
    // The key part holds the object's id, its revision and then the revision of its story, which
    // is 0 for this shape.
    EXPECT_TRUE(withObject->key.endsWith(
        QStringLiteral("I%1:%2:0").arg(inlineObject).arg(fixture.data()->object(inlineObject)->revision)));
    // A new name changes nothing that can be seen, yet the entry is refused. The key tells that
    // the object was edited, not what was edited, so every edit to it counts.
    fixture.editObject(inlineObject, [](model::PageObject& o) { o.name = QStringLiteral("moved"); });
    EXPECT_NE(shape(composer(), 0, 0, withObject), withObject);
}

TEST_F(ShapedTextCache, InlineObjectsClaimTheirRoomAboutTheBaseline)
{
    makeStory(QStringLiteral("x"));
    const auto addObject = [&](const QRectF& rect, double anchorY) {
        model::PageObject object = model::makeRectObject(model::ObjectKind::shape, rect);
        object.page = fixture.data()->pages.at(0).id;
        object.anchorYOffset = anchorY;
        return fixture.builder.addObjectAsIs(object);
    };
    struct Case
    {
        const char* name;
        QRectF rect;
        double anchorY;
        text::AnchorMetrics expected;
    };
    // Width runs from the origin to the right edge, ascent from the baseline up to the top and
    // descent down to the bottom, none below 0. The first rectangle reaches from -5 to 25 and from
    // -20 to 5, which gives 25, 20 and 5. The anchor offset is subtracted: in the third, the
    // bottom at 20 less 5 gives a descent of 15, and the top at 5 leaves no ascent.
    const Case cases[] = {
        { "across the baseline", QRectF(-5, -20, 30, 25), 0, { 25, 20, 5 } },
        { "wholly above", QRectF(10, -30, 20, 10), 0, { 30, 30, 0 } },
        { "wholly below with an offset", QRectF(0, 10, 20, 10), 5, { 20, 0, 15 } },
        { "left of the origin", QRectF(-40, -10, 20, 10), 0, { 0, 10, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const core::Id id = addObject(c.rect, c.anchorY);
        // The anchors are passed as a list and only the objects are looked up in the document, so
        // nothing has to be anchored in the story here.
        const QList<model::TextAnchor> anchors { { 0, model::AnchorKind::inlineObject, id } };
        const text::AnchorMetrics metrics = text::detail::anchorMetrics(*fixture.data(), anchors, 0);
        EXPECT_DOUBLE_EQ(metrics.width, c.expected.width);
        EXPECT_DOUBLE_EQ(metrics.ascent, c.expected.ascent);
        EXPECT_DOUBLE_EQ(metrics.descent, c.expected.descent);
    }
    // The later of two anchors at one position counts; missing objects and other positions claim nothing.
    const core::Id small = addObject(QRectF(0, -2, 3, 2), 0);
    const core::Id large = addObject(QRectF(0, -20, 30, 25), 0);
    const QList<model::TextAnchor> anchors { { 1, model::AnchorKind::inlineObject, large },
        { 1, model::AnchorKind::inlineObject, small }, { 1, model::AnchorKind::inlineObject, 987654 },
        { 2, model::AnchorKind::table, large } };
    // Position 1 has the large object, then the small one, then an id that does not exist. The
    // result is the small one's 3: neither the larger width nor the sum is taken, and the missing
    // object does not reset it.
    EXPECT_DOUBLE_EQ(text::detail::anchorMetrics(*fixture.data(), anchors, 1).width, 3);
    // The id is that of a real object, but the anchor is of the table kind and so claims no width.
    EXPECT_DOUBLE_EQ(text::detail::anchorMetrics(*fixture.data(), anchors, 2).width, 0);
    EXPECT_DOUBLE_EQ(text::detail::anchorMetrics(*fixture.data(), anchors, 0).ascent, 0);
}

TEST_F(ShapedTextCache, EmptyParagraphIsShapedWithItsFormat)
{
    // The text ends in a separator, which opens a second paragraph with no characters in it.
    makeStory(QStringLiteral("a\u2029"));
    const auto entry = shape(composer(), 1);
    EXPECT_TRUE(entry->text.isEmpty());
    EXPECT_TRUE(entry->runAttrs.isEmpty());
    EXPECT_EQ(entry->wordCount, 0);
    // Without a label or any part to add, the key is empty and does not even hold a separator.
    EXPECT_TRUE(entry->key.isEmpty());
}

TEST(WordCount, CountsRunsOfLettersAndDigits)
{
    struct Case
    {
        const char* name;
        QString text;
        int expected;
    };
    // A word starts at a letter or digit, and an apostrophe or soft hyphen within it does not end
    // it. "don't" is thus one word, while the hyphen in "well-known" splits it in two. These marks
    // start no word themselves, so a text of apostrophes alone counts 0. The last case begins with
    // a letter stored as two UTF-16 units, which still belongs to the word "bc" continues.
    const Case cases[] = {
        { "empty", QString(), 0 },
        { "apostrophe inside a word", QStringLiteral("don't stop"), 2 },
        { "hyphen-minus joins two words", QStringLiteral("well-known"), 2 },
        { "soft hyphen keeps one word", QStringLiteral("hy\u00ADphen"), 1 },
        { "right single quotation mark", QStringLiteral("it\u2019s"), 1 },
        { "a leading apostrophe starts no word but hides none", QStringLiteral("'tis true"), 2 },
        { "a quoted word after a space", QStringLiteral("rock \u2019n\u2019 roll"), 3 },
        { "a leading soft hyphen", QStringLiteral("\u00ADword"), 1 },
        { "apostrophes alone", QStringLiteral("' \u2019"), 0 },
        { "digits and punctuation", QStringLiteral("3 apples, 12 pears."), 4 },
        { "a letter beyond the BMP", QStringLiteral("\U0001D400bc d"), 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text::countWords(c.text), c.expected);
    }
}

/// A story of every kind of paragraph the composer shapes: plain, styled, a drop cap, a list
/// label, a first-line style, a page number and an anchored footnote.
class ShapedAhead : public ShapedTextCache
{
protected:
    /// Paragraphs of the story: enough that its layout from nothing shapes ahead.
    static constexpr int kParagraphs = 24;
    // Indices of the paragraphs that get special treatment, one kind each; all others are plain.
    // They must stay distinct and below kParagraphs, since the tests pick out paragraphs by them.
    static constexpr int kBold = 1;
    static constexpr int kDropCap = 2;
    static constexpr int kList = 3;
    static constexpr int kFirstLine = 4;
    static constexpr int kPageNumber = 5;
    static constexpr int kFootnote = 6;

    void SetUp() override
    {
        QStringList paragraphs;
        for (int i = 0; i < kParagraphs; ++i)
            paragraphs.append(QStringLiteral("Paragraph %1 runs on over several words, enough to break into lines "
                                             "of a narrow frame and to hyphenate a few of them.")
                                  .arg(i));
        // The marker is added before the paragraphs are joined, so the positions looked up later
        // already count it.
        paragraphs[kPageNumber] += QStringLiteral(" Page \uE010.");
        // Frames the whole story fits in.
        story = fixture.addStory(paragraphs.join(QChar::ParagraphSeparator));
        fixture.addFrame(story, QRectF(10, 10, 380, 580), 0);
        fixture.addFrame(story, QRectF(10, 10, 380, 580), 1);
        model::CharProps bold;
        bold.fontStyle = QStringLiteral("Bold");
        bold.position = core::PositionMode::superscript;
        // Positions count from the start of the story, so the start of the paragraph is added. The
        // range covers 9 characters from the fourth one on, "agraph 1 ", and so begins in the
        // middle of a word.
        styleRange(fixture.data()->story(story)->paragraph(kBold).start + 3, 9, bold);
        model::ParaProps drop;
        drop.dropCapLines = 2;
        drop.dropCapChars = 1;
        setParagraph(kDropCap, drop);
        model::ParaProps list;
        list.listType = core::ListType::numbers;
        setParagraph(kList, list);
        model::CharProps big;
        big.size = 20;
        model::ParaProps firstLine;
        firstLine.firstLineCharStyle = fixture.builder.addCharacterStyle(QStringLiteral("Big"), big);
        firstLine.firstLineStyleLines = 1;
        setParagraph(kFirstLine, firstLine);
        const core::Id note = fixture.builder.addStory(QStringLiteral("n"), model::StoryKind::footnote, story);
        anchor(fixture.data()->story(story)->paragraph(kFootnote).start + 4, model::AnchorKind::footnote, note);
    }

    /// The story composed from nothing with `threads` in the global pool.
    std::shared_ptr<text::detail::StoryLayout> composedWith(int threads)
    {
        return composedWith(fixture, story, threads);
    }

    /// Story `id` of `in` composed from nothing with `threads` in the global pool.
    static std::shared_ptr<text::detail::StoryLayout> composedWith(test::ComposeFixture& in, core::Id id, int threads)
    {
        // The thread limit of the global pool holds for the whole process. It is saved here and
        // put back after composing, or the tests that follow would run with the limit of this one.
        QThreadPool* pool = QThreadPool::globalInstance();
        const int before = pool->maxThreadCount();
        pool->setMaxThreadCount(threads);
        text::detail::Composer c = in.composer(id);
        // The steps build on each other: frames first, then the list labels, then the paragraphs,
        // which are shaped with their labels and broken into those frames.
        c.prepareFrames(0);
        c.buildLabels();
        text::detail::Cursor cursor;
        c.composeParagraphs(0, cursor, false);
        pool->setMaxThreadCount(before);
        // The layout is shared, so it outlives the composer that ends here.
        return c.layout;
    }

    /// Expects `helped` to hold the records of `alone`, paragraph for paragraph.
    static void expectSameComposition(const text::detail::StoryLayout& helped, const text::detail::StoryLayout& alone)
    {
        // The sizes are checked first because the loop reads both lists up to kParagraphs. A
        // failed ASSERT leaves this helper only, so the calling test goes on.
        ASSERT_EQ(helped.paragraphs.size(), alone.paragraphs.size());
        ASSERT_EQ(alone.paragraphs.size(), kParagraphs);
        for (int i = 0; i < kParagraphs; ++i) {
            SCOPED_TRACE(i);
            const text::detail::ParaRecord& a = alone.paragraphs.at(i);
            const text::detail::ParaRecord& h = helped.paragraphs.at(i);
            // Both records need their composed lines before these are compared by value below.
            ASSERT_TRUE(a.composed && h.composed);
            EXPECT_EQ(*h.composed, *a.composed);
            EXPECT_EQ(h.shaped->key, a.shaped->key);
            EXPECT_EQ(h.shaped->format, a.shaped->format);
            EXPECT_EQ(h.startCursor, a.startCursor);
            EXPECT_EQ(h.endCursor, a.endCursor);
            EXPECT_EQ(h.firstOversetLine, a.firstOversetLine);
        }
    }
};

TEST_F(ShapedAhead, OnAnotherThreadAsTheComposerShapes)
{
    const text::detail::Composer c = composer();
    // The reference points to the story held by the composer above, so that composer has to live
    // until the thread is done.
    const model::Story& shapedStory = *c.story;
    // The thread writes each entry into its own slot, and the test reads them only after waiting
    // for it. That order is what makes a lock needless.
    std::vector<std::shared_ptr<ShapedEntry>> ahead(kParagraphs);
    std::unique_ptr<QThread> thread(QThread::create([&] {
        for (int i = 0; i < kParagraphs; ++i)
            ahead[std::size_t(i)] = text::detail::shapeAhead(*fixture.data(), shapedStory, i);
    }));
    thread->start();
    ASSERT_TRUE(thread->wait());
    for (int i = 0; i < kParagraphs; ++i) {
        SCOPED_TRACE(i);
        const std::shared_ptr<ShapedEntry>& entry = ahead[std::size_t(i)];
        if (i == kPageNumber || i == kFootnote) {
            // A page number depends on the frame and a footnote reference on its number. Neither
            // is known before the paragraph is placed, so no entry is made ahead for these two.
            EXPECT_FALSE(entry) << "its shaping depends on where it lands";
            continue;
        }
        ASSERT_TRUE(entry);
        // Shaped by the composer with no candidate, as the measure for the entry from the other
        // thread.
        const auto fresh = shape(c, i);
        EXPECT_EQ(shape(c, i, 0, entry), entry) << "the composer takes it as its own";
        test::expectSameShaping(entry->shaped, fresh->shaped);
        EXPECT_EQ(entry->format, fresh->format);
        EXPECT_EQ(entry->wordCount, fresh->wordCount);
        EXPECT_EQ(entry->formatRuns, fresh->formatRuns);
    }
    // A label or a first-line style shapes otherwise: the composer does not take the entry.
    EXPECT_NE(shape(c, kList, 0, ahead[kList], {}, QStringLiteral("1.\t")), ahead[kList]);
    // The entry made ahead knows of no first-line style. An end of 30 changes the key, so the
    // composer shapes the paragraph itself.
    EXPECT_NE(shape(c, kFirstLine, 0, ahead[kFirstLine], {}, {}, 30), ahead[kFirstLine]);
}

TEST_F(ShapedAhead, ComposesAsShapingOnTheComposersThread)
{
    // Two and four pool threads shape and break ahead.
    const auto alone = composedWith(1);
    for (const int threads : { 2, 4 }) {
        SCOPED_TRACE(threads);
        expectSameComposition(*composedWith(threads), *alone);
    }
}

TEST_F(ShapedAhead, LinesBrokenAheadHoldOnlyWhereTheColumnsMatch)
{
    // Long paragraphs over facing pages in frames of one width, the last one placed elsewhere:
    // lines broken ahead for the first frame hold in the second only where the alignment does
    // not look at the page side, and in the third not at all.
    QStringList paragraphs;
    for (int i = 0; i < kParagraphs; ++i)
        paragraphs.append(QStringLiteral("Paragraph %1 goes on and on, with words long enough to hyphenate "
                                         "unquestionably, through frames of one width and then of others, "
                                         "so that breaking it ahead for the first one is right only in some.")
                              .arg(i));
    // Facing pages put the two pages on opposite sides, which matters to alignment towards the
    // spine.
    test::ComposeFixture facing { 2, true };
    const core::Id id = facing.addStory(paragraphs.join(QChar::ParagraphSeparator));
    facing.addFrame(id, QRectF(10, 10, 180, 400), 0);
    facing.addFrame(id, QRectF(10, 10, 180, 400), 1);
    // Narrow as the others but placed elsewhere, and 4000 high so that the rest of the story fits
    // into it.
    facing.addFrame(id, QRectF(30, 420, 180, 4000), 1);
    model::ParaProps spine;
    spine.alignment = core::Alignment::towardsSpine;
    // Every second paragraph is aligned towards the spine, so its lines depend on the side of the
    // page. The paragraphs between them do not look at the side, and both kinds meet every frame
    // change.
    for (int i = 1; i < kParagraphs; i += 2)
        facing.setParagraph(id, i, spine);

    const auto alone = composedWith(facing, id, 1);
    // Twice: the second time the pool's threads are up and keep ahead from the first paragraphs.
    for (int run = 0; run < 2; ++run)
        expectSameComposition(*composedWith(facing, id, 4), *alone);
    ASSERT_EQ(alone->frames.size(), 3);
    EXPECT_NE(alone->frames.at(0).rightPage, alone->frames.at(1).rightPage) << "pages of both sides";
    // Columns are numbered on from frame to frame. With one column in each, 0, 1 and 2 stand for
    // the three frames; a missing value would mean that the story never reached a frame, and the
    // comparison would prove less.
    QSet<int> columns;
    for (const text::detail::ParaRecord& record : alone->paragraphs) {
        for (const text::ComposedLine& line : record.composed->lines)
            columns.insert(line.column);
    }
    EXPECT_EQ(columns, QSet<int>({ 0, 1, 2 })) << "the story runs through every frame and fits";
}

TEST_F(ShapedAhead, KeptEntriesLetTheirItemsGoAndAreShapedAgainToBreak)
{
    // Composes the story with an earlier layout to take entries from, or from nothing when given
    // null. The composer keeps a bare pointer to that layout, so the caller has to hold it until
    // this returns.
    const auto composeAll = [&](const text::detail::StoryLayout* previous) {
        text::detail::Composer c = composer();
        c.previous = previous;
        c.buildLabels();
        text::detail::Cursor cursor;
        c.composeParagraphs(0, cursor, false);
        return c.layout;
    };
    const auto first = composeAll(nullptr);
    ASSERT_EQ(first->paragraphs.size(), kParagraphs);
    for (const text::detail::ParaRecord& record : first->paragraphs) {
        // Once the lines are made, the entries in the layout give up their items to save room, but
        // keep the formats.
        EXPECT_TRUE(record.shaped->itemsReleased);
        EXPECT_TRUE(record.shaped->shaped.items.isEmpty());
        EXPECT_FALSE(record.shaped->shaped.formats.isEmpty()) << "readers of the layout still read them";
    }

    // Narrower frames break every paragraph again, from the entries kept.
    for (const core::Id frame : fixture.data()->story(story)->frames)
        fixture.editObject(frame, [](model::PageObject& object) { object.rect.setWidth(object.rect.width() * 0.7); });
    const auto again = composeAll(first.get());
    // Composed in the same narrowed frames but without a previous layout, so the lines broken from
    // kept entries can be compared with lines shaped anew.
    const auto fresh = composeAll(nullptr);
    ASSERT_EQ(again->paragraphs.size(), fresh->paragraphs.size());
    int kept = 0;
    qsizetype linesBefore = 0;
    qsizetype linesAfter = 0;
    for (qsizetype i = 0; i < fresh->paragraphs.size(); ++i) {
        SCOPED_TRACE(i);
        const text::detail::ParaRecord& record = again->paragraphs.at(i);
        ASSERT_TRUE(record.composed && fresh->paragraphs.at(i).composed);
        EXPECT_EQ(*record.composed, *fresh->paragraphs.at(i).composed);
        linesBefore += first->paragraphs.at(i).composed->lines.size();
        linesAfter += record.composed->lines.size();
        // Compares pointers, so an entry counts as kept only if it is the same object as in the
        // first layout.
        kept += record.shaped == first->paragraphs.at(i).shaped ? 1 : 0;
    }
    EXPECT_GT(linesAfter, linesBefore) << "the paragraphs were broken again";
    // Up to three of the 24 entries may be new ones, which leaves at least 21 that must be kept.
    EXPECT_GE(kept, kParagraphs - 3) << "an entry broken again stays the entry kept";

    // Broken again once, a paragraph keeps that shaping for the next time.
    for (const core::Id frame : fixture.data()->story(story)->frames)
        fixture.editObject(frame, [](model::PageObject& object) { object.rect.setWidth(object.rect.width() * 0.9); });
    // Narrowed a second time, to 0.7 times 0.9 or 0.63 of the first width, the paragraphs are
    // composed with the second layout as the previous one.
    const auto third = composeAll(again.get());
    for (qsizetype i = 0; i < third->paragraphs.size(); ++i) {
        const text::detail::ParaRecord& before = again->paragraphs.at(i);
        // A paragraph whose entry was made anew in the second pass is left out, since the claim is
        // about kept entries that had to be shaped again for breaking.
        if (before.shaped != first->paragraphs.at(i).shaped)
            continue;
        SCOPED_TRACE(i);
        ASSERT_TRUE(before.breakable);
        EXPECT_FALSE(before.breakable->itemsReleased);
        // The record carries two entries: the kept one without items and this one, which still has
        // them. The same object must be passed on to the third layout, which shows that no further
        // shaping was done for it.
        EXPECT_EQ(third->paragraphs.at(i).breakable, before.breakable);
    }
}
