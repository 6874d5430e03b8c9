#pragma once

// Imported text into a styled story fragment: styles, swatches, lists, tables and footnotes in
// the document's terms, ready for the document's paste machinery.

#include "io/textimport/model/ImportedText.h"
#include "model/CharProps.h"
#include "model/ParaProps.h"
#include "model/fragments/Fragments.h"

#include <QStringList>

namespace qv::io {

/// The fragment of imported text after the options; never fails. `warnings` receives the
/// reader's warnings followed by the conversion's.
model::StoryFragment toStoryFragment(
    const ImportedText& text, const TextImportOptions& options, QStringList* warnings);

/// Paragraph properties of an imported paragraph format (line spacing as a multiple only).
model::ParaProps paraPropsFromImported(const ImportedParaFormat& format);
/// Writes a list marker into paragraph properties: bullets for type 1, numbers for type 2.
void applyListFormat(model::ParaProps& props, int listType, const ImportedListFormat& format);
/// The list's text after the marker in the document's notation: a lone tab becomes "^t".
QString listTextAfter(const QString& text);
/// Run text as a story may hold it: no anchors, paragraph separators, carriage returns, NULs or
/// lone surrogates; line feeds become forced line breaks.
QString cleanRunText(const QString& text);
/// The fields `style` sets that `parent` does not set, or sets to another value.
ImportedCharFormat charFormatDifference(const ImportedCharFormat& style, const ImportedCharFormat& parent);
/// The paragraph fields `style` sets that `parent` does not set, or sets to another value.
ImportedParaFormat paraFormatDifference(const ImportedParaFormat& style, const ImportedParaFormat& parent);

/// The warning when a table became text because it was nested too deeply or too large.
QString tableAsTextWarning();
/// The warning when endnotes became footnotes.
QString endnotesWarning();

} // namespace qv::io
