/*
 * Holds one angle, `m_angle`, from which the hand and both fields are derived. Dragging, arrow
 * keys and field changes all pass through `applyUserAngle`, which bounds and rounds the value,
 * opens an edit and emits `degreesChanged`; the owner's `setDegrees` does neither of the last two.
 * `m_span` frames the edit, which is closed by the mouse release, the end of a field's editing, a
 * loss of focus or a pause in key presses. The flags for dragging and field editing stop a pause
 * or focus loss from closing an edit too early.
 */
#include "ui/widgets/controls/AngleDial.h"

#include "ui/widgets/controls/AngleMath.h"
#include "ui/widgets/controls/ScrubValue.h"
#include "ui/widgets/controls/ValueRounding.h"
#include "ui/widgets/theme/Theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace qv::ui {

namespace {
// The dial: a 19-pixel circle at the left; the fields start 26 pixels in, 3 pixels apart.
constexpr double kDialSide = 19.0;
constexpr int kFieldsLeft = 26;
constexpr int kFieldGap = 3;
constexpr int kMinimumDialHeight = 22;
// A press this far around the circle still grabs the hand.
constexpr double kDialGrabMargin = 2.0;
// Pointer moves this close to the centre have no meaningful angle.
constexpr double kDeadCentre = 2.0;
constexpr double kSnapDegrees = 15.0;
constexpr double kKeyStep = 1.0;
constexpr double kShiftKeyStep = 10.0;
// Angles are kept to four decimals.
constexpr int kAngleDecimals = 4;
constexpr double kRevolutionStep = 0.05;
constexpr double kOutlineWidth = 1.2;
constexpr double kHandWidth = 1.5;
// A share of the circle's radius: 0.82 of 9.5 makes a hand of about 7.8 pixels.
constexpr double kHandLength = 0.82;
constexpr double kHubRadius = 1.3;
} // namespace

AngleDial::AngleDial(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(tr("Angle"));

    // 360000 / 360 allows 1000 turns either way, so both fields share the dial's own bound.
    constexpr double kMaxRevolutions = kMaxDialAngle / 360.0;
    m_revolutionsField = new ScrubValue(this);
    m_revolutionsField->setDecimals(0);
    m_revolutionsField->setStep(kRevolutionStep);
    m_revolutionsField->setSuffix(QStringLiteral("x"));
    m_revolutionsField->setRange(-kMaxRevolutions, kMaxRevolutions);
    m_revolutionsField->setAccessibleName(tr("Revolutions"));

    m_degreesField = new ScrubValue(this);
    m_degreesField->setDecimals(1);
    m_degreesField->setShowPlusSign(true);
    m_degreesField->setSuffix(QStringLiteral("\u00B0"));
    m_degreesField->setRange(-kMaxDialAngle, kMaxDialAngle);
    m_degreesField->setAccessibleName(tr("Degrees"));

    for (ScrubValue* field : {m_revolutionsField, m_degreesField}) {
        connect(field, &HotText::editingStarted, this, [this] {
            m_fieldEditing = true;
            m_span.start();
        });
        connect(field, &HotText::editingFinished, this, [this] {
            m_fieldEditing = false;
            m_span.finish();
        });
    }
    connect(m_revolutionsField, &ScrubValue::valueChanged, this, [this](double r) {
        // The degree part stays; the whole revolutions become r.
        applyUserAngle((m_angle - revolutions() * 360.0) + std::round(r) * 360.0);
    });
    // The degrees may exceed one turn. At 2 turns, entering 400 gives 720 + 400 = 1120, and
    // `syncFields` then shows 3 turns and 40 degrees.
    connect(m_degreesField, &ScrubValue::valueChanged, this,
            [this](double d) { applyUserAngle(revolutions() * 360.0 + d); });

    m_span.setPauseHandler([this] { idleTimeout(); });
    Theme::updateOnChange(this);
    syncFields();
}

// Counts no turns while the revolutions field is hidden, so the degrees field then carries the
// whole angle.
double AngleDial::revolutions() const
{
    return m_showRevolutions ? wholeTurns(m_angle) : 0.0;
}

