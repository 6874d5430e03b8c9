#pragma once

// Where the Print dialog learns of the system's printers: CUPS through Qt's print support, unless
// a test or benchmark puts a source of its own in its place.

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

namespace qv::ui::output {

/// What the Print dialog asks about the printers. Each function may be empty, which answers
/// nothing (no printers, no default, no paper).
struct PrinterSource
{
    std::function<QStringList()> names; ///< the printers' names in the system's order
    std::function<QString()> defaultName; ///< the default printer's name; empty when none
    /// The default paper of the printer named, in points; an invalid size when it has none.
    std::function<QSizeF(const QString& printer)> defaultPaper;
};

/// Qt's print support: the CUPS queues, the default queue and each queue's default paper.
PrinterSource systemPrinterSource();
/// The source the Print dialogs made from now on use; systemPrinterSource() until replaced.
/// GUI thread only.
PrinterSource& printerSource();

} // namespace qv::ui::output
