/*
 * Runs small page content streams through the finisher and compares the resulting text. Colours
 * and placeholders enter a stream as marker colours, CMYK numbers that carry an index into the
 * export state. The finisher looks the index up and writes the real colour operator, image or form
 * in its place, and records which resources the page then needs. So a test first adds entries to
 * the fixture's state, then builds a stream from the returned indexes, and last checks the output,
 * the recorded use or the error.
 */
#include "io/pdf/finish/Finisher_p.h"
#include "io/pdf/paint/Markers.h"
#include "io/pdf/state/ExportState.h"

#include "../color/ColorTestSupport.h"

#include <gtest/gtest.h>

using namespace qv::io;
using namespace qv::io::pdf;
using qv::core::ColorSpace;
using qv::core::ColorValue;

namespace {

/// The four numbers and operator Qt's writer would write for a marker colour.
QByteArray marker(int type, int index, const char* op)
{
    // The index is packed into the colour components, so the numbers must be written by
    // formatNumber() with enough digits for the finisher to get the same index back.
    const QColor c = markerColor(type, index, 1);
    return formatNumber(c.cyanF()) + ' ' + formatNumber(c.magentaF()) + ' ' + formatNumber(c.yellowF()) + ' '
        + formatNumber(c.blackF()) + ' ' + op;
}

/// One content stream rewritten under a standard, over a state the test fills first.
struct RewriteFixture
{
    // `input` keeps a pointer to this object's `state`, so a copied fixture would still refer to
    // the state of the one it was copied from.
    explicit RewriteFixture(PdfStandard standard = PdfStandard::None)
        : state(options(standard), engine(), engine())
    {
        input.standard = standard;
        input.exportState = &state;
    }

    // Static because it is called while `state` is being constructed, before the other members
    // exist.
    static PdfExportOptions options(PdfStandard standard)
    {
        PdfExportOptions o;
        o.standard = standard;
        return o;
    }
    static qv::color::ColorEngine engine() { return qv::test::engineWithCmyk(qv::test::testCmykProfile()); }

    // Adds the colour to the state and returns the index to put into a marker. A non-empty `spot`
    // makes it a spot colour, with the four numbers as its alternate.
    int color(double c, double m, double y, double k, bool overprint = false, const QString& spot = {},
        double tint = 1)
    {
        ColorValue v;
        v.space = ColorSpace::cmyk;
        v.c = { c, m, y, k };
        v.spot = spot;
        v.tint = tint;
        return state.colorIndexOf(v, overprint);
    }

    /// The rewritten stream; empty with `error` set on failure.
    QByteArray rewrite(const QByteArray& content)
    {
        // The finisher and `use` are new for each call, while `state` lives on, so indexes stay
        // valid over several rewrites. `error` is not cleared on success and has a meaning only
        // after a failure.
        Finisher finisher(input);
        QByteArray out;
        use = {};
        if (!finisher.rewriteContent(content, nullptr, &out, use)) {
            error = finisher.errorText();
            return {};
        }
        return out;
    }

    ExportState state;
    FinishInput input;
    ResourceUse use;
    QString error;
};

// The square is 50 wide and 50 high with its lower left corner at (10, 60), which is where the
// matrix "50 0 0 50 10 60 cm" in the results comes from.
const QByteArray kSquare
    = " 10 110 m 60 110 l 60 60 l 10 60 l h f\n"; // top-left, top-right, bottom-right, bottom-left

} // namespace

TEST(ContentRewriteTest, UnrecognisedContentIsCopiedByteForByte)
{
    RewriteFixture f;
    const QByteArray streams[] = {
        "",
        "q 1 0 0 1 0 0 cm BT /F1 12 Tf (x) Tj ET 0.5 g 0 0 m 10 10 l S Q\n",
        "% a comment\n0.1 0.2 0.3 0.4 k 0 0 100 100 re f 1 0 0 rg 0 0 m 5 5 l S",
    };
    for (const QByteArray& stream : streams) {
        EXPECT_EQ(f.rewrite(stream), stream);
        // Content without markers must not ask for any resource either.
        EXPECT_TRUE(f.use.overprintKeys.empty() && f.use.images.empty() && f.use.spots.empty());
    }
}

