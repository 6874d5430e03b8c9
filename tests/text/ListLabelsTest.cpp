/*
 * Checks the text of list labels and the page facts that text markers resolve to. The first test
 * gives paragraphs list properties through a draft and calls listLabels directly, comparing the
 * label with and without its tab. The second goes through Composer::buildLabels, which stores the
 * result in the layout, and the third prepares frames so that markerContext can look them up and
 * markerText can turn the context into a string.
 */
#include "ComposeFixture.h"

#include "model/story/PageNumbering.h"
#include "model/story/Story.h"
#include "text/compose/ListLabels.h"

#include <gtest/gtest.h>

#include <limits>

using namespace qv;

namespace {

/// Paragraph properties of a numbered list item at `level`.
model::ParaProps numbered(int level = 1)
{
    // Fields not set here keep their defaults, which the cases rely on: a number is shown as "1."
    // followed by a tab.
    model::ParaProps props;
    props.listType = core::ListType::numbers;
    props.listLevel = level;
    return props;
}

model::ParaProps bulleted()
{
    model::ParaProps props;
    props.listType = core::ListType::bullets;
    return props;
}

/// `props` with one more field set by `set`.
template<typename Set> model::ParaProps with(model::ParaProps props, Set set)
{
    set(props);
    // The properties are taken by value, so calls can nest and the base stays unchanged for the
    // next item.
    return props;
}

const QString kBullet = QString(QChar(0x2022));

} // namespace

