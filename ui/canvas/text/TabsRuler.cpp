/*
 * Shows the tab stops of the current paragraph over the caret's column and turns pointer and
 * button input into new stop lists. No copy of the stops is kept: currentTabs() reads them from
 * the editor, an edit changes that list and hands it whole to applyTabs(), and refresh() then
 * places, fills and repaints the ruler. m_selected and m_dragged are indexes into the sorted list,
 * so a stop whose position changes has to be found again afterwards. Positions are points from the
 * column's left edge; multiplied by scale() they give x on the widget.
 */
#include "ui/canvas/text/TabsRuler.h"

#include "model/ParaProps.h"
#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "services/UndoMacro.h"
#include "services/layout/LayoutService.h"
#include "services/session/OpenDocument.h"
#include "text/query/CaretGeometry.h"
#include "ui/canvas/layout/CanvasPageLayout.h"
#include "ui/canvas/text/TextEditor.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/theme/Theme.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {

// Has to equal the context written out in the QT_TRANSLATE_NOOP calls: translations are looked up
// by context and source text together.
constexpr char kTabsRulerContext[] = "qv::ui::TabsRuler";

/// A press this close to a stop grabs it, pixels.
constexpr int kTabsGrabDistancePx = 6;
/// A stop pulled farther than this above or below the ruler goes on release, pixels.
constexpr int kTabsRemoveDistancePx = 16;
/// A new stop this close to an existing one replaces it, points.
constexpr double kTabsReplaceDistancePt = 0.5;
/// A stop closer than this to its predecessor cannot be repeated, points.
constexpr double kTabsMinRepeatDistancePt = 0.5;
/// Tolerance of position comparisons, points.
constexpr double kTabsPositionEpsilon = 1e-6;
/// The measured rectangle of a block that has none of its own, points.
constexpr QRectF kTabsFallbackBlockRect(0, 0, 144, 12);
/// A tick every 12 points; every sixth (72 points) is long.
constexpr double kTabsTickStepPt = 12;
constexpr int kTabsLongTickEvery = 6;
constexpr int kTabsLongTickPx = 7;
constexpr int kTabsShortTickPx = 3;
/// The stop marks: the stem from 3 to 12 pixels into the strip, the foot at 12.
constexpr double kTabsStemTop = 3;
constexpr double kTabsFootY = 12;
constexpr double kTabsStopPenWidth = 1.5;
/// Side of the alignment buttons and widths of the fields, pixels.
constexpr int kTabsAlignButtonSide = 20;
constexpr int kTabsLeaderWidth = 64;
constexpr int kTabsAlignOnWidth = 56;
constexpr int kTabsLeaderMaxLength = 8;

/// The ruler's texts.
QString tabsRulerText(const char* text)
{
    return QCoreApplication::translate(kTabsRulerContext, text);
}

/// The button texts and tool tips of the four alignments, in TabAlignment order.
struct TabsAlignmentButton
{
    const char* text;
    const char* tip;
};
// The array index is the alignment's value: setAlignment() casts it to TabAlignment and
// fillControls() compares it with m_alignment, so a new order here would give the buttons the
// wrong meaning.
constexpr TabsAlignmentButton kTabsAlignmentButtons[] = {
    { "L", QT_TRANSLATE_NOOP("qv::ui::TabsRuler", "Left-justified tab") },
    { "C", QT_TRANSLATE_NOOP("qv::ui::TabsRuler", "Center-justified tab") },
    { "R", QT_TRANSLATE_NOOP("qv::ui::TabsRuler", "Right-justified tab") },
    { ".", QT_TRANSLATE_NOOP("qv::ui::TabsRuler", "Align to decimal (or other character) tab") },
};

/// An auto-raised tool button that never takes the focus from the canvas.
QToolButton* tabsRulerButton(QWidget* parent, const QString& name, const QString& text, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

/// Stop by stop, in all four fields.
bool sameTabStops(const core::TabStops& a, const core::TabStops& b)
{
    // The sizes are compared first because this form of std::equal reads as many elements from b
    // as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

} // namespace

TabsRuler::TabsRuler(CanvasView* view, TextEditor* editor)
    : QWidget(view)
    , m_view(view)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("canvasTabsRuler"));
    setAutoFillBackground(true);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    buildControls();
    Theme::updateOnChange(this);
    // A child that was not hidden explicitly would appear together with its parent; the ruler
    // waits for a refresh() that finds a place for it.
    hide();
    connect(view, &CanvasView::viewChanged, this, &TabsRuler::refresh);
    connect(view, &CanvasView::documentBound, this, [this] {
        rebindDocument();
        refresh();
    });
    rebindDocument();
}

