/*
 * Turns mouse, key and drop input on a style list into signals, and lays out and edits its rows,
 * leaving the changes themselves to whoever is connected. A press remembers the row it hit, and
 * the release reports a click when it lands on a row with the same id, so slipping off to another
 * row applies nothing. Drops and committed renames leave the items as they were and pass on ids
 * with a target row or a new name.
 */
#include "ui/panels/styles/StyleListWidget.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace qv::ui {

quint64 styleIdOf(const QListWidgetItem* item)
{
    return item ? item->data(styleIdRole).toULongLong() : 0;
}

StyleListWidget::StyleListWidget(QWidget* parent)
    : QListWidget(parent)
{
}

int StyleListWidget::dropRowAt(const QPoint& pos) const
{
    QListWidgetItem* under = itemAt(pos);
    if (!under)
        return count();
    const QRect rect = visualItemRect(under);
    // A point exactly on the centre still goes in front of the row. If row 2 covers y 44 to 65,
    // its centre is 54: a drop at 54 gives 2, one at 55 gives 3.
    return row(under) + (rect.center().y() < pos.y() ? 1 : 0);
}

void StyleListWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QListWidgetItem* under = itemAt(event->position().toPoint());
        // The flag is needed beside the id, because the no-style row has id 0 just like a press on
        // empty space.
        m_pressedOnItem = under != nullptr;
        m_pressedId = styleIdOf(under);
    } else {
        m_pressedOnItem = false;
        m_pressedId = 0;
    }
    if (event->modifiers().testFlag(Qt::AltModifier)) {
        // Alt means "clear overrides" to the panel, not "extend the selection" to the view.
        QMouseEvent plain(event->type(), event->position(), event->globalPosition(), event->button(),
            event->buttons(), Qt::NoModifier);
        QListWidget::mousePressEvent(&plain);
        // The view handled the copy, so its verdict has to be carried back to the real event.
        event->setAccepted(plain.isAccepted());
        return;
    }
    QListWidget::mousePressEvent(event);
}

void StyleListWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QListWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_pressedOnItem)
        return;
    m_pressedOnItem = false;
    const QListWidgetItem* under = itemAt(event->position().toPoint());
    if (!under || styleIdOf(under) != m_pressedId)
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Alt+Shift still counts as a click: the press reached the view without modifiers, so no range
    // was extended.
    const bool extendsSelection = modifiers.testFlag(Qt::ControlModifier)
        || (modifiers.testFlag(Qt::ShiftModifier) && !modifiers.testFlag(Qt::AltModifier));
    if (!extendsSelection)
        Q_EMIT styleClicked(m_pressedId, modifiers);
}

void StyleListWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Drops a pending press, so that the release ending the double click is not taken for another
    // click.
    m_pressedOnItem = false;
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (const QListWidgetItem* under = itemAt(event->position().toPoint()))
        Q_EMIT styleDoubleClicked(styleIdOf(under));
}

void StyleListWidget::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && state() != EditingState) {
        Q_EMIT deleteRequested();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void StyleListWidget::dropEvent(QDropEvent* event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    const int target = dropRowAt(event->position().toPoint());
    const QList<quint64> ids = selectedIdsInOrder();
    // The panel reorders through the document; the view itself must move nothing.
    event->setDropAction(Qt::IgnoreAction);
    // With the action set to ignore, the drag does not end as a move, and the view does not remove
    // the dragged rows afterwards.
    event->accept();
    // The base handler is not called, so its tidying up is done here: stop scrolling, leave the
    // dragging state, repaint the drop indicator.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
    if (!ids.isEmpty())
        Q_EMIT stylesDropped(ids, target);
}

QList<quint64> StyleListWidget::selectedIdsInOrder() const
{
    QList<quint64> ids;
    // Walks the rows because selectedItems() promises no list order.
    for (int i = 0; i < count(); ++i) {
        if (item(i)->isSelected())
            ids.append(styleIdOf(item(i)));
    }
    return ids;
}

void StyleListRenameDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem row(option);
    initStyleOption(&row, index);
    QStyle* style = row.widget ? row.widget->style() : QApplication::style();
    // The selection and hover fill span the whole row; only the name moves in.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &row, painter, row.widget);
    row.rect.adjust(textInset, 0, -textInset, 0);
    style->drawControl(QStyle::CE_ItemViewItem, &row, painter, row.widget);
}

QSize StyleListRenameDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QSize natural = QStyledItemDelegate::sizeHint(option, index);
    return { natural.width() + 2 * textInset, std::max(natural.height(), rowHeight) };
}

void StyleListRenameDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    editor->setGeometry(option.rect.adjusted(textInset - 2, 0, -textInset, 0));
}

QWidget* StyleListRenameDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("styleRenameEdit"));
    editor->setFrame(false);
    return editor;
}

void StyleListRenameDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line)
        return;
    // Uses the bare name, since the displayed text may carry the "+" mark.
    line->setText(index.data(styleNameRole).toString());
    line->selectAll();
}

void StyleListRenameDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    // The interface makes this method const while the signal is not, hence the cast. Empty or
    // unchanged text is reported too.
    if (const auto* line = qobject_cast<QLineEdit*>(editor))
        Q_EMIT const_cast<StyleListRenameDelegate*>(this)->renamed(index.data(styleIdRole).toULongLong(), line->text());
}

} // namespace qv::ui
