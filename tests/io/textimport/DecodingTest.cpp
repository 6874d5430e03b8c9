// Text decoding: detection, encoding names, the Windows-1252 table and code pages through iconv.

#include "io/textimport/decoding/CodePageConverter.h"
#include "io/textimport/decoding/TextDecoding.h"

#include "TextImportFixtures.h"

#include <gtest/gtest.h>

using namespace qv::io;
using qv::test::fixtureBytes;

namespace {

// Takes int because values such as 0xEF do not fit a signed char and would be a narrowing error in
// a braced list; the cast in the loop does the conversion.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

QString utf8Fixture(const QString& name)
{
    return QString::fromUtf8(fixtureBytes(name));
}

} // namespace

// Without a name the encoding comes from the bytes alone: a byte order mark, then the pattern of
// zero bytes, then a strict UTF-8 check, with Windows-1252 for what fails it. Detection gives no
// warning, not even when it ends at Windows-1252.
TEST(TextDecoding, DetectionWithoutAName)
{
    struct Case
    {
        const char* label;
        QByteArray input;
        QString text;
        const char* encoding;
    };
    // The UTF-32LE mark FF FE 00 00 begins with the UTF-16LE mark FF FE, so the longer one has to
    // be tried first; otherwise the input would read as NUL, "a", NUL in UTF-16. In the last case
    // one zero in four pairs is too few for UTF-16, so the text is UTF-8 and the NUL is taken out.
    // F4 90 80 80 would be U+110000, one past the last code point.
    const QList<Case> cases {
        { "ASCII", "plain", QStringLiteral("plain"), "UTF-8" },
        { "empty", QByteArray(), QString(), "UTF-8" },
        { "UTF-8 mark", bytes({ 0xEF, 0xBB, 0xBF, 'a', 0xC3, 0xA9 }), QStringLiteral("a\u00E9"), "UTF-8" },
        { "UTF-32LE mark", bytes({ 0xFF, 0xFE, 0, 0, 'a', 0, 0, 0 }), QStringLiteral("a"), "UTF-32LE" },
        { "UTF-32BE mark", bytes({ 0, 0, 0xFE, 0xFF, 0, 0, 0, 'a' }), QStringLiteral("a"), "UTF-32BE" },
        { "UTF-16LE mark", bytes({ 0xFF, 0xFE, 'a', 0 }), QStringLiteral("a"), "UTF-16LE" },
        { "UTF-16BE mark", bytes({ 0xFE, 0xFF, 0, 'a' }), QStringLiteral("a"), "UTF-16BE" },
        { "UTF-16LE guessed", bytes({ 'a', 0, 'b', 0 }), QStringLiteral("ab"), "UTF-16LE" },
        { "UTF-16BE guessed", bytes({ 0, 'a', 0, 'b' }), QStringLiteral("ab"), "UTF-16BE" },
        // Lead byte at the end without room for its continuation byte.
        { "cut-off sequence", bytes({ 0x61, 0xC3 }), QStringLiteral("a\u00C3"), "Windows-1252" },
        // An encoded surrogate and an overlong NUL fail the strict check.
        { "encoded surrogate", bytes({ 0xED, 0xA0, 0x80 }), QStringLiteral("\u00ED\u00A0\u20AC"),
            "Windows-1252" },
        { "overlong", bytes({ 'x', 0xC0, 0x80 }), QStringLiteral("x\u00C0\u20AC"), "Windows-1252" },
        { "C1 bytes", bytes({ 0x80, 0x81, 0x9F }), QStringLiteral("\u20AC\u0081\u0178"), "Windows-1252" },
        { "four-byte UTF-8", bytes({ 0xF0, 0x9F, 0x98, 0x80 }), QStringLiteral("\U0001F600"), "UTF-8" },
        { "above U+10FFFF", bytes({ 0xF4, 0x90, 0x80, 0x80 }), QStringLiteral("\u00F4\u0090\u20AC\u20AC"),
            "Windows-1252" },
        { "NUL removed", bytes({ 'a', 0, 'b', 'c', 'd', 'e', 'f', 'g' }), QStringLiteral("abcdefg"),
            "UTF-8" },
    };
    for (const Case& c : cases) {
        const DecodedText decoded = decodeText(c.input, QString());
        EXPECT_EQ(decoded.text, c.text) << c.label;
        EXPECT_EQ(decoded.encoding, QLatin1String(c.encoding)) << c.label;
        EXPECT_TRUE(decoded.warning.isEmpty()) << c.label;
    }
}

