#pragma once

#include "core/Id.h"
#include "core/Sides.h"
#include "model/ImageLink.h"
#include "model/ObjectProps.h"
#include "model/PropertyValues.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QTransform>

namespace qv::model {

/// What a page object is.
enum class ObjectKind { textFrame, graphicFrame, shape, line, path, group };

/// The outline of a shape, frame or path.
enum class ShapeKind { rectangle, ellipse, polygon, path };

/// How a placed image is shown on screen.
enum class ImageDisplay { useView, fast, typical, high };

/// How an image is fitted into its frame.
enum class FittingMode { none, contentToFrame, frameToContent, proportional, fillProportional, center };

/// Where text on a path sits against the path.
enum class PathTextAlign { baseline, ascender, descender, center };

/// One point of a path with its two control points; a handle equal to `pos` is no handle.
struct PathPoint
{
    QPointF pos;
    QPointF in; ///< incoming control point
    QPointF out; ///< outgoing control point
    bool smooth = false;

    /// Points compare with Qt's fuzzy point comparison.
    friend bool operator==(const PathPoint&, const PathPoint&) = default;
};

/// One open or closed piece of a path.
struct Subpath
{
    QList<PathPoint> points;
    bool closed = false;

    /// Point by point.
    friend bool operator==(const Subpath&, const Subpath&) = default;
};

/// How an image fits its frame.
struct FrameFitting
{
    FittingMode mode = FittingMode::none;
    bool autoFit = false; ///< fit again when the frame changes
    ReferencePoint align = ReferencePoint::center;
    qv::core::Sides crop;

    /// Member-wise comparison.
    friend bool operator==(const FrameFitting&, const FrameFitting&) = default;
};

/// The same record under the name some callers use.
using FittingOptions = FrameFitting;

/// The image of a graphic frame and how it is placed.
struct ImagePlacement
{
    ImageLink link;
    QSizeF naturalSize; ///< invalid until known
    QSize pixelSize; ///< invalid until known
    QPointF offset;
    double scaleX = 1;
    double scaleY = 1;
    double rotation = 0; ///< degrees
    FrameFitting fitting;
    ImageDisplay display = ImageDisplay::useView;

    /// Member-wise; sizes and the offset with Qt's fuzzy comparison, the pixel size exactly.
    friend bool operator==(const ImagePlacement&, const ImagePlacement&) = default;
};

/// Type on a path.
struct TextPathOptions
{
    qv::core::Id story = qv::core::kNoId; ///< 0: no text on the path
    double start = 0; ///< fraction of the path length, 0..1
    double end = 1; ///< fraction of the path length, 0..1
    bool flip = false;
    PathTextAlign align = PathTextAlign::baseline;
    double spacing = 0;

    /// Member-wise comparison.
    friend bool operator==(const TextPathOptions&, const TextPathOptions&) = default;
};

/// A page item: frame, shape, line, path or group.
struct PageObject
{
    qv::core::Id id = qv::core::kNoId;
    ObjectKind kind = ObjectKind::shape;
    QString name;
    quint64 revision = 0; ///< revision of the edit that last copied it; not stored in files
    qv::core::Id page = qv::core::kNoId; ///< the document or master page it lies on
    qv::core::Id layer = qv::core::kNoId;
    qint64 z = 0; ///< stacking position within its layer, higher in front
    qv::core::Id group = qv::core::kNoId; ///< the group holding it; 0 at top level
    QList<qv::core::Id> children; ///< a group's members in order
    qv::core::Id masterItem = qv::core::kNoId; ///< the master item this object overrides
    qv::core::Id content = qv::core::kNoId; ///< the object placed inside this frame
    qv::core::Id container = qv::core::kNoId; ///< the frame holding this object as its content
    qv::core::Id anchorStory = qv::core::kNoId; ///< the story it is anchored in as an inline object
    double anchorYOffset = 0; ///< points
    bool locked = false;
    bool hidden = false;
    bool nonPrinting = false;
    ShapeKind shape = ShapeKind::rectangle;
    QRectF rect; ///< the frame in its own coordinates
    int polygonSides = 6;
    double polygonInset = 0;
    QList<Subpath> path; ///< outline of a path object
    QTransform transform; ///< own coordinates into its spread's (a content's: into its frame's)
    qv::core::Id style = qv::core::kNoId; ///< its object style
    ObjectProps props; ///< its own overrides of the style
    qv::core::Id story = qv::core::kNoId; ///< the story of a text frame
    ImagePlacement image;
    TextPathOptions textPath;

    /// Every field, revision included; geometry with Qt's fuzzy point and size comparison.
    friend bool operator==(const PageObject&, const PageObject&) = default;
};

} // namespace qv::model
