// The Type, Composition, Display Performance and Dictionary & Spelling pages of the Preferences
// dialog.

#include "ui/dialogs/settings/PreferenceControls_p.h"
#include "ui/dialogs/settings/PreferencesDialog.h"

#include "services/fonts/FontListService.h"
#include "services/spelling/SpellService.h"
#include "ui/widgets/controls/ComboItems.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>

#include <array>

namespace qv::ui {

namespace {

using preferences::CheckRow;
using preferences::PageForm;
using preferences::Prefs;
using preferences::controlName;
using preferences::defaultOf;
using preferences::selectEntry;

/// Font sizes a document takes, in points.
constexpr double kMinDefaultFontSize = 1;
// Both limits are handed to the spin box, so a stored size of 2000 is shown as 1296 and stored as
// that on the next apply.
constexpr double kMaxDefaultFontSize = 1296;
constexpr int kFontSizeDecimals = 2;

// The key comes first and the visible text second, as CheckRow declares them; buildType adds the
// rows below the size field in this order.
const std::array<CheckRow, 2> kTypeCheckRows { {
    { "type/smartQuotes", QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Use typographer's quotes"), &Prefs::smartQuotes,
        &Prefs::setSmartQuotes },
    { "type/hiddenCharacters", QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Show hidden characters"),
        &Prefs::showHiddenCharacters, &Prefs::setShowHiddenCharacters },
} };

// The doubled ampersand in the third text shows as a single one, "H&J"; a lone ampersand would
// vanish and turn the next letter into a keyboard shortcut.
const std::array<CheckRow, 4> kHighlightRows { {
    { "composition/overset", QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Overset text"), &Prefs::highlightOverset,
        &Prefs::setHighlightOverset },
    { "composition/substitutedFonts", QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Substituted fonts"),
        &Prefs::highlightSubstitutedFonts, &Prefs::setHighlightSubstitutedFonts },
    { "composition/hjViolations", QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "H&&J violations"),
        &Prefs::highlightHjViolations, &Prefs::setHighlightHjViolations },
    { "composition/keepViolations", QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Keep violations"),
        &Prefs::highlightKeepViolations, &Prefs::setHighlightKeepViolations },
} };

// These boxes follow the default view on the page and are bound one by one, so neither depends on
// the level chosen above them.
const std::array<CheckRow, 2> kDisplayCheckRows { {
    { "display/preserveObjectLevel", QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Preserve object-level display settings"),
        &Prefs::preserveObjectLevel, &Prefs::setPreserveObjectLevel },
    { "display/antialiasing", QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Anti-aliasing"), &Prefs::antialiasing,
        &Prefs::setAntialiasing },
} };

/// The display levels in the order of `model::DisplayQuality`.
constexpr std::array<const char*, 3> kDisplayLevelNames { QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Fast (gray boxes)"),
    QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Typical (proxy images)"),
    QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "High Quality (full resolution)") };

/// The family and style combo boxes of the default font, filled from one font list.
struct FontPair
{
    // The pair is copied into closures and a signal handler. Its copies point to the same two
    // combo boxes, which belong to the page.
    QComboBox* family;
    QComboBox* style;
    // Not owned: the font list must live as long as the dialog, since picking a family queries it
    // again.
    const services::FontListService* fonts;

