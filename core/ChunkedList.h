#pragma once

// A list whose elements sit in chunks that its copies share: writing one element, adding one or
// taking one away copies the chunk it lies in and the short list of chunks, never every element.
// For lists that every snapshot of a document holds and that edits change a piece at a time (the
// document's pages), so that a thousand edits of a long list do not copy it a thousand times.
//
// An edit that runs out of memory (std::bad_alloc from an allocation or an element's copy) leaves
// the list as it was: every step that can fail comes before the first one the others must follow.

#include <QList>

#include <algorithm>
#include <compare>
#include <initializer_list>
#include <iterator>
#include <new>
#include <type_traits>

namespace qv::core {

/// A sequence read and written like a QList, stored as implicitly shared chunks of about
/// `ChunkSize` elements.
template<typename T, qsizetype ChunkSize = 128> class ChunkedList
{
public:
    /// Elements a chunk filled by appending holds: an edit copies one chunk and one handle per
    /// chunk, which the default keeps both short for lists of some ten thousand elements.
    static constexpr qsizetype kChunkSize = ChunkSize;
    /// A chunk grown past this by insertions is cut in two.
    static constexpr qsizetype kMaxChunkSize = 2 * kChunkSize;
    /// A chunk shrunk below this by removals joins the next one when both fit one chunk.
    static constexpr qsizetype kMinChunkSize = kChunkSize / 4;

    using value_type = T;
    using size_type = qsizetype;
    using difference_type = qsizetype;
    using reference = T&;
    using const_reference = const T&;

    /// Reads the elements in order; random access.
    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = qsizetype;
        using pointer = const T*;
        using reference = const T&;

        /// Points nowhere.
        const_iterator() = default;
        /// The element.
        const T& operator*() const { return *element(); }
        /// The element.
        const T* operator->() const { return element(); }
        /// The element `n` places on.
        const T& operator[](qsizetype n) const { return *(*this + n); }
        /// Moves one on.
        const_iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        /// Moves one on; returns the place before.
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_index;
            return before;
        }
        /// Moves one back.
        const_iterator& operator--()
        {
            --m_index;
            return *this;
        }
        /// Moves one back; returns the place before.
        const_iterator operator--(int)
        {
            const_iterator before = *this;
            --m_index;
            return before;
        }
        /// Moves `n` on.
        const_iterator& operator+=(qsizetype n)
        {
            m_index += n;
            return *this;
        }
        /// Moves `n` back.
        const_iterator& operator-=(qsizetype n)
        {
            m_index -= n;
            return *this;
        }
        /// `n` places on.
        friend const_iterator operator+(const_iterator it, qsizetype n) { return it += n; }
        /// `n` places on.
        friend const_iterator operator+(qsizetype n, const_iterator it) { return it += n; }
        /// `n` places back.
        friend const_iterator operator-(const_iterator it, qsizetype n) { return it -= n; }
        /// Places between two iterators of one list.
        friend qsizetype operator-(const const_iterator& a, const const_iterator& b) { return a.m_index - b.m_index; }
        /// Same place.
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_index == b.m_index; }
        /// Order of places.
        friend std::strong_ordering operator<=>(const const_iterator& a, const const_iterator& b)
        {
            return a.m_index <=> b.m_index;
        }

    private:
        friend class ChunkedList;
        const_iterator(const ChunkedList* list, qsizetype index)
            : m_list(list)
            , m_index(index)
        { }
        /// The element, its chunk looked up only when the place left the chunk last read.
        const T* element() const
        {
            if (m_index < m_low || m_index >= m_high) {
                const qsizetype chunk = m_list->chunkOf(m_index);
                m_low = m_list->chunkStart(chunk);
                m_high = m_list->m_ends.at(chunk);
                m_data = m_list->m_chunks.at(chunk).constData();
            }
            return m_data + (m_index - m_low);
        }

        const ChunkedList* m_list = nullptr;
        qsizetype m_index = 0;
        mutable qsizetype m_low = 0; ///< first place of the chunk last read
        mutable qsizetype m_high = 0; ///< past its last place; empty before the first read
        mutable const T* m_data = nullptr; ///< its elements
    };

    /// Writes the elements in order; made by the writable `begin`, which gives the list chunks
    /// of its own first.
    class iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = qsizetype;
        using pointer = T*;
        using reference = T&;

        /// Points nowhere.
        iterator() = default;
        /// The element.
        T& operator*() const { return *const_cast<T*>(m_read.element()); }
        /// The element.
        T* operator->() const { return const_cast<T*>(m_read.element()); }
        /// The element `n` places on.
        T& operator[](qsizetype n) const { return *(*this + n); }
        /// Moves one on.
        iterator& operator++()
        {
            ++m_read;
            return *this;
        }
        /// Moves one on; returns the place before.
        iterator operator++(int)
        {
            iterator before = *this;
            ++m_read;
            return before;
        }
        /// Moves one back.
        iterator& operator--()
        {
            --m_read;
            return *this;
        }
        /// Moves one back; returns the place before.
        iterator operator--(int)
        {
            iterator before = *this;
            --m_read;
            return before;
        }
        /// Moves `n` on.
        iterator& operator+=(qsizetype n)
        {
            m_read += n;
            return *this;
        }
        /// Moves `n` back.
        iterator& operator-=(qsizetype n)
        {
            m_read -= n;
            return *this;
        }
        /// `n` places on.
        friend iterator operator+(iterator it, qsizetype n) { return it += n; }
        /// `n` places on.
        friend iterator operator+(qsizetype n, iterator it) { return it += n; }
        /// `n` places back.
        friend iterator operator-(iterator it, qsizetype n) { return it -= n; }
        /// Places between two iterators of one list.
        friend qsizetype operator-(const iterator& a, const iterator& b) { return a.m_read - b.m_read; }
        /// Same place.
        friend bool operator==(const iterator& a, const iterator& b) { return a.m_read == b.m_read; }
        /// Order of places.
        friend std::strong_ordering operator<=>(const iterator& a, const iterator& b) { return a.m_read <=> b.m_read; }
        /// The same place, read only.
        operator const_iterator() const { return m_read; }

    private:
        friend class ChunkedList;
        explicit iterator(const_iterator read)
            : m_read(read)
        { }

        const_iterator m_read; ///< the place; the chunks it reads are the list's own
    };

    /// No elements.
    ChunkedList() = default;
    /// The elements given, in order.
    ChunkedList(std::initializer_list<T> items) { appendRange(items.begin(), items.end()); }
    /// The elements of `items`, in order.
    ChunkedList(const QList<T>& items) { appendRange(items.cbegin(), items.cend()); }
    /// The elements of [first, last), in order.
    template<typename Iterator,
        typename = std::enable_if_t<std::is_convertible_v<typename std::iterator_traits<Iterator>::iterator_category,
            std::input_iterator_tag>>>
    ChunkedList(Iterator first, Iterator last)
    {
        appendRange(first, last);
    }

    /// Number of elements.
    qsizetype size() const { return m_ends.isEmpty() ? 0 : m_ends.constLast(); }
    /// Number of elements.
    qsizetype count() const { return size(); }
    /// Number of elements.
    qsizetype length() const { return size(); }
    /// Whether there is no element.
    bool isEmpty() const { return m_ends.isEmpty(); }
    /// Whether there is no element.
    bool empty() const { return isEmpty(); }

    /// Element `index` (0 <= index < size).
    const T& at(qsizetype index) const
    {
        const qsizetype chunk = chunkOf(index);
        return m_chunks.at(chunk).at(index - chunkStart(chunk));
    }
    /// Element `index` (0 <= index < size).
    const T& operator[](qsizetype index) const { return at(index); }
    /// Element `index` to write (0 <= index < size); copies its chunk when another list shares it.
    T& operator[](qsizetype index)
    {
        const qsizetype chunk = chunkOf(index);
        return m_chunks[chunk][index - chunkStart(chunk)];
    }
    /// Element `index`, or `fallback` outside the list.
    T value(qsizetype index, const T& fallback = T()) const
    {
        return index >= 0 && index < size() ? at(index) : fallback;
    }
    /// The first element; the list is not empty.
    const T& constFirst() const { return m_chunks.constFirst().constFirst(); }
    /// The last element; the list is not empty.
    const T& constLast() const { return m_chunks.constLast().constLast(); }
    /// The first element; the list is not empty.
    const T& first() const { return constFirst(); }
    /// The last element; the list is not empty.
    const T& last() const { return constLast(); }
    /// The first element to write; the list is not empty.
    T& first() { return m_chunks.first().first(); }
    /// The last element to write; the list is not empty.
    T& last() { return m_chunks.last().last(); }
    /// The first element; the list is not empty.
    const T& front() const { return constFirst(); }
    /// The last element; the list is not empty.
    const T& back() const { return constLast(); }

    /// Index of the first element equal to `item` at or after `from`; -1 when none.
    qsizetype indexOf(const T& item, qsizetype from = 0) const
    {
        for (qsizetype i = std::max<qsizetype>(from, 0); i < size(); ++i) {
            if (at(i) == item)
                return i;
        }
        return -1;
    }
    /// Whether an element equals `item`.
    bool contains(const T& item) const { return indexOf(item) >= 0; }

    /// Adds `item` at the end.
    void append(const T& item)
    {
        if (m_chunks.isEmpty() || m_chunks.constLast().size() >= kChunkSize) {
            QList<T> chunk;
            chunk.append(item); // grows through Qt's checked path: a failed allocation throws
            m_ends.append(size() + 1);
            try {
                m_chunks.append(std::move(chunk));
            } catch (const std::bad_alloc&) {
                m_ends.removeLast(); // detached by the append: frees nothing, allocates nothing
                throw;
            }
            return;
        }
        m_ends.detach();
        m_chunks.last().append(item);
        ++m_ends.last();
    }
    /// Adds every element of `items` at the end; `items` may be this list, as a QList allows.
    void append(const ChunkedList& items)
    {
        // Read from a copy (it shares the chunks): appending to the list read would grow the chunk
        // the reading iterator points into.
        const ChunkedList source = items;
        appendRange(source.cbegin(), source.cend());
    }
    /// Adds `item` at the end.
    void push_back(const T& item) { append(item); }
    /// Adds `item` at the end.
    ChunkedList& operator<<(const T& item)
    {
        append(item);
        return *this;
    }
    /// Adds `item` at the end.
    ChunkedList& operator+=(const T& item)
    {
        append(item);
        return *this;
    }
    /// Adds `item` at the front.
    void prepend(const T& item) { insert(0, item); }
    /// Puts `item` before element `index` (0 <= index <= size).
    void insert(qsizetype index, const T& item)
    {
        if (index >= size()) {
            append(item);
            return;
        }
        const qsizetype chunk = chunkOf(index);
        m_ends.detach();
        m_chunks[chunk].insert(index - chunkStart(chunk), item);
        for (qsizetype c = chunk; c < m_ends.size(); ++c)
            ++m_ends[c];
        if (m_chunks.at(chunk).size() > kMaxChunkSize) {
            try {
                split(chunk);
            } catch (const std::bad_alloc&) {
                // The element is in; a chunk left longer than its mark is still read right, and
                // the next insertion into it tries the cut again.
            }
        }
    }
    /// Takes element `index` away (0 <= index < size).
    void removeAt(qsizetype index) { remove(index, 1); }
    /// Takes `n` elements away from `index` on (0 <= index, index + n <= size).
    void remove(qsizetype index, qsizetype n = 1)
    {
        // Edits a copy sharing the chunks, so that running out of memory in the second chunk
        // touched leaves the first one as it was; the copy costs a handle per chunk.
        ChunkedList edited = *this;
        edited.removeInPlace(index, n);
        swap(edited);
    }

    /// Takes the first element away; the list is not empty.
    void removeFirst() { removeAt(0); }
    /// Takes the last element away; the list is not empty.
    void removeLast() { removeAt(size() - 1); }
    /// Takes element `index` away and returns it.
    T takeAt(qsizetype index)
    {
        T item = at(index);
        removeAt(index);
        return item;
    }
    /// Moves element `from` to place `to`, as QList::move.
    void move(qsizetype from, qsizetype to)
    {
        if (from == to)
            return;
        ChunkedList edited = *this; // as remove: a failed insertion loses no element
        T item = edited.takeAt(from);
        edited.insert(to, item);
        swap(edited);
    }
    /// Exchanges the elements of both lists; allocates nothing.
    void swap(ChunkedList& other) noexcept
    {
        m_chunks.swap(other.m_chunks);
        m_ends.swap(other.m_ends);
    }
    /// Takes every element away.
    void clear()
    {
        m_chunks.clear();
        m_ends.clear();
    }

    /// The first element.
    const_iterator begin() const { return { this, 0 }; }
    /// Past the last element.
    const_iterator end() const { return { this, size() }; }
    /// The first element.
    const_iterator cbegin() const { return begin(); }
    /// Past the last element.
    const_iterator cend() const { return end(); }
    /// The first element.
    const_iterator constBegin() const { return begin(); }
    /// Past the last element.
    const_iterator constEnd() const { return end(); }
    /// The first element to write: every chunk is made the list's own first.
    iterator begin()
    {
        detach();
        return iterator(const_iterator(this, 0));
    }
    /// Past the last element to write.
    iterator end()
    {
        detach();
        return iterator(const_iterator(this, size()));
    }

    /// Every element in one flat list.
    QList<T> toList() const
    {
        QList<T> flat;
        for (const QList<T>& chunk : m_chunks)
            flat.append(chunk); // grows through Qt's checked path
        return flat;
    }

    /// Whether both lists are the very same version (two empty lists count as the same).
    bool isSharedWith(const ChunkedList& other) const
    {
        return (isEmpty() && other.isEmpty()) || m_chunks.isSharedWith(other.m_chunks);
    }
    /// Number of leading elements that both lists hold in the same shared chunks, and so are
    /// equal without a comparison.
    qsizetype sharedPrefix(const ChunkedList& other) const
    {
        qsizetype shared = 0;
        const qsizetype chunks = std::min(m_chunks.size(), other.m_chunks.size());
        for (qsizetype c = 0; c < chunks; ++c) {
            const QList<T>& a = m_chunks.at(c);
            const QList<T>& b = other.m_chunks.at(c);
            if (a.constData() != b.constData() || a.size() != b.size())
                break;
            shared += a.size();
        }
        return shared;
    }
    /// Gives the list chunks no other list shares.
    void detach()
    {
        for (QList<T>& chunk : m_chunks)
            chunk.detach();
    }

    /// Element by element; chunks both share are passed without comparing.
    friend bool operator==(const ChunkedList& a, const ChunkedList& b)
    {
        if (a.size() != b.size())
            return false;
        if (a.isSharedWith(b))
            return true;
        const qsizetype shared = a.sharedPrefix(b);
        return std::equal(a.cbegin() + shared, a.cend(), b.cbegin() + shared);
    }

