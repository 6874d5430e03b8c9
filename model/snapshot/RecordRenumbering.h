#pragma once

// Gives records new ids and carries every reference along, so nothing that named a record loses it.

#include "core/Id.h"

#include <QHash>

namespace qv::model {

class DocumentData;

/// New ids by record kind: each map takes a record's old id to its new one. Ids are kept apart by
/// kind because a damaged file may give one id to records of different kinds.
struct RecordRenumbering
{
    QHash<qv::core::Id, qv::core::Id> objects; ///< page objects
    QHash<qv::core::Id, qv::core::Id> stories; ///< stories of every kind
    QHash<qv::core::Id, qv::core::Id> tables; ///< tables
    QHash<qv::core::Id, qv::core::Id> pages; ///< document pages and master pages
    QHash<qv::core::Id, qv::core::Id> masters; ///< masters
    QHash<qv::core::Id, qv::core::Id> layers; ///< layers
    QHash<qv::core::Id, qv::core::Id> guides; ///< guides
    QHash<qv::core::Id, qv::core::Id> swatches; ///< swatches
    QHash<qv::core::Id, qv::core::Id> paragraphStyles; ///< paragraph styles
    QHash<qv::core::Id, qv::core::Id> characterStyles; ///< character styles
    QHash<qv::core::Id, qv::core::Id> objectStyles; ///< object styles
    QHash<qv::core::Id, qv::core::Id> tocs; ///< table-of-contents definitions
    QHash<qv::core::Id, qv::core::Id> embedded; ///< embedded files

    /// Whether no record gets a new id.
    bool isEmpty() const;
};

/// Gives every record named in `renumbering` its new id and rewrites every reference to it in
/// `data`: group members, frame contents, threads, anchors, owners, pages, layers, masters,
/// styles, swatches and embedded files, each reference through the map of the kind it names.
/// Records of a list that share an old id all take the new one.
void renumberRecords(DocumentData& data, const RecordRenumbering& renumbering);

} // namespace qv::model
