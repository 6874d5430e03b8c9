#pragma once

// What a preflight run found: the findings, grouped by category and rule with their counts, and
// regrouped by page for the panel's second view.

#include "core/Id.h"
#include "services/preflight/PreflightProfile.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>

namespace qv::services {

/// Where the user is taken for a finding.
struct PreflightTarget
{
    bool valid = false; ///< there is somewhere to go: a story, an object or a page
    qv::core::Id page = qv::core::kNoId;
    int pageIndex = -1;
    qv::core::Id object = qv::core::kNoId;
    qv::core::Id story = qv::core::kNoId;
    int start = 0;
    int length = 0;
};

/// One finding of one rule.
struct PreflightIssue
{
    int rule = 0; ///< rule index 0..15
    PreflightSeverity severity = PreflightSeverity::Error; ///< the rule's severity in the run's profile
    QString message; ///< one line
    QString detail; ///< explanation or measured values; may be empty
    qv::core::Id page = qv::core::kNoId; ///< the page it lies on; 0 when none
    int pageIndex = -1; ///< index among the document's pages; -1 without a page and on a master page
    QString pageLabel; ///< the page's label, a master's prefix; empty without a page
    qv::core::Id object = qv::core::kNoId; ///< the object concerned; 0 when none
    qv::core::Id story = qv::core::kNoId; ///< the story concerned; 0 when none
    int start = 0; ///< start of the text range in `story`
    int length = 0; ///< length of that range
    QString subject; ///< what it is about: a file, a font, a swatch, spot names, a link target

    /// Its location; valid when a story, an object or a page is set.
    PreflightTarget target() const;
};

/// The findings of one rule.
struct PreflightGroup
{
    int rule = 0;
    PreflightSeverity severity = PreflightSeverity::Error;
    QString title; ///< "Missing fonts (3)"
    QList<PreflightIssue> issues; ///< by page, then in the order they were found
};

/// The groups of one category.
struct PreflightCategory
{
    int category = kLinksCategory;
    QString title; ///< the category's name
    QList<PreflightGroup> groups; ///< in rule order

    /// Findings of all its groups.
    int issueCount() const;
};

/// The findings of one page, one master page, or of the document as a whole.
struct PreflightPageGroup
{
    qv::core::Id page = qv::core::kNoId; ///< 0 for the document group
    int pageIndex = -1;
    QString title; ///< "Page 3", "Master A", "Document"
    QList<PreflightIssue> issues; ///< errors first, then warnings, then infos
    int errors = 0;
    int warnings = 0;
    int infos = 0;
};

/// The outcome of one run; the empty result stands for no run yet or preflight switched off.
struct PreflightResult
{
    quint64 revision = 0; ///< of the document snapshot the run read
    QString profile; ///< name of the profile the run used
    bool layoutComplete = true; ///< the layout read had nothing left to compose (true without one)
    QList<PreflightCategory> categories; ///< in category order; only those with findings
    int errors = 0; ///< findings in groups of severity Error
    int warnings = 0; ///< findings in groups of severity Warning
    int infos = 0; ///< findings in groups of any other severity

    /// The findings by location: document pages in page order, then master pages, then one
    /// "Document" group for the findings without a page.
    QList<PreflightPageGroup> byPage() const;
    /// Every finding, in category, group and group order.
    QList<PreflightIssue> allIssues() const;
};

/// The findings of a run, one list per rule index, in the order the checks made them.
using PreflightFindings = std::array<QList<PreflightIssue>, kPreflightRuleCount>;

/// The result of a run over a snapshot of `revision` with `profile`: each rule's findings sorted
/// by page (stable; without a page last) and grouped by rule and category, with the counts.
PreflightResult buildPreflightResult(quint64 revision, const PreflightProfile& profile, bool layoutComplete,
    const PreflightFindings& findings);

} // namespace qv::services
