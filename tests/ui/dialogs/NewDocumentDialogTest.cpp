// New Document: the settings read from and shown in the widgets, page and user presets found
// by their item data, the remembered settings, and damaged settings.

#include "DialogsFixture.h"

#include "ui/contracts/ShellStrings.h"
#include "ui/dialogs/document/NewDocumentDialog.h"
#include "ui/dialogs/document/NewDocumentPresets.h"
#include "ui/dialogs/document/PagePreviewWidget.h"
#include "ui/dialogs/registry/DialogRegistrations.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

using qv::services::NewDocumentSpec;
using qv::test::DialogTest;
using qv::ui::LengthEdit;
using qv::ui::NewDocumentDialog;

/// A4's sides in points.
constexpr double kA4Width = 595.2755905511812;
// Millimetres become points by dividing by 25.4 and multiplying by 72: 297 mm gives about 841.89,
// and the 210 mm of the width about 595.28.
constexpr double kA4Height = 841.8897637795276;
/// 3 mm, a business card's margins.
constexpr double kCardMargin = 8.503937007874017;

/// The dialog's widgets by name.
class NewDocumentWidgets
{
public:
    // Keeps a reference, so the dialog has to outlive this object; the tests declare the dialog
    // first.
    explicit NewDocumentWidgets(NewDocumentDialog& dialog)
        : d(dialog)
    {
    }
    // Finds a child by type and object name. A missing widget is reported with its name and comes
    // back as null, so a caller that uses it at once crashes right after the message. EXPECT is
    // used because ASSERT cannot stand in a function that returns a value.
    template<typename T> T* get(const char* name) const
    {
        T* widget = d.findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    QComboBox* preset() const { return get<QComboBox>("newPreset"); }
    LengthEdit* width() const { return get<LengthEdit>("newWidth"); }
    LengthEdit* height() const { return get<LengthEdit>("newHeight"); }
    QComboBox* orientation() const { return get<QComboBox>("newOrientation"); }
    QComboBox* intent() const { return get<QComboBox>("newIntent"); }
    QCheckBox* facing() const { return get<QCheckBox>("newFacing"); }
    QPushButton* deletePreset() const { return get<QPushButton>("newDeletePreset"); }
    // Asks the button box for its standard Ok button, because the button's text is changed to
    // "Create" and says nothing of its role.
    QPushButton* create() const { return get<QDialogButtonBox>("dialogButtons")->button(QDialogButtonBox::Ok); }
    QLabel* problem() const { return get<QLabel>("dialogProblem"); }
    /// Chooses the preset list's item `index` as the user would.
    void choosePreset(int index) const
    {
        // QComboBox sends activated for a choice made by the user and not for setCurrentIndex, so
        // the signal is sent by hand. The index is set first, so that a handler finds the chosen
        // item current. An index of -1, which presetIndex gives for unknown data, would clear the
        // choice.
        preset()->setCurrentIndex(index);
        Q_EMIT preset()->activated(index);
    }
    /// The index of the first item with `data`.
    int presetIndex(const QString& data) const { return preset()->findData(data); }

private:
    NewDocumentDialog& d;
};

/// Stores `text` as the user presets (or the last settings) the way another writer might.
void store(qv::services::Preferences* prefs, const QString& key, const QByteArray& text)
{
    // Goes past specToJson and saveUserPresets, so that malformed text and values out of range
    // reach the loading code.
    prefs->setValue(key, QString::fromUtf8(text));
}

TEST_F(DialogTest, AnEmptyStoreOpensOnA4Portrait)
{
    NewDocumentDialog dialog(prefs(), qv::core::Unit::pt, qv::core::Unit::pt, nullptr);
    const NewDocumentWidgets w(dialog);
    const NewDocumentSpec spec = dialog.spec();
    // With nothing remembered the dialog falls back to the default settings, the same ones
    // TheDefaultSettingsRoundTrip spells out as JSON.
    EXPECT_EQ(spec.presetId, NewDocumentSpec::kA4Preset);
    EXPECT_EQ(spec.pageSize(), QSizeF(kA4Width, kA4Height));
    EXPECT_EQ(spec.pages, 1);
    EXPECT_EQ(spec.startPageNumber, 1);
    EXPECT_TRUE(spec.facingPages);
    EXPECT_FALSE(spec.primaryTextFrame);
    EXPECT_EQ(spec.intent, qv::model::DocumentIntent::print);
    EXPECT_EQ(spec.columns, 1);
    EXPECT_EQ(spec.gutter, 12);
    // 36 pt is half an inch on each side.
    EXPECT_EQ(spec.margins, (qv::core::Sides { 36, 36, 36, 36 }));
    EXPECT_EQ(spec.bleed, qv::core::Sides());
    EXPECT_EQ(w.preset()->currentText(), QStringLiteral("A4"));
    EXPECT_EQ(w.orientation()->currentText(), QStringLiteral("Portrait"));
    // Delete is meant for user presets; a page preset such as A4 leaves the button disabled.
    EXPECT_FALSE(w.deletePreset()->isEnabled());
    EXPECT_EQ(w.create()->text(), QStringLiteral("Create"));
    EXPECT_TRUE(w.create()->isEnabled());
}

TEST_F(DialogTest, TypedSizesShowTheirPresetAndOrientation)
{
    struct SizeCase
    {
        double width;
        double height;
        qv::core::Unit unit;
        const char* preset;
        const char* orientation;
    };
    // A preset is recognised in both directions, so 297 by 210 mm is still A4, but Landscape. A
    // square has no direction and shows as Portrait. The last size is 0.4 pt away from Letter's
    // 612 by 792 on both sides, which is near enough to count as Letter.
    const SizeCase cases[] = {
        { 210, 297, qv::core::Unit::mm, "A4", "Portrait" },
        { 297, 210, qv::core::Unit::mm, "A4", "Landscape" },
        { 500, 500, qv::core::Unit::pt, "[Custom]", "Portrait" },
        { 612.4, 791.6, qv::core::Unit::pt, "Letter", "Portrait" },
    };
    for (const SizeCase& c : cases) {
        NewDocumentDialog dialog(prefs(), c.unit, c.unit, nullptr);
        const NewDocumentWidgets w(dialog);
        // The field takes points whatever unit it shows, hence toPoints. The sides are set one
        // after the other, so the dialog passes through a size in between: in the second case the
        // page is 841.89 pt square until the height follows. The checks therefore wait until both
        // are set.
        w.width()->setValue(qv::core::toPoints(c.width, c.unit));
        w.height()->setValue(qv::core::toPoints(c.height, c.unit));
        EXPECT_EQ(w.preset()->currentText(), QLatin1String(c.preset)) << c.width;
        EXPECT_EQ(w.orientation()->currentText(), QLatin1String(c.orientation)) << c.width;
        if (QLatin1String(c.preset) == QLatin1String("Letter")) {
            // The spec must give the preset's own 612 by 792 and not the typed 612.4 by 791.6.
            EXPECT_EQ(dialog.spec().pageSize(), QSizeF(612, 792)) << "a size near a preset is its exact size";
        }
    }
}

TEST_F(DialogTest, TheOrientationTurnsThePageUnlessItIsSquare)
{
    NewDocumentDialog dialog(prefs(), qv::core::Unit::pt, qv::core::Unit::pt, nullptr);
    const NewDocumentWidgets w(dialog);
    w.width()->setValue(612);
    w.height()->setValue(792);
    // Index 1 is Landscape. Choosing it swaps the sides, so 612 by 792 becomes 792 by 612.
    w.orientation()->setCurrentIndex(1);
    EXPECT_EQ(dialog.spec().pageSize(), QSizeF(792, 612));
    w.width()->setValue(500);
    w.height()->setValue(500);
    // Turning a square would change nothing, so the dialog keeps the size and puts the list back
    // to index 0, Portrait.
    w.orientation()->setCurrentIndex(1);
    EXPECT_EQ(dialog.spec().pageSize(), QSizeF(500, 500));
    EXPECT_EQ(w.orientation()->currentIndex(), 0);
}

TEST_F(DialogTest, APagePresetSetsItsPageAndKeepsWhatItDoesNotDescribe)
{
    NewDocumentDialog dialog(prefs(), qv::core::Unit::pt, qv::core::Unit::pt, nullptr);
    const NewDocumentWidgets w(dialog);
    // These four fields are set away from their defaults, 1 page, start at 1, no frame and no
    // title, so that a preset which resets them is noticed.
    w.get<QSpinBox>("newPages")->setValue(4);
    w.get<QSpinBox>("newStartPage")->setValue(3);
    w.get<QCheckBox>("newPrimaryTextFrame")->setChecked(true);
    w.get<QLineEdit>("newTitle")->setText(QStringLiteral("  Cards  "));
    qv::core::Sides bleed { 9, 9, 9, 9 };
    // Starting from the dialog's current spec carries the values set above through setSpec; a
    // newly built spec would put the defaults back.
    NewDocumentSpec withBleed = dialog.spec();
    withBleed.bleed = bleed;
    dialog.setSpec(withBleed);

    w.choosePreset(w.presetIndex(QStringLiteral("page:6")));
    NewDocumentSpec spec = dialog.spec();
    // 252 by 144 pt is 3.5 by 2 inches, wider than tall, so the list has to follow with Landscape.
    EXPECT_EQ(spec.pageSize(), QSizeF(252, 144));
    EXPECT_EQ(w.orientation()->currentText(), QStringLiteral("Landscape"));
    // The dialog opened with facing pages, so this value comes from the card preset, as do the 3
    // mm margins that replace 36 pt.
    EXPECT_FALSE(spec.facingPages);
    EXPECT_EQ(spec.margins, (qv::core::Sides { kCardMargin, kCardMargin, kCardMargin, kCardMargin }));
    EXPECT_EQ(spec.pages, 4);
    EXPECT_EQ(spec.startPageNumber, 3);
    EXPECT_TRUE(spec.primaryTextFrame);
    // The spec trims the title; the spaces typed around it are gone.
    EXPECT_EQ(spec.title, QStringLiteral("Cards"));
    EXPECT_EQ(spec.bleed, bleed);
    EXPECT_EQ(w.preset()->currentText(), QStringLiteral("Business Card"));

    // Digital: single pages at once, and the card's margins are 36 pt.
    w.intent()->setCurrentIndex(1);
    w.choosePreset(w.presetIndex(QStringLiteral("page:6")));
    // The margins depend on the intent at the moment the preset is chosen, so the same item is
    // chosen a second time: about 8.5 pt for print, 36 pt for digital.
    EXPECT_EQ(dialog.spec().margins, (qv::core::Sides { 36, 36, 36, 36 }));

    // Custom changes nothing; the next change shows the matching preset again.
    const NewDocumentSpec before = dialog.spec();
    // page:7 is the [Custom] entry. It describes no page, so choosing it changes the shown item
    // and leaves the settings alone.
    w.choosePreset(w.presetIndex(QStringLiteral("page:7")));
    EXPECT_EQ(w.preset()->currentText(), QStringLiteral("[Custom]"));
    // The specs are compared as JSON, which holds the sizes and settings but not the preset id;
    // the id may differ here without failing the test.
    EXPECT_EQ(qv::ui::specToJson(dialog.spec()), qv::ui::specToJson(before));
    w.get<QSpinBox>("newPages")->setValue(5);
    // The number of pages plays no part in matching a page preset, so 5 pages of card size are
    // still a Business Card.
    EXPECT_EQ(w.preset()->currentText(), QStringLiteral("Business Card"));
}

TEST_F(DialogTest, DigitalUnchecksFacingPagesAndPrintDoesNotCheckThemAgain)
{
    NewDocumentDialog dialog(prefs(), qv::core::Unit::pt, qv::core::Unit::pt, nullptr);
    const NewDocumentWidgets w(dialog);
    // Without this premise the next check would also pass for a box that was unchecked from the
    // start.
    ASSERT_TRUE(w.facing()->isChecked());
    w.intent()->setCurrentIndex(1);
    EXPECT_FALSE(w.facing()->isChecked());
    EXPECT_EQ(dialog.spec().intent, qv::model::DocumentIntent::digital);
    // Index 0 is print. The earlier state of the box is not remembered, so going back leaves it
    // unchecked.
    w.intent()->setCurrentIndex(0);
    EXPECT_FALSE(w.facing()->isChecked());
}

TEST_F(DialogTest, UserPresetsAreSavedUnderFreeNamesOnlyAndFoundByTheirData)
{
    NewDocumentDialog dialog(prefs(), qv::core::Unit::pt, qv::core::Unit::pt, nullptr);
    const NewDocumentWidgets w(dialog);
    // The names of the page presets are taken whatever their case, and so is Custom. A name in
    // brackets like the [Custom] entry, a blank one and an empty one are refused too.
    for (const char* refused : { "a4", "Custom", "business card", "[x]", "   ", "" })
        EXPECT_FALSE(dialog.savePreset(QLatin1String(refused))) << refused;
    // A refused name must not write anything, not even an empty list.
    EXPECT_FALSE(prefs()->value(qv::ui::kNewDocumentPresetsKey).isValid());

    w.get<QSpinBox>("newPages")->setValue(12);
    // The name is trimmed before it is stored, so the item data below is user:Magazine without
    // spaces.
    ASSERT_TRUE(dialog.savePreset(QStringLiteral(" Magazine ")));
    EXPECT_EQ(w.preset()->currentText(), QStringLiteral("Magazine"));
    EXPECT_EQ(w.preset()->currentData().toString(), QStringLiteral("user:Magazine"));
    EXPECT_TRUE(w.deletePreset()->isEnabled());
    EXPECT_EQ(w.preset()->count(), 8 + 1 + 1) << "page presets, a separator, the user preset";

    // The same name in other letters replaces the values and takes the new spelling.
    w.get<QSpinBox>("newPages")->setValue(16);
    ASSERT_TRUE(dialog.savePreset(QStringLiteral("MAGAZINE")));
    // Read from the preferences and not from the dialog, which shows that savePreset writes at
    // once. One entry with 16 pages means that the one with 12 was replaced, not joined.
    QList<qv::ui::UserDocumentPreset> stored = qv::ui::loadUserPresets(prefs());
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.constFirst().name, QStringLiteral("MAGAZINE"));
    EXPECT_EQ(stored.constFirst().spec.pages, 16);

