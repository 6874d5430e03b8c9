/*
 * Checks how styles and swatches travel between documents. extractStyleSheet gathers the records
 * that a set of used ids leads to, and mergeStyleSheet puts such a sheet into a target, matching
 * records by name and giving new ones ids from a callback. The merge returns a StyleMapping from
 * sheet ids to target ids, and its remap() gives the functions that translate references. The
 * targets start as new documents, so the built-in records are present from the beginning. The last
 * tests cover lookups by name that add a missing record.
 */
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "model/fragments/StyleSheet.h"
#include "ModelFixtures.h"

#include <gtest/gtest.h>

using namespace qv::model;
using qv::core::ColorValue;
using qv::core::Id;

namespace {

ColorValue rgb(double r, double g, double b)
{
    ColorValue color;
    color.space = qv::core::ColorSpace::rgb;
    color.c = { r, g, b, 0 };
    return color;
}

// With the defaults this is a process swatch; `base` matters for the tint kind.
Swatch swatch(Id id, const QString& name, SwatchKind kind = SwatchKind::process, Id base = 0)
{
    Swatch s;
    s.id = id;
    s.name = name;
    s.kind = kind;
    s.base = base;
    return s;
}

/// A target document whose id counter is a plain counter from 1000.
class MergeTest : public ::testing::Test
{
protected:
    // Changes `target` in place. The callback hands out ids from 1000 upwards, so a record the
    // merge added can be told from one that was there before by its id.
    StyleMapping merge(const StyleSheet& sheet, bool replace)
    {
        return mergeStyleSheet(target, sheet, replace, [this] { return nextId++; });
    }

    const Swatch* swatchNamed(const QString& name) const { return target.swatchByName(name); }

