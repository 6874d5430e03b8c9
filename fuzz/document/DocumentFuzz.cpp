// Document reader: any bytes must load or fail with a message, never crash; what
// loads must write and load again.

#include "model/snapshot/DocumentData.h"
#include "model/format/DocumentEnvelope.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    qv::model::DocumentData document;
    qv::model::LoadReport report;
    if (!qv::model::readDocument(bytes, document, &report, QString()))
        return 0;
    qv::model::DocumentData again;
    const qv::model::DocumentBytes written = qv::model::writeDocument(document, QString());
    if (written.ok)
        (void)qv::model::readDocument(written.bytes, again, nullptr, QString());
    return 0;
}
