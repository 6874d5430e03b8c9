// The Preferences dialog: pages by id, the look previewed and rolled back, nothing stored before
// Apply or OK, every control stored under its key, and a settings file that cannot be written
// said on the dialog.

#include "DialogsFixture.h"
#include "FontTestSupport.h"

#include "services/fonts/FontListService.h"
#include "ui/dialogs/settings/PreferencesDialog.h"
#include "ui/widgets/controls/ColorButton.h"
#include "ui/widgets/controls/ColorPicker.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>

namespace {

using qv::test::namedChild;
using qv::ui::PreferencesDialog;

/// The installed families of the tests: Arial for the defaults, two others to move between.
QList<qv::test::FakeFamily> preferenceFamilies()
{
    // The position in this list matters to the tests: index 2 of the family combo is expected to
    // be Beta Serif. That family has Book where the others have Regular, which lets the tests see
    // what style is taken when the wanted one is missing.
    return { qv::test::familyWith(QStringLiteral("Alpha Sans"), { QStringLiteral("Regular"), QStringLiteral("Bold"),
                                                                    QStringLiteral("Italic") }),
        qv::test::familyWith(QStringLiteral("Arial"), { QStringLiteral("Regular"), QStringLiteral("Bold") }),
        qv::test::familyWith(QStringLiteral("Beta Serif"), { QStringLiteral("Book"), QStringLiteral("Bold") }) };
}

// Dialogs built here work on the same preferences the tests set and read through prefs(). What
// counts as stored is checked through stored() and fileBytes(), which go to the file on disk
// instead, so that a value held in memory cannot pass for a written one.
class PreferencesDialogTest : public qv::test::DialogTest
{
protected:
    // The font service gets the same preferences as the dialog and a fake registry, so the
    // families offered do not depend on the fonts of the machine that runs the tests.
    PreferencesDialogTest()
        : registry(preferenceFamilies())
        , fonts(prefs(), nullptr, registry.registry.get())
    {
        // Brings the values the base fixture has set to the disk. A test that saves nothing still
        // copies settings.ini in stored(), and that copy fails when the file does not exist.
        prefs()->sync();
    }

    // Builds a new dialog over the preferences as they are now, so values a test wants to see
    // loaded must be set before the call. The dialog is not shown or run; tests call apply(),
    // accept() and reject() on it directly, and the caller owns it.
    std::unique_ptr<PreferencesDialog> open()
    {
        return std::make_unique<PreferencesDialog>(session(), nullptr, &fonts);
    }
    QString settingsFile() const { return QDir(settingsFolder.path()).filePath(QStringLiteral("settings.ini")); }
    /// What the next start reads under `key` from the settings file on disk (a copy in a folder of
    /// its own, so that no store of this process answers from memory); invalid when absent.
    QVariant stored(const QString& key)
    {
        // Each read gets a folder of its own, restart-1, restart-2 and so on. QFile::copy does not
        // overwrite, so a second read into the same folder would fail at the copy.
        const QString folder = settingsFolder.scratch(QStringLiteral("restart-%1").arg(++reads));
        EXPECT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(QFile::copy(settingsFile(), QDir(folder).filePath(QStringLiteral("settings.ini"))));
        // The variable decides which folder a new Preferences object reads. It is pointed at the
        // copy for one read and then put back, because later code in the same test must find the
        // fixture's folder again.
        const QByteArray current = qgetenv("SELLEVON_SETTINGS_DIR");
        qv::test::SettingsFolder::setVariable(folder.toUtf8());
        // The Preferences object is a temporary that is gone at the end of this statement, before
        // the variable is put back.
        const QVariant value = qv::services::Preferences().value(key);
        qv::test::SettingsFolder::setVariable(current);
        return value;
    }
    /// The settings file's bytes.
    QByteArray fileBytes() const { return qv::test::contentsOf(settingsFile()); }
    // Finds the control bound to a settings key: "guides/margin" is looked up as
    // "pref.guides/margin". The type must match as well as the name, so a control that has changed
    // its class fails here; with QWidget as T a control of any class is found.
    template<typename T> static T* control(PreferencesDialog& dialog, const QString& key)
    {
        T* found = dialog.findChild<T*>(QStringLiteral("pref.") + key);
        EXPECT_TRUE(found) << key.toStdString();
        return found;
    }

