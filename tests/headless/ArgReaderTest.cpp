// The argument reader of the tools (absent keys take the default, null fails, the first message
// wins) and the small JSON helpers beside it, the rule for ids from numbers among them.

#include "HeadlessTestSupport.h"

#include "headless/args/ArgReader.h"
#include "headless/args/JsonHelpers.h"
#include "model/PageRecords.h"

#include <QDir>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace qv::headless;

// Feeds small JSON objects to the argument reader and checks both the value returned and the
// message left in its error field. A read that finds no key, or fails, returns the default passed
// to it, so a tool can read its arguments in a row and test ok() once at the end. The message
// therefore depends on the order of the reads. The helper tests cover the conversions between JSON
// and ids, labels, paths and rounded numbers.
TEST(ArgReader, AbsentKeysTakeTheDefaultAndNullFails)
{
    // These keys are present with a null value, unlike "steps", "name" and "width" below, which
    // are absent and cause no error.
    const QJsonObject args = jsonObject(R"({"flag": null, "count": null, "label": null})");
    ArgReader reader(args);
    EXPECT_EQ(reader.integer("steps", 4, 1, 10), 4);
    EXPECT_EQ(reader.text("name", "keep"), "keep");
    EXPECT_EQ(reader.length("width", 12), 12);
    EXPECT_TRUE(reader.ok());

    EXPECT_TRUE(reader.boolean("flag", true));
    EXPECT_EQ(reader.error, "\"flag\" must be true or false.");
    // Later failures keep the first message.
    EXPECT_EQ(reader.integer("count", 3), 3);
    EXPECT_EQ(reader.text("label", "x"), "x");
    // A failure reported by the tool itself follows the same rule and does not replace the earlier
    // message.
    reader.fail("a check of the tool's own");
    EXPECT_EQ(reader.error, "\"flag\" must be true or false.");
}

TEST(ArgReader, EachMethodReadsWithItsReader)
{
    const QJsonObject args = jsonObject(R"({"steps": 2.0, "scale": 0.5, "width": " 3p6 ", "on": false,
        "name": " A ", "mode": "Top Margin", "margins": {"left": 9}})");
    ArgReader reader(args);
    // 2.0 counts as a whole number because it has no fraction.
    EXPECT_EQ(reader.integer("steps", 1, 1, 10), 2);
    EXPECT_EQ(reader.number("scale", 1, 0.01, 100), 0.5);
    // Three picas and six points are 3 * 12 + 6 = 42 points; the spaces around the value are
    // ignored.
    EXPECT_EQ(reader.length("width", 0), 42);
    EXPECT_FALSE(reader.boolean("on", true));
    // Text is kept exactly, spaces included, unlike lengths and choices.
    EXPECT_EQ(reader.text("name", ""), " A ");
    // Case and spaces do not matter in a choice, and the answer is the spelling from the list, so
    // callers can compare it directly.
    EXPECT_EQ(reader.choice("mode", { "pageTop", "topMargin" }, "pageTop"), "topMargin");
    // The sides stand in the order top, bottom, left, right, so "left" replaces the third default
    // and the others stay.
    EXPECT_EQ(reader.sides("margins", { 1, 2, 3, 4 }), (qv::core::Sides { 1, 2, 9, 4 }));
    EXPECT_TRUE(reader.ok()) << qPrintable(reader.error);
}

TEST(ArgReader, TheFirstBadArgumentReadIsTheMessage)
{
    const QJsonObject args = jsonObject(R"({"a": 2.5, "b": "wide", "c": "middle"})");
    ArgReader reader(args);
    // "b" is read first, so its message wins although "a" comes earlier in the JSON and fails too.
    EXPECT_EQ(reader.length("b", 7), 7);
    EXPECT_EQ(reader.integer("a", 1), 1);
    EXPECT_EQ(reader.choice("c", { "left", "right" }, "left"), "left");
    EXPECT_TRUE(reader.error.startsWith("\"b\" must be a length")) << qPrintable(reader.error);

    ArgReader other(args);
    EXPECT_EQ(other.choice("c", { "left", "right" }, "left"), "left");
    EXPECT_EQ(other.error, "\"c\" must be one of: left, right.");
}

TEST(ArgReader, SidesKeepWhatWasReadBeforeAFailure)
{
    const QJsonObject args
        = jsonObject(R"({"margins": {"top": 5, "bottom": "deep"}, "bleed": {"inner": 1}})");
    ArgReader reader(args);
    // The top was already read as 5 when the bottom failed. The result mixes new and default
    // sides, so it must not be used before ok() is checked.
    EXPECT_EQ(reader.sides("margins", { 1, 2, 3, 4 }), (qv::core::Sides { 5, 2, 3, 4 }));
    EXPECT_TRUE(reader.error.startsWith("\"margins.bottom\" must be a length")) << qPrintable(reader.error);

    ArgReader unknown(args);
    EXPECT_EQ(unknown.sides("bleed", { 1, 2, 3, 4 }), (qv::core::Sides { 1, 2, 3, 4 }));
    EXPECT_EQ(unknown.error, "Unknown key \"inner\" in \"bleed\". Accepted keys: top, bottom, left, right.");
}

