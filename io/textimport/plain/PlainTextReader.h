#pragma once

// Plain text files: lines or blank-line separated blocks become unformatted paragraphs, form
// feeds become page breaks.

#include "io/textimport/model/ImportedText.h"

#include <QByteArray>
#include <QString>

namespace qv::io {

/// Reads a plain text file; never fails. Reads the encoding, paragraph mode and extra-space option.
ImportedText readPlainText(const QByteArray& bytes, const TextImportOptions& options);

/// Drops spaces and tabs at both ends and turns each inner run of them into one space.
QString collapseSpaces(const QString& text);

} // namespace qv::io
