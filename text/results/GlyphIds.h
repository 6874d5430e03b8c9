#pragma once

#include "text/results/IndexedIterator.h"

#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace qv::text {

/// Glyph ids of a run, kept in two bytes each while every id fits (a font's own ids do; only an id
/// that carries more, such as a fallback engine's index in its high bits, needs four): layouts keep
/// one glyph per character. Read as the ids they were made of.
class GlyphIds
{
public:
    /// Walks the ids in order.
    using const_iterator = IndexedIterator<GlyphIds, quint32>;
    using iterator = const_iterator; ///< ids are read only

    GlyphIds() = default;
    /// The given ids in order.
    GlyphIds(std::initializer_list<quint32> ids)
    {
        reserve(qsizetype(ids.size()));
        for (const quint32 id : ids)
            append(id);
    }

    /// Number of ids.
    qsizetype size() const { return m_wide ? m_units.size() / 2 : m_units.size(); }
    /// Number of ids.
    qsizetype count() const { return size(); }
    /// No ids.
    bool isEmpty() const { return size() == 0; }
    /// Id `i`, which must exist.
    quint32 at(qsizetype i) const
    {
        return m_wide ? quint32(m_units.at(2 * i)) | (quint32(m_units.at(2 * i + 1)) << kUnitBits) : m_units.at(i);
    }
    /// Id `i`, which must exist.
    quint32 operator[](qsizetype i) const { return at(i); }
    /// Id `i`, or `fallback` when there is none.
    quint32 value(qsizetype i, quint32 fallback = 0) const { return i >= 0 && i < size() ? at(i) : fallback; }
    /// The first id; the list must not be empty.
    quint32 first() const { return at(0); }
    /// The first id; the list must not be empty.
    quint32 constFirst() const { return at(0); }
    /// The last id; the list must not be empty.
    quint32 last() const { return at(size() - 1); }
    /// The last id; the list must not be empty.
    quint32 constLast() const { return at(size() - 1); }

    /// The first id.
    const_iterator begin() const { return const_iterator(this, 0); }
    /// Past the last id.
    const_iterator end() const { return const_iterator(this, size()); }
    /// The first id.
    const_iterator cbegin() const { return begin(); }
    /// Past the last id.
    const_iterator cend() const { return end(); }

    /// Adds an id at the end.
    void append(quint32 id)
    {
        if (!m_wide && id > kNarrowMax)
            widen();
        if (!m_wide) {
            m_units.append(quint16(id));
            return;
        }
        m_units.append(quint16(id));
        m_units.append(quint16(id >> kUnitBits));
    }
    /// Makes room for `count` ids.
    void reserve(qsizetype count) { m_units.reserve(m_wide ? 2 * count : count); }
    /// Gives back the room the list grew by.
    void squeeze() { m_units.squeeze(); }
    /// No ids.
    void clear()
    {
        m_units.clear();
        m_wide = false;
    }
    /// The ids as a list of four bytes each, as Qt's glyph runs take them.
    QList<quint32> toList() const
    {
        QList<quint32> out;
        out.reserve(size());
        for (const quint32 id : *this)
            out.append(id);
        return out;
    }

    /// Same ids in the same order.
    friend bool operator==(const GlyphIds& a, const GlyphIds& b)
    {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (a.at(i) != b.at(i))
                return false;
        }
        return true;
    }

private:
    static constexpr quint32 kNarrowMax = 0xFFFF; ///< largest id kept in two bytes
    static constexpr int kUnitBits = 16; ///< bits of one unit

    /// Keeps every id in two units from now on, low half first.
    void widen()
    {
        QList<quint16> units;
        units.reserve(2 * std::max(m_units.capacity(), m_units.size() + 1));
        for (const quint16 unit : std::as_const(m_units)) {
            units.append(unit);
            units.append(0);
        }
        m_units = std::move(units);
        m_wide = true;
    }

    QList<quint16> m_units; ///< one unit an id, or two once one id needs more than two bytes
    bool m_wide = false; ///< every id takes two units
};

} // namespace qv::text
