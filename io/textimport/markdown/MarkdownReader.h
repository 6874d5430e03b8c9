#pragma once

// Markdown files: headings, paragraphs, lists, block quotes, code and pipe tables with emphasis,
// code spans and links, as paragraphs with the styles "Heading 1" to "Heading 6", "Code" and "Quote".

#include "io/textimport/model/ImportedText.h"

#include <QByteArray>

namespace qv::io {

/// Reads a Markdown file; never fails. Reads only the encoding of the options.
ImportedText readMarkdown(const QByteArray& bytes, const TextImportOptions& options);

} // namespace qv::io
