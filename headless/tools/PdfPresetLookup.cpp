#include "headless/tools/PdfPresetLookup.h"

#include "io/pdf/options/PdfPresetFiles.h"
#include "services/settings/AppPaths.h"
#include "vocabulary/KeyVocabulary.h"

#include <QDir>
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

QString pdfPresetFolder()
{
    return QDir(qv::services::AppPaths::dataDir()).filePath(QLatin1String(qv::io::kPdfPresetFolderName));
}

QString presetNameKey(const QString& name)
{
    QString key;
    for (const QChar c : name) {
        if (c.isLetterOrNumber())
            key.append(c.toLower());
    }
    return key;
}

QList<qv::io::PdfPreset> pdfPresetList()
{
    QList<qv::io::PdfPreset> list = qv::io::builtinPdfPresets();
    list.append(qv::io::loadPdfPresets(pdfPresetFolder(), nullptr));
    return list;
}

bool findPdfPreset(const QString& name, qv::io::PdfPreset* out, QStringList* names)
{
    const QList<qv::io::PdfPreset> list = pdfPresetList();
    const QString key = presetNameKey(name);
    if (names) {
        for (const qv::io::PdfPreset& preset : list)
            names->append(preset.name);
    }
    // Exact names first over the whole list, then keys: a user preset saved as "High Quality Print"
    // is found by that name although the built-in "[High Quality Print]" has the same key.
    const qv::io::PdfPreset* found = nullptr;
    for (const qv::io::PdfPreset& preset : list) {
        if (preset.name == name) {
            found = &preset;
            break;
        }
    }
    for (qsizetype i = 0; !found && !key.isEmpty() && i < list.size(); ++i) {
        if (presetNameKey(list.at(i).name) == key)
            found = &list.at(i);
    }
    if (!found && !key.isEmpty()) {
        int candidates = 0;
        for (const qv::io::PdfPreset& preset : list) {
            if (presetNameKey(preset.name).startsWith(key)) {
                ++candidates;
                found = &preset;
            }
        }
        if (candidates != 1)
            found = nullptr;
    }
    if (found && out)
        *out = *found;
    return found != nullptr;
}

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
            if (!inner.contains(member.key()))
                return failPresetLookup(error,
                    QStringLiteral("Unknown key \"%1\" in \"options.%2\". Accepted keys: %3.")
                        .arg(member.key(), it.key(), vocabulary::joinWithCommas(inner.keys())));
            inner.insert(member.key(), member.value());
        }
        merged.insert(it.key(), inner);
    }
    options = qv::io::readPdfPreset(merged, options);
    options.name = name;
    return true;
}

} // namespace qv::headless
