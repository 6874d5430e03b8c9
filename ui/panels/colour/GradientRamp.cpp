// The gradient ramp editor: geometry, stop edits, painting and the mouse and key gestures.

#include "ui/panels/colour/GradientRamp.h"

#include "color/ColorEngine.h"
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "ui/panels/base/SwatchChips.h"
#include "ui/panels/base/ValueField.h"
#include "ui/widgets/theme/Theme.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {

// The ramp: 8 px in from the sides, from y 10 to 25.
constexpr int kRampInset = 8;
constexpr int kRampTop = 10;
constexpr int kRampHeight = 16;
// Keeps the ramp's width positive however narrow the widget gets, which the position and pixel
// conversions depend on.
constexpr int kRampMinWidth = 10;
// The stop markers hang 8 px below the ramp; the midpoint diamonds sit at y 5 above it.
constexpr int kRampAnchorBelowRamp = 8;
constexpr int kRampDiamondY = 5;
// Half sizes of the area around a stop's anchor. The anchor lies at y 33, so a stop reacts from y
// 25 to 41 and 6 px to either side.
constexpr int kRampStopHitX = 6;
constexpr int kRampStopHitY = 8;
// Half sizes again: a diamond at y 5 reacts down to y 11, well above the area of the stop markers.
constexpr int kRampMidpointHitX = 5;
constexpr int kRampMidpointHitY = 6;
// A stop dragged this far below the ramp is removed on release.
constexpr int kRampDragOffDistance = 35;
constexpr double kRampMinMidpoint = 13;
constexpr double kRampMaxMidpoint = 87;
constexpr double kRampCentredMidpoint = 50;
// In percent. A midpoint this close to 50 is painted as an even blend, without an extra colour in
// between.
constexpr double kRampMidpointTolerance = 0.5;
// Stops closer together than this leave no room for a midpoint drag, and dividing by their
// distance would give meaningless values.
constexpr double kRampMinSpan = 1e-6;
// A fraction of the ramp, so one press of an arrow key moves a stop by 1 %.
constexpr double kRampArrowStep = 0.01;
constexpr double kRampDisabledRampOpacity = 0.4;
constexpr double kRampDraggedOffOpacity = 0.3;
constexpr double kRampSelectedMarkerPen = 1.6;
constexpr QSize kRampHint(220, 45);
constexpr QSize kRampMinimum(100, 45);

// A box with a pointed top. The tip is 8.5 above the anchor, which at y 33 puts it at 24.5,
// touching the ramp's lower edge.
QPainterPath rampStopMarker(QPointF anchor)
{
    const double x = anchor.x();
    const double y = anchor.y();
    QPainterPath path;
    path.moveTo(x, y - 8.5);
    path.lineTo(x + 5.5, y - 4.5);
    path.lineTo(x + 5.5, y + 5.5);
    path.lineTo(x - 5.5, y + 5.5);
    path.lineTo(x - 5.5, y - 4.5);
    path.closeSubpath();
    return path;
}

// Reaches from y 1 to 9 around the centre line y 5. These are literals, so changing kRampDiamondY
// would move the hit area but not the drawing.
QPainterPath rampMidpointDiamond(double x)
{
    QPainterPath path;
    path.moveTo(x, 1);
    path.lineTo(x + 4, 5);
    path.lineTo(x, 9);
    path.lineTo(x - 4, 5);
    path.closeSubpath();
    return path;
}

} // namespace

model::GradientStop makeGradientStop(core::Id swatch, double position)
{
    model::GradientStop stop;
    stop.swatch = swatch;
    stop.color.space = core::ColorSpace::cmyk;
    // Black serves as the stop's own colour. It shows when the stop has no swatch, or when the
    // ramp has no document to look the swatch up in.
    stop.color.c = { 0, 0, 0, 1 };
    stop.tint = 100;
    stop.position = position;
    stop.midpoint = kRampCentredMidpoint;
    return stop;
}

model::Gradient paperToBlackGradient()
{
    model::Gradient gradient;
    gradient.type = model::GradientType::linear;
    // The first midpoint of 50 gives an even blend; the last stop carries one too, although no
    // segment follows it.
    gradient.stops = { makeGradientStop(model::kPaperSwatch, 0), makeGradientStop(model::kBlackSwatch, 1) };
    return gradient;
}

