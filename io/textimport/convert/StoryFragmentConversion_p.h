#pragma once

// The state of one conversion of imported text into a story fragment.

#include "core/Id.h"
#include "io/textimport/convert/FragmentBuilder.h"
#include "io/textimport/model/ImportedText.h"
#include "model/CharProps.h"
#include "model/ParaProps.h"
#include "model/fragments/Fragments.h"
#include "model/fragments/StyleSheet.h"

#include <QHash>
#include <QStringList>

namespace qv::io {

/// Notes and tables nested this deep (cells and notes together) are no longer converted.
inline constexpr int kMaxFragmentDepth = 8;
/// Tables with more grid positions become tab-separated text.
inline constexpr qint64 kMaxConvertedTableCells = 1000000;

/// Converts one imported text, already with its options applied.
class ImportedTextConverter
{
public:
    ImportedTextConverter(const ImportedText& text, bool plain);

    /// Adds the file's styles to the sheet, parents before their children's properties.
    void defineStyles();
    /// One paragraph list (body, cell or note) as a fragment.
    model::StoryFragment convertParagraphs(const QList<ImportedParagraph>& paragraphs, int depth);
    /// Appends `tables[tableIndex]` to `out`, as a table or, when it cannot be one, as text.
    void convertTable(FragmentBuilder& out, int tableIndex, int depth);
    /// Character properties of a run format over the bold and italic it inherits.
    model::CharProps charPropsFromImported(
        const ImportedCharFormat& format, bool inheritedBold, bool inheritedItalic);
    /// The swatch of a text colour: "[Black]" for black, else a sheet swatch named by its components.
    core::Id swatchForColor(quint32 rgb);

    /// Warning texts: the reader's first, then the conversion's, each once.
    QStringList warnings;
    /// The styles and swatches the fragment uses.
    model::StyleSheet sheet;

private:
    void addWarning(const QString& warning);
    void appendRun(FragmentBuilder& out, const ImportedParagraph& paragraph, const ImportedRun& run);
    void appendNote(FragmentBuilder& out, int noteIndex, int depth);
    model::ParaProps paragraphProps(const ImportedParagraph& paragraph) const;
    bool needsParagraphRecords(const QList<ImportedParagraph>& paragraphs) const;
    void defineStyle(const ImportedStyle& style);
    const ImportedStyle* paragraphStyle(const QString& name) const;
    const ImportedStyle* characterStyle(const QString& name) const;
    bool tableFitsAsTable(qint64 rows, qint64 columns, int depth) const;
    void appendTableAsText(FragmentBuilder& out, const ImportedTable& table);

    const ImportedText& m_text;
    const bool m_plain;
    /// The first style of each name, per kind: runs look their styles up often.
    QHash<QString, const ImportedStyle*> m_paragraphStyles;
    QHash<QString, const ImportedStyle*> m_characterStyles;
    /// Grid positions of the tables converted so far: the document takes only so many at once.
    qint64 m_tableCells = 0;
};

} // namespace qv::io
