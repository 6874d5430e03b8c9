/*
 * Turns raw bytes into text, choosing the decoder from a name, a code page number or the bytes
 * themselves. Whole texts enter through decodeText, which detects the encoding when no name is
 * given and otherwise tries the fixed names first, then a code page number, then detection with a
 * warning. Numbered code pages also have an entry of their own that reports a fallback through a
 * flag. Windows-1252 is the last resort on each path because it gives a character for every byte.
 * The functions share constants but no mutable state.
 */
#include "io/textimport/decoding/TextDecoding.h"

#include "io/textimport/decoding/CodePageConverter.h"

#include <QStringDecoder>

#include <array>
#include <cstring>

namespace qv::io {

namespace {

/// Code pages with a conversion of their own here.
constexpr int kWindows1252 = 1252;
constexpr int kUtf8CodePage = 65001;
constexpr int kLatin1CodePage = 28591;
/// Larger inputs are not handed to the platform's converter, which counts in 32 bits.
constexpr qsizetype kMaxConvertedBytes = qsizetype(1) << 30;
/// Bytes the UTF-16 heuristic looks at.
constexpr qsizetype kUtf16SampleBytes = 65536;

/// Bytes 0x80 to 0x9F of Windows-1252; the undefined ones keep their C1 code points.
constexpr std::array<char16_t, 32> kWindows1252High {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
};

QString decodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    // The input is complete, so a sequence cut off at its end must count as an error now rather
    // than be held back for a later call.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

bool hasBytePrefix(const QByteArray& bytes, std::initializer_list<unsigned char> prefix)
{
    if (bytes.size() < qsizetype(prefix.size()))
        return false;
    qsizetype i = 0;
    for (const unsigned char b : prefix) {
        // The cast matters where char is signed: 0xEF would otherwise compare as a negative number
        // and never match.
        if (static_cast<unsigned char>(bytes.at(i++)) != b)
            return false;
    }
    return true;
}

/// The code page through the decodings of this system, the platform's, or the 1252 table.
QString decodeNumberedCodePage(const QByteArray& bytes, int codePage, bool* fellBack)
{
    // Cleared before the early returns, so the flag is true only when the last branch is reached.
    // A code page of zero or below is read as 1252 without counting as a fallback.
    if (fellBack)
        *fellBack = false;
    if (bytes.isEmpty())
        return {};
    if (codePage == kWindows1252 || codePage <= 0)
        return decodeWindows1252(bytes);
    if (codePage == kUtf8CodePage)
        return QString::fromUtf8(bytes);
    if (codePage == kLatin1CodePage)
        return QString::fromLatin1(bytes);
    if (bytes.size() < kMaxConvertedBytes) {
        if (std::optional<QString> converted = convertCodePage(bytes, codePage))
            return *std::move(converted);
    }
    if (fellBack)
        *fellBack = true;
    return decodeWindows1252(bytes);
}

/// UTF-16 without a byte-order mark, told by the zero bytes of mostly-Latin text.
std::optional<QStringConverter::Encoding> guessUtf16(const QByteArray& bytes)
{
    // Rounded down to an even count, so reading byte i + 1 below stays inside the array when the
    // input has an odd length.
    const qsizetype sample = std::min(bytes.size() & ~qsizetype(1), kUtf16SampleBytes);
    if (sample < 4)
        return std::nullopt;
    const qint64 pairs = sample / 2;
    qint64 evenZeros = 0;
    qint64 oddZeros = 0;
    for (qsizetype i = 0; i < sample; i += 2) {
        evenZeros += bytes.at(i) == 0;
        oddZeros += bytes.at(i + 1) == 0;
    }
    // Little-endian Latin text has its zero high bytes at odd offsets. At least 30 % of the pairs
    // must have a zero there and at most 5 % one at the even offset. Eight Latin letters give
    // oddZeros 8 and evenZeros 0: 80 >= 24 and 0 <= 8, so the guess is UTF-16LE.
    if (10 * oddZeros >= 3 * pairs && 20 * evenZeros <= pairs)
        return QStringConverter::Utf16LE;
    if (10 * evenZeros >= 3 * pairs && 20 * oddZeros <= pairs)
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

DecodedText detectAndDecode(const QByteArray& bytes)
{
    const QByteArrayView all(bytes);
    if (hasBytePrefix(bytes, { 0xEF, 0xBB, 0xBF }))
        return { QString::fromUtf8(all.sliced(3)), QStringLiteral("UTF-8"), {} };
    // Must precede the UTF-16LE test, whose mark FF FE is also the start of this one.
    if (hasBytePrefix(bytes, { 0xFF, 0xFE, 0x00, 0x00 }))
        return { decodeWith(QStringConverter::Utf32LE, all.sliced(4)), QStringLiteral("UTF-32LE"), {} };
    if (hasBytePrefix(bytes, { 0x00, 0x00, 0xFE, 0xFF }))
        return { decodeWith(QStringConverter::Utf32BE, all.sliced(4)), QStringLiteral("UTF-32BE"), {} };
    if (hasBytePrefix(bytes, { 0xFF, 0xFE }))
        return { decodeWith(QStringConverter::Utf16LE, all.sliced(2)), QStringLiteral("UTF-16LE"), {} };
    if (hasBytePrefix(bytes, { 0xFE, 0xFF }))
        return { decodeWith(QStringConverter::Utf16BE, all.sliced(2)), QStringLiteral("UTF-16BE"), {} };
    // Comes before the UTF-8 test because ASCII text stored as UTF-16 consists of bytes below
    // 0x80, zeros included, and would pass as valid UTF-8.
    if (const auto utf16 = guessUtf16(bytes)) {
        const bool little = *utf16 == QStringConverter::Utf16LE;
        return { decodeWith(*utf16, all), little ? QStringLiteral("UTF-16LE") : QStringLiteral("UTF-16BE"),
            {} };
    }
    // Pure ASCII and empty input end here and are reported as UTF-8.
    if (isStrictUtf8(bytes))
        return { QString::fromUtf8(bytes), QStringLiteral("UTF-8"), {} };
    return { decodeWindows1252(bytes), QStringLiteral("Windows-1252"), {} };
}

/// Decoding by a name of the fixed table; empty when the name is not in it.
std::optional<DecodedText> decodeNamedUnicode(const QByteArray& bytes, const QString& name)
{
    struct Named
    {
        const char* name;
        const char* reported;
        std::optional<QStringConverter::Encoding> encoding; ///< none: the 1252 table
    };
    // Names are matched after upper-casing and removal of "_", so entries must be written that
    // way; "utf_8" is found as "UTF8".
    static const std::array<Named, 11> kNames { {
        { "UTF-8", "UTF-8", QStringConverter::Utf8 },
        { "UTF8", "UTF-8", QStringConverter::Utf8 },
        { "UTF-16LE", "UTF-16LE", QStringConverter::Utf16LE },
        { "UTF-16BE", "UTF-16BE", QStringConverter::Utf16BE },
        { "UTF-16", "UTF-16", QStringConverter::Utf16 },
        { "UTF-32LE", "UTF-32LE", QStringConverter::Utf32LE },
        { "UTF-32BE", "UTF-32BE", QStringConverter::Utf32BE },
        { "ISO-8859-1", "ISO-8859-1", QStringConverter::Latin1 },
        { "LATIN1", "ISO-8859-1", QStringConverter::Latin1 },
        { "WINDOWS-1252", "Windows-1252", std::nullopt },
        { "CP1252", "Windows-1252", std::nullopt },
    } };
    for (const Named& entry : kNames) {
        if (name != QLatin1String(entry.name))
            continue;
        DecodedText decoded;
        decoded.encoding = QLatin1String(entry.reported);
        if (!entry.encoding)
            decoded.text = decodeWindows1252(bytes);
        else if (*entry.encoding == QStringConverter::Utf8)
            decoded.text = QString::fromUtf8(bytes);
        else if (*entry.encoding == QStringConverter::Latin1)
            decoded.text = QString::fromLatin1(bytes);
        else
            decoded.text = decodeWith(*entry.encoding, bytes);
        return decoded;
    }
    return std::nullopt;
}

/// The code page a name such as "windows-1251", "cp1251" or "1251" stands for; 0 when none. The
/// name comes upper-cased with "_" removed, so "windows_1251" arrives as "WINDOWS1251".
int codePageOfName(QString name)
{
    // The form with the hyphen goes first: removing "WINDOWS" alone would leave "-1251", a
    // negative number that is rejected below.
    name.remove(QLatin1String("WINDOWS-"));
    name.remove(QLatin1String("WINDOWS"));
    name.remove(QLatin1String("CP"));
    bool ok = false;
    const int number = name.toInt(&ok, 10);
    return ok && number > 0 ? number : 0;
}

DecodedText decodeNamed(const QByteArray& bytes, const QString& encodingName)
{
    QString name = encodingName.trimmed().toUpper();
    name.remove(u'_');
    if (std::optional<DecodedText> decoded = decodeNamedUnicode(bytes, name))
        return *std::move(decoded);
    const int codePage = codePageOfName(name);
    if (codePage <= 0) {
        // The text is still read, but the caller is told that the name it chose was not used.
        DecodedText detected = detectAndDecode(bytes);
        // Both arguments are filled in by one call, so a "%2" inside the name the user gave is not
        // replaced in turn.
        detected.warning = QStringLiteral("\"%1\" names no encoding known here; the file was read as %2.")
                               .arg(encodingName.trimmed(), detected.encoding);
        return detected;
    }
    DecodedText decoded;
    // The requested page stays the reported encoding even after a fallback; only the warning tells
    // that 1252 was used.
    decoded.encoding = QStringLiteral("CP%1").arg(codePage);
    bool fellBack = false;
    decoded.text = decodeNumberedCodePage(bytes, codePage, &fellBack);
    if (fellBack)
        decoded.warning = codePageFallbackWarning(codePage);
    return decoded;
}

/// Number of continuation bytes a UTF-8 lead byte announces; -1 for a byte that cannot lead.
int continuationCount(unsigned char lead)
{
    if ((lead & 0xE0) == 0xC0)
        return 1;
    if ((lead & 0xF0) == 0xE0)
        return 2;
    if ((lead & 0xF8) == 0xF0)
        return 3;
    return -1;
}

} // namespace

QString decodeWindows1252(const QByteArray& bytes)
{
    // Each byte yields exactly one UTF-16 unit, so the loop fills the whole uninitialized string.
    // Byte 0x80 takes table entry 0, U+20AC, while 0xE9 stays U+00E9.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : char16_t(b));
    }
    return text;
}

bool isStrictUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    // The smallest value that needs 1, 2 or 3 continuation bytes, indexed by that count. Entry 0
    // is a filler, as ASCII never gets that far.
    constexpr quint32 kMinimum[4] = { 0, 0x80, 0x800, 0x10000 };
    qsizetype i = 0;
    while (i < size) {
        // Eight ASCII bytes at a time: the common case of long texts.
        if (i + 8 <= size) {
            // Copied rather than read through a cast pointer, since p + i need not be aligned. The
            // mask tests the top bit of all eight bytes, so byte order does not matter.
            quint64 word;
            std::memcpy(&word, p + i, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const int extra = continuationCount(lead);
        // The last continuation byte sits at i + extra, so a sequence cut off by the end of the
        // input makes the whole text invalid.
        if (extra < 0 || i + extra >= size)
            return false;
        // Keeps the payload bits of the lead: 5, 4 or 3 for 1, 2 or 3 continuation bytes. E2 82 AC
        // runs through 0x2 and 0x82 to 0x20AC.
        quint32 value = lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const unsigned char next = p[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3F);
        }
        // Refuses what the bit patterns alone let through: C0 80 is an overlong 0, and ED A0 80 is
        // the surrogate 0xD800.
        if (value < kMinimum[extra] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
            return false;
        i += extra + 1;
    }
    return true;
}

DecodedText decodeText(const QByteArray& bytes, const QString& encodingName)
{
    DecodedText decoded
        = encodingName.trimmed().isEmpty() ? detectAndDecode(bytes) : decodeNamed(bytes, encodingName);
    // Applies to every path, as a decoder may leave the byte-order mark in the text. Only one mark
    // is removed, and only at the very start.
    if (decoded.text.startsWith(QChar(0xFEFF)))
        decoded.text.remove(0, 1);
    if (decoded.text.contains(QChar(0)))
        decoded.text.remove(QChar(0));
    return decoded;
}

// Unlike decodeText, this keeps a leading mark and NULs, and it leaves the warning for a fallback
// to the caller.
QString decodeCodePage(const QByteArray& bytes, int codePage, bool* fellBack)
{
    return decodeNumberedCodePage(bytes, codePage, fellBack);
}

QString codePageFallbackWarning(int codePage)
{
    return QStringLiteral("Text in code page %1 cannot be converted here; it was read as Windows-1252.")
        .arg(codePage);
}

} // namespace qv::io
