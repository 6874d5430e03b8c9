#include "ComposeFixture.h"

#include "model/geometry/ObjectGeometry.h"
#include "model/ParaProps.h"
#include "model/story/Story.h"

#include <QLineF>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace qv;
using model::PathTextAlign;
using model::TextPathOptions;
using text::detail::StoryLayout;

namespace {

constexpr double kExact = 1e-9;
/// Slack for points on a curve: Qt draws an ellipse as Bézier arcs, which leave the true circle
/// by up to 0.03 % of the radius.
constexpr double kOnCurve = 0.05;

/// Rotation of a glyph transform in degrees, in (-180, 180].
double rotationOf(const QTransform& t)
{
    return std::atan2(t.m12(), t.m11()) * 180 / std::numbers::pi;
}

/// A path object on page 1 carrying a path story in DejaVu Sans 10, composed as the story
/// composer does: its placement as the only frame, frames prepared, then the path text.
class PathText : public ::testing::Test
{
protected:
    /// Makes the story of `text` on the outline of `object` with `options`.
    void makePath(model::PageObject object, const QString& text, const TextPathOptions& options = {})
    {
        story = fixture.builder.addStory(text, model::StoryKind::pathText);
        object.textPath = options;
        object.textPath.story = story;
        pathObject = fixture.builder.addObject(object);
        model::CharProps body;
        body.fontFamily = QStringLiteral("DejaVu Sans");
        body.size = 10;
        fixture.styleRange(story, 0, fixture.data()->story(story)->length(), body);
    }

    /// A straight path from (0, 0) to (length, 0) carrying `text`.
    void makeLine(const QString& text, const TextPathOptions& options = {}, double length = 400)
    {
        makePath(model::makeLineObject(QPointF(0, 0), QPointF(length, 0)), text, options);
    }

    /// Replaces the path options, keeping the story.
    void setOptions(const TextPathOptions& options)
    {
        fixture.editObject(pathObject, [&](model::PageObject& object) {
            object.textPath = options;
            object.textPath.story = story;
        });
    }

    /// Composes the story as path text on `frame` (the path object by default), after `previous`.
    std::shared_ptr<const StoryLayout> compose(core::Id frame = core::kNoId, const StoryLayout* previous = nullptr)
    {
        fixture.snapshot = fixture.data();
        fixture.context.document = fixture.snapshot.get();
        fixture.job = {};
        fixture.job.key.story = story;
        fixture.job.previous = previous;
        fixture.job.pathText = true;
        fixture.job.frames.append(fixture.placement(frame ? frame : pathObject));
        text::detail::Composer composer(fixture.context, fixture.job);
        composer.prepareFrames(0);
        composer.composePathText();
        return composer.layout;
    }

    /// The first line the path text was broken into.
    static const text::ComposedLine& firstLine(const StoryLayout& layout)
    {
        return layout.paragraphs.at(0).composed->lines.at(0);
    }

    /// Where a glyph's cluster centre went: on the path for the cluster's first glyph.
    static QPointF clusterPoint(const text::PathGlyph& glyph)
    {
        return glyph.transform.map(QPointF(glyph.advance / 2, 0));
    }