TabsRuler::~TabsRuler() = default;

void TabsRuler::buildControls()
{
    auto* box = new QVBoxLayout(this);
    // The bottom margin keeps the controls out of the strip, which is painted by hand and takes
    // the presses itself. Of the 42 pixels 24 remain for the row: buttons of 20 and margins of 1
    // above and below.
    box->setContentsMargins(0, 0, 0, kStripHeight);
    box->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(2);
    for (int i = 0; i < int(m_alignButtons.size()); ++i) {
        QToolButton* button = tabsRulerButton(this, QStringLiteral("canvasTabsAlign%1").arg(i),
            QLatin1String(kTabsAlignmentButtons[i].text), tabsRulerText(kTabsAlignmentButtons[i].tip));
        button->setCheckable(true);
        button->setFixedSize(kTabsAlignButtonSide, kTabsAlignButtonSide);
        connect(button, &QToolButton::clicked, this, [this, i] { setAlignment(i); });
        m_alignButtons[i] = button;
        row->addWidget(button);
    }
    m_leader = new QLineEdit(this);
    m_leader->setObjectName(QStringLiteral("canvasTabsLeader"));
    m_leader->setPlaceholderText(tabsRulerText(QT_TRANSLATE_NOOP("qv::ui::TabsRuler", "Leader")));
    m_leader->setToolTip(tabsRulerText(
        QT_TRANSLATE_NOOP("qv::ui::TabsRuler", "Leader: the characters that fill the gap before the selected tab stop")));
    m_leader->setMaxLength(kTabsLeaderMaxLength);
    m_leader->setFixedWidth(kTabsLeaderWidth);
    // editingFinished comes on Return and when the field loses the focus, so a leader of several
    // characters becomes one change and not one for each key.
    connect(m_leader, &QLineEdit::editingFinished, this, &TabsRuler::leaderEdited);
    row->addWidget(m_leader);
    m_alignOn = new QLineEdit(this);
    m_alignOn->setObjectName(QStringLiteral("canvasTabsAlignOn"));
    m_alignOn->setPlaceholderText(tabsRulerText(QT_TRANSLATE_NOOP("qv::ui::TabsRuler", "Align On")));
    m_alignOn->setToolTip(tabsRulerText(QT_TRANSLATE_NOOP(
        "qv::ui::TabsRuler", "Align On: the character a decimal tab lines up (a full stop unless changed)")));
    m_alignOn->setMaxLength(1);
    m_alignOn->setFixedWidth(kTabsAlignOnWidth);
    connect(m_alignOn, &QLineEdit::editingFinished, this, &TabsRuler::alignOnEdited);
    row->addWidget(m_alignOn);
    m_repeat = tabsRulerButton(this, QStringLiteral("canvasTabsRepeat"),
        tabsRulerText(QT_TRANSLATE_NOOP("qv::ui::TabsRuler", "Repeat")),
        tabsRulerText(QT_TRANSLATE_NOOP("qv::ui::TabsRuler",
            "Repeat Tab: more stops at the selected stop's distance, up to the right edge of the column")));
    // m_selected is read when the button is clicked, not when the connection is made.
    connect(m_repeat, &QToolButton::clicked, this, [this] { repeatTab(m_selected); });
    row->addWidget(m_repeat);
    m_clear = tabsRulerButton(this, QStringLiteral("canvasTabsClear"),
        tabsRulerText(QT_TRANSLATE_NOOP("qv::ui::TabsRuler", "Clear All")), QString());
    connect(m_clear, &QToolButton::clicked, this, &TabsRuler::clearAll);
    row->addWidget(m_clear);
    row->addStretch();
    box->addLayout(row);
}

