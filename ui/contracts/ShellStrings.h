#pragma once

// The strings the desktop program's parts share: settings keys of its windows, the canvas tool
// ids and the menus canvas commands go into. Keys the core owns stay with it (the document
// suffixes with `Session`, recent files and workspaces with `Preferences`).

#include <QString>

namespace qv::ui {

// ---- Settings keys ----

/// The PDF preset used last by Export PDF.
extern const QString kLastPdfPresetKey;
/// Whether Export PDF opens the file after exporting.
extern const QString kViewAfterExportKey;
/// The settings New Document used last.
extern const QString kLastNewDocumentKey;
/// The saved new-document presets.
extern const QString kNewDocumentPresetsKey;
/// The settings group of the saved keyboard shortcuts.
extern const QString kShortcutsGroup;
/// The undo limit of every opened document.
extern const QString kUndoLevelsKey;
/// Undo steps a document keeps when kUndoLevelsKey is not set, and the range it is held to.
inline constexpr int kDefaultUndoLevels = 500;
inline constexpr int kMinUndoLevels = 1;
inline constexpr int kMaxUndoLevels = 5000;
/// Whether the program looks for updates by itself (default true), in the store the update
/// checker reads.
inline constexpr char kAutoCheckUpdatesKey[] = "updates/autoCheck";
/// The update channel, "stable" or "beta", in the same store.
inline constexpr char kUpdateChannelKey[] = "updates/channel";
/// Prefix of a workspace's modified dock layout, followed by the workspace name.
extern const QString kWorkspaceModifiedPrefix;
/// The Pages panel's thumbnail size.
extern const QString kPagesThumbnailSizeKey;
/// The Swatches panel's view.
extern const QString kSwatchesViewKey;
/// What the Align panel aligns to.
extern const QString kAlignToKey;
/// The Transform panel's constrained proportions.
extern const QString kTransformConstrainKey;
/// The Transform panel's reference point.
extern const QString kTransformRefPointKey;
/// The Glyphs panel's cell size.
extern const QString kGlyphsCellSizeKey;
/// The Glyphs panel's recently used glyphs.
extern const QString kGlyphsRecentKey;
/// Whether the Glyphs panel shows glyphs without a character.
extern const QString kGlyphsShowUnencodedKey;

// ---- Canvas tool ids (the UI state's current tool) ----

extern const QString kToolSelection; ///< "selection", the tool the program starts with
extern const QString kToolDirectSelection; ///< "direct-selection"
extern const QString kToolFreeTransform; ///< "free-transform"
extern const QString kToolPage; ///< "page"
extern const QString kToolType; ///< "type"
extern const QString kToolTypePath; ///< "type-path": type on a path
extern const QString kToolFrameRect; ///< "frame-rect": a rectangle frame (not the shape)
extern const QString kToolFrameEllipse; ///< "frame-ellipse": an ellipse frame
extern const QString kToolFramePolygon; ///< "frame-polygon": a polygon frame
extern const QString kToolRectangle; ///< "rectangle": the shape
extern const QString kToolEllipse; ///< "ellipse"
extern const QString kToolPolygon; ///< "polygon"
extern const QString kToolLine; ///< "line"
extern const QString kToolPen; ///< "pen"
extern const QString kToolHand; ///< "hand"
extern const QString kToolZoom; ///< "zoom"
extern const QString kToolEyedropper; ///< "eyedropper"
extern const QString kToolGradient; ///< "gradient"
extern const QString kToolPlaceGun; ///< "place-gun": carries files to be placed
extern const QString kToolThreadGun; ///< "thread-gun": threads text frames

// ---- Menus canvas commands are placed in (keys, not translated) ----

extern const QString kMenuEdit; ///< "Edit"
extern const QString kMenuLayout; ///< "Layout"
extern const QString kMenuType; ///< "Type"
extern const QString kMenuObject; ///< "Object"
extern const QString kMenuTable; ///< "Table"
extern const QString kMenuView; ///< "View"

// ---- Other ----

/// Item data of the "(Any)" entries of Find/Change's format lists: no style or font name can
/// take it (it begins with the substitute control character).
extern const QString kAnyChoice;

} // namespace qv::ui
