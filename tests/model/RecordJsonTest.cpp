/*
 * Checks that document records survive being written with toJ and read back with fromJ, and that
 * damaged JSON yields exact warnings and usable substitute values. Builder functions fill records
 * with chosen values; roundTrip writes, reads and writes again, and the tests compare both the
 * bytes and the returned record. Other tests pin key names and exact text, which a round trip
 * cannot do, because a key renamed in both directions would still read back. The damage tests
 * parse small JSON snippets through readTopLevel and compare the ordered warning list before
 * looking at what was left in the TopLevel they filled.
 */
#include "model/format/RecordJson.h"
#include "tests/model/JsonTestSupport.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <functional>

using namespace qv::model;
using namespace qv::core;

namespace {

/// The bytes a value takes in a file (indented, keys in ascending order).
QByteArray bytesOf(const QJsonValue& value)
{
    // QJsonDocument holds only an object or an array at its top, so the value is wrapped in a
    // one-element array. That lets a record whose JSON is itself a list or a plain value go
    // through the same path; roundTrip unwraps it again with array().at(0).
    return QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Indented);
}

/// Writes `record`, reads the bytes back into `T{}` without warnings, and writes again:
/// the second bytes must equal the first.
template<typename T> T roundTrip(const T& record)
{
    // These bytes are the reference for the second write, so they are taken before anything is
    // read.
    const QByteArray first = bytesOf(toJ(record));
    T back {};
    QStringList warnings;
    {
        // fromJ is not handed the context; it only has to be alive around the call. The inner
        // block ends it before the warnings are checked and the record is written a second time.
        JsonReadContext context(&warnings);
        fromJ(QJsonDocument::fromJson(first).array().at(0), back);
    }
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a function that returns T. The joined warnings are printed so that a failure names
    // the paths concerned.
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
    // Equal bytes alone do not prove a full round trip: a field that toJ leaves out is missing
    // from both writes. That is why the record is returned, so that a test such as Settings can
    // compare it with the original.
    EXPECT_EQ(bytesOf(toJ(back)), first);
    return back;
}

// A value that is not an object turns into an empty object here and gives an empty list, so a
// record written as an array or a number fails the key comparison instead of crashing.
QStringList sortedKeys(const QJsonValue& value)
{
    return value.toObject().keys(); // QJsonObject keeps its keys sorted
}

// ---- Records with every field set, each to a value of its own ----

CharProps fullCharProps()
{
    // Designated initializers must follow the order in which the struct declares its members, and
    // a member left out raises no error; it just stays unset. A new property therefore has to be
    // added here and to charKeys in the key test. The false values matter too: strikethrough and
    // noBreak are set to false, and their keys are still expected in the output.
    return CharProps {
        .fontFamily = QStringLiteral("Minion"),
        .fontStyle = QStringLiteral("Bold Italic"),
        .size = 11.5,
        .leading = -1,
        .kerning = KerningMode::optical,
        .manualKerning = 20,
        .tracking = -10,
        .horizontalScale = 95,
        .verticalScale = 105,
        .baselineShift = 1.25,
        .skew = 12,
        .caps = CapsMode::smallCaps,
        .position = PositionMode::superscript,
        .underline = true,
        .strikethrough = false,
        .ligatures = true,
        .noBreak = false,
        .strokeWeight = 0.3,
        .overprintFill = true,
        .overprintStroke = false,
        .language = QStringLiteral("en-GB"),
        .underlineWeight = -1000,
        .underlineOffset = 2.5,
        .strikethroughWeight = 0.75,
        .strikethroughOffset = 3.5,
        .hyperlink = QStringLiteral("https://example.org/a?b=c"),
        .fillSwatch = 101,
        .fillTint = 40,
        .strokeSwatch = 102,
        .strokeTint = 60,
        .underlineSwatch = 103,
        .underlineTint = 70,
        .strikethroughSwatch = 104,
        .strikethroughTint = 80,
    };
}

// The two rules share most values but differ in weight (2 against 0.5) and in widthOfText, so
// reading one rule from the other's key makes the comparison fail. The second tab stop has an
// empty leader, which must come back empty next to a first stop that has one.
ParaProps fullParaProps()
{
    ParaRule above;
    above.on = true;
    above.weight = 2;
    above.swatch = 110;
    above.tint = 50;
    above.offset = 3;
    above.leftIndent = 4;
    above.rightIndent = 5;
    above.widthOfText = true;
    // Copied after all fields of the first rule are set, so only the differences need stating
    // below.
    ParaRule below = above;
    below.weight = 0.5;
    below.widthOfText = false;
    return ParaProps {
        .alignment = Alignment::justifyLeft,
        .leftIndent = 1,
        .rightIndent = 2,
        .firstLineIndent = -3,
        .lastLineIndent = 4,
        .spaceBefore = 5,
        .spaceAfter = 6,
        .autoLeadingPercent = 120,
        .dropCapLines = 3,
        .dropCapChars = 2,
        .dropCapCharStyle = 111,
        .hyphenate = true,
        .hyphenMinWordLength = 7,
        .hyphenMinBefore = 3,
        .hyphenMinAfter = 4,
        .hyphenLadderLimit = 2,
        .hyphenationZone = 36,
        .hyphenateCapitalized = false,
        .hyphenateLastWord = true,
        .wordSpaceMin = 80,
        .wordSpaceDesired = 100,
        .wordSpaceMax = 133,
        .letterSpaceMin = -1,
        .letterSpaceDesired = 0.5,
        .letterSpaceMax = 2,
        .glyphScaleMin = 98,
        .glyphScaleDesired = 99,
        .glyphScaleMax = 102,
        .composer = Composer::singleLine,
        .keepWithNextLines = 2,
        .keepLinesTogether = true,
        .keepFirstLines = 3,
        .keepLastLines = 4,
        .start = ParagraphStart::nextOddPage,
        .alignToBaselineGrid = true,
        .tabs = TabStops { { 36, TabAlignment::decimal, u',', QStringLiteral(".") },
            { 72.5, TabAlignment::right, u'.', QString() } },
        .listType = ListType::numbers,
        .bulletChar = QStringLiteral("\u2022"),
        .bulletFontFamily = QStringLiteral("Symbol"),
        .numberStyle = NumberStyle::upperRoman,
        .numberFormat = QStringLiteral("^#.^t"),
        .listLevel = 2,
        .listContinue = true,
        .listStartAt = 5,
        .listCharStyle = 112,
        .rightToLeft = false,
        .firstLineStyleLines = 1,
        .firstLineCharStyle = 113,
        .listMarkerAlignment = Alignment::right,
        .bulletTextAfter = QStringLiteral("^t"),
        .alignLinesWithTabs = true,
        .ruleAbove = above,
        .ruleBelow = below,
    };
}

