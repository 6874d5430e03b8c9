/*
 * Pins down the preflight rule table, the built-in profiles, and the reading, writing and file
 * naming of saved profiles. The reader tests feed it JSON text and compare whole profiles, so a
 * value that changes by accident fails as surely as a wrong one. The reader is lenient with single
 * values, which fall back to their defaults, and strict about the format mark and the name,
 * without which it refuses the file. The writer is tested through the reader, by a round trip.
 */
#include "PreflightTestSupport.h"

#include "services/preflight/PreflightProfileFile.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

namespace {

using namespace qv::services;
using qv::test::namedProfile;
using qv::test::textsOf;

/// The profile that `members` (a JSON object's members, without braces) read as, beside a valid
/// "format" and the name "P".
PreflightProfile readMembers(const QByteArray& members, bool* ok = nullptr)
{
    // The separating comma is added only when there are members, since JSON allows none before the
    // closing brace.
    const QByteArray json = "{\"format\": \"qvlay-preflight\", \"name\": \"P\""
        + QByteArray(members.isEmpty() ? "" : ", ") + members + "}";
    const QJsonDocument document = QJsonDocument::fromJson(json);
    // Reports a mistyped row as bad JSON. Without this it would turn into an empty object and look
    // like a refusal by the reader.
    EXPECT_TRUE(document.isObject()) << json.constData();
    PreflightProfile profile;
    const bool read = readPreflightProfile(document.object(), &profile, nullptr);
    if (ok)
        *ok = read;
    return profile;
}

TEST(PreflightRules, TheTableKeysLabelsAndCategories)
{
    EXPECT_EQ(preflightRuleKey(kMissingLinkRule), "missingLink");
    EXPECT_EQ(preflightRuleKey(kVerticalJustifyFallbackRule), "verticalJustifyFallback");
    EXPECT_EQ(preflightRuleLabel(kFontNotEmbeddableRule), "Fonts that may not be embedded");
    EXPECT_EQ(preflightRuleLabel(kHyperlinkDroppedRule), "Hyperlinks (not kept in PDF/X)");
    // Index order is not category order: small text (Text) stands between two Objects rules.
    EXPECT_EQ(preflightRuleCategory(kHairlineRule), kObjectsCategory);
    EXPECT_EQ(preflightRuleCategory(kSmallTextRule), kTextCategory);
    EXPECT_EQ(preflightRuleCategory(kMissingBleedRule), kObjectsCategory);
    EXPECT_EQ(preflightRuleCategory(kSpotColorCountRule), kColorCategory);
    EXPECT_EQ(preflightCategoryName(kImagesCategory), "Images");
    EXPECT_EQ(preflightCategoryName(kColorCategory), "Color");
    // An unknown category falls back to "Objects", whereas an unknown rule has an empty key and
    // label.
    EXPECT_EQ(preflightCategoryName(99), "Objects");
    EXPECT_EQ(preflightCategoryName(-1), "Objects");
    EXPECT_TRUE(preflightRuleKey(16).isEmpty());
    EXPECT_TRUE(preflightRuleLabel(-1).isEmpty());
}

TEST(PreflightProfiles, TheBuiltInProfilesAndEquality)
{
    const PreflightProfile basic = basicPreflightProfile();
    EXPECT_EQ(basic.name, "[Basic]");
    EXPECT_TRUE(basic.builtIn);
    for (int rule = 0; rule < kPreflightRuleCount; ++rule) {
        // Relies on the order of the rule numbers: those up to kMissingFontRule are on and the
        // later ones off. The severity is Error even where the rule is off.
        EXPECT_EQ(basic.rules[rule].on, rule <= kMissingFontRule) << rule;
        EXPECT_EQ(basic.rules[rule].severity, PreflightSeverity::Error) << rule;
    }
    EXPECT_EQ(basic.minColorPpi, PreflightProfile().minColorPpi);

    const PreflightProfile strict = strictPreflightProfile();
    EXPECT_EQ(strict.name, "Print (strict)");
    for (int rule = 0; rule < kPreflightRuleCount; ++rule) {
        EXPECT_TRUE(strict.rules[rule].on) << rule;
        // Three bands by rule number: errors up to kMissingBleedRule, a warning for kOffPageRule,
        // and infos for the others. A rule inserted into the numbering would shift them.
        const PreflightSeverity expected = rule <= kMissingBleedRule ? PreflightSeverity::Error
            : rule == kOffPageRule                                   ? PreflightSeverity::Warning
                                                                     : PreflightSeverity::Info;
        EXPECT_EQ(strict.rules[rule].severity, expected) << rule;
    }
    EXPECT_DOUBLE_EQ(strict.minBleed, 8.503937007874017);
    EXPECT_EQ(textsOf(builtInPreflightProfiles(), &PreflightProfile::name),
        (QStringList { "[Basic]", "Print (strict)" }));

    // A default profile checks nothing.
    for (const PreflightRuleSetting& setting : PreflightProfile().rules)
        EXPECT_EQ(setting, (PreflightRuleSetting { false, PreflightSeverity::Error }));
    PreflightProfile other = strict;
    EXPECT_EQ(other, strict);
    other.minBleed += 1;
    EXPECT_NE(other, strict);
    other = strict;
    // NaN is unequal to itself, so a profile holding one is unequal even to itself. That shows the
    // thresholds are compared as plain numbers.
    other.minTextSize = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(other, other);
    other = strict;
    // Names are compared with regard to case.
    other.name = "print (strict)";
    EXPECT_NE(other, strict);
}

TEST(PreflightProfileReader, EachValueOrItsDefault)
{
    struct Case
    {
        const char* members;
        std::function<void(PreflightProfile&)> expect; ///< the change from a default profile named "P"
    };
    const auto rule = [](int index, bool on, PreflightSeverity severity) {
        // Captures by value, because the returned function runs long after index, on and severity
        // have gone out of scope.
        return [=](PreflightProfile& p) { p.rules[index] = { on, severity }; };
    };
    // An edit that does nothing means the value was ignored. Each part falls back by itself:
    // "Warning" with a capital is no known severity and reads as Error, while the "on" beside it
    // still counts. A fraction is cut off, so 2.9 gives 2. The clamp comes first because
    // converting a double outside the range of int is undefined in C++: 2147483648.5 becomes
    // INT_MAX, 2147483647.
    const Case cases[] = {
        { "", [](PreflightProfile&) {} },
        { R"("rules": {"missingLink": {"on": true, "severity": "Warning"}})",
            rule(kMissingLinkRule, true, PreflightSeverity::Error) },
        { R"("rules": {"missingLink": {"on": true, "severity": "info"}})",
            rule(kMissingLinkRule, true, PreflightSeverity::Info) },
        { R"("rules": {"hairline": {"severity": "warning"}})",
            rule(kHairlineRule, false, PreflightSeverity::Warning) },
        { R"("rules": {"hairline": {"on": "yes", "severity": 1}})", [](PreflightProfile&) {} },
        { R"("rules": {"oversetText": true, "offPage": [1]})", [](PreflightProfile&) {} },
        { R"("rules": [{"missingLink": {"on": true}}])", [](PreflightProfile&) {} },
        { R"("maxSpotColors": 2.9)", [](PreflightProfile& p) { p.maxSpotColors = 2; } },
        { R"("maxSpotColors": "3")", [](PreflightProfile&) {} },
        // Out of the range of int: clamped before the truncation.
        { R"("maxSpotColors": -4.5)", [](PreflightProfile&) {} },
        { R"("maxSpotColors": 1e300)", [](PreflightProfile& p) { p.maxSpotColors = INT_MAX; } },
        { R"("maxSpotColors": 2147483648.5)", [](PreflightProfile& p) { p.maxSpotColors = INT_MAX; } },
        { R"("minBleed": "9")", [](PreflightProfile&) {} },
        { R"("minBleed": 9, "minColorPpi": 300.5, "minTextSize": 0)",
            [](PreflightProfile& p) {
                p.minBleed = 9;
                p.minColorPpi = 300.5;
                // Zero is a valid threshold and is not taken for a missing value.
                p.minTextSize = 0;
            } },
        // Thresholds belong beside "rules", not in it.
        { R"("rules": {"minBleed": 9, "maxSpotColors": 4})", [](PreflightProfile&) {} },
        { R"("description": 5, "builtIn": true, "version": "x", "unknown": {})", [](PreflightProfile&) {} },
        { R"("description": "Text")", [](PreflightProfile& p) { p.description = "Text"; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        bool ok = false;
        const PreflightProfile read = readMembers(c.members, &ok);
        ASSERT_TRUE(ok);
        // Starts from the defaults and applies only the row's change, so the comparison also
        // proves that nothing else was touched.
        PreflightProfile expected = namedProfile("P");
        c.expect(expected);
        EXPECT_EQ(read, expected);
    }
}

TEST(PreflightProfileReader, RefusesWhatIsNoProfileOrHasNoName)
{
    struct Case
    {
        const char* json;
        const char* message;
    };
    // The format must match exactly, in case and in type. In the blank name, \t stands in a raw
    // string and so reaches the JSON parser as an escape, which turns it into a tab.
    const Case cases[] = {
        { R"({"name": "P"})", "This is not a preflight profile." },
        { R"({"format": "QVLAY-PREFLIGHT", "name": "P"})", "This is not a preflight profile." },
        { R"({"format": 1, "name": "P"})", "This is not a preflight profile." },
        { R"({"format": "qvlay-preflight"})", "The preflight profile has no name." },
        { R"({"format": "qvlay-preflight", "name": " \t "})", "The preflight profile has no name." },
        { R"({"format": "qvlay-preflight", "name": ["P"]})", "The preflight profile has no name." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Filled with values other than the defaults, so that the comparison below would reveal a
        // refused read that had cleared or partly filled it.
        PreflightProfile out = strictPreflightProfile();
        QString error;
        EXPECT_FALSE(readPreflightProfile(QJsonDocument::fromJson(c.json).object(), &out, &error));
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(out, strictPreflightProfile());
    }
    // The name is kept as it stands; only its emptiness is judged trimmed.
    PreflightProfile out;
    EXPECT_TRUE(readPreflightProfile(
        QJsonDocument::fromJson(R"({"format": "qvlay-preflight", "name": "  Padded "})").object(), &out,
        nullptr));
    EXPECT_EQ(out.name, "  Padded ");
}

TEST(PreflightProfileWriter, WritesTheFormatKeysAndReadsBack)
{
    PreflightProfile profile = strictPreflightProfile();
    profile.maxSpotColors = 3;
    // Off, yet with a severity other than the default: the writer must keep the severity of a rule
    // that is off, or switching it on again would lose the choice.
    profile.rules[kRgbImageRule] = { false, PreflightSeverity::Warning };
    const QJsonObject written = writePreflightProfile(profile);
    // The JSON library keeps its keys sorted, and so does the file.
    EXPECT_EQ(written.keys(),
        (QStringList { "description", "format", "maxSpotColors", "minBitmapPpi", "minBleed", "minColorPpi",
            "minGrayPpi", "minStrokeWeight", "minTextSize", "name", "rules", "version" }));
    EXPECT_EQ(written.value("format"), "qvlay-preflight");
    EXPECT_EQ(written.value("version"), 1);
    EXPECT_EQ(written.value("maxSpotColors"), 3);
    const QJsonObject rules = written.value("rules").toObject();
    EXPECT_EQ(rules.size(), kPreflightRuleCount);
    EXPECT_EQ(rules.value("rgbImage"), (QJsonObject { { "on", false }, { "severity", "warning" } }));
    EXPECT_EQ(rules.value("offPage").toObject().value("severity"), "warning");
    EXPECT_EQ(rules.value("transparency").toObject().value("severity"), "info");

    PreflightProfile read;
    ASSERT_TRUE(readPreflightProfile(written, &read, nullptr));
    PreflightProfile expected = profile;
    // The file has no "builtIn" key, so a profile read from it is never built in, even when a
    // built-in one was written.
    expected.builtIn = false;
    EXPECT_EQ(read, expected);

    // A severity outside the three is written as an error.
    profile.rules[kHairlineRule].severity = PreflightSeverity(7);
    EXPECT_EQ(writePreflightProfile(profile)
                  .value("rules")
                  .toObject()
                  .value("hairline")
                  .toObject()
                  .value("severity"),
        "error");
}

TEST(PreflightProfileFiles, AreNamedByTheHexOfTheNamesBytes)
{
    EXPECT_EQ(preflightProfileFileName("My Profile"), "4d792050726f66696c65.json");
    // The name is six bytes in UTF-8, as "Ü" takes two (c3 9c), and gives twelve hex digits. The
    // slash becomes 2f, so it cannot act as a path separator.
    EXPECT_EQ(preflightProfileFileName(QString::fromUtf8("Ü/[a]")), "c39c2f5b615d.json");
    // A name's file name, and that of the new file written beside it, must fit the 255 bytes of a
    // file name: 115 bytes of UTF-8 at most.
    EXPECT_TRUE(preflightProfileNameFits(QString(115, u'a')));
    EXPECT_FALSE(preflightProfileNameFits(QString(116, u'a')));
    // Only 58 characters, but two bytes each: the limit counts bytes, not characters.
    EXPECT_FALSE(preflightProfileNameFits(QString(58, QChar(0x00DC)))); // 116 bytes
}

} // namespace