ValueField* makePercentField(QWidget* parent, const QString& objectName, double minimum, double maximum)
{
    auto* field = new ValueField(parent);
    field->setObjectName(objectName);
    field->setRange(minimum, maximum);
    field->setDecimals(1);
    field->setSuffix(QStringLiteral("%"));
    return field;
}

GradientRampEditor::GradientRampEditor(QWidget* parent)
    : QWidget(parent)
{
    // Takes focus by Tab as well as by click, so that the arrow and delete keys can reach the
    // editor.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kRampHint.height());
    setToolTip(tr("Click below the ramp to add a stop; drag a stop off to remove it"));
    Theme::updateOnChange(this);
}

QSize GradientRampEditor::sizeHint() const
{
    return kRampHint;
}

QSize GradientRampEditor::minimumSizeHint() const
{
    return kRampMinimum;
}

// Supplies what is needed to turn stops into screen colours. The stops themselves come through
// setGradient(), so this call changes neither them nor the selection.
void GradientRampEditor::setDocument(const std::shared_ptr<const model::DocumentData>& snapshot,
    const std::shared_ptr<color::ColorEngine>& engine)
{
    m_data = snapshot;
    m_engine = engine;
    update();
}

// ---- Geometry ----

QRect GradientRampEditor::rampRect() const
{
    // A widget 220 px wide gives a ramp 204 px wide, covering x 8 to 211. QRect::bottom() is top
    // plus height minus 1, here 25.
    return { kRampInset, kRampTop, std::max(width() - 2 * kRampInset, kRampMinWidth), kRampHeight };
}

int GradientRampEditor::positionToX(double position) const
{
    const QRect ramp = rampRect();
    // Scales by the width minus 1 so that position 1 falls on the last pixel and not beside it:
    // with a ramp from x 8 to 211, 0 gives 8 and 1 gives 8 + 203 = 211.
    return ramp.left() + int(std::lround((ramp.width() - 1) * std::clamp(position, 0.0, 1.0)));
}

double GradientRampEditor::xToPosition(int x) const
{
    const QRect ramp = rampRect();
    // The inverse of positionToX(), up to rounding to whole pixels. A pointer beyond either end
    // counts as that end, so a drag cannot leave the range 0 to 1.
    return std::clamp(double(x - ramp.left()) / std::max(ramp.width() - 1, 1), 0.0, 1.0);
}

// An index outside the list gives the null point instead of reading past the stops.
QPoint GradientRampEditor::stopAnchor(int index) const
{
    if (index < 0 || index >= m_gradient.stops.size())
        return {};
    return { positionToX(m_gradient.stops.at(index).position), rampRect().bottom() + kRampAnchorBelowRamp };
}

int GradientRampEditor::midpointX(int index) const
{
    const model::GradientStop& from = m_gradient.stops.at(index);
    const model::GradientStop& to = m_gradient.stops.at(index + 1);
    // The midpoint is a percentage of the way to the next stop: between 0.2 and 0.6, 25 lies at
    // 0.3. The caller must pass an index that has a stop after it.
    return positionToX(from.position + (to.position - from.position) * from.midpoint / 100);
}

QColor GradientRampEditor::stopColor(const model::GradientStop& stop) const
{
    core::ColorValue value;
    // A swatch takes precedence over the stop's own colour. The swatch lookup gets the tint in
    // percent, while the colour value holds it as a fraction, so 40 becomes 0.4 in the other
    // branch.
    if (stop.swatch != core::kNoId && m_data) {
        value = m_data->swatchColor(stop.swatch, stop.tint);
    } else {
        value = stop.color;
        value.tint = std::clamp(stop.tint / 100, 0.0, 1.0);
    }
    // A value without a colour space has nothing to convert, so it is drawn in the theme's input
    // background.
    if (value.space == core::ColorSpace::none)
        return Theme::color(ColorRole::Input);
    QColor screen = engineOrDefault(m_engine).displayColor(value);
    // Ramp and markers are drawn opaque whatever alpha the conversion returned.
    screen.setAlpha(255);
    return screen;
}

int GradientRampEditor::stopAt(const QPoint& pos) const
{
    const auto hit = [&](int index) {
        const QPoint anchor = stopAnchor(index);
        return std::abs(pos.x() - anchor.x()) <= kRampStopHitX && std::abs(pos.y() - anchor.y()) <= kRampStopHitY;
    };
    // The selected marker is painted on top, so it wins where markers overlap. The others are
    // tried from last to first, because later ones cover earlier ones.
    if (m_selectedStop >= 0 && m_selectedStop < m_gradient.stops.size() && hit(m_selectedStop))
        return m_selectedStop;
    for (int i = int(m_gradient.stops.size()) - 1; i >= 0; --i) {
        if (hit(i))
            return i;
    }
    return -1;
}