    // A change of the title keeps the user preset shown; a change of a value leaves it.
    w.get<QLineEdit>("newTitle")->setText(QStringLiteral("Issue 3"));
    // Called by hand so that the shown preset also has to outlast an explicit refresh with the new
    // title.
    dialog.refresh();
    EXPECT_EQ(w.preset()->currentText(), QStringLiteral("MAGAZINE"));
    // With 3 pages the settings no longer equal the stored 16, so the user preset gives way. The
    // page itself is still A4, which is the next match, and Delete goes off with the user preset.
    w.get<QSpinBox>("newPages")->setValue(3);
    EXPECT_EQ(w.preset()->currentText(), QStringLiteral("A4"));
    EXPECT_FALSE(w.deletePreset()->isEnabled());

    // Choosing it brings its values back and empties the title.
    w.choosePreset(w.presetIndex(QStringLiteral("user:MAGAZINE")));
    EXPECT_EQ(dialog.spec().pages, 16);
    // A user preset brings its whole spec and an empty title, so "Issue 3" goes; a page preset, by
    // contrast, keeps the title.
    EXPECT_TRUE(dialog.spec().title.isEmpty());
    EXPECT_TRUE(dialog.deleteShownPreset());
    EXPECT_TRUE(qv::ui::loadUserPresets(prefs()).isEmpty());
    // The separator leaves together with the last user preset, which brings the list from 10 items
    // back to 8.
    EXPECT_EQ(w.preset()->count(), 8);
    EXPECT_EQ(w.preset()->currentText(), QStringLiteral("A4"));
}

