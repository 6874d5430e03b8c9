#include "text/layout/ObjectReach.h"

#include "model/ObjectAppearance.h"
#include "model/PageObject.h"
#include "model/snapshot/ChangeSet.h"
#include "model/snapshot/DocumentData.h"
#include "text/results/LayoutSnapshot.h"

#include <QHash>

#include <algorithm>

namespace qv::text::detail {

using qv::core::Id;
using qv::model::DocumentData;
using qv::model::PageObject;

namespace {

/// Whether two points are the same, exactly: Qt's own comparison is fuzzy.
bool samePoint(const QPointF& a, const QPointF& b)
{
    return a.x() == b.x() && a.y() == b.y();
}

/// Whether two rectangles are the same, exactly.
bool sameRect(const QRectF& a, const QRectF& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

/// Whether two transforms are the same, exactly.
bool sameTransform(const QTransform& a, const QTransform& b)
{
    return a.m11() == b.m11() && a.m12() == b.m12() && a.m13() == b.m13() && a.m21() == b.m21()
        && a.m22() == b.m22() && a.m23() == b.m23() && a.m31() == b.m31() && a.m32() == b.m32()
        && a.m33() == b.m33();
}

/// Whether two outlines are the same, exactly.
bool samePath(const QList<qv::model::Subpath>& a, const QList<qv::model::Subpath>& b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const auto& x, const auto& y) {
        return x.closed == y.closed
            && std::equal(x.points.cbegin(), x.points.cend(), y.points.cbegin(), y.points.cend(),
                [](const qv::model::PathPoint& p, const qv::model::PathPoint& q) {
                    return samePoint(p.pos, q.pos) && samePoint(p.in, q.in) && samePoint(p.out, q.out)
                        && p.smooth == q.smooth;
                });
    });
}

/// Whether the two objects stand in the same place of the document, drawn alike in its order.
bool samePlace(const PageObject& a, const PageObject& b)
{
    return a.kind == b.kind && a.page == b.page && a.layer == b.layer && a.z == b.z && a.group == b.group
        && a.children == b.children && a.masterItem == b.masterItem && a.content == b.content
        && a.container == b.container && a.hidden == b.hidden && a.story == b.story && a.textPath == b.textPath
        && a.anchorStory == b.anchorStory;
}

/// Whether the two objects have the same shape in the same spot, exactly.
bool sameGeometry(const PageObject& a, const PageObject& b)
{
    return a.shape == b.shape && sameRect(a.rect, b.rect) && a.polygonSides == b.polygonSides
        && a.polygonInset == b.polygonInset && samePath(a.path, b.path) && sameTransform(a.transform, b.transform)
        && a.anchorYOffset == b.anchorYOffset;
}

/// Whether objects wrap text, as one document resolves their look. An object's own wrap replaces
/// its style's whole, so objects without one answer as their style does: each style is resolved
/// once a query, not once an object (a move of a thousand objects asked a thousand times).
class WrapQuery
{
public:
    explicit WrapQuery(const DocumentData& document)
        : m_document(document)
    {
    }

    /// Whether `object` wraps text.
    bool operator()(const PageObject& object)
    {
        if (object.props.textWrap)
            return object.props.textWrap->mode != qv::model::WrapMode::none;
        const auto known = m_byStyle.constFind(object.style);
        if (known != m_byStyle.cend())
            return *known;
        const bool wrapping
            = m_document.objectStyleAppearance(object.style).textWrap.mode != qv::model::WrapMode::none;
        m_byStyle.insert(object.style, wrapping);
        return wrapping;
    }

private:
    const DocumentData& m_document;
    QHash<Id, bool> m_byStyle;
};

/// Whether the story plan, which files text frames and path text under their stories and lists
/// the items that wrap text, holds nothing of `object`: a lone shape on a document page with no
/// text and no wrap. Such an object comes or goes without the plan being made again.
bool outsidePlan(const DocumentData& document, const PageObject& object, WrapQuery& wraps)
{
    return object.kind != qv::model::ObjectKind::group && object.kind != qv::model::ObjectKind::textFrame
        && object.children.isEmpty() && object.group == qv::core::kNoId && object.masterItem == qv::core::kNoId
        && object.content == qv::core::kNoId && object.container == qv::core::kNoId
        && object.story == qv::core::kNoId && object.textPath.story == qv::core::kNoId
        && object.anchorStory == qv::core::kNoId && document.pagePlacement(object.page).spread >= 0 && !wraps(object);
}

/// Adds to `reach` what `object`, as `document` holds it (`wraps` asks of that document), can
/// change of the layout.
void addReach(const DocumentData& document, const DocumentData& after, const PageObject& object, WrapQuery& wraps,
    ObjectReach& reach)
{
    // A group's members, an object placed inside a frame and a master page's objects show on
    // pages and spreads the object's own page does not name; an override hides a master item.
    const qv::model::PagePlacement page = document.pagePlacement(object.page);
    if (object.kind == qv::model::ObjectKind::group || !object.children.isEmpty()
        || object.masterItem != qv::core::kNoId || object.content != qv::core::kNoId
        || object.container != qv::core::kNoId || !page.page || page.spread < 0) {
        reach.everything = true;
        return;
    }
    for (const Id story : { object.story, object.textPath.story, object.anchorStory }) {
        if (story != qv::core::kNoId && after.story(story))
            reach.stories.insert(outermostStory(after, story));
    }
    // Text wraps around an object only in the frames drawn below it on its spread.
    if (wraps(object))
        reach.spreads.insert(page.spread);
}

} // namespace

bool sameForLayout(const DocumentData& before, const PageObject& a, const DocumentData& after, const PageObject& b)
{
    if (!samePlace(a, b) || !sameGeometry(a, b))
        return false;
    if (a.style == b.style && a.props == b.props)
        return true;
    // Of the look, only a frame's text options, its corners (its outline) and its wrap.
    const qv::model::ObjectAppearance x = before.appearance(a);
    const qv::model::ObjectAppearance y = after.appearance(b);
    return x.textWrap == y.textWrap && x.textFrame == y.textFrame && x.corners == y.corners;
}

ObjectReach objectReach(const DocumentData& before, const DocumentData& after, const qv::model::ChangeSet& change)
{
    ObjectReach reach;
    WrapQuery wrapsBefore(before);
    WrapQuery wrapsAfter(after);
    for (const qv::model::ObjectChange& changed : change.objects) {
        const PageObject* older = before.object(changed.id);
        const PageObject* newer = after.object(changed.id);
        if (older && newer && sameForLayout(before, *older, after, *newer))
            continue;
        reach.objects.insert(changed.id);
        // The plan files frames and path text under their stories and lists the items that wrap;
        // a plain shape that comes or goes is not in it. An id in neither snapshot (a change that
        // does not start where the layout stands) says nothing of what the plan holds.
        if (!older && !newer) {
            reach.planChanged = true;
        } else if (!older || !newer) {
            reach.planChanged = reach.planChanged
                || !(older ? outsidePlan(before, *older, wrapsBefore) : outsidePlan(after, *newer, wrapsAfter));
        } else {
            reach.planChanged
                = reach.planChanged || !samePlace(*older, *newer) || wrapsBefore(*older) != wrapsAfter(*newer);
        }
        if (older)
            addReach(before, after, *older, wrapsBefore, reach);
        if (newer)
            addReach(after, after, *newer, wrapsAfter, reach);
        if (reach.everything)
            break;
    }
    return reach;
}

} // namespace qv::text::detail
