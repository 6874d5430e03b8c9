// The presets tool: the PDF presets and preflight profiles of this computer listed, saved from a
// base with changes, and deleted. Needs no open document.

#include "headless/session/HeadlessSession.h"

#include "headless/args/ArgReader.h"
#include "headless/tools/PdfPresetLookup.h"
#include "headless/tools/PreflightReport.h"
#include "io/pdf/options/PdfPresetFiles.h"
#include "services/preflight/PreflightService.h"
#include "vocabulary/KeyVocabulary.h"

#include <QDir>

namespace qv::headless {

namespace {

// The values are positions in presetsOps; presets() casts the index of the word it read to one of
// these, so both lists must change together.
enum PresetsOp { kListOp = 0, kSavePdfOp, kDeletePdfOp, kSavePreflightOp, kDeletePreflightOp };

const QStringList& presetsOps()
{
    static const QStringList ops { QStringLiteral("list"), QStringLiteral("save_pdf"), QStringLiteral("delete_pdf"),
        QStringLiteral("save_preflight"), QStringLiteral("delete_preflight") };
    return ops;
}

/// Characters a saved name may not hold: they would stand for folders or be refused by file systems.
bool isUnsafePresetName(const QString& name)
{
    // The bracket marks built-in names: "[Basic]" is refused here, while "Basic" passes.
    if (name.startsWith(u'['))
        return true;
    for (const QChar c : QStringLiteral("\\/:*?\"<>|")) {
        if (name.contains(c))
            return true;
    }
    return false;
}

/// The op a key of another op belongs to; -1 for the keys every op may have.
int opOfKey(const QString& key)
{
    // presets() compares this with the op of the call: "rules" sent with save_pdf gives
    // kSavePreflightOp, which differs, so the call is refused.
    if (key == u"options")
        return kSavePdfOp;
    if (key == u"rules" || key == u"thresholds")
        return kSavePreflightOp;
    return -1;
}

// Nothing is written until the base has been found and the option changes accepted, so a refused
// call leaves the preset folder as it was.
HeadlessSession::Result savePdfPresetOp(const QJsonObject& args, const QString& name, const QString& description)
{
    ArgReader reader(args);
    const QString basedOn = reader.text(QStringLiteral("based_on"), QStringLiteral("[High Quality Print]"));
    if (!reader.ok())
        return HeadlessSession::Result::failure(reader.error);
    qv::io::PdfPreset base;
    QStringList names;
    if (!qv::services::findPdfPreset(basedOn, &base, &names))
        return HeadlessSession::Result::failure(QStringLiteral("There is no PDF preset \"%1\". Presets: %2.")
                                                    .arg(basedOn, vocabulary::joinWithCommas(names)));
    // Starts from a new preset instead of a copy of the base, so only the options carry over and
    // the base's description and built-in mark stay behind.
    qv::io::PdfPreset preset;
    preset.name = name;
    // Without a description, a preset made from "[High Quality Print]" gets "Based on [High
    // Quality Print]".
    preset.description = description.isEmpty() ? QStringLiteral("Based on %1").arg(base.name) : description;
    preset.options = base.options;
    // The options hold a name of their own, and the copy above brought the base's name with it.
    preset.options.name = name;
    QString error;
    if (args.contains(QLatin1String("options"))
        && !applyPdfOptions(args.value(QLatin1String("options")), preset.options, &error))
        return HeadlessSession::Result::failure(error);
    if (!qv::io::savePdfPreset(qv::services::pdfPresetFolder(), preset, &error))
        return HeadlessSession::Result::failure(QStringLiteral("The preset could not be saved: %1").arg(error));
    return presetListing({ { "saved", name } });
}

// Unlike the PDF op, this one edits a full copy of the base profile, so whatever is not replaced
// below is inherited from it.
HeadlessSession::Result savePreflightOp(const QJsonObject& args, const QString& name, const QString& description)
{
    ArgReader reader(args);
    const QString basedOn = reader.text(QStringLiteral("based_on"), QStringLiteral("[Basic]"));
    if (!reader.ok())
        return HeadlessSession::Result::failure(reader.error);
    qv::services::PreflightProfile profile;
    QStringList names;
    if (!findPreflightProfile(basedOn, &profile, &names))
        return HeadlessSession::Result::failure(
            QStringLiteral("There is no preflight profile \"%1\". Profiles: %2.")
                .arg(basedOn, vocabulary::joinWithCommas(names)));
    QString error;
    // The adjusted flag is not needed: the changed profile is stored under a new name in any case.
    if (!applyPreflightOverrides(args, profile, nullptr, &error))
        return HeadlessSession::Result::failure(error);
    profile.name = name;
    // A copy of a built-in base such as "[Basic]" carries its mark, which a user profile must not
    // have.
    profile.builtIn = false;
    // An empty description keeps the one copied from the base.
    if (!description.isEmpty())
        profile.description = description;
    const qv::services::OpResult saved = qv::services::PreflightService::saveProfile(profile);
    if (!saved.ok)
        return HeadlessSession::Result::failure(saved.message);
    return presetListing({ { "saved", name } });
}

// Expects one of the two delete ops: any value other than kDeletePdfOp is handled as the deletion
// of a preflight profile.
HeadlessSession::Result deleteOp(int op, const QString& name)
{
    if (op == kDeletePdfOp) {
        if (!qv::io::deletePdfPreset(qv::services::pdfPresetFolder(), name))
            return HeadlessSession::Result::failure(QStringLiteral("There is no user PDF preset \"%1\".").arg(name));
        return presetListing({ { "deleted", name } });
    }
    const qv::services::OpResult deleted = qv::services::PreflightService::deleteProfile(name);
    // The service's own message is preferred; the general one stands in when it gave none.
    if (!deleted.ok)
        return HeadlessSession::Result::failure(deleted.message.isEmpty()
                ? QStringLiteral("There is no user preflight profile \"%1\".").arg(name)
                : deleted.message);
    return presetListing({ { "deleted", name } });
}

} // namespace

// Every successful op answers with this listing. The save and delete ops call it after their
// change and add what they did through extra.
HeadlessSession::Result presetListing(const QJsonObject& extra)
{
    QJsonArray presets;
    for (const qv::io::PdfPreset& preset : qv::services::pdfPresetList()) {
        presets.append(QJsonObject { { "name", preset.name }, { "built_in", preset.builtIn },
            { "description", preset.description },
            { "standard", qv::io::pdfStandardName(int(preset.options.standard)) } });
    }
    QJsonArray profiles;
    for (const qv::services::PreflightProfile& profile : qv::services::PreflightService::profiles()) {
        profiles.append(QJsonObject {
            { "name", profile.name }, { "built_in", profile.builtIn }, { "description", profile.description } });
    }
    QJsonObject listing { { "pdf_presets", presets }, { "preflight_profiles", profiles },
        { "pdf_preset_folder", QDir::toNativeSeparators(qv::services::pdfPresetFolder()) } };
    // Inserted last, so a key in extra would replace a listing key of the same name.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        listing.insert(it.key(), it.value());
    return HeadlessSession::Result::success(listing);
}

// Reads the arguments all ops share, settles "list" first because it needs no name, then checks
// the name and the op's keys before anything is saved or deleted.
HeadlessSession::Result HeadlessSession::presets(const QJsonObject& args)
{
    ArgReader reader(args);
    // The first op is the fallback, so a call without "op" lists.
    const QString opName = reader.choice(QStringLiteral("op"), presetsOps(), presetsOps().first());
    // Trimmed before the checks, so a name of blanks counts as missing and a saved name has no
    // blanks at its ends.
    const QString name = reader.text(QStringLiteral("name"), QString()).trimmed();
    const QString description = reader.text(QStringLiteral("description"), QString());
    if (!reader.ok())
        return Result::failure(reader.error);
    const int op = int(presetsOps().indexOf(opName));
    if (op == kListOp) {
        if (args.size() > 1)
            return Result::failure(QStringLiteral("presets op list takes no other arguments."));
        return presetListing({});
    }
    if (name.isEmpty())
        return Result::failure(QStringLiteral("presets op %1 needs \"name\".").arg(opName));
    // Applies to the delete ops too, so a bracketed built-in name is turned away before deleteOp
    // sees it.
    if (isUnsafePresetName(name))
        return Result::failure(QStringLiteral(
            "\"name\" cannot start with [ (the built-in ones do) or hold any of \\ / : * ? \" < > |."));
    // No key maps to a delete op, so these three are refused there as well as with the wrong save
    // op.
    for (const char* key : { "options", "rules", "thresholds" }) {
        const QString k = QLatin1String(key);
        if (args.contains(k) && opOfKey(k) != op)
            return Result::failure(QStringLiteral("\"%1\" does not go with op %2.").arg(k, opName));
    }
    if (op == kSavePdfOp)
        return savePdfPresetOp(args, name, description);
    if (op == kSavePreflightOp)
        return savePreflightOp(args, name, description);
    // Only the delete ops get this far, since list and both save ops have returned above.
    if (args.contains(QLatin1String("based_on")) || args.contains(QLatin1String("description")))
        return Result::failure(QStringLiteral("\"based_on\" and \"description\" go with the save ops."));
    return deleteOp(op, name);
}

} // namespace qv::headless
