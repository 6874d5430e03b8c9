// Markdown: the input is the file. It is read, checked against the model's rules, and converted
// into a story fragment with the options the first byte picks.

#include "io/textimport/MarkdownReader.h"
#include "io/textimport/StoryFragmentConversion.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

/// No text a story receives may hold a NUL or a lone surrogate.
void checkStoryText(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        check(!c.isNull());
        if (c.isHighSurrogate()) {
            check(i + 1 < text.size() && text.at(i + 1).isLowSurrogate());
            ++i;
        } else {
            check(!c.isLowSurrogate());
        }
    }
}

void checkFragment(const qv::model::StoryFragment& fragment)
{
    checkStoryText(fragment.text);
    for (const qv::model::TableFragment& table : fragment.tables) {
        for (const qv::model::StoryFragment& cell : table.cells)
            checkFragment(cell);
    }
    for (const qv::model::StoryFragment& note : fragment.footnotes)
        checkFragment(note);
}

void checkParagraphs(const qv::io::ImportedText& text, const QList<qv::io::ImportedParagraph>& paragraphs)
{
    for (const qv::io::ImportedParagraph& paragraph : paragraphs) {
        check(paragraph.listLevel >= 0 && paragraph.listLevel <= qv::io::kMaxImportedListLevel);
        check(paragraph.tableIndex < text.tables.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const quint8 pick = size > 0 ? data[0] : 0;
    qv::io::TextImportOptions options;
    options.encoding = pick & 1 ? QStringLiteral("windows-1251") : QString();
    const qv::io::ImportedText text = qv::io::readMarkdown(bytes, options);
    check(text.ok && text.error.isEmpty());
    checkParagraphs(text, text.paragraphs);
    for (const qv::io::ImportedTable& table : text.tables) {
        for (const qv::io::ImportedRow& row : table.rows) {
            check(row.cells.size() == table.columns);
            for (const qv::io::ImportedCell& cell : row.cells)
                checkParagraphs(text, cell.paragraphs);
        }
    }

    options.formatting = (pick >> 1) & 1;
    options.tablesAsText = (pick >> 2) & 1;
    options.smartQuotes = (pick >> 3) & 1;
    QStringList warnings;
    checkFragment(qv::io::toStoryFragment(text, options, &warnings));
    check(warnings.removeDuplicates() == 0);
    return 0;
}
