/*
 * Builds the findings of a run, places them and keeps them per rule up to a cap. Placing works
 * from the specific to the general: locateText falls back to locateObject, which ends in setPage.
 * These methods only write into the caller's finding; it joins the run when add is called.
 * locateText and add read the finding's rule, so that must be set first, as makeIssue does.
 */
#include "services/preflight/checks/Collector_p.h"

#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/layout/LayoutView.h"

namespace qv::services::preflight {

// Keeps references into `checked` and a plain pointer to its layout, so `checked` must outlive the
// collector. The snapshot is dereferenced here without a test.
Collector::Collector(const PreflightCheckInput& checked, const std::atomic<bool>* cancel)
    : input(checked)
    , data(*checked.document)
    , layout(checked.layout.get())
    , profile(checked.profile)
    , m_cancel(cancel)
{ }

PreflightIssue Collector::makeIssue(int rule, const QString& message, const QString& detail) const
{
    PreflightIssue issue;
    issue.rule = rule;
    issue.severity = profile.rules[rule].severity;
    issue.message = message;
    issue.detail = detail;
    return issue;
}

void Collector::add(const PreflightIssue& issue)
{
    // A finding over the cap is dropped silently, so counts made from these lists stop there too.
    if (!isFull(issue.rule))
        findings[issue.rule].append(issue);
}

void Collector::setPage(PreflightIssue& issue, core::Id page) const
{
    issue.page = page;
    if (page == core::kNoId) {
        issue.pageIndex = -1;
        issue.pageLabel.clear();
        return;
    }
    issue.pageIndex = data.pageIndex(page);
    issue.pageLabel = data.pageLabel(page);
}

void Collector::locateObject(PreflightIssue& issue, core::Id object) const
{
    issue.object = object;
    const model::PageObject* record = data.object(object);
    // An unknown object keeps its id in the finding, but the page fields stay as they were.
    if (!record)
        return;
    core::Id page = record->page;
    if (page == core::kNoId && record->anchorStory != core::kNoId) {
        // An inline object lies where its text does: on the page of the first frame of the story
        // that holds it (for a cell or a note, the story of the table or the note's owner).
        const model::Story* root = data.story(data.rootStory(record->anchorStory));
        if (root && !root->frames.isEmpty()) {
            if (const model::PageObject* frame = data.object(root->frames.constFirst()))
                page = frame->page;
        }
    }
    // Also reached with no page found, which clears any page set earlier.
    setPage(issue, page);
}

void Collector::locateText(PreflightIssue& issue, core::Id story, int start, int length) const
{
    issue.story = story;
    issue.start = start;
    issue.length = length;
    if (layout) {
        const TextLocation location = layout->locate(story, start, core::kNoId);
        // An overset position has no frame showing it, so it takes the fallback by story below.
        if (location.found && !location.overset) {
            issue.object = location.frame.frame;
            core::Id page = location.page;
            if (page == core::kNoId) {
                const model::PageObject* frame = data.object(location.frame.frame);
                page = frame ? frame->page : core::kNoId;
            }
            setPage(issue, page);
            return;
        }
    }
    // Only the search moves to the root story; the finding keeps the story and range it was given.
    const model::Story* root = data.story(data.rootStory(story));
    if (!root)
        return;
    if (root->kind == model::StoryKind::pathText) {
        locateObject(issue, root->owner);
        return;
    }
    // Without a frame, the finding keeps its text range but gets no object or page here.
    if (root->frames.isEmpty())
        return;
    // Text that did not fit is looked for at the end of the thread.
    locateObject(
        issue, issue.rule == kOversetTextRule ? root->frames.constLast() : root->frames.constFirst());
}

} // namespace qv::services::preflight
