/*
 * Checks transparency at two levels: shadow masks and non-separable blends as plain pixel
 * arithmetic, then whole pages painted with opacity, blend modes and drop shadows. The pixel tests
 * compare tiny images with values worked by hand or with Ghostscript's rendering of a PDF built on
 * the spot. The page tests start from a fresh EffectsDocument and either sample the painted image
 * or inspect what a RecordingResolver was offered. In the sampled images one point comes out as
 * one pixel, so model coordinates can be compared with pixel positions directly.
 */
#include "RenderTestSupport.h"

#include "render/effects/Compositing.h"

#include <QPicture>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace qv;
using core::Id;
using model::BlendMode;
using render::PaintOptions;
using render::PaintResult;

/// A mask of `size` × `size` with one full pixel in the middle.
QImage dotMask(int size)
{
    QImage mask(size, size, QImage::Format_Alpha8);
    mask.fill(0);
    mask.scanLine(size / 2)[size / 2] = 255;
    return mask;
}

/// The bounds of the mask's pixels above 0.
QRect maskBounds(const QImage& mask)
{
    // A null rectangle united with another gives the other one, so the first hit sets the bounds.
    // A mask without hits returns the null QRect, which the test of the huge blur compares
    // against.
    QRect bounds;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (mask.constScanLine(y)[x] > 0)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

TEST(ShadowMaskTest, FullSpreadDilatesByTheBlurWithoutBlurring)
{
    QImage mask = dotMask(41);
    render::shadowMask(mask, 6, 1, 1);
    // The dot at 20 grows by 6 both ways: it starts at 20 - 6 = 14 and is 2 × 6 + 1 = 13 wide. The
    // loop below wants 255 in the corners too, so the dilation is square, not round.
    EXPECT_EQ(maskBounds(mask), QRect(14, 14, 13, 13));
    for (int y = 14; y < 27; ++y)
        for (int x = 14; x < 27; ++x)
            ASSERT_EQ(mask.constScanLine(y)[x], 255) << x << "," << y;
}

TEST(ShadowMaskTest, BlurReachesItsRadiusAndOpacityScales)
{
    // Blur 10 with spread 20 %: a 2-pixel dilation, then box passes of 3, 3 and 2.
    QImage mask = dotMask(41);
    mask.scanLine(20)[21] = 255;
    render::shadowMask(mask, 10, 0.2, 1);
    // The dilation turns x 20..21 into 18..23 and y 20 into 18..22. The passes then add 3 + 3 + 2
    // = 8 on each side: x 10..31 is 22 wide, y 10..30 is 21 high.
    EXPECT_EQ(maskBounds(mask), QRect(10, 10, 22, 21));
    for (int d = 0; d < 9; ++d)
        EXPECT_GE(mask.constScanLine(20)[20 - d], mask.constScanLine(20)[20 - d - 1]) << "falls off outwards";
    // The shape is symmetric about the line between x 20 and 21, so a box pass that sat off centre
    // could make these two differ.
    EXPECT_EQ(mask.constScanLine(20)[20], mask.constScanLine(20)[21]);

    QImage faded = dotMask(5);
    render::shadowMask(faded, 0, 0, 0.5);
    // Without blur or spread the pixel is just scaled: 255 × 0.5 = 127.5, rounded up to 128.
    EXPECT_EQ(faded.constScanLine(2)[2], 128);
    QImage huge = dotMask(5);
    render::shadowMask(huge, 1e300, 0.5, 1);
    EXPECT_EQ(maskBounds(huge), QRect()) << "a blur far beyond the mask spreads the pixel to nothing";
}

TEST(ShadowMaskTest, ColouringPremultipliesTheColourByTheMask)
{
    QImage mask(3, 1, QImage::Format_Alpha8);
    mask.scanLine(0)[0] = 0;
    mask.scanLine(0)[1] = 128;
    mask.scanLine(0)[2] = 255;
    const QImage coloured = render::colorizeMask(mask, QColor(255, 100, 0, 200));
    const QRgb* row = reinterpret_cast<const QRgb*>(coloured.constScanLine(0));
    EXPECT_EQ(row[0], qRgba(0, 0, 0, 0));
    // Mask 128 gives alpha 200 × 128 / 255 ≈ 100, and the colour is scaled by that alpha: red 255
    // × 100 / 255 = 100, green 100 × 100 / 255 ≈ 39. Under mask 255 the alpha stays 200, so green
    // is 100 × 200 / 255 ≈ 78.
    EXPECT_EQ(row[1], qRgba(100, 39, 0, 100));
    EXPECT_EQ(row[2], qRgba(200, 78, 0, 200));
}

/// A one-pixel premultiplied image.
QImage pixelOf(QRgb premultiplied)
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    // For this format setPixel stores the value as given, without premultiplying, so the caller
    // must pass colour channels no larger than alpha. Opaque colours are the same in both forms.
    image.setPixel(0, 0, premultiplied);
    return image;
}

