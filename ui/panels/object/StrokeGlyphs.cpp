/*
 * Draws cap, join, alignment and arrowhead glyphs and wraps them as icons. The icon functions
 * capture an enum value in a callback for objectGlyphIcon, so the drawing runs when the icon is
 * painted, in the ink it is handed. Caps, joins and alignments lay a faded wide stroke under a
 * thin line that marks the path. Arrowheads are first described as data by arrowGlyph and then
 * drawn by paintArrow, and strokeArrowCombo lists them by enum value.
 */
#include "ui/panels/object/StrokeGlyphs.h"

#include "ui/panels/object/ObjectWidgets.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

namespace qv::ui {

namespace {

constexpr double kGlyphPen = 1.2;
constexpr double kGlyphShade = 0.4;
const QSizeF kSquareGlyph(16, 16);
const QSizeF kArrowGlyph(28, 12);
// Has to equal the width of kArrowGlyph, because paintArrow mirrors about it.
constexpr double kArrowWidth = 28;
constexpr double kShaftStart = 2;
constexpr double kShaftY = 6;

QPen strokeGlyphPen(const QColor& color, double width, Qt::PenJoinStyle join = Qt::BevelJoin)
{
    return QPen(color, width, Qt::SolidLine, Qt::SquareCap, join);
}

void paintCap(QPainter& painter, const QColor& color, model::CapStyle cap)
{
    // The path ends at x = 10 for each cap, where the dot is drawn. Only the faded shape differs:
    // the default one stops at 10, while round and projecting go on to 14, half the stroke's
    // height of 8 further.
    painter.setPen(Qt::NoPen);
    painter.setBrush(fadedColor(color, kGlyphShade));
    switch (cap) {
    case model::CapStyle::round: {
        QPainterPath shape(QPointF(1, 4));
        shape.lineTo(10, 4);
        // Qt counts angles counter-clockwise from three o'clock, so starting at 90 and sweeping
        // -180 runs clockwise from (10, 4) through (14, 8) to (10, 12).
        shape.arcTo(QRectF(6, 4, 8, 8), 90, -180);
        shape.lineTo(1, 12);
        shape.closeSubpath();
        painter.drawPath(shape);
        break;
    }
    case model::CapStyle::projecting:
        painter.drawRect(QRectF(1, 4, 13, 8));
        break;
    default:
        painter.drawRect(QRectF(1, 4, 9, 8));
        break;
    }
    painter.setPen(strokeGlyphPen(color, kGlyphPen));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(1, 8), QPointF(10, 8));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QPointF(10, 8), 1.4, 1.4);
}

void paintJoin(QPainter& painter, const QColor& color, model::JoinStyle join)
{
    QPainterPath corner(QPointF(5, 16));
    corner.lineTo(5, 5);
    corner.lineTo(16, 5);
    const Qt::PenJoinStyle style = join == model::JoinStyle::round ? Qt::RoundJoin
        : join == model::JoinStyle::bevel                           ? Qt::BevelJoin
                                                                    : Qt::MiterJoin;
    painter.setBrush(Qt::NoBrush);
    // Only this wide pen carries the join being shown; the thin line over it keeps the same join
    // in the three glyphs. The flat cap ends the band exactly at the path's ends, on the edge of
    // the glyph.
    QPen wide(fadedColor(color, kGlyphShade), 7, Qt::SolidLine, Qt::FlatCap, style);
    painter.setPen(wide);
    painter.drawPath(corner);
    painter.setPen(strokeGlyphPen(color, kGlyphPen));
    painter.drawPath(corner);
}

