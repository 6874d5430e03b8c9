/*
 * Runs the import of swatch files into a document end to end: a list of colours is written to a
 * temporary file, read back, turned into swatches and added, and the result is compared with the
 * document's swatches and undo labels. Single steps are also called directly: swatchesFromAse for
 * names and duplicates, defaultColorName for rounding, and addAseColors for a read that yields no
 * colour. The failing imports share one document, whose swatch count and undo labels are compared
 * at the end with those taken at the start.
 */
#include "AseTestSupport.h"

#include "io/swatches/AseImport.h"
#include "model/document/Document.h"
#include "model/geometry/SwatchFactory.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using qv::core::ColorSpace;
using qv::io::AseColor;
using qv::io::AseImportOptions;
using qv::io::AseImportResult;
using qv::model::SwatchKind;
namespace ase = qv::test::ase;

/// A swatch file of `colors` in a temporary folder.
struct AseLibraryFile
{
    explicit AseLibraryFile(const QList<AseColor>& colors)
        : path(dir.filePath(QStringLiteral("library.ase")))
    {
        EXPECT_TRUE(qv::io::writeAseFile(path, colors, nullptr));
    }
    // Must stay declared before path: members are initialised in declaration order, and path is
    // built from dir. The folder is removed with this member, so the object has to outlive the
    // last import from path.
    QTemporaryDir dir;
    QString path;
};

TEST(AseImport, AddsTheColoursAsNamedSwatchesInOneStepAndNothingTheSecondTime)
{
    qv::model::Document doc;
    // The document's own Red is green while the file's Red is pure red, so the colour found under
    // ownRed after the import shows which of the two was kept.
    qv::core::ColorValue green;
    green.space = ColorSpace::rgb;
    green.c = { 0, 1, 0, 0 };
    const qv::core::Id ownRed = doc.addSwatch(qv::model::makeProcessSwatch(QStringLiteral("Red"), green));
    ASSERT_NE(ownRed, 0);
    const QStringList stepsBefore = doc.undoLabels();
    const qsizetype swatchesBefore = doc.data()->swatches.size();

    // The default options leave the group Brand out of the name, so the spot colour arrives as
    // plain Ink.
    const AseLibraryFile file({
        ase::color(QStringLiteral("Red"), ColorSpace::rgb, { 1, 0, 0, 0 }),
        ase::color(QStringLiteral("Ink"), ColorSpace::cmyk, { 1, 0.2, 0, 0 }, qv::io::kAseSpot, QStringLiteral("Brand")),
        ase::color(QStringLiteral("Stone"), ColorSpace::gray, { 0.4, 0, 0, 0 }, qv::io::kAseGlobal),
    });
    const AseImportResult first = qv::io::importAseSwatches(doc, file.path, {});
    ASSERT_TRUE(first.ok) << first.message.toStdString();
    EXPECT_EQ(first.added, 2);
    // The result has one id per entry in file order, including the name that was already there:
    // three ids with two swatches added.
    ASSERT_EQ(first.swatches.size(), 3);
    EXPECT_EQ(first.swatches.at(0), ownRed);
    const auto data = doc.data();
    EXPECT_EQ(data->swatch(ownRed)->color, green); // a name the document has keeps its swatch
    const qv::model::Swatch* ink = data->swatch(first.swatches.at(1));
    ASSERT_TRUE(ink);
    EXPECT_EQ(ink->name, QStringLiteral("Ink"));
    EXPECT_EQ(ink->kind, SwatchKind::spot);
    EXPECT_EQ(ink->color.spot, QStringLiteral("Ink"));
    const qv::model::Swatch* stone = data->swatch(first.swatches.at(2));
    ASSERT_TRUE(stone);
    EXPECT_EQ(stone->kind, SwatchKind::process);
    EXPECT_TRUE(stone->color.spot.isEmpty());
    EXPECT_EQ(data->swatches.size(), swatchesBefore + 2);
    EXPECT_EQ(doc.undoLabels(), stepsBefore + QStringList { QStringLiteral("Load Swatches") });

    // Red, Ink and Stone are now all present, so the same ids come back, and an import that adds
    // nothing leaves no undo step.
    const AseImportResult second = qv::io::importAseSwatches(doc, file.path, {});
    EXPECT_TRUE(second.ok);
    EXPECT_EQ(second.added, 0);
    EXPECT_EQ(second.swatches, first.swatches);
    EXPECT_EQ(doc.data()->swatches.size(), swatchesBefore + 2);
    EXPECT_EQ(doc.undoLabels().size(), stepsBefore.size() + 1);
}