TEST(BlendModeTest, NonSeparableModesFollowThePdfFormulas)
{
    struct Case
    {
        BlendMode mode;
        QRgb backdrop;
        QRgb source;
        QRgb expected;
    };
    // Worked by hand from Lum, SetLum, ClipColor and SetSat.
    const Case cases[] = {
        { BlendMode::luminosity, qRgb(255, 0, 0), qRgb(255, 255, 255), qRgb(255, 255, 255) },
        { BlendMode::color, qRgb(128, 128, 128), qRgb(255, 0, 0), qRgb(255, 73, 73) },
        { BlendMode::hue, qRgb(128, 128, 128), qRgb(0, 0, 255), qRgb(128, 128, 128) },
        { BlendMode::saturation, qRgb(255, 0, 0), qRgb(128, 128, 128), qRgb(77, 77, 77) },
        { BlendMode::luminosity, qRgb(0, 0, 255), qRgb(0, 0, 0), qRgb(0, 0, 0) },
    };
    // The second case, color: red is moved to the gray's luminance of 0.5, which gives about (1.2,
    // 0.2, 0.2); clipping pulls that towards the luminance until red is 1 and the others are about
    // 0.29, or 73. The fourth, saturation: a gray source has none, so red falls to its own
    // luminance, 0.3 × 255 ≈ 77.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        QImage layer = pixelOf(c.source);
        render::blendNonSeparable(layer, pixelOf(c.backdrop), c.mode);
        EXPECT_TRUE(test::near(layer.pixel(0, 0), c.expected, 1)) << std::hex << layer.pixel(0, 0);
    }
}

TEST(BlendModeTest, TheBackdropsAlphaWeighsTheBlendAndTheLayerKeepsItsOwn)
{
    const QRgb source = qRgba(0, 0, 128, 128); // half-transparent blue
    QImage layer = pixelOf(source);
    // With backdrop alpha 0 the blend has no weight and the source must come through bit for bit,
    // hence the exact comparison.
    render::blendNonSeparable(layer, pixelOf(qRgba(0, 0, 0, 0)), BlendMode::hue);
    EXPECT_EQ(layer.pixel(0, 0), source) << "nothing below: unchanged";

    layer = pixelOf(source);
    render::blendNonSeparable(layer, pixelOf(qRgb(128, 128, 128)), BlendMode::hue);
    EXPECT_EQ(qAlpha(layer.pixel(0, 0)), 128);
    // Hue takes its saturation from the backdrop, which is 0 for gray, so the blend is gray 128.
    // Stored at alpha 128 that is 128 × 128 / 255 ≈ 64 per channel.
    EXPECT_TRUE(test::near(layer.pixel(0, 0), qRgba(64, 64, 64, 128), 1)) << std::hex << layer.pixel(0, 0);
}

