/*
 * Checks how colour swatches are written to Adobe Swatch Exchange bytes and read back, first in
 * memory and then through files. Writer tests compare with literal hex or with blocks put together
 * by the ase helpers, so an error shared by writer and reader can't cancel itself out. Reader
 * tests feed hand-built blocks, many of them damaged. A read reports through ok, error and
 * warnings: damage after a good colour keeps ok and adds a warning, while damage before the first
 * colour fails the read.
 */
#include "AseTestSupport.h"

#include "io/swatches/AseFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sys/stat.h>

namespace {

using qv::core::ColorSpace;
using qv::io::AseColor;
using qv::io::AseReadResult;
using qv::io::readAse;
using qv::io::writeAse;
namespace ase = qv::test::ase;

const QString kDamagedWarning = QStringLiteral("The swatch file is damaged; only the colors before the damage were read.");

/// The block types of a written file, in order.
QList<quint16> aseBlockTypes(const QByteArray& file)
{
    QList<quint16> types;
    // Skips the header: four bytes of signature, two each for the major and minor version and four
    // for the block count. The count isn't consulted, so a wrong one has to be caught by comparing
    // the header itself.
    qsizetype at = 12;
    while (at + 6 <= file.size()) {
        const auto* p = reinterpret_cast<const uchar*>(file.constData()) + at;
        types.append(qFromBigEndian<quint16>(p));
        // The stored length leaves out the block's own six bytes of type and length. An entry of
        // 28 bytes thus moves the position on by 34.
        at += 6 + qsizetype(qFromBigEndian<quint32>(p + 2));
    }
    return types;
}

TEST(AseWriter, WritesOneEntryByteForByte)
{
    // The length 0x1c is 28: 2 for the name length, 8 for three letters and the NUL, 4 for the
    // model, 12 for three floats and 2 for the type. The name length of 4 counts the NUL, and the
    // unused fourth component isn't written.
    const QByteArray file = writeAse({ ase::color(QStringLiteral("Red"), ColorSpace::rgb, { 1, 0, 0, 0 }) });
    EXPECT_EQ(file.toHex(' '),
        "41 53 45 46 00 01 00 00 00 00 00 01 " // signature, version 1.0, one block
        "00 01 00 00 00 1c " // colour entry of 28 bytes
        "00 04 00 52 00 65 00 64 00 00 " // "Red" and its NUL
        "52 47 42 20 3f 80 00 00 00 00 00 00 00 00 00 00 " // "RGB " 1 0 0
        "00 02"); // normal
}

TEST(AseWriter, OpensAndClosesGroupsAroundRunsOfEntries)
{
    // Neighbours with the same group share one pair of group blocks. That makes eight blocks:
    // start, two entries and end for A, start, entry and end for B, and the bare entry N.
    const QList<AseColor> colors {
        ase::color(QStringLiteral("A1"), ColorSpace::rgb, { 1, 0.5, 0, 0 }, qv::io::kAseNormal, QStringLiteral("A")),
        ase::color(QStringLiteral("A2"), ColorSpace::cmyk, { 0, 1, 1, 0 }, qv::io::kAseSpot, QStringLiteral("A")),
        ase::color(QStringLiteral("B1"), ColorSpace::lab, { 50, -20, 30, 0 }, qv::io::kAseGlobal, QStringLiteral("B")),
        ase::color(QStringLiteral("N"), ColorSpace::gray, { 0.25, 0, 0, 0 }),
    };
    const QByteArray file = writeAse(colors);
    EXPECT_EQ(file.left(12).toHex(' '), "41 53 45 46 00 01 00 00 00 00 00 08");
    EXPECT_EQ(aseBlockTypes(file),
        (QList<quint16> { 0xC001, 0x0001, 0x0001, 0xC002, 0xC001, 0x0001, 0xC002, 0x0001 }));
    // On disk the types are 2 for normal, 1 for spot and 0 for global. Lab lightness is stored as
    // a fraction, so 50 becomes 0.5, while a and b keep their values.
    const QByteArray expected = ase::header(8) + ase::groupStart(QStringLiteral("A"))
        + ase::entry(QStringLiteral("A1"), "RGB ", { 1, 0.5f, 0 }, 2)
        + ase::entry(QStringLiteral("A2"), "CMYK", { 0, 1, 1, 0 }, 1) + ase::groupEnd()
        + ase::groupStart(QStringLiteral("B")) + ase::entry(QStringLiteral("B1"), "LAB ", { 0.5f, -20, 30 }, 0)
        + ase::groupEnd() + ase::entry(QStringLiteral("N"), "Gray", { 0.25f }, 2);
    EXPECT_EQ(file.toHex(' '), expected.toHex(' '));

    const AseReadResult read = readAse(file);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    ASSERT_EQ(read.colors.size(), 4);
    for (qsizetype i = 0; i < colors.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.colors.at(i).name, colors.at(i).name);
        EXPECT_EQ(read.colors.at(i).group, colors.at(i).group);
        EXPECT_EQ(read.colors.at(i).type, colors.at(i).type);
        // Exact comparison works because components such as 0.5 and 0.25 lose nothing when stored
        // as 32-bit floats.
        EXPECT_EQ(read.colors.at(i).color, colors.at(i).color);
    }
    EXPECT_TRUE(read.warnings.isEmpty());
}

