// Placing a text file: the format from the first bytes and the name, the reader it goes to, and
// the files that are refused before any reader sees them.

#include "io/placing/PlaceText.h"
#include "io/textimport/decoding/TextImportFile.h"

#include "TextImportFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qv::io;
using qv::test::fixtureBytes;
using qv::test::paragraphTexts;

namespace {

// The mark is put in front of other content below to show that it does not hide the format behind
// it.
const QByteArray kBom = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray kZipStart = QByteArrayLiteral("PK\x03\x04");
// Content that starts with these bytes is refused with the message about .doc files, whatever the
// name's suffix.
const QByteArray kCompoundStart = QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");

// The class adds nothing and gives the suite its name; the folder in dir and the write helper come
// from its base.
class PlaceTextFile : public qv::test::TextImportFolderTest
{
};

} // namespace

// The first bytes are tested before the name. A suffix is consulted only when they match no known
// format, and then it can choose only between Markdown and plain text.
TEST(TextFormatSniffing, ContentFirstThenSuffix)
{
    // Blanks and line ends may precede the RTF mark, which is matched by case, but the zip mark
    // has to stand first or right after the byte-order mark. The suffixes .rtf and .docx prove
    // nothing by themselves. Markdown suffixes match in any case and must be the last one of the
    // file name, so a folder called notes.md does not count.
    const struct
    {
        const char* name;
        QByteArray bytes;
        TextFormat format;
    } cases[] = {
        {"letter.txt", "{\\rtf1\\ansi Hi}", TextFormat::Rtf},
        {"letter.doc", kBom + " \r\n\t{\\rtf1", TextFormat::Rtf},
        {"notes.md", "{\\rtf1", TextFormat::Rtf},
        {"letter.rtf", "{\\RTF1\\ansi Hi}", TextFormat::PlainText},
        {"letter.rtf", "Dear reader", TextFormat::PlainText},
        {"letter.rtf", "x{\\rtf1", TextFormat::PlainText},
        {"report.txt", kZipStart + "rest", TextFormat::Docx},
        {"report.txt", kBom + kZipStart, TextFormat::Docx},
        {"empty.zip", "PK\x05\x06", TextFormat::Docx},
        {"report.txt", "PK\x01\x02", TextFormat::PlainText},
        {"report.docx", " PK\x03\x04", TextFormat::PlainText},
        {"notes.MD", "# Title", TextFormat::Markdown},
        {"notes.Markdown", "", TextFormat::Markdown},
        {"/home/user/notes.mdown", "", TextFormat::Markdown},
        {"notes.mkd", "", TextFormat::Markdown},
        {"notes.md.txt", "# Title", TextFormat::PlainText},
        {"/home/user/notes.md/README", "# Title", TextFormat::PlainText},
        {"README", "# Title", TextFormat::PlainText},
        // Only the first 64 bytes count, the byte-order mark among them.
        {"a.txt", QByteArray(59, ' ') + "{\\rtf1", TextFormat::Rtf},
        {"a.txt", QByteArray(60, ' ') + "{\\rtf1", TextFormat::PlainText},
        {"a.txt", kBom + QByteArray(56, '\n') + "{\\rtf1", TextFormat::Rtf},
        {"a.txt", kBom + QByteArray(57, '\n') + "{\\rtf1", TextFormat::PlainText},
    };
    // The RTF mark needs its first five bytes, "{\rtf", inside the window: 59 blanks + 5 is 64 and
    // fits, 60 + 5 does not. With the three bytes of the byte-order mark the limit is 56, as 3 +
    // 56 + 5 is 64. The content is printed as hex because it may hold control bytes.
    for (const auto& c : cases)
        EXPECT_EQ(sniffTextFormat(QString::fromUtf8(c.name), c.bytes), c.format)
            << c.name << " " << c.bytes.left(16).toHex().constData();
}

TEST(TextFormatSniffing, NameFiltersInDialogOrder)
{
    // The list is shorter than what the sniffing accepts: .mdown and .mkd files are read as
    // Markdown but have no filter of their own.
    EXPECT_EQ(textFileNameFilters(),
        QStringList({QStringLiteral("*.txt"), QStringLiteral("*.md"), QStringLiteral("*.markdown"),
            QStringLiteral("*.rtf"), QStringLiteral("*.docx")}));
}

// Both files hold the same bytes, so the difference in the results comes from the suffix: the "#"
// stays as text in one and makes a heading in the other. Smart quotes apply to both.
TEST_F(PlaceTextFile, PlainTextAndMarkdownGoToTheirReadersWithTheOptionsApplied)
{
    TextImportOptions options;
    options.smartQuotes = true;

    const ImportedText plain = importTextFile(write(QStringLiteral("a.txt"), "# Say \"hi\"\n"), options);
    ASSERT_TRUE(plain.ok) << plain.error.toStdString();
    EXPECT_EQ(plain.formatName, QStringLiteral("Plain text"));
    EXPECT_EQ(paragraphTexts(plain), QStringList({QString::fromUtf8("# Say \u201Chi\u201D")}));

    const ImportedText markdown = importTextFile(write(QStringLiteral("a.md"), "# Say \"hi\"\n"), options);
    ASSERT_TRUE(markdown.ok) << markdown.error.toStdString();
    EXPECT_EQ(markdown.formatName, QStringLiteral("Markdown"));
    ASSERT_EQ(markdown.paragraphs.size(), 1);
    EXPECT_EQ(markdown.paragraphs[0].styleName, QStringLiteral("Heading 1"));
    EXPECT_EQ(paragraphTexts(markdown), QStringList({QString::fromUtf8("Say \u201Chi\u201D")}));
}

