// Master item overrides: a document page's own copies of the master items it shows.

#include "model/document/Document.h"
#include "model/document/Document_p.h"
#include "model/document/Draft.h"
#include "model/document/FragmentInsertion.h"
#include "model/fragments/Fragments.h"
#include "model/fragments/StyleSheet.h"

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
    Edit edit(*d);
    if (!edit)
        return qv::core::kNoId;
    if (const Id existing = d->current->masterItemOverride(page, masterItem); existing != qv::core::kNoId)
        return existing;
    if (!pageShowsMasterItem(*d->current, page, masterItem))
        return edit.refuse(QStringLiteral("The page does not show that master item."), qv::core::kNoId);
    Draft& draft = edit.draft();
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
    if (!edit.commit(QStringLiteral("Override Master Item")))
        return qv::core::kNoId;
    return override;
}

QList<Id> Document::overrideAllMasterItems(Id page)
{
    Edit edit(*d);
    if (!edit)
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
    Edit edit(*d);
    if (!edit)
        return false;
    QList<Id> overrides;
    for (Id id : objects) {
        const PageObject* object = edit.current().object(id);
        if (object && object->masterItem != qv::core::kNoId)
            overrides.append(id);
    }
    if (overrides.isEmpty())
        return edit.refuse(QStringLiteral("Not an overridden master item."));
    edit.draft().deleteObjects(overrides);
    return edit.commit(QStringLiteral("Remove Overrides"));
}

bool Document::removeAllOverrides(Id page)
{
    Edit edit(*d);
    if (!edit)
        return false;
    if (!edit.current().page(page))
        return edit.refuse(QStringLiteral("No such page."));
    const QList<Id> overrides = edit.current().overridesOnPage(page);
    if (overrides.isEmpty())
        return true;
    edit.draft().deleteObjects(overrides);
    return edit.commit(QStringLiteral("Remove Overrides"));
}

bool Document::detachFromMaster(const QList<Id>& objects)
{
    Edit edit(*d);
    if (!edit)
        return false;
    Draft& draft = edit.draft();
    for (Id id : objects) {
        const PageObject* object = draft.data.object(id);
        if (object && object->masterItem != qv::core::kNoId)
            draft.object(id)->masterItem = qv::core::kNoId;
    }
    return edit.commit(QStringLiteral("Detach From Master"));
}

} // namespace qv::model