TEST(AseImport, NamesSwatchesByTheirEntriesAndKeepsTheFirstOfEachName)
{
    AseImportOptions grouped;
    grouped.useGroupNames = true;
    grouped.groupSeparator = QStringLiteral(" / ");
    // Eight entries give six swatches: " Red " equals "Red" once trimmed and is dropped as the
    // later one, "red" differs by case and stays, and the registration colour is left out. A group
    // of blanks adds no prefix, so the last Blue does not become " / Blue".
    const QList<AseColor> colors {
        ase::color(QString(), ColorSpace::rgb, { 1, 0.5, 0, 0 }),
        ase::color(QString(), ColorSpace::cmyk, { 0.125, 0, 0, 0 }),
        ase::color(QStringLiteral("Red"), ColorSpace::gray, { 0.1, 0, 0, 0 }),
        ase::color(QStringLiteral(" Red "), ColorSpace::gray, { 0.9, 0, 0, 0 }),
        ase::color(QStringLiteral("red"), ColorSpace::gray, { 0.5, 0, 0, 0 }),
        ase::color(QStringLiteral("Blue"), ColorSpace::cmyk, { 1, 0, 0, 0 }, qv::io::kAseSpot, QStringLiteral(" Brand ")),
        ase::color(QStringLiteral("Blue"), ColorSpace::cmyk, { 1, 0, 0, 0 }, qv::io::kAseNormal, QStringLiteral("  ")),
        ase::color(QStringLiteral("Registration"), ColorSpace::registration, { 1, 1, 1, 1 }),
    };
    const QList<qv::model::Swatch> swatches = qv::io::swatchesFromAse(colors, grouped);
    QStringList names;
    for (const qv::model::Swatch& swatch : swatches)
        names.append(swatch.name);
    // Halves round up in the made names: 0.5 * 255 = 127.5 gives 128, and 0.125 * 100 = 12.5 gives
    // 13.
    EXPECT_EQ(names,
        (QStringList { QStringLiteral("R=255 G=128 B=0"), QStringLiteral("C=13 M=0 Y=0 K=0"), QStringLiteral("Red"),
            QStringLiteral("red"), QStringLiteral("Brand / Blue"), QStringLiteral("Blue") }));
    EXPECT_EQ(swatches.at(2).color.c[0], 0.1);
    EXPECT_EQ(swatches.at(4).kind, SwatchKind::spot);
    EXPECT_EQ(swatches.at(4).color.spot, QStringLiteral("Brand / Blue"));
    EXPECT_EQ(swatches.at(5).kind, SwatchKind::process);

    // Without group names the two blues share a name, and the spot one comes first.
    const QList<qv::model::Swatch> plain = qv::io::swatchesFromAse(colors, {});
    // The five are the two unnamed colours, Red, red and the spot Blue.
    EXPECT_EQ(plain.size(), 5);
    EXPECT_EQ(plain.at(4).name, QStringLiteral("Blue"));
    EXPECT_EQ(plain.at(4).kind, SwatchKind::spot);
}

TEST(AseImport, NamesUnnamedColoursByTheirComponents)
{
    struct Case
    {
        ColorSpace space;
        std::array<double, 4> c;
        const char* name;
    };
    // Lab values are rounded as they are, without scaling: -2.5 goes away from zero to -3, and
    // -0.4 gives 0 without a minus sign. A colour without a space still gets a name, since a
    // swatch is looked up by it.
    const QList<Case> cases {
        { ColorSpace::rgb, { 1, 0.5, 0, 0 }, "R=255 G=128 B=0" },
        { ColorSpace::cmyk, { 0.125, 0, 0.005, 1 }, "C=13 M=0 Y=1 K=100" },
        { ColorSpace::lab, { 50.5, -0.4, -2.5, 0 }, "L=51 a=0 b=-3" },
        { ColorSpace::gray, { 0.333, 0, 0, 0 }, "Gray=33" },
        { ColorSpace::none, {}, "Color" },
    };
    for (const Case& c : cases) {
        qv::core::ColorValue color;
        color.space = c.space;
        color.c = c.c;
        EXPECT_EQ(qv::io::defaultColorName(color), QString::fromLatin1(c.name));
    }
}

TEST(AseImport, ReportsWhyNothingWasAdded)
{
    qv::model::Document doc;
    const QStringList steps = doc.undoLabels();
    const qsizetype swatches = doc.data()->swatches.size();

    // Reading succeeds although the one entry has a model that is not supported; the failure comes
    // from adding an empty list of colours, and the warning about the entry is still passed on.
    qv::io::AseReadResult hueOnly = qv::io::readAse(
        ase::header(1) + ase::entry(QStringLiteral("Hue"), "HSB ", { 0.1f, 0.2f, 0.3f }));
    ASSERT_TRUE(hueOnly.ok);
    const AseImportResult noColours = qv::io::addAseColors(doc, hueOnly, {});
    EXPECT_FALSE(noColours.ok);
    EXPECT_EQ(noColours.message, QStringLiteral("The swatch file contains no colors"));
    EXPECT_EQ(noColours.warnings,
        QStringList { QStringLiteral("The color \"Hue\" uses an unknown color model and was left out.") });

    const AseImportResult unreadable = qv::io::importAseSwatches(doc, QStringLiteral("/no/such/library.ase"), {});
    EXPECT_FALSE(unreadable.ok);
    EXPECT_TRUE(unreadable.message.startsWith(QStringLiteral("Cannot open /no/such/library.ase: ")));

    // Set after the two cases above, so that their failures cannot come from the read-only state.
    doc.setReadOnly(true);
    const AseLibraryFile file({ ase::color(QStringLiteral("Teal"), ColorSpace::rgb, { 0, 0.5, 0.5, 0 }) });
    const AseImportResult readOnly = qv::io::importAseSwatches(doc, file.path, {});
    EXPECT_FALSE(readOnly.ok);
    EXPECT_EQ(readOnly.message, QStringLiteral("The document is read-only."));
    EXPECT_EQ(readOnly.added, 0);

    EXPECT_EQ(doc.undoLabels(), steps);
    EXPECT_EQ(doc.data()->swatches.size(), swatches);
}

} // namespace
