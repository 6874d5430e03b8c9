/*
 * Shows a colour and edits it in a pop-up picker that exists only while open. A click builds the
 * pop-up, the picker's changes go straight into `m_color` and out as `colorChanged`, and the first
 * of them opens the edit in `m_span`. However the pop-up goes away, its hide event leads to
 * `popupHidden`, which drops the pointers and ends the edit. Escape first puts back the colour
 * held at opening.
 */
#include "ui/widgets/controls/ColorButton.h"

#include "ui/widgets/controls/ColorChip.h"
#include "ui/widgets/controls/ColorPicker.h"
#include "ui/widgets/theme/Theme.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace qv::ui {

namespace {
constexpr QSize kColorButtonSize(36, 18);
// The pop-up keeps this gap from the button, below or above it.
constexpr int kColorPopupGap = 2;
constexpr int kPopupMargin = 1;
} // namespace

ColorButton::ColorButton(const QColor& color, QWidget* parent)
    : QAbstractButton(parent)
    , m_color(color.isValid() ? color : QColor(Qt::white))
{
    initialise();
}

ColorButton::ColorButton(QWidget* parent)
    : QAbstractButton(parent)
    , m_color(Qt::white)
{
    initialise();
}

void ColorButton::initialise()
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(tr("Color"));
    connect(this, &QAbstractButton::clicked, this, &ColorButton::openPopup);
    Theme::updateOnChange(this);
}

ColorButton::~ColorButton()
{
    if (m_popup) {
        if (m_picker)
            m_picker->stopSampling();
        // The filter goes before the deletion, so the frame's last events cannot call back into a
        // button that is being destroyed.
        m_popup->removeEventFilter(this);
        delete m_popup.data();
    }
}

void ColorButton::setColor(const QColor& color)
{
    if (!color.isValid() || color == m_color)
        return;
    m_color = color;
    if (m_picker)
        m_picker->setColor(color);
    update();
}

QSize ColorButton::sizeHint() const
{
    return kColorButtonSize;
}

QSize ColorButton::minimumSizeHint() const
{
    return kColorButtonSize;
}

void ColorButton::openPopup()
{
    // One pop-up at a time: the pointer is set until the hide event clears it.
    if (m_popup || !isEnabled())
        return;
    auto* frame = new QFrame(this, Qt::Popup);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(kPopupMargin, kPopupMargin, kPopupMargin, kPopupMargin);

    auto* picker = new ColorPicker(frame);
    picker->setRecentColors(ColorPicker::sharedRecentColors());
    layout->addWidget(picker);
    // The picker gets its colour before `colorChanged` is connected, so filling it in cannot open
    // an edit or emit a change.
    picker->setColor(m_color);
    picker->setBeforeColor(m_color);

    m_popup = frame;
    m_picker = picker;
    m_colorAtOpen = m_color;
    connect(picker, &ColorPicker::colorChanged, this, [this](const QColor& color) {
        // The edit opens with the first change, not with the pop-up, so opening and closing it
        // without choosing leaves no edit.
        m_span.start();
        m_color = color;
        update();
        Q_EMIT colorChanged(color);
    });
    frame->installEventFilter(this);
    frame->adjustSize();
    frame->move(popupPosition(frame->size()));
    frame->show();
    picker->setFocus(Qt::PopupFocusReason);
    update();
}

QPoint ColorButton::popupPosition(const QSize& popupSize) const
{
    QPoint at = mapToGlobal(QPoint(0, height() + kColorPopupGap));
    const QScreen* buttonScreen = screen();
    if (!buttonScreen)
        return at;
    const QRect area = buttonScreen->availableGeometry();
    // With no room below, the pop-up goes above. For a button 18 high at y 1000 and a screen
    // bottom of 1079, a pop-up of 300 would start at 1020 and end at 1320, so it moves to 1000 -
    // 300 - 2 = 698.
    if (at.y() + popupSize.height() > area.bottom())
        at.setY(mapToGlobal(QPoint(0, 0)).y() - popupSize.height() - kColorPopupGap);
    // The inner `max` lets the left edge win when the pop-up is wider than the screen area.
    at.setX(std::max(area.left(), std::min(at.x(), std::max(area.left(), area.right() - popupSize.width()))));
    at.setY(std::max(area.top(), at.y()));
    return at;
}

bool ColorButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_popup)
        return QAbstractButton::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            closePopup(false);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            closePopup(true);
            return true;
        }
    } else if (event->type() == QEvent::Hide) {
        popupHidden();
    }
    return false;
}

void ColorButton::popupHidden()
{
    if (m_picker)
        m_picker->stopSampling();
    if (m_popup)
        m_popup->removeEventFilter(this);
    m_popup = nullptr;
    m_picker = nullptr;
    if (m_span.isOpen()) {
        ColorPicker::addRecentColor(m_color);
        m_span.finish();
    }
    update();
}

void ColorButton::closePopup(bool accept)
{
    if (!m_popup)
        return;
    if (m_picker)
        m_picker->stopSampling();
    if (!accept && m_span.isOpen() && m_color != m_colorAtOpen) {
        m_color = m_colorAtOpen;
        update();
        Q_EMIT colorChanged(m_colorAtOpen);
    }
    // Closing hides the pop-up (which ends the interaction) and deletes it.
    m_popup->close();
}

void ColorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintColorChip(&painter, rect(), m_color, isEnabled());
    if (hasFocus() || m_popup)
        paintFocusFrame(&painter, rect());
}

} // namespace qv::ui
