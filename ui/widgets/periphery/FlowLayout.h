#pragma once

// A layout that places its items in rows, wrapping to a new row when one is full.

#include <QLayout>
#include <QList>

namespace qv::ui {

/// Items left to right at their size hints, wrapped into rows; the last item may fill the rest of
/// its row (at least its minimum width, else it wraps).
class FlowLayout : public QLayout
{
public:
    /// A layout on `parent` with `margin` on every side and the given gaps.
    FlowLayout(QWidget* parent, int margin, int horizontalSpacing, int verticalSpacing);
    /// Deletes the items it still holds.
    ~FlowLayout() override;

    /// Stretches the last item to the end of its row.
    void setLastItemFills(bool on) { m_lastItemFills = on; }

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return int(m_items.size()); }
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return {}; }
    void setGeometry(const QRect& rect) override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    int doLayout(const QRect& rect, bool place) const;

    QList<QLayoutItem*> m_items;
    int m_horizontalSpacing;
    int m_verticalSpacing;
    bool m_lastItemFills = false;
};

} // namespace qv::ui
