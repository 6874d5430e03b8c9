/*
 * Builds the settings side of the Print dialog and carries io::PrintOptions into its controls and
 * back out. The constructor creates the controls, the preview column and the timer first, then
 * connects them, and only then fills them through setOptions, because both later steps rely on the
 * widgets kept in Private. A change in a connected control restarts the timer, and its end runs
 * refreshPreview, which reads the settings back through options(). While setOptions writes the
 * controls, updatingControls holds those restarts off. Accepting checks the page range once more
 * and keeps the dialog open when it finds a problem.
 */
#include "ui/output/print/PrintDialog.h"

#include "model/document/Document.h"
#include "services/layout/LayoutService.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "ui/contracts/ShellContext.h"
#include "ui/contracts/ShellUnits.h"
#include "ui/dialogs/base/FormHelpers.h"
#include "ui/output/jobs/OutputChecks.h"
#include "ui/output/jobs/OutputStarters.h"
#include "ui/output/print/PrintDialog_p.h"
#include "ui/output/print/PrinterSource.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

constexpr int kMaxCopies = 999;
constexpr double kMinScalePercent = 1;
constexpr double kMaxScalePercent = 1000;
/// The mark weights and offsets a printer's marks may have, points.
constexpr double kMinMarkWeight = 0.05;
constexpr double kMaxMarkWeight = 4;
constexpr double kMaxMarkOffset = 72;

// Adds the box with an empty label, so that it lines up with the fields of the other rows. It ends
// up below the dialog in the widget tree, which is how connectScheduling finds it.
QCheckBox* addCheckRow(QWidget* parent, QFormLayout* form, const QString& objectName, const QString& text)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(objectName);
    form->addRow(QString(), box);
    return box;
}

} // namespace

// Printer entries store their name in the same item data, so the leading control character is
// there to keep this value apart from an ordinary name.
const QString PrintDialog::kPdfMarker = QStringLiteral("\u0001pdf");

PrintDialog::PrintDialog(const ShellContext& shell, services::OpenDocument* document, QWidget* parent)
    : QDialog(parent ? parent : shell.mainWindow)
    , d(std::make_unique<Private>())
{
    // Held as a QPointer: it turns null when the document is destroyed, so the dialog's methods
    // test it before each use.
    d->document = document;
    // Must be set before buildMarksGroup, which gives it to the mark offset field. Without
    // services there is no unit to ask for, and points stand in.
    d->offsetUnit = shell.services ? horizontalUnit(shell) : core::Unit::pt;
    setObjectName(QStringLiteral("printDialog"));
    setWindowTitle(tr("Print"));

    auto* top = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    top->addLayout(body, 1);
    auto* column = new QVBoxLayout;
    body->addLayout(column, 1);
    buildGeneralGroup(column);
    buildSetupGroup(column);
    buildMarksGroup(column);
    column->addStretch();
    buildPreviewColumn(body);

    // Hidden, the label takes no room in the layout until there is a problem to show.
    d->problem = new QLabel(this);
    d->problem->setObjectName(QStringLiteral("print.problem"));
    d->problem->setWordWrap(true);
    d->problem->hide();
    top->addWidget(d->problem);

    output::addOutputButtons(this, top, tr("Print"), QStringLiteral("print.print"));

    d->previewTimer = new QTimer(this);
    d->previewTimer->setObjectName(QStringLiteral("print.previewTimer"));
    d->previewTimer->setSingleShot(true);
    d->previewTimer->setInterval(kPreviewDelayMs);
    connect(d->previewTimer, &QTimer::timeout, this, &PrintDialog::refreshPreview);
    // Runs after the last control is built: a check box or combo box added later would not be
    // found and its changes would not reach the preview.
    connectScheduling();
    // The preview never waits for the colour profiles or the layout: it follows them when they come.
    if (shell.session)
        connect(shell.session, &services::Session::profileCatalogReady, this, &PrintDialog::schedulePreview);
    if (document)
        connect(document->layoutService(), &services::LayoutService::completed, this, &PrintDialog::schedulePreview);
    // Gives the controls their first values and starts the timer, so the first preview comes
    // without any change by the user.
    setOptions(io::PrintOptions());
}