void TabsRuler::rebindDocument()
{
    // The old connections go first: binding again without this would leave refresh() listening to
    // the former document, or connected twice to the same one.
    for (const QMetaObject::Connection& connection : std::as_const(m_documentConnections))
        disconnect(connection);
    m_documentConnections.clear();
    services::OpenDocument* open = m_view->openDocument();
    if (!open)
        return;
    m_documentConnections.append(connect(open->document(), &model::Document::changed, this, &TabsRuler::refresh));
    // A new layout moves the column the ruler stands over.
    if (services::LayoutService* layout = open->layoutService())
        m_documentConnections.append(connect(layout, &services::LayoutService::completed, this, &TabsRuler::refresh));
}

// ---- Reading and placing ----

double TabsRuler::scale() const
{
    return m_view->zoom() * kPixelsPerPoint;
}

QRect TabsRuler::strip() const
{
    // With the ruler 42 pixels high the strip covers rows 24 to 41. Painting and hit testing both
    // take it from here.
    return QRect(0, height() - kStripHeight, width(), kStripHeight);
}

core::TabStops TabsRuler::currentTabs() const
{
    // Empty when the editor is gone, when there is no selection, or when no text is being edited,
    // so callers can check an index against the size alone.
    const model::Selection* selection = m_view->selection();
    if (!m_editor || !selection || selection->text().story == core::kNoId)
        return {};
    return m_editor->currentParaAttr().tabs;
}

bool TabsRuler::placeOverColumn()
{
    // Each early return means there is nothing to stand over, and refresh() hides the ruler. The
    // way to the column runs from the caret's geometry to its frame, to the block in that frame,
    // and then through page coordinates to the view.
    if (!m_editor || !m_editor->isTabsRulerShown() || !m_view->selection() || m_view->selection()->text().story == core::kNoId)
        return false;
    const text::LayoutSnapshot layout = m_view->layoutSnapshot();
    if (layout.isNull())
        return false;
    const text::CaretGeometry caret = m_editor->caretGeometry();
    if (!caret.found)
        return false;
    const text::FrameLayout* frame = layout.frame(caret.frame);
    if (!frame || caret.blockIndex < 0 || caret.blockIndex >= frame->blocks.size())
        return false;
    const text::TextBlock& block = frame->blocks.at(caret.blockIndex);
    QRectF measured;
    // Frame text is measured by the column it stands in. Other blocks use their own clip, carried
    // through the block's transform, or the fallback rectangle when they have no clip.
    if (block.kind == text::TextBlockKind::frameText && block.column >= 0 && block.column < frame->columns.size())
        measured = frame->columns.at(block.column).rect;
    else
        measured = block.transform.mapRect(block.clip.isNull() ? kTabsFallbackBlockRect : block.clip);
    // A caret on a master is looked up by the master's id with spread -1, any other by its spread.
    // A negative entry means the view has no place for it.
    const int entry = m_view->viewSpreadIndex(
        render::SpreadRef { caret.master != core::kNoId ? -1 : caret.spread, caret.master });
    if (entry < 0)
        return false;
    const QRectF onView = m_view->spreadRectToView(entry, frame->toPage.mapRect(measured));
    // Taken before the mapping to page and view, so the width stays in points like the stop
    // positions canRepeatTab() compares it with.
    m_columnWidth = measured.width();
    const int left = int(std::floor(onView.left()));
    // Over a column whose top is at 100 the ruler starts at 58. With the top at 30 it would start
    // at -12, so it stays at 0 and overlaps the text.
    const int top = std::max(0, int(onView.top()) - kHeight);
    // Over a column 200 pixels wide the ruler is still 360 wide: its right end then reaches past
    // the column, while stop positions keep their scale.
    setGeometry(left, top, std::max(int(onView.width()), kMinWidth), kHeight);
    return true;
}

void TabsRuler::fillControls()
{
    const core::TabStops tabs = currentTabs();
    // The caret may have moved to a paragraph with fewer stops: index 2 in a list of two becomes
    // -1 before it is used to read a stop below.
    if (m_selected >= tabs.size())
        m_selected = -1;
    // The buttons are checkable one by one and belong to no exclusive group, so a click on the
    // checked one unchecks it. Setting all of them from m_alignment puts that right.
    for (int i = 0; i < int(m_alignButtons.size()); ++i)
        m_alignButtons[i]->setChecked(int(m_alignment) == i);
    const core::TabStop* stop = m_selected >= 0 ? &tabs.at(m_selected) : nullptr;
    m_leader->setEnabled(stop != nullptr);
    // refresh() runs after any document change; a field with the focus keeps its text, else
    // half-typed input would be overwritten.
    if (!m_leader->hasFocus())
        m_leader->setText(stop ? stop->leader : QString());
    const bool decimal = stop && stop->align == core::TabAlignment::decimal;
    m_alignOn->setEnabled(decimal);
    if (!m_alignOn->hasFocus())
        m_alignOn->setText(decimal ? QString(stop->alignOn) : QString());
    m_repeat->setEnabled(canRepeatTab(m_selected));
}

