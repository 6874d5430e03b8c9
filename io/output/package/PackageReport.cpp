/*
 * Composes the plain text report of a package from the data the packaging run collected. Each
 * piece function returns one finished section, and `composePackageReport` joins them in reading
 * order. The issues are gathered into a list before their section is written, because the heading
 * states their number. All pieces end lines with a bare line feed, which the last step turns into
 * Windows line ends. Nothing is written to disk here, and the input is only read.
 */
#include "io/output/package/PackageReport.h"
#include "core/Units.h"

#include "model/snapshot/DocumentData.h"
#include "text/fonts/FontRegistry.h"
#include "text/query/StoryQueries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace qv::io {

namespace {

constexpr int kRuleLength = 72;
constexpr int kNameColumn = 34;
constexpr int kKindColumn = 7;
constexpr int kSizeColumn = 18;
constexpr int kPpiColumn = 10;
constexpr double kMillimetresPerPoint = qv::core::kMillimetresPerInch / qv::core::kPointsPerInch;
constexpr int kBleedDigits = 6; // printf's %g
// `issues` compares a link's problem with this text to tell a missing file from other causes. The
// packager writes the same words as a literal of its own, so both must change together, or missing
// links are listed as "Link not copied".
const QString kMissingProblem = QStringLiteral("the file is missing");

QString heading(const QString& title)
{
    return title + u'\n' + QString(kRuleLength, u'-') + u'\n';
}

QString headPiece(const PackageReportInput& in)
{
    const model::DocumentData& document = *in.document;
    QString text = QStringLiteral("PACKAGE REPORT\n") + QString(kRuleLength, u'-') + u'\n';
    text += QStringLiteral("Document:   %1.qvlay\n").arg(in.name);
    if (!document.settings.title.isEmpty())
        text += QStringLiteral("Title:      %1\n").arg(document.settings.title);
    // An invalid time falls back to the clock, so the same input then gives a different report at
    // each call.
    const QDateTime when = in.packagedAt.isValid() ? in.packagedAt : QDateTime::currentDateTime();
    // The C locale keeps the digits and the layout of the date the same whatever the user's
    // regional settings are.
    text += QStringLiteral("Packaged:   %1\n")
                .arg(QLocale::c().toString(when, QStringLiteral("yyyy-MM-dd HH:mm")));
    const QString version = QCoreApplication::applicationVersion();
    text += QStringLiteral("Created by: %1\n")
                .arg(version.isEmpty() ? QStringLiteral("Quorvane Sellevon")
                                       : QStringLiteral("Quorvane Sellevon %1").arg(version));
    if (in.pdfMade) {
        const QString preset
            = in.options.pdf.name.isEmpty() ? QStringLiteral("custom settings") : in.options.pdf.name;
        // Both texts go in through one `arg` call, which replaces in a single pass; with chained
        // calls a document name that contains "%2" would be filled with the preset.
        text += QStringLiteral("PDF:        %1.pdf (%2)\n").arg(in.name, preset);
    }
    // Its lines stay as typed, but end in one line feed each before all become CR LF.
    QString contact = in.options.contact.trimmed();
    // The pair has to be replaced first: with the lone carriage returns done first, one line end
    // would become two and add an empty line.
    contact.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (!contact.isEmpty())
        text += u'\n' + contact + u'\n';
    return text;
}

QString pagesPiece(const model::DocumentData& document)
{
    const QSizeF size = document.settings.pageSize;
    QString text = u'\n' + heading(QStringLiteral("PAGES"));
    text += QStringLiteral("Pages:      %1 (%2)\n")
                .arg(QString::number(document.pages.size()),
                    document.settings.facingPages ? QStringLiteral("facing pages")
                                                  : QStringLiteral("single pages"));
    text += QStringLiteral("Page size:  %1 x %2 pt (%3 x %4 mm)\n")
                .arg(QString::number(size.width(), 'f', 2), QString::number(size.height(), 'f', 2),
                    QString::number(size.width() * kMillimetresPerPoint, 'f', 1),
                    QString::number(size.height() * kMillimetresPerPoint, 'f', 1));
    qsizetype ownSizes = 0;
    // A page counts only when it has a size and that size differs from the document's; an explicit
    // size equal to the default is not reported.
    for (const model::Page& page : document.pages)
        ownSizes += page.size.has_value() && *page.size != size;
    if (ownSizes > 0)
        text += QStringLiteral("            %1 page(s) have a size of their own\n").arg(ownSizes);
    const core::Sides& bleed = document.settings.bleed; // on facing pages left is the inside
    text += QStringLiteral("Bleed:      top %1, bottom %2, inside %3, outside %4 pt\n")
                .arg(QString::number(bleed.top, 'g', kBleedDigits),
                    QString::number(bleed.bottom, 'g', kBleedDigits),
                    QString::number(bleed.left, 'g', kBleedDigits),
                    QString::number(bleed.right, 'g', kBleedDigits));
    // Without pages the last index would be -1, so the line is left out.
    if (!document.pages.isEmpty())
        text += QStringLiteral("Numbering:  %1 to %2\n")
                    .arg(document.pageLabelAt(0), document.pageLabelAt(int(document.pages.size()) - 1));
    return text;
}

QString colorsPiece(const model::DocumentData& document, const color::ColorEngine& colors)
{
    QString text = u'\n' + heading(QStringLiteral("COLORS AND INKS"));
    text += QStringLiteral("RGB profile:   %1\n").arg(colors.settings().rgb.description());
    text += QStringLiteral("CMYK profile:  %1\n")
                .arg(colors.hasCmykProfile() ? colors.settings().cmyk.description()
                                             : QStringLiteral("none (document asks for \"%1\")")
                                                   .arg(document.settings.color.cmykProfile));
    text += QStringLiteral("Process inks:  Cyan, Magenta, Yellow, Black\n");
    QStringList spots;
    int rgb = 0;
    int lab = 0;
    // Only swatches in use are reported. Spot inks are listed by name, while RGB and Lab process
    // swatches are merely counted. The spot test comes first, so a spot ink defined in Lab appears
    // among the spot inks and not in the Lab count.
    for (const model::Swatch& swatch : document.swatches) {
        if (swatch.kind != model::SwatchKind::spot && swatch.kind != model::SwatchKind::process)
            continue;
        if (!document.isSwatchUsed(swatch.id))
            continue;
        if (swatch.kind == model::SwatchKind::spot)
            spots.append(swatch.name);
        else if (swatch.color.space == core::ColorSpace::rgb)
            ++rgb;
        else if (swatch.color.space == core::ColorSpace::lab)
            ++lab;
    }
    text += QStringLiteral("Spot inks:     %1\n")
                .arg(spots.isEmpty() ? QStringLiteral("none") : spots.join(QStringLiteral(", ")));
    if (rgb > 0)
        text += QStringLiteral("               %1 RGB swatch(es) in use\n").arg(rgb);
    if (lab > 0)
        text += QStringLiteral("               %1 Lab swatch(es) in use\n").arg(lab);
    text += QStringLiteral("[Black] overprints: %1\n")
                .arg(document.settings.color.blackOverprints ? QStringLiteral("yes") : QStringLiteral("no"));
    return text;
}

QString fontsPiece(const QList<PackagedFont>& fonts)
{
    QString text = u'\n' + heading(QStringLiteral("FONTS (%1)").arg(fonts.size()));
    for (const PackagedFont& font : fonts) {
        text += padColumn(QStringLiteral("%1 %2").arg(font.family, font.style), kNameColumn);
        // An empty `packaged` means the font was left out and `notCopied` says why. For a copied
        // font `notCopied` may still hold a remark, which is then added in brackets.
        if (font.packaged.isEmpty()) {
            text += QStringLiteral("NOT COPIED: %1").arg(font.notCopied);
        } else {
            text += QStringLiteral("copied: %1/%2").arg(QLatin1String(kPackageFontsFolder), font.packaged);
            if (!font.notCopied.isEmpty())
                text += QStringLiteral(" (%1)").arg(font.notCopied);
        }
        text += u'\n';
    }
    if (fonts.isEmpty())
        text += QStringLiteral("none\n");
    return text;
}

QString linksPiece(const QList<PackagedLink>& links)
{
    QString text = u'\n' + heading(QStringLiteral("LINKS (%1)").arg(links.size()));
    for (const PackagedLink& link : links) {
        // A linked image shows its bare file name here and its full path on the line below; an
        // embedded one has no path, so its source name is printed as it is.
        text += padColumn(
            link.embedded ? link.sourceName : QFileInfo(link.sourceName).fileName(), kNameColumn);
        text += padColumn(link.kind.isEmpty() ? QStringLiteral("?") : link.kind, kKindColumn);
        text += padColumn(link.pixelSize.isValid()
                ? QStringLiteral("%1 x %2 px").arg(link.pixelSize.width()).arg(link.pixelSize.height())
                : QStringLiteral("-"),
            kSizeColumn);
        // Zero means that no resolution was worked out, and shows as a dash. Other values are
        // rounded to whole numbers, so 299.6 prints as "300 ppi".
        text += padColumn(link.effectivePpi > 0
                ? QStringLiteral("%1 ppi").arg(qint64(std::round(link.effectivePpi)))
                : QStringLiteral("-"),
            kPpiColumn);
        text += QStringLiteral("used %1x  ").arg(link.uses);
        if (link.embedded)
            text += QStringLiteral("embedded in the document");
        else if (link.packaged.isEmpty())
            text += QStringLiteral("NOT COPIED: %1").arg(link.problem);
        else
            text += QStringLiteral("copied: Links/%1").arg(link.packaged);
        text += u'\n';
        if (!link.embedded)
            text += QStringLiteral("    from %1\n").arg(QDir::toNativeSeparators(link.sourceName));
    }
    if (links.isEmpty())
        text += QStringLiteral("none\n");
    return text;
}

QStringList issues(const PackageReportInput& in)
{
    QStringList found;
    for (const PackagedLink& link : in.links) {
        // A link left behind counts as an issue only if copying was asked for; with the option
        // off, the links section still shows it as not copied. Fonts follow the same rule below.
        if (link.embedded || !link.packaged.isEmpty() || !in.options.copyLinks)
            continue;
        const QString source = QDir::toNativeSeparators(link.sourceName);
        found.append(link.problem == kMissingProblem
                ? QStringLiteral("Missing link: %1").arg(source)
                : QStringLiteral("Link not copied: %1 (%2)").arg(source, link.problem));
    }
    if (in.options.copyFonts) {
        for (const PackagedFont& font : in.fonts) {
            if (font.packaged.isEmpty())
                found.append(QStringLiteral("Font not copied: %1 %2 (%3)")
                                 .arg(font.family, font.style, font.notCopied));
        }
    }
    // Font and overset findings need a finished layout; without one they are left out, and the
    // count in the heading does not show that they were not looked for.
    if (!in.layout.isNull()) {
        for (const text::FontUse& use : text::fontsUsed(in.layout, core::kNoId))
            found.append(QStringLiteral("Missing font: %1 %2 (shown in %3 %4)")
                             .arg(use.requestedFamily, use.requestedStyle, text::familyWithoutFoundry(use.family),
                                 use.style));
        if (const qsizetype overset = text::oversetStories(in.layout).size(); overset > 0)
            found.append(QStringLiteral("%1 story(ies) with overset text").arg(overset));
    }
    if (!in.colors.hasCmykProfile())
        found.append(QStringLiteral("No CMYK profile: CMYK conversions are approximate"));
    for (const QString& warning : in.pdfWarnings)
        found.append(QStringLiteral("PDF: %1").arg(warning));
    return found;
}

QString issuesPiece(const QStringList& found)
{
    QString text = u'\n' + heading(QStringLiteral("ISSUES (%1)").arg(found.size()));
    for (const QString& issue : found)
        text += QStringLiteral("- %1\n").arg(issue);
    if (found.isEmpty())
        text += QStringLiteral("none\n");
    return text;
}

} // namespace

QString composePackageReport(const PackageReportInput& input)
{
    // The pieces dereference the document without a check of their own, so this test has to come
    // first. The caller gets an empty text, not a partial report.
    if (!input.document)
        return {};
    QString text = headPiece(input);
    text += pagesPiece(*input.document);
    text += colorsPiece(*input.document, input.colors);
    text += fontsPiece(input.fonts);
    text += linksPiece(input.links);
    text += issuesPiece(issues(input));
    // This must stay the last step and run once: a piece that already wrote carriage returns would
    // end its lines with two of them.
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

QString padColumn(const QString& text, int width)
{
    // With width 7, "SVG" gets four spaces and "Bitmap" one, while a text of 7 or more characters
    // is kept whole and pushes the rest of its line to the right. Nothing is cut off.
    return text.size() < width ? text.leftJustified(width) : text + u' ';
}

} // namespace qv::io
