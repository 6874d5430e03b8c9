// Page object records with their paths, image placements, links, fitting options
// and text on a path. Optional keys are written only when they differ from the
// default page object, so a plain object stays short.

#include "model/format/RecordJson.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace qv::model {

namespace {

/// Relative tolerance for comparing coordinates; absolute when either value is 0.
constexpr double kCoordinateTolerance = 1e-12;

/// Whether two coordinates are equal within the path-point tolerance.
bool sameCoordinate(double a, double b)
{
    // Besides being the quick way out, this covers equal infinities: their difference is NaN,
    // which would fail both tests below.
    if (a == b)
        return true;
    // A relative tolerance is useless next to 0, where the difference is as large as the larger
    // value itself. So 0 and 5e-13 count as equal here, and 0 and 1e-9 do not.
    if (a == 0 || b == 0)
        return std::abs(a - b) <= kCoordinateTolerance;
    // The allowance grows with the larger magnitude: around 1000 it is 1e-9, so 1000 and
    // 1000.0000000005 are equal while 1000 and 1000.000001 are not. A NaN on either side gives
    // false.
    return std::abs(a - b) <= kCoordinateTolerance * std::max(std::abs(a), std::abs(b));
}

/// Qt opens paths that begin with a colon in the program's own resources, not in the file system.
bool namesResource(const QString& path)
{
    // Matches ":/images/a.png", for example; an empty path does not match.
    return path.startsWith(u':');
}

/// A link read from a document or a clipboard names its file by paths that name a place in the
/// file system on their own; any other is dropped. An "absolute" path that is relative would be
/// looked up wherever the program happens to run, one that begins with a colon in the program's
/// own resources; the relative path is resolved against the document's folder only.
void keepFileSystemPaths(ImageLink& link)
{
    // Both tests are needed, because Qt counts a path that begins with a colon as absolute.
    // "images/a.png" is cleared by the first test and ":/images/a.png" by the second. Clearing
    // only empties the string; the link's other fields stay.
    if (!link.absolutePath.isEmpty()
        && (!QDir::isAbsolutePath(link.absolutePath) || namesResource(link.absolutePath)))
        link.absolutePath.clear();
    // The relative path is expected not to be absolute, so only the colon is tested for.
    if (namesResource(link.relativePath))
        link.relativePath.clear();
}

// Compares axis by axis, each with a tolerance scaled to its own coordinates, so a large x does
// not loosen the comparison of y.
bool samePoint(const QPointF& a, const QPointF& b)
{
    return sameCoordinate(a.x(), b.x()) && sameCoordinate(a.y(), b.y());
}

// Width and height are compared separately, as in samePoint.
bool sameSize(const QSizeF& a, const QSizeF& b)
{
    return sameCoordinate(a.width(), b.width()) && sameCoordinate(a.height(), b.height());
}

/// Whether the placement equals the default one: natural size and offset within the
/// tolerance, everything else exactly.
bool isDefaultPlacement(const ImagePlacement& image)
{
    // A freshly constructed placement is the yardstick, the same state an object without an
    // "image" key is left with on reading. Changing a default in ImagePlacement therefore changes
    // what stored objects without that key mean.
    const ImagePlacement defaults;
    // A scale of 1.0000000001 is not the default scale of 1 and makes the placement be written,
    // whereas an offset of 1e-13 from a default of 0 is dropped and reads back as 0.
    return image.link == defaults.link && sameSize(image.naturalSize, defaults.naturalSize)
        && image.pixelSize == defaults.pixelSize && samePoint(image.offset, defaults.offset)
        && image.scaleX == defaults.scaleX && image.scaleY == defaults.scaleY
        && image.rotation == defaults.rotation && image.fitting == defaults.fitting
        && image.display == defaults.display;
}

/// Reads the path record {"subpaths": [...]}.
void readPathField(JsonObjectCursor& cursor, QList<Subpath>& target)
{
    // The list of subpaths sits one level down, inside an object of its own, so a second cursor is
    // opened on that inner value. This matches the wrapper toJ(PageObject) builds by hand around
    // the list.
    readFieldWith(cursor, "path", [&](const QJsonValue& value) {
        JsonObjectCursor path(value);
        readField(path, "subpaths", target);
    });
}

} // namespace

// ---- Writers ----

QJsonValue toJ(const PathPoint& point)
{
    // The handles "in" and "out" are written for every point, smooth or not, so a reader need not
    // derive one from the other.
    return QJsonObject {
        { QStringLiteral("pos"), toJ(point.pos) },
        { QStringLiteral("in"), toJ(point.in) },
        { QStringLiteral("out"), toJ(point.out) },
        { QStringLiteral("smooth"), point.smooth },
    };
}

QJsonValue toJ(const Subpath& subpath)
{
    return QJsonObject {
        { QStringLiteral("points"), toJ(subpath.points) },
        { QStringLiteral("closed"), subpath.closed },
    };
}

