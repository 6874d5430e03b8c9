#pragma once

// What every text reader's result must satisfy, for the fuzz targets of the text readers: list
// levels within the model, table references that exist, only links of supported addresses, and
// story text without NULs or lone surrogates after the conversion.

#include "io/textimport/model/ImportedText.h"
#include "io/textimport/convert/StoryFragmentConversion.h"

#include <cstdlib>

namespace qv::fuzz {

inline void check(bool condition)
{
    if (!condition)
        std::abort();
}

/// No text a story receives may hold a NUL or a lone surrogate.
inline void checkStoryText(const QString& text)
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

inline void checkFragment(const qv::model::StoryFragment& fragment)
{
    checkStoryText(fragment.text);
    for (const qv::model::TableFragment& table : fragment.tables) {
        for (const qv::model::StoryFragment& cell : table.cells)
            checkFragment(cell);
    }
    for (const qv::model::StoryFragment& note : fragment.footnotes)
        checkFragment(note);
}

inline void checkParagraphs(
    const qv::io::ImportedText& text, const QList<qv::io::ImportedParagraph>& paragraphs)
{
    for (const qv::io::ImportedParagraph& paragraph : paragraphs) {
        check(paragraph.listLevel >= 0 && paragraph.listLevel <= qv::io::kMaxImportedListLevel);
        check(paragraph.tableIndex < text.tables.size());
        for (const qv::io::ImportedRun& run : paragraph.runs) {
            check(run.noteIndex < text.notes.size());
            check(run.hyperlink.isEmpty() || qv::io::isSupportedLinkAddress(run.hyperlink));
        }
    }
}

/// The body, every cell and every note.
inline void checkAllParagraphs(const qv::io::ImportedText& text)
{
    checkParagraphs(text, text.paragraphs);
    for (const qv::io::ImportedTable& table : text.tables) {
        for (const qv::io::ImportedRow& row : table.rows) {
            for (const qv::io::ImportedCell& cell : row.cells)
                checkParagraphs(text, cell.paragraphs);
        }
    }
    for (const qv::io::ImportedNote& note : text.notes)
        checkParagraphs(text, note.paragraphs);
}

/// Converts with the options the bits of `pick` choose and checks the fragment and its warnings.
inline void checkConversion(const qv::io::ImportedText& text, quint8 pick)
{
    qv::io::TextImportOptions options;
    options.formatting = (pick >> 1) & 1;
    options.tablesAsText = (pick >> 2) & 1;
    options.smartQuotes = (pick >> 3) & 1;
    options.footnotes = !((pick >> 4) & 1);
    QStringList warnings;
    checkFragment(qv::io::toStoryFragment(text, options, &warnings));
    check(warnings.removeDuplicates() == 0);
}

/// What the Word reader's result must satisfy: the model's rules, cells that hold a paragraph and
/// spans of at least one, and a conversion with the options `pick` chooses.
inline void checkDocx(const qv::io::ImportedText& text, quint8 pick)
{
    check(text.formatName == QStringLiteral("DOCX"));
    check(text.ok == text.error.isEmpty());
    checkAllParagraphs(text);
    for (const qv::io::ImportedTable& table : text.tables) {
        for (const qv::io::ImportedRow& row : table.rows) {
            for (const qv::io::ImportedCell& cell : row.cells)
                check(!cell.paragraphs.isEmpty() && cell.colSpan >= 1 && cell.rowSpan >= 1);
        }
    }
    if (text.ok)
        checkConversion(text, pick);
}

} // namespace qv::fuzz
