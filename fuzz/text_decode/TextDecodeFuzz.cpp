// Text decoding: the first byte picks an encoding name (or detection) and a code page; the rest
// is decoded both ways and read as plain text in both paragraph modes.

#include "io/textimport/plain/PlainTextReader.h"
#include "io/textimport/decoding/TextDecoding.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

/// Names and code pages of every decoding path: detection, the Unicode names, the 1252 table,
/// code pages through iconv (single-byte, multi-byte and stateful) and one iconv does not know.
constexpr std::array<const char*, 16> kNames { "", "UTF-8", "UTF-16LE", "UTF-16BE", "UTF-16", "UTF-32LE",
    "UTF-32BE", "latin1", "windows-1252", "1251", "cp932", "CP936", "cp_949", "50220", "1258", "cp4242" };
constexpr std::array<int, 8> kCodePages { 0, 1252, 65001, 28591, 1250, 950, 10000, 4242 };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const quint8 pick = data[0];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    const QString name = QLatin1String(kNames[pick % kNames.size()]);
    const qv::io::DecodedText decoded = qv::io::decodeText(bytes, name);
    // A U+FEFF after removed NULs may lead the text: only a leading one is removed, before them.
    check(!decoded.text.contains(QChar(0)));
    check(!decoded.encoding.isEmpty());
    if (name.isEmpty())
        check(decoded.warning.isEmpty());

    bool fellBack = false;
    const QString page
        = qv::io::decodeCodePage(bytes, kCodePages[(pick >> 4) % kCodePages.size()], &fellBack);
    check(!bytes.isEmpty() || page.isEmpty());

    qv::io::TextImportOptions options;
    options.encoding = name;
    options.stripExtraSpaces = pick & 0x80;
    for (const int mode : { 0, 1 }) {
        options.paragraphs = mode;
        const qv::io::ImportedText text = qv::io::readPlainText(bytes, options);
        check(text.ok && text.encoding == decoded.encoding);
        for (const qv::io::ImportedParagraph& paragraph : text.paragraphs) {
            check(paragraph.runs.size() <= 1);
            for (const qv::io::ImportedRun& run : paragraph.runs) {
                for (const QChar c : run.text)
                    check(c.unicode() >= 0x20 || c == u'\t');
            }
        }
    }
    return 0;
}
