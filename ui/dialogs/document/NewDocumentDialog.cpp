/*
 * Collects the settings of a new document and keeps the widgets, preset list, preview and problem
 * text in step. spec() reads the widgets into a value and setSpec does the reverse. refresh
 * derives the rest from spec(): orientation, the selected preset, the preview, and whether Create
 * is enabled. Since these steps set widgets whose signals lead back to refresh, m_updating marks
 * such stretches and the handlers return at once. User presets are loaded from the preferences
 * whenever needed, and accept stores the spec as the last one used before it closes the dialog.
 */
#include "ui/dialogs/document/NewDocumentDialog.h"

#include "ui/dialogs/base/ColumnsEditor.h"
#include "ui/dialogs/base/FormHelpers.h"
#include "ui/dialogs/base/SidesEditor.h"
#include "ui/dialogs/document/PageFields.h"
#include "ui/dialogs/document/PagePreviewWidget.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

/// Item-data prefixes of the preset list: a page preset's id, a user preset's name.
const QString kPagePresetPrefix = QStringLiteral("page:");
const QString kUserPresetPrefix = QStringLiteral("user:");
/// Spacing of the dialog's rows and of its two columns.
constexpr int kNewDocumentSpacing = 8;
constexpr int kNewDocumentColumnSpacing = 16;

// Gives the key of a page preset in the list, for example "page:3" for id 3. A user preset named
// "3" has the key "user:3", so the two kinds cannot collide. refresh, rebuildPresetList and
// applyPreset all depend on this exact form.
QString pagePresetData(int id)
{
    return kPagePresetPrefix + QString::number(id);
}

