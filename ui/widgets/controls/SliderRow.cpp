/*
 * Draws a label, a track with a handle and a number in one row, and turns mouse, wheel, keys and
 * typed text into a value. User changes go through setUserValue, which opens m_span before the
 * first change; the interaction ends on mouse release, on focus loss or when the pause after the
 * last key or wheel step runs out. The owner's setValue stays silent. m_dragMode carries the
 * meaning of a press to the moves and the release that follow. While the user types, a temporary
 * line edit in m_editor covers the number, and closeEditor reads it.
 */
#include "ui/widgets/controls/SliderRow.h"

#include "ui/widgets/controls/NumberExpression.h"
#include "ui/widgets/controls/ValueRounding.h"
#include "ui/widgets/theme/Theme.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <cmath>

namespace qv::ui {

namespace {
constexpr int kMaxSliderDecimals = 6;
constexpr int kMinimumValueWidth = 16;
// The track keeps 15 pixels from the label and the value columns (7 from the left edge without a
// label), enough for the handle to reach either end.
constexpr int kTrackGap = 15;
constexpr int kTrackLeftWithoutLabel = 7;
// A press this close to either end of the track still counts as on it.
constexpr int kTrackGrabMargin = 8;
constexpr double kHandleRadius = 5.5;
constexpr double kHandleFocusRadius = 7.5;
constexpr int kHandleHitHalf = 8;
constexpr double kScrubThresholdPx = 3.0;
// A scrub of the value text sweeps the range over the track's width, but never less than this.
constexpr double kMinimumScrubSpan = 120.0;
constexpr double kFineScrubFactor = 0.1;
constexpr double kCoarseStepFactor = 10.0;
constexpr double kFineStepFactor = 0.1;
constexpr int kPageSteps = 10;
// The editor covers the value column, widened to at least this.
constexpr int kMinimumEditorWidth = 60;
constexpr int kRowHeight = 22;
constexpr int kPreferredTrack = 120;
constexpr int kMinimumTrack = 56;
constexpr double kDisabledGradientOpacity = 0.4;
constexpr int kValueTextRightInset = 2;
} // namespace

QGradientStops twoColorStops(const QColor& from, const QColor& to)
{
    return {{0.0, from}, {1.0, to}};
}

SliderRow::SliderRow(const QString& label, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
{
    setFocusPolicy(Qt::StrongFocus);
    // Hover needs move events while no button is down.
    setAttribute(Qt::WA_MouseTracking);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(label);
    Theme::updateOnChange(this);
}

SliderRow::~SliderRow()
{
    // Left to the base class, the child editor would be destroyed after this class's members, and
    // its loss of focus could still reach the event filter. Removing the filter first also keeps
    // closeEditor from running during destruction.
    if (m_editor) {
        m_editor->removeEventFilter(this);
        delete m_editor.data();
    }
}

void SliderRow::setLabel(const QString& label)
{
    m_label = label;
    setAccessibleName(label);
    update();
}

void SliderRow::setLabelWidth(int width)
{
    m_labelWidth = std::max(0, width);
    update();
}

void SliderRow::setValueWidth(int width)
{
    // Zero or less removes the column, and with it the editor, which openEditor refuses to open at
    // width 0; a width of 5 is raised to 16.
    m_valueWidth = width <= 0 ? 0 : std::max(kMinimumValueWidth, width);
    update();
}

void SliderRow::setRange(double a, double b)
{
    if (!std::isfinite(a) || !std::isfinite(b))
        return;
    m_minimum = std::min(a, b);
    m_maximum = std::max(a, b);
    // The default is clamped but not rounded, the value is both. No signal goes out, even when the
    // value moves.
    m_defaultValue = std::clamp(m_defaultValue, m_minimum, m_maximum);
    m_value = bound(m_value);
    update();
}

void SliderRow::setDefaultValue(double value)
{
    if (!std::isfinite(value))
        return;
    m_defaultValue = std::clamp(value, m_minimum, m_maximum);
    update();
}

void SliderRow::setDecimals(int n)
{
    m_decimals = std::clamp(n, 0, kMaxSliderDecimals);
    // The stored value itself is rounded: 1.26 becomes 1.3 at one decimal, and raising the
    // decimals later does not bring the 1.26 back.
    m_value = bound(m_value);
    update();
}

void SliderRow::setStep(double step)
{
    // An unusable step falls back to 1 instead of keeping the previous one.
    m_step = step > 0 && std::isfinite(step) ? step : 1.0;
}

void SliderRow::setSuffix(const QString& suffix)
{
    m_suffix = suffix;
    update();
}

void SliderRow::setShowPlusSign(bool on)
{
    m_showPlusSign = on;
    update();
}

void SliderRow::setGradientStops(const QGradientStops& stops)
{
    m_gradientStops = stops;
    update();
}

double SliderRow::bound(double v) const
{
    // Clamping comes last because rounding can cross a bound: without decimals and with a maximum
    // of 2.5, 2.5 rounds to 3 and is brought back. Both ends can thus be reached even when they
    // have more decimals than the field.
    return std::clamp(roundToDecimals(v, m_decimals), m_minimum, m_maximum);
}

void SliderRow::setValue(double x)
{
    if (!std::isfinite(x))
        return;
    const double v = bound(x);
    if (v == m_value)
        return;
    m_value = v;
    update();
}

void SliderRow::setUserValue(double x)
{
    if (!std::isfinite(x))
        return;
    const double v = bound(x);
    if (v == m_value)
        return;
    // Opened before the store, so a handler of the start signal still reads the old value. Input
    // that leaves the value unchanged has returned above and opens no span.
    m_span.start();
    m_value = v;
    update();
    Q_EMIT valueChanged(m_value);
}

QString SliderRow::displayText() const
{
    QString text = formatFixed(m_value, m_decimals);
    // The printed text decides as well: a value of 0.04 held at a maximum of 0.04 prints as "0.0"
    // at one decimal and gets no plus.
    if (m_showPlusSign && m_value > 0 && QLocale::c().toDouble(text) != 0)
        text.prepend(u'+');
    return text + m_suffix;
}

QSize SliderRow::sizeHint() const
{
    return {m_labelWidth + m_valueWidth + kPreferredTrack, kRowHeight};
}

QSize SliderRow::minimumSizeHint() const
{
    return {m_labelWidth + m_valueWidth + kMinimumTrack, kRowHeight};
}

double SliderRow::fraction(double v) const
{
    // Equal bounds would divide by zero; the handle then rests at the left end.
    if (!(m_minimum < m_maximum))
        return 0;
    return std::clamp((v - m_minimum) / (m_maximum - m_minimum), 0.0, 1.0);
}

double SliderRow::valueAt(double t) const
{
    // The outer clamp catches floating-point error, which could carry the sum slightly past the
    // maximum.
    return std::clamp(m_minimum + (m_maximum - m_minimum) * std::clamp(t, 0.0, 1.0), m_minimum, m_maximum);
}

double SliderRow::trackLeft() const
{
    return m_labelWidth > 0 ? m_labelWidth + kTrackGap : kTrackLeftWithoutLabel;
}

double SliderRow::trackWidth() const
{
    // A row 300 wide with a label of 80 and a value column of 50 starts its track at 95 and has
    // 300 - 50 - 95 - 15 = 140 pixels of it. The floor of 1 keeps the division in fractionAt valid
    // when the row is too narrow.
    return std::max(1.0, width() - m_valueWidth - trackLeft() - kTrackGap);
}

double SliderRow::fractionAt(double x) const
{
    return std::clamp((x - trackLeft()) / trackWidth(), 0.0, 1.0);
}

double SliderRow::handleCentreX() const
{
    return trackLeft() + trackWidth() * fraction(m_value);
}

QRect SliderRow::handleHitRect() const
{
    const QPoint centre(int(std::lround(handleCentreX())), height() / 2);
    return {centre.x() - kHandleHitHalf, centre.y() - kHandleHitHalf, 2 * kHandleHitHalf, 2 * kHandleHitHalf};
}

QRect SliderRow::valueColumn() const
{
    return {width() - m_valueWidth, 0, m_valueWidth, height()};
}

void SliderRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Ends a run of key or wheel steps that is still waiting for its pause, so the drag counts as
    // an interaction of its own.
    finishInteraction();
    m_pressPos = event->position();
    const QPoint at = event->position().toPoint();
    if (valueColumn().contains(at)) {
        m_dragMode = DragMode::ValuePress;
        m_pressFraction = fraction(m_value);
    } else if (handleHitRect().contains(at)) {
        // Tested before the track, so that pressing the handle moves nothing until the mouse does,
        // while a press elsewhere on the track jumps there.
        m_dragMode = DragMode::Handle;
        // Keeps the handle at the same distance from the pointer: with its centre at 100 and a
        // press at 104 the offset is -4, and a move to 110 puts it at 106 rather than 110.
        m_grabOffset = handleCentreX() - event->position().x();
        update();
    } else if (at.x() >= trackLeft() - kTrackGrabMargin && at.x() <= trackLeft() + trackWidth() + kTrackGrabMargin) {
        m_dragMode = DragMode::Handle;
        m_grabOffset = 0;
        // A press in the margin beyond an end gives that end, since fractionAt clamps.
        setUserValue(valueAt(fractionAt(at.x())));
        update();
    }
    event->accept();
}

void SliderRow::mouseMoveEvent(QMouseEvent* event)
{
    const double x = event->position().x();
    switch (m_dragMode) {
    case DragMode::Handle: setUserValue(valueAt(fractionAt(x + m_grabOffset))); break;
    case DragMode::ValuePress:
        // Below the threshold the press is still a click, which opens the editor on release.
        if (std::fabs(x - m_pressPos.x()) < kScrubThresholdPx)
            break;
        m_dragMode = DragMode::Scrub;
        [[fallthrough]];
    case DragMode::Scrub: {
        const double factor = event->modifiers() & Qt::ShiftModifier ? kFineScrubFactor : 1.0;
        const double span = std::max(trackWidth(), kMinimumScrubSpan);
        // Measured from the press and not from the last move, so rounding does not add up. Over a
        // span of 120, 60 pixels sweep half the range, or a twentieth of it with Shift.
        setUserValue(valueAt(m_pressFraction + factor * (x - m_pressPos.x()) / span));
        break;
    }
    case DragMode::None: {
        const bool hovered = handleHitRect().contains(event->position().toPoint());
        if (hovered != m_handleHovered) {
            m_handleHovered = hovered;
            update();
        }
        setCursor(valueColumn().contains(event->position().toPoint()) ? Qt::SizeHorCursor : Qt::ArrowCursor);
        break;
    }
    }
    event->accept();
}

void SliderRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const DragMode mode = m_dragMode;
    // Cleared before the calls below, so that whatever they trigger finds no drag in progress.
    m_dragMode = DragMode::None;
    if (mode == DragMode::ValuePress)
        openEditor(QString());
    else if (mode == DragMode::Handle || mode == DragMode::Scrub)
        finishInteraction();
    update();
    event->accept();
}

