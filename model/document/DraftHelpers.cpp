// The editing helpers of Draft and the free helpers that operations use on drafts.

#include "model/document/DraftHelpers.h"

#include "model/document/Draft.h"
#include "model/geometry/ImageFitting.h"
#include "model/geometry/ObjectGeometry.h"
#include "model/ObjectProps.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <limits>

namespace qv::model {

using qv::core::Id;
using qv::core::kNoId;

// ---- Deleting ----

namespace {

/// Deletes records with everything hanging from them. What a deletion drags along (the stories of
/// deleted frames, the items anchored in deleted stories, groups left empty) joins a list of
/// steps instead of a nested call, so nesting of any depth deletes on a flat stack.
class Deletion
{
public:
    explicit Deletion(Draft& draft)
        : m_draft(draft)
    {
    }

    void objects(const QList<Id>& ids) { m_steps.append({ Step::Kind::objects, ids }); }
    void story(Id id) { m_steps.append({ Step::Kind::story, { id } }); }
    void table(Id id) { m_steps.append({ Step::Kind::table, { id } }); }

    /// The items of anchors taken out of a story's text.
    void anchored(const QList<TextAnchor>& anchors)
    {
        for (const TextAnchor& anchor : anchors) {
            switch (anchor.kind) {
            case AnchorKind::inlineObject:
                // The anchor character is already gone; clearing the link keeps the deletion off it.
                if (PageObject* inlineObject = m_draft.object(anchor.id)) {
                    inlineObject->anchorStory = kNoId;
                    objects({ anchor.id });
                }
                break;
            case AnchorKind::table:
                table(anchor.id);
                break;
            case AnchorKind::footnote:
                story(anchor.id);
                break;
            }
        }
    }

    /// Takes the steps in order, with those they add, then tidies up after the deleted objects.
    void run()
    {
        for (qsizetype i = 0; i < m_steps.size(); ++i) {
            const Step step = m_steps.at(i);
            switch (step.kind) {
            case Step::Kind::objects:
                deleteObjects(step.ids);
                break;
            case Step::Kind::story:
                deleteStory(step.ids.constFirst());
                break;
            case Step::Kind::table:
                deleteTable(step.ids.constFirst());
                break;
            }
        }
        if (m_objectsDeleted)
            releaseObjectLinks();
    }

private:
    struct Step
    {
        enum class Kind { objects, story, table } kind;
        QList<Id> ids; ///< the objects, or the one story or table
    };

    void deleteObjects(const QList<Id>& ids)
    {
        DocumentData& data = m_draft.data;
        QSet<Id> doomed;
        QList<Id> order;
        for (const Id id : ids) {
            for (const Id part : data.objectAndContents(id)) {
                if (!doomed.contains(part)) {
                    doomed.insert(part);
                    order.append(part);
                }
            }
        }
        if (order.isEmpty())
            return;
        m_objectsDeleted = true;

        QList<Id> emptiedGroups;
        for (const Id id : ids) {
            const std::shared_ptr<const PageObject> record = data.objects.value(id);
            if (!record)
                continue;
            if (record->container != kNoId && !doomed.contains(record->container)) {
                if (PageObject* frame = m_draft.object(record->container))
                    frame->content = kNoId;
            }
            if (record->group != kNoId && !doomed.contains(record->group)) {
                if (PageObject* group = m_draft.object(record->group)) {
                    group->children.removeAll(id);
                    if (group->children.isEmpty() && !emptiedGroups.contains(group->id))
                        emptiedGroups.append(group->id);
                }
            }
        }

        for (const Id id : std::as_const(order)) {
            const std::shared_ptr<const PageObject> record = data.objects.value(id);
            if (!record)
                continue;
            if (data.pagePlacement(record->page).master != kNoId)
                m_deletedMasterItems.insert(id);
            data.objects.remove(id);
            if (record->story != kNoId) {
                if (const std::shared_ptr<const Story> shown = data.stories.value(record->story)) {
                    if (shown->frames.size() == 1 && shown->frames.first() == id)
                        story(record->story);
                    else if (shown->frames.contains(id))
                        m_draft.story(record->story)->frames.removeAll(id);
                }
            }
            if (record->textPath.story != kNoId)
                story(record->textPath.story);
            if (record->anchorStory != kNoId) {
                if (const std::shared_ptr<const Story> host = data.stories.value(record->anchorStory)) {
                    const int pos = host->anchorPosition(AnchorKind::inlineObject, id);
                    if (pos >= 0)
                        m_draft.story(record->anchorStory)->remove(pos, 1);
                }
            }
        }
        data.invalidateObjectCache();
        if (!emptiedGroups.isEmpty())
            objects(emptiedGroups);
    }