    /// Lists the styles of the family shown and selects `wanted`, else the style the font list
    /// matches it to, else the first.
    void fillStyles(const QString& wanted) const
    {
        // Clearing and refilling changes the current index several times, and listeners should not
        // see those passing states.
        const QSignalBlocker quiet(style);
        style->clear();
        const QString familyName = family->currentText();
        style->addItems(fonts->stylesOf(familyName));
        // The flags ask for the whole name in the same case, so "Bold" finds neither "bold" nor
        // "Semi Bold".
        int index = style->findText(wanted, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        // With the styles Regular and Bold, a wanted "Bold" gives index 1 at once. A wanted
        // "Black" is not found, so the match from the font list is looked up instead, and if that
        // is missing too the index stays -1 and becomes 0 below.
        if (index < 0)
            index = style->findText(fonts->matchStyle(familyName, wanted), Qt::MatchFixedString | Qt::MatchCaseSensitive);
        // For a family without styles the box stays empty and its text is an empty string, which
        // apply in buildType checks for.
        style->setCurrentIndex(std::max(0, index));
    }
    /// Shows the family (appended when it is not installed, so that it stays visible) and style.
    /// The built-in default family is shown as it is used: where it is not installed, as the
    /// installed family new documents get in its place.
    void select(const QString& stored, const QString& styleName) const
    {
        // The comparison is with the default name, so a missing family the user chose keeps its
        // own name and only the built-in default is replaced by an installed one.
        const QString familyName = stored == defaultOf<QString>("type/defaultFamily")
            ? fonts->installedDefault(stored)
            : stored;
        int index = family->findText(familyName, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        // Three listed families have the indexes 0 to 2, so an appended one gets 4 - 1 = 3. The
        // next call finds it in the list and adds no duplicate. An empty name is not appended and
        // falls back to the first family.
        if (index < 0 && !familyName.isEmpty()) {
            family->addItem(familyName);
            index = family->count() - 1;
        }
        {
            // The family signal is connected to fillStyles, which would run with the style shown
            // before. It is held back only for this block, and the styles are filled once below
            // with the name that was asked for.
            const QSignalBlocker quiet(family);
            family->setCurrentIndex(std::max(0, index));
        }
        fillStyles(styleName);
    }
};

} // namespace

// Family and style share one binding because the styles listed depend on the family. Loading them
// apart could look for the style in the list of the previous family.
void PreferencesDialog::buildType()
{
    const PageForm page { this, preferences, addPage(QStringLiteral("type"), tr("Type")) };
    QComboBox* family = page.addCombo(QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Default font:"), "type/defaultFamily");
    family->setEditable(false);
    family->addItems(fonts->families());
    QComboBox* style = page.addCombo(QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Style:"), "type/defaultStyle");
    const FontPair pair { family, style, fonts };
    // A family picked carries the style name over where it has it.
    connect(family, &QComboBox::currentIndexChanged, this, [pair] { pair.fillStyles(pair.style->currentText()); });
    Prefs* p = preferences;
    addBinding([pair, p] { pair.select(p->defaultFontFamily(), p->defaultFontStyle()); },
        [pair, p] {
            // The text is stored, not an index, so the setting does not depend on the order of the
            // installed fonts.
            p->setDefaultFontFamily(pair.family->currentText());
            // A family without installed styles leaves the stored style as it was.
            if (!pair.style->currentText().isEmpty())
                p->setDefaultFontStyle(pair.style->currentText());
        },
        [pair] { pair.select(defaultOf<QString>("type/defaultFamily"), defaultOf<QString>("type/defaultStyle")); });

    auto* size = new QDoubleSpinBox(page.form->parentWidget());
    size->setObjectName(controlName("type/defaultSize"));
    size->setRange(kMinDefaultFontSize, kMaxDefaultFontSize);
    // Two decimals are kept: a stored size of 10.126 is shown as 10.13, and apply stores the
    // rounded value.
    size->setDecimals(kFontSizeDecimals);
    size->setSuffix(tr(" pt"));
    page.form->addRow(tr("Size:"), size);
    addBinding([size, p] { size->setValue(p->defaultFontSize()); }, [size, p] { p->setDefaultFontSize(size->value()); },
        [size] { size->setValue(defaultOf<double>("type/defaultSize")); });
    for (const CheckRow& row : kTypeCheckRows)
        page.addCheck(row);
}

void PreferencesDialog::buildComposition()
{
    const PageForm page { this, preferences, addPage(QStringLiteral("composition"), tr("Composition")) };
    // A row made of a single widget spans both columns, so the label acts as a heading for the
    // boxes below it.
    page.form->addRow(new QLabel(tr("Highlight:"), page.form->parentWidget()));
    for (const CheckRow& row : kHighlightRows)
        page.addCheck(row);
}

void PreferencesDialog::buildDisplay()
{
    const PageForm page { this, preferences, addPage(QStringLiteral("display"), tr("Display Performance")) };
    QComboBox* level = page.addCombo(QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Default view:"), "display/performance");
    // The position becomes the entry's data and is cast to model::DisplayQuality on apply, so the
    // names must follow the enum: the second entry, Typical, is stored as value 1. tr() finds the
    // texts because they were marked in this class's context.
    for (std::size_t i = 0; i < kDisplayLevelNames.size(); ++i)
        addComboItem(level, tr(kDisplayLevelNames[i]), int(i));
    Prefs* p = preferences;
    addBinding([level, p] { setComboValue(level, int(p->displayPerformance())); },
        [level, p] { p->setDisplayPerformance(model::DisplayQuality(comboValue(level, 0))); },
        [level] { setComboValue(level, int(defaultOf<model::DisplayQuality>("display/performance"))); });
    for (const CheckRow& row : kDisplayCheckRows)
        page.addCheck(row);
}

void PreferencesDialog::buildSpelling()
{
    const PageForm page { this, preferences, addPage(QStringLiteral("spelling"), tr("Dictionary & Spelling")) };
    QComboBox* language = page.addCombo(QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Language:"), "dictionary/language");
    // The entries must exist before load runs, because selectEntry searches their data. The data
    // is the language tag that is stored, the title only its display name; a stored tag that is
    // not listed shows the first language.
    for (const QString& tag : services::SpellService::languages())
        language->addItem(services::languageDisplayName(tag), tag);
    Prefs* p = preferences;
    addBinding([language, p] { selectEntry(language, p->dictionaryLanguage()); },
        [language, p] { p->setDictionaryLanguage(language->currentData().toString()); },
        [language] { selectEntry(language, defaultOf<QString>("dictionary/language")); });
    // This row is a temporary that ends with the statement, which works because addCheck copies it
    // into its closures.
    page.addCheck({ "dictionary/dynamic", QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "Enable dynamic spelling"),
        &Prefs::dynamicSpelling, &Prefs::setDynamicSpelling });
    page.addNote(QT_TRANSLATE_NOOP("qv::ui::PreferencesDialog", "The user dictionary is under Edit > Spelling > User Dictionary."));
}

} // namespace qv::ui
