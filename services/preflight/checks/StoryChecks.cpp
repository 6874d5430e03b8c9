// The checks of stories as a whole: overset text, hyperlinks that PDF/X drops, frames whose
// vertical justification was not applied.

#include "services/preflight/checks/Collector_p.h"

#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/layout/LayoutView.h"
#include "services/preflight/PreflightTexts_p.h"

#include <algorithm>

namespace qv::services::preflight {

namespace {

/// Every hyperlink range of every story; false when the run was cancelled on the way.
bool checkHyperlinks(Collector& run)
{
    const QString detail = text(QT_TRANSLATE_NOOP("qv::services::Preflight",
        "A PDF/X file carries no link annotations: the text stays, the link is dropped."));
    for (const core::Id story : run.data.storyIds()) {
        if (run.cancelled())
            return false;
        for (const model::DocumentData::HyperlinkRange& link : run.data.hyperlinks(story)) {
            PreflightIssue issue = run.makeIssue(kHyperlinkDroppedRule,
                text(QT_TRANSLATE_NOOP("qv::services::Preflight", "Hyperlink to %1")).arg(link.url), detail);
            issue.subject = link.url;
            run.locateText(issue, story, link.start, link.length);
            run.add(issue);
        }
    }
    return true;
}

void checkVerticalJustification(Collector& run)
{
    const QString detail = text(QT_TRANSLATE_NOOP("qv::services::Preflight",
        "Text that flows around an object or inside a shape, and justified text with a table, cannot be "
        "moved: it is set from the top."));
    for (const FrameKey& key : run.layout->unjustifiedFrames(run.data)) {
        const model::PageObject* frame = run.data.object(key.frame);
        if (!frame)
            continue;
        const QString name = frame->name.isEmpty()
            ? text(QT_TRANSLATE_NOOP("qv::services::Preflight", "Text frame"))
            : frame->name;
        PreflightIssue issue = run.makeIssue(kVerticalJustifyFallbackRule,
            text(QT_TRANSLATE_NOOP("qv::services::Preflight", "%1: vertical justification is not applied"))
                .arg(name),
            detail);
        run.locateObject(issue, key.frame);
        // A master frame is reported on the document page that shows it.
        if (key.page != core::kNoId)
            run.setPage(issue, key.page);
        issue.story = frame->story;
        run.add(issue);
    }
}

} // namespace

void checkOverset(Collector& run)
{
    if (!run.isOn(kOversetTextRule) || !run.layout)
        return;
    QList<core::Id> stories = run.layout->oversetStories();
    std::sort(stories.begin(), stories.end());
    for (const core::Id id : stories) {
        const model::Story* story = run.data.story(id);
        if (!story)
            continue;
        const int overset = run.layout->oversetCharacters(id);
        // A story can be listed for the text of a table cell while its own text fits.
        const QString message = overset < 1
            ? text(QT_TRANSLATE_NOOP("qv::services::Preflight", "A table cell has overset text"))
            : countText(QT_TRANSLATE_NOOP("qv::services::Preflight", "Overset text: %n character(s)"),
                "Overset text: %n character", "Overset text: %n characters", overset);
        PreflightIssue issue = run.makeIssue(kOversetTextRule, message);
        const int length = std::max(overset, 0);
        run.locateText(issue, id, std::max(story->length() - length, 0), length);
        run.add(issue);
    }
}

void checkHyperlinksAndJustification(Collector& run)
{
    // A cancel met among the hyperlinks ends the whole step.
    if (run.isOn(kHyperlinkDroppedRule) && !checkHyperlinks(run))
        return;
    if (run.isOn(kVerticalJustifyFallbackRule) && run.layout)
        checkVerticalJustification(run);
}

} // namespace qv::services::preflight
