#pragma once

// The Polygon Settings dialog: the sides and star inset of the polygons the polygon tools draw next.

namespace qv::ui {
class CanvasView;
}

namespace qv::ui::objtools {

/// Asks for the sides (3..100) and the star inset (0..99 %) of new polygons and stores them in
/// the view's UI state; true when accepted. Cancelled, nothing changes. Objects are left alone.
bool showPolygonSettings(CanvasView* view);

} // namespace qv::ui::objtools