void TabsRuler::refresh()
{
    // Placement comes before filling because it sets m_columnWidth, which decides whether Repeat
    // is enabled.
    if (!placeOverColumn()) {
        hide();
        return;
    }
    // Disabling a field that has the focus takes the focus away, which can emit editingFinished in
    // the middle of the filling. The flag makes leaderEdited() and alignOnEdited() ignore that
    // signal.
    m_refreshing = true;
    fillControls();
    m_refreshing = false;
    show();
    raise();
    // show() does nothing for a ruler already visible, yet its stops may have changed, so a
    // repaint is asked for.
    update();
}

// ---- Painting ----

void TabsRuler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect band = strip();
    painter.fillRect(rect(), Theme::color(ColorRole::PanelHeader));
    painter.fillRect(band, Theme::color(ColorRole::Input));
    painter.setPen(Theme::color(ColorRole::Border));
    // An outline one pixel wide extends one pixel past the rectangle's width and height, hence the
    // smaller rectangle.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    const double k = scale();
    painter.setPen(QPen(Theme::color(ColorRole::TextDim), 1));
    const int bottom = band.bottom();
    // The loop ends when x reaches the width, so it relies on scale() being above zero.
    for (int n = 0;; ++n) {
        // Computed from n each time, so rounding does not add up: at 1.3 pixels per point the
        // ticks stand at 0, 15, 31 and 46.
        const int x = int(n * kTabsTickStepPt * k);
        if (x >= width())
            break;
        const int length = n % kTabsLongTickEvery == 0 ? kTabsLongTickPx : kTabsShortTickPx;
        // Both end points are painted, hence the + 1: a long tick on bottom row 41 covers rows 35
        // to 41, seven pixels.
        painter.drawLine(x, bottom, x, bottom - length + 1);
    }

    // Switched on after the ticks, which stay sharp on whole pixels; the stops stand at fractional
    // positions.
    painter.setRenderHint(QPainter::Antialiasing);
    const core::TabStops tabs = currentTabs();
    const double top = band.top();
    for (int i = 0; i < tabs.size(); ++i) {
        const core::TabStop& stop = tabs.at(i);
        const ColorRole role = i == m_selected ? ColorRole::Accent : ColorRole::Text;
        painter.setPen(QPen(Theme::color(role), kTabsStopPenWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        const double x = stop.position * k;
        const double foot = top + kTabsFootY;
        painter.drawLine(QPointF(x, top + kTabsStemTop), QPointF(x, foot));
        // The foot points to where the text goes: right of a left stop, left of a right stop, both
        // ways for a centred one. A decimal stop has the centred foot and a dot beside the stem.
        switch (stop.align) {
        case core::TabAlignment::left:
            painter.drawLine(QPointF(x, foot), QPointF(x + 5, foot));
            break;
        case core::TabAlignment::center:
            painter.drawLine(QPointF(x - 4, foot), QPointF(x + 4, foot));
            break;
        case core::TabAlignment::right:
            painter.drawLine(QPointF(x - 5, foot), QPointF(x, foot));
            break;
        case core::TabAlignment::decimal:
            painter.drawLine(QPointF(x - 4, foot), QPointF(x + 4, foot));
            painter.drawPoint(QPointF(x + 3, top + 5));
            break;
        }
    }
}

// ---- Pointer ----

void TabsRuler::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // A press anywhere on the ruler stays with it: passed on, it would reach the canvas below and
    // end the text editing the ruler serves.
    event->accept();
    if (event->button() != Qt::LeftButton || !strip().contains(pos))
        return;
    const double k = scale();
    const core::TabStops tabs = currentTabs();
    int nearest = -1;
    // Starts at the grab limit, and the test below includes equality, so a stop exactly 6 pixels
    // away is still grabbed.
    double nearestDistance = kTabsGrabDistancePx;
    for (int i = 0; i < tabs.size(); ++i) {
        const double distance = std::abs(tabs.at(i).position * k - pos.x());
        // On a tie the later stop wins: it is drawn over the earlier one.
        if (distance <= nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    if (nearest >= 0) {
        m_selected = nearest;
        // The grabbed stop's alignment becomes the current one, so the buttons show it and the
        // next new stop gets it too.
        m_alignment = tabs.at(nearest).align;
        refresh();
        m_dragged = nearest;
    } else {
        // A new stop can be dragged on at once with the same press. When none was set the result
        // is -1, and the moves that follow are ignored.
        m_dragged = addTabAt(pos.x() / k, m_alignment);
    }
    m_removeOnRelease = false;
}

void TabsRuler::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (m_dragged < 0 || !(event->buttons() & Qt::LeftButton))
        return;
    const QPointF pos = event->position();
    // On a ruler 42 pixels high this means above -16 or below 58. Leaving merely marks the stop,
    // which stays where it last was; coming back clears the mark.
    if (pos.y() < -kTabsRemoveDistancePx || pos.y() > height() + kTabsRemoveDistancePx) {
        m_removeOnRelease = true;
        return;
    }
    m_removeOnRelease = false;
    // The macro begins with the first real move, so a press that just selects a stop opens none.
    if (!m_moveMacro.isStarted())
        m_moveMacro.begin(m_view->document(), tabsRulerText(QT_TRANSLATE_NOOP("qv::ui::TabsRuler", "Move Tab Stop")),
            services::UndoMacro::kImmediate);
    // moveTabStop() refuses negative positions, so a drag past the left edge holds the stop at 0.
    // The returned index follows the stop when it passes another one.
    const int moved = moveTabStop(m_dragged, std::max(0.0, pos.x() / scale()));
    if (moved >= 0)
        m_dragged = moved;
}

void TabsRuler::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || m_dragged < 0)
        return;
    core::TabStops tabs = currentTabs();
    // The removal is applied before the macro ends, so it falls into the same step as the moves
    // that led there.
    if (m_removeOnRelease && m_dragged < tabs.size()) {
        tabs.removeAt(m_dragged);
        m_selected = -1;
        applyTabs(tabs);
    }
    m_moveMacro.end();
    m_removeOnRelease = false;
    m_dragged = -1;
    refresh();
}

