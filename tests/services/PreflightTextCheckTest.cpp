#include "PreflightTestSupport.h"
#include "ScriptedLayoutEngine.h"

#include "../text/ComposeFixture.h"
#include "FsTypeFont.h"

#include "model/snapshot/DocumentData.h"
#include "text/fonts/FontRegistry.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace qv::services;
using qv::core::Id;
using qv::test::findingLine;
using qv::test::findingLines;
using qv::test::findingsOf;
using qv::test::profileOf;
using qv::test::runChecks;

/// Font tests that know "Missing Sans" as not installed and "Locked Serif" as not embeddable,
/// counting how often each is asked.
struct CountedFonts
{
    CountedFonts()
    {
        fonts.installed = [this](const QString& family, const QString&) {
            ++installedAsked;
            return family != "Missing Sans";
        };
        fonts.embeddable = [this](const QString& family, const QString&) {
            ++embeddableAsked;
            return family != "Locked Serif";
        };
    }
    PreflightFonts fonts;
    int installedAsked = 0;
    int embeddableAsked = 0;
};

/// Text properties of the family `family` in its regular style, at `size` when given.
qv::model::CharProps inFont(const char* family, std::optional<double> size = std::nullopt)
{
    qv::model::CharProps props;
    props.fontFamily = QString::fromLatin1(family);
    props.fontStyle = QStringLiteral("Regular");
    props.size = size;
    return props;
}

/// A process swatch of an RGB colour; its id.
Id addRgbSwatch(qv::test::ComposeFixture& fixture, const QString& name)
{
    Id id = 0;
    fixture.builder.build([&](qv::model::Draft& draft) {
        qv::model::Swatch swatch;
        swatch.id = id = draft.newId();
        swatch.name = name;
        swatch.color.space = qv::core::ColorSpace::rgb;
        draft.data.swatches.append(swatch);
    });
    return id;
}

TEST(PreflightTextChecks, RgbTextFontsAndSmallTextAreReportedOnceWhereTheyFirstShow)
{
    qv::test::ComposeFixture fixture(1);
    const Id web = addRgbSwatch(fixture, "Web");
    // Story one: runs 0-4 plain, 5-9 RGB, 10-14 plain, 15-19 small, 20-24 RGB; then a paragraph
    // with two small runs, the missing and the locked font.
    const Id one = fixture.addStory(QStringLiteral("aaaaabbbbbcccccdddddeeeee\x2029"
                                                   "fffffggggghhhhh"));
    fixture.addFrame(one, QRectF(10, 10, 300, 100));
    qv::model::CharProps rgb;
    rgb.fillSwatch = web;
    fixture.styleRange(one, 5, 5, rgb);
    fixture.styleRange(one, 20, 5, rgb);
    qv::model::CharProps small;
    small.size = 3;
    fixture.styleRange(one, 15, 5, small);
    fixture.styleRange(one, 26, 5, inFont("Missing Sans", 4));
    fixture.styleRange(one, 31, 5, inFont("Locked Serif", 2));
    // Story two: the same missing and locked fonts again.
    const Id two = fixture.addStory(QStringLiteral("iiiiijjjjj"));
    fixture.addFrame(two, QRectF(10, 200, 300, 100));
    fixture.styleRange(two, 0, 5, inFont("Missing Sans"));
    fixture.styleRange(two, 5, 5, inFont("Locked Serif"));

    CountedFonts counted;
    const PreflightResult result = runChecks(fixture.data(),
        profileOf({ kRgbColorRule, kMissingFontRule, kFontNotEmbeddableRule, kSmallTextRule }), {}, nullptr,
        counted.fonts);
    // One RGB run reported, the first; its swatch, which no object paints with, not again.
    const QList<PreflightIssue> rgbText = findingsOf(result, kRgbColorRule);
    ASSERT_EQ(rgbText.size(), 1) << findingLines(result).join('\n').toStdString();
    EXPECT_EQ(findingLine(rgbText.constFirst()),
        "7|Text in an RGB color|The profile allows CMYK, gray and spot colors only.");
    EXPECT_EQ(rgbText.constFirst().story, one);
    EXPECT_EQ(rgbText.constFirst().start, 5);
    EXPECT_EQ(rgbText.constFirst().length, 5);

    // A missing font once per story; a font that may not be embedded once per run.
    const QList<PreflightIssue> missing = findingsOf(result, kMissingFontRule);
    ASSERT_EQ(missing.size(), 2);
    EXPECT_EQ(findingLine(missing.at(0)), "3|Missing Sans Regular is not installed|");
    EXPECT_EQ(missing.at(0).subject, "Missing Sans Regular");
    EXPECT_EQ(missing.at(0).story, one);
    EXPECT_EQ(missing.at(1).story, two);
    const QList<PreflightIssue> locked = findingsOf(result, kFontNotEmbeddableRule);
    ASSERT_EQ(locked.size(), 1);
    EXPECT_EQ(findingLine(locked.constFirst()),
        "4|Locked Serif Regular may not be embedded|The font's license bits forbid embedding it in a PDF or "
        "a package.");
    EXPECT_EQ(locked.constFirst().start, 31);
    // Each font asked once per test in the run: the default font, then the two named ones.
    EXPECT_EQ(counted.installedAsked, 3);
    EXPECT_EQ(counted.embeddableAsked, 2);

    // At most one small run per paragraph, the first.
    const QList<PreflightIssue> smallText = findingsOf(result, kSmallTextRule);
    ASSERT_EQ(smallText.size(), 2);
    EXPECT_EQ(findingLine(smallText.at(0)), "10|Text of 3 pt|The profile asks for at least 5 pt.");
    EXPECT_EQ(smallText.at(0).start, 15);
    EXPECT_EQ(findingLine(smallText.at(1)), "10|Text of 4 pt|The profile asks for at least 5 pt.");
    EXPECT_EQ(smallText.at(1).start, 26);
    // Without a layout the text is placed on its story's first frame.
    EXPECT_EQ(smallText.at(1).object, fixture.data()->story(one)->frames.constFirst());
    EXPECT_EQ(smallText.at(1).pageIndex, 0);
}

