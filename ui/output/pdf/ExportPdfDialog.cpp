/*
 * Collects the settings of a PDF export in form controls and translates between them and
 * io::PdfExportOptions. setOptions() writes a set into the controls and options() reads it back,
 * with d->base carrying whatever has no control. The constructor builds the pages, connects their
 * controls, then loads a preset. A user's edit goes through onControlChanged(), which may turn the
 * preset into the custom one, to refresh(), which shows the first problem and blocks Export. While
 * d->loading is set, changes made by the code itself pass unnoticed, so code that fills controls
 * must set it and call refresh() afterwards.
 */
#include "ui/output/pdf/ExportPdfDialog.h"

#include "color/ProfileCatalog.h"
#include "model/document/Document.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "services/settings/Preferences.h"
#include "ui/contracts/ShellServices.h"
#include "ui/contracts/ShellUnits.h"
#include "ui/dialogs/base/FormHelpers.h"
#include "ui/output/jobs/OutputChecks.h"
#include "ui/output/pdf/ExportPdfDialog_p.h"
#include "ui/widgets/controls/LengthEdit.h"
#include "ui/widgets/theme/Theme.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qv::ui {

namespace {

/// The dialog's first size, and the layout's measures.
constexpr QSize kExportPdfDialogSize(760, 560);
constexpr int kExportPdfSpacing = 8;
constexpr int kPresetComboMinimumWidth = 260;
constexpr int kPageListWidth = 160;
constexpr int kPageFormSpacing = 6;

constexpr char kLastPresetKey[] = "export/lastPdfPreset";
constexpr char kViewAfterKey[] = "export/viewAfter";

/// The value of an enumerated option's combo: its current item's data, 0 without one.
template<typename Enum> Enum comboEnum(const QComboBox* box)
{
    // Items store the enumerator's number, the same int that setOptions() looks up, so a plain
    // cast is enough. An item with any other number would come out as an invalid enumerator.
    return Enum(comboValue(box, 0));
}

// Reads one kind of image, so options() calls it three times. Both resolutions are read even with
// downsampling off, which keeps them for when it is switched on again. The threshold is raised
// only in the result, not in its field: a target of 300 with a threshold of 250 is read as 300 and
// 300.
void readImageGroup(io::PdfImageSettings& group, const QCheckBox* downsample, const QDoubleSpinBox* target,
    const QDoubleSpinBox* above, const QComboBox* compression)
{
    group.downsample = downsample->isChecked();
    group.target = target->value();
    // A threshold below the target would downsample images to more than they have.
    group.above = std::max(target->value(), above->value());
    group.compression = comboEnum<io::ImageCompression>(compression);
}

} // namespace