    // Must stay declared before `fonts`, which is given a pointer into it. Members are built in
    // this order and destroyed in reverse, so the registry outlives the service.
    qv::test::FakeRegistry registry;
    qv::services::FontListService fonts;
    int reads = 0;
};

TEST_F(PreferencesDialogTest, ThePagesComeInOrderAndOpenByTheirExactId)
{
    const auto dialog = open();
    auto* list = namedChild<QListWidget>(dialog.get(), "preferencesPages");
    QStringList titles;
    // The titles are what the user reads, while selectPage() takes ids such as "guides" for the
    // page titled "Guides & Pasteboard". Renaming a title breaks this list but not the callers
    // that open a page by id.
    for (int row = 0; row < list->count(); ++row)
        titles.append(list->item(row)->text());
    EXPECT_EQ(titles, QStringList({ QStringLiteral("General"), QStringLiteral("Units & Increments"),
                          QStringLiteral("Guides & Pasteboard"), QStringLiteral("Grids"), QStringLiteral("Type"),
                          QStringLiteral("Composition"), QStringLiteral("Display Performance"),
                          QStringLiteral("Dictionary & Spelling") }));
    auto* stack = namedChild<QStackedWidget>(dialog.get(), "preferencesStack");
    dialog->selectPage(QStringLiteral("guides"));
    EXPECT_EQ(stack->currentWidget()->objectName(), QStringLiteral("preferencesPage.guides"));
    // "Guides" differs from a real id in case alone and "nothing" matches no page. Both must leave
    // the dialog on the general page, without an error.
    for (const QString& other : { QStringLiteral("Guides"), QStringLiteral("nothing") }) {
        // A dialog that has not changed pages yet is needed here: in the first one, a refused id
        // would leave the guides page up, and the result would not show where an unknown id leads.
        const auto fresh = open();
        fresh->selectPage(other);
        EXPECT_EQ(fresh->currentPage(), QStringLiteral("general")) << other.toStdString();
    }
}

TEST_F(PreferencesDialogTest, TheLookIsPreviewedAndCancelShowsTheCommittedOneAgain)
{
    {
        const auto dialog = open();
        QSignalSpy previews(dialog.get(), &PreferencesDialog::themePreview);
        QSignalSpy applied(dialog.get(), &PreferencesDialog::applied);
        EXPECT_EQ(previews.size(), 0);
        // Index 1 is Light, and the committed look is Dark. Choosing it emits the first preview at
        // once, before anything is stored.
        control<QComboBox>(*dialog, QStringLiteral("appearance/theme"))->setCurrentIndex(1);
        dialog->reject();
        // One preview comes from the choice and one from reject(), which sends the committed look
        // so that the listener can return to it. The assertion stops the test here when the count
        // is wrong, since the next lines index into the spy.
        ASSERT_EQ(previews.size(), 2);
        EXPECT_EQ(previews.at(0).at(0).toString(), QStringLiteral("light"));
        EXPECT_EQ(previews.at(1).at(0).toString(), QStringLiteral("dark"));
        EXPECT_EQ(applied.size(), 0);
        // The key must be absent from the file, not merely hold "dark". The theme() call below
        // still answers "dark" because that is the default for a missing key.
        EXPECT_FALSE(stored(QStringLiteral("appearance/theme")).isValid());
        EXPECT_EQ(prefs()->theme(), QStringLiteral("dark"));
    }
    const auto dialog = open();
    QSignalSpy previews(dialog.get(), &PreferencesDialog::themePreview);
    auto* look = control<QComboBox>(*dialog, QStringLiteral("appearance/theme"));
    look->setCurrentIndex(1);
    // Apply moves the point that Cancel returns to. The previews run light on the choice, dark on
    // going back to index 0, then light again from reject(), because light is now the committed
    // look; apply() itself sends none, hence three in all.
    dialog->apply();
    look->setCurrentIndex(0);
    dialog->reject();
    EXPECT_EQ(stored(QStringLiteral("appearance/theme")).toString(), QStringLiteral("light"));
    ASSERT_EQ(previews.size(), 3);
    EXPECT_EQ(previews.last().at(0).toString(), QStringLiteral("light"));
    // Opened over the stored look, it shows Light without a preview.
    const auto again = open();
    EXPECT_EQ(control<QComboBox>(*again, QStringLiteral("appearance/theme"))->currentData().toString(), QStringLiteral("light"));
}

TEST_F(PreferencesDialogTest, RestoreDefaultsStoresNothingUntilOk)
{
    // Each value differs from its default, so the second half can tell a restored default from one
    // left alone: light becomes dark, 12 becomes 4, en-GB becomes en-US and 40 becomes 500.
    prefs()->setTheme(QStringLiteral("light"));
    prefs()->setSnapDistance(12);
    prefs()->setDictionaryLanguage(QStringLiteral("en-GB"));
    prefs()->setValue(QStringLiteral("general/undoLevels"), 40);
    // The bytes are taken from the disk on the next line, so the four changes have to be there
    // first. Otherwise a later flush would change the file and look like a write by the dialog.
    prefs()->sync();
    const QByteArray before = fileBytes();
    {
        const auto dialog = open();
        QSignalSpy previews(dialog.get(), &PreferencesDialog::themePreview);
        dialog->restoreDefaults();
        // Restore Defaults shows Dark, which previews it.
        ASSERT_EQ(previews.size(), 1);
        EXPECT_EQ(previews.at(0).at(0).toString(), QStringLiteral("dark"));
        dialog->reject();
    }
    // Comparing the bytes covers all keys at once, including ones this test does not name.
    EXPECT_EQ(fileBytes(), before);

    const auto dialog = open();
    QSignalSpy applied(dialog.get(), &PreferencesDialog::applied);
    dialog->restoreDefaults();
    // Restoring only fills the controls; it is accept() that writes them and emits applied() once.
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(applied.size(), 1);
    EXPECT_EQ(stored(QStringLiteral("appearance/theme")).toString(), QStringLiteral("dark"));
    // Defaults are written out as values and their keys are not removed. For a missing key
    // stored() returns an invalid variant, which would read as 0 here and not as 4.
    EXPECT_EQ(stored(QStringLiteral("guides/snapDistance")).toDouble(), 4);
    EXPECT_EQ(stored(QStringLiteral("dictionary/language")).toString(), QStringLiteral("en-US"));
    EXPECT_EQ(stored(QStringLiteral("general/undoLevels")).toInt(), 500);
    // The base fixture stores the units in points, so this shows a restored default replacing a
    // value the test did not set itself.
    EXPECT_EQ(stored(QStringLiteral("units/horizontal")).toString(), QStringLiteral("mm"));
    EXPECT_EQ(stored(QStringLiteral("updates/channel")).toString(), QStringLiteral("stable"));
}

TEST_F(PreferencesDialogTest, UndoLevelsAboveTheRangeShowAndStoreAsItsTop)
{
    prefs()->setValue(QStringLiteral("general/undoLevels"), 9000);
    const auto dialog = open();
    auto* levels = control<QSpinBox>(*dialog, QStringLiteral("general/undoLevels"));
    // The file still holds 9000 at this moment; the box has cut it to its top while loading. The
    // stored number changes when OK writes what is shown, as the last line checks.
    EXPECT_EQ(levels->value(), 5000);
    levels->setValue(9000);
    EXPECT_EQ(levels->value(), 5000) << "typed or stepped, it stops at its top";
    dialog->accept();
    EXPECT_EQ(stored(QStringLiteral("general/undoLevels")).toInt(), 5000);
}

/// The shown state of every bound control, for comparing two dialogs.
QStringList shownValues(PreferencesDialog& dialog)
{
    // Builds one "name=value" line per control. The children of one dialog come back in the same
    // order each time, so two lists taken from it can be compared directly.
    QStringList values;
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
        // Widgets without the prefix, such as labels and the parts inside a spin box, are passed
        // over. A prefixed widget of a class not handled below, like the button
        // pref.documentGridSettings, gives an empty value, which is the same in both lists.
        if (!widget->objectName().startsWith(QLatin1String("pref.")))
            continue;
        // Spin boxes are compared by their text, which lets one branch serve whole and decimal
        // boxes and also takes in suffixes and special texts such as "Off".
        QString value;
        if (auto* box = qobject_cast<QCheckBox*>(widget))
            value = box->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
        else if (auto* combo = qobject_cast<QComboBox*>(widget))
            value = combo->currentText();
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
            value = spin->text();
        else if (auto* colour = qobject_cast<qv::ui::ColorButton*>(widget))
            value = colour->color().name();
        else if (auto* length = qobject_cast<qv::ui::LengthEdit*>(widget))
            value = QString::number(length->value());
        values.append(widget->objectName() + QLatin1Char('=') + value);
    }
    return values;
}

