#pragma once

// RTF files: text in its code pages, character and paragraph formatting, tables, hyperlink
// fields, lists, the style sheet, colours and notes.

#include "io/textimport/model/ImportedText.h"

#include <QByteArray>

namespace qv::io {

/// Reads an RTF file. Fails only when the data does not begin with an RTF signature (white space
/// and UTF-8 byte-order marks may stand before it); damage inside the file is read over.
ImportedText readRtf(const QByteArray& data);

} // namespace qv::io
