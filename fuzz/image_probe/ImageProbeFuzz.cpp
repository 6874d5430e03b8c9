// Image headers: the signature test and format dispatch, then every format's metadata reader and
// the TIFF directory reader on the same bytes whatever their signature says.

#include "io/image/ImageFormat.h"
#include "io/image/MetadataReaders.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto* bytes = reinterpret_cast<const char*>(data);
    const auto length = qint64(size);
    (void)qv::services::imageMetaFrom(qv::io::probeImage(QByteArray(bytes, qsizetype(size))));
    using Reader = bool (*)(const char*, qint64, qv::io::ImageProbe&);
    for (Reader reader : {qv::io::probePng, qv::io::probeJpeg, qv::io::probeTiff, qv::io::probeBmp,
             qv::io::probeGif, qv::io::probeWebp}) {
        qv::io::ImageProbe probe;
        (void)reader(bytes, length, probe);
        (void)probe.pointSize();
    }
    qv::io::TiffSummary summary;
    (void)qv::io::readTiffDirectory(bytes, length, summary, true);
    return 0;
}
