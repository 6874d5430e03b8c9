/*
 * Runs the interaction of a number shown as text: a press becomes either a scrub or a click, keys
 * step the value or start an entry, and a temporary line edit takes typed input. The editor
 * normally sits in the parent widget, over the text, and is watched through an event filter, so
 * its keys and its loss of focus come back here. Closing it compares the entry with the edit text
 * and commits only a difference. Tab commits and opens the editor of the next hot text in reading
 * order.
 */
#include "ui/widgets/controls/HotText.h"

#include "ui/widgets/theme/Theme.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace qv::ui {

namespace {

// A press must move this far sideways before it scrubs; less is a click.
constexpr double kScrubThreshold = 3.0;
// The editor is a little wider than the text it replaces, and never narrower than this.
constexpr int kEditorExtraWidth = 8;
constexpr int kEditorMinimumWidth = 56;
// Room around the text: 2 pixels each side, 4 in all vertically; never lower than 18.
constexpr int kTextInset = 2;
constexpr int kMinimumHeight = 18;
// Hover shading of the accent text in the dark and the light look.
constexpr int kHoverLighter = 130;
constexpr int kHoverDarker = 125;
// Alpha of the underline (enabled, disabled) and of the dotted focus frame.
constexpr int kUnderlineAlpha = 150;
constexpr int kDisabledUnderlineAlpha = 90;
constexpr int kFocusFrameAlpha = 170;
// The characters that open the editor with themselves when typed on a focused hot text.
constexpr QStringView kEntryStarters = u"+-*/.,:;";

/// The nearest ancestor of `widget` (from its parent up) marked "hotTextRow".
QWidget* hotTextRowRoot(const QWidget* widget)
{
    // Starts at the parent, so the property on the hot text itself has no effect. A widget without
    // the property yields false and the search goes on to the top.
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (w->property("hotTextRow").toBool())
            return w;
    }
    return nullptr;
}

/// The hot texts under `root` that Tab can reach from `self`: itself, and the visible, enabled others.
QList<HotText*> tabCandidatesUnder(QWidget* root, const HotText* self)
{
    QList<HotText*> candidates;
    const QList<HotText*> all = root->findChildren<HotText*>();
    for (HotText* text : all) {
        // `self` is kept even when hidden or disabled, because `neighbour` needs its position in
        // the list to find the next one.
        if (text == self || (text->isVisibleTo(root) && text->isEnabled()))
            candidates.append(text);
    }
    return candidates;
}

/// Reading order of two hot texts: tops within half the taller height make one row, left to right.
bool hotTextComesBefore(const QRect& a, const QRect& b)
{
    // With heights 18 and 24 the limit is 12: tops at 10 and 20 count as one row and x decides,
    // while tops at 10 and 23 are two rows.
    const int halfHeight = std::max(a.height(), b.height()) / 2;
    if (std::abs(a.y() - b.y()) > halfHeight)
        return a.y() < b.y();
    return a.x() < b.x();
}

} // namespace

HotText::HotText(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::SizeHorCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    Theme::updateOnChange(this);
}

HotText::~HotText()
{
    // The editor is usually a child of the parent, so it would outlive this widget if not deleted
    // here. The filter goes first: otherwise the focus loss during deletion would reach
    // `closeEditor` and call virtual methods of a subclass that is already destroyed.
    if (m_editor) {
        m_editor->removeEventFilter(this);
        delete m_editor.data();
    }
}

QString HotText::editText() const
{
    return displayText();
}

void HotText::beginScrub()
{
}

bool HotText::handleClick(Qt::KeyboardModifiers)
{
    return false;
}

void HotText::markEditingStarted()
{
    m_span.start();
}

QFont HotText::measuringFont() const
{
    // Attributes set explicitly in the UI font win; those it leaves open are taken from the
    // widget's font.
    return Theme::uiFont().resolve(font());
}

void HotText::refresh()
{
    const int width = QFontMetrics(measuringFont()).horizontalAdvance(displayText());
    // The size policy is fixed, so a layout gives more or less room only after `updateGeometry`.
    // Skipping it for an equal width avoids a new layout at each value change; the initial -1
    // makes the first call count as a change.
    if (width != m_textWidth) {
        m_textWidth = width;
        updateGeometry();
    }
    update();
}

QSize HotText::sizeHint() const
{
    const QFontMetrics metrics(measuringFont());
    // The width adds the inset on both sides and one spare pixel: text 40 wide asks for 45, of
    // which painting can use 41.
    return {metrics.horizontalAdvance(displayText()) + 5, std::max(metrics.height() + 2 * kTextInset, kMinimumHeight)};
}

QSize HotText::minimumSizeHint() const
{
    return sizeHint();
}

void HotText::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    finishInteraction();
    m_pressed = true;
    m_scrubbing = false;
    m_pressPos = event->position();
    m_lastX = m_pressPos.x();
    event->accept();
}

