// The Preflight Profiles dialog and its editor over the Preflight folder of a temporary settings
// folder: the working copy, what OK writes and deletes, and the document's choice of profile.

#include "DialogsFixture.h"

#include "services/preflight/PreflightProfileFile.h"
#include "services/preflight/PreflightService.h"
#include "services/settings/AppPaths.h"
#include "ui/dialogs/registry/DialogRegistrations.h"
#include "ui/dialogs/settings/PreflightProfilesDialog.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

namespace {

using qv::services::PreflightProfile;
using qv::services::PreflightService;
using qv::ui::PreflightProfilesDialog;

// The tests drive the dialog through its named widgets and then compare the Preflight folder on
// disk, read by functions that do not go through the dialog. The dialog edits a working copy, so
// the list on screen and the folder are expected to differ until OK.
class PreflightProfilesTest : public qv::test::DialogTest
{
protected:
    /// Every file of the Preflight folder with its bytes.
    static QMap<QString, QByteArray> preflightFolder()
    {
        // A map sorts by file name, so two snapshots are equal whenever the names and bytes are,
        // whatever order the file system lists them in.
        QMap<QString, QByteArray> files;
        const QDir folder(qv::services::AppPaths::preflightDir());
        // Hidden files are included so that a leftover file with a leading dot is noticed too. A
        // folder that does not exist lists nothing, so an empty result also covers a folder that
        // was not created.
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
            QFile file(folder.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            files.insert(name, file.readAll());
        }
        return files;
    }
    // The file name is derived from the profile name by the service's own function and may differ
    // from it, so tests ask with the profile name and do not build a path themselves.
    static bool hasFile(const QString& profileName)
    {
        return QFile::exists(QDir(qv::services::AppPaths::preflightDir())
                .filePath(qv::services::preflightProfileFileName(profileName)));
    }
    /// The saved user profile of that name, read back from the folder.
    static PreflightProfile savedProfile(const QString& name)
    {
        // Goes through the service and not the dialog, so it returns what a later reader of the
        // folder would get. With no profile of that name the expectation fails and the caller gets
        // no usable values.
        PreflightProfile found;
        EXPECT_TRUE(PreflightService::findProfile(name, &found)) << name.toStdString();
        return found;
    }
    /// A user profile saved in the Preflight folder before the dialog opens.
    static PreflightProfile saveUserProfile(const QString& name, const std::function<void(PreflightProfile&)>& tweak = {})
    {
        // Starts from the values of Basic and clears the built-in mark, so a test has to state
        // just the limits it cares about.
        PreflightProfile profile = qv::services::basicPreflightProfile();
        profile.name = name;
        profile.builtIn = false;
        // The default argument is an empty function, and calling one throws. The change runs
        // before the save, so the returned profile equals the saved one and can serve as the
        // expected value.
        if (tweak)
            tweak(profile);
        EXPECT_TRUE(PreflightService::saveProfile(profile).ok);
        return profile;
    }
    /// A profile file outside the Preflight folder, to import.
    QString exportedFile(const PreflightProfile& profile, const QString& fileName) const
    {
        const QString path = settingsFolder.scratch(fileName);
        EXPECT_TRUE(PreflightService::exportProfile(profile, path).ok);
        return path;
    }