void SliderRow::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const bool onLabel = m_labelWidth > 0 && at.x() >= 0 && at.x() < m_labelWidth;
    if (event->button() != Qt::LeftButton || !(onLabel || handleHitRect().contains(at))) {
        // Qt sends a double click in place of the second press, so anywhere else it has to act as
        // a press or fast clicks on the track would be lost.
        mousePressEvent(event);
        return;
    }
    m_dragMode = DragMode::None;
    // Closes what was open, so that resetRequested falls between interactions and the return to
    // the default forms a span of its own. The signal goes out even when the value is already the
    // default, and m_defaultValue is read after it, so a handler may still change it.
    finishInteraction();
    Q_EMIT resetRequested();
    setUserValue(m_defaultValue);
    finishInteraction();
    event->accept();
}

void SliderRow::stepBy(int n, Qt::KeyboardModifiers modifiers)
{
    double d = n * m_step;
    if (modifiers & Qt::ShiftModifier)
        d *= kCoarseStepFactor;
    if (modifiers & Qt::AltModifier)
        d *= kFineStepFactor;
    // A step always moves the value shown: never less than one unit of the last decimal.
    const double unit = std::pow(10.0, -m_decimals);
    // With a step of 0.1, one decimal and Alt, d is 0.01, which bound would round away; it is
    // raised to 0.1 with its sign kept.
    if (std::fabs(d) < unit)
        d = std::copysign(unit, d);
    setUserValue(m_value + d);
    // Keys and wheel have no release to end them, so the pause does. At a bound, where nothing
    // changed and no span is open, this does nothing.
    m_span.restartPause();
}

