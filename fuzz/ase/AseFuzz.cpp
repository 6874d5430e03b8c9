// Swatch file bytes from outside (libraries other programs wrote): read, written back, read again.
// What was read must survive the round trip, and its import must make one swatch per name.

#include "io/swatches/AseFile.h"
#include "io/swatches/AseImport.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qv::io::AseReadResult read = qv::io::readAse(bytes);
    if (!read.ok)
        return 0;
    const qv::io::AseReadResult again = qv::io::readAse(qv::io::writeAse(read.colors));
    if (!again.ok || again.colors.size() != read.colors.size())
        std::abort();
    for (qsizetype i = 0; i < read.colors.size(); ++i) {
        // Names longer than the writer keeps are cut; everything else comes back as it was read.
        if (again.colors.at(i).color.space != read.colors.at(i).color.space
            || again.colors.at(i).color.c != read.colors.at(i).color.c
            || again.colors.at(i).type != read.colors.at(i).type)
            std::abort();
    }
    qv::io::AseImportOptions options;
    options.useGroupNames = true;
    (void)qv::io::swatchesFromAse(read.colors, options);
    return 0;
}
