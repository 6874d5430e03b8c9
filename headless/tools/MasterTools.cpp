// The masters tool: the master spreads listed, created, changed, duplicated and deleted, and the
// master items of a page overridden, restored and cut loose, each change one undo step
// "Master Pages".

#include "headless/session/HeadlessSession.h"
#include "headless/tools/OperationCall_p.h"

#include "headless/additions/SnapshotQueries.h"
#include "headless/args/ArgReader.h"
#include "headless/args/JsonHelpers.h"
#include "headless/describe/ObjectDescription.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/layout/LayoutService.h"
#include "services/session/OpenDocument.h"

namespace qv::headless {

using qv::core::Id;
using qv::model::DocumentData;

namespace {

/// The name a master gets when the call gives none.
constexpr char kMasterDefaultName[] = "Master";

/// One master spread as the masters answer lists it.
QJsonObject masterRecord(const DocumentData& snapshot, const DocumentViews& views, const qv::model::Master& master)
{
    // A master without a base, or whose base the snapshot does not hold, gives a null pointer here
    // and so JSON null under "based_on".
    const qv::model::Master* base = snapshot.master(master.basedOn);
    QJsonArray pageIds;
    for (const qv::model::Page& page : master.pages)
        pageIds.append(idToJson(page.id));
    // Only document pages: the pages of masters based on this one are theirs.
    QJsonArray usedBy;
    // These are page positions counted from 1, not ids, unlike "page_ids": a page at index 0 is
    // listed as 1. A page without an index (negative) is left out.
    for (const Id page : pagesUsingMaster(snapshot, master.id, false)) {
        if (const int index = snapshot.pageIndex(page); index >= 0)
            usedBy.append(index + 1);
    }
    QJsonArray items;
    for (const qv::model::DrawItem& item : snapshot.masterSpreadItems(master.id))
        items.append(describeObject(snapshot, views, item.object, false));
    return {
        { QStringLiteral("id"), idToJson(master.id) },
        { QStringLiteral("name"), masterLabel(master) },
        { QStringLiteral("prefix"), master.prefix },
        { QStringLiteral("based_on"), base ? QJsonValue(masterLabel(*base)) : QJsonValue() },
        { QStringLiteral("page_ids"), pageIds },
        { QStringLiteral("used_by_pages"), usedBy },
        { QStringLiteral("items"), items },
    };
}

/// The masters answer of the open document, with the keys that say what was done.
QJsonObject mastersAnswer(const qv::services::OpenDocument& open, const QJsonObject& extra = {})
{
    // Both shared pointers must live until the answer is built: the views hold the layout view as
    // a raw pointer, and each record is read by reference out of the snapshot.
    const std::shared_ptr<const DocumentData> snapshot = open.document()->data();
    const std::shared_ptr<const qv::services::LayoutView> view = open.layoutService()->view();
    // The short descriptions read no link status.
    const DocumentViews views { view.get(), {} };
    QJsonArray masters;
    for (const qv::model::Master& master : snapshot->masters)
        masters.append(masterRecord(*snapshot, views, master));
    // The extra keys go in first, so a "masters" key among them would be overwritten by the list.
    QJsonObject answer = extra;
    answer.insert(QStringLiteral("masters"), masters);
    return answer;
}

/// The first prefix from A to Z that no master has (letter case counts); empty when all are taken.
QString freeMasterPrefix(const DocumentData& snapshot)
{
    // With masters A and C the answer is B. The whole prefix is compared, so neither "AB" nor "a"
    // takes the letter A.
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
        const QString prefix(QChar { letter });
        const bool taken = std::any_of(snapshot.masters.cbegin(), snapshot.masters.cend(),
            [&prefix](const qv::model::Master& master) { return master.prefix == prefix; });
        if (!taken)
            return prefix;
    }
    return {};
}

/// One editing call of the masters tool, run inside the session's edit.
class MastersCall : public OperationCall
{
public:
    MastersCall(HeadlessSession& session, const QJsonObject& args)
        : OperationCall(session, args)
    { }

