/*
 * Shows messages through one reusable child widget per parent, found again by its object name.
 * `show` stores the message, places the pill and fades it in; the hold timer then starts the
 * fade-out, and the end of that fade hides the widget and emits `finished`. `shown` stays true
 * during the fade-out, so a resize of the parent still moves the pill and a new message can take
 * it over halfway.
 */
#include "ui/widgets/containers/ToastOverlay.h"

#include "ui/widgets/theme/Theme.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>

namespace qv::ui {

namespace {

// Both the search in `show` and the constructor use this name; if they differed, each message
// would make another toast.
const QString kToastObjectName = QStringLiteral("qvToastOverlay");
/// How long a fade lasts.
constexpr int kFadeMs = 160;
/// Below this the toast counts as faded out.
constexpr double kFadedOut = 0.01;
/// Room the pill leaves around the text: without an icon, and with the 16-pixel icon.
constexpr int kPlainRoom = 28;
constexpr int kIconRoom = 50;
/// What the parent keeps free beside the widest pill (16 px a side) plus the pill's own room.
constexpr int kPlainParentRoom = 60;
constexpr int kIconParentRoom = 82;
/// The least width the text gets, however narrow the parent.
constexpr int kMinTextWidth = 40;
/// The pill's height beyond one line of text, and its distance from the parent's bottom.
constexpr int kPillExtraHeight = 14;
constexpr int kBottomGap = 24;
/// Where the icon and the text start, and the room right of the text.
constexpr int kIconLeft = 14;
constexpr int kToastIconSize = 16;
constexpr int kTextLeftWithIcon = 36;
constexpr int kTextLeft = 14;
constexpr int kTextRight = 14;

} // namespace

ToastOverlay* ToastOverlay::show(QWidget* parent, const QString& message, int duration, int kind)
{
    if (!parent)
        return nullptr;
    // Only direct children count, so a toast belonging to a nested widget is not taken for this
    // parent's own.
    ToastOverlay* toast = parent->findChild<ToastOverlay*>(kToastObjectName, Qt::FindDirectChildrenOnly);
    if (!toast)
        toast = new ToastOverlay(parent);
    toast->text = message;
    toast->messageKind = kind;
    toast->shown = true;
    toast->reposition();
    // The qualified name is needed because the static `show` of this class hides the one from
    // QWidget.
    toast->QWidget::show();
    toast->raise();
    toast->fadeTo(1.0);
    // Starting a running timer restarts it, so a new message gets its full time. Stopping it keeps
    // an earlier message's timeout from ending one that is meant to stay.
    if (duration > 0)
        toast->holdTimer->start(duration);
    else
        toast->holdTimer->stop();
    toast->update();
    return toast;
}

ToastOverlay::ToastOverlay(QWidget* parent)
    : QWidget(parent)
    , holdTimer(new QTimer(this))
    , fade(new QVariantAnimation(this))
{
    setObjectName(kToastObjectName);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    parent->installEventFilter(this);

    holdTimer->setSingleShot(true);
    connect(holdTimer, &QTimer::timeout, this, [this] {
        holdTimer->stop();
        if (shown)
            fadeTo(0.0);
    });
    fade->setDuration(kFadeMs);
    fade->setEasingCurve(QEasingCurve::Linear);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        currentOpacity = value.toDouble();
        update();
    });
    connect(fade, &QVariantAnimation::finished, this, &ToastOverlay::fadeFinished);
    Theme::updateOnChange(this);
}

// Starts from the present opacity, so reversing a fade halfway causes no jump. The duration is the
// same however little is left to fade.
void ToastOverlay::fadeTo(double target)
{
    fade->stop();
    fade->setStartValue(currentOpacity);
    fade->setEndValue(target);
    fade->start();
}

void ToastOverlay::fadeFinished()
{
    // Both fades end here. After a fade-in the opacity is 1, so nothing more happens.
    if (currentOpacity > kFadedOut || !shown)
        return;
    // The state is cleared before the signal, so a slot already sees the toast as not shown and
    // may show the next message.
    shown = false;
    hide();
    Q_EMIT finished();
}

void ToastOverlay::reposition()
{
    const QWidget* host = parentWidget();
    const bool withIcon = messageKind != Plain;
    const QFontMetrics metrics(Theme::uiFont());
    // In a parent 400 wide, a plain text of 500 pixels is cut to 340; the pill becomes 368 wide
    // and starts at x 16. With an icon the text gets 318 and the pill is again 368 wide.
    const int room = std::max(kMinTextWidth, host->width() - (withIcon ? kIconParentRoom : kPlainParentRoom));
    const int textWidth = std::min(metrics.horizontalAdvance(text), room);
    const int toastWidth = textWidth + (withIcon ? kIconRoom : kPlainRoom);
    const int toastHeight = metrics.height() + kPillExtraHeight;
    const int x = (host->width() - toastWidth) / 2;
    // In a parent too low for the pill and its gap, the pill starts at the top edge instead of
    // above it.
    const int y = std::max(0, host->height() - toastHeight - kBottomGap);
    setGeometry(x, y, toastWidth, toastHeight);
}

bool ToastOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // A hidden toast needs no moving, since `show` places it anew. The event is never consumed, so
    // the parent handles its resize as usual.
    if (watched == parent() && event->type() == QEvent::Resize && shown)
        reposition();
    return false;
}

void ToastOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(currentOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(ColorRole::ToastBackground));
    const double radius = height() / 2.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);

    int textLeft = kTextLeft;
    if (messageKind != Plain) {
        const QColor iconColour = Theme::color(messageKind == Warning ? ColorRole::Warning : ColorRole::Error);
        Theme::paintIcon(&painter, QRectF(kIconLeft, (height() - kToastIconSize) / 2, kToastIconSize, kToastIconSize),
            QStringLiteral("warning"), iconColour);
        textLeft = kTextLeftWithIcon;
    }
    painter.setFont(Theme::uiFont());
    painter.setPen(Theme::color(ColorRole::ToastText));
    // The margins add up to the room `reposition` reserved, 14 + 14 = 28 or 36 + 14 = 50, so a
    // text that fitted there is left its full width.
    const QRect textRect(textLeft, 0, width() - kTextRight - textLeft, height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        painter.fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, textRect.width())));
}

} // namespace qv::ui
