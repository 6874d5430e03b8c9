// The update feed's reader (a document from the network) and what follows from it: any bytes give
// an offer with a version or a refusal; its version compares with itself as equal, and the name
// its package would be stored under is a bare file name.

#include "ui/update/UpdateFeed.h"
#include "ui/update/UpdatePackage.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    bool ok = false;
    const qv::update::UpdateInfo info = qv::update::parseUpdateFeed(bytes, &ok);
    if (!ok)
        return 0;
    if (info.version.isEmpty() || qv::update::compareVersions(info.version, info.version) != 0)
        std::abort();
    const QString name = qv::update::packageFileName(info);
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..") || name.startsWith(QLatin1Char('.')))
        std::abort();
    qv::update::checkUpdateAddress(info.url);
    return 0;
}
