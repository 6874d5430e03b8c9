/*
 * Checks how TocService collects headings, turns them into styled text with page numbers, and
 * stores the table's definition and text as one undoable step. The fixture builds a document with
 * two heading styles and an empty receiving story; startLayout adds a layout and hands it to a new
 * service. Some tests lay out real text, while others plug in PlacedEngine, which reports text
 * positions written down by the test, so that reading order and page changes can be set exactly.
 * Tests that never start a layout run the service without one, and page numbers then come from the
 * frames of the stories.
 */
#include "ServicesFixture.h"

#include "../text/ComposeFixture.h"

#include "core/SpecialCharacters.h"
#include "model/document/Document.h"
#include "model/document/OperationTypes.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/layout/LayoutService.h"
#include "services/toc/TocService.h"
#include "render/page/PagePainter.h"
#include "text/results/LayoutSnapshot.h"

#include <QDir>
#include <QHash>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

namespace {

using namespace qv::services;
using qv::core::Id;
using qv::model::TocLevel;
using qv::model::TocSpec;

/// Longest a test waits for the layout; never reached when the layout finishes.
constexpr int kTocLayoutWaitMs = 20000;

/// Where a scripted layout sets the paragraph starts of the stories it has composed.
struct TocPlaces
{
    // Held by PlacedEngine::resume while it runs `compose` and copies the places. A `compose`
    // function must therefore not lock it again, since a std::mutex cannot be locked twice by one
    // thread.
    std::mutex mutex;
    QHash<std::pair<Id, int>, TextLocation> at; ///< by story and text position
    QList<Id> composed;
    /// When set, fills `at` and `composed` anew for every snapshot the layout composes.
    std::function<void(const qv::model::DocumentData&, TocPlaces&)> compose;
};

/// A finished layout that answers only where text lies, as its places say.
class PlacedView final : public LayoutView
{
public:
    // Takes the places by value: a view that is already finished keeps its own positions when a
    // later layout fills TocPlaces anew.
    PlacedView(quint64 revision, QHash<std::pair<Id, int>, TextLocation> at, QList<Id> composed)
        : m_revision(revision)
        , m_at(std::move(at))
        , m_composed(std::move(composed))
    { }

    quint64 revision() const override { return m_revision; }
    QList<Id> pendingStories() const override { return {}; }
    // A story missing from this list counts as not laid out yet, and the service then goes by its
    // first frame instead of asking for a position.
    bool isStoryComposed(Id story) const override { return m_composed.contains(story); }
    int oversetCharacters(Id) const override { return 0; }
    QList<Id> oversetStories() const override { return {}; }
    // A position the test did not list yields a default TextLocation, which stands for text that
    // was not placed. The frame argument plays no part.
    TextLocation locate(Id story, int index, Id) const override { return m_at.value({ story, index }); }
    QList<AutoSizeRequest> autoSizeRequests() const override { return {}; }
    QList<std::pair<QString, QString>> usedFonts() const override { return {}; }
    QList<qv::text::FontUse> fontsUsed() const override { return {}; }
    QList<FrameKey> unjustifiedFrames(const qv::model::DocumentData&) const override { return {}; }
    const qv::text::LayoutSnapshot* snapshot() const override { return nullptr; }

private:
    quint64 m_revision;
    QHash<std::pair<Id, int>, TextLocation> m_at;
    QList<Id> m_composed;
};

/// Finishes every layout at once with the places of the test.
class PlacedEngine final : public LayoutEngine
{
public:
    explicit PlacedEngine(std::shared_ptr<TocPlaces> places) : m_places(std::move(places)) { }

