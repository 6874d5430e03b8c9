/*
 * Settles the CMYK output profile of an export and words the messages around it.
 * resolveOutputProfile first picks one candidate and then tests it, wherever it came from; failure
 * travels as a null profile plus a text. pdfExportWarnings calls the same function, so the user
 * reads the very reason the resolution gives.
 */
#include "io/pdf/export/ExportPrechecks.h"

#include "color/ProfileCatalog.h"
#include "io/output/sheets/PageRange.h"
#include "model/snapshot/DocumentData.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

namespace qv::io {

namespace {

constexpr int kFirstUnsupportedX1aVersion = 4; // PDF/X-1a files carry ICC version 2 profiles only

QString shortestNumber(double value)
{
    // The shortest digits that read back as the same double: 300.0 becomes "300" and 299.5 stays
    // "299.5".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

bool namesProfile(const color::Profile& profile, const QString& name)
{
    // A profile without a file name is compared by description alone.
    return !profile.isNull()
        && (profile.description().compare(name, Qt::CaseInsensitive) == 0
            || (!profile.fileName().isEmpty() && profile.fileName().compare(name, Qt::CaseInsensitive) == 0));
}

/// The profile a destination name refers to; null with `error` set when there is none.
color::Profile namedProfile(const QString& name, const color::ColorEngine& engine, QString& error)
{
    const QFileInfo file(name);
    // An existing absolute path is final: if it cannot be read, the name is not looked up
    // elsewhere. An absolute path that does not exist goes on to be tried as a profile name.
    if (file.isAbsolute() && file.exists()) {
        // fromFile reads regular files only, and only up to the profile size limit.
        QString reason;
        const color::Profile profile = color::Profile::fromFile(name, &reason);
        if (profile.isNull())
            error = QStringLiteral("The profile %1 cannot be read: %2").arg(name, reason);
        return profile;
    }
    // Tried before the catalog, so a match here spares the scan of the system's folders, which is
    // otherwise repeated on each call.
    const color::Profile& documentCmyk = engine.settings().cmyk;
    if (namesProfile(documentCmyk, name))
        return documentCmyk;
    const color::ProfileCatalog catalog = color::ProfileCatalog::scanSystem({});
    color::Profile profile;
    if (const auto entry = catalog.find(name))
        profile = catalog.load(*entry);
    // Covers both a name the catalog lacks and an entry that fails to load.
    if (profile.isNull())
        error = QStringLiteral("The color profile \"%1\" is not installed.").arg(name);
    return profile;
}

} // namespace

color::Profile resolveOutputProfile(
    const PdfExportOptions& options, const color::ColorEngine& engine, QString* error)
{
    QString message;
    // A profile set here wins, and the destination name is then not looked at.
    color::Profile profile = options.outputProfile;
    if (profile.isNull()) {
        // A name of blanks only counts as no name and selects the engine's CMYK profile. A real
        // name that cannot be resolved does not fall back to it: the profile stays null, with the
        // message from namedProfile.
        const QString name = options.destinationProfile.trimmed();
        if (!name.isEmpty())
            profile = namedProfile(name, engine, message);
        else
            profile = engine.settings().cmyk;
        if (profile.isNull() && name.isEmpty())
            message
                = QStringLiteral("No CMYK profile is available: the document has none and none was chosen.");
    }
    // These tests also apply to a profile handed in through the options. Each message is built
    // before the profile is cleared, because it quotes the description.
    if (!profile.isNull()) {
        if (profile.colorSpace() != color::Profile::Space::cmyk) {
            message = QStringLiteral("The profile \"%1\" is not a CMYK profile.").arg(profile.description());
            // A profile of major version 4 is refused here for PDF/X-1a, while the same profile
            // passes under PDF/X-4.
            profile = {};
        } else if (options.isPdfX1a() && profile.majorVersion() >= kFirstUnsupportedX1aVersion) {
            message = QStringLiteral(
                "The CMYK profile \"%1\" is an ICC version 4 profile, which a %2 file cannot "
                "carry. Choose a version 2 CMYK profile, or export PDF/X-4.")
                          .arg(profile.description(), pdfStandardName(int(options.standard)));
            profile = {};
        }
    }
    // On success `error` is left untouched, so callers must judge by the returned profile and not
    // by the text.
    if (profile.isNull() && error)
        *error = message;
    return profile;
}

QStringList pdfExportWarnings(const std::shared_ptr<const model::DocumentData>& document,
    const color::ColorEngine& engine, const PdfExportOptions& options)
{
    // Returns at once, since the page range check below dereferences the document.
    if (!document)
        return { QStringLiteral("There is no document.") };
    QStringList warnings;
    QString rangeError;
    // Only the verdict and the error text are wanted here, so no place for the parsed pages is
    // passed.
    if (!parsePageRange(*document, options.pageRange, nullptr, &rangeError))
        warnings.append(rangeError);
    QString profileError;
    const bool hasStandard = options.standard != PdfStandard::None;
    // A missing profile matters only if something needs it: with no standard and no conversion the
    // failure stays silent, while either one alone brings the warning.
    if (resolveOutputProfile(options, engine, &profileError).isNull()
        && (hasStandard || options.conversion != ColorConversion::None))
        warnings.append(profileError);
    if (hasStandard && options.hyperlinks)
        warnings.append(QStringLiteral("%1 does not allow hyperlinks: they will be left out.")
                            .arg(pdfStandardName(int(options.standard))));
    if (options.isPdfX1a())
        warnings.append(QStringLiteral("Areas that use transparency become CMYK images at %1 ppi.")
                            .arg(shortestNumber(options.flattenResolution)));
    return warnings;
}

QString hyperlinksLeftOutWarning(int standard)
{
    // The caller decides whether links were really dropped; this only words the message, in the
    // past tense where pdfExportWarnings announces it beforehand.
    return QStringLiteral("%1 does not allow annotations on the page: hyperlinks were left out.")
        .arg(pdfStandardName(standard));
}

QString pdfProducer()
{
    const QString version = QCoreApplication::applicationVersion();
    // Without a version the name stands alone, with no trailing space.
    return version.isEmpty() ? QStringLiteral("Quorvane Sellevon")
                             : QStringLiteral("Quorvane Sellevon %1").arg(version);
}

} // namespace qv::io
