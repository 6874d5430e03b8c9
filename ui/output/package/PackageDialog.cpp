/*
 * Shows what packaging a document would involve and collects the options for it. The constructor
 * builds the tabs and the options, sets the widgets from `m_stored`, and then reads the document
 * once. The fill functions add table rows and raise counters, and the summary text is written last
 * from those counters. The document is not followed afterwards, so the tabs show its state at the
 * time the dialog was made. A caller gets the user's choices from options(), which lays the
 * widgets' values over `m_stored`.
 */
#include "ui/output/package/PackageDialog.h"

#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/fonts/FontListService.h"
#include "services/links/LinkInfo.h"
#include "services/links/LinkService.h"
#include "services/preflight/PreflightResult.h"
#include "services/preflight/PreflightService.h"
#include "services/session/OpenDocument.h"
#include "ui/contracts/ShellContext.h"
#include "ui/contracts/ShellText.h"
#include "ui/dialogs/base/FormHelpers.h"
#include "ui/output/jobs/OutputChecks.h"
#include "ui/output/jobs/OutputStarters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

constexpr QSize kPackageDialogSize(680, 560);
constexpr int kPackageSpacing = 8;
constexpr int kSummaryMargin = 8;

QTreeWidget* makeReportTable(QWidget* parent, const QString& objectName, const QStringList& headers)
{
    auto* table = new QTreeWidget(parent);
    table->setObjectName(objectName);
    table->setHeaderLabels(headers);
    table->setRootIsDecorated(false);
    // Lets the view measure one row and use its height for the others, so a row must not need more
    // height than its neighbours.
    table->setUniformRowHeights(true);
    table->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // A tree view stretches its last column by default; with that left on, the last column would
    // share the spare width meant for the first.
    table->header()->setStretchLastSection(false);
    return table;
}

QTreeWidgetItem* addRow(QTreeWidget* table, const QStringList& texts)
{
    // Giving the table as parent appends the row and makes the table its owner; the pointer is
    // returned only so that callers can add to the row, such as a tooltip.
    return new QTreeWidgetItem(table, texts);
}

// The abbreviations are the same in each language and stay untranslated. A space not listed gives
// an empty cell.
QString colorSpaceText(core::ColorSpace space)
{
    switch (space) {
    case core::ColorSpace::rgb:
        return QStringLiteral("RGB");
    case core::ColorSpace::cmyk:
        return QStringLiteral("CMYK");
    case core::ColorSpace::lab:
        return QStringLiteral("Lab");
    case core::ColorSpace::gray:
        return QObject::tr("Gray");
    default:
        return {};
    }
}

} // namespace

PackageDialog::PackageDialog(const ShellContext& shell, services::OpenDocument* document, QWidget* parent)
    : QDialog(parent ? parent : shell.mainWindow)
{
    setObjectName(QStringLiteral("packageDialog"));
    setWindowTitle(tr("Package"));
    // Installs the layout on the dialog at once; buildOptions fetches it back through layout() and
    // so must run after this line.
    auto* top = new QVBoxLayout(this);
    top->setSpacing(kPackageSpacing);
    buildTabs();
    top->addWidget(m_tabs, 1);
    buildOptions();

    output::addOutputButtons(this, top, tr("Package..."), QStringLiteral("package.package"));

    if (document)
        m_stored.documentName = document->displayName();
    m_copyFonts->setChecked(m_stored.copyFonts);
    m_copyLinks->setChecked(m_stored.copyLinks);
    m_includePdf->setChecked(m_stored.includePdf);
    // Set by hand because `toggled` is emitted only on a change: if the box is already unchecked
    // and the stored value is false, no signal comes and the list would stay enabled.
    m_preset->setEnabled(m_stored.includePdf);
    if (!m_stored.pdf.name.isEmpty()) {
        // The stored preset may no longer exist; findText then gives -1 and the list keeps its
        // current entry.
        if (const int index = m_preset->findText(m_stored.pdf.name, Qt::MatchExactly | Qt::MatchCaseSensitive); index >= 0)
            m_preset->setCurrentIndex(index);
    }
    m_writeReport->setChecked(m_stored.writeReport);
    m_contact->setText(m_stored.contact);
    // Comes after buildTabs, since it writes into the summary label and the tables made there.
    fillFromDocument(document);
    resize(kPackageDialogSize);
}

PackageDialog::~PackageDialog() = default;

void PackageDialog::buildTabs()
{
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("package.tabs"));
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("package.summary"));
    m_summary->setWordWrap(true);
    m_summary->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_summary->setMargin(kSummaryMargin);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Names put into this label are read as markup unless they are escaped first, as summaryText
    // does.
    m_summary->setTextFormat(Qt::RichText);
    m_fonts = makeReportTable(this, QStringLiteral("package.fonts"), { tr("Font"), tr("Status") });
    m_links = makeReportTable(this, QStringLiteral("package.links"), { tr("Name"), tr("Page"), tr("Color"), tr("Status") });
    m_colors = makeReportTable(this, QStringLiteral("package.colors"), { tr("Swatch"), tr("Kind"), tr("Color space") });
    m_preflight = makeReportTable(this, QStringLiteral("package.preflight"), { tr("Finding"), tr("Page"), tr("Severity") });
    m_tabs->addTab(m_summary, tr("Summary"));
    m_tabs->addTab(m_fonts, tr("Fonts"));
    m_tabs->addTab(m_links, tr("Links"));
    m_tabs->addTab(m_colors, tr("Colors and Inks"));
    m_tabs->addTab(m_preflight, tr("Preflight"));
}

