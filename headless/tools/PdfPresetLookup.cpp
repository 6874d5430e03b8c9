/*
 * Lays a caller's JSON over PDF export options by a round trip: the current options are written
 * out as a preset object, the given keys are merged into it, and the result is read back. Objects
 * are merged one level deep; any other value replaces the old one whole. The options are assigned
 * only after the merge has succeeded, so a failure leaves them unchanged.
 */
#include "headless/tools/PdfPresetLookup.h"

#include "io/pdf/options/PdfPresetFiles.h"
#include "vocabulary/KeyVocabulary.h"

#include <QJsonObject>

namespace qv::headless {

namespace {

constexpr char kPdfOptionsEntry[] = "pdf.options";

bool failPresetLookup(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

bool applyPdfOptions(const QJsonValue& value, qv::io::PdfExportOptions& options, QString* error)
{
    if (!value.isObject())
        return failPresetLookup(error, QStringLiteral("\"options\" must be an object of PDF options."));
    const QJsonObject given = value.toObject();
    if (const QString unknown = vocabulary::unknownKeyErrorFor(
            given, QLatin1String(kPdfOptionsEntry), QStringLiteral("\"options\""));
        !unknown.isEmpty())
        return failPresetLookup(error, unknown);
    const QString name = options.name;
    QJsonObject merged = qv::io::writePdfPreset(options);
    for (auto it = given.begin(); it != given.end(); ++it) {
        const QJsonValue base = merged.value(it.key());
        if (!it.value().isObject() || !base.isObject()) {
            merged.insert(it.key(), it.value());
            continue;
        }
        QJsonObject inner = base.toObject();
        const QJsonObject changes = it.value().toObject();
        for (auto member = changes.begin(); member != changes.end(); ++member) {
            // A member is accepted only if the written preset already has it, and the message
            // lists those it has.
            if (!inner.contains(member.key()))
                return failPresetLookup(error,
                    QStringLiteral("Unknown key \"%1\" in \"options.%2\". Accepted keys: %3.")
                        .arg(member.key(), it.key(), vocabulary::joinWithCommas(inner.keys())));
            inner.insert(member.key(), member.value());
        }
        merged.insert(it.key(), inner);
    }
    options = qv::io::readPdfPreset(merged, options);
    // Puts back the name saved before the merge, whatever the given keys held.
    options.name = name;
    return true;
}

} // namespace qv::headless
