#pragma once

#include <QList>
#include <QtGlobal>

#include <array>
#include <initializer_list>
#include <iterator>
#include <span>

namespace qv::text {

/// One shaped item as placed on its line: its run is the line's `runOf`, and it covers no more
/// than the shaped item it comes from.
struct PlacedItem
{
    int start = 0; ///< paragraph offset of the item
    quint16 length = 0; ///< characters it covers
    quint8 kind = 0; ///< the shaped item kind
    bool rightToLeft = false; ///< its characters run from its right edge to its left (a right-to-left word)
    double x = 0; ///< left edge
    double width = 0; ///< advance

    /// Member by member.
    friend bool operator==(const PlacedItem&, const PlacedItem&) = default;
};

/// The placed items of a line, one per character, kept in two bytes each (one for a line of
/// letters and spaces, see kNarrowKinds) and given back with the very values they were made of. An item's x is almost always the previous item's x plus
/// its width, added in the same order the breaker added them, and its start the previous start
/// plus its length: those are not kept but added up again from the nearest kept item (the first
/// of each group of `kGroup`, and any item that does not follow on). Widths are kept once per
/// line in a table the items point into: a line of prose has a few dozen distinct advances.
/// A line whose items do not fit the cells keeps them whole.
class PlacedItems
{
public:
    /// Items a kept x and start stand for at most: what reading one item in the middle adds up.
    static constexpr int kGroup = 32;
    /// The item kinds a line kept in one byte an item may hold, as the shaper numbers them:
    /// letters, spaces, line and paragraph separators, and discretionary hyphens.
    static constexpr std::array<quint8, 4> kNarrowKinds = { 0, 1, 9, 11 };

    /// Walks the items in order, each made on reading from the one before it.
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag; ///< read in order
        using value_type = PlacedItem; ///< an item
        using difference_type = qsizetype; ///< index distance
        using pointer = const PlacedItem*; ///< the item the iterator holds
        using reference = PlacedItem; ///< items are made on reading

        const_iterator() = default;
        /// The item here.
        PlacedItem operator*() const { return m_item; }
        /// The item here, held by the iterator until it moves.
        const PlacedItem* operator->() const { return &m_item; }
        /// To the next item.
        const_iterator& operator++();
        /// To the next item, returning this one.
        const_iterator operator++(int)
        {
            const const_iterator before = *this;
            ++*this;
            return before;
        }
        /// Index of the item here in its line.
        qsizetype index() const { return m_index; }
        /// Same line, same index.
        friend bool operator==(const const_iterator& a, const const_iterator& b)
        {
            return a.m_items == b.m_items && a.m_index == b.m_index;
        }

    private:
        friend class PlacedItems;
        const_iterator(const PlacedItems* items, qsizetype index);

        const PlacedItems* m_items = nullptr;
        qsizetype m_index = 0;
        int m_nextKept = 0; ///< index in the kept places of the next item that does not follow on
        PlacedItem m_item;
    };
    using iterator = const_iterator; ///< items are read only; replace them through `set`

    PlacedItems() = default;
    /// The given items in order.
    PlacedItems(std::initializer_list<PlacedItem> items);
    /// The given items in order.
    explicit PlacedItems(const QList<PlacedItem>& items);
    /// The given items in order.
    explicit PlacedItems(std::span<const PlacedItem> items);

    /// Number of items.
    qsizetype size() const { return m_size; }
    /// Number of items.
    qsizetype count() const { return m_size; }
    /// No items.
    bool isEmpty() const { return m_size == 0; }
    /// Item `i`, which must exist.
    PlacedItem at(qsizetype i) const;
    /// Item `i`, which must exist.
    PlacedItem operator[](qsizetype i) const { return at(i); }
    /// The first item; the line must have one.
    PlacedItem first() const { return at(0); }
    /// The first item; the line must have one.
    PlacedItem constFirst() const { return at(0); }
    /// The last item; the line must have one.
    PlacedItem last() const { return at(m_size - 1); }
    /// The last item; the line must have one.
    PlacedItem constLast() const { return at(m_size - 1); }