TEST_F(DialogTest, AUserPresetNamedLikeAPagePresetAppliesItself)
{
    // Another writer stored a preset "A4" of 3 pages on Letter paper.
    NewDocumentSpec letter(NewDocumentSpec::kLetterPreset);
    letter.pages = 3;
    // Stores the name directly, since the dialog's savePreset would refuse "A4".
    qv::ui::saveUserPresets(prefs(), { { QStringLiteral("A4"), letter } });
    NewDocumentDialog dialog(prefs(), qv::core::Unit::pt, qv::core::Unit::pt, nullptr);
    const NewDocumentWidgets w(dialog);
    const int user = w.presetIndex(QStringLiteral("user:A4"));
    // findData gives -1 when nothing matches, so being greater than the index of page:1 also
    // proves that the user item exists.
    ASSERT_GT(user, w.presetIndex(QStringLiteral("page:1")));
    // Both items read "A4", so a lookup by text would stop at the page preset. The prefixes page:
    // and user: in the item data tell them apart.
    EXPECT_EQ(w.preset()->itemText(user), QStringLiteral("A4"));
    w.choosePreset(user);
    EXPECT_EQ(dialog.spec().pages, 3);
    EXPECT_EQ(dialog.spec().pageSize(), QSizeF(612, 792));
    // Compares the index because the text would be the same for either item.
    EXPECT_EQ(w.preset()->currentIndex(), user);
    w.choosePreset(w.presetIndex(QStringLiteral("page:1")));
    EXPECT_EQ(dialog.spec().pageSize(), QSizeF(kA4Width, kA4Height));
    EXPECT_EQ(dialog.spec().pages, 3) << "a page preset keeps the number of pages";
}