double AngleDial::degrees() const
{
    return m_angle - revolutions() * 360.0;
}

void AngleDial::setDegrees(double value)
{
    // This must come first: a NaN would pass through the clamp, and an infinite value would turn
    // into the bound instead of being ignored.
    if (!std::isfinite(value))
        return;
    const double kept = std::clamp(value, -kMaxDialAngle, kMaxDialAngle);
    if (kept == m_angle)
        return;
    m_angle = kept;
    syncFields();
    update();
}

void AngleDial::setShowRevolutions(bool on)
{
    if (on == m_showRevolutions)
        return;
    m_showRevolutions = on;
    m_revolutionsField->setVisible(on);
    // The angle itself does not change, only its split: 750 shown as 2 turns and 30 degrees
    // becomes 750 degrees once the revolutions are hidden.
    syncFields();
    updateGeometry();
}

QSize AngleDial::sizeHint() const
{
    const QSize degreesHint = m_degreesField->sizeHint();
    // This must add up to the same width as `layoutFields` uses, or the degrees field would be cut
    // off or leave a gap.
    const int lead = m_showRevolutions ? m_revolutionsField->sizeHint().width() + kFieldsLeft + kFieldGap : kFieldsLeft;
    return {degreesHint.width() + lead, std::max(kMinimumDialHeight, degreesHint.height())};
}

QSize AngleDial::minimumSizeHint() const
{
    return sizeHint();
}

void AngleDial::applyUserAngle(double value)
{
    if (!std::isfinite(value))
        return;
    const double v = roundToDecimals(std::clamp(value, -kMaxDialAngle, kMaxDialAngle), kAngleDecimals);
    if (v == m_angle) {
        // The fields are refreshed even when the angle stays the same, because a field may hold a
        // number that was clamped or rounded back to the stored angle.
        syncFields();
        return;
    }
    // The edit opens before the angle changes, so `editingStarted` comes ahead of the first
    // `degreesChanged`.
    m_span.start();
    m_angle = v;
    syncFields();
    update();
    Q_EMIT degreesChanged(m_angle);
}

void AngleDial::idleTimeout()
{
    // A field's own edit or a drag keeps the edit open; their ends close it.
    if (!m_fieldEditing && !m_dragging)
        m_span.finish();
}

// Writes the angle's two parts into the fields and lays them out again, as a field's size hint may
// change with its value.
void AngleDial::syncFields()
{
    const double revs = revolutions();
    m_revolutionsField->setValue(revs);
    m_degreesField->setValue(m_angle - revs * 360.0);
    layoutFields();
}

void AngleDial::layoutFields()
{
    const QSize degreesHint = m_degreesField->sizeHint();
    int degreesX = kFieldsLeft;
    if (m_showRevolutions) {
        const QSize revolutionsHint = m_revolutionsField->sizeHint();
        m_revolutionsField->setGeometry(QRect(QPoint(kFieldsLeft, (height() - revolutionsHint.height()) / 2), revolutionsHint));
        degreesX = kFieldsLeft + revolutionsHint.width() + kFieldGap;
    }
    m_degreesField->setGeometry(QRect(QPoint(degreesX, (height() - degreesHint.height()) / 2), degreesHint));
    const int needed = degreesX + degreesHint.width();
    // Asks for a new layout only when the needed width changes. Each resize comes through here
    // too, and an unconditional request would make the parent lay out again every time.
    if (needed != m_laidOutWidth) {
        m_laidOutWidth = needed;
        updateGeometry();
    }
}

void AngleDial::resizeEvent(QResizeEvent* event)
{
    layoutFields();
    QWidget::resizeEvent(event);
}

QRectF AngleDial::circleRect() const
{
    // Centred vertically in a box of 20 pixels: at height 22 the circle runs from y 1.5 to 20.5.
    return {0.5, (height() - 20) / 2.0 + 0.5, kDialSide, kDialSide};
}