// Stroke and gap are copies of the fill that differ only in swatch (121 and 122 against 120). That
// one number is enough to reveal a paint read from the wrong key, while the shared angle, length
// and centre show that each paint is read whole.
ObjectProps fullObjectProps()
{
    Paint fill;
    fill.swatch = 120;
    fill.tint = 80;
    fill.gradientAngle = 45;
    fill.gradientLength = 100;
    fill.gradientCenter = QPointF(0.25, 0.75);
    Paint stroke = fill;
    stroke.swatch = 121;
    Paint gap = fill;
    gap.swatch = 122;
    CornerOptions corners;
    // Each index gets its own type and radius, since corners are told apart in the JSON only by
    // their place in the list; a changed order would show up as a different record.
    corners.corners[0] = { CornerType::rounded, 6 };
    corners.corners[1] = { CornerType::bevel, 7 };
    corners.corners[2] = { CornerType::inset, 8 };
    corners.corners[3] = { CornerType::inverseRounded, 9 };
    DropShadow shadow;
    shadow.on = true;
    shadow.swatch = 123;
    shadow.tint = 90;
    shadow.opacity = 60;
    shadow.offset = QPointF(3, -4);
    shadow.blur = 2;
    shadow.spread = 1;
    shadow.mode = BlendMode::luminosity;
    TextWrap wrap;
    wrap.mode = WrapMode::contour;
    // The four sides get different numbers so that swapped sides are noticed. The first one is the
    // top, as the damage case with {"top": 6} shows by expecting Sides { 6, 0, 0, 0 }.
    wrap.offsets = Sides { 1, 2, 3, 4 };
    wrap.side = WrapSide::largest;
    wrap.invert = true;
    TextFrameOptions frame;
    frame.columns = 3;
    frame.gutter = 9;
    frame.fixedColumnWidth = true;
    frame.columnWidth = 150;
    frame.balanceColumns = true;
    frame.insets = Sides { 5, 6, 7, 8 };
    frame.verticalJustify = VerticalJustification::justify;
    frame.paragraphSpacingLimit = 10;
    frame.firstBaseline = FirstBaseline::xHeight;
    frame.firstBaselineMin = 2;
    frame.autoSize = AutoSize::both;
    frame.autoSizeAnchor = ReferencePoint::bottomRight;
    frame.ignoreTextWrap = true;
    return ObjectProps {
        .fill = fill,
        .stroke = stroke,
        .strokeWeight = 1.5,
        .strokeAlign = StrokeAlign::outside,
        .join = JoinStyle::bevel,
        .cap = CapStyle::projecting,
        .miterLimit = 4,
        .strokeType = StrokeType::doubleLine,
        .dash = QList<double> { 3, 1.5, 0.25 },
        .gapColor = gap,
        .startArrow = ArrowHead::barbed,
        .endArrow = ArrowHead::squareSolid,
        .corners = corners,
        .opacity = 55,
        .blendMode = BlendMode::colorBurn,
        .shadow = shadow,
        .overprintFill = true,
        .overprintStroke = false,
        .textWrap = wrap,
        .textFrame = frame,
        .paragraphStyle = 124,
        .startArrowScale = 150,
        .endArrowScale = 75,
    };
}

// Settings are written whole, so each value here is chosen to differ from the default that
// DefaultSettingsBytes lists. A reader that skipped a field would leave the default in the fresh
// record: footnotes.startAt would come back as 1 instead of 4, and both comparisons would fail.
// Keep to this rule when adding a setting.
DocumentSettings fullSettings()
{
    DocumentSettings s;
    s.title = QStringLiteral("Annual report");
    s.intent = DocumentIntent::digital;
    s.pageSize = QSizeF(612, 792);
    s.facingPages = false;
    s.allowShuffle = false;
    s.startPageNumber = 3;
    s.margins = Sides { 10, 20, 30, 40 };
    s.columns = Columns { 3, 14 };
    s.bleed = Sides { 9, 9, 8.5, 8.5 };
    s.slug = Sides { 1, 2, 3, 4 };
    s.horizontalUnit = Unit::pica;
    s.verticalUnit = Unit::in;
    s.grid.baselineStart = 40;
    s.grid.baselineIncrement = 14;
    s.grid.baselineRelativeTo = BaselineOrigin::topMargin;
    s.grid.baselineColor = QColor(1, 2, 3);
    s.grid.baselineViewThreshold = 50;
    s.grid.gridEveryH = 36;
    s.grid.subdivisionsH = 4;
    s.grid.gridEveryV = 18;
    s.grid.subdivisionsV = 2;
    // An invalid colour, where the default is #999999. It has to come back invalid and without a
    // warning, not fall back to the default.
    s.grid.gridColor = QColor();
    s.color.rgbProfile = QStringLiteral("Display P3");
    s.color.cmykProfile = QStringLiteral("Coated FOGRA39");
    s.color.intent = RenderingIntent::absoluteColorimetric;
    s.color.blackPointCompensation = false;
    s.color.blackOverprints = false;
    s.preflight.on = false;
    s.preflight.profile = QStringLiteral("Print");
    s.preflight.minImagePpi = 300;
    s.preflight.forbidRgb = true;
    s.preflight.minStrokeWeight = 0.25;
    s.preflight.minTextSize = 6;
    s.preflight.maxSpotColors = 2;
    s.preflight.safeZone = 9;
    s.displayQuality = DisplayQuality(17); // a value known only by number passes through
    s.footnotes.style = NumberStyle::lowerAlpha;
    s.footnotes.startAt = 4;
    s.footnotes.restart = FootnoteRestart::eachSection;
    s.footnotes.prefix = QStringLiteral("[");
    s.footnotes.suffix = QStringLiteral("]");
    s.footnotes.markerPosition = MarkerPosition::subscript;
    s.footnotes.markerCharStyle = 130;
    s.footnotes.paragraphStyle = 131;
    s.footnotes.separator = QStringLiteral(". ");
    s.footnotes.spaceBeforeFirst = 6;
    s.footnotes.spaceBetween = 2;
    s.footnotes.allowSplit = false;
    s.footnotes.ruleOn = false;
    s.footnotes.ruleWeight = 0.5;
    s.footnotes.ruleSwatch = 132;
    s.footnotes.ruleTint = 50;
    s.footnotes.ruleWidth = 100;
    s.footnotes.ruleLeftIndent = 3;
    s.footnotes.ruleOffset = 4;
    TocLevel level;
    level.paragraphStyle = 140;
    level.level = 2;
    level.entryStyle = 141;
    level.pageNumber = false;
    level.separator = QStringLiteral(" ... ");
    level.pageNumberCharStyle = 142;
    TocSpec toc;
    toc.id = 143;
    toc.name = QStringLiteral("Main");
    toc.title = QStringLiteral("Inhalt");
    toc.titleStyle = 144;
    // One level with its fields set and one left at its defaults, so the test covers both the
    // order of the list and an element that carries nothing special.
    toc.levels = { level, TocLevel() };
    toc.includeHiddenLayers = true;
    toc.story = 145;
    s.tocs = { toc };
    s.hyphenationExceptions = { QStringLiteral("ta~ble"), QStringLiteral("pro~cess") };
    s.defaultLanguage = QStringLiteral("en-GB");
    s.guidesLocked = true;
    s.marginColor = QColor(0x12, 0x34, 0x56);
    s.columnColor = QColor();
    s.guideColor = QColor(0xab, 0xcd, 0xef);
    return s;
}