int GradientRampEditor::midpointAt(const QPoint& pos) const
{
    // Where diamonds overlap, the leftmost takes the click.
    for (int i = 0; i + 1 < m_gradient.stops.size(); ++i) {
        if (std::abs(pos.x() - midpointX(i)) <= kRampMidpointHitX && std::abs(pos.y() - kRampDiamondY) <= kRampMidpointHitY)
            return i;
    }
    return -1;
}

// ---- Edits ----

int GradientRampEditor::moveStop(int index, double position)
{
    const double target = std::clamp(position, 0.0, 1.0);
    // Takes the stop out first, so the search below compares it with the other stops alone. The
    // index has to be valid; the callers check it.
    model::GradientStop stop = m_gradient.stops.takeAt(index);
    stop.position = target;
    int at = 0;
    while (at < m_gradient.stops.size() && target >= m_gradient.stops.at(at).position)
        ++at;
    // Moved left onto another stop's position it lands before it, moved right after it.
    if (at > 0 && at <= index && m_gradient.stops.at(at - 1).position == target)
        --at;
    m_gradient.stops.insert(at, stop);
    return at;
}

int GradientRampEditor::addStop(double position)
{
    const double target = std::clamp(position, 0.0, 1.0);
    model::GradientStop stop = makeGradientStop(core::kNoId, target);
    int nearest = -1;
    for (int i = 0; i < m_gradient.stops.size(); ++i) {
        // The comparison is strict, so the earlier stop wins a tie: a stop added at 0.5 between 0
        // and 1 takes the colour of the one at 0.
        if (nearest < 0
            || std::abs(m_gradient.stops.at(i).position - target) < std::abs(m_gradient.stops.at(nearest).position - target))
            nearest = i;
    }
    if (nearest >= 0) {
        stop.swatch = m_gradient.stops.at(nearest).swatch;
        stop.color = m_gradient.stops.at(nearest).color;
        stop.tint = m_gradient.stops.at(nearest).tint;
    }
    stop.position = target;
    stop.midpoint = kRampCentredMidpoint;
    int at = 0;
    // Goes past equal positions, so the new stop lands after those already there and the list
    // stays sorted.
    while (at < m_gradient.stops.size() && m_gradient.stops.at(at).position <= target)
        ++at;
    m_gradient.stops.insert(at, stop);
    // The new stop becomes the selected one, but no signal is sent from here; mousePressEvent()
    // sends them once its drag state is set.
    m_selectedStop = at;
    m_selectedMidpoint = -1;
    return at;
}

// Does not check how many stops remain; the callers make sure that at least two do.
void GradientRampEditor::removeStop(int index)
{
    m_gradient.stops.removeAt(index);
    m_selectedMidpoint = -1;
    // Selects the stop that moved into the gap, or the new last one: removing index 2 of three
    // stops selects index 1.
    m_selectedStop = std::min(index, int(m_gradient.stops.size()) - 1);
}

void GradientRampEditor::emitChange()
{
    update();
    Q_EMIT gradientChanged(m_gradient);
}

// Loads a gradient from outside. It does not send gradientChanged, as that would hand the loaded
// value back as an edit.
void GradientRampEditor::setGradient(const model::Gradient& gradient)
{
    if (gradient == m_gradient)
        return;
    const int before = m_selectedStop;
    m_gradient = gradient;
    const int count = int(m_gradient.stops.size());
    if (m_selectedStop >= count)
        m_selectedStop = count - 1;
    // Picks the first stop when none was selected, so that the stop controls have something to
    // work on. An empty gradient leaves the selection at -1.
    if (m_selectedStop < 0 && count > 0)
        m_selectedStop = 0;
    // The last valid midpoint index is the number of stops minus 2, because a midpoint needs a
    // stop on both sides.
    if (m_selectedMidpoint >= count - 1)
        m_selectedMidpoint = -1;
    update();
    if (m_selectedStop != before)
        Q_EMIT selectionChanged();
}