// Snaps only the result and leaves `m_dragAngle` exact, so small moves add up. Three moves of 3
// degrees from 0 reach 9, which snaps to 15; snapping the sum itself would fall back to 0 after
// each move.
double AngleDial::dragTarget(Qt::KeyboardModifiers modifiers) const
{
    return modifiers & Qt::ShiftModifier ? snapAngle(m_dragAngle, kSnapDegrees) : m_dragAngle;
}

void AngleDial::mousePressEvent(QMouseEvent* event)
{
    const QRectF grabArea = circleRect().adjusted(-kDialGrabMargin, -kDialGrabMargin, kDialGrabMargin, kDialGrabMargin);
    if (event->button() != Qt::LeftButton || !grabArea.contains(event->position())) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Ends an edit still open from key presses, so the drag becomes an edit of its own.
    m_span.finish();
    setFocus(Qt::MouseFocusReason);
    m_dragging = true;
    // With the angle at 730 the hand stands at 10. A press at 350 differs by 340, which
    // `shorterTurn` makes -20, so the angle becomes 710.
    const double a = pointerAngle(event->position(), circleRect().center());
    m_lastPointerAngle = a;
    // The hand jumps to the pointer the shorter way round, within the current revolution.
    m_dragAngle = m_angle + shorterTurn(a - angleWithinTurn(m_angle));
    applyUserAngle(dragTarget(event->modifiers()));
    event->accept();
}

void AngleDial::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPointF offset = event->position() - circleRect().center();
    // The last pointer angle is kept as well, so the next move outside this zone is measured from
    // the last meaningful direction.
    if (std::hypot(offset.x(), offset.y()) < kDeadCentre) {
        event->accept();
        return;
    }
    const double a = pointerAngle(event->position(), circleRect().center());
    // Crossing the top keeps counting: 350 dragged past 0 goes on to 370.
    m_dragAngle += shorterTurn(a - m_lastPointerAngle);
    m_lastPointerAngle = a;
    applyUserAngle(dragTarget(event->modifiers()));
    event->accept();
}

void AngleDial::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    m_span.finish();
    event->accept();
}

void AngleDial::keyPressEvent(QKeyEvent* event)
{
    const double step = event->modifiers() & Qt::ShiftModifier ? kShiftKeyStep : kKeyStep;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down: applyUserAngle(m_angle - step); break;
    case Qt::Key_Up:
    case Qt::Key_Right: applyUserAngle(m_angle + step); break;
    default: QWidget::keyPressEvent(event); return;
    }
    // Only handled keys get here. Each one puts off the pause that ends the edit, so a quick
    // series of steps forms a single edit.
    m_span.restartPause();
}

void AngleDial::focusOutEvent(QFocusEvent* event)
{
    // A drag or a field's editing outlasts the loss of focus and is closed by its own end.
    if (!m_fieldEditing && !m_dragging)
        m_span.finish();
    update();
    QWidget::focusOutEvent(event);
}

void AngleDial::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = circleRect();
    ColorRole outline = ColorRole::TextDim;
    // Focus is tested first, so its colour wins over the disabled one.
    if (hasFocus())
        outline = ColorRole::Accent;
    else if (!isEnabled())
        outline = ColorRole::TextDisabled;
    painter.setPen(QPen(Theme::color(outline), kOutlineWidth));
    painter.setBrush(Theme::color(ColorRole::Input));
    painter.drawEllipse(circle);

    const QColor hand = Theme::color(isEnabled() ? ColorRole::Text : ColorRole::TextDisabled);
    const QPointF centre = circle.center();
    const double radius = circle.width() / 2.0;
    const double t = m_angle * std::numbers::pi / 180.0;
    // Zero points up and angles grow clockwise; the cosine is negated because y grows downwards.
    // Whole turns need no removal, as sine and cosine repeat.
    const QPointF tip = centre + kHandLength * radius * QPointF(std::sin(t), -std::cos(t));
    painter.setPen(QPen(hand, kHandWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre, tip);
    painter.setPen(Qt::NoPen);
    painter.setBrush(hand);
    painter.drawEllipse(centre, kHubRadius, kHubRadius);
}

} // namespace qv::ui
