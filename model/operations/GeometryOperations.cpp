// Object geometry, shape, stacking, alignment and distribution operations of Document.

#include "model/document/Document.h"
#include "model/document/Document_p.h"
#include "model/document/Draft.h"
#include "model/document/DraftHelpers.h"
#include "model/geometry/CornerPaths.h"
#include "model/geometry/ObjectFactory.h"
#include "model/geometry/ObjectGeometry.h"
#include "model/geometry/TransformMath.h"
#include "model/operations/AlignableObjects.h"
#include "model/operations/RefusalTexts.h"

#include <QPainterPath>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace qv::model {

using qv::core::Id;
using qv::core::kNoId;

namespace {

/// The object of that id unless it is a group; null with the refusal message otherwise.
const PageObject* ungroupedObject(Document::Edit& edit, Id id)
{
    // An unknown id and a group get the same refusal, so callers need only test for null and
    // return false.
    const PageObject* record = edit.current().object(id);
    if (!record || record->kind == ObjectKind::group)
        return edit.refuse(kNoSuchObject, nullptr);
    return record;
}

/// The undo label of an arrange mode.
QString arrangeLabel(ArrangeMode mode)
{
    switch (mode) {
    case ArrangeMode::bringToFront:
        return QStringLiteral("Bring to Front");
    case ArrangeMode::bringForward:
        return QStringLiteral("Bring Forward");
    case ArrangeMode::sendBackward:
        return QStringLiteral("Send Backward");
    // sendToBack has no case of its own and takes this branch, so every mode yields a label.
    default:
        return QStringLiteral("Send to Back");
    }
}

/// A path point with its handles on the point.
PathPoint cornerPoint(const QPointF& pos)
{
    // With both handles on the position, the curve between two such points is a straight line. The
    // last field is the flag that ellipseSubpath sets to true for its points.
    return PathPoint { pos, pos, pos, false };
}

/// The ellipse in `rect` as four smooth points, top first, clockwise.
Subpath ellipseSubpath(const QRectF& rect)
{
    // Handle length is kKappa times the half-axis along which the handle runs. For a rectangle 200
    // wide and 100 high, kx is kKappa * 100 and ky is kKappa * 50.
    const double kx = kKappa * rect.width() / 2;
    const double ky = kKappa * rect.height() / 2;
    const QPointF c = rect.center();
    Subpath subpath;
    subpath.closed = true;
    // Each entry holds the position, the handle of the arriving segment and the handle of the
    // leaving one. The top point is reached from the left and left to the right, so the outline
    // runs clockwise with y pointing down. Swapping the two handles of a point would put a loop
    // into the curve.
    subpath.points = {
        { { c.x(), rect.top() }, { c.x() - kx, rect.top() }, { c.x() + kx, rect.top() }, true },
        { { rect.right(), c.y() }, { rect.right(), c.y() - ky }, { rect.right(), c.y() + ky }, true },
        { { c.x(), rect.bottom() }, { c.x() + kx, rect.bottom() }, { c.x() - kx, rect.bottom() }, true },
        { { rect.left(), c.y() }, { rect.left(), c.y() + ky }, { rect.left(), c.y() - ky }, true },
    };
    return subpath;
}

/// The plain outline of a rectangle or polygon as corner points, the closing point not repeated.
Subpath cornerSubpath(const PageObject& object)
{
    // Each path element becomes one corner, whatever its type, so this relies on default
    // CornerOptions giving an outline of straight edges. The control points of a curve would be
    // taken for corners too.
    const QPainterPath outline = objectOutline(object, CornerOptions {});
    Subpath subpath;
    subpath.closed = true;
    for (int i = 0; i < outline.elementCount(); ++i) {
        const QPainterPath::Element element = outline.elementAt(i);
        // Element 0 is itself a move, hence the test on i. A later move starts a second subpath,
        // and only the first one is converted.
        if (i > 0 && element.isMoveTo())
            break;
        subpath.points.append(cornerPoint(QPointF(element.x, element.y)));
    }
    // A closed QPainterPath ends with a line back to its start, so a rectangle arrives as five
    // elements. The closed flag already joins the last point to the first, and keeping the fifth
    // point would add an edge of no length.
    if (subpath.points.size() > 1 && subpath.points.constFirst().pos == subpath.points.constLast().pos)
        subpath.points.removeLast();
    return subpath;
}

/// The rectangle of the object's page that `alignTo` names; null for selection and key object.
QRectF pageReference(const DocumentData& data, Id page, AlignTo alignTo)
{
    switch (alignTo) {
    case AlignTo::margins:
        return data.marginRect(page);
    case AlignTo::page:
        return data.pageRect(page);
    case AlignTo::spread:
        return data.spreadOf(page).bounds;
    default:
        return {};
    }
}

/// Whether `alignTo` measures against the page of each object.
bool alignsToPage(AlignTo alignTo)
{
    // These must be the modes for which pageReference returns a rectangle. A mode listed here but
    // not there would get a null rectangle, and alignObjects would leave its objects in place.
    return alignTo == AlignTo::margins || alignTo == AlignTo::page || alignTo == AlignTo::spread;
}

/// Moves each object by its offset and then onto the page under its centre.
void moveBy(Draft& draft, const QList<Id>& ids, const QList<QPointF>& deltas)
{
    // Ids and offsets are paired by index, so both lists must keep the same order. If one is
    // shorter, the surplus of the other is ignored.
    for (qsizetype i = 0; i < ids.size() && i < deltas.size(); ++i) {
        draft.translate(ids[i], deltas[i]);
        // This has to follow the translation, because the page is chosen from where the object now
        // lies.
        draft.reassignPage(ids[i]);
    }
}

/// Moves a group member to another index of its group's children.
void moveWithinGroup(Draft& draft, Id member, ArrangeMode mode)
{
    // The member must exist, as the record is used without a null test. arrangeObjects ensures
    // this by collecting only ids it has found.
    const auto record = draft.data.objects.value(member);
    const auto group = draft.data.objects.value(record->group);
    if (!group)
        return;
    // The order of the children is the stacking order inside the group, with the front object
    // last.
    const qsizetype i = group->children.indexOf(member);
    const qsizetype last = group->children.size() - 1;
    if (i < 0)
        return;
    qsizetype target = i;
    switch (mode) {
    case ArrangeMode::bringToFront:
        target = last;
        break;
    case ArrangeMode::bringForward:
        target = std::min(i + 1, last);
        break;
    case ArrangeMode::sendBackward:
        target = std::max<qsizetype>(i - 1, 0);
        break;
    case ArrangeMode::sendToBack:
        target = 0;
        break;
    }
    // The record is made writable only when the index changes. With children a, b, c, bringing b
    // forward gives target min(2, 2) = 2 and the order a, c, b. Doing it again gives min(3, 2) =
    // 2, which is where b already is, and nothing is written.
    if (target != i)
        draft.object(group->id)->children.move(i, target);
}

/// Moves each top-level object one place past its nearest neighbour that is not moving.
void stepInStacks(Draft& draft, const QList<Id>& objects, bool forward)
{
    const QSet<Id> moving(objects.cbegin(), objects.cend());
    // The list is taken as running from back to front, and a forward step starts with the
    // frontmost object. In the stack 1, 2, 3, 4 with 2 and 3 moving, 3 passes 4 first and then 2
    // passes 4, giving 1, 4, 2, 3. Starting with 2 would find the moving 3 in its way and skip it,
    // so only 3 would move.
    QList<Id> order = objects;
    if (forward)
        std::reverse(order.begin(), order.end());
    for (const Id id : std::as_const(order)) {
        const auto record = draft.data.objects.value(id);
        // The stack is read anew for each object, because an earlier turn may have swapped and
        // renumbered it.
        QList<Id> stack = draft.layerObjectsOnSpread(record->page, record->layer);
        const qsizetype i = stack.indexOf(id);
        const qsizetype j = forward ? i + 1 : i - 1;
        // An object at the end of its stack stays, and so does one whose neighbour is moving too.
        // With 2 and 3 in front of 1, a forward step leaves both alone instead of letting them
        // trade places.
        if (i < 0 || j < 0 || j >= stack.size() || moving.contains(stack[j]))
            continue;
        stack.swapItemsAt(i, j);
        draft.renumberZ(stack);
    }
}

/// Puts top-level objects in front of (or behind) everything, keeping their order, unless
/// their stacks already have them there.
void moveToStackEnd(Draft& draft, const QList<Id>& objects, bool front)
{
    const QSet<Id> moving(objects.cbegin(), objects.cend());
    QSet<Id> settled;
    // This pass only reads, so each stack is judged before any z changes. An object that is not
    // found in its stack stays unsettled and gets a new z below.
    for (const Id id : objects) {
        const auto record = draft.data.objects.value(id);
        const QList<Id> stack = draft.layerObjectsOnSpread(record->page, record->layer);
        if (!stack.contains(id))
            continue;
        QList<Id> arranged;
        QList<Id> others;
        for (const Id member : stack)
            (moving.contains(member) ? arranged : others).append(member);
        // Both parts keep their order from the stack, so equality means the moving objects already
        // sit together at the wanted end. For the front, 1, 2, 3, 4 with 3 and 4 moving is
        // settled, while with 2 and 4 moving the result would be 1, 3, 2, 4 and both get a new z.
        if (stack == (front ? others + arranged : arranged + others))
            settled.insert(id);
    }
    QList<Id> order = objects;
    // Each object sent to the back goes behind the one before it, so the frontmost has to go
    // first. For 5 and then 7, object 7 takes the bottom and 5 then goes beneath it, which keeps 5
    // behind 7.
    if (!front)
        std::reverse(order.begin(), order.end());
    for (const Id id : std::as_const(order)) {
        if (settled.contains(id))
            continue;
        const qint64 z = front ? draft.nextZ() : draft.nextBottomZ();
        draft.object(id)->z = z;
    }
}

} // namespace

