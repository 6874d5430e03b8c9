#pragma once

// The story a nested story (a cell, a footnote, the text of an anchored frame) lives in.

#include "core/Id.h"
#include "text/compose/ComposerRecords.h"

#include <QHash>
#include <QList>

namespace qv::model {
class DocumentData;
}

namespace qv::text::detail {

/// The story `story` lives in, climbed through cells, footnotes and anchored frames (at most 16
/// steps). When a step was taken, its last step is appended to `links` of the story reached.
qv::core::Id rootStoryOf(const qv::model::DocumentData& document, qv::core::Id story,
    QHash<qv::core::Id, QList<StoryLink>>& links);

} // namespace qv::text::detail
