#pragma once

// What the system clipboard offers, asked once per change of its content.

namespace qv::ui {

/// `services::clipboard::probe` of the system clipboard's data, kept until the clipboard says
/// its content changed or the program comes to the front again: on X11 each look at the
/// clipboard is a round trip to the server, which the command table's refresh after every key,
/// zoom and click paid again and again. GUI thread only.
int systemClipboardKind();
/// Forgets the kind kept: a slot of the clipboard's own change signal calls it before it asks,
/// since it may run before the watch that forgets it of itself.
void forgetSystemClipboardKind();

} // namespace qv::ui
