#pragma once

#include "text/results/IndexedIterator.h"

#include <QList>
#include <QPointF>
#include <QSharedData>
#include <QtGlobal>

#include <algorithm>
#include <bit>
#include <initializer_list>
#include <utility>

namespace qv::text {

/// Points of glyphs (positions on a line, offsets in a shaped item) kept as an x and a y column,
/// each allocated only once one of its values is not +0, and both behind one pointer that is null
/// while neither is: layouts keep a list of points for every run and one point per character,
/// and most glyphs sit on the baseline and at the start of their item. A list whose one point
/// off (+0, +0) is its last, on the baseline, keeps that x in place of the pointer: a line's
/// hyphen is mostly the one glyph it places apart from its items.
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
    /// The same points, the columns shared until one of the two is written.
    GlyphPoints(const GlyphPoints& other)
        : m_word(other.m_word)
        , m_size(other.m_size)
        , m_lastOnly(other.m_lastOnly)
    {
        if (Columns* shared = held())
            shared->ref.ref();
    }
    /// The points of `other`, which is left empty.
    GlyphPoints(GlyphPoints&& other) noexcept
        : m_word(std::exchange(other.m_word, 0))
        , m_size(std::exchange(other.m_size, 0))
        , m_lastOnly(std::exchange(other.m_lastOnly, false))
    { }
    /// The same points as `other`.
    GlyphPoints& operator=(const GlyphPoints& other)
    {
        GlyphPoints copy(other);
        swap(copy);
        return *this;
    }
    /// The points of `other`, which is left empty.
    GlyphPoints& operator=(GlyphPoints&& other) noexcept
    {
        GlyphPoints moved(std::move(other));
        swap(moved);
        return *this;
    }
    ~GlyphPoints() { release(); }

    /// Exchanges the points of the two lists.
    void swap(GlyphPoints& other) noexcept
    {
        std::swap(m_word, other.m_word);
        std::swap(m_size, other.m_size);
        std::swap(m_lastOnly, other.m_lastOnly);
    }

    /// Number of points.
    qsizetype size() const { return m_size; }
    /// No points.
    bool isEmpty() const { return m_size == 0; }
    /// Point `i`, which must exist.
    QPointF at(qsizetype i) const
    {
        if (m_lastOnly)
            return QPointF(i == m_size - 1 ? std::bit_cast<double>(m_word) : 0.0, 0.0);
        const Columns* kept = held();
        if (!kept)
            return QPointF(0.0, 0.0);
        const QList<double>& x = kept->x;
        const QList<double>& y = kept->y;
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
        if (!m_lastOnly && !held() && isPlusZero(point.y())) {
            if (!isPlusZero(point.x())) {
                m_word = std::bit_cast<quint64>(point.x());
                m_lastOnly = true;
            }
            ++m_size;
            return;
        }
        if (m_lastOnly || held() || !isPlusZero(point.x()) || !isPlusZero(point.y())) {
            put(columns().x, point.x());
            put(columns().y, point.y());
        }
        ++m_size;
    }
    /// Replaces point `i`, which must exist.
    void set(qsizetype i, QPointF point)
    {
        if (!m_lastOnly && !held() && isPlusZero(point.x()) && isPlusZero(point.y()))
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
        if (m_lastOnly || held()) {
            Columns& kept = columns();
            if (!kept.x.isEmpty())
                kept.x.resize(count, 0.0);
            if (!kept.y.isEmpty())
                kept.y.resize(count, 0.0);
        }
        m_size = int(count);
    }
    /// Gives back the room the columns grew by, and the columns when both are empty.
    void squeeze()
    {
        if (!held())
            return;
        if (held()->x.isEmpty() && held()->y.isEmpty()) {
            release();
            m_word = 0;
            return;
        }
        columns().x.squeeze();
        columns().y.squeeze();
    }

    /// Bytes of the heap blocks the points live in (the columns and their record), headers and
    /// unused room included; 0 while the points need no columns.
    qsizetype heapBytes() const
    {
        const Columns* kept = held();
        if (!kept)
            return 0;
        const auto column = [](const QList<double>& values) {
            return values.capacity() > 0 ? qsizetype(sizeof(QArrayData)) + values.capacity() * qsizetype(sizeof(double)) : 0;
        };
        return qsizetype(sizeof(Columns)) + column(kept->x) + column(kept->y);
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

    /// The columns held, null when there are none.
    Columns* held() const { return m_lastOnly ? nullptr : std::bit_cast<Columns*>(quintptr(m_word)); }
    /// Lets go of the columns held, the last holder deleting them.
    void release()
    {
        Columns* kept = held();
        if (kept && !kept->ref.deref())
            delete kept;
    }
    /// The columns to write, made when there are none (from the last x kept in place, when it
    /// is) and copied when they are shared.
    Columns& columns()
    {
        if (m_lastOnly) {
            const double x = std::bit_cast<double>(m_word);
            auto* made = new Columns;
            made->ref.ref();
            made->x = QList<double>(m_size, 0.0);
            made->x.last() = x;
            m_word = quint64(std::bit_cast<quintptr>(made));
            m_lastOnly = false;
            return *made;
        }
        Columns* own = held();
        if (!own) {
            own = new Columns;
            own->ref.ref();
            m_word = quint64(std::bit_cast<quintptr>(own));
        } else if (own->ref.loadRelaxed() != 1) {
            auto* copy = new Columns(*own);
            copy->ref.ref();
            release();
            own = copy;
            m_word = quint64(std::bit_cast<quintptr>(own));
        }
        return *own;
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

    /// The columns (null while every point is (+0, +0)), or with `m_lastOnly` the bits of the
    /// last point's x.
    quint64 m_word = 0;
    int m_size = 0;
    bool m_lastOnly = false; ///< every point but the last is (+0, +0), the last on the baseline
};

} // namespace qv::text