    test::ComposeFixture fixture;
    core::Id story = core::kNoId;
    core::Id pathObject = core::kNoId;
};

TEST_F(PathText, GlyphsOnAStraightPathSitAtTheirLinePositionsFromTheStart)
{
    TextPathOptions options;
    options.start = 0.25; // 100 along a 400 long path
    makeLine(QStringLiteral("Path text"), options);
    const auto layout = compose();

    ASSERT_TRUE(layout->pathBlock);
    const text::TextBlock& block = *layout->pathBlock;
    EXPECT_EQ(block.kind, text::TextBlockKind::pathText);
    EXPECT_EQ(block.story, story);
    EXPECT_TRUE(layout->fits);
    EXPECT_EQ(block.textStart, 0);
    EXPECT_EQ(block.textEnd, 9);
    ASSERT_EQ(layout->paragraphs.size(), 1);
    EXPECT_EQ(layout->paragraphs.at(0).firstOversetLine, -1);
    EXPECT_EQ(block.pathFormats, layout->paragraphs.at(0).composed->formats);

    const text::ComposedLine& line = firstLine(*layout);
    qsizetype next = 0;
    for (const text::GlyphRun& run : line.runs) {
        for (qsizetype g = 0; g < run.glyphs.size(); ++g, ++next) {
            SCOPED_TRACE(next);
            ASSERT_LT(next, block.pathGlyphs.size());
            const text::PathGlyph& glyph = block.pathGlyphs.at(next);
            EXPECT_EQ(glyph.glyph, run.glyphs.at(g));
            EXPECT_EQ(glyph.family, run.face->family);
            EXPECT_DOUBLE_EQ(glyph.size, 10);
            const QPointF origin = glyph.transform.map(QPointF(0, 0));
            EXPECT_NEAR(origin.x(), 100 + line.glyphPosition(run, g).x() - line.left, kExact);
            EXPECT_NEAR(origin.y(), line.glyphPosition(run, g).y(), kExact);
            EXPECT_NEAR(rotationOf(glyph.transform), 0, kExact);
        }
    }
    EXPECT_EQ(next, block.pathGlyphs.size());
    // Each character is its own cluster: starts run through the text, advances tile the line.
    ASSERT_EQ(block.pathGlyphs.size(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(block.pathGlyphs.at(i).start, i);
    const text::PlacedItem& last = line.items.constLast();
    EXPECT_NEAR(block.pathGlyphs.at(8).transform.map(QPointF(block.pathGlyphs.at(8).advance, 0)).x(),
        100 + last.x + last.width - line.left, 1e-6);
}

TEST_F(PathText, StartAndEndAreOrderedAndClampedToThePath)
{
    struct Case
    {
        double start;
        double end;
        double sameStart;
        double sameEnd;
    };
    const Case cases[] = {
        { 0.8, 0.2, 0.2, 0.8 },
        { -0.5, 0.5, 0, 0.5 },
        { 0.5, 1.7, 0.5, 1 },
        { 1.2, 0.6, 0.6, 1 },
    };
    // Longer than any of the ranges, so the line is broken at the range's length.
    makeLine(QStringLiteral("Type set along the path runs from the lower fraction to the higher one, "
                            "whichever order they were given in and however far outside the path."));
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1..%2").arg(c.start).arg(c.end).toStdString());
        TextPathOptions given;
        given.start = c.start;
        given.end = c.end;
        setOptions(given);
        const auto layout = compose();
        TextPathOptions same;
        same.start = c.sameStart;
        same.end = c.sameEnd;
        setOptions(same);
        const auto expected = compose();

        ASSERT_TRUE(layout->pathBlock && expected->pathBlock);
        const QList<text::PathGlyph>& glyphs = layout->pathBlock->pathGlyphs;
        ASSERT_FALSE(glyphs.isEmpty());
        ASSERT_EQ(glyphs.size(), expected->pathBlock->pathGlyphs.size());
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            EXPECT_EQ(glyphs.at(i).transform, expected->pathBlock->pathGlyphs.at(i).transform) << i;
        EXPECT_EQ(layout->pathBlock->textEnd, expected->pathBlock->textEnd);
        EXPECT_FALSE(layout->fits);

        // The line starts at the lower end and stays within the range.
        const double low = 400 * c.sameStart;
        const double high = 400 * c.sameEnd;
        const text::ComposedLine& line = firstLine(*layout);
        EXPECT_NEAR(glyphs.constFirst().transform.map(QPointF(0, 0)).x(), low + line.x - line.left, 1e-6);
        for (const text::PathGlyph& glyph : glyphs) {
            EXPECT_GE(clusterPoint(glyph).x(), low);
            EXPECT_LE(clusterPoint(glyph).x(), high);
        }
    }
}

TEST_F(PathText, FlipRunsBackwardsFromTheEndTurnedBy180MinusTheAngle)
{
    // A straight path rising at 30 degrees; the text takes its first half.
    const double angle = 30 * std::numbers::pi / 180;
    const QPointF direction(std::cos(angle), -std::sin(angle));
    TextPathOptions options;
    options.end = 0.5;
    makePath(model::makeLineObject(QPointF(0, 0), 400 * direction), QStringLiteral("Flip"), options);

    const auto upright = compose();
    ASSERT_TRUE(upright->pathBlock);
    for (const text::PathGlyph& glyph : upright->pathBlock->pathGlyphs)
        EXPECT_NEAR(rotationOf(glyph.transform), -30, 1e-6);

    options.flip = true;
    setOptions(options);
    const auto flipped = compose();
    ASSERT_TRUE(flipped->pathBlock);
    const QList<text::PathGlyph>& glyphs = flipped->pathBlock->pathGlyphs;
    ASSERT_EQ(glyphs.size(), 4);
    const text::ComposedLine& line = firstLine(*flipped);
    for (const text::PathGlyph& glyph : glyphs) {
        SCOPED_TRACE(glyph.start);
        EXPECT_NEAR(rotationOf(glyph.transform), 150, 1e-6);
        // The cluster centre lies its line offset back from the range's end at 200.
        const text::PlacedItem& item = line.items.at(glyph.start);
        const QPointF expected = (200 - (item.x + item.width / 2 - line.left)) * direction;
        EXPECT_NEAR(clusterPoint(glyph).x(), expected.x(), 1e-6);
        EXPECT_NEAR(clusterPoint(glyph).y(), expected.y(), 1e-6);
    }
    // Reading order runs from the end back towards the start.
    EXPECT_GT(clusterPoint(glyphs.at(0)).x(), clusterPoint(glyphs.at(3)).x());
}

TEST_F(PathText, VerticalAlignmentMovesGlyphsDownInGlyphSpace)
{
    makeLine(QStringLiteral("Align"));
    for (const bool flip : { false, true }) {
        SCOPED_TRACE(flip);
        TextPathOptions options;
        options.flip = flip;
        setOptions(options);
        const auto baseline = compose();
        ASSERT_TRUE(baseline->pathBlock);
        const QList<text::PathGlyph>& onBaseline = baseline->pathBlock->pathGlyphs;
        ASSERT_FALSE(onBaseline.isEmpty());
        const text::GlyphRun& run = firstLine(*baseline).runs.at(0);
        ASSERT_GT(run.face->ascent, 0);
        ASSERT_GT(run.face->descent, 0);

        struct Case
        {
            PathTextAlign align;
            double shift; // down in glyph space
        };
        const Case cases[] = {
            { PathTextAlign::baseline, 0 },
            { PathTextAlign::ascender, run.face->ascent },
            { PathTextAlign::descender, -run.face->descent },
            { PathTextAlign::center, (run.face->ascent - run.face->descent) / 2 },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(int(c.align));
            options.align = c.align;
            setOptions(options);
            const auto layout = compose();
            ASSERT_TRUE(layout->pathBlock);
            const QList<text::PathGlyph>& glyphs = layout->pathBlock->pathGlyphs;
            ASSERT_EQ(glyphs.size(), onBaseline.size());
            for (qsizetype i = 0; i < glyphs.size(); ++i) {
                const QPointF moved = clusterPoint(glyphs.at(i)) - clusterPoint(onBaseline.at(i));
                EXPECT_NEAR(moved.x(), 0, 1e-6) << i;
                // Flipped glyphs hang upside down, so their glyph-space down is up on the page.
                EXPECT_NEAR(moved.y(), flip ? -c.shift : c.shift, 1e-6) << i;
            }
        }
    }
}

TEST_F(PathText, OnlyTheFirstLineOfTheFirstParagraphIsSet)
{
    struct Case
    {
        const char* name;
        QString text;
        bool dropCap;
        int textEnd; // -1: where the first line ends
        bool moreLines;
    };
    const Case cases[] = {
        { "second paragraph", QStringLiteral("Short\u2029Second"), false, 5, false },
        { "second line", QStringLiteral("A paragraph far longer than the path it is set on, so that it breaks"), false,
            -1, true },
        { "drop cap ignored", QStringLiteral("Drop\u2029cap"), true, 4, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture = test::ComposeFixture();
        TextPathOptions options;
        options.end = 0.25; // 100 points
        makeLine(c.text, options);
        if (c.dropCap) {
            model::ParaProps props;
            props.dropCapLines = 3;
            props.dropCapChars = 1;
            fixture.setParagraph(story, 0, props);
        }
        const auto layout = compose();
        ASSERT_TRUE(layout->pathBlock);
        EXPECT_FALSE(layout->fits);
        ASSERT_EQ(layout->paragraphs.size(), 1);
        const text::detail::ParaRecord& record = layout->paragraphs.at(0);
        EXPECT_EQ(record.firstOversetLine, 1);
        EXPECT_EQ(layout->paragraphs.start(0), 0);
        EXPECT_EQ(record.composed->lines.size() > 1, c.moreLines);
        EXPECT_EQ(record.composed->dropCapLines, 0);
        const int end = c.textEnd >= 0 ? c.textEnd : firstLine(*layout).end;
        EXPECT_EQ(layout->pathBlock->textEnd, end);
        EXPECT_LT(end, int(c.text.size()));
        for (const text::PathGlyph& glyph : layout->pathBlock->pathGlyphs)
            EXPECT_LT(glyph.start, end);
        // A drop cap would be shaped large and hang below the path.
        for (const text::GlyphRun& run : firstLine(*layout).runs)
            EXPECT_FALSE(run.flags & text::GlyphRunFlag::dropCap);
    }
}

TEST_F(PathText, GlyphsFollowACircleAndCurvatureSpacingPullsThemBack)
{
    constexpr double kRadius = 100;
    const model::PageObject circle
        = model::makeEllipseObject(model::ObjectKind::shape, QRectF(0, 0, 2 * kRadius, 2 * kRadius));
    const QPointF centre(kRadius, kRadius);
    // From half way round on, past the point where the path's direction wraps from 0 to 360 degrees.
    TextPathOptions options;
    options.start = 0.5;
    makePath(circle, QStringLiteral("Round and round the circle it goes, the text."), options);
    const QPainterPath outline = model::objectOutline(circle, {});
    const double length = outline.length();
    const double from = length / 2;

    const auto plain = compose();
    ASSERT_TRUE(plain->pathBlock);
    const QList<text::PathGlyph>& glyphs = plain->pathBlock->pathGlyphs;
    qsizetype runGlyphs = 0;
    for (const text::GlyphRun& run : firstLine(*plain).runs)
        runGlyphs += run.glyphs.size();
    ASSERT_EQ(glyphs.size(), runGlyphs) << "every glyph fits on the half circle";
    const text::ComposedLine& line = firstLine(*plain);
    ASSERT_GT(line.x + line.width - line.left, length / 4) << "the text must pass the wrap point";
    for (const text::PathGlyph& glyph : glyphs) {
        SCOPED_TRACE(glyph.start);
        const QPointF point = clusterPoint(glyph);
        EXPECT_NEAR(QLineF(centre, point).length(), kRadius, kOnCurve);
        // The baseline is the tangent there: square to the radius.
        const QPointF along = glyph.transform.map(QPointF(glyph.advance / 2 + 1, 0)) - point;
        const QPointF radial = (point - centre) / kRadius;
        EXPECT_NEAR(QPointF::dotProduct(along, radial), 0, 2e-3);
        // And the point is the path's at the cluster's line offset.
        const text::PlacedItem& item = line.items.at(glyph.start);
        const QPointF expected
            = outline.pointAtPercent(outline.percentAtLength(from + item.x + item.width / 2 - line.left));
        EXPECT_NEAR(point.x(), expected.x(), 1e-6);
        EXPECT_NEAR(point.y(), expected.y(), 1e-6);
    }

    // With spacing 1 each cluster moves back by the angle the path turned since the first, which on
    // a circle is the arc between them over the radius.
    options.spacing = 1;
    setOptions(options);
    const auto spaced = compose();
    ASSERT_TRUE(spaced->pathBlock);
    ASSERT_EQ(spaced->pathBlock->pathGlyphs.size(), glyphs.size());
    const double firstCentre = line.items.at(0).x + line.items.at(0).width / 2;
    for (const text::PathGlyph& glyph : spaced->pathBlock->pathGlyphs) {
        SCOPED_TRACE(glyph.start);
        const text::PlacedItem& item = line.items.at(glyph.start);
        const double centreOffset = item.x + item.width / 2;
        const double pulled = centreOffset - (centreOffset - firstCentre) / kRadius - line.left;
        const QPointF expected = outline.pointAtPercent(outline.percentAtLength(from + pulled));
        EXPECT_NEAR(clusterPoint(glyph).x(), expected.x(), kOnCurve);
        EXPECT_NEAR(clusterPoint(glyph).y(), expected.y(), kOnCurve);
    }
}

TEST_F(PathText, AnEmptyStoryGivesAnEmptyBlockThatFits)
{
    makeLine(QString());
    const auto layout = compose();
    ASSERT_TRUE(layout->pathBlock);
    EXPECT_EQ(layout->pathBlock->kind, text::TextBlockKind::pathText);
    EXPECT_EQ(layout->pathBlock->story, story);
    EXPECT_TRUE(layout->pathBlock->pathGlyphs.isEmpty());
    EXPECT_TRUE(layout->fits);
    EXPECT_TRUE(layout->paragraphs.isEmpty());
}

TEST_F(PathText, AnObjectThatNoLongerExistsGivesNoBlock)
{
    makeLine(QStringLiteral("Gone"));
    const core::Id gone = fixture.builder.addRect(QRectF(0, 0, 50, 50));
    fixture.builder.build([&](model::Draft& draft) { draft.deleteObjects({ gone }); });
    const auto layout = compose(gone);
    EXPECT_FALSE(layout->pathBlock);
    EXPECT_TRUE(layout->paragraphs.isEmpty());
    EXPECT_TRUE(layout->frames.isEmpty());
}

// The outline and its walk are made once and handed from layout to layout while the path stays as it
// is (a drag of the brackets); moved points make them anew. Either way the glyphs and the frame's
// polygons are those of a layout composed from nothing.
TEST_F(PathText, TheOutlineIsHandedOnWhileThePathStaysAsItIs)
{
    TextPathOptions options;
    options.start = 0.1;
    makeLine(QStringLiteral("Handed on"), options);
    const auto first = compose();
    ASSERT_TRUE(first->pathOutline);
    const auto expectAsFresh = [&](const StoryLayout& layout) {
        const auto fresh = compose();
        ASSERT_TRUE(layout.pathBlock && fresh->pathBlock);
        EXPECT_FALSE(layout.pathBlock->pathGlyphs.isEmpty());
        EXPECT_EQ(*layout.pathBlock, *fresh->pathBlock);
        ASSERT_EQ(layout.frames.size(), 1);
        ASSERT_EQ(fresh->frames.size(), 1);
        EXPECT_FALSE(layout.frames.at(0).outline.isEmpty());
        EXPECT_EQ(layout.frames.at(0).outline, fresh->frames.at(0).outline);
    };

    options.start = 0.3;
    setOptions(options);
    const auto dragged = compose(core::kNoId, first.get());
    EXPECT_EQ(dragged->pathOutline, first->pathOutline);
    expectAsFresh(*dragged);

    fixture.editObject(pathObject, [](model::PageObject& object) {
        model::PathPoint& end = object.path[0].points.last();
        end.pos = end.in = end.out = QPointF(300, 120);
    });
    const auto moved = compose(core::kNoId, dragged.get());
    ASSERT_TRUE(moved->pathOutline);
    EXPECT_NE(moved->pathOutline, dragged->pathOutline);
    EXPECT_NEAR(moved->pathOutline->walk.length(), std::hypot(300.0, 120.0), 1e-6);
    expectAsFresh(*moved);
}

} // namespace
