#pragma once

// The story step: composes one story key through its thread of frames, keeping what the
// previous layout of the story still gets right.

#include "text/compose/ComposerRecords.h"

namespace qv::text::detail {

/// The story step the driver calls unless told otherwise: composes one story key.
ComposedStory composeStory(ComposerContext& context, const StoryJob& job);

} // namespace qv::text::detail
