// RTF: the input is the file. It is read, checked against the model's rules, and converted into
// a story fragment with the options the last byte picks (the first is the signature's brace).

#include "io/textimport/rtf/RtfReader.h"

#include "fuzz/TextImportChecks.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using qv::fuzz::check;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qv::io::ImportedText text = qv::io::readRtf(bytes);
    check(text.ok == text.error.isEmpty());
    if (bytes.startsWith("{\\rtf"))
        check(text.ok);
    if (!text.ok)
        return 0;
    qv::fuzz::checkAllParagraphs(text);
    for (const qv::io::ImportedTable& table : text.tables) {
        for (const qv::io::ImportedRow& row : table.rows) {
            for (const qv::io::ImportedCell& cell : row.cells)
                check(cell.colSpan >= 1 && cell.rowSpan >= 1 && cell.column >= 0);
        }
    }
    qv::fuzz::checkConversion(text, size > 0 ? data[size - 1] : 0);
    return 0;
}
