#pragma once

// Printing: the sheets of a document snapshot laid out on paper with optional printer's marks and
// painted page by page onto a print surface: a printer, or page images for a preview.

#include "color/ColorEngine.h"
#include "io/output/marks/PrinterMarks.h"
#include "io/output/sheets/OutputRun.h"
#include "io/output/sheets/OutputSheets.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class QPainter;
class QPrinter;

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

/// Where the paper size comes from; the numbers are stored.
enum class PrintPaper : int {
    DocumentSize = 0, ///< each sheet's paper is the sheet itself (with bleed and marks), scaled
    PrinterPaper = 1, ///< the printer's current paper
    CustomSize = 2, ///< the options' paper size
};

/// How a sheet is scaled; the numbers are stored.
enum class PrintScaling : int { Percent = 0, Fit = 1 };

/// Colour or gray output; the numbers are stored.
enum class PrintColor : int { CompositeRgb = 0, CompositeGray = 1 };

/// Everything one print is asked to do.
struct PrintOptions
{
    QString printerName; ///< empty keeps the printer's own choice
    int copies = 1; ///< below 1 counts as 1
    bool collate = true; ///< copies of the whole set in order
    QString pageRange; ///< page-range text; empty or "all" for every page
    bool spreads = false; ///< one sheet per spread
    PrintPaper paper = PrintPaper::PrinterPaper;
    QSizeF paperSize { 595.276, 841.89 }; ///< points, for CustomSize
    bool landscape = false; ///< orientation of the printer's or the custom paper
    PrintScaling scaling = PrintScaling::Percent;
    double scalePercent = 100; ///< used clamped to 1..1000
    bool center = true; ///< centre the sheet in the printable area
    PrinterMarks marks;
    bool printBleed = false; ///< the document's bleed around each sheet
    PrintColor color = PrintColor::CompositeRgb;
    QString jobName; ///< job and page-information name; empty uses the document title
};

/// What a print did.
struct PrintResult
{
    bool ok = false; ///< printing ran to the end
    bool cancelled = false; ///< it stopped on the cancel flag
    QString error; ///< the failure; empty otherwise
    QStringList warnings; ///< in the order they arose
    int pages = 0; ///< sheets painted, repeated copies included
};

/// Where printing paints, one page at a time; coordinates in points from the paper's corner.
class PrintSurface
{
public:
    virtual ~PrintSurface() = default;
    /// Starts a page of that size in points (invalid or empty: the surface's own paper); false when
    /// no page can be started.
    virtual bool beginPage(const QSizeF& pageSize) = 0;
    /// The painter of the current page, one unit a point from the paper's top-left corner.
    virtual QPainter* painter() = 0;
    /// The current paper size in points.
    virtual QSizeF pageSize() = 0;
    /// The printable area of the current paper in points.
    virtual QRectF paintRect() = 0;
    /// True for a printer.
    virtual bool isPrinter() const { return false; }
    /// Ends the last page.
    virtual void finish() { }
    /// True when the last refused page was refused only because the surface holds all the pages it
    /// makes: printing then ends as a success, where any other refusal fails it.
    virtual bool atPageLimit() const { return false; }
};

/// Where one sheet lies on its paper.
struct PrintSheetLayout
{
    QSizeF size; ///< the paper the sheet needs with its bleed and marks, points
    QRectF trim; ///< the sheet within that size
    QRectF bleed; ///< `trim` grown by the bleed
};

/// The print run.
class Printer
{
public:
    /// Prints the selected sheets onto the surface, the sequence repeated `copies` times (collated or
    /// not as the options say). The layout may be null, `images` empty (placed images are then left
    /// out, with a warning), progress empty and cancel null.
    static PrintResult printTo(const std::shared_ptr<const model::DocumentData>& document,
        const text::LayoutSnapshot& layout, const color::ColorEngine& engine,
        std::shared_ptr<render::ImageSource> images, const PrintOptions& options, PrintSurface& surface,
        int copies, const OutputProgress& progress = {}, const std::atomic<bool>* cancel = nullptr);
};

/// Prints on a printer set up with setUpPrinter: the printer makes the copies when it can, else the
/// sheets are repeated; a cancelled print aborts the printer's job.
PrintResult printToPrinter(const std::shared_ptr<const model::DocumentData>& document,
    const text::LayoutSnapshot& layout, const color::ColorEngine& engine,
    std::shared_ptr<render::ImageSource> images, const PrintOptions& options, QPrinter& printer,
    const OutputProgress& progress = {}, const std::atomic<bool>* cancel = nullptr);

/// Preview images of the print, one a sheet at `resolution` pixels per inch on paper of `pageSize`
/// points where the options take the printer's paper; at most `pageLimit` (below 1: no limit).
QList<QImage> renderPrintPages(const std::shared_ptr<const model::DocumentData>& document,
    const text::LayoutSnapshot& layout, const color::ColorEngine& engine,
    std::shared_ptr<render::ImageSource> images, const PrintOptions& options, const QSizeF& pageSize,
    double resolution, int pageLimit, const std::atomic<bool>* cancel = nullptr);

/// Preview images as renderPrintPages makes them, each sheet at the highest resolution up to
/// `resolution` at which its image fits within `fitPixels` (an empty size: every sheet at
/// `resolution`), and each image made within the painting budget: a preview of huge sheets holds
/// no more than `pageLimit` images of that size.
QList<QImage> renderPrintPreview(const std::shared_ptr<const model::DocumentData>& document,
    const text::LayoutSnapshot& layout, const color::ColorEngine& engine,
    std::shared_ptr<render::ImageSource> images, const PrintOptions& options, const QSizeF& pageSize,
    double resolution, const QSize& fitPixels, int pageLimit, const std::atomic<bool>* cancel = nullptr);

/// Applies the options to the printer: printer name, copies, collation, colour mode, full-page
/// coordinates, job name, paper size and orientation.
void setUpPrinter(QPrinter& printer, const PrintOptions& options, const model::DocumentData& document);

/// The sheets the options select; empty with the page range's error in `error` when it names none.
QList<OutputSheet> printItems(
    const model::DocumentData& document, const PrintOptions& options, QString* error);

/// The paper a sheet needs and where the sheet lies on it, from its bleed and the marks' room.
PrintSheetLayout printSheetLayout(
    const model::DocumentData& document, const PrintOptions& options, const OutputSheet& sheet);

} // namespace qv::io
