/*
 * These tests construct DocumentData straight from NewDocumentOptions and check the snapshot a new
 * document starts with, without going through a Document. They pin the ids, because styles and
 * other data refer to swatches, styles and masters by number. Built-in items have small fixed ids,
 * while the rest are numbered from 100 in creation order: process swatches, layer, master, master
 * pages, document pages. Adding or reordering an item in that sequence therefore shifts the ids
 * after it and the expected numbers here.
 */
#include "model/snapshot/NewDocument.h"

#include "model/snapshot/DocumentData.h"
#include "model/ObjectAppearance.h"
#include "model/story/TextAttributes.h"

#include "core/CharFormat.h"
#include "core/ParaFormat.h"

#include <gtest/gtest.h>

using namespace qv::model;
using qv::core::ColorSpace;
using qv::core::Id;

namespace {

// The ids are returned in stored order, so a comparison also catches swatches that changed places.
QList<Id> swatchIds(const DocumentData& data)
{
    QList<Id> ids;
    for (const Swatch& swatch : data.swatches)
        ids.append(swatch.id);
    return ids;
}

// Takes a QList so that it serves master pages directly; the document's pages are held in another
// container and go through toList() first.
QList<Id> pageIds(const QList<Page>& pages)
{
    QList<Id> ids;
    for (const Page& page : pages)
        ids.append(page.id);
    return ids;
}

TEST(NewDocument, DefaultOptionsGiveTheFixedIdPattern)
{
    const NewDocumentOptions options;
    EXPECT_EQ(options.pages, 1);
    EXPECT_FALSE(options.primaryTextFrame);
    const DocumentData data(options);

    // The four built-in swatches are 1 to 4, and ids 5 to 7 belong to the basic styles. The six
    // process swatches take 100 to 105, which makes 106 the first free id for the layer.
    EXPECT_EQ(swatchIds(data), (QList<Id>{1, 2, 3, 4, 100, 101, 102, 103, 104, 105}));
    ASSERT_EQ(data.layers.size(), 1);
    EXPECT_EQ(data.layers[0].id, 106u);
    EXPECT_EQ(data.layers[0].name, QStringLiteral("Layer 1"));
    EXPECT_EQ(data.layers[0].color, QColor(79, 153, 255));
    EXPECT_TRUE(data.layers[0].visible && data.layers[0].printable && data.layers[0].showGuides);
    EXPECT_FALSE(data.layers[0].locked || data.layers[0].lockGuides);

    ASSERT_EQ(data.masters.size(), 1);
    const Master& master = data.masters[0];
    EXPECT_EQ(master.id, 107u);
    EXPECT_EQ(master.prefix, QStringLiteral("A"));
    EXPECT_EQ(master.name, QStringLiteral("Master"));
    EXPECT_EQ(master.basedOn, 0u);
    // Facing pages are on by default, so the master has two pages, and the document's single page
    // comes after them at 110.
    EXPECT_EQ(pageIds(master.pages), (QList<Id>{108, 109}));
    // A master page has no master of its own, hence 0; the document page below refers to 107.
    for (const Page& page : master.pages)
        EXPECT_EQ(page.master, 0u);

    ASSERT_EQ(data.pages.size(), 1);
    EXPECT_EQ(data.pages[0].id, 110u);
    EXPECT_EQ(data.pages[0].master, 107u);
    // The next id must be one past the last one used (110), or the first object added would share
    // an id with the page.
    EXPECT_EQ(data.nextId, 111u);
    EXPECT_EQ(data.revision, 1u);
    EXPECT_EQ(data.styleRevision, 1u);
    EXPECT_EQ(data.swatchRevision, 1u);

    EXPECT_TRUE(data.guides.isEmpty());
    EXPECT_TRUE(data.objects.isEmpty());
    EXPECT_TRUE(data.stories.isEmpty());
    EXPECT_TRUE(data.tables.isEmpty());
    EXPECT_TRUE(data.characterStyles.isEmpty());
    EXPECT_TRUE(data.embedded.isEmpty());
}

TEST(NewDocument, IdsFollowIntentFacingPagesAndPageCount)
{
    struct Case
    {
        DocumentIntent intent;
        bool facing;
        int pages;
        QList<Id> documentPages;
        Id layer;
        QList<Id> masterPages;
        Id nextId;
    };
    // Digital documents have three process swatches instead of six, so their layer is 103, not
    // 106. For the second row: swatches 100 to 102, layer 103, master 104, its single page 105,
    // document page 106, next id 107. Page counts of 0 and -5 still give one page.
    const Case cases[] = {
        {DocumentIntent::print, true, 3, {110, 111, 112}, 106, {108, 109}, 113},
        {DocumentIntent::digital, false, 1, {106}, 103, {105}, 107},
        {DocumentIntent::print, false, 0, {109}, 106, {108}, 110},
        {DocumentIntent::print, false, -5, {109}, 106, {108}, 110},
        {DocumentIntent::digital, true, 4, {107, 108, 109, 110}, 103, {105, 106}, 111},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.intent) << " facing " << c.facing << " pages " << c.pages);
        NewDocumentOptions options;
        options.settings.intent = c.intent;
        options.settings.facingPages = c.facing;
        options.pages = c.pages;
        const DocumentData data(options);
        EXPECT_EQ(data.layers[0].id, c.layer);
        // The master is created directly after the layer, so its id needs no column in the table.
        EXPECT_EQ(data.masters[0].id, c.layer + 1);
        EXPECT_EQ(pageIds(data.masters[0].pages), c.masterPages);
        EXPECT_EQ(pageIds(data.pages.toList()), c.documentPages);
        EXPECT_EQ(data.nextId, c.nextId);
    }
}

