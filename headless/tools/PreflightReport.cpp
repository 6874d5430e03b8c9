/*
 * Looks up preflight profiles, lays a call's rule and threshold changes over one, and turns a
 * check's result into JSON. Changes go into a copy of the profile that is written back once
 * everything has been accepted, so a refused call leaves the caller's profile as it was. The
 * helpers that can fail return false and hand one message through an error pointer that may be
 * null. The report is built from the inside out: issues into groups, groups into categories,
 * categories into the answer.
 */
#include "headless/tools/PreflightReport.h"

#include "headless/args/ArgReader.h"
#include "headless/codec/Enums.h"
#include "services/preflight/PreflightService.h"
#include "services/presets/PdfPresets.h"
#include "vocabulary/KeyVocabulary.h"

#include <QJsonArray>

namespace qv::headless {

namespace {

/// The words of a rule's setting, in the order readEnum lists them; "off" last.
const QStringList& ruleSettingWords()
{
    // applyRuleChanges casts the first three positions to PreflightSeverity, so their order has to
    // follow that enum, and "off" has to stay at index kRuleOff.
    static const QStringList words { QStringLiteral("info"), QStringLiteral("warning"), QStringLiteral("error"),
        QStringLiteral("off") };
    return words;
}
constexpr int kRuleOff = 3;

/// Thresholds of resolution and spot colours: far beyond any press, never negative.
constexpr double kMaxThresholdPpi = 100000;
constexpr int kMaxThresholdSpots = 1000;

// Returns false in every case, so a caller can store the message and leave in one statement.
bool failPreflight(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// Writes into the profile rule by rule, so a bad word can leave earlier rules already changed;
// applyPreflightOverrides therefore passes a copy. Rules the object does not name keep their
// setting.
bool applyRuleChanges(const QJsonValue& value, qv::services::PreflightProfile& profile, QString* error)
{
    if (!value.isObject())
        return failPreflight(error,
            QStringLiteral("\"rules\" must be an object: { rule : \"error\" | \"warning\" | \"info\" | \"off\" }."));
    const QJsonObject rules = value.toObject();
    if (const QString unknown = vocabulary::unknownKeyErrorFor(
            rules, QStringLiteral("preflight.rules"), QStringLiteral("\"rules\""));
        !unknown.isEmpty())
        return failPreflight(error, unknown);
    // Walks the known rules, not the JSON keys, so of two bad words the one for the lower rule
    // index gives the message.
    for (int rule = 0; rule < qv::services::kPreflightRuleCount; ++rule) {
        const QString key = qv::services::preflightRuleKey(rule);
        if (!rules.contains(key))
            continue;
        int word = 0;
        QString message;
        if (!readEnum(rules.value(key), ruleSettingWords(), word, QStringLiteral("rules.") + key, message))
            return failPreflight(error, message);
        qv::services::PreflightRuleSetting& setting = profile.rules[size_t(rule)];
        // "warning" is index 1, which turns the rule on with severity 1; "off" is index 3, which
        // turns it off and leaves the stored severity alone.
        setting.on = word != kRuleOff;
        if (setting.on)
            setting.severity = qv::services::PreflightSeverity(word);
    }
    return true;
}

bool applyThresholdChanges(const QJsonValue& value, qv::services::PreflightProfile& profile, QString* error)
{
    if (!value.isObject())
        return failPreflight(error, QStringLiteral("\"thresholds\" must be an object."));
    const QJsonObject thresholds = value.toObject();
    if (const QString unknown = vocabulary::unknownKeyErrorFor(
            thresholds, QStringLiteral("preflight.thresholds"), QStringLiteral("\"thresholds\""));
        !unknown.isEmpty())
        return failPreflight(error, unknown);
    // The reader is asked once, after the last value, whether all were good. Reading into a copy
    // keeps accepted values out of the profile when another one is refused.
    qv::services::PreflightProfile changed = profile;
    ArgReader reader(thresholds);
    // The current value is the fallback, so an object holding just "min_color_ppi" changes that
    // threshold alone.
    changed.minColorPpi = reader.number(QStringLiteral("min_color_ppi"), changed.minColorPpi, 0, kMaxThresholdPpi);
    changed.minGrayPpi = reader.number(QStringLiteral("min_gray_ppi"), changed.minGrayPpi, 0, kMaxThresholdPpi);
    changed.minBitmapPpi = reader.number(QStringLiteral("min_bitmap_ppi"), changed.minBitmapPpi, 0, kMaxThresholdPpi);
    changed.maxSpotColors
        = reader.integer(QStringLiteral("max_spot_colors"), changed.maxSpotColors, 0, kMaxThresholdSpots);
    changed.minStrokeWeight = reader.length(QStringLiteral("min_stroke_weight"), changed.minStrokeWeight);
    changed.minTextSize = reader.length(QStringLiteral("min_text_size"), changed.minTextSize);
    changed.minBleed = reader.length(QStringLiteral("min_bleed"), changed.minBleed);
    if (!reader.ok())
        return failPreflight(error, reader.error);
    profile = changed;
    return true;
}

// Gives the same words that "rules" takes; a value other than Info and Warning comes out as
// "error".
QString severityWord(qv::services::PreflightSeverity severity)
{
    switch (severity) {
    case qv::services::PreflightSeverity::Info:
        return QStringLiteral("info");
    case qv::services::PreflightSeverity::Warning:
        return QStringLiteral("warning");
    default:
        return QStringLiteral("error");
    }
}

// A key is left out when the issue has nothing for it, so a reader of the report must test for
// presence; "message" is the one key that is there in every issue.
QJsonObject issueJson(const qv::services::PreflightIssue& issue)
{
    QJsonObject json { { "message", issue.message } };
    if (!issue.detail.isEmpty())
        json.insert("detail", issue.detail);
    // The index counts from 0 and the report from 1: index 0 becomes page 1, and a negative index
    // means no page.
    if (issue.pageIndex >= 0)
        json.insert("page", issue.pageIndex + 1);
    if (!issue.pageLabel.isEmpty())
        json.insert("page_label", issue.pageLabel);
    if (issue.object != qv::core::kNoId)
        json.insert("object", double(issue.object));
    // The start and length are a range in the story, so they go out only together with it.
    if (issue.story != qv::core::kNoId) {
        json.insert("story", double(issue.story));
        json.insert("start", issue.start);
        json.insert("length", issue.length);
    }
    if (!issue.subject.isEmpty())
        json.insert("subject", issue.subject);
    return json;
}

QJsonObject groupJson(const qv::services::PreflightGroup& group)
{
    QJsonArray issues;
    for (const qv::services::PreflightIssue& issue : group.issues)
        issues.append(issueJson(issue));
    return { { "rule", qv::services::preflightRuleKey(group.rule) }, { "title", group.title },
        { "severity", severityWord(group.severity) }, { "issues", issues } };
}

} // namespace

bool findPreflightProfile(const QString& name, qv::services::PreflightProfile* out, QStringList* names)
{
    // The match below is a pointer into this list, so the list has to live until the profile is
    // copied out.
    const QList<qv::services::PreflightProfile> list = qv::services::PreflightService::profiles();
    if (names) {
        for (const qv::services::PreflightProfile& profile : list)
            names->append(profile.name);
    }
    // Exact names over the whole list before keys: a user profile "Basic" is found by that name
    // although the built-in "[Basic]" has the same key.
    const qv::services::PreflightProfile* found = nullptr;
    for (const qv::services::PreflightProfile& profile : list) {
        if (profile.name == name) {
            found = &profile;
            break;
        }
    }
    const QString key = qv::services::presetNameKey(name);
    // Runs only when no exact name matched, and the first profile with the same key wins. An empty
    // key is skipped so that it cannot match a profile whose own key is empty.
    for (qsizetype i = 0; !found && !key.isEmpty() && i < list.size(); ++i) {
        if (qv::services::presetNameKey(list.at(i).name) == key)
            found = &list.at(i);
    }
    if (found && out)
        *out = *found;
    return found != nullptr;
}

bool applyPreflightOverrides(
    const QJsonObject& args, qv::services::PreflightProfile& profile, bool* adjusted, QString* error)
{
    qv::services::PreflightProfile changed = profile;
    // Presence counts, not effect: a rule set to the value it already had still makes the profile
    // adjusted.
    const bool hasRules = args.contains(QLatin1String("rules"));
    const bool hasThresholds = args.contains(QLatin1String("thresholds"));
    if (hasRules && !applyRuleChanges(args.value(QLatin1String("rules")), changed, error))
        return false;
    if (hasThresholds && !applyThresholdChanges(args.value(QLatin1String("thresholds")), changed, error))
        return false;
    // Reached only when both parts were accepted; on failure neither the profile nor the adjusted
    // flag is written.
    profile = changed;
    if (adjusted)
        *adjusted = hasRules || hasThresholds;
    return true;
}

QJsonObject preflightReportJson(const qv::services::PreflightResult& result)
{
    QJsonArray categories;
    for (const qv::services::PreflightCategory& category : result.categories) {
        QJsonArray groups;
        for (const qv::services::PreflightGroup& group : category.groups)
            groups.append(groupJson(group));
        categories.append(QJsonObject {
            { "title", category.title }, { "issue_count", category.issueCount() }, { "groups", groups } });
    }
    // Infos do not affect "clean": 0 errors, 0 warnings and 5 infos still give true. An unfinished
    // layout does not affect it either, so "layout_complete" has to be read beside it.
    return {
        { "profile", result.profile },
        { "clean", result.errors == 0 && result.warnings == 0 },
        { "errors", result.errors },
        { "warnings", result.warnings },
        { "infos", result.infos },
        { "layout_complete", result.layoutComplete },
        { "categories", categories },
    };
}

} // namespace qv::headless