TEST(PreflightTextChecks, FontsWhoseLicenceForbidsEmbeddingAreFoundThroughTheRegistry)
{
    qv::test::ComposeFixture fixture(1);
    const Id story = fixture.addStory(QString(int(std::size(qv::test::kFsTypeCases)), u'x'));
    fixture.addFrame(story, QRectF(10, 10, 300, 100));
    QStringList expected;
    int position = 0;
    for (const auto& [fsType, embeddable] : qv::test::kFsTypeCases) {
        const QString family = qv::test::installFsTypeFont(fsType);
        if (family.isEmpty())
            GTEST_SKIP() << "DejaVu Sans is not installed";
        const QByteArray name = family.toLatin1();
        fixture.styleRange(story, position++, 1, inFont(name.constData()));
        if (!embeddable) {
            expected.append("4|" + family
                + " Regular may not be embedded|The font's license bits forbid embedding it in a PDF or a "
                  "package.");
        }
    }
    // A registry made after the fonts were added, as the program's sees the fonts it starts with.
    const qv::text::FontRegistry registry(qv::text::systemFontSource());
    const PreflightResult result = runChecks(fixture.data(),
        profileOf({ kMissingFontRule, kFontNotEmbeddableRule }), {}, nullptr, PreflightFonts::of(registry));
    EXPECT_EQ(findingLines(result), expected);
}