TEST(NewDocument, BuiltInAndProcessSwatches)
{
    const DocumentData print{NewDocumentOptions{}};
    ASSERT_EQ(print.swatches.size(), 10);
    struct Expected
    {
        const char* name;
        SwatchKind kind;
        ColorSpace space;
        std::array<double, 4> c;
    };
    // Rows are in stored order, since the loop pairs them with the swatches by index. Names give
    // percentages while the components are fractions: C=15 is stored as 0.15.
    const Expected builtIn[] = {
        {"[None]", SwatchKind::none, ColorSpace::none, {0, 0, 0, 0}},
        {"[Paper]", SwatchKind::paper, ColorSpace::cmyk, {0, 0, 0, 0}},
        {"[Black]", SwatchKind::black, ColorSpace::cmyk, {0, 0, 0, 1}},
        {"[Registration]", SwatchKind::registration, ColorSpace::registration, {1, 1, 1, 1}},
        {"C=100 M=0 Y=0 K=0", SwatchKind::process, ColorSpace::cmyk, {1, 0, 0, 0}},
        {"C=0 M=100 Y=0 K=0", SwatchKind::process, ColorSpace::cmyk, {0, 1, 0, 0}},
        {"C=0 M=0 Y=100 K=0", SwatchKind::process, ColorSpace::cmyk, {0, 0, 1, 0}},
        {"C=15 M=100 Y=100 K=0", SwatchKind::process, ColorSpace::cmyk, {0.15, 1, 1, 0}},
        {"C=75 M=5 Y=100 K=0", SwatchKind::process, ColorSpace::cmyk, {0.75, 0.05, 1, 0}},
        {"C=100 M=90 Y=10 K=0", SwatchKind::process, ColorSpace::cmyk, {1, 0.9, 0.1, 0}},
    };
    for (int i = 0; i < 10; ++i) {
        const Swatch& swatch = print.swatches[i];
        SCOPED_TRACE(builtIn[i].name);
        EXPECT_EQ(swatch.name, QLatin1StringView(builtIn[i].name));
        EXPECT_EQ(swatch.kind, builtIn[i].kind);
        EXPECT_EQ(swatch.color.space, builtIn[i].space);
        // The components are compared exactly, without a tolerance, so the stored doubles must
        // equal these literals.
        EXPECT_EQ(swatch.color.c, builtIn[i].c);
        // Two scales are in use: the tint inside a colour is full at 1.0, the swatch's own tint at
        // 100.
        EXPECT_EQ(swatch.color.tint, 1.0);
        EXPECT_TRUE(swatch.color.spot.isEmpty());
        EXPECT_EQ(swatch.tint, 100.0);
        EXPECT_EQ(swatch.base, 0u);
        EXPECT_EQ(swatch.gradient.type, GradientType::linear);
        EXPECT_TRUE(swatch.gradient.stops.isEmpty());
    }

    NewDocumentOptions options;
    options.settings.intent = DocumentIntent::digital;
    const DocumentData digital(options);
    // Four built-in swatches plus three RGB ones, so the process swatches begin at index 4 here
    // too.
    ASSERT_EQ(digital.swatches.size(), 7);
    EXPECT_EQ(digital.swatches[4].name, QStringLiteral("R=255 G=0 B=0"));
    EXPECT_EQ(digital.swatches[5].name, QStringLiteral("R=0 G=255 B=0"));
    EXPECT_EQ(digital.swatches[6].name, QStringLiteral("R=0 G=0 B=255"));
    EXPECT_EQ(digital.swatches[6].color.space, ColorSpace::rgb);
    // RGB uses the first three of the four components, and the last stays 0.
    EXPECT_EQ(digital.swatches[6].color.c, (std::array<double, 4>{0, 0, 1, 0}));
    EXPECT_EQ(digital.swatches[6].kind, SwatchKind::process);
}

