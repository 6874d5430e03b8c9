/*
 * Checks how the main window turns a dialog id into a dialog, and what the dialogs then change in
 * it. A test calls openDialog() or newDocument(), and the fixture hands a modal dialog to
 * modalAnswer, which plays the user and returns the result. The fixture's lists of dialogs and
 * file requests show afterwards what was run. The theme test works on state shared by the whole
 * application, so it sets its starting look and puts it back at the end.
 */
#include "ShellFixture.h"

#include "ui/dialogs/settings/PreferencesDialog.h"
#include "ui/widgets/theme/Theme.h"
#include "ui/widgets/theme/ThemeNotifier.h"
#include "ui/contracts/ShortcutRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeySequenceEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QSignalSpy>

namespace {

using qv::test::ShellTest;

/// The warnings the Qt message log received while it lives.
class WarningLog
{
public:
    // A Qt message handler is a plain function pointer, so the lambda cannot capture this object.
    // It reaches the list through the static pointer, which is therefore set before the handler is
    // installed.
    WarningLog()
    {
        s_lines = &lines;
        m_previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& message) {
                // Keeps warnings only. Messages of other kinds are dropped while the log lives, as
                // nothing is passed on to the previous handler.
                if (type == QtWarningMsg && s_lines)
                    s_lines->append(message);
            });
    }
    // The previous handler returns first and the pointer is cleared after it, so this handler is
    // not left installed without a list.
    ~WarningLog()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    // A copy would restore the handler a second time and clear the pointer while the original
    // still needs it.
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;

    QStringList lines;

private:
    // One pointer for the whole class, so only one log can be in use at a time.
    static inline QStringList* s_lines = nullptr;
    QtMessageHandler m_previous = nullptr;
};

TEST_F(ShellTest, PreferencesOpensAtThePageItsIdNames)
{
    QStringList pages;
    modalAnswer = [&pages](QDialog* dialog) {
        // The page is read while the dialog is open. The cast is used unchecked, so every id
        // opened here must lead to the preferences dialog.
        pages.append(qobject_cast<qv::ui::PreferencesDialog*>(dialog)->currentPage());
        return 0;
    };
    window->openDialog(QStringLiteral("preferences"));
    window->openDialog(QStringLiteral("preferences/guides"));
    // Page names are matched by case, so "Guides" is as unknown as "noSuchPage" and both end at
    // the general page.
    window->openDialog(QStringLiteral("preferences/Guides"));
    window->openDialog(QStringLiteral("preferences/noSuchPage"));
    EXPECT_EQ(pages, QStringList({ QStringLiteral("general"), QStringLiteral("guides"), QStringLiteral("general"),
                         QStringLiteral("general") }));

    // The prefix in another case is an id like any other, and none is registered under it.
    const WarningLog log;
    window->openDialog(QStringLiteral("Preferences/interface"));
    // Still the four pages from before, so no dialog opened for the unknown id.
    EXPECT_EQ(pages.size(), 4);
    EXPECT_EQ(log.lines, QStringList { QStringLiteral("MainWindow::openDialog: no dialog is registered for \"Preferences/interface\"") });
}

TEST_F(ShellTest, TheLastOpenerRegisteredRunsAndNoneAfterTheClose)
{
    QStringList opened;
    window->registerDialog(QStringLiteral("tabs"), [&opened] { opened.append(QStringLiteral("first")); });
    // Registering an id again replaces its opener, so "first" never appears in the list.
    window->registerDialog(QStringLiteral("tabs"), [&opened] { opened.append(QStringLiteral("second")); });
    window->registerDialog(QString(), [&opened] { opened.append(QStringLiteral("nameless")); });
    window->openDialog(QStringLiteral("tabs"));
    // This id reaches the opener registered under "tabs", which is why "second" is expected twice.
    window->openDialog(QStringLiteral("tabsOptions"));
    EXPECT_EQ(opened, QStringList({ QStringLiteral("second"), QStringLiteral("second") }));

    // The shell's own ids: "open" asks for a file, "saveAs" only with a document.
    window->openDialog(QStringLiteral("saveAs"));
    window->openDialog(QStringLiteral("open"));
    // One request in all: "saveAs" made none, as no document is open.
    ASSERT_EQ(fileRequests.size(), 1);
    EXPECT_EQ(fileRequests.constFirst().id, QStringLiteral("openDocument"));
    window->openDialog(QStringLiteral("about"));
    EXPECT_EQ(modalDialogs, QStringList { QStringLiteral("aboutDialog") });

    ASSERT_TRUE(window->close());
    EXPECT_TRUE(window->isClosing());
    // Once the window is closing, ids are ignored, both those registered by the test and the
    // shell's own, so the two counts stay as they were.
    window->openDialog(QStringLiteral("tabs"));
    window->openDialog(QStringLiteral("about"));
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(modalDialogs.size(), 1);
}

