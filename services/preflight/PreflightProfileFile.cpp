/*
 * Converts preflight profiles to and from JSON and derives their file names. Reading runs from
 * file to bytes to JSON object to profile, and a failure at any stage ends it with a reason and
 * leaves the caller's profile alone. Once format and name are accepted, the reader is lenient: a
 * missing or mistyped value falls back to a default. Reader and writer share the rule keys and the
 * threshold table, so both sides stay in step.
 */
#include "services/preflight/PreflightProfileFile.h"

#include "io/files/RegularFile.h"
#include "services/preflight/PreflightTexts_p.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <algorithm>
#include <climits>
#include <cmath>

namespace qv::services {

namespace {

/// The version written; readers do not look at it.
constexpr int kProfileFileVersion = 1;

/// One threshold of type double: its key and its field.
struct DoubleThreshold
{
    // Reader and writer both loop over this table, so a new threshold of type double needs just
    // its field and one row.
    const char* key;
    double PreflightProfile::*field;
};

/// The double thresholds, which stand at the top level beside "rules".
constexpr DoubleThreshold kDoubleThresholds[] = {
    { "minColorPpi", &PreflightProfile::minColorPpi },
    { "minGrayPpi", &PreflightProfile::minGrayPpi },
    { "minBitmapPpi", &PreflightProfile::minBitmapPpi },
    { "minStrokeWeight", &PreflightProfile::minStrokeWeight },
    { "minTextSize", &PreflightProfile::minTextSize },
    { "minBleed", &PreflightProfile::minBleed },
};

constexpr char kMaxSpotColorsKey[] = "maxSpotColors";

/// A severity's spelling in a file; every value but info and warning is written as "error".
QString severityName(PreflightSeverity severity)
{
    switch (severity) {
    case PreflightSeverity::Info:
        return QStringLiteral("info");
    case PreflightSeverity::Warning:
        return QStringLiteral("warning");
    default:
        return QStringLiteral("error");
    }
}

/// A severity spelled in a file: "info" and "warning" exactly; anything else is an error.
PreflightSeverity severityFromJson(const QJsonValue& value)
{
    // A missing or non-string value gives an empty string here and so ends as Error, the default
    // severity.
    const QString name = value.toString();
    if (name == QLatin1String("info"))
        return PreflightSeverity::Info;
    if (name == QLatin1String("warning"))
        return PreflightSeverity::Warning;
    return PreflightSeverity::Error;
}

/// A spot-colour count from a JSON number: clamped into 0..INT_MAX first (a double outside the
/// range of int has no conversion), then truncated toward zero.
int spotCountFromJson(double value)
{
    // NaN has to go first: clamp would hand it through, as its comparisons are all false, and
    // converting it to int is undefined.
    if (std::isnan(value))
        return 0;
    // For example, -3 gives 0, 2.9 gives 2 and 1e12 gives 2147483647.
    return int(std::clamp(value, 0.0, double(INT_MAX)));
}

void setError(QString* error, const QString& message)
{
    if (error)
        *error = message;
}

} // namespace

bool readPreflightProfile(const QJsonObject& object, PreflightProfile* out, QString* error)
{
    // An object without the key yields an undefined value, which equals no string, so it is
    // refused too.
    if (object.value(QLatin1String("format")) != QJsonValue(QLatin1String(kPreflightProfileFormat))) {
        setError(error,
            preflight::text(
                QT_TRANSLATE_NOOP("qv::services::Preflight", "This is not a preflight profile.")));
        return false;
    }
    PreflightProfile profile;
    profile.name = object.value(QLatin1String("name")).toString();
    // Only the test trims: a name of spaces alone is refused, while " Draft " is kept with its
    // spaces.
    if (profile.name.trimmed().isEmpty()) {
        setError(error,
            preflight::text(
                QT_TRANSLATE_NOOP("qv::services::Preflight", "The preflight profile has no name.")));
        return false;
    }
    profile.description = object.value(QLatin1String("description")).toString();
    // Without a "rules" object this is empty, and each rule below then reads as off with severity
    // Error.
    const QJsonObject rules = object.value(QLatin1String("rules")).toObject();
    for (int rule = 0; rule < kPreflightRuleCount; ++rule) {
        const QJsonObject setting = rules.value(preflightRuleKey(rule)).toObject();
        profile.rules[rule].on = setting.value(QLatin1String("on")).toBool();
        profile.rules[rule].severity = severityFromJson(setting.value(QLatin1String("severity")));
    }
    for (const DoubleThreshold& threshold : kDoubleThresholds) {
        const QJsonValue value = object.value(QLatin1String(threshold.key));
        // A number written as a string, such as "300", is not a double and leaves the default in
        // place.
        if (value.isDouble())
            profile.*threshold.field = value.toDouble();
    }
    const QJsonValue spots = object.value(QLatin1String(kMaxSpotColorsKey));
    if (spots.isDouble())
        profile.maxSpotColors = spotCountFromJson(spots.toDouble());
    // Assigned last and in one go, so a refused object never leaves a half-filled profile; a null
    // `out` merely checks the object.
    if (out)
        *out = profile;
    return true;
}

QJsonObject writePreflightProfile(const PreflightProfile& profile)
{
    QJsonObject rules;
    for (int rule = 0; rule < kPreflightRuleCount; ++rule) {
        rules.insert(preflightRuleKey(rule),
            QJsonObject { { QStringLiteral("on"), profile.rules[rule].on },
                { QStringLiteral("severity"), severityName(profile.rules[rule].severity) } });
    }
    QJsonObject object {
        { QStringLiteral("format"), QLatin1String(kPreflightProfileFormat) },
        { QStringLiteral("version"), kProfileFileVersion },
        { QStringLiteral("name"), profile.name },
        { QStringLiteral("description"), profile.description },
        { QStringLiteral("rules"), rules },
        { QLatin1String(kMaxSpotColorsKey), profile.maxSpotColors },
    };
    for (const DoubleThreshold& threshold : kDoubleThresholds)
        object.insert(QLatin1String(threshold.key), profile.*threshold.field);
    return object;
}

QString preflightProfileFileName(const QString& name)
{
    // Hexadecimal keeps characters such as "/" out of the file name and gives different names
    // different files: "Ab" becomes "4162.json" and "ab" becomes "6162.json".
    return QString::fromLatin1(name.toUtf8().toHex()) + QStringLiteral(".json");
}

bool preflightProfileNameFits(const QString& name)
{
    // Counts bytes, not characters: "é" is two bytes in UTF-8 and takes four characters of the
    // file name.
    return name.toUtf8().size() <= kMaxPreflightProfileNameBytes;
}

bool writePreflightProfileFile(
    const QString& path, const PreflightProfile& profile, QString* error, io::LinkAtName links)
{
    const QByteArray bytes = QJsonDocument(writePreflightProfile(profile)).toJson(QJsonDocument::Indented);
    // The whole text is built before the file is touched; `links` decides whether a link at the
    // path is followed or replaced.
    return io::writeFileAtomically(path, bytes, error, links);
}

bool readPreflightProfileFile(const QString& path, PreflightProfile* out, QString* reason)
{
    QByteArray bytes;
    // The bytes are parsed only after a successful read, so `reason` comes from the stage that
    // failed.
    return io::readRegularFile(path, kMaxPreflightProfileFileBytes, &bytes, reason) == io::FileReadStatus::ok
        && readPreflightProfileBytes(bytes, out, reason);
}

bool readPreflightProfileBytes(const QByteArray& bytes, PreflightProfile* out, QString* reason)
{
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError) {
        setError(reason, parse.errorString());
        return false;
    }
    // Valid JSON can still be an array, such as [], which passes the parse check above.
    if (!document.isObject()) {
        setError(reason,
            preflight::text(QT_TRANSLATE_NOOP("qv::services::Preflight", "The file holds no JSON object.")));
        return false;
    }
    return readPreflightProfile(document.object(), out, reason);
}

} // namespace qv::services
