// The separations preview on the canvas: the chosen plates shown in place of the tiles, spot
// plates kept apart from the process plates by their names, an edit during a preview, and the
// inks under the pointer.

#include "CanvasViewFixture.h"

#include "DocumentBuilder.h"

#include "model/geometry/ObjectFactory.h"
#include "model/geometry/SwatchFactory.h"
#include "ui/canvas/view/SeparationPlates.h"

#include <QMouseEvent>
#include <QVariantMap>

namespace qv::ui::test {
namespace {

/// The spot ink's name is one a process plate goes by.
const QString kSpotNamedK = QStringLiteral("K");
// The three boxes stand clear of each other and are read only at their centres, (50, 50), (150,
// 50) and (50, 150), so softened edges never reach a sampled pixel.
const QRectF kSpotBox(20, 20, 60, 60);
const QRectF kBlackBox(120, 20, 60, 60);
const QRectF kLaterBox(20, 120, 60, 60);

// The limits leave slack, so paper need not come out as exactly 255 in each channel.
bool isPaper(QRgb pixel)
{
    return qRed(pixel) > 240 && qGreen(pixel) > 240 && qBlue(pixel) > 240;
}

// Tells dark from light, not hue: qGray weighs the channels as (11 r + 16 g + 5 b) / 32, so a
// magenta like (200, 0, 120) gives 87 and passes too.
bool isInk(QRgb pixel)
{
    return qGray(pixel) < 120;
}

// The floor on red keeps black out and the ceiling on green keeps paper out.
bool isMagenta(QRgb pixel)
{
    return qRed(pixel) > 150 && qGreen(pixel) < 110 && qBlue(pixel) > 60;
}

class SeparationsPreviewTest : public CanvasViewTest
{
protected:
    // The spot swatch has to exist before a box can be filled with its id. Settling the tiles
    // comes last, so each test starts from the finished ordinary picture; if that fails, the fatal
    // assertion keeps the test body from running.
    void SetUp() override
    {
        attach();
        document = newDocument(1, QSizeF(200, 200));
        // A magenta ink named "K" makes a mix-up with the black plate visible as a wrong hue.
        const core::Id spot
            = document->document()->addSwatch(model::makeSpotSwatch(kSpotNamedK, magenta()));
        fill(builder().addRect(kSpotBox), spot);
        fill(builder().addRect(kBlackBox), model::kBlackSwatch);
        show();
        view->setZoom(1.0);
        ASSERT_TRUE(settleTiles());
    }

    static core::ColorValue magenta()
    {
        core::ColorValue value;
        value.space = core::ColorSpace::cmyk;
        value.c = { 0, 1, 0, 0 };
        return value;
    }
    DocumentBuilder builder() const { return DocumentBuilder(*document->document()); }
    // The stroke is set to None explicitly, so the box carries no ink but that of `swatch`.
    void fill(core::Id object, core::Id swatch) const
    {
        model::ObjectProps props;
        model::Paint paint;
        paint.swatch = swatch;
        props.fill = paint;
        model::Paint none;
        none.swatch = model::kNoneSwatch;
        props.stroke = none;
        document->document()->applyObjectProps({ object }, props);
    }
    // View coordinates serve directly as image pixels, which needs a picture with one pixel to
    // each view unit.
    QRgb pixelAt(const QImage& shot, const QRectF& box) const
    {
        return shot.pixel(view->spreadToView(0, box.center()).toPoint());
    }
    /// Paints until `holds` is true of the view's picture.
    bool waitForPicture(const std::function<bool(const QImage&)>& holds)
    {
        // Each check grabs the view, which paints it again, and qWaitFor runs the event loop
        // between checks so that pending results can arrive. False means the time ran out.
        return QTest::qWaitFor(
            [&] { return holds(view->grab().toImage().convertToFormat(QImage::Format_RGB32)); }, kTileWaitMs);
    }

