/*
 * Turns a document's colour settings and the installed profiles into a colour engine, putting a
 * substitute in place of a profile that cannot be used and collecting a translated note about it.
 * The same builder also runs ahead of time on another thread, which scans the profiles itself and
 * hands back catalogue and engine together through a shared future.
 */
#include "services/session/DocumentColor.h"

#include <QCoreApplication>
#include <QStringList>

namespace qv::services {

namespace {

QString trColor(const char* text)
{
    return QCoreApplication::translate("qv::services::Session", text);
}

/// The catalogue's profile of that name when it loads and has the colour space; null otherwise.
qv::color::Profile installedProfile(
    const qv::color::ProfileCatalog& catalog, const QString& name, qv::color::Profile::Space space)
{
    const std::optional<qv::color::ProfileCatalog::Entry> entry = catalog.find(name);
    if (!entry)
        return {};
    qv::color::Profile profile = catalog.load(*entry);
    // The caller cannot tell the failures apart, so an RGB profile named in the CMYK setting is
    // reported as not installed.
    return !profile.isNull() && profile.colorSpace() == space ? profile : qv::color::Profile();
}

/// Intents the engine knows are kept; anything else becomes relative colorimetric.
qv::model::RenderingIntent engineIntent(qv::model::RenderingIntent intent)
{
    switch (intent) {
    case qv::model::RenderingIntent::perceptual:
    case qv::model::RenderingIntent::saturation:
    case qv::model::RenderingIntent::absoluteColorimetric:
        return intent;
    default:
        return qv::model::RenderingIntent::relativeColorimetric;
    }
}

} // namespace

qv::color::ColorEngine makeColorEngine(
    const qv::color::ProfileCatalog& catalog, const qv::model::ColorSettings& settings, QString* warnings)
{
    using qv::color::Profile;
    // The starting values need no installed profile. The CMYK profile starts out null, which below
    // means that none has been chosen yet.
    qv::color::ColorEngine::Settings engine { Profile::sRGB(), Profile(), Profile::gray(), Profile::sRGB(),
        engineIntent(settings.intent), settings.blackPointCompensation };
    QStringList notes;

    const QString& rgbName = settings.rgbProfile;
    // sRGB is built in, so its name, in any letter case, skips the catalogue and gives no warning
    // on a computer without such a file.
    if (!rgbName.isEmpty() && rgbName.compare(Profile::sRGB().description(), Qt::CaseInsensitive) != 0) {
        const Profile rgb = installedProfile(catalog, rgbName, Profile::Space::rgb);
        if (rgb.isNull())
            notes.append(trColor("The RGB profile \"%1\" is not installed; sRGB is used.").arg(rgbName));
        else
            engine.rgb = rgb;
    }

    const QString& cmykName = settings.cmykProfile;
    // Compared with freshly made settings, so this follows the model's default if it changes. A
    // suggested name is not looked up at all, even when that profile is installed.
    const bool suggested = cmykName.isEmpty() || cmykName == qv::model::ColorSettings().cmykProfile;
    if (!suggested)
        engine.cmyk = installedProfile(catalog, cmykName, Profile::Space::cmyk);
    // Reached for a suggested name and for a named profile that failed. The profile may still be
    // null afterwards, when the catalogue has none to offer.
    if (engine.cmyk.isNull()) {
        engine.cmyk = catalog.defaultCmykProfile();
        if (!suggested && !engine.cmyk.isNull())
            notes.append(trColor("The CMYK profile \"%1\" is not installed; \"%2\" is used.")
                             .arg(cmykName, engine.cmyk.description()));
        else if (!suggested)
            notes.append(
                trColor("The CMYK profile \"%1\" is not installed and this computer has no CMYK profile.")
                    .arg(cmykName));
    }

    // Assigned even when there are no notes, which clears a text left from an earlier call.
    if (warnings)
        *warnings = notes.join(u' ');
    return qv::color::ColorEngine(engine);
}

ColorWarmUp warmUpColorEngine(const qv::model::ColorSettings& settings)
{
    // The settings are captured by value, as the caller's may be gone before the thread reads
    // them. The explicit launch policy starts the work now rather than at the first get().
    // Dropping the last copy of the future waits for the thread to finish.
    return std::async(std::launch::async, [settings] {
        qv::color::ProfileCatalog catalog = qv::color::ProfileCatalog::scanSystem({});
        qv::color::ColorEngine engine = makeColorEngine(catalog, settings, nullptr);
        return WarmedColor { std::move(catalog), std::move(engine) };
    }).share();
}

} // namespace qv::services
