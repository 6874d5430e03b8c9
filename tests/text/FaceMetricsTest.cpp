/*
 * Tests the font measuring code at two levels. The FontTables tests build small GSUB/GPOS, OS/2
 * and head tables byte by byte, so that sound and truncated input reach the parsers without a font
 * file. The FaceMetrics tests work on real faces through the registry, rawFont and shapingFont, so
 * they depend on DejaVu Sans, Linux Libertine O, Lato, Liberation Serif and Liberation Sans being
 * available.
 */
#include "text/fonts/FaceMetrics.h"
#include "text/fonts/FontRegistry.h"

#include <QFile>
#include <QFontInfo>
#include <QRawFont>
#include <QThread>
#include <QtEndian>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

using namespace qv::text;
using ::testing::UnorderedElementsAre;

namespace {

// ---------------------------------------------------------------------------
// Font tables

/// Appends a big-endian value of N bytes.
template <typename T>
void put(QByteArray& data, T value)
{
    // Callers name the type, as in put<quint16>(table, 0), because a bare literal would deduce int
    // and append four bytes, shifting every later offset.
    char bytes[sizeof(T)];
    qToBigEndian(value, bytes);
    data.append(bytes, sizeof(T));
}

/// A GSUB/GPOS table: version, script list offset, FeatureList offset at byte 6,
/// lookup list offset, then the FeatureList (count and records) at byte 10.
QByteArray layoutTable(quint16 count, const QList<QByteArray>& tags, quint16 listOffset = 10)
{
    QByteArray table;
    put<quint32>(table, 0x00010000);
    put<quint16>(table, 0);
    put<quint16>(table, listOffset);
    put<quint16>(table, 0);
    // The count is written as given and may disagree with the tags, which lets a case claim 40
    // records and supply two. Records start at byte 12 and take six bytes, a four-byte tag and a
    // two-byte offset, so n tags make a table of 12 + 6n bytes.
    put<quint16>(table, count);
    for (const QByteArray& tag : tags) {
        table.append(tag);
        put<quint16>(table, 0);
    }
    return table;
}

TEST(FontTables, FeatureTagsStayInsideTheTable)
{
    const struct
    {
        const char* label;
        QByteArray table;
        // Two tags make 24 bytes; chopping one leaves the second tag whole but its offset halved,
        // and that record must be dropped. Keeping 11 bytes leaves half of the count. A list
        // offset of zero has to mean "no list": taken as a position, it would read the version's
        // 0x0001 as a count of one and report a tag of zero.
        QList<quint32> expected;
    } cases[] = {
        {"two features, one repeated", layoutTable(3, {"liga", "smcp", "liga"}),
            {featureTag(u"liga"), featureTag(u"smcp")}},
        {"count claims more records than fit", layoutTable(40, {"kern", "liga"}),
            {featureTag(u"kern"), featureTag(u"liga")}},
        {"last record cut short", layoutTable(2, {"kern", "liga"}).chopped(1), {featureTag(u"kern")}},
        {"FeatureList beyond the table", layoutTable(1, {"kern"}, 200), {}},
        {"FeatureList with no room for its count", layoutTable(1, {"kern"}).left(11), {}},
        {"zero offset", layoutTable(1, {"kern"}, 0), {}},
        {"zero count", layoutTable(0, {"kern"}), {}},
        {"header too short", layoutTable(1, {"kern"}).left(9), {}},
        {"empty", QByteArray(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A detached copy: reading a byte past the data would show under the sanitizer.
        const QByteArray exact(c.table.constData(), c.table.size());
        // Compared as sets, so record order is irrelevant and the repeated liga is expected once.
        EXPECT_EQ(readFeatureTags(exact), QSet<quint32>(c.expected.begin(), c.expected.end()));
    }
}

TEST(FontTables, EmbeddingNeedsTenBytesOfOs2)
{
    // The flags occupy bytes 8 and 9. Nine bytes hold half the value, which must give the same
    // default result as no table at all.
    QByteArray os2(8, '\0');
    put<quint16>(os2, 0x0008);
    EXPECT_EQ(readEmbeddingInfo(os2), (EmbeddingInfo{true, 8}));
    EXPECT_EQ(readEmbeddingInfo(os2.left(9)), EmbeddingInfo{});
    EXPECT_EQ(readEmbeddingInfo(QByteArray()), EmbeddingInfo{});
}

TEST(FontTables, InkBoundsComeFromTheHeadBox)
{
    // Places unitsPerEm at byte 18, yMin at 38 and yMax at 42, with zeros elsewhere, in a table of
    // 54 bytes.
    const auto head = [](quint16 unitsPerEm, qint16 yMin, qint16 yMax) {
        QByteArray table(18, '\0');
        put<quint16>(table, unitsPerEm);
        table.append(18, '\0');
        put<qint16>(table, yMin);
        put<qint16>(table, 0);
        put<qint16>(table, yMax);
        table.append(10, '\0');
        return table;
    };
    // Neither expected result is negative, so a value left unwritten by a successful call would
    // show.
    double above = -1;
    double below = -1;
    ASSERT_TRUE(readInkBounds(head(1000, -250, 1100), &above, &below));
    EXPECT_DOUBLE_EQ(above, 1.1);
    // The depth below the baseline is reported as a positive number: yMin -250 over 1000 units
    // gives 0.25.
    EXPECT_DOUBLE_EQ(below, 0.25);
    const struct
    {
        const char* label;
        // yMax ends at byte 43, so a table cut to 43 bytes has only its first half. Zero units per
        // em must be refused before it is used as a divisor.
        QByteArray table;
    } refused[] = {
        {"no units per em", head(0, -250, 1100)},
        {"box upside down", head(1000, 900, -200)},
        {"no box", head(1000, 0, 0)},
        {"cut before yMax ends", head(1000, -250, 1100).left(43)},
        {"empty", QByteArray()},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.label);
        const QByteArray exact(c.table.constData(), c.table.size());
        EXPECT_FALSE(readInkBounds(exact, &above, &below));
    }
}

TEST(FontTables, FeatureTagsAreFourLatinOneLetters)
{
    EXPECT_EQ(featureTag(u"smcp"), 0x736D6370u);
    // Zero stands for "not a tag". The last string has the right length and fails only because
    // U+20AC lies outside Latin-1.
    for (const char16_t* tag : {u"smc", u"smcp2", u"", u"sm\u20ACp"}) {
        SCOPED_TRACE(QString::fromUtf16(tag).toStdString());
        EXPECT_EQ(featureTag(tag), 0u);
    }
}

// ---------------------------------------------------------------------------
// Faces of the test fonts

TEST(FaceMetrics, AFaceThatCannotLoadIsAllZero)
{
    QRawFont broken;
    broken.loadFromData(QByteArray("OTTO not really a font"), kFontPixelSize, QFont::PreferNoHinting);
    ASSERT_FALSE(broken.isValid());
    // The shaping font names a real family, so the zeros below show that the invalid raw face
    // decides the result, even though another font is at hand to measure.
    const FaceMetrics m = measureFace(broken, shapingFont({QStringLiteral("DejaVu Sans"), QString()}));
    EXPECT_FALSE(m.valid);
    EXPECT_EQ(m.spaceWidth, 0.0) << "no fallback values for a face that did not load";
    EXPECT_EQ(m.digitWidth, 0.0);
    EXPECT_EQ(m.capHeight, 0.0);
    EXPECT_EQ(m.underlineThickness, 0.0);
    EXPECT_EQ(m.unitsPerEm, 0.0);
    EXPECT_TRUE(m.features.isEmpty());
    EXPECT_FALSE(m.hasOs2);
}

TEST(FaceMetrics, MeasuresInstalledFacesInEms)
{
    FontRegistry& reg = FontRegistry::instance();
    const FaceKey dejaVu{QStringLiteral("DejaVu Sans"), QStringLiteral("Book")};
    const FaceMetrics m = reg.metrics(dejaVu);
    ASSERT_TRUE(m.valid);
    EXPECT_EQ(m.unitsPerEm, 2048);
    // Expected values are design units over the 2048 units per em; the tolerance of 0.002 allows
    // about four units.
    EXPECT_NEAR(m.ascent, 1901.0 / 2048, 0.002);
    EXPECT_NEAR(m.descent, 483.0 / 2048, 0.002);
    EXPECT_NEAR(m.spaceWidth, 651.0 / 2048, 0.001);
    EXPECT_NEAR(m.digitWidth, 1303.0 / 2048, 0.001);
    // Glyph 0 is the missing-glyph slot, so a usable hyphen needs a higher index.
    EXPECT_GT(m.hyphenGlyph, 0u);
    EXPECT_GT(m.hyphenWidth, 0.0);
    EXPECT_GE(m.leading, 0.0);
    EXPECT_GT(m.xHeight, 0.0);
    EXPECT_LT(m.xHeight, m.capHeight);
    EXPECT_GT(m.strikeoutPosition, 0.0);
    EXPECT_GT(m.underlineThickness, 0.0);
    EXPECT_TRUE(reg.embeddingInfo(dejaVu).hasOs2);
    // The glyph box reaches past the typographic ascent and descent (accents, the integral sign).
    EXPECT_GT(m.inkAbove, m.ascent);
    EXPECT_GT(m.inkBelow, m.descent);

    const FaceKey libertine{QStringLiteral("Linux Libertine O"), QStringLiteral("Regular")};
    for (const char* tag : {"smcp", "liga", "kern"}) {
        SCOPED_TRACE(tag);
        EXPECT_TRUE(reg.hasFeature(libertine, QString::fromLatin1(tag)));
    }
    // The negative half of the check: a lookup that answered yes for every tag would pass the loop
    // above.
    EXPECT_FALSE(reg.hasFeature(dejaVu, QStringLiteral("smcp")));
}

TEST(FaceMetrics, RawFontsResolveTheFaceAtTheFontPixelSize)
{
    const struct
    {
        // The requests cover a family in different letter case, Regular standing for a face named
        // Book, an exact match, and style words in another order. The raw font must report the
        // resolved names, not the requested ones.
        FaceKey request;
        const char* family;
        const char* style;
    } cases[] = {
        {{"dejavu sans", "Regular"}, "DejaVu Sans", "Book"},
        {{"Lato", "Heavy"}, "Lato", "Heavy"},
        {{"Liberation Serif", "Italic Bold"}, "Liberation Serif", "Bold Italic"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request.family.toStdString() + " " + c.request.style.toStdString());
        const QRawFont raw = rawFont(c.request);
        ASSERT_TRUE(raw.isValid());
        EXPECT_EQ(raw.pixelSize(), kFontPixelSize);
        EXPECT_EQ(raw.familyName(), QString::fromLatin1(c.family));
        EXPECT_EQ(raw.styleName(), QString::fromLatin1(c.style));
    }
}

TEST(FaceMetrics, ShapingFontsCarryTheirFlags)
{
    const FaceKey face{QStringLiteral("Linux Libertine O"), QStringLiteral("Regular")};
    const QFont plain = shapingFont(face);
    EXPECT_EQ(plain.pixelSize(), static_cast<int>(kFontPixelSize));
    EXPECT_EQ(plain.hintingPreference(), QFont::PreferNoHinting);
    EXPECT_TRUE(plain.kerning());
    EXPECT_EQ(QFontInfo(plain).family(), face.family);
    EXPECT_TRUE(plain.featureTags().isEmpty());

    // The first flag turns small caps on and the second keeps ligatures; the defaults set no
    // feature tags.
    const QFont noLigatures = shapingFont(face, {false, false});
    EXPECT_EQ(noLigatures.featureValue(QFont::Tag("liga")), 0u);
    EXPECT_EQ(noLigatures.featureValue(QFont::Tag("clig")), 0u);
    // featureValue also returns 0 for a tag that was never set, so the size is what proves liga
    // and clig were switched off explicitly.
    EXPECT_EQ(noLigatures.featureTags().size(), 2);

    const QFont smallCaps = shapingFont(face, {true, true});
    EXPECT_EQ(smallCaps.featureValue(QFont::Tag("smcp")), 1u);
    EXPECT_EQ(smallCaps.featureTags().size(), 1);
}

TEST(FaceMetrics, EveryThreadHasItsOwnFonts)
{
    const FaceKey face{QStringLiteral("Liberation Sans"), QStringLiteral("Bold")};
    // A QRawFont belongs to the thread that created it. The lambdas below therefore call rawFont
    // themselves, and only the key, the glyph index and the resulting number cross threads.
    const QRawFont here = rawFont(face);
    ASSERT_TRUE(here.isValid());
    const quint32 glyph = here.glyphIndexesForString(QStringLiteral("W")).value(0);
    const qreal advance = here.advancesForGlyphIndexes({glyph}).value(0).x();

    // A plain thread and a QThread (whose font data Qt tears down before thread_local objects).
    qreal plainAdvance = 0;
    std::thread plain([&] { plainAdvance = rawFont(face).advancesForGlyphIndexes({glyph}).value(0).x(); });
    // The lambda writes to a local by reference, so the thread must finish before the value is
    // read or the local goes away.
    plain.join();
    qreal qtAdvance = 0;
    std::unique_ptr<QThread> qt(QThread::create([&] {
        qtAdvance = rawFont(face).advancesForGlyphIndexes({glyph}).value(0).x();
    }));
    qt->start();
    // Waiting makes qtAdvance readable here and lets the unique_ptr delete a QThread that is no
    // longer running.
    qt->wait();
    // value(0) on an empty list yields zero, so three failed lookups would agree with each other;
    // this check rules that out.
    EXPECT_GT(advance, 0);
    EXPECT_EQ(plainAdvance, advance);
    EXPECT_EQ(qtAdvance, advance);
}

} // namespace