TEST(TextDecoding, Utf16HeuristicNeedsFewZerosOnTheOtherSide)
{
    // 20 pairs of "a\0": one pair in twenty may have a zero at the even offset as well.
    QByteArray text;
    for (int i = 0; i < 20; ++i)
        text.append(bytes({ 'a', 0 }));
    // Offset 0 is the high side of no little-endian "a", so this is the one stray zero among
    // twenty pairs that is tolerated.
    text[0] = 0;
    EXPECT_EQ(decodeText(text, QString()).encoding, QStringLiteral("UTF-16LE"));
    // Offset 2 makes it two pairs in twenty, which is past the share allowed.
    text[2] = 0;
    EXPECT_NE(decodeText(text, QString()).encoding, QStringLiteral("UTF-16LE"));
}

TEST(TextDecoding, EncodingNames)
{
    const QByteArray cyrillic = bytes({ 0xC0, 0xE1 }); // "Аб" in code page 1251
    // Case, surrounding blanks and the choice of "-", "_" or nothing do not matter, and a bare
    // number counts as a code page. The reported name is built from the number, not copied from
    // the input.
    const QList<std::pair<QString, QString>> cp1251Names {
        { QStringLiteral("windows-1251"), QStringLiteral("CP1251") },
        { QStringLiteral("CP1251"), QStringLiteral("CP1251") },
        { QStringLiteral("1251"), QStringLiteral("CP1251") },
        { QStringLiteral(" cp_1251 "), QStringLiteral("CP1251") },
        { QStringLiteral("Windows_1251"), QStringLiteral("CP1251") },
    };
    for (const auto& [name, reported] : cp1251Names) {
        const DecodedText decoded = decodeText(cyrillic, name);
        EXPECT_EQ(decoded.encoding, reported) << name.toStdString();
        EXPECT_EQ(decoded.text, QStringLiteral("\u0410\u0431")) << name.toStdString();
    }

    // One byte separates the encodings here: 0x80 is the euro sign in Windows-1252 but the control
    // character U+0080 in Latin-1, so "latin1" must not be treated as Windows-1252. The full name
    // and the number 1252 give the same text but are reported differently.
    const QByteArray euro = bytes({ 0x80 });
    EXPECT_EQ(decodeText(euro, QStringLiteral("windows-1252")).encoding, QStringLiteral("Windows-1252"));
    EXPECT_EQ(decodeText(euro, QStringLiteral("1252")).encoding, QStringLiteral("CP1252"));
    EXPECT_EQ(decodeText(euro, QStringLiteral("1252")).text, QStringLiteral("\u20AC"));
    EXPECT_EQ(decodeText(euro, QStringLiteral("latin1")).text, QStringLiteral("\u0080"));
    EXPECT_EQ(decodeText(euro, QStringLiteral("IBM850")).encoding, QStringLiteral("Windows-1252"))
        << "not a code page number: detected";
    EXPECT_EQ(decodeText(euro, QStringLiteral(" IBM850 ")).warning,
        QStringLiteral("\"IBM850\" names no encoding known here; the file was read as Windows-1252."))
        << "the name that was not used is reported";
    EXPECT_TRUE(decodeText(euro, QStringLiteral("1252")).warning.isEmpty());

    // A named encoding still drops the byte order mark, so the text is "a" with or without the
    // name.
    const QByteArray marked = bytes({ 0xEF, 0xBB, 0xBF, 'a' });
    EXPECT_EQ(decodeText(marked, QStringLiteral("utf_8")).text, decodeText(marked, QString()).text);
    EXPECT_EQ(decodeText(marked, QStringLiteral("utf_8")).encoding, QStringLiteral("UTF-8"));
    // "UTF-16" gives no byte order; the mark FF FE decides for little-endian and does not end up
    // in the text.
    EXPECT_EQ(decodeText(bytes({ 0xFF, 0xFE, 'a', 0 }), QStringLiteral("UTF-16")).text, QStringLiteral("a"));
}

TEST(TextDecoding, FilesWrittenByIconv)
{
    struct Case
    {
        const char* file;
        const char* name; ///< empty: detected
        const char* original;
        const char* encoding;
    };
    // Pages 1251, 932 and 10000 are named because their bytes carry no mark to detect them by. The
    // UTF-16 file without a mark has to be recognised by its zero bytes.
    const QList<Case> cases {
        { "russian.cp1251.txt", "windows-1251", "russian.utf8.txt", "CP1251" },
        { "japanese.cp932.txt", "cp932", "japanese.utf8.txt", "CP932" },
        { "mac.cp10000.txt", "10000", "mac.utf8.txt", "CP10000" },
        { "english.utf16le-nobom.txt", "", "english.utf8.txt", "UTF-16LE" },
        { "english.utf16be-bom.txt", "", "english.utf8.txt", "UTF-16BE" },
        { "english.utf32le-bom.txt", "", "english.utf8.txt", "UTF-32LE" },
    };
    for (const Case& c : cases) {
        const QByteArray input = fixtureBytes(QLatin1String(c.file));
        // Stops here, since an empty input decodes to an empty text and the comparison below would
        // say little about the converter.
        ASSERT_FALSE(input.isEmpty()) << c.file;
        const DecodedText decoded = decodeText(input, QLatin1String(c.name));
        EXPECT_EQ(decoded.text, utf8Fixture(QLatin1String(c.original))) << c.file;
        EXPECT_EQ(decoded.encoding, QLatin1String(c.encoding)) << c.file;
        EXPECT_TRUE(decoded.warning.isEmpty()) << c.file;
    }
    // The direct call by number has to agree with the way through the encoding name.
    EXPECT_EQ(decodeCodePage(fixtureBytes(QStringLiteral("russian.cp1251.txt")), 1251),
        utf8Fixture(QStringLiteral("russian.utf8.txt")));
}