TEST(ContentRewriteTest, MarkerColoursBecomeTheirOperatorsWithTheOverprintTheyNeed)
{
    RewriteFixture f;
    const int process = f.color(0.1, 0.2, 0.3, 0.4);
    // The first spot in the state gets index 0, hence the resource name QvS0. The stream carries
    // just the tint 0.5, not the alternate's numbers.
    const int deepRed = f.color(0, 1, 1, 0.2, false, QStringLiteral("Deep Red"), 0.5);
    const int black = f.color(0, 0, 0, 1, true);

    EXPECT_EQ(f.rewrite(marker(colorMarker, process, "scn") + " 0 0 m 5 5 l h f"),
        "0.1 0.2 0.3 0.4 k 0 0 m 5 5 l h f");
    EXPECT_EQ(
        f.rewrite(marker(colorMarker, deepRed, "scn") + " 0 0 m 5 5 l f"), "/QvS0 cs 0.5 scn 0 0 m 5 5 l f");
    EXPECT_EQ(f.use.spots, std::set<int> { 0 });

    // Two fills in overprinting black: one state before the first path, none inside it.
    EXPECT_EQ(f.rewrite(marker(colorMarker, black, "scn") + " 0 0 m 5 5 l f 1 1 m 2 2 l f"),
        "0 0 0 1 k /QvG1 gs\n0 0 m 5 5 l f 1 1 m 2 2 l f");
    EXPECT_EQ(f.use.overprintKeys, std::set<int> { 1 });
    // After Q the stream's state is that of before q, so the next fill sets it again.
    const QByteArray nested
        = f.rewrite(marker(colorMarker, black, "scn") + " q 0 0 m 5 5 l f Q 1 1 m 2 2 l f");
    // One comes from the fill inside q and Q, the other from the fill after Q.
    EXPECT_EQ(nested.count("/QvG1 gs"), 2) << nested.constData();
    // A stroke colour: the stroke form, and the stroke overprints.
    EXPECT_EQ(
        f.rewrite(marker(colorMarker, black, "SCN") + " 0 0 m 5 5 l S"), "0 0 0 1 K /QvG2 gs\n0 0 m 5 5 l S");
    // Text showing takes the fill's overprint, inserted right before the operator.
    EXPECT_EQ(
        f.rewrite(marker(colorMarker, black, "scn") + " BT (a) Tj ET"), "0 0 0 1 k BT /QvG1 gs\n(a) Tj ET");
}

TEST(ContentRewriteTest, PlaceholdersBecomeImagesAndGroups)
{
    RewriteFixture f;
    // The placement's index goes into the marker, but the output names the image by its id, 7.
    const int placement = f.state.addPlacement(7, 0);
    const QByteArray image = f.rewrite(marker(imageMarker, placement, "scn") + kSquare);
    EXPECT_EQ(image, " q 50 0 0 50 10 60 cm /QvIm7 Do Q\n");
    EXPECT_EQ(f.use.images, std::set<int> { 7 });

    // The group is 50 × 25 and the placeholder 50 × 50. The first matrix maps the unit square to
    // the placeholder and the second shrinks the form to the unit square by 1/50 = 0.02 and 1/25 =
    // 0.04, so it ends up stretched to twice its height.
    const int group = f.state.addGroup({ "%PDF", QSizeF(50, 25), 0.5, 1, {}, false });
    EXPECT_EQ(f.rewrite(marker(groupMarker, group, "scn") + kSquare),
        " q /QvT16001 gs 50 0 0 50 10 60 cm 0.02 0 0 0.04 0 0 cm /QvFm0 Do Q\n");
    EXPECT_EQ(f.use.transparencyKeys, std::set<int> { 16001 });

    // A placeholder must be exactly the four-cornered path that was filled: a rectangle operator,
    // a missing corner, a curve or a stroke colour is an error, as is an index the state does not
    // have.
    const std::pair<QByteArray, const char*> failures[] = {
        { marker(imageMarker, placement, "scn") + " 10 10 50 50 re f", "an image placeholder" },
        { marker(imageMarker, placement, "scn") + " 10 10 m 60 10 l 60 60 l h f", "an image placeholder" },
        { marker(imageMarker, placement, "scn") + " 10 10 m 60 10 l 60 60 c 10 60 l h f",
            "an image placeholder" },
        { marker(imageMarker, placement, "SCN") + kSquare, "an image placeholder" },
        { marker(groupMarker, group, "SCN") + kSquare, "a group placeholder" },
        { marker(imageMarker, 99, "scn") + kSquare, "an image placeholder" },
        { marker(colorMarker, 9999, "scn") + kSquare, "an unknown color" },
    };
    for (const auto& [stream, what] : failures) {
        EXPECT_TRUE(f.rewrite(stream).isEmpty()) << stream.constData();
        EXPECT_TRUE(f.error.startsWith(QStringLiteral("Internal error: %1").arg(QLatin1String(what))))
            << qPrintable(f.error);
    }
}

TEST(ContentRewriteTest, RgbOperatorsFailOnlyUnderAStandard)
{
    // Covers the fill operator rg and also SC with three operands, which sets an RGB stroke
    // colour.
    const QByteArray stream = "1 0 0 rg 0 0 m 5 5 l f 0 1 0 SC";
    RewriteFixture plain;
    EXPECT_EQ(plain.rewrite(stream), stream);
    RewriteFixture x4(PdfStandard::PdfX4);
    EXPECT_TRUE(x4.rewrite(stream).isEmpty());
    EXPECT_EQ(x4.error, QStringLiteral("Internal error: an RGB color reached a PDF/X page."));
    // The inline image is refused with an error of its own, not an internal one.
    EXPECT_TRUE(x4.rewrite("0 0 m BI /W 1 ID x EI").isEmpty());
    EXPECT_EQ(x4.error, QStringLiteral("A content stream contains an inline image."));
}