// Raises the flag without waiting for the worker. The worker holds its own share of the flag, so
// it can still read it after Private has gone.
PrintDialog::~PrintDialog()
{
    // A render still running stops and posts nothing.
    if (d->cancelFlag)
        d->cancelFlag->exchange(true);
}

void PrintDialog::buildGeneralGroup(QVBoxLayout* column)
{
    QFormLayout* form = addFormGroup(column, tr("General"));
    d->printer = new QComboBox(this);
    d->printer->setObjectName(QStringLiteral("print.printer"));
    // Each function of the source may be unset; without a list of names the PDF entry is the only
    // choice.
    const output::PrinterSource& source = output::printerSource();
    const QStringList names = source.names ? source.names() : QStringList();
    for (const QString& name : names)
        d->printer->addItem(name, name);
    // Added last, so that index 0 is a real printer whenever one is listed.
    d->printer->addItem(tr("Print to PDF file"), kPdfMarker);
    // The default printer is chosen when it is listed; the first entry otherwise.
    const int preferred = d->printer->findData(source.defaultName ? source.defaultName() : QString());
    // findData gives -1 for a name that is not listed. With printers A and B, a default of B
    // selects index 1, while an unlisted C gives -1 and falls back to A at index 0.
    d->printer->setCurrentIndex(preferred > 0 ? preferred : 0);
    form->addRow(tr("Printer:"), d->printer);

    d->copies = new QSpinBox(this);
    d->copies->setObjectName(QStringLiteral("print.copies"));
    d->copies->setRange(1, kMaxCopies);
    form->addRow(tr("Copies:"), d->copies);
    d->collate = addCheckRow(this, form, QStringLiteral("print.collate"), tr("Collate"));
    d->pageRange = new QLineEdit(this);
    d->pageRange->setObjectName(QStringLiteral("print.pageRange"));
    d->pageRange->setPlaceholderText(tr("All"));
    form->addRow(tr("Pages:"), d->pageRange);
    d->spreads = addCheckRow(this, form, QStringLiteral("print.spreads"), tr("Spreads"));
}

void PrintDialog::buildSetupGroup(QVBoxLayout* column)
{
    QFormLayout* form = addFormGroup(column, tr("Setup"));
    d->paper = new QComboBox(this);
    d->paper->setObjectName(QStringLiteral("print.paper"));
    // The enum's number travels with the entry and options() turns it back into the enum, so the
    // entries can change order without changing their meaning. CustomSize has no entry; setOptions
    // and options() map it.
    addComboItem(d->paper, tr("Defined by the printer"), int(io::PrintPaper::PrinterPaper));
    addComboItem(d->paper, tr("Defined by the document"), int(io::PrintPaper::DocumentSize));
    form->addRow(tr("Paper size:"), d->paper);
    d->landscape = addCheckRow(this, form, QStringLiteral("print.landscape"), tr("Landscape"));

    d->scale = new QComboBox(this);
    d->scale->setObjectName(QStringLiteral("print.scale"));
    addComboItem(d->scale, tr("Percent"), int(io::PrintScaling::Percent));
    addComboItem(d->scale, tr("Scale to fit"), int(io::PrintScaling::Fit));
    form->addRow(tr("Scale:"), d->scale);
    d->scalePercent = new QDoubleSpinBox(this);
    d->scalePercent->setObjectName(QStringLiteral("print.scalePercent"));
    d->scalePercent->setRange(kMinScalePercent, kMaxScalePercent);
    // The field rounds what it is given: a scale of 33.333 is held as 33.3, and options() returns
    // the rounded value. Values outside the range are pulled to its nearer end.
    d->scalePercent->setDecimals(1);
    d->scalePercent->setSuffix(tr(" %"));
    form->addRow(QString(), d->scalePercent);
    d->center = addCheckRow(this, form, QStringLiteral("print.center"), tr("Center on the paper"));

    d->color = new QComboBox(this);
    d->color->setObjectName(QStringLiteral("print.color"));
    addComboItem(d->color, tr("Composite RGB"), int(io::PrintColor::CompositeRgb));
    addComboItem(d->color, tr("Composite Gray"), int(io::PrintColor::CompositeGray));
    form->addRow(tr("Color:"), d->color);
}

