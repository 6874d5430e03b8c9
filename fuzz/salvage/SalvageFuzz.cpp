// Salvage of damaged document files: any bytes that fail to read at a syntax error give at most
// 60 cut points, each a comma before the error with no more closers than the parser nests, from
// the error backwards; what the salvage gives is a document with pages. Never a crash or a hang.

#include "model/LoadReport.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/session/Salvage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    qv::model::Document document;
    qv::model::LoadReport report;
    if (document.load(bytes, &report, QString()) || report.errorOffset < 0)
        return 0;
    const QList<qv::services::SalvageCutPoint> cuts = qv::services::salvageCutPoints(bytes, report.errorOffset);
    if (cuts.size() > qv::services::kMaxSalvageTries)
        std::abort();
    qsizetype previous = report.errorOffset;
    for (const qv::services::SalvageCutPoint& cut : cuts) {
        if (cut.position >= previous || cut.position < 0 || bytes.at(cut.position) != ','
            || cut.closers.isEmpty() || cut.closers.size() > qv::services::kJsonNestingLimit)
            std::abort();
        previous = cut.position;
    }
    QStringList notes;
    qv::model::DocumentData salvaged;
    if (qv::services::salvageDocument(salvaged, QStringLiteral("/fuzz/damaged.qvlay"), bytes, report, {}, &notes)
        && (salvaged.pages.isEmpty() || notes.size() < 2))
        std::abort();
    return 0;
}
