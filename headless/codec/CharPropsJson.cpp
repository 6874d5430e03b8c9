/*
 * Converts character properties to and from JSON by means of one field table, from which the key
 * list, the reader and the writer all work, so the two directions cannot drift apart. Automatic
 * leading and line measures need extra care: the model stores them as special numbers while JSON
 * shows the word "auto". The writer replaces those numbers after the generic pass, and the number
 * reader turns the word back and exempts such values from the range check.
 */
#include "headless/codec/CharPropsJson.h"

#include "headless/codec/PropertyFields_p.h"
#include "headless/codec/PropertyKinds_p.h"

#include "vocabulary/VocabularyHelpers.h"
#include "model/PropertyRanges.h"

#include <QHash>
#include <QSet>

#include <array>

namespace qv::headless {

using qv::model::CharProps;
using namespace codec_detail;

namespace {

/// The character fields in reading order, which is also the order of the vocabulary's keys.
const std::array<PropertyField<CharProps>, 34>& characterFields()
{
    // Each entry ties a member to the kind that converts its value. The text need not be the
    // member's name: `fillSwatch` goes under "color". A new entry needs the array size raised here
    // and in the return type; with more entries than the size, the code does not compile.
    static const std::array<PropertyField<CharProps>, 34> fields {
        field<&CharProps::fontFamily, TextKind>("fontFamily"),
        field<&CharProps::fontStyle, TextKind>("fontStyle"),
        field<&CharProps::size, PropertyNumberKind>("size"),
        field<&CharProps::leading, PropertyNumberKind>("leading"),
        field<&CharProps::kerning, EnumKind>("kerning"),
        field<&CharProps::manualKerning, PropertyNumberKind>("manualKerning"),
        field<&CharProps::tracking, PropertyNumberKind>("tracking"),
        field<&CharProps::horizontalScale, PropertyNumberKind>("horizontalScale"),
        field<&CharProps::verticalScale, PropertyNumberKind>("verticalScale"),
        field<&CharProps::baselineShift, PropertyNumberKind>("baselineShift"),
        field<&CharProps::skew, PropertyNumberKind>("skew"),
        field<&CharProps::caps, EnumKind>("caps"),
        field<&CharProps::position, EnumKind>("position"),
        field<&CharProps::underline, BoolKind>("underline"),
        field<&CharProps::strikethrough, BoolKind>("strikethrough"),
        field<&CharProps::ligatures, BoolKind>("ligatures"),
        field<&CharProps::noBreak, BoolKind>("noBreak"),
        field<&CharProps::strokeWeight, PropertyNumberKind>("strokeWeight"),
        field<&CharProps::overprintFill, BoolKind>("overprintFill"),
        field<&CharProps::overprintStroke, BoolKind>("overprintStroke"),
        field<&CharProps::language, TextKind>("language"),
        field<&CharProps::underlineWeight, PropertyNumberKind>("underlineWeight"),
        field<&CharProps::underlineOffset, PropertyNumberKind>("underlineOffset"),
        field<&CharProps::strikethroughWeight, PropertyNumberKind>("strikethroughWeight"),
        field<&CharProps::strikethroughOffset, PropertyNumberKind>("strikethroughOffset"),
        field<&CharProps::hyperlink, TextKind>("hyperlink"),
        field<&CharProps::fillSwatch, ColorKind>("color", true),
        field<&CharProps::fillTint, TintKind>("tint", true),
        field<&CharProps::strokeSwatch, ColorKind>("stroke_color", true),
        field<&CharProps::strokeTint, TintKind>("stroke_tint", true),
        field<&CharProps::underlineSwatch, ColorKind>("underline_color", true),
        field<&CharProps::underlineTint, TintKind>("underline_tint", true),
        field<&CharProps::strikethroughSwatch, ColorKind>("strikethrough_color", true),
        field<&CharProps::strikethroughTint, TintKind>("strikethrough_tint", true),
    };
    return fields;
}

/// The measures whose "auto" is kAutoLineMeasure.
constexpr std::array kAutoLineMeasureKeys { "underline_weight", "underline_offset", "strikethrough_weight",
    "strikethrough_offset" };

bool isAutoWord(const QJsonValue& value)
{
    // Spaces around the word and letter case do not matter, so " Auto " counts too.
    return value.isString() && value.toString().trimmed().toLower() == u"auto";
}

/// The range of a length key of the character and paragraph properties ("baseline_shift"); null
/// for a key without one.
const qv::model::PropertyRange* lengthRange(const QString& key)
{
    // Built once, on the first call. The model names fields in camel case and JSON in snake case,
    // so "baselineShift" is stored under "baseline_shift".
    static const QHash<QString, qv::model::PropertyRange> byKey = [] {
        QHash<QString, qv::model::PropertyRange> ranges;
        for (const qv::model::NamedPropertyRange& named : qv::model::textPropertyRanges()) {
            if (named.length)
                ranges.insert(vocabulary::snakeCase(QString(named.field)), named.range);
        }
        return ranges;
    }();
    const auto found = byKey.constFind(key);
    // The pointer stays valid after the return because the hash is static and never changed once
    // built.
    return found == byKey.cend() ? nullptr : &found.value();
}

/// Whether a length read for `key` is the automatic value the model keeps beside its range.
bool isAutomaticLength(const QString& key, double length)
{
    // Any negative leading means automatic, not just `kAutoLeading`, matching the test in
    // `charPropsToJson`. The line measures compare with a limit instead of zero.
    if (key == u"leading")
        return length < 0;
    return (key.startsWith(u"underline_") || key.startsWith(u"strikethrough_")) && length <= kAutoLineMeasureLimit;
}

} // namespace

const QStringList& characterPropertyKeys()
{
    static const QStringList keys = fieldKeys<CharProps>(characterFields());
    return keys;
}

bool readCharProps(
    qv::model::Document& document, const QJsonObject& json, CharProps& set, CharProps* clear, QString& error)
{
    return readFields<CharProps>(
        characterFields(), characterPropertyKeys(), document, json, set, clear, error);
}

QJsonObject charPropsToJson(const qv::model::DocumentData& snapshot, const CharProps& props)
{
    QJsonObject json = writeFields<CharProps>(characterFields(), characterPropertyKeys(), snapshot, props);
    // The generic writer has put the raw negative number into the object, and `insert` replaces
    // it. An unset leading is left alone.
    if (props.leading && *props.leading < 0)
        json.insert(QStringLiteral("leading"), QStringLiteral("auto"));
    for (const char* key : kAutoLineMeasureKeys) {
        const QString name = QString::fromLatin1(key);
        const auto it = json.constFind(name);
        // Keys the writer left out are skipped, so no "auto" appears for a property that is not
        // set. `it` must not be used after the insertion, which can invalidate it.
        if (it != json.constEnd() && it->toDouble() <= kAutoLineMeasureLimit)
            json.insert(name, QStringLiteral("auto"));
    }
    return json;
}

bool readPropertyNumber(const QJsonValue& value, const QString& key, double& out, QString& error)
{
    // The word is caught before the value readers below, which are there for numbers and lengths.
    // Only leading and the line measures know it; for "size" it goes on to the length reader like
    // any other text.
    if (key == u"leading" && isAutoWord(value)) {
        out = kAutoLeading;
        return true;
    }
    if ((key.startsWith(u"underline_") || key.startsWith(u"strikethrough_")) && isAutoWord(value)) {
        out = kAutoLineMeasure;
        return true;
    }
    // Keys such as "tracking" are plain numbers, and no range is applied to them here.
    if (!isLengthKey(key))
        return readNumber(value, out, key, error);
    // The length is read into a local first, so one that is out of range never reaches `out`.
    double length = 0;
    if (!readLength(value, length, key, error))
        return false;
    // Beyond its range a length would take layout past what it can hold.
    const qv::model::PropertyRange* range = lengthRange(key);
    // Automatic values lie outside the normal range and must be let through: a leading of -3
    // passes as automatic, while a size of -3 is held to its range. A key without a known range
    // takes any length.
    if (range && !isAutomaticLength(key, length) && !(length >= range->min && length <= range->max)) {
        error = mustLieBetween(key, range->min, range->max);
        return false;
    }
    out = length;
    return true;
}

bool isLengthKey(const QString& key)
{
    // Paragraph keys are listed too, because `readPropertyNumber` asks this for them as well. A
    // length key missing here would be read as a plain number, without the length reader or the
    // range check.
    static const QSet<QString> keys {
        QStringLiteral("size"),
        QStringLiteral("leading"),
        QStringLiteral("baseline_shift"),
        QStringLiteral("stroke_weight"),
        QStringLiteral("left_indent"),
        QStringLiteral("right_indent"),
        QStringLiteral("first_line_indent"),
        QStringLiteral("last_line_indent"),
        QStringLiteral("space_before"),
        QStringLiteral("space_after"),
        QStringLiteral("hyphenation_zone"),
        QStringLiteral("underline_weight"),
        QStringLiteral("underline_offset"),
        QStringLiteral("strikethrough_weight"),
        QStringLiteral("strikethrough_offset"),
    };
    return keys.contains(key);
}

bool hasAnyKey(const QJsonObject& json, const QStringList& keys)
{
    // Only the keys are looked at, so a member set to null counts as present. An empty object or
    // an empty key list gives false.
    for (auto it = json.constBegin(); it != json.constEnd(); ++it) {
        if (keys.contains(it.key()))
            return true;
    }
    return false;
}

} // namespace qv::headless