/// True for the name of a page preset in any letter case: a user preset may not take it.
bool isPagePresetName(const QString& name)
{
    // With a page preset named "A4", the name "a4" counts as taken too.
    for (const services::NewDocumentSpec::PagePreset& preset : services::NewDocumentSpec::presets()) {
        if (preset.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

/// The first user preset named exactly `name`.
const UserDocumentPreset* findUserPreset(const QList<UserDocumentPreset>& presets, const QString& name)
{
    // The result points into the caller's list and is valid while that list lives unchanged, so
    // callers keep the list in a local variable. Letter case must match here, since the names come
    // from item data that was built from the stored names.
    for (const UserDocumentPreset& preset : presets) {
        if (preset.name == name)
            return &preset;
    }
    return nullptr;
}

} // namespace

NewDocumentDialog::NewDocumentDialog(
    services::Preferences* prefs, core::Unit horizontalUnit, core::Unit verticalUnit, QWidget* parent)
    : QDialog(parent)
    , m_prefs(prefs)
{
    setObjectName(QStringLiteral("newDocumentDialog"));
    setWindowTitle(tr("New Document"));
    buildWidgets(horizontalUnit, verticalUnit);
    // Starts from the spec saved by the last accepted dialog, or from the A4 preset when there is
    // none to load.
    const services::NewDocumentSpec start
        = loadLastSpec(m_prefs).value_or(services::NewDocumentSpec(services::NewDocumentSpec::kA4Preset));
    // The list is filled before setSpec, because setSpec ends in refresh, which looks up the entry
    // to select. Signals are connected after both, so the first fill runs no handlers.
    rebuildPresetList(QString());
    setSpec(start);
    connectWidgets();
}

NewDocumentDialog::~NewDocumentDialog() = default;

void NewDocumentDialog::buildWidgets(core::Unit horizontalUnit, core::Unit verticalUnit)
{
    auto* top = new QVBoxLayout(this);
    top->setSpacing(kNewDocumentSpacing);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(kNewDocumentColumnSpacing);
    auto* left = new QVBoxLayout;
    left->setSpacing(kNewDocumentSpacing);
    auto* right = new QVBoxLayout;
    right->setSpacing(kNewDocumentSpacing);
    // The left column gets the spare width. The right one keeps to the size its content asks for.
    columns->addLayout(left, 1);
    columns->addLayout(right, 0);
    top->addLayout(columns, 1);

    auto* presetRow = new QHBoxLayout;
    auto* presetLabel = new QLabel(tr("Document preset:"), this);
    m_preset = new QComboBox(this);
    m_preset->setObjectName(QStringLiteral("newPreset"));
    presetLabel->setBuddy(m_preset);
    m_savePreset = new QPushButton(tr("Save Preset..."), this);
    m_savePreset->setObjectName(QStringLiteral("newSavePreset"));
    // Buttons in a QDialog are auto-default, so Enter could press this one when it has the focus
    // or comes first. Turning that off here and on the delete button leaves Enter to the Create
    // button.
    m_savePreset->setAutoDefault(false);
    m_deletePreset = new QPushButton(tr("Delete Preset"), this);
    m_deletePreset->setObjectName(QStringLiteral("newDeletePreset"));
    m_deletePreset->setAutoDefault(false);
    presetRow->addWidget(presetLabel);
    presetRow->addWidget(m_preset, 1);
    presetRow->addWidget(m_savePreset);
    presetRow->addWidget(m_deletePreset);
    left->addLayout(presetRow);

    QFormLayout* document = addFormGroup(left, tr("Document"));
    m_intent = makeIntentCombo(this, QStringLiteral("newIntent"));
    document->addRow(tr("Intent:"), m_intent);
    m_pages = new QSpinBox(this);
    m_pages->setObjectName(QStringLiteral("newPages"));
    m_pages->setRange(1, services::NewDocumentSpec::kMaxPages);
    document->addRow(tr("Number of pages:"), m_pages);
    m_startPage = new QSpinBox(this);
    m_startPage->setObjectName(QStringLiteral("newStartPage"));
    m_startPage->setRange(1, services::NewDocumentSpec::kMaxStartPageNumber);
    document->addRow(tr("Start page number:"), m_startPage);
    m_facing = new QCheckBox(tr("Facing pages"), this);
    m_facing->setObjectName(QStringLiteral("newFacing"));
    document->addRow(QString(), m_facing);
    m_primaryTextFrame = new QCheckBox(tr("Primary text frame"), this);
    m_primaryTextFrame->setObjectName(QStringLiteral("newPrimaryTextFrame"));
    document->addRow(QString(), m_primaryTextFrame);
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("newTitle"));
    m_title->setPlaceholderText(tr("Optional"));
    document->addRow(tr("Title:"), m_title);

    // The size rows are built by a shared helper, and the three widgets it returns are kept
    // because spec(), setSpec and the orientation handler work on them.
    const PageSizeFields size
        = addPageSizeRows(addFormGroup(left, tr("Page Size")), this, QStringLiteral("new"), horizontalUnit, verticalUnit, 0);
    m_width = size.width;
    m_height = size.height;
    m_orientation = size.orientation;

    // The columns editor and the sides editors each take a single unit, the horizontal one, also
    // for top and bottom. The vertical unit goes to the page size rows alone.
    m_columns = new ColumnsEditor(QStringLiteral("newColumns"), horizontalUnit, this);
    addFormGroup(left, tr("Columns"))->addRow(m_columns);
    m_margins = new SidesEditor(QStringLiteral("newMargins"), horizontalUnit, this);
    addFormGroup(left, tr("Margins"))->addRow(m_margins);
    left->addStretch(1);

    m_bleed = new SidesEditor(QStringLiteral("newBleed"), horizontalUnit, this);
    addFormGroup(right, tr("Bleed"))->addRow(m_bleed);
    m_slug = new SidesEditor(QStringLiteral("newSlug"), horizontalUnit, this);
    addFormGroup(right, tr("Slug"))->addRow(m_slug);
    m_preview = new PagePreviewWidget(this);
    m_preview->setObjectName(QStringLiteral("newPreview"));
    right->addWidget(m_preview, 1);

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("dialogProblem"));
    m_problem->setWordWrap(true);
    // Hidden until refresh finds a problem to report, so a valid form shows no empty row.
    m_problem->hide();
    top->addWidget(m_problem);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("dialogButtons"));
    // Only the text changes. The button keeps its Ok role, so it still triggers accepted, and
    // refresh can look it up by that role.
    m_buttons->button(QDialogButtonBox::Ok)->setText(tr("Create"));
    top->addWidget(m_buttons);
}

