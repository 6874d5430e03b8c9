// The image widgets of the library together in one window, in both looks, with fixed data: two
// colour wheels, a synthetic histogram, a three-point curve and a 4000 by 3000 test image.

#include "Screenshot.h"
#include "UiTestSupport.h"

#include "ui/widgets/periphery/ColorWheel.h"
#include "ui/widgets/periphery/Histogram.h"
#include "ui/widgets/periphery/ImageView.h"
#include "ui/widgets/periphery/ToneCurve.h"
#include "ui/widgets/theme/Theme.h"

#include <QBoxLayout>
#include <QLinearGradient>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace qv::ui {
namespace {

/// A bell of `height` counts around `level`, `width` levels wide.
void addBell(HistogramWidget::Levels& levels, double level, double width, double height)
{
    for (int i = 0; i < 256; ++i) {
        // At a distance of `width` from `level` the bell has fallen to 1/e of its height. With
        // level 70, width 30 and height 9000, level 100 gives t = 1 and receives 3310.
        const double t = (i - level) / width;
        // Adding instead of assigning lets several bells stack in one channel. The cast drops the
        // fraction of each bell separately, before the sum.
        levels[std::size_t(i)] += std::uint32_t(height * std::exp(-t * t));
    }
}

/// A photograph-like histogram: shadows, a wide middle and a highlight peak, some clipping.
std::array<HistogramWidget::Levels, HistogramWidget::ChannelCount> syntheticCounts()
{
    std::array<HistogramWidget::Levels, HistogramWidget::ChannelCount> counts{};
    addBell(counts[HistogramWidget::Red], 70, 30, 9000);
    addBell(counts[HistogramWidget::Red], 190, 25, 6000);
    addBell(counts[HistogramWidget::Green], 100, 40, 8000);
    addBell(counts[HistogramWidget::Green], 170, 20, 4000);
    addBell(counts[HistogramWidget::Blue], 130, 45, 7000);
    addBell(counts[HistogramWidget::Blue], 225, 12, 5000);
    for (int i = 0; i < 256; ++i) {
        const auto level = std::size_t(i);
        // The channels are read by bare index here, so the weights 3, 6 and 1 follow the order of
        // the enumerators. The weights add up to 10, which keeps luma within the range of the
        // three channels.
        counts[HistogramWidget::Luma][level] = (counts[0][level] * 3 + counts[1][level] * 6 + counts[2][level]) / 10;
    }
    // This comes after the luma loop, so the spike stays out of luma. It replaces the 12 counts
    // that the two blue bells leave at level 255 (3 and 9).
    counts[HistogramWidget::Blue][255] = 40000;
    return counts;
}

/// A 4000 by 3000 test image: a sky gradient, colour discs and a grid of fine lines.
QImage testImage()
{
    // A new QImage has undefined pixels. The gradient fill below covers the whole rectangle, so
    // the picture is the same on every run.
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 3000);
    sky.setColorAt(0, QColor(40, 90, 160));
    sky.setColorAt(0.6, QColor(230, 200, 150));
    sky.setColorAt(1, QColor(60, 50, 40));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor discs[] = {QColor(220, 60, 50), QColor(60, 170, 80), QColor(250, 210, 40), QColor(240, 240, 240)};
    for (int i = 0; i < 4; ++i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(discs[i]);
        // The centres lie at x = 700, 1570, 2440 and 3310. With a radius of 380 the discs stay 110
        // pixels apart, and the last one ends at 3690, inside the image.
        painter.drawEllipse(QPointF(700 + i * 870, 1900), 380, 380);
    }
    // The discs were drawn with Qt::NoPen, so without this pen the grid lines would not appear.
    painter.setPen(QPen(QColor(20, 20, 20), 6));
    for (int x = 0; x <= 4000; x += 500)
        painter.drawLine(x, 0, x, 3000);
    for (int y = 0; y <= 3000; y += 500)
        painter.drawLine(0, y, 4000, y);
    return image;
}

// The window owns the widgets through Qt's parent tree. The raw pointers are valid only as long as
// `window` lives.
struct ImagingGallery {
    std::unique_ptr<QWidget> window;
    HistogramWidget* histogram = nullptr;
    ToneCurveWidget* curve = nullptr;
    ImageView* view = nullptr;
};