TEST(NewDocument, BasicStyles)
{
    const DocumentData data{NewDocumentOptions{}};
    ASSERT_EQ(data.paragraphStyles.size(), 1);
    const ParagraphStyle& paragraph = data.paragraphStyles[0];
    // Styles have fixed ids outside the counter that starts at 100, so they stay the same whatever
    // the intent or page count.
    EXPECT_EQ(paragraph.id, 5u);
    EXPECT_EQ(paragraph.name, QStringLiteral("[Basic Paragraph]"));
    EXPECT_EQ(paragraph.basedOn, 0u);
    EXPECT_EQ(paragraph.nextStyle, 0u);
    // The basic paragraph style sets nothing itself, which leaves text on the built-in defaults.
    EXPECT_TRUE(paragraph.chars.isEmpty());
    EXPECT_TRUE(paragraph.para.isEmpty());

    ASSERT_EQ(data.objectStyles.size(), 2);
    const ObjectStyle& graphics = data.objectStyles[0];
    EXPECT_EQ(graphics.id, 6u);
    EXPECT_EQ(graphics.name, QStringLiteral("[Basic Graphics Frame]"));
    ObjectProps expectedGraphics;
    Paint black;
    // Swatch 3 is [Black], the third of the built-in swatches.
    black.swatch = 3;
    expectedGraphics.stroke = black;
    expectedGraphics.strokeWeight = 1.0;
    // The whole property set is compared, so a further property set on the style would fail as
    // well as a wrong stroke.
    EXPECT_TRUE(graphics.props == expectedGraphics);

    const ObjectStyle& text = data.objectStyles[1];
    EXPECT_EQ(text.id, 7u);
    EXPECT_EQ(text.name, QStringLiteral("[Basic Text Frame]"));
    ObjectProps expectedText;
    // The text frame style sets just its paragraph style, 5, and unlike the graphics frame it has
    // no stroke.
    expectedText.paragraphStyle = 5;
    EXPECT_TRUE(text.props == expectedText);
    EXPECT_TRUE(text.shortcut.isEmpty() && graphics.shortcut.isEmpty());
}

TEST(NewDocument, BasicStylesResolveToTheDefaults)
{
    const DocumentData data{NewDocumentOptions{}};
    // An attribute that names the basic style and overrides nothing, so whatever comes out is the
    // effect of the style alone.
    const ParaAttrPtr basic = makeParaAttr(kBasicParagraphStyle, ParaProps{});
    EXPECT_TRUE(data.charFormat(basic, nullptr) == qv::core::CharFormat{});
    qv::core::ParaFormat paragraph;
    // The resolved format records which style it came from, and that is its one difference from a
    // default ParaFormat.
    paragraph.paragraphStyle = kBasicParagraphStyle;
    EXPECT_TRUE(data.paraFormat(basic) == paragraph);

    // Resolving fills in every field, so the expected value starts from the default appearance and
    // changes just what the style sets. The previous test checks the stored properties; this one
    // checks what they amount to.
    ObjectAppearance graphics;
    graphics.stroke.swatch = kBlackSwatch;
    graphics.stroke.tint = 100;
    graphics.strokeWeight = 1;
    EXPECT_TRUE(data.objectStyleAppearance(kBasicGraphicsFrameStyle) == graphics);
    ObjectAppearance text;
    text.paragraphStyle = kBasicParagraphStyle;
    EXPECT_TRUE(data.objectStyleAppearance(kBasicTextFrameStyle) == text);
}

TEST(NewDocument, SettingsAreCarriedIntoTheSnapshotAndItsPages)
{
    NewDocumentOptions options;
    options.settings.title = QStringLiteral("Annual Report");
    options.settings.pageSize = QSizeF(612, 792);
    // Four different margins, so that swapped sides would show up.
    options.settings.margins = qv::core::Sides{10, 20, 30, 40};
    options.settings.columns.count = 3;
    options.settings.columns.gutter = 18;
    options.settings.startPageNumber = 7;
    options.pages = 2;
    options.primaryTextFrame = true;
    const DocumentData data(options);

    EXPECT_TRUE(data.settings == options.settings);
    // Master pages and document pages are checked together because both must take their margins
    // and columns from the settings.
    QList<Page> all = data.masters[0].pages;
    all.append(data.pages.toList());
    for (const Page& page : all) {
        SCOPED_TRACE(page.id);
        // The page size is not copied to the pages: an unset size means the page follows the
        // document's setting, whereas margins and columns are stored on each page.
        EXPECT_FALSE(page.size.has_value());
        EXPECT_EQ(page.margins, options.settings.margins);
        EXPECT_EQ(page.columns.count, 3);
        EXPECT_EQ(page.columns.gutter, 18.0);
        EXPECT_FALSE(page.section.has_value());
        EXPECT_FALSE(page.keepWithPrevious);
    }
    // No primary text frame is made here: the option is carried for the callers.
    EXPECT_TRUE(data.objects.isEmpty());
}

} // namespace
