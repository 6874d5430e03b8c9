// check_spelling over stories and the user dictionary, and list_fonts with and without a document.

#include "DocumentBuilder.h"
#include "HeadlessSessionFixture.h"

#include <QDir>
#include <QFile>

using namespace qv::headless;
using qv::core::Id;

// Opens a document with two stories for each test: the first holds three words no dictionary
// knows, the second none. The counts expected below all follow from these two texts.
class SpellingToolTest : public HeadlessTest
{
protected:
    SpellingToolTest()
    {
        // Has to come first, because the builder works on the document that this call opens.
        openNew();
        DocumentBuilder builder(doc());
        // The frames are made before the snapshot that holds them is taken.
        const Id first = builder.addTextFrame(QStringLiteral("The qwzx and vbnmt of plkjh."));
        const Id second = builder.addTextFrame(QStringLiteral("Fine words."), QRectF(0, 200, 100, 100));
        // A check names a story, not a frame, so the ids are read from the objects just added.
        story = doc().data()->object(first)->story;
        other = doc().data()->object(second)->story;
    }

    Id story = qv::core::kNoId;
    Id other = qv::core::kNoId;
};

TEST_F(SpellingToolTest, ChecksOneOrEveryStoryWithinTheLimit)
{
    // Without a "story" or "object" the call covers the whole document, so the story without
    // mistakes counts among the two checked.
    const Result all = call("check_spelling", R"({"suggestions": false})");
    ASSERT_TRUE(all.ok()) << all.error.toStdString();
    EXPECT_EQ(all.data.value("misspellings").toInt(), 3);
    EXPECT_EQ(all.data.value("stories_checked").toInt(), 2);
    const QJsonArray words = all.data.value("words").toArray();
    ASSERT_EQ(words.size(), 3);
    // "qwzx" follows "The ", so it starts at 4, counted from 0. Comparing the whole object also
    // proves that no "suggestions" key is present when they are turned off.
    EXPECT_EQ(words.at(0).toObject(),
        (QJsonObject { { "story", qint64(story) }, { "start", 4 }, { "length", 4 }, { "word", "qwzx" },
            { "language", "en-US" } }));

    const Result limited = callText(QStringLiteral("check_spelling"), QStringLiteral(R"({"story": %1, "limit": 1})").arg(story));
    ASSERT_TRUE(limited.ok()) << limited.error.toStdString();
    // The limit shortens the list of words but not the count: three mistakes are still reported
    // with one word listed.
    EXPECT_EQ(limited.data.value("misspellings").toInt(), 3);
    EXPECT_EQ(limited.data.value("stories_checked").toInt(), 1);
    ASSERT_EQ(limited.data.value("words").toArray().size(), 1);
    // Suggestions are on unless the call turns them off.
    EXPECT_TRUE(limited.data.value("words").toArray().at(0).toObject().value("suggestions").isArray());

    const Result clean = callText(QStringLiteral("check_spelling"), QStringLiteral(R"({"story": %1})").arg(other));
    EXPECT_EQ(clean.data.value("misspellings").toInt(), 0);
}