void GradientRampEditor::setSelectedStop(int index)
{
    // -1 stands for no selection. With no stops the upper limit is -1 as well, so the clamp still
    // has a valid range.
    const int clamped = std::clamp(index, -1, int(m_gradient.stops.size()) - 1);
    if (clamped == m_selectedStop)
        return;
    m_selectedStop = clamped;
    update();
    Q_EMIT selectionChanged();
}

// Takes over the swatch, colour and tint alone. The position and midpoint of the argument are
// ignored, so this call cannot disturb the order of the stops.
void GradientRampEditor::setStop(int index, const model::GradientStop& stop)
{
    if (index < 0 || index >= m_gradient.stops.size())
        return;
    model::GradientStop next = m_gradient.stops.at(index);
    next.swatch = stop.swatch;
    next.color = stop.color;
    next.tint = stop.tint;
    // Without a difference no signals go out, and listeners do not start an edit that would change
    // nothing.
    if (next == m_gradient.stops.at(index))
        return;
    // The start signal goes out before the data changes and the finish signal last, so a listener
    // can bracket the change as one step. The other setters keep the same order.
    Q_EMIT editingStarted();
    m_gradient.stops[index] = next;
    emitChange();
    Q_EMIT editingFinished();
}

void GradientRampEditor::setStopPosition(int index, double position)
{
    // Compares the clamped position, so pushing a stop that already sits at 1 further to the right
    // sends nothing.
    if (index < 0 || index >= m_gradient.stops.size()
        || std::clamp(position, 0.0, 1.0) == m_gradient.stops.at(index).position)
        return;
    Q_EMIT editingStarted();
    // Passing a neighbour changes the stop's index. The new one is stored before the signals go
    // out, so that listeners asking for the selected stop get the one that moved.
    m_selectedStop = moveStop(index, position);
    emitChange();
    Q_EMIT selectionChanged();
    Q_EMIT editingFinished();
}

void GradientRampEditor::setMidpoint(int index, double percent)
{
    // A midpoint belongs to the segment that starts at its stop, so the last stop has none to set.
    if (index < 0 || index + 1 >= m_gradient.stops.size())
        return;
    const double value = std::clamp(percent, kRampMinMidpoint, kRampMaxMidpoint);
    if (value == m_gradient.stops.at(index).midpoint)
        return;
    Q_EMIT editingStarted();
    m_gradient.stops[index].midpoint = value;
    m_selectedMidpoint = index;
    emitChange();
    Q_EMIT selectionChanged();
    Q_EMIT editingFinished();
}

void GradientRampEditor::setGradientType(model::GradientType type)
{
    if (type == m_gradient.type)
        return;
    Q_EMIT editingStarted();
    m_gradient.type = type;
    emitChange();
    Q_EMIT editingFinished();
}

void GradientRampEditor::reverseStops()
{
    const QList<model::GradientStop>& stops = m_gradient.stops;
    const int count = int(stops.size());
    if (count < 2)
        return;
    QList<model::GradientStop> reversed;
    for (int i = count - 1; i >= 0; --i) {
        model::GradientStop stop = stops.at(i);
        stop.position = 1 - stops.at(i).position;
        // Each midpoint moves to the stop that now starts its segment and is mirrored. Positions
        // 0, 0.3, 1 with midpoints 20 and 60 become 0, 0.7, 1 with 40 and 80; the new last stop
        // gets 50.
        stop.midpoint = i > 0 ? 100 - stops.at(i - 1).midpoint : kRampCentredMidpoint;
        reversed.append(stop);
    }
    // A symmetrical gradient looks the same reversed, so it causes no edit.
    if (reversed == stops)
        return;
    Q_EMIT editingStarted();
    m_gradient.stops = reversed;
    // Keeps the same stop selected at its mirrored index: with three stops, 0 becomes 2.
    if (m_selectedStop >= 0)
        m_selectedStop = count - 1 - m_selectedStop;
    m_selectedMidpoint = -1;
    emitChange();
    Q_EMIT selectionChanged();
    Q_EMIT editingFinished();
}

void GradientRampEditor::startEditing()
{
    // Sends the start signal once per mouse gesture, at its first real change. A click that just
    // selects something therefore opens no edit, and mouseReleaseEvent() then sends no finish.
    if (!m_editing) {
        m_editing = true;
        Q_EMIT editingStarted();
    }
}

// ---- Painting ----

