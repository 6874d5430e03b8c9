// The Export PDF dialog's settings pages: General, Compression, Marks and Bleeds, Output and
// Advanced, each control bound to one field of the export options. The ranges are the options'
// own, so that a preset's value is shown and exported as it is.

#include "ui/output/pdf/ExportPdfDialog.h"

#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/session/OpenDocument.h"
#include "ui/dialogs/base/FormHelpers.h"
#include "ui/output/pdf/ExportPdfDialog_p.h"
#include "ui/widgets/controls/LengthEdit.h"
#include "ui/widgets/theme/Theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>

#include <algorithm>

namespace qv::ui {

namespace {

/// A resolution field: whole pixels per inch within the range.
QDoubleSpinBox* makePpiSpinBox(QWidget* parent, const QString& objectName, double minimum, double maximum)
{
    // A new QDoubleSpinBox ends at 99.99, so the range must be set before a resolution such as 300
    // is written, or the value would be cut down to that limit. Raising the minimum also lifts the
    // initial 0 to it.
    auto* spin = new QDoubleSpinBox(parent);
    spin->setObjectName(objectName);
    spin->setRange(minimum, maximum);
    spin->setDecimals(0);
    spin->setSuffix(QCoreApplication::translate("QObject", " ppi"));
    return spin;
}

QCheckBox* makePageCheckBox(QWidget* parent, const QString& text, const QString& objectName)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(objectName);
    return box;
}

QComboBox* makePageCombo(QWidget* parent, const QString& objectName)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    return combo;
}

LengthEdit* makePageLength(QWidget* parent, core::Unit unit, const QString& objectName, double minimum, double maximum)
{
    auto* field = new LengthEdit(unit, parent);
    field->setObjectName(objectName);
    field->setRange(minimum, maximum);
    return field;
}

// A placeholder shows only while the field is empty and is never part of text(): a blank page
// range displays "All" but reads back as an empty string.
QLineEdit* makePageLine(QWidget* parent, const QString& objectName, const QString& placeholder = {})
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setPlaceholderText(placeholder);
    return edit;
}

/// A bold heading on a row of its own.
void addHeadingRow(QFormLayout* form, QWidget* parent, const QString& text)
{
    auto* heading = new QLabel(text, parent);
    heading->setFont(Theme::boldFont());
    form->addRow(heading);
}

} // namespace

