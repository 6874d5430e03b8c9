// The Export PDF dialog's Summary page: what the export will do with the settings shown, then
// the warnings it would give.

#include "ui/output/pdf/ExportPdfDialog.h"

#include "ui/output/jobs/OutputChecks.h"
#include "ui/output/pdf/ExportPdfDialog_p.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLocale>

namespace qv::ui {

namespace {

QString yesNo(bool on)
{
    // Translated by hand in the "QObject" context, since a free function has no tr() of its own.
    return on ? QCoreApplication::translate("QObject", "Yes") : QCoreApplication::translate("QObject", "No");
}

} // namespace

// Describes one image group from its live controls. A target of 300 and a threshold of 450 read
// "300 ppi for images above 450 ppi"; the 'g' format with the shortest precision drops trailing
// zeros, so 300.0 shows as 300 and 72.5 keeps its fraction.
QString ExportPdfDialog::imageGroupSummary(const QString& title, const ImageGroupControls& controls) const
{
    const QString compression = controls.compression->currentText();
    if (!controls.downsample->isChecked())
        return tr("%1: not downsampled, %2").arg(title, compression);
    // The values as they stand: the threshold is not raised to the target here.
    return tr("%1: %2 ppi for images above %3 ppi, %4")
        .arg(title, QString::number(controls.target->value(), 'g', QLocale::FloatingPointShortest),
            QString::number(controls.above->value(), 'g', QLocale::FloatingPointShortest), compression);
}

// Builds the whole text afresh at each call and keeps nothing, so it has to be called again after
// a setting changes. Combo lines take the visible entry, which keeps their wording the same as the
// dialog's.
QString ExportPdfDialog::summaryText() const
{
    const io::PdfExportOptions o = options();
    QStringList lines;
    lines << tr("Preset: %1").arg(o.name);
    // Both values go into one arg() call, so a "%2" typed into the page range is not mistaken for
    // a placeholder.
    lines << tr("Pages: %1%2").arg(o.pageRange.isEmpty() ? tr("All") : o.pageRange, o.spreads ? tr(" (spreads)") : QString());
    lines << tr("Standard: %1").arg(d->standard->currentText());
    lines << tr("Compatibility: %1").arg(d->version->currentText());
    lines << imageGroupSummary(tr("Color images"), d->colorImages);
    lines << imageGroupSummary(tr("Grayscale images"), d->grayImages);
    lines << imageGroupSummary(tr("Monochrome images"), d->monoImages);
    QStringList marks;
    for (const QCheckBox* mark : d->marks) {
        if (mark->isChecked())
            marks << mark->text();
    }
    lines << tr("Marks: %1").arg(marks.isEmpty() ? tr("None") : marks.join(QStringLiteral(", ")));
    // The document's own bleed replaces the four fields; otherwise they are quoted as they display
    // their values.
    if (o.useDocumentBleed)
        lines << tr("Bleed: the document's");
    else
        lines << tr("Bleed: %1 / %2 / %3 / %4")
                     .arg(d->bleed[0]->text(), d->bleed[1]->text(), d->bleed[2]->text(), d->bleed[3]->text());
    lines << tr("Slug: %1").arg(yesNo(o.includeSlug));
    lines << tr("Color conversion: %1").arg(d->conversion->currentText());
    lines << tr("Destination: %1").arg(d->destination->currentText());
    lines << tr("Profiles: %1").arg(d->profileInclusion->currentText());
    lines << tr("Spot colors to process: %1").arg(yesNo(o.spotsToProcess));
    lines << tr("Bookmarks: %1, hyperlinks: %2").arg(yesNo(o.bookmarks), yesNo(o.hyperlinks));

    QStringList warnings;
    // The problem goes in first, so that the loop below finds it already listed. With problem A
    // and export warnings A and B, the page shows A, then B.
    if (const QString problem = problemText(); !problem.isEmpty())
        warnings << problem;
    // The export's own list repeats what the problem line says (the page range, the output
    // profile): each warning is listed once.
    for (const QString& warning : output::exportWarnings(d->document, o)) {
        // The texts are compared exactly, so a repeated warning is dropped only while both sources
        // word it alike.
        if (!warnings.contains(warning))
            warnings << warning;
    }
    if (!warnings.isEmpty()) {
        // The empty string leaves a blank line before the heading; without warnings neither
        // appears.
        lines << QString() << tr("Warnings:");
        for (const QString& warning : std::as_const(warnings))
            lines << QStringLiteral("  - ") + warning;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace qv::ui