void PrintDialog::buildMarksGroup(QVBoxLayout* column)
{
    QFormLayout* form = addFormGroup(column, tr("Marks and Bleed"));
    d->cropMarks = addCheckRow(this, form, QStringLiteral("print.cropMarks"), tr("Crop marks"));
    d->bleedMarks = addCheckRow(this, form, QStringLiteral("print.bleedMarks"), tr("Bleed marks"));
    d->registrationMarks
        = addCheckRow(this, form, QStringLiteral("print.registrationMarks"), tr("Registration marks"));
    d->colorBars = addCheckRow(this, form, QStringLiteral("print.colorBars"), tr("Color bars"));
    d->pageInformation = addCheckRow(this, form, QStringLiteral("print.pageInformation"), tr("Page information"));

    d->markWeight = new LengthEdit(core::Unit::pt, this);
    d->markWeight->setObjectName(QStringLiteral("print.markWeight"));
    d->markWeight->setRange(kMinMarkWeight, kMaxMarkWeight);
    form->addRow(tr("Mark weight:"), d->markWeight);
    // The unit only decides how the offset is shown; the limits stay in points, so the largest
    // offset of 72 points is 25.4 mm.
    d->markOffset = new LengthEdit(d->offsetUnit, this);
    d->markOffset->setObjectName(QStringLiteral("print.markOffset"));
    d->markOffset->setRange(0, kMaxMarkOffset);
    form->addRow(tr("Mark offset:"), d->markOffset);
    d->printBleed = addCheckRow(this, form, QStringLiteral("print.printBleed"), tr("Use the document's bleed settings"));
}

// Ties the controls to the preview. The boxes and combos are searched for at any depth, so new
// ones join by being built before this runs; a new field of another kind needs its own line here.
// The copies field is not connected, so changing it starts no render.
void PrintDialog::connectScheduling()
{
    connect(d->markWeight, &LengthEdit::valueChanged, this, &PrintDialog::schedulePreview);
    connect(d->markOffset, &LengthEdit::valueChanged, this, &PrintDialog::schedulePreview);
    for (QCheckBox* box : findChildren<QCheckBox*>())
        connect(box, &QCheckBox::toggled, this, &PrintDialog::schedulePreview);
    for (QComboBox* combo : findChildren<QComboBox*>())
        connect(combo, &QComboBox::currentIndexChanged, this, &PrintDialog::schedulePreview);
    connect(d->scalePercent, &QDoubleSpinBox::valueChanged, this, &PrintDialog::schedulePreview);
    connect(d->pageRange, &QLineEdit::textChanged, this, &PrintDialog::schedulePreview);
    // A second connection on the scale combo, beside the one from the loop: the percentage can be
    // edited only while Percent is chosen.
    connect(d->scale, &QComboBox::currentIndexChanged, this, [this] {
        d->scalePercent->setEnabled(comboValue(d->scale, 0) == int(io::PrintScaling::Percent));
    });
}

// Starting a running timer begins its wait again, so a burst of changes costs one render. Changes
// at 0, 100 and 250 ms lead to a single refresh at about 450 ms.
void PrintDialog::schedulePreview()
{
    if (!d->updatingControls)
        d->previewTimer->start();
}

