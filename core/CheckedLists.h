#pragma once

// Sizing a QList in one step without crashing when memory runs out. Qt 6.8 writes the elements of
// QList::reserve on a list that holds some, of the sized constructors, of fill and of the range
// constructor into the allocation it asked for without checking that it got one: memory running
// out there ends the process. Growing by appending and resize report it as std::bad_alloc, which
// the tool calls and the layout's threads take as a failed call. Code sizing a list from what
// outside input holds (a document read, a batch, a huge story) sizes it through these.

#include <QList>

#include <iterator>
#include <new>
#include <type_traits>

namespace qv::core {

/// Gives `list` room for `count` elements, as QList::reserve; throws std::bad_alloc, leaving
/// `list` as it was, when that room cannot be had.
template<typename T> void reserveChecked(QList<T>& list, qsizetype count)
{
    if (count <= list.capacity())
        return;
    // An empty list asking for room it does not get is left without room, written nowhere.
    QList<T> grown;
    grown.reserve(count);
    if (grown.capacity() < count)
        throw std::bad_alloc();
    grown.append(list); // fits in the room reserved: allocates nothing
    list.swap(grown);
}

/// A list of `count` copies of `value`, as QList(count, value); throws std::bad_alloc when the
/// elements do not fit in memory.
template<typename T> QList<T> sizedList(qsizetype count, const T& value = T())
{
    QList<T> list;
    reserveChecked(list, count); // exactly the room asked for, as the sized constructor makes
    list.resize(count, value); // within that room: allocates nothing
    return list;
}

/// The elements of [first, last) in a new list, as QList's range constructor; throws
/// std::bad_alloc when they do not fit in memory.
template<typename Iterator>
auto listFromRange(Iterator first, Iterator last) -> QList<std::remove_cvref_t<decltype(*first)>>
{
    QList<std::remove_cvref_t<decltype(*first)>> list;
    if constexpr (std::forward_iterator<Iterator>)
        reserveChecked(list, qsizetype(std::distance(first, last)));
    for (; first != last; ++first)
        list.append(*first);
    return list;
}

/// Makes `list` `count` copies of `value`, as QList::fill; throws std::bad_alloc, leaving `list`
/// as it was, when they do not fit in memory.
template<typename T> void fillChecked(QList<T>& list, const T& value, qsizetype count)
{
    QList<T> filled = sizedList(count, value);
    list.swap(filled);
}

/// Makes every element of `list` `value`, keeping its size, as QList::fill without a size.
template<typename T> void fillChecked(QList<T>& list, const T& value)
{
    fillChecked(list, value, list.size());
}

} // namespace qv::core
