#pragma once

// What the preflight check tests share: a layout view whose answers a test sets, a run over a
// snapshot, and findings in a form to compare.

#include "services/layout/LayoutView.h"
#include "services/preflight/checks/PreflightCheck.h"

#include "model/snapshot/DocumentData.h"

#include <QHash>
#include <QStringList>

#include <atomic>
#include <memory>

namespace qv::test {

/// A layout view that answers what the test put into it; every story counts as composed.
class ScriptedLayoutView final : public services::LayoutView
{
public:
    quint64 revision() const override { return 1; }
    QList<core::Id> pendingStories() const override { return pending; }
    bool isStoryComposed(core::Id story) const override { return !pending.contains(story); }
    int oversetCharacters(core::Id story) const override { return overset.value(story); }
    QList<core::Id> oversetStories() const override { return overset.keys(); }
    services::TextLocation locate(core::Id story, int index, core::Id) const override
    {
        return locations.value(std::pair(story, index));
    }
    QList<services::AutoSizeRequest> autoSizeRequests() const override { return {}; }
    QList<std::pair<QString, QString>> usedFonts() const override { return {}; }
    QList<text::FontUse> fontsUsed() const override { return {}; }
    QList<services::FrameKey> unjustifiedFrames(const model::DocumentData&) const override
    {
        return unjustified;
    }
    const text::LayoutSnapshot* snapshot() const override { return nullptr; }

    QList<core::Id> pending;
    QHash<core::Id, int> overset; ///< overset characters by story; its keys are the overset stories
    QHash<std::pair<core::Id, int>, services::TextLocation> locations; ///< by story and position
    QList<services::FrameKey> unjustified;
};

/// One run of the checks over `data`.
inline services::PreflightResult runChecks(const std::shared_ptr<const model::DocumentData>& data,
    const services::PreflightProfile& profile, const QList<services::LinkInfo>& links = {},
    const std::shared_ptr<const services::LayoutView>& layout = nullptr,
    const services::PreflightFonts& fonts = {}, const std::atomic<bool>* cancel = nullptr)
{
    services::PreflightCheckInput input;
    input.document = data;
    input.layout = layout;
    input.links = links;
    input.profile = profile;
    input.fonts = fonts;
    return services::runPreflight(input, cancel);
}

/// The findings of one rule in the result's order.
inline QList<services::PreflightIssue> findingsOf(const services::PreflightResult& result, int rule)
{
    QList<services::PreflightIssue> issues;
    for (const services::PreflightIssue& issue : result.allIssues()) {
        if (issue.rule == rule)
            issues.append(issue);
    }
    return issues;
}

/// A finding's rule, message and detail as one line: "rule|message|detail".
inline QString findingLine(const services::PreflightIssue& issue)
{
    return QString::number(issue.rule) + u'|' + issue.message + u'|' + issue.detail;
}

/// The lines of every finding of a result, in its order.
inline QStringList findingLines(const services::PreflightResult& result)
{
    QStringList lines;
    for (const services::PreflightIssue& issue : result.allIssues())
        lines.append(findingLine(issue));
    return lines;
}

/// A profile that checks only `rules`, each with severity Error, with the default thresholds.
inline services::PreflightProfile profileOf(std::initializer_list<int> rules)
{
    services::PreflightProfile profile;
    profile.name = QStringLiteral("Test");
    for (const int rule : rules)
        profile.rules[rule].on = true;
    return profile;
}

} // namespace qv::test