void TabsRuler::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Moving the focus to the view also ends the editing of the field that had it, which sends its
    // text through editingFinished.
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
        m_view->setFocus();
    // Keys the fields leave never reach the canvas.
    event->accept();
}

void TabsRuler::keyReleaseEvent(QKeyEvent* event)
{
    // A release left unaccepted would go on to the view, which did not get the press.
    event->accept();
}

// ---- Editing ----

bool TabsRuler::applyTabs(core::TabStops tabs)
{
    // canRepeatTab() and repeatTab() take the entry before a stop as its left neighbour, so the
    // order has to be ascending. Stops at equal positions keep their relative order.
    std::stable_sort(tabs.begin(), tabs.end(),
        [](const core::TabStop& a, const core::TabStop& b) { return a.position < b.position; });
    // An unchanged list ends here, with no formatting applied; a second editingFinished with the
    // same text therefore changes nothing.
    if (sameTabStops(tabs, currentTabs()))
        return false;
    if (!m_editor)
        return false;
    model::ParaProps props;
    props.tabs = tabs;
    const bool applied = m_editor->applyParagraphFormat(props);
    refresh();
    return applied;
}

int TabsRuler::addTabAt(double position, core::TabAlignment alignment)
{
    // NaN passes the comparison with 0, so the finite test is needed as well.
    if (position < 0 || !std::isfinite(position))
        return -1;
    core::TabStops tabs = currentTabs();
    core::TabStop stop;
    stop.position = position;
    stop.align = alignment;
    // A click at 72.0 replaces a stop at 72.3 and keeps its leader. The position and alignment are
    // the new ones, and the align-on character returns to its default.
    const auto near = std::find_if(tabs.begin(), tabs.end(),
        [position](const core::TabStop& t) { return std::abs(t.position - position) <= kTabsReplaceDistancePt; });
    if (near != tabs.end()) {
        stop.leader = near->leader;
        *near = stop;
    } else {
        tabs.append(stop);
    }
    if (!applyTabs(tabs))
        return -1;
    // Sorting may have put the stop anywhere in the list, so its index is looked up by position in
    // what the editor now reports.
    const core::TabStops after = currentTabs();
    for (int i = 0; i < after.size(); ++i) {
        if (std::abs(after.at(i).position - position) <= kTabsPositionEpsilon) {
            m_selected = i;
            // applyTabs() has already refreshed, but with the former selection; this shows the new
            // one.
            refresh();
            return i;
        }
    }
    return -1;
}

