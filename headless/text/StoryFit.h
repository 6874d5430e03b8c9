#pragma once

// The answer every text tool gives about a story after its work: the story's size and whether its
// root story (the one whose frames set it) still fits, read after the layout has settled.

#include "core/Id.h"

#include <QJsonObject>

namespace qv::headless {

class HeadlessSession;

/// Waits for the active document's layout, then answers "story", "characters", "paragraphs",
/// "overset_characters" and "fits" (of the root story), "in_story" when the story is not its own
/// root, and "frames" when the root is a main story. {} when the id names no story (or no document
/// is open).
QJsonObject storyFitJson(HeadlessSession& session, qv::core::Id story);

} // namespace qv::headless
