#pragma once

// The canvas view's display and snap switches, and its screen modes.

#include <QMetaType>
#include <QString>

namespace qv::ui {

/// The ten switches of the canvas, each kept in the settings.
struct ViewFlags
{
    bool rulers = true; ///< "canvas/rulers"
    bool guides = true; ///< "canvas/guides": margins, columns and ruler guides
    bool frameEdges = true; ///< "canvas/frameEdges"
    bool textThreads = false; ///< "canvas/textThreads"
    bool hiddenCharacters = false; ///< "type/hiddenCharacters", through the preferences
    bool documentGrid = false; ///< "canvas/documentGrid"
    bool baselineGrid = false; ///< "canvas/baselineGrid"
    bool snapToGuides = true; ///< "canvas/snapToGuides"
    bool snapToGrid = false; ///< "canvas/snapToGrid"
    bool smartGuides = true; ///< "canvas/smartGuides"

    /// Switch by switch.
    friend bool operator==(const ViewFlags&, const ViewFlags&) = default;
};

/// How the canvas shows the bound document. Presentation is never stored: asking for it opens the
/// presentation window.
enum class CanvasScreenMode : int { normal = 0, preview = 1, bleed = 2, slug = 3, presentation = 4 };

/// "normal", "preview", "bleed", "slug" or "presentation"; "normal" for any other value.
QString screenModeName(int mode);
/// The mode named `name`; -1 when the name names none.
int screenModeFromName(const QString& name);
/// The coarser mode the UI state keeps for the tools panel: 0 normal, 1 preview (and
/// presentation), 2 bleed (and slug).
int uiStateScreenMode(int mode);
/// The canvas mode for a UI state mode: 0 normal, 1 preview, anything else bleed.
CanvasScreenMode screenModeFromUiState(int uiMode);

} // namespace qv::ui

Q_DECLARE_METATYPE(qv::ui::ViewFlags)
Q_DECLARE_METATYPE(qv::ui::CanvasScreenMode)
