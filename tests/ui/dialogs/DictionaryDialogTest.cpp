// The User Dictionary window over the Session's spelling service: adding, removing, importing and
// exporting words of one language.

#include "DialogsFixture.h"

#include "services/spelling/SpellService.h"
#include "ui/dialogs/registry/DialogRegistrations.h"
#include "ui/dialogs/search/DictionaryDialog.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Works the dictionary window through its widgets and its import and export calls, then compares
// the list, the message line and the files with what the spelling service should hold. One test
// builds the window directly; the other opens it through the registry and does its work inside the
// modal callback, reading the service and the exported file once the window has returned. Files go
// to a temporary folder that each test has for itself.
class DictionaryDialogTest : public qv::test::DialogTest
{
protected:
    qv::services::SpellService* spelling() const { return session()->spellService(); }
    QString path(const QString& name) const { return files.filePath(name); }
    QString written(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The file is closed on return, so the caller gets the path of a file whose bytes are all
        // written.
        return file.fileName();
    }
    static QString message(qv::ui::DictionaryDialog& dialog)
    {
        return dialog.findChild<QLabel*>(QStringLiteral("dictionary.message"))->text();
    }
    static QStringList listed(qv::ui::DictionaryDialog& dialog)
    {
        QStringList words;
        const auto* list = dialog.findChild<QListWidget*>(QStringLiteral("dictionary.words"));
        for (int row = 0; row < list->count(); ++row)
            words.append(list->item(row)->text());
        return words;
    }

    QTemporaryDir files;
};

TEST_F(DictionaryDialogTest, ImportTakesSingleWordsAndSaysWhyAFileGaveNothing)
{
    qv::ui::DictionaryDialog dialog(spelling(), shell->mainWindow.get(), shell.get());
    // Mixes the line ends CRLF, CR and LF with a blank line, a comment, a line of two words and a
    // word padded with spaces. Four words remain: alpha, beta, gamma and delta.
    const QString list = written(QStringLiteral("words.txt"),
        QByteArray("alpha\r\n\r\n# a comment\r\ntwo words\r\nbeta\rgamma\n  delta  \n"));
    EXPECT_EQ(dialog.importFile(list), 4);
    EXPECT_EQ(message(dialog), QStringLiteral("4 new words imported."));
    // The list is sorted: delta comes before gamma, although the file has them the other way
    // round.
    EXPECT_EQ(listed(dialog), QStringList({ "alpha", "beta", "delta", "gamma" }));
    // Only new words count. A file read without gain gives 0, which is distinct from the -1 of a
    // file that could not be taken.
    EXPECT_EQ(dialog.importFile(list), 0);
    EXPECT_EQ(message(dialog), QStringLiteral("0 new words imported."));

    // Other dictionaries are their own.
    auto* language = dialog.findChild<QComboBox*>(QStringLiteral("dictionary.language"));
    // The entry is found by its language code, not by the name the user reads.
    language->setCurrentIndex(language->findData(QStringLiteral("en-GB")));
    EXPECT_EQ(listed(dialog), QStringList());
    EXPECT_EQ(dialog.importFile(written(QStringLiteral("one.txt"), QByteArray("colour\n"))), 1);
    EXPECT_EQ(message(dialog), QStringLiteral("1 new word imported."));

    // A file that gives nothing says why, in the service's words, not one fixed line.
    QStringList reasons;
    const QString missing = path(QStringLiteral("missing.txt"));
    // One byte more than 16 MiB, in a file that exists and can be opened, so its reason must
    // differ from that of the missing file.
    const QString huge = written(QStringLiteral("huge.txt"), QByteArray(16 * 1024 * 1024 + 1, 'a'));
    for (const QString& unreadable : { missing, huge }) {
        EXPECT_EQ(dialog.importFile(unreadable), -1);
        // Kept at once, because the next import replaces the message.
        reasons.append(message(dialog));
        EXPECT_FALSE(reasons.constLast().isEmpty());
        EXPECT_NE(reasons.constLast(), QStringLiteral("The file could not be read."));
    }
    EXPECT_NE(reasons.constFirst(), reasons.constLast());
    EXPECT_EQ(listed(dialog), QStringList { "colour" });
}

TEST_F(DictionaryDialogTest, AddRemoveAndExportEditTheServiceAtOnce)
{
    // Registers the opener that openDialog() looks up below; without it the test fails there.
    qv::ui::registerEditDialogs(*shell, context());
    // Runs in place of the modal loop, while the opener still has the window open.
    shell->modalAnswer = [this](QDialog* opened) {
        auto& dialog = *qobject_cast<qv::ui::DictionaryDialog*>(opened);
        EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("dictionary.import")));
        // An empty dictionary exports an empty file.
        EXPECT_TRUE(dialog.exportFile(path(QStringLiteral("empty.txt"))));
        EXPECT_EQ(message(dialog), QStringLiteral("0 words exported."));
        QFile empty(path(QStringLiteral("empty.txt")));
        // Opening proves that the file was written: size() alone would also be 0 for a file that
        // does not exist.
        EXPECT_TRUE(empty.open(QIODevice::ReadOnly));
        EXPECT_EQ(empty.size(), 0);

        auto* input = dialog.findChild<QLineEdit*>(QStringLiteral("dictionary.input"));
        auto* add = dialog.findChild<QPushButton*>(QStringLiteral("dictionary.add"));
        EXPECT_FALSE(add->isEnabled());
        // The first word is typed with a curly apostrophe and is listed below with a straight one.
        for (const QString& word : { QStringLiteral("don\u2019t"), QStringLiteral("Zeta"), QStringLiteral("eta") }) {
            input->setText(word);
            QTest::keyClick(input, Qt::Key_Return);
            EXPECT_TRUE(input->text().isEmpty());
        }
        input->setText(QStringLiteral("two words"));
        QTest::keyClick(input, Qt::Key_Return);
        // A refused entry stays in the field, whereas an accepted one clears it.
        EXPECT_EQ(input->text(), QStringLiteral("two words"));
        // Sorted without regard to case: by character code "Zeta" would come before "eta".
        EXPECT_EQ(listed(dialog), QStringList({ "don't", "eta", "Zeta" }));

        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("dictionary.words"));
        auto* remove = dialog.findChild<QPushButton*>(QStringLiteral("dictionary.remove"));
        EXPECT_FALSE(remove->isEnabled());
        // Rows 0 and 2 are "don't" and "Zeta", so one click removes two separate rows and leaves
        // "eta".
        list->item(0)->setSelected(true);
        list->item(2)->setSelected(true);
        EXPECT_TRUE(remove->isEnabled());
        QTest::mouseClick(remove, Qt::LeftButton);
        EXPECT_EQ(listed(dialog), QStringList { "eta" });
        // The selection went with the removed rows, so the button has nothing left to act on.
        EXPECT_FALSE(remove->isEnabled());
        EXPECT_TRUE(dialog.exportFile(path(QStringLiteral("one.txt"))));
        EXPECT_EQ(message(dialog), QStringLiteral("1 word exported."));
        // The window ends without being accepted, yet the service holds the edits afterwards: they
        // do not wait for a confirmation.
        return 0;
    };
    shell->openDialog(QStringLiteral("dictionary"));
    EXPECT_EQ(shell->modalDialogs, QStringList { "dictionaryDialog" });
    EXPECT_EQ(spelling()->userWords(QStringLiteral("en-US")), QStringList { "eta" });
    QFile exported(path(QStringLiteral("one.txt")));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_EQ(exported.readAll(), QByteArray("eta\n"));
}

} // namespace
