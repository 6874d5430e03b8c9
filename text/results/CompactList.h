#pragma once

#include <QList>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QtGlobal>

#include <initializer_list>
#include <utility>

namespace qv::text {

/// A list kept in one pointer, null while it is empty, its values shared by copies until one is
/// written: for the lists a layout keeps in every line or paragraph record that are nearly
/// always empty (decorations, footnotes, tables, inline objects), where a list's three words
/// would cost more than the values ever do. Reads like the QList it holds.
template<typename T>
class CompactList
{
public:
    using value_type = T; ///< the values
    using const_iterator = const T*; ///< walks the values in order
    using iterator = T*; ///< walks the values in order, to write them

    CompactList() = default;
    /// The values of `values`, shared with it.
    CompactList(const QList<T>& values) { assign(QList<T>(values)); }
    /// The values of `values`.
    CompactList(QList<T>&& values) { assign(std::move(values)); }
    /// The given values in order.
    CompactList(std::initializer_list<T> values) { assign(QList<T>(values)); }

    /// Takes the values of `values`, shared with it.
    CompactList& operator=(const QList<T>& values)
    {
        assign(QList<T>(values));
        return *this;
    }
    /// Takes the values of `values`.
    CompactList& operator=(QList<T>&& values)
    {
        assign(std::move(values));
        return *this;
    }

    /// Takes the given values in order.
    CompactList& operator=(std::initializer_list<T> values)
    {
        assign(QList<T>(values));
        return *this;
    }

    /// Number of values.
    qsizetype size() const { return m_held ? m_held->values.size() : 0; }
    /// Number of values.
    qsizetype count() const { return size(); }
    /// No values.
    bool isEmpty() const { return size() == 0; }
    /// Value `i`, which must exist.
    const T& at(qsizetype i) const { return m_held->values.at(i); }
    /// Value `i`, which must exist.
    const T& operator[](qsizetype i) const { return at(i); }
    /// Value `i` to write, which must exist.
    T& operator[](qsizetype i) { return m_held->values[i]; }
    /// Value `i`, or `fallback` when there is none.
    T value(qsizetype i, const T& fallback = T()) const { return m_held ? m_held->values.value(i, fallback) : fallback; }
    /// The first value; there must be one.
    const T& constFirst() const { return at(0); }
    /// The last value; there must be one.
    const T& constLast() const { return at(size() - 1); }
    /// The first value; there must be one.
    const T& first() const { return at(0); }
    /// The last value; there must be one.
    const T& last() const { return at(size() - 1); }
    /// The first value to write; there must be one.
    T& first() { return m_held->values.first(); }
    /// The last value to write; there must be one.
    T& last() { return m_held->values.last(); }
    /// Whether a value equals `value`.
    bool contains(const T& value) const { return m_held && m_held->values.contains(value); }
    /// The values, null when there are none.
    const T* constData() const { return m_held ? m_held->values.constData() : nullptr; }

    /// The first value.
    const_iterator begin() const { return constData(); }
    /// Past the last value.
    const_iterator end() const { return constData() + size(); }
    /// The first value.
    const_iterator cbegin() const { return begin(); }
    /// Past the last value.
    const_iterator cend() const { return end(); }
    /// The first value, to write.
    iterator begin() { return m_held ? m_held->values.data() : nullptr; }
    /// Past the last value, to write.
    iterator end() { return m_held ? m_held->values.data() + m_held->values.size() : nullptr; }

    /// The values as a list (an empty one while there are none).
    const QList<T>& list() const { return m_held ? m_held->values : empty(); }
    /// The values as a list.
    operator const QList<T>&() const { return list(); }
    /// The values as a list to change in place; call `settle` after emptying it.
    QList<T>& edit()
    {
        if (!m_held)
            m_held = new Held;
        return m_held->values;
    }
    /// Lets the pointer go once the list was emptied through `edit`.
    void settle()
    {
        if (m_held && m_held->values.isEmpty())
            m_held.reset();
    }

    /// Adds `value` at the end.
    void append(const T& value) { edit().append(value); }
    /// Adds `value` at the end.
    void append(T&& value) { edit().append(std::move(value)); }
    /// Adds the values of `values` at the end.
    void append(const QList<T>& values)
    {
        if (!values.isEmpty())
            edit().append(values);
    }
    /// Drops the last value, of which there must be one.
    void removeLast()
    {
        m_held->values.removeLast();
        settle();
    }
    /// Drops every value.
    void clear() { m_held.reset(); }

    /// Bytes of the heap blocks the values live in (the holder and the list's block, its header
    /// and unused room included); 0 while there are none.
    qsizetype heapBytes() const
    {
        if (!m_held)
            return 0;
        const qsizetype capacity = m_held->values.capacity();
        return qsizetype(sizeof(Held)) + (capacity > 0 ? qsizetype(sizeof(QArrayData)) + capacity * qsizetype(sizeof(T)) : 0);
    }

    /// Same values in the same order.
    friend bool operator==(const CompactList& a, const CompactList& b)
    {
        return a.m_held == b.m_held || a.list() == b.list();
    }
    /// Same values as `b` in the same order.
    friend bool operator==(const CompactList& a, const QList<T>& b) { return a.list() == b; }

private:
    struct Held : QSharedData
    {
        QList<T> values; ///< never empty while held, but in `edit`
    };

    static const QList<T>& empty()
    {
        static const QList<T> none;
        return none;
    }
    void assign(QList<T>&& values)
    {
        if (values.isEmpty()) {
            m_held.reset();
            return;
        }
        Held* held = new Held;
        held->values = std::move(values);
        m_held = held;
    }

    QSharedDataPointer<Held> m_held; ///< null while there are no values
};

} // namespace qv::text
