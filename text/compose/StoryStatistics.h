#pragma once

// The summary of a composed story: its counters, the faces its text uses, the font
// substitutions, its tables' cells and row heights, and the nested stories it depends on.

#include "text/compose/ComposerRecords.h"
#include "text/fonts/FontTypes.h"

#include <QList>

namespace qv::model {
class DocumentData;
class Story;
} // namespace qv::model

namespace qv::text {

struct ShapedParagraph;

/// The font substitutions of one shaped paragraph, each once, in variant order; empty when
/// nothing was substituted.
QList<FontUse> fontUses(const ShapedParagraph& shaped);

/// Appends the faces of `from` that `into` does not hold yet.
void mergeFacePairs(QList<FaceKey>& into, const QList<FaceKey>& from);

/// Appends the substitutions of `from` that `into` does not hold yet.
void mergeFontUses(QList<FontUse>& into, const QList<FontUse>& from);

namespace detail {

/// Recomputes the summary of `layout` from its paragraph records, its `fits` and `aborted`
/// state, the story `story` (null: no text beyond the records), the snapshot `document`
/// (may be null) and the story's `previous` layout (may be null). Records that `sources` says
/// were copied unchanged take their summary from the layouts they came from.
void summarizeStory(StoryLayout& layout, const qv::model::Story* story, const qv::model::DocumentData* document,
    const StoryLayout* previous, const RecordSources* sources = nullptr);

} // namespace detail
} // namespace qv::text
