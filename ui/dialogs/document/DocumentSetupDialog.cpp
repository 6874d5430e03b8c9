/*
 * Edits a document's page setup and refuses combinations that its pages cannot take. Changes to
 * width, height, preset or orientation meet in syncSizeControls, which brings all four into
 * agreement and then reports the input as changed. The flag m_updating keeps those writes from
 * starting another round. validate judges the values in the widgets, while collectSettings lays
 * them over the document's current settings for apply.
 */
#include "ui/dialogs/document/DocumentSetupDialog.h"

#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "ui/dialogs/base/FormHelpers.h"
#include "ui/contracts/ShellUnits.h"
#include "ui/dialogs/base/SidesEditor.h"
#include "ui/dialogs/document/PageFields.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

/// The size fields' lowest value, in points: a page is refused below 12 pt by the validation.
constexpr double kSetupMinSide = 1;

} // namespace

DocumentSetupDialog::DocumentSetupDialog(const ShellContext& shell)
    : DocumentDialog(shell, QStringLiteral("documentSetupDialog"), tr("Document Setup"), tr("Document Setup"), true)
{
    if (model::Document* edited = document())
        m_settings = edited->data()->settings;
    buildWidgets();
    m_updating = true;
    setComboValue(m_intent, int(m_settings.intent));
    m_facing->setChecked(m_settings.facingPages);
    m_startPage->setValue(m_settings.startPageNumber);
    m_bleed->setSides(m_settings.bleed);
    m_slug->setSides(m_settings.slug);
    m_updating = false;
    // Loads width, height, preset and orientation from the one stored size, and also makes the
    // first inputChanged call.
    syncSizeControls(m_settings.pageSize);
    m_bleed->setFacing(m_settings.facingPages);
    m_slug->setFacing(m_settings.facingPages);
    // Comes last, so loading the values above does not run the handlers.
    connectWidgets();
}

DocumentSetupDialog::~DocumentSetupDialog() = default;

void DocumentSetupDialog::buildWidgets()
{
    // Bleed and slug use the horizontal unit for all four sides; the vertical unit goes only to
    // the page size rows.
    const core::Unit horizontal = horizontalUnit(context);
    QFormLayout* documentForm = addFormGroup(body, tr("Document"));
    m_intent = makeIntentCombo(this, QStringLiteral("setupIntent"));
    documentForm->addRow(tr("Intent:"), m_intent);
    m_facing = new QCheckBox(tr("Facing pages"), this);
    m_facing->setObjectName(QStringLiteral("setupFacing"));
    documentForm->addRow(QString(), m_facing);
    m_startPage = new QSpinBox(this);
    m_startPage->setObjectName(QStringLiteral("setupStartPage"));
    m_startPage->setRange(1, services::NewDocumentSpec::kMaxStartPageNumber);
    documentForm->addRow(tr("Start page number:"), m_startPage);

    QFormLayout* sizeForm = addFormGroup(body, tr("Page Size"));
    m_preset = new QComboBox(this);
    m_preset->setObjectName(QStringLiteral("setupPreset"));
    // The preset's id is the item value, which onPresetChosen reads back to look up the size.
    for (const services::NewDocumentSpec::PagePreset& preset : services::NewDocumentSpec::presets())
        addComboItem(m_preset, preset.name, preset.id);
    sizeForm->addRow(tr("Page size:"), m_preset);
    const PageSizeFields size
        = addPageSizeRows(sizeForm, this, QStringLiteral("setup"), horizontal, verticalUnit(context), kSetupMinSide);
    m_width = size.width;
    m_height = size.height;
    m_orientation = size.orientation;

    m_bleed = new SidesEditor(QStringLiteral("setupBleed"), horizontal, this);
    addFormGroup(body, tr("Bleed"))->addRow(m_bleed);
    m_slug = new SidesEditor(QStringLiteral("setupSlug"), horizontal, this);
    addFormGroup(body, tr("Slug"))->addRow(m_slug);
    body->addStretch(1);
}

void DocumentSetupDialog::connectWidgets()
{
    const auto sizeTyped = [this] {
        if (!m_updating)
            syncSizeControls(QSizeF(m_width->value(), m_height->value()));
    };
    connect(m_width, &LengthEdit::valueChanged, this, sizeTyped);
    connect(m_height, &LengthEdit::valueChanged, this, sizeTyped);
    connect(m_preset, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_updating)
            onPresetChosen();
    });
    connect(m_orientation, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_updating)
            onOrientationChosen();
    });
    // Facing pages change only the labels of bleed and slug: a left value of 9 pt becomes the
    // inside value of 9 pt.
    connect(m_facing, &QCheckBox::toggled, this, [this](bool facing) {
        m_bleed->setFacing(facing);
        m_slug->setFacing(facing);
        inputChanged();
    });
    connect(m_intent, &QComboBox::currentIndexChanged, this, &DocumentSetupDialog::inputChanged);
    connect(m_startPage, &QSpinBox::valueChanged, this, &DocumentSetupDialog::inputChanged);
    connect(m_bleed, &SidesEditor::changed, this, &DocumentSetupDialog::inputChanged);
    connect(m_slug, &SidesEditor::changed, this, &DocumentSetupDialog::inputChanged);
}