// The order matters: the pages must exist before connectChangeTracking() walks them, and the
// presets must be loaded before one can be looked up, shown and applied.
ExportPdfDialog::ExportPdfDialog(const ShellContext& shell, services::OpenDocument* document, QWidget* parent)
    : QDialog(parent ? parent : shell.mainWindow)
    , d(std::make_unique<Private>())
{
    d->shell = shell;
    d->document = document;
    d->unit = shell.services ? horizontalUnit(shell) : core::Unit::mm;
    setObjectName(QStringLiteral("exportPdfDialog"));
    setWindowTitle(tr("Export Adobe PDF"));
    buildFrame();
    connectChangeTracking();
    // QComboBox emits activated only for a choice made by the user, so fillPresetCombo() can
    // change the current item without applying a preset again.
    connect(d->presetCombo, &QComboBox::activated, this, &ExportPdfDialog::onPresetActivated);
    connect(d->savePresetButton, &QPushButton::clicked, this, &ExportPdfDialog::savePreset);
    connect(d->loadPresetButton, &QPushButton::clicked, this, &ExportPdfDialog::loadPreset);
    connect(d->deletePresetButton, &QPushButton::clicked, this, &ExportPdfDialog::deleteSelectedPreset);
    // What the output profile check and the warnings say depends on the colours the document has.
    if (auto* session = shell.session) {
        // Problems found earlier may rest on the profiles known until now, so they are forgotten
        // before the check runs again. fillDestinations() works with d->loading set and therefore
        // triggers no refresh of its own.
        connect(session, &services::Session::profileCatalogReady, this, [this] {
            d->profileProblems.clear();
            fillDestinations();
            refresh();
        });
    }
    if (document) {
        // The remembered problems are keyed by profile and standard alone. A change of the colour
        // engine does not alter the key, so old answers would be found again unless they are
        // dropped here.
        connect(document, &services::OpenDocument::colorEngineChanged, this, [this] {
            d->profileProblems.clear();
            refresh();
        });
    }

    d->presets = output::builtinPresets() + output::userPresets();
    services::Preferences* prefs = shell.services ? shell.services->preferences() : nullptr;
    QString name = prefs ? prefs->value(QLatin1String(kLastPresetKey), QVariant()).toString() : QString();
    // A remembered preset may no longer exist, and without preferences the name is empty. Either
    // way the first preset takes over. With no presets at all, applyPreset() below fails and
    // leaves the controls as built.
    if (!presetNamed(d->presets, name) && !d->presets.isEmpty())
        name = d->presets.constFirst().name;
    fillPresetCombo(name);
    applyPreset(name);
    if (prefs) {
        // Restoring the stored switch is not an edit, so onControlChanged() must ignore the signal
        // it causes.
        const QScopedValueRollback<bool> loading(d->loading, true);
        d->viewAfter->setChecked(prefs->value(QLatin1String(kViewAfterKey), false).toBool());
    }
    resize(kExportPdfDialogSize);
}

// Defined here because the unique_ptr needs the complete Private type to delete it, and that type
// comes from the private header.
ExportPdfDialog::~ExportPdfDialog() = default;

void ExportPdfDialog::buildFrame()
{
    auto* top = new QVBoxLayout(this);
    top->setSpacing(kExportPdfSpacing);

    auto* presetRow = new QHBoxLayout;
    auto* presetLabel = new QLabel(tr("Adobe PDF preset:"), this);
    d->presetCombo = new QComboBox(this);
    d->presetCombo->setObjectName(QStringLiteral("pdf.preset"));
    d->presetCombo->setMinimumWidth(kPresetComboMinimumWidth);
    presetLabel->setBuddy(d->presetCombo);
    d->savePresetButton = new QPushButton(tr("Save Preset..."), this);
    d->savePresetButton->setObjectName(QStringLiteral("pdf.savePreset"));
    d->loadPresetButton = new QPushButton(tr("Load..."), this);
    d->loadPresetButton->setObjectName(QStringLiteral("pdf.loadPreset"));
    d->loadPresetButton->setToolTip(tr("Add a PDF preset from a .pdfpreset.json file"));
    d->deletePresetButton = new QPushButton(tr("Delete Preset"), this);
    d->deletePresetButton->setObjectName(QStringLiteral("pdf.deletePreset"));
    presetRow->addWidget(presetLabel);
    presetRow->addWidget(d->presetCombo, 1);
    for (QPushButton* button : { d->savePresetButton, d->loadPresetButton, d->deletePresetButton }) {
        // Return in a field exports; it never presses a preset button.
        button->setAutoDefault(false);
        presetRow->addWidget(button);
    }
    top->addLayout(presetRow);

    auto* body = new QHBoxLayout;
    d->pageList = new QListWidget(this);
    d->pageList->setObjectName(QStringLiteral("pdf.pages"));
    d->pageList->setFixedWidth(kPageListWidth);
    d->pageStack = new QStackedWidget(this);
    d->pageStack->setObjectName(QStringLiteral("pdf.stack"));
    body->addWidget(d->pageList);
    body->addWidget(d->pageStack, 1);
    top->addLayout(body, 1);

    buildGeneralPage();
    buildCompressionPage();
    buildMarksPage();
    buildOutputPage();
    buildAdvancedPage();
    QFormLayout* summary = addPage(QLatin1String(kSummaryPageKey), tr("Summary"));
    d->summary = new QPlainTextEdit(this);
    d->summary->setObjectName(QStringLiteral("pdf.summary"));
    d->summary->setReadOnly(true);
    d->summary->setMinimumHeight(320);
    summary->addRow(d->summary);

    // The list row serves directly as the stack index, because addPage() appends to both together.
    // A page added to only one of them would shift every page after it. The refresh fills the
    // summary when its page is opened.
    connect(d->pageList, &QListWidget::currentRowChanged, this, [this](int row) {
        d->pageStack->setCurrentIndex(row);
        refresh();
    });
    // This already runs the handler above, at a time when the problem label has not been created;
    // refresh() returns early in that case.
    d->pageList->setCurrentRow(0);

    d->problemLabel = new QLabel(this);
    d->problemLabel->setObjectName(QStringLiteral("pdf.problem"));
    d->problemLabel->setWordWrap(true);
    d->problemLabel->hide();
    top->addWidget(d->problemLabel);

    auto* buttons = new QDialogButtonBox(this);
    buttons->setObjectName(QStringLiteral("pdf.buttons"));
    d->exportButton = buttons->addButton(tr("Export"), QDialogButtonBox::AcceptRole);
    d->exportButton->setObjectName(QStringLiteral("pdf.export"));
    d->exportButton->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &ExportPdfDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ExportPdfDialog::reject);
    top->addWidget(buttons);
}

