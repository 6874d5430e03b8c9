#pragma once

#include <QtGlobal>

#include <compare>
#include <iterator>

namespace qv::text {

/// Walks a list whose values are made on reading (`Owner::at(i)` returns `Value` by value), by
/// index: the iterator of the packed lists a layout keeps.
template<typename Owner, typename Value>
class IndexedIterator
{
public:
    using iterator_category = std::random_access_iterator_tag; ///< read by index
    using value_type = Value; ///< a value
    using difference_type = qsizetype; ///< index distance
    using pointer = void; ///< values are made on reading
    using reference = Value; ///< values are made on reading

    IndexedIterator() = default;
    /// At value `index` of `owner`.
    IndexedIterator(const Owner* owner, qsizetype index) : m_owner(owner), m_index(index) { }
    /// The value here.
    Value operator*() const { return m_owner->at(m_index); }
    /// The value `n` on.
    Value operator[](qsizetype n) const { return m_owner->at(m_index + n); }
    /// To the next value.
    IndexedIterator& operator++()
    {
        ++m_index;
        return *this;
    }
    /// To the next value, returning this one.
    IndexedIterator operator++(int)
    {
        const IndexedIterator before = *this;
        ++m_index;
        return before;
    }
    /// To the value before.
    IndexedIterator& operator--()
    {
        --m_index;
        return *this;
    }
    /// To the value before, returning this one.
    IndexedIterator operator--(int)
    {
        const IndexedIterator before = *this;
        --m_index;
        return before;
    }
    /// Moved `n` values on.
    IndexedIterator& operator+=(qsizetype n)
    {
        m_index += n;
        return *this;
    }
    /// Moved `n` values back.
    IndexedIterator& operator-=(qsizetype n)
    {
        m_index -= n;
        return *this;
    }
    /// `it` moved `n` values on.
    friend IndexedIterator operator+(IndexedIterator it, qsizetype n) { return it += n; }
    /// `it` moved `n` values on.
    friend IndexedIterator operator+(qsizetype n, IndexedIterator it) { return it += n; }
    /// `it` moved `n` values back.
    friend IndexedIterator operator-(IndexedIterator it, qsizetype n) { return it -= n; }
    /// Values from `b` to `a`.
    friend qsizetype operator-(const IndexedIterator& a, const IndexedIterator& b) { return a.m_index - b.m_index; }
    /// Same list, same index.
    friend bool operator==(const IndexedIterator&, const IndexedIterator&) = default;
    /// By index, in one list.
    friend auto operator<=>(const IndexedIterator& a, const IndexedIterator& b) { return a.m_index <=> b.m_index; }

private:
    const Owner* m_owner = nullptr;
    qsizetype m_index = 0;
};

} // namespace qv::text
