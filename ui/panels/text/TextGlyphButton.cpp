#include "ui/panels/text/TextGlyphButton.h"

#include "ui/widgets/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include <array>

namespace qv::ui {

namespace {

const QSize kButtonSize(22, 24);
// The glyphs are drawn in a 20-unit square shown 16 pixels wide.
constexpr double kGlyphPixels = 16;
constexpr double kGlyphScale = 0.8;
constexpr double kLinePen = 1.5;
constexpr double kGridPen = 1.0;
constexpr double kLetterPen = 1.3;
constexpr int kAlignmentGlyphs = 9;

/// The x extents of the four lines of an alignment glyph, and whether it has the spine bar.
struct AlignmentGlyph
{
    std::array<std::array<double, 2>, 4> lines;
    bool spine = false;
};

// Lines at y = 5, 8.3, 11.7 and 15; glyphs in the order of core::Alignment.
constexpr std::array<double, 4> kLineY { 5, 8.3, 11.7, 15 };
constexpr std::array<AlignmentGlyph, kAlignmentGlyphs> kAlignmentGlyphTable { {
    { { { { 3, 17 }, { 3, 12 }, { 3, 17 }, { 3, 10 } } } }, // left
    { { { { 3, 17 }, { 5.5, 14.5 }, { 3, 17 }, { 6.5, 13.5 } } } }, // center
    { { { { 3, 17 }, { 8, 17 }, { 3, 17 }, { 10, 17 } } } }, // right
    { { { { 3, 17 }, { 3, 17 }, { 3, 17 }, { 3, 10 } } } }, // justify left
    { { { { 3, 17 }, { 3, 17 }, { 3, 17 }, { 6.5, 13.5 } } } }, // justify center
    { { { { 3, 17 }, { 3, 17 }, { 3, 17 }, { 10, 17 } } } }, // justify right
    { { { { 3, 17 }, { 3, 17 }, { 3, 17 }, { 3, 17 } } } }, // justify all
    { { { { 3, 13.5 }, { 7, 13.5 }, { 3, 13.5 }, { 9, 13.5 } } }, true }, // towards spine
    { { { { 3, 12 }, { 3, 8 }, { 3, 12 }, { 3, 7 } } }, true }, // away from spine
} };

QPen glyphPen(const QColor& color, double width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void paintAlignment(QPainter& painter, const AlignmentGlyph& glyph)
{
    for (int i = 0; i < 4; ++i)
        painter.drawLine(QPointF(glyph.lines[i][0], kLineY[i]), QPointF(glyph.lines[i][1], kLineY[i]));
    if (glyph.spine)
        painter.drawLine(QPointF(17, 3), QPointF(17, 17));
}

/// A capital A outline with its foot on `baseline`, its left foot at `left`.
void addLetterA(QPainterPath& path, double left, double baseline)
{
    path.moveTo(left, baseline);
    path.lineTo(left + 2.2, baseline - 6);
    path.lineTo(left + 4.4, baseline);
    path.moveTo(left + 0.8, baseline - 2);
    path.lineTo(left + 3.6, baseline - 2);
}

void paintBaselineGrid(QPainter& painter, const QColor& color, bool on)
{
    if (on) {
        painter.setPen(glyphPen(color, kGridPen));
        for (const double y : { 6.5, 11.0, 15.5 })
            painter.drawLine(QPointF(2.5, y), QPointF(17.5, y));
    }
    // The second letter sits on the bottom grid line when the grid is on.
    const double lift = on ? 0 : -1.5;
    QPainterPath letters;
    addLetterA(letters, 5, 11);
    addLetterA(letters, 12, 15.5 + lift);
    painter.setPen(glyphPen(color, kLetterPen));
    painter.drawPath(letters);
}

} // namespace

TextGlyphButton::TextGlyphButton(int glyph, const QString& tooltip, const QString& objectName, QWidget* parent)
    : QToolButton(parent)
    , m_glyph(glyph)
{
    setObjectName(objectName);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCheckable(true);
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    Theme::updateOnChange(this);
}

QSize TextGlyphButton::sizeHint() const
{
    return kButtonSize;
}

void TextGlyphButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.icon = QIcon();
    option.text.clear();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);

    const bool baselineGrid = m_glyph == baselineGridOff || m_glyph == baselineGridOn;
    if ((m_glyph < 0 || m_glyph >= kAlignmentGlyphs) && !baselineGrid)
        return;
    const QColor color = !isEnabled() ? Theme::color(ColorRole::TextDisabled)
        : isChecked()                 ? Theme::color(ColorRole::Accent)
                                      : Theme::color(ColorRole::Text);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate((width() - kGlyphPixels) / 2, (height() - kGlyphPixels) / 2);
    painter.scale(kGlyphScale, kGlyphScale);
    painter.setBrush(Qt::NoBrush);
    if (baselineGrid) {
        paintBaselineGrid(painter, color, m_glyph == baselineGridOn);
        return;
    }
    painter.setPen(glyphPen(color, kLinePen));
    paintAlignment(painter, kAlignmentGlyphTable[size_t(m_glyph)]);
}

} // namespace qv::ui
