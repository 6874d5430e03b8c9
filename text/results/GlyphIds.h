#pragma once

#include "text/results/IndexedIterator.h"

#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <span>
#include <utility>

namespace qv::text {

/// Glyph ids of a run, kept in one byte each while every id fits, then in two (a font's own ids
/// do), and four only for an id that carries more, such as a fallback engine's index in its high
/// bits: layouts keep one glyph per character, and the letters of most scripts' basic alphabets
/// come first in a font. The few wider ids of a run of one-byte ids (a quotation mark, a dash)
/// are kept aside with their places, a run widening only once they are many. Read as the ids
/// they were made of. The width and the ids kept aside lead the block, so that a run's list
/// takes no more than Qt's list does.
class GlyphIds
{
public:
    /// Walks the ids in order.
    using const_iterator = IndexedIterator<GlyphIds, quint32>;
    using iterator = const_iterator; ///< ids are read only

    /// Wider ids a run of one-byte ids keeps aside at most: past them a run widens, and reading
    /// one looks through them all.
    static constexpr int kMaxAside = 8;

    GlyphIds() = default;
    /// The given ids in order.
    GlyphIds(std::initializer_list<quint32> ids)
    {
        reserve(qsizetype(ids.size()));
        for (const quint32 id : ids)
            append(id);
    }

    /// Number of ids.
    qsizetype size() const { return m_bytes.isEmpty() ? 0 : (m_bytes.size() - idsStart()) >> idShift(); }
    /// Number of ids.
    qsizetype count() const { return size(); }
    /// No ids.
    bool isEmpty() const { return m_bytes.isEmpty(); }
    /// Id `i`, which must exist.
    quint32 at(qsizetype i) const
    {
        Q_ASSERT(i >= 0 && i < size());
        const int width = idShift();
        const quint8* bytes = m_bytes.constData() + idsStart() + (i << width);
        switch (width) {
        case 0:
            return *bytes == kAsideMark ? asideAt(i) : *bytes;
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
        if (m_bytes.isEmpty()) {
            m_bytes.append(0); // one byte an id
            m_bytes.append(0); // none aside
        }
        if (idShift() == 0) {
            if (id < kAsideMark) {
                m_bytes.append(quint8(id));
                return;
            }
            const qsizetype place = size();
            if (id <= kTwoBytesMax && place <= kTwoBytesMax && asideCount() < kMaxAside) {
                putAside(place, id);
                m_bytes.append(kAsideMark);
                return;
            }
            widen(id <= kTwoBytesMax ? 1 : 2);
        } else if (id > kTwoBytesMax && idShift() < 2) {
            widen(2);
        }
        put(m_bytes, idShift(), id);
    }
    /// Adds `ids` at the end, kept as appending them one by one keeps them: ids of one byte in
    /// one step, as a line's glyphs mostly are.
    void append(std::span<const quint32> ids)
    {
        const bool narrow = std::all_of(ids.begin(), ids.end(), [](quint32 id) { return id < kAsideMark; });
        if (ids.empty() || !narrow || idShift() != 0) {
            for (const quint32 id : ids)
                append(id);
            return;
        }
        if (m_bytes.isEmpty()) {
            m_bytes.append(0); // one byte an id
            m_bytes.append(0); // none aside
        }
        const qsizetype end = m_bytes.size();
        m_bytes.resize(end + qsizetype(ids.size()));
        quint8* out = m_bytes.data() + end;
        for (const quint32 id : ids)
            *out++ = quint8(id);
    }
    /// Makes room for `count` ids.
    void reserve(qsizetype count) { m_bytes.reserve((m_bytes.isEmpty() ? kHeader : idsStart()) + (count << idShift())); }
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
    void clear() { m_bytes.clear(); }
    /// The ids as a list of four bytes each, as Qt's glyph runs take them.
    QList<quint32> toList() const
    {
        // Decoded a width at a time, in one pass over the bytes, the ids kept aside put in after.
        const qsizetype count = size();
        QList<quint32> out;
        out.resizeForOverwrite(count);
        if (count == 0)
            return out;
        quint32* ids = out.data();
        const quint8* bytes = m_bytes.constData() + idsStart();
        switch (idShift()) {
        case 0: {
            for (qsizetype i = 0; i < count; ++i)
                ids[i] = bytes[i];
            const quint8* aside = m_bytes.constData() + kHeader;
            for (int k = 0, n = asideCount(); k < n; ++k, aside += kAsideBytes) {
                quint16 entry[2];
                std::memcpy(entry, aside, sizeof entry);
                ids[entry[0]] = entry[1];
            }
            break;
        }
        case 1:
            for (qsizetype i = 0; i < count; ++i) {
                quint16 id;
                std::memcpy(&id, bytes + 2 * i, sizeof id);
                ids[i] = id;
            }
            break;
        default:
            std::memcpy(ids, bytes, std::size_t(count) * sizeof(quint32));
            break;
        }
        return out;
    }

    /// Same ids in the same order.
    friend bool operator==(const GlyphIds& a, const GlyphIds& b)
    {
        // Ids appended alike are kept alike: other bytes mostly mean other ids.
        if (a.m_bytes == b.m_bytes)
            return true;
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (a.at(i) != b.at(i))
                return false;
        }
        return true;
    }

private:
    static constexpr quint32 kTwoBytesMax = 0xFFFF; ///< largest id kept in two bytes
    /// A one-byte id that stands for an id kept aside: ids from this one up are.
    static constexpr quint8 kAsideMark = 0xFF;
    /// Bytes in front of the ids kept aside: the width, then how many are aside.
    static constexpr qsizetype kHeader = 2;
    /// Bytes of an id kept aside: its place and the id, two bytes each.
    static constexpr qsizetype kAsideBytes = 4;

