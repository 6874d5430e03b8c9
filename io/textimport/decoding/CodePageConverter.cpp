#include "io/textimport/decoding/CodePageConverter.h"

#include "io/textimport/model/TextImportCharacters.h"

#include <QSysInfo>

#include <array>
#include <cerrno>
#include <iconv.h>

namespace qv::io {

namespace {

/// Windows code pages whose iconv name is not "CP" and the number.
struct CodePageAlias
{
    int codePage;
    const char* name;
};

constexpr std::array<CodePageAlias, 20> kCodePageAliases { {
    { 10000, "MACINTOSH" },
    { 1361, "JOHAB" },
    { 20127, "ASCII" },
    { 20866, "KOI8-R" },
    { 21866, "KOI8-U" },
    { 28592, "ISO-8859-2" },
    { 28593, "ISO-8859-3" },
    { 28594, "ISO-8859-4" },
    { 28595, "ISO-8859-5" },
    { 28596, "ISO-8859-6" },
    { 28597, "ISO-8859-7" },
    { 28598, "ISO-8859-8" },
    { 28599, "ISO-8859-9" },
    { 28603, "ISO-8859-13" },
    { 28605, "ISO-8859-15" },
    { 50220, "ISO-2022-JP" },
    { 51932, "EUC-JP" },
    { 51949, "EUC-KR" },
    { 52936, "HZ" },
    { 54936, "GB18030" },
} };

/// Output buffer of one iconv call, in UTF-16 code units.
constexpr size_t kChunkUnits = 8192;

const char* hostUtf16Name()
{
    return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
}

/// An open conversion descriptor, closed when it goes.
class IconvHandle
{
public:
    explicit IconvHandle(const QByteArray& from)
        : m_handle(iconv_open(hostUtf16Name(), from.constData()))
    { }
    ~IconvHandle()
    {
        if (isOpen())
            iconv_close(m_handle);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    bool isOpen() const { return m_handle != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_handle; }

private:
    iconv_t m_handle;
};

} // namespace

QByteArray iconvCodePageName(int codePage)
{
    for (const CodePageAlias& alias : kCodePageAliases) {
        if (alias.codePage == codePage)
            return alias.name;
    }
    return "CP" + QByteArray::number(codePage);
}

std::optional<QString> convertCodePage(const QByteArray& bytes, int codePage)
{
    IconvHandle cd(iconvCodePageName(codePage));
    if (!cd.isOpen())
        return std::nullopt;

    QString text;
    text.reserve(bytes.size());
    std::array<char16_t, kChunkUnits> chunk;
    const auto appendChunk = [&](size_t outLeft) {
        text.append(reinterpret_cast<const QChar*>(chunk.data()),
            qsizetype((sizeof(chunk) - outLeft) / sizeof(char16_t)));
    };

    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    while (inLeft > 0) {
        char* out = reinterpret_cast<char*>(chunk.data());
        size_t outLeft = sizeof(chunk);
        const size_t result = iconv(cd.get(), &in, &inLeft, &out, &outLeft);
        const int error = errno;
        appendChunk(outLeft);
        if (result != size_t(-1) || error == E2BIG)
            continue;
        if (error != EILSEQ && error != EINVAL)
            return std::nullopt;
        // An undefined or cut-off sequence: one replacement character, then on from the next byte.
        text.append(QChar(kReplacementCharacter));
        ++in;
        --inLeft;
    }
    // A stateful code page may still hold characters, written by a call without input.
    char* out = reinterpret_cast<char*>(chunk.data());
    size_t outLeft = sizeof(chunk);
    iconv(cd.get(), nullptr, nullptr, &out, &outLeft);
    appendChunk(outLeft);
    return text;
}

} // namespace qv::io
