#pragma once

// The check every export runs on its own result before the file is written: a plain PDF must be
// readable, have pages with media boxes and embed its fonts; PDF/X adds the rules of its standard.

#include "io/pdf/options/PdfExportOptions.h"

#include <QByteArray>
#include <QStringList>

namespace qv::io {

/// From this opacity up a graphics state counts as opaque under PDF/X-1a: the check allows it and
/// the finisher drops the entry that states it, one value so that the two cannot disagree.
inline constexpr double kPdfXFullOpacity = 0.9995;

/// What the check found.
struct PdfCheckResult
{
    QStringList issues; ///< in the order found, each text once
    int pageCount = 0; ///< pages in the page tree; 0 when the file cannot be read
};

/// Parses the bytes again (with repair) and checks them against the standard.
PdfCheckResult checkPdf(const QByteArray& pdf, PdfStandard standard);
/// checkPdf of the first `size` bytes of an open file, read where they are on disk rather than copied
/// into memory.
PdfCheckResult checkPdfFile(int descriptor, qint64 size, PdfStandard standard);

} // namespace qv::io