    DocumentData target { NewDocumentOptions {} };
    Id nextId = 1000;
};

TEST(StyleSheetExtraction, ClosesOverChainsAndReferencesSortedById)
{
    DocumentData data { NewDocumentOptions {} };
    data.swatches.append(swatch(300, QStringLiteral("Base")));
    data.swatches.append(swatch(290, QStringLiteral("Tint"), SwatchKind::tint, 300));
    // Chain 220 -> 210 -> 200; the root uses the tint, which needs its base.
    CharacterStyle root = namedCharacterStyle(200, QStringLiteral("Root"));
    root.props.fillSwatch = 290;
    // Appended leaf first, so the ascending order expected below must come from sorting and not
    // from the order in the document.
    data.characterStyles.append(namedCharacterStyle(220, QStringLiteral("Leaf"), 210));
    data.characterStyles.append(namedCharacterStyle(210, QStringLiteral("Middle"), 200));
    data.characterStyles.append(root);
    data.characterStyles.append(namedCharacterStyle(230, QStringLiteral("Unused")));
    ParagraphStyle body;
    body.id = 400;
    body.name = QStringLiteral("Body");
    body.basedOn = kBasicParagraphStyle;
    // The drop cap is the only way to the character styles, as none are listed in `used`. The path
    // is 400, 220, 210, 200, then swatch 290 and its base 300.
    body.para.dropCapCharStyle = 220;
    data.paragraphStyles.append(body);

    UsedIds used;
    used.paragraphStyles = { 400, 999 }; // 999 names nothing and is left out
    // Neither may reach the sheet: 0 means no swatch, and [Black] is built in.
    used.swatches = { 0, kBlackSwatch };
    const StyleSheet sheet = extractStyleSheet(data, used);

    QList<Id> charIds;
    for (const CharacterStyle& style : sheet.characterStyles)
        charIds.append(style.id);
    // Style 230 is in the document, but nothing refers to it, so it stays behind.
    EXPECT_EQ(charIds, (QList<Id> { 200, 210, 220 }));
    QList<Id> paraIds;
    for (const ParagraphStyle& style : sheet.paragraphStyles)
        paraIds.append(style.id);
    EXPECT_EQ(paraIds, (QList<Id> { kBasicParagraphStyle, 400 })); // built-in styles travel too
    QList<Id> swatchIds;
    for (const Swatch& s : sheet.swatches)
        swatchIds.append(s.id);
    EXPECT_EQ(swatchIds, (QList<Id> { 290, 300 })); // never a built-in swatch
}

TEST_F(MergeTest, EmptySheetMapsByTheFixedRules)
{
    const int swatchCount = int(target.swatches.size());
    // With an empty sheet no id has a mapping, so the remap shows its fallbacks alone. Low ids
    // such as 5 and 42 pass through, while an unmapped 500 becomes [Black] for swatches and 0, no
    // style, for character and object styles.
    const IdRemap remap = merge({}, true).remap();
    EXPECT_EQ(target.swatches.size(), swatchCount);
    EXPECT_EQ(remap.swatch(0), 0u);
    EXPECT_EQ(remap.swatch(42), 42u);
    EXPECT_EQ(remap.swatch(500), kBlackSwatch);
    EXPECT_EQ(remap.paragraphStyle(5), 5u);
    EXPECT_EQ(remap.characterStyle(500), 0u);
    EXPECT_EQ(remap.objectStyle(500), 0u);

    StyleMapping identity;
    identity.identity = true;
    // An identity mapping gives an empty function, so it must be tested before it is called.
    EXPECT_FALSE(identity.remap().swatch);
}

TEST_F(MergeTest, SameNameKeepsTheTargetDefinitionUnlessReplacing)
{
    Swatch mine = swatch(0, QStringLiteral("Brand"));
    mine.color = rgb(1, 0, 0);
    // An id below 1000 marks this as the target's own record. It has to survive both merges.
    mine.id = 150;
    target.swatches.append(mine);

    Swatch incoming = swatch(700, QStringLiteral("Brand"));
    incoming.color = rgb(0, 0, 1);
    StyleSheet sheet;
    sheet.swatches = { incoming, swatch(701, QStringLiteral("Fresh")) };

    StyleMapping mapping = merge(sheet, false);
    EXPECT_EQ(mapping.remap().swatch(700), 150u);
    EXPECT_EQ(swatchNamed(QStringLiteral("Brand"))->color, mine.color);
    ASSERT_NE(swatchNamed(QStringLiteral("Fresh")), nullptr);
    // "Fresh" has no match in the target, so it is added, and the mapping leads from the sheet's
    // 701 to the new id.
    EXPECT_EQ(mapping.remap().swatch(701), swatchNamed(QStringLiteral("Fresh"))->id);
    EXPECT_GE(mapping.remap().swatch(701), 1000u);

    // The same sheet again, this time replacing. The colour changes but the id stays 150, so
    // references to it in the target remain valid.
    mapping = merge(sheet, true);
    EXPECT_EQ(swatchNamed(QStringLiteral("Brand"))->color, incoming.color);
    EXPECT_EQ(swatchNamed(QStringLiteral("Brand"))->id, 150u);
}

TEST_F(MergeTest, BuiltInRecordsAreNeverOverwrittenOrRedirected)
{
    // Copied by value, so that it still holds the old state when compared after the merge.
    const Swatch registration = *target.swatch(kRegistrationSwatch);
    Swatch incoming = swatch(4, QStringLiteral("[Registration]"));
    incoming.color = rgb(0, 1, 0);
    // A crafted sheet that reuses the id of "[Black]" for a new name.
    StyleSheet sheet;
    sheet.swatches = { incoming, swatch(3, QStringLiteral("Impostor")) };
    const IdRemap remap = merge(sheet, true).remap();
    EXPECT_EQ(*target.swatch(kRegistrationSwatch), registration);
    // Sheet id 3 goes to [Black] even though the sheet gives that id another name.
    EXPECT_EQ(remap.swatch(kBlackSwatch), kBlackSwatch);
    EXPECT_EQ(remap.swatch(kRegistrationSwatch), kRegistrationSwatch);
}

TEST_F(MergeTest, ReplacingRewritesReferencesAndRepairsSelfReferences)
{
    StyleSheet sheet;
    // The tint's base maps to the tint's own new id.
    sheet.swatches = { swatch(800, QStringLiteral("Loop"), SwatchKind::tint, 800) };
    // Based on itself, which would make an endless chain. The merge must turn the parent into 0.
    CharacterStyle selfBased = namedCharacterStyle(810, QStringLiteral("Self"), 810);
    selfBased.props.fillSwatch = 800;
    sheet.characterStyles = { selfBased };
    ParagraphStyle basic;
    basic.id = kBasicParagraphStyle;
    basic.name = QStringLiteral("[Basic Paragraph]");
    // The basic paragraph style is the root of the others and must stay without a parent, so this
    // link has to be dropped even though 820 exists in the sheet.
    basic.basedOn = 820;
    basic.chars.fillSwatch = 800;
    ParagraphStyle other;
    other.id = 820;
    other.name = QStringLiteral("Other");
    sheet.paragraphStyles = { basic, other };

    const StyleMapping mapping = merge(sheet, true);
    const Id loop = mapping.swatches.value(800);
    // The base would have translated to the swatch's own new id, so it is set to [Black] instead.
    EXPECT_EQ(target.swatch(loop)->base, kBlackSwatch);
    const CharacterStyle* self = target.characterStyleByName(QStringLiteral("Self"));
    EXPECT_EQ(self->basedOn, 0u);
    EXPECT_EQ(self->props.fillSwatch, loop);
    const ParagraphStyle* root = target.paragraphStyle(kBasicParagraphStyle);
    EXPECT_EQ(root->basedOn, 0u);
    // Unlike the built-in swatches, this built-in style does take the sheet's definition, with the
    // swatch reference translated to the new id.
    EXPECT_EQ(root->chars.fillSwatch, loop);
}

TEST_F(MergeTest, NamesMatchExactlyAndTheLastMatchWins)
{
    target.characterStyles.append(namedCharacterStyle(150, QStringLiteral("Twin")));
    target.characterStyles.append(namedCharacterStyle(151, QStringLiteral("Twin")));
    StyleSheet sheet;
    sheet.characterStyles = { namedCharacterStyle(900, QStringLiteral("Twin")),
        namedCharacterStyle(901, QStringLiteral("twin")), namedCharacterStyle(902, QStringLiteral("New")),
        namedCharacterStyle(903, QStringLiteral("New")) };
    const StyleMapping mapping = merge(sheet, false);
    EXPECT_EQ(mapping.characterStyles.value(900), 151u);
    EXPECT_NE(mapping.characterStyles.value(901), 151u); // letter case makes another style
    // 902 and 903 share a name within the sheet, so the second finds the record that the first one
    // added.
    EXPECT_EQ(mapping.characterStyles.value(903), mapping.characterStyles.value(902));
    EXPECT_EQ(target.characterStyles.size(), 4); // the two twins, "twin" and one "New"

    // The named lookup takes the first match and adds what is missing.
    const auto newId = [this] { return nextId++; };
    // The merge above chose 151 for the same name, so the two ways of matching differ when names
    // are repeated.
    EXPECT_EQ(characterStyleNamedIn(target, QStringLiteral("Twin"), newId), 150u);
    // An empty name means no style and adds nothing.
    EXPECT_EQ(characterStyleNamedIn(target, QString(), newId), 0u);
    const Id added = paragraphStyleNamedIn(target, QStringLiteral("Caption"), newId);
    EXPECT_EQ(target.paragraphStyleByName(QStringLiteral("Caption"))->id, added);
}

TEST(StyleSheetLookups, NamedRecordsTakeLocalIdsPerList)
{
    StyleSheet sheet;
    EXPECT_EQ(sheet.swatchNamed(QStringLiteral("Red"), rgb(1, 0, 0)), 100u);
    // The name alone decides. The colour passed for a name that exists is ignored, and "Red" stays
    // red.
    EXPECT_EQ(sheet.swatchNamed(QStringLiteral("Red"), rgb(0, 0, 1)), 100u);
    sheet.swatches.append(swatch(250, QStringLiteral("Other")));
    // The new id follows the 250 already in the list, so it cannot clash with records added by
    // hand.
    EXPECT_EQ(sheet.swatchNamed(QStringLiteral("Blue"), rgb(0, 0, 1)), 251u);
    EXPECT_EQ(sheet.swatches.constFirst().color, rgb(1, 0, 0));

    // The call returns a reference into the sheet, so the size set here is still there on the next
    // lookup.
    sheet.characterStyleNamed(QStringLiteral("Em")).props.size = 12;
    EXPECT_EQ(sheet.characterStyleNamed(QStringLiteral("Em")).id, 100u);
    EXPECT_EQ(sheet.characterStyleNamed(QStringLiteral("Em")).props.size, 12.0);
    // Each list numbers its own records: 100 is already used by a swatch and a character style,
    // and is free here.
    EXPECT_EQ(sheet.paragraphStyleNamed(QStringLiteral("Body")).id, 100u);
    EXPECT_EQ(sheet.paragraphStyleNamed(QStringLiteral("Head")).id, 101u);
}

} // namespace
