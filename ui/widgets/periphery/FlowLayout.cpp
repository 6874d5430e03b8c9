/*
 * Places items left to right in rows and wraps when a row is full. doLayout holds the whole
 * algorithm: setGeometry runs it to place the items, heightForWidth to measure only, so both agree
 * on the height.
 */
#include "ui/widgets/periphery/FlowLayout.h"

#include <QWidget>

#include <algorithm>

namespace qv::ui {

FlowLayout::FlowLayout(QWidget* parent, int margin, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent)
    , m_horizontalSpacing(horizontalSpacing)
    , m_verticalSpacing(verticalSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::~FlowLayout()
{
    qDeleteAll(m_items);
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, true);
}

int FlowLayout::heightForWidth(int width) const
{
    return doLayout(QRect(0, 0, width, 0), false);
}

int FlowLayout::doLayout(const QRect& rect, bool place) const
{
    const QRect e = rect.marginsRemoved(contentsMargins());
    int x = e.left();
    int y = e.top();
    int lineHeight = 0;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        QLayoutItem* item = m_items[i];
        if (item->widget() && item->widget()->isHidden())
            continue;
        // The filling item is measured at its minimum width to decide on the wrap, and stretched
        // afterwards. In a row of 100 with 66 used up to it, a minimum of 30 stays and grows to
        // 34.
        const bool fills = m_lastItemFills && i == m_items.size() - 1;
        QSize s = item->sizeHint();
        if (fills)
            s = QSize(item->minimumSize().width(), std::max(item->minimumSize().height(), s.height()));
        s.setWidth(std::min(s.width(), std::max(1, e.width())));
        // QRect::right() is the last pixel inside, so + 1 gives the edge. A row that has no height
        // yet takes its item whatever the width; wrapping there would only add a gap.
        if (x + s.width() > e.right() + 1 && lineHeight > 0) {
            x = e.left();
            y += lineHeight + m_verticalSpacing;
            lineHeight = 0;
        }
        if (fills)
            s.setWidth(std::max(s.width(), e.right() + 1 - x));
        if (place)
            item->setGeometry(QRect(QPoint(x, y), s));
        lineHeight = std::max(lineHeight, s.height());
        x += s.width() + m_horizontalSpacing;
    }
    // Without visible items this is the two margins alone.
    return y + lineHeight + contentsMargins().bottom() - rect.top();
}

} // namespace qv::ui
