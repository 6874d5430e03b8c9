#pragma once

// The open documents a search runs over, as the session hands them to find and change.

#include <QList>

#include <functional>

namespace qv::model {
class Document;
class Selection;
} // namespace qv::model

namespace qv::services {

/// The open documents of the session at the time it was made, with the two ways back into it.
struct FindContext
{
    /// Every open document, in the session's order.
    QList<qv::model::Document*> documents;
    /// The active document; null when none.
    qv::model::Document* active = nullptr;
    /// The selection of the open document that holds a document; null when there is none.
    std::function<qv::model::Selection*(qv::model::Document*)> selectionOf;
    /// Makes the open document that holds a document the active one.
    std::function<void(qv::model::Document*)> activate;
};

} // namespace qv::services