TEST_F(PreferencesDialogTest, TheDefaultsShownAreThoseAnEmptyStoreReads)
{
    // The fixture stored the units in points; without them the store is empty.
    prefs()->remove(QStringLiteral("units/horizontal"));
    // Both unit keys must go. A unit left in points would load as points and then turn into the
    // default on restoreDefaults(), and the lists would differ for a reason that has nothing to do
    // with the defaults.
    prefs()->remove(QStringLiteral("units/vertical"));
    const auto dialog = open();
    // These are the defaults as the preferences answer them for missing keys; restoreDefaults()
    // then puts in the dialog's idea of them. A default changed in one place and not in the other
    // shows up as a differing line.
    const QStringList loaded = shownValues(*dialog);
    dialog->restoreDefaults();
    EXPECT_EQ(shownValues(*dialog), loaded);
    // Two empty lists would also be equal. This makes sure the prefix still finds the controls.
    EXPECT_GT(loaded.size(), 30);
}

/// One control set on its page, and what OK stores under its key.
struct PreferenceCase
{
    // The settings key, without the "pref." prefix. It serves twice, to find the control and to
    // read the stored value back.
    const char* key;
    // Receives the control as a plain QWidget, so that cases for different classes fit in one
    // table; the helpers below build it and cast to the real class.
    std::function<void(QWidget*)> set;
    // Compared as text through QVariant::toString(), so a check box is "true" or "false" and a
    // length of 3.5 is "3.5".
    QString stored;
};

