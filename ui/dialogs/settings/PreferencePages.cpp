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
using preferences::selectEntry;
using preferences::text;

/// The look the program starts with, and the one a name other than "light" means.
const QString kDarkLook = QStringLiteral("dark");
const QString kLightLook = QStringLiteral("light");
/// The update checker's keys, read from the store it reads them from.
constexpr char kAutoCheckUpdatesKey[] = "updates/autoCheck";
constexpr char kUpdateChannelKey[] = "updates/channel";
const QString kStableChannel = QStringLiteral("stable");
const QString kBetaChannel = QStringLiteral("beta");
/// Undo levels: the default and the limits every document is held to.
constexpr int kDefaultUndoLevels = 500;
constexpr int kMaxUndoLevels = 5000;
/// Minutes between recovery copies; 0 is off.
constexpr int kMaxAutosaveMinutes = 120;
constexpr int kDefaultAutosaveMinutes = 2;
constexpr int kMaxRecentDocuments = 50;
constexpr int kDefaultRecentDocuments = 20;
/// Increments a user can still see and still steer with, in points.
constexpr double kMinIncrementPoints = 0.001;
constexpr double kMaxIncrementPoints = 720;
constexpr int kMaxKerningIncrement = 100;
constexpr int kDefaultKerningIncrement = 20;
/// The snap zone in screen pixels.
constexpr double kMinSnapDistance = 1;
constexpr double kMaxSnapDistance = 36;
constexpr double kDefaultSnapDistance = 4;

const CheckRow kBlackOverprintsRow { "color/blackOverprints",
    QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Overprint [Black] at 100% in new documents"),
    &Prefs::blackOverprints, &Prefs::setBlackOverprints, true };

const std::array<UnitRow, 4> kUnitRows { {
    { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Horizontal ruler:"), "units/horizontal", &Prefs::horizontalUnits,
        &Prefs::setHorizontalUnits, core::Unit::mm },
    { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Vertical ruler:"), "units/vertical", &Prefs::verticalUnits,
        &Prefs::setVerticalUnits, core::Unit::mm },
    { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Stroke:"), "units/stroke", &Prefs::strokeUnits,
        &Prefs::setStrokeUnits, core::Unit::pt },
    { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Text size:"), "units/textSize", &Prefs::textSizeUnits,
        &Prefs::setTextSizeUnits, core::Unit::pt },
} };

const std::array<LengthRow, 3> kIncrementRows { {
    { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Cursor key:"), "increments/cursorKey", &Prefs::cursorKeyIncrement,
        &Prefs::setCursorKeyIncrement, 1 },
    { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Size / leading:"), "increments/sizeLeading",
        &Prefs::sizeLeadingIncrement, &Prefs::setSizeLeadingIncrement, 2 },
    { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Baseline shift:"), "increments/baselineShift",
        &Prefs::baselineShiftIncrement, &Prefs::setBaselineShiftIncrement, 2 },
} };

const std::array<ColorRow, 6> kGuideColorRows { {
    { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Margins:"), "guides/margin", &Prefs::marginGuideColor,
        &Prefs::setMarginGuideColor, QColor(255, 79, 255) },
    { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Columns:"), "guides/column", &Prefs::columnGuideColor,
        &Prefs::setColumnGuideColor, QColor(153, 51, 255) },
    { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Ruler guides:"), "guides/ruler", &Prefs::rulerGuideColor,
        &Prefs::setRulerGuideColor, QColor(79, 255, 255) },
    { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Bleed:"), "guides/bleed", &Prefs::bleedGuideColor,
        &Prefs::setBleedGuideColor, QColor(255, 51, 51) },
    { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Slug:"), "guides/slug", &Prefs::slugGuideColor,
        &Prefs::setSlugGuideColor, QColor(79, 153, 255) },
    { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Smart guides:"), "guides/smart", &Prefs::smartGuideColor,
        &Prefs::setSmartGuideColor, QColor(79, 255, 79) },
} };

const std::array<ColorRow, 2> kGridColorRows { {
    { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Baseline grid:"), "grid/baseline", &Prefs::baselineGridColor,
        &Prefs::setBaselineGridColor, QColor(79, 153, 255) },
    { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Document grid:"), "grid/document", &Prefs::documentGridColor,
        &Prefs::setDocumentGridColor, QColor(153, 153, 153) },
} };

const CheckRow kGuidesInBackRow { "guides/inBack", QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Guides and grids in back"),
    &Prefs::guidesInBack, &Prefs::setGuidesInBack, false };

} // namespace