    void deleteStory(Id id)
    {
        const std::shared_ptr<const Story> record = m_draft.data.stories.value(id);
        if (!record)
            return;
        const QList<TextAnchor> anchors = record->anchors(0, -1);
        m_draft.data.stories.remove(id);
        anchored(anchors);
    }

    void deleteTable(Id id)
    {
        const std::shared_ptr<const Table> record = m_draft.data.tables.value(id);
        if (!record)
            return;
        m_draft.data.tables.remove(id);
        for (const TableCell& cell : record->cells) {
            if (cell.story != kNoId)
                story(cell.story);
        }
    }

    /// Overrides of deleted master items become plain objects; unused embedded files go.
    void releaseObjectLinks()
    {
        DocumentData& data = m_draft.data;
        if (!m_deletedMasterItems.isEmpty()) {
            const QList<Id> remaining = data.objects.keys();
            for (const Id id : remaining) {
                const std::shared_ptr<const PageObject> record = data.objects.value(id);
                if (record && record->masterItem != kNoId && m_deletedMasterItems.contains(record->masterItem))
                    m_draft.object(id)->masterItem = kNoId;
            }
        }
        if (!data.embedded.isEmpty()) {
            QSet<Id> used;
            for (auto it = data.objects.cbegin(); it != data.objects.cend(); ++it) {
                const ImageLink& link = it.value()->image.link;
                if (link.embedded)
                    used.insert(link.embeddedId);
            }
            const QList<Id> embeddedIds = data.embedded.keys();
            for (const Id id : embeddedIds) {
                if (!used.contains(id))
                    data.embedded.remove(id);
            }
        }
    }

    Draft& m_draft;
    QList<Step> m_steps;
    QSet<Id> m_deletedMasterItems;
    bool m_objectsDeleted = false;
};

} // namespace

void Draft::deleteObjects(const QList<Id>& ids)
{
    Deletion deletion(*this);
    deletion.objects(ids);
    deletion.run();
}

void Draft::deleteStory(Id id)
{
    Deletion deletion(*this);
    deletion.story(id);
    deletion.run();
}

void Draft::deleteTable(Id id)
{
    Deletion deletion(*this);
    deletion.table(id);
    deletion.run();
}

void Draft::deleteAnchored(const QList<TextAnchor>& anchors)
{
    Deletion deletion(*this);
    deletion.anchored(anchors);
    deletion.run();
}

void Draft::adoptAnchors(Id storyId, const QList<TextAnchor>& anchors)
{
    for (const TextAnchor& anchor : anchors) {
        switch (anchor.kind) {
        case AnchorKind::inlineObject: {
            const auto record = data.objects.value(anchor.id);
            if (record && record->anchorStory != storyId)
                object(anchor.id)->anchorStory = storyId;
            break;
        }
        case AnchorKind::table: {
            const auto record = data.tables.value(anchor.id);
            if (record && record->story != storyId)
                table(anchor.id)->story = storyId;
            break;
        }
        case AnchorKind::footnote: {
            const auto record = data.stories.value(anchor.id);
            if (record && record->owner != storyId)
                story(anchor.id)->owner = storyId;
            break;
        }
        }
    }
}

// ---- Stacking ----

void Draft::scanZRange()
{
    if (zRangeKnown)
        return;
    for (auto it = data.objects.cbegin(); it != data.objects.cend(); ++it) {
        topZ = std::max(topZ, it.value()->z);
        bottomZ = std::min(bottomZ, it.value()->z);
    }
    zRangeKnown = true;
}

qint64 Draft::nextZ()
{
    scanZRange();
    return ++topZ;
}

qint64 Draft::nextBottomZ()
{
    scanZRange();
    return --bottomZ;
}

void Draft::renumberZ(const QList<Id>& ids)
{
    if (ids.isEmpty())
        return;
    qint64 start = std::numeric_limits<qint64>::max();
    for (const Id id : ids) {
        if (const auto record = data.objects.value(id))
            start = std::min(start, record->z);
    }
    if (start == std::numeric_limits<qint64>::max())
        return;
    for (qsizetype k = 0; k < ids.size(); ++k) {
        const auto record = data.objects.value(ids[k]);
        if (record && record->z != start + k)
            object(ids[k])->z = start + k;
    }
    zRangeKnown = false;
}

QList<Id> Draft::layerObjectsOnSpread(Id page, Id layer) const
{
    QList<std::shared_ptr<const PageObject>> found;
    for (const Id spreadPage : data.spreadOf(page).pages) {
        for (const Id id : data.objectsOnPage(spreadPage)) {
            const auto record = data.objects.value(id);
            if (record && record->layer == layer)
                found.append(record);
        }
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a->z != b->z ? a->z < b->z : a->id < b->id;
    });
    QList<Id> result;
    result.reserve(found.size());
    for (const auto& record : std::as_const(found))
        result.append(record->id);
    return result;
}