void SliderRow::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2: openEditor(QString()); return;
    case Qt::Key_Home:
        setUserValue(m_minimum);
        m_span.restartPause();
        return;
    case Qt::Key_End:
        setUserValue(m_maximum);
        m_span.restartPause();
        return;
    case Qt::Key_Left:
    case Qt::Key_Down: stepBy(-1, modifiers); return;
    case Qt::Key_Up:
    case Qt::Key_Right: stepBy(1, modifiers); return;
    case Qt::Key_PageUp: stepBy(kPageSteps, modifiers); return;
    case Qt::Key_PageDown: stepBy(-kPageSteps, modifiers); return;
    default: break;
    }
    const QString text = event->text();
    const bool chorded = modifiers & (Qt::ControlModifier | Qt::AltModifier);
    // The typed character becomes the start of the entry and replaces the old number. With Ctrl or
    // Alt held it is passed on instead, so key combinations keep working.
    if (text.size() == 1 && !chorded && (text.at(0).isDigit() || QStringView(u"-+.,").contains(text.at(0)))) {
        openEditor(text);
        return;
    }
    QWidget::keyPressEvent(event);
}

void SliderRow::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (!hasFocus() || !isEnabled() || delta == 0) {
        event->ignore(); // the surrounding panel scrolls
        return;
    }
    // An event counts as one step whatever its size: deltas of 120 and 15 move the value equally.
    stepBy(delta > 0 ? 1 : -1, event->modifiers());
    event->accept();
}