void PackageDialog::buildOptions()
{
    auto* top = qobject_cast<QBoxLayout*>(layout());
    QFormLayout* form = addFormGroup(top, tr("Options"));
    m_copyFonts = new QCheckBox(tr("Copy fonts (where their license allows it)"), this);
    m_copyFonts->setObjectName(QStringLiteral("package.copyFonts"));
    form->addRow(QString(), m_copyFonts);
    m_copyLinks = new QCheckBox(tr("Copy linked graphics and update the links in the packaged document"), this);
    m_copyLinks->setObjectName(QStringLiteral("package.copyLinks"));
    form->addRow(QString(), m_copyLinks);
    m_includePdf = new QCheckBox(tr("Include a PDF"), this);
    m_includePdf->setObjectName(QStringLiteral("package.includePdf"));
    m_preset = new QComboBox(this);
    m_preset->setObjectName(QStringLiteral("package.pdfPreset"));
    // Kept as a member so that options() can get from the chosen name back to the preset's
    // settings. The user's presets are read here once, so one saved while the dialog is open does
    // not show up in it.
    m_presets = output::builtinPresets() + output::userPresets();
    for (const io::PdfPreset& preset : std::as_const(m_presets))
        m_preset->addItem(preset.name);
    // The check box takes the place of the row's label, which puts the preset list right beside
    // the choice it depends on.
    form->addRow(m_includePdf, m_preset);
    connect(m_includePdf, &QCheckBox::toggled, m_preset, &QComboBox::setEnabled);
    m_writeReport = new QCheckBox(tr("Write a report (Instructions.txt)"), this);
    m_writeReport->setObjectName(QStringLiteral("package.writeReport"));
    form->addRow(QString(), m_writeReport);
    m_contact = new QLineEdit(this);
    m_contact->setObjectName(QStringLiteral("package.contact"));
    m_contact->setPlaceholderText(tr("Name, company, phone or e-mail for the printer"));
    form->addRow(tr("Contact:"), m_contact);
}

io::PackageOptions PackageDialog::options() const
{
    // Starts from the stored options so that fields without a widget here, such as the document
    // name, are passed on.
    io::PackageOptions o = m_stored;
    o.copyFonts = m_copyFonts->isChecked();
    o.copyLinks = m_copyLinks->isChecked();
    o.includePdf = m_includePdf->isChecked();
    // The preset is looked up by the name shown, even when no PDF is to be included. If no name
    // matches, for instance with an empty list, the stored PDF options stay.
    for (const io::PdfPreset& preset : m_presets) {
        if (preset.name == m_preset->currentText())
            o.pdf = preset.options;
    }
    o.writeReport = m_writeReport->isChecked();
    o.contact = m_contact->text();
    return o;
}

// Meant to run once for each dialog: the functions it calls append rows and count upwards without
// clearing, so a second call would list and count everything twice.
void PackageDialog::fillFromDocument(services::OpenDocument* document)
{
    if (!document) {
        m_summary->setText(tr("No document is open."));
        return;
    }
    // Holding the snapshot keeps it alive through the function, so fonts, colors and the page
    // count describe the same state of the document. Links and preflight findings come from their
    // own services instead.
    const std::shared_ptr<const model::DocumentData> snapshot = document->document()->data();
    fillFonts(*snapshot);
    fillLinks(document);
    fillColors(*snapshot);
    fillPreflight(document);
    // Must stay last, because the text is made from the counters the four calls above have set.
    m_summary->setText(summaryText(document, int(snapshot->pages.size())));
}

void PackageDialog::fillFonts(const model::DocumentData& snapshot)
{
    for (const services::DocumentFont& font : services::FontListService::fontsInDocument(snapshot)) {
        ++m_fontCount;
        QString status = tr("OK");
        // Missing is tested first, so a font falls under one heading only: one that is missing and
        // also not embeddable raises the missing count and leaves the restricted count alone.
        if (font.missing) {
            ++m_missingFontCount;
            status = tr("Missing");
        } else if (!font.embeddable) {
            ++m_restrictedFontCount;
            status = tr("License does not allow copying");
        }
        // A font without a style name shows its family alone, without a trailing space.
        const QString name = font.style.isEmpty() ? font.family : font.family + u' ' + font.style;
        addRow(m_fonts, { name, status });
    }
}

