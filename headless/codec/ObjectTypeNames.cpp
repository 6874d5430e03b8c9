/*
 * Turns a page object into its type word in two steps: the kind, and for shapes the outline,
 * selects a position, and that position is looked up in one shared word list. The enum and the
 * list are tied only by their order, so a word added, moved or removed in one needs the same
 * change in the other.
 */
#include "headless/codec/ObjectTypeNames.h"

namespace qv::headless {

using qv::model::ObjectKind;
using qv::model::ShapeKind;

namespace {

/// Positions in objectTypeNames().
enum ObjectTypeIndex {
    kTypeTextFrame,
    kTypeGraphicFrame,
    kTypeRectangle,
    kTypeEllipse,
    kTypePolygon,
    kTypeLine,
    kTypePath,
    kTypeGroup
};

ObjectTypeIndex shapeTypeIndex(ShapeKind shape)
{
    switch (shape) {
    case ShapeKind::ellipse:
        return kTypeEllipse;
    case ShapeKind::polygon:
        return kTypePolygon;
    case ShapeKind::path:
        return kTypePath;
    case ShapeKind::rectangle:
        break;
    }
    return kTypeRectangle;
}

// The outline counts only for the shape kind: an ellipse shape goes on to shapeTypeIndex, takes
// position 3 and comes out as "ellipse".
ObjectTypeIndex objectTypeIndex(const qv::model::PageObject& object)
{
    switch (object.kind) {
    case ObjectKind::textFrame:
        return kTypeTextFrame;
    case ObjectKind::graphicFrame:
        return kTypeGraphicFrame;
    case ObjectKind::line:
        return kTypeLine;
    case ObjectKind::path:
        return kTypePath;
    case ObjectKind::group:
        return kTypeGroup;
    case ObjectKind::shape:
        break;
    }
    return shapeTypeIndex(object.shape);
}

} // namespace

const QStringList& objectTypeNames()
{
    static const QStringList names {
        QStringLiteral("text_frame"),
        QStringLiteral("graphic_frame"),
        QStringLiteral("rectangle"),
        QStringLiteral("ellipse"),
        QStringLiteral("polygon"),
        QStringLiteral("line"),
        QStringLiteral("path"),
        QStringLiteral("group"),
    };
    return names;
}

QString objectTypeName(const qv::model::PageObject& object)
{
    return objectTypeNames().at(objectTypeIndex(object));
}

} // namespace qv::headless
