#include "ui/canvas/view/CanvasChangeTracking.h"

#include "model/snapshot/ChangeSet.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "render/canvas/SpreadGuides.h"
#include "render/page/PagePainter.h"
#include "text/results/LayoutSnapshot.h"
#include "ui/canvas/layout/CanvasPageLayout.h"

#include <QHash>

namespace qv::ui {

namespace {

/// Unites `rect` with the rectangle of `pageKey` in `rects`, or appends it as that rectangle.
void uniteIntoPage(QList<TileInvalidation>& rects, qint64 pageKey, const QRectF& rect)
{
    for (TileInvalidation& held : rects)
        if (held.pageKey == pageKey) {
            held.rect |= rect;
            return;
        }
    rects.append(TileInvalidation { pageKey, rect });
}

} // namespace

void CanvasInvalidation::addRect(qint64 pageKey, const QRectF& rect)
{
    if (all)
        return;
    if (!united && rects.size() < kMaxChangeRects) {
        rects.append(TileInvalidation { pageKey, rect });
        return;
    }
    if (!united) {
        QList<TileInvalidation> byPage;
        for (const TileInvalidation& held : std::as_const(rects))
            uniteIntoPage(byPage, held.pageKey, held.rect);
        rects = byPage;
        united = true;
    }
    uniteIntoPage(rects, pageKey, rect);
}

void CanvasInvalidation::invalidateAll()
{
    all = true;
    united = false;
    rects.clear();
    pages.clear();
}

namespace {

/// Collects the areas of one change against one layout.
class ChangeAreas
{
public:
    ChangeAreas(const CanvasPageLayout& layout, double zoom, CanvasInvalidation& out)
        : m_layout(layout)
        , m_margin(kChangeMarginPixels / (zoom * kPixelsPerPoint))
        , m_out(out)
    { }

    /// The object's outermost group grown by `grow` in the spread showing its page; false when the
    /// page is a master page while document spreads are shown (the master's items show on pages
    /// the board cannot tell apart here), or a master page not the one shown (it may be a parent
    /// shown behind it).
    bool addObject(const model::DocumentData& doc, const model::PageObject* object, double grow)
    {
        return !object || addTopLevel(doc, doc.topLevelRecord(*object), grow);
    }

    /// `addObject` of an outermost object at hand, on its own page.
    bool addTopLevel(const model::DocumentData& doc, const model::PageObject& top, double grow)
    {
        const model::PagePlacement placement = doc.pagePlacement(top.page);
        if (!placement.page)
            return true;
        const bool onMaster = placement.master != core::kNoId;
        if (onMaster != m_layout.showsMaster())
            return !onMaster;
        const render::SpreadRef ref = onMaster ? render::SpreadRef { -1, placement.master }
                                               : render::SpreadRef { placement.spread, core::kNoId };
        const int entry = m_layout.indexOf(ref);
        if (entry < 0)
            return !onMaster;
        const QRectF bounds = render::sceneBoundsAt(doc, top, QPointF());
        if (bounds.isNull())
            return true;
        m_out.addRect(pageKey(ref), bounds.adjusted(-grow, -grow, grow, grow));
        return true;
    }

    /// The path whose text holds `story`, when the story is set on a path; false on a failed lookup.
    bool addPathStory(const model::DocumentData& doc, core::Id story)
    {
        const model::Story* record = doc.story(text::outermostStory(doc, story));
        return !record || addTextPath(doc, *record);
    }

    /// The path an outermost story is set on, when it is text on a path; false on a failed lookup.
    bool addTextPath(const model::DocumentData& doc, const model::Story& outermost)
    {
        if (outermost.kind != model::StoryKind::pathText)
            return true;
        const model::PageObject* path = doc.object(outermost.owner);
        return !path || addObject(doc, path, m_margin + kFrameMarginPoints);
    }

    /// Every frame of the story that holds `story`; false on a failed lookup.
    bool addStory(const model::DocumentData& doc, core::Id story)
    {
        const model::Story* record = doc.story(text::outermostStory(doc, story));
        if (!record)
            return true;
        const double grow = m_margin + kFrameMarginPoints;
        if (record->kind == model::StoryKind::pathText)
            return addTextPath(doc, *record);
        for (const core::Id frame : record->frames) {
            if (m_out.all)
                return true;
            if (!addObject(doc, doc.object(frame), grow))
                return false;
        }
        return true;
    }

