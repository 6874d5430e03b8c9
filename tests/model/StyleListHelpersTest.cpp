/*
 * Exercises the list helpers behind named styles on small hand-built lists, whose ids are plain
 * numbers so that expected orders and parents can be written out. The table tests give each case
 * its own list, run one helper on it and compare ids, parents or warnings. The last two tests go
 * through a Document: one checks that proposing a name leaves the revision alone, the other
 * applies an id remap to a draft and compares its records with the snapshot from before.
 */
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "model/document/Draft.h"
#include "model/format/JsonEncoding.h"
#include "model/format/DocumentRepair.h"
#include "model/operations/StyleListHelpers.h"
#include "DocumentBuilder.h"

#include <gtest/gtest.h>

using namespace qv::model;
using qv::core::Id;
using qv::core::kNoId;

namespace {

// Reduces a list to its ids in order, so that one expectation covers a whole arrangement and a
// failure prints numbers.
QList<Id> idsOf(const QList<CharacterStyle>& styles)
{
    QList<Id> ids;
    for (const CharacterStyle& style : styles)
        ids.append(style.id);
    return ids;
}

TEST(StyleListHelpers, NameTakenHonoursTheExceptedIdAndExactCase)
{
    const QList<CharacterStyle> styles { namedCharacterStyle(100, QStringLiteral("Bold"), 0) };
    EXPECT_TRUE(nameTaken(styles, QStringLiteral("Bold"), kNoId));
    // Leaving out id 100 removes the sole holder of the name, as when a style keeps its own name;
    // kNoId leaves out nobody.
    EXPECT_FALSE(nameTaken(styles, QStringLiteral("Bold"), 100));
    EXPECT_FALSE(nameTaken(styles, QStringLiteral("bold"), kNoId));
    // The trailing space counts here, while uniqueStyleName below trims before it compares.
    EXPECT_FALSE(nameTaken(styles, QStringLiteral("Bold "), kNoId));
    EXPECT_EQ(indexOfId(styles, 100), 0);
    EXPECT_EQ(indexOfId(styles, 101), -1);
}

TEST(StyleListHelpers, MoveBeforeKeepsPinnedEntriesFirst)
{
    // Entries 1 and 2 stand for built-in records that never move.
    const auto pinned = [](const CharacterStyle& style) { return style.id < 3; };
    const QList<CharacterStyle> start { namedCharacterStyle(1, {}), namedCharacterStyle(2, {}),
        namedCharacterStyle(10, {}), namedCharacterStyle(11, {}), namedCharacterStyle(12, {}) };
    struct Case
    {
        Id id;
        // The entry to end up in front of; 0 means the end of the list, and an id that is not in
        // the list makes the move fail.
        Id before;
        // Also true for a move that leaves the order as it was, such as 11 before 11.
        bool ok;
        QList<Id> order;
    };
    const QList<Case> cases {
        { 12, 10, true, { 1, 2, 12, 10, 11 } },
        { 10, 0, true, { 1, 2, 11, 12, 10 } },
        { 11, 11, true, { 1, 2, 10, 11, 12 } },
        { 12, 1, true, { 1, 2, 12, 10, 11 } }, // before a pinned entry: right after the pinned ones
        { 10, 99, false, { 1, 2, 10, 11, 12 } },
        { 99, 10, false, { 1, 2, 10, 11, 12 } },
        { 2, 0, false, { 1, 2, 10, 11, 12 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.id << " before " << c.before);
        // moveBefore edits the list it is given, so each case needs a fresh copy; the refused
        // cases then also show that nothing moved.
        QList<CharacterStyle> list = start;
        EXPECT_EQ(moveBefore(list, c.id, c.before, pinned), c.ok) << c.id << " before " << c.before;
        EXPECT_EQ(idsOf(list), c.order) << c.id << " before " << c.before;
    }
}

TEST(StyleListHelpers, BasedOnChainRepairCutsLoopsAndMissingParents)
{
    struct Case
    {
        const char* what;
        QList<CharacterStyle> styles;
        QList<Id> basedOn; ///< after the repair
        QStringList warnings;
    };
    // Styles are repaired in list order, and an early cut decides what later walks see. With
    // C(102) on 100, A(100) on 101 and B(101) on 100, the walk from C never reaches 0, so C is
    // cut; A leads back to itself and is cut too; B now ends at A and keeps its parent.
    const QList<Case> cases {
        { "two styles based on each other: the first visited is cut",
            { namedCharacterStyle(100, QStringLiteral("A"), 101), namedCharacterStyle(101, QStringLiteral("B"), 100) },
            { 0, 100 },
            { QStringLiteral("style \"A\": based-on chain repaired") } },
        { "a parent that names no style",
            { namedCharacterStyle(100, QStringLiteral("A"), 555), namedCharacterStyle(101, QStringLiteral("B"), 100) },
            { 0, 100 },
            { QStringLiteral("style \"A\": based-on chain repaired") } },
        { "a style based on itself", { namedCharacterStyle(100, QStringLiteral("Self"), 100) }, { 0 },
            { QStringLiteral("style \"Self\": based-on chain repaired") } },
        { "a chain running into a loop of others is cut, then the loop at its first member",
            { namedCharacterStyle(102, QStringLiteral("C"), 100), namedCharacterStyle(100, QStringLiteral("A"), 101),
                namedCharacterStyle(101, QStringLiteral("B"), 100) },
            { 0, 0, 100 },
            { QStringLiteral("style \"C\": based-on chain repaired"),
                QStringLiteral("style \"A\": based-on chain repaired") } },
        { "a sound chain is left alone",
            { namedCharacterStyle(100, QStringLiteral("A"), 0), namedCharacterStyle(101, QStringLiteral("B"), 100),
                namedCharacterStyle(102, QStringLiteral("C"), 101) },
            { 0, 100, 101 }, {} },
        { "of two styles sharing an id the last is followed",
            { namedCharacterStyle(100, QStringLiteral("Root"), 0), namedCharacterStyle(101, QStringLiteral("X"), 100),
                namedCharacterStyle(100, QStringLiteral("Twin"), 101) },
            { 0, 0, 101 }, { QStringLiteral("style \"X\": based-on chain repaired") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList warnings;
        QList<CharacterStyle> styles = c.styles;
        {
            // repairBasedOnChains takes no warning list; its messages arrive through this context,
            // which must therefore exist before the call.
            JsonReadContext context(&warnings);
            repairBasedOnChains(styles);
        }
        QList<Id> basedOn;
        for (const CharacterStyle& style : styles)
            basedOn.append(style.basedOn);
        EXPECT_EQ(basedOn, c.basedOn) << c.what;
        EXPECT_EQ(warnings, c.warnings) << c.what;
    }
}

TEST(StyleListHelpers, UniqueStyleNameTrimsAndNumbersOn)
{
    DocumentData data;
    data.characterStyles = { namedCharacterStyle(100, QStringLiteral("Character Style 1"), 0),
        namedCharacterStyle(101, QStringLiteral("Character Style 2"), 0), namedCharacterStyle(102, QStringLiteral("Bold"), 0) };
    // A blank name falls back to the default name of the kind; numbers 1 and 2 are taken, so 3 is
    // the first free one.
    EXPECT_EQ(uniqueStyleName(data, StyleKind::character, QStringLiteral("   ")),
        QStringLiteral("Character Style 3"));
    // Numbering starts at 2, as the plain name counts as the first.
    EXPECT_EQ(uniqueStyleName(data, StyleKind::character, QStringLiteral(" Bold ")),
        QStringLiteral("Bold 2"));
    EXPECT_EQ(uniqueStyleName(data, StyleKind::paragraph, QString()), QStringLiteral("Paragraph Style 1"));
    // Bold is taken among the character styles, but each kind is searched on its own.
    EXPECT_EQ(uniqueStyleName(data, StyleKind::object, QStringLiteral("Bold")), QStringLiteral("Bold"));
}

TEST(StyleListHelpers, DocumentProposesUniqueStyleNamesOfItsCurrentSnapshot)
{
    Document doc;
    CharacterStyle style;
    style.name = QStringLiteral("Emphasis");
    ASSERT_NE(doc.addCharacterStyle(style), kNoId);
    // Read after the style is added, so that it can differ later only through the proposals.
    const quint64 revision = doc.revision();
    EXPECT_EQ(doc.uniqueStyleName(StyleKind::character, QStringLiteral(" Emphasis ")),
        QStringLiteral("Emphasis 2"));
    EXPECT_EQ(doc.uniqueStyleName(StyleKind::paragraph, QStringLiteral("Emphasis")), QStringLiteral("Emphasis"))
        << "names are unique within one kind";
    EXPECT_EQ(doc.uniqueStyleName(StyleKind::object, QStringLiteral(" ")),
        uniqueStyleName(*doc.data(), StyleKind::object, QString()));
    EXPECT_EQ(doc.revision(), revision) << "a proposal changes nothing";
}

TEST(StyleListHelpers, ApplyIdRemapCopiesOnlyRecordsWhoseReferencesChange)
{
    Document doc;
    Id styled = kNoId;
    Id plain = kNoId;
    Id tint = kNoId;
    DocumentBuilder(doc).build([&](Draft& draft) {
        PageObject object;
        object.id = styled = draft.newId();
        // The remap below turns style 6 into 7; the second object has 7 from the start and serves
        // as the record to be left alone.
        object.style = 6;
        draft.addObject(object);
        object.id = plain = draft.newId();
        object.style = 7;
        draft.addObject(object);
        Swatch swatch;
        swatch.id = tint = draft.newId();
        swatch.name = QStringLiteral("Tint");
        swatch.kind = SwatchKind::tint;
        swatch.base = 4;
        draft.data.swatches.append(swatch);
    });
    const std::shared_ptr<const DocumentData> before = doc.data();

    Draft draft(*doc.privateData());
    // The first map acts on swatch references and the last on object styles; the two between them
    // stay empty.
    applyIdRemap(draft, IdRemap { replaceId(4, 3), {}, {}, replaceId(6, 7) });
    EXPECT_EQ(draft.data.object(styled)->style, Id(7));
    EXPECT_EQ(draft.data.object(plain)->style, Id(7));
    EXPECT_EQ(draft.data.objects.value(plain), before->objects.value(plain))
        << "unchanged record stays shared";
    // The list names just the object whose style went from 6 to 7.
    EXPECT_EQ(draft.copiedObjects, QList<Id> { styled });
    EXPECT_EQ(draft.data.swatch(tint)->base, Id(3));
    EXPECT_EQ(draft.data.swatch(4)->id, Id(4)) << "only references move, never a record's own id";
}

} // namespace