TEST_F(PlaceTextFile, PlacingGivesAStyledFragmentAndClearsTheError)
{
    // The outputs start with old content, because a caller may reuse its variables and must not
    // see messages from an earlier file.
    QStringList warnings {QStringLiteral("stale")};
    QString error = QStringLiteral("stale");
    const qv::model::StoryFragment fragment
        = placeText(write(QStringLiteral("a.md"), "# Title\n\nBody\n"), {}, &warnings, &error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(warnings.isEmpty());
    // The paragraph separator stands between paragraphs and not after the last one.
    EXPECT_EQ(fragment.text, QString(QStringLiteral("Title") + QChar(0x2029) + QStringLiteral("Body")));
    ASSERT_FALSE(fragment.paragraphs.isEmpty());
    EXPECT_EQ(fragment.paragraphs[0].style, QStringLiteral("Heading 1"));

    // An empty plain file is no failure: the caller finds nothing to place.
    EXPECT_TRUE(placeText(write(QStringLiteral("empty.txt"), {}), {}, nullptr, &error).text.isEmpty());
    // An empty error is what tells this case from a refused file, since the fragment has no text
    // in either.
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(PlaceTextFile, RefusedFilesGiveTheirMessageAndAnEmptyFragment)
{
    // Opening a pipe that nobody writes to would block, so the kind of file has to be checked
    // before it is opened. A failure here would show as a test that hangs.
    const QString fifo = dir.filePath(QStringLiteral("pipe.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Sparse: the size is refused before a byte is read or any memory is taken for it.
    const QString huge = write(QStringLiteral("huge.txt"), {});
    // One byte above the limit is the smallest size that must be refused.
    ASSERT_TRUE(QFile::resize(huge, kMaxTextImportBytes + 1));
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    const QString wordMessage = QStringLiteral("Word 97-2003 documents (.doc) cannot be imported. Save the "
                                               "file as .docx or .rtf in Word and place that.");

    // In the second case RTF text follows the refused start bytes and the suffix is .rtf, yet the
    // refusal wins. /dev/zero would never come to an end if it were read, and a folder is turned
    // away with the same message as the pipe.
    const QList<std::pair<QString, QString>> cases {
        {write(QStringLiteral("letter.doc"), kCompoundStart + QByteArray(504, '\0')), wordMessage},
        {write(QStringLiteral("letter.rtf"), kCompoundStart + "{\\rtf1"), wordMessage},
        {huge, QStringLiteral("The file is too large to import as text")},
        {fifo, QStringLiteral("Cannot open %1: It is not a regular file.").arg(fifo)},
        {QStringLiteral("/dev/zero"), QStringLiteral("Cannot open /dev/zero: It is not a regular file.")},
        {dir.path(), QStringLiteral("Cannot open %1: It is not a regular file.").arg(dir.path())},
        {missing, QStringLiteral("Cannot open %1: No such file or directory").arg(missing)},
    };
    for (const auto& [path, message] : cases) {
        QStringList warnings {QStringLiteral("stale")};
        QString error;
        const qv::model::StoryFragment fragment = placeText(path, {}, &warnings, &error);
        EXPECT_EQ(error, message) << path.toStdString();
        // Old warnings are cleared on a refusal too, not just on success.
        EXPECT_TRUE(warnings.isEmpty());
        EXPECT_EQ(fragment, qv::model::StoryFragment());
    }
}

TEST_F(PlaceTextFile, WordPackagesAreReadEvenAfterAByteOrderMark)
{
    const QByteArray docx = fixtureBytes(QStringLiteral("pandoc-sample.docx"));
    // This makes sure the fixture itself begins with the zip mark, so the second pass really is
    // the one with something in front of it.
    ASSERT_TRUE(docx.startsWith(kZipStart));
    // The sum is turned into a QByteArray explicitly because the elements of the list must share
    // one type, and + may give a string builder type instead.
    for (const QByteArray& bytes : {docx, QByteArray(kBom + docx)}) {
        const ImportedText text = importTextFile(write(QStringLiteral("report.docx"), bytes), {});
        ASSERT_TRUE(text.ok) << text.error.toStdString();
        EXPECT_EQ(text.formatName, QStringLiteral("DOCX"));
        ASSERT_EQ(text.paragraphs.size(), 18);
        EXPECT_EQ(text.paragraphs[0].styleName, QStringLiteral("Heading 1"));
        EXPECT_EQ(qv::test::paragraphText(text.paragraphs[0]), QStringLiteral("A document made elsewhere"));
        EXPECT_EQ(text.paragraphs[3].listType, 1);
        EXPECT_EQ(text.paragraphs[3].runs.last().hyperlink, QStringLiteral("https://example.com/a"));
        EXPECT_EQ(text.paragraphs[9].listType, 2);
        EXPECT_TRUE(text.warnings.isEmpty()) << text.warnings.join(u';').toStdString();
        EXPECT_NE(text.findStyle(QStringLiteral("Heading 1"), 0), nullptr);
    }
    // The start bytes are enough to choose the Word reader, so the failure has to come from the
    // reader itself. The text is appended at run time; written in one literal, the "da" of
    // "damaged" would be taken as part of the hex escape before it.
    const ImportedText damaged = importTextFile(write(QStringLiteral("report.docx"), kZipStart + "damaged"), {});
    EXPECT_FALSE(damaged.ok);
    // Only the beginning of the message is compared, which leaves the reason in the brackets free
    // to vary.
    EXPECT_TRUE(damaged.error.startsWith(QStringLiteral("Not a Word document ("))) << damaged.error.toStdString();
}
