#pragma once

// The id space of a snapshot: every record that took its id from the document counter.

#include "core/Id.h"

#include <functional>

namespace qv::model {

class DocumentData;

/// Calls `visit` with the id of every record that takes its id from the document counter:
/// objects, stories, tables, pages, masters and their pages, layers, guides, swatches, the
/// paragraph, character and object styles, table-of-contents definitions and embedded files.
void forEachRecordId(const DocumentData& data, const std::function<void(qv::core::Id)>& visit);

/// The largest record id below kMaxExactId; kNoId when there is none. Ids at or past the bound
/// never come from the counter, so they cannot meet a new id and do not count.
qv::core::Id maxUsedId(const DocumentData& data);

/// Where the counter of `data` goes on: above every id in use, at least kFirstFreeId, and at
/// least the stored `nextId` when that lies within the bound. Never past kMaxExactId.
qv::core::Id nextFreeId(const DocumentData& data);

} // namespace qv::model
