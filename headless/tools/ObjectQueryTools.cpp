// The read-only object tools get_object and list_objects, the session's object description (the
// snapshot's records with the open document's layout and link states) and the text fit report that
// the editing object tools add to their answers.

#include "headless/session/HeadlessSession.h"

#include "headless/codec/JsonNumbers.h"
#include "headless/describe/ObjectDescription.h"
#include "headless/describe/ObjectListing.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/layout/LayoutService.h"
#include "services/layout/LayoutView.h"
#include "services/links/LinkService.h"
#include "services/session/OpenDocument.h"

#include <QJsonArray>
#include <QSet>

namespace qv::headless {

using qv::core::Id;
using qv::model::DocumentData;

namespace {

/// The open document's views a description reads, with the layout view held while it is read.
struct HeldViews
{
    std::shared_ptr<const qv::services::LayoutView> layout;
    DocumentViews views;

    explicit HeldViews(qv::services::OpenDocument* open)
    {
        if (!open)
            return;
        layout = open->layoutService()->view();
        views.layout = layout.get();
        views.linkStatus = [links = open->linkService()](Id frame) { return links->linkInfo(frame).status; };
    }
};

} // namespace

QJsonObject HeadlessSession::describeObject(
    const DocumentData& snapshot, Id id, bool detailed, ThreadList* threads) const
{
    const HeldViews held(current());
    return qv::headless::describeObject(snapshot, held.views, id, detailed, threads);
}

void HeadlessSession::textFitReport(QJsonObject& data, const QList<Id>& objects)
{
    waitForLayout();
    qv::services::OpenDocument* const open = current();
    if (!open)
        return;
    const std::shared_ptr<const DocumentData> snapshot = open->document()->data();
    const std::shared_ptr<const qv::services::LayoutView> layout = open->layoutService()->view();
    const QList<Id> oversetList = layout->oversetStories();
    const QSet<Id> oversetStories(oversetList.cbegin(), oversetList.cend());
    QSet<Id> storiesMet;
    QJsonArray report;
    for (const Id id : objects) {
        const qv::model::PageObject* object = snapshot->object(id);
        if (!object || object->kind != qv::model::ObjectKind::textFrame || storiesMet.contains(object->story))
            continue;
        storiesMet.insert(object->story);
        const qv::model::Story* story = snapshot->story(object->story);
        if (!story || story->length() == 0)
            continue;
        const int overset = layout->oversetCharacters(story->id);
        // A story whose own text fits is still listed as overset when, say, a table cell in it
        // overflows: it does not fit then either.
        const bool fits = overset == 0 && !oversetStories.contains(story->id);
        report.append(QJsonObject {
            { QStringLiteral("story"), idToJson(story->id) },
            { QStringLiteral("characters"), story->length() },
            { QStringLiteral("overset_characters"), overset },
            { QStringLiteral("fits"), fits },
        });
    }
    if (!report.isEmpty())
        data.insert(QStringLiteral("text"), report);
}

HeadlessSession::Result HeadlessSession::describedObjects(const QString& key, const QList<Id>& objects)
{
    waitForLayout();
    const std::shared_ptr<const DocumentData> snapshot = document()->data();
    QJsonArray descriptions;
    ThreadList threads;
    for (const Id id : objects)
        descriptions.append(describeObject(*snapshot, id, false, &threads));
    QJsonObject data { { key, descriptions } };
    threads.insertInto(data);
    textFitReport(data, objects);
    return Result::success(data);
}

HeadlessSession::Result HeadlessSession::getObject(const QJsonObject& args)
{
    QString error;
    const Id id = resolveObject(args.value(u"object"), error);
    if (id == qv::core::kNoId)
        return Result::failure(error);
    waitForLayout();
    const qv::model::PageObject* object = document()->data()->object(id);
    // The link status is only worth waiting for when the description shows it.
    if (object && holdsImage(*object))
        waitForLinks();
    return Result::success(describeObject(*document()->data(), id, true));
}

HeadlessSession::Result HeadlessSession::listObjects(const QJsonObject& args)
{
    waitForLayout();
    const std::shared_ptr<const DocumentData> snapshot = document()->data();
    const HeldViews held(current());
    QJsonObject data;
    QString error;
    if (!qv::headless::listObjects(*snapshot, held.views, args, data, error))
        return Result::failure(error);
    return Result::success(data);
}

} // namespace qv::headless
