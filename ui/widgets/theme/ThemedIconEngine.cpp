/*
 * Draws one named icon by pairing its stored name with a colour picked from the current look at
 * each request. Painting goes through Theme::renderIcon, while the two pixmap methods ask the icon
 * cache with that colour, so a change of look needs no new engine.
 */
#include "ui/widgets/theme/ThemedIconEngine.h"

#include "ui/widgets/theme/Icons_p.h"
#include "ui/widgets/theme/Theme.h"

#include <QPainter>


namespace qv::ui {

ThemedIconEngine::ThemedIconEngine(const QString& iconName)
    : name(iconName)
{
}

QColor ThemedIconEngine::colorFor(QIcon::Mode mode, QIcon::State state)
{
    // Disabled and Selected ignore the state. A hovered icon that is On stays Accent, so hovering
    // does not hide that it is checked; hovered and Off gives TextBright.
    switch (mode) {
    case QIcon::Disabled:
        return Theme::color(ColorRole::TextDisabled);
    case QIcon::Selected:
        return Theme::color(ColorRole::Accent);
    case QIcon::Active:
        return Theme::color(state == QIcon::On ? ColorRole::Accent : ColorRole::TextBright);
    case QIcon::Normal:
        break;
    }
    return Theme::color(state == QIcon::On ? ColorRole::Accent : ColorRole::Text);
}

void ThemedIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    Theme::renderIcon(painter, QRectF(rect), name, colorFor(mode, state));
}

QSize ThemedIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State)
{
    return size;
}

QPixmap ThemedIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return Theme::cachedIconPixmap(name, size, 1.0, colorFor(mode, state));
}

QString ThemedIconEngine::key() const
{
    return QStringLiteral("qv-themed");
}

QIconEngine* ThemedIconEngine::clone() const
{
    return new ThemedIconEngine(name);
}

QString ThemedIconEngine::iconName()
{
    return name;
}

bool ThemedIconEngine::isNull()
{
    return false;
}

QPixmap ThemedIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    // The cache is asked in device pixels here, while pixmap() passes its size on unconverted with
    // the ratio 1.0.
    const QSize pixels(Theme::detail::devicePixels(size.width(), scale), Theme::detail::devicePixels(size.height(), scale));
    return Theme::cachedIconPixmap(name, pixels, scale, colorFor(mode, state));
}

} // namespace qv::ui
