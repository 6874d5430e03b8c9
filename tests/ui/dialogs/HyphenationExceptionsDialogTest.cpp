// The hyphenation exceptions dialog on a real document: the word checks, the working list, the
// word-list files and the one step OK records.

#include "DialogsFixture.h"

#include "model/snapshot/DocumentData.h"
#include "ui/dialogs/registry/DialogRegistrations.h"
#include "ui/dialogs/styles/HyphenationExceptionsDialog.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

using qv::test::DialogTest;
using qv::ui::HyphenationExceptionsDialog;

// Tests the exceptions dialog's word checks, working list and file import and export, mostly by
// building the dialog directly on a document that SetUp creates. Words are added to and removed
// from the dialog's own list, and the document changes only when OK is pressed. After an action
// the tests read the outcome from the message label through this helper. The last test goes
// through the registered opener instead, to check what happens without a document.
QString messageOf(QWidget* dialog)
{
    return dialog->findChild<QLabel*>(QStringLiteral("hyphenation.message"))->text();
}

class HyphenationDialogTest : public DialogTest
{
protected:
    void SetUp() override { newDocument(); }
    QStringList stored() const { return activeDocument()->data()->settings.hyphenationExceptions; }
    QTemporaryDir folder;
};

TEST_F(HyphenationDialogTest, TypedWordsAreNormalisedOrRefusedNamingTheInput)
{
    HyphenationExceptionsDialog dialog(context());
    auto* input = dialog.findChild<QLineEdit*>(QStringLiteral("hyphenation.input"));
    auto* add = dialog.findChild<QPushButton*>(QStringLiteral("hyphenation.add"));
    EXPECT_FALSE(add->isEnabled());
    // Marks at either end are dropped and the doubled one in the middle counts once, which leaves
    // data~base.
    QTest::keyClicks(input, QStringLiteral("-data--base-"));
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_EQ(dialog.words(), QStringList { QStringLiteral("data~base") });
    EXPECT_EQ(messageOf(&dialog), QStringLiteral("database will be hyphenated as data-base."));
    EXPECT_TRUE(input->text().isEmpty());
    EXPECT_FALSE(dialog.isHidden() && dialog.result() == QDialog::Accepted) << "Return adds, never OKs";

    struct Case
    {
        const char16_t* input;
        const char16_t* message;
    };
    // The first two inputs contain a character that is neither letter nor mark, and the message
    // quotes the input trimmed. The last two leave fewer than two letters once the marks are taken
    // out.
    const Case refused[] = {
        { u" data base ", u"\"data base\" is not a word: use letters, with ~ or - where it may be hyphenated." },
        { u"web2", u"\"web2\" is not a word: use letters, with ~ or - where it may be hyphenated." },
        { u"a", u"Enter a word of at least two letters." },
        { u"~-~", u"Enter a word of at least two letters." },
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(dialog.addWord(QString::fromUtf16(c.input)));
        EXPECT_EQ(messageOf(&dialog), QString::fromUtf16(c.message));
    }
    // Another spelling of a listed word replaces it; marks of every kind and the typographic
    // apostrophe come out in one form.
    EXPECT_TRUE(dialog.addWord(QStringLiteral("Data\u00ADbase")));
    EXPECT_TRUE(dialog.addWord(QStringLiteral("o\u2019clock")));
    EXPECT_TRUE(dialog.addWord(QStringLiteral("never")));
    // "Data" with a soft hyphen took the place of data~base, capital included. "never" was added
    // after the clock word but comes before it, so the list is in alphabetical order and not in
    // order of entry.
    EXPECT_EQ(dialog.words(),
        QStringList({ QStringLiteral("Data~base"), QStringLiteral("never"), QStringLiteral("o'clock") }));
}