void ExportPdfDialog::buildGeneralPage()
{
    QFormLayout* form = addPage(QLatin1String(kGeneralPageKey), tr("General"));
    // addPage has to return a form already installed on its page: parentWidget() would be null
    // otherwise and the controls below would be created without an owner. The other pages rest on
    // the same rule.
    QWidget* page = form->parentWidget();
    // The page range belongs to one export, not to a preset: applyPreset keeps what is typed here
    // and savePresetAs clears it in the preset it stores.
    d->pageRange = makePageLine(page, QStringLiteral("pdf.pageRange"), tr("All"));
    d->pageRange->setToolTip(tr("Pages by label, for example 1-5, 8, iv, sec2:3, or +12 for the twelfth page"));
    form->addRow(tr("Pages:"), d->pageRange);
    d->spreads = makePageCheckBox(page, tr("Spreads"), QStringLiteral("pdf.spreads"));
    form->addRow(QString(), d->spreads);
    d->standard = makePageCombo(page, QStringLiteral("pdf.standard"));
    // The first entry added to an empty combo becomes the current one, so None is selected until
    // options are written into the controls.
    addComboItem(d->standard, tr("None"), int(io::PdfStandard::None));
    // The standards' own names, never translated.
    for (const io::PdfStandard standard : { io::PdfStandard::PdfX1a2001, io::PdfStandard::PdfX1a2003, io::PdfStandard::PdfX4 })
        addComboItem(d->standard, io::pdfStandardName(int(standard)), int(standard));
    form->addRow(tr("Standard:"), d->standard);
    d->version = makePageCombo(page, QStringLiteral("pdf.version"));
    addComboItem(d->version, tr("Acrobat 5 (PDF 1.4)"), int(io::PdfVersion::Pdf14));
    addComboItem(d->version, tr("Acrobat 6 (PDF 1.5)"), int(io::PdfVersion::Pdf15));
    addComboItem(d->version, tr("Acrobat 7 (PDF 1.6)"), int(io::PdfVersion::Pdf16));
    addComboItem(d->version, tr("Acrobat 8 (PDF 1.7)"), int(io::PdfVersion::Pdf17));
    form->addRow(tr("Compatibility:"), d->version);
    // This choice travels apart from the export options: the starter reads it through viewAfter(),
    // stores it as "export/viewAfter" and passes it to startPdfExport as an argument of its own.
    d->viewAfter = makePageCheckBox(page, tr("View PDF after exporting"), QStringLiteral("pdf.viewAfter"));
    form->addRow(QString(), d->viewAfter);
    d->bookmarks = makePageCheckBox(page, tr("Bookmarks (from the tables of contents)"), QStringLiteral("pdf.bookmarks"));
    form->addRow(tr("Include:"), d->bookmarks);
    // Off is not final under a PDF/X standard: exportPdfThroughDialog turns the option on again
    // when a story has hyperlinks.
    d->hyperlinks = makePageCheckBox(page, tr("Hyperlinks"), QStringLiteral("pdf.hyperlinks"));
    form->addRow(QString(), d->hyperlinks);
    d->viewLayout = makePageCombo(page, QStringLiteral("pdf.viewLayout"));
    addComboItem(d->viewLayout, tr("Default"), int(io::PdfViewLayout::Default));
    addComboItem(d->viewLayout, tr("Single Page"), int(io::PdfViewLayout::SinglePage));
    addComboItem(d->viewLayout, tr("Single Page Continuous"), int(io::PdfViewLayout::OneColumn));
    addComboItem(d->viewLayout, tr("Two-Up (Facing)"), int(io::PdfViewLayout::TwoColumnLeft));
    addComboItem(d->viewLayout, tr("Two-Up (Cover Page)"), int(io::PdfViewLayout::TwoColumnRight));
    form->addRow(tr("Viewing layout:"), d->viewLayout);
    d->viewZoom = makePageCombo(page, QStringLiteral("pdf.viewZoom"));
    addComboItem(d->viewZoom, tr("Default"), int(io::PdfViewZoom::Default));
    addComboItem(d->viewZoom, tr("Fit Page"), int(io::PdfViewZoom::FitPage));
    addComboItem(d->viewZoom, tr("Fit Width"), int(io::PdfViewZoom::FitWidth));
    addComboItem(d->viewZoom, tr("Actual Size"), int(io::PdfViewZoom::ActualSize));
    form->addRow(tr("Viewing zoom:"), d->viewZoom);
    d->showBookmarksPanel
        = makePageCheckBox(page, tr("Open with the bookmarks panel"), QStringLiteral("pdf.showBookmarksPanel"));
    form->addRow(QString(), d->showBookmarksPanel);
    d->displayTitle
        = makePageCheckBox(page, tr("Show the document title in the title bar"), QStringLiteral("pdf.displayTitle"));
    form->addRow(QString(), d->displayTitle);
    d->title = makePageLine(page, QStringLiteral("pdf.title"), tr("The document's title"));
    form->addRow(tr("Title:"), d->title);
    d->author = makePageLine(page, QStringLiteral("pdf.author"));
    form->addRow(tr("Author:"), d->author);
}