void HotText::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const double x = event->position().x();
    if (!m_scrubbing) {
        // Only sideways movement counts, so a press that moves straight up or down can still end
        // as a click.
        if (std::fabs(x - m_pressPos.x()) >= kScrubThreshold) {
            // Scrubbing starts from the press position, so the distance spent reaching the
            // threshold is not lost: a press at 100 followed by moves to 102 and 104 gives no step
            // and then one of 4.
            m_lastX = m_pressPos.x();
            m_scrubbing = true;
            beginScrub();
        }
        if (!m_scrubbing) {
            event->accept();
            return;
        }
    }
    const double dx = x - m_lastX;
    m_lastX = x;
    if (dx != 0)
        scrubBy(dx, event->modifiers());
    event->accept();
}

void HotText::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const bool wasScrubbing = m_scrubbing;
    // Both flags are cleared before anything else runs, because `finishInteraction`, `handleClick`
    // and `openEditor` can run other code that must not find a press still open.
    m_pressed = false;
    m_scrubbing = false;
    if (wasScrubbing)
        finishInteraction();
    else if (rect().contains(event->position().toPoint()) && !handleClick(event->modifiers()))
        openEditor(QString());
    event->accept();
}

void HotText::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        openEditor(QString());
        return;
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Left: {
        const bool up = event->key() == Qt::Key_Up || event->key() == Qt::Key_Right;
        stepBy(up ? 1 : -1, event->modifiers());
        // A key step has no release to end its interaction, so the span's pause is restarted after
        // each one.
        m_span.restartPause();
        return;
    }
    default: break;
    }
    const QString text = event->text();
    const bool chorded = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // The typed character becomes the start of the entry instead of being lost. With Ctrl, Alt or
    // Meta held it is left to the base class.
    if (text.size() == 1 && !chorded && (text.at(0).isDigit() || kEntryStarters.contains(text.at(0)))) {
        openEditor(text);
        return;
    }
    QWidget::keyPressEvent(event);
}

void HotText::focusInEvent(QFocusEvent* event)
{
    update();
    QWidget::focusInEvent(event);
}

void HotText::focusOutEvent(QFocusEvent* event)
{
    finishInteraction();
    update();
    QWidget::focusOutEvent(event);
}

void HotText::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void HotText::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void HotText::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        // The editor is usually a sibling and is not disabled along with this widget, so it has to
        // be closed here; the entry is dropped.
        if (!isEnabled())
            closeEditor(false);
        update();
    }
    QWidget::changeEvent(event);
}

void HotText::openEditor(const QString& initial)
{
    if (m_editor || !isEnabled())
        return;
    // Ends a run of steps or a scrub first, so the typed entry forms an interaction of its own.
    // Clearing the press flags keeps a later release from being taken for a click.
    finishInteraction();
    m_pressed = false;
    m_scrubbing = false;

    QWidget* host = parentWidget() ? parentWidget() : this;
    auto* editor = new QLineEdit(host);
    m_editor = editor;
    editor->setFont(Theme::uiFont());
    editor->setFrame(true);
    placeEditor(editor);
    if (initial.isEmpty()) {
        editor->setText(editText());
        editor->selectAll();
    } else {
        editor->setText(initial);
        editor->setCursorPosition(int(initial.size()));
    }
    // The filter is in place before the editor gets focus, so its first key and any loss of focus
    // are seen.
    editor->installEventFilter(this);
    editor->show();
    editor->raise();
    editor->setFocus(Qt::OtherFocusReason);
    update();
}

void HotText::placeEditor(QLineEdit* editor) const
{
    const QWidget* host = editor->parentWidget();
    // A hot text without a parent hosts the editor itself and needs its own coordinates; otherwise
    // the parent's are used.
    const QRect own = host == this ? rect() : geometry();
    QRect area = own;
    area.setWidth(std::max(own.width() + kEditorExtraWidth, kEditorMinimumWidth));
    const int hostWidth = host->width();
    // Keeps the editor inside the host. A text at x = 150, 40 wide, in a host 200 wide gets an
    // editor of 56; its right edge would be 205, so it moves left to end at 199 and starts at 144.
    if (area.right() >= hostWidth) {
        if (area.width() >= hostWidth)
            area.moveLeft(0);
        else
            area.moveRight(hostWidth - 1);
    }
    if (area.left() < 0)
        area.moveLeft(0);
    const int editorHeight = std::max(height(), editor->sizeHint().height());
    area.setTop(own.center().y() - editorHeight / 2);
    // Must follow `setTop`, which moves only the upper edge and so changes the height.
    area.setHeight(editorHeight);
    editor->setGeometry(area);
}

