// PDF preset files from anywhere, as Load... in the Export PDF dialog reads them: the bytes under a
// file name taken as a user preset; one that reads has a usable name of its own and options whose
// file form reads back as itself.

#include "io/pdf/options/PdfExportOptions.h"
#include "io/pdf/options/PdfPresetFiles.h"
#include "services/presets/PdfPresets.h"

#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

/// The file names the bytes are read under: one whose name names the preset, one that does not.
const char* const kFuzzFileNames[] = { "Brochure.pdfpreset.json", "[PDF/X-4].json" };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const char* fileName : kFuzzFileNames) {
        qv::io::PdfPreset preset;
        if (!qv::services::readPdfPresetFile(bytes, QLatin1String(fileName), &preset))
            continue;
        require(!preset.name.isEmpty());
        require(preset.name == preset.name.trimmed());
        require(!qv::services::isReservedPdfPresetName(preset.name));
        require(preset.options.name == preset.name);
        require(preset.options.pageRange.isEmpty());
        require(!preset.builtIn);
        // Once written, the options read back as what was written.
        const QJsonObject written = qv::io::writePdfPreset(qv::io::readPdfPreset(qv::io::writePdfPreset(preset.options)));
        require(qv::io::writePdfPreset(qv::io::readPdfPreset(written)) == written);
    }
    return 0;
}
