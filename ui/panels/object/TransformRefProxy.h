#pragma once

// The 3 x 3 reference-point picker of the Transform panel.

#include <QWidget>

namespace qv::ui {

/// Nine cells, row by row (0 top-left, 4 centre, 8 bottom-right): a left click or an arrow key
/// chooses one and emits `pointChosen`; setting the index from code emits nothing.
class TransformRefProxy : public QWidget
{
    Q_OBJECT

public:
    explicit TransformRefProxy(QWidget* parent = nullptr);

    /// The chosen cell, 0 to 8.
    int index() const { return m_index; }
    /// Chooses a cell (clamped to 0..8) and repaints; emits nothing.
    void setIndex(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    /// The user chose a cell.
    void pointChosen(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect cellRect(int index) const;
    void choose(int index);

    int m_index = 4;
};

} // namespace qv::ui