void HotText::closeEditor(bool commit)
{
    // Hiding the editor or committing can cause further calls to this method; the flag makes them
    // return at once.
    if (!m_editor || m_closingEditor)
        return;
    m_closingEditor = true;
    QLineEdit* editor = m_editor;
    const QString entry = editor->text();
    // Text and focus are read before hiding, since a hidden widget loses its focus. Focus comes
    // back to the hot text only if the editor still held it.
    const bool hadFocus = editor->hasFocus();
    m_editor = nullptr;
    editor->removeEventFilter(this);
    editor->hide();
    // Deletion is deferred because this method is often called from the editor's own event, which
    // must finish on a living object.
    editor->deleteLater();

    // Opening and leaving the editor without a change commits nothing, and spaces at the ends do
    // not count as one.
    if (commit && entry.trimmed() != editText().trimmed()) {
        commitText(entry);
        finishInteraction();
    }
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    m_closingEditor = false;
    refresh();
}

bool HotText::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_editor)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: return handleEditorKey(static_cast<QKeyEvent*>(event));
    case QEvent::ShortcutOverride: return claimEditorShortcut(event);
    // Leaving the editor applies the entry. Returning false lets the line edit handle the event as
    // well.
    case QEvent::FocusOut: closeEditor(true); return false;
    default: return false;
    }
}

bool HotText::handleEditorKey(QKeyEvent* event)
{
    if (const EditorKey role = editorKeyOf(event); role != EditorKey::Other) {
        closeEditor(role == EditorKey::Apply);
        return true;
    }
    switch (event->key()) {
    // Returning true keeps Qt from moving the focus itself. Shift+Tab normally arrives as Backtab,
    // but a Tab carrying Shift is also treated as backward.
    case Qt::Key_Tab: tabToNeighbour(!(event->modifiers() & Qt::ShiftModifier)); return true;
    case Qt::Key_Backtab: tabToNeighbour(false); return true;
    default: return false;
    }
}

void HotText::tabToNeighbour(bool forward)
{
    // The neighbour is looked up before the commit, which may change texts, layout or visibility.
    // The guarded pointer becomes null if the commit destroys that widget.
    const QPointer<HotText> next = neighbour(forward);
    closeEditor(true);
    if (next)
        next->openEditor(QString());
}

HotText* HotText::neighbour(bool forward) const
{
    QWidget* root = hotTextRowRoot(this);
    QList<HotText*> candidates;
    if (root) {
        candidates = tabCandidatesUnder(root, this);
    } else if (QWidget* parent = parentWidget()) {
        candidates = tabCandidatesUnder(parent, this);
        // Without a marked row, a parent holding just this hot text is too narrow, so the search
        // widens by one level, to the grandparent.
        if (candidates.size() < 2)
            candidates = parent->parentWidget() ? tabCandidatesUnder(parent->parentWidget(), this) : QList<HotText*>();
    }
    if (candidates.size() < 2)
        return nullptr;

    // Candidates may have different parents, so their positions are compared in the coordinates of
    // one common widget.
    QWidget* reference = root ? root : candidates.first()->window();
    struct Placed
    {
        HotText* text;
        QRect area;
    };
    // An insertion sort keeps equal neighbours in their order and needs no strict weak order.
    QList<Placed> sorted;
    for (HotText* text : std::as_const(candidates)) {
        const Placed placed{text, QRect(text->mapTo(reference, QPoint(0, 0)), text->size())};
        qsizetype at = sorted.size();
        while (at > 0 && hotTextComesBefore(placed.area, sorted.at(at - 1).area))
            --at;
        sorted.insert(at, placed);
    }
    qsizetype index = 0;
    while (index < sorted.size() && sorted.at(index).text != this)
        ++index;
    const qsizetype n = sorted.size();
    // Wraps at both ends: of three, forward from index 2 gives 0 and backward from 0 gives (0 + 3
    // - 1) % 3 = 2. Adding n keeps the backward sum from going negative.
    return sorted.at(forward ? (index + 1) % n : (index + n - 1) % n).text;
}

void HotText::paintEvent(QPaintEvent*)
{
    if (m_editor && m_editor->parentWidget() == this)
        return;
    QPainter painter(this);
    const QFont font = measuringFont();
    const QFontMetrics metrics(font);

    QColor color = Theme::color(ColorRole::Accent);
    if (!isEnabled())
        color = Theme::color(ColorRole::TextDisabled);
    else if (m_hovered || m_scrubbing)
        color = Theme::isLight() ? color.darker(kHoverDarker) : color.lighter(kHoverLighter);

    const QString text = displayText();
    const int lineHeight = metrics.height();
    const QRect textRect(kTextInset, (height() - lineHeight) / 2,
                         std::max(0, std::min(width() - 2 * kTextInset, metrics.horizontalAdvance(text))), lineHeight);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);

    QColor underline = color;
    underline.setAlpha(isEnabled() ? kUnderlineAlpha : kDisabledUnderlineAlpha);
    // The line lies just below the baseline but never under the widget's last row, where it would
    // be cut off.
    const int underlineY = std::min(height() - 1, textRect.top() + metrics.ascent() + 2);
    painter.fillRect(QRect(textRect.left(), underlineY, textRect.width(), 1), underline);

    if (hasFocus() && !m_editor) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        QColor frame = Theme::color(ColorRole::Accent);
        frame.setAlpha(kFocusFrameAlpha);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(frame, 1, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

} // namespace qv::ui
