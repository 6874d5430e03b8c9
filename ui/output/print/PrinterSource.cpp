/*
 * Answers the printer questions through QPrinterInfo, queried at each call, behind one
 * process-wide object that callers may overwrite.
 */
#include "ui/output/print/PrinterSource.h"

#include <QPageSize>
#include <QPrinterInfo>

namespace qv::ui::output {

PrinterSource systemPrinterSource()
{
    PrinterSource source;
    source.names = [] { return QPrinterInfo::availablePrinterNames(); };
    source.defaultName = [] { return QPrinterInfo::defaultPrinterName(); };
    source.defaultPaper = [](const QString& printer) {
        const QPageSize size = QPrinterInfo::printerInfo(printer).defaultPageSize();
        return size.isValid() ? size.size(QPageSize::Point) : QSizeF();
    };
    return source;
}

PrinterSource& printerSource()
{
    // Built on the first call; the reference handed out lets an assignment replace it for later
    // readers.
    static PrinterSource source = systemPrinterSource();
    return source;
}

} // namespace qv::ui::output