// Filters for alignObjects and distributeObjects: anchored, contained and locked objects drop out
// without a message, and the rest keep the order of topLevelObjects. The result can be empty, so
// each caller checks the size before using it.
QList<Id> alignableObjects(const DocumentData& data, const QList<Id>& ids)
{
    QList<Id> kept;
    for (const Id id : data.topLevelObjects(ids)) {
        const PageObject* record = data.object(id);
        if (record->anchorStory == kNoId && record->container == kNoId && !data.isLocked(id))
            kept.append(id);
    }
    return kept;
}

// Multiplies t onto the transform of each listed object. A group's own transform is not written;
// the group moves because its leaves do. Ids that do not exist are skipped, and the call is
// refused only when none exists.
bool Document::transformObjects(const QList<Id>& ids, const QTransform& t)
{
    Edit edit(*d);
    if (!edit)
        return false;
    // This needs its own test, because a NaN determinant does not count as near zero and would
    // pass isInvertible.
    if (!isFiniteTransform(t))
        return edit.refuse(QStringLiteral("The transformation is not a finite number."));
    // A scale of 0 along one axis, for instance, has determinant 0 and could not be reversed by
    // any later transformation.
    if (!t.isInvertible())
        return edit.refuse(QStringLiteral("The transformation would flatten the objects."));
    Draft& draft = edit.draft();
    QList<Id> named;
    named.reserve(ids.size());
    QSet<Id> transformed;
    transformed.reserve(ids.size());
    // Each leaf once, also when the list names a group and one of its members.
    auto transformLeaf = [&](Id member, const PageObject& record) {
        // If the list names a group and its member 5, the group's walk transforms 5 and the later
        // entry is skipped. Without the set, a move by 10 would shift object 5 by 20.
        if (record.kind == ObjectKind::group || transformed.contains(member))
            return;
        transformed.insert(member);
        PageObject* writable = draft.object(member);
        // QTransform products apply the left factor first, so t acts on the object as already
        // placed. The reverse order would apply t in the object's own coordinates.
        writable->transform = writable->transform * t;
    };
    for (const Id id : ids) {
        const PageObject* listed = draft.data.objects.find(id);
        if (!listed)
            continue;
        named.append(id);
        // An identity writes no transform, but the id is already in named, so the call is not
        // refused as naming no object.
        if (t.isIdentity())
            continue;
        if (listed->children.isEmpty()) { // most objects: no walk for members
            transformLeaf(id, *listed);
            continue;
        }
        for (const Id member : draft.data.objectAndMembers(id)) {
            if (const PageObject* record = draft.data.objects.find(member))
                transformLeaf(member, *record);
        }
    }
    if (named.isEmpty())
        return edit.refuse(kNoSuchObject);
    // Pages are reassigned after the whole loop, when every listed object and group member has its
    // final place.
    draft.reassignPages(named);
    // QTransform types ascend from none over translation to scaling, rotation, shear and
    // projection. A pure shift or an identity is therefore labelled as a move, and a shift
    // combined with a rotation as a transform.
    const QString label
        = t.type() > QTransform::TxTranslate ? QStringLiteral("Transform") : QStringLiteral("Move");
    return edit.commit(label);
}