void SliderRow::focusOutEvent(QFocusEvent* event)
{
    finishInteraction();
    update();
    QWidget::focusOutEvent(event);
}

void SliderRow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}

void SliderRow::openEditor(const QString& initial)
{
    if (m_editor || !isEnabled() || m_valueWidth == 0)
        return;
    finishInteraction();
    auto* editor = new QLineEdit(this);
    m_editor = editor;
    editor->setAlignment(Qt::AlignRight);
    editor->setFrame(true);
    const int editorWidth = std::max(m_valueWidth, kMinimumEditorWidth);
    // Aligned to the right edge, so over a column of 40 the editor reaches 20 pixels into the
    // space left of it.
    editor->setGeometry(width() - editorWidth, 1, editorWidth, height() - 2);
    // Opened without a character, the whole text is selected and typing replaces it; a typed
    // character stays, with the cursor behind it.
    if (initial.isEmpty()) {
        editor->setText(displayText());
        editor->selectAll();
    } else {
        editor->setText(initial);
        editor->setCursorPosition(int(initial.size()));
    }
    // In place before the editor gets focus, so that its first key and its loss of focus are both
    // seen.
    editor->installEventFilter(this);
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    update();
}

void SliderRow::closeEditor(bool apply)
{
    if (!m_editor)
        return;
    QLineEdit* editor = m_editor;
    // Cleared first, because hiding a focused editor sends it a FocusOut, which would lead back
    // here and apply the text a second time, even after Escape.
    m_editor = nullptr;
    // Has to be read before hide takes the focus away.
    const bool hadFocus = editor->hasFocus();
    QString text = withoutUnitSuffix(editor->text(), m_suffix);
    editor->removeEventFilter(this);
    editor->hide();
    // This runs inside the editor's own event, so the editor must live until that event has been
    // delivered.
    editor->deleteLater();
    if (apply) {
        // "1,5" is a decimal comma; "1.000,5" keeps its comma and reads as no number.
        if (!text.contains(u'.'))
            text.replace(u',', u'.');
        bool converted = false;
        const double entered = QLocale::c().toDouble(text.trimmed(), &converted);
        // The C locale reads "nan" and "inf": neither is a value a slider can hold.
        if (converted && std::isfinite(entered)) {
            // The entry is rounded and clamped like other input: 250 in a range of 0 to 100 gives
            // 100. Text that is no number leaves the value as it was.
            setUserValue(entered);
            finishInteraction();
        }
    }
    // After Return or Escape the row takes the focus back, so the arrow keys go on working. When
    // the editor closes because it lost focus, the focus stays where the user put it.
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    update();
}

