/*
 * Waits for layout, then builds a JSON report from two sources: the document snapshot gives the
 * story's size, and the layout view gives the overset state of its root story. Both are held by
 * shared pointers while they are read, and the document is not changed.
 */
#include "headless/text/StoryFit.h"

#include "headless/codec/JsonNumbers.h"
#include "headless/session/HeadlessSession.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/layout/LayoutService.h"
#include "services/layout/LayoutView.h"
#include "services/session/OpenDocument.h"

namespace qv::headless {

using qv::core::Id;

QJsonObject storyFitJson(HeadlessSession& session, Id story)
{
    // The outcome of the wait is not checked: a layout still running at the limit is reported as
    // it stands, which an agent can ask about again.
    session.waitForLayout();
    // Looked up after the wait, which runs the event loop, so no document pointer is carried
    // across it.
    qv::services::OpenDocument* const open = session.current();
    if (!open)
        return {};
    const std::shared_ptr<const qv::model::DocumentData> snapshot = open->document()->data();
    const qv::model::Story* const asked = snapshot->story(story);
    if (!asked)
        return {};

    const Id root = snapshot->rootStory(story);
    const std::shared_ptr<const qv::services::LayoutView> view = open->layoutService()->view();
    // Without a view or a root the count is 0 and the story is not listed.
    const int overset = view && root != qv::core::kNoId ? view->oversetCharacters(root) : 0;
    const bool listed = view && root != qv::core::kNoId && view->oversetStories().contains(root);

    QJsonObject fit;
    fit.insert(QStringLiteral("story"), idToJson(story));
    fit.insert(QStringLiteral("characters"), asked->length());
    fit.insert(QStringLiteral("paragraphs"), asked->paragraphCount());
    fit.insert(QStringLiteral("overset_characters"), overset);
    // A root listed as overset does not fit, even with a count of 0.
    fit.insert(QStringLiteral("fits"), overset == 0 && !listed);
    if (root != story)
        fit.insert(QStringLiteral("in_story"), idToJson(root));
    const qv::model::Story* const rootStory = snapshot->story(root);
    if (rootStory && rootStory->kind == qv::model::StoryKind::main)
        fit.insert(QStringLiteral("frames"), idsToJson(rootStory->frames));
    return fit;
}

} // namespace qv::headless