void NewDocumentDialog::connectWidgets()
{
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
    connect(m_buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
    // activated is sent for a choice by the user and not when code changes the index. refresh can
    // therefore move the selection without applying a preset, and picking the entry already shown
    // applies it again.
    connect(m_preset, &QComboBox::activated, this,
        [this](int index) { applyPreset(m_preset->itemData(index).toString()); });
    connect(m_savePreset, &QPushButton::clicked, this, [this] {
        // askPresetName is a callable that may be unset, in which case the button does nothing. A
        // blank answer saves nothing either.
        if (!askPresetName)
            return;
        const QString name = askPresetName().trimmed();
        if (!name.isEmpty())
            savePreset(name);
    });
    connect(m_deletePreset, &QPushButton::clicked, this, [this] { deleteShownPreset(); });
    const auto refreshUnlessUpdating = [this] {
        if (!m_updating)
            refresh();
    };
    connect(m_width, &LengthEdit::valueChanged, this, refreshUnlessUpdating);
    connect(m_height, &LengthEdit::valueChanged, this, refreshUnlessUpdating);
    // refresh sets this combo from the page size. Without the guard, that would call
    // onOrientationChosen, which writes the width and height fields again in the middle of a
    // refresh.
    connect(m_orientation, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_updating)
            onOrientationChosen();
    });
    connect(m_intent, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_updating)
            onIntentChosen();
    });
    // These signals can go straight to refresh, which tests m_updating itself. The orientation and
    // intent handlers change fields before they call it and so need a test of their own.
    connect(m_pages, &QSpinBox::valueChanged, this, &NewDocumentDialog::refresh);
    connect(m_startPage, &QSpinBox::valueChanged, this, &NewDocumentDialog::refresh);
    connect(m_facing, &QCheckBox::toggled, this, &NewDocumentDialog::refresh);
    connect(m_columns, &ColumnsEditor::changed, this, &NewDocumentDialog::refresh);
    for (SidesEditor* sides : { m_margins, m_bleed, m_slug })
        connect(sides, &SidesEditor::changed, this, &NewDocumentDialog::refresh);
}

services::NewDocumentSpec NewDocumentDialog::spec() const
{
    services::NewDocumentSpec result;
    const QSizeF size(m_width->value(), m_height->value());
    int landscape = 0;
    // The preset id is worked out from the size in the fields and not from the entry shown in the
    // list. The same call reports the orientation through its second argument, which starts at 0.
    result.presetId = services::NewDocumentSpec::presetForSize(size, &landscape);
    result.size = size;
    result.orientation = landscape;
    result.pages = m_pages->value();
    result.startPageNumber = m_startPage->value();
    result.facingPages = m_facing->isChecked();
    const model::Columns columns = m_columns->value();
    result.columns = columns.count;
    result.gutter = columns.gutter;
    result.margins = m_margins->sides();
    result.bleed = m_bleed->sides();
    result.slug = m_slug->sides();
    // Any value other than digital is read as print, so the combo cannot produce an intent outside
    // these two.
    result.intent = comboValue(m_intent, 0) == int(model::DocumentIntent::digital) ? model::DocumentIntent::digital
                                                                                     : model::DocumentIntent::print;
    result.primaryTextFrame = m_primaryTextFrame->isChecked();
    result.title = m_title->text().trimmed();
    return result;
}

void NewDocumentDialog::setSpec(const services::NewDocumentSpec& shown)
{
    // Held while the fields are set one after another. Otherwise refresh would run after the width
    // alone had changed and would judge a page with the new width and the old height.
    m_updating = true;
    // The fields take the page's resulting width and height. The orientation combo is not set
    // here, because refresh derives it from those two.
    const QSizeF page = shown.pageSize();
    m_width->setValue(page.width());
    m_height->setValue(page.height());
    setComboValue(m_intent, int(shown.intent));
    m_pages->setValue(shown.pages);
    m_startPage->setValue(shown.startPageNumber);
    m_facing->setChecked(shown.facingPages);
    m_primaryTextFrame->setChecked(shown.primaryTextFrame);
    m_title->setText(shown.title);
    m_columns->setValue({ shown.columns, shown.gutter });
    m_margins->setSides(shown.margins);
    m_bleed->setSides(shown.bleed);
    m_slug->setSides(shown.slug);
    m_updating = false;
    refresh();
}

bool NewDocumentDialog::showsStoredUserPreset(const services::NewDocumentSpec& shown) const
{
    // True when the list stands on a user preset and that preset, as stored now, still equals the
    // given spec. The comparison uses the JSON form, so it covers what that form holds. A preset
    // that has since been removed gives false.
    const QString shownData = m_preset->currentData().toString();
    if (!shownData.startsWith(kUserPresetPrefix))
        return false;
    const QList<UserDocumentPreset> presets = loadUserPresets(m_prefs);
    const UserDocumentPreset* preset = findUserPreset(presets, shownData.mid(kUserPresetPrefix.size()));
    return preset && specToJson(preset->spec) == specToJson(shown);
}