    /// The line a guide of a document page takes on its spread as one snapshot holds it; false for
    /// a master's guide, which shows on every page the master is applied to.
    bool addGuide(const model::DocumentData& doc, const model::Guide& guide)
    {
        const model::PagePlacement placement = doc.pagePlacement(guide.page);
        if (!placement.page)
            return true;
        if (placement.master != core::kNoId)
            return false;
        const render::SpreadRef ref { placement.spread, core::kNoId };
        if (m_layout.indexOf(ref) < 0)
            return true;
        for (const render::GuideLine& line : render::spreadGuides(doc, ref, QRectF()))
            if (line.guide == guide.id)
                m_out.addRect(pageKey(ref),
                    QRectF(line.line.p1(), line.line.p2())
                        .normalized()
                        .adjusted(-m_margin, -m_margin, m_margin, m_margin));
        return true;
    }

    /// Every guide added, removed or changed between the snapshots, where it was and where it is.
    bool addChangedGuides(const model::DocumentData& older, const model::DocumentData& newer)
    {
        QHash<core::Id, const model::Guide*> before;
        for (const model::Guide& guide : older.guides)
            before.insert(guide.id, &guide);
        for (const model::Guide& guide : newer.guides) {
            const model::Guide* was = before.take(guide.id);
            if (was && *was == guide)
                continue;
            if ((was && !addGuide(older, *was)) || !addGuide(newer, guide))
                return false;
        }
        for (const model::Guide* gone : std::as_const(before))
            if (!addGuide(older, *gone))
                return false;
        return true;
    }

    /// One changed object as one snapshot holds it.
    bool addChangedObject(const model::DocumentData& doc, core::Id id)
    {
        const model::PageObject* object = doc.object(id);
        if (!object)
            return true;
        if (object->story != core::kNoId)
            return addStory(doc, object->story);
        if (object->anchorStory != core::kNoId)
            return addStory(doc, object->anchorStory);
        return addObject(doc, object, m_margin + kObjectMarginPoints);
    }

private:
    const CanvasPageLayout& m_layout;
    double m_margin;
    CanvasInvalidation& m_out;
};

bool touchesWholeDocument(const model::ChangeSet& change)
{
    return change.kind == model::ChangeSet::reset || change.settings || change.pages || change.masters
        || change.layers || change.swatches || change.embeddedFiles || !change.paragraphStyles.isEmpty()
        || !change.characterStyles.isEmpty() || !change.objectStyles.isEmpty();
}

} // namespace

CanvasInvalidation changeInvalidation(const model::ChangeSet& change, const model::DocumentData& older,
    const model::DocumentData& newer, const CanvasPageLayout& layout, double zoom)
{
    CanvasInvalidation out;
    if (touchesWholeDocument(change)) {
        out.invalidateAll();
        return out;
    }
    ChangeAreas areas(layout, zoom, out);
    // A guide's line is repainted where it was and is, like an object: the view's other tiles
    // keep what they show, and the line's own are rendered with the paint that follows.
    bool ok = !change.guides || areas.addChangedGuides(older, newer);
    for (const model::ObjectChange& object : change.objects) {
        ok = ok && areas.addChangedObject(older, object.id) && areas.addChangedObject(newer, object.id);
        if (!ok || out.all)
            break;
    }
    for (const model::StoryChange& story : change.stories) {
        if (!ok || out.all)
            break;
        // Text frames show what the layout composed, and the layout names every frame whose
        // result changed (layoutInvalidation): marking all frames of a story a thousand pages
        // long at each keystroke would render every tile of the view again. Text on a path
        // is repainted here.
        if (!story.removed)
            ok = areas.addPathStory(newer, story.id);
        if (ok && !story.added)
            ok = areas.addPathStory(older, story.id);
    }
    if (!ok)
        out.invalidateAll();
    return out;
}

CanvasInvalidation layoutInvalidation(const QList<services::FrameKey>& frames, const model::DocumentData& snapshot,
    const CanvasPageLayout& layout, double zoom)
{
    CanvasInvalidation out;
    const double grow = kChangeMarginPixels / (zoom * kPixelsPerPoint) + kFrameMarginPoints;
    for (const services::FrameKey& key : frames) {
        const model::PageObject* frame = snapshot.object(key.frame);
        if (!frame) {
            out.invalidateAll();
            return out;
        }
        const model::PageObject& top = snapshot.topLevelRecord(*frame);
        const core::Id page = key.page != core::kNoId ? key.page : top.page;
        const render::SpreadRef ref = render::spreadRefForPage(snapshot, page);
        const int entry = layout.indexOf(ref);
        if (entry < 0)
            continue;
        if (page != top.page) {
            if (!out.pages.contains(pageKey(ref)))
                out.pages.append(pageKey(ref));
            continue;
        }
        const QRectF bounds = render::sceneBoundsAt(snapshot, top, QPointF());
        if (!bounds.isNull())
            out.addRect(pageKey(ref), bounds.adjusted(-grow, -grow, grow, grow));
        if (out.all)
            return out;
    }
    return out;
}

} // namespace qv::ui
