#pragma once

// List labels of a story's paragraphs, with one numbering counter per list level.

#include <QStringList>

namespace qv::model {
class DocumentData;
class Story;
} // namespace qv::model

namespace qv::text::detail {

/// Deepest list level; deeper settings count as this one, shallower ones as level 1.
inline constexpr int kMaxListLevel = 9;

/// Fills the given lists with one entry per paragraph of `story`: the label as shown (`labels`)
/// and the text composed before the paragraph (`labelsWithTabs`); empty for paragraphs without
/// a list. `anyLabel` tells whether some paragraph has one. Null arguments are skipped.
void listLabels(const qv::model::DocumentData& document, const qv::model::Story& story, QStringList* labels,
    QStringList* labelsWithTabs, bool* anyLabel);

} // namespace qv::text::detail
