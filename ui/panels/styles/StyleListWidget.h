#pragma once

// The list of a style panel and its in-place rename editor: clicks that apply, drags that
// reorder and keys that delete, reported as signals for the panel to act on.

#include <QList>
#include <QListWidget>
#include <QStyledItemDelegate>

namespace qv::ui {

/// Item data roles of a style row: the style id (quint64) and the bare name (without "+").
inline constexpr int styleIdRole = Qt::UserRole;
inline constexpr int styleNameRole = Qt::UserRole + 1;

/// The style id an item holds; 0 for a null item.
quint64 styleIdOf(const QListWidgetItem* item);

/// The list of a style panel. A left click that presses and releases on the same row reports
/// `styleClicked` with the release's modifiers, except Ctrl- and Shift-clicks, which only extend
/// the selection; an Alt press reaches the list without Alt so that it selects like a plain one.
/// Drops from the list itself move nothing here: they report the target row instead.
class StyleListWidget : public QListWidget
{
    Q_OBJECT

public:
    explicit StyleListWidget(QWidget* parent = nullptr);

    /// The row a drop at `pos` (viewport coordinates) goes in front of: the row under it, the
    /// next one when the point lies below that row's centre; the row count below the last row.
    int dropRowAt(const QPoint& pos) const;

Q_SIGNALS:
    /// A plain, Alt- or Alt+Shift-click on the row of `id`.
    void styleClicked(quint64 id, Qt::KeyboardModifiers modifiers);
    /// A left double click on the row of `id`.
    void styleDoubleClicked(quint64 id);
    /// Delete or Backspace while no rename editor is open.
    void deleteRequested();
    /// The selected rows were dropped in front of `row`.
    void stylesDropped(const QList<quint64>& ids, int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    /// The ids of the selected items in list order.
    QList<quint64> selectedIdsInOrder() const;

    bool m_pressedOnItem = false;
    quint64 m_pressedId = 0;
};

/// The rows' look and the in-place rename editor: a row's name sits a little in from the edges
/// on a row tall enough to hit easily; the editor is a frameless line edit "styleRenameEdit"
/// that starts with the bare name selected, and committing it writes nothing into the item but
/// reports `renamed`.
class StyleListRenameDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    /// Rows are at least this tall, in pixels.
    static constexpr int rowHeight = 22;
    /// The name's distance from the row's left and right edges, in pixels.
    static constexpr int textInset = 6;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

Q_SIGNALS:
    /// The user committed `name` for the style `id`.
    void renamed(quint64 id, const QString& name);
};

} // namespace qv::ui