int TabsRuler::moveTabStop(int index, double position)
{
    core::TabStops tabs = currentTabs();
    if (index < 0 || index >= tabs.size() || position < 0 || !std::isfinite(position))
        return -1;
    tabs[index].position = position;
    // Copied before the sort, since the index may then belong to another stop. The result of
    // applyTabs() is not tested: a stop that did not move is still found below.
    const core::TabStop moved = tabs.at(index);
    applyTabs(tabs);
    const core::TabStops after = currentTabs();
    for (int i = 0; i < after.size(); ++i) {
        if (after.at(i) == moved) {
            m_selected = i;
            refresh();
            return i;
        }
    }
    return -1;
}

bool TabsRuler::canRepeatTab(int index) const
{
    const core::TabStops tabs = currentTabs();
    if (index < 0 || index >= tabs.size())
        return false;
    const double position = tabs.at(index).position;
    // The first stop is measured from the column's left edge. With stops at 36 and 90 the second
    // has a distance of 54, so the column must be at least 144 wide to repeat it.
    const double previous = index > 0 ? tabs.at(index - 1).position : 0;
    const double distance = position - previous;
    return distance > kTabsMinRepeatDistancePt && m_columnWidth + kTabsPositionEpsilon >= position + distance;
}

bool TabsRuler::repeatTab(int index)
{
    if (!canRepeatTab(index))
        return false;
    core::TabStops tabs = currentTabs();
    const core::TabStop model = tabs.at(index);
    const double distance = model.position - (index > 0 ? tabs.at(index - 1).position : 0);
    // Drops the stops to the right of the model; the copies take their place.
    tabs.resize(index + 1);
    // In a column of 200, a stop at 90 after one at 36 is repeated at 144 and 198; 252 no longer
    // fits. The loop ends because canRepeatTab() has required a distance above 0.5.
    for (double next = model.position + distance; m_columnWidth + kTabsPositionEpsilon >= next; next += distance) {
        core::TabStop copy = model;
        copy.position = next;
        tabs.append(copy);
    }
    m_selected = index;
    return applyTabs(tabs);
}

void TabsRuler::setAlignment(int alignment)
{
    m_alignment = core::TabAlignment(alignment);
    core::TabStops tabs = currentTabs();
    // Without a selected stop the click changes just the alignment that the next new stop will
    // get.
    if (m_selected >= 0 && m_selected < tabs.size() && tabs.at(m_selected).align != m_alignment) {
        tabs[m_selected].align = m_alignment;
        applyTabs(tabs);
    }
    // Needed even when no stop changed, because the click has toggled the button's checked state.
    refresh();
}

void TabsRuler::leaderEdited()
{
    core::TabStops tabs = currentTabs();
    if (m_refreshing || m_selected < 0 || m_selected >= tabs.size())
        return;
    tabs[m_selected].leader = m_leader->text();
    applyTabs(tabs);
}

void TabsRuler::alignOnEdited()
{
    core::TabStops tabs = currentTabs();
    // An emptied field leaves the stop's character as it was.
    if (m_refreshing || m_selected < 0 || m_selected >= tabs.size() || m_alignOn->text().isEmpty())
        return;
    const QChar character = m_alignOn->text().at(0);
    if (character.isNull() || !character.isPrint())
        return;
    tabs[m_selected].alignOn = character;
    applyTabs(tabs);
}

void TabsRuler::clearAll()
{
    // Cleared before applyTabs(), which refreshes and would otherwise fill the controls with the
    // old index.
    m_selected = -1;
    applyTabs({});
}

} // namespace qv::ui
