#pragma once

// One window of an export's sheets painted on a thread of its own: onto a PDF writer of its own, with
// colour, image and group tables of its own, its pages' content taken with their text pending. What
// a window makes depends on its sheets alone, so windows painted side by side, in any order, make the
// file a run painting them one after the other makes.

#include "io/pdf/export/SheetSetup.h"
#include "io/pdf/options/PdfExportOptions.h"
#include "io/pdf/paint/PendingText.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

namespace qv::color {
class ColorEngine;
}
namespace qv::model {
class DocumentData;
}
namespace qv::text {
class LayoutSnapshot;
}
namespace qv::render {
class ImageCache;
}

namespace qv::io::pdf {

class ExportState;
class ProfileRegistry;

/// What painting every window reads, the same for each: nothing in it changes while they paint.
struct WindowPaintingSetUp
{
    std::shared_ptr<const model::DocumentData> document;
    const text::LayoutSnapshot* layout = nullptr; ///< null without composed text
    const PdfExportOptions* options = nullptr;
    const color::ColorEngine* documentEngine = nullptr;
    const color::ColorEngine* outputEngine = nullptr; ///< its CMYK profile is the output intent
    std::shared_ptr<ProfileRegistry> registry; ///< the source profiles of placed images, shared
    render::ImageCache* imageCache = nullptr; ///< null without an image source
    const std::vector<SheetSetup>* sheets = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    QString markName; ///< the document's name in printer's marks
    QDateTime time; ///< the export's time, in printer's marks
};

/// What painting one window of sheets made.
struct PaintedWindow
{
    QByteArray file; ///< the window's painted file, its pages' content taken out of it
    std::vector<TakenContent> pages; ///< one for each sheet; empty when the content stayed in the file
    std::shared_ptr<TextFaces> faces; ///< the faces its pending text is drawn in
    std::unique_ptr<ExportState> state; ///< the tables its content names
    int imagesFailed = 0;
    int textsPending = 0;
    bool flattenedLower = false; ///< an area was flattened below the flattening resolution
    QSet<QString> transparentSpots; ///< spot colours converted to process inside flattened areas
    bool cancelled = false;
    QString error; ///< why painting failed; empty when it did not
};

/// Paints the sheets from `first` to before `end`. Safe on several threads at once.
PaintedWindow paintWindow(const WindowPaintingSetUp& setUp, size_t first, size_t end);

} // namespace qv::io::pdf