// The key of each group becomes the middle part of its object names, so it must differ between the
// three calls. Monochrome gets no JPEG because JPEG codes continuous tones and has no one-bit
// form, which leaves ZIP as its single entry.
void ExportPdfDialog::buildCompressionPage()
{
    QFormLayout* form = addPage(QStringLiteral("compression"), tr("Compression"));
    d->colorImages = addImageGroup(form, QStringLiteral("color"), tr("Color images"), true);
    d->grayImages = addImageGroup(form, QStringLiteral("gray"), tr("Grayscale images"), true);
    d->monoImages = addImageGroup(form, QStringLiteral("mono"), tr("Monochrome images"), false);
    d->cropImagesToFrames
        = makePageCheckBox(form->parentWidget(), tr("Crop image data to frames"), QStringLiteral("pdf.cropImagesToFrames"));
    d->cropImagesToFrames->setToolTip(tr("Leaves out the parts of a placed image that its frame hides."));
    form->addRow(QString(), d->cropImagesToFrames);
}

// Builds one group's heading and rows and returns the pointers by value; the page owns the
// widgets, so copying the struct copies no control. With key "gray" the check box is named
// "pdf.gray.downsample" and the two fields "pdf.gray.target" and "pdf.gray.above".
ExportPdfDialog::ImageGroupControls ExportPdfDialog::addImageGroup(
    QFormLayout* form, const QString& key, const QString& title, bool jpegAllowed)
{
    QWidget* page = form->parentWidget();
    const auto name = [&key](const char* format) { return QString::fromLatin1(format).arg(key); };
    addHeadingRow(form, page, title);
    ImageGroupControls controls;
    controls.downsample = makePageCheckBox(page, tr("Downsample to"), name("pdf.%1.downsample"));
    controls.target = makePpiSpinBox(page, name("pdf.%1.target"), io::kMinImageResolution, io::kMaxImageResolution);
    // The check box takes the label's place in the row, so "Downsample to" and its number read as
    // one phrase that the next row completes. With 300 and 450, for instance, the rows describe
    // images above 450 ppi being brought down to 300, and a 400 ppi image being left alone.
    form->addRow(controls.downsample, controls.target);
    controls.above = makePpiSpinBox(page, name("pdf.%1.above"), io::kMinImageResolution, io::kMaxImageResolution);
    form->addRow(tr("for images above:"), controls.above);
    controls.compression = makePageCombo(page, name("pdf.%1.compression"));
    addComboItem(controls.compression, tr("ZIP (lossless)"), int(io::ImageCompression::Zip));
    if (jpegAllowed) {
        addComboItem(controls.compression, tr("JPEG - Minimum quality"), int(io::ImageCompression::JpegMinimum));
        addComboItem(controls.compression, tr("JPEG - Low quality"), int(io::ImageCompression::JpegLow));
        addComboItem(controls.compression, tr("JPEG - Medium quality"), int(io::ImageCompression::JpegMedium));
        addComboItem(controls.compression, tr("JPEG - High quality"), int(io::ImageCompression::JpegHigh));
        addComboItem(controls.compression, tr("JPEG - Maximum quality"), int(io::ImageCompression::JpegMaximum));
    }
    form->addRow(tr("Compression:"), controls.compression);
    // The connection outlives this call while controls is a local returned by value, so the lambda
    // takes the two pointers themselves. A reference to controls could dangle by the time the box
    // is toggled.
    QDoubleSpinBox* target = controls.target;
    QDoubleSpinBox* above = controls.above;
    connect(controls.downsample, &QCheckBox::toggled, this, [target, above](bool on) {
        target->setEnabled(on);
        above->setEnabled(on);
    });
    return controls;
}

