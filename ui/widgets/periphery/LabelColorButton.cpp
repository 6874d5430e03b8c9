#include "ui/widgets/periphery/LabelColorButton.h"

#include "ui/widgets/theme/Theme.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace qv::ui {

namespace {
constexpr int kLabelButtonLabelCount = 16;
constexpr int kLabelButtonSwatchSide = 16;
constexpr int kLabelButtonDisabledAlpha = 110;
constexpr int kLabelButtonMenuSwatch = 14;
constexpr double kLabelButtonMenuPixelRatios[] = {1, 1.25, 1.5, 2};
} // namespace

LabelColorButton::LabelColorButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(tr("Label color"));
    setToolTip(Theme::labelName(0));
    connect(this, &QAbstractButton::clicked, this, &LabelColorButton::openMenu);
    Theme::updateOnChange(this);
}

QSize LabelColorButton::sizeHint() const
{
    return {kLabelButtonSwatchSide, kLabelButtonSwatchSide};
}

QSize LabelColorButton::minimumSizeHint() const
{
    return sizeHint();
}

void LabelColorButton::setLabel(int label)
{
    m_label = label >= 1 && label <= kLabelButtonLabelCount ? label : 0;
    setToolTip(Theme::labelName(m_label));
    update();
}

void LabelColorButton::setLabelFromMenu(int label)
{
    if (label == m_label)
        return;
    setLabel(label);
    Q_EMIT labelChanged(m_label);
}

void LabelColorButton::paintSwatch(QPainter* painter, const QRectF& rect, int label, bool enabled)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QRectF inner = rect.adjusted(1, 1, -1, -1);
    QColor colour = Theme::labelColor(label);
    if (colour.isValid()) {
        if (!enabled)
            colour.setAlpha(kLabelButtonDisabledAlpha);
        painter->fillRect(inner, colour);
    } else {
        painter->fillRect(inner, Theme::color(ColorRole::Input));
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setClipRect(inner);
        painter->setPen(QPen(Theme::color(ColorRole::TextDisabled), 1.2));
        painter->drawLine(inner.bottomLeft(), inner.topRight());
        painter->setClipping(false);
        painter->setRenderHint(QPainter::Antialiasing, false);
    }
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(Theme::color(ColorRole::Border), 1));
    painter->drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    painter->restore();
}

void LabelColorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int side = std::min(width(), height());
    paintSwatch(&painter, QRectF((width() - side) * 0.5 + 1, (height() - side) * 0.5 + 1, side - 2, side - 2), m_label,
                isEnabled());
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Theme::color(ColorRole::Accent), 1));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void LabelColorButton::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
        openMenu();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void LabelColorButton::openMenu()
{
    if (m_menu || !isEnabled())
        return;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int i = 0; i <= kLabelButtonLabelCount; ++i) {
        QIcon icon;
        for (const double ratio : kLabelButtonMenuPixelRatios) {
            const int side = int(std::lround(kLabelButtonMenuSwatch * ratio));
            QPixmap pixmap(side, side);
            pixmap.setDevicePixelRatio(ratio);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            paintSwatch(&painter, QRectF(1, 1, 12, 12), i, true);
            painter.end();
            icon.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
        }
        QAction* action = menu->addAction(icon, Theme::labelName(i));
        action->setData(i);
        action->setIconVisibleInMenu(true);
        if (i == m_label) {
            QFont bold = action->font();
            bold.setWeight(QFont::Bold);
            action->setFont(bold);
        }
        connect(action, &QAction::triggered, this, [this, i] { setLabelFromMenu(i); });
        if (i == 0)
            menu->addSeparator();
    }
    m_menu = menu;
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->data().toInt() == m_label)
            menu->setActiveAction(action);
    menu->popup(mapToGlobal(QPoint(0, height() + 1)));
}

} // namespace qv::ui
