#include "ui/dialogs/document/PagePreviewWidget.h"

#include "ui/dialogs/document/NewDocumentPresets.h"
#include "ui/widgets/theme/Theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {

/// Smallest size of the preview, and the size it asks for.
constexpr QSize kPreviewMinimumSize(160, 160);
constexpr QSize kPreviewSizeHint(200, 220);
/// Room left around the spread on every side, in pixels.
constexpr double kPreviewPadding = 12;

/// How points map onto the widget: scale and the pixel position of the first page's top left.
struct PreviewMapping
{
    double scale = 0;
    QPointF origin;

    /// The pixel rectangle of a rectangle in points, its edges on whole pixels and moved by half a
    /// pixel, so that a one-pixel outline covers whole pixels instead of blurring across two.
    QRectF map(const QRectF& points) const
    {
        const double left = std::round(origin.x() + scale * points.left());
        const double top = std::round(origin.y() + scale * points.top());
        const double right = std::round(origin.x() + scale * points.right());
        const double bottom = std::round(origin.y() + scale * points.bottom());
        return { left + 0.5, top + 0.5, std::max(0.0, right - left - 1), std::max(0.0, bottom - top - 1) };
    }
};

/// The margin area of page `index` of a spread of `count` pages of `page` size; the left page of
/// a facing spread has its inside (left field) margin on the right.
QRectF marginArea(const services::NewDocumentSpec& spec, const QSizeF& page, int index, int count)
{
    const QRectF pageRect(index * page.width(), 0, page.width(), page.height());
    const bool leftOfSpread = count == 2 && index == 0;
    const double leftInset = leftOfSpread ? spec.margins.right : spec.margins.left;
    const double rightInset = leftOfSpread ? spec.margins.left : spec.margins.right;
    return pageRect.adjusted(leftInset, spec.margins.top, -rightInset, -spec.margins.bottom);
}

/// The columns of a margin area, or the area itself when they leave no width.
void drawColumns(QPainter& painter, const PreviewMapping& mapping, const QRectF& area, const services::NewDocumentSpec& spec)
{
    const int count = std::clamp(spec.columns, 1, kMaxPresetColumns);
    const double gutter = spec.gutter;
    const double width = (area.width() - (count - 1) * gutter) / count;
    if (!(width > 0)) {
        painter.drawRect(mapping.map(area));
        return;
    }
    for (int column = 0; column < count; ++column)
        painter.drawRect(mapping.map(QRectF(area.x() + column * (width + gutter), area.y(), width, area.height())));
}

} // namespace

PagePreviewWidget::PagePreviewWidget(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(kPreviewMinimumSize);
    Theme::updateOnChange(this);
}

void PagePreviewWidget::setSpec(const services::NewDocumentSpec& spec)
{
    m_spec = spec;
    update();
}

QSize PagePreviewWidget::sizeHint() const
{
    return kPreviewSizeHint;
}

void PagePreviewWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Theme::color(ColorRole::Canvas));
    const QSizeF page = m_spec.pageSize();
    if (!(page.width() > 0) || !(page.height() > 0))
        return;
    const core::Sides& bleed = m_spec.bleed;
    const int count = m_spec.facingPages ? 2 : 1;
    const double spreadWidth = page.width() * count + bleed.left + bleed.right;
    const double spreadHeight = page.height() + bleed.top + bleed.bottom;
    const double scale
        = std::min((width() - 2 * kPreviewPadding) / spreadWidth, (height() - 2 * kPreviewPadding) / spreadHeight);
    if (!(scale > 0))
        return;
    const PreviewMapping mapping { scale,
        QPointF((width() - scale * spreadWidth) / 2 + scale * bleed.left,
            (height() - scale * spreadHeight) / 2 + scale * bleed.top) };

    if (bleed.top > 0 || bleed.bottom > 0 || bleed.left > 0 || bleed.right > 0) {
        painter.setPen(QPen(Theme::color(ColorRole::TextDim), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(mapping.map(QRectF(-bleed.left, -bleed.top, spreadWidth, spreadHeight)));
    }
    for (int index = 0; index < count; ++index) {
        painter.setPen(QPen(Theme::color(ColorRole::Border), 1));
        painter.setBrush(Theme::color(ColorRole::Input));
        painter.drawRect(mapping.map(QRectF(index * page.width(), 0, page.width(), page.height())));
        const QRectF area = marginArea(m_spec, page, index, count);
        if (!(area.width() > 0) || !(area.height() > 0))
            continue;
        painter.setPen(QPen(Theme::color(ColorRole::Accent), 1));
        painter.setBrush(Qt::NoBrush);
        drawColumns(painter, mapping, area, m_spec);
    }
}

} // namespace qv::ui
