/*
 * Holds the fixed table of preflight rules and builds the two built-in profiles. The lookups check
 * an index before they touch the table, so an unknown rule gets a neutral answer instead of an
 * out-of-range read. Table rows, PreflightRuleIndex values and the slots of a profile's rules
 * array match by position alone, so a rule added or moved in one must change in the others. The
 * strict profile starts as a copy of the basic one and overwrites its fields.
 */
#include "services/preflight/PreflightProfile.h"
#include "core/Units.h"

#include "services/preflight/PreflightTexts_p.h"

#include <QtGlobal>

namespace qv::services {

namespace {

/// One row of the rule table.
struct RuleRow
{
    // Renaming a key cuts a rule off from profile files already written: the reader finds no entry
    // under the new key and leaves the rule off.
    const char* key; ///< the rule key of profile files and the command-line tools
    // QT_TRANSLATE_NOOP only marks the literal for translation, which lets the table be constexpr;
    // preflightRuleLabel passes it on to preflight::text at each call.
    const char* label; ///< English; translated when shown
    int category;
};

/// The rules in index order. Rule 10 (Text) stands between Objects rules: the index, not the
/// category, is the order.
constexpr RuleRow kRuleRows[kPreflightRuleCount] = {
    { "missingLink", QT_TRANSLATE_NOOP("qv::services::Preflight", "Missing links"), kLinksCategory },
    { "modifiedLink", QT_TRANSLATE_NOOP("qv::services::Preflight", "Modified links"), kLinksCategory },
    { "oversetText", QT_TRANSLATE_NOOP("qv::services::Preflight", "Overset text"), kTextCategory },
    { "missingFont", QT_TRANSLATE_NOOP("qv::services::Preflight", "Missing fonts"), kTextCategory },
    { "fontNotEmbeddable", QT_TRANSLATE_NOOP("qv::services::Preflight", "Fonts that may not be embedded"),
        kTextCategory },
    { "imageResolution", QT_TRANSLATE_NOOP("qv::services::Preflight", "Image resolution too low"),
        kImagesCategory },
    { "rgbImage", QT_TRANSLATE_NOOP("qv::services::Preflight", "RGB images"), kImagesCategory },
    { "rgbColor", QT_TRANSLATE_NOOP("qv::services::Preflight", "RGB colors"), kColorCategory },
    { "spotColorCount", QT_TRANSLATE_NOOP("qv::services::Preflight", "Too many spot colors"),
        kColorCategory },
    { "hairline", QT_TRANSLATE_NOOP("qv::services::Preflight", "Strokes too thin"), kObjectsCategory },
    { "smallText", QT_TRANSLATE_NOOP("qv::services::Preflight", "Text too small"), kTextCategory },
    { "missingBleed", QT_TRANSLATE_NOOP("qv::services::Preflight", "Objects at the trim edge without bleed"),
        kObjectsCategory },
    { "offPage", QT_TRANSLATE_NOOP("qv::services::Preflight", "Objects outside the pages"),
        kObjectsCategory },
    { "transparency", QT_TRANSLATE_NOOP("qv::services::Preflight", "Transparency"), kObjectsCategory },
    { "hyperlinkDropped", QT_TRANSLATE_NOOP("qv::services::Preflight", "Hyperlinks (not kept in PDF/X)"),
        kTextCategory },
    { "verticalJustifyFallback",
        QT_TRANSLATE_NOOP("qv::services::Preflight", "Vertical justification not applied"), kTextCategory },
};

/// The shown names of the categories by number.
constexpr const char* kCategoryNames[] = {
    QT_TRANSLATE_NOOP("qv::services::Preflight", "Links"),
    QT_TRANSLATE_NOOP("qv::services::Preflight", "Text"),
    QT_TRANSLATE_NOOP("qv::services::Preflight", "Images"),
    QT_TRANSLATE_NOOP("qv::services::Preflight", "Color"),
    QT_TRANSLATE_NOOP("qv::services::Preflight", "Objects"),
};

/// 3 mm in points: the bleed a press job asks for.
constexpr double kStrictMinBleed = 3 * qv::core::kPointsPerInch / qv::core::kMillimetresPerInch;

// Guards the table lookups: -1 and 16 are refused, 0 and 15 pass.
bool isRule(int rule)
{
    return rule >= 0 && rule < kPreflightRuleCount;
}

} // namespace

QString preflightRuleKey(int rule)
{
    return isRule(rule) ? QString::fromLatin1(kRuleRows[rule].key) : QString();
}

QString preflightRuleLabel(int rule)
{
    return isRule(rule) ? preflight::text(kRuleRows[rule].label) : QString();
}

int preflightRuleCategory(int rule)
{
    return isRule(rule) ? kRuleRows[rule].category : kObjectsCategory;
}

QString preflightCategoryName(int category)
{
    // kObjectsCategory itself is left out of the range because the fallback gives it the same
    // name: 4, -1 and 9 all end at "Objects".
    const bool named = category >= kLinksCategory && category < kObjectsCategory;
    return preflight::text(kCategoryNames[named ? category : kObjectsCategory]);
}

PreflightProfile basicPreflightProfile()
{
    PreflightProfile profile;
    // Left untranslated, since the name is the profile's identity: PreflightService compares it to
    // tell built-in profiles from the user's.
    profile.name = QStringLiteral("[Basic]");
    profile.description = preflight::text(QT_TRANSLATE_NOOP(
        "qv::services::Preflight", "Missing or modified links, overset text and missing fonts."));
    profile.builtIn = true;
    // The other twelve rules stay off. Severity is not set here because a default setting is
    // already Error.
    for (const int rule : { kMissingLinkRule, kModifiedLinkRule, kOversetTextRule, kMissingFontRule })
        profile.rules[rule].on = true;
    return profile;
}

PreflightProfile strictPreflightProfile()
{
    // Brings along builtIn, which is not set again below.
    PreflightProfile profile = basicPreflightProfile();
    profile.name = QStringLiteral("Print (strict)");
    profile.description = preflight::text(QT_TRANSLATE_NOOP("qv::services::Preflight",
        "Everything a press job needs: resolution, CMYK only, bleed, hairlines, embeddable fonts."));
    // Switches all sixteen rules on as errors, so the softer severities must be set after this
    // loop or it would overwrite them.
    for (PreflightRuleSetting& rule : profile.rules)
        rule = { true, PreflightSeverity::Error };
    profile.rules[kOffPageRule].severity = PreflightSeverity::Warning;
    for (const int rule : { kTransparencyRule, kHyperlinkDroppedRule, kVerticalJustifyFallbackRule })
        profile.rules[rule].severity = PreflightSeverity::Info;
    // These thresholds repeat the defaults of PreflightProfile, which keeps the strict profile
    // unchanged if those defaults move.
    profile.minColorPpi = 250;
    profile.minGrayPpi = 250;
    profile.minBitmapPpi = 800;
    profile.maxSpotColors = 0;
    profile.minStrokeWeight = 0.25;
    profile.minTextSize = 5.0;
    // About 8.5 points (3 × 72 / 25.4), the one threshold that differs from a default profile,
    // where it is 0.
    profile.minBleed = kStrictMinBleed;
    return profile;
}

QList<PreflightProfile> builtInPreflightProfiles()
{
    return { basicPreflightProfile(), strictPreflightProfile() };
}

} // namespace qv::services
