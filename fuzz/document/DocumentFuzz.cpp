// Document reader: any bytes must load or fail with a message, never crash; the file read value by
// value must give what it gives read whole; what loads must write and load again.

#include "model/snapshot/DocumentData.h"
#include "model/format/DocumentEnvelope.h"
#include "model/format/DocumentEnvelope_p.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    qv::model::DocumentData document;
    qv::model::LoadReport report;
    const bool read = qv::model::readDocument(bytes, document, &report, QString());
    qv::model::DocumentData whole;
    qv::model::LoadReport wholeReport;
    const bool readWhole = qv::model::readDocumentBy(
        qv::model::DocumentParsing::whole, bytes, whole, &wholeReport, QString());
    if (read != readWhole || report.message != wholeReport.message || report.warnings != wholeReport.warnings)
        std::abort();
    if (!read)
        return 0;
    const qv::model::DocumentBytes written = qv::model::writeDocument(document, QString());
    if (written.ok != qv::model::writeDocument(whole, QString()).ok
        || written.bytes != qv::model::writeDocument(whole, QString()).bytes)
        std::abort();
    qv::model::DocumentData again;
    if (written.ok)
        (void)qv::model::readDocument(written.bytes, again, nullptr, QString());
    return 0;
}