// ---- Round trips ----

TEST(RecordJsonRoundTrip, Settings)
{
    const DocumentSettings settings = fullSettings();
    EXPECT_EQ(roundTrip(settings), settings);
}

// Covers the page with and without its optional parts, on its own and nested in a master, because
// an absent size or section has to stay absent instead of turning into a default one.
TEST(RecordJsonRoundTrip, PagesMastersLayersAndGuides)
{
    Page page;
    page.id = 200;
    page.size = QSizeF(400, 300.5);
    page.margins = Sides { 1, 2, 3, 4 };
    page.columns = Columns { 2, 8 };
    page.master = 201;
    page.section
        = Section { NumberStyle::lowerRoman, true, 7, QStringLiteral("A-"), true, QStringLiteral("Intro") };
    page.keepWithPrevious = true;
    EXPECT_EQ(roundTrip(page), page);

    // Size and section have no value in a default page. Their keys are left out, and reading must
    // not create them. keepWithPrevious is left out as well while it is false, so just four keys
    // remain.
    const Page plain = roundTrip(Page {});
    EXPECT_FALSE(plain.size.has_value());
    EXPECT_FALSE(plain.section.has_value());
    EXPECT_EQ(sortedKeys(toJ(Page {})), QStringList({ "columns", "id", "margins", "master" }));

    Master master;
    master.id = 201;
    master.prefix = QStringLiteral("B");
    master.name = QStringLiteral("Body");
    master.basedOn = 202;
    // A page with its own size and section next to a bare one shows that the optional parts of one
    // element do not leak into the next.
    master.pages = { page, Page {} };
    EXPECT_EQ(roundTrip(master), master);

    Layer layer;
    layer.id = 203;
    layer.name = QStringLiteral("Text");
    layer.color = QColor(10, 20, 30);
    layer.visible = false;
    layer.locked = true;
    layer.printable = false;
    layer.showGuides = false;
    layer.lockGuides = true;
    EXPECT_EQ(roundTrip(layer), layer);

    // Orientation(7) sits beside the two named values to check that a number without a name is
    // kept, in the same way as the display quality in fullSettings. The trace tells which of the
    // three passes failed.
    for (Orientation orientation : { Orientation::horizontal, Orientation::vertical, Orientation(7) }) {
        SCOPED_TRACE(::testing::Message() << "orientation " << int(orientation));
        Guide guide;
        guide.id = 204;
        guide.page = 200;
        guide.spread = true;
        guide.orientation = orientation;
        guide.position = 123.25;
        guide.color = QColor(200, 100, 50);
        guide.locked = true;
        guide.layer = 203;
        EXPECT_EQ(roundTrip(guide), guide);
    }
}

