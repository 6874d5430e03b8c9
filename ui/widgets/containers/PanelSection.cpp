/*
 * Folds a body widget under a header that takes mouse and key input. Plain activation runs through
 * toggle() into setCollapsed(), the one place where the fold state changes, the body is shown or
 * hidden and toggled is emitted; with Alt the header emits the section's soloRequested instead.
 * The header keeps no copy of the fold or switch state but reads both from its section while
 * painting, so a change to either has to be followed by update() on the header.
 */
#include "ui/widgets/containers/PanelSection.h"

#include "ui/widgets/containers/PanelSection_p.h"
#include "ui/widgets/containers/SwitchButton.h"
#include "ui/widgets/theme/Theme.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <utility>

namespace qv::ui {

namespace {

/// The header's height in pixels.
constexpr int kHeaderHeight = 24;
/// The chevron's square and its left edge.
constexpr int kChevronSize = 14;
// The chevron spans x 4 to 18, which leaves 4 pixels before a title at 22.
constexpr int kChevronLeft = 4;
/// Where the title starts, and the room it leaves at the right.
constexpr int kTitleLeft = 22;
constexpr int kTitleRightRoom = 4;
/// The reset glyph's size and the icon's square within it.
constexpr int kGlyphSize = 20;
constexpr int kGlyphIconSize = 16;

/// The reset glyph: activated by a double click or a key, never by a single click, so a stray
/// click does not throw away the section's settings.
class ResetGlyph : public QAbstractButton
{
public:
    explicit ResetGlyph(QWidget* parent)
        : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        // Hover repaints on enter and leave; paintEvent() picks its colour from underMouse().
        setAttribute(Qt::WA_Hover);
        Theme::updateOnChange(this);
    }

    /// What the glyph does when activated.
    std::function<void()> onActivate;

    QSize sizeHint() const override { return { kGlyphSize, kGlyphSize }; }

protected:
    // Press and release stop here without reaching QAbstractButton, so the mouse never produces
    // clicked(), and being accepted they do not reach the header, which would fold the section.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        event->accept();
        if (event->button() == Qt::LeftButton && onActivate)
            onActivate();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        // Handled before the base class, where Space would press the button and end in clicked()
        // instead of onActivate.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            event->accept();
            if (onActivate)
                onActivate();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        ColorRole role = ColorRole::TextDim;
        if (!isEnabled())
            role = ColorRole::TextDisabled;
        else if (underMouse() || hasFocus())
            role = ColorRole::TextBright;
        // Centres the 20-pixel glyph in whatever room the row gives: at 24 high the offset is 2,
        // and the margin of (20 - 16) / 2 = 2 puts the icon 4 pixels from the top.
        const QPoint offset((width() - kGlyphSize) / 2, (height() - kGlyphSize) / 2);
        const int margin = (kGlyphSize - kGlyphIconSize) / 2;
        Theme::paintIcon(&painter, QRectF(QPointF(offset + QPoint(margin, margin)), QSizeF(kGlyphIconSize, kGlyphIconSize)),
            QStringLiteral("reset"), Theme::color(role));
        if (hasFocus()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(Theme::color(ColorRole::Accent), 1.0));
            painter.setBrush(Qt::NoBrush);
            // The half-pixel inset centres the 1-pixel pen on whole pixels, so the outline stays
            // sharp and inside the widget.
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        }
    }
};

} // namespace

PanelSectionHeader::PanelSectionHeader(PanelSection* owner, const QString& headerTitle)
    : QWidget(owner)
    , section(owner)
    , title(headerTitle)
    , rowLayout(new QHBoxLayout(this))
{
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(kHeaderHeight);
    setAttribute(Qt::WA_Hover);
    rowLayout->setContentsMargins(0, 0, 4, 0);
    rowLayout->setSpacing(4);
    // The stretch goes in first, so whatever is added through row() later gathers at the right
    // end.
    rowLayout->addStretch();
    setAccessibleName(headerTitle);
    Theme::updateOnChange(this);
}

void PanelSectionHeader::activate(Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::AltModifier)
        Q_EMIT section->soloRequested();
    else
        section->toggle();
}

void PanelSectionHeader::mousePressEvent(QMouseEvent* event)
{
    pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void PanelSectionHeader::mouseReleaseEvent(QMouseEvent* event)
{
    // Counts as a click only if the left button went down on the header and comes up inside it;
    // dragging off before letting go cancels.
    const bool activates = pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before activate(), whose signals may run slots that bring further events here.
    pressed = false;
    event->accept();
    if (activates)
        activate(event->modifiers());
}

void PanelSectionHeader::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The first click of the pair has toggled already; the second must not toggle back.
    pressed = false;
    event->accept();
}