// The paths are written as the link holds them; filtering takes place on reading only, in
// fromJ(ImageLink).
QJsonValue toJ(const ImageLink& link)
{
    // The casts store the time and the file size as JSON doubles, which hold whole numbers exactly
    // up to 2^53 (9007199254740992).
    return QJsonObject {
        { QStringLiteral("absolutePath"), link.absolutePath },
        { QStringLiteral("relativePath"), link.relativePath },
        { QStringLiteral("embedded"), link.embedded },
        { QStringLiteral("embeddedId"), idToJ(link.embeddedId) },
        { QStringLiteral("modifiedMs"), static_cast<double>(link.modifiedMs) },
        { QStringLiteral("fileSize"), static_cast<double>(link.fileSize) },
    };
}

QJsonValue toJ(const FrameFitting& fitting)
{
    return QJsonObject {
        { QStringLiteral("mode"), toJ(fitting.mode) },
        { QStringLiteral("autoFit"), fitting.autoFit },
        { QStringLiteral("align"), toJ(fitting.align) },
        { QStringLiteral("crop"), toJ(fitting.crop) },
    };
}

// Once a placement is written it is written in full, even if only its rotation differs from the
// default. The decision whether to write it belongs to toJ(PageObject).
QJsonValue toJ(const ImagePlacement& image)
{
    return QJsonObject {
        { QStringLiteral("link"), toJ(image.link) },
        { QStringLiteral("naturalSize"), toJ(image.naturalSize) },
        { QStringLiteral("pixelSize"), toJ(image.pixelSize) },
        { QStringLiteral("offset"), toJ(image.offset) },
        { QStringLiteral("scaleX"), image.scaleX },
        { QStringLiteral("scaleY"), image.scaleY },
        { QStringLiteral("rotation"), image.rotation },
        { QStringLiteral("fitting"), toJ(image.fitting) },
        { QStringLiteral("display"), toJ(image.display) },
    };
}

// Holds the story by id; the text itself is not part of this record. Like an image placement, it
// is left out by the caller when it equals the default.
QJsonValue toJ(const TextPathOptions& textPath)
{
    return QJsonObject {
        { QStringLiteral("story"), idToJ(textPath.story) },
        { QStringLiteral("start"), textPath.start },
        { QStringLiteral("end"), textPath.end },
        { QStringLiteral("flip"), textPath.flip },
        { QStringLiteral("align"), toJ(textPath.align) },
        { QStringLiteral("spacing"), textPath.spacing },
    };
}

// Six keys identify and place every object; each later one is added only under its own condition.
// For every key left out, the value that fails the condition must be the one a default PageObject
// has, or the object changes when it is read back.
QJsonValue toJ(const PageObject& object)
{
    QJsonObject json {
        { QStringLiteral("id"), idToJ(object.id) },
        { QStringLiteral("kind"), toJ(object.kind) },
        { QStringLiteral("page"), idToJ(object.page) },
        { QStringLiteral("layer"), idToJ(object.layer) },
        { QStringLiteral("z"), static_cast<double>(object.z) },
        { QStringLiteral("style"), idToJ(object.style) },
    };
    if (!object.name.isEmpty())
        json.insert(QStringLiteral("name"), object.name);
    // Captures json by reference and adds to it directly. An absent key stands for kNoId, unlike
    // "page", "layer" and "style" above, which are written even when they hold no id.
    const auto insertId = [&](const char* key, qv::core::Id id) {
        if (id != qv::core::kNoId)
            json.insert(QLatin1String(key), idToJ(id));
    };
    insertId("group", object.group);
    if (!object.children.isEmpty())
        json.insert(QStringLiteral("children"), toJ(object.children));
    insertId("masterItem", object.masterItem);
    insertId("content", object.content);
    insertId("container", object.container);
    insertId("anchorStory", object.anchorStory);
    if (object.anchorYOffset != 0)
        json.insert(QStringLiteral("anchorYOffset"), object.anchorYOffset);
    if (object.locked)
        json.insert(QStringLiteral("locked"), true);
    if (object.hidden)
        json.insert(QStringLiteral("hidden"), true);
    if (object.nonPrinting)
        json.insert(QStringLiteral("nonPrinting"), true);

    // A group is written without shape, rectangle, polygon values or path, so anything it holds in
    // those fields does not survive saving. Its transform is left out when it is the identity,
    // while other objects store theirs every time.
    if (object.kind == ObjectKind::group) {
        if (!object.transform.isIdentity())
            json.insert(QStringLiteral("transform"), toJ(object.transform));
    } else {
        json.insert(QStringLiteral("shape"), toJ(object.shape));
        json.insert(QStringLiteral("rect"), toJ(object.rect));
        // The literals 6 and 0 stand for the defaults of PageObject and must change together with
        // them. The two keys go as a pair: a rectangle with 8 sides and inset 0 writes both, so
        // the sides are still there if it becomes a polygon again; one with 6 and 0 writes
        // neither.
        if (object.shape == ShapeKind::polygon || object.polygonSides != 6 || object.polygonInset != 0) {
            json.insert(QStringLiteral("polygonSides"), object.polygonSides);
            json.insert(QStringLiteral("polygonInset"), object.polygonInset);
        }
        // The list is wrapped in an object under "subpaths", the form readPathField expects; a
        // bare array would not be read.
        if (!object.path.isEmpty())
            json.insert(QStringLiteral("path"), QJsonObject { { QStringLiteral("subpaths"), toJ(object.path) } });
        json.insert(QStringLiteral("transform"), toJ(object.transform));
    }

    // Tests whether any property is set, so an object that takes everything from its style has no
    // "props" key.
    if (!object.props.isEmpty())
        json.insert(QStringLiteral("props"), toJ(object.props));
    insertId("story", object.story);
    if (!isDefaultPlacement(object.image))
        json.insert(QStringLiteral("image"), toJ(object.image));
    // Compared with a default-constructed value by its own equality, without the coordinate
    // tolerance used for images.
    if (!(object.textPath == TextPathOptions {}))
        json.insert(QStringLiteral("textPath"), toJ(object.textPath));
    return json;
}

