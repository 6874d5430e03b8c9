#pragma once

// The process-wide print hook, which decides where the pages of print jobs started from now on go
// (tests print into files through it), and the background task behind the print preview.

#include "io/output/print/Printing.h"
#include "services/output/OutputJobs.h"

#include <QBasicMutex>
#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>

#include <atomic>
#include <functional>

namespace qv::services {
class OpenDocument;
} // namespace qv::services

namespace qv::ui::output {

/// The hook itself, empty unless a caller installs one; read and written under printHookMutex().
/// The program never installs one. `startPrint` copies it, so a later change reaches no job
/// already started.
services::PrintHook& printHook();
/// The mutex of the hook.
QBasicMutex* printHookMutex();
/// Whether a hook is installed, read under the mutex.
bool hasPrintHook();

/// The preview sheets of a print: a task that renders at most `sheetLimit` sheets at `resolution`
/// pixels per inch, each lowered until its image fits within `fitPixels` (an empty size: no fit),
/// sheets without a size of their own on `paperSize` points, and polls `cancel`.
/// It owns the document's current snapshot, the layout the layout service shows at this moment
/// (nothing waits for one in progress), a copy of the colour engine and the image source; it is
/// made on the GUI thread and may run on any. An empty function for a null document, or when the
/// colour profiles are not in yet or no text layout is there: nothing here waits.
std::function<QList<QImage>(const std::atomic<bool>& cancel)> printPreviewTask(services::OpenDocument* document,
    const io::PrintOptions& options, const QSizeF& paperSize, double resolution, int sheetLimit,
    const QSize& fitPixels = QSize());

} // namespace qv::ui::output
