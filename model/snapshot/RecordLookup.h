#pragma once

// Lookups by id in the record lists of a snapshot: pages, masters, layers, guides, swatches, styles.

#include "core/Id.h"

#include <QList>

#include <utility>

namespace qv::model {

/// Index of the first record in `list` with that id; -1 when none.
template<typename List>
int indexOfId(const List& list, qv::core::Id id)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).id == id)
            return static_cast<int>(i);
    }
    return -1;
}

/// The first record in `list` with that id; null when none.
template<typename List>
const typename List::value_type* findById(const List& list, qv::core::Id id)
{
    const int index = indexOfId(list, id);
    return index < 0 ? nullptr : &list.at(index);
}

/// The first record in `list` with that id, writable (a shared list detaches); null when none.
template<typename List>
typename List::value_type* findById(List& list, qv::core::Id id)
{
    const int index = indexOfId(std::as_const(list), id);
    return index < 0 ? nullptr : &list[index];
}

} // namespace qv::model
