#pragma once

// Themed icons: monochrome SVG drawings recoloured in the current look when they are painted.

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

namespace qv::ui::Theme {

/// The icon `name` (":/sv/icons/<name>.svg"), drawn anew in the current look's colours for each
/// mode and state every time it is painted; a null icon for a name that has no drawing.
QIcon icon(const QString& name);
/// Paints icon `name` into `rect` in `colour` (its alpha as opacity); nothing for an unknown name.
void paintIcon(QPainter* painter, const QRectF& rect, const QString& name, const QColor& colour);
/// What `paintIcon` does: the drawing with its "currentColor" replaced, aspect ratio kept.
void renderIcon(QPainter* painter, const QRectF& rect, const QString& name, const QColor& colour);
/// A square pixmap of icon `name`: `size` logical pixels at the device-pixel ratio `ratio` (side
/// size × ratio rounded, at least 1); null for an unknown name.
QPixmap iconPixmap(const QString& name, int size, double ratio, const QColor& colour);
/// The cached rendering of icon `name` at `pixelSize`, handed out at the ratio `ratio`; null for
/// an empty size or an unknown name.
QPixmap cachedIconPixmap(const QString& name, const QSize& pixelSize, double ratio, const QColor& colour);
/// The SVG bytes of icon `name`, read once per name; empty (and warned once) when it is missing.
QByteArray iconSvg(const QString& name);
/// The resource path of icon `name`: ":/sv/icons/<name>.svg".
QString iconResourcePath(const QString& name);
/// The full-colour application icon at 16 to 256 pixels.
QIcon appIcon();
/// One rendering of the application icon: side size × ratio rounded (at least 1), ratio `ratio`.
QPixmap appPixmap(int size, double ratio);

} // namespace qv::ui::Theme
