#pragma once

// A 2D point edited in two number fields, with a button that asks to pick it in a viewer.

#include <QPointF>
#include <QWidget>

class QToolButton;

namespace qv::ui {

class ScrubVector;

/// Two fields (x, y) and a checkable pick button. Checking the button asks the owner to pick the
/// point in its viewer (`pickRequested`); unchecking it or Escape cancels (`pickCancelled`). The
/// owner reports picked positions through `beginPickedUpdate`, `setPickedPoint` and `finishPick`.
class PointControl : public QWidget
{
    Q_OBJECT

public:
    /// A control at (0, 0), not picking.
    explicit PointControl(QWidget* parent = nullptr);

    /// The point in the fields.
    QPointF point() const;
    /// The owner's silent setter (a non-finite component is ignored by its field).
    void setPoint(const QPointF& point);
    /// True between `pickRequested` and the end or cancellation of the pick.
    bool isPicking() const { return m_picking; }
    QToolButton* pickButton() const { return m_pickButton; }
    ScrubVector* vector() const { return m_vector; }

    /// A picked position arrived: the first one of a pick opens an edit (`editingStarted`), each
    /// stores the point and emits `pointChanged` when it differs.
    void setPickedPoint(const QPointF& point);
    /// The pick is done: an edit opened by picked positions ends (`editingFinished`), the button is
    /// unchecked, and no `pickCancelled` follows.
    void finishPick();
    /// Cancels a pick: closes an open pick edit, unchecks the button, and emits `pickCancelled`
    /// when a pick was running.
    void cancelPick();

Q_SIGNALS:
    void editingStarted();
    void pointChanged(QPointF point);
    void editingFinished();
    void pickRequested();
    void pickCancelled();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ScrubVector* m_vector = nullptr;
    QToolButton* m_pickButton = nullptr;
    bool m_picking = false;
    bool m_pickUpdating = false;
    bool m_pickEditOpen = false;
};

} // namespace qv::ui