    /// Runs the operation named as the tool's list writes it.
    Result run(const QString& operation)
    {
        // The first three branches come before the "master" check because they do not take that
        // key: create makes a master, the others work on a page or on objects. Everything below
        // needs an existing master.
        if (operation == QLatin1String("create"))
            return create();
        if (operation == QLatin1String("override") || operation == QLatin1String("remove_overrides"))
            return overrides(operation);
        if (operation == QLatin1String("detach_overrides"))
            return detach();
        if (!m_reader.has(QStringLiteral("master")))
            return Result::failure(QStringLiteral("masters op %1 needs \"master\".").arg(operation));
        QString error;
        // Resolving once here lets modify and duplicate take an id that names a master, so modify
        // can read its record without a null check.
        const Id master = m_session.resolveMaster(m_args.value(u"master"), error);
        if (master == qv::core::kNoId)
            return Result::failure(error);
        if (operation == QLatin1String("modify"))
            return modify(master);
        if (operation == QLatin1String("duplicate"))
            return created(m_document.duplicateMaster(master));
        // What is left is "delete": masters() has checked the operation against its list and
        // answered "list" itself. An operation added to that list without a branch above would end
        // up here and delete the master.
        return remove(master);
    }

private:
    // Reads the session's document at the time of the call, so it must come after the change for
    // the list to show it.
    Result answer(const QJsonObject& extra = {}) const { return Result::success(mastersAnswer(*m_session.current(), extra)); }

    /// The masters answer naming the new master `id`; the refusal for 0.
    Result created(Id id) const
    {
        // createMaster and duplicateMaster both hand their result straight to this method, so
        // their refusal is handled in this one place.
        if (id == qv::core::kNoId)
            return refusal();
        // The name is looked up in a snapshot fetched after the change, since one taken earlier
        // would not hold the new master.
        return answer({
            { QStringLiteral("created"), idToJson(id) },
            { QStringLiteral("name"), masterLabel(*m_document.data()->master(id)) },
        });
    }

    Result create()
    {
        // Reads every key before the document is touched, so a bad value costs no rollback. The
        // base falls back to no master.
        QString error;
        Id basedOn = qv::core::kNoId;
        if (!readMasterRef(QStringLiteral("based_on"), qv::core::kNoId, basedOn, error))
            return Result::failure(error);
        // Only an absent "prefix" gets a free letter; one that is given, even as empty text, is
        // kept. When A to Z are all taken, the empty result of freeMasterPrefix goes on to
        // createMaster.
        QString prefix = m_reader.text(QStringLiteral("prefix"), QString());
        if (!m_reader.has(QStringLiteral("prefix")))
            prefix = freeMasterPrefix(*m_document.data());
        const QString name = m_reader.text(QStringLiteral("name"), QLatin1String(kMasterDefaultName));
        // The reader remembers a bad value instead of returning it, so one check after the last
        // read covers both prefix and name.
        if (!m_reader.ok())
            return readerFailure();
        return created(m_document.createMaster(prefix, name, basedOn));
    }

    Result modify(Id id)
    {
        // A copy, because the snapshot it comes from is a temporary that ends with this statement.
        // Its values are the fallbacks below: setMasterOptions takes all three options at once, so
        // a call with only "name" must hand back the present prefix and base.
        const qv::model::Master master = *m_document.data()->master(id);
        QString error;
        Id basedOn = qv::core::kNoId;
        if (!readMasterRef(QStringLiteral("based_on"), master.basedOn, basedOn, error))
            return Result::failure(error);
        const QString prefix = m_reader.text(QStringLiteral("prefix"), master.prefix);
        const QString name = m_reader.text(QStringLiteral("name"), master.name);
        if (!m_reader.ok())
            return readerFailure();
        if (!m_document.setMasterOptions(id, prefix, name, basedOn))
            return refusal();
        return answer();
    }

    Result remove(Id master)
    {
        // Without "replacement" the document is given no master to put in place of the deleted
        // one.
        QString error;
        Id replacement = qv::core::kNoId;
        if (!readMasterRef(QStringLiteral("replacement"), qv::core::kNoId, replacement, error))
            return Result::failure(error);
        if (!m_document.deleteMaster(master, replacement))
            return refusal();
        return answer();
    }