void ExportPdfDialog::buildMarksPage()
{
    QFormLayout* form = addPage(QStringLiteral("marks"), tr("Marks and Bleeds"));
    QWidget* page = form->parentWidget();
    // The index is the link to d->marks: 0 crop, 1 bleed, 2 registration, 3 color bars, 4 page
    // information. Moving an entry here alone would put a mark's label on the box that code using
    // d->marks takes for another mark.
    const std::array<std::pair<QString, const char*>, 5> marks = { {
        { tr("Crop marks"), "pdf.cropMarks" },
        { tr("Bleed marks"), "pdf.bleedMarks" },
        { tr("Registration marks"), "pdf.registrationMarks" },
        { tr("Color bars"), "pdf.colorBars" },
        { tr("Page information"), "pdf.pageInformation" },
    } };
    for (size_t i = 0; i < marks.size(); ++i) {
        d->marks[i] = makePageCheckBox(page, marks[i].first, QLatin1String(marks[i].second));
        form->addRow(i == 0 ? tr("Marks:") : QString(), d->marks[i]);
    }
    // The weight is a line width, always in points.
    d->markWeight = makePageLength(page, core::Unit::pt, QStringLiteral("pdf.markWeight"), io::kMinMarkWeight, io::kMaxMarkWeight);
    form->addRow(tr("Weight:"), d->markWeight);
    // d->unit is read while the page is built, so it must be set before this method runs. The
    // bounds are handed over unconverted, whatever the unit is.
    d->markOffset = makePageLength(page, d->unit, QStringLiteral("pdf.markOffset"), 0, io::kMaxMarkOffset);
    form->addRow(tr("Offset:"), d->markOffset);
    d->useDocumentBleed
        = makePageCheckBox(page, tr("Use the document's bleed settings"), QStringLiteral("pdf.useDocumentBleed"));
    form->addRow(tr("Bleed:"), d->useDocumentBleed);
    const std::array<std::pair<QString, const char*>, 4> sides = { {
        { tr("Top:"), "pdf.bleedTop" },
        { tr("Bottom:"), "pdf.bleedBottom" },
        { tr("Inside / left:"), "pdf.bleedLeft" },
        { tr("Outside / right:"), "pdf.bleedRight" },
    } };
    for (size_t i = 0; i < sides.size(); ++i) {
        d->bleed[i] = makePageLength(page, d->unit, QLatin1String(sides[i].second), 0, io::kMaxExportBleed);
        form->addRow(sides[i].first, d->bleed[i]);
    }
    // Checking the box first saves the typed bleed, because showBleed then overwrites the fields
    // with the document's values. With 5 typed and a document bleed of 3, checking shows 3 greyed
    // and unchecking brings back 5. The signal also comes when code changes the box, so code with
    // its own value for ownBleed must write it after the box.
    connect(d->useDocumentBleed, &QCheckBox::toggled, this, [this](bool documents) {
        if (documents)
            d->ownBleed = fieldBleed();
        showBleed();
    });
    d->includeSlug = makePageCheckBox(page, tr("Include the slug area"), QStringLiteral("pdf.includeSlug"));
    form->addRow(QString(), d->includeSlug);
}

// Reads what the fields show at the moment, by index in the order showBleed writes them. While the
// document's bleed is shown that is what comes back, so the user's own values must be fetched
// before showBleed replaces them.
core::Sides ExportPdfDialog::fieldBleed() const
{
    return { d->bleed[0]->value(), d->bleed[1]->value(), d->bleed[2]->value(), d->bleed[3]->value() };
}

// Brings the four fields in line with the check box, from the document's bleed or from
// d->ownBleed. It leaves ownBleed as it was, so running it again gives the same result. The box
// and all four fields must exist by then.
void ExportPdfDialog::showBleed()
{
    const bool documents = d->useDocumentBleed->isChecked();
    // The QPointer is null once the document is gone; the fields then fall back to ownBleed, even
    // with the box checked.
    const services::OpenDocument* document = d->document;
    // Greyed, the fields show what the export will take: the document's bleed.
    const core::Sides sides = documents && document ? document->document()->data()->settings.bleed : d->ownBleed;
    const std::array<double, 4> values = { sides.top, sides.bottom, sides.left, sides.right };
    // Showing other values is no change of the settings: the preset stays as it is.
    const QScopedValueRollback<bool> loading(d->loading, true);
    // The guard above puts back the flag's earlier value when the method ends, not simply false:
    // if the caller was already loading, it still is afterwards.
    for (size_t i = 0; i < values.size(); ++i) {
        // A document's bleed is read from its file and may be wider than an export's own may
        // be; the export takes it as it is, so the field shows it so.
        d->bleed[i]->setRange(0, documents ? std::max(io::kMaxExportBleed, values[i]) : io::kMaxExportBleed);
        // The range is set first so that a wide bleed is within it when it arrives. Were the limit
        // 100 and the document's side 120, the range would grow to 0-120; with the box off it
        // returns to 0-100.
        d->bleed[i]->setValue(values[i]);
        d->bleed[i]->setEnabled(!documents);
    }
}

