/*
 * Turns a shown window into an image and judges it against a PNG kept in the source tree. A test
 * shows the window with showForScreenshot, takes the image with grabWindow, then hands it to
 * matchesPicture or probes single pixels with pixelIs. The grab reads the screen and not the
 * widget, so the window must already be exposed and painted. Both checks measure pixels with
 * channelDistance, and matchesPicture takes its verdict from the count that differencePicture
 * fills in.
 */
#include "Screenshot.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace qv::ui::test {

namespace {

/// How much a difference is amplified in the difference picture, so that small ones show.
constexpr int kDiffGain = 16;

// QV_SOURCE_DIR has to be a string literal macro, as it is joined to the rest at compile time. The
// path leads into the source tree, so an update run changes the working copy.
QString committedPicturePath(const QString& name)
{
    return QStringLiteral(QV_SOURCE_DIR "/tests/ui/pictures/%1.png").arg(name);
}

QString outputFolder()
{
    return QStringLiteral(QV_UI_PICTURES_OUT);
}

bool savePicture(const QImage& picture, const QString& path)
{
    // QSaveFile does not create folders, so the path is made first. It replaces the target only at
    // commit(), so a failed encode leaves the earlier picture as it was.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && picture.save(&file, "PNG") && file.commit();
}

} // namespace

// The largest difference counts, not the sum: (10, 20, 30) against (12, 20, 25) gives 5. Alpha is
// ignored.
int channelDistance(QRgb a, QRgb b)
{
    return std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) });
}

// Both pictures must have the same size and a 32-bit format: rows are read as QRgb, and `expected`
// is walked with the width and height of `actual`.
QImage differencePicture(const QImage& actual, const QImage& expected, int& worst, qsizetype& count)
{
    QImage diff(actual.size(), QImage::Format_RGB32);
    worst = 0;
    count = 0;
    for (int y = 0; y < actual.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const auto* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        auto* d = reinterpret_cast<QRgb*>(diff.scanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            const int distance = channelDistance(a[x], e[x]);
            worst = std::max(worst, distance);
            if (distance > kPictureTolerance) {
                ++count;
                d[x] = qRgb(255, 0, 0);
            } else {
                // A distance of 3, still within the tolerance, shows as grey 3 * 16 = 48; equal
                // pixels stay black. The cap at 255 matters only if the gain or the tolerance
                // grows.
                const int grey = std::min(255, distance * kDiffGain);
                d[x] = qRgb(grey, grey, grey);
            }
        }
    }
    return diff;
}

bool onScreenshotPlatform()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool showForScreenshot(QWidget* window)
{
    // Parked before the window appears, so that no hover look gets into the picture.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        QCursor::setPos(screen, screen->geometry().bottomRight());
    window->move(0, 0);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    // The order matters: paint at once, handle what that queued, then sync with the X server,
    // whose pixels grabWindow reads.
    window->repaint();
    QCoreApplication::processEvents();
    QGuiApplication::sync();
    // At another ratio the grab would not have one pixel per widget unit, and positions given to
    // pixelIs would miss.
    return window->devicePixelRatioF() == 1.0;
}

QImage grabWindow(QWidget* window)
{
    QScreen* screen = window->screen();
    // The null image fails later in pixelIs, since its empty rectangle contains no position.
    if (!screen)
        return {};
    return screen->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

testing::AssertionResult matchesPicture(const QImage& picture, const QString& name)
{
    const QImage actual = picture.convertToFormat(QImage::Format_RGB32);
    const QString committed = committedPicturePath(name);
    // Handled before the committed file is read, so it also works for a picture that does not
    // exist yet.
    if (qEnvironmentVariable("SELLEVON_UPDATE_PICTURES") == QLatin1String("1")) {
        if (!savePicture(actual, committed))
            return testing::AssertionFailure() << "cannot write " << committed.toStdString();
        return testing::AssertionSuccess() << "rewrote " << committed.toStdString();
    }
    const QString actualPath = outputFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
    // A file that is absent or cannot be decoded loads as a null image, which stays null through
    // the conversion.
    const QImage expected = QImage(committed).convertToFormat(QImage::Format_RGB32);
    if (expected.isNull()) {
        savePicture(actual, actualPath);
        return testing::AssertionFailure() << "no picture " << committed.toStdString() << "; this run's is "
                                           << actualPath.toStdString()
                                           << " (SELLEVON_UPDATE_PICTURES=1 commits it)";
    }
    // Must come before differencePicture, which relies on equal sizes.
    if (expected.size() != actual.size()) {
        savePicture(actual, actualPath);
        return testing::AssertionFailure() << name.toStdString() << " is " << actual.width() << "x" << actual.height()
                                           << ", the committed picture " << expected.width() << "x"
                                           << expected.height() << "; this run's is " << actualPath.toStdString();
    }
    int worst = 0;
    qsizetype count = 0;
    const QImage diff = differencePicture(actual, expected, worst, count);
    // Small differences still pass: `worst` may be up to kPictureTolerance here, and no files are
    // written.
    if (count == 0)
        return testing::AssertionSuccess();
    const QString diffPath = outputFolder() + QLatin1Char('/') + name + QStringLiteral("-diff.png");
    savePicture(actual, actualPath);
    savePicture(diff, diffPath);
    return testing::AssertionFailure() << name.toStdString() << ": " << count << " pixels differ by more than "
                                       << kPictureTolerance << " (at most " << worst << "); see "
                                       << actualPath.toStdString() << " and " << diffPath.toStdString();
}

testing::AssertionResult pixelIs(const QImage& picture, const QPoint& pos, const QColor& expected, int tolerance)
{
    // QImage::pixel needs a position inside the image, so this is checked first.
    if (!picture.rect().contains(pos))
        return testing::AssertionFailure() << "(" << pos.x() << ", " << pos.y() << ") lies outside the picture";
    const QRgb found = picture.pixel(pos);
    if (channelDistance(found, expected.rgb()) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "pixel (" << pos.x() << ", " << pos.y() << ") is "
                                       << QColor(found).name().toStdString() << ", expected "
                                       << expected.name().toStdString();
}

// Each channel is weighted by the alpha of `top` and rounded by adding 0.5: 200 over 100 at alpha
// 0.2 is 40 + 80 + 0.5, cut to 120. The result is opaque, and the alpha of `bottom` plays no part.
QColor over(const QColor& top, const QColor& bottom)
{
    const double a = top.alphaF();
    auto mix = [a](int t, int b) { return int(t * a + b * (1 - a) + 0.5); };
    return QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()), mix(top.blue(), bottom.blue()));
}

} // namespace qv::ui::test