void paintAlign(QPainter& painter, const QColor& color, model::StrokeAlign align)
{
    const QRectF path(4.5, 4.5, 7, 7);
    // The band is 3 wide and centred on its rectangle, so moving that by half the width puts the
    // band on one side of the path. For outside, the left edge goes from 4.5 to 3 and the band
    // covers 1.5 to 4.5.
    const double grow = align == model::StrokeAlign::inside ? -1.5 : align == model::StrokeAlign::outside ? 1.5 : 0;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(fadedColor(color, 0.5), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(path.adjusted(-grow, -grow, grow, grow));
    painter.setPen(strokeGlyphPen(color, 1));
    painter.drawRect(path);
}

QPainterPath polyline(std::initializer_list<QPointF> points, bool closed)
{
    QPainterPath path;
    for (const QPointF& point : points) {
        // The first point has to open the path; a lineTo on an empty path would draw a line from
        // the origin.
        if (path.elementCount() == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    if (closed)
        path.closeSubpath();
    return path;
}

/// The head's outline, whether it is filled, and where the shaft meets it.
struct ArrowGlyph
{
    QPainterPath path;
    bool filled = false;
    // The default serves a line without a head: the path is empty and the shaft runs on to 26,
    // where the pointed heads have their tip.
    double shaftEnd = 26;
};

ArrowGlyph arrowGlyph(model::ArrowHead head)
{
    using model::ArrowHead;
    // Heads are described pointing right, on the shaft's line at y = 6. For the open heads the
    // shaft runs to 26; for closed ones it stops near their back edge, so that it neither blunts
    // the tip nor crosses a hollow shape.
    switch (head) {
    case ArrowHead::simple:
        return { polyline({ { 20, 2 }, { 26, 6 }, { 20, 10 } }, false), false, 26 };
    case ArrowHead::simpleWide:
        return { polyline({ { 22, 1 }, { 26, 6 }, { 22, 11 } }, false), false, 26 };
    case ArrowHead::triangle:
        return { polyline({ { 19, 2.5 }, { 26, 6 }, { 19, 9.5 } }, true), true, 19 };
    case ArrowHead::triangleWide:
        return { polyline({ { 21, 1 }, { 26, 6 }, { 21, 11 } }, true), true, 21 };
    case ArrowHead::barbed:
        return { polyline({ { 17, 2 }, { 26, 6 }, { 17, 10 }, { 20, 6 } }, true), true, 20 };
    case ArrowHead::curved: {
        QPainterPath path(QPointF(17, 1.5));
        path.quadTo(QPointF(21, 5), QPointF(26, 6));
        path.quadTo(QPointF(21, 7), QPointF(17, 10.5));
        // This last curve bows the back of the head inwards. Its middle lies at x = 18.5, so a
        // shaft that ends at 19 reaches just into the fill and leaves no gap.
        path.quadTo(QPointF(20, 6), QPointF(17, 1.5));
        return { path, true, 19 };
    }
    case ArrowHead::circle:
    case ArrowHead::circleSolid: {
        QPainterPath path;
        // The left edge is 22.5 - 3.2 = 19.3, which is also the shaft's end.
        path.addEllipse(QPointF(22.5, 6), 3.2, 3.2);
        return { path, head == ArrowHead::circleSolid, 19.3 };
    }
    case ArrowHead::square:
    case ArrowHead::squareSolid: {
        QPainterPath path;
        path.addRect(QRectF(19.5, 3, 6, 6));
        return { path, head == ArrowHead::squareSolid, 19.5 };
    }
    case ArrowHead::bar:
        return { polyline({ { 25.4, 1.5 }, { 25.4, 10.5 } }, false), false, 26 };
    default:
        return {};
    }
}

void paintArrow(QPainter& painter, const QColor& color, model::ArrowHead head, bool start)
{
    if (start) {
        // Together these turn x into 28 - x, so the tip at 26 lands at 2 and the head points left.
        // The icon engine restores the painter after the callback.
        painter.translate(kArrowWidth, 0);
        painter.scale(-1, 1);
    }
    const ArrowGlyph glyph = arrowGlyph(head);
    painter.setPen(strokeGlyphPen(color, kGlyphPen, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(kShaftStart, kShaftY), QPointF(glyph.shaftEnd, kShaftY));
    if (glyph.filled)
        painter.setBrush(color);
    painter.drawPath(glyph.path);
}

// The order has to follow the values of model::ArrowHead, because strokeArrowCombo casts the
// position to a head. The strings are only marked here and are translated when the combo is
// filled, in the same context.
const char* const kArrowNames[] = {
    QT_TRANSLATE_NOOP("qv::ui::StrokePanel", "None"),
    QT_TRANSLATE_NOOP("qv::ui::StrokePanel", "Simple"),
    QT_TRANSLATE_NOOP("qv::ui::StrokePanel", "Simple Wide"),
    QT_TRANSLATE_NOOP("qv::ui::StrokePanel", "Triangle"),
    QT_TRANSLATE_NOOP("qv::ui::StrokePanel", "Triangle Wide"),
    QT_TRANSLATE_NOOP("qv::ui::StrokePanel", "Barbed"),
    QT_TRANSLATE_NOOP("qv::ui::StrokePanel", "Curved"),
    QT_TRANSLATE_NOOP("qv::ui::StrokePanel", "Circle"),
    QT_TRANSLATE_NOOP("qv::ui::StrokePanel", "Circle Solid"),
    QT_TRANSLATE_NOOP("qv::ui::StrokePanel", "Square"),
    QT_TRANSLATE_NOOP("qv::ui::StrokePanel", "Square Solid"),
    QT_TRANSLATE_NOOP("qv::ui::StrokePanel", "Bar"),
};

} // namespace

QIcon strokeCapIcon(model::CapStyle cap)
{
    return objectGlyphIcon([cap](QPainter& p, const QColor& c) { paintCap(p, c, cap); }, kSquareGlyph);
}

QIcon strokeJoinIcon(model::JoinStyle join)
{
    return objectGlyphIcon([join](QPainter& p, const QColor& c) { paintJoin(p, c, join); }, kSquareGlyph);
}

QIcon strokeAlignIcon(model::StrokeAlign align)
{
    return objectGlyphIcon([align](QPainter& p, const QColor& c) { paintAlign(p, c, align); }, kSquareGlyph);
}

QIcon strokeArrowIcon(model::ArrowHead head, bool start)
{
    return objectGlyphIcon([head, start](QPainter& p, const QColor& c) { paintArrow(p, c, head, start); }, kArrowGlyph);
}

QComboBox* strokeArrowCombo(const QString& objectName, bool start, const QString& toolTip)
{
    auto* combo = new QComboBox;
    combo->setObjectName(objectName);
    combo->setToolTip(toolTip);
    combo->setIconSize(kArrowGlyph.toSize());
    // With this policy the width hint comes from the icon and three characters, so a long name
    // such as "Triangle Wide" does not widen the panel.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(3);
    for (int head = 0; head < int(std::size(kArrowNames)); ++head)
        combo->addItem(strokeArrowIcon(model::ArrowHead(head), start),
            QCoreApplication::translate("qv::ui::StrokePanel", kArrowNames[head]));
    return combo;
}

} // namespace qv::ui
