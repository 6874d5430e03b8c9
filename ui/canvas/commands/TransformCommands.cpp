/*
 * Moves, rotates, scales, shears and duplicates the unlocked selected objects. The four transforms
 * check their numbers, build a matrix and pass it through transformSelection, which makes the
 * change one undo step. runRemembered wraps them and stores each successful one in the view's
 * command state, from where transformAgain runs it on whatever is selected then. Duplicating and
 * Step and Repeat go straight to the document and leave the remembered transform as it was.
 */
#include "ui/canvas/commands/TransformCommands.h"

#include "ui/canvas/commands/CommandState.h"
#include "ui/canvas/commands/CommandSupport_p.h"
#include "ui/canvas/commands/SelectionQueries.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/geometry/TransformMath.h"
#include "ui/canvas/objtools/ObjectTools.h"
#include "ui/canvas/view/CanvasView.h"

#include <cmath>
#include <numbers>

namespace qv::ui::commands {

namespace {

/// `linear` applied about point `p`: p stays where it is.
QTransform aboutPoint(QPointF p, const QTransform& linear)
{
    // QTransform products apply from left to right: p moves to the origin, `linear` acts, and p
    // moves back. With p at x = 10 and a scale of 2, a point at x = 15 becomes 5, then 10, then
    // 20, while p itself returns to 10.
    return QTransform::fromTranslate(-p.x(), -p.y()) * linear * QTransform::fromTranslate(p.x(), p.y());
}

/// Runs `body` and, when it changed the document, remembers it for Transform Again.
template<typename Body> bool runRemembered(CanvasView* view, Body body)
{
    // A body that changes nothing returns here, so a failed transform does not replace the one
    // remembered before.
    if (!body(view))
        return false;
    if (CommandState* state = commandState(view)) {
        // Swapped in, so that a repeat running from the old callable never outlives itself.
        std::function<bool(CanvasView*)> next = [body](CanvasView* target) { return runRemembered(target, body); };
        // The stored callable goes through runRemembered again, so a repeat stays repeatable. It
        // captures the body by value and takes the view as an argument instead of holding on to
        // one.
        state->repeat.swap(next);
    }
    return true;
}

} // namespace

bool transformSelection(CanvasView* view, const QTransform& transform, bool copy, const QString& label)
{
    // An identity matrix is refused before the macro opens, so a move by 0, 0 adds no undo step,
    // makes no copy and is not remembered.
    if (!canEdit(view) || transform.type() == QTransform::TxNone || !model::isFiniteTransform(transform))
        return false;
    QList<core::Id> targets = transformTargets(view);
    if (targets.isEmpty())
        return false;
    model::Document& document = *view->document();
    services::UndoMacro macro(document, label);
    QList<core::Id> copies;
    if (copy) {
        // The copies are made in place and become the targets, so the originals keep their
        // position and only the copies are transformed.
        copies = document.duplicateObjects(targets, QPointF());
        targets = copies;
    }
    if (targets.isEmpty() || !objtools::applyTransformToObjects(&document, targets, transform)) {
        // Cancelling also covers the duplication made above, so a refused transform leaves no
        // stray copies.
        macro.cancel();
        return false;
    }
    macro.commit();
    if (copy)
        view->selection()->setObjects(copies);
    return true;
}

bool moveBy(CanvasView* view, QPointF delta, bool copy)
{
    if (!std::isfinite(delta.x()) || !std::isfinite(delta.y()))
        return false;
    return runRemembered(view, [delta, copy](CanvasView* target) {
        return transformSelection(
            target, QTransform::fromTranslate(delta.x(), delta.y()), copy, detail::commandLabel("Move"));
    });
}

bool rotateBy(CanvasView* view, double degrees, bool copy)
{
    if (!std::isfinite(degrees))
        return false;
    return runRemembered(view, [degrees, copy](CanvasView* target) {
        QTransform turn;
        turn.rotate(degrees);
        // The reference position is read when the callable runs, not when it is stored: a repeated
        // rotation turns the new selection about its own point.
        return transformSelection(
            target, aboutPoint(referencePosition(target), turn), copy, detail::commandLabel("Rotate"));
    });
}

bool scaleBy(CanvasView* view, double sx, double sy, bool copy)
{
    // The limits apply to the absolute value, so negative factors pass and mirror the objects,
    // while factors near zero, which would flatten them beyond recovery, are refused.
    if (!std::isfinite(sx) || !std::isfinite(sy) || std::abs(sx) <= kMinScaleFactor || std::abs(sy) <= kMinScaleFactor)
        return false;
    return runRemembered(view, [sx, sy, copy](CanvasView* target) {
        return transformSelection(target, aboutPoint(referencePosition(target), QTransform::fromScale(sx, sy)), copy,
            detail::commandLabel("Scale"));
    });
}

bool shearBy(CanvasView* view, double degrees, bool copy)
{
    // The tangent grows without bound towards 90 degrees, hence the limit on the angle in both
    // directions.
    if (!std::isfinite(degrees) || std::abs(degrees) >= kMaxShearDegrees)
        return false;
    return runRemembered(view, [degrees, copy](CanvasView* target) {
        QTransform shear;
        // Shifts x in proportion to the distance in y from the reference point. At 45 degrees the
        // tangent is 1, so a point 10 units further along y moves by 10 in x.
        shear.shear(std::tan(degrees * std::numbers::pi / 180), 0);
        return transformSelection(
            target, aboutPoint(referencePosition(target), shear), copy, detail::commandLabel("Shear"));
    });
}

bool canTransformAgain(const CanvasView* view)
{
    if (!view || isEditingText(view) || transformTargets(view).isEmpty())
        return false;
    const CommandState* state = existingCommandState(view);
    // An empty `repeat` converts to false, which is the case until a first transform has succeeded
    // in this view.
    return state && state->repeat;
}

bool transformAgain(CanvasView* view)
{
    if (!canTransformAgain(view))
        return false;
    // A copy: the run replaces the stored callable.
    const std::function<bool(CanvasView*)> repeat = commandState(view)->repeat;
    return repeat(view);
}

QList<core::Id> duplicate(CanvasView* view, QPointF offset)
{
    const QList<core::Id> targets = transformTargets(view);
    // transformTargets is empty without an editable document, so past this test `view` and its
    // document can be used.
    if (targets.isEmpty() || isEditingText(view) || !std::isfinite(offset.x()) || !std::isfinite(offset.y()))
        return {};
    const QList<core::Id> copies = view->document()->duplicateObjects(targets, offset);
    // When no copies were made the old selection stays.
    if (!copies.isEmpty())
        view->selection()->setObjects(copies);
    return copies;
}

QList<core::Id> stepAndRepeat(CanvasView* view, int count, QPointF offset)
{
    const QList<core::Id> targets = transformTargets(view);
    // A count of zero or less ends here, before the document is asked for anything.
    if (targets.isEmpty() || count <= 0 || isEditingText(view) || !std::isfinite(offset.x())
        || !std::isfinite(offset.y()))
        return {};
    const QList<core::Id> copies = view->document()->stepAndRepeat(targets, count, offset);
    if (!copies.isEmpty())
        view->selection()->setObjects(copies);
    return copies;
}

} // namespace qv::ui::commands