bool SliderRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_editor)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride: return claimEditorShortcut(event);
    case QEvent::KeyPress: {
        const EditorKey role = editorKeyOf(static_cast<QKeyEvent*>(event));
        if (role == EditorKey::Other)
            return false;
        closeEditor(role == EditorKey::Apply);
        return true;
    }
    // Leaving the editor applies the text just as Return does. Returning false lets the line edit
    // handle its own loss of focus too.
    case QEvent::FocusOut: closeEditor(true); return false;
    default: return false;
    }
}

void SliderRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_labelWidth > 0) {
        const ColorRole role = !isEnabled() ? ColorRole::TextDisabled : hasFocus() ? ColorRole::Text : ColorRole::TextDim;
        painter.setPen(Theme::color(role));
        const QRect labelRect(0, 0, m_labelWidth, height());
        painter.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         fontMetrics().elidedText(m_label, Qt::ElideRight, m_labelWidth));
    }
    paintTrack(painter);
    paintHandle(painter);
    // While the editor is open the number is left out, as it could show beside or behind it.
    if (!m_editor && m_valueWidth > 0) {
        painter.setPen(Theme::color(isEnabled() ? ColorRole::Text : ColorRole::TextDisabled));
        painter.drawText(valueColumn().adjusted(0, 0, -kValueTextRightInset, 0),
                         Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, displayText());
    }
}

void SliderRow::paintTrack(QPainter& painter) const
{
    const double left = trackLeft();
    const double span = trackWidth();
    const double cy = height() / 2.0;
    // Saved and restored so that the reduced opacity of a disabled gradient does not carry over to
    // the handle and the number.
    painter.save();
    if (!m_gradientStops.isEmpty()) {
        QLinearGradient gradient(left, 0, left + span, 0);
        gradient.setStops(m_gradientStops);
        if (!isEnabled())
            painter.setOpacity(kDisabledGradientOpacity);
        painter.setPen(QPen(Theme::color(ColorRole::Border), 1));
        painter.setBrush(gradient);
        painter.drawRoundedRect(QRectF(left - 2, cy - 2.5, span + 4, 5), 2.5, 2.5);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::color(ColorRole::SliderGroove));
        painter.drawRoundedRect(QRectF(left - 2, cy - 1.5, span + 4, 3), 1.5, 1.5);
        const double from = left + span * fraction(m_defaultValue);
        const double to = left + span * fraction(m_value);
        // The bar runs from the default to the value in either direction: on a track of 200 for 0
        // to 100, a default of 50 and a value of 30 fill the 40 pixels left of the default. Half a
        // pixel or less is skipped, so a value at its default leaves no speck.
        if (isEnabled() && std::fabs(to - from) > 0.5) {
            painter.setBrush(Theme::color(ColorRole::Accent));
            painter.drawRoundedRect(QRectF(std::min(from, to), cy - 1.5, std::fabs(to - from), 3), 1.5, 1.5);
        }
    }
    painter.restore();
}

void SliderRow::paintHandle(QPainter& painter) const
{
    const QPointF centre(handleCentreX(), height() / 2.0);
    painter.save();
    // Drawn before the handle, as a ring around it with a larger radius.
    if (hasFocus() && isEnabled()) {
        painter.setPen(QPen(Theme::color(ColorRole::Accent), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, kHandleFocusRadius, kHandleFocusRadius);
    }
    ColorRole fill = ColorRole::SliderHandle;
    // Disabled is tested first, so a hover flag left from before does not brighten a disabled
    // handle.
    if (!isEnabled())
        fill = ColorRole::TextDisabled;
    else if (m_dragMode == DragMode::Handle || m_handleHovered)
        fill = ColorRole::TextBright;
    painter.setPen(QPen(Theme::color(ColorRole::Border), 1));
    painter.setBrush(Theme::color(fill));
    painter.drawEllipse(centre, kHandleRadius, kHandleRadius);
    painter.restore();
}

} // namespace qv::ui