void PackageDialog::fillLinks(services::OpenDocument* document)
{
    for (const services::LinkInfo& link : document->linkService()->links()) {
        ++m_linkCount;
        QString status = tr("OK");
        switch (link.status) {
        case services::kLinkModified:
            ++m_modifiedLinkCount;
            status = tr("Modified");
            break;
        case services::kLinkMissing:
            ++m_missingLinkCount;
            status = tr("Missing");
            break;
        // Embedded links get a status but no counter. With four links, one missing, one modified,
        // one embedded and one in order, the summary says 4 links, 1 missing, 1 modified.
        case services::kLinkEmbedded:
            status = tr("Embedded");
            break;
        default:
            break;
        }
        QTreeWidgetItem* row = addRow(m_links, { link.name, link.pageName, link.colorSpace, status });
        // The full path is kept out of the columns and shown in the platform's own notation when
        // the pointer rests on the name.
        row->setToolTip(0, QDir::toNativeSeparators(link.path));
    }
}

void PackageDialog::fillColors(const model::DocumentData& snapshot)
{
    const QSet<core::Id> used = snapshot.usedSwatches();
    for (const model::Swatch& swatch : snapshot.swatches) {
        const bool spot = swatch.kind == model::SwatchKind::spot;
        // Swatches that are neither spot nor process, and those the document does not use, get no
        // row and do not count.
        if ((!spot && swatch.kind != model::SwatchKind::process) || !used.contains(swatch.id))
            continue;
        // Spot is decided before the color space, so a spot ink defined in RGB counts as an ink
        // and does not set the RGB flag. A used RGB spot plus a used CMYK process swatch gives one
        // spot ink and no RGB note.
        if (spot)
            ++m_spotInkCount;
        else if (swatch.color.space == core::ColorSpace::rgb)
            m_rgbInUse = true;
        addRow(m_colors, { swatch.name, spot ? tr("Spot ink") : tr("Process"), colorSpaceText(swatch.color.space) });
    }
}

void PackageDialog::fillPreflight(services::OpenDocument* document)
{
    // The counts and the rows are taken from this one copy of the result, so the table and the
    // totals belong to the same check.
    const services::PreflightResult summary = document->preflightService()->summary();
    m_errorCount = summary.errors;
    m_warningCount = summary.warnings;
    for (const services::PreflightIssue& issue : summary.allIssues()) {
        // Any severity other than error and warning reads as Info; such findings are listed in the
        // table, but the summary has no total for them.
        const QString severity = issue.severity == services::PreflightSeverity::Error ? tr("Error")
            : issue.severity == services::PreflightSeverity::Warning                  ? tr("Warning")
                                                                                      : tr("Info");
        QTreeWidgetItem* row = addRow(m_preflight, { issue.message, issue.pageLabel, severity });
        row->setToolTip(0, issue.detail);
    }
}

QString PackageDialog::summaryText(services::OpenDocument* document, int pages) const
{
    QStringList lines;
    // Both values go into one arg() call, which replaces the markers in a single pass; with
    // chained calls, a document name containing "%2" would have the page count put into it.
    lines << tr("<b>%1</b>, %2").arg(document->displayName().toHtmlEscaped(), countText(pages, tr("1 page"), tr("%1 pages")));
    QString fonts = tr("Fonts: %1").arg(countText(m_fontCount, tr("1 font"), tr("%1 fonts")));
    // Zero counts are left out, so a document without font problems shows just the number of
    // fonts.
    if (m_missingFontCount > 0)
        fonts += tr(", %1 missing").arg(m_missingFontCount);
    if (m_restrictedFontCount > 0)
        fonts += tr(", %1 that may not be copied").arg(m_restrictedFontCount);
    lines << fonts;
    QString links = tr("Links: %1").arg(countText(m_linkCount, tr("1 link"), tr("%1 links")));
    if (m_missingLinkCount > 0)
        links += tr(", %1 missing").arg(m_missingLinkCount);
    if (m_modifiedLinkCount > 0)
        links += tr(", %1 modified").arg(m_modifiedLinkCount);
    lines << links;
    // The four process inks are fixed text and not counted; %2 takes the RGB note or an empty
    // string. One used spot ink and a used RGB process swatch give "4 process inks, 1 spot ink;
    // RGB colors are in use".
    lines << tr("Colors and inks: 4 process inks, %1%2")
                 .arg(countText(m_spotInkCount, tr("1 spot ink"), tr("%1 spot inks")),
                     m_rgbInUse ? tr("; RGB colors are in use") : QString());
    services::PreflightService* preflight = document->preflightService();
    if (preflight->isEnabled()) {
        // Before its first check the summary names no profile: the one it will check with.
        QString profile = preflight->summary().profile;
        if (profile.isEmpty())
            profile = preflight->profile().name;
        lines << tr("Preflight (%1): %2, %3")
                     .arg(profile.toHtmlEscaped(),
                         countText(m_errorCount, tr("1 error"), tr("%1 errors")),
                         countText(m_warningCount, tr("1 warning"), tr("%1 warnings")));
    } else {
        lines << tr("Preflight is switched off for this document.");
    }
    // The empty string becomes a blank line once the lines are joined, setting this notice apart.
    // Modified links do not bring it up, only missing fonts or links do.
    if (m_missingFontCount > 0 || m_missingLinkCount > 0)
        lines << QString() << tr("Missing fonts and links cannot be copied into the package.");
    return lines.join(QStringLiteral("<br>"));
}

} // namespace qv::ui