// Shares the checks, the group handling and the page reassignment of transformObjects.
bool Document::moveObjects(const QList<Id>& ids, QPointF delta)
{
    return transformObjects(ids, QTransform::fromTranslate(delta.x(), delta.y()));
}

// Replaces the transform outright, where transformObjects multiplies onto the existing one. Groups
// are refused here and have to go through transformObjects, which reaches their members.
bool Document::setTransform(Id id, const QTransform& t)
{
    Edit edit(*d);
    if (!edit)
        return false;
    if (!ungroupedObject(edit, id))
        return false;
    if (!t.isInvertible())
        return edit.refuse(QStringLiteral("The transformation would flatten the object."));
    Draft& draft = edit.draft();
    draft.object(id)->transform = t;
    draft.reassignPage(id);
    return edit.commit(QStringLiteral("Transform"));
}

// Changes the rectangle or the path points but leaves the object's transform as it is.
bool Document::resizeObject(Id id, QRectF rect)
{
    Edit edit(*d);
    if (!edit)
        return false;
    if (!ungroupedObject(edit, id))
        return false;
    // A rectangle dragged past its opposite edge has a negative size: x 100 with width -40 becomes
    // x 60 with width 40.
    const QRectF target = rect.normalized();
    Draft& draft = edit.draft();
    PageObject* writable = draft.object(id);
    if (writable->shape == ShapeKind::path) {
        const QRectF current = pathBounds(writable->path);
        // Points are remapped only when the bounds differ, so a resize to the present size leaves
        // them exactly as they are.
        if (current.topLeft() != target.topLeft() || current.size() != target.size()) {
            writable->path = mapPathToRect(writable->path, target);
            // For a path the rectangle is derived from its points, here as in editPath, so the two
            // cannot drift apart.
            writable->rect = pathBounds(writable->path);
        }
    } else {
        writable->rect = target;
    }
    applyAutoFit(*writable);
    draft.reassignPage(id);
    return edit.commit(QStringLiteral("Resize"));
}

