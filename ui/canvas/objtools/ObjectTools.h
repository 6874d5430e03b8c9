#pragma once

// What the object tools of the canvas and the canvas commands share: tolerances and edit tests,
// new shapes and frames with the paint the user chose in the panels, one transformation applied to
// objects inside and outside frames, and small geometry and UI-state helpers. GUI thread only;
// lengths are points of a layout entry's spread.

#include "core/Id.h"
#include "render/canvas/SelectionHandles.h"
#include "render/paint/PaintOptions.h"

#include <QCursor>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <memory>

namespace qv::model {
class Document;
class DocumentData;
struct PageObject;
} // namespace qv::model

namespace qv::ui {
class CanvasView;
}

namespace qv::ui::objtools {

/// Pointer distances in view pixels: handles and path anchors, and objects and guides.
inline constexpr double kHandleTolerancePx = 5;
inline constexpr double kHitTolerancePx = 3;
/// The polygon of a new polygon tool without a UI state: six sides, no star inset.
inline constexpr int kDefaultPolygonSides = 6;

/// UI state properties the object tools read and write.
inline constexpr const char* kFillColorProperty = "qv.fillColor";
inline constexpr const char* kStrokeColorProperty = "qv.strokeColor";
inline constexpr const char* kFillSwatchProperty = "qv.fillSwatch";
inline constexpr const char* kStrokeSwatchProperty = "qv.strokeSwatch";
inline constexpr const char* kFillTintProperty = "qv.fillTint";
inline constexpr const char* kStrokeTintProperty = "qv.strokeTint";
inline constexpr const char* kPolygonSidesProperty = "qv.polygonSides";
inline constexpr const char* kPolygonInsetProperty = "qv.polygonInset";
inline constexpr const char* kReferencePointProperty = "qv.referencePoint";
inline constexpr const char* kStrokeFocusProperty = "qv.strokeFocus";

// ---- Tests and tolerances ----

/// The view has a bound document that is not read-only.
bool canEditDocument(const CanvasView* view);
/// Five view pixels in points.
double handleTolerance(const CanvasView* view);
/// Three view pixels in points.
double hitTolerance(const CanvasView* view);
/// The ids, in order, that name existing objects that are not locked.
QList<core::Id> editableObjects(const model::DocumentData& doc, const QList<core::Id>& ids);
/// The layout entry showing the object's page; -1 when the object or its page is not shown.
int pageIndexOf(const CanvasView* view, core::Id object);

/// The layout entry of `view` each page asked lies on, each page looked up once: a selection of
/// thousands of objects shares a few pages.
class SpreadOfPage
{
public:
    /// Looks pages up in `view`.
    explicit SpreadOfPage(const CanvasView* view)
        : m_view(view)
    { }

    /// The entry of `page`, -1 when the view shows it nowhere.
    int operator()(core::Id page);

private:
    const CanvasView* m_view;
    QHash<core::Id, int> m_known;
};
/// The page of layout entry `pageIndex` under the point (else the nearest); 0 without that entry.
core::Id pageAtPoint(const CanvasView* view, int pageIndex, QPointF point);
/// The visible items of `spread` in snapshot `doc`, kept while that snapshot and spread are the
/// last asked: a press and its release hit-test the same spread of thousands of objects, and its
/// list takes longer to make than the test. The caller hit-tests that same snapshot with them.
/// GUI thread only.
render::SharedPaintList shownPaintList(
    const std::shared_ptr<const model::DocumentData>& doc, const render::SpreadRef& spread);

// ---- New objects ----

/// A new rectangle, ellipse or polygon for tool `toolId` ("frame-…" ids make empty graphic
/// frames), added on the page of entry `pageIndex` under the rectangle's centre and selected; its
/// id, 0 when nothing was made. Callers group it with its new swatches in one undo macro.
core::Id createShapeObject(CanvasView* view, const QString& toolId, int pageIndex, const QRectF& rect);
/// Gives a new object the fill, stroke and stroke weight for new objects; `none`: neither fill
/// nor stroke.
void applyNewObjectPaint(CanvasView* view, model::PageObject& object, bool none);
/// Turns a colour picked in the panels that is not a swatch yet into one (reusing a process
/// swatch of that name and colour), and names it in the UI state as the new objects' fill
/// (`stroke` false) or stroke.
void resolveUiColor(CanvasView* view, bool stroke);
/// The swatch a UI state property names when the document has it; else `fallback`.
core::Id uiSwatch(const CanvasView* view, const char* property, core::Id fallback);
/// Sides of new polygons: "qv.polygonSides" within 3..100; 6 when unset.
int polygonSides(const CanvasView* view);
/// Star inset of new polygons, percent: "qv.polygonInset" within the model's 0..99; 0 when unset.
double polygonInset(const CanvasView* view);

// ---- Transformations and geometry ----

/// Applies `transform` (as the user sees it on the page) to the objects, those inside frames
/// included so that they move on the page as it says; an object whose frame or group is listed
/// too moves with it only. True when at least one step was applied.
bool applyTransformToObjects(model::Document* document, const QList<core::Id>& ids, const QTransform& transform);
/// The vector projected on the nearest multiple of 45 degrees.
QPointF constrainTo45(QPointF vector);
/// A displacement in an object's own axes: `delta` through the inverse of the transform's linear part.
QPointF mapDeltaToLocal(const QTransform& transform, QPointF delta);
/// The box and handles of the frame's placed image in spread coordinates; invalid without an image.
render::SelectionHandles contentHandles(const model::DocumentData& doc, core::Id frame);

// ---- UI state and cursors ----

/// The reference point 0..8 of transformations; 4 (the centre) when unset or out of range.
int referencePointIndex(const CanvasView* view);
/// The colour controls edit the stroke rather than the fill; false without a UI state.
bool strokeFocus(const CanvasView* view);
/// The rotation cursor, made once per run.
QCursor rotateCursor();

} // namespace qv::ui::objtools
