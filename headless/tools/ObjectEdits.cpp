// Anchor-point edits of free paths ("path_edit") and the finiteness check of object geometry.

#include "headless/tools/ObjectEdits_p.h"

#include "headless/args/ArgReader.h"
#include "headless/codec/Readers.h"
#include "model/geometry/ObjectFactory.h"
#include "vocabulary/KeyVocabulary.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace qv::headless::object_edits {

using qv::model::PathPoint;
using qv::model::Subpath;

namespace {

// The operation names serve both as the choices the reader accepts and as the values compared in
// applyPathEdit, so the two cannot drift apart.
const QString kSetPoint = QStringLiteral("set_point");
const QString kInsertPoint = QStringLiteral("insert_point");
const QString kDeletePoint = QStringLiteral("delete_point");

/// Fewest points a subpath keeps: fewer would describe no line.
constexpr int kMinSubpathPoints = 2;

// False when either coordinate is infinite or not a number.
bool isFinitePoint(const QPointF& point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

/// One entry's edit of one point, read in page coordinates and mapped back to the path's own.
class PointEdit
{
public:
    // The inverse is worked out once, as each position of the entry is mapped back through it. Qt
    // returns the identity for a transform that cannot be inverted. The entry is held by reference
    // and must outlive this object.
    PointEdit(const QJsonObject& entry, const QTransform& toPage, const QString& label)
        : reader(entry)
        , m_entry(entry)
        , m_toPage(toPage)
        , m_fromPage(toPage.inverted())
        , m_label(label)
    { }

    // Public so that applyPathEdit reads the operation and the indexes through the same reader,
    // which keeps all errors of the entry in one place.
    ArgReader reader;

    /// The point moved to the entry's "x" and "y" with its handles; unchanged without them.
    PathPoint moved(PathPoint point)
    {
        if (!reader.has(QStringLiteral("x")) && !reader.has(QStringLiteral("y")))
            return point;
        // A missing coordinate falls back to the point's present place on the page. With a page
        // scale of 2 and a point at (10, 10), "x": 30 gives the target (30, 20), which maps back
        // to (15, 10); the point and both handles then shift by (5, 0), which keeps the curve's
        // form at the point.
        const QPointF onPage = m_toPage.map(point.pos);
        const QPointF target(reader.length(QStringLiteral("x"), onPage.x()), reader.length(QStringLiteral("y"), onPage.y()));
        const QPointF delta = m_fromPage.map(target) - point.pos;
        point.pos += delta;
        point.in += delta;
        point.out += delta;
        return point;
    }

    /// A new corner point at the entry's "x" and "y".
    PathPoint inserted()
    {
        // The zeros are mere fallbacks: applyPathEdit refuses an insertion that lacks "x" or "y"
        // before it calls this.
        const QPointF target(reader.length(QStringLiteral("x"), 0), reader.length(QStringLiteral("y"), 0));
        return qv::model::makeCornerPoint(m_fromPage.map(target));
    }

    /// Reads "in", "out" and "smooth" onto the point; false with the message.
    bool readHandles(PathPoint& point, QString& error)
    {
        // The point must already be at its final place, because a null handle is set to that
        // position. A handle without a key keeps what moved() or inserted() gave it.
        if (!readHandle(QStringLiteral("in"), point.pos, point.in, error)
            || !readHandle(QStringLiteral("out"), point.pos, point.out, error))
            return false;
        point.smooth = reader.boolean(QStringLiteral("smooth"), point.smooth);
        // This check also catches a bad "x" or "y", which moved() and inserted() read without
        // reporting.
        if (!reader.ok()) {
            error = reader.error;
            return false;
        }
        // Page positions mapped back can overflow; such a point would be stored as null.
        for (const auto& [key, value] : { std::pair { "x", point.pos }, { "in", point.in }, { "out", point.out } }) {
            if (!isFinitePoint(value)) {
                error = mustBeLength(QLatin1StringView(key));
                return false;
            }
        }
        return true;
    }

private:
    /// Absent keeps the handle, null puts it on the point, [x, y] places it on the page.
    bool readHandle(const QString& key, const QPointF& anchor, QPointF& handle, QString& error)
    {
        if (!m_entry.contains(key))
            return true;
        const QJsonValue value = m_entry.value(key);
        if (value.isNull()) {
            handle = anchor;
            return true;
        }
        const QJsonArray pair = value.toArray();
        double x = 0;
        double y = 0;
        // The array test is needed besides the size test for clear intent, and exactly two entries
        // are required: [5] and [5, 6, 7] are both refused.
        if (!value.isArray() || pair.size() != 2) {
            error = QStringLiteral("%1: \"%2\" is [x, y] or null.").arg(m_label, key);
            return false;
        }
        if (!readLength(pair.at(0), x, key, error) || !readLength(pair.at(1), y, key, error))
            return false;
        handle = m_fromPage.map(QPointF(x, y));
        return true;
    }

    const QJsonObject& m_entry;
    QTransform m_toPage;
    QTransform m_fromPage;
    QString m_label;
};

} // namespace

bool applyPathEdit(QList<Subpath>& path, const QJsonValue& value, const QTransform& toPage, const QString& label,
    QString& error)
{
    // Takes one entry only; the caller splits a list and calls this once for each.
    if (!value.isObject()) {
        error = QStringLiteral("%1: \"path_edit\" is { op , subpath , index , x , y , in , out , smooth } or a "
                               "list of them.")
                    .arg(label);
        return false;
    }
    const QJsonObject entry = value.toObject();
    if (const QString unknown
        = vocabulary::unknownKeyErrorFor(entry, QStringLiteral("path_edit"), QStringLiteral("\"path_edit\""));
        !unknown.isEmpty()) {
        error = unknown;
        return false;
    }
    PointEdit edit(entry, toPage, label);
    ArgReader& reader = edit.reader;
    const QString op = reader.choice(QStringLiteral("op"), { kSetPoint, kInsertPoint, kDeletePoint }, QString());
    // Without "subpath" the first one is edited. A path of two subpaths accepts 0 and 1.
    const int subpathIndex = reader.integer(QStringLiteral("subpath"), 0, 0, int(path.size()) - 1);
    if (!reader.ok()) {
        error = reader.error + QStringLiteral(" The path has %1 subpath(s).").arg(path.size());
        return false;
    }
    // An absent "op" comes back as the empty fallback rather than as a reader error, so it needs
    // its own message.
    if (op.isEmpty()) {
        error = QStringLiteral("%1: \"path_edit\" needs \"op\": set_point, insert_point or delete_point.").arg(label);
        return false;
    }
    // A reference into the caller's list, so the changes below need no writing back. It is taken
    // only after the subpath index has passed its range check.
    QList<PathPoint>& points = path[subpathIndex].points;
    const int count = int(points.size());
    const bool inserting = op == kInsertPoint;
    if (!inserting && !reader.has(QStringLiteral("index"))) {
        error = QStringLiteral("%1: %2 needs \"index\".").arg(label, op);
        return false;
    }
    // An insertion may also name the place after the last point, and goes there when it gives no
    // index. For four points the range is 0 to 4 when inserting and 0 to 3 otherwise.
    const int index = reader.integer(QStringLiteral("index"), count, 0, inserting ? count : count - 1);
    if (!reader.ok()) {
        error = reader.error + QStringLiteral(" The subpath has %1 point(s).").arg(count);
        return false;
    }
    if (op == kDeletePoint) {
        // Three points may lose one; two may not.
        if (count <= kMinSubpathPoints) {
            error = QStringLiteral("%1: a path keeps at least two points per subpath (delete the object instead).")
                        .arg(label);
            return false;
        }
        points.removeAt(index);
        return true;
    }
    if (inserting && !(reader.has(QStringLiteral("x")) && reader.has(QStringLiteral("y")))) {
        error = QStringLiteral("%1: insert_point needs \"x\" and \"y\".").arg(label);
        return false;
    }
    // The edit works on a copy that is stored only once its handles have been read and found
    // finite, so a refusal here leaves the list of points as it was.
    PathPoint point = inserting ? edit.inserted() : edit.moved(points.at(index));
    if (!edit.readHandles(point, error))
        return false;
    // The new point goes before the one now at this index, and later points move up by one.
    if (inserting)
        points.insert(index, point);
    else
        points[index] = point;
    return true;
}

bool readPolygonKeys(const QJsonObject& spec, int& sides, double& starInset, QString& error)
{
    // The values are written as they are read, so "sides" may already be changed when "star_inset"
    // is refused; callers should pass locals.
    if (spec.contains(u"sides")
        && !readWholeNumber(spec.value(u"sides"), sides, QStringLiteral("sides"), error, qv::model::kMinPolygonSides,
            qv::model::kMaxPolygonSides))
        return false;
    return !spec.contains(u"star_inset")
        || readNumber(
            spec.value(u"star_inset"), starInset, QStringLiteral("star_inset"), error, 0, qv::model::kMaxStarInset);
}

bool isFinitePath(const QList<Subpath>& path)
{
    // A path without points passes.
    for (const Subpath& subpath : path) {
        for (const PathPoint& point : subpath.points) {
            if (!isFinitePoint(point.pos) || !isFinitePoint(point.in) || !isFinitePoint(point.out))
                return false;
        }
    }
    return true;
}

bool isDrawable(const qv::model::PageObject& object, const QTransform& transform)
{
    const QRectF& rect = object.rect;
    if (!std::isfinite(rect.width()) || !std::isfinite(rect.height()))
        return false;
    // A finite size is not enough, since the far edge is a sum: a left edge of 1e308 and a width
    // of 1e308 are both finite, but the right edge overflows.
    for (const QPointF& corner : { rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight() }) {
        if (!isFinitePoint(transform.map(corner)))
            return false;
    }
    // Handles may lie well outside the rectangle, so finite corners say nothing about them.
    for (const Subpath& subpath : object.path) {
        for (const PathPoint& point : subpath.points) {
            if (!isFinitePoint(transform.map(point.pos)) || !isFinitePoint(transform.map(point.in))
                || !isFinitePoint(transform.map(point.out)))
                return false;
        }
    }
    return true;
}

} // namespace qv::headless::object_edits
