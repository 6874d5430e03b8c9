// Markdown: the input is the file. It is read, checked against the model's rules, and converted
// into a story fragment with the options the first byte picks.

#include "io/textimport/markdown/MarkdownReader.h"

#include "fuzz/TextImportChecks.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using qv::fuzz::check;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const quint8 pick = size > 0 ? data[0] : 0;
    qv::io::TextImportOptions options;
    options.encoding = pick & 1 ? QStringLiteral("windows-1251") : QString();
    const qv::io::ImportedText text = qv::io::readMarkdown(bytes, options);
    check(text.ok && text.error.isEmpty());
    qv::fuzz::checkAllParagraphs(text);
    for (const qv::io::ImportedTable& table : text.tables) {
        for (const qv::io::ImportedRow& row : table.rows)
            check(row.cells.size() == table.columns);
    }
    qv::fuzz::checkConversion(text, pick);
    return 0;
}