// Adds an empty page to the stack and its entry to the list, and returns the form for the caller
// to fill. The key kept in the entry lets refresh() and accept() find a page whatever its position
// or translated title.
QFormLayout* ExportPdfDialog::addPage(const QString& key, const QString& title)
{
    auto* page = new QWidget(d->pageStack);
    page->setObjectName(QStringLiteral("pdf.page.") + key);
    auto* layout = new QVBoxLayout(page);
    auto* heading = new QLabel(title, page);
    heading->setFont(Theme::boldFont());
    layout->addWidget(heading);
    auto* form = new QFormLayout;
    form->setVerticalSpacing(kPageFormSpacing);
    layout->addLayout(form);
    layout->addStretch(1);
    d->pageStack->addWidget(page);
    auto* item = new QListWidgetItem(title, d->pageList);
    item->setData(Qt::UserRole, key);
    return form;
}

// Connects the controls that exist at the time of the call, so it has to run after all pages are
// built. The preset combo lies outside the stack and is not tracked. The summary's text edit
// matches no branch, so rewriting it in refresh() does not lead back here.
void ExportPdfDialog::connectChangeTracking()
{
    for (int i = 0; i < d->pageStack->count(); ++i) {
        QWidget* page = d->pageStack->widget(i);
        for (QWidget* widget : page->findChildren<QWidget*>()) {
            // findChildren() also returns the inner widgets of compound controls. A spin box holds
            // a line edit of its own, which the last branch leaves out: the spin box already
            // reports its value, and the raw text would report the same edit twice.
            if (auto* box = qobject_cast<QCheckBox*>(widget))
                connect(box, &QCheckBox::toggled, this, &ExportPdfDialog::onControlChanged);
            else if (auto* combo = qobject_cast<QComboBox*>(widget))
                connect(combo, &QComboBox::currentIndexChanged, this, &ExportPdfDialog::onControlChanged);
            else if (auto* spin = qobject_cast<QDoubleSpinBox*>(widget))
                connect(spin, &QDoubleSpinBox::valueChanged, this, &ExportPdfDialog::onControlChanged);
            else if (auto* length = qobject_cast<LengthEdit*>(widget))
                connect(length, &LengthEdit::valueChanged, this, &ExportPdfDialog::onControlChanged);
            else if (auto* edit = qobject_cast<QLineEdit*>(widget);
                edit && !qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
                connect(edit, &QLineEdit::textChanged, this, &ExportPdfDialog::onControlChanged);
        }
    }
}

void ExportPdfDialog::onControlChanged()
{
    // Without this test, filling the controls from a preset would at once turn that preset into
    // the custom one.
    if (d->loading)
        return;
    const QObject* from = sender();
    // The view switch, page range, title and author belong to one export rather than to a preset,
    // so editing them keeps the preset's name. A new control of that kind has to be added here.
    // Called without a signal, sender() is null and the change counts as one to the preset.
    const bool presetBound = from != d->viewAfter && from != d->pageRange && from != d->title && from != d->author;
    // The name is empty once the combo shows the custom entry, so the combo is refilled on the
    // first edit only.
    if (presetBound && !selectedPresetName().isEmpty())
        fillPresetCombo(QLatin1String(kCustomPresetName));
    refresh();
}

// The empty string stands for settings that match no named preset; options() turns it back into
// the custom name.
QString ExportPdfDialog::selectedPresetName() const
{
    const QString shown = d->presetCombo->currentText();
    return shown == QLatin1String(kCustomPresetName) ? QString() : shown;
}

bool ExportPdfDialog::viewAfter() const
{
    return d->viewAfter->isChecked();
}

io::PdfExportOptions ExportPdfDialog::options() const
{
    // Starting from the set last given to setOptions() keeps the values that no control shows; a
    // default set would lose them.
    io::PdfExportOptions o = d->base;
    const QString preset = selectedPresetName();
    o.name = preset.isEmpty() ? QLatin1String(kCustomPresetName) : preset;
    o.pageRange = d->pageRange->text().trimmed();
    o.spreads = d->spreads->isChecked();
    o.standard = comboEnum<io::PdfStandard>(d->standard);
    o.pdfVersion = comboEnum<io::PdfVersion>(d->version);
    o.bookmarks = d->bookmarks->isChecked();
    o.hyperlinks = d->hyperlinks->isChecked();
    o.view.layout = comboEnum<io::PdfViewLayout>(d->viewLayout);
    o.view.zoom = comboEnum<io::PdfViewZoom>(d->viewZoom);
    o.view.showBookmarksPanel = d->showBookmarksPanel->isChecked();
    o.view.displayDocumentTitle = d->displayTitle->isChecked();
    o.title = d->title->text();
    o.author = d->author->text();

    const auto read = [](io::PdfImageSettings& group, const ImageGroupControls& c) {
        readImageGroup(group, c.downsample, c.target, c.above, c.compression);
    };
    read(o.colorImages, d->colorImages);
    read(o.grayImages, d->grayImages);
    read(o.monoImages, d->monoImages);
    o.cropImagesToFrames = d->cropImagesToFrames->isChecked();

    // The boxes are told apart by index alone, so this order has to match the one in setOptions().
    o.marks.crop = d->marks[0]->isChecked();
    o.marks.bleed = d->marks[1]->isChecked();
    o.marks.registration = d->marks[2]->isChecked();
    o.marks.colorBars = d->marks[3]->isChecked();
    o.marks.pageInformation = d->marks[4]->isChecked();
    o.marks.weight = d->markWeight->value();
    o.marks.offset = d->markOffset->value();
    o.useDocumentBleed = d->useDocumentBleed->isChecked();
    // The bleed fields are read only when the document's bleed is off. Otherwise the set's own
    // bleed comes from d->ownBleed, so it is not lost while the switch is on.
    o.bleed = o.useDocumentBleed ? d->ownBleed : fieldBleed();
    o.includeSlug = d->includeSlug->isChecked();

    o.conversion = comboEnum<io::ColorConversion>(d->conversion);
    o.destinationProfile = d->destination->currentData().toString();
    o.profiles = comboEnum<io::ProfileInclusion>(d->profileInclusion);
    o.spotsToProcess = d->spotsToProcess->isChecked();
    o.outputConditionIdentifier = d->outputConditionIdentifier->text();
    o.outputCondition = d->outputCondition->text();
    o.registryName = d->registryName->text();

    o.flattenResolution = d->flattenResolution->value();
    o.shadowResolution = d->shadowResolution->value();
    return o;
}

// Every option with a control that options() reads has to be written here as well, or the control
// would keep the value of the previous set.
void ExportPdfDialog::setOptions(const io::PdfExportOptions& o)
{
    {
        // The block ends before refresh() is called, because refresh() does nothing while
        // d->loading is set.
        const QScopedValueRollback<bool> loading(d->loading, true);
        d->base = o;
        d->pageRange->setText(o.pageRange);
        d->spreads->setChecked(o.spreads);
        setComboValue(d->standard, int(o.standard));
        setComboValue(d->version, int(o.pdfVersion));
        d->bookmarks->setChecked(o.bookmarks);
        d->hyperlinks->setChecked(o.hyperlinks);
        setComboValue(d->viewLayout, int(o.view.layout));
        setComboValue(d->viewZoom, int(o.view.zoom));
        d->showBookmarksPanel->setChecked(o.view.showBookmarksPanel);
        d->displayTitle->setChecked(o.view.displayDocumentTitle);
        d->title->setText(o.title);
        d->author->setText(o.author);

        const auto write = [](const ImageGroupControls& c, const io::PdfImageSettings& group) {
            c.downsample->setChecked(group.downsample);
            c.target->setValue(group.target);
            c.above->setValue(group.above);
            // Set directly, since setChecked() emits no signal when the box already has that
            // state.
            c.target->setEnabled(group.downsample);
            c.above->setEnabled(group.downsample);
            setComboValue(c.compression, int(group.compression));
        };
        write(d->colorImages, o.colorImages);
        write(d->grayImages, o.grayImages);
        write(d->monoImages, o.monoImages);
        d->cropImagesToFrames->setChecked(o.cropImagesToFrames);

        d->marks[0]->setChecked(o.marks.crop);
        d->marks[1]->setChecked(o.marks.bleed);
        d->marks[2]->setChecked(o.marks.registration);
        d->marks[3]->setChecked(o.marks.colorBars);
        d->marks[4]->setChecked(o.marks.pageInformation);
        d->markWeight->setValue(o.marks.weight);
        d->markOffset->setValue(o.marks.offset);
        d->useDocumentBleed->setChecked(o.useDocumentBleed);
        d->ownBleed = o.bleed;
        showBleed();
        d->includeSlug->setChecked(o.includeSlug);

        setComboValue(d->conversion, int(o.conversion));
        int destination = d->destination->findData(o.destinationProfile);
        // A set can name a profile that is not in the list, for instance while the catalog is
        // still being read. It gets an entry of its own, so that options() returns the same name
        // instead of another profile.
        if (destination < 0) {
            d->destination->addItem(o.destinationProfile, o.destinationProfile);
            destination = d->destination->count() - 1;
        }
        d->destination->setCurrentIndex(destination);
        setComboValue(d->profileInclusion, int(o.profiles));
        d->spotsToProcess->setChecked(o.spotsToProcess);
        d->outputConditionIdentifier->setText(o.outputConditionIdentifier);
        d->outputCondition->setText(o.outputCondition);
        d->registryName->setText(o.registryName);

        d->flattenResolution->setValue(o.flattenResolution);
        d->shadowResolution->setValue(o.shadowResolution);
    }
    refresh();
}

// Loads the named preset but keeps the page range, title and author now in the fields, as these
// are not the preset's to decide. An unknown name returns false and changes nothing.
bool ExportPdfDialog::applyPreset(const QString& name)
{
    const io::PdfPreset* found = presetNamed(d->presets, name);
    if (!found)
        return false;
    // A copy, so that the three values put in below do not end up in the stored preset.
    io::PdfExportOptions o = found->options;
    o.pageRange = d->pageRange->text().trimmed();
    o.title = d->title->text();
    o.author = d->author->text();
    setOptions(o);
    fillPresetCombo(name);
    return true;
}

void ExportPdfDialog::refresh()
{
    // Filling the controls sends many signals. Checking after each would test half-written
    // settings, so whoever sets d->loading refreshes once at the end.
    if (d->loading || !d->problemLabel)
        return;
    const QString problem = problemText();
    d->problemLabel->setText(problem);
    d->problemLabel->setVisible(!problem.isEmpty());
    d->exportButton->setEnabled(problem.isEmpty());
    // Only the box is greyed for a PDF/X standard. Its tick stays, so going back to plain PDF
    // restores the choice, and options() still reports it meanwhile.
    const bool plain = comboValue(d->standard, 0) == int(io::PdfStandard::None);
    d->hyperlinks->setEnabled(plain);
    d->hyperlinks->setToolTip(plain ? tr("The document's text hyperlinks become clickable links in the PDF.")
                                    : tr("Hyperlinks are not written into PDF/X files."));
    // The summary is rebuilt only while its page is showing. Opening the page calls refresh() too,
    // so it never appears with old text.
    const QListWidgetItem* page = d->pageList->currentItem();
    if (page && page->data(Qt::UserRole).toString() == QLatin1String(kSummaryPageKey))
        d->summary->setPlainText(summaryText());
}

// Returns the first problem found, or an empty string when there is none or no document to check.
// The page range comes first, so a bad range hides a profile problem until it is corrected.
QString ExportPdfDialog::problemText() const
{
    services::OpenDocument* document = d->document;
    if (!document)
        return {};
    const QString range = output::checkPageRange(*document->document()->data(), d->pageRange->text().trimmed(), nullptr);
    if (!range.isEmpty())
        return range;
    const io::PdfExportOptions o = options();
    if (o.standard == io::PdfStandard::None)
        return {};
    // The answer depends on the profile and the standard, so both form the key: a profile "Coated"
    // with standard number 1 gives "Coated", a line break and "1". An empty answer is stored as
    // well, which spares the check for settings without a problem.
    const QString key = o.destinationProfile + QLatin1Char('\n') + QString::number(int(o.standard));
    const auto known = d->profileProblems.constFind(key);
    if (known != d->profileProblems.cend())
        return known.value();
    const QString problem = output::outputProfileProblem(document, o);
    d->profileProblems.insert(key, problem);
    return problem;
}

// Repeats the range check in the order problemText() uses, so the page fits the message shown. The
// answer has meaning only when there is a problem, as accept() ensures before asking.
QString ExportPdfDialog::problemPage() const
{
    services::OpenDocument* document = d->document;
    if (document
        && !output::checkPageRange(*document->document()->data(), d->pageRange->text().trimmed(), nullptr).isEmpty())
        return QLatin1String(kGeneralPageKey);
    return QLatin1String(kOutputPageKey);
}

void ExportPdfDialog::accept()
{
    // Worked out afresh instead of relying on the Export button being disabled, because accept()
    // can be called in other ways. On a problem the dialog stays open and turns to the page where
    // it can be solved.
    const QString problem = problemText();
    if (problem.isEmpty()) {
        QDialog::accept();
        return;
    }
    d->problemLabel->setText(problem);
    d->problemLabel->show();
    const QString key = problemPage();
    for (int row = 0; row < d->pageList->count(); ++row) {
        if (d->pageList->item(row)->data(Qt::UserRole).toString() == key)
            d->pageList->setCurrentRow(row);
    }
}

void ExportPdfDialog::fillDestinations()
{
    // Clearing and refilling the combo changes its current index, which would otherwise count as
    // an edit and drop the preset's name. The previous value of the flag returns on exit, so the
    // call may be nested.
    const QScopedValueRollback<bool> loading(d->loading, true);
    // Must be read before clear(), which discards the selection that is put back at the end.
    const QString current = d->destination->currentData().toString();
    d->destination->clear();
    d->destination->addItem(tr("Document CMYK"), QString());
    services::Session* session = d->shell.services ? d->shell.session : nullptr;
    // The list waits for no scan: it is filled again once the profiles arrive.
    if (session && session->isProfileCatalogReady()) {
        // The description is both the text and the stored value, so a profile is chosen and found
        // again by its description.
        for (const color::ProfileCatalog::Entry& entry : session->profileCatalog().profilesOf(color::Profile::Space::cmyk))
            d->destination->addItem(entry.description, entry.description);
    }
    int index = d->destination->findData(current);
    // A profile missing from the new list stays selected through an entry of its own, so refilling
    // never changes the user's choice. With nothing selected before, the lookup finds the
    // document's entry, whose data is a null string.
    if (index < 0) {
        d->destination->addItem(current, current);
        index = d->destination->count() - 1;
    }
    d->destination->setCurrentIndex(index);
}

} // namespace qv::ui