void NewDocumentDialog::refresh()
{
    // Calls caused by the dialog's own changes end here, and whoever set the flag follows with a
    // full update.
    if (m_updating)
        return;
    const services::NewDocumentSpec shown = spec();
    m_updating = true;
    const QSizeF page = shown.pageSize();
    // A page counts as landscape when it is wider than high. A square page of 500 by 500 gives 0,
    // the other orientation.
    setComboValue(m_orientation, page.width() > page.height() ? services::NewDocumentSpec::kLandscape : 0);
    // A user preset stays selected while the fields still match it. Changing its width by one
    // point makes the JSON differ, and the list moves to the page preset found for the new size.
    if (!showsStoredUserPreset(shown))
        selectPresetData(pagePresetData(shown.presetId));
    // Comes after the selection above, since it depends on the entry that is now current.
    m_deletePreset->setEnabled(m_preset->currentData().toString().startsWith(kUserPresetPrefix));
    // Done while m_updating is set, so a changed signal from an editor cannot start another
    // refresh.
    for (SidesEditor* sides : { m_margins, m_bleed, m_slug })
        sides->setFacing(shown.facingPages);
    m_updating = false;
    m_preview->setSpec(shown);
    const QString problem = shown.validate();
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
    // Create is disabled as long as validate returns a text. accept makes the same check for calls
    // that do not come from the button.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(problem.isEmpty());
}

void NewDocumentDialog::selectPresetData(const QString& itemData)
{
    // The index changes without signals. Data that is not in the list leaves the selection where
    // it is.
    const QSignalBlocker blocker(m_preset);
    const int index = m_preset->findData(itemData);
    if (index >= 0)
        m_preset->setCurrentIndex(index);
}

void NewDocumentDialog::onOrientationChosen()
{
    // Fits the current size to the orientation just chosen, so 595 by 842 becomes 842 by 595 for
    // landscape. Both fields are written under m_updating, because after the first one the size
    // would be 842 by 842 and refresh would set the orientation back.
    const QSizeF size = turnedTo(QSizeF(m_width->value(), m_height->value()), showsLandscape(m_orientation));
    m_updating = true;
    m_width->setValue(size.width());
    m_height->setValue(size.height());
    m_updating = false;
    refresh();
}

void NewDocumentDialog::onIntentChosen()
{
    // Digital switches facing pages off, but going back to print does not switch them on again.
    // The refresh below is needed even so: when facing was already off, no toggled signal is sent.
    if (comboValue(m_intent, 0) == int(model::DocumentIntent::digital))
        m_facing->setChecked(false);
    refresh();
}

void NewDocumentDialog::rebuildPresetList(const QString& selectData)
{
    // Clearing and refilling would otherwise send index signals for states in between.
    const QSignalBlocker blocker(m_preset);
    m_preset->clear();
    for (const services::NewDocumentSpec::PagePreset& preset : services::NewDocumentSpec::presets()) {
        // The custom entry shows a translated text in square brackets. savePreset refuses names
        // that start with "[", so a user preset cannot look like it.
        const bool custom = preset.id == services::NewDocumentSpec::kCustomPreset;
        m_preset->addItem(custom ? tr("[Custom]") : preset.name, pagePresetData(preset.id));
    }
    const QList<UserDocumentPreset> presets = loadUserPresets(m_prefs);
    // The separator is added only when user presets follow it.
    if (!presets.isEmpty())
        m_preset->insertSeparator(m_preset->count());
    for (const UserDocumentPreset& preset : presets)
        m_preset->addItem(preset.name, QString(kUserPresetPrefix + preset.name));
    // An empty argument leaves the choice to a later refresh. Otherwise the data should be in the
    // list, because an unknown value gives index -1 and clears the selection.
    if (!selectData.isEmpty())
        m_preset->setCurrentIndex(m_preset->findData(selectData));
}

