/*
 * Checks the sparse property sets for characters, paragraphs and objects, and the shared attribute
 * records that carry such sets in text. The fields of a set may be unset: overlay, unset and
 * intersectWith combine two sets, applyTo writes a set into a full format, and appearanceDiff goes
 * the other way, from two full appearances to a set. The helpers build fully filled values, so
 * that a field forgotten by one of these operations shows up as a failed equality. The tests share
 * no state beyond these helpers and a NaN constant, so their order does not matter.
 */
#include "model/CharProps.h"
#include "model/ObjectAppearance.h"
#include "model/ObjectProps.h"
#include "model/ParaProps.h"
#include "model/story/TextAttributes.h"

#include <gtest/gtest.h>

#include <limits>

using namespace qv::model;
using namespace qv::core;

namespace {

// NaN is unequal even to itself, so a field holding it shows whether a comparison looks at the
// values or takes a shortcut through identity, shared storage or an equal pointer.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// Every character field at the documented default, spelled out independently of the code.
CharProps expectedCharDefaults()
{
    // A field left out of this list stays unset, and an unset field is not equal to one set to its
    // default. A new character field therefore needs a line here as soon as the default set fills
    // it.
    return CharProps{
        .fontFamily = QStringLiteral("Arial"),
        .fontStyle = QStringLiteral("Regular"),
        .size = 12,
        .leading = -1,
        .kerning = KerningMode::metrics,
        .manualKerning = 0,
        .tracking = 0,
        .horizontalScale = 100,
        .verticalScale = 100,
        .baselineShift = 0,
        .skew = 0,
        .caps = CapsMode::normal,
        .position = PositionMode::normal,
        .underline = false,
        .strikethrough = false,
        .ligatures = true,
        .noBreak = false,
        .strokeWeight = 1,
        .overprintFill = false,
        .overprintStroke = false,
        .language = QStringLiteral("en-US"),
        .underlineWeight = -1000,
        .underlineOffset = -1000,
        .strikethroughWeight = -1000,
        .strikethroughOffset = -1000,
        .hyperlink = QString(),
        .fillSwatch = 3,
        .fillTint = 100,
        .strokeSwatch = 1,
        .strokeTint = 100,
        .underlineSwatch = 1,
        .underlineTint = 100,
        .strikethroughSwatch = 1,
        .strikethroughTint = 100,
    };
}

/// Every paragraph field at the documented default.
ParaProps expectedParaDefaults()
{
    // The empty tab list counts as a set field, just like the numbers. Dropping its line would
    // leave the field unset and make this set differ from the default one.
    return ParaProps{
        .alignment = Alignment::left,
        .leftIndent = 0,
        .rightIndent = 0,
        .firstLineIndent = 0,
        .lastLineIndent = 0,
        .spaceBefore = 0,
        .spaceAfter = 0,
        .autoLeadingPercent = 120,
        .dropCapLines = 0,
        .dropCapChars = 1,
        .dropCapCharStyle = 0,
        .hyphenate = true,
        .hyphenMinWordLength = 5,
        .hyphenMinBefore = 2,
        .hyphenMinAfter = 2,
        .hyphenLadderLimit = 3,
        .hyphenationZone = 36,
        .hyphenateCapitalized = true,
        .hyphenateLastWord = true,
        .wordSpaceMin = 80,
        .wordSpaceDesired = 100,
        .wordSpaceMax = 133,
        .letterSpaceMin = 0,
        .letterSpaceDesired = 0,
        .letterSpaceMax = 0,
        .glyphScaleMin = 100,
        .glyphScaleDesired = 100,
        .glyphScaleMax = 100,
        .composer = Composer::paragraph,
        .keepWithNextLines = 0,
        .keepLinesTogether = false,
        .keepFirstLines = 2,
        .keepLastLines = 2,
        .start = ParagraphStart::anywhere,
        .alignToBaselineGrid = false,
        .tabs = TabStops(),
        .listType = ListType::none,
        .bulletChar = QString(QChar(0x2022)),
        .bulletFontFamily = QString(),
        .numberStyle = NumberStyle::arabic,
        .numberFormat = QStringLiteral("^#.^t"),
        .listLevel = 1,
        .listContinue = true,
        .listStartAt = 1,
        .listCharStyle = 0,
        .rightToLeft = false,
        .firstLineStyleLines = 0,
        .firstLineCharStyle = 0,
        .listMarkerAlignment = Alignment::left,
        .bulletTextAfter = QStringLiteral("^t"),
        .alignLinesWithTabs = true,
        .ruleAbove = ParaRule{false, 1, 3, 100, 0, 0, 0, false},
        .ruleBelow = ParaRule{false, 1, 3, 100, 0, 0, 0, false},
    };
}

/// An appearance in which every field differs from the default one.
ObjectAppearance everyFieldChanged()
{
    // One changed member is enough for a structured value to differ from its default, and the same
    // paint can serve fill, stroke and gap, because they are compared as separate fields.
    Paint paint;
    paint.swatch = 42;
    CornerOptions corners;
    corners.corners[CornerOptions::bottomLeft].type = CornerType::bevel;
    DropShadow shadow;
    shadow.on = true;
    TextWrap wrap;
    wrap.mode = WrapMode::contour;
    TextFrameOptions frame;
    frame.columns = 3;
    // A field that is not listed keeps its default, so appearanceDiff finds no change in it and
    // the tests built on this helper pass without covering it. Give a new field a value here that
    // is not its default.
    return ObjectAppearance{
        .fill = paint,
        .stroke = paint,
        .strokeWeight = 2,
        .strokeAlign = StrokeAlign::inside,
        .join = JoinStyle::round,
        .cap = CapStyle::round,
        .miterLimit = 10,
        .strokeType = StrokeType::dashed,
        .dash = {4, 2},
        .gapColor = paint,
        .startArrow = ArrowHead::bar,
        .endArrow = ArrowHead::circle,
        .corners = corners,
        .opacity = 50,
        .blendMode = BlendMode::screen,
        .shadow = shadow,
        .overprintFill = true,
        .overprintStroke = true,
        .textWrap = wrap,
        .textFrame = frame,
        .paragraphStyle = 77,
        .startArrowScale = 150,
        .endArrowScale = 50,
    };
}

TEST(PropertySet, DefaultSetsHoldEveryDocumentedDefault)
{
    EXPECT_EQ(defaultCharProps(), expectedCharDefaults());
    EXPECT_EQ(defaultParaProps(), expectedParaDefaults());

    // Applying the full default set leaves the default formats as they are.
    CharFormat charFormat;
    // Were the set to say size 12 and the format to start at 11, this call would change the format
    // and the comparison after it would fail.
    defaultCharProps().applyTo(charFormat);
    EXPECT_EQ(charFormat, CharFormat());
    ParaFormat paraFormat;
    defaultParaProps().applyTo(paraFormat);
    EXPECT_EQ(paraFormat, ParaFormat());

    // applyTo leaves resolved colours alone, so the comparisons above say nothing about their
    // initial values. They are checked one by one here.
    EXPECT_EQ(CharFormat().fillColor, processBlack());
    EXPECT_EQ(CharFormat().strokeColor.space, ColorSpace::none);
    EXPECT_EQ(ParaFormat().ruleAbove.color, processBlack());
    EXPECT_EQ(ObjectAppearance().fill.swatch, kNoneSwatch);
    EXPECT_EQ(ObjectAppearance().fill.gradientCenter, QPointF(0.5, 0.5));
    EXPECT_EQ(ObjectAppearance().paragraphStyle, kBasicParagraphStyle);
    EXPECT_EQ(ObjectAppearance().shadow.offset, QPointF(7, 7));
    EXPECT_EQ(ObjectAppearance().shadow.mode, BlendMode::multiply);
}

TEST(PropertySet, OverlayUnsetAndIsEmptyReachEveryField)
{
    // Overlaying a full set on an empty one must give the full set, and unsetting the same fields
    // must lead back to the empty one. A field missed by overlay breaks the first equality, a
    // field missed by unset the second.
    const CharProps allChar = expectedCharDefaults();
    CharProps chars;
    EXPECT_TRUE(chars.isEmpty());
    chars.overlay(allChar);
    EXPECT_EQ(chars, allChar);
    chars.unset(allChar);
    EXPECT_EQ(chars, CharProps());
    EXPECT_TRUE(chars.isEmpty());

    const ParaProps allPara = expectedParaDefaults();
    ParaProps para;
    para.overlay(allPara);
    EXPECT_EQ(para, allPara);
    para.unset(allPara);
    EXPECT_EQ(para, ParaProps());
    EXPECT_TRUE(para.isEmpty());

    // The full object set comes from appearanceDiff, so a field skipped there goes unnoticed in
    // this test. The rebuilt appearance in AppearanceDiffTakesChangedFieldsWhole catches that
    // case.
    const ObjectProps allObject = appearanceDiff(everyFieldChanged(), ObjectAppearance());
    ObjectProps object;
    object.overlay(allObject);
    EXPECT_EQ(object, allObject);
    object.unset(allObject);
    EXPECT_EQ(object, ObjectProps());
    EXPECT_TRUE(object.isEmpty());

    // The last field of each set alone still counts.
    EXPECT_FALSE((CharProps{.strikethroughTint = 50}).isEmpty());
    // A default-constructed rule is enough: emptiness depends on whether a field is set, not on
    // the value it holds.
    EXPECT_FALSE((ParaProps{.ruleBelow = ParaRule()}).isEmpty());
    ObjectProps lastObject;
    lastObject.endArrowScale = 100;
    EXPECT_FALSE(lastObject.isEmpty());
}

TEST(PropertySet, OverlayLetsTheLaterSetWinFieldByField)
{
    // Three cases in one overlay: the family is set only below and stays, the size is set in both
    // and goes from 10 to 14, the underline is set only on top and is added.
    CharProps base{.fontFamily = QStringLiteral("Times"), .size = 10};
    const CharProps top{.size = 14, .underline = true};
    base.overlay(top);
    EXPECT_EQ(base, (CharProps{.fontFamily = QStringLiteral("Times"), .size = 14, .underline = true}));

    const CharProps before = base;
    // An unset field on top means no opinion, so it must not clear the field below it.
    base.overlay(CharProps());
    EXPECT_EQ(base, before);
    // Here the set being read is also the one being written, which must not lose a field on the
    // way.
    base.overlay(base);
    EXPECT_EQ(base, before);
}

TEST(PropertySet, OverlayReplacesStructuredValuesWhole)
{
    ObjectProps gradientFill;
    // The two paints differ in all five members, so a single member carried over from the old fill
    // would break the equality.
    gradientFill.fill = Paint{9, 50, 45, 200, QPointF(0.2, 0.8)};
    ObjectProps plainFill;
    plainFill.fill = Paint{4, 100, 0, 0, QPointF(0.5, 0.5)};
    gradientFill.overlay(plainFill);
    EXPECT_EQ(gradientFill.fill, plainFill.fill); // no gradient member survives

    ParaProps withTabs{.tabs = TabStops{{36, TabAlignment::left, u'.', QString()}}};
    withTabs.overlay(ParaProps{.tabs = TabStops()});
    EXPECT_EQ(withTabs.tabs, TabStops()); // an empty list replaces, not merges

    ObjectProps dashed;
    // Merging by index would give 2, 3, 1, 3 here; the shorter list must come out as it is.
    dashed.dash = QList<double>{6, 3, 1, 3};
    ObjectProps shortDash;
    shortDash.dash = QList<double>{2};
    dashed.overlay(shortDash);
    EXPECT_EQ(dashed.dash, QList<double>{2});
}

TEST(PropertySet, UnsetIgnoresTheValuesOfWhich)
{
    // The argument of unset works as a mask. Its tab stop at 1 matches nothing in the list with a
    // stop at 72, yet the list goes, while the indent, which the mask leaves unset, stays at 10.
    ParaProps para{.leftIndent = 10, .tabs = TabStops{{72, TabAlignment::right, u'.', QString()}}};
    para.unset(ParaProps{.tabs = TabStops{{1, TabAlignment::center, u',', QStringLiteral(".")}}});
    EXPECT_FALSE(para.tabs.has_value());
    EXPECT_EQ(para.leftIndent, 10.0);

    CharProps chars{.size = 12, .fillSwatch = 3};
    chars.unset(CharProps{.size = 99});
    EXPECT_EQ(chars, (CharProps{.fillSwatch = 3}));
}

TEST(PropertySet, IntersectKeepsOnlyEqualFieldsBothSet)
{
    // Three fields drop out for three reasons: 10 and 10.000001 are compared without tolerance,
    // NaN equals nothing, and the underline is set on one side only. The family is set and equal
    // in both.
    CharProps chars{.fontFamily = QStringLiteral("Times"), .size = 10, .leading = kNaN, .underline = true};
    chars.intersectWith(CharProps{.fontFamily = QStringLiteral("Times"), .size = 10.000001, .leading = kNaN});
    EXPECT_EQ(chars, (CharProps{.fontFamily = QStringLiteral("Times")})); // exact numbers, NaN never
    CharProps all = expectedCharDefaults();
    // Intersecting two equal full sets must drop nothing, which fails if a field is cleared
    // without being compared.
    all.intersectWith(expectedCharDefaults());
    EXPECT_EQ(all, expectedCharDefaults());
    all.intersectWith(CharProps{.strikethroughTint = 100});
    EXPECT_EQ(all, (CharProps{.strikethroughTint = 100})); // the last field is reached too

    const TabStops tabs{{36, TabAlignment::left, u'.', QString()}};
    ParaProps para{.leftIndent = 4, .tabs = tabs};
    para.intersectWith(ParaProps{.leftIndent = 4, .tabs = TabStops{{36, TabAlignment::left, u'-', QString()}}});
    EXPECT_EQ(para, (ParaProps{.leftIndent = 4})); // one leader differs: the whole list goes
    // Structured fields stay when they are equal as a whole. The rule below is the last paragraph
    // field, so this also shows that the end of that set is reached.
    ParaProps same{.tabs = tabs, .ruleBelow = ParaRule()};
    same.intersectWith(ParaProps{.tabs = tabs, .ruleBelow = ParaRule()});
    EXPECT_EQ(same, (ParaProps{.tabs = tabs, .ruleBelow = ParaRule()}));
}

TEST(PropertySet, EqualityTreatsUnsetAndNaNStrictly)
{
    EXPECT_EQ(CharProps(), CharProps());
    // 12 is the default size, but a size set to its default still differs from an unset one.
    EXPECT_NE((CharProps{.size = 12}), CharProps());
    EXPECT_NE((CharProps{.size = kNaN}), (CharProps{.size = kNaN}));
    EXPECT_NE((CharProps{.hyperlink = QString()}), CharProps()); // set-but-empty is not unset

    // The set is compared with itself, so a shortcut for equal addresses would wrongly report
    // equality.
    ParaProps nanRule{.ruleAbove = ParaRule{true, kNaN, 3, 100, 0, 0, 0, false}};
    EXPECT_NE(nanRule, nanRule);

    // Dash lists compare element by element, even when they share storage.
    ObjectProps nanDash;
    // QList is implicitly shared, so the copy below points to the same buffer, and QList's own
    // comparison calls two lists with one buffer equal without looking at the elements. The set
    // has to compare the numbers itself.
    nanDash.dash = QList<double>{kNaN};
    const ObjectProps sharedCopy = nanDash;
    EXPECT_NE(nanDash, sharedCopy);

    // Points forgive rounding noise.
    ObjectProps a;
    a.fill = Paint{};
    ObjectProps b = a;
    // The relative difference is about 2e-14, well under the 1e-12 that Qt's fuzzy comparison of
    // doubles forgives. The step to 0.51 further down is far beyond it.
    b.fill->gradientCenter = QPointF(0.5 + 1e-14, 0.5);
    EXPECT_EQ(a, b);
    b.fill->gradientCenter = QPointF(0.51, 0.5);
    EXPECT_NE(a, b);
}

TEST(PropertySet, ApplyToWritesSetFieldsButLeavesColoursAndRulesToResolution)
{
    // A swatch number and a tint are references that need a document to become a colour, and
    // applyTo is given none. So swatch 42 at 50 percent leaves the fill black, while size and
    // underline are written directly.
    CharFormat format;
    const CharProps props{.size = 20, .underline = true, .fillSwatch = 42, .fillTint = 50,
        .underlineSwatch = 7};
    props.applyTo(format);
    EXPECT_EQ(format.size, 20.0);
    EXPECT_TRUE(format.underline);
    EXPECT_EQ(format.fontFamily, QStringLiteral("Arial"));
    EXPECT_EQ(format.fillColor, processBlack());
    EXPECT_EQ(format.underlineColor, ColorValue());

    ParaFormat paraFormat;
    // A rule names its colour by swatch too, so the whole rule is left to later resolution, even
    // its switch and weight. The spacing next to it goes through.
    const ParaProps para{.spaceAfter = 6, .ruleAbove = ParaRule{true, 4, 9, 50, 0, 0, 0, true}};
    para.applyTo(paraFormat);
    EXPECT_EQ(paraFormat.spaceAfter, 6.0);
    EXPECT_EQ(paraFormat.ruleAbove, RuleFormat());

    // Every object field reaches the appearance.
    ObjectAppearance appearance;
    // The diff sets all the object fields, so one that applyTo forgot would remain at its default
    // and break the equality.
    appearanceDiff(everyFieldChanged(), ObjectAppearance()).applyTo(appearance);
    EXPECT_EQ(appearance, everyFieldChanged());
}

TEST(PropertySet, AppearanceDiffTakesChangedFieldsWhole)
{
    EXPECT_TRUE(appearanceDiff(ObjectAppearance(), ObjectAppearance()).isEmpty());

    ObjectAppearance shifted;
    // The default offset is (7, 7), so only x changes. The diff must still carry the whole shadow
    // with its unchanged members.
    shifted.shadow.offset = QPointF(3, 7);
    const ObjectProps shadowDiff = appearanceDiff(shifted, ObjectAppearance());
    ObjectProps expected;
    expected.shadow = shifted.shadow;
    EXPECT_EQ(shadowDiff, expected);

    ObjectAppearance longerDash;
    // Both lists begin with 3. The diff must hold the full list 3, 3 and not just the entry that
    // was added.
    longerDash.dash = {3, 3};
    ObjectAppearance base;
    base.dash = {3};
    EXPECT_EQ(appearanceDiff(longerDash, base).dash, (QList<double>{3, 3}));

    // Every field differs: every field is set, with the appearance's values.
    const ObjectProps all = appearanceDiff(everyFieldChanged(), ObjectAppearance());
    ObjectAppearance rebuilt;
    all.applyTo(rebuilt);
    EXPECT_EQ(rebuilt, everyFieldChanged());
    ObjectProps rest = all;
    // The reversed diff holds the default values, but unset looks only at which fields are set. An
    // empty rest shows that both directions of the diff find the same fields.
    rest.unset(appearanceDiff(ObjectAppearance(), everyFieldChanged()));
    EXPECT_TRUE(rest.isEmpty());
}

TEST(TextAttributes, MakeGivesEmptyPointerOnlyForNoStyleAndNoFields)
{
    // A null pointer stands for text without style and without local fields, so plain text needs
    // no record.
    EXPECT_EQ(makeCharAttr(CharAttr()), nullptr);
    // Ligatures are on by default, yet setting them explicitly has to be remembered, so a record
    // is made.
    const CharAttrPtr withLigatures = makeCharAttr(CharAttr{0, CharProps{.ligatures = true}});
    ASSERT_NE(withLigatures, nullptr);
    EXPECT_EQ(withLigatures->props.ligatures, true);
    EXPECT_NE(makeCharAttr(CharAttr{12, CharProps()}), nullptr);

    EXPECT_EQ(makeParaAttr(0, ParaProps()), nullptr);
    const ParaAttrPtr styled = makeParaAttr(5, ParaProps());
    ASSERT_NE(styled, nullptr);
    EXPECT_EQ(styled->style, 5u);
    EXPECT_NE(makeParaAttr(0, ParaProps{.spaceBefore = 3}), nullptr);
}

TEST(TextAttributes, SameAttrComparesByValueButNeverEmptyWithRecord)
{
    const CharAttrPtr a = makeCharAttr(CharAttr{0, CharProps{.size = 9}});
    const CharAttrPtr b = makeCharAttr(CharAttr{0, CharProps{.size = 9}});
    // Equal content still gives two separate records. Without this check the next line could pass
    // on equal pointers and prove nothing about the comparison by value.
    ASSERT_NE(a, b);
    EXPECT_TRUE(sameCharAttr(a, b));
    EXPECT_TRUE(sameCharAttr(nullptr, nullptr));
    EXPECT_FALSE(sameCharAttr(a, makeCharAttr(CharAttr{4, CharProps{.size = 9}})));

    // A hand-made empty record is still a record.
    const auto emptyRecord = std::make_shared<const CharAttr>();
    // makeCharAttr would return null for this content, so the record is built directly. Both
    // argument orders are tried because the null check has to cover either side.
    EXPECT_FALSE(sameCharAttr(nullptr, emptyRecord));
    EXPECT_FALSE(sameCharAttr(emptyRecord, nullptr));

    // One record with a NaN field is the same as itself by pointer, not as a copy.
    const CharAttrPtr nan = makeCharAttr(CharAttr{0, CharProps{.size = kNaN}});
    // Equal pointers settle the question before the fields are looked at; the copy on the next
    // line has another address, so its NaN is compared and makes the records differ.
    EXPECT_TRUE(sameCharAttr(nan, nan));
    EXPECT_FALSE(sameCharAttr(nan, makeCharAttr(*nan)));

    const ParaAttrPtr p = makeParaAttr(5, ParaProps{.hyphenate = false});
    EXPECT_TRUE(sameParaAttr(p, makeParaAttr(5, ParaProps{.hyphenate = false})));
    EXPECT_FALSE(sameParaAttr(p, makeParaAttr(5, ParaProps())));
    EXPECT_FALSE(sameParaAttr(nullptr, std::make_shared<const ParaAttr>()));
}

} // namespace