ImagingGallery buildImagingGallery()
{
    ImagingGallery g;
    g.window = std::make_unique<QWidget>();
    g.window->setWindowTitle(QStringLiteral("Image widgets"));
    g.window->setFixedSize(1240, 560);
    auto* columns = new QHBoxLayout(g.window.get());
    columns->setContentsMargins(16, 16, 16, 16);
    columns->setSpacing(20);

    auto* left = new QVBoxLayout;
    left->setSpacing(12);
    auto* wheels = new QHBoxLayout;
    const struct {
        const char* title;
        ColorWheel wheel;
    } wheelData[] = {{"Shadows", {210, 45, -12}}, {"Highlights", {38, 70, 8}}, {"Midtones", {0, 0, 0}}};
    for (const auto& entry : wheelData) {
        auto* wheel = new ColorWheelWidget;
        wheel->setTitle(QLatin1String(entry.title));
        wheel->setWheel(entry.wheel);
        wheel->setFixedSize(120, 170);
        wheels->addWidget(wheel);
    }
    left->addLayout(wheels);

    g.histogram = new HistogramWidget;
    // The total of 12,000,000 equals the pixel count of testImage(), but the counts themselves are
    // synthetic and are not taken from that image.
    g.histogram->setCounts(syntheticCounts(), 4000 * 3000);
    g.histogram->setClipChannels(0, 4);
    g.histogram->setClippingOverlays(false, true);
    g.histogram->setReadout(true, 42.4, 38.1, 55.0);
    g.histogram->setTitle(QStringLiteral("RGB"));
    g.histogram->setZonesEnabled(true);
    left->addWidget(g.histogram);

    g.curve = new ToneCurveWidget;
    g.curve->setCurve(ToneCurveWidget::Rgb, {{0, 0}, {0.25, 0.18}, {0.75, 0.84}, {1, 1}});
    g.curve->setCurve(ToneCurveWidget::Red, {{0, 0.04}, {0.5, 0.55}, {1, 1}});
    g.curve->setHistograms({syntheticCounts()[0], syntheticCounts()[1], syntheticCounts()[2], syntheticCounts()[3],
                            HistogramWidget::Levels{}});
    g.curve->setHistogramVisible(true);
    g.curve->setFixedWidth(264);
    auto* leftColumn = new QWidget;
    leftColumn->setFixedWidth(400);
    // Until now the wheels and the histogram had no parent. Installing the layout makes them
    // children of `leftColumn`, which joins the window when it is added to `columns`, so deleting
    // the window deletes them all.
    leftColumn->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    left->addStretch();
    columns->addWidget(leftColumn);
    columns->addWidget(g.curve, 0, Qt::AlignTop);

    g.view = new ImageView;
    g.view->setDevicePixelRatioOverride(1);
    g.view->setImage(testImage());
    g.view->setInfoLines({QStringLiteral("4000 × 3000 px"), QStringLiteral("RGB, 8 bits per channel")});
    // The view takes the width that is left: 1240 less 32 for margins, 40 for spacing, 400 and 264
    // for the two fixed columns, which makes 504.
    columns->addWidget(g.view, 1);

    g.window->setFocusPolicy(Qt::StrongFocus);
    // Focus goes to the window itself, so no child is drawn as focused. Before the window is
    // shown, this call only settles which widget gets the focus on activation.
    g.window->setFocus();
    return g;
}

void shootImaging(bool light, const char* name)
{
    QV_SCREENSHOT_TEST_ONLY();
    // The look is declared before the gallery so that it is in force while the widgets are built.
    // Locals are destroyed in reverse order, so it also outlasts them.
    test::LookScope look(light);
    ImagingGallery gallery = buildImagingGallery();
    ASSERT_TRUE(test::showForScreenshot(gallery.window.get()));
    const QImage picture = test::grabWindow(gallery.window.get());
    // QImage::size() counts device pixels, while the probes below use widget coordinates. The two
    // agree only at a pixel ratio of 1, so on a scaled screen the test stops here.
    ASSERT_EQ(picture.size(), QSize(1240, 560));
    QWidget* w = gallery.window.get();
    const QRect plot = gallery.histogram->plotRect();
    // plotRect() is in the histogram's own coordinates, and mapTo() turns the point into window
    // coordinates, which are those of the picture. The probes use EXPECT, so one wrong colour does
    // not hide the others or the full comparison.
    EXPECT_TRUE(test::pixelIs(picture, gallery.histogram->mapTo(w, QPoint(plot.center().x(), plot.top() + 20)),
                              Theme::color(ColorRole::HistogramBackground)))
        << "histogram background";
    EXPECT_TRUE(test::pixelIs(picture, gallery.curve->mapTo(w, gallery.curve->plotRect().topLeft() + QPoint(3, 30)),
                              Theme::color(ColorRole::Input)))
        << "curve plot";
    // The probe two rows below the top edge must miss the image. A 4:3 image fitted to a view 504
    // wide and 528 high is 378 high, which leaves 75 rows of canvas above it.
    EXPECT_TRUE(test::pixelIs(picture, gallery.view->mapTo(w, QPoint(gallery.view->width() / 2, 2)),
                              Theme::color(ColorRole::Canvas)))
        << "viewer canvas";
    EXPECT_TRUE(test::matchesPicture(picture, QLatin1String(name)));
}

TEST(ScreenshotImaging, DarkLook)
{
    shootImaging(false, "widgets-imaging-dark");
}

TEST(ScreenshotImaging, LightLook)
{
    shootImaging(true, "widgets-imaging-light");
}

} // namespace
} // namespace qv::ui
