#pragma once

// Load-time repair: makes a freshly read snapshot consistent before anyone sees it.

namespace qv::model {

class DocumentData;

/// Mends a snapshot the document reader has just built: built-in swatches and styles, a layer and a
/// page, references of the right kind, threads, tables and anchors that agree, no loops and no nesting
/// deeper than kMaxNestingDepth, ids in range and a next id above every id in use. Warnings go to the
/// installed reader context; never fails.
void repairDocument(DocumentData& data);

} // namespace qv::model
