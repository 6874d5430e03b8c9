/*
 * Turns the per-rule finding lists of a run into the nested result, and regroups that result by
 * page on request. buildPreflightResult takes the rules in index order, sorts and titles each
 * non-empty list, adds its size to the totals and files it under its category. byPage stores
 * nothing: it flattens the categories through allIssues and groups afresh at each call. In both, a
 * std::map keyed by the display order puts the groups in sequence, and stable sorts keep the
 * earlier order among equals.
 */
#include "services/preflight/PreflightResult.h"

#include "services/preflight/PreflightTexts_p.h"

#include <algorithm>
#include <map>
#include <utility>

namespace qv::services {

namespace {

/// Where findings without a document page sort among a rule's findings: after every page.
constexpr int kNoPageSortIndex = 1 << 30;
/// Digits of a page index in a page group's key, so that text order is numeric order.
constexpr int kPageKeyDigits = 9;

/// The counter of `severity`: Warning and Error have their own, every other value is an info.
int& counterOf(PreflightSeverity severity, int& errors, int& warnings, int& infos)
{
    // Returns a reference to one of the caller's own counters, so a caller can step it by one or
    // add a whole group's size.
    switch (severity) {
    case PreflightSeverity::Error:
        return errors;
    case PreflightSeverity::Warning:
        return warnings;
    default:
        return infos;
    }
}

/// Rank of a severity in a page group, highest first.
int severityRank(PreflightSeverity severity)
{
    switch (severity) {
    case PreflightSeverity::Error:
        return 2;
    case PreflightSeverity::Warning:
        return 1;
    default:
        return 0;
    }
}

/// The kinds of page group, in their order.
enum PageGroupKind : int { kDocumentPageGroup = 0, kMasterPageGroup = 1, kWholeDocumentGroup = 2 };

/// The key a finding is grouped by location under: its kind, then a text compared case-sensitively.
std::pair<int, QString> pageGroupKey(const PreflightIssue& issue)
{
    // Tested first, because a document page also has an id and would otherwise pass for a master.
    // Index 7 becomes "000000007" and sorts before "000000012"; unpadded, "12" would come before
    // "7".
    if (issue.pageIndex >= 0)
        return { kDocumentPageGroup, QString::number(issue.pageIndex).rightJustified(kPageKeyDigits, u'0') };
    const int kind = issue.page != qv::core::kNoId ? kMasterPageGroup : kWholeDocumentGroup;
    // The label leads, so groups sort by it; the id keeps two masters with the same label apart,
    // as in "A#12" and "A#15".
    return { kind, issue.pageLabel + u'#' + QString::number(issue.page) };
}

QString pageGroupTitle(int kind, const QString& label)
{
    switch (kind) {
    case kDocumentPageGroup:
        return preflight::text(QT_TRANSLATE_NOOP("qv::services::Preflight", "Page %1")).arg(label);
    case kMasterPageGroup:
        return preflight::text(QT_TRANSLATE_NOOP("qv::services::Preflight", "Master %1")).arg(label);
    default:
        return preflight::text(QT_TRANSLATE_NOOP("qv::services::Preflight", "Document"));
    }
}

} // namespace

PreflightTarget PreflightIssue::target() const
{
    PreflightTarget target;
    // The page index is not consulted: it is -1 on a master page, which can still be a target
    // through its id.
    target.valid = story != qv::core::kNoId || object != qv::core::kNoId || page != qv::core::kNoId;
    target.page = page;
    target.pageIndex = pageIndex;
    target.object = object;
    target.story = story;
    target.start = start;
    target.length = length;
    return target;
}

int PreflightCategory::issueCount() const
{
    int count = 0;
    for (const PreflightGroup& group : groups)
        count += int(group.issues.size());
    return count;
}

QList<PreflightIssue> PreflightResult::allIssues() const
{
    QList<PreflightIssue> issues;
    for (const PreflightCategory& category : categories) {
        for (const PreflightGroup& group : category.groups)
            issues.append(group.issues);
    }
    return issues;
}

QList<PreflightPageGroup> PreflightResult::byPage() const
{
    // The pair compares the kind first and the text second, so walking the map gives pages, then
    // masters, then the document group.
    std::map<std::pair<int, QString>, PreflightPageGroup> groups;
    for (const PreflightIssue& issue : allIssues()) {
        const std::pair<int, QString> key = pageGroupKey(issue);
        auto it = groups.find(key);
        if (it == groups.end()) {
            // The first finding of a key supplies the group's page, index and title; later ones
            // only add to its list and counts.
            PreflightPageGroup group;
            group.page = issue.page;
            group.pageIndex = issue.pageIndex;
            group.title = pageGroupTitle(key.first, issue.pageLabel);
            it = groups.emplace(key, std::move(group)).first;
        }
        PreflightPageGroup& group = it->second;
        group.issues.append(issue);
        ++counterOf(issue.severity, group.errors, group.warnings, group.infos);
    }
    QList<PreflightPageGroup> result;
    result.reserve(qsizetype(groups.size()));
    for (auto& [key, group] : groups) {
        // Stable, so findings of equal severity keep the category and rule order of allIssues:
        // info, error A, warning, error B becomes error A, error B, warning, info.
        std::stable_sort(
            group.issues.begin(), group.issues.end(), [](const PreflightIssue& a, const PreflightIssue& b) {
                return severityRank(a.severity) > severityRank(b.severity);
            });
        result.append(std::move(group));
    }
    return result;
}

PreflightResult buildPreflightResult(
    quint64 revision, const PreflightProfile& profile, bool layoutComplete, const PreflightFindings& findings)
{
    PreflightResult result;
    result.revision = revision;
    result.profile = profile.name;
    result.layoutComplete = layoutComplete;
    std::map<int, PreflightCategory> categories;
    for (int rule = 0; rule < kPreflightRuleCount; ++rule) {
        // Skipped before any category is looked up, so a category without findings gets no entry.
        if (findings[rule].isEmpty())
            continue;
        PreflightGroup group;
        group.rule = rule;
        // Taken from the profile, not from the findings, so `profile` must be the one they were
        // made with; otherwise the totals here and the counts of byPage, which read each finding's
        // own severity, would differ.
        group.severity = profile.rules[rule].severity;
        group.issues = findings[rule];
        // Master pages and findings without a page both have index -1 and share the last place, in
        // the order found: indexes 4, -1, 0 become 0, 4, -1.
        std::stable_sort(
            group.issues.begin(), group.issues.end(), [](const PreflightIssue& a, const PreflightIssue& b) {
                const auto key = [](const PreflightIssue& issue) {
                    return issue.pageIndex < 0 ? kNoPageSortIndex : issue.pageIndex;
                };
                return key(a) < key(b);
            });
        const int count = int(group.issues.size());
        // Both values go into one arg() call, so a "%2" inside a rule label would not be taken for
        // the count's place.
        group.title = preflight::text(QT_TRANSLATE_NOOP("qv::services::Preflight", "%1 (%2)"))
                          .arg(preflightRuleLabel(rule), QString::number(count));
        counterOf(group.severity, result.errors, result.warnings, result.infos) += count;
        const int category = preflightRuleCategory(rule);
        auto it = categories.find(category);
        if (it == categories.end()) {
            PreflightCategory entry;
            entry.category = category;
            entry.title = preflightCategoryName(category);
            it = categories.emplace(category, std::move(entry)).first;
        }
        // The move empties `group`, so its size and severity have to be read before this point.
        it->second.groups.append(std::move(group));
    }
    for (auto& [number, category] : categories)
        result.categories.append(std::move(category));
    return result;
}

} // namespace qv::services
