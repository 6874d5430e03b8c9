#pragma once

// Word documents (DOCX): a ZIP package of WordprocessingML parts read into imported text.

#include "io/textimport/model/ImportedText.h"

#include <QByteArray>

namespace qv::io {

/// Reads a Word document; fails with a message when the bytes are no readable package or hold no
/// document body. Format name "DOCX".
ImportedText readDocx(const QByteArray& bytes);

} // namespace qv::io