// Turns a change on one control class into a function on QWidget. T has to be named by the caller,
// because it cannot be deduced from a lambda.
template<typename T> std::function<void(QWidget*)> setTo(std::function<void(T*)> change)
{
    // `change` is captured by copy, since the returned function is called long after the parameter
    // is gone. On a wrong class the assertion ends this lambda alone; the test goes on to the next
    // case with a failure recorded.
    return [change](QWidget* widget) {
        auto* typed = qobject_cast<T*>(widget);
        ASSERT_TRUE(typed) << widget->metaObject()->className();
        change(typed);
    };
}
// The index is the row in the combo, so putting an entry in front of the chosen one changes what
// the case stores.
std::function<void(QWidget*)> pickEntry(int index)
{
    return setTo<QComboBox>([index](QComboBox* combo) { combo->setCurrentIndex(index); });
}
// Clicks, and so flips whatever was loaded. The expected value is therefore the opposite of the
// default: a case that expects "false" also says that the box starts out checked.
std::function<void(QWidget*)> toggleBox()
{
    return setTo<QCheckBox>([](QCheckBox* box) { box->click(); });
}
// setValue() is limited by the box's own range, which some cases use on purpose: 99 recent files
// are stored as 50.
std::function<void(QWidget*)> spinTo(int value)
{
    return setTo<QSpinBox>([value](QSpinBox* spin) { spin->setValue(value); });
}
std::function<void(QWidget*)> doubleTo(double value)
{
    return setTo<QDoubleSpinBox>([value](QDoubleSpinBox* spin) { spin->setValue(value); });
}
// The field limits the value in both directions: 0 for increments/sizeLeading is stored as 0.001,
// and 900 for increments/baselineShift as 720.
std::function<void(QWidget*)> lengthTo(double value)
{
    return setTo<qv::ui::LengthEdit>([value](qv::ui::LengthEdit* field) { field->setValue(value); });
}
// Colours are stored in the form of QColor::name(), lower-case hexadecimal: 10, 11, 12 gives
// "#0a0b0c".
std::function<void(QWidget*)> colourTo(int red, int green, int blue)
{
    return setTo<qv::ui::ColorButton>([=](qv::ui::ColorButton* button) { button->setColor(QColor(red, green, blue)); });
}