TEST_F(ShellTest, TheDialogFamiliesRegisterTheirIdsWithTheWindow)
{
    modalAnswer = [](QDialog* dialog) {
        // Accepts the dialog at once with its default values, so newDocument() goes through and
        // leaves a document for the setup dialog.
        dialog->accept();
        return dialog->result();
    };
    EXPECT_TRUE(window->newDocument());
    EXPECT_EQ(modalDialogs, QStringList { QStringLiteral("newDocumentDialog") });
    window->openDialog(QStringLiteral("documentSetup"));
    EXPECT_EQ(modalDialogs.constLast(), QStringLiteral("documentSetupDialog"));
    window->openDialog(QStringLiteral("findChange"));
    // Find/Change is looked up as a direct child of the window, since it is still there after
    // openDialog() has returned.
    EXPECT_TRUE(window->findChild<QDialog*>(QStringLiteral("findChangeDialog"), Qt::FindDirectChildrenOnly));
}

TEST_F(ShellTest, APreviewChangesTheLookWithoutStoringIt)
{
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_TRUE(application);
    // Starts from the dark look, whatever an earlier test left behind.
    qv::ui::Theme::apply(application, false);
    modalAnswer = [this](QDialog* dialog) {
        // Choosing the second theme shows the light look at once, while the stored preference
        // still says dark.
        dialog->findChild<QComboBox*>(QStringLiteral("pref.appearance/theme"))->setCurrentIndex(1);
        EXPECT_TRUE(qv::ui::Theme::isLight());
        EXPECT_EQ(preferences()->theme(), QStringLiteral("dark"));
        // The dialog ends with 0, the value of QDialog::Rejected, so the choice must not be
        // stored.
        return 0;
    };
    window->openDialog(QStringLiteral("preferences"));
    modalAnswer = nullptr;
    EXPECT_EQ(preferences()->theme(), QStringLiteral("dark"));
    qv::ui::Theme::apply(application, false);

    // The look already shown is stored but not applied again.
    QSignalSpy repaints(qv::ui::ThemeNotifier::instance(), &qv::ui::ThemeNotifier::changed);
    // Makes the stored theme differ from the dark look on screen. Setting dark then has to correct
    // the preference without a change signal, while setting light gives exactly one.
    preferences()->setTheme(QStringLiteral("Light"));
    window->setTheme(QStringLiteral("dark"));
    EXPECT_EQ(preferences()->theme(), QStringLiteral("dark"));
    EXPECT_EQ(repaints.size(), 0);
    window->setTheme(QStringLiteral("light"));
    EXPECT_TRUE(qv::ui::Theme::isLight());
    EXPECT_EQ(repaints.size(), 1);
    qv::ui::Theme::apply(application, false);
}

} // namespace

TEST_F(ShellTest, TheShortcutEditorEditsTheWindowsCommands)
{
    // OK in the editor moves Open's key to Save in the window itself.
    modalAnswer = [](QDialog* dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("shortcutEditorDialog"));
        auto* tree = dialog->findChild<QTreeWidget*>(QStringLiteral("shortcuts.tree"));
        for (QTreeWidgetItem* item : tree->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive)) {
            // The tree keeps the command's id in the item's data, so the row is found by id and
            // not by its visible text.
            if (item->data(0, Qt::UserRole + 1).toString() == QLatin1String("app.save"))
                tree->setCurrentItem(item);
        }
        dialog->findChild<QKeySequenceEdit*>(QStringLiteral("shortcuts.edit"))->setKeySequence(QKeySequence(QStringLiteral("Ctrl+O")));
        dialog->findChild<QPushButton*>(QStringLiteral("shortcuts.assign"))->click();
        // Ctrl+O already belongs to Open, so assigning it needs this second click to take it away
        // from there.
        dialog->findChild<QPushButton*>(QStringLiteral("shortcuts.reassign"))->click();
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        return dialog->result();
    };
    window->openDialog(QStringLiteral("shortcuts"));
    EXPECT_EQ(window->shortcutRegistry()->currentShortcut(QStringLiteral("app.save")), QKeySequence(QStringLiteral("Ctrl+O")));
    // A key belongs to one command at a time, so Open is left with an empty sequence.
    EXPECT_EQ(window->shortcutRegistry()->currentShortcut(QStringLiteral("app.open")), QKeySequence());
}
