// Master item overrides: a document page's own copies of the master items it shows.

#include "model/document/Document.h"
#include "model/document/Draft.h"
#include "model/document/FragmentInsertion.h"
#include "model/document/Fragments.h"
#include "model/document/StyleSheet.h"

#include <algorithm>

namespace qv::model {

using qv::core::Id;

namespace {

/// Deferred macro mode: the change of the whole macro is announced once, when it closes.
constexpr int kDeferredMacro = Document::Private::deferred;

/// Whether the master item is among the master items the page shows.
bool pageShowsMasterItem(const DocumentData& data, Id page, Id masterItem)
{
    const QList<DrawItem> items = data.masterItemsOfPage(page);
    return std::any_of(
        items.cbegin(), items.cend(), [&](const DrawItem& item) { return item.object == masterItem; });
}

} // namespace

Id Document::overrideMasterItem(Id page, Id masterItem)
{
    if (!d->checkWritable())
        return qv::core::kNoId;
    if (const Id existing = d->current->masterItemOverride(page, masterItem); existing != qv::core::kNoId)
        return existing;
    if (!pageShowsMasterItem(*d->current, page, masterItem)) {
        d->lastError = QStringLiteral("The page does not show that master item.");
        return qv::core::kNoId;
    }
    Draft draft(*d);
    const ObjectsFragment fragment = extractObjects(draft.data, { masterItem }, nullptr);
    InsertOptions options;
    options.page = page;
    options.matchLayers = true;
    options.keepZ = false;
    options.reassignPage = true;
    const QList<Id> roots = insertObjects(draft, fragment, StyleMapping::sameDocument(), options);
    if (roots.isEmpty())
        return qv::core::kNoId;

    const Id override = roots.constFirst();
    const qint64 z = draft.nextBottomZ(); // below every object, so page objects stay in front
    PageObject* object = draft.object(override);
    object->masterItem = masterItem;
    object->z = z;
    d->commit(QStringLiteral("Override Master Item"), draft, nullptr);
    return override;
}

QList<Id> Document::overrideAllMasterItems(Id page)
{
    if (!d->checkWritable())
        return {};
    const QList<DrawItem> items = d->current->masterItemsOfPage(page);
    if (items.isEmpty())
        return {};
    beginMacro(QStringLiteral("Override All Master Items"), kDeferredMacro);
    // From the last item to the first: each override goes below everything, so the overrides
    // end up stacked in the order of their items.
    QList<Id> result;
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        const Id override = overrideMasterItem(page, it->object);
        if (override != qv::core::kNoId)
            result.prepend(override);
    }
    endMacro();
    return result;
}

bool Document::removeOverrides(const QList<Id>& objects)
{
    if (!d->checkWritable())
        return false;
    Draft draft(*d);
    QList<Id> overrides;
    for (Id id : objects) {
        const PageObject* object = draft.data.object(id);
        if (object && object->masterItem != qv::core::kNoId)
            overrides.append(id);
    }
    if (overrides.isEmpty()) {
        d->lastError = QStringLiteral("Not an overridden master item.");
        return false;
    }
    draft.deleteObjects(overrides);
    return d->commit(QStringLiteral("Remove Overrides"), draft, nullptr);
}

bool Document::removeAllOverrides(Id page)
{
    if (!d->current->page(page)) {
        d->lastError = QStringLiteral("No such page.");
        return false;
    }
    const QList<Id> overrides = d->current->overridesOnPage(page);
    if (overrides.isEmpty())
        return true;
    return removeOverrides(overrides);
}

bool Document::detachFromMaster(const QList<Id>& objects)
{
    if (!d->checkWritable())
        return false;
    Draft draft(*d);
    for (Id id : objects) {
        const PageObject* object = draft.data.object(id);
        if (object && object->masterItem != qv::core::kNoId)
            draft.object(id)->masterItem = qv::core::kNoId;
    }
    return d->commit(QStringLiteral("Detach From Master"), draft, nullptr);
}

} // namespace qv::model