TEST(AseWriter, LeavesOutColoursItCannotStoreWithoutTouchingTheGroup)
{
    // Both colours claim group C and sit between two colours of group A. If they took part in the
    // grouping, A would be closed and opened again around them.
    AseColor none = ase::color(QStringLiteral("None"), ColorSpace::none, {}, qv::io::kAseNormal, QStringLiteral("C"));
    AseColor registration = ase::color(
        QStringLiteral("Registration"), ColorSpace::registration, { 1, 1, 1, 1 }, qv::io::kAseNormal, QStringLiteral("C"));
    const QByteArray file = writeAse({
        ase::color(QStringLiteral("A1"), ColorSpace::gray, { 0.5, 0, 0, 0 }, qv::io::kAseNormal, QStringLiteral("A")),
        none,
        registration,
        ase::color(QStringLiteral("A2"), ColorSpace::gray, { 0.7, 0, 0, 0 }, qv::io::kAseNormal, QStringLiteral("A")),
    });
    EXPECT_EQ(aseBlockTypes(file), (QList<quint16> { 0xC001, 0x0001, 0x0001, 0xC002 }));
    // With nothing left to store, the file is a bare header with a count of 0, without empty
    // groups.
    EXPECT_EQ(writeAse({ none, registration }), ase::header(0));
}

TEST(AseWriter, StoresLabLightnessAsAFractionAndOtherTypesAsNormal)
{
    AseColor lab = ase::color(QStringLiteral("Lab"), ColorSpace::lab, { 50, 10, -10, 0 });
    // A type outside the three known ones; it is written as 2, normal.
    lab.type = 7;
    const QByteArray file = writeAse({ lab });
    EXPECT_EQ(file, ase::header(1) + ase::entry(QStringLiteral("Lab"), "LAB ", { 0.5f, 10, -10 }, 2));
    const AseReadResult read = readAse(file);
    ASSERT_EQ(read.colors.size(), 1);
    EXPECT_EQ(read.colors.at(0).color.c[0], 50);
}

TEST(AseWriter, CutsNamesToTheLimit)
{
    // Longer than a 16-bit length field can express, so without a cut the stored length could not
    // match the name.
    const QString longName(70000, u'x');
    const AseReadResult read = readAse(writeAse({ ase::color(longName, ColorSpace::gray, {}) }));
    ASSERT_EQ(read.colors.size(), 1);
    EXPECT_EQ(read.colors.at(0).name, longName.left(qv::io::kMaxAseNameUnits));
}

TEST(AseReader, ChecksTheHeader)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        QString error; // empty: read, without colours and warnings
    };
    const QString notAse = QStringLiteral("Not an Adobe Swatch Exchange file");
    // Eleven bytes is one short of the header. With a count of 0 the reader stops right after the
    // header, so trailing bytes are neither an error nor worth a warning.
    const QList<Case> cases {
        { "empty", {}, notAse },
        { "eleven bytes", ase::header(0).left(11), notAse },
        { "other signature", QByteArray("ASEX") + ase::header(0).mid(4), notAse },
        { "major version 2", QByteArray("ASEF") + ase::u16(2) + ase::u16(7) + ase::u32(0),
            QStringLiteral("Unsupported swatch file version 2") },
        { "no blocks", ase::header(0), {} },
        { "no blocks, bytes after", ase::header(0) + "garbage", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AseReadResult read = readAse(c.bytes);
        EXPECT_EQ(read.ok, c.error.isEmpty());
        EXPECT_EQ(read.error, c.error);
        EXPECT_TRUE(read.colors.isEmpty());
        EXPECT_TRUE(read.warnings.isEmpty());
    }
}