TEST(ListLabels, CountersFollowLevelsAndFormats)
{
    struct Case
    {
        const char* name;
        QList<model::ParaProps> paragraphs;
        // One entry per paragraph, empty for an unlisted one.
        QStringList labels;
        // The same labels with tabs kept. For a bullet this also brings in the text after it,
        // which the plain label leaves out altogether.
        QStringList withTabs;
    };
    // With continuing off the start value applies to each item afresh, so three such items all
    // show 5.
    const auto continueOff = [](model::ParaProps& p) {
        p.listContinue = false;
        p.listStartAt = 5;
    };
    // In a number format ^# stands for the number and ^t for a tab, so a start of 4 gives "(iv)"
    // and a tab.
    const auto romanInParens = [](model::ParaProps& p) {
        p.numberFormat = QStringLiteral("(^#)^t");
        p.numberStyle = core::NumberStyle::lowerRoman;
        p.listStartAt = 4;
    };
    // Without a period or tab in the format, both expected lists are the same.
    const auto numberOnly = [](model::ParaProps& p) { p.numberFormat = QStringLiteral("^#"); };
    // Some rows need tracing. Levels 0 and 12 count as 1 and 9, so each pair shares one counter
    // and gives 1, 2. In "^#^m^>^^^" the escapes yield the number, an em space, an en space and a
    // caret, and the lone caret at the end stays. In "^^t" the tab is replaced first, leaving a
    // caret and a tab. After a start at the largest int the next item repeats that value.
    const Case cases[] = {
        { "levels count on their own", { numbered(), numbered(), numbered(), numbered(2), numbered() },
            { "1.", "2.", "3.", "1.", "4." }, { "1.\t", "2.\t", "3.\t", "1.\t", "4.\t" } },
        { "a deeper level restarts after the upper one advanced",
            { numbered(), numbered(2), numbered(2), numbered(), numbered(2) },
            { "1.", "1.", "2.", "2.", "1." }, { "1.\t", "1.\t", "2.\t", "2.\t", "1.\t" } },
        { "without continuing every item shows its start",
            { with(numbered(), continueOff), with(numbered(), continueOff), with(numbered(), continueOff) },
            { "5.", "5.", "5." }, { "5.\t", "5.\t", "5.\t" } },
        { "unlisted and bulleted paragraphs keep the numbering", { numbered(), {}, bulleted(), numbered() },
            { "1.", "", kBullet, "2." }, { "1.\t", "", kBullet + "\t", "2.\t" } },
        { "levels are clamped to 1..9", { numbered(0), numbered(1), numbered(12), numbered(9) },
            { "1.", "2.", "1.", "2." }, { "1.\t", "2.\t", "1.\t", "2.\t" } },
        { "roman number in parentheses", { with(numbered(), romanInParens) }, { "(iv)" }, { "(iv)\t" } },
        { "an unknown escape drops both characters",
            { with(numbered(), [](model::ParaProps& p) { p.numberFormat = QStringLiteral("^x^#"); }) },
            { "1" }, { "1" } },
        { "spaces, carets and a trailing caret",
            { with(numbered(), [](model::ParaProps& p) { p.numberFormat = QStringLiteral("^#^m^>^^^"); }) },
            { QStringLiteral("1\u2003\u2002^^") }, { QStringLiteral("1\u2003\u2002^^") } },
        { "bullet text replaces tabs first",
            { with(bulleted(), [](model::ParaProps& p) { p.bulletTextAfter = QStringLiteral("^^t"); }) },
            { kBullet }, { kBullet + "^\t" } },
        { "a start at the top of the range does not wrap",
            { with(with(numbered(), numberOnly),
                  [](model::ParaProps& p) { p.listStartAt = std::numeric_limits<int>::max(); }),
                with(numbered(), numberOnly) },
            { "2147483647", "2147483647" }, { "2147483647", "2147483647" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture per case keeps stories and counters from carrying over.
        test::ComposeFixture fixture;
        const core::Id story = fixture.addStory(test::numberedParagraphs(int(c.paragraphs.size())));
        // The properties must be in place before listLabels runs; data() is asked again below so
        // that it reads the edited document.
        fixture.builder.build([&](model::Draft& draft) {
            for (int i = 0; i < c.paragraphs.size(); ++i)
                draft.story(story)->setParaAttr(i, model::makeParaAttr(core::kNoId, c.paragraphs.at(i)));
        });
        QStringList labels;
        QStringList withTabs;
        // Starts false so that the true expected below can only come from the call; each case
        // holds at least one listed paragraph.
        bool any = false;
        text::detail::listLabels(*fixture.data(), *fixture.data()->story(story), &labels, &withTabs, &any);
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(withTabs, c.withTabs);
        EXPECT_TRUE(any);
    }
}

TEST(ListLabels, StoryWithoutListsHasEmptyLabels)
{
    test::ComposeFixture fixture;
    const core::Id story = fixture.addStory(QStringLiteral("a\u2029b"));
    fixture.addFrame(story, QRectF(0, 0, 100, 100));
    text::detail::Composer composer = fixture.composer(story);
    // Leftover text from an earlier pass, which buildLabels has to clear even though there is no
    // list.
    composer.labelTexts = { QStringLiteral("stale") };
    composer.buildLabels();
    // The layout still gets one entry per paragraph, so labels can be indexed by paragraph without
    // a check.
    EXPECT_EQ(composer.layout->labels, QStringList({ QString(), QString() }));
    EXPECT_FALSE(composer.layout->hasLists);
    EXPECT_TRUE(composer.labelTexts.isEmpty());

    // Only the lists asked for are filled.
    bool any = true;
    // Either string list may be null, and the flag is written even when the answer is no, hence
    // the start at true.
    text::detail::listLabels(*fixture.data(), *fixture.data()->story(story), nullptr, nullptr, &any);
    EXPECT_FALSE(any);
}

TEST(ListLabels, MarkerContextsCarryThePageFactsOfTheirFrame)
{
    test::ComposeFixture fixture(3);
    fixture.context.documentName = QStringLiteral("Brochure.qvlay");
    const core::Id story = fixture.addStory();
    // Frames on the first and third page leave out page 2, so the next page is 3 for the frame
    // sequence and not simply the current page plus one.
    fixture.addFrame(story, QRectF(0, 0, 100, 100), 0);
    fixture.addFrame(story, QRectF(0, 0, 100, 100), 2);
    text::detail::Composer composer = fixture.composer(story);
    // A third frame found on the master spread shows the master's prefix for page numbers.
    const model::Master& master = fixture.data()->masters.constFirst();
    text::detail::FramePlacement onMaster = fixture.job.frames.constFirst();
    onMaster.page = master.pages.constFirst().id;
    onMaster.spread = -1;
    onMaster.master = master.id;
    // The extra frame has to be in the job before prepareFrames, which builds the layout's frame
    // list.
    fixture.job.frames.append(onMaster);
    composer.prepareFrames(0);
    // The cases index this list, with 2 as the master frame.
    ASSERT_EQ(composer.layout->frames.size(), 3);

    struct Case
    {
        const char* name;
        // Index into the prepared frames; -1 means no frame, and 5 lies past the end.
        int frame;
        char16_t marker;
        QString expected;
    };
    // Frame 1 sits on page 3 and reports 3 as its next page, although the master frame follows it
    // in the list. The file name needs no frame and resolves at -1 too, while a page number with
    // an unknown frame gives an empty string.
    const Case cases[] = {
        { "current page", 0, model::kMarkerPageNumber, QStringLiteral("1") },
        { "next frame's page", 0, model::kMarkerNextPageNumber, QStringLiteral("3") },
        { "previous frame's page", 1, model::kMarkerPreviousPageNumber, QStringLiteral("1") },
        { "next page in the last frame shows the current page", 1, model::kMarkerNextPageNumber,
            QStringLiteral("3") },
        { "page number on a master shows its prefix", 2, model::kMarkerPageNumber, master.prefix },
        { "last page", 0, model::kMarkerLastPageNumber, QStringLiteral("3") },
        { "file name", 0, model::kMarkerFileName, QStringLiteral("Brochure.qvlay") },
        { "footnote number", 0, model::kMarkerFootnoteNumber, QStringLiteral("7") },
        { "not in a frame", -1, model::kMarkerFileName, QStringLiteral("Brochure.qvlay") },
        { "a frame index past the list", 5, model::kMarkerPageNumber, QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const model::MarkerContext context = composer.markerContext(c.frame, 7);
        // The number is passed through whatever the frame index, including the two that match no
        // frame.
        EXPECT_EQ(context.footnoteNumber, 7);
        EXPECT_EQ(fixture.data()->markerText(QChar(c.marker), context), c.expected);
    }
}
