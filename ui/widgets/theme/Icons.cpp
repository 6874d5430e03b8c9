/*
 * Draws icons from SVG resources in whatever colour the caller asks for. The bytes are read once
 * per name, the colour is written into a copy of them at each rendering, and finished pixmaps are
 * kept under name, pixel size and colour. Asking for an icon's bytes also registers the resources,
 * so painting needs no set-up call. The application icon takes a path of its own, neither
 * recoloured nor cached. The caches are plain statics without a lock, so calls must stay on one
 * thread.
 */
#include "ui/widgets/theme/Icons.h"

#include "ui/widgets/theme/Icons_p.h"
#include "ui/widgets/theme/Theme.h"
#include "ui/widgets/theme/ThemedIconEngine.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>


namespace qv::ui::Theme {

namespace {

/// Renderings the pixmap cache holds before it is emptied: a long run asks for ever new sizes
/// and colours, so the cache must not grow without bound.
constexpr int kPixmapCacheLimit = 2000;

/// The sizes of the application icon, in pixels.
constexpr int kAppIconSizes[] = { 16, 20, 24, 32, 40, 48, 64, 128, 256 };

const QString kAppIconPath = QStringLiteral(":/sv/app.svg");

/// The SVG bytes of each icon asked for (empty for a missing one).
QHash<QString, QByteArray>& svgCache()
{
    static QHash<QString, QByteArray> cache;
    return cache;
}

/// The names a missing-icon warning was written for.
QSet<QString>& warnedNames()
{
    static QSet<QString> names;
    return names;
}

/// Renderings by name, pixel size and colour, each at the device-pixel ratio 1.
QHash<QString, QPixmap>& pixmapCache()
{
    static QHash<QString, QPixmap> cache;
    return cache;
}

/// A transparent square pixmap of `side` pixels with the application icon painted into it.
QPixmap renderAppIcon(int side)
{
    // Needs the resources registered, which both callers do first; a drawing that fails to load
    // leaves the pixmap transparent at its full size.
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(kAppIconPath);
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, side, side));
    }
    return pixmap;
}

} // namespace

namespace detail {

int iconPixmapCacheCount()
{
    return int(pixmapCache().size());
}

} // namespace detail

QIcon icon(const QString& name)
{
    if (iconSvg(name).isEmpty())
        return {};
    return QIcon(new ThemedIconEngine(name));
}

void paintIcon(QPainter* painter, const QRectF& rect, const QString& name, const QColor& colour)
{
    renderIcon(painter, rect, name, colour);
}

void renderIcon(QPainter* painter, const QRectF& rect, const QString& name, const QColor& colour)
{
    const QByteArray svg = iconSvg(name);
    if (svg.isEmpty() || !painter)
        return;
    QByteArray coloured = svg;
    // The form #rrggbb has no alpha, so the painter's opacity carries it below: alpha 128 on a
    // painter at opacity 0.5 gives about 0.25. The replacement detaches this copy, so the cached
    // bytes keep "currentColor" for the next colour.
    coloured.replace("currentColor", colour.name(QColor::HexRgb).toLatin1());
    QSvgRenderer renderer(coloured);
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (colour.alpha() < 255)
        painter->setOpacity(painter->opacity() * colour.alphaF());
    renderer.render(painter, rect);
    painter->restore();
}

QPixmap iconPixmap(const QString& name, int size, double ratio, const QColor& colour)
{
    const int side = detail::devicePixels(size, ratio);
    return cachedIconPixmap(name, QSize(side, side), ratio, colour);
}

QPixmap cachedIconPixmap(const QString& name, const QSize& pixelSize, double ratio, const QColor& colour)
{
    if (pixelSize.isEmpty() || iconSvg(name).isEmpty())
        return {};
    // Icon "check" at 16 by 16 pixels in opaque 0xd6d6d6 has the key "check/16x16/ffd6d6d6". The
    // ratio is left out because it does not change the pixels.
    const QString key = QStringLiteral("%1/%2x%3/%4")
                            .arg(name)
                            .arg(pixelSize.width())
                            .arg(pixelSize.height())
                            .arg(colour.rgba(), 8, 16, QLatin1Char('0'));
    QHash<QString, QPixmap>& cache = pixmapCache();
    auto found = cache.constFind(key);
    if (found == cache.constEnd()) {
        // Tested before the insert, so the cache can reach 2001 renderings; the next miss then
        // drops them all.
        if (cache.size() > kPixmapCacheLimit)
            cache.clear();
        QPixmap rendered(pixelSize);
        rendered.fill(Qt::transparent);
        QPainter painter(&rendered);
        renderIcon(&painter, QRectF(QPointF(0, 0), QSizeF(pixelSize)), name, colour);
        // The painter must let go of the pixmap before it is copied into the cache.
        painter.end();
        found = cache.insert(key, rendered);
    }
    QPixmap copy = *found;
    // Set on the copy, which detaches, so the cached pixmap stays at ratio 1.
    copy.setDevicePixelRatio(ratio);
    return copy;
}

QByteArray iconSvg(const QString& name)
{
    ensureResources();
    QHash<QString, QByteArray>& cache = svgCache();
    const auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return *found;
    QByteArray bytes;
    QFile file(iconResourcePath(name));
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
    } else if (!warnedNames().contains(name)) {
        warnedNames().insert(name);
        qWarning("Icons: no icon named '%s'", name.toLocal8Bit().constData());
    }
    // A missing name is stored too, with empty bytes, so later calls do not try the file again.
    cache.insert(name, bytes);
    return bytes;
}

QString iconResourcePath(const QString& name)
{
    return QStringLiteral(":/sv/icons/%1.svg").arg(name);
}

QIcon appIcon()
{
    ensureResources();
    QIcon icon;
    for (int side : kAppIconSizes)
        icon.addPixmap(renderAppIcon(side), QIcon::Normal, QIcon::Off);
    return icon;
}

QPixmap appPixmap(int size, double ratio)
{
    ensureResources();
    // Size 10 at ratio 1.25 is 12.5, hence 13 pixels; the ratio is set after painting, so the
    // drawing fills the whole pixmap.
    QPixmap pixmap = renderAppIcon(detail::devicePixels(size, ratio));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace qv::ui::Theme
