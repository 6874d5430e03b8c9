/*
 * Puts a FontRegistry over a fake font source and checks its answers about families, styles,
 * fallbacks, font files and metrics. A typical test fills lists in the fake, asks the registry
 * through its public calls and compares the answers. Families built with familyWith take weight,
 * slant and width from parseStyleName, so a change to that parser also shifts the matching tests.
 * The registry owns the source and keeps what it has read, so the lists have to be in place before
 * the first question, and another set of fonts needs another FakeRegistry.
 */
#include "FontTestSupport.h"

#include "text/fonts/FontRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

using namespace qv::text;
using namespace qv::test;
using ::testing::ElementsAre;

namespace {

// The braces fill FontFileRecord by position, with the path fourth and a fixed 0 after it, so a
// member added or moved in the record has to be followed here.
FontFileRecord fileRecord(const QString& path, const QStringList& families, const QStringList& styles,
    const QStringList& fullNames, bool user = false, const QString& foundry = QString())
{
    return {families, styles, fullNames, path, 0, user, foundry};
}

// ---------------------------------------------------------------------------
// Style names

TEST(FontStyleNames, RegularNamesAndWeightWords)
{
    // Case and outer spaces do not count, and a blank name is a regular one. Tests below rely on
    // that when they ask with an empty style.
    for (const char* name : {"", "  ", "Regular", "normal", " Book ", "ROMAN", "Plain", "Standard"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(isRegularStyleName(QString::fromLatin1(name)));
    }
    EXPECT_FALSE(isRegularStyleName(QStringLiteral("Medium")));
    EXPECT_FALSE(isRegularStyleName(QStringLiteral("Regular Italic")));

    constexpr FaceSlant upright = FaceSlant::upright;
    constexpr FaceSlant italic = FaceSlant::italic;
    constexpr FaceSlant oblique = FaceSlant::oblique;
    // A modifier binds to the word after it, joined by a space, a hyphen or nothing: Semi Bold is
    // 600 instead of 700, SemiLight 350 instead of 300. In Semi-Condensed Bold Oblique it changes
    // the width to 87 and leaves Bold at 700. Rows without a third value expect the default width.
    const struct
    {
        const char* style;
        StyleTraits traits;
    } cases[] = {
        {"Semi Bold", {600, upright}},
        {"Extra-Light Italic", {200, italic}},
        {"Medium Oblique", {500, oblique}},
        {"Ultra Black", {950, upright}},
        {"Hairline", {100, upright}},
        {"Demi", {600, upright}},
        {"SemiLight", {350, upright}},
        {"Heavy", {900, upright}},
        {"Italic", {400, italic}},
        {"Condensed", {400, upright, 75}},
        {"Semi-Condensed Bold Oblique", {700, oblique, 87}},
        {"Narrow", {400, upright, 75}},
        {"Extra Expanded Light", {300, upright, 150}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(parseStyleName(QString::fromLatin1(c.style)), c.traits);
    }
}

// ---------------------------------------------------------------------------
// Families

TEST(FontRegistryFamilies, ListedOnceSortedWithoutHiddenOnes)
{
    // ARIAL repeats Arial in other letters and must not give a second entry; the spelling listed
    // first is kept. The fake does not flag .SF Hidden as private, so its name alone has to hide
    // it, while Private Face is hidden by its flag.
    FakeRegistry fake({familyWith(QStringLiteral("calibri"), {}), familyWith(QStringLiteral("Arial"), {}),
        familyWith(QStringLiteral("bahnschrift"), {}), familyWith(QStringLiteral("ARIAL"), {}),
        familyWith(QStringLiteral(".SF Hidden"), {}), familyWith(QString(), {}),
        FakeFamily{QStringLiteral("Private Face"), {}, true}});
    const FontRegistry& reg = *fake.registry;
    EXPECT_THAT(reg.families(), ElementsAre("Arial", "bahnschrift", "calibri"));
    EXPECT_TRUE(reg.hasFamily(QStringLiteral(" arial ")));
    EXPECT_FALSE(reg.hasFamily(QStringLiteral(".SF Hidden")));
    EXPECT_FALSE(reg.hasFamily(QStringLiteral("Private Face")));
    EXPECT_FALSE(reg.hasFamily(QString()));
    EXPECT_TRUE(reg.stylesOf(QStringLiteral("Private Face")).isEmpty());
}

TEST(FontRegistryFamilies, AFamilyOfTwoFoundriesIsFoundAndListedByItsOwnName)
{
    // The system lists such a family once per foundry, the foundry in brackets.
    FakeRegistry fake({familyWith(QStringLiteral("C059 [urw]"), {"Roman", "Bold"}),
        familyWith(QStringLiteral("C059 [UKWN]"), {"Roman"}), familyWith(QStringLiteral("Nimbus Sans [urw]"), {"Regular"}),
        familyWith(QStringLiteral("Nimbus Sans [other]"), {"Regular"}), familyWith(QStringLiteral("Arial"), {"Regular"}),
        familyWith(QStringLiteral("Odd [Name"), {})});
    const FontRegistry& reg = *fake.registry;
    // Names that differ in the bracketed foundry alone merge into one entry, so six families give
    // four. The bracket in Odd [Name is never closed and therefore belongs to the name.
    EXPECT_THAT(reg.families(), ElementsAre("Arial", "C059", "Nimbus Sans", "Odd [Name"));
    for (const char* family : {"C059", " c059 ", "Nimbus Sans", "C059 [urw]", "c059 [ukwn]"}) {
        SCOPED_TRACE(family);
        EXPECT_TRUE(reg.hasFamily(QString::fromLatin1(family)));
        EXPECT_FALSE(reg.resolveFace(QString::fromLatin1(family), QStringLiteral("Roman")).familyMissing);
    }
    // A face is drawn from the foundry that has its style; the suffix picks among those that do.
    EXPECT_EQ(reg.resolveFace(QStringLiteral("C059"), QStringLiteral("Bold")),
        (ResolvedFace { QStringLiteral("C059 [urw]"), QStringLiteral("Bold"), false, false }));
    // C059 [UKWN] has Roman but no Bold. Asked for Bold, the registry moves to the [urw] face, as
    // an exact style counts for more than the foundry; asked for Roman, it stays with the foundry
    // named.
    EXPECT_EQ(reg.resolveFace(QStringLiteral("C059 [UKWN]"), QStringLiteral("Bold")).family, QStringLiteral("C059 [urw]"));
    EXPECT_EQ(reg.resolveFace(QStringLiteral("C059 [UKWN]"), QStringLiteral("Roman")).family, QStringLiteral("C059 [UKWN]"));
    EXPECT_EQ(reg.stylesOf(QStringLiteral("C059")), QStringList({ "Roman", "Bold" }));
    EXPECT_FALSE(reg.hasFamily(QStringLiteral("C05")));
    // A suffix is cut off when it is complete and has a name in front of it, so no family ends up
    // with an empty name.
    EXPECT_EQ(familyWithoutFoundry(QStringLiteral("Odd [Name")), QStringLiteral("Odd [Name"));
    EXPECT_EQ(familyWithoutFoundry(QStringLiteral("[urw]")), QStringLiteral("[urw]"));
}

TEST(FontRegistryFamilies, StylesAreListedByWeightUprightBeforeItalic)
{
    // As a system lists them; "Book" and "Regular" weigh the same and keep their order.
    FakeRegistry fake({ familyWith(QStringLiteral("Face"),
        { "Bold Italic", "Italic", "Bold", "Book", "Regular", "Light Italic", "Black", "Light" }) });
    // Weight sorts first and slant second: the two Light styles at 300, then Book, Regular and
    // Italic at 400, then Bold at 700. Book stays ahead of Regular because the fake lists it
    // first, so the sort has to be stable.
    EXPECT_EQ(fake.registry->stylesOf(QStringLiteral("Face")),
        QStringList({ "Light", "Light Italic", "Book", "Regular", "Italic", "Bold", "Bold Italic", "Black" }));
}

TEST(FontRegistryFamilies, AFamilySplitOverFoundriesHasTheStylesOfAll)
{
    // As the system lists the URW fonts: the OpenType Regular and Bold under "UKWN", Italic and
    // Bold Italic under "URW " (a trailing space), the Type 1 copies of all four under "urw".
    const auto type1 = [](const char* name) {
        FakeStyle style = styleNamed(QString::fromLatin1(name));
        style.type1 = true;
        return style;
    };
    FakeRegistry fake({ familyWith(QStringLiteral("Nimbus Sans [URW ]"), { "Italic", "Bold Italic" }),
        familyWith(QStringLiteral("Nimbus Sans [UKWN]"), { "Regular", "Bold" }),
        FakeFamily { QStringLiteral("Nimbus Sans [urw]"),
            { type1("Bold Italic"), type1("Bold"), type1("Regular"), type1("Italic") } } });
    // Both files claim the same family and style, so the foundry tells them apart. Foundries are
    // compared without case, as the [FIRST] request further down shows, which leaves the trailing
    // space as the one difference. Trimming it would join the two.
    fake.source->files = { fileRecord(kDejaVuSansFile, { "Nimbus Sans" }, { "Italic" }, {}, false, "URW "),
        fileRecord(kDejaVuSansBoldFile, { "Nimbus Sans" }, { "Italic" }, {}, false, "urw") };
    const FontRegistry& reg = *fake.registry;
    EXPECT_THAT(reg.families(), ElementsAre("Nimbus Sans"));
    EXPECT_THAT(reg.stylesOf(QStringLiteral("nimbus sans")), ElementsAre("Regular", "Italic", "Bold", "Bold Italic"));
    const struct
    {
        const char* family;
        const char* style;
        const char* drawnFrom;
    } cases[] = {
        { "Nimbus Sans", "Regular", "Nimbus Sans [UKWN]" },
        { "Nimbus Sans", "Bold", "Nimbus Sans [UKWN]" },
        { "Nimbus Sans", "Italic", "Nimbus Sans [URW ]" },
        { "Nimbus Sans", "bold italic", "Nimbus Sans [URW ]" }, // not the Type 1 copy listed first
        { "Nimbus Sans [urw]", "Bold", "Nimbus Sans [urw]" }, // a foundry named picks its own face
        { "Nimbus Sans [URW ]", "Regular", "Nimbus Sans [UKWN]" }, // which it lacks: another's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + c.style);
        const QString family = QString::fromLatin1(c.family);
        const QString style = QString::fromLatin1(c.style);
        const ResolvedFace face = reg.resolveFace(family, style);
        EXPECT_EQ(face.family, QString::fromLatin1(c.drawnFrom));
        EXPECT_EQ(face.style.toLower(), style.toLower());
        EXPECT_FALSE(face.substituted);
        EXPECT_TRUE(reg.hasStyle(family, style));
        // For an installed family, installedFace has to agree with resolveFace down to the
        // foundry. The two part when the family is missing, as the fallback test shows.
        EXPECT_EQ(reg.installedFace({ family, style }), face.face());
    }
    // The file of the face drawn, not that of the Type 1 copy.
    EXPECT_EQ(reg.fontFile(QStringLiteral("Nimbus Sans"), QStringLiteral("Italic")), kDejaVuSansFile);
    EXPECT_EQ(reg.fontFile(QStringLiteral("Nimbus Sans [urw]"), QStringLiteral("Italic")), kDejaVuSansBoldFile);
}

// ---------------------------------------------------------------------------
// Style matching

struct StyleCase
{
    const char* label;
    // In the order the source lists them, which decides ties.
    QStringList styles;
    const char* request;
    const char* expected;
    // False when the request is met outright: by the same name apart from case and outer spaces,
    // or by a regular face for a regular request. Another name counts as a substitute even with
    // equal traits, as Italic Bold does for Bold Italic.
    bool substituted;
};

TEST(FontRegistryStyles, RequestsMeetTheClosestInstalledStyle)
{
    // Slant is weighed first, with italic and oblique standing in for each other before an upright
    // face is taken, then weight, then width. Bold Condensed answers Bold because its weight of
    // 700 fits and Regular's 400 does not. For Semi Condensed at 87, the Condensed face at 75 is
    // 12 away and beats the normal width of Regular, though Regular is listed first.
    const StyleCase cases[] = {
        {"regular met by Normal", {"Normal", "Bold"}, "Regular", "Normal", false},
        {"regular met by Book", {"Bold", "Book"}, "Regular", "Book", false},
        {"normal met by Regular", {"Regular", "Bold"}, "Normal", "Regular", false},
        {"empty is regular", {"Bold", "Book"}, "", "Book", false},
        {"exact, any case, trimmed", {"Regular", "Bold"}, " bold ", "Bold", false},
        {"regular without a regular face", {"Bold", "Bold Italic"}, "", "Bold", true},
        {"Heavy answered by Black", {"Regular", "Black"}, "Heavy", "Black", true},
        {"word order differs", {"Regular", "Italic Bold"}, "Bold Italic", "Italic Bold", true},
        {"italic request, upright only", {"Light", "Regular", "Bold"}, "Bold Italic", "Bold", true},
        {"tie goes to the first listed", {"Light", "Medium"}, "Regular", "Light", true},
        {"tie, other order", {"Medium", "Light"}, "Regular", "Medium", true},
        {"slant beats weight", {"Black", "Thin Italic"}, "Italic", "Thin Italic", true},
        {"italic met by oblique", {"Regular", "Oblique", "Bold", "Bold Oblique"}, "Bold Italic", "Bold Oblique", true},
        {"oblique met by italic", {"Regular", "Italic"}, "Oblique", "Italic", true},
        {"italic before oblique", {"Oblique", "Italic"}, "Light Italic", "Italic", true},
        {"width by its words", {"Regular", "Condensed", "Bold", "Bold Condensed"}, "Condensed Bold", "Bold Condensed", true},
        {"nearest width", {"Regular", "Condensed", "Expanded"}, "Semi Condensed", "Condensed", true},
        {"weight beats width", {"Bold Condensed", "Regular"}, "Bold", "Bold Condensed", true},
        {"no styles at all", {}, "Bold", "Bold", true},
    };
    // In the two tie rows Light at 300 and Medium at 500 are both 100 away from 400, and the one
    // listed first wins. The search has to run in the source's order: on the sorted list from
    // stylesOf, Light would win both.
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.label);
        FakeRegistry fake({familyWith(QStringLiteral("Face"), c.styles)});
        const QString request = QString::fromLatin1(c.request);
        const ResolvedFace face = fake.registry->resolveFace(QStringLiteral("Face"), request);
        EXPECT_EQ(face.family, QStringLiteral("Face"));
        EXPECT_EQ(face.style, QString::fromLatin1(c.expected));
        EXPECT_EQ(face.substituted, c.substituted);
        EXPECT_FALSE(face.familyMissing);
        // hasStyle applies the same rule as a plain yes or no. It also says no for the family
        // without styles, where the request comes back unchanged but counts as substituted.
        EXPECT_EQ(fake.registry->hasStyle(QStringLiteral("face"), request), !c.substituted);
    }
}

TEST(FontRegistryStyles, AnUprightFourHundredMeetsARegularRequest)
{
    // 55 Roman is not one of the regular names, so its traits have to qualify it: weight 400 and
    // upright. 56 Italic has the same weight and fails on its slant, which FakeStyle works out
    // from the italic flag.
    FakeRegistry fake({FakeFamily{QStringLiteral("Grotesk"), {{QStringLiteral("55 Roman"), 400, false},
                                                              {QStringLiteral("56 Italic"), 400, true}}}});
    const ResolvedFace face
        = fake.registry->resolveFace(QStringLiteral("Grotesk"), QStringLiteral("Regular"));
    EXPECT_EQ(face, (ResolvedFace{QStringLiteral("Grotesk"), QStringLiteral("55 Roman"), false, false}));
    EXPECT_TRUE(fake.registry->hasStyle(QStringLiteral("Grotesk"), QString()));
}

TEST(FontRegistryStyles, AnswersAreCachedByTheExactRequest)
{
    FakeRegistry fake({familyWith(QStringLiteral("Face"), {"Regular", "Bold"})});
    const FontRegistry& reg = *fake.registry;
    const ResolvedFace first = reg.resolveFace(QStringLiteral("face"), QStringLiteral("bold"));
    EXPECT_EQ(first, (ResolvedFace{QStringLiteral("Face"), QStringLiteral("Bold"), false, false}));
    EXPECT_EQ(reg.resolveFace(QStringLiteral("face"), QStringLiteral("bold")), first);
    // Another spelling is a new request to the cache, yet it is answered from the styles already
    // read, so the count below is still 1 after three calls.
    EXPECT_EQ(reg.resolveFace(QStringLiteral("Face"), QStringLiteral("Bold")).style, QStringLiteral("Bold"));
    EXPECT_EQ(fake.source->styleListReads, 1) << "a family's styles are read once";
}

// ---------------------------------------------------------------------------
// Fallback for a family that is not installed

TEST(FontRegistryFallback, UnknownFamiliesFollowTheFallbackChain)
{
    const QStringList styles{QStringLiteral("Regular"), QStringLiteral("Bold")};
    // No row lists the expected family first, so taking the head of the list would fail. In the
    // last row, Cambria Math and DejaVu Math TeX Gyre sort ahead of Gentium and are not flagged by
    // the fake, so their names have to rule them out; Dings has a plain name and is ruled out by
    // its symbol flag.
    const struct
    {
        const char* label;
        QList<FakeFamily> families;
        const char* expected;
    } cases[] = {
        {"Arial first",
            {familyWith("Zeta", styles), familyWith("arial", styles), familyWith("Liberation Sans", styles)},
            "arial"},
        {"then Liberation Sans", {familyWith("DejaVu Sans", styles), familyWith("Liberation Sans", styles)},
            "Liberation Sans"},
        {"then DejaVu Sans", {familyWith("Amiri", styles), familyWith("DejaVu Sans", styles)}, "DejaVu Sans"},
        // Alphabetically first families on a stock system are math and symbol faces.
        {"never a math or symbol face",
            {familyWith("DejaVu Math TeX Gyre", styles), familyWith("Cambria Math", styles),
                familyWith("Noto Sans Symbols2", styles), familyWith("Noto Color Emoji", styles),
                FakeFamily{QStringLiteral("Dings"), {styleNamed("Regular")}, false, true},
                familyWith("Gentium", styles)},
            "Gentium"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FakeRegistry fake(c.families);
        const ResolvedFace face
            = fake.registry->resolveFace(QStringLiteral("Not Installed"), QStringLiteral("Bold"));
        // Bold exists in the fallback family, but both flags are still set: a face from another
        // family is a substitute even when its style fits.
        EXPECT_EQ(face, (ResolvedFace{QString::fromLatin1(c.expected), QStringLiteral("Bold"), true, true}));
        EXPECT_EQ(fake.registry->fallbackFamily(), QString::fromLatin1(c.expected));
        // Unlike resolveFace, installedFace hands a missing family back unchanged instead of
        // putting the fallback in its place.
        EXPECT_EQ(fake.registry->installedFace({QStringLiteral("Not Installed"), QStringLiteral("Bold")}),
            (FaceKey{QStringLiteral("Not Installed"), QStringLiteral("Bold")}))
            << "Qt's own matching decides for raw fonts";
    }
}

TEST(FontRegistryFallback, AMissingFamilyIsNamedAsTheSystemsMatchForItIsInstalled)
{
    FakeRegistry fake({ familyWith(QStringLiteral("Liberation Sans"), { "Regular" }),
        familyWith(QStringLiteral("DejaVu Sans"), { "Book" }), familyWith(QStringLiteral("C059 [urw]"), { "Roman" }),
        familyWith(QStringLiteral("C059 [other]"), { "Roman" }) });
    fake.source->matches = { { "Arial", "liberation sans" }, { "Century Schoolbook", "C059" },
        { "Helvetica", "Nimbus Sans" } };
    const FontRegistry& reg = *fake.registry;
    const struct
    {
        const char* family;
        const char* named;
    } cases[] = {
        { "Arial", "Liberation Sans" }, // the metric twin, as it is installed
        { "Century Schoolbook", "C059" }, // by its own name, not its foundry's
        { "dejavu sans", "DejaVu Sans" }, // installed: itself, as listed
        { "C059 [other]", "C059" },
        { "Helvetica", "Liberation Sans" }, // a match that is not installed gives the fallback
        { "Nothing", "Liberation Sans" },
    };
    // The fake has no match for "dejavu sans" or "C059 [other]", so the registry has to find them
    // among its own families. Helvetica and Nothing end at Liberation Sans because Arial, the head
    // of the fallback chain, is not installed here.
    for (const auto& c : cases)
        EXPECT_EQ(reg.systemMatch(QString::fromLatin1(c.family)), QString::fromLatin1(c.named)) << c.family;
}

TEST(FontRegistryFallback, NoFontsAtAllGiveTheRequestBack)
{
    FakeRegistry fake({});
    EXPECT_EQ(fake.registry->resolveFace(QStringLiteral("Serif"), QStringLiteral("Bold")),
        (ResolvedFace{QStringLiteral("Serif"), QStringLiteral("Bold"), true, true}));
    // The head of the chain is returned although it is not installed, so the result is no proof
    // that the family exists.
    EXPECT_EQ(fake.registry->fallbackFamily(), QStringLiteral("Arial"));
}

// ---------------------------------------------------------------------------
// Font files

TEST(FontFiles, TableListsEveryNameUserFilesFirst)
{
    // The name lists of the first record are read in pairs: Lato with Hairline, Lato Hairline with
    // Regular. Crossing them would enter the hairline file under "lato regular" and, as a regular
    // face, under "lato" too.
    const QList<FontFileRecord> records{
        fileRecord("/usr/share/fonts/LatoHairline.ttf", {"Lato", "Lato Hairline"}, {"Hairline", "Regular"},
            {"Lato Hairline"}),
        fileRecord("/usr/share/fonts/Lato.ttf", {"Lato"}, {"Regular"}, {"Lato Regular"}),
        fileRecord("/home/u/.fonts/Lato.ttf", {"Lato"}, {"Regular"}, {"Lato Regular"}, true),
        fileRecord("/usr/share/fonts/Faces.ttc", {"Pair Sans"}, {"Bold"}, {"Pair Sans Bold"}),
    };
    FontFileTable table = scanFontFiles(records);
    // Three names lead to this key: the pair Lato and Hairline, the full name, and the regular
    // family Lato Hairline on its own. The file must still be entered once.
    EXPECT_THAT(
        table.value("lato hairline"), ElementsAre(FontFileEntry{"/usr/share/fonts/LatoHairline.ttf", 0}));
    EXPECT_THAT(table.value("lato hairline regular"),
        ElementsAre(FontFileEntry{"/usr/share/fonts/LatoHairline.ttf", 0}));
    EXPECT_THAT(table.value("lato regular"),
        ElementsAre(
            FontFileEntry{"/home/u/.fonts/Lato.ttf", 0}, FontFileEntry{"/usr/share/fonts/Lato.ttf", 0}))
        << "the user's file wins though listed after the system's";
    EXPECT_EQ(table.value("lato").size(), 2) << "a regular face is also found by its family alone";
    EXPECT_TRUE(table.value("pair sans").isEmpty());
    EXPECT_EQ(table.value("pair sans bold").size(), 1);
}

TEST(FontFiles, OnlyRegularFilesThatLoadAsFontsAreAccepted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString real = dir.filePath(QStringLiteral("real.ttf"));
    const QString bogus = dir.filePath(QStringLiteral("bogus.ttf"));
    const QString folder = dir.filePath(QStringLiteral("folder.ttf"));
    ASSERT_TRUE(QFile::copy(kDejaVuSansBoldFile, real));
    {
        // The inner scope closes the file and so flushes it to disk before the registry looks at
        // it.
        QFile file(bogus);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a font at all");
    }
    ASSERT_TRUE(QDir().mkdir(folder));

    const QStringList names{"Face"};
    // User files are tried first, so in the first two rows the bad file is met before the good one
    // and has to be passed over without ending the search. The folder is named like a font, so a
    // name is not enough.
    const struct
    {
        const char* label;
        QList<FontFileRecord> files;
        QString expected;
    } cases[] = {
        {"a user file that is no font gives way",
            {fileRecord(real, names, {"Bold"}, {}), fileRecord(bogus, names, {"Bold"}, {}, true)}, real},
        {"a folder is no font file",
            {fileRecord(folder, names, {"Bold"}, {}, true), fileRecord(real, names, {"Bold"}, {})}, real},
        {"a missing file", {fileRecord(dir.filePath("gone.ttf"), names, {"Bold"}, {})}, QString()},
        {"nothing loadable", {fileRecord(bogus, names, {"Bold"}, {})}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FakeRegistry fake({});
        // The registry already exists at this point. Setting the files now works because it reads
        // them at the first question, not when it is built.
        fake.source->files = c.files;
        EXPECT_EQ(fake.registry->fontFile(QStringLiteral(" FACE "), QStringLiteral("bold")), c.expected);
    }
}

TEST(FontFiles, RegularFacesAreFoundByTheFamilyAlone)
{
    FakeRegistry fake({});
    fake.source->files = {fileRecord(kDejaVuSansFile, {"DejaVu Sans"}, {"Book"}, {"DejaVu Sans"}),
        fileRecord(kDejaVuSansBoldFile, {"DejaVu Sans"}, {"Bold"}, {"DejaVu Sans Bold"})};
    const FontRegistry& reg = *fake.registry;
    // No file has a style called Regular. Book is a regular style, so its file is entered under
    // the bare family, where a regular request finds it.
    EXPECT_EQ(reg.fontFile(QStringLiteral("DejaVu Sans"), QStringLiteral("Regular")), kDejaVuSansFile);
    EXPECT_EQ(reg.fontFile(QStringLiteral("DejaVu Sans"), QString()), kDejaVuSansFile);
    EXPECT_EQ(reg.fontFile(QStringLiteral("DejaVu Sans"), QStringLiteral("Bold")), kDejaVuSansBoldFile);
    EXPECT_EQ(reg.fontFile(QStringLiteral("DejaVu Sans"), QStringLiteral("Medium")), QString())
        << "only regular requests fall back on the family alone";
}

TEST(FontFiles, AFamilyNamedWithItsFoundryFindsThatFoundrysFile)
{
    FakeRegistry fake({});
    // Family and style are the same in both, so a named foundry decides. Without one, or with an
    // unknown one, the file listed first is taken.
    fake.source->files = { fileRecord(kDejaVuSansBoldFile, { "Face" }, { "Bold" }, {}, false, "first"),
        fileRecord(kDejaVuSansFile, { "Face" }, { "Bold" }, {}, false, "second") };
    const FontRegistry& reg = *fake.registry;
    EXPECT_EQ(reg.fontFile(QStringLiteral("Face [second]"), QStringLiteral("Bold")), kDejaVuSansFile);
    EXPECT_EQ(reg.fontFile(QStringLiteral("face [FIRST]"), QStringLiteral("Bold")), kDejaVuSansBoldFile);
    EXPECT_EQ(reg.fontFile(QStringLiteral("Face"), QStringLiteral("Bold")), kDejaVuSansBoldFile);
    EXPECT_EQ(reg.fontFile(QStringLiteral("Face [third]"), QStringLiteral("Bold")), kDejaVuSansBoldFile)
        << "a foundry with no file of its own gives way to the family's";
}

// ---------------------------------------------------------------------------
// Metrics cache and its lock

TEST(FontRegistryLoad, LoadedAheadOnceOnAPoolThread)
{
    FakeRegistry fake({familyWith(QStringLiteral("Face"), {QStringLiteral("Regular")})});
    fake.source->files = {fileRecord(QStringLiteral("/fonts/face.ttf"), {QStringLiteral("Face")},
        {QStringLiteral("Regular")}, {QStringLiteral("Face Regular")})};
    fake.registry->loadAhead();
    fake.registry->loadAhead();
    // Waiting here works as long as loadAhead uses the global pool; with another pool the count
    // below could be read too early.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(fake.source->familyListReads, 1) << "loaded once";
    EXPECT_NE(fake.source->familyListThread, QThread::currentThreadId());
    EXPECT_TRUE(fake.registry->hasFamily(QStringLiteral("Face")));
    EXPECT_EQ(fake.source->familyListReads, 1) << "what was loaded ahead serves the questions";

    // A registry let go while its load ahead runs waits for it.
    for (int i = 0; i < 20; ++i) {
        FakeRegistry gone({familyWith(QStringLiteral("Face"), {QStringLiteral("Regular")})});
        // The registry owns the fake source, so a destructor that did not wait would leave the
        // pool thread reading freed lists. The rounds give that race several chances to show.
        gone.registry->loadAhead();
    }
}

TEST(FontRegistryMetrics, MeasuredWithoutTheLockOncePerFace)
{
    FakeRegistry fake({familyWith(QStringLiteral("Face"), {QStringLiteral("Regular")})});
    const FontRegistry& reg = *fake.registry;
    std::atomic<int> measured = 0;
    std::atomic<bool> lockFree = true;
    // Declared after the registry and so destroyed before it: these futures wait for their tasks,
    // and the tasks use the registry.
    std::vector<std::future<bool>> probes;
    std::mutex probesMutex;
    fake.source->measurer = [&](const FaceKey& face) {
        ++measured;
        // Another thread must get into the registry while this face is measured.
        auto probe = std::async(std::launch::async, [&reg] { return reg.hasFamily(QStringLiteral("Face")); });
        // If the registry held its lock here, the probe would wait for the measurer and the
        // measurer for the probe. The time limit turns that deadlock into a failed check.
        if (probe.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
            lockFree = false;
        {
            // A future from std::async blocks in its destructor until its task is done, so a local
            // one would hang here under a held lock. The mutex is needed because several threads
            // can be measuring at once.
            const std::lock_guard guard(probesMutex);
            probes.push_back(std::move(probe)); // outlives the call should the lock be held
        }
        FaceMetrics m;
        m.valid = true;
        m.ascent = face.style == QStringLiteral("Bold") ? 0.9 : 0.8;
        m.features = {featureTag(u"smcp")};
        m.hasOs2 = true;
        m.fsType = 8;
        return m;
    };

    const FaceKey regular{QStringLiteral("Face"), QStringLiteral("Regular")};
    // This call measures the face. The feature and embedding questions after it are answered from
    // the same cached metrics, which keeps the count at 1.
    EXPECT_DOUBLE_EQ(reg.metrics(regular).ascent, 0.8);
    EXPECT_TRUE(lockFree);
    EXPECT_TRUE(reg.hasFeature(regular, QStringLiteral("smcp")));
    // A tag has to match in full; a shorter or longer one is not padded or cut to fit.
    EXPECT_FALSE(reg.hasFeature(regular, QStringLiteral("smc")));
    EXPECT_FALSE(reg.hasFeature(regular, QStringLiteral("smcp2")));
    EXPECT_EQ(reg.embeddingInfo(regular), (EmbeddingInfo{true, 8}));
    EXPECT_EQ(measured, 1);

    // Several threads at once: every face is measured, every answer agrees.
    std::vector<std::thread> threads;
    std::atomic<int> wrong = 0;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&reg, &wrong, t] {
            for (int i = 0; i < 50; ++i) {
                const QString style = (i + t) % 2 ? QStringLiteral("Bold") : QStringLiteral("Regular");
                const ResolvedFace face = reg.resolveFace(QStringLiteral("Face"), style);
                // Metrics go by the face as asked, so Bold is measured as Bold and gives 0.9,
                // while resolveFace answers Regular, the one style installed. The exact comparison
                // holds because the values are the measurer's own literals, stored and not
                // computed.
                if (reg.metrics({QStringLiteral("Face"), style}).ascent != (style == u"Bold" ? 0.9 : 0.8)
                    || face.style != QStringLiteral("Regular"))
                    ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(lockFree);
    // Waits for a probe that ran past its time limit, and checks that its answer was right and not
    // just early.
    for (auto& probe : probes)
        EXPECT_TRUE(probe.get());
}

} // namespace