void GradientRampEditor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect ramp = rampRect();
    const QList<model::GradientStop>& stops = m_gradient.stops;
    if (!isEnabled())
        painter.setOpacity(kRampDisabledRampOpacity);
    if (stops.size() < 2) {
        painter.fillRect(ramp, Theme::color(ColorRole::Input));
    } else {
        QLinearGradient fill(ramp.left(), 0, ramp.right(), 0);
        for (int i = 0; i < stops.size(); ++i) {
            const QColor colour = stopColor(stops.at(i));
            fill.setColorAt(std::clamp(stops.at(i).position, 0.0, 1.0), colour);
            // QLinearGradient blends evenly between its colours, so an uneven midpoint is imitated
            // by an extra colour halfway between the two neighbours.
            if (i + 1 < stops.size() && std::abs(stops.at(i).midpoint - kRampCentredMidpoint) > kRampMidpointTolerance) {
                const QColor next = stopColor(stops.at(i + 1));
                // Between stops at 0 and 1 a midpoint of 25 puts the averaged colour at 0.25. The
                // limits 1 and 99 keep it off the two stops, whose own colour it would replace in
                // the gradient.
                const double at = stops.at(i).position
                    + (stops.at(i + 1).position - stops.at(i).position) * std::clamp(stops.at(i).midpoint, 1.0, 99.0) / 100;
                fill.setColorAt(std::clamp(at, 0.0, 1.0), QColor((colour.red() + next.red()) / 2,
                                                              (colour.green() + next.green()) / 2, (colour.blue() + next.blue()) / 2));
            }
        }
        painter.fillRect(ramp, fill);
    }
    // Undoes the dimming of a disabled ramp, so the border is drawn at full strength in either
    // state.
    painter.setOpacity(1);
    painter.setPen(QPen(Theme::color(ColorRole::BorderLight), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(ramp).adjusted(0.5, 0.5, -0.5, -0.5));
    if (!isEnabled() || stops.size() < 2)
        return;

    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i + 1 < stops.size(); ++i) {
        painter.setPen(QPen(Theme::color(ColorRole::Border), 1));
        painter.setBrush(Theme::color(i == m_selectedMidpoint ? ColorRole::Accent : ColorRole::TextDim));
        painter.drawPath(rampMidpointDiamond(midpointX(i)));
    }
    const auto paintMarker = [&](int i) {
        const bool selected = i == m_selectedStop;
        // The painter keeps its opacity between calls, so each marker sets its own. The faded one
        // shows that releasing now would remove the stop.
        painter.setOpacity(m_dragOff && i == m_dragIndex ? kRampDraggedOffOpacity : 1.0);
        painter.setPen(selected ? QPen(Theme::color(ColorRole::Accent), kRampSelectedMarkerPen)
                                : QPen(Theme::color(ColorRole::TextDim), 1));
        painter.setBrush(stopColor(stops.at(i)));
        painter.drawPath(rampStopMarker(stopAnchor(i)));
    };
    for (int i = 0; i < stops.size(); ++i) {
        if (i != m_selectedStop)
            paintMarker(i);
    }
    // Drawn last so that no neighbour covers it, which matches the order in which stopAt() looks
    // for a hit.
    if (m_selectedStop >= 0 && m_selectedStop < stops.size())
        paintMarker(m_selectedStop);
}

// ---- Gestures ----

void GradientRampEditor::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_gradient.stops.size() < 2)
        return;
    setFocus(Qt::MouseFocusReason);
    // Nothing has changed yet, so the edit is opened later by startEditing() and not by the press
    // itself.
    m_editing = false;
    m_dragOff = false;
    const QPoint pos = event->position().toPoint();
    if (const int stop = stopAt(pos); stop >= 0) {
        m_dragMode = DragMode::stop;
        m_dragIndex = stop;
        // The drag is already set up at this point; pressing the stop that is selected anyway just
        // has no selection to announce.
        if (stop == m_selectedStop && m_selectedMidpoint < 0)
            return;
        m_selectedStop = stop;
        m_selectedMidpoint = -1;
        update();
        Q_EMIT selectionChanged();
        return;
    }
    if (const int midpoint = midpointAt(pos); midpoint >= 0) {
        m_dragMode = DragMode::midpoint;
        m_dragIndex = midpoint;
        m_selectedMidpoint = midpoint;
        update();
        Q_EMIT selectionChanged();
        return;
    }
    // A press on the ramp itself does nothing; a new stop needs a press below y 25 that hits no
    // marker.
    if (pos.y() > rampRect().bottom()) {
        // Opened before the stop is added, so that adding it and dragging it on with the same
        // press count as one edit.
        startEditing();
        m_dragIndex = addStop(xToPosition(pos.x()));
        m_dragMode = DragMode::stop;
        emitChange();
        Q_EMIT selectionChanged();
    }
}