TEST_F(HyphenationDialogTest, OkRecordsOneStepOnlyForAChangeAndOneUndoRestoresTheList)
{
    ASSERT_TRUE(activeDocument()->addHyphenationException(QStringLiteral("key~board")));
    ASSERT_TRUE(activeDocument()->addHyphenationException(QStringLiteral("lap~top")));
    const QStringList before = stored();
    // Taken after the two words are added, so the later comparisons count only what the dialog
    // records.
    const QStringList steps = activeDocument()->undoLabels();
    using qv::test::pressOk;
    {
        HyphenationExceptionsDialog dialog(context());
        // OK on an unchanged list accepts the dialog but must not record a step.
        pressOk(&dialog);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(activeDocument()->undoLabels(), steps);
    {
        HyphenationExceptionsDialog dialog(context());
        // The word is found although it differs from lap~top in case, outer spaces and the missing
        // mark.
        EXPECT_TRUE(dialog.removeWord(QStringLiteral(" LAPTOP ")));
        EXPECT_TRUE(dialog.addWord(QStringLiteral("Key-board")));
        EXPECT_TRUE(dialog.addWord(QStringLiteral("mouse~pad")));
        dialog.reject();
    }
    EXPECT_EQ(stored(), before) << "Cancel keeps the document's list";
    {
        HyphenationExceptionsDialog dialog(context());
        dialog.removeWord(QStringLiteral("laptop"));
        dialog.addWord(QStringLiteral("Key-board"));
        dialog.addWord(QStringLiteral("mouse~pad"));
        pressOk(&dialog);
    }
    // Sorted here so the comparison does not depend on the order in which the document keeps the
    // words.
    QStringList after = stored();
    after.sort();
    EXPECT_EQ(after, QStringList({ QStringLiteral("Key~board"), QStringLiteral("mouse~pad") }));
    // A removal, a respelling and a new word together make one step, so the single undo below
    // brings back the whole earlier list.
    EXPECT_EQ(activeDocument()->undoLabels().size(), steps.size() + 1);
    EXPECT_EQ(activeDocument()->undoText(), QStringLiteral("Hyphenation Exceptions"));
    ASSERT_TRUE(activeDocument()->undo());
    EXPECT_EQ(stored(), before);
}

TEST_F(HyphenationDialogTest, ImportCountsWordsAndSkippedLinesAndExportWritesTheWorkingList)
{
    const QString list = folder.filePath(QStringLiteral("words.txt"));
    {
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Three lines hold words, one with a CRLF ending and one with outer spaces. "4ever" is the
        // skipped line; the # line and the blank lines count as neither. The literal is split
        // before the e because the hex escape would otherwise take it in as another digit.
        file.write("# my words\ndata~base\r\n\n  hy-phen  \n\nstra\xC3\x9F" "e\n4ever\n");
    }
    HyphenationExceptionsDialog dialog(context());
    // The second round meets words already listed: they are counted as imported again, but the
    // list stays at three.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(dialog.importFile(list), 3);
        EXPECT_EQ(messageOf(&dialog), QStringLiteral("3 words imported, 1 lines skipped."));
    }
    EXPECT_EQ(dialog.words().size(), 3);

    const QString fifo = folder.filePath(QStringLiteral("pipe.txt"));
    // Opening a pipe for reading normally blocks until something writes to it, so the import has
    // to refuse it with -1 instead of hanging the dialog.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(dialog.importFile(fifo), -1);
    EXPECT_TRUE(messageOf(&dialog).startsWith(QStringLiteral("The file could not be read: ")));

    const QString out = folder.filePath(QStringLiteral("out.txt"));
    // The answer to the file request has to be in place before askExport asks for a path.
    shell->fileAnswers = { out };
    dialog.askExport();
    EXPECT_EQ(shell->fileRequests.constLast().id, QStringLiteral("exportHyphenationExceptions"));
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Export writes the normalised forms, so the imported hy-phen comes out as hy~phen, in UTF-8
    // with a newline after each word.
    EXPECT_EQ(written.readAll(), QByteArray("data~base\nhy~phen\nstra\xC3\x9F" "e\n"));
    EXPECT_EQ(messageOf(&dialog), QStringLiteral("3 words exported."));

    HyphenationExceptionsDialog empty(context());
    const QString none = folder.filePath(QStringLiteral("none.txt"));
    EXPECT_TRUE(empty.exportFile(none));
    // An empty list still creates the file, with no bytes in it, and counts as a successful
    // export.
    EXPECT_EQ(QFileInfo(none).size(), 0);
    EXPECT_EQ(messageOf(&empty), QStringLiteral("0 words exported."));
}

TEST_F(HyphenationDialogTest, TheOpenerNeedsADocument)
{
    qv::ui::registerTextExtraDialogs(*shell, context());
    // SetUp has already opened a document, so it must be closed to reach the hint.
    session()->closeAll({});
    shell->openDialog(QStringLiteral("hyphenationExceptions"));
    EXPECT_EQ(shell->hints, QStringList { QStringLiteral("Open a document first") });
    newDocument();
    shell->openDialog(QStringLiteral("hyphenationExceptions"));
    // A single entry shows that the first attempt, without a document, opened no dialog.
    EXPECT_EQ(shell->modalDialogs, QStringList { QStringLiteral("hyphenationExceptionsDialog") });
}

} // namespace
