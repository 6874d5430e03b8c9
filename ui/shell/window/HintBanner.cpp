#include "ui/shell/window/HintBanner.h"

#include "ui/widgets/theme/ColorRole.h"
#include "ui/widgets/theme/Theme.h"
#include "ui/widgets/theme/ThemeNotifier.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace qv::ui {

namespace {

/// The layout's margins (left, top, right, bottom) and spacing.
constexpr QMargins kBannerMargins(12, 6, 6, 6);
constexpr int kBannerSpacing = 8;
/// Room the banner leaves beside the parent's edges together, and its least width.
constexpr int kBannerSideRoom = 32;
constexpr int kBannerLeastWidth = 120;
/// The corners' radius.
constexpr double kBannerRadius = 6;

} // namespace

HintBanner::HintBanner(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("hintBanner"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kBannerMargins);
    layout->setSpacing(kBannerSpacing);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("hintBannerText"));
    layout->addWidget(m_text, 1);
    m_link = new QToolButton(this);
    m_link->setObjectName(QStringLiteral("hintBannerLink"));
    m_link->setAutoRaise(true);
    m_link->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_link);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("hintBannerClose"));
    m_close->setAutoRaise(true);
    m_close->setIcon(Theme::icon(QStringLiteral("close")));
    m_close->setToolTip(tr("Dismiss"));
    layout->addWidget(m_close);
    applyTextColour();
    connect(ThemeNotifier::instance(), &ThemeNotifier::changed, this, [this] {
        applyTextColour();
        update();
    });

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
    connect(m_close, &QToolButton::clicked, this, &QWidget::hide);
    connect(m_link, &QToolButton::clicked, this, [this] {
        hide();
        Q_EMIT linkActivated();
    });
    if (parent)
        parent->installEventFilter(this);
    hide();
}

void HintBanner::applyTextColour()
{
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::All, QPalette::WindowText, Theme::color(ColorRole::ToastText));
    m_text->setPalette(palette);
}

void HintBanner::setBottomOffset(int pixels)
{
    m_bottomOffset = pixels;
    if (isVisible())
        reposition();
}

void HintBanner::reposition()
{
    const QWidget* host = parentWidget();
    if (!host)
        return;
    const QSize size = sizeHint().boundedTo(QSize(std::max(kBannerLeastWidth, host->width() - kBannerSideRoom), host->height()));
    resize(size);
    move((host->width() - size.width()) / 2, host->height() - m_bottomOffset - size.height());
}

bool HintBanner::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize && isVisible())
        reposition();
    return QWidget::eventFilter(watched, event);
}

void HintBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Theme::color(ColorRole::BorderLight));
    painter.setBrush(Theme::color(ColorRole::ToastBackground));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kBannerRadius, kBannerRadius);
}

} // namespace qv::ui