TEST(TextDecoding, UnknownCodePageFallsBackWithAWarning)
{
    const QByteArray input = bytes({ 'a', 0x80 });
    bool fellBack = false;
    // Byte 0x80 is the euro sign in the Windows-1252 fallback and in page 1250 alike, so the text
    // cannot tell the two calls apart; only the flag does. It is still true from the first call
    // when the second starts, which shows that a successful conversion resets it.
    EXPECT_EQ(decodeCodePage(input, 12345, &fellBack), QStringLiteral("a\u20AC"));
    EXPECT_TRUE(fellBack);
    EXPECT_EQ(decodeCodePage(input, 1250, &fellBack), QStringLiteral("a\u20AC"));
    EXPECT_FALSE(fellBack);

    const DecodedText decoded = decodeText(input, QStringLiteral("CP12345"));
    // The requested page stays the reported encoding even though the text was read with the
    // fallback; the warning is what tells the user.
    EXPECT_EQ(decoded.encoding, QStringLiteral("CP12345"));
    EXPECT_EQ(decoded.text, QStringLiteral("a\u20AC"));
    EXPECT_EQ(decoded.warning, codePageFallbackWarning(12345));
}

TEST(TextDecoding, CodePageConversionReplacesWhatTheCodePageLacks)
{
    // Most pages are named "CP" and the number; 10000 and 1361 need names of their own for iconv
    // to find them.
    EXPECT_EQ(iconvCodePageName(10000), QByteArray("MACINTOSH"));
    EXPECT_EQ(iconvCodePageName(1361), QByteArray("JOHAB"));
    EXPECT_EQ(iconvCodePageName(1251), QByteArray("CP1251"));
    // 0x98 is undefined in code page 1251; a lead byte of 932 at the end has no trail byte.
    EXPECT_EQ(convertCodePage(bytes({ 'a', 0x98, 'b' }), 1251), QStringLiteral("a\uFFFDb"));
    EXPECT_EQ(convertCodePage(bytes({ 'a', 0x82 }), 932), QStringLiteral("a\uFFFD"));
    // convertCodePage returns no value for a page it cannot convert, while decodeCodePage falls
    // back. An undecodable byte is no such failure: it becomes U+FFFD and the rest of the text is
    // kept.
    EXPECT_FALSE(convertCodePage(bytes({ 'a' }), 12345).has_value());
    EXPECT_EQ(decodeCodePage(QByteArray(), 932), QString());
    // Numbers of encodings that are not Windows pages work too: 28591 is ISO-8859-1, and 65001 is
    // UTF-8, where two bytes give one character.
    EXPECT_EQ(decodeCodePage(bytes({ 0xE9 }), 28591), QStringLiteral("\u00E9"));
    EXPECT_EQ(decodeCodePage(bytes({ 0xC3, 0xA9 }), 65001), QStringLiteral("\u00E9"));
}

TEST(TextDecoding, Windows1252TableHasEveryByte)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = decodeWindows1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text.at(0x41), QChar(u'A'));
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    // 0x8D has no character in Windows-1252 and maps to the code point of the same value, so each
    // byte gives exactly one character and positions in text equal byte values.
    EXPECT_EQ(text.at(0x8D), QChar(0x008D));
    EXPECT_EQ(text.at(0x9F), QChar(0x0178));
    EXPECT_EQ(text.at(0xA0), QChar(0x00A0));
    EXPECT_EQ(text.at(0xFF), QChar(0x00FF));
    // The same table as iconv's code page 1252 wherever that code page defines the byte.
    for (int b = 0x80; b < 0xA0; ++b) {
        const std::optional<QString> platform = convertCodePage(all.mid(b, 1), 1252);
        ASSERT_TRUE(platform.has_value());
        // Bytes that iconv leaves undefined come back as U+FFFD and are skipped, because the table
        // gives them control characters instead.
        if (*platform != QStringLiteral("\uFFFD")) {
            EXPECT_EQ(*platform, text.mid(b, 1)) << b;
        }
    }
}