TEST(PreflightColorChecks, RgbSwatchesAndTheSpotCount)
{
    qv::test::ComposeFixture fixture(1);
    const Id styleOnly = addRgbSwatch(fixture, "Style only");
    addRgbSwatch(fixture, "Unused");
    Id spot = 0;
    fixture.builder.build([&](qv::model::Draft& draft) {
        // A gradient with a stop of its own RGB colour counts; one whose stop takes a swatch does not.
        qv::model::Swatch own;
        own.id = draft.newId();
        own.name = "Own stop";
        own.kind = qv::model::SwatchKind::gradient;
        qv::model::GradientStop rgbStop;
        rgbStop.color.space = qv::core::ColorSpace::rgb;
        own.gradient.stops = { qv::model::GradientStop(), rgbStop };
        qv::model::Swatch borrowed = own;
        borrowed.id = draft.newId();
        borrowed.name = "Borrowed stop";
        borrowed.gradient.stops[1].swatch = styleOnly;
        qv::model::Swatch ink;
        ink.id = spot = draft.newId();
        ink.name = "Ink";
        ink.kind = qv::model::SwatchKind::spot;
        ink.color.space = qv::core::ColorSpace::rgb;
        draft.data.swatches.append(own);
        draft.data.swatches.append(borrowed);
        draft.data.swatches.append(ink);
        // Used by a character style only: no object paints with it.
        qv::model::CharacterStyle style;
        style.id = draft.newId();
        style.name = "Web text";
        style.props.fillSwatch = styleOnly;
        draft.data.characterStyles.append(style);
        draft.data.invalidateStyleCache();
    });
    const Id ownUser = fixture.builder.addRect(QRectF(10, 10, 50, 50));
    const Id borrowedUser = fixture.builder.addRect(QRectF(10, 100, 50, 50));
    const Id inkUser = fixture.builder.addRect(QRectF(10, 200, 50, 50));
    fixture.builder.build([&](qv::model::Draft& draft) {
        const auto swatchNamed = [&](const char* name) { return draft.data.swatchByName(name)->id; };
        draft.object(ownUser)->props.fill = qv::model::Paint { swatchNamed("Own stop") };
        draft.object(borrowedUser)->props.fill = qv::model::Paint { swatchNamed("Borrowed stop") };
        draft.object(inkUser)->props.fill = qv::model::Paint { spot };
    });

    PreflightProfile profile = profileOf({ kRgbColorRule, kSpotColorCountRule });
    const PreflightResult result = runChecks(fixture.data(), profile);
    // Without an object that paints with it, a finding has no place and comes last.
    EXPECT_EQ(findingLines(result),
        (QStringList { "7|The swatch \"Own stop\" is RGB|", "7|The swatch \"Ink\" is RGB|",
            "7|The swatch \"Style only\" is RGB|", "8|1 spot color in use|The profile allows 0: Ink" }));
    const QList<PreflightIssue> rgb = findingsOf(result, kRgbColorRule);
    EXPECT_EQ(rgb.at(0).object, ownUser);
    EXPECT_EQ(rgb.at(1).object, inkUser);
    EXPECT_EQ(rgb.at(2).object, 0u);
    EXPECT_EQ(rgb.at(2).pageIndex, -1);
    EXPECT_EQ(rgb.at(2).subject, "Style only");

    // Once the text step has reported RGB text, a swatch no object uses is not reported again.
    const Id story = fixture.addStory(QStringLiteral("web"));
    fixture.addFrame(story, QRectF(100, 10, 100, 50));
    qv::model::CharProps web;
    web.fillSwatch = styleOnly;
    fixture.styleRange(story, 0, 3, web);
    profile.maxSpotColors = 1;
    const QStringList lines = findingLines(runChecks(fixture.data(), profile));
    EXPECT_EQ(lines,
        (QStringList { "7|Text in an RGB color|The profile allows CMYK, gray and spot colors only.",
            "7|The swatch \"Own stop\" is RGB|", "7|The swatch \"Ink\" is RGB|" }));
}

TEST(PreflightStoryChecks, OversetCountsReadAsEnglishOnTheLastFrame)
{
    qv::test::ComposeFixture fixture(2);
    const QString hundred = QStringLiteral("x").repeated(100);
    const Id twelve = fixture.addStory(hundred);
    fixture.addFrame(twelve, QRectF(10, 10, 100, 100), 0);
    const Id last = fixture.addFrame(twelve, QRectF(10, 10, 100, 100), 1);
    const Id one = fixture.addStory(hundred);
    fixture.addFrame(one, QRectF(10, 200, 100, 100), 0);
    const Id cell = fixture.addStory(hundred);
    const Id cellFrame = fixture.addFrame(cell, QRectF(10, 400, 100, 100), 0);
    auto view = std::make_shared<qv::test::ScriptedView>();
    view->overset = { { twelve, 12 }, { one, 1 }, { cell, 0 }, { 999, 4 } };

    const QList<PreflightIssue> issues
        = findingsOf(runChecks(fixture.data(), profileOf({ kOversetTextRule }), {}, view), kOversetTextRule);
    // In page order: the two on the first page, then the one placed on the second.
    ASSERT_EQ(issues.size(), 3);
    EXPECT_EQ(issues.at(0).message, "Overset text: 1 character");
    EXPECT_EQ(issues.at(0).story, one);
    // A story listed for a table cell's overset: the range is empty, at the story's end.
    EXPECT_EQ(issues.at(1).message, "A table cell has overset text");
    EXPECT_EQ(issues.at(1).start, 100);
    EXPECT_EQ(issues.at(1).length, 0);
    EXPECT_EQ(issues.at(1).object, cellFrame);
    EXPECT_EQ(issues.at(2).message, "Overset text: 12 characters");
    EXPECT_EQ(issues.at(2).start, 88);
    EXPECT_EQ(issues.at(2).length, 12);
    EXPECT_EQ(issues.at(2).object, last);
    EXPECT_EQ(issues.at(2).pageIndex, 1);
}