// The records built here are checked one by one and then again together in a StyleSheet, so a
// failure in the sheet alone points to the lists and not to the elements.
TEST(RecordJsonRoundTrip, SwatchesAndStyles)
{
    Swatch process;
    process.id = 300;
    process.name = QStringLiteral("Sky");
    process.kind = SwatchKind::spot;
    // Both the spot name and a tint other than 1 are given, because ColorValue writes those two
    // keys only when they are set.
    process.color
        = ColorValue { ColorSpace::cmyk, { 0.6, 0.1, 0, 0.05 }, QStringLiteral("PANTONE 2995 C"), 0.5 };
    EXPECT_EQ(roundTrip(process), process);

    Swatch tint;
    tint.id = 301;
    tint.name = QStringLiteral("Sky 40%");
    tint.kind = SwatchKind::tint;
    tint.base = 300;
    tint.tint = 40;
    // A tint swatch writes base and tint where a default swatch writes color. Its own colour is
    // not stored, so the record compares equal only because that colour was left at its default.
    EXPECT_EQ(sortedKeys(toJ(tint)), QStringList({ "base", "id", "kind", "name", "tint" }));
    EXPECT_EQ(roundTrip(tint), tint);

    Swatch gradient;
    gradient.id = 302;
    gradient.name = QStringLiteral("Fade");
    gradient.kind = SwatchKind::gradient;
    gradient.gradient.type = GradientType::radial;
    // The first stop refers to a swatch and leaves its colour alone; the second carries an RGB
    // colour and leaves the swatch alone. Together they cover both ways of colouring a stop, and
    // the unset members must return as defaults.
    GradientStop a;
    a.swatch = 300;
    a.tint = 80;
    a.position = 0.1;
    a.midpoint = 40;
    GradientStop b;
    b.color = ColorValue { ColorSpace::rgb, { 1, 0.5, 0.25, 0 }, QString(), 1 };
    b.position = 1;
    gradient.gradient.stops = { a, b };
    EXPECT_EQ(roundTrip(gradient), gradient);

    // These records are filled by position, so the order of the struct members matters. In the
    // paragraph style below, 5 and 308 are two neighbouring ids; exchanging those members in the
    // struct would still compile and silently swap the values.
    CharacterStyle character { 305, QStringLiteral("Emphasis"), 306, QStringLiteral("Ctrl+1"),
        fullCharProps() };
    EXPECT_EQ(roundTrip(character), character);
    ParagraphStyle paragraph { 307, QStringLiteral("Body"), 5, 308, QStringLiteral("Ctrl+2"), fullCharProps(),
        fullParaProps() };
    EXPECT_EQ(roundTrip(paragraph), paragraph);
    ObjectStyle object { 309, QStringLiteral("Boxed"), 7, QStringLiteral("Ctrl+3"), fullObjectProps() };
    EXPECT_EQ(roundTrip(object), object);

    StyleSheet sheet;
    sheet.swatches = { process, tint, gradient };
    sheet.characterStyles = { character };
    sheet.paragraphStyles = { paragraph };
    sheet.objectStyles = { object };
    EXPECT_EQ(roundTrip(sheet), sheet);
    // An empty list is left out of a style sheet altogether. The settings behave differently:
    // there, empty tocs and hyphenationExceptions are written as [].
    EXPECT_EQ(compact(toJ(StyleSheet {})), QStringLiteral("{}"));
}

// Compares complete key lists, so both a missing and an extra key fail. The lists are independent
// of the round trips: a key misspelt in the same way by reader and writer is caught here.
TEST(RecordJson, PropertySetsWriteOnlySetFieldsUnderTheirKeys)
{
    EXPECT_EQ(compact(toJ(CharProps {})), QStringLiteral("{}"));
    EXPECT_EQ(compact(toJ(ParaProps {})), QStringLiteral("{}"));
    EXPECT_EQ(compact(toJ(ObjectProps {})), QStringLiteral("{}"));

    // Listed in the order in which fullCharProps sets the fields, which makes the two easy to
    // compare side by side, and sorted afterwards to match sortedKeys. A property that is written
    // but not set in fullCharProps goes unnoticed, so extend both.
    QStringList charKeys { "fontFamily", "fontStyle", "size", "leading", "kerning", "manualKerning",
        "tracking", "horizontalScale", "verticalScale", "baselineShift", "skew", "caps", "position",
        "underline", "strikethrough", "ligatures", "noBreak", "strokeWeight", "overprintFill",
        "overprintStroke", "language", "underlineWeight", "underlineOffset", "strikethroughWeight",
        "strikethroughOffset", "hyperlink", "fillSwatch", "fillTint", "strokeSwatch", "strokeTint",
        "underlineSwatch", "underlineTint", "strikethroughSwatch", "strikethroughTint" };
    charKeys.sort();
    EXPECT_EQ(sortedKeys(toJ(fullCharProps())), charKeys);

    QStringList paraKeys { "alignment", "leftIndent", "rightIndent", "firstLineIndent", "lastLineIndent",
        "spaceBefore", "spaceAfter", "autoLeadingPercent", "dropCapLines", "dropCapChars", "dropCapCharStyle",
        "hyphenate", "hyphenMinWordLength", "hyphenMinBefore", "hyphenMinAfter", "hyphenLadderLimit",
        "hyphenationZone", "hyphenateCapitalized", "hyphenateLastWord", "wordSpaceMin", "wordSpaceDesired",
        "wordSpaceMax", "letterSpaceMin", "letterSpaceDesired", "letterSpaceMax", "glyphScaleMin",
        "glyphScaleDesired", "glyphScaleMax", "composer", "keepWithNextLines", "keepLinesTogether",
        "keepFirstLines", "keepLastLines", "start", "alignToBaselineGrid", "tabs", "listType", "bulletChar",
        "bulletFontFamily", "numberStyle", "numberFormat", "listLevel", "listContinue", "listStartAt",
        "listCharStyle", "rightToLeft", "firstLineStyleLines", "firstLineCharStyle", "listMarkerAlignment",
        "bulletTextAfter", "alignLinesWithTabs", "ruleAbove", "ruleBelow" };
    paraKeys.sort();
    EXPECT_EQ(sortedKeys(toJ(fullParaProps())), paraKeys);

    QStringList objectKeys { "fill", "stroke", "strokeWeight", "strokeAlign", "join", "cap", "miterLimit",
        "strokeType", "dash", "gapColor", "startArrow", "endArrow", "corners", "opacity", "blendMode",
        "shadow", "overprintFill", "overprintStroke", "textWrap", "textFrame", "paragraphStyle",
        "startArrowScale", "endArrowScale" };
    objectKeys.sort();
    EXPECT_EQ(sortedKeys(toJ(fullObjectProps())), objectKeys);

    // Structured values are written whole, defaults included.
    ObjectProps shadowOnly;
    // Assigning a default DropShadow counts as setting the field. That is the difference from the
    // empty ObjectProps above, which writes {} and no shadow key.
    shadowOnly.shadow = DropShadow();
    EXPECT_EQ(compact(toJ(shadowOnly)),
        QStringLiteral(R"({"shadow":{"blur":5,"mode":"multiply","offset":[7,7],"on":false,)"
                       R"("opacity":75,"spread":0,"swatch":3,"tint":100}})"));
}

