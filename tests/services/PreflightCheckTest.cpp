/*
 * Runs the preflight checks over small built documents and compares the findings with the text,
 * object and page they should have. PreflightDocument builds one document in which cases that must
 * be reported stand beside near misses that must not, and keeps the ids that the expected findings
 * name. Image rules get their input from link rows made by hand, and overset text needs a layout,
 * so the tests that expect it first run a layout engine and pass its view on. Each run goes
 * through runChecks, and findingLine turns a finding into one string to compare. The tests outside
 * the fixture cover link rows one at a time and the limit on findings per rule.
 */
#include "PreflightTestSupport.h"
#include "ScriptedLayoutEngine.h"

#include "../text/ComposeFixture.h"

#include "model/snapshot/DocumentData.h"
#include "services/layout/LayoutEngine.h"

#include <gtest/gtest.h>

namespace {

using namespace qv::services;
using qv::core::Id;
using qv::test::findingLine;
using qv::test::findingLines;
using qv::test::findingsOf;
using qv::test::profileOf;
using qv::test::runChecks;

/// A paint of the swatch `swatch`.
qv::model::Paint paintOf(Id swatch)
{
    qv::model::Paint paint;
    paint.swatch = swatch;
    return paint;
}

/// A named shape of `rect` on the page at `pageIndex`, after `edit` changed it.
template<typename Edit>
Id addNamedShape(
    qv::test::ComposeFixture& fixture, const QString& name, const QRectF& rect, int pageIndex, Edit&& edit)
{
    // The edit runs before the object goes to the builder, so the document receives the finished
    // shape and needs no second change.
    qv::model::PageObject object = qv::model::makeRectObject(qv::model::ObjectKind::shape, rect);
    object.name = name;
    edit(object);
    return fixture.builder.addObject(object, pageIndex);
}

// Passes an edit that does nothing, so the shape has the defaults of makeRectObject and a name.
// Only this overload defaults the page, to index 0; a caller with an edit must name the page.
Id addNamedShape(
    qv::test::ComposeFixture& fixture, const QString& name, const QRectF& rect, int pageIndex = 0)
{
    return addNamedShape(fixture, name, rect, pageIndex, [](qv::model::PageObject&) {});
}

/// A stroked shape of weight `weight` (black, centred).
Id addStrokedShape(qv::test::ComposeFixture& fixture, const QString& name, const QRectF& rect, double weight)
{
    return addNamedShape(fixture, name, rect, 0, [weight](qv::model::PageObject& object) {
        object.props.stroke = paintOf(qv::model::kBlackSwatch);
        object.props.strokeWeight = weight;
    });
}

/// A swatch of `kind` in `space` added to the document; its id.
Id addSwatch(qv::test::ComposeFixture& fixture, const QString& name, qv::model::SwatchKind kind,
    qv::core::ColorSpace space = qv::core::ColorSpace::cmyk)
{
    // Assigned inside the lambda through the reference capture, so it holds the new swatch's id
    // only once build has run the edit.
    Id id = 0;
    fixture.builder.build([&](qv::model::Draft& draft) {
        qv::model::Swatch swatch;
        swatch.id = id = draft.newId();
        swatch.name = name;
        swatch.kind = kind;
        swatch.color.space = space;
        // The same components whatever the space, so that swatches made here differ in name, kind
        // and space alone, plus the spot name below.
        swatch.color.c = { 0.2, 0.4, 0.6, 0 };
        if (kind == qv::model::SwatchKind::spot)
            swatch.color.spot = name;
        draft.data.swatches.append(swatch);
    });
    return id;
}

/// A placed image row as the link service lists it.
LinkInfo imageRow(
    Id frame, const QString& name, QSizeF effectivePpi, const QString& colorSpace = QStringLiteral("CMYK"))
{
    LinkInfo link;
    link.frame = frame;
    link.name = name;
    link.path = QStringLiteral("/images/") + name;
    // Colour and alpha are judged only on rows with this flag set. Status, bit depth, vector and
    // alpha keep their LinkInfo defaults; a test that needs others changes the returned row.
    link.hasImageInfo = true;
    link.colorSpace = colorSpace;
    link.effectivePpi = effectivePpi;
    return link;
}

/// One expected finding: its line, the object it is placed on and the page index.
struct Expected
{
    // In the form of findingLine, "rule|message|detail"; a finding without detail ends in a bar.
    QString line;
    Id object;
    // Counts from 0, so index 1 is the page labelled "2". A finding about the whole document, such
    // as the spot colour count, has object 0 and index -1.
    int pageIndex;
};

/// Three facing pages (page 1 alone, pages 2 and 3 side by side) with a top bleed of 9 pt and an
/// outside bleed of 5 pt, holding one case or control of each rule that looks at the document.
class PreflightDocument : public ::testing::Test
{
protected:
    PreflightDocument()
        : fixture(3, true)
    {
        fixture.builder.build([](qv::model::Draft& draft) {
            draft.data.settings.bleed.top = 9;
            draft.data.settings.bleed.right = 5; // outside
        });
        // Bleed: at the top edge (short of the bleed), bled past it, 1 pt inside, within the
        // tolerance inside; across a spread at its top (the inner edges are not tested).
        topEdge = addNamedShape(fixture, "Top edge", QRectF(50, 0, 100, 40));
        // Reaches exactly the 9 pt of the top bleed, which is enough.
        addNamedShape(fixture, "Top bled", QRectF(160, -9, 100, 40));
        // 1 pt is beyond the tolerance, so the shape counts as lying inside the page, not as
        // touching its edge.
        addNamedShape(fixture, "Top inside", QRectF(270, 1, 100, 40));
        // 0.03 pt inside still counts as touching. The id is kept because a finding names it; the
        // controls drop theirs.
        nearTop = addNamedShape(fixture, "Near top", QRectF(50, 0.03, 100, 40), 2);
        // Expected to lack bleed at the top, left and right: on a spread both the left and the
        // right side are outside edges.
        across = addNamedShape(fixture, "Across", QRectF(0, 0, 800, 40), 1);
        // Strokes: a hairline; exactly the least weight; no weight.
        hair = addStrokedShape(fixture, "Hair", QRectF(50, 100, 50, 20), 0.2);
        // Equal to the profile's least weight. The comparison is strict, so 0.2 is reported and
        // 0.25 is not.
        addStrokedShape(fixture, "Exact", QRectF(110, 100, 50, 20), 0.25);
        addStrokedShape(fixture, "Weightless", QRectF(170, 100, 50, 20), 0);
        faded
            = addNamedShape(fixture, "Faded", QRectF(230, 100, 50, 20), 0, [](qv::model::PageObject& object) {
                  // Opacity and shadow on one object give a single finding that joins both in its
                  // detail: "opacity 50 %, drop shadow".
                  object.props.opacity = 50;
                  qv::model::DropShadow shadow;
                  shadow.on = true;
                  object.props.shadow = shadow;
              });
        // Covers x from -300 to -200, wholly to the left of page 1, which has no page beside it.
        away = addNamedShape(fixture, "Away", QRectF(-300, 100, 100, 40));
        // Colours: three spot colours in use and one not; an RGB swatch in use.
        for (const char* name : { "Spot A", "Spot B", "Spot C" }) {
            // Each swatch gets a shape filled with it, because the rule counts the spot colours in
            // use. "Spot unused" has no such shape and must stay out of the finding's list.
            const Id spot = addSwatch(fixture, name, qv::model::SwatchKind::spot);
            addNamedShape(fixture, name, QRectF(50, 200, 20, 20), 0,
                [spot](qv::model::PageObject& object) { object.props.fill = paintOf(spot); });
        }
        addSwatch(fixture, "Spot unused", qv::model::SwatchKind::spot);
        const Id web = addSwatch(fixture, "Web", qv::model::SwatchKind::process, qv::core::ColorSpace::rgb);
        webUser = addNamedShape(fixture, "Web user", QRectF(100, 200, 20, 20), 0,
            [web](qv::model::PageObject& object) { object.props.fill = paintOf(web); });
        // A plain shape without an image. The link rows name it as their frame, so image findings
        // point to it.
        photo = addNamedShape(fixture, "Photo", QRectF(250, 200, 100, 100));
        // Text: a paragraph of exactly the smallest size, one below it, and a hyperlink.
        text = fixture.addStory(QStringLiteral("Five\x2029Small\x2029Link here"));
        // The ranges below count the paragraph separators: "Five" is 0 to 3, "Small" 5 to 9, and
        // "Link here" starts at 11, which puts "here" at 16 to 19. A change to the text must move
        // them too. The escape \x2029 swallows any hex digits that follow it, so no paragraph
        // after a separator may begin with a digit or a letter from A to F.
        textFrame = fixture.addFrame(text, QRectF(50, 320, 300, 100));
        qv::model::CharProps five;
        five.size = 5;
        fixture.styleRange(text, 0, 4, five);
        qv::model::CharProps small;
        small.size = 4.5;
        fixture.styleRange(text, 5, 5, small);
        qv::model::CharProps link;
        link.hyperlink = QStringLiteral("https://example.com/");
        fixture.styleRange(text, 16, 4, link);
        // Overset: a story too long for its two frames, on pages 1 and 2.
        overset = fixture.addStory(QStringLiteral("overset ").repeated(200));
        // The story has 200 * 8 = 1600 characters for two frames of 100 by 20 pt. The order of the
        // two calls makes the thread, so the frame on page 2 is its last.
        fixture.addFrame(overset, QRectF(50, 450, 100, 20), 0);
        lastOversetFrame = fixture.addFrame(overset, QRectF(50, 450, 100, 20), 1);
    }

