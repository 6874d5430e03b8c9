/*
 * Paints one line of text shortened to the widget's width, and offers the full text as a tool tip
 * while it is cut. Painting and tool tip both use `elidedText`, so they agree on what is hidden.
 * Changes of text, elide mode or size therefore refresh the tool tip.
 */
#include "ui/widgets/containers/ElidedLabel.h"

#include "ui/widgets/theme/Theme.h"

#include <QPainter>

#include <algorithm>

namespace qv::ui {

namespace {

/// The least height of a label: one line of the UI font with room for the descenders.
constexpr int kMinLabelHeight = 16;

} // namespace

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : ElidedLabel(parent)
{
    setText(text);
}

ElidedLabel::ElidedLabel(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Theme::updateOnChange(this);
}

void ElidedLabel::setText(const QString& text)
{
    if (text == fullText)
        return;
    fullText = text;
    setAccessibleName(text);
    refreshToolTip();
    // The size hint depends on the text, so the layout must ask again; a repaint alone would keep
    // the old width.
    updateGeometry();
    update();
}

void ElidedLabel::setElideMode(Qt::TextElideMode elideMode)
{
    mode = elideMode;
    refreshToolTip();
    update();
}

void ElidedLabel::setDim(bool dimmed)
{
    dim = dimmed;
    update();
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // The height has a floor: a font height of 12 gives 14, raised to 16, while 18 gives 20.
    return { metrics.horizontalAdvance(fullText) + 1, std::max(kMinLabelHeight, metrics.height() + 2) };
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // Room for the dots only, so a layout can shrink the label far below its text.
    return { metrics.horizontalAdvance(QStringLiteral("...")) + 4, std::max(kMinLabelHeight, metrics.height() + 2) };
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    ColorRole role = ColorRole::Text;
    if (!isEnabled())
        role = ColorRole::TextDisabled;
    else if (dim)
        role = ColorRole::TextDim;
    painter.setPen(Theme::color(role));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, elidedText());
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refreshToolTip();
}

QString ElidedLabel::elidedText() const
{
    return fontMetrics().elidedText(fullText, mode, std::max(0, width()));
}

void ElidedLabel::refreshToolTip()
{
    // An empty tool tip shows nothing, which suits text that fits.
    setToolTip(elidedText() == fullText ? QString() : fullText);
}

} // namespace qv::ui