// Pins the key names record by record, mostly with default values, since these records write such
// fields too. Where a key appears only under a condition, a prepared record is used instead.
TEST(RecordJson, RecordsWriteTheirKeys)
{
    // A default page writes only four keys, so size, section and keepWithPrevious are set here to
    // bring out the other three.
    Page sectionPage;
    sectionPage.size = QSizeF(1, 1);
    sectionPage.section = Section();
    sectionPage.keepWithPrevious = true;
    Swatch gradient;
    // The kind alone decides which keys appear: with gradient the swatch writes gradient in place
    // of color, even though no stops have been added.
    gradient.kind = SwatchKind::gradient;
    const std::pair<QJsonValue, QStringList> cases[] = {
        { toJ(sectionPage), { "columns", "id", "keepWithPrevious", "margins", "master", "section", "size" } },
        { toJ(Section()), { "continueNumbering", "includePrefix", "marker", "prefix", "startAt", "style" } },
        { toJ(Master()), { "basedOn", "id", "name", "pages", "prefix" } },
        { toJ(Layer()),
            { "color", "id", "locked", "lockGuides", "name", "printable", "showGuides", "visible" } },
        { toJ(Guide()), { "color", "id", "layer", "locked", "orientation", "page", "position", "spread" } },
        { toJ(Swatch()), { "color", "id", "kind", "name" } },
        { toJ(gradient), { "gradient", "id", "kind", "name" } },
        { toJ(gradient.gradient), { "stops", "type" } },
        { toJ(GradientStop()), { "color", "midpoint", "position", "swatch", "tint" } },
        { toJ(CharacterStyle()), { "basedOn", "id", "name", "props", "shortcut" } },
        { toJ(ParagraphStyle()), { "basedOn", "chars", "id", "name", "nextStyle", "para", "shortcut" } },
        { toJ(ObjectStyle()), { "basedOn", "id", "name", "props", "shortcut" } },
        { toJ(ParaRule()),
            { "leftIndent", "offset", "on", "rightIndent", "swatch", "tint", "weight", "widthOfText" } },
        { toJ(qv::core::TabStop()), { "align", "alignOn", "leader", "position" } },
        { toJ(Paint()), { "gradientAngle", "gradientCenter", "gradientLength", "swatch", "tint" } },
        { toJ(TextWrap()), { "invert", "mode", "offsets", "side" } },
        { toJ(TextFrameOptions()),
            { "autoSize", "autoSizeAnchor", "balanceColumns", "columnWidth", "columns", "firstBaseline",
                "firstBaselineMin", "fixedColumnWidth", "gutter", "ignoreTextWrap", "insets",
                "paragraphSpacingLimit", "verticalJustify" } },
        { toJ(TocSpec()), { "id", "includeHiddenLayers", "levels", "name", "story", "title", "titleStyle" } },
        { toJ(TocLevel()),
            { "entryStyle", "level", "pageNumber", "pageNumberCharStyle", "paragraphStyle", "separator" } },
    };
    for (const auto& [json, keys] : cases) {
        SCOPED_TRACE(compact(json).toStdString());
        QStringList expected = keys;
        // Sorting is needed even where a list looks ordered. The layer's keys name locked before
        // lockGuides, but capital letters sort before small ones, so lockGuides comes first in the
        // JSON object.
        expected.sort();
        EXPECT_EQ(sortedKeys(json), expected) << compact(json).toStdString();
    }
    // Corners are written as an array of four objects, not as an object, so sortedKeys would
    // return nothing for them and the text is compared directly.
    EXPECT_EQ(compact(toJ(CornerOptions())),
        QStringLiteral(R"([{"radius":12,"type":"none"},{"radius":12,"type":"none"},)"
                       R"({"radius":12,"type":"none"},{"radius":12,"type":"none"}])"));
}

// Pins each key, its place and its default value as one text. Changing a default, renaming a key
// or adding a setting fails here, which is the sign that files written earlier and later will
// differ.
TEST(RecordJson, DefaultSettingsBytes)
{
    DocumentSettings settings;
    // The A4 height as the file states it (297 * 72 / 25.4); the model's own default
    // may differ from it in the last digit.
    settings.pageSize = QSizeF(595.2755905511812, 841.8897637795276);
    // The raw strings are joined into one line without gaps. Inside them the separator's \t is a
    // backslash and a letter, the JSON escape for a tab, not a tab character.
    EXPECT_EQ(compact(toJ(settings)),
        QStringLiteral(
            R"({"allowShuffle":true,"bleed":{"bottom":0,"left":0,"right":0,"top":0},)"
            R"("color":{"blackOverprints":true,"blackPointCompensation":true,)"
            R"("cmykProfile":"U.S. Web Coated (SWOP) v2","intent":"relativeColorimetric",)"
            R"("rgbProfile":"sRGB IEC61966-2.1"},"columnColor":"#9933ff","columns":{"count":1,"gutter":12},)"
            R"("defaultLanguage":"en-US","displayQuality":"typical","facingPages":true,)"
            R"("footnotes":{"allowSplit":true,"markerCharStyle":0,"markerPosition":"superscript",)"
            R"("paragraphStyle":5,"prefix":"","restart":"never","ruleLeftIndent":0,"ruleOffset":0,)"
            R"("ruleOn":true,"ruleSwatch":3,"ruleTint":100,"ruleWeight":1,"ruleWidth":72,)"
            R"("separator":"\t","spaceBeforeFirst":12,"spaceBetween":0,"startAt":1,"style":"arabic",)"
            R"("suffix":""},"grid":{"baselineColor":"#4f99ff","baselineIncrement":12,)"
            R"("baselineRelativeTo":"pageTop","baselineStart":36,"baselineViewThreshold":75,)"
            R"("gridColor":"#999999","gridEveryH":72,"gridEveryV":72,"subdivisionsH":8,"subdivisionsV":8},)"
            R"("guideColor":"#4fffff","guidesLocked":false,"horizontalUnit":"mm",)"
            R"("hyphenationExceptions":[],"intent":"print","marginColor":"#ff4fff",)"
            R"("margins":{"bottom":36,"left":36,"right":36,"top":36},)"
            R"("pageSize":[595.2755905511812,841.8897637795276],)"
            R"("preflight":{"forbidRgb":false,"maxSpotColors":0,"minImagePpi":150,"minStrokeWeight":0.125,)"
            R"("minTextSize":4,"on":true,"profile":"[Basic]","safeZone":0},)"
            R"("slug":{"bottom":0,"left":0,"right":0,"top":0},"startPageNumber":1,"title":"","tocs":[],)"
            R"("verticalUnit":"mm"})"));
}