TEST_F(DialogTest, AcceptingRemembersTheSettingsAndRefusesInvalidValues)
{
    {
        NewDocumentDialog dialog(prefs(), qv::core::Unit::pt, qv::core::Unit::pt, nullptr);
        const NewDocumentWidgets w(dialog);
        // 560 pt on the left and 36 pt on the right make 596 pt, more than the 595.28 pt of the A4
        // width, so no room is left.
        w.get<LengthEdit>("newMarginsLeft")->setValue(560);
        EXPECT_EQ(w.problem()->text(), QStringLiteral("The margins do not leave room on the page."));
        EXPECT_FALSE(w.problem()->isHidden());
        EXPECT_FALSE(w.create()->isEnabled());
        // Called directly, past the disabled button, so accept itself has to refuse the values and
        // leave the stored settings untouched.
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(prefs()->value(qv::ui::kLastNewDocumentKey).isValid());
        // Puts back the default margin, which removes the problem, so that the second accept can
        // succeed.
        w.get<LengthEdit>("newMarginsLeft")->setValue(36);
        w.width()->setValue(400);
        w.height()->setValue(300);
        w.get<QSpinBox>("newPages")->setValue(7);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // A second dialog on the same preferences shows that the values come from the store and not
    // from the first dialog, which is gone by now.
    NewDocumentDialog again(prefs(), qv::core::Unit::pt, qv::core::Unit::pt, nullptr);
    EXPECT_EQ(again.spec().pages, 7);
    EXPECT_EQ(again.spec().pageSize(), QSizeF(400, 300));
    EXPECT_EQ(NewDocumentWidgets(again).preset()->currentText(), QStringLiteral("[Custom]"));
}

TEST_F(DialogTest, DamagedSettingsAreReadAsFarAsTheyMakeSense)
{
    // Fields are judged one by one, so a bad one does not cost the good ones. Pages 0 and columns
    // -3 are raised to 1, and "Digital" with a capital is not a known intent, so print stays.
    // Margins need four numbers and fall back as a whole, while a list of four with one bad entry,
    // as in the bleed, loses just that entry.
    store(prefs(), qv::ui::kLastNewDocumentKey,
        R"({"width": 400, "height": 300, "pages": 0, "columns": -3, "intent": "Digital",
            "margins": [1, 2, 3], "bleed": [4, "x", 5, 6], "startPage": 2.5})");
    NewDocumentSpec spec = qv::ui::loadLastSpec(prefs()).value();
    EXPECT_EQ(spec.presetId, NewDocumentSpec::kCustomPreset);
    EXPECT_EQ(spec.pageSize(), QSizeF(400, 300));
    // The text names no orientation; it follows from the sides, 400 being wider than 300.
    EXPECT_EQ(spec.orientation, NewDocumentSpec::kLandscape);
    EXPECT_EQ(spec.pages, 1);
    EXPECT_EQ(spec.columns, 1);
    EXPECT_EQ(spec.startPageNumber, 1) << "not a whole number";
    EXPECT_EQ(spec.intent, qv::model::DocumentIntent::print);
    EXPECT_EQ(spec.margins, (qv::core::Sides { 36, 36, 36, 36 }));
    EXPECT_EQ(spec.bleed, (qv::core::Sides { 4, 0, 5, 6 }));

    // Counts far outside what a document takes are held to it, so that nothing loops over them.
    store(prefs(), qv::ui::kLastNewDocumentKey, R"({"pages": 1e12, "columns": 1000000000, "gutter": 0})");
    spec = qv::ui::loadLastSpec(prefs()).value();
    // 1e12 does not fit a 32-bit int, so the limit has to be applied before the number is
    // narrowed.
    EXPECT_EQ(spec.pages, 9999);
    EXPECT_EQ(spec.columns, 216);

    // An empty object counts as no settings at all, like text that is not JSON or holds no object.
    // The dialog then opens with its defaults.
    for (const char* text : { "not json", "[1, 2]", "{}", "\"text\"" }) {
        store(prefs(), qv::ui::kLastNewDocumentKey, text);
        EXPECT_FALSE(qv::ui::loadLastSpec(prefs())) << text;
        NewDocumentDialog dialog(prefs(), qv::core::Unit::pt, qv::core::Unit::pt, nullptr);
        EXPECT_EQ(dialog.spec().presetId, NewDocumentSpec::kA4Preset) << text;
    }

    store(prefs(), qv::ui::kNewDocumentPresetsKey, R"({"name": "Not a list"})");
    EXPECT_TRUE(qv::ui::loadUserPresets(prefs()).isEmpty());
    // The entry without a name, the one with an empty name and the bare 7 are skipped, and the
    // list goes on to the last one. Loading keeps the spaces in " Kept ", whereas savePreset would
    // trim them.
    store(prefs(), qv::ui::kNewDocumentPresetsKey, R"([{"width": 100}, {"name": ""}, 7, {"name": " Kept ", "pages": 2}])");
    const QList<qv::ui::UserDocumentPreset> presets = qv::ui::loadUserPresets(prefs());
    ASSERT_EQ(presets.size(), 1);
    EXPECT_EQ(presets.constFirst().name, QStringLiteral(" Kept "));
    EXPECT_EQ(presets.constFirst().spec.pages, 2);

    // A text beyond 1 MiB is not read at all, and none that large is written.
    QByteArray huge = R"([{"name": "Big", "pages": 2}, {"name": ")";
    // The filler alone has the size of the limit, so the whole text is over it. The JSON is well
    // formed and begins with a good preset, so an empty result can come from the size check alone.
    huge += QByteArray(qv::ui::kMaxPresetTextBytes, 'x') + R"("}])";
    store(prefs(), qv::ui::kNewDocumentPresetsKey, huge);
    EXPECT_TRUE(qv::ui::loadUserPresets(prefs()).isEmpty());
    // The name alone reaches the limit, and the JSON around it takes the text beyond, so saving
    // reports false.
    EXPECT_FALSE(qv::ui::saveUserPresets(prefs(), { { QString(qv::ui::kMaxPresetTextBytes, QLatin1Char('y')), NewDocumentSpec() } }));
}

