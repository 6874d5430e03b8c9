/*
 * Builds an object listing in two stages: the arguments are read and resolved into a request, then
 * the objects it selects are gathered in the order the snapshot gives them. A request holds either
 * a master or a list of pages, and this decides which loop of the listing has work. One filter and
 * one thread list serve all entries. Nothing is written to the output object until the request has
 * been read in full, so a refused request leaves it untouched.
 */
#include "headless/describe/ObjectListing.h"

#include "headless/args/ArgReader.h"
#include "headless/args/Resolvers.h"
#include "headless/codec/ObjectTypeNames.h"
#include "model/snapshot/DocumentData.h"

#include <QJsonArray>

namespace qv::headless {

using qv::core::Id;
using qv::core::kNoId;
using qv::model::DocumentData;

namespace {

/// Which objects a listing keeps.
struct ObjectFilter
{
    QString type; ///< a type word; empty: every type
    Id layer = kNoId; ///< 0: every layer

    bool passes(const DocumentData& snapshot, Id id) const
    {
        // An id the snapshot does not know fails the filter, which keeps empty descriptions out of
        // the listing.
        const qv::model::PageObject* object = snapshot.object(id);
        return object && (layer == kNoId || object->layer == layer)
            && (type.isEmpty() || objectTypeName(*object) == type);
    }
};

/// The listing's own arguments and the targets they name; false with the first message.
struct ListRequest
{
    ObjectFilter filter;
    bool masterItems = false;
    Id master = kNoId;
    QList<Id> pages;

    bool read(const DocumentData& snapshot, const QJsonObject& args, QString& error)
    {
        ArgReader reader(args);
        filter.type = reader.choice(QStringLiteral("type"), objectTypeNames(), QString());
        masterItems = reader.boolean(QStringLiteral("master_items"), false);
        if (!reader.ok()) {
            error = reader.error;
            return false;
        }
        if (args.contains(u"layer")) {
            filter.layer = resolveLayerIn(snapshot, args.value(u"layer"), error);
            if (filter.layer == kNoId)
                return false;
        }
        if (args.contains(u"master")) {
            master = resolveMasterIn(snapshot, args.value(u"master"), error);
            if (master == kNoId)
                return false;
            // An unknown master is reported before the conflict: it is the more useful message.
            if (args.contains(u"page")) {
                error = QStringLiteral("Give \"page\" or \"master\", not both.");
                return false;
            }
            // The page list stays empty here, so the page loop does not run and "master_items" has
            // no effect on a master listing.
            return true;
        }
        if (!args.contains(u"page")) {
            for (const qv::model::Page& page : snapshot.pages)
                pages.append(page.id);
            return true;
        }
        const Id page = resolvePageIn(snapshot, args.value(u"page"), error);
        // An unresolved page still lands in the list, but the false result makes the caller drop
        // the request.
        pages = { page };
        return page != kNoId;
    }
};

} // namespace

bool listObjects(const DocumentData& snapshot, const DocumentViews& views, const QJsonObject& args,
    QJsonObject& data, QString& error)
{
    ListRequest request;
    if (!request.read(snapshot, args, error))
        return false;
    QJsonArray objects;
    ThreadList threads;
    const auto add = [&](Id id) {
        if (request.filter.passes(snapshot, id))
            objects.append(describeObject(snapshot, views, id, false, &threads));
    };
    if (request.master != kNoId) {
        for (const qv::model::DrawItem& item : snapshot.masterSpreadItems(request.master))
            add(item.object);
    }
    for (const Id page : request.pages) {
        // Master items come before the page's own objects. An item shown on three pages yields
        // three entries, told apart by "shown_on_page", and "count" includes them all.
        if (request.masterItems) {
            const int shownOn = snapshot.pageIndex(page) + 1;
            for (const qv::model::DrawItem& item : snapshot.masterItemsOfPage(page)) {
                // The filter is applied here directly because the entry needs two more keys than
                // the `add` helper would give it.
                if (!request.filter.passes(snapshot, item.object))
                    continue;
                QJsonObject entry = describeObject(snapshot, views, item.object, false, &threads);
                entry.insert(QStringLiteral("master_item"), true);
                entry.insert(QStringLiteral("shown_on_page"), shownOn);
                objects.append(entry);
            }
        }
        for (const Id id : snapshot.objectsOnPage(page))
            add(id);
    }
    // The assignment replaces whatever `data` held, so the threads must be inserted after it.
    data
        = QJsonObject { { QStringLiteral("count"), objects.size() }, { QStringLiteral("objects"), objects } };
    threads.insertInto(data);
    return true;
}

} // namespace qv::headless