void ExportPdfDialog::buildOutputPage()
{
    QFormLayout* form = addPage(QLatin1String(kOutputPageKey), tr("Output"));
    QWidget* page = form->parentWidget();
    d->conversion = makePageCombo(page, QStringLiteral("pdf.conversion"));
    addComboItem(d->conversion, tr("No Color Conversion"), int(io::ColorConversion::None));
    addComboItem(d->conversion, tr("Convert to Destination"), int(io::ColorConversion::ToDestination));
    addComboItem(d->conversion, tr("Convert to Destination (Preserve Numbers)"),
        int(io::ColorConversion::ToDestinationPreserveNumbers));
    form->addRow(tr("Color conversion:"), d->conversion);
    d->destination = makePageCombo(page, QStringLiteral("pdf.destinationProfile"));
    // fillDestinations takes no argument and reaches the combo through d, so the combo has to
    // exist first.
    fillDestinations();
    form->addRow(tr("Destination:"), d->destination);
    d->profileInclusion = makePageCombo(page, QStringLiteral("pdf.profileInclusion"));
    addComboItem(d->profileInclusion, tr("Don't Include Profiles"), int(io::ProfileInclusion::None));
    addComboItem(d->profileInclusion, tr("Include Tagged Source Profiles"), int(io::ProfileInclusion::TagSource));
    form->addRow(tr("Profile inclusion:"), d->profileInclusion);
    d->spotsToProcess = makePageCheckBox(page, tr("Convert all spot colors to process"), QStringLiteral("pdf.spotsToProcess"));
    form->addRow(QString(), d->spotsToProcess);
    addHeadingRow(form, page, tr("PDF/X output intent"));
    // "Custom" is the identifier PDF/X writes without one: not translated.
    d->outputConditionIdentifier = makePageLine(page, QStringLiteral("pdf.outputConditionIdentifier"), QStringLiteral("Custom"));
    form->addRow(tr("Output condition identifier:"), d->outputConditionIdentifier);
    d->outputCondition = makePageLine(page, QStringLiteral("pdf.outputCondition"), tr("The profile's description"));
    form->addRow(tr("Output condition:"), d->outputCondition);
    d->registryName = makePageLine(page, QStringLiteral("pdf.registryName"));
    form->addRow(tr("Registry name:"), d->registryName);
}

void ExportPdfDialog::buildAdvancedPage()
{
    QFormLayout* form = addPage(QStringLiteral("advanced"), tr("Advanced"));
    QWidget* page = form->parentWidget();
    form->addRow(makeNoteLabel(tr("Fonts are always embedded as subsets."), page));
    // The flattener and shadow fields share their lowest resolution, but each has an upper limit
    // of its own.
    d->flattenResolution = makePpiSpinBox(
        page, QStringLiteral("pdf.flattenResolution"), io::kMinRasterResolution, io::kMaxFlattenResolution);
    form->addRow(tr("Transparency flattener resolution (PDF/X-1a):"), d->flattenResolution);
    d->shadowResolution = makePpiSpinBox(
        page, QStringLiteral("pdf.shadowResolution"), io::kMinRasterResolution, io::kMaxShadowResolution);
    form->addRow(tr("Drop shadow resolution:"), d->shadowResolution);
}

} // namespace qv::ui
