#pragma once

#include "text/results/IndexedIterator.h"

#include <QList>
#include <QPointF>
#include <QtGlobal>

#include <algorithm>
#include <bit>
#include <initializer_list>

namespace qv::text {

/// Points of glyphs (positions on a line, offsets in a shaped item) kept as an x and a y column,
/// each allocated only once one of its values is not +0: layouts keep one point per character,
/// and most glyphs sit on the baseline and at the start of their item.
class GlyphPoints
{
public:
    /// Walks the points in order, each made on reading.
    using const_iterator = IndexedIterator<GlyphPoints, QPointF>;

    GlyphPoints() = default;
    /// The given points in order.
    GlyphPoints(std::initializer_list<QPointF> points)
    {
        for (const QPointF& point : points)
            append(point);
    }

    /// Number of points.
    qsizetype size() const { return m_size; }
    /// No points.
    bool isEmpty() const { return m_size == 0; }
    /// Point `i`, which must exist.
    QPointF at(qsizetype i) const
    {
        return QPointF(m_x.isEmpty() ? 0.0 : m_x.at(i), m_y.isEmpty() ? 0.0 : m_y.at(i));
    }
    /// Point `i`, which must exist.
    QPointF operator[](qsizetype i) const { return at(i); }
    /// The first point; the list must not be empty.
    QPointF first() const { return at(0); }
    /// The last point; the list must not be empty.
    QPointF last() const { return at(m_size - 1); }

    /// First point.
    const_iterator begin() const { return const_iterator(this, 0); }
    /// Past the last point.
    const_iterator end() const { return const_iterator(this, m_size); }

    /// Adds a point at the end.
    void append(QPointF point)
    {
        put(m_x, point.x());
        put(m_y, point.y());
        ++m_size;
    }
    /// Replaces point `i`, which must exist.
    void set(qsizetype i, QPointF point)
    {
        assign(m_x, i, point.x());
        assign(m_y, i, point.y());
    }
    /// Makes room for `count` x values (positions on a line rarely share one).
    void reserve(qsizetype count) { m_x.reserve(count); }
    /// Keeps the first `count` points, or adds points at (0, 0) up to `count`.
    void resize(qsizetype count)
    {
        count = std::max<qsizetype>(0, count);
        if (!m_x.isEmpty())
            m_x.resize(count, 0.0);
        if (!m_y.isEmpty())
            m_y.resize(count, 0.0);
        m_size = count;
    }
    /// Gives back the room the columns grew by.
    void squeeze()
    {
        m_x.squeeze();
        m_y.squeeze();
    }

    /// Equal when every point has equal coordinates.
    friend bool operator==(const GlyphPoints& a, const GlyphPoints& b)
    {
        if (a.m_size != b.m_size)
            return false;
        for (qsizetype i = 0; i < a.m_size; ++i) {
            const QPointF p = a.at(i);
            const QPointF q = b.at(i);
            if (p.x() != q.x() || p.y() != q.y())
                return false;
        }
        return true;
    }

private:
    static bool isPlusZero(double value) { return std::bit_cast<quint64>(value) == 0; }

    /// Appends to a column, allocating it at the first value that is not +0.
    void put(QList<double>& column, double value)
    {
        if (column.isEmpty()) {
            if (isPlusZero(value))
                return;
            column.resize(m_size, 0.0);
        }
        column.append(value);
    }
    void assign(QList<double>& column, qsizetype i, double value)
    {
        if (column.isEmpty()) {
            if (isPlusZero(value))
                return;
            column.resize(m_size, 0.0);
        }
        column[i] = value;
    }

    QList<double> m_x; ///< empty while every x is +0
    QList<double> m_y; ///< empty while every y is +0
    qsizetype m_size = 0;
};

} // namespace qv::text
