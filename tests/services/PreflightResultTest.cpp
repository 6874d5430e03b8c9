/*
 * Tests how loose findings become an ordered result, without running a check or needing a
 * document. Findings are made by hand, filed under their rule and passed with a profile to
 * buildPreflightResult, which sorts them into categories with one group per rule. Two views are
 * then read from that result: allIssues, flat in category order, and byPage, regrouped by where
 * each finding lies. The last test needs no result and looks at the target of single issues.
 */
#include "PreflightTestSupport.h"

#include "services/preflight/PreflightResult.h"

#include <gtest/gtest.h>

namespace {

using namespace qv::services;
using qv::test::textsOf;

/// A finding of `rule` with its message; on document page `pageIndex` (page id 1000 + index), on
/// master page `masterPage` (labelled "A") when the index is -1 and the id is given, else on none.
PreflightIssue finding(int rule, const char* message, int pageIndex = -1, qv::core::Id masterPage = 0,
    PreflightSeverity severity = PreflightSeverity::Error)
{
    PreflightIssue issue;
    issue.rule = rule;
    issue.severity = severity;
    issue.message = QString::fromLatin1(message);
    issue.pageIndex = pageIndex;
    // A page index wins over a master id. Index 2, for example, gives page id 1002 and label "3";
    // with neither, page and label keep their defaults.
    if (pageIndex >= 0) {
        issue.page = 1000 + pageIndex;
        issue.pageLabel = QString::number(pageIndex + 1);
    } else if (masterPage != 0) {
        issue.page = masterPage;
        issue.pageLabel = QStringLiteral("A");
    }
    return issue;
}

TEST(PreflightResult, GroupsByCategoryAndRuleWithTheirCounts)
{
    PreflightProfile profile = strictPreflightProfile();
    // The findings below all carry Error, the default of finding, yet the result counts them by
    // the severity their rule has in the profile, so these two lines decide the totals.
    profile.rules[kMissingFontRule].severity = PreflightSeverity::Info;
    profile.rules[kOffPageRule].severity = PreflightSeverity::Warning;
    PreflightFindings findings;
    // Page order is scrambled, page 1 occurs twice and two findings have no document page, so both
    // the sort and its stability show in the result.
    findings[kOversetTextRule] = { finding(kOversetTextRule, "overset p5", 4),
        finding(kOversetTextRule, "overset none"), finding(kOversetTextRule, "overset p1 first", 0),
        finding(kOversetTextRule, "overset master", -1, 77),
        finding(kOversetTextRule, "overset p1 second", 0) };
    findings[kMissingFontRule] = { finding(kMissingFontRule, "font") };
    findings[kSmallTextRule] = { finding(kSmallTextRule, "small", 2) };
    findings[kOffPageRule] = { finding(kOffPageRule, "off a"), finding(kOffPageRule, "off b") };
    findings[kMissingLinkRule] = { finding(kMissingLinkRule, "link") };

    const PreflightResult result = buildPreflightResult(42, profile, false, findings);
    EXPECT_EQ(result.revision, 42u);
    EXPECT_EQ(result.profile, "Print (strict)");
    EXPECT_FALSE(result.layoutComplete);
    // An Info rule counts as infos only; a Warning rule as warnings.
    EXPECT_EQ(result.errors, 7);
    // The two off-page findings. The 7 errors are five overset texts, one small text and one link;
    // the font is the single info.
    EXPECT_EQ(result.warnings, 2);
    EXPECT_EQ(result.infos, 1);

    // Only categories with findings appear, and links come first although they were filled in
    // last.
    ASSERT_EQ(result.categories.size(), 3);
    EXPECT_EQ(result.categories.at(0).title, "Links");
    EXPECT_EQ(result.categories.at(1).title, "Text");
    EXPECT_EQ(result.categories.at(2).title, "Objects");
    const PreflightCategory& text = result.categories.at(1);
    EXPECT_EQ(text.issueCount(), 7);
    ASSERT_EQ(text.groups.size(), 3);
    // Within a category the groups keep rule order (small text, rule 10, after missing fonts).
    EXPECT_EQ(text.groups.at(0).title, "Overset text (5)");
    EXPECT_EQ(text.groups.at(1).title, "Missing fonts (1)");
    EXPECT_EQ(text.groups.at(1).severity, PreflightSeverity::Info);
    EXPECT_EQ(text.groups.at(2).rule, kSmallTextRule);
    // By page, stably; findings without a document page last.
    EXPECT_EQ(textsOf(text.groups.at(0).issues, &PreflightIssue::message),
        (QStringList {
            "overset p1 first", "overset p1 second", "overset p5", "overset none", "overset master" }));

    // Walks the categories, then their groups, then the issues of each, keeping the order checked
    // above.
    EXPECT_EQ(textsOf(result.allIssues(), &PreflightIssue::message),
        (QStringList { "link", "overset p1 first", "overset p1 second", "overset p5", "overset none",
            "overset master", "font", "small", "off a", "off b" }));

    const PreflightResult empty = buildPreflightResult(3, profile, true, PreflightFindings());
    EXPECT_TRUE(empty.categories.isEmpty());
    EXPECT_EQ(empty.errors + empty.warnings + empty.infos, 0);
    EXPECT_TRUE(empty.byPage().isEmpty());
}

TEST(PreflightResult, ByPageGivesPagesThenMastersThenTheDocument)
{
    PreflightProfile profile = strictPreflightProfile();
    PreflightFindings findings;
    findings[kMissingLinkRule]
        = { finding(kMissingLinkRule, "link p13", 12), finding(kMissingLinkRule, "link doc") };
    // The master's finding stands ahead of the one on page 4 here, but its group must follow those
    // of the document pages.
    findings[kOversetTextRule]
        = { finding(kOversetTextRule, "overset master", -1, 77), finding(kOversetTextRule, "overset p4", 3) };
    findings[kOffPageRule] = { finding(kOffPageRule, "off p4", 3, 0, PreflightSeverity::Warning) };
    // Stands before the error appended to the same rule below, so only sorting by severity can
    // bring that error ahead of it on page 13.
    findings[kTransparencyRule] = { finding(kTransparencyRule, "info p13", 12, 0, PreflightSeverity::Info) };
    findings[kHyperlinkDroppedRule]
        = { finding(kHyperlinkDroppedRule, "info doc", -1, 0, PreflightSeverity::Info) };
    // The severities of the findings count in their page groups.
    findings[kTransparencyRule].append(finding(kTransparencyRule, "error p13", 12));

    const QList<PreflightPageGroup> pages = buildPreflightResult(1, profile, true, findings).byPage();
    ASSERT_EQ(pages.size(), 4);
    // Page index 12 after 3: the zero-padded key keeps numeric order.
    EXPECT_EQ(pages.at(0).title, "Page 4");
    EXPECT_EQ(pages.at(0).pageIndex, 3);
    EXPECT_EQ(
        textsOf(pages.at(0).issues, &PreflightIssue::message), (QStringList { "overset p4", "off p4" }));
    EXPECT_EQ(pages.at(0).errors, 1);
    EXPECT_EQ(pages.at(0).warnings, 1);
    EXPECT_EQ(pages.at(1).title, "Page 13");
    // Errors first; equal severities keep category, rule and page order.
    EXPECT_EQ(textsOf(pages.at(1).issues, &PreflightIssue::message),
        (QStringList { "link p13", "error p13", "info p13" }));
    // One rule supplies both an error and an info on this page, so page groups must count by each
    // finding's own severity, not by the profile's.
    EXPECT_EQ(pages.at(1).infos, 1);
    EXPECT_EQ(pages.at(2).title, "Master A");
    // A master is known by its page id; it has no place among the document pages, hence the index
    // of -1.
    EXPECT_EQ(pages.at(2).page, 77u);
    EXPECT_EQ(pages.at(2).pageIndex, -1);
    EXPECT_EQ(pages.at(3).title, "Document");
    EXPECT_EQ(pages.at(3).page, 0u);
    EXPECT_EQ(
        textsOf(pages.at(3).issues, &PreflightIssue::message), (QStringList { "link doc", "info doc" }));
}

TEST(PreflightResult, ATargetIsValidWithAStoryAnObjectOrAPage)
{
    PreflightIssue issue;
    EXPECT_FALSE(issue.target().valid);
    issue.story = 9;
    issue.start = 4;
    issue.length = 2;
    const PreflightTarget story = issue.target();
    EXPECT_TRUE(story.valid);
    EXPECT_EQ(story.story, 9u);
    EXPECT_EQ(story.start, 4);
    EXPECT_EQ(story.length, 2);
    // Valid through its page alone, since finding sets neither a story nor an object.
    EXPECT_TRUE(finding(0, "m", 2).target().valid);
    PreflightIssue object;
    object.object = 5;
    EXPECT_TRUE(object.target().valid);
    // An object is enough without a page, and the missing page stays -1 instead of becoming index
    // 0, the first page.
    EXPECT_EQ(object.target().pageIndex, -1);
}

} // namespace