    // Keeps the snapshot and leaves the work to resume, so both entry points give the same result.
    // The change set and the options are ignored, since the places do not depend on them.
    Result update(const std::shared_ptr<const qv::model::DocumentData>& snapshot, const qv::model::ChangeSet*,
        const Options&) override
    {
        m_snapshot = snapshot;
        return resume(0);
    }
    Result resume(int) override
    {
        const std::lock_guard lock(m_places->mutex);
        // Runs before the places are copied below, so the view shows what `compose` made of this
        // very snapshot.
        if (m_places->compose && m_snapshot)
            m_places->compose(*m_snapshot, *m_places);
        // The view carries the revision of the snapshot it was made from, or 0 when no snapshot
        // has come in yet.
        const quint64 revision = m_snapshot ? m_snapshot->revision : 0;
        return { std::make_shared<PlacedView>(revision, m_places->at, m_places->composed), {}, {}, true };
    }
    void reset() override { }

private:
    std::shared_ptr<TocPlaces> m_places;
    std::shared_ptr<const qv::model::DocumentData> m_snapshot;
};

/// A place found on a page at the top-left corner (spread coordinates).
TextLocation placeOn(Id page, double top, double left)
{
    TextLocation location;
    location.found = true;
    location.page = page;
    // QRectF takes the left edge first, while this helper takes the top first, as the sort order
    // does. For placeOn(p, 300, 20) the caret stands at x 20, y 300.
    location.caretRect = QRectF(left, top, 1, 12);
    return location;
}

/// A document of single 400 x 600 pages with the paragraph styles "Heading 1" and "Heading 2",
/// stories whose paragraphs take them, and a story that receives the table of contents.
class TocTest : public ::testing::Test
{
protected:
    // The receiving frame starts at y 400, below the default frame of addFramedStory, which ends
    // at y 320. Its width of 300 is the tab position that the insertion test expects.
    explicit TocTest(int pages = 3)
        : fixture(pages, false)
    {
        heading1 = addParagraphStyle(QStringLiteral("Heading 1"));
        heading2 = addParagraphStyle(QStringLiteral("Heading 2"));
        tocStory = fixture.addStory();
        tocFrame = fixture.addFrame(tocStory, QRectF(20, 400, 300, 180), 0);
    }

    qv::model::Document& document() { return *fixture.document; }
    // Returns the snapshot of the moment, so tests call it again after an edit to see the new
    // state.
    std::shared_ptr<const qv::model::DocumentData> data() { return document().data(); }
    Id page(int index) { return fixture.builder.page(index); }

    Id addParagraphStyle(const QString& name, Id basedOn = qv::core::kNoId)
    {
        qv::model::ParagraphStyle style;
        style.name = name;
        style.basedOn = basedOn;
        return document().addParagraphStyle(style);
    }
    /// A main story of one paragraph per text, each in the style beside it (0: none).
    Id addStory(const QList<std::pair<QString, Id>>& paragraphs)
    {
        QStringList texts;
        for (const auto& paragraph : paragraphs)
            texts.append(paragraph.first);
        // One separator between two texts makes paragraph i of the story match entry i of the
        // list, which styleParagraphs relies on.
        const Id story = fixture.addStory(texts.join(QChar(qv::core::kParagraphSeparator)));
        styleParagraphs(story, paragraphs);
        return story;
    }
    void styleParagraphs(Id story, const QList<std::pair<QString, Id>>& paragraphs)
    {
        fixture.builder.build([&](qv::model::Draft& draft) {
            // Goes by index, so the story must have at least as many paragraphs as the list has
            // entries. The texts in the list are not used here.
            for (int i = 0; i < paragraphs.size(); ++i)
                draft.story(story)->setParaAttr(i, qv::model::makeParaAttr(paragraphs.at(i).second, {}));
        });
    }
    /// A story of `paragraphs` in a frame at `rect` on the page at `pageIndex`.
    Id addFramedStory(const QList<std::pair<QString, Id>>& paragraphs, int pageIndex = 0,
        const QRectF& rect = QRectF(20, 20, 360, 300))
    {
        const Id story = addStory(paragraphs);
        fixture.addFrame(story, rect, pageIndex);
        return story;
    }
    static TocLevel level(Id style, int number, const QString& separator = QStringLiteral("\t"))
    {
        TocLevel level;
        level.paragraphStyle = style;
        level.level = number;
        level.separator = separator;
        return level;
    }
    // Built afresh on each call, so a test can change its copy. It names no receiving story:
    // insert gets that as an argument, and collectEntries has none to leave out unless the test
    // sets it.
    TocSpec headings()
    {
        TocSpec spec;
        spec.levels = { level(heading1, 1), level(heading2, 2) };
        return spec;
    }
    void startLayout(std::unique_ptr<LayoutEngine> engine = nullptr)
    {
        // A null engine leaves the choice of engine to LayoutService. Tests that script positions
        // pass a PlacedEngine instead.
        layout = std::make_unique<LayoutService>(&document(), std::move(engine));
        ASSERT_TRUE(layout->waitForCompletion(kTocLayoutWaitMs));
        // The service made with the fixture has no layout, so it is replaced once the first layout
        // is complete. Positions read through it from now on are those of a finished layout.
        service = TocService(&document(), layout.get());
    }
    QStringList entryTexts(const QList<TocEntry>& entries)
    {
        QStringList texts;
        // An entry without a page number shows empty brackets, as in "Lost ()".
        for (const TocEntry& entry : entries)
            texts.append(QStringLiteral("%1 (%2)").arg(entry.text, entry.pageText));
        return texts;
    }
    QStringList paragraphsOf(Id story)
    {
        // An empty story gives a list with one empty string, not an empty list.
        return data()->story(story)->plainText().split(QChar(qv::core::kParagraphSeparator));
    }
    /// The paragraph style names of the story's paragraphs.
    QStringList stylesOf(Id story)
    {
        // Keeps the snapshot alive for the whole loop: the story and style pointers below point
        // into it.
        const std::shared_ptr<const qv::model::DocumentData> snapshot = data();
        const qv::model::Story* text = snapshot->story(story);
        QStringList names;
        for (int i = 0; i < text->paragraphCount(); ++i) {
            const qv::model::ParaAttrPtr attr = text->paragraph(i).attr;
            // A paragraph without attributes, or with a style the document does not know, adds an
            // empty name, so the list still lines up with the paragraphs.
            const qv::model::ParagraphStyle* style = attr ? snapshot->paragraphStyle(attr->style) : nullptr;
            names.append(style ? style->name : QString());
        }
        return names;
    }