    /// The first item.
    const_iterator begin() const { return const_iterator(this, 0); }
    /// Past the last item.
    const_iterator end() const { return const_iterator(this, m_size); }
    /// The first item.
    const_iterator cbegin() const { return begin(); }
    /// Past the last item.
    const_iterator cend() const { return end(); }
    /// At item `i` (0 to size), read in order from there.
    const_iterator from(qsizetype i) const { return const_iterator(this, i); }

    /// Whether items `first` to `first + count` (which must exist) each cover one character and
    /// run left to right: the cells answer without the items being read, at once when narrow.
    bool singleLeftToRight(qsizetype first, qsizetype count) const;
    /// Writes to `out` the x of items `first` to `first + count` (which must exist), the same
    /// values reading them in order gives, by reading no more of each than its x and width.
    void leftEdges(qsizetype first, qsizetype count, double* out) const;

    /// The items as a plain list.
    QList<PlacedItem> toList() const;
    /// Adds an item at the end (builds the line's cells again: for short lines put together by hand).
    void append(const PlacedItem& item);
    /// Replaces item `i`, which must exist (builds the line's cells again).
    void set(qsizetype i, const PlacedItem& item);
    /// The shared block the items live in, null when none: for prefetching its header.
    const void* constData() const { return m_words.isEmpty() ? nullptr : m_words.constData(); }

    /// Bytes of the heap block the items live in, its header and unused room included; 0 when none.
    qsizetype heapBytes() const
    {
        return m_words.capacity() > 0 ? qsizetype(sizeof(QArrayData)) + m_words.capacity() * qsizetype(sizeof(quint64)) : 0;
    }

    /// Equal when every item is.
    friend bool operator==(const PlacedItems& a, const PlacedItems& b);

private:
    /// Reads item `i` of a line whose items are kept whole.
    void readWhole(qsizetype i, PlacedItem& item) const;
    /// Reads what a group's first item or an item that does not follow on keeps.
    void readKept(qsizetype word, PlacedItem& item) const;
    /// Fills the fields an item's `cell` holds.
    void readCell(quint16 cell, PlacedItem& item) const;
    /// The cell of item `i`.
    quint16 cellAt(qsizetype i) const;
    /// leftEdges from the cells `cellOf(i)` gives, `widthOf(cell)` their widths, `keptBit` marking
    /// the items that do not follow on.
    template <typename CellOf, typename WidthOf>
    void walkLeftEdges(qsizetype first, qsizetype count, double* out, CellOf cellOf, WidthOf widthOf,
                       unsigned keptBit) const;
    /// Word of group `g`'s first item.
    qsizetype groupWord(qsizetype g) const { return widthWords() + 2 * g; }
    /// Word of the `k`th item that does not follow on.
    qsizetype keptWord(qsizetype k) const { return widthWords() + 2 * groupCount() + 2 * k; }
    /// Word of the first cell: the cells end the words.
    qsizetype cellWord() const
    {
        const qsizetype perWord = m_narrow ? qsizetype(sizeof(quint64)) : qsizetype(sizeof(quint64) / sizeof(quint16));
        return m_words.size() - (m_size + perWord - 1) / perWord;
    }
    /// Words the width table takes: its floats two a word, then its doubles.
    qsizetype widthWords() const { return (m_floatCount + 1) / 2 + (m_widthCount - m_floatCount); }
    /// Width `w` of the table.
    double widthAt(qsizetype w) const;
    qsizetype groupCount() const { return (m_size + kGroup - 1) / kGroup; }
    /// Whether the items are kept whole.
    bool isWhole() const { return m_widthCount < 0; }

    /// Widths (floats, two a word, then doubles), then two words a group, then two words a kept item, then the cells, four a word (eight when narrow);
    /// or the items whole, three words each.
    /// The number of items kept that do not follow on is what the words leave for them.
    QList<quint64> m_words;
    // Counts in as few bytes as they need: a book keeps a list for every line.
    int m_size = 0;
    qint16 m_widthCount = 0; ///< widths in the table (up to 256); -1 when the items are kept whole
    /// Widths at the head of the table that are floats exactly (most advances are: not those a
    /// justified line stretched), kept in four bytes each.
    quint16 m_floatCount : 15 = 0;
    quint16 m_narrow : 1 = 0; ///< the cells take one byte each
};

} // namespace qv::text
