/*
 * Gives the shared string constants their values, one definition for each extern declaration that
 * other code links to. They are built during static initialisation, whose order between source
 * files C++ leaves open, so a namespace-scope object elsewhere must not read them in its own
 * initialiser. A settings key is the name a value is stored under: after a change of spelling, a
 * value saved earlier is no longer found.
 */
#include "ui/contracts/ShellStrings.h"

namespace qv::ui {

const QString kLastPdfPresetKey = QStringLiteral("export/lastPdfPreset");
const QString kViewAfterExportKey = QStringLiteral("export/viewAfter");
const QString kLastNewDocumentKey = QStringLiteral("newDocument/last");
const QString kNewDocumentPresetsKey = QStringLiteral("newDocument/presets");
// A bare group name without a slash, since ShortcutRegistry passes it to beginGroup in both
// loadSaved and save.
const QString kShortcutsGroup = QStringLiteral("shortcuts");
const QString kUndoLevelsKey = QStringLiteral("general/undoLevels");
// Ends in a slash because the workspace name is appended to it: a workspace "Proof" gets
// "workspaceModified/Proof".
const QString kWorkspaceModifiedPrefix = QStringLiteral("workspaceModified/");
const QString kPagesThumbnailSizeKey = QStringLiteral("panels/pages/thumbnailSize");
const QString kSwatchesViewKey = QStringLiteral("panels/swatches/view");
const QString kAlignToKey = QStringLiteral("panels/align/alignTo");
const QString kTransformConstrainKey = QStringLiteral("panels/transform/constrain");
const QString kTransformRefPointKey = QStringLiteral("panels/transform/refPoint");
const QString kGlyphsCellSizeKey = QStringLiteral("panels/glyphs/cellSize");
const QString kGlyphsRecentKey = QStringLiteral("panels/glyphs/recent");
const QString kGlyphsShowUnencodedKey = QStringLiteral("panels/glyphs/showUnencoded");

const QString kToolSelection = QStringLiteral("selection");
const QString kToolDirectSelection = QStringLiteral("direct-selection");
const QString kToolFreeTransform = QStringLiteral("free-transform");
const QString kToolPage = QStringLiteral("page");
const QString kToolType = QStringLiteral("type");
const QString kToolTypePath = QStringLiteral("type-path");
const QString kToolFrameRect = QStringLiteral("frame-rect");
const QString kToolFrameEllipse = QStringLiteral("frame-ellipse");
const QString kToolFramePolygon = QStringLiteral("frame-polygon");
const QString kToolRectangle = QStringLiteral("rectangle");
const QString kToolEllipse = QStringLiteral("ellipse");
const QString kToolPolygon = QStringLiteral("polygon");
const QString kToolLine = QStringLiteral("line");
const QString kToolPen = QStringLiteral("pen");
const QString kToolHand = QStringLiteral("hand");
const QString kToolZoom = QStringLiteral("zoom");
const QString kToolEyedropper = QStringLiteral("eyedropper");
const QString kToolGradient = QStringLiteral("gradient");
const QString kToolPlaceGun = QStringLiteral("place-gun");
const QString kToolThreadGun = QStringLiteral("thread-gun");

const QString kMenuEdit = QStringLiteral("Edit");
const QString kMenuLayout = QStringLiteral("Layout");
const QString kMenuType = QStringLiteral("Type");
const QString kMenuObject = QStringLiteral("Object");
const QString kMenuTable = QStringLiteral("Table");
const QString kMenuView = QStringLiteral("View");

// Three characters, U+001A, "n" and "y"; compare item data with this constant, as the plain word
// "Any" does not equal it.
const QString kAnyChoice = QString(QChar(0x1A)) + QStringLiteral("ny");

} // namespace qv::ui