/// Ghostscript's rendering of source-over-backdrop pairs in the four modes: one row per mode.
QImage ghostscriptBlends(const QList<std::pair<QColor, QColor>>& pairs, const QList<BlendMode>& modes)
{
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    QTemporaryDir dir;
    if (gs.isEmpty() || !dir.isValid())
        return {};
    const auto rgb = [](const QColor& c) {
        return QByteArray::number(c.redF(), 'f', 6) + ' ' + QByteArray::number(c.greenF(), 'f', 6) + ' '
            + QByteArray::number(c.blueF(), 'f', 6) + " rg ";
    };
    // Indexed by a mode's distance from BlendMode::hue, so the order must match four consecutive
    // enumerators. A mode outside that run would index past the array.
    static const char* const names[] = { "Hue", "Saturation", "Color", "Luminosity" };
    QByteArray content;
    QByteArray states;
    for (int m = 0; m < modes.size(); ++m) {
        const int index = int(modes.at(m)) - int(BlendMode::hue);
        states += "/G" + QByteArray::number(m) + " << /BM /" + names[index] + " >> ";
        // PDF y runs upwards and image rows downwards, so the rows are flipped: of four modes,
        // mode 0 is drawn at y 3 and lands in image row 0. At 72 dpi a square of one point is one
        // pixel, so the caller can read pixel (pair, mode).
        const QByteArray y = QByteArray::number(modes.size() - 1 - m);
        for (int i = 0; i < pairs.size(); ++i) {
            const QByteArray box = QByteArray::number(i) + ' ' + y + " 1 1 re f ";
            // The backdrop is painted in normal mode first. The blend state is set between q and
            // Q, so it ends before the next backdrop is painted.
            content += rgb(pairs.at(i).first) + box;
            content += "q /G" + QByteArray::number(m) + " gs " + rgb(pairs.at(i).second) + box + "Q ";
        }
    }
    const QByteArray size = QByteArray::number(pairs.size()) + ' ' + QByteArray::number(modes.size());
    // An object's number is its position in this list plus one; the references 2 0 R, 3 0 R and 4
    // 0 R depend on that order.
    QList<QByteArray> objects { "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + size + "] /Resources << /ExtGState << " + states
            + ">> >> /Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream" };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, because the cross-reference table needs the byte at
        // which the object's number starts.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // An entry must be exactly 20 bytes: ten digits, five digits and a letter with spaces between,
    // then a space and a line feed. Readers find an entry by multiplying, so the padding can't
    // change.
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    QFile file(dir.filePath(QStringLiteral("blend.pdf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    file.close();
    const QString png = dir.filePath(QStringLiteral("blend.png"));
    QProcess process;
    process.start(gs,
        { QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
            QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=png16m"), QStringLiteral("-r72"),
            QStringLiteral("-sOutputFile=") + png, file.fileName() });
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    // The image is decoded into memory here, before the temporary folder and its files are removed
    // on return.
    return QImage(png);
}

TEST(BlendModeTest, NonSeparableModesMatchGhostscript)
{
    const QList<std::pair<QColor, QColor>> pairs {
        { QColor(200, 30, 60), QColor(20, 180, 90) },
        { QColor(10, 10, 240), QColor(250, 220, 10) },
        { QColor(128, 128, 128), QColor(0, 120, 255) },
        { QColor(255, 255, 255), QColor(90, 40, 160) },
        { QColor(30, 30, 30), QColor(255, 0, 0) },
        { QColor(60, 200, 200), QColor(200, 200, 60) },
        { QColor(0, 0, 0), QColor(255, 255, 255) },
        { QColor(240, 120, 0), QColor(60, 60, 61) },
    };
    const QList<BlendMode> modes { BlendMode::hue, BlendMode::saturation, BlendMode::color,
        BlendMode::luminosity };
    const QImage reference = ghostscriptBlends(pairs, modes);
    if (reference.isNull())
        GTEST_SKIP() << "ghostscript is not installed";
    ASSERT_EQ(reference.size(), QSize(int(pairs.size()), int(modes.size())));
    for (int m = 0; m < modes.size(); ++m) {
        for (int i = 0; i < pairs.size(); ++i) {
            SCOPED_TRACE(QStringLiteral("mode %1 pair %2").arg(m).arg(i).toStdString());
            QImage layer = pixelOf(pairs.at(i).second.rgb());
            render::blendNonSeparable(layer, pixelOf(pairs.at(i).first.rgb()), modes.at(m));
            EXPECT_TRUE(test::near(layer.pixel(0, 0), reference.pixel(i, m), 2))
                << std::hex << layer.pixel(0, 0) << " against " << reference.pixel(i, m);
        }
    }
}

/// A page of 200 × 100 points with a black and a red swatch and items given effects.
struct EffectsDocument
{
    EffectsDocument()
    {
        doc = test::makeDocument(QSizeF(200, 100));
        red = test::addColorSwatch(*doc, QStringLiteral("Red"), test::rgbValue(1, 0, 0));
        black = test::addColorSwatch(*doc, QStringLiteral("Ink"), test::rgbValue(0, 0, 0));
    }

    Id addBox(const QRectF& rect, const model::ObjectProps& effects)
    {
        model::ObjectProps props = test::paintProps(red);
        props.overlay(effects);
        return test::addStyled(*doc, model::makeRectObject(model::ObjectKind::shape, rect), props);
    }

    model::DropShadow shadow(double blur, double spread, QPointF offset) const
    {
        model::DropShadow s;
        s.on = true;
        s.swatch = black;
        // Opacity and spread are percentages in the model, while render::shadowMask takes them as
        // fractions from 0 to 1.
        s.opacity = 100;
        s.blur = blur;
        s.spread = spread;
        s.offset = offset;
        s.mode = BlendMode::normal;
        return s;
    }

    std::unique_ptr<model::Document> doc;
    Id red = 0;
    Id black = 0;
};

model::ObjectProps effects(double opacity, BlendMode mode = BlendMode::normal,
    std::optional<model::DropShadow> shadow = std::nullopt)
{
    model::ObjectProps props;
    props.opacity = opacity;
    props.blendMode = mode;
    if (shadow)
        props.shadow = *shadow;
    return props;
}

TEST(TransparencyTest, OpacityFadesAnItemAndNoneHidesIt)
{
    EffectsDocument fixture;
    fixture.addBox(QRectF(10, 10, 40, 40), effects(50));
    fixture.addBox(QRectF(60, 10, 40, 40), effects(0));
    const QImage image = test::pageImage(*fixture.doc, 0, 1);
    EXPECT_TRUE(test::near(image.pixel(30, 30), qRgb(255, 127, 127), 1)) << std::hex << image.pixel(30, 30);
    EXPECT_EQ(image.pixel(80, 30), qRgb(255, 255, 255));
}

TEST(TransparencyTest, ItemsWithoutEffectsTakeTheDirectPath)
{
    EffectsDocument fixture;
    model::DropShadow faint = fixture.shadow(4, 0, { 5, 5 });
    // The shadow is switched on but fully transparent, so it has to count as no effect.
    faint.opacity = 0;
    const Id plain = fixture.addBox(QRectF(10, 10, 40, 40), effects(100, BlendMode::normal, faint));
    test::RecordingResolver resolver;
    PaintOptions options;
    options.resolver = &resolver;
    test::pageImage(*fixture.doc, 0, 1, options);
    // The resolver is still told about the object, but with null bounds and no shadow, which sets
    // this call apart from a real group. No open groups at the end means that begin and end calls
    // were balanced.
    ASSERT_EQ(resolver.groups().size(), 1);
    EXPECT_EQ(resolver.groups().constFirst().object, plain);
    EXPECT_TRUE(resolver.groups().constFirst().bounds.isNull());
    EXPECT_FALSE(resolver.groups().constFirst().hasShadow);
    EXPECT_EQ(resolver.openGroups(), 0);
}

TEST(TransparencyTest, VectorOutputHandsEffectsToTheResolverAsGroups)
{
    EffectsDocument fixture;
    const Id hue = fixture.addBox(QRectF(10, 10, 40, 40), effects(60, BlendMode::hue));
    test::RecordingResolver resolver;
    resolver.takesGroups = true;
    PaintOptions options;
    options.resolver = &resolver;
    options.vectorOutput = true;
    QPicture picture;
    {
        // The inner scope ends the painter before the results are checked, since a QPicture is
        // complete only once its painter has ended.
        QPainter painter(&picture);
        render::paintPage(painter, fixture.doc->data(), nullptr,
            render::spreadRefForPage(*fixture.doc->data(), fixture.doc->data()->pages.first().id), options);
    }
    ASSERT_EQ(resolver.groups().size(), 1);
    const render::GroupRequest group = resolver.groups().constFirst();
    EXPECT_EQ(group.object, hue);
    EXPECT_EQ(group.blendMode, BlendMode::hue);
    EXPECT_DOUBLE_EQ(group.opacity, 0.6);
    EXPECT_EQ(group.bounds, QRectF(10, 10, 40, 40));
    EXPECT_EQ(resolver.openGroups(), 0);
}

TEST(TransparencyTest, VectorOutputRastersOnlyTheShadow)
{
    EffectsDocument fixture;
    fixture.addBox(QRectF(10, 10, 40, 40), effects(100, BlendMode::normal, fixture.shadow(0, 0, { 60, 0 })));
    PaintOptions options;
    options.vectorOutput = true;
    options.effectsResolution = 2;
    const QImage image = test::pageImage(*fixture.doc, 0, 1, options);
    // The box covers x 10..50, so its shadow covers 70..110: x 90 lies inside it and x 130 past
    // its end.
    EXPECT_EQ(image.pixel(30, 30), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(90, 30), qRgb(0, 0, 0)) << "the shadow, 60 points to the right";
    EXPECT_EQ(image.pixel(130, 30), qRgb(255, 255, 255));
}

TEST(TransparencyTest, ShadowsAreOfferedToTheResolverAsMasks)
{
    EffectsDocument fixture;
    const Id box = fixture.addBox(
        QRectF(10, 10, 40, 40), effects(100, BlendMode::normal, fixture.shadow(0, 0, { 60, 0 })));
    for (const bool vector : { false, true }) {
        SCOPED_TRACE(vector ? "vector" : "raster");
        test::RecordingResolver resolver;
        resolver.takesMasks = true;
        PaintOptions options;
        options.resolver = &resolver;
        options.vectorOutput = vector;
        const QImage image = test::pageImage(*fixture.doc, 0, 1, options);
        ASSERT_EQ(resolver.masks().size(), 1);
        EXPECT_EQ(resolver.masks().constFirst().first, fixture.doc->data()->swatchColor(fixture.black, 100));
        EXPECT_EQ(resolver.masks().constFirst().second, box);
        EXPECT_EQ(image.pixel(90, 30), qRgb(255, 255, 255)) << "the resolver took the shadow";
        EXPECT_EQ(image.pixel(30, 30), qRgb(255, 0, 0));
    }
}

TEST(TransparencyTest, ASpreadShadowIsADilationOfTheBlur)
{
    EffectsDocument fixture;
    fixture.addBox(
        QRectF(10, 10, 40, 40), effects(100, BlendMode::normal, fixture.shadow(6, 100, { 100, 0 })));
    const QImage image = test::pageImage(*fixture.doc, 0, 1);
    // The box covers 10..50; its shadow 110..150 grown by 6 on every side, with hard edges.
    EXPECT_EQ(image.pixel(104, 30), qRgb(0, 0, 0));
    // Near the top right corner of the grown shadow, which is filled because the dilation is
    // square. The ends are exclusive, so x 156 and y 56 below are the first pixels outside.
    EXPECT_EQ(image.pixel(155, 4), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(103, 30), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(156, 30), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(130, 56), qRgb(255, 255, 255));
}

TEST(TransparencyTest, AShadowCastIntoTheVisibleAreaIsDrawn)
{
    EffectsDocument fixture;
    fixture.addBox(QRectF(10, 10, 40, 40), effects(100, BlendMode::normal, fixture.shadow(2, 0, { 60, 0 })));
    // A tile showing only where the shadow falls: the item lies wholly outside it.
    QImage tile = test::clearImage(60, 60);
    {
        QPainter painter(&tile);
        // Page point (60, 10) becomes the tile's origin. Tile (20, 20) is then page (80, 30),
        // inside the shadow's x 70..110, and tile (55, 20) is page x 115, past the shadow and its
        // blur of 2.
        painter.translate(-60, -10);
        PaintOptions options;
        // The item ends at x 50 and the visible area starts at 60, so culling by the item's own
        // bounds would lose the shadow.
        options.visibleRect = QRectF(60, 10, 60, 60);
        // Without paper, untouched pixels stay transparent, and their alpha tells whether
        // something was painted.
        options.paintPaper = false;
        render::paintPage(painter, fixture.doc->data(), nullptr,
            render::spreadRefForPage(*fixture.doc->data(), fixture.doc->data()->pages.first().id), options);
    }
    EXPECT_EQ(tile.pixel(20, 20), qRgb(0, 0, 0));
    EXPECT_EQ(qAlpha(tile.pixel(55, 20)), 0);
}

TEST(TransparencyTest, NonSeparableModesBlendWithWhatLiesBelow)
{
    EffectsDocument fixture;
    const Id gray = test::addColorSwatch(*fixture.doc, QStringLiteral("Gray"), test::rgbValue(0.5, 0.5, 0.5));
    test::addStyled(*fixture.doc, model::makeRectObject(model::ObjectKind::shape, QRectF(0, 0, 100, 100)),
        test::paintProps(gray));
    fixture.addBox(QRectF(20, 20, 160, 60), effects(100, BlendMode::luminosity));
    // Gray and white have no saturation to keep, so just the luminance of red remains: 0.3 × 255 ≈
    // 77 on both. The sample at x 150 shows that the white paper counts as a backdrop too.
    const QImage image = test::pageImage(*fixture.doc, 0, 1);
    // Red's luminance laid on gray, and on white where the gray ends.
    EXPECT_TRUE(test::near(image.pixel(50, 50), qRgb(77, 77, 77), 2)) << std::hex << image.pixel(50, 50);
    EXPECT_TRUE(test::near(image.pixel(150, 50), qRgb(77, 77, 77), 2)) << std::hex << image.pixel(150, 50);
}

} // namespace