void DocumentSetupDialog::syncSizeControls(const QSizeF& size)
{
    // Without the guard a half-written size could come back in. Going from 612 x 792 to 792 x 612,
    // a signal from the width field would re-enter with 792 x 792 before the height is set.
    m_updating = true;
    m_width->setValue(size.width());
    m_height->setValue(size.height());
    setComboValue(m_preset, services::NewDocumentSpec::presetForSize(size));
    // Only a width strictly greater than the height is landscape; a square page of 500 x 500
    // selects 0.
    setComboValue(m_orientation, size.width() > size.height() ? services::NewDocumentSpec::kLandscape : 0);
    m_updating = false;
    inputChanged();
}

void DocumentSetupDialog::onPresetChosen()
{
    const int id = comboValue(m_preset, services::NewDocumentSpec::kCustomPreset);
    // The custom entry stands for no particular size, so choosing it leaves the fields as they
    // are.
    if (id == services::NewDocumentSpec::kCustomPreset)
        return;
    // The preset takes the orientation now shown: a 612 x 792 preset chosen under landscape
    // becomes 792 x 612. Passing the preset's size on unturned would make syncSizeControls switch
    // the orientation back.
    syncSizeControls(turnedTo(services::NewDocumentSpec::preset(id).size, showsLandscape(m_orientation)));
}

void DocumentSetupDialog::onOrientationChosen()
{
    syncSizeControls(turnedTo(QSizeF(m_width->value(), m_height->value()), showsLandscape(m_orientation)));
}

QString DocumentSetupDialog::validate() const
{
    // An empty text means no problem. The checks run from page size to margins to bleed and slug,
    // and the first refusal is the one reported.
    const QSizeF page(m_width->value(), m_height->value());
    if (const QString size = services::NewDocumentSpec::validatePageSize(page); !size.isEmpty())
        return size;
    if (const QString margins = marginsProblem(page); !margins.isEmpty())
        return margins;
    return services::NewDocumentSpec::validateBleedAndSlug(m_bleed->sides(), m_slug->sides());
}

QString DocumentSetupDialog::marginsProblem(QSizeF page) const
{
    const model::Document* edited = document();
    if (!edited)
        return {};
    // Holding the snapshot keeps the pages and masters alive while the loops below refer to them.
    const std::shared_ptr<const model::DocumentData> snapshot = edited->data();
    // An unchanged size asks nothing new of the pages: a document whose pages broke the rule
    // before can still have its other settings changed.
    if (page == snapshot->settings.pageSize)
        return {};
    const auto check = [&](const auto& pages) -> QString {
        for (const model::Page& taking : pages) {
            // A page with a size of its own does not follow the document's size, so the new size
            // cannot break its margins.
            if (taking.size)
                continue;
            const QString refusal = services::NewDocumentSpec::validateMargins(
                page, taking.margins, taking.columns.count, taking.columns.gutter);
            if (!refusal.isEmpty())
                return refusal;
        }
        return {};
    };
    if (const QString refusal = check(snapshot->pages); !refusal.isEmpty())
        return refusal;
    // Masters hold pages of the same type, so the same check serves them; they are reached only
    // when no document page refused.
    for (const model::Master& master : snapshot->masters)
        if (const QString refusal = check(master.pages); !refusal.isEmpty())
            return refusal;
    return {};
}

model::DocumentSettings DocumentSetupDialog::collectSettings() const
{
    // Starting from the document's current settings preserves those this dialog does not show,
    // such as the colour settings. The copy in m_settings is the base only when there is no
    // document.
    model::DocumentSettings settings = m_settings;
    if (const model::Document* edited = document())
        settings = edited->data()->settings;
    // A value other than digital, including the fallback 0 if it differs from digital, gives
    // print.
    settings.intent = comboValue(m_intent, 0) == int(model::DocumentIntent::digital) ? model::DocumentIntent::digital
                                                                                       : model::DocumentIntent::print;
    settings.pageSize = QSizeF(m_width->value(), m_height->value());
    settings.facingPages = m_facing->isChecked();
    settings.startPageNumber = m_startPage->value();
    settings.bleed = m_bleed->sides();
    settings.slug = m_slug->sides();
    return settings;
}

bool DocumentSetupDialog::apply(model::Document& edited)
{
    const model::DocumentSettings settings = collectSettings();
    // Unchanged settings return success without a call to setDocumentSettings.
    if (settings == edited.data()->settings)
        return true;
    if (edited.setDocumentSettings(settings))
        return true;
    // The document's own reason is preferred; the general sentence is used only when that reason
    // is empty. Returning false reports that the settings were not applied.
    const QString reason = edited.lastError();
    showProblem(reason.isEmpty() ? tr("These settings could not be applied.") : reason);
    return false;
}

} // namespace qv::ui
