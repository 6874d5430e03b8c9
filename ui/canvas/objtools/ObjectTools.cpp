#include "ui/canvas/objtools/ObjectTools.h"

#include "model/document/Document.h"
#include "model/geometry/ImageFitting.h"
#include "model/snapshot/DocumentData.h"
#include "render/page/PagePainter.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/state/UiState.h"
#include "ui/widgets/theme/Theme.h"

#include <QSet>

#include <cmath>
#include <numbers>
#include <optional>

namespace qv::ui::objtools {

namespace {

using core::Id;

/// The reference point of the centre of the 3 x 3 grid.
constexpr int kCentreReferencePoint = 4;
constexpr int kLastReferencePoint = 8;
/// Group and frame levels climbed at most, as the document's own queries do.
constexpr int kMaxNestingLevels = 64;
/// Vectors shorter than this have no direction.
constexpr double kShortestVector = 1e-9;
/// Side and hot spot of the rotation cursor, pixels.
constexpr int kRotateCursorPx = 20;
constexpr int kRotateCursorHotSpot = 10;

double pointsPerPixel(const CanvasView* view)
{
    return 1.0 / (view->zoom() * 4.0 / 3.0);
}

/// Whether an ancestor of `object` (its group, or the frame holding it as content, climbing) is in `listed`.
bool hasListedAncestor(const model::DocumentData& doc, const model::PageObject& object, const QSet<Id>& listed)
{
    const model::PageObject* current = &object;
    for (int level = 0; current && level < kMaxNestingLevels; ++level) {
        const Id up = current->group != core::kNoId ? current->group : current->container;
        if (up == core::kNoId)
            return false;
        if (listed.contains(up))
            return true;
        current = doc.object(up);
    }
    return false;
}

} // namespace

// ---- Tests and tolerances ----

bool canEditDocument(const CanvasView* view)
{
    return view && view->document() && !view->isReadOnly();
}

double handleTolerance(const CanvasView* view)
{
    return kHandleTolerancePx * pointsPerPixel(view);
}

double hitTolerance(const CanvasView* view)
{
    return kHitTolerancePx * pointsPerPixel(view);
}

QList<Id> editableObjects(const model::DocumentData& doc, const QList<Id>& ids)
{
    QList<Id> editable;
    for (const Id id : ids)
        if (doc.object(id) && !doc.isLocked(id))
            editable.append(id);
    return editable;
}

int pageIndexOf(const CanvasView* view, Id object)
{
    if (!view)
        return -1;
    const model::PageObject* found = view->snapshot()->object(object);
    return found ? view->spreadOfPage(found->page) : -1;
}

int SpreadOfPage::operator()(Id page)
{
    const auto found = m_known.constFind(page);
    return found != m_known.constEnd() ? *found : *m_known.insert(page, m_view->spreadOfPage(page));
}

Id pageAtPoint(const CanvasView* view, int pageIndex, QPointF point)
{
    const CanvasLayoutEntry* entry = view ? view->pageEntry(pageIndex) : nullptr;
    return entry ? view->snapshot()->pageAt(entry->spread, point) : core::kNoId;
}

render::SharedPaintList shownPaintList(
    const std::shared_ptr<const model::DocumentData>& doc, const render::SpreadRef& spread)
{
    struct Kept
    {
        std::weak_ptr<const model::DocumentData> snapshot;
        render::SpreadRef spread;
        render::SharedPaintList items;
    };
    static Kept kept;
    if (!doc)
        return nullptr;
    if (kept.snapshot.lock() != doc || kept.spread.spread != spread.spread || kept.spread.master != spread.master)
        kept = Kept { doc, spread, std::make_shared<const QList<model::DrawItem>>(render::paintList(*doc, spread)) };
    return kept.items;
}

// ---- Transformations and geometry ----

bool applyTransformToObjects(model::Document* document, const QList<Id>& ids, const QTransform& transform)
{
    if (!document || ids.isEmpty())
        return false;
    const std::shared_ptr<const model::DocumentData> doc = document->data();
    // Made only once an object in a group or frame asks (most selections hold none).
    std::optional<QSet<Id>> listed;
    QList<Id> topLevel;
    QList<Id> contained;
    topLevel.reserve(ids.size());
    for (const Id id : ids) {
        const model::PageObject* object = doc->object(id);
        if (!object) {
            topLevel.append(id); // the document tells it is missing
            continue;
        }
        if (object->group != core::kNoId || object->container != core::kNoId) {
            if (!listed)
                listed.emplace(ids.cbegin(), ids.cend());
            // An object moves with its listed group or frame; moving it again would move it twice.
            if (hasListedAncestor(*doc, *object, *listed))
                continue;
        }
        (doc->containerOf(*object) == core::kNoId ? topLevel : contained).append(id);
    }
    bool applied = !topLevel.isEmpty() && document->transformObjects(topLevel, transform);
    for (const Id id : std::as_const(contained)) {
        const QTransform enclosing = document->data()->enclosingTransform(id);
        if (!enclosing.isInvertible())
            continue;
        // Into the page, the motion there, and back into the frame's content space.
        if (document->transformObjects({ id }, enclosing * transform * enclosing.inverted()))
            applied = true;
    }
    return applied;
}

QPointF constrainTo45(QPointF vector)
{
    if (std::hypot(vector.x(), vector.y()) < kShortestVector)
        return vector;
    constexpr double step = std::numbers::pi / 4;
    const double angle = std::round(std::atan2(vector.y(), vector.x()) / step) * step;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double length = vector.x() * c + vector.y() * s;
    return QPointF(c * length, s * length);
}

QPointF mapDeltaToLocal(const QTransform& transform, QPointF delta)
{
    const QTransform linear(transform.m11(), transform.m12(), transform.m21(), transform.m22(), 0, 0);
    return linear.isInvertible() ? linear.inverted().map(delta) : delta;
}

render::SelectionHandles contentHandles(const model::DocumentData& doc, Id frame)
{
    const model::PageObject* object = doc.object(frame);
    if (!object || object->image.link.isEmpty() || !object->image.naturalSize.isValid()
        || object->image.naturalSize.isEmpty())
        return {};
    render::SelectionHandles handles;
    handles.rect = QRectF(QPointF(0, 0), object->image.naturalSize);
    handles.transform = model::imageTransform(object->image) * doc.sceneTransform(frame);
    handles.layout();
    return handles;
}

// ---- UI state and cursors ----

int referencePointIndex(const CanvasView* view)
{
    const UiState* state = view ? view->uiState() : nullptr;
    const QVariant value = state ? state->property(kReferencePointProperty) : QVariant();
    bool ok = false;
    const int index = value.toInt(&ok);
    return ok && index >= 0 && index <= kLastReferencePoint ? index : kCentreReferencePoint;
}

bool strokeFocus(const CanvasView* view)
{
    const UiState* state = view ? view->uiState() : nullptr;
    return state && state->property(kStrokeFocusProperty).toBool();
}

QCursor rotateCursor()
{
    // Made once: a later change of look keeps the cursor of the first use.
    static const QCursor cursor = [] {
        const QPixmap pixmap
            = Theme::iconPixmap(QStringLiteral("rotate-right"), kRotateCursorPx, 1.0, Theme::color(ColorRole::TextBright));
        return pixmap.isNull() ? QCursor(Qt::CrossCursor) : QCursor(pixmap, kRotateCursorHotSpot, kRotateCursorHotSpot);
    }();
    return cursor;
}

} // namespace qv::ui::objtools
