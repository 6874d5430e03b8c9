#pragma once

// Which of the given objects aligning and distributing move, for the panels to count with.

#include "core/Id.h"

#include <QList>

namespace qv::model {

class DocumentData;

/// The objects `Document::alignObjects` and `distributeObjects` move: the outermost groups of
/// `ids` in stacking order, without objects anchored in text, frame contents and locked objects.
QList<qv::core::Id> alignableObjects(const DocumentData& data, const QList<qv::core::Id>& ids);

} // namespace qv::model