TEST(AseReader, KeepsTheColoursBeforeDamage)
{
    const QByteArray red = ase::entry(QStringLiteral("Red"), "RGB ", { 1, 0, 0 });
    // CMYK needs four floats and this entry holds one. The next one has its single Gray value but
    // lacks the two bytes for the type.
    const QByteArray cut = ase::block(0x0001, ase::name(QStringLiteral("Cut")) + QByteArray("CMYK") + ase::f32(1));
    const QByteArray untyped = ase::block(0x0001, ase::name(QStringLiteral("Untyped")) + QByteArray("Gray") + ase::f32(1));
    struct Case
    {
        const char* what;
        QByteArray bytes;
        int colors; // 0: the read fails as damaged
    };
    // Reading stops at the first damaged block. In the case with the cut entry a complete red
    // follows it, yet just the first red is kept.
    const QList<Case> cases {
        { "more blocks counted than present", ase::header(3) + red + red, 2 },
        { "blocks counted, none present", ase::header(2), 0 },
        { "body past the end", ase::header(2) + red + red.left(red.size() - 1), 1 },
        { "body past the end, first block", ase::header(1) + red.left(red.size() - 1), 0 },
        { "entry ends inside its components", ase::header(3) + red + cut + red, 1 },
        { "entry ends before its type", ase::header(2) + red + untyped, 1 },
        { "only a few bytes after the header", ase::header(1) + QByteArray(5, '\0'), 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AseReadResult read = readAse(c.bytes);
        EXPECT_EQ(read.colors.size(), c.colors);
        // The outcome depends on whether a colour was read before the damage: with none the read
        // fails, otherwise it succeeds with the warning.
        if (c.colors == 0) {
            EXPECT_FALSE(read.ok);
            EXPECT_EQ(read.error, QStringLiteral("The swatch file is damaged"));
        } else {
            EXPECT_TRUE(read.ok);
            EXPECT_EQ(read.warnings, QStringList { kDamagedWarning });
        }
    }
}

TEST(AseReader, SkipsUnknownModelsAndBlocksButCountsThem)
{
    // The header counts five blocks and six follow. One, Hue, the unknown block, the entry with
    // the oversized name and Two use up the count, so the sixth is not read although it is
    // complete.
    const QByteArray file = ase::header(5) + ase::entry(QStringLiteral("One"), "Gray", { 0.1f })
        + ase::entry(QStringLiteral("Hue"), "HSB ", { 0.1f, 0.2f, 0.3f })
        + ase::block(0x0002, QByteArray("whatever"))
        + ase::block(0x0001, ase::u16(40) + QByteArray("RGB ")) // a name longer than its body
        + ase::entry(QStringLiteral("Two"), "Gray", { 0.2f })
        + ase::entry(QStringLiteral("Past the count"), "Gray", { 0.3f });
    const AseReadResult read = readAse(file);
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.colors.size(), 2);
    EXPECT_EQ(read.colors.at(0).name, QStringLiteral("One"));
    EXPECT_EQ(read.colors.at(1).name, QStringLiteral("Two"));
    // A name length of 40 that doesn't fit its block gives an empty name and this warning, and
    // reading goes on. The block of type 0x0002 is passed over without a warning.
    EXPECT_EQ(read.warnings,
        (QStringList { QStringLiteral("The color \"Hue\" uses an unknown color model and was left out."),
            QStringLiteral("The color \"\" uses an unknown color model and was left out.") }));
}

TEST(AseReader, ReadsNamesGroupsAndSpotNamesAsStored)
{
    // The spaces around and inside the names are deliberate: they must come back untrimmed and
    // uncollapsed.
    const QByteArray file = ase::header(6) + ase::groupStart(QStringLiteral(" Brand "))
        + ase::block(0x0001,
            ase::name(QStringLiteral(" Deep  Red"), 1) + QByteArray("RGB ") + ase::f32(0.5f) + ase::f32(0)
                + ase::f32(0) + ase::u16(1))
        + ase::groupEnd() + ase::entry(QStringLiteral("Loose"), "Gray", { 0.5f }, 0)
        + ase::block(0xC001, ase::u16(9)) // a group name that does not fit: an empty group
        + ase::entry(QStringLiteral("Odd"), "Gray", { 0.5f }, 9);
    const AseReadResult read = readAse(file);
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.colors.size(), 3);
    const AseColor& spot = read.colors.at(0);
    EXPECT_EQ(spot.name, QStringLiteral(" Deep  Red"));
    EXPECT_EQ(spot.group, QStringLiteral(" Brand "));
    EXPECT_EQ(spot.type, qv::io::kAseSpot);
    // A spot entry passes its swatch name on as the name of the spot colour, at full tint. The
    // global entry below leaves that name empty.
    EXPECT_EQ(spot.color.spot, spot.name);
    EXPECT_EQ(spot.color.tint, 1);
    EXPECT_EQ(read.colors.at(1).group, QString());
    EXPECT_EQ(read.colors.at(1).type, qv::io::kAseGlobal);
    EXPECT_TRUE(read.colors.at(1).color.spot.isEmpty());
    // The group opened just before has a name length of 9 but no characters, so its name reads as
    // empty and the colour counts as ungrouped. Its type 9 is unknown and becomes normal.
    EXPECT_EQ(read.colors.at(2).group, QString());
    EXPECT_EQ(read.colors.at(2).type, qv::io::kAseNormal);
}