bool Document::convertShape(Id id, ShapeKind shape, int sides, double inset)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const PageObject* record = d->current->object(id);
    if (!record || record->kind == ObjectKind::line || record->kind == ObjectKind::group)
        return edit.refuse(QStringLiteral("That object cannot change its shape."));
    Draft& draft = edit.draft();
    PageObject* writable = draft.object(id);
    // Any shape other than a path drops the stored points, and an object of kind path becomes a
    // plain shape. The rectangle is kept, so the new shape fills the same area.
    if (shape != ShapeKind::path) {
        writable->path.clear();
        if (writable->kind == ObjectKind::path)
            writable->kind = ObjectKind::shape;
    } else if (writable->shape != ShapeKind::path) {
        // This must run before the new shape is stored, since the old shape decides which outline
        // is built. An object that is already a path skips this branch and keeps its points.
        writable->path = { writable->shape == ShapeKind::ellipse ? ellipseSubpath(writable->rect)
                                                                 : cornerSubpath(*writable) };
    }
    writable->shape = shape;
    writable->polygonSides = std::clamp(sides, kMinPolygonSides, kMaxPolygonSides);
    // A NaN inset would make every later outline of the star undefined.
    writable->polygonInset = std::isnan(inset) ? 0 : std::clamp(inset, 0.0, kMaxStarInset);
    return edit.commit(QStringLiteral("Convert Shape"));
}

// Makes the object a path whatever its shape was before, and derives its rectangle from the new
// points.
bool Document::editPath(Id id, const QList<Subpath>& path)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const PageObject* record = ungroupedObject(edit, id);
    if (!record)
        return false;
    // The count is tested first, so constFirst is not reached on an empty list.
    if (record->kind == ObjectKind::line && (path.size() != 1 || path.constFirst().points.size() != 2))
        return edit.refuse(QStringLiteral("A line has two points."));
    Draft& draft = edit.draft();
    PageObject* writable = draft.object(id);
    writable->shape = ShapeKind::path;
    writable->path = path;
    writable->rect = pathBounds(path);
    applyAutoFit(*writable);
    draft.reassignPage(id);
    return edit.commit(QStringLiteral("Edit Path"));
}