TEST_F(PreferencesDialogTest, EveryControlIsStoredUnderItsKey)
{
    // Each colour case uses its own three numbers, from 1 to 24 over the table, so two controls
    // bound to each other's keys cannot both pass. A new control needs a row here with a value
    // that differs from its default.
    const QList<PreferenceCase> cases = {
        { "appearance/theme", pickEntry(1), QStringLiteral("light") },
        { "general/undoLevels", spinTo(42), QStringLiteral("42") },
        { "files/autosaveMinutes", spinTo(0), QStringLiteral("0") },
        { "files/recentLimit", spinTo(99), QStringLiteral("50") },
        { "color/blackOverprints", toggleBox(), QStringLiteral("false") },
        { "updates/autoCheck", toggleBox(), QStringLiteral("false") },
        { "updates/channel", pickEntry(1), QStringLiteral("beta") },
        { "units/horizontal", pickEntry(2), QStringLiteral("in") },
        { "units/vertical", pickEntry(4), QStringLiteral("cm") },
        { "units/stroke", pickEntry(1), QStringLiteral("pica") },
        { "units/textSize", pickEntry(5), QStringLiteral("px") },
        { "increments/cursorKey", lengthTo(3.5), QStringLiteral("3.5") },
        { "increments/sizeLeading", lengthTo(0), QStringLiteral("0.001") },
        { "increments/baselineShift", lengthTo(900), QStringLiteral("720") },
        { "increments/kerning", spinTo(50), QStringLiteral("50") },
        { "guides/margin", colourTo(1, 2, 3), QStringLiteral("#010203") },
        { "guides/column", colourTo(4, 5, 6), QStringLiteral("#040506") },
        { "guides/ruler", colourTo(7, 8, 9), QStringLiteral("#070809") },
        { "guides/bleed", colourTo(10, 11, 12), QStringLiteral("#0a0b0c") },
        { "guides/slug", colourTo(13, 14, 15), QStringLiteral("#0d0e0f") },
        { "guides/smart", colourTo(16, 17, 18), QStringLiteral("#101112") },
        { "guides/snapDistance", doubleTo(10), QStringLiteral("10") },
        { "grid/baseline", colourTo(19, 20, 21), QStringLiteral("#131415") },
        { "grid/document", colourTo(22, 23, 24), QStringLiteral("#161718") },
        { "guides/inBack", toggleBox(), QStringLiteral("true") },
        { "type/defaultFamily", pickEntry(2), QStringLiteral("Beta Serif") },
        { "type/defaultSize", doubleTo(14.5), QStringLiteral("14.5") },
        { "type/smartQuotes", toggleBox(), QStringLiteral("false") },
        { "type/hiddenCharacters", toggleBox(), QStringLiteral("true") },
        { "composition/overset", toggleBox(), QStringLiteral("false") },
        { "composition/substitutedFonts", toggleBox(), QStringLiteral("false") },
        { "composition/hjViolations", toggleBox(), QStringLiteral("true") },
        { "composition/keepViolations", toggleBox(), QStringLiteral("true") },
        { "display/performance", pickEntry(2), QStringLiteral("high") },
        { "display/preserveObjectLevel", toggleBox(), QStringLiteral("false") },
        { "display/antialiasing", toggleBox(), QStringLiteral("false") },
        { "dictionary/language", pickEntry(1), QStringLiteral("en-GB") },
        { "dictionary/dynamic", toggleBox(), QStringLiteral("true") },
    };
    // All cases go through one dialog and one OK. A control that disturbs another one while it is
    // set shows up as a wrong value at the other's key.
    const auto dialog = open();
    for (const PreferenceCase& c : cases)
        c.set(control<QWidget>(*dialog, QLatin1String(c.key)));
    // 0 minutes is shown as a word, but the number 0 is what gets stored, as the table expects.
    EXPECT_EQ(control<QSpinBox>(*dialog, QStringLiteral("files/autosaveMinutes"))->text(), QStringLiteral("Off"));
    dialog->accept();
    for (const PreferenceCase& c : cases)
        EXPECT_EQ(stored(QLatin1String(c.key)).toString(), c.stored) << c.key;
    // Beta Serif has no Regular: the style carried over is the one the font list matches.
    EXPECT_EQ(stored(QStringLiteral("type/defaultStyle")).toString(), QStringLiteral("Book"));
}

