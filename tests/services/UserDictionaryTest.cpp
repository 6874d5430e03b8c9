/*
 * Exercises the user dictionaries of SpellService, one word list per language saved as a text
 * file, and the ignored words that last for one run. Tests change words through the service and
 * then compare three things: the returned DictionaryChange, the number of userDictionaryChanged
 * signals, and the bytes on disk. Memory and disk are checked apart because a change can take
 * effect in the running service and still fail to be saved. Links, FIFOs and blocked folders stand
 * in for the files that make reading or saving go wrong.
 */
#include "SpellingFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include <sys/stat.h>

using qv::services::DictionaryChange;
using qv::services::SpellService;

namespace {

const QString kUsDictionary = QStringLiteral("en-US");
const QString kGbDictionary = QStringLiteral("en-GB");

/// Makes a FIFO at `path`: a file that would block a reader that opened it blindly.
bool makeFifo(const QString& path)
{
    // mkfifo returns 0 on success. The name is encoded the way QFile does it, so that Qt and the
    // system call mean the same file.
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

} // namespace

TEST_F(SpellingTest, AddedWordsAreSavedOnceInCaseInsensitiveOrder)
{
    QSignalSpy changed(spell.get(), &SpellService::userDictionaryChanged);
    // "en_US" with an underscore reaches the same dictionary as "en-US": the later "zebrine" is
    // found to be there already.
    EXPECT_EQ(spell->addWord(QStringLiteral("zebrine"), QStringLiteral("en_US")).count, 1);
    EXPECT_TRUE(spell->addWord(QStringLiteral(" Quorvane "), kUsDictionary));
    EXPECT_TRUE(spell->addWord(QStringLiteral("quorvane"), kUsDictionary)) << "the sets are case-sensitive";
    EXPECT_TRUE(spell->addWord(QStringLiteral("Mangold"), kUsDictionary));
    const DictionaryChange again = spell->addWord(QStringLiteral("zebrine"), kUsDictionary);
    EXPECT_FALSE(again);
    EXPECT_FALSE(again.failed()) << "a word already there is no failure";
    // Four words were new. The repeated "zebrine" sends no signal.
    EXPECT_EQ(changed.count(), 4);

    EXPECT_EQ(fileBytes(userFile(kUsDictionary)), QByteArray("Mangold\nQuorvane\nquorvane\nzebrine\n"));
    // Canadian English shares the list of en-US.
    EXPECT_EQ(spell->userWords(QStringLiteral("en-CA")),
        (QStringList { "Mangold", "Quorvane", "quorvane", "zebrine" }));
    EXPECT_TRUE(checker().isCorrect(QStringLiteral("zebrine"), kUsDictionary));
    EXPECT_FALSE(checker().isCorrect(QStringLiteral("zebrine"), kGbDictionary))
        << "user words belong to one language";

    // A new service reads the words back from the file.
    SpellService reread;
    EXPECT_TRUE(reread.privateData()->isCorrect(QStringLiteral("Quorvane"), kUsDictionary));
}

TEST_F(SpellingTest, RefusesWordsThatCannotBeDictionaryWords)
{
    QSignalSpy changed(spell.get(), &SpellService::userDictionaryChanged);
    EXPECT_FALSE(spell->addWord(QStringLiteral("two words"), kUsDictionary));
    EXPECT_FALSE(spell->addWord(QStringLiteral("   "), kUsDictionary));
    // No user dictionary is kept for French, so the word is refused whatever it looks like.
    EXPECT_FALSE(spell->addWord(QStringLiteral("mot"), QStringLiteral("fr-FR")));
    EXPECT_FALSE(spell->removeWord(QStringLiteral("absent"), kUsDictionary));
    EXPECT_EQ(changed.count(), 0);
    // Refused changes must not leave an empty file behind.
    EXPECT_FALSE(QFileInfo::exists(userFile(kUsDictionary)));
    EXPECT_TRUE(spell->userWords(QStringLiteral("fr")).isEmpty());
}

TEST_F(SpellingTest, TypographicApostrophesAreStoredPlain)
{
    EXPECT_TRUE(spell->addWord(QStringLiteral("sellevon\u2019s"), kGbDictionary));
    EXPECT_EQ(spell->userWords(kGbDictionary), QStringList { "sellevon's" });
    // Adding turns the curly apostrophe into a plain one, but removing does not. A caller has to
    // pass the word as userWords returns it.
    EXPECT_FALSE(spell->removeWord(QStringLiteral("sellevon\u2019s"), kGbDictionary))
        << "removal takes the word as listed";
    EXPECT_TRUE(spell->removeWord(QStringLiteral("sellevon's"), kGbDictionary));
    EXPECT_TRUE(QFileInfo::exists(userFile(kGbDictionary)));
    EXPECT_EQ(fileBytes(userFile(kGbDictionary)), QByteArray()) << "an empty dictionary is an empty file";
}

TEST_F(SpellingTest, HandEditedFilesReadWithCrLfAndAreWrittenBackWithLf)
{
    QDir().mkpath(dataDir() + QStringLiteral("/Spelling"));
    // Holds a blank line, spaces around a word, a line starting with "#", and a last line without
    // an end. The blank line is skipped and the word trimmed.
    writeFile(QStringLiteral("Spelling/user-en-US.txt"), "zeta\r\n\r\n  Alpha \r\n# kept\r\nbeta");
    // In a dictionary file "# kept" is a word like the others and survives the next save, whereas
    // an import skips lines that start with "#".
    EXPECT_EQ(spell->userWords(kUsDictionary), (QStringList { "# kept", "Alpha", "beta", "zeta" }));
    EXPECT_TRUE(spell->addWord(QStringLiteral("gamma"), kUsDictionary));
    EXPECT_EQ(fileBytes(userFile(kUsDictionary)), QByteArray("# kept\nAlpha\nbeta\ngamma\nzeta\n"));
}

TEST_F(SpellingTest, ImportsOnlyNewSingleWords)
{
    EXPECT_TRUE(spell->addWord(QStringLiteral("present"), kUsDictionary));
    // Mixes three kinds of line end, and the lone CR closes "two words". That line is refused for
    // its space, both "#" lines are skipped and "present" is already known, which leaves "first",
    // "second" and "third's": a count of 3.
    const QString words = writeFile(QStringLiteral("words.txt"),
        "# a comment\r\nfirst\r\n\r\n\r\ntwo words\rsecond\n present \nthird\u2019s\n#notaword\n");
    QSignalSpy changed(spell.get(), &SpellService::userDictionaryChanged);
    const DictionaryChange imported = spell->importUserWords(words, kUsDictionary);
    EXPECT_EQ(imported.count, 3);
    EXPECT_TRUE(imported.saved);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(spell->userWords(kUsDictionary), (QStringList { "first", "present", "second", "third's" }));

    const QByteArray saved = fileBytes(userFile(kUsDictionary));
    const DictionaryChange again = spell->importUserWords(words, kUsDictionary);
    EXPECT_EQ(again.count, 0);
    EXPECT_FALSE(again.failed());
    EXPECT_EQ(changed.count(), 1) << "nothing new: no signal";
    EXPECT_EQ(fileBytes(userFile(kUsDictionary)), saved);

    // Exported words read back in as they were.
    const QString exported = dataDir() + QStringLiteral("/exported.txt");
    ASSERT_TRUE(spell->exportUserWords(exported, kUsDictionary));
    EXPECT_EQ(fileBytes(exported), saved);
    // The British list was empty, so all four exported words are new there.
    EXPECT_EQ(spell->importUserWords(exported, kGbDictionary).count, 4);
    EXPECT_EQ(spell->userWords(kGbDictionary), spell->userWords(kUsDictionary));
    const QString unwritable = dataDir() + QStringLiteral("/missing/folder/out.txt");
    EXPECT_FALSE(spell->exportUserWords(unwritable, kUsDictionary));
}

TEST_F(SpellingTest, ImportsOnlyRegularFilesOfEnglishWords)
{
    const QString words = writeFile(QStringLiteral("words.txt"), "alpha\n");
    const QString fifo = dataDir() + QStringLiteral("/words.fifo");
    ASSERT_TRUE(makeFifo(fifo));
    QSignalSpy changed(spell.get(), &SpellService::userDictionaryChanged);
    // A FIFO, a folder and a missing file: the import must refuse each by its kind and not wait on
    // the FIFO, where opening for reading blocks until a writer comes.
    for (const QString& path : QStringList { fifo, dataDir(), dataDir() + QStringLiteral("/absent.txt") }) {
        const DictionaryChange refused = spell->importUserWords(path, kUsDictionary);
        // -1 marks a refused import, as opposed to 0, which means that the file was read and held
        // nothing new.
        EXPECT_EQ(refused.count, -1) << path.toStdString();
        EXPECT_TRUE(refused.failed());
        EXPECT_FALSE(refused.message.isEmpty());
    }
    EXPECT_EQ(spell->importUserWords(words, QStringLiteral("de")).count, -1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(spell->userWords(kUsDictionary).isEmpty());
}

TEST_F(SpellingTest, AChangeThatCannotBeSavedIsKeptAndReported)
{
    // A file where the Spelling folder should be: no dictionary can be written there, even as root.
    writeFile(QStringLiteral("Spelling"), "in the way");
    QSignalSpy changed(spell.get(), &SpellService::userDictionaryChanged);
    const DictionaryChange added = spell->addWord(QStringLiteral("zebrine"), kUsDictionary);
    // The count tells what changed in memory and `saved` what reached the disk, so failed() can be
    // true although the word was added.
    EXPECT_EQ(added.count, 1);
    EXPECT_FALSE(added.saved);
    EXPECT_TRUE(added.failed());
    EXPECT_TRUE(added.message.contains(QStringLiteral("user-en-US.txt"))) << added.message.toStdString();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(checker().isCorrect(QStringLiteral("zebrine"), kUsDictionary)) << "kept for this run";

    // The word was never on disk, but it can be removed because the list in memory still holds it.
    const DictionaryChange removed = spell->removeWord(QStringLiteral("zebrine"), kUsDictionary);
    EXPECT_EQ(removed.count, 1);
    EXPECT_FALSE(removed.saved);

    const QString words = writeFile(QStringLiteral("words.txt"), "alpha\nbeta\n");
    const DictionaryChange imported = spell->importUserWords(words, kUsDictionary);
    EXPECT_EQ(imported.count, 2);
    EXPECT_FALSE(imported.saved);
}

TEST_F(SpellingTest, AnUnreadableDictionaryIsNeverWrittenOver)
{
    QDir().mkpath(dataDir() + QStringLiteral("/Spelling"));
    // Put in place before the first use of the dictionary, so that the service meets it when it
    // tries to read the words.
    ASSERT_TRUE(makeFifo(userFile(kUsDictionary)));
    const DictionaryChange added = spell->addWord(QStringLiteral("zebrine"), kUsDictionary);
    // The word still counts as added for this run. Saving is held back because what the file holds
    // is unknown and would be lost.
    EXPECT_EQ(added.count, 1);
    EXPECT_FALSE(added.saved);
    EXPECT_FALSE(added.message.isEmpty());
    EXPECT_FALSE(QFileInfo(userFile(kUsDictionary)).isFile()) << "the FIFO stays as it was";
    EXPECT_TRUE(checker().isCorrect(QStringLiteral("zebrine"), kUsDictionary));
    EXPECT_TRUE(spell->addWord(QStringLiteral("other"), kGbDictionary).saved) << "the other language saves";
}

TEST_F(SpellingTest, ALinkAtTheDictionaryNameIsReplacedAndAnExportedFileWrittenThrough)
{
    QDir().mkpath(dataDir() + QStringLiteral("/Spelling"));
    const QString outside = writeFile(QStringLiteral("outside.txt"), "alpha\n");
    // The dictionary is read through the link, which is why "alpha" is in the saved list, but
    // saving puts a regular file where the link was.
    ASSERT_TRUE(QFile::link(outside, userFile(kUsDictionary)));
    EXPECT_TRUE(spell->addWord(QStringLiteral("beta"), kUsDictionary).saved);
    EXPECT_FALSE(QFileInfo(userFile(kUsDictionary)).isSymLink());
    EXPECT_EQ(fileBytes(userFile(kUsDictionary)), QByteArray("alpha\nbeta\n"));
    EXPECT_EQ(fileBytes(outside), QByteArray("alpha\n")) << "the data folder writes nothing through a link";

    // A file the user names is written where its link points.
    const QString exported = dataDir() + QStringLiteral("/exported-link.txt");
    ASSERT_TRUE(QFile::link(outside, exported));
    ASSERT_TRUE(spell->exportUserWords(exported, kUsDictionary));
    EXPECT_TRUE(QFileInfo(exported).isSymLink());
    EXPECT_EQ(fileBytes(outside), QByteArray("alpha\nbeta\n"));
}

TEST_F(SpellingTest, IgnoredWordsHoldInEveryLanguageUntilTheEnd)
{
    QSignalSpy changed(spell.get(), &SpellService::userDictionaryChanged);
    // After trimming and with a plain apostrophe this is the same word as the next one, and the
    // third is empty. So the three calls send one signal.
    spell->ignoreWord(QStringLiteral(" xyzzyq\u2019s "));
    spell->ignoreWord(QStringLiteral("xyzzyq's"));
    spell->ignoreWord(QStringLiteral("  "));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(checker().isCorrect(QStringLiteral("xyzzyq's"), kUsDictionary));
    EXPECT_TRUE(checker().isCorrect(QStringLiteral("xyzzyq's"), kGbDictionary));
    EXPECT_FALSE(QFileInfo::exists(userFile(kUsDictionary))) << "never saved";
    // A second service on the same data folder stands for the next start of the program. It knows
    // nothing of the ignored word.
    SpellService nextRun;
    EXPECT_FALSE(nextRun.privateData()->isCorrect(QStringLiteral("xyzzyq's"), kUsDictionary));
}
