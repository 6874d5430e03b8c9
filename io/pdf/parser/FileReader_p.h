#pragma once

#include "io/pdf/objects/Document.h"

#include <QByteArray>
#include <QString>

namespace qv::io::pdf {

/// Reads a whole PDF file into the document (PdfParser::parseDocument).
bool readPdfFile(const QByteArray& data, Document& document, QString* error, bool repair);

} // namespace qv::io::pdf