TEST(PreflightStoryChecks, FindingsArePlacedWhereTheirTextAndObjectsShow)
{
    qv::test::ComposeFixture fixture(3);
    // A main story with a table whose first cell holds a hyperlink, shown in a frame on page 2.
    const Id story = fixture.addStory(QStringLiteral("Body text"));
    const Id bodyFrame = fixture.addFrame(story, QRectF(10, 10, 300, 300), 1);
    const Id table = fixture.builder.addTable(story, 4, 1, 1, { QStringLiteral("cell") });
    const Id cellStory = fixture.data()->table(table)->cells.constFirst().story;
    // Text on a path, owned by a path object on page 3.
    const Id path = fixture.builder.addRect(QRectF(10, 10, 100, 100), qv::model::ObjectKind::path, 2);
    const Id onPath = fixture.builder.addStory(QStringLiteral("path"), qv::model::StoryKind::pathText, path);
    // An inline object anchored in the body story: it lies where the story's first frame does.
    qv::model::PageObject inlined
        = qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(0, 0, 10, 10));
    inlined.anchorStory = story;
    inlined.props.stroke = qv::model::Paint { qv::model::kBlackSwatch };
    inlined.props.strokeWeight = 0.1;
    const Id anchored = fixture.builder.addObjectAsIs(inlined);
    fixture.builder.build([&](qv::model::Draft& draft) {
        qv::model::CharProps link;
        link.hyperlink = QStringLiteral("https://cell.example/");
        for (const Id id : { cellStory, onPath, story }) {
            draft.story(id)->mapCharAttrs(0, 2, [&](const qv::model::CharAttrPtr&) {
                return qv::model::makeCharAttr(qv::model::CharAttr { 0, link });
            });
        }
    });
    // The layout shows the body story's link in its frame on no recorded page, and reports the
    // body frame as shown unjustified on page 3.
    auto view = std::make_shared<qv::test::ScriptedView>();
    TextLocation shown;
    shown.found = true;
    shown.frame = { bodyFrame, 0 };
    view->locations.insert({ story, 0 }, shown);
    view->unjustified = { { bodyFrame, fixture.builder.page(2) } };

    const PreflightResult result = runChecks(fixture.data(),
        profileOf({ kHyperlinkDroppedRule, kVerticalJustifyFallbackRule, kHairlineRule }), {}, view);
    const QList<PreflightIssue> links = findingsOf(result, kHyperlinkDroppedRule);
    ASSERT_EQ(links.size(), 3);
    QHash<Id, PreflightIssue> byStory;
    for (const PreflightIssue& issue : links)
        byStory.insert(issue.story, issue);
    EXPECT_EQ(byStory.value(story).object, bodyFrame);
    EXPECT_EQ(byStory.value(story).pageIndex, 1);
    EXPECT_EQ(byStory.value(cellStory).object, bodyFrame);
    EXPECT_EQ(byStory.value(cellStory).pageIndex, 1);
    EXPECT_EQ(byStory.value(onPath).object, path);
    EXPECT_EQ(byStory.value(onPath).pageIndex, 2);

    const QList<PreflightIssue> unjustified = findingsOf(result, kVerticalJustifyFallbackRule);
    ASSERT_EQ(unjustified.size(), 1);
    EXPECT_EQ(findingLine(unjustified.constFirst()),
        "15|Text frame: vertical justification is not applied|Text that flows around an object or inside a "
        "shape, "
        "and justified text with a table, cannot be moved: it is set from the top.");
    EXPECT_EQ(unjustified.constFirst().object, bodyFrame);
    EXPECT_EQ(unjustified.constFirst().story, story);
    EXPECT_EQ(unjustified.constFirst().pageIndex, 2);

    const QList<PreflightIssue> hairlines = findingsOf(result, kHairlineRule);
    ASSERT_EQ(hairlines.size(), 1);
    EXPECT_EQ(hairlines.constFirst().message, "Object: stroke of 0.1 pt");
    EXPECT_EQ(hairlines.constFirst().object, anchored);
    EXPECT_EQ(hairlines.constFirst().pageIndex, 1);

    // A cancel met among the hyperlinks ends the step, vertical justification included; without
    // the hyperlink rule, the justification part does not look at the flag.
    const std::atomic<bool> cancelled { true };
    EXPECT_TRUE(runChecks(fixture.data(), profileOf({ kHyperlinkDroppedRule, kVerticalJustifyFallbackRule }),
        {}, view, {}, &cancelled)
                    .categories.isEmpty());
    EXPECT_EQ(findingsOf(runChecks(fixture.data(), profileOf({ kVerticalJustifyFallbackRule }), {}, view, {},
                             &cancelled),
                  kVerticalJustifyFallbackRule)
                  .size(),
        1);
}

} // namespace