    /// override and remove_overrides: {"overrides": ids}.
    Result overrides(const QString& operation)
    {
        // The page is required even when objects are named for removal: removeOverrides takes only
        // their ids, but the answer lists the overrides the page still has.
        if (!m_reader.has(QStringLiteral("page")))
            return Result::failure(QStringLiteral("%1 needs \"page\": the document page.").arg(operation));
        QString error;
        const Id page = m_session.resolvePage(m_args.value(u"page"), error);
        if (page == qv::core::kNoId)
            return Result::failure(error);
        QList<Id> objects;
        const bool named = m_reader.has(QStringLiteral("objects"));
        // Leaving out "objects" means the whole page. A given list that resolves to nothing is a
        // failure, so it never widens to every item of the page.
        if (named) {
            objects = m_session.resolveObjects(m_args.value(u"objects"), error);
            if (objects.isEmpty())
                return Result::failure(error);
        }
        // Both forms of override answer with the copies made by this call, while remove_overrides
        // answers with what remains.
        if (operation == QLatin1String("override"))
            return named ? overrideItems(page, objects) : overridesAnswer(m_document.overrideAllMasterItems(page));
        if (named) {
            if (!m_document.removeOverrides(objects))
                return refusal();
        } else {
            // Nothing to remove is no failure.
            const bool held = !m_document.data()->overridesOnPage(page).isEmpty();
            // A false result is a refusal only if the page held overrides and the document left a
            // message. The first of these is read before the call, because a removal changes the
            // list it looks at.
            if (!m_document.removeAllOverrides(page) && held && !m_document.lastError().isEmpty())
                return refusal();
        }
        // Read afresh after the removal: of three overrides with one named, the two others are
        // listed.
        return overridesAnswer(m_document.data()->overridesOnPage(page));
    }

    Result overrideItems(Id page, const QList<Id>& items)
    {
        // Copies are collected in the order of the items given. The first refusal ends the loop
        // without an answer; the copies made up to then belong to the surrounding edit, which
        // rolls back a failed call.
        QList<Id> made;
        for (const Id item : items) {
            const Id copy = m_document.overrideMasterItem(page, item);
            if (copy == qv::core::kNoId)
                return refusal();
            made.append(copy);
        }
        return overridesAnswer(made);
    }

    static Result overridesAnswer(const QList<Id>& ids)
    {
        return Result::success({ { QStringLiteral("overrides"), idsToJson(ids) } });
    }

    Result detach()
    {
        if (!m_reader.has(QStringLiteral("objects")))
            return Result::failure(QStringLiteral(
                "detach_overrides needs \"objects\": the local copies to cut loose from their master items."));
        QString error;
        const QList<Id> objects = m_session.resolveObjects(m_args.value(u"objects"), error);
        if (objects.isEmpty())
            return Result::failure(error);
        // All objects are checked against one snapshot before anything is detached, so a single
        // object that is no override refuses the whole call and the message can name it.
        const std::shared_ptr<const DocumentData> snapshot = m_document.data();
        for (const Id id : objects) {
            if (snapshot->object(id)->masterItem == qv::core::kNoId)
                return Result::failure(QStringLiteral("Object %1 is not an override of a master item.").arg(id));
        }
        if (!m_document.detachFromMaster(objects))
            return refusal();
        return Result::success({ { QStringLiteral("detached"), idsToJson(objects) } });
    }

};

} // namespace

HeadlessSession::Result HeadlessSession::masters(const QJsonObject& args)
{
    // The names accepted from a call. MastersCall::run tells them apart by the same spelling, so a
    // name changed here must be changed there too.
    static const QStringList operations { QStringLiteral("list"), QStringLiteral("create"), QStringLiteral("modify"),
        QStringLiteral("duplicate"), QStringLiteral("delete"), QStringLiteral("override"),
        QStringLiteral("remove_overrides"), QStringLiteral("detach_overrides") };
    QString error;
    const QString operation = readOperation(args, operations, error);
    if (operation.isEmpty())
        return Result::failure(error);
    // Listing stays outside edit() because it changes nothing and must leave no undo step.
    if (operation == QLatin1String("list"))
        return Result::success(mastersAnswer(*current()));
    // The call object is built inside the edit and lives only as long as it, so every change it
    // makes falls into this one undo step, and a failed result undoes them together.
    return edit(QStringLiteral("Master Pages"), [&] { return MastersCall(*this, args).run(operation); });
}

} // namespace qv::headless