TEST(JsonHelpers, PresenceArraysAndLabels)
{
    const QJsonObject args = jsonObject(R"({"page": null})");
    // A null value still counts as given; only a missing key does not.
    EXPECT_TRUE(hasArgument(args, "page"));
    EXPECT_FALSE(hasArgument(args, "master"));
    EXPECT_TRUE(hasArgument(ArgReader(args), "page"));

    // A single value becomes a list of one, so a tool can take one item or an array through the
    // same code. Null and undefined give an empty list.
    EXPECT_EQ(toArray(jsonValue("5")), QJsonArray { 5 });
    EXPECT_EQ(toArray(jsonValue("null")), QJsonArray());
    EXPECT_EQ(toArray(QJsonValue(QJsonValue::Undefined)), QJsonArray());
    EXPECT_EQ(toArray(jsonValue("[1, 2]")), (QJsonArray { 1, 2 }));

    EXPECT_EQ(idsToJson({ 7, 100, 3 }), (QJsonArray { 7, 100, 3 }));
    EXPECT_EQ(idToJson(qv::core::kMaxExactId).toDouble(), double(qv::core::kMaxExactId));

    // Numbers outside the known states, here 4 and -1, fall back to "ok".
    const std::pair<int, const char*> statuses[]
        = { { 0, "ok" }, { 1, "modified" }, { 2, "missing" }, { 3, "embedded" }, { 4, "ok" }, { -1, "ok" } };
    for (const auto& [status, name] : statuses)
        EXPECT_EQ(linkStatusName(status), name) << status;

    qv::model::Master master;
    // A new master has the prefix "A" and the name "Master"; without a prefix the hyphen goes as
    // well.
    EXPECT_EQ(masterLabel(master), "A-Master");
    master.prefix.clear();
    EXPECT_EQ(masterLabel(master), "Master");

    EXPECT_EQ(cleanAbsolutePath("a/./b//../c.qvlay"), QDir::current().absoluteFilePath("a/c.qvlay"));
    EXPECT_EQ(cleanAbsolutePath("/tmp//x/../y"), "/tmp/y");
}

TEST(JsonHelpers, RoundingKeepsFourDecimalsAndNeverShowsMinusZero)
{
    // Halves round away from zero: 0.00005 gives 0.0001 and -0.00005 gives -0.0001. Smaller
    // negatives such as -0.00001 become plain 0.
    const struct
    {
        double in;
        double out;
    } cases[] = {
        { 0.123456, 0.1235 },
        { -0.00001, 0 },
        { 0.00005, 0.0001 },
        { -0.00005, -0.0001 },
        { -0.0, 0 },
        { 595.2755905511812, 595.2756 },
        { 12, 12 },
    };
    for (const auto& c : cases) {
        const double rounded = roundForJson(c.in);
        EXPECT_EQ(rounded, c.out) << c.in;
        // -0.0 compares equal to 0, so the comparison above would let it pass; the sign bit has to
        // be checked separately.
        EXPECT_FALSE(std::signbit(rounded) && rounded == 0) << c.in;
    }
}

TEST(JsonHelpers, IdsFromNumbersDropTheFractionAndRefuseWhatNoIdIs)
{
    using qv::core::Id;
    const double inf = std::numeric_limits<double>::infinity();
    // The largest number accepted is 2^53 - 1, since from 2^53 on a double can no longer tell
    // neighbouring whole numbers apart. -0.5 is refused although dropping its fraction would leave
    // 0, so the sign counts before the fraction is dropped. -0.0 is not below zero and passes.
    const struct
    {
        double number;
        std::optional<Id> id;
    } cases[] = {
        { 0, Id(0) },
        { -0.0, Id(0) },
        { 1.7, Id(1) },
        { 12.9, Id(12) },
        { 9007199254740991.0, Id(9007199254740991ULL) },
        { 9007199254740992.0, std::nullopt },
        { -1, std::nullopt },
        { -0.5, std::nullopt },
        { 1e300, std::nullopt },
        { 1.8446744073709552e19, std::nullopt },
        { inf, std::nullopt },
        { -inf, std::nullopt },
        { std::nan(""), std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(idFromJson(c.number), c.id) << c.number;
    // Digits in a string are not taken as an id; the value must be a JSON number.
    EXPECT_EQ(idFromJson(jsonValue("\"5\"")), std::nullopt);
    EXPECT_EQ(idFromJson(jsonValue("5")), Id(5));
}