Id Draft::defaultLayer() const
{
    for (auto it = data.layers.crbegin(); it != data.layers.crend(); ++it) {
        if (!it->locked)
            return it->id;
    }
    return data.layers.isEmpty() ? kNoId : data.layers.constLast().id;
}

// ---- Layers, pages and geometry ----

void Draft::setLayer(Id objectId, Id layer)
{
    for (const Id id : data.objectAndContents(objectId)) {
        const auto record = data.objects.value(id);
        if (record && record->layer != layer)
            object(id)->layer = layer;
    }
}

void Draft::setPage(Id objectId, Id page)
{
    for (const Id id : data.objectAndContents(objectId)) {
        const auto record = data.objects.value(id);
        if (record && record->page != page)
            object(id)->page = page;
    }
}

void Draft::transform(Id objectId, const QTransform& t)
{
    if (t.type() == QTransform::TxNone)
        return;
    for (const Id id : data.objectAndMembers(objectId)) {
        PageObject* writable = object(id);
        if (writable && writable->kind != ObjectKind::group)
            writable->transform = writable->transform * t;
    }
}

void Draft::translate(Id objectId, const QPointF& delta)
{
    if (delta.x() == 0 && delta.y() == 0)
        return;
    transform(objectId, QTransform::fromTranslate(delta.x(), delta.y()));
}

void Draft::reassignPage(Id objectId)
{
    const auto record = data.objects.value(objectId);
    if (!record || record->anchorStory != kNoId || record->container != kNoId || record->group != kNoId)
        return;
    const SpreadLayout spread = data.spreadOf(record->page);
    if (spread.pages.isEmpty())
        return;
    const Id target = data.pageAt(spread, data.bounds(objectId).center());
    if (target != kNoId)
        setPage(objectId, target);
}

// ---- Free helpers ----

void applyAutoFit(PageObject& frame)
{
    const FrameFitting& fitting = frame.image.fitting;
    if (frame.kind != ObjectKind::graphicFrame || frame.image.link.isEmpty() || !fitting.autoFit
        || fitting.mode == FittingMode::none || fitting.mode == FittingMode::frameToContent)
        return;
    frame.image = fitImage(frame.image, objectBounds(frame), fitting.mode, fitting.align);
}

void overlayObjectProps(Draft& draft, Id objectId, const ObjectProps& props)
{
    const auto record = draft.data.objects.value(objectId);
    if (!record || props.isEmpty())
        return;
    ObjectProps merged = record->props;
    merged.overlay(props);
    if (merged == record->props)
        return;
    draft.object(objectId)->props = merged;
}

QString nextNumberedName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^(.*?)(?: (\\d+))?$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pattern.match(name);
    const QString stem = match.captured(1);
    int number = 1;
    if (match.hasCaptured(2)) {
        bool ok = false;
        number = match.captured(2).toInt(&ok);
        if (!ok)
            number = 0;
    }
    return QStringLiteral("%1 %2").arg(stem).arg(static_cast<qint64>(number) + 1);
}

QString uniqueName(const QString& base, const std::function<bool(const QString&)>& exists)
{
    QString name = base;
    while (exists && exists(name))
        name = nextNumberedName(name);
    return name;
}

} // namespace qv::model
