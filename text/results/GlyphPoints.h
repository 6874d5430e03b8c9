#pragma once

#include "text/results/IndexedIterator.h"

#include <QList>
#include <QPointF>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QtGlobal>

#include <algorithm>
#include <bit>
#include <initializer_list>

namespace qv::text {

/// Points of glyphs (positions on a line, offsets in a shaped item) kept as an x and a y column,
/// each allocated only once one of its values is not +0, and both behind one pointer that is null
/// while neither is: layouts keep a list of points for every run and one point per character,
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
        if (!m_columns)
            return QPointF(0.0, 0.0);
        const QList<double>& x = m_columns->x;
        const QList<double>& y = m_columns->y;
        return QPointF(x.isEmpty() ? 0.0 : x.at(i), y.isEmpty() ? 0.0 : y.at(i));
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
        if (m_columns || !isPlusZero(point.x()) || !isPlusZero(point.y())) {
            put(columns().x, point.x());
            put(columns().y, point.y());
        }
        ++m_size;
    }
    /// Replaces point `i`, which must exist.
    void set(qsizetype i, QPointF point)
    {
        if (!m_columns && isPlusZero(point.x()) && isPlusZero(point.y()))
            return;
        assign(columns().x, i, point.x());
        assign(columns().y, i, point.y());
    }
    /// Makes room for `count` x values (positions on a line rarely share one).
    void reserve(qsizetype count) { columns().x.reserve(count); }
    /// Keeps the first `count` points, or adds points at (0, 0) up to `count`.
    void resize(qsizetype count)
    {
        count = std::max<qsizetype>(0, count);
        if (m_columns) {
            if (!m_columns->x.isEmpty())
                m_columns->x.resize(count, 0.0);
            if (!m_columns->y.isEmpty())
                m_columns->y.resize(count, 0.0);
        }
        m_size = count;
    }
    /// Gives back the room the columns grew by, and the columns when both are empty.
    void squeeze()
    {
        if (!m_columns)
            return;
        if (m_columns->x.isEmpty() && m_columns->y.isEmpty()) {
            m_columns.reset();
            return;
        }
        m_columns->x.squeeze();
        m_columns->y.squeeze();
    }

    /// Bytes of the heap blocks the points live in (the columns and their record), headers and
    /// unused room included; 0 while every point is (+0, +0).
    qsizetype heapBytes() const
    {
        if (!m_columns)
            return 0;
        const auto column = [](const QList<double>& values) {
            return values.capacity() > 0 ? qsizetype(sizeof(QArrayData)) + values.capacity() * qsizetype(sizeof(double)) : 0;
        };
        return qsizetype(sizeof(Columns)) + column(m_columns->x) + column(m_columns->y);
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
    /// The two columns, shared by copies until one is written.
    struct Columns : QSharedData
    {
        QList<double> x; ///< empty while every x is +0
        QList<double> y; ///< empty while every y is +0
    };

    static bool isPlusZero(double value) { return std::bit_cast<quint64>(value) == 0; }

    /// The columns to write, made when there are none.
    Columns& columns()
    {
        if (!m_columns)
            m_columns = new Columns;
        return *m_columns;
    }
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

    QSharedDataPointer<Columns> m_columns; ///< null while every point is (+0, +0)
    qsizetype m_size = 0;
};

} // namespace qv::text