TEST_F(PreferencesDialogTest, StoredValuesOutOfReachShowAsTheNearestTheControlsHold)
{
    // Text that is not a number. The box shows 1 for it and not the default of 500, so an
    // unreadable value is treated differently from a missing one.
    prefs()->setValue(QStringLiteral("general/undoLevels"), QStringLiteral("x"));
    // The stored word is matched with its case: "Beta" is not "beta" and falls back to Stable. The
    // end of the test shows the exact word being accepted.
    prefs()->setValue(QStringLiteral("updates/channel"), QStringLiteral("Beta"));
    prefs()->setValue(QStringLiteral("dictionary/language"), QStringLiteral("fr-FR"));
    prefs()->setAutosaveMinutes(500);
    prefs()->setDefaultFontFamily(QStringLiteral("Gone Grotesk"));
    prefs()->setDefaultFontStyle(QStringLiteral("Heavy"));
    {
        const auto dialog = open();
        EXPECT_EQ(control<QSpinBox>(*dialog, QStringLiteral("general/undoLevels"))->value(), 1);
        EXPECT_EQ(control<QComboBox>(*dialog, QStringLiteral("updates/channel"))->currentText(), QStringLiteral("Stable"));
        EXPECT_EQ(control<QComboBox>(*dialog, QStringLiteral("dictionary/language"))->currentText(), QStringLiteral("English: USA"));
        EXPECT_EQ(control<QSpinBox>(*dialog, QStringLiteral("files/autosaveMinutes"))->value(), 120);
        // A family that is not installed stays visible, last and selected, without styles.
        auto* family = control<QComboBox>(*dialog, QStringLiteral("type/defaultFamily"));
        // With three families installed the missing one is a fourth entry at index 3, so the
        // installed ones keep their places.
        EXPECT_EQ(family->currentIndex(), family->count() - 1);
        EXPECT_EQ(family->currentText(), QStringLiteral("Gone Grotesk"));
        EXPECT_EQ(control<QComboBox>(*dialog, QStringLiteral("type/defaultStyle"))->count(), 0);
        // OK is pressed without touching a control. It writes what the controls show, so the
        // unusable values are replaced in the file by 1, "stable" and "en-US".
        dialog->accept();
    }
    EXPECT_EQ(stored(QStringLiteral("general/undoLevels")).toInt(), 1);
    EXPECT_EQ(stored(QStringLiteral("updates/channel")).toString(), QStringLiteral("stable"));
    EXPECT_EQ(stored(QStringLiteral("dictionary/language")).toString(), QStringLiteral("en-US"));
    EXPECT_EQ(stored(QStringLiteral("type/defaultFamily")).toString(), QStringLiteral("Gone Grotesk"));
    // The style combo is empty, yet "Heavy" must survive OK. Writing the empty text would lose the
    // user's style before the font is installed again.
    EXPECT_EQ(stored(QStringLiteral("type/defaultStyle")).toString(), QStringLiteral("Heavy"));

    // Stored "beta" alone is Beta.
    prefs()->setValue(QStringLiteral("updates/channel"), QStringLiteral("beta"));
    const auto dialog = open();
    EXPECT_EQ(control<QComboBox>(*dialog, QStringLiteral("updates/channel"))->currentText(), QStringLiteral("Beta"));
}

TEST_F(PreferencesDialogTest, TheBuiltInDefaultFamilyShowsAsTheFamilyUsedWhereItIsMissing)
{
    // Fonts without Arial, the built-in default; the system draws it in Beta Serif.
    qv::test::FakeRegistry noArial({ preferenceFamilies().at(0), preferenceFamilies().at(2) });
    // Tells the fake source which installed family the system gives for a request: asking for
    // Arial yields Beta Serif.
    noArial.source->matches = { { QStringLiteral("Arial"), QStringLiteral("Beta Serif") } };
    qv::services::FontListService withoutArial(prefs(), nullptr, noArial.registry.get());
    // Built by hand because open() would pass the fixture's own font service, which has Arial.
    // Registry, service and dialog are declared in this order so that each outlives the one that
    // uses it.
    PreferencesDialog dialog(session(), nullptr, &withoutArial);
    auto* family = control<QComboBox>(dialog, QStringLiteral("type/defaultFamily"));
    auto* style = control<QComboBox>(dialog, QStringLiteral("type/defaultStyle"));
    EXPECT_EQ(family->currentText(), QStringLiteral("Beta Serif"));
    // Unlike a family the user stored, which gets an entry of its own when it is missing, the
    // built-in default is shown as its substitute. The two installed families are all the list
    // holds.
    EXPECT_EQ(family->count(), 2) << "nothing appended";
    EXPECT_EQ(style->currentText(), QStringLiteral("Book"));
    // Moves away from the substitute first; without this the last check would pass even if
    // restoreDefaults() left the combo alone. Restoring has to look the substitute up again, as
    // "Arial" itself is not in the list.
    family->setCurrentText(QStringLiteral("Alpha Sans"));
    dialog.restoreDefaults();
    EXPECT_EQ(family->currentText(), QStringLiteral("Beta Serif"));
}

