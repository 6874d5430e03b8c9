// The checks of page objects: strokes too thin, transparency, objects at a trimmed edge without
// bleed, objects off every page.

#include "services/preflight/checks/Collector_p.h"

#include "model/snapshot/DocumentData.h"
#include "services/preflight/PreflightTexts_p.h"

#include <QStringList>

#include <algorithm>

namespace qv::services::preflight {

namespace {

/// A stroke at the least weight up to rounding passes.
constexpr double kStrokeWeightTolerance = 0.000000001;
/// Below this opacity (percent) an object counts as transparent.
constexpr double kOpaqueOpacity = 99.999999999;
/// Added to the painted bounds on every side, so that a line of no width or height has an area.
constexpr double kBoundsOutset = 0.000001;
/// How near a page edge counts as at it (points), inside the page or beyond.
constexpr double kEdgeTolerance = 0.05;

/// What the object checks read of one object.
struct CheckedObject
{
    const model::PageObject& record;
    model::ObjectAppearance appearance;
    QString name; ///< shown name
    bool stroked; ///< the stroke paints
};

/// The outset of the painted area past the object's bounds: the part of its stroke outside.
double strokeOutset(const CheckedObject& object)
{
    const double weight = object.appearance.strokeWeight;
    if (!object.stroked || !(weight > 0))
        return 0;
    switch (object.appearance.strokeAlign) {
    case model::StrokeAlign::outside:
        return weight;
    case model::StrokeAlign::center:
        return weight / 2;
    default:
        return 0;
    }
}

void checkStroke(Collector& run, const CheckedObject& object)
{
    const double weight = object.appearance.strokeWeight;
    const double least = run.profile.minStrokeWeight;
    if (!object.stroked || !(weight > 0 && weight < least - kStrokeWeightTolerance))
        return;
    PreflightIssue issue = run.makeIssue(kHairlineRule,
        text(QT_TRANSLATE_NOOP("qv::services::Preflight", "%1: stroke of %2 pt"))
            .arg(object.name, numberText(weight)),
        text(QT_TRANSLATE_NOOP("qv::services::Preflight", "The profile asks for at least %1 pt."))
            .arg(numberText(least)));
    run.locateObject(issue, object.record.id);
    run.add(issue);
}

void checkTransparency(Collector& run, const CheckedObject& object)
{
    const model::ObjectAppearance& look = object.appearance;
    QStringList parts;
    if (look.opacity < kOpaqueOpacity) {
        parts.append(
            text(QT_TRANSLATE_NOOP("qv::services::Preflight", "opacity %1 %")).arg(numberText(look.opacity)));
    }
    if (look.blendMode != model::BlendMode::normal)
        parts.append(text(QT_TRANSLATE_NOOP("qv::services::Preflight", "blend mode")));
    if (look.shadow.on)
        parts.append(text(QT_TRANSLATE_NOOP("qv::services::Preflight", "drop shadow")));
    if (parts.isEmpty())
        return;
    PreflightIssue issue = run.makeIssue(kTransparencyRule,
        text(QT_TRANSLATE_NOOP("qv::services::Preflight", "%1 uses transparency")).arg(object.name),
        parts.join(QStringLiteral(", ")));
    run.locateObject(issue, object.record.id);
    run.add(issue);
}

/// The bleed of the left and right edges of a page: by its side with facing pages (left is the
/// inside of a right page), the document's left and right bleed without.
std::pair<double, double> sideBleeds(const model::DocumentData& data, core::Id page)
{
    const core::Sides& bleed = data.settings.bleed;
    if (!data.settings.facingPages)
        return { bleed.left, bleed.right };
    const double inside = bleed.left;
    const double outside = bleed.right;
    switch (data.pageSide(page)) {
    case 1: // a left page: its outside edge is on the left
        return { outside, inside };
    case 2: // a right page
        return { inside, outside };
    default: // a page alone: both edges are outside
        return { outside, outside };
    }
}

/// True when an edge that has to bleed by `required` is reached (within the tolerance, from
/// inside the page or beyond) but not passed by the bleed: `reach` is how far the painted area
/// extends past the page edge.
bool bleedShort(double required, double reach)
{
    return required > kEdgeTolerance && reach >= -kEdgeTolerance && reach < required - kEdgeTolerance;
}

/// The edges of the spread's pages that the painted bounds reach without the required bleed; the
/// inner edges between the pages of a spread are never tested.
QStringList shortEdges(const Collector& run, const model::SpreadLayout& spread, const QRectF& painted)
{
    const model::DocumentData& data = run.data;
    const double minBleed = run.profile.minBleed;
    const core::Sides& bleed = data.settings.bleed;
    QStringList edges;
    const auto addEdge = [&edges](const char* word) {
        const QString edge = text(word);
        if (!edges.contains(edge))
            edges.append(edge);
    };
    const qsizetype last = spread.pageRects.size() - 1;
    for (qsizetype i = 0; i <= last; ++i) {
        const QRectF& page = spread.pageRects.at(i);
        if (!page.intersects(painted))
            continue;
        const bool acrossWidth = painted.right() > page.left() + kEdgeTolerance
            && painted.left() < page.right() - kEdgeTolerance;
        const bool acrossHeight = painted.bottom() > page.top() + kEdgeTolerance
            && painted.top() < page.bottom() - kEdgeTolerance;
        if (acrossWidth) {
            if (bleedShort(std::max(minBleed, bleed.top), page.top() - painted.top()))
                addEdge(QT_TRANSLATE_NOOP("qv::services::Preflight", "top"));
            if (bleedShort(std::max(minBleed, bleed.bottom), painted.bottom() - page.bottom()))
                addEdge(QT_TRANSLATE_NOOP("qv::services::Preflight", "bottom"));
        }
        if (acrossHeight) {
            const auto [left, right] = sideBleeds(data, spread.pages.at(i));
            if (i == 0 && bleedShort(std::max(minBleed, left), page.left() - painted.left()))
                addEdge(QT_TRANSLATE_NOOP("qv::services::Preflight", "left"));
            if (i == last && bleedShort(std::max(minBleed, right), painted.right() - page.right()))
                addEdge(QT_TRANSLATE_NOOP("qv::services::Preflight", "right"));
        }
    }
    return edges;
}

/// Bleed and pasteboard, for objects of their own on a page (not a frame's content, not inline).
void checkPlacement(Collector& run, const CheckedObject& object)
{
    const model::PageObject& record = object.record;
    if (record.container != core::kNoId || record.anchorStory != core::kNoId || record.page == core::kNoId)
        return;
    const model::SpreadLayout spread = run.data.spreadOf(record.page);
    if (spread.pages.isEmpty())
        return;
    const QRectF bounds = run.data.bounds(record.id);
    if (bounds.width() <= 0 && bounds.height() <= 0)
        return;
    const double outset = strokeOutset(object) + kBoundsOutset;
    const QRectF painted = bounds.adjusted(-outset, -outset, outset, outset);
    const bool onAPage = std::any_of(spread.pageRects.cbegin(), spread.pageRects.cend(),
        [&painted](const QRectF& page) { return page.intersects(painted); });
    PreflightIssue issue;
    if (!onAPage) {
        if (!run.isOn(kOffPageRule))
            return;
        issue = run.makeIssue(kOffPageRule,
            text(QT_TRANSLATE_NOOP("qv::services::Preflight", "%1 is on the pasteboard")).arg(object.name),
            text(QT_TRANSLATE_NOOP(
                "qv::services::Preflight", "It lies outside every page of its spread and will not print.")));
    } else {
        if (!run.isOn(kMissingBleedRule))
            return;
        const QStringList edges = shortEdges(run, spread, painted);
        if (edges.isEmpty())
            return;
        issue = run.makeIssue(kMissingBleedRule,
            text(QT_TRANSLATE_NOOP("qv::services::Preflight", "%1 touches the page edge without bleed"))
                .arg(object.name),
            text(QT_TRANSLATE_NOOP("qv::services::Preflight", "Extend it past the %1 edge to the bleed."))
                .arg(edges.join(QStringLiteral(", "))));
    }
    run.locateObject(issue, record.id);
    run.add(issue);
}

} // namespace

void checkObjects(Collector& run)
{
    const model::DocumentData& data = run.data;
    for (const core::Id id : data.objectIds()) {
        if (run.cancelled())
            return;
        const model::PageObject* record = data.object(id);
        if (!record || record->kind == model::ObjectKind::group || !data.isVisible(id) || !data.isPrinted(id))
            continue;
        CheckedObject object { *record, data.appearance(*record),
            record->name.isEmpty() ? text(QT_TRANSLATE_NOOP("qv::services::Preflight", "Object"))
                                   : record->name,
            false };
        object.stroked = model::isPaintingSwatch(object.appearance.stroke.swatch);
        if (run.isOn(kHairlineRule))
            checkStroke(run, object);
        if (run.isOn(kTransparencyRule))
            checkTransparency(run, object);
        if (run.isOn(kMissingBleedRule) || run.isOn(kOffPageRule))
            checkPlacement(run, object);
    }
}

} // namespace qv::services::preflight