    // Must come first: the constructor's work and the initializer of `service` both reach the
    // document through it.
    qv::test::ComposeFixture fixture;
    Id heading1 = 0;
    Id heading2 = 0;
    Id tocStory = 0;
    Id tocFrame = 0;
    std::unique_ptr<LayoutService> layout;
    // Declared after `layout`, whose raw pointer it holds after startLayout, and therefore
    // destroyed before it.
    TocService service { &document(), nullptr };
};

// Follows one insertion from end to end with a laid-out document: text, generated styles, stored
// definition, undo, redo, and an update that finds nothing to change.
TEST_F(TocTest, InsertingWritesTitleEntriesAndPageNumbersWithNewStylesAsOneUndoStep)
{
    qv::model::CharacterStyle pageStyle;
    pageStyle.name = QStringLiteral("Page Number");
    const Id pageNumbers = document().addCharacterStyle(pageStyle);
    // The first story runs over two pages, its second chapter after a frame break.
    const Id book = addFramedStory({ { QStringLiteral("Chapter One"), heading1 },
        { QStringLiteral("Text.") + QChar(qv::core::kFrameBreak), 0 },
        { QStringLiteral("Chapter Two"), heading1 } });
    // Receives the text after the frame break, which puts "Chapter Two" on the second page and
    // gives it the number 2.
    fixture.addFrame(book, QRectF(20, 20, 360, 300), 1);
    addFramedStory(
        { { QStringLiteral("Chapter Three"), heading1 }, { QStringLiteral("Section 3.1"), heading2 } }, 2);
    startLayout();
    TocSpec spec = headings();
    // Differs from the tab of level 1 to show that separators belong to the level: the entry reads
    // "Section 3.1, 3" while the chapters keep their tab.
    spec.levels[1].separator = QStringLiteral(", ");
    spec.levels[1].pageNumberCharStyle = pageNumbers;
    // Counted after all set-up edits, so that the comparison further down sees the insertion
    // alone.
    const int steps = document().undoLabels().size();

    Id toc = 0;
    const OpResult result = service.insert(spec, tocStory, &toc);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_TRUE(result.message.isEmpty());
    EXPECT_EQ(paragraphsOf(tocStory),
        QStringList(
            { "Contents", "Chapter One\t1", "Chapter Two\t2", "Chapter Three\t3", "Section 3.1, 3" }));
    EXPECT_EQ(stylesOf(tocStory),
        QStringList({ "TOC Title", "TOC Level 1", "TOC Level 1", "TOC Level 1", "TOC Level 2" }));
    const std::shared_ptr<const qv::model::DocumentData> written = data();
    const qv::model::ParagraphStyle* title = written->paragraphStyleByName(QStringLiteral("TOC Title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->chars.size, 18);
    EXPECT_EQ(title->para.spaceAfter, 12);
    const qv::model::ParagraphStyle* second = written->paragraphStyleByName(QStringLiteral("TOC Level 2"));
    ASSERT_TRUE(second);
    // The indent grows by 12 points per level: 0 for level 1 and 12 here; the fragment test finds
    // 24 for level 3.
    EXPECT_EQ(second->para.leftIndent, 12);
    ASSERT_TRUE(second->para.tabs && second->para.tabs->size() == 1);
    const qv::core::TabStop stop = second->para.tabs->constFirst();
    EXPECT_EQ(stop.position, 300); // the receiving frame's width
    EXPECT_EQ(stop.align, qv::core::TabAlignment::right);
    EXPECT_EQ(stop.leader, QStringLiteral("."));
    EXPECT_EQ(written->paragraphStyleByName(QStringLiteral("TOC Level 1"))->para.leftIndent, 0);
    const qv::model::Story* tocText = written->story(tocStory);
    // The story ends with the page number of "Section 3.1, 3", so its last character is the digit
    // that must carry the character style of level 2.
    const int lastPage = tocText->length() - 1;
    tocText->forEachRun(lastPage, lastPage + 1, [&](const qv::model::StoryRun& run) {
        EXPECT_EQ(run.attr ? run.attr->style : 0, pageNumbers);
    });
    ASSERT_EQ(written->settings.tocs.size(), 1);
    EXPECT_EQ(written->settings.tocs.constFirst().id, toc);
    EXPECT_EQ(written->settings.tocs.constFirst().story, tocStory);
    EXPECT_EQ(written->settings.tocs.constFirst().name, QStringLiteral("TOC"));
    EXPECT_EQ(service.tocForStory(tocStory), toc);
    // The page with the table, for a person to look at: dotted leaders up to the right-aligned numbers.
    ASSERT_TRUE(layout->waitForCompletion(kTocLayoutWaitMs));
    QDir().mkpath(QStringLiteral(QV_TEST_OUTPUT_DIR));
    const QImage painted
        = qv::render::renderPageImage(written, layout->documentLayout(), page(0), 2, {}, nullptr);
    ASSERT_FALSE(painted.isNull());
    EXPECT_TRUE(painted.save(QStringLiteral(QV_TEST_OUTPUT_DIR "/toc-page-1.png")));

    // Added styles, text and stored definition make one step together, so the single undo below
    // has to take back all three.
    EXPECT_EQ(document().undoLabels().size(), steps + 1);
    EXPECT_EQ(document().undoText(), QStringLiteral("Table of Contents"));
    ASSERT_TRUE(document().undo());
    EXPECT_TRUE(data()->story(tocStory)->plainText().isEmpty());
    EXPECT_TRUE(data()->settings.tocs.isEmpty());
    EXPECT_FALSE(data()->paragraphStyleByName(QStringLiteral("TOC Title")));
    ASSERT_TRUE(document().redo());

    // The same result again writes nothing, once the layout of the redone text has settled: an
    // update reads the page numbers of the layout as it stands, and a slower build may still be
    // composing it.
    ASSERT_TRUE(layout->waitForCompletion(kTocLayoutWaitMs));
    // The revision tells whether the story was written to. Comparing the text would not do, since
    // rewriting the same text gives the same characters.
    const quint64 storyRevision = data()->story(tocStory)->revision;
    ASSERT_TRUE(service.update(toc).ok);
    EXPECT_EQ(data()->story(tocStory)->revision, storyRevision);
}

// Positions are scripted, so the sort can be tested with tops and lefts that differ by fractions
// of a point.
TEST_F(TocTest, EntriesAreInReadingOrderByPageThenStoryGroupsByTopAndLeft)
{
    auto places = std::make_shared<TocPlaces>();
    // Two headings per story, to show whether entries of one story stay together when something
    // else lies between them.
    const auto story = [&](const QString& name, int pageIndex) {
        return addFramedStory(
            { { name, heading1 }, { name + QStringLiteral(" again"), heading1 } }, pageIndex);
    };
    // Page 1: A's second paragraph stands above its first (its second frame is higher up), and B
    // between them: a pairwise rule would go round in a circle; A stays together, after B.
    const Id a = story(QStringLiteral("A"), 0);
    const Id b = addFramedStory({ { QStringLiteral("B"), heading1 } }, 0);
    // Level with B within half a point: left to right, then by story order at the same left.
    const Id c = addFramedStory({ { QStringLiteral("C"), heading1 } }, 0);
    // Stands at top 300.2 and left 100, while E stands at 300.1 and 100.2. Both differences are
    // under half a point, so neither decides, and D comes first as the earlier story although E is
    // slightly higher.
    const Id d = addFramedStory({ { QStringLiteral("D"), heading1 } }, 0);
    const Id e = addFramedStory({ { QStringLiteral("E"), heading1 } }, 0);
    // Page 2 comes after page 1 whatever the tops.
    const Id f = addFramedStory({ { QStringLiteral("F"), heading1 } }, 1);
    // Not placed: last, in collection order; not composed: at its first frame.
    const Id lost = addFramedStory({ { QStringLiteral("Lost"), heading1 } }, 0);
    const Id overset = addFramedStory({ { QStringLiteral("Overset"), heading1 } }, 0);
    // Left out of `composed`, so its frame decides: top 5 on the second page, which puts it before
    // F at top 10.
    addFramedStory({ { QStringLiteral("Pending"), heading1 } }, 1, QRectF(20, 5, 100, 100));
    // Places are keyed by text position, not by paragraph number. After "A" and one separator the
    // second paragraph starts at 2.
    const int aSecond = data()->story(a)->paragraph(1).start;
    places->at = {
        { { a, 0 }, placeOn(page(0), 500, 20) },
        { { a, aSecond }, placeOn(page(0), 100, 20) },
        { { b, 0 }, placeOn(page(0), 300, 20) },
        { { c, 0 }, placeOn(page(0), 300.3, 200) },
        { { d, 0 }, placeOn(page(0), 300.2, 100) },
        { { e, 0 }, placeOn(page(0), 300.1, 100.2) },
        { { f, 0 }, placeOn(page(1), 10, 10) },
        { { overset, 0 }, [] {
              TextLocation location;
              location.overset = true;
              return location;
          }() },
    };
    // "Lost" is listed here but has no place above: a story that was laid out but whose text was
    // not found. That keeps it from being sorted by its frame, as "Pending" is.
    places->composed = { a, b, c, d, e, f, lost, overset };
    startLayout(std::make_unique<PlacedEngine>(places));

    // B, D, E and C share a line and run from left 20 to 200. The A group follows because its
    // first entry lies at 500; the 100 of its second entry does not pull it up. Entries without a
    // position close the list with no page number.
    EXPECT_EQ(entryTexts(service.collectEntries(headings())),
        QStringList({ "B (1)", "D (1)", "E (1)", "C (1)", "A (1)", "A again (1)", "Pending (2)", "F (2)",
            "Lost ()", "Overset ()" }));
}

// Sets up one heading for each reason to leave a paragraph out, and expects just two entries to
// remain from all of them.
TEST_F(TocTest, OnlyTheOwnStylesOfParagraphsInVisibleMainStoriesOnDocumentPagesAreTaken)
{
    // Based on a style that is asked for, but not that style itself: a paragraph in it gives no
    // entry.
    const Id derived = addParagraphStyle(QStringLiteral("Heading 1 derived"), heading1);
    // The first heading tests the clean-up of text: the soft hyphen, the object mark and the
    // private-use character vanish, the no-break space and the line separator become plain spaces,
    // and the ends are trimmed. The second holds nothing but such characters and ends up empty, so
    // like the empty last paragraph it gives no entry.
    const Id body = addFramedStory({
        { QStringLiteral("\tSoft\u00ADly\u00A0spaced\u2028line\uFFFC\uE010 "), heading1 },
        { QStringLiteral("\t\u00AD\uFFFC\uE001"), heading1 },
        { QStringLiteral("Derived"), derived },
        { QStringLiteral("Twice"), heading2 },
        { QString(), heading1 },
    });
    const Id table = fixture.builder.addTable(body, 0, 1, 1, { QStringLiteral("In a cell") });
    styleParagraphs(data()->table(table)->cells.constFirst().story, { { QString(), heading1 } });
    fixture.builder.addStory(QStringLiteral("A note"), qv::model::StoryKind::footnote, body, heading1);
    fixture.builder.addStory(QStringLiteral("On a path"), qv::model::StoryKind::pathText, tocFrame, heading1);
    addStory({ { QStringLiteral("No frame"), heading1 } });
    const Id anchored = addFramedStory({ { QStringLiteral("Anchored"), heading1 } });
    // An anchored frame belongs to the text of another story, and its own headings are not taken,
    // although it lies on a document page.
    fixture.editObject(data()->story(anchored)->frames.constFirst(), [&](qv::model::PageObject& frame) {
        frame.anchorStory = body;
    });
    const Id hidden = addFramedStory({ { QStringLiteral("Hidden"), heading1 } });
    fixture.editObject(data()->story(hidden)->frames.constFirst(), [](qv::model::PageObject& frame) {
        frame.hidden = true;
    });
    // The frame is placed on a master page without a story, since the builder's usual helper for
    // frames takes the index of a page.
    qv::model::PageObject onMaster
        = qv::model::makeRectObject(qv::model::ObjectKind::textFrame, QRectF(0, 0, 50, 50));
    onMaster.page = data()->masters.constFirst().pages.constFirst().id;
    const Id masterFrame = fixture.builder.addObjectAsIs(onMaster);
    const Id master = addStory({ { QStringLiteral("On a master"), heading1 } });
    fixture.builder.build([&](qv::model::Draft& draft) {
        // Frame and story have to name each other: the story lists the frame, and the frame holds
        // the story's id.
        draft.story(master)->frames.append(masterFrame);
        draft.object(masterFrame)->story = master;
    });
    // Gives the receiving story a heading of its own. Without the exclusion through `spec.story`,
    // a table would list its own earlier entries when updated.
    styleParagraphs(tocStory, { { QStringLiteral("Old entry"), heading1 } });
    fixture.builder.build([&](qv::model::Draft& draft) {
        draft.story(tocStory)->insert(0, qv::model::makeStoryText(QStringLiteral("Old entry"), {}));
    });

    TocSpec spec = headings();
    spec.story = tocStory;
    spec.levels.prepend(level(heading2, -3)); // the first level naming a style wins; below 1 is 1
    // The levels are now heading2, heading1, heading2, heading1. "Softly spaced line" matches
    // index 1 first and has level 1, so this last entry with level 7 never applies. "Twice"
    // matches index 0, whose -3 is raised to 1.
    spec.levels.append(level(heading1, 7));
    QStringList texts;
    for (const TocEntry& entry : service.collectEntries(spec))
        texts.append(
            QStringLiteral("%1 level %2 of %3").arg(entry.text).arg(entry.level).arg(entry.levelIndex));
    EXPECT_EQ(texts, QStringList({ "Soft" "ly spaced line level 1 of 1", "Twice level 1 of 0" }));

    // The option also covers the frame hidden by itself, so "Hidden" joins the list. The other
    // exclusions stay in force.
    spec.includeHiddenLayers = true;
    QStringList withHidden;
    for (const TocEntry& entry : service.collectEntries(spec))
        withHidden.append(entry.text);
    EXPECT_EQ(withHidden, QStringList({ "Softly spaced line", "Twice", "Hidden" }));
}

// Feeds hand-made entries to buildFragment, so no layout is needed and each entry can test one
// rule on its own.
TEST_F(TocTest, TheTextTakesTheLevelsSeparatorsAndStylesOfTheDefinition)
{
    qv::model::ParagraphStyle existing;
    existing.name = QStringLiteral("TOC Level 1");
    // An indent the service would not choose for level 1 itself.
    existing.para.leftIndent = 40;
    document().addParagraphStyle(existing);
    const Id ownTitle = addParagraphStyle(QStringLiteral("My Title"));
    TocEntry withPage;
    withPage.text = QStringLiteral("One");
    withPage.pageText = QStringLiteral("iv");
    TocEntry withoutPage = withPage;
    // Without a page number the separator goes too: the line reads "Two", not "Two ... ".
    withoutPage.text = QStringLiteral("Two");
    withoutPage.pageText.clear();
    TocEntry outside = withPage;
    outside.text = QStringLiteral("Three");
    outside.level = 3;
    // Points past the two levels of the definition. The entry then falls back to a tab as
    // separator, and its style name follows its level, 3.
    outside.levelIndex = 5;
    TocEntry unnumbered = withPage;
    unnumbered.text = QStringLiteral("Four");
    // Takes its settings from the second level, where page numbers are switched off below, so its
    // "iv" is not written. Its style still follows its own level, which is 1.
    unnumbered.levelIndex = 1;

    TocSpec spec;
    spec.title.clear();
    spec.levels = { level(heading1, 1, QStringLiteral(" ... ")), level(heading2, 2) };
    spec.levels[1].pageNumber = false;
    // The last argument is the tab position. At 20 it would lie left of the 24-point indent of
    // level 3, so the least position of 36 applies.
    const qv::model::StoryFragment fragment
        = service.buildFragment(spec, { withPage, withoutPage, outside, unnumbered }, 20);
    // No title: the first paragraph is the first entry, and the text ends without a separator.
    EXPECT_EQ(fragment.text.split(QChar(qv::core::kParagraphSeparator)),
        QStringList({ "One ... iv", "Two", "Three\tiv", "Four" }));
    QStringList styles;
    // Paragraphs name their styles rather than holding ids, because a style such as "TOC Level 3"
    // travels with the fragment and is not in the document yet.
    for (const auto& paragraph : fragment.paragraphs)
        styles.append(paragraph.style);
    EXPECT_EQ(styles, QStringList({ "TOC Level 1", "TOC Level 1", "TOC Level 3", "TOC Level 1" }));
    // The document's own "TOC Level 1" stays as it is; "TOC Level 3" is added, its tab at least 36 pt.
    ASSERT_EQ(fragment.styles.paragraphStyles.size(), 1);
    const qv::model::ParagraphStyle& added = fragment.styles.paragraphStyles.constFirst();
    EXPECT_EQ(added.name, QStringLiteral("TOC Level 3"));
    EXPECT_EQ(added.para.leftIndent, 24);
    EXPECT_EQ(added.para.tabs->constFirst().position, 36);

    spec.title = QStringLiteral("Index");
    spec.titleStyle = ownTitle;
    // With a title and no entries the text is the title alone. The title style is the document's
    // own, so the fragment brings no new styles.
    const qv::model::StoryFragment titled = service.buildFragment(spec, {}, 200);
    EXPECT_EQ(titled.text, QStringLiteral("Index"));
    ASSERT_EQ(titled.paragraphs.size(), 1);
    EXPECT_EQ(titled.paragraphs.constFirst().style, QStringLiteral("My Title"));
    EXPECT_TRUE(titled.styles.isEmpty());
    spec.title.clear();
    EXPECT_TRUE(service.buildFragment(spec, {}, 200).text.isEmpty());
}

TEST_F(TocTest, TheTabStandsAtTheColumnWidthOfTheReceivingFrame)
{
    // The expected widths: three columns leave (300 - 2 x 12) / 3 = 92, insets leave 300 - 2 x 10
    // = 280, and a fixed width of 150 counts as it is. A frame 30 wide and a fixed column of 36
    // are too narrow and give the fallback of 360, so a width must be more than 36 to be used.
    const struct
    {
        QRectF rect;
        int columns;
        std::optional<double> fixedWidth;
        double insets;
        double expected;
    } cases[] = {
        { QRectF(0, 0, 300, 100), 3, std::nullopt, 0, 92 },
        { QRectF(0, 0, 300, 100), 1, std::nullopt, 10, 280 },
        { QRectF(0, 0, 300, 100), 1, 150, 0, 150 },
        { QRectF(0, 0, 30, 100), 1, std::nullopt, 0, 360 },
        { QRectF(0, 0, 300, 100), 1, 36, 0, 360 },
    };
    for (const auto& c : cases) {
        qv::model::TextFrameOptions options = qv::test::columnOptions(c.columns);
        options.insets = { c.insets, c.insets, c.insets, c.insets };
        options.fixedColumnWidth = c.fixedWidth.has_value();
        options.columnWidth = c.fixedWidth.value_or(0);
        const Id story = fixture.addStory();
        fixture.addFrame(story, c.rect, 0, options);
        EXPECT_EQ(service.tabPosition(story), c.expected) << c.rect.width() << " " << c.columns;
    }
    // A story without a frame and an id without a story both have no column to measure and take
    // the fallback as well.
    EXPECT_EQ(service.tabPosition(fixture.addStory()), 360);
    EXPECT_EQ(service.tabPosition(99999), 360);
}

TEST_F(TocTest, GeneratingIsRefusedWithAReasonAndStoresNothing)
{
    const Id body = addFramedStory({ { QStringLiteral("Chapter"), heading1 } });
    const Id table = fixture.builder.addTable(body, 0, 1, 1, { QStringLiteral("cell") });
    const Id cell = data()->table(table)->cells.constFirst().story;
    // Taken after the table is added, so the later comparison shows that the refused calls
    // recorded no step.
    const int steps = document().undoLabels().size();
    const QString noFrame = QStringLiteral("Choose a text frame for the table of contents.");
    EXPECT_EQ(service.insert(headings(), 99999).message, noFrame);
    // A cell's story lies in a table and has no text frame of its own, so it is refused like an
    // unknown id.
    EXPECT_EQ(service.insert(headings(), cell).message, noFrame);
    // A default TocSpec has no levels at all. That is refused, unlike the list further down, whose
    // one level names no style.
    EXPECT_EQ(service.insert(TocSpec(), tocStory).message,
        QStringLiteral("Choose at least one paragraph style to include."));
    document().setReadOnly(true);
    const OpResult readOnly = service.insert(headings(), tocStory);
    EXPECT_FALSE(readOnly.ok);
    EXPECT_EQ(readOnly.message, QStringLiteral("The document is read-only."));
    document().setReadOnly(false);
    EXPECT_EQ(document().undoLabels().size(), steps);
    EXPECT_TRUE(data()->settings.tocs.isEmpty());

    // Levels that name no style are no refusal: the definition is stored with only the title.
    TocSpec empty;
    empty.levels = { TocLevel() };
    const OpResult nothing = service.insert(empty, tocStory);
    EXPECT_TRUE(nothing.ok);
    // A message does not mean failure here: `ok` is true and the message is a notice. Callers have
    // to look at `ok` to tell them apart.
    EXPECT_EQ(nothing.message, QStringLiteral("No paragraphs with the chosen styles were found."));
    EXPECT_EQ(data()->story(tocStory)->plainText(), QStringLiteral("Contents"));
    EXPECT_EQ(data()->settings.tocs.size(), 1);
}

// No layout is started, so the page numbers come from the first frames of the stories: the
// heading's frame is on the first page, hence the 1 in both tables.
TEST_F(TocTest, UpdatingAllIsOneStepThatGoesOnPastAFailure)
{
    const Id body = addFramedStory({ { QStringLiteral("Chapter"), heading1 } });
    Id first = 0;
    ASSERT_TRUE(service.insert(headings(), tocStory, &first).ok);
    EXPECT_EQ(service.update(12345).message, QStringLiteral("There is no such table of contents."));
    TocSpec gone = headings();
    gone.name = QStringLiteral("Old");
    gone.story = 99999;
    // Stored directly in the document, since insert would refuse the unknown story. It comes
    // between two working definitions, so updateAll has to get past it to reach the second.
    const Id lost = document().setTableOfContents(gone);
    EXPECT_EQ(service.update(lost).message,
        QStringLiteral("The table of contents \"Old\" has no text frame any more."));
    const Id second = fixture.addStory();
    fixture.addFrame(second, QRectF(20, 20, 200, 100), 1);
    TocSpec other = headings();
    other.title = QStringLiteral("Chapters");
    ASSERT_TRUE(service.insert(other, second).ok);
    // Changes the heading that both tables list. Their texts are now out of date, so both updates
    // have something to write.
    ASSERT_TRUE(document().insertText(body, 0, QStringLiteral("New "), false, std::nullopt));
    const int before = document().undoLabels().size();

    // Counts the tables that were updated: two of the three definitions, without the one that lost
    // its story.
    EXPECT_EQ(service.updateAll(), 2);
    EXPECT_EQ(paragraphsOf(tocStory), QStringList({ "Contents", "New Chapter\t1" }));
    EXPECT_EQ(paragraphsOf(second), QStringList({ "Chapters", "New Chapter\t1" }));
    EXPECT_EQ(document().undoLabels().size(), before + 1);
    EXPECT_EQ(document().undoText(), QStringLiteral("Update Tables of Contents"));

    // A cell of a table in the table of contents' story belongs to it.
    const Id table = fixture.builder.addTable(tocStory, 0, 1, 1, { QStringLiteral("x") });
    EXPECT_EQ(service.tocForStory(data()->table(table)->cells.constFirst().story), first);
    // An id of 0 means that the story belongs to no table of contents. The heading's story is
    // listed in one but does not hold it.
    EXPECT_EQ(service.tocForStory(body), Id(0));
}

// Needs neither headings nor a receiving story, so it uses the plain compose fixture. With no
// definitions, updateAll must not leave an empty undo step behind.
TEST(TocServiceAlone, UpdatingADocumentWithoutTablesRecordsNothing)
{
    qv::test::ComposeFixture fixture(1);
    TocService service(fixture.document.get(), nullptr);
    const int steps = fixture.document->undoLabels().size();
    EXPECT_EQ(service.updateAll(), 0);
    EXPECT_EQ(fixture.document->undoLabels().size(), steps);
    EXPECT_EQ(service.tocForStory(fixture.addStory()), Id(0));
}

// Writing the table can push the headings it lists to other pages. This test scripts such a shift
// and expects the numbers to be those after it.
TEST_F(TocTest, TheSecondPassTakesThePageNumbersOfTheLayoutWithTheNewText)
{
    // A layout in which the chapter moves to the second page once the table has text.
    auto places = std::make_shared<TocPlaces>();
    const Id chapter = addFramedStory({ { QStringLiteral("Chapter"), heading1 } });
    // Ids are copied into locals so that the function below captures plain values and does not
    // reach into the fixture when the engine calls it.
    const Id second = page(1);
    const Id first = page(0);
    const Id toc = tocStory;
    places->compose = [=](const qv::model::DocumentData& snapshot, TocPlaces& into) {
        // Any text in the receiving story counts as the written table, so the first pass alone is
        // enough to move the chapter.
        const bool tocWritten = snapshot.story(toc) && snapshot.story(toc)->length() > 0;
        into.at = { { { chapter, 0 }, placeOn(tocWritten ? second : first, 20, 20) } };
        into.composed = { chapter };
    };
    startLayout(std::make_unique<PlacedEngine>(places));
    EXPECT_EQ(entryTexts(service.collectEntries(headings())), QStringList({ "Chapter (1)" }));
    const int steps = document().undoLabels().size();

    ASSERT_TRUE(service.insert(headings(), tocStory).ok);
    // The first pass sees the chapter on page 1. Its text makes the scripted layout move the
    // chapter to page 2, and the second pass corrects the number.
    EXPECT_EQ(paragraphsOf(tocStory), QStringList({ "Contents", "Chapter\t2" }));
    // Both passes share one undo step, so the single undo below empties the story instead of
    // bringing back the number 1.
    EXPECT_EQ(document().undoLabels().size(), steps + 1);
    ASSERT_TRUE(document().undo());
    EXPECT_TRUE(data()->story(tocStory)->plainText().isEmpty());
}

} // namespace
