#pragma once

// Frame results: a composed story turned into one frame layout per frame, and the checks that
// tell which frames would come out as they did for an earlier layout of the story.

#include "text/compose/ComposerRecords.h"

#include <QList>

#include <memory>
#include <vector>

namespace qv::text::detail {

/// Sizes `out` to the story's frames and builds the layouts of frames `firstFrame` to the last;
/// earlier entries stay as they are.
void buildFrameLayouts(std::vector<std::shared_ptr<const FrameLayout>>& out, const ComposerContext& context,
    const StoryLayout& story, int firstFrame);
/// As above, building frames `firstFrame` to `lastFrame` only.
void buildFrameLayouts(std::vector<std::shared_ptr<const FrameLayout>>& out, const ComposerContext& context,
    const StoryLayout& story, int firstFrame, int lastFrame);

/// Notes in `record`, whose lines are frame-local and settled, what frame results read of its
/// lines when they all lie in one column (PlacedLines).
void notePlacedLines(ParaRecord& record);

/// The first record of `story` that places anything in column `firstColumn` or later: the first
/// ending there, or an earlier one whose footnote goes on there.
qsizetype firstRecordReaching(const StoryLayout& story, int firstColumn);

/// Whether frame areas `a` and `b` give their frame layouts alike, the columns' content aside.
bool sameArea(const FrameArea& a, const FrameArea& b);

/// Whether the last frame of `story` shows the overset text as it did for `old`: whether the
/// story fits, was cut by the budget, and how many characters did not fit.
bool sameOverset(const StoryLayout& story, const StoryLayout& old);

/// Per frame `firstFrame` to `lastFrame` of `story`: whether the frame and its columns are those
/// of `old` and receive exactly what they received there, at the same text position, so that
/// building the frame gives what building it from `old` gave.
QList<bool> framesAsBefore(const StoryLayout& story, const StoryLayout& old, int firstFrame, int lastFrame);

/// The first frame of `story` that may receive otherwise than in `old`, where the story's text
/// stayed and records up to `fromRecord` were taken over: the frames before it stand alike and
/// receive the very lines they received, at the same places, for a paragraph that now runs on
/// into frames threaded on after them. Never past the last frame either layout has, which
/// speaks for the overset text; 0 when the records cannot tell.
int firstFrameReceivingOtherwise(const StoryLayout& story, const StoryLayout& old, qsizetype fromRecord);

} // namespace qv::text::detail
