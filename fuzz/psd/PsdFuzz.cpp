// Photoshop files: the header walk, the resource blocks and the composite decode, once with a
// separate CMYK alpha target and once without.

#include "io/image/PsdReader.h"

#include <QImage>
#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto* bytes = reinterpret_cast<const char*>(data);
    const auto length = qint64(size);
    const qv::io::PsdHeader header = qv::io::readPsdHeader(bytes, length);
    QString error;
    QString warning;
    QImage alpha;
    (void)qv::io::decodePsd(bytes, length, header, &error, &warning, &alpha);
    (void)qv::io::decodePsd(bytes, length, header, nullptr, nullptr, nullptr);
    (void)qv::io::readPhotoshopResources(bytes, length, nullptr, nullptr, nullptr, nullptr, nullptr);
    return 0;
}