private:
    /// Index of the chunk holding element `index` (0 <= index < size).
    qsizetype chunkOf(qsizetype index) const
    {
        // Chunks filled by appending are full: the chunk is found by division.
        const qsizetype guess = index / kChunkSize;
        if (guess < m_ends.size() && m_ends.at(guess) > index && chunkStart(guess) <= index)
            return guess;
        return std::upper_bound(m_ends.cbegin(), m_ends.cend(), index) - m_ends.cbegin();
    }
    /// Index of the first element of chunk `chunk`.
    qsizetype chunkStart(qsizetype chunk) const { return chunk == 0 ? 0 : m_ends.at(chunk - 1); }
    /// Takes `n` elements away from `index` on, chunk by chunk; a failure midway leaves the
    /// chunks before it edited.
    void removeInPlace(qsizetype index, qsizetype n)
    {
        m_ends.detach();
        while (n > 0) {
            const qsizetype chunk = chunkOf(index);
            const qsizetype local = index - chunkStart(chunk);
            const qsizetype taken = std::min(n, m_chunks.at(chunk).size() - local);
            if (taken == m_chunks.at(chunk).size()) {
                m_chunks.removeAt(chunk);
                m_ends.removeAt(chunk);
            } else {
                m_chunks[chunk].remove(local, taken);
                if (chunk + 1 < m_chunks.size()
                    && m_chunks.at(chunk).size() < kMinChunkSize
                    && m_chunks.at(chunk).size() + m_chunks.at(chunk + 1).size() <= kChunkSize)
                    joinNext(chunk);
            }
            for (qsizetype c = chunk; c < m_ends.size(); ++c)
                m_ends[c] -= taken;
            n -= taken;
        }
    }
    /// Cuts chunk `chunk` after its first kChunkSize elements; the list is as it was when
    /// memory runs out.
    void split(qsizetype chunk)
    {
        const QList<T>& whole = m_chunks.at(chunk);
        QList<T> tail;
        for (qsizetype i = kChunkSize; i < whole.size(); ++i)
            tail.append(whole.at(i));
        const qsizetype cut = chunkStart(chunk) + kChunkSize;
        m_ends.insert(chunk, cut);
        try {
            m_chunks.insert(chunk + 1, std::move(tail));
        } catch (const std::bad_alloc&) {
            m_ends.removeAt(chunk); // detached by the insertion: allocates nothing
            throw;
        }
        // The chunk is the list's own (the insertion before this wrote it): cutting it allocates
        // nothing.
        m_chunks[chunk].remove(kChunkSize, m_chunks.at(chunk).size() - kChunkSize);
    }
    /// Moves the elements of chunk `chunk` + 1 to the end of chunk `chunk`.
    void joinNext(qsizetype chunk)
    {
        m_chunks[chunk].append(m_chunks.at(chunk + 1));
        m_chunks.removeAt(chunk + 1);
        m_ends.removeAt(chunk);
    }
    /// Appends the elements of [first, last).
    template<typename Iterator> void appendRange(Iterator first, Iterator last)
    {
        for (; first != last; ++first)
            append(*first);
    }

    QList<QList<T>> m_chunks; ///< the chunks in order; none is empty
    QList<qsizetype> m_ends; ///< entry c: index past the last element of chunk c
};

} // namespace qv::core
