// ZIP archive: the input is the archive; every member is listed, looked up and read.

#include "io/ZipArchive.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {
constexpr qint64 kMemberCap = 1 << 20; // keeps declared sizes from reserving much memory
constexpr int kMembersRead = 64;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qv::io::ZipArchive zip(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (zip.isOpen != zip.errorString.isEmpty())
        std::abort();
    zip.maxMemberSize = kMemberCap;
    int read = 0;
    for (const qv::io::ZipMember& member : zip.members()) {
        if (read++ == kMembersRead)
            break;
        bool ok = false;
        QString error;
        const QByteArray bytes = zip.readMember(member, &ok, &error);
        if (ok != error.isEmpty() || (ok && bytes.size() != member.uncompressedSize))
            std::abort();
        (void)zip.read(member.name.toUpper(), &ok, &error); // the case-insensitive lookup
    }
    return 0;
}