    // Gives the names in the order of the rows, built-in profiles included, so comparisons check
    // the sorting as well as the contents.
    static QStringList listed(PreflightProfilesDialog& dialog)
    {
        QStringList names;
        const auto* list = qv::test::namedChild<QListWidget>(&dialog, "preflightProfileList");
        for (int row = 0; row < list->count(); ++row)
            names.append(list->item(row)->text());
        return names;
    }
    // Returns an empty string when no row is current, so a lost selection fails a comparison and
    // does not crash the test.
    static QString current(PreflightProfilesDialog& dialog)
    {
        const QListWidgetItem* item = qv::test::namedChild<QListWidget>(&dialog, "preflightProfileList")->currentItem();
        return item ? item->text() : QString();
    }
    // Changing the row does more than move the highlight: the dialog takes the fields of the
    // profile being left into its working copy. Tests therefore select another profile to make a
    // typed name or limit count without pressing OK.
    static void select(PreflightProfilesDialog& dialog, const QString& name)
    {
        auto* list = qv::test::namedChild<QListWidget>(&dialog, "preflightProfileList");
        // Case counts in the search, since names that differ mostly in case occur together, such
        // as "[Basic] 2" and "[basic] 3".
        const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        list->setCurrentItem(items.constFirst());
    }
    // Sends a real mouse click, which a disabled button ignores. A test that wants to reach the
    // code behind such a button has to enable it first.
    static void click(PreflightProfilesDialog& dialog, const char* button)
    {
        QTest::mouseClick(qv::test::namedChild<QPushButton>(&dialog, button), Qt::LeftButton);
    }
    // An explicitly hidden label counts as no message, whatever text it still holds. isHidden() is
    // used because the dialogs built directly in the tests are not shown, and isVisible() would be
    // false for all their labels.
    static QString message(PreflightProfilesDialog& dialog)
    {
        const auto* label = qv::test::namedChild<QLabel>(&dialog, "preflightMessage");
        return label->isHidden() ? QString() : label->text();
    }
    static QLineEdit* nameField(PreflightProfilesDialog& dialog)
    {
        return qv::test::namedChild<QLineEdit>(&dialog, "preflightName");
    }
    /// New with the shell answering `name`.
    void clickNew(PreflightProfilesDialog& dialog, const QString& name)
    {
        // The answer has to be in place before the click, because the prompt is answered while the
        // click is being handled. The request is kept in textRequests, where the tests look at
        // what was asked.
        shell->textAnswers = { name };
        click(dialog, "preflightNew");
    }
    /// Import with the shell answering `path`.
    void clickImport(PreflightProfilesDialog& dialog, const QString& path)
    {
        // As with the name prompt, the path is set first and the request can be read afterwards
        // from fileRequests.
        shell->fileAnswers = { path };
        click(dialog, "preflightImport");
    }
};

TEST_F(PreflightProfilesTest, OpensOnTheDocumentsProfileAndOffersTheChoiceOnlyWithADocument)
{
    // Saved in the reverse of the expected order, so the list below shows that user profiles are
    // sorted by name, after the built-in ones, and not by when they were saved.
    saveUserProfile(QStringLiteral("zeta"));
    saveUserProfile(QStringLiteral("Alpha"));
    {
        PreflightProfilesDialog dialog(context());
        EXPECT_EQ(dialog.objectName(), QStringLiteral("preflightProfilesDialog"));
        EXPECT_EQ(listed(dialog), QStringList({ "[Basic]", "Print (strict)", "Alpha", "zeta" }));
        EXPECT_EQ(current(dialog), QStringLiteral("[Basic]"));
        EXPECT_EQ(nameField(dialog)->text(), QStringLiteral("[Basic]"));
        // With no document open there is nothing that could take the profile, so the box is
        // disabled and the dialog starts on [Basic].
        EXPECT_FALSE(qv::test::namedChild<QCheckBox>(&dialog, "preflightUseForDocument")->isEnabled());
    }
    qv::services::OpenDocument* document = newDocument();
    ASSERT_TRUE(document->preflightService()->setProfileByName(QStringLiteral("zeta")));
    // A new dialog is needed, because the starting profile is chosen when the dialog is built.
    PreflightProfilesDialog dialog(context());
    EXPECT_EQ(current(dialog), QStringLiteral("zeta"));
    EXPECT_EQ(nameField(dialog)->text(), QStringLiteral("zeta"));
    EXPECT_TRUE(qv::test::namedChild<QCheckBox>(&dialog, "preflightUseForDocument")->isEnabled());
}

TEST_F(PreflightProfilesTest, BuiltInProfilesShowTheirValuesButNoControlChangesThem)
{
    PreflightProfilesDialog dialog(context());
    select(dialog, QStringLiteral("Print (strict)"));
    EXPECT_FALSE(qv::test::namedChild<QLabel>(&dialog, "preflightBuiltInNote")->isHidden());
    EXPECT_TRUE(nameField(dialog)->isReadOnly());
    EXPECT_TRUE(qv::test::namedChild<QPlainTextEdit>(&dialog, "preflightDescription")->isReadOnly());
    EXPECT_FALSE(qv::test::namedChild<QPushButton>(&dialog, "preflightDelete")->isEnabled());
    // The limits are disabled, while the name and description are read-only, which leaves their
    // text selectable.
    for (const char* limit : { "preflightColorPpi", "preflightGrayPpi", "preflightBitmapPpi", "preflightMaxSpots",
             "preflightMinStroke", "preflightMinText", "preflightMinBleed" })
        EXPECT_FALSE(qv::test::namedChild<QWidget>(&dialog, limit)->isEnabled()) << limit;
    // The rules show as the profile has them, with neither check box nor severity to change.
    auto* rules = qv::test::namedChild<QTreeWidget>(&dialog, "preflightRules");
    QStringList categories;
    int rows = 0;
    for (int top = 0; top < rules->topLevelItemCount(); ++top) {
        QTreeWidgetItem* category = rules->topLevelItem(top);
        categories.append(category->text(0));
        // `rows` runs on across the categories, so at the end it holds the total number of rules
        // and not the count of the last category.
        for (int child = 0; child < category->childCount(); ++child, ++rows) {
            QTreeWidgetItem* row = category->child(child);
            EXPECT_EQ(row->checkState(0), Qt::Checked) << row->text(0).toStdString();
            EXPECT_FALSE(row->flags() & Qt::ItemIsUserCheckable);
            // The severity combo is a widget laid over column 1, so the flags of the row do not
            // govern it and it has to be disabled separately.
            EXPECT_FALSE(rules->itemWidget(row, 1)->isEnabled());
        }
    }
    EXPECT_EQ(categories, QStringList({ "Links", "Text", "Images", "Color", "Objects" }));
    // Compared with the service's own count, so a rule added there but not placed in one of the
    // categories is noticed here.
    EXPECT_EQ(rows, qv::services::kPreflightRuleCount);
    // The two rules have different severities in this profile, so combos that all showed one fixed
    // entry would fail on one of these lines.
    EXPECT_EQ(qv::test::namedChild<QComboBox>(&dialog, "preflightSeverity.offPage")->currentData().toInt(), 1);
    EXPECT_EQ(qv::test::namedChild<QComboBox>(&dialog, "preflightSeverity.transparency")->currentData().toInt(), 0);

    // Delete is refused, and OK writes nothing for a built-in profile it was shown.
    dialog.findChild<QPushButton*>(QStringLiteral("preflightDelete"))->setEnabled(true);
    // The button was enabled by hand, since a click on a disabled one does nothing. This reaches
    // the second guard, the check in the delete handler itself.
    click(dialog, "preflightDelete");
    EXPECT_EQ(message(dialog), QStringLiteral("Built-in profiles cannot be deleted."));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // OK on an unchanged working copy must not write the built-in profiles out as files.
    EXPECT_TRUE(preflightFolder().isEmpty());
}

TEST_F(PreflightProfilesTest, NamesAreRefusedIgnoringCaseAndImportsTakeTheNextFreeCounter)
{
    PreflightProfilesDialog dialog(context());
    // The blanks around the answer are cut off: "  My Profile " is listed as "My Profile". The
    // duplicate check below meets the trimmed name.
    clickNew(dialog, QStringLiteral("  My Profile "));
    ASSERT_EQ(shell->textRequests.size(), 1);
    EXPECT_EQ(shell->textRequests.constLast().id, QStringLiteral("preflightProfileName"));
    // `text` is the name the dialog proposes in the prompt, not the answer; the Duplicate request
    // further down shows the two apart.
    EXPECT_EQ(shell->textRequests.constLast().text, QStringLiteral("My Profile"));
    EXPECT_EQ(current(dialog), QStringLiteral("My Profile"));
    EXPECT_FALSE(nameField(dialog)->isReadOnly());
    EXPECT_TRUE(qv::test::namedChild<QLabel>(&dialog, "preflightBuiltInNote")->isHidden());
    // The second name differs in case alone and is refused as well. The message repeats the name
    // as it was typed, not as the existing profile spells it.
    for (const QString& again : { QStringLiteral("My Profile"), QStringLiteral("my profile") }) {
        clickNew(dialog, again);
        EXPECT_EQ(message(dialog), QStringLiteral("There is already a profile named \"%1\".").arg(again));
    }
    // Built-in names are protected in the same way: "[BASIC]" collides with "[Basic]". The
    // proposal for a copy is the name of the current profile with " copy" added.
    shell->textAnswers = { QStringLiteral("[BASIC]") };
    click(dialog, "preflightDuplicate");
    EXPECT_EQ(shell->textRequests.constLast().text, QStringLiteral("My Profile copy"));
    EXPECT_EQ(message(dialog), QStringLiteral("There is already a profile named \"[BASIC]\"."));

    // An imported profile named like a built-in one, in any case, gets the next free counter.
    PreflightProfile outside = qv::services::strictPreflightProfile();
    // The file carries the strict rules under the name of Basic. When the rules are compared at
    // the end, this tells the imported content apart from that of the built-in profile with the
    // same name.
    outside.name = QStringLiteral("[Basic]");
    clickImport(dialog, exportedFile(outside, QStringLiteral("basic.json")));
    // "[basic]" is taken by the built-in profile and "[basic] 2" by the first import "[Basic] 2",
    // as case is ignored, so the counter goes on to "[basic] 3". The spelling from the file is
    // kept.
    outside.name = QStringLiteral("[basic]");
    clickImport(dialog, exportedFile(outside, QStringLiteral("small.json")));
    EXPECT_EQ(shell->fileRequests.constLast().id, QStringLiteral("preflightImport"));
    EXPECT_EQ(shell->fileRequests.constLast().directory, qv::services::AppPaths::documentsDir());
    // The refusal of "[BASIC]" was still on the dialog before the imports; a successful action
    // clears it.
    EXPECT_EQ(message(dialog), QString());
    EXPECT_EQ(listed(dialog), QStringList({ "[Basic]", "Print (strict)", "My Profile", "[Basic] 2", "[basic] 3" }));
    EXPECT_FALSE(nameField(dialog)->isReadOnly());

    // What cannot be read says why and changes nothing.
    QFile notJson(settingsFolder.scratch(QStringLiteral("notes.json")));
    ASSERT_TRUE(notJson.open(QIODevice::WriteOnly));
    notJson.write("not json");
    notJson.close();
    clickImport(dialog, notJson.fileName());
    EXPECT_TRUE(message(dialog).startsWith(QStringLiteral("The profile could not be read: "))) << message(dialog).toStdString();
    // Two built-in profiles, My Profile and the two imports: the failed import has added no row.
    EXPECT_EQ(listed(dialog).size(), 5);

    dialog.accept();
    PreflightProfile imported = savedProfile(QStringLiteral("[Basic] 2"));
    // The file was exported from a built-in profile, but what comes in through an import belongs
    // to the user and must stay editable and deletable.
    EXPECT_FALSE(imported.builtIn);
    EXPECT_EQ(imported.rules, outside.rules);
    EXPECT_TRUE(hasFile(QStringLiteral("My Profile")));
    EXPECT_TRUE(hasFile(QStringLiteral("[basic] 3")));
}

TEST_F(PreflightProfilesTest, CancelLeavesThePreflightFolderUntouched)
{
    saveUserProfile(QStringLiteral("Kept"));
    saveUserProfile(QStringLiteral("Doomed"));
    const QString file = exportedFile(qv::services::strictPreflightProfile(), QStringLiteral("strict.json"));
    // Taken after the two saves and before the dialog exists, so any difference at the end is the
    // dialog's doing. The exported file lies elsewhere and is not part of it.
    const QMap<QString, QByteArray> before = preflightFolder();
    {
        PreflightProfilesDialog dialog(context());
        // The steps up to reject() cover each way of changing the working copy: new, duplicate,
        // delete, import and rename. All of them must stay in memory.
        clickNew(dialog, QStringLiteral("Fresh"));
        select(dialog, QStringLiteral("Kept"));
        shell->textAnswers = { QStringLiteral("Kept again") };
        click(dialog, "preflightDuplicate");
        select(dialog, QStringLiteral("Doomed"));
        click(dialog, "preflightDelete");
        clickImport(dialog, file);
        select(dialog, QStringLiteral("Kept"));
        // Typing alone does not rename the row. The new name is taken over when the selection
        // moves to Fresh on the next line.
        nameField(dialog)->setText(QStringLiteral("Renamed"));
        select(dialog, QStringLiteral("Fresh"));
        // The rename stays in its old row, Doomed is gone, and new profiles are added at the end.
        // This makes sure the edits did reach the working copy, so that the unchanged folder means
        // something.
        EXPECT_EQ(listed(dialog), QStringList({ "[Basic]", "Print (strict)", "Renamed", "Fresh", "Kept again", "Print (strict) 2" }));
        dialog.reject();
    }
    EXPECT_EQ(preflightFolder(), before);
}

TEST_F(PreflightProfilesTest, OkWritesRenamesAndDeletesWhatTheWorkingCopyChanged)
{
    saveUserProfile(QStringLiteral("Old Name"));
    // The 7 marks the old content. A profile made anew under this name starts from Basic, so its
    // limit shows later which of the two was written.
    saveUserProfile(QStringLiteral("Replaced"), [](PreflightProfile& profile) { profile.minTextSize = 7; });
    saveUserProfile(QStringLiteral("Other"));
    PreflightProfilesDialog dialog(context());

    // Renamed to a free name; a rename onto another profile's name in any case, or a change of
    // case alone, is dropped while the other edits stay.
    select(dialog, QStringLiteral("Old Name"));
    // The name and the limit are edited together, and both are taken over when Other is selected.
    // The file Old Name stays on disk until OK.
    nameField(dialog)->setText(QStringLiteral("New Name"));
    qv::test::namedChild<QDoubleSpinBox>(&dialog, "preflightColorPpi")->setValue(300);
    select(dialog, QStringLiteral("Other"));
    EXPECT_EQ(listed(dialog).at(2), QStringLiteral("New Name"));
    // "new name" collides with the profile just renamed to "New Name". On leaving, the name falls
    // back to "Other" while the spot colour limit of 3 is kept.
    nameField(dialog)->setText(QStringLiteral("new name"));
    qv::test::namedChild<QSpinBox>(&dialog, "preflightMaxSpots")->setValue(3);
    select(dialog, QStringLiteral("New Name"));
    // A change of case alone is dropped too, so this profile stays "New Name".
    nameField(dialog)->setText(QStringLiteral("NEW NAME"));
    select(dialog, QStringLiteral("Other"));
    // An empty name is handled like a taken one: the profile keeps the name it had.
    nameField(dialog)->clear();
    select(dialog, QStringLiteral("New Name"));
    EXPECT_EQ(listed(dialog), QStringList({ "[Basic]", "Print (strict)", "New Name", "Other", "Replaced" }));

    // A saved profile deleted and made anew under its name keeps its file with the new content;
    // one made and deleted in the same run never reaches the folder.
    select(dialog, QStringLiteral("Replaced"));
    // The deletion is so far noted in the working copy alone. When OK comes, the name is in use
    // again, and removing the old file after writing the new one would lose the new profile.
    click(dialog, "preflightDelete");
    clickNew(dialog, QStringLiteral("Replaced"));
    clickNew(dialog, QStringLiteral("Passing"));
    // New has made Passing the current profile, so it is the one deleted here; the selection then
    // goes to [Basic].
    click(dialog, "preflightDelete");
    EXPECT_EQ(current(dialog), QStringLiteral("[Basic]"));

    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // A rename is stored as a new file, so the one under the old name has to be removed, or the
    // profile would appear twice at the next opening.
    EXPECT_FALSE(hasFile(QStringLiteral("Old Name")));
    EXPECT_FALSE(hasFile(QStringLiteral("Passing")));
    EXPECT_EQ(savedProfile(QStringLiteral("New Name")).minColorPpi, 300);
    EXPECT_EQ(savedProfile(QStringLiteral("Other")).name, QStringLiteral("Other"));
    EXPECT_EQ(savedProfile(QStringLiteral("Other")).maxSpotColors, 3);
    EXPECT_EQ(savedProfile(QStringLiteral("Replaced")).minTextSize, qv::services::basicPreflightProfile().minTextSize);
    // New Name, Other and Replaced, and nothing else: no old name and no temporary file is left
    // behind.
    EXPECT_EQ(preflightFolder().size(), 3);
}

TEST_F(PreflightProfilesTest, ASaveThatFailsKeepsTheOldFileAndASecondOkRetries)
{
    saveUserProfile(QStringLiteral("Short"));
    const QMap<QString, QByteArray> before = preflightFolder();
    PreflightProfilesDialog dialog(context());
    select(dialog, QStringLiteral("Short"));
    // A name too long for a file name cannot be saved.
    nameField(dialog)->setText(QString(qv::services::kMaxPreflightProfileNameBytes + 1, QLatin1Char('x')));
    // accept() takes the name field over by itself, without a change of selection. Each "x" is one
    // byte, so the name is exactly one byte over the limit.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(message(dialog).startsWith(QStringLiteral("The profile name is too long"))) << message(dialog).toStdString();
    // The old file may be removed only after the new one has been written. In the other order this
    // failed save would cost the user the profile.
    EXPECT_EQ(preflightFolder(), before);

    nameField(dialog)->setText(QStringLiteral("Longer"));
    // The same dialog is used again. It must still know that the profile came from the file Short,
    // because that file has to go once Longer is written.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(hasFile(QStringLiteral("Short")));
    EXPECT_TRUE(hasFile(QStringLiteral("Longer")));
}

TEST_F(PreflightProfilesTest, LimitsTheControlsCannotShowAreKeptUnlessEdited)
{
    // These limits lie outside what the controls can hold: 0 is shown as 1, 80 as 64 and 150 as
    // 100. The returned profile keeps the real values for the comparison at the end.
    const PreflightProfile odd = saveUserProfile(QStringLiteral("Odd"), [](PreflightProfile& profile) {
        profile.minColorPpi = 0;
        profile.minGrayPpi = 250.5;
        profile.maxSpotColors = 80;
        profile.minStrokeWeight = 150;
    });
    const QMap<QString, QByteArray> before = preflightFolder();
    {
        PreflightProfilesDialog dialog(context());
        select(dialog, QStringLiteral("Odd"));
        EXPECT_EQ(qv::test::namedChild<QDoubleSpinBox>(&dialog, "preflightColorPpi")->value(), 1);
        EXPECT_EQ(qv::test::namedChild<QSpinBox>(&dialog, "preflightMaxSpots")->value(), 64);
        EXPECT_EQ(qv::test::namedChild<qv::ui::LengthEdit>(&dialog, "preflightMinStroke")->value(), 100);
        // Leaving the profile and coming back makes the dialog take the fields over. Taking the
        // shown numbers without asking whether they were edited would turn 0 into 1 and 80 into
        // 64.
        select(dialog, QStringLiteral("[Basic]"));
        select(dialog, QStringLiteral("Odd"));
        dialog.accept();
        EXPECT_EQ(preflightFolder(), before);
    }
    // Editing one limit stores that one; the others keep what the file held.
    PreflightProfilesDialog dialog(context());
    select(dialog, QStringLiteral("Odd"));
    auto* stroke = qv::test::namedChild<qv::ui::LengthEdit>(&dialog, "preflightMinStroke");
    // The value is typed key by key and confirmed with Return, as a user would do it, because the
    // dialog has to tell an edit from a value it filled in itself.
    stroke->selectAll();
    QTest::keyClicks(stroke, QStringLiteral("2"));
    QTest::keyClick(stroke, Qt::Key_Return);
    auto* rules = qv::test::namedChild<QTreeWidget>(&dialog, "preflightRules");
    // Row 2 is Images, after Links and Text, and child 1 is its second rule. The assertion on the
    // rule number stops the test if the order changes, before another rule is edited by mistake.
    QTreeWidgetItem* rgbImages = rules->topLevelItem(2)->child(1);
    ASSERT_EQ(rgbImages->data(0, Qt::UserRole).toInt(), int(qv::services::kRgbImageRule));
    rgbImages->setCheckState(0, Qt::Checked);
    qv::test::namedChild<QComboBox>(&dialog, "preflightSeverity.rgbImage")->setCurrentIndex(1);
    dialog.accept();
    // Starts from the profile as saved, so the comparison also demands that the colour limit is
    // still 0 and the spot colours still 80; only the stroke and the one rule differ.
    PreflightProfile expected = odd;
    expected.minStrokeWeight = 2;
    expected.rules[qv::services::kRgbImageRule] = { true, qv::services::PreflightSeverity::Warning };
    EXPECT_EQ(savedProfile(QStringLiteral("Odd")), expected);
}

TEST_F(PreflightProfilesTest, ExportProposesASafeFileNameInTheDocumentsFolderAndWritesAtOnce)
{
    PreflightProfilesDialog dialog(context());
    const QString documents = qv::services::AppPaths::documentsDir() + QLatin1Char('/');
    // Separators, control characters and a leading dot are replaced by an underscore; other dots
    // stay. "../x" thus becomes "_._x": the first dot and the slash are replaced and the second
    // dot is kept.
    const struct
    {
        QString name;
        QString file;
    } cases[] = {
        { QStringLiteral("[Basic]"), QStringLiteral("[Basic].json") },
        { QStringLiteral("../x"), QStringLiteral("_._x.json") },
        { QStringLiteral("a/b\\c"), QStringLiteral("a_b_c.json") },
        { QStringLiteral("tab\there"), QStringLiteral("tab_here.json") },
        { QStringLiteral(".hidden"), QStringLiteral("_hidden.json") },
    };
    for (const auto& entry : cases) {
        // [Basic] is already in the list, and asking for a new profile of that name would be
        // refused.
        if (entry.name != QStringLiteral("[Basic]"))
            clickNew(dialog, entry.name);
        select(dialog, entry.name);
        // With no answer prepared, the request is still recorded, and the proposal is all the loop
        // looks at.
        shell->fileAnswers.clear();
        click(dialog, "preflightExport");
        ASSERT_FALSE(shell->fileRequests.isEmpty());
        EXPECT_EQ(shell->fileRequests.constLast().id, QStringLiteral("preflightExport"));
        // `directory` holds the whole proposed path, folder and file name together, and not just a
        // folder.
        EXPECT_EQ(shell->fileRequests.constLast().directory, documents + entry.file) << entry.name.toStdString();
    }
    // The export carries the controls' present values, saved or not; the folder stays as it was.
    nameField(dialog)->setText(QStringLiteral("Renamed"));
    // The current profile is ".hidden", the last one of the loop. Its new name and this limit are
    // still in the fields alone, so the export has to read the controls and not the working copy.
    qv::test::namedChild<QDoubleSpinBox>(&dialog, "preflightGrayPpi")->setValue(444);
    const QString target = settingsFolder.scratch(QStringLiteral("out.json"));
    shell->fileAnswers = { target };
    click(dialog, "preflightExport");
    EXPECT_EQ(message(dialog), QString());
    PreflightProfile written;
    ASSERT_TRUE(PreflightService::importProfile(target, &written).ok);
    EXPECT_EQ(written.name, QStringLiteral("Renamed"));
    EXPECT_EQ(written.minGrayPpi, 444);
    // Export writes to the chosen file at once, but the profiles made in the loop still wait for
    // OK, so the Preflight folder has no file yet.
    EXPECT_TRUE(preflightFolder().isEmpty());

    // A folder where the file should go cannot be written over.
    const QString folder = settingsFolder.scratch(QStringLiteral("a folder.json"));
    ASSERT_TRUE(QDir().mkpath(folder));
    shell->fileAnswers = { folder };
    click(dialog, "preflightExport");
    EXPECT_TRUE(message(dialog).startsWith(QStringLiteral("The profile could not be written: ")));
}

TEST_F(PreflightProfilesTest, TheDocumentTakesTheChosenProfileInOneUndoStep)
{
    saveUserProfile(QStringLiteral("Press"));
    qv::services::OpenDocument* open = newDocument();
    qv::model::Document* document = open->document();
    PreflightService* preflight = open->preflightService();
    // Kept as the base for the later checks, which count the steps added to whatever the new
    // document already has.
    const QStringList stepsBefore = document->undoLabels();

    // Registers the dialogs with the shell so that this one can be opened by its id, through the
    // same entry the shell uses, instead of being built directly as in the other tests.
    qv::ui::registerStyleDialogs(*shell, context());
    // The function works on the dialog while it is open. The checks after the call look at the
    // results of OK.
    runDialog(QStringLiteral("preflightProfiles"), [this](QDialog* opened) {
        auto& dialog = *qobject_cast<PreflightProfilesDialog*>(opened);
        select(dialog, QStringLiteral("Press"));
        qv::test::namedChild<QCheckBox>(&dialog, "preflightUseForDocument")->setChecked(true);
    });
    EXPECT_EQ(shell->modalDialogs, QStringList { "preflightProfilesDialog" });
    EXPECT_EQ(document->data()->settings.preflight.profile, QStringLiteral("Press"));
    // Exactly one label is added. Saving profiles is no change to the document, so the choice of
    // profile is the one thing to undo.
    EXPECT_EQ(document->undoLabels(), stepsBefore + QStringList { "Preflight Profile" });
    EXPECT_EQ(preflight->profile().name, QStringLiteral("Press"));

    // The profile it already has: no step, but the edits reach the service, with the box or
    // without it.
    for (const bool useForDocument : { true, false }) {
        // Each round uses its own number, 500 and then 600, so the second cannot pass on the value
        // left by the first.
        const double ppi = useForDocument ? 500 : 600;
        runDialog(QStringLiteral("preflightProfiles"), [&](QDialog* opened) {
            auto& dialog = *qobject_cast<PreflightProfilesDialog*>(opened);
            EXPECT_EQ(current(dialog), QStringLiteral("Press"));
            qv::test::namedChild<QDoubleSpinBox>(&dialog, "preflightColorPpi")->setValue(ppi);
            qv::test::namedChild<QCheckBox>(&dialog, "preflightUseForDocument")->setChecked(useForDocument);
        });
        // Still the single step from the first run: choosing the profile the document already has
        // must not add an undo step that changes nothing.
        EXPECT_EQ(document->undoLabels().size(), stepsBefore.size() + 1);
        // The name is unchanged, so the service cannot tell from the document that the profile has
        // new content. The dialog has to see to it that the edited values are read again.
        EXPECT_EQ(preflight->profile().minColorPpi, ppi);
    }
}

TEST_F(PreflightProfilesTest, AReadOnlyDocumentRefusesTheChoiceBeforeAnythingIsStored)
{
    saveUserProfile(QStringLiteral("Press"));
    qv::services::OpenDocument* open = newDocument();
    open->document()->setReadOnly(true);
    const QMap<QString, QByteArray> before = preflightFolder();
    PreflightProfilesDialog dialog(context());
    select(dialog, QStringLiteral("Press"));
    // An edit that would be stored on OK. It makes visible whether the refusal comes before or
    // after the writing.
    qv::test::namedChild<QSpinBox>(&dialog, "preflightMaxSpots")->setValue(5);
    auto* useForDocument = qv::test::namedChild<QCheckBox>(&dialog, "preflightUseForDocument");
    useForDocument->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(message(dialog).startsWith(QStringLiteral("This document is read-only"))) << message(dialog).toStdString();
    // The document is checked before the profiles are saved. The other way round, the folder would
    // already hold the 5 while the dialog stays open with an error, and Cancel could not take it
    // back.
    EXPECT_EQ(preflightFolder(), before);
    EXPECT_EQ(open->preflightService()->profile().name, QStringLiteral("[Basic]"));
    EXPECT_EQ(open->document()->data()->settings.preflight.profile, QStringLiteral("[Basic]"));

    // Without the box the profiles are stored and the document keeps its own.
    useForDocument->setChecked(false);
    // The second OK goes through the same dialog, so the limit of 5 must have survived the
    // refusal. With the box off the document is not touched, and its being read-only no longer
    // matters.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(savedProfile(QStringLiteral("Press")).maxSpotColors, 5);
    EXPECT_EQ(open->preflightService()->profile().name, QStringLiteral("[Basic]"));
}

} // namespace
