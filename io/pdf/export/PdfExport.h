#pragma once

// One PDF export: a document snapshot painted sheet by sheet onto Qt's PDF writer through the
// export's paint device, finished, self-checked and written through a save file.

#include "color/ColorEngine.h"
#include "io/pdf/options/PdfExportOptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

namespace qv::model {
class DocumentData;
}
namespace qv::text {
class LayoutSnapshot;
}
namespace qv::render {
class ImageSource;
}

namespace qv::io {

/// What an export did.
struct PdfExportResult
{
    bool ok = false; ///< the PDF was produced (for exportPdf: and written)
    bool cancelled = false; ///< the run stopped on the cancel flag
    QString message; ///< the failure; empty on success and on cancel
    QStringList warnings; ///< in the order they arose, kept on failure and cancel
    int pages = 0; ///< PDF pages written, one per sheet
    qint64 bytes = 0; ///< size of the finished PDF
};

/// Progress of a run: a fraction from 0 to 1 and the step's text.
using PdfExportProgress = std::function<void(double, const QString&)>;

/// The finished PDF in memory (`out`, when not null). The layout may be null (no text, fonts or links),
/// the image source empty (no images, with a warning), progress empty and cancel null.
PdfExportResult exportPdfToBytes(const std::shared_ptr<const model::DocumentData>& document,
    const text::LayoutSnapshot& layout, const color::ColorEngine& engine,
    std::shared_ptr<render::ImageSource> imageSource, const PdfExportOptions& options, QByteArray* out,
    const PdfExportProgress& progress = {}, const std::atomic<bool>* cancel = nullptr);

/// The finished PDF written to `path` through a save file, its missing folders made first as every
/// atomic write makes them: the file goes into the save file a part at a time as it is finished, is
/// self-checked from there and put in place only then, so that it is never held whole in memory. A
/// failed or cancelled export leaves an existing file untouched; a path that cannot be written fails
/// before anything is painted.
PdfExportResult exportPdf(const std::shared_ptr<const model::DocumentData>& document,
    const text::LayoutSnapshot& layout, const color::ColorEngine& engine,
    std::shared_ptr<render::ImageSource> imageSource, const PdfExportOptions& options, const QString& path,
    const PdfExportProgress& progress = {}, const std::atomic<bool>* cancel = nullptr);

} // namespace qv::io
