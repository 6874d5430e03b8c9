// The detailed form of an object description, which get_object answers with: what the short form
// leaves out because lists of many objects should not pay for it.

#include "headless/args/JsonHelpers.h"
#include "headless/codec/Enums.h"
#include "headless/codec/ImageKeysJson.h"
#include "headless/codec/JsonNumbers.h"
#include "headless/codec/ObjectPropsJson.h"
#include "headless/codec/PathData.h"
#include "headless/codec/StyleRefs.h"
#include "headless/describe/ObjectBox.h"
#include "headless/describe/ObjectDescription_p.h"
#include "model/geometry/ImageFitting.h"
#include "model/snapshot/DocumentData.h"

#include <QJsonArray>

namespace qv::headless::describe_detail {

using qv::model::DocumentData;
using qv::model::PageObject;

namespace {

QJsonArray pointPair(const QPointF& point)
{
    return QJsonArray { roundForJson(point.x()), roundForJson(point.y()) };
}

/// Every point of every subpath through `transform`; the handles only where they differ from
/// their anchor.
QJsonArray subpathsToJson(const QList<qv::model::Subpath>& subpaths, const QTransform& transform)
{
    QJsonArray list;
    for (const qv::model::Subpath& path : subpaths) {
        QJsonArray points;
        for (const qv::model::PathPoint& point : path.points) {
            const QPointF anchor = transform.map(point.pos);
            QJsonObject json {
                { QStringLiteral("x"), roundForJson(anchor.x()) },
                { QStringLiteral("y"), roundForJson(anchor.y()) },
            };
            if (point.in != point.pos)
                json.insert(QStringLiteral("in"), pointPair(transform.map(point.in)));
            if (point.out != point.pos)
                json.insert(QStringLiteral("out"), pointPair(transform.map(point.out)));
            if (point.smooth)
                json.insert(QStringLiteral("smooth"), true);
            points.append(json);
        }
        list.append(
            QJsonObject { { QStringLiteral("points"), points }, { QStringLiteral("closed"), path.closed } });
    }
    return list;
}

/// The outline in page coordinates: a two-point line's ends, a free path's data and points, a
/// frame's shape and a polygon's sides.
void describeOutline(const DocumentData& snapshot, const PageObject& object, QJsonObject& json)
{
    const QTransform toPage = pageTransform(snapshot, object);
    const bool group = object.kind == qv::model::ObjectKind::group;
    const bool freePath = object.shape == qv::model::ShapeKind::path && !group;
    if (object.kind == qv::model::ObjectKind::line && !object.path.isEmpty()
        && object.path.constFirst().points.size() == 2) {
        const QPointF from = toPage.map(object.path.constFirst().points.at(0).pos);
        const QPointF to = toPage.map(object.path.constFirst().points.at(1).pos);
        json.insert(QStringLiteral("x1"), roundForJson(from.x()));
        json.insert(QStringLiteral("y1"), roundForJson(from.y()));
        json.insert(QStringLiteral("x2"), roundForJson(to.x()));
        json.insert(QStringLiteral("y2"), roundForJson(to.y()));
    } else if (freePath) {
        json.insert(QStringLiteral("d"), pathDataText(object.path, toPage));
    }
    if (freePath)
        json.insert(QStringLiteral("subpaths"), subpathsToJson(object.path, toPage));
    if (object.kind == qv::model::ObjectKind::textFrame || object.kind == qv::model::ObjectKind::graphicFrame)
        json.insert(QStringLiteral("shape"), enumValueName(object.shape));
    if (object.shape == qv::model::ShapeKind::polygon && !group) {
        json.insert(QStringLiteral("sides"), object.polygonSides);
        json.insert(QStringLiteral("star_inset"), roundForJson(object.polygonInset));
    }
}

/// The object style and the resolved appearance as a complete property set; the text frame keys
/// only for text frames.
void describeAppearance(const DocumentData& snapshot, const PageObject& object, QJsonObject& json)
{
    json.insert(QStringLiteral("object_style"), objectStyleNameJson(snapshot, object.style));
    json.insert(QStringLiteral("has_overrides"), snapshot.hasObjectOverrides(object.id));
    QJsonObject properties
        = objectPropsToJson(snapshot, qv::model::objectStyleFromObject(snapshot.appearanceOf(object.id)));
    if (object.kind != qv::model::ObjectKind::textFrame) {
        properties.remove(QStringLiteral("text_frame_options"));
        properties.remove(QStringLiteral("default_paragraph_style"));
    }
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it)
        json.insert(it.key(), it.value());
}

QJsonValue frameIdOrNull(qv::core::Id frame)
{
    return frame == qv::core::kNoId ? QJsonValue(QJsonValue::Null) : idToJson(frame);
}

/// A placed image: how it fits, its content transform and its link.
void describeImage(const DocumentViews& views, const PageObject& object, QJsonObject& json)
{
    const qv::model::ImagePlacement& image = object.image;
    const QJsonObject keys = imageKeysToJson(object);
    for (auto it = keys.constBegin(); it != keys.constEnd(); ++it)
        json.insert(it.key(), it.value());
    // A pixel size not known yet is stored as -1 by -1; it is shown as 0 by 0.
    QJsonObject link { { QStringLiteral("pixels"),
        QJsonArray { std::max(0, image.pixelSize.width()), std::max(0, image.pixelSize.height()) } } };
    const auto [ppiX, ppiY] = qv::model::effectivePpi(image);
    if (ppiX > 0)
        link.insert(QStringLiteral("effective_ppi"), QJsonArray { roundForJson(ppiX), roundForJson(ppiY) });
    if (views.linkStatus)
        link.insert(QStringLiteral("status"), linkStatusName(views.linkStatus(object.id)));
    json.insert(QStringLiteral("link"), link);
}

} // namespace

void describeDetails(
    const DocumentData& snapshot, const DocumentViews& views, const PageObject& object, QJsonObject& json)
{
    describeOutline(snapshot, object, json);
    describeAppearance(snapshot, object, json);
    if (object.kind == qv::model::ObjectKind::textFrame) {
        json.insert(QStringLiteral("thread_from"), frameIdOrNull(snapshot.previousFrame(object.id)));
        json.insert(QStringLiteral("thread_to"), frameIdOrNull(snapshot.nextFrame(object.id)));
    }
    if (holdsImage(object))
        describeImage(views, object, json);
}

} // namespace qv::headless::describe_detail