// Needs no dialog and no preferences, hence a plain TEST without the fixture.
TEST(NewDocumentPresets, TheDefaultSettingsRoundTrip)
{
    const QJsonObject json = qv::ui::specToJson(NewDocumentSpec());
    // The order of the keys does not matter in this comparison, but a key that is added, renamed
    // or dropped fails it.
    const QJsonObject expected = QJsonDocument::fromJson(R"({"width": 595.2755905511812, "height": 841.8897637795276,
        "pages": 1, "facing": true, "startPage": 1, "columns": 1, "gutter": 12, "margins": [36, 36, 36, 36],
        "bleed": [0, 0, 0, 0], "slug": [0, 0, 0, 0], "intent": "print", "primaryTextFrame": false})")
                                     .object();
    EXPECT_EQ(json, expected);
    const NewDocumentSpec back = qv::ui::specFromJson(json);
    // The JSON carries no preset id, so specFromJson has to recognise A4 by its width and height.
    EXPECT_EQ(back.presetId, NewDocumentSpec::kA4Preset);
    EXPECT_EQ(qv::ui::specToJson(back), json);
}

TEST_F(DialogTest, TheOpenerCreatesTheAcceptedDocumentAndAsksPresetNamesThroughTheShell)
{
    qv::ui::registerDocumentDialogs(*shell, context());
    shell->textAnswers = { QStringLiteral("Flyer") };
    shell->modalAnswer = [](QDialog* dialog) {
        // Set before the preset is saved and the dialog accepted, so the 3 pages end up in the new
        // document.
        dialog->findChild<QSpinBox*>(QStringLiteral("newPages"))->setValue(3);
        // The click makes the dialog ask for a name; the shell answers with "Flyer" from
        // textAnswers while the dialog is still open.
        dialog->findChild<QPushButton*>(QStringLiteral("newSavePreset"))->click();
        // Runs the dialog's own accept, with its checks and its storing, and passes on the result
        // it leaves instead of claiming Accepted.
        dialog->accept();
        return dialog->result();
    };
    shell->openDialog(QStringLiteral("newDocument"));
    // An ASSERT, because constFirst on an empty list below would be undefined.
    ASSERT_EQ(shell->textRequests.size(), 1);
    EXPECT_EQ(shell->textRequests.constFirst().id, QStringLiteral("newDocumentPresetName"));
    EXPECT_EQ(shell->textRequests.constFirst().label, QStringLiteral("Save preset as:"));
    EXPECT_EQ(qv::ui::loadUserPresets(prefs()).constFirst().name, QStringLiteral("Flyer"));
    ASSERT_EQ(session()->documents().size(), 1);
    EXPECT_EQ(activeDocument()->data()->pages.size(), 3);

    shell->modalAnswer = [](QDialog* dialog) {
        dialog->reject();
        return dialog->result();
    };
    shell->openDialog(QStringLiteral("newDocument"));
    // Still the document from the first run: a rejected dialog creates none.
    EXPECT_EQ(session()->documents().size(), 1);
    EXPECT_EQ(shell->modalDialogs, QStringList(2, QStringLiteral("newDocumentDialog")));
}

} // namespace
