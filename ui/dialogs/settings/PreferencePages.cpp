// The General, Units & Increments, Guides & Pasteboard and Grids pages of the Preferences dialog.

#include "ui/dialogs/settings/PreferenceControls_p.h"
#include "ui/dialogs/settings/PreferencesDialog.h"

#include "ui/contracts/ShellStrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>

#include <array>

namespace qv::ui {

namespace {

using preferences::CheckRow;
using preferences::ColorRow;
using preferences::LengthRow;
using preferences::PageForm;
using preferences::Prefs;
using preferences::UnitRow;
using preferences::controlName;
using preferences::defaultOf;
using preferences::selectEntry;
using preferences::text;

/// The two looks; a name other than "light" means the dark one.
const QString kDarkLook = QStringLiteral("dark");
const QString kLightLook = QStringLiteral("light");
/// The update channels.
const QString kStableChannel = QStringLiteral("stable");
const QString kBetaChannel = QStringLiteral("beta");
/// Minutes between recovery copies; 0 is off.
constexpr int kMaxAutosaveMinutes = 120;
/// Most recent documents listed.
constexpr int kMaxRecentDocuments = 50;
/// Increments a user can still see and still steer with, in points.
constexpr double kMinIncrementPoints = 0.001;
constexpr double kMaxIncrementPoints = 720;
// The least step is the 1 given where the spin box is built, so the increment cannot be set to
// zero there.
constexpr int kMaxKerningIncrement = 100;
/// The snap zone in screen pixels.
constexpr double kMinSnapDistance = 1;
constexpr double kMaxSnapDistance = 36;

// A CheckRow starts with the key and then the text, while the unit, length and colour rows start
// with the label and then the key. Both are plain character pointers, so a swapped pair compiles
// and would look up the default under the visible text.
const CheckRow kBlackOverprintsRow { "color/blackOverprints",
    QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Overprint [Black] at 100% in new documents"),
    &Prefs::blackOverprints, &Prefs::setBlackOverprints };

// The rows appear on the page in this order. The macro only marks a label for translation; text()
// looks it up when the page is built, so this array can be initialised before a translator is
// installed.
const std::array<UnitRow, 4> kUnitRows { {
    { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Horizontal ruler:"), "units/horizontal", &Prefs::horizontalUnits,
        &Prefs::setHorizontalUnits },
    { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Vertical ruler:"), "units/vertical", &Prefs::verticalUnits,
        &Prefs::setVerticalUnits },
    { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Stroke:"), "units/stroke", &Prefs::strokeUnits,
        &Prefs::setStrokeUnits },
    { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Text size:"), "units/textSize", &Prefs::textSizeUnits,
        &Prefs::setTextSizeUnits },
} };

// These rows share one range, given in buildUnits, so an increment that needs other limits has to
// be added on its own, as kerning is.
const std::array<LengthRow, 3> kIncrementRows { {
    { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Cursor key:"), "increments/cursorKey", &Prefs::cursorKeyIncrement,
        &Prefs::setCursorKeyIncrement },
    { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Size / leading:"), "increments/sizeLeading",
        &Prefs::sizeLeadingIncrement, &Prefs::setSizeLeadingIncrement },
    { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Baseline shift:"), "increments/baselineShift",
        &Prefs::baselineShiftIncrement, &Prefs::setBaselineShiftIncrement },
} };

// The getter and setter of a row must belong to the same preference. Their types fit every other
// colour too, so a mixed pair would compile, load one colour and store it as another.
const std::array<ColorRow, 6> kGuideColorRows { {
    { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Margins:"), "guides/margin", &Prefs::marginGuideColor,
        &Prefs::setMarginGuideColor },
    { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Columns:"), "guides/column", &Prefs::columnGuideColor,
        &Prefs::setColumnGuideColor },
    { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Ruler guides:"), "guides/ruler", &Prefs::rulerGuideColor,
        &Prefs::setRulerGuideColor },
    { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Bleed:"), "guides/bleed", &Prefs::bleedGuideColor,
        &Prefs::setBleedGuideColor },
    { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Slug:"), "guides/slug", &Prefs::slugGuideColor,
        &Prefs::setSlugGuideColor },
    { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Smart guides:"), "guides/smart", &Prefs::smartGuideColor,
        &Prefs::setSmartGuideColor },
} };

const std::array<ColorRow, 2> kGridColorRows { {
    { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Baseline grid:"), "grid/baseline", &Prefs::baselineGridColor,
        &Prefs::setBaselineGridColor },
    { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Document grid:"), "grid/document", &Prefs::documentGridColor,
        &Prefs::setDocumentGridColor },
} };

const CheckRow kGuidesInBackRow { "guides/inBack", QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Guides and grids in back"),
    &Prefs::guidesInBack, &Prefs::setGuidesInBack };

} // namespace

// Fills the page from two stores: the rows down to the black overprint box go through the
// preferences, the update rows through updateStore. Both kinds end up in the same list of
// bindings, so Apply and Restore Defaults treat them alike.
void PreferencesDialog::buildGeneral()
{
    const PageForm page { this, preferences, addPage(QStringLiteral("general"), tr("General")) };
    QWidget* parent = page.form->parentWidget();

    QComboBox* look = page.addCombo(QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Appearance:"), "appearance/theme");
    // The title is translated but the data is the stored name, so the setting reads the same in
    // every interface language. The entries are added before the signal is connected, because the
    // first one added becomes current and would otherwise send a preview.
    look->addItem(tr("Dark"), kDarkLook);
    look->addItem(tr("Light"), kLightLook);
    // The one live control: every change previews the look at once; loading it previews nothing.
    connect(look, &QComboBox::currentIndexChanged, this,
        [this, look] { Q_EMIT themePreview(look->currentData().toString()); });
    Prefs* p = preferences;
    // Load blocks the signal, while reset leaves it on: restoring the default look previews it at
    // once if that changes the selection. The preview stores nothing; only apply calls setTheme,
    // and Cancel sends the committed look again.
    addBinding(
        [look, p] {
            // Without the blocker, opening the dialog with the light look stored would move the
            // index from 0 to 1 and send a preview. An unknown name such as "blue" selects Dark,
            // and the next apply stores "dark".
            const QSignalBlocker quiet(look);
            selectEntry(look, p->theme() == kLightLook ? kLightLook : kDarkLook);
        },
        [look, p] { p->setTheme(look->currentData().toString()); }, [look] { selectEntry(look, defaultOf<QString>("appearance/theme")); });

    // This value has no typed accessor here: it is read and written by kUndoLevelsKey, with
    // kDefaultUndoLevels both for a missing entry and for reset. The two must stay the same, or a
    // fresh setup would differ from restored defaults.
    page.addSpin(QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Undo levels:"), "general/undoLevels",
        { kMinUndoLevels, kMaxUndoLevels }, [p] { return p->value(kUndoLevelsKey, kDefaultUndoLevels).toInt(); },
        [p](int levels) { p->setValue(kUndoLevelsKey, levels); }, kDefaultUndoLevels);
    QSpinBox* autosave = page.addSpin(QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Save recovery data every:"),
        "files/autosaveMinutes", { 0, kMaxAutosaveMinutes, QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", " min") },
        [p] { return p->autosaveMinutes(); }, [p](int minutes) { p->setAutosaveMinutes(minutes); },
        defaultOf<int>("files/autosaveMinutes"));
    // Qt shows the special text in place of the number and suffix at the minimum of the range. The
    // minimum is 0, so 0 reads "Off" and 5 reads "5 min"; a raised minimum would make its own
    // value read "Off".
    autosave->setSpecialValueText(tr("Off"));
    // Zero is a valid choice here as well, but it is shown as a plain 0.
    page.addSpin(QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Recent documents to list:"), "files/recentLimit",
        { 0, kMaxRecentDocuments }, [p] { return p->recentFilesLimit(); },
        [p](int limit) { p->setRecentFilesLimit(limit); }, defaultOf<int>("files/recentLimit"));
    page.addCheck(kBlackOverprintsRow);

    // The update rows live in the store the update checker reads.
    QSettings* store = updateStore.get();
    auto* autoCheck = new QCheckBox(tr("Check for updates automatically"), parent);
    autoCheck->setObjectName(controlName(kAutoCheckUpdatesKey));
    page.form->addRow(QString(), autoCheck);
    // These closures take the raw store pointer, so updateStore must keep the same object for as
    // long as the bindings can run. A missing entry reads as true, the same value reset puts back.
    addBinding([autoCheck, store] { autoCheck->setChecked(store->value(QLatin1String(kAutoCheckUpdatesKey), true).toBool()); },
        [autoCheck, store] { store->setValue(QLatin1String(kAutoCheckUpdatesKey), autoCheck->isChecked()); },
        [autoCheck] { autoCheck->setChecked(true); });
    QComboBox* channel = page.addCombo(QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Update channel:"), kUpdateChannelKey);
    channel->addItem(tr("Stable"), kStableChannel);
    channel->addItem(tr("Beta"), kBetaChannel);
    addBinding(
        [channel, store] {
            // Only the exact name "beta" selects Beta. A missing entry reads as an empty string
            // and so shows Stable, as does an unknown name.
            const bool beta = store->value(QLatin1String(kUpdateChannelKey)).toString() == kBetaChannel;
            selectEntry(channel, beta ? kBetaChannel : kStableChannel);
        },
        [channel, store] { store->setValue(QLatin1String(kUpdateChannelKey), channel->currentData().toString()); },
        [channel] { selectEntry(channel, kStableChannel); });
}

void PreferencesDialog::buildUnits()
{
    const PageForm page { this, preferences, addPage(QStringLiteral("units"), tr("Units & Increments")) };
    for (const UnitRow& row : kUnitRows)
        page.addUnit(row);
    // The limits are in points, like the preference itself; the lower one lies above zero, so a
    // cursor key or size step always moves something.
    for (const LengthRow& row : kIncrementRows)
        page.addLength(row, kMinIncrementPoints, kMaxIncrementPoints);
    Prefs* p = preferences;
    // Kerning is a whole number of thousandths of an em and not a length, hence a spin box instead
    // of addLength. The leading space in the suffix is part of the text and separates it from the
    // number.
    page.addSpin(QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Kerning / tracking:"), "increments/kerning",
        { 1, kMaxKerningIncrement, QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", " /1000 em") },
        [p] { return p->kerningIncrement(); }, [p](int step) { p->setKerningIncrement(step); },
        defaultOf<int>("increments/kerning"));
}

void PreferencesDialog::buildGuides()
{
    const PageForm page { this, preferences, addPage(QStringLiteral("guides"), tr("Guides & Pasteboard")) };
    for (const ColorRow& row : kGuideColorRows)
        page.addColor(row);
    auto* snap = new QDoubleSpinBox(page.form->parentWidget());
    snap->setObjectName(controlName("guides/snapDistance"));
    snap->setRange(kMinSnapDistance, kMaxSnapDistance);
    // The preference is a double but the zone is picked in whole pixels: a stored 2.6 is shown as
    // 3, and apply stores 3.
    snap->setDecimals(0);
    snap->setSuffix(tr(" px"));
    page.form->addRow(tr("Snap to zone:"), snap);
    Prefs* p = preferences;
    addBinding([snap, p] { snap->setValue(p->snapDistance()); }, [snap, p] { p->setSnapDistance(snap->value()); },
        [snap] { snap->setValue(defaultOf<double>("guides/snapDistance")); });
    page.addNote(QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "These colors are the defaults for new documents; a document keeps its own."));
}

// Only the two colours and the check box are bound here. The button carries no value and merely
// asks, through documentGridsRequested, for the settings of the open document.
void PreferencesDialog::buildGrids()
{
    const PageForm page { this, preferences, addPage(QStringLiteral("grids"), tr("Grids")) };
    for (const ColorRow& row : kGridColorRows)
        page.addColor(row);
    page.addCheck(kGuidesInBackRow);
    page.addNote(QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog",
        "These colors are the defaults for new documents. The spacing of the grids, and the colors of the document "
        "that is open, are part of the document:"));
    auto* gridSettings = new QPushButton(tr("Document Grid Settings..."), page.form->parentWidget());
    // The name is written out because the button has no preference key to give to controlName.
    gridSettings->setObjectName(QStringLiteral("pref.documentGridSettings"));
    // Enter still means OK.
    gridSettings->setAutoDefault(false);
    page.form->addRow(QString(), gridSettings);
    connect(gridSettings, &QPushButton::clicked, this, &PreferencesDialog::documentGridsRequested);
}

} // namespace qv::ui