void GradientRampEditor::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragMode == DragMode::none)
        return;
    const QPoint pos = event->position().toPoint();
    QList<model::GradientStop>& stops = m_gradient.stops;
    if (m_dragMode == DragMode::stop) {
        // Two stops must remain, so with just two the drag never counts as off. The limit of y 60
        // lies below the widget, which still gets the moves while the button is held.
        const bool off = stops.size() > 2 && pos.y() > rampRect().bottom() + kRampDragOffDistance;
        if (off != m_dragOff) {
            m_dragOff = off;
            update();
        }
        const double position = xToPosition(pos.x());
        // Moving straight down changes no position, so it reports no edit and affects only the
        // faded marker.
        if (m_dragIndex >= 0 && m_dragIndex < stops.size() && position != stops.at(m_dragIndex).position) {
            startEditing();
            // The stop may have passed a neighbour, so the drag goes on with the index it has now.
            m_dragIndex = moveStop(m_dragIndex, position);
            if (m_dragIndex != m_selectedStop) {
                m_selectedStop = m_dragIndex;
                Q_EMIT selectionChanged();
            }
            emitChange();
        }
        return;
    }
    const int i = m_dragIndex;
    if (i < 0 || i + 1 >= stops.size())
        return;
    const double span = stops.at(i + 1).position - stops.at(i).position;
    if (span <= kRampMinSpan)
        return;
    // With stops at 0.2 and 0.6, a pointer at 0.5 gives 75, and one at 0.58 gives 95, which is
    // limited to 87.
    const double midpoint
        = std::clamp((xToPosition(pos.x()) - stops.at(i).position) / span * 100, kRampMinMidpoint, kRampMaxMidpoint);
    if (midpoint != stops.at(i).midpoint) {
        startEditing();
        stops[i].midpoint = midpoint;
        emitChange();
        Q_EMIT selectionChanged();
    }
}

void GradientRampEditor::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_dragMode == DragMode::none)
        return;
    const DragMode mode = m_dragMode;
    // The drag is closed before any signal goes out, so a mouse move handled meanwhile is no
    // longer taken as part of it.
    m_dragMode = DragMode::none;
    if (mode == DragMode::stop && m_dragOff && m_gradient.stops.size() > 2 && m_dragIndex >= 0
        && m_dragIndex < m_gradient.stops.size()) {
        // A stop pulled straight down has not changed its position, so the edit may not have been
        // opened yet; the removal needs one.
        startEditing();
        removeStop(m_dragIndex);
        emitChange();
        Q_EMIT selectionChanged();
    }
    m_dragOff = false;
    m_dragIndex = -1;
    update();
    // Finishes just those gestures that sent editingStarted, so the two signals stay paired.
    if (m_editing) {
        m_editing = false;
        Q_EMIT editingFinished();
    }
}

void GradientRampEditor::keyPressEvent(QKeyEvent* event)
{
    // The keys act on the selected stop; without one the base class gets the event.
    if (m_selectedStop < 0 || m_selectedStop >= m_gradient.stops.size()) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // Three stops are the least from which one can go. The key is accepted even when nothing
        // is removed, so it does not travel on to a parent widget.
        if (m_gradient.stops.size() >= 3) {
            Q_EMIT editingStarted();
            removeStop(m_selectedStop);
            emitChange();
            Q_EMIT selectionChanged();
            Q_EMIT editingFinished();
        }
        event->accept();
        return;
    case Qt::Key_Left:
        // The setter clamps the result, so a stop at 0.005 goes to 0 and one already at 0 stays
        // without a signal. Each press that moves the stop is an edit of its own.
        setStopPosition(m_selectedStop, m_gradient.stops.at(m_selectedStop).position - kRampArrowStep);
        event->accept();
        return;
    case Qt::Key_Right:
        setStopPosition(m_selectedStop, m_gradient.stops.at(m_selectedStop).position + kRampArrowStep);
        event->accept();
        return;
    default: QWidget::keyPressEvent(event);
    }
}

} // namespace qv::ui