TEST(AseReader, MakesComponentsFiniteAndClampsThemToTheDocumentRanges)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const QByteArray file = ase::header(3) + ase::entry(QStringLiteral("Lab"), "LAB ", { 1.5f, -300, 500 })
        + ase::entry(QStringLiteral("Rgb"), "RGB ", { nan, 2, -1 })
        + ase::entry(QStringLiteral("Cmyk"), "CMYK", { inf, -inf, 0.25f, 1 });
    const AseReadResult read = readAse(file);
    ASSERT_EQ(read.colors.size(), 3);
    // Lightness is scaled before it is clamped: 1.5 * 100 = 150, cut to 100. The other two are
    // held between -128 and 127.
    EXPECT_EQ(read.colors.at(0).color.c, (std::array<double, 4> { 100, -128, 127, 0 }));
    EXPECT_EQ(read.colors.at(1).color.c, (std::array<double, 4> { 0, 1, 0, 0 }));
    // Infinity becomes 0, not the upper bound 1, so non-finite values have to be replaced before
    // the clamping.
    EXPECT_EQ(read.colors.at(2).color.c, (std::array<double, 4> { 0, 0, 0.25, 1 }));
}

TEST(AseReader, KeepsAtMostTheLimitOfEntries)
{
    // One colour more than the limit, with just the last one named differently. Finding c at the
    // end of the result shows that the surplus colour was the one dropped, and that happens
    // without a warning.
    QList<AseColor> colors(qv::io::kMaxAseColors + 1, ase::color(QStringLiteral("c"), ColorSpace::gray, {}));
    colors.last().name = QStringLiteral("last");
    const AseReadResult read = readAse(writeAse(colors));
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.colors.size(), qv::io::kMaxAseColors);
    EXPECT_EQ(read.colors.last().name, QStringLiteral("c"));
    EXPECT_TRUE(read.warnings.isEmpty());
}

TEST(AseFiles, AreWrittenAtomicallyAndReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("library.ase"));
    const QList<AseColor> colors { ase::color(QStringLiteral("Blue"), ColorSpace::cmyk, { 1, 0.5, 0, 0 }) };
    QString error;
    ASSERT_TRUE(qv::io::writeAseFile(path, colors, &error)) << error.toStdString();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file must hold exactly what writeAse returns, so the checks on bytes above apply to
    // files too.
    EXPECT_EQ(written.readAll(), writeAse(colors));
    const AseReadResult read = readAse(path);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.colors.at(0).color, colors.at(0).color);

    // The parent folders don't exist. The write has to fail with a message that names the path,
    // and must not leave a file there.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/library.ase"));
    EXPECT_FALSE(qv::io::writeAseFile(missing, colors, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot write %1: ").arg(missing))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(AseFiles, OnlyRegularFilesWithinTheLimitAreRead)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.ase"));
    // Opening a pipe for reading normally waits for a writer, and none comes here. A reader that
    // simply opened the path would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString large = dir.filePath(QStringLiteral("large.ase"));
    {
        QFile file(large); // sparse: takes no room on the disk
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The header is valid, so the size, one byte over the limit, is the sole ground for
        // refusal. The block closes the file before it is read.
        file.write(ase::header(0));
        ASSERT_TRUE(file.resize(qv::io::kMaxAseFileBytes + 1));
    }
    const QString missing = dir.filePath(QStringLiteral("missing.ase"));
    // A directory, a pipe and a missing file are refused with the same opening words; the
    // oversized file gets a message of its own.
    for (const QString& path : { dir.path(), fifo, missing }) {
        SCOPED_TRACE(path.toStdString());
        const AseReadResult read = readAse(path);
        EXPECT_FALSE(read.ok);
        EXPECT_TRUE(read.error.startsWith(QStringLiteral("Cannot open %1: ").arg(path))) << read.error.toStdString();
    }
    EXPECT_EQ(readAse(large).error, QStringLiteral("The swatch file is too large"));
}

} // namespace
