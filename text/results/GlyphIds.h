#pragma once

#include "text/results/IndexedIterator.h"

#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace qv::text {

/// Glyph ids of a run, kept in one byte each while every id fits, then in two (a font's own ids
/// do), and four only for an id that carries more, such as a fallback engine's index in its high
/// bits: layouts keep one glyph per character, and the letters of most scripts' basic alphabets
/// come first in a font. Read as the ids they were made of. The width is kept in the block's
/// first byte, so that a run's list takes no more than Qt's list does.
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
    qsizetype size() const { return m_bytes.isEmpty() ? 0 : (m_bytes.size() - kHeader) >> idShift(); }
    /// Number of ids.
    qsizetype count() const { return size(); }
    /// No ids.
    bool isEmpty() const { return m_bytes.isEmpty(); }
    /// Id `i`, which must exist.
    quint32 at(qsizetype i) const
    {
        Q_ASSERT(i >= 0 && i < size());
        const int width = idShift();
        const quint8* bytes = m_bytes.constData() + kHeader + (i << width);
        switch (width) {
        case 0:
            return *bytes;
        case 1: {
            quint16 id;
            std::memcpy(&id, bytes, sizeof id);
            return id;
        }
        default: {
            quint32 id;
            std::memcpy(&id, bytes, sizeof id);
            return id;
        }
        }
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
        const int shift = id <= kByteMax ? 0 : id <= kTwoBytesMax ? 1 : 2;
        if (m_bytes.isEmpty())
            m_bytes.append(quint8(shift));
        else if (shift > idShift())
            widen(shift);
        put(m_bytes, idShift(), id);
    }
    /// Makes room for `count` ids.
    void reserve(qsizetype count) { m_bytes.reserve(kHeader + (count << idShift())); }
    /// Gives back the room the list grew by.
    void squeeze() { m_bytes.squeeze(); }
    /// The shared block the ids live in, null when none: for prefetching its header.
    const void* constData() const { return m_bytes.isEmpty() ? nullptr : m_bytes.constData(); }
    /// Bytes of the heap block the ids live in, its header and unused room included; 0 when none.
    qsizetype heapBytes() const
    {
        return m_bytes.capacity() > 0 ? qsizetype(sizeof(QArrayData)) + m_bytes.capacity() : 0;
    }
    /// No ids.
    void clear()
    {
        m_bytes.clear();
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
        if (a.idShift() == b.idShift())
            return a.m_bytes == b.m_bytes;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (a.at(i) != b.at(i))
                return false;
        }
        return true;
    }

private:
    static constexpr quint32 kByteMax = 0xFF; ///< largest id kept in one byte
    static constexpr quint32 kTwoBytesMax = 0xFFFF; ///< largest id kept in two bytes

    /// Appends `id` to `bytes` in 2^`shift` bytes.
    static void put(QList<quint8>& bytes, int shift, quint32 id)
    {
        if (shift == 0) {
            bytes.append(quint8(id));
            return;
        }
        const qsizetype end = bytes.size();
        bytes.resize(end + (qsizetype(1) << shift));
        if (shift == 1) {
            const quint16 two = quint16(id);
            std::memcpy(bytes.data() + end, &two, sizeof two);
        } else {
            std::memcpy(bytes.data() + end, &id, sizeof id);
        }
    }

    /// Keeps every id in 2^`shift` bytes from now on, with room for as many ids as before.
    void widen(int shift)
    {
        const qsizetype count = size();
        QList<quint8> bytes;
        bytes.reserve(kHeader + (std::max((m_bytes.capacity() - kHeader) >> idShift(), count + 1) << shift));
        bytes.append(quint8(shift));
        for (qsizetype i = 0; i < count; ++i)
            put(bytes, shift, at(i));
        m_bytes = std::move(bytes);
    }

    /// Bytes in front of the ids: the width.
    static constexpr qsizetype kHeader = 1;

    /// 0, 1 or 2: every id takes 1, 2 or 4 bytes (see kHeader).
    int idShift() const { return m_bytes.isEmpty() ? 0 : m_bytes.constData()[0]; }

    /// Empty, or the width (see idShift) and then the ids, 2^shift bytes each, in the machine's
    /// byte order.
    QList<quint8> m_bytes;
};

} // namespace qv::text