// ---- Damaged input ----

/// The lists a document reader fills from its top level, read here the same way.
struct TopLevel
{
    // Members start at their defaults, and a key that is absent from the JSON leaves its member as
    // it is without a warning. The damage cases rely on this, as each names only the keys it is
    // about.
    DocumentSettings settings;
    QList<Page> pages;
    QList<Master> masters;
    QList<Layer> layers;
    QList<Guide> guides;
    QList<Swatch> swatches;
    QList<ParagraphStyle> paragraphStyles;
    QList<CharacterStyle> characterStyles;
    QList<ObjectStyle> objectStyles;
    // Read from its own key with its lists nested inside, so styles.swatches ends up here and not
    // in the swatches list above.
    StyleSheet styles;
};

// Warnings come back in the order in which fields are read, not in the order of the JSON text, so
// rearranging the reads below would change the expected lists of cases with several top-level
// keys, such as masters with layers.
QStringList readTopLevel(const QByteArray& json, TopLevel& top)
{
    QStringList warnings;
    // Created before the first read, because readField is given only the cursor, the key and the
    // target; the list of warnings is known to the context alone.
    JsonReadContext context(&warnings);
    JsonObjectCursor cursor(parseValue(json));
    readField(cursor, "settings", top.settings);
    readField(cursor, "pages", top.pages);
    readField(cursor, "masters", top.masters);
    readField(cursor, "layers", top.layers);
    readField(cursor, "guides", top.guides);
    readField(cursor, "swatches", top.swatches);
    readField(cursor, "paragraphStyles", top.paragraphStyles);
    readField(cursor, "characterStyles", top.characterStyles);
    readField(cursor, "objectStyles", top.objectStyles);
    readField(cursor, "styles", top.styles);
    return warnings;
}

// One damaged input, the exact warnings in order, and a check on the values left after reading.
// The check gets the whole TopLevel, so it can also look at fields that the damage must not have
// touched.
struct RecordDamageCase
{
    QByteArray json;
    QStringList warnings;
    std::function<void(const TopLevel&)> check;
};

