#pragma once

// What a preflight check looks for: the sixteen rules, their categories, and the profiles that
// switch them on with a severity and the thresholds they test against.

#include <QList>
#include <QString>

#include <array>

namespace qv::services {

/// How serious a finding is. Values outside the three count as infos where findings are counted.
enum class PreflightSeverity : int {
    Info = 0,
    Warning = 1,
    Error = 2,
};

/// The rules by their index, which is their identity everywhere (profile slots, findings, order).
enum PreflightRuleIndex : int {
    kMissingLinkRule = 0,
    kModifiedLinkRule = 1,
    kOversetTextRule = 2,
    kMissingFontRule = 3,
    kFontNotEmbeddableRule = 4,
    kImageResolutionRule = 5,
    kRgbImageRule = 6,
    kRgbColorRule = 7,
    kSpotColorCountRule = 8,
    kHairlineRule = 9,
    kSmallTextRule = 10,
    kMissingBleedRule = 11,
    kOffPageRule = 12,
    kTransparencyRule = 13,
    kHyperlinkDroppedRule = 14,
    kVerticalJustifyFallbackRule = 15,
};

/// Number of rules; every loop over them runs in index order.
inline constexpr int kPreflightRuleCount = 16;

/// The categories the findings are grouped in, in their shown order.
enum PreflightCategoryIndex : int {
    kLinksCategory = 0,
    kTextCategory = 1,
    kImagesCategory = 2,
    kColorCategory = 3,
    kObjectsCategory = 4,
};

/// The rule key of a rule index (ASCII, used in profile files and by the command-line tools);
/// empty outside 0..15.
QString preflightRuleKey(int rule);
/// The rule's label, translated; empty outside 0..15.
QString preflightRuleLabel(int rule);
/// The rule's category; kObjectsCategory outside 0..15.
int preflightRuleCategory(int rule);
/// The translated name of a category: "Links", "Text", "Images", "Color", and "Objects" for any
/// other value.
QString preflightCategoryName(int category);

/// Whether a profile checks one rule, and how serious its findings are.
struct PreflightRuleSetting
{
    bool on = false;
    PreflightSeverity severity = PreflightSeverity::Error;

    friend bool operator==(const PreflightRuleSetting&, const PreflightRuleSetting&) = default;
};

/// A preflight profile: which rules are checked, how serious each is, and the thresholds. A
/// default profile checks nothing.
struct PreflightProfile
{
    QString name; ///< its identity among profiles, compared ignoring case
    QString description;
    bool builtIn = false; ///< one of the two built-in profiles; never read from or written to a file
    std::array<PreflightRuleSetting, kPreflightRuleCount> rules {}; ///< by rule index
    double minColorPpi = 250; ///< least effective resolution of colour images
    double minGrayPpi = 250; ///< least effective resolution of grayscale images
    double minBitmapPpi = 800; ///< least effective resolution of 1-bit images
    int maxSpotColors = 0; ///< most spot colours that may be in use
    double minStrokeWeight = 0.25; ///< thinnest stroke, points
    double minTextSize = 5.0; ///< smallest text size, points
    double minBleed = 0; ///< least bleed past a trimmed page edge, points

    /// Every field; texts case-sensitively, a NaN threshold never equal.
    friend bool operator==(const PreflightProfile&, const PreflightProfile&) = default;
};

/// The built-in "[Basic]" profile: links, overset text and missing fonts, as errors.
PreflightProfile basicPreflightProfile();
/// The built-in "Print (strict)" profile: every rule, with the thresholds of press work.
PreflightProfile strictPreflightProfile();
/// The built-in profiles: "[Basic]", then "Print (strict)".
QList<PreflightProfile> builtInPreflightProfiles();

} // namespace qv::services