void PanelSectionHeader::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        activate(event->modifiers());
        return;
    // Left and Right set a state rather than flip it, so repeating one changes nothing and emits
    // nothing.
    case Qt::Key_Left:
        section->setCollapsed(true);
        return;
    case Qt::Key_Right:
        section->setCollapsed(false);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void PanelSectionHeader::contextMenuEvent(QContextMenuEvent* event)
{
    Q_EMIT section->headerContextMenuRequested(event->globalPos());
    event->accept();
}

void PanelSectionHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::color(underMouse() ? ColorRole::Hover : ColorRole::PanelHeader));
    // The lowest pixel row is the border; the title's rectangle and the focus frame both end above
    // it.
    painter.fillRect(QRect(0, height() - 1, width(), 1), Theme::color(ColorRole::Border));

    const QRectF chevron(kChevronLeft, (height() - kChevronSize) / 2, kChevronSize, kChevronSize);
    Theme::paintIcon(&painter, chevron,
        section->isCollapsed() ? QStringLiteral("chevron-right") : QStringLiteral("chevron-down"),
        Theme::color(ColorRole::TextDim));

    const SwitchButton* enable = section->enableSwitch();
    // isHidden() is true only for a switch hidden explicitly, not for one whose window is not
    // shown yet. A switch the owner never offered therefore cannot dim the title, even when
    // unchecked.
    const bool dimmed = !enable->isHidden() && !enable->isChecked();
    const QRect titleRect(kTitleLeft, 0, width() - kTitleLeft - kTitleRightRoom, height() - 1);
    painter.setFont(Theme::boldFont());
    painter.setPen(Theme::color(dimmed ? ColorRole::TextDisabled : ColorRole::Text));
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        painter.fontMetrics().elidedText(title, Qt::ElideRight, std::max(0, titleRect.width())));

    if (hasFocus()) {
        painter.setPen(QPen(Theme::color(ColorRole::Accent), 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.5));
    }
}

PanelSection::PanelSection(const QString& title, QWidget* parent)
    : QWidget(parent)
    , sectionTitle(title)
    , layout(new QVBoxLayout(this))
{
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The header must exist before the switch and the glyph, which are its children. Its
    // paintEvent() uses enableSwitch() without a null check, so the switch has to be set before
    // the header is first painted, as it is by the end of this constructor.
    header = new PanelSectionHeader(this, title);
    layout->addWidget(header);

    switchButton = new SwitchButton(header);
    switchButton->setToolTip(tr("Turn this panel's adjustments on or off"));
    switchButton->hide();
    header->row()->addWidget(switchButton);
    // clicked, unlike toggled, does not fire on setChecked(), so an owner setting the switch gets
    // no enabledChanged back. The header is repainted because its title dims with the switch.
    connect(switchButton, &QAbstractButton::clicked, this, [this] {
        header->update();
        Q_EMIT enabledChanged(switchButton->isChecked());
    });

    auto* glyph = new ResetGlyph(header);
    glyph->setToolTip(tr("Double-click to reset %1").arg(title));
    glyph->setAccessibleName(tr("Reset %1").arg(title));
    glyph->onActivate = [this] { Q_EMIT resetRequested(); };
    glyph->hide();
    header->row()->addWidget(glyph);
    resetGlyph = glyph;

    // Maximum keeps the section from growing taller than its content when the panel has spare
    // height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

void PanelSection::setBody(QWidget* body)
{
    // Without this check, passing the present body again would schedule it for deletion and then
    // put it back.
    if (body == content)
        return;
    if (content) {
        // Deletion waits for the event loop, so the old body leaves the layout and the screen now,
        // not beside the new one.
        layout->removeWidget(content);
        content->hide();
        content->deleteLater();
    }
    content = body;
    if (!content)
        return;
    content->setParent(this);
    layout->addWidget(content);
    // Comes after setParent(), which hides a widget it moves to a new parent.
    content->setVisible(!collapsed);
}

void PanelSection::setCollapsed(bool fold)
{
    // An unchanged state ends here, so toggled reports real changes only.
    if (fold == collapsed)
        return;
    collapsed = fold;
    if (content)
        content->setVisible(!collapsed);
    header->update();
    updateGeometry();
    // Emitted last, when isCollapsed() and the body already agree; the argument is the inverse of
    // the state, so folding sends false.
    Q_EMIT toggled(!collapsed);
}

void PanelSection::toggle()
{
    setCollapsed(!collapsed);
}

} // namespace qv::ui