TEST_F(PreferencesDialogTest, PickingAFamilyKeepsTheStyleWhereItHasIt)
{
    prefs()->setDefaultFontFamily(QStringLiteral("Alpha Sans"));
    prefs()->setDefaultFontStyle(QStringLiteral("Bold"));
    const auto dialog = open();
    auto* family = control<QComboBox>(*dialog, QStringLiteral("type/defaultFamily"));
    auto* style = control<QComboBox>(*dialog, QStringLiteral("type/defaultStyle"));
    EXPECT_EQ(family->currentText(), QStringLiteral("Alpha Sans"));
    EXPECT_EQ(style->currentText(), QStringLiteral("Bold"));
    // Bold exists in both families and is kept, although it stands second in a different list of
    // styles.
    family->setCurrentText(QStringLiteral("Beta Serif"));
    EXPECT_EQ(style->currentText(), QStringLiteral("Bold"));
    family->setCurrentText(QStringLiteral("Alpha Sans"));
    style->setCurrentText(QStringLiteral("Italic"));
    // Arial has no Italic, so the style falls back to Regular. The family count below confirms
    // that moving between installed families adds no entries.
    family->setCurrentText(QStringLiteral("Arial"));
    EXPECT_EQ(style->currentText(), QStringLiteral("Regular"));
    EXPECT_EQ(family->count(), 3);
}

TEST_F(PreferencesDialogTest, ASettingsFileThatCannotBeWrittenIsSaidAndOkStaysOpen)
{
    // A folder where the file should be: no write can replace it, whoever runs the test.
    QFile::remove(settingsFile());
    // Without this folder the write would succeed and the rest of the test would mean nothing, so
    // the test stops if it cannot be made.
    ASSERT_TRUE(QDir().mkpath(settingsFile()));
    const auto dialog = open();
    QSignalSpy applied(dialog.get(), &PreferencesDialog::applied);
    control<QCheckBox>(*dialog, QStringLiteral("guides/inBack"))->click();
    dialog->accept();
    // applied() is still sent once, because the change does take effect in memory; what the failed
    // write prevents is the closing of the dialog.
    EXPECT_EQ(applied.size(), 1);
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    auto* problem = namedChild<QLabel>(dialog.get(), "preferencesProblem");
    // The dialog itself is not shown, so isVisible() would be false for the label in any case.
    // isHidden() tells whether the label was hidden explicitly.
    EXPECT_FALSE(problem->isHidden());
    EXPECT_TRUE(problem->text().contains(settingsFile())) << problem->text().toStdString();
    // The value is in force for this run all the same.
    EXPECT_TRUE(prefs()->guidesInBack());
}

TEST_F(PreferencesDialogTest, TheGridButtonAsksForTheDocumentsGridsAndLeavesTheDialogOpen)
{
    const auto dialog = open();
    QSignalSpy asked(dialog.get(), &PreferencesDialog::documentGridsRequested);
    auto* button = namedChild<QPushButton>(dialog.get(), "pref.documentGridSettings");
    // In a QDialog an auto-default button can be pressed by Enter from another field. Turned off,
    // Enter while editing a grid value cannot send this request.
    EXPECT_FALSE(button->autoDefault());
    button->click();
    EXPECT_EQ(asked.size(), 1);
    // The result is still the initial 0; accept() would have set it to 1.
    EXPECT_EQ(dialog->result(), 0);
}

} // namespace