// Each path joins keys and zero-based list positions with dots, and an unknown key is reported
// after the other warnings of its object. Two outcomes recur: a plain field with a bad value keeps
// its default, while a field of a property set becomes set to a substitute. So the text "x" leaves
// subdivisionsH at 8, but "12" turns chars.size into 0.
TEST(RecordJsonDamage, WarningsWithPathsAndWhatIsLeft)
{
    // Two of the lambdas below capture this by reference, so it has to be declared before the
    // table and live as long as it.
    const DocumentSettings defaults;
    const RecordDamageCase cases[] = {
        { R"({"settings": []})", { "settings: expected an object" },
            [&](const TopLevel& t) { EXPECT_EQ(t.settings, defaults); } },
        { R"({"settings": {"columns": {"count": 2.9}, "grid": {"subdivisionsH": "x"}, "extra": 1}})",
            { "settings.grid.subdivisionsH: expected a number", "settings: unknown key \"extra\" ignored" },
            [](const TopLevel& t) {
                // A fraction is cut off without a warning: 2.9 becomes 2. A number too large for
                // an int is refused instead, so 1e12 in the next case warns and leaves the count
                // at 1.
                EXPECT_EQ(t.settings.columns.count, 2);
                EXPECT_EQ(t.settings.grid.subdivisionsH, 8);
            } },
        { R"({"settings": {"columns": {"count": 1e12}}})", { "settings.columns.count: expected a number" },
            [](const TopLevel& t) { EXPECT_EQ(t.settings.columns.count, 1); } },
        { R"({"settings": {"pageSize": [612], "displayQuality": "High", "marginColor": 5}})",
            { "settings.pageSize: expected 2 numbers", "settings.displayQuality: unknown value \"High\"",
                "settings.marginColor: expected a color like #rrggbb" },
            [&](const TopLevel& t) {
                // Three kinds of fallback in one case: a list of the wrong length keeps the
                // default size, an unknown name keeps the default quality, but a bad colour
                // becomes invalid instead of keeping the default #ff4fff.
                EXPECT_EQ(t.settings.pageSize, defaults.pageSize);
                EXPECT_EQ(t.settings.displayQuality, DisplayQuality::typical);
                EXPECT_FALSE(t.settings.marginColor.isValid());
            } },
        { R"({"settings": {"tocs": [{}, {"levels": [{}, {"level": "2"}]}],
                        "hyphenationExceptions": ["a", 3]}})",
            { "settings.tocs.1.levels.1.level: expected a number",
                "settings.hyphenationExceptions.1: expected text" },
            [](const TopLevel& t) {
                // ASSERT leaves the lambda when the size is wrong, so the indexing below never
                // runs past the end of the list.
                ASSERT_EQ(t.settings.tocs.size(), 2);
                EXPECT_EQ(t.settings.tocs[0], TocSpec());
                EXPECT_EQ(t.settings.tocs[1].levels.size(), 2);
                // The number 3 is not dropped but replaced by an empty text, so later entries
                // would keep their positions.
                EXPECT_EQ(t.settings.hyphenationExceptions, QStringList({ "a", "" }));
            } },
        { R"({"settings": {"tocs": {}}})", { "settings.tocs: expected a list" },
            [](const TopLevel& t) { EXPECT_TRUE(t.settings.tocs.isEmpty()); } },
        { R"({"pages": {}})", { "pages: expected a list" },
            [](const TopLevel& t) { EXPECT_TRUE(t.pages.isEmpty()); } },
        { R"({"pages": [7, {"section": 5, "margins": {"top": 1}},
                     {"section": {"startAt": 3.9}, "size": [612, "x"]}]})",
            { "pages.0: expected an object", "pages.1.section: expected an object",
                "pages.2.size: expected a positive size; the document's page size is used" },
            [](const TopLevel& t) {
                ASSERT_EQ(t.pages.size(), 3);
                // The entry 7 is no object, yet it still yields a default page; the pages after it
                // keep their index, and the warning paths stay in step with the list.
                EXPECT_EQ(t.pages[0], Page());
                // A section of the wrong type still counts as present: the page gets a section
                // with default values, not none.
                EXPECT_EQ(t.pages[1].section, Section());
                // Only the side named in the JSON changes; the other three keep the default of 36.
                EXPECT_EQ(t.pages[1].margins, (Sides { 1, 36, 36, 36 }));
                EXPECT_EQ(t.pages[2].section->startAt, 3);
                EXPECT_FALSE(t.pages[2].size.has_value()); // 612 x 0 is no usable size
            } },
        { R"({"pages": [{"id": -1, "size": [612]}, {"size": [0, 100]}, {"size": [-5, 100]},
                     {"size": [300, 400]}]})",
            { "pages.0.id: expected an id", "pages.0.size: expected 2 numbers",
                "pages.1.size: expected a positive size; the document's page size is used",
                "pages.2.size: expected a positive size; the document's page size is used" },
            [](const TopLevel& t) {
                ASSERT_EQ(t.pages.size(), 4);
                // A list of the wrong length sets the size to a default QSizeF, which is -1 by -1.
                // Two numbers that are not both positive, such as [0, 100], clear the size
                // instead, so that page falls back to the document's.
                EXPECT_EQ(t.pages[0].size, QSizeF(-1, -1)); // an own size, which no layout uses
                EXPECT_FALSE(t.pages[1].size.has_value());
                EXPECT_FALSE(t.pages[2].size.has_value());
                EXPECT_EQ(t.pages[3].size, QSizeF(300, 400));
            } },
        { R"({"masters": [{"id": 1e300}], "layers": [{"color": "#12345", "bogus": true}]})",
            { "masters.0.id: expected an id", "layers.0.color: expected a color like #rrggbb",
                "layers.0: unknown key \"bogus\" ignored" },
            [](const TopLevel& t) {
                EXPECT_EQ(t.masters[0].name, QStringLiteral("Master"));
                EXPECT_TRUE(t.masters[0].pages.isEmpty());
                // Five digits do not make a colour, so the result is invalid. The bad colour does
                // not affect its neighbours: visible keeps its default of true.
                EXPECT_FALSE(t.layers[0].color.isValid());
                EXPECT_TRUE(t.layers[0].visible);
            } },
        { R"({"guides": [{"orientation": ""}, {"orientation": "horizontal", "color": ""}]})",
            { "guides.0.orientation: unknown value \"\"" },
            [](const TopLevel& t) {
                EXPECT_EQ(t.guides[0].orientation, Orientation::vertical);
                EXPECT_EQ(t.guides[1].orientation, Orientation::horizontal);
                // An empty text is accepted as an invalid colour and gives no warning, unlike the
                // empty orientation in the first guide, which is reported and falls back to
                // vertical.
                EXPECT_FALSE(t.guides[1].color.isValid());
            } },
        { R"({"swatches": [{"kind": "spot", "color": {"space": "cmyk", "c": [1, 0, 0]}},
                          {"kind": "gradient", "gradient": {"stops": [{"position": 0.5}, 3]}}]})",
            { "swatches.0.color: expected 4 numbers", "swatches.1.gradient.stops.1: expected an object" },
            [](const TopLevel& t) {
                EXPECT_EQ(t.swatches[0].color.space, ColorSpace::cmyk);
                // With three numbers instead of four none of them is used: all components become
                // 0, while the colour space that was read correctly stays. Compare the stop below,
                // where the whole colour is missing and the default black applies.
                EXPECT_EQ(t.swatches[0].color.c, (std::array<double, 4> { 0, 0, 0, 0 }));
                const GradientStop& stop = t.swatches[1].gradient.stops[0];
                EXPECT_EQ(stop.color.space, ColorSpace::cmyk);
                EXPECT_EQ(stop.color.c, (std::array<double, 4> { 0, 0, 0, 1 })); // a missing colour is black
                EXPECT_EQ(stop.position, 0.5);
                EXPECT_EQ(stop.tint, 100);
                EXPECT_EQ(stop.midpoint, 50);
            } },
        { R"({"paragraphStyles": [{"para": 5, "chars": {"size": "12", "kerning": "tight", "sise": 3}}]})",
            { "paragraphStyles.0.chars.size: expected a number",
                "paragraphStyles.0.chars.kerning: unknown value \"tight\"",
                "paragraphStyles.0.chars: unknown key \"sise\" ignored",
                "paragraphStyles.0.para: expected an object" },
            [](const TopLevel& t) {
                EXPECT_TRUE(t.paragraphStyles[0].para.isEmpty());
                // The text "12" is not converted. The size is now set, to 0, which differs from a
                // size that was never given; the same holds for the unknown kerning name, which
                // becomes metrics.
                EXPECT_EQ(t.paragraphStyles[0].chars.size, 0.0);
                EXPECT_EQ(t.paragraphStyles[0].chars.kerning, KerningMode::metrics);
            } },
        { R"({"characterStyles": [{"props": {"hyphenMinWordLength": 5.9, "fillSwatch": -1}}]})",
            { "characterStyles.0.props.fillSwatch: expected an id",
                "characterStyles.0.props: unknown key \"hyphenMinWordLength\" ignored" },
            [](const TopLevel& t) { EXPECT_EQ(t.characterStyles[0].props.fillSwatch, Id(0)); } },
        { R"({"paragraphStyles": [{"para": {"hyphenMinWordLength": -2.5, "tabs": {}, "ruleAbove": true,
              "ruleBelow": {"on": true}, "dropCapLines": 3e9}}]})",
            { "paragraphStyles.0.para.dropCapLines: expected a number",
                "paragraphStyles.0.para.tabs: expected a list",
                "paragraphStyles.0.para.ruleAbove: expected an object" },
            [](const TopLevel& t) {
                // The expected warnings name dropCapLines, then tabs, then ruleAbove, although
                // dropCapLines comes last in the JSON: the order is that of the reader.
                const ParaProps& p = t.paragraphStyles[0].para;
                // Fractions are cut towards zero, so -2.5 becomes -2 and not -3, and no warning is
                // given.
                EXPECT_EQ(p.hyphenMinWordLength, -2);
                // Wrong types leave these two fields set: tabs to an empty list, ruleAbove to a
                // default rule. ruleBelow, a valid object with a single key, gets defaults for the
                // rest.
                EXPECT_EQ(p.tabs, TabStops());
                EXPECT_EQ(p.ruleAbove, ParaRule());
                ParaRule on;
                on.on = true;
                EXPECT_EQ(p.ruleBelow, on);
                EXPECT_EQ(p.dropCapLines, 0); // out of range: set, to the substitute value
            } },
        { R"({"paragraphStyles": [{"para": {"tabs": [{"alignOn": "", "align": "middle"}, 4,
                                                       {"alignOn": ",;"}]}}]})",
            { "paragraphStyles.0.para.tabs.0.align: unknown value \"middle\"",
                "paragraphStyles.0.para.tabs.1: expected an object" },
            [](const TopLevel& t) {
                const TabStops& tabs = *t.paragraphStyles[0].para.tabs;
                ASSERT_EQ(tabs.size(), 3);
                // An empty alignOn falls back to the default character without a warning, and the
                // unknown align name to the default alignment, so the stop equals an untouched
                // one.
                EXPECT_EQ(tabs[0], qv::core::TabStop());
                EXPECT_EQ(tabs[1], qv::core::TabStop());
                // Of a longer text only the first character is used, again without a warning: ",;"
                // gives a comma.
                EXPECT_EQ(tabs[2].alignOn, u',');
            } },
        { R"({"objectStyles": [{"props": {"fill": 3, "stroke": {"swatch": 5, "gradientCenter": [0.2]},
              "corners": [{}, {}, {}], "dash": [3, "x", 2], "textFrame": {"columns": 2.7},
              "textWrap": {"offsets": {"top": 6}}, "shadow": {}}}]})",
            { "objectStyles.0.props.fill: expected an object",
                "objectStyles.0.props.stroke.gradientCenter: expected 2 numbers",
                "objectStyles.0.props.dash.1: expected a number",
                "objectStyles.0.props.corners: expected four corners" },
            [](const TopLevel& t) {
                const ObjectProps& p = t.objectStyles[0].props;
                EXPECT_EQ(p.fill, Paint());
                EXPECT_EQ(p.stroke->swatch, Id(5));
                // A centre with a single number is not half applied: both coordinates keep the
                // default 0.5, while the swatch beside it is still read.
                EXPECT_EQ(p.stroke->gradientCenter, QPointF(0.5, 0.5));
                // Three corners are not matched up with the first three places; a list of the
                // wrong length gives four default corners.
                EXPECT_EQ(p.corners, CornerOptions());
                // The bad entry becomes 0 and keeps its place, so the 2 after it remains the third
                // value of the dash.
                EXPECT_EQ(p.dash, QList<double>({ 3, 0, 2 }));
                EXPECT_EQ(p.textFrame->columns, 2);
                // Not mentioned in the JSON: 180 is the default column width, which stays when
                // only columns is given.
                EXPECT_EQ(p.textFrame->columnWidth, 180);
                EXPECT_EQ(p.textWrap->offsets, (Sides { 6, 0, 0, 0 }));
                // An empty object is valid input: it sets the shadow with default values and gives
                // no warning.
                EXPECT_EQ(p.shadow, DropShadow());
            } },
        { R"({"objectStyles": [{"props": {"corners": [{"type": "round"}, 5, {}, {"radius": 3}],
                                           "dash": 4}}]})",
            { "objectStyles.0.props.dash: expected a list",
                "objectStyles.0.props.corners.type: unknown value \"round\"",
                "objectStyles.0.props.corners: expected an object" },
            [](const TopLevel& t) {
                const ObjectProps& p = t.objectStyles[0].props;
                // The warnings for corners carry no position: both the bad type at index 0 and the
                // number at index 1 are reported under the path of the list itself.
                EXPECT_EQ(p.corners->corners[0].type, CornerType::none);
                // The last corner is read normally despite the damage before it, because bad
                // entries keep their places.
                EXPECT_EQ(p.corners->corners[3].radius, 3);
                EXPECT_EQ(p.dash, QList<double>());
            } },
        { R"({"styles": {"swatches": "x", "objectStyles": [{"name": "A"}]}})",
            { "styles.swatches: expected a list" },
            [](const TopLevel& t) {
                // A wrong type for one list does not stop the reading of the sheet: objectStyles
                // is still filled, and the absent paragraphStyles stays empty without a warning.
                EXPECT_TRUE(t.styles.swatches.isEmpty());
                ASSERT_EQ(t.styles.objectStyles.size(), 1);
                EXPECT_TRUE(t.styles.paragraphStyles.isEmpty());
            } },
    };
    for (const RecordDamageCase& c : cases) {
        SCOPED_TRACE(c.json.constData());
        // A new TopLevel for each case, since absent keys leave members untouched and values from
        // the previous case would otherwise remain.
        TopLevel top;
        EXPECT_EQ(readTopLevel(c.json, top), c.warnings) << c.json.constData();
        // Runs even when the warnings differ, so one failure does not hide the other. An ASSERT
        // inside the check only leaves that lambda, and the loop goes on to the next case.
        c.check(top);
    }
}

TEST(RecordJson, ColorValueWritesSpotAndTintOnlyWhenSet)
{
    // A tint of 1 is the value that is not written, so only the spot name adds a key here.
    ColorValue color { ColorSpace::cmyk, { 0, 0.5, 1, 0 }, QStringLiteral("Orange"), 1 };
    EXPECT_EQ(compact(toJ(color)), QStringLiteral(R"({"c":[0,0.5,1,0],"space":"cmyk","spot":"Orange"})"));
    // Clearing the name and lowering the tint reverses the picture: tint is written without spot,
    // which shows that the two keys do not depend on each other.
    color.spot.clear();
    color.tint = 0.5;
    EXPECT_EQ(compact(toJ(color)), QStringLiteral(R"({"c":[0,0.5,1,0],"space":"cmyk","tint":0.5})"));
}

} // namespace