void PrintDialog::setOptions(const io::PrintOptions& options)
{
    // The setters below fire the signals that connectScheduling wired up; the flag makes
    // schedulePreview ignore them until the whole set is in place.
    d->updatingControls = true;
    // The full set is kept because some values have no control, such as the custom paper size;
    // options() starts from this copy.
    d->stored = options;
    // An empty name, or one that is not listed, leaves the present choice alone, so the default
    // printer picked at construction can stay.
    if (!options.printerName.isEmpty()) {
        if (const int index = d->printer->findData(options.printerName); index >= 0)
            d->printer->setCurrentIndex(index);
    }
    d->copies->setValue(options.copies);
    d->collate->setChecked(options.collate);
    d->pageRange->setText(options.pageRange);
    d->spreads->setChecked(options.spreads);
    // Custom paper shows as the printer's: the dialog offers no size of its own.
    const io::PrintPaper paper
        = options.paper == io::PrintPaper::CustomSize ? io::PrintPaper::PrinterPaper : options.paper;
    setComboValue(d->paper, int(paper));
    d->landscape->setChecked(options.landscape);
    setComboValue(d->scale, int(options.scaling));
    d->scalePercent->setValue(options.scalePercent);
    // Set here as well, because the combo sends no change signal when its entry stays the same.
    d->scalePercent->setEnabled(options.scaling == io::PrintScaling::Percent);
    d->center->setChecked(options.center);
    setComboValue(d->color, int(options.color));
    d->cropMarks->setChecked(options.marks.crop);
    d->bleedMarks->setChecked(options.marks.bleed);
    d->registrationMarks->setChecked(options.marks.registration);
    d->colorBars->setChecked(options.marks.colorBars);
    d->pageInformation->setChecked(options.marks.pageInformation);
    d->printBleed->setChecked(options.printBleed);
    d->markWeight->setValue(options.marks.weight);
    d->markOffset->setValue(options.marks.offset);
    d->updatingControls = false;
    // One render for the whole batch, requested even when no control changed its value.
    d->previewTimer->start();
}

// Overlays the controls on the stored options, so whatever has no control returns as it was set.
io::PrintOptions PrintDialog::options() const
{
    io::PrintOptions o = d->stored;
    const QString printer = d->printer->currentData().toString();
    // The marker never leaves the dialog: printing to PDF gives an empty printer name, and callers
    // tell that choice by isPrintToPdf().
    o.printerName = printer == kPdfMarker ? QString() : printer;
    o.copies = d->copies->value();
    o.collate = d->collate->isChecked();
    // Trimmed just as in pageRangeProblem, so the text that is checked is the text that is handed
    // on: " 2-4 " becomes "2-4".
    o.pageRange = d->pageRange->text().trimmed();
    o.spreads = d->spreads->isChecked();
    o.paper = io::PrintPaper(comboValue(d->paper, 0));
    // Undoes the mapping made in setOptions. Stored custom paper is shown as the printer's and
    // comes back as custom; choosing the document's size gives DocumentSize, and going back to the
    // printer's entry gives custom again.
    if (o.paper == io::PrintPaper::PrinterPaper && d->stored.paper == io::PrintPaper::CustomSize)
        o.paper = io::PrintPaper::CustomSize;
    o.landscape = d->landscape->isChecked();
    o.scaling = io::PrintScaling(comboValue(d->scale, 0));
    o.scalePercent = d->scalePercent->value();
    o.center = d->center->isChecked();
    o.color = io::PrintColor(comboValue(d->color, 0));
    o.marks.crop = d->cropMarks->isChecked();
    o.marks.bleed = d->bleedMarks->isChecked();
    o.marks.registration = d->registrationMarks->isChecked();
    o.marks.colorBars = d->colorBars->isChecked();
    o.marks.pageInformation = d->pageInformation->isChecked();
    o.printBleed = d->printBleed->isChecked();
    o.marks.weight = d->markWeight->value();
    o.marks.offset = d->markOffset->value();
    return o;
}

// Compares the item data and not the visible text, which is translated.
bool PrintDialog::isPrintToPdf() const
{
    return d->printer->currentData().toString() == kPdfMarker;
}

// A document that has gone counts as no problem, so this check alone does not prove that there is
// still something to print; the caller has to test the document itself.
QString PrintDialog::pageRangeProblem() const
{
    if (!d->document)
        return {};
    return output::checkPageRange(*d->document->document()->data(), d->pageRange->text().trimmed(), nullptr);
}

void PrintDialog::accept()
{
    // Checked afresh and not taken from the label, because the timer may still be waiting: a range
    // typed and confirmed within 200 ms has not been through refreshPreview yet.
    const QString problem = pageRangeProblem();
    if (problem.isEmpty()) {
        QDialog::accept();
        return;
    }
    d->problem->setText(problem);
    // The message stays until the next refreshPreview rewrites or hides it.
    d->problem->show();
}

} // namespace qv::ui
