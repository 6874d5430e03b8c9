#pragma once

// Load-time repair: makes a freshly read snapshot consistent before anyone sees it.

#include "model/Styles.h"

#include <QList>

namespace qv::model {

class DocumentData;

/// Mends a snapshot the document reader has just built: built-in swatches and styles, a layer and a
/// page, references of the right kind, threads, tables and anchors that agree, no loops and no nesting
/// deeper than kMaxNestingDepth, ids in range and a next id above every id in use. Warnings go to the
/// installed reader context; never fails.
void repairDocument(DocumentData& data);

/// Clears the parent of every paragraph style whose based-on chain breaks or loops, with a warning.
void repairBasedOnChains(QList<ParagraphStyle>& styles);
/// Clears the parent of every character style whose based-on chain breaks or loops, with a warning.
void repairBasedOnChains(QList<CharacterStyle>& styles);
/// Clears the parent of every object style whose based-on chain breaks or loops, with a warning.
void repairBasedOnChains(QList<ObjectStyle>& styles);

} // namespace qv::model