void PreferencesDialog::buildGeneral()
{
    const PageForm page { this, preferences, addPage(QStringLiteral("general"), tr("General")) };
    QWidget* parent = page.form->parentWidget();

    QComboBox* look = page.addCombo(QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Appearance:"), "appearance/theme");
    look->addItem(tr("Dark"), kDarkLook);
    look->addItem(tr("Light"), kLightLook);
    // The one live control: every change previews the look at once; loading it previews nothing.
    connect(look, &QComboBox::currentIndexChanged, this,
        [this, look] { Q_EMIT themePreview(look->currentData().toString()); });
    Prefs* p = preferences;
    addBinding(
        [look, p] {
            const QSignalBlocker quiet(look);
            selectEntry(look, p->theme() == kLightLook ? kLightLook : kDarkLook);
        },
        [look, p] { p->setTheme(look->currentData().toString()); }, [look] { selectEntry(look, kDarkLook); });

    page.addSpin(QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Undo levels:"), "general/undoLevels",
        { 1, kMaxUndoLevels }, [p] { return p->value(kUndoLevelsKey, kDefaultUndoLevels).toInt(); },
        [p](int levels) { p->setValue(kUndoLevelsKey, levels); }, kDefaultUndoLevels);
    QSpinBox* autosave = page.addSpin(QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Save recovery data every:"),
        "files/autosaveMinutes", { 0, kMaxAutosaveMinutes, QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", " min") },
        [p] { return p->autosaveMinutes(); }, [p](int minutes) { p->setAutosaveMinutes(minutes); },
        kDefaultAutosaveMinutes);
    autosave->setSpecialValueText(tr("Off"));
    page.addSpin(QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Recent documents to list:"), "files/recentLimit",
        { 0, kMaxRecentDocuments }, [p] { return p->recentFilesLimit(); },
        [p](int limit) { p->setRecentFilesLimit(limit); }, kDefaultRecentDocuments);
    page.addCheck(kBlackOverprintsRow);

    // The update rows live in the store the update checker reads.
    QSettings* store = updateStore.get();
    auto* autoCheck = new QCheckBox(tr("Check for updates automatically"), parent);
    autoCheck->setObjectName(controlName(kAutoCheckUpdatesKey));
    page.form->addRow(QString(), autoCheck);
    addBinding([autoCheck, store] { autoCheck->setChecked(store->value(QLatin1String(kAutoCheckUpdatesKey), true).toBool()); },
        [autoCheck, store] { store->setValue(QLatin1String(kAutoCheckUpdatesKey), autoCheck->isChecked()); },
        [autoCheck] { autoCheck->setChecked(true); });
    QComboBox* channel = page.addCombo(QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Update channel:"), kUpdateChannelKey);
    channel->addItem(tr("Stable"), kStableChannel);
    channel->addItem(tr("Beta"), kBetaChannel);
    addBinding(
        [channel, store] {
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
    for (const LengthRow& row : kIncrementRows)
        page.addLength(row, kMinIncrementPoints, kMaxIncrementPoints);
    Prefs* p = preferences;
    page.addSpin(QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Kerning / tracking:"), "increments/kerning",
        { 1, kMaxKerningIncrement, QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", " /1000 em") },
        [p] { return p->kerningIncrement(); }, [p](int step) { p->setKerningIncrement(step); },
        kDefaultKerningIncrement);
}

void PreferencesDialog::buildGuides()
{
    const PageForm page { this, preferences, addPage(QStringLiteral("guides"), tr("Guides & Pasteboard")) };
    for (const ColorRow& row : kGuideColorRows)
        page.addColor(row);
    auto* snap = new QDoubleSpinBox(page.form->parentWidget());
    snap->setObjectName(controlName("guides/snapDistance"));
    snap->setRange(kMinSnapDistance, kMaxSnapDistance);
    snap->setDecimals(0);
    snap->setSuffix(tr(" px"));
    page.form->addRow(tr("Snap to zone:"), snap);
    Prefs* p = preferences;
    addBinding([snap, p] { snap->setValue(p->snapDistance()); }, [snap, p] { p->setSnapDistance(snap->value()); },
        [snap] { snap->setValue(kDefaultSnapDistance); });
    page.addNote(QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "These colors are the defaults for new documents; a document keeps its own."));
}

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
    gridSettings->setObjectName(QStringLiteral("pref.documentGridSettings"));
    // Enter still means OK.
    gridSettings->setAutoDefault(false);
    page.form->addRow(QString(), gridSettings);
    connect(gridSettings, &QPushButton::clicked, this, &PreferencesDialog::documentGridsRequested);
}

} // namespace qv::ui