bool Document::arrangeObjects(const QList<Id>& ids, ArrangeMode mode)
{
    Edit edit(*d);
    if (!edit)
        return false;
    // Holds the state from before the edit, so the records read from it do not change while the
    // draft does.
    const std::shared_ptr<const DocumentData> data = d->current;
    QList<Id> members;
    QList<Id> topLevel;
    QSet<Id> seen;
    for (const Id id : ids) {
        const PageObject* record = data->object(id);
        // Repeated ids are dropped because a second entry would move the object a second step
        // forward or backward. Anchored and contained objects are skipped without a message.
        if (!record || seen.contains(id) || record->anchorStory != kNoId || data->containerOf(id) != kNoId)
            continue;
        // An object in a group is reordered among the group's children, one outside by its z, so
        // the two kinds are collected apart.
        seen.insert(id);
        (record->group != kNoId ? members : topLevel).append(id);
    }
    if (members.isEmpty() && topLevel.isEmpty())
        return edit.refuse(kNoSuchObject);

    Draft& draft = edit.draft();
    for (const Id member : std::as_const(members))
        moveWithinGroup(draft, member, mode);
    const QList<Id> stacked = data->topLevelObjects(topLevel);
    switch (mode) {
    case ArrangeMode::bringForward:
    case ArrangeMode::sendBackward:
        stepInStacks(draft, stacked, mode == ArrangeMode::bringForward);
        break;
    case ArrangeMode::bringToFront:
    case ArrangeMode::sendToBack:
        moveToStackEnd(draft, stacked, mode == ArrangeMode::bringToFront);
        break;
    }
    return edit.commit(arrangeLabel(mode));
}

bool Document::alignObjects(const QList<Id>& ids, AlignMode mode, AlignTo alignTo, Id keyObject)
{
    Edit edit(*d);
    if (!edit)
        return false;
    // All bounds and offsets are computed from this state before anything moves, so no object's
    // result depends on another's move.
    const std::shared_ptr<const DocumentData> data = d->current;
    const QList<Id> objects = alignableObjects(*data, ids);
    if (objects.isEmpty())
        return edit.refuse(QStringLiteral("Nothing to align."));
    QList<QRectF> bounds;
    for (const Id id : objects)
        bounds.append(data->bounds(id));

    QList<QPointF> deltas;
    if (alignsToPage(alignTo)) {
        // Each object is aligned alone against its own page. Two objects on different pages,
        // aligned left, each go to the left edge of their own page.
        for (qsizetype i = 0; i < objects.size(); ++i) {
            const QRectF reference = pageReference(*data, data->object(objects[i])->page, alignTo);
            // An object off every page has nothing to align to and stays.
            deltas.append(
                reference.isNull() ? QPointF() : alignDeltas({ bounds[i] }, mode, reference).first());
        }
    } else {
        // A key inside a group stands for its outermost group. Without a key, the united bounds of
        // all the objects serve as the reference.
        const Id key = alignTo == AlignTo::keyObject ? data->topLevelObject(keyObject) : kNoId;
        QRectF reference;
        if (key != kNoId) {
            reference = data->bounds(key);
        } else {
            for (const QRectF& rect : std::as_const(bounds))
                reference = reference.united(rect);
        }
        deltas = alignDeltas(bounds, mode, reference);
        // The key object stays where it is. A key that the filter dropped, such as a locked one,
        // has index -1 here but still supplied the reference above.
        const qsizetype keyIndex = objects.indexOf(key);
        if (keyIndex >= 0)
            deltas[keyIndex] = QPointF();
    }

    Draft& draft = edit.draft();
    moveBy(draft, objects, deltas);
    return edit.commit(QStringLiteral("Align"));
}

bool Document::distributeObjects(
    const QList<Id>& ids, DistributeMode mode, AlignTo alignTo, std::optional<double> spacing)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const std::shared_ptr<const DocumentData> data = d->current;
    const QList<Id> objects = alignableObjects(*data, ids);
    // Distribution sets the spacing between objects, so a single one gives it nothing to work on.
    if (objects.size() < 2)
        return edit.refuse(QStringLiteral("Select two or more objects to distribute."));
    QList<QRectF> bounds;
    for (const Id id : objects)
        bounds.append(data->bounds(id));
    // Stays empty for a selection or a key object, and distributeDeltas then works from the
    // objects' bounds alone. For page modes the first object's page serves all of them, unlike in
    // alignObjects, where each object uses its own.
    std::optional<QRectF> reference;
    if (alignsToPage(alignTo)) {
        const QRectF rect = pageReference(*data, data->object(objects.constFirst())->page, alignTo);
        if (!rect.isNull())
            reference = rect;
    }
    Draft& draft = edit.draft();
    moveBy(draft, objects, distributeDeltas(bounds, mode, reference, spacing));
    return edit.commit(QStringLiteral("Distribute"));
}

} // namespace qv::model