    /// 0, 1 or 2: every id takes 1, 2 or 4 bytes (see kHeader).
    int idShift() const { return m_bytes.isEmpty() ? 0 : m_bytes.constData()[0]; }
    /// Ids kept aside, in the order of their places.
    int asideCount() const { return m_bytes.isEmpty() ? 0 : m_bytes.constData()[1]; }
    /// Offset of the first id in the block.
    qsizetype idsStart() const { return kHeader + kAsideBytes * asideCount(); }

    /// The id kept aside for place `i`, which must be one.
    quint32 asideAt(qsizetype i) const
    {
        const quint8* aside = m_bytes.constData() + kHeader;
        for (int k = 0, n = asideCount(); k < n; ++k, aside += kAsideBytes) {
            quint16 place;
            std::memcpy(&place, aside, sizeof place);
            if (place == i) {
                quint16 id;
                std::memcpy(&id, aside + sizeof place, sizeof id);
                return id;
            }
        }
        Q_ASSERT(false);
        return 0;
    }
    /// Keeps `id` aside for place `place`, after those kept so far.
    void putAside(qsizetype place, quint32 id)
    {
        const quint16 entry[2] = { quint16(place), quint16(id) };
        // Room reserved for the ids to come stays theirs.
        m_bytes.reserve(m_bytes.capacity() + kAsideBytes);
        const qsizetype offset = idsStart();
        m_bytes.insert(offset, kAsideBytes, 0);
        std::memcpy(m_bytes.data() + offset, entry, sizeof entry);
        ++m_bytes.data()[1];
    }

    /// Appends `id` to `bytes` in 2^`shift` bytes (1 or 2).
    static void put(QList<quint8>& bytes, int shift, quint32 id)
    {
        const qsizetype end = bytes.size();
        bytes.resize(end + (qsizetype(1) << shift));
        if (shift == 1) {
            const quint16 two = quint16(id);
            std::memcpy(bytes.data() + end, &two, sizeof two);
        } else {
            std::memcpy(bytes.data() + end, &id, sizeof id);
        }
    }

    /// Keeps every id in 2^`shift` bytes (1 or 2) from now on, none aside, with room for as many
    /// ids as before.
    void widen(int shift)
    {
        const qsizetype count = size();
        const qsizetype room = (m_bytes.capacity() - idsStart()) >> idShift();
        QList<quint8> bytes;
        bytes.reserve(kHeader + (std::max(room, count + 1) << shift));
        bytes.append(quint8(shift));
        bytes.append(0);
        for (qsizetype i = 0; i < count; ++i)
            put(bytes, shift, at(i));
        m_bytes = std::move(bytes);
    }

    /// Empty, or the width (see idShift), the count and the entries of the ids kept aside, then
    /// the ids, 2^width bytes each, in the machine's byte order.
    QList<quint8> m_bytes;
};

} // namespace qv::text