TEST_F(SpellingToolTest, RefusesArgumentsOfTheOtherMode)
{
    // A call either checks text or edits the dictionary, and keys of one mode are refused in the
    // other. No story here has the id 1, so that case reports the unknown story before it objects
    // to the pair.
    const struct
    {
        const char* args;
        const char* message;
    } cases[] = {
        { R"({"limit": 0})", R"("limit" must be a whole number from 1 to 10000.)" },
        { R"({"words": ["a"]})", R"("words" and "language" go with "dictionary".)" },
        { R"({"story": 1, "object": 1})", "There is no story 1 (document_info lists the stories)." },
        { R"({"dictionary": "list", "story": 1})", R"("story" belongs to a spelling check, not to "dictionary".)" },
        { R"({"dictionary": "list", "words": "x"})", R"("words" goes with dictionary add / remove.)" },
        { R"({"dictionary": "add"})", R"(dictionary add needs "words".)" },
        { R"({"dictionary": "drop"})", R"("dictionary" must be one of: list, add, remove.)" },
        { R"({"dictionary": "list", "language": "fr"})", R"("language" must be one of: en-US, en-GB.)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(call("check_spelling", c.args).error, c.message) << c.args;
    // With a story that exists, the same pair of keys gets as far as the "not both" refusal.
    const Result both = callText(QStringLiteral("check_spelling"), QStringLiteral(R"({"story": %1, "object": 1})").arg(story));
    EXPECT_EQ(both.error, R"(Give "story" or "object", not both.)");
}

TEST_F(SpellingToolTest, DictionaryWordsAreAddedInOrderUntilABadOne)
{
    // Words are saved one by one. "qwzx" is stored, "two words" stops the call, and "plkjh" is
    // never reached. The error therefore doesn't mean that nothing changed.
    const Result added = call("check_spelling", R"({"dictionary": "add", "words": ["qwzx", "two words", "plkjh"]})");
    EXPECT_EQ(added.error, R"("words" are single words.)");
    // Case is ignored in both values, and the underscore stands for a hyphen. The answer gives the
    // language in its standard spelling.
    const Result listed = call("check_spelling", R"({"dictionary": "List", "language": "EN_us"})");
    ASSERT_TRUE(listed.ok()) << listed.error.toStdString();
    EXPECT_EQ(listed.data, (QJsonObject { { "language", "en-US" }, { "user_words", QJsonArray { "qwzx" } } }));
    // Three mistakes less the stored "qwzx" leave two, which also shows that "plkjh" was not
    // added.
    EXPECT_EQ(call("check_spelling").data.value("misspellings").toInt(), 2) << "the added word is accepted";

    // A single text works in place of a list, and blanks around it are dropped. Without "language"
    // the edit goes to en-US.
    const Result removed = call("check_spelling", R"({"dictionary": "remove", "words": " qwzx "})");
    EXPECT_EQ(removed.data,
        (QJsonObject { { "language", "en-US" }, { "removed", QJsonArray { "qwzx" } }, { "user_words", QJsonArray() } }));
    const Result british = call("check_spelling", R"({"dictionary": "add", "words": "vbnmt", "language": "en_gb"})");
    EXPECT_EQ(british.data.value("language").toString(), "en-GB");
    EXPECT_EQ(british.data.value("added").toArray(), (QJsonArray { "vbnmt" }));
}

TEST_F(SpellingToolTest, DictionaryEditsAreBoundedInLengthAndCount)
{
    QJsonArray tooMany;
    // Running up to and including 1000 makes 1001 words, one more than a call may carry.
    for (int i = 0; i <= 1000; ++i)
        tooMany.append(QStringLiteral("w%1").arg(i));
    // The arguments are built as JSON values and then written out, since a list this long can't
    // sensibly be typed as text.
    const Result many = callText(QStringLiteral("check_spelling"),
        QString::fromUtf8(QJsonDocument(QJsonObject { { "dictionary", "add" }, { "words", tooMany } }).toJson()));
    EXPECT_EQ(many.error, "dictionary add takes at most 1000 words a call.");
    // One character over the limit of 256.
    const QString longWord(257, u'q');
    const Result tooLong = callText(QStringLiteral("check_spelling"),
        QStringLiteral(R"({"dictionary": "add", "words": ["qwzx", "%1"]})").arg(longWord));
    EXPECT_EQ(tooLong.error, "A dictionary word has at most 256 characters.");
    // The two limits act at different times. The number of words is checked before anything is
    // stored, the length only when a word's turn comes, so "qwzx" is kept.
    EXPECT_EQ(call("check_spelling", R"({"dictionary": "list"})").data.value("user_words").toArray(),
        (QJsonArray { "qwzx" }))
        << "the words before the long one stay added, none of the refused call of too many";
}

TEST_F(SpellingToolTest, AWordThatCannotBeSavedIsNotReportedAdded)
{
    // A file where the Spelling folder belongs: no dictionary can be written, even as root.
    QDir().mkpath(settingsFolder.path());
    QFile blocker(settingsFolder.path() + QStringLiteral("/Spelling"));
    // Opening for writing creates the empty file, which takes the name the folder would need.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Result added = call("check_spelling", R"({"dictionary": "add", "words": "qwzx"})");
    EXPECT_FALSE(added.ok());
    // The error names the file that couldn't be written, so the user can find the cause.
    EXPECT_TRUE(added.error.contains("user-en-US.txt")) << added.error.toStdString();
    EXPECT_FALSE(added.data.contains("added"));
    EXPECT_FALSE(call("check_spelling", R"({"dictionary": "remove", "words": "qwzx"})").ok());
}

// Uses the base fixture because the first half needs a session without a document, and
// SpellingToolTest opens one in its constructor.
TEST_F(HeadlessTest, ListFontsFiltersWithoutRegardToCase)
{
    const Result all = call("list_fonts");
    ASSERT_TRUE(all.ok()) << all.error.toStdString();
    EXPECT_FALSE(all.data.contains("document")) << "no document is open";
    const QJsonArray families = all.data.value("installed").toArray();
    // The test depends on the machine having at least one font, and the family picked below comes
    // from this list.
    ASSERT_FALSE(families.isEmpty()) << "the build root has fonts";
    EXPECT_EQ(all.data.value("installed_count").toInt(), families.size());

    const QString family = families.at(0).toString();
    // Three letters of a family known to be installed, so both searches must find at least that
    // family on any machine.
    const QString part = family.left(3);
    const Result lower = callText(QStringLiteral("list_fonts"), QStringLiteral(R"({"search": "%1"})").arg(part.toLower()));
    const Result upper = callText(QStringLiteral("list_fonts"), QStringLiteral(R"({"search": "%1"})").arg(part.toUpper()));
    EXPECT_EQ(lower.data, upper.data);
    EXPECT_TRUE(lower.data.value("installed").toArray().contains(family));

    const Result styled
        = callText(QStringLiteral("list_fonts"), QStringLiteral(R"({"search": "%1", "styles": true})").arg(family));
    // Asking for styles turns each entry from a plain name into an object.
    for (const QJsonValue entry : styled.data.value("installed").toArray()) {
        ASSERT_TRUE(entry.isObject());
        EXPECT_TRUE(entry.toObject().value("styles").isArray());
    }
    EXPECT_EQ(call("list_fonts", R"({"styles": "yes"})").error, R"("styles" must be true or false.)");

    openNew();
    DocumentBuilder(doc()).addTextFrame(QStringLiteral("Some text"));
    // The search matches no family, yet "document" is still filled: it limits the installed fonts
    // and not those the document uses.
    const QJsonArray used = call("list_fonts", R"({"search": "zz-none"})").data.value("document").toArray();
    ASSERT_FALSE(used.isEmpty());
    const QJsonObject first = used.at(0).toObject();
    EXPECT_TRUE(first.contains("family") && first.contains("style") && first.contains("missing"));
    EXPECT_GT(first.value("characters").toInt(), 0);
}
