/*
 * Reads the colour of one screen point, either from the desktop or from the program's own windows.
 * The sampling mode, which a test can override, picks the route; an invalid colour means that
 * nothing could be read.
 */
#include "ui/widgets/desktop/ScreenColor.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace qv::ui {

namespace {

std::optional<ScreenSampling>& samplingOverride()
{
    static std::optional<ScreenSampling> mode;
    return mode;
}

/// The colour of the top-left pixel of `pixmap`, invalid for an empty one.
QColor firstPixel(const QPixmap& pixmap)
{
    if (pixmap.isNull())
        return {};
    const QImage image = pixmap.toImage();
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return {};
    // On a scaled screen a grab of one logical pixel may hold several device pixels; the first one
    // stands for all.
    return image.pixelColor(0, 0);
}

} // namespace

ScreenSampling screenSampling()
{
    if (samplingOverride())
        return *samplingOverride();
    // "wayland" and "wayland-egl" are the plugins of a Wayland session.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return ScreenSampling::Portal;
    return ScreenSampling::Desktop;
}

void setScreenSamplingForTesting(std::optional<ScreenSampling> mode)
{
    samplingOverride() = mode;
}

QColor sampleScreenColor(const QPoint& global)
{
    if (screenSampling() == ScreenSampling::Desktop)
        return grabDesktopPixel(global);
    return grabOwnWindowPixel(global);
}

QColor grabDesktopPixel(const QPoint& global)
{
    QScreen* screen = QGuiApplication::screenAt(global);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    // The grab takes coordinates relative to the screen: with a screen starting at x 1920, global
    // x 2000 becomes 80.
    const QPoint onScreen = global - screen->geometry().topLeft();
    return firstPixel(screen->grabWindow(0, onScreen.x(), onScreen.y(), 1, 1));
}

QColor grabOwnWindowPixel(const QPoint& global)
{
    QWidget* window = QApplication::topLevelAt(global);
    if (!window)
        return {};
    // The widget renders itself into the pixmap, so this route needs no access to the screen's
    // contents.
    return firstPixel(window->grab(QRect(window->mapFromGlobal(global), QSize(1, 1))));
}

} // namespace qv::ui
