/*
 * Checks how typed hyphenation exceptions become stored words. validate() brings the input into
 * one form with ~ at the break points, or returns an empty string and an error text. The key and
 * display helpers are tried on stored forms, and the last test passes validated words to a
 * Document and reads them back. Stored order and listed order are compared separately, because the
 * document keeps the order of entry while the list goes by key.
 */
#include "services/hyphenation/HyphenationExceptions.h"

#include "model/document/Document.h"

#include <gtest/gtest.h>

namespace {

namespace hx = qv::services::HyphenationExceptions;

// %1 takes the trimmed input with its marks as typed: " x2 " is reported as "x2", and "co-op."
// keeps its hyphen.
const QString kNotAWord = QStringLiteral("\"%1\" is not a word: use letters, with ~ or - where it may be hyphenated.");
const QString kTooShort = QStringLiteral("Enter a word of at least two letters.");

TEST(HyphenationExceptions, ValidateNormalisesMarksAndApostrophesAndRefusesTheRest)
{
    struct Case
    {
        QString input;
        QString word; // empty: refused with `error`
        QString error;
    };
    const QList<Case> cases {
        { QStringLiteral("data-base"), QStringLiteral("data~base"), {} },
        { QStringLiteral("data~~base"), QStringLiteral("data~base"), {} },
        { QStringLiteral("data\u2010base"), QStringLiteral("data~base"), {} },
        { QStringLiteral("da\u00adta-~base"), QStringLiteral("da~ta~base"), {} },
        { QStringLiteral("~data~base~"), QStringLiteral("data~base"), {} },
        { QStringLiteral("Data~Base"), QStringLiteral("Data~Base"), {} },
        { QStringLiteral("don\u2019t"), QStringLiteral("don't"), {} },
        { QStringLiteral("  \tspa-ces \n"), QStringLiteral("spa~ces"), {} },
        { QStringLiteral("\u00fcber-m\u00e4\u00dfig"), QStringLiteral("\u00fcber~m\u00e4\u00dfig"), {} },
        { QStringLiteral("a'"), QStringLiteral("a'"), {} }, // an apostrophe counts as a character
        { QStringLiteral("a~"), {}, kTooShort },
        { QStringLiteral("~-~"), {}, kTooShort },
        { QString(), {}, kTooShort },
        { QStringLiteral("two words"), {}, kNotAWord.arg(QStringLiteral("two words")) },
        { QStringLiteral(" x2 "), {}, kNotAWord.arg(QStringLiteral("x2")) }, // the first failing check wins
        { QStringLiteral("co-op."), {}, kNotAWord.arg(QStringLiteral("co-op.")) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        // The preset text shows that a successful call leaves the caller's string alone, while a
        // refusal has to overwrite it.
        QString error = QStringLiteral("untouched");
        EXPECT_EQ(hx::validate(c.input, &error), c.word);
        EXPECT_EQ(error, c.word.isEmpty() ? c.error : QStringLiteral("untouched"));
        // A null error pointer must be accepted and must not change the returned word.
        EXPECT_EQ(hx::validate(c.input, nullptr), c.word);
    }
}

TEST(HyphenationExceptions, KeysAndDisplayForms)
{
    EXPECT_EQ(hx::sortKey(QStringLiteral("Data~Base")), QStringLiteral("database"));
    EXPECT_EQ(hx::sortKey(QStringLiteral(" Ab~c")), QStringLiteral(" abc")); // not trimmed
    EXPECT_EQ(hx::displayForm(QStringLiteral("data~base")), QStringLiteral("data-base"));
    EXPECT_EQ(hx::displayForm(QStringLiteral("as~so~ciate")), QStringLiteral("as-so-ciate"));
}

TEST(HyphenationExceptions, ValidatedWordsGoThroughTheDocumentAndAreListedByKey)
{
    qv::model::Document doc;
    for (const char* typed : { "zebra", "Apple", "ap-ple-sauce", "data-base" }) {
        const QString word = hx::validate(QString::fromUtf8(typed), nullptr);
        ASSERT_TRUE(doc.addHyphenationException(word)) << doc.lastError().toStdString();
    }
    // The same word marked elsewhere replaces its entry in place; the stored order stays.
    ASSERT_TRUE(doc.addHyphenationException(hx::validate(QStringLiteral("Da-tab-ase"), nullptr)));
    // Without marks and case both spellings read "database", so the list stays at four entries and
    // the newest marks win.
    EXPECT_EQ(doc.data()->settings.hyphenationExceptions,
        (QStringList { QStringLiteral("zebra"), QStringLiteral("Apple"), QStringLiteral("ap~ple~sauce"),
            QStringLiteral("Da~tab~ase") }));
    // The keys in order are apple, applesauce, database, zebra. Sorting the stored words by code
    // unit would put Da~tab~ase before ap~ple~sauce, since capitals come first.
    EXPECT_EQ(hx::sortedWords(doc),
        (QStringList { QStringLiteral("Apple"), QStringLiteral("ap~ple~sauce"), QStringLiteral("Da~tab~ase"),
            QStringLiteral("zebra") }));
    // Removal ignores case too: APPLE takes out Apple alone, which leaves three words.
    ASSERT_TRUE(doc.removeHyphenationException(QStringLiteral("APPLE")));
    EXPECT_EQ(hx::sortedWords(doc).size(), 3);
}

} // namespace