// ---- Record readers ----

void fromJ(const QJsonValue& value, PathPoint& target)
{
    // The three points go through the reader for a coordinate pair; a key that is missing leaves
    // the target's point alone.
    JsonObjectCursor cursor(value);
    readField(cursor, "pos", target.pos);
    readField(cursor, "in", target.in);
    readField(cursor, "out", target.out);
    readField(cursor, "smooth", target.smooth);
}

void fromJ(const QJsonValue& value, Subpath& target)
{
    JsonObjectCursor cursor(value);
    readField(cursor, "points", target.points);
    readField(cursor, "closed", target.closed);
}

void fromJ(const QJsonValue& value, ImageLink& target)
{
    JsonObjectCursor cursor(value);
    readField(cursor, "absolutePath", target.absolutePath);
    readField(cursor, "relativePath", target.relativePath);
    readField(cursor, "embedded", target.embedded);
    readField(cursor, "embeddedId", target.embeddedId);
    readField(cursor, "modifiedMs", target.modifiedMs);
    readField(cursor, "fileSize", target.fileSize);
    // Has to come after both path fields are read, since it inspects what they now hold. Placed
    // any earlier, it would check the target's old paths and let the new ones through.
    keepFileSystemPaths(target);
}

void fromJ(const QJsonValue& value, FrameFitting& target)
{
    JsonObjectCursor cursor(value);
    readField(cursor, "mode", target.mode);
    readField(cursor, "autoFit", target.autoFit);
    readField(cursor, "align", target.align);
    readField(cursor, "crop", target.crop);
}

void fromJ(const QJsonValue& value, ImagePlacement& target)
{
    JsonObjectCursor cursor(value);
    // Goes through fromJ(ImageLink), so the links of placed images have their paths filtered as
    // well.
    readField(cursor, "link", target.link);
    readField(cursor, "naturalSize", target.naturalSize);
    readField(cursor, "pixelSize", target.pixelSize);
    readField(cursor, "offset", target.offset);
    readField(cursor, "scaleX", target.scaleX);
    readField(cursor, "scaleY", target.scaleY);
    readField(cursor, "rotation", target.rotation);
    readField(cursor, "fitting", target.fitting);
    readField(cursor, "display", target.display);
}

void fromJ(const QJsonValue& value, TextPathOptions& target)
{
    JsonObjectCursor cursor(value);
    readField(cursor, "story", target.story);
    readField(cursor, "start", target.start);
    readField(cursor, "end", target.end);
    readField(cursor, "flip", target.flip);
    readField(cursor, "align", target.align);
    readField(cursor, "spacing", target.spacing);
}

void fromJ(const QJsonValue& value, PageObject& target)
{
    // Every key is looked for whatever the kind is, so nothing here depends on "kind" being read
    // first. The keys the writer leaves out, such as "shape" for a group, simply leave the
    // target's defaults standing.
    JsonObjectCursor cursor(value);
    readField(cursor, "id", target.id);
    readField(cursor, "kind", target.kind);
    readField(cursor, "name", target.name);
    readField(cursor, "page", target.page);
    readField(cursor, "layer", target.layer);
    readField(cursor, "z", target.z);
    readField(cursor, "group", target.group);
    readField(cursor, "children", target.children);
    readField(cursor, "masterItem", target.masterItem);
    readField(cursor, "content", target.content);
    readField(cursor, "container", target.container);
    readField(cursor, "anchorStory", target.anchorStory);
    readField(cursor, "anchorYOffset", target.anchorYOffset);
    readField(cursor, "locked", target.locked);
    readField(cursor, "hidden", target.hidden);
    readField(cursor, "nonPrinting", target.nonPrinting);
    readField(cursor, "shape", target.shape);
    readField(cursor, "rect", target.rect);
    readField(cursor, "polygonSides", target.polygonSides);
    readField(cursor, "polygonInset", target.polygonInset);
    // Needs its own helper because of the extra "subpaths" level.
    readPathField(cursor, target.path);
    readField(cursor, "transform", target.transform);
    readField(cursor, "style", target.style);
    readField(cursor, "props", target.props);
    readField(cursor, "story", target.story);
    // Without the key the placement stays as constructed, which is the state isDefaultPlacement
    // compared with when the key was left out.
    readField(cursor, "image", target.image);
    readField(cursor, "textPath", target.textPath);
}

} // namespace qv::model
