#include "UrwBaseFonts.h"

#include "text/fonts/FaceMetrics.h"
#include "text/fonts/FontRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QRawFont>
#include <QScopeGuard>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace qv::text;
using ::testing::IsSupersetOf;

namespace {

// The test program's fontconfig lists only the build root's font packages.

TEST(SystemFonts, ListsTheTestFontsOnly)
{
    const QStringList families = FontRegistry::instance().families();
    // The superset check catches a missing font package; the loop below works the other way and
    // catches a family that no expected package explains.
    EXPECT_THAT(families, IsSupersetOf({"DejaVu Sans", "Lato", "Liberation Sans", "Linux Libertine O", "Nimbus Sans"}));
    // Qt adds fontconfig's generic families, which stand for whatever is configured.
    const QStringList generic{"Monospace", "Sans Serif", "Serif"};
    QStringList urw;
    for (const qv::test::UrwFace& face : qv::test::kUrwBaseFaces)
        urw.append(QString::fromLatin1(face.family));
    for (const QString& family : families) {
        SCOPED_TRACE(family.toStdString());
        EXPECT_TRUE(family.startsWith(u"DejaVu") || family.startsWith(u"Lato")
            || family.startsWith(u"Liberation") || family.startsWith(u"Linux") || generic.contains(family)
            || urw.contains(family));
    }
}

TEST(SystemFonts, EveryUrwBaseFaceIsFoundAndDrawnAsItself)
{
    // The system lists each of these families once per foundry (OpenType faces under "UKWN" and
    // "URW ", Type 1 copies under "urw"), not every foundry with every style.
    const FontRegistry& fonts = FontRegistry::instance();
    for (const qv::test::UrwFace& urw : qv::test::kUrwBaseFaces) {
        const QString family = QString::fromLatin1(urw.family);
        const QString style = QString::fromLatin1(urw.style);
        SCOPED_TRACE(QString(family + u' ' + style).toStdString());
        // Exactly one entry: the foundry variants must be merged under the plain name, neither
        // repeated nor lost.
        EXPECT_EQ(fonts.families().count(family), 1);
        EXPECT_TRUE(fonts.stylesOf(family).contains(style));
        EXPECT_TRUE(fonts.hasStyle(family, style));
        const ResolvedFace face = fonts.resolveFace(family, style);
        EXPECT_FALSE(face.substituted);
        // The resolved name may keep its foundry, as in "Nimbus Sans Narrow [UKWN]", so it is
        // stripped before comparing.
        EXPECT_EQ(familyWithoutFoundry(face.family), family);
        EXPECT_EQ(face.style, style);
        // Drawn from its OpenType file, which the packager collects too.
        const QString file = qv::test::urwFontFile(urw);
        // Both the resolved name and the plain name must lead to the same file, since callers may
        // hold either.
        EXPECT_EQ(fonts.fontFile(face.family, face.style), file);
        EXPECT_EQ(fonts.fontFile(family, style), file);
        // The head table holds a checksum over the whole font and its modification time, so equal
        // bytes tell the OpenType file from a Type 1 copy of the same face, which names alone
        // could not.
        const QByteArray head = QRawFont(file, kFontPixelSize).fontTable("head");
        // Stops here on an unreadable file: two empty tables would compare equal and the next
        // check would prove nothing.
        ASSERT_FALSE(head.isEmpty());
        EXPECT_EQ(rawFont(face.face()).fontTable("head"), head);
    }
}

TEST(SystemFonts, ResolvesAgainstTheInstalledFaces)
{
    const struct
    {
        const char* family;
        const char* style;
        // The two flags at the end tell how far the result is from the request. "Regular" answered
        // by "Book" sets neither, "Ultra Black" answered by "Black" sets the first, and a missing
        // family such as Arial sets both.
        ResolvedFace expected;
    } cases[] = {
        {"DejaVu Sans", "Regular", {"DejaVu Sans", "Book", false, false}},
        {"lato", "Heavy", {"Lato", "Heavy", false, false}},
        {"Lato", "Ultra Black", {"Lato", "Black", true, false}},
        {"Liberation Serif", "Oblique", {"Liberation Serif", "Italic", true, false}},
        // Oblique faces meet italic requests before upright ones do.
        {"DejaVu Sans Mono", "Italic", {"DejaVu Sans Mono", "Oblique", true, false}},
        {"Nimbus Sans Narrow", "Bold Italic", {"Nimbus Sans Narrow [UKWN]", "Bold Oblique", true, false}},
        // No Arial here: its metric twin stands in.
        {"Arial", "Bold", {"Liberation Sans", "Bold", true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + c.style);
        const FontRegistry& reg = FontRegistry::instance();
        EXPECT_EQ(reg.resolveFace(QString::fromLatin1(c.family), QString::fromLatin1(c.style)), c.expected);
    }
    EXPECT_EQ(FontRegistry::instance().fallbackFamily(), QStringLiteral("Liberation Sans"));
}

TEST(SystemFonts, FindsFontFilesThroughFontconfig)
{
    const struct
    {
        const char* family;
        const char* style;
        // Null means that no file is expected: it becomes a null QString, which equals the empty
        // file name of an empty path.
        const char* fileName;
    } cases[] = {
        {"Liberation Sans", "Bold", "LiberationSans-Bold.ttf"},
        {"DejaVu Sans", "Regular", "DejaVuSans.ttf"},
        {"Lato", "Hairline", "Lato-Hairline.ttf"},
        {"Linux Libertine O", "Bold Italic", "LinLibertine_RBI.otf"},
        {"Lato", "Ultra", nullptr},
        {"Arial", "Bold", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + c.style);
        const QString path
            = FontRegistry::instance().fontFile(QString::fromLatin1(c.family), QString::fromLatin1(c.style));
        EXPECT_EQ(QFileInfo(path).fileName(), QString::fromLatin1(c.fileName));
        EXPECT_TRUE(path.isEmpty() || QFileInfo(path).isAbsolute());
    }
}

TEST(SystemFonts, TheSystemsMatchForAMissingFamilyIsInstalled)
{
    const FontRegistry& fonts = FontRegistry::instance();
    EXPECT_EQ(fonts.systemMatch(QStringLiteral("liberation serif")), QStringLiteral("Liberation Serif"));
    // Which family the system picks for these depends on its fontconfig rules, so only membership
    // in the installed list is checked.
    for (const char* family : { "Arial", "Helvetica", "No Such Family" }) {
        const QString matched = fonts.systemMatch(QString::fromLatin1(family));
        EXPECT_TRUE(fonts.families().contains(matched)) << family << " " << matched.toStdString();
    }
}

/// The bytes of a TrueType file with the maker its OS/2 table names replaced by `vendor` (four
/// letters): the system then sees a second foundry of the same family.
QByteArray withVendor(QByteArray font, const char* vendor)
{
    // Offsets in the sfnt layout: the table count at byte 4, then 16-byte records from byte 12,
    // each with its table's offset 8 bytes in. Record 3 starts at 12 + 3 * 16 = 60 and its offset
    // is read at 68. The vendor lies 58 bytes into OS/2.
    constexpr int kTableCountAt = 4;
    constexpr int kTableRecordsAt = 12;
    constexpr int kTableRecordSize = 16;
    constexpr int kTableOffsetAt = 8;
    constexpr int kVendorAt = 58;
    // Each byte goes through quint8 first, because a signed char of 0x80 or more would spread its
    // sign over the higher bits.
    const auto bigEndian32 = [&font](qsizetype at) {
        return (quint32(quint8(font.at(at))) << 24) | (quint32(quint8(font.at(at + 1))) << 16)
            | (quint32(quint8(font.at(at + 2))) << 8) | quint32(quint8(font.at(at + 3)));
    };
    const int tables = (quint8(font.at(kTableCountAt)) << 8) | quint8(font.at(kTableCountAt + 1));
    for (int t = 0; t < tables; ++t) {
        const qsizetype record = kTableRecordsAt + qsizetype(t) * kTableRecordSize;
        if (font.mid(record, 4) == "OS/2") {
            // Four bytes replace four, so the offsets of the other tables stay valid.
            font.replace(qsizetype(bigEndian32(record + kTableOffsetAt)) + kVendorAt, 4, QByteArray(vendor, 4));
            return font;
        }
    }
    // No OS/2 table: the caller tells this from success by the empty result.
    return {};
}

TEST(SystemFonts, AFamilyOfTwoFoundriesIsFoundByItsOwnName)
{
    QFile file(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray other = withVendor(file.readAll(), "QvTs");
    ASSERT_FALSE(other.isEmpty());
    const int added = QFontDatabase::addApplicationFontFromData(other);
    ASSERT_GE(added, 0);
    // Set only once the id is known to be valid, it also runs on a skip or a failed assertion, so
    // later tests do not see the extra foundry.
    const auto removeAgain = qScopeGuard([added] { QFontDatabase::removeApplicationFont(added); });
    const QStringList listed = QFontDatabase::families();
    if (listed.contains(QStringLiteral("DejaVu Sans Mono")))
        GTEST_SKIP() << "this system lists the family without its foundries";

    // Made after the font was added, so it reads a database that has both foundries. It is
    // destroyed before the guard above removes the font.
    FontRegistry registry(systemFontSource());
    const QStringList families = registry.families();
    EXPECT_EQ(families.count(QStringLiteral("DejaVu Sans Mono")), 1);
    for (const QString& family : families)
        EXPECT_FALSE(family.startsWith(u"DejaVu Sans Mono [")) << family.toStdString();
    EXPECT_TRUE(registry.hasFamily(QStringLiteral("DejaVu Sans Mono")));
    const ResolvedFace face = registry.resolveFace(QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Book"));
    EXPECT_FALSE(face.familyMissing);
    EXPECT_FALSE(face.substituted);
    EXPECT_TRUE(face.family.startsWith(u"DejaVu Sans Mono [")) << face.family.toStdString();
    EXPECT_GT(registry.metrics(face.face()).ascent, 0.5);
    // The face it draws with lies in one of the family's files.
    EXPECT_FALSE(registry.fontFile(face.family, face.style).isEmpty());
}

TEST(SystemFonts, ThreadsResolveAndMeasureAtOnce)
{
    FontRegistry registry(systemFontSource());
    const QList<std::pair<QString, QString>> requests{{"DejaVu Sans", "Bold"}, {"Lato", "Light Italic"},
        {"Liberation Mono", "Regular"}, {"Linux Libertine O", "Semibold"}, {"Missing", "Italic"}};
    struct Answer
    {
        ResolvedFace face;
        double ascent = 0;
        double spaceWidth = 0;
        bool smallCaps = false;
    };
    constexpr int kThreads = 4;
    // Sized before any thread starts: each thread appends only to its own list, so the answers
    // need no lock.
    std::vector<QList<Answer>> answers(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop goes on changing it; the rest is
        // by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            for (qsizetype i = 0; i < requests.size(); ++i) {
                // Each thread starts one request further on, so different faces are asked for at
                // the same time. Thread 3 begins with request 3 and wraps to request 2 at its last
                // step, (4 + 3) % 5.
                const auto& [family, style] = requests.at((i + t) % requests.size());
                const ResolvedFace face = registry.resolveFace(family, style);
                const FaceMetrics m = registry.metrics(face.face());
                answers[t].append({face, m.ascent, m.spaceWidth, registry.hasFeature(face.face(), "smcp")});
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        ASSERT_EQ(answers[t].size(), requests.size());
        for (qsizetype i = 0; i < requests.size(); ++i) {
            const Answer& mine = answers[t].at(i);
            // Undoes the rotation: thread 0 kept its answers in request order, so entry i of
            // thread t belongs beside its entry (i + t) % 5.
            const Answer& first = answers[0].at((i + t) % requests.size());
            EXPECT_EQ(mine.face, first.face);
            EXPECT_GT(mine.ascent, 0.5);
            // Compared exactly, without tolerance: the same face must give the same numbers
            // whichever thread asks.
            EXPECT_EQ(mine.ascent, first.ascent);
            EXPECT_EQ(mine.spaceWidth, first.spaceWidth);
            EXPECT_EQ(mine.smallCaps, first.smallCaps);
        }
    }
    // Request 3 is the Libertine one, and thread 0 did not rotate. Without this check, threads
    // that all wrongly answered false would still agree.
    EXPECT_TRUE(answers[0].at(3).smallCaps) << "Libertine has OpenType small capitals";
}

} // namespace