bool NewDocumentDialog::applyPreset(const QString& itemData)
{
    const int index = m_preset->findData(itemData);
    // Only entries of the current list can be applied. The result is false for unknown or
    // malformed data, and the fields then stay as they were.
    if (index < 0)
        return false;
    if (itemData.startsWith(kUserPresetPrefix)) {
        const QList<UserDocumentPreset> presets = loadUserPresets(m_prefs);
        const UserDocumentPreset* preset = findUserPreset(presets, itemData.mid(kUserPresetPrefix.size()));
        if (!preset)
            return false;
        setSpec(preset->spec);
        // The list keeps showing the preset even where a widget had to hold a value to its range.
        selectPresetData(itemData);
        // The refresh inside setSpec disables the button if it moved the list to a page preset.
        // The user preset has just been selected again, without signals, so the button is set by
        // hand.
        m_deletePreset->setEnabled(true);
        return true;
    }
    if (!itemData.startsWith(kPagePresetPrefix))
        return false;
    bool isNumber = false;
    // "page:7" leaves "7", which is read as id 7. A rest that is no number is refused.
    const int id = itemData.mid(kPagePresetPrefix.size()).toInt(&isNumber);
    if (!isNumber)
        return false;
    // The custom entry has no size to set, so choosing it changes the selection and leaves the
    // fields alone. The next refresh selects by size again.
    if (id == services::NewDocumentSpec::kCustomPreset) {
        selectPresetData(itemData);
        return true;
    }
    // A page preset replaces size, columns, margins and facing pages with the defaults of the
    // chosen preset and the current intent. The members copied below do not depend on the paper
    // size, so what the user entered there is kept.
    const services::NewDocumentSpec current = spec();
    services::NewDocumentSpec chosen(id, current.intent);
    chosen.pages = current.pages;
    chosen.startPageNumber = current.startPageNumber;
    chosen.primaryTextFrame = current.primaryTextFrame;
    chosen.title = current.title;
    chosen.bleed = current.bleed;
    chosen.slug = current.slug;
    setSpec(chosen);
    return true;
}

bool NewDocumentDialog::savePreset(const QString& name)
{
    const QString trimmed = name.trimmed();
    // Refuses blank names, names that look like the bracketed custom entry, and names of page
    // presets. The result is false and nothing is stored.
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('[')) || isPagePresetName(trimmed))
        return false;
    QList<UserDocumentPreset> presets = loadUserPresets(m_prefs);
    const services::NewDocumentSpec current = spec();
    bool replaced = false;
    for (UserDocumentPreset& preset : presets) {
        // Names that differ only in letter case count as the same preset. Saving "flyer" over
        // "Flyer" replaces its spec and takes the new spelling, and no second entry is added.
        if (preset.name.compare(trimmed, Qt::CaseInsensitive) == 0) {
            preset = { trimmed, current };
            replaced = true;
        }
    }
    if (!replaced)
        presets.append({ trimmed, current });
    // If storing fails, the list is not rebuilt, so it does not offer a preset that was not saved.
    if (!saveUserPresets(m_prefs, presets))
        return false;
    rebuildPresetList(kUserPresetPrefix + trimmed);
    // The rebuild selects the new entry with signals blocked and no refresh runs here, so the
    // button has to be enabled directly.
    m_deletePreset->setEnabled(true);
    return true;
}

bool NewDocumentDialog::deleteShownPreset()
{
    const QString shownData = m_preset->currentData().toString();
    // Page presets cannot be deleted. Their entries lack the user prefix and end here.
    if (!shownData.startsWith(kUserPresetPrefix))
        return false;
    const QString name = shownData.mid(kUserPresetPrefix.size());
    QList<UserDocumentPreset> presets = loadUserPresets(m_prefs);
    const qsizetype removed
        = presets.removeIf([&name](const UserDocumentPreset& preset) { return preset.name == name; });
    // When no stored preset has this name, or storing fails, the visible list stays as it is.
    if (removed == 0 || !saveUserPresets(m_prefs, presets))
        return false;
    rebuildPresetList(QString());
    // The fields keep the deleted preset's values. refresh then selects the page preset for their
    // size and disables the delete button.
    refresh();
    return true;
}

void NewDocumentDialog::accept()
{
    const services::NewDocumentSpec accepted = spec();
    // accept can also be called from code, past the disabled button. An invalid spec is refused
    // here, the problem is shown through refresh, and the dialog stays open.
    if (!accepted.validate().isEmpty()) {
        refresh();
        return;
    }
    // Stored on this path alone, so a cancelled dialog leaves the remembered spec unchanged.
    saveLastSpec(m_prefs, accepted);
    QDialog::accept();
}

} // namespace qv::ui
