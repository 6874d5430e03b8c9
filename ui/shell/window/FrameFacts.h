#pragma once

// What one flushed frame of the main window showed of its canvas, and the frame trace the
// environment asks for: the measure of how soon a user sees what an input asked for.

#include "ui/widgets/state/FrameWatch.h"

namespace qv::ui {

/// The canvas as one frame showed it.
struct CanvasFrameFacts
{
    bool canvasPainted = false; ///< a canvas view painted in the frame
    bool tilesPresent = false; ///< and every tile it shows was there, none stale
    bool layoutCurrent = false; ///< and the layout it drew is of the document as it is now
    bool spreadText = false; ///< and every text frame of the spreads in view was laid out
};

/// The facts of `frame`, read right after it was flushed.
CanvasFrameFacts canvasFrameFacts(const FlushedFrame& frame);

/// The environment variable naming the file the frame trace goes to.
inline constexpr char kFrameTraceVariable[] = "SELLEVON_FRAME_TRACE";

/// When the environment names a trace file, appends a line for every frame `window` flushes:
/// the monotonic clock in nanoseconds and the canvas facts as 0 or 1 ("123 canvas=1 tiles=1
/// layout=1 text=1"), so that a process started from outside tells when its window showed
/// what. The watch lives as long as the window; nothing happens without the variable.
void startFrameTraceFromEnvironment(QWidget* window);

} // namespace qv::ui
