#pragma once

// What the preflight tests share: profiles made in a line, a run of the checks over a snapshot,
// and findings and profiles in a form to compare.

#include "services/layout/LayoutView.h"
#include "services/preflight/checks/PreflightCheck.h"

#include "model/snapshot/DocumentData.h"

#include <QStringList>

#include <atomic>
#include <memory>

namespace qv::test {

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

/// A profile of that name and nothing else: every rule off, the default thresholds.
inline services::PreflightProfile namedProfile(const QString& name)
{
    services::PreflightProfile profile;
    profile.name = name;
    return profile;
}

/// The texts `field` of each item of `items`, in order (the names of profiles, the messages of
/// findings).
template<typename Item> QStringList textsOf(const QList<Item>& items, QString Item::*field)
{
    QStringList texts;
    for (const Item& item : items)
        texts.append(item.*field);
    return texts;
}

/// A profile that checks only `rules`, each with severity Error, with the default thresholds.
inline services::PreflightProfile profileOf(std::initializer_list<int> rules)
{
    services::PreflightProfile profile = namedProfile(QStringLiteral("Test"));
    for (const int rule : rules)
        profile.rules[rule].on = true;
    return profile;
}

} // namespace qv::test