    services::OpenDocument* document = nullptr;
};

TEST(SeparationPlatesTest, NamesKeepSpotInksApartFromTheProcessPlates)
{
    using render::PlateKey;
    // The "spot:" prefix keeps an ink named "K" or "total" apart from the readings of those names.
    // The prefix alone names no ink, and case counts, so "spot:" and "k" give no plate.
    const struct
    {
        const char* name;
        std::optional<PlateKey> plate;
    } cases[] = {
        { "C", PlateKey { PlateKey::cyan, {} } },
        { "K", PlateKey { PlateKey::black, {} } },
        { "spot:K", PlateKey { PlateKey::spot, QStringLiteral("K") } },
        { "spot:total", PlateKey { PlateKey::spot, QStringLiteral("total") } },
        { "spot:", std::nullopt },
        { "Black", std::nullopt },
        { "k", std::nullopt },
        { "total", std::nullopt },
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(plateFromName(name), c.plate) << c.name;
        if (c.plate) {
            EXPECT_EQ(plateName(*c.plate), name) << "the name goes back unchanged";
        }
    }
    const QList<PlateKey> blackOnly { PlateKey { PlateKey::black, {} } };
    EXPECT_EQ(platesFromNames({ QStringLiteral("K"), QStringLiteral("Cyan"), QStringLiteral("K") }), blackOnly)
        << "unknown names left out, each plate once";
}

TEST(SeparationPlatesTest, ResolutionFollowsTheScreenUpToThreePixelsAPoint)
{
    // There are 72 points and 96 logical pixels to the inch, so a ratio of 1 at zoom 1 gives 1.33
    // pixels a point. The last case would reach 2 * 8 * 1.33 = 21.3 and is held at 3.
    EXPECT_DOUBLE_EQ(separationScale(1, 1), 96.0 / 72.0);
    EXPECT_DOUBLE_EQ(separationScale(2, 1), 2 * 96.0 / 72.0);
    EXPECT_DOUBLE_EQ(separationScale(2, 8), 3.0) << "not 21.3 at 800 % on a ratio of 2";
}

TEST_F(SeparationsPreviewTest, ASpotNamedLikeAProcessPlateShowsItsOwnPlate)
{
    uiState->setProperty("qv.plates", QStringList { QStringLiteral("spot:K") });
    // The black box is the one to wait for: the spot box is magenta in the ordinary tiles too, so
    // it could not tell that the preview has arrived.
    ASSERT_TRUE(waitForPicture([&](const QImage& shot) { return isPaper(pixelAt(shot, kBlackBox)); }))
        << "the spot plate alone leaves the black box white";
    QImage shot = view->grab().toImage();
    EXPECT_TRUE(isMagenta(pixelAt(shot, kSpotBox))) << "the spot in its own colour, not as black";

    uiState->setProperty("qv.plates", QStringList { QStringLiteral("K") });
    // Here the roles swap, since the spot box was magenta in the previous preview and only the
    // black plate turns it to paper.
    ASSERT_TRUE(waitForPicture([&](const QImage& picture) { return isPaper(pixelAt(picture, kSpotBox)); }))
        << "the black plate carries none of the spot";
    shot = view->grab().toImage();
    EXPECT_TRUE(isInk(pixelAt(shot, kBlackBox)));
}

TEST_F(SeparationsPreviewTest, TheInksUnderThePointerKeepTheirOwnKeys)
{
    uiState->setProperty("qv.plates", QStringList { QStringLiteral("spot:K") });
    ASSERT_TRUE(waitForPicture([&](const QImage& shot) { return isPaper(pixelAt(shot, kBlackBox)); }));
    const QPointF over = view->spreadToView(0, kSpotBox.center());
    QMouseEvent move(QEvent::MouseMove, over, view->mapToGlobal(over), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    // The readout is polled, as it need not be there when sendEvent returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return uiState->property("qv.cursorCoverage").isValid(); }, kTileWaitMs));
    const QVariantMap coverage = uiState->property("qv.cursorCoverage").toMap();
    EXPECT_NEAR(coverage.value(QStringLiteral("spot:K")).toDouble(), 100, 1);
    // A missing key would also read as 0 here; the comparison of the keys below proves that "K" is
    // present.
    EXPECT_EQ(coverage.value(QStringLiteral("K")).toDouble(), 0) << "the spot does not pass for black";
    EXPECT_NEAR(coverage.value(QStringLiteral("total")).toDouble(), 100, 1);
    // A QVariantMap lists its keys sorted, capitals before small letters, hence C, K, M, Y rather
    // than the printing order.
    const QStringList keys { QStringLiteral("C"), QStringLiteral("K"), QStringLiteral("M"), QStringLiteral("Y"),
        QStringLiteral("spot:K"), QStringLiteral("total") };
    EXPECT_EQ(coverage.keys(), keys);

    uiState->setProperty("qv.plates", QStringList());
    EXPECT_FALSE(uiState->property("qv.cursorCoverage").isValid()) << "no plates, no readout";
}

TEST_F(SeparationsPreviewTest, AnEditDuringAPreviewIsShownOnceItsPreviewFollows)
{
    uiState->setProperty("qv.plates", QStringList { QStringLiteral("K") });
    // The edit follows at once, without waiting for the first preview. The condition needs both
    // boxes: paper at the spot rules out the ordinary tiles, ink at the new box rules out a
    // preview from before the edit.
    fill(builder().addRect(kLaterBox), model::kBlackSwatch);
    EXPECT_TRUE(waitForPicture([&](const QImage& shot) {
        return isPaper(pixelAt(shot, kSpotBox)) && isInk(pixelAt(shot, kLaterBox));
    })) << "the preview made before the edit is replaced by one that has it";
}

} // namespace
} // namespace qv::ui::test