    /// The profile of a press job with the document's own bleed and room for two spot colours.
    static PreflightProfile pressProfile()
    {
        // In the strict profile every rule is on, so each case in the document can be reported.
        // The copy also keeps that profile's name.
        PreflightProfile profile = strictPreflightProfile();
        profile.minBleed = 0;
        // Three spot colours are in use, one more than allowed, which gives one finding for the
        // document.
        profile.maxSpotColors = 2;
        return profile;
    }

    qv::test::ComposeFixture fixture;
    Id topEdge = 0, nearTop = 0, across = 0, hair = 0, faded = 0, away = 0, webUser = 0, photo = 0;
    Id text = 0, textFrame = 0, overset = 0, lastOversetFrame = 0;
};

TEST_F(PreflightDocument, EachRuleFindsItsCaseAndNoneOfTheControls)
{
    // Held once, so that the layout, the checks and the later comparisons of revision and story
    // length use the same snapshot.
    const std::shared_ptr<const qv::model::DocumentData> data = fixture.data();
    const std::unique_ptr<LayoutEngine> engine = makeTextEngine();
    const LayoutEngine::Result layout = engine->update(data, nullptr, {});
    ASSERT_TRUE(layout.complete);
    const int oversetCount = layout.view->oversetCharacters(overset);
    // The count depends on how the text is set, so it is taken from the layout and not written
    // down. It must be above 1 to suit the plural in the expected line.
    ASSERT_GT(oversetCount, 1);
    // The smaller axis is rounded to a whole number before it is compared with 250: 249.4 becomes
    // 249 and is reported, 249.6 becomes 250 and passes.
    const QList<LinkInfo> links = {
        imageRow(photo, "low.jpg", { 249.4, 400 }),
        imageRow(photo, "fine.jpg", { 249.6, 249.6 }),
        imageRow(photo, "exact.jpg", { 250, 250 }),
    };

    const PreflightResult result = runChecks(data, pressProfile(), links, layout.view);
    EXPECT_EQ(result.revision, data->revision);
    EXPECT_TRUE(result.layoutComplete);
    const QString bleed = QStringLiteral("Extend it past the %1 edge to the bleed.");
    // In the order of the result: categories Text, Images, Color and Objects, and by rule number
    // within each. The findings of rule 11 go by page, so "Across" on page 2 comes before "Near
    // top" on page 3 although it was added later.
    const Expected expected[] = {
        { QStringLiteral("2|Overset text: %1 characters|").arg(oversetCount), lastOversetFrame, 1 },
        { "10|Text of 4.5 pt|The profile asks for at least 5 pt.", textFrame, 0 },
        { "14|Hyperlink to https://example.com/|A PDF/X file carries no link annotations: the text stays, "
          "the link "
          "is dropped.",
            textFrame, 0 },
        { "5|low.jpg: 249 ppi|Effective resolution 249 ppi; color images need at least 250 ppi.", photo, 0 },
        { "7|The swatch \"Web\" is RGB|", webUser, 0 },
        { "8|3 spot colors in use|The profile allows 2: Spot A, Spot B, Spot C", 0, -1 },
        { "9|Hair: stroke of 0.2 pt|The profile asks for at least 0.25 pt.", hair, 0 },
        { "11|Top edge touches the page edge without bleed|" + bleed.arg("top"), topEdge, 0 },
        { "11|Across touches the page edge without bleed|" + bleed.arg("top, left, right"), across, 1 },
        { "11|Near top touches the page edge without bleed|" + bleed.arg("top"), nearTop, 2 },
        { "12|Away is on the pasteboard|It lies outside every page of its spread and will not print.", away,
            0 },
        { "13|Faded uses transparency|opacity 50 %, drop shadow", faded, 0 },
    };
    const QList<PreflightIssue> issues = result.allIssues();
    // Must end the test on a mismatch, because the loop uses the position of an issue as an index
    // into expected and would read past its end if there were more findings.
    ASSERT_EQ(issues.size(), std::size(expected)) << findingLines(result).join('\n').toStdString();
    for (qsizetype i = 0; i < issues.size(); ++i) {
        SCOPED_TRACE(expected[i].line.toStdString());
        EXPECT_EQ(findingLine(issues.at(i)), expected[i].line);
        EXPECT_EQ(issues.at(i).object, expected[i].object);
        EXPECT_EQ(issues.at(i).pageIndex, expected[i].pageIndex);
    }
    // The overset tail, placed on the thread's last frame.
    const PreflightIssue tail = findingsOf(result, kOversetTextRule).constFirst();
    EXPECT_EQ(tail.story, overset);
    EXPECT_EQ(tail.length, oversetCount);
    // The text that does not fit is the end of the story, so the finding starts at the first
    // character left over and runs to the last.
    EXPECT_EQ(tail.start, data->story(overset)->length() - oversetCount);
    EXPECT_EQ(tail.pageLabel, "2");
    EXPECT_EQ(findingsOf(result, kSpotColorCountRule).constFirst().subject, "Spot A, Spot B, Spot C");
    EXPECT_EQ(findingsOf(result, kImageResolutionRule).constFirst().subject, "low.jpg");
    // The severities of the strict profile split the 12 findings: rule 12 is the warning, rules 13
    // and 14 are the infos, and rules 2, 5, 7, 8, 9, 10 and three times 11 are the nine errors.
    EXPECT_EQ(result.warnings, 1);
    EXPECT_EQ(result.infos, 2);
    EXPECT_EQ(result.errors, 9);
}

TEST_F(PreflightDocument, ACancelledRunStopsAtEveryLoopButTheOverset)
{
    const std::unique_ptr<LayoutEngine> engine = makeTextEngine();
    const LayoutEngine::Result layout = engine->update(fixture.data(), nullptr, {});
    // Already set when the run starts. The 100 ppi row and the other cases in the document would
    // be reported by any loop that ignored the flag.
    const std::atomic<bool> cancelled { true };
    const PreflightResult result = runChecks(fixture.data(), pressProfile(),
        { imageRow(photo, "low.jpg", { 100, 100 }) }, layout.view, {}, &cancelled);
    ASSERT_EQ(result.allIssues().size(), 1);
    // The overset rule reports in spite of the flag; making it obey the flag would break this
    // test.
    EXPECT_EQ(result.allIssues().constFirst().rule, kOversetTextRule);
}

TEST_F(PreflightDocument, AProfileWithEveryRuleOffFindsNothingAndAsksNothing)
{
    int asked = 0;
    PreflightFonts fonts;
    // The comma expression counts the call and then answers false, so a font question asked for a
    // rule that is off shows up in the count.
    fonts.installed = [&asked](const QString&, const QString&) { return ++asked, false; };
    fonts.embeddable = fonts.installed;
    PreflightProfile off = pressProfile();
    for (PreflightRuleSetting& rule : off.rules)
        rule.on = false;
    const PreflightResult result = runChecks(fixture.data(), off, { imageRow(photo, "low.jpg", { 10, 10 }) },
        std::make_shared<qv::test::ScriptedView>(), fonts);
    EXPECT_TRUE(result.categories.isEmpty());
    EXPECT_EQ(asked, 0);
    // The result carries the name of the profile even when it has no findings.
    EXPECT_EQ(result.profile, "Print (strict)");

    // Without a snapshot there is nothing to check.
    EXPECT_EQ(runChecks(nullptr, pressProfile()).revision, 0u);
}

TEST(PreflightLinkChecks, EachRowAgainstTheImageRules)
{
    qv::test::ComposeFixture fixture(1);
    // The empty frame causes no finding itself, so each result holds only what its link row
    // brings.
    const Id frame = fixture.builder.addRect(QRectF(10, 10, 100, 100), qv::model::ObjectKind::graphicFrame);
    // 300 ppi and CMYK are the neutral values, which pass the resolution and RGB rules. A row that
    // keeps them can be reported only for what else was changed on it.
    const auto row = [frame](const char* name, QSizeF ppi, const char* space = "CMYK") {
        return imageRow(frame, QString::fromLatin1(name), ppi, QString::fromLatin1(space));
    };
    struct Case
    {
        LinkInfo link;
        QStringList lines;
    };
    LinkInfo missing = row("gone.tif", { 300, 300 });
    missing.status = kLinkMissing;
    missing.hasImageInfo = false;
    LinkInfo pipe = row("feed.tif", { 300, 300 });
    pipe.status = kLinkMissing;
    pipe.hasImageInfo = false;
    // Replaces "missing" in the message; the rule stays 0.
    pipe.notAFile = QStringLiteral("a named pipe");
    LinkInfo modified = row("changed.tif", { 300, 300 });
    modified.status = kLinkModified;
    // 700 ppi is enough for gray, which needs 250, but not for 1-bit, which needs 800, so the
    // finding shows which limit was applied.
    LinkInfo bitmap = row("line-art.tif", { 700, 700 }, "Gray");
    bitmap.bitDepth = 1;
    // On a pixel image, 10 ppi and RGB would each be reported.
    LinkInfo vector = row("logo.svg", { 10, 10 }, "RGB");
    vector.vector = true;
    vector.hasAlpha = true;
    LinkInfo unprobed = row("unread.png", { 300, 300 }, "RGB");
    unprobed.hasImageInfo = false;
    unprobed.hasAlpha = true;
    LinkInfo embedded = row("inside.png", { 300, 300 }, "CMYK");
    embedded.status = kLinkEmbedded;
    const Case cases[] = {
        { missing, { "0|gone.tif is missing|/images/gone.tif" } },
        { pipe, { "0|feed.tif is a named pipe, not a file|/images/feed.tif" } },
        { modified, { "1|changed.tif was modified|/images/changed.tif" } },
        // The smaller axis when both are known, else the one known; never with neither.
        { row("wide.jpg", { 300, 200 }),
            { "5|wide.jpg: 200 ppi|Effective resolution 200 ppi; color images need at least 250 ppi." } },
        { row("half.jpg", { 0, 240 }),
            { "5|half.jpg: 240 ppi|Effective resolution 240 ppi; color images need at least 250 ppi." } },
        { row("unknown.jpg", { 0, 0 }), {} },
        { row("rounds-up.jpg", { 249.5, 260 }), {} },
        // A 1-bit image needs the bitmap resolution even when it says it is gray.
        { bitmap,
            { "5|line-art.tif: 700 ppi|Effective resolution 700 ppi; 1-bit images need at least 800 ppi." } },
        { row("gray.tif", { 240, 240 }, "Gray"),
            { "5|gray.tif: 240 ppi|Effective resolution 240 ppi; grayscale images need at least 250 ppi." } },
        { row("photo.png", { 300, 300 }, "RGB"), { "6|photo.png is an RGB image|" } },
        // A vector image has no resolution and is no RGB image, but its alpha counts.
        { vector, { "13|logo.svg has an alpha channel|" } },
        // Without a probe nothing is known of colours or alpha; the resolution still counts.
        { unprobed, {} },
        { embedded, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link.name.toStdString());
        // One row to a run, so the findings of different rows cannot mix. The link checks need no
        // layout view.
        const PreflightResult result = runChecks(fixture.data(), strictPreflightProfile(), { c.link });
        EXPECT_EQ(findingLines(result), c.lines);
        for (const PreflightIssue& issue : result.allIssues()) {
            EXPECT_EQ(issue.subject, c.link.name);
            EXPECT_EQ(issue.object, frame);
            EXPECT_EQ(issue.pageIndex, 0);
            EXPECT_EQ(issue.pageLabel, "1");
        }
    }
}

TEST(PreflightChecks, AtMostFiveHundredFindingsOfARule)
{
    qv::test::ComposeFixture fixture(1);
    const Id story = fixture.addStory(QStringLiteral("ab").repeated(600));
    fixture.addFrame(story, QRectF(10, 10, 300, 300));
    fixture.builder.build([&](qv::model::Draft& draft) {
        for (int i = 0; i < 600; ++i) {
            qv::model::CharProps link;
            link.hyperlink = QStringLiteral("https://example.com/%1").arg(i);
            // Links the "a" at each even position and leaves the "b" after it plain, so the 600
            // links stay apart. The last one, i = 599, sits at position 1198 of 1200.
            draft.story(story)->mapCharAttrs(2 * i, 1, [&](const qv::model::CharAttrPtr&) {
                return qv::model::makeCharAttr(qv::model::CharAttr { 0, link });
            });
        }
    });
    // Guards the setup: with 500 links or fewer, the limit would never be reached.
    ASSERT_EQ(fixture.data()->hyperlinks(story).size(), 600);
    const PreflightResult result = runChecks(fixture.data(), profileOf({ kHyperlinkDroppedRule }));
    const QList<PreflightIssue> issues = findingsOf(result, kHyperlinkDroppedRule);
    ASSERT_EQ(issues.size(), 500);
    // The first 500 in text order are kept, numbers 0 to 499, and the last 100 are dropped.
    EXPECT_EQ(issues.constLast().subject, "https://example.com/499");
    // The title and the error total count the findings kept, not the 600 links.
    EXPECT_EQ(
        result.categories.constFirst().groups.constFirst().title, "Hyperlinks (not kept in PDF/X) (500)");
    EXPECT_EQ(result.errors, 500);
}

} // namespace
