#pragma once

// What the finisher is handed besides the painted PDF: page boxes, output intent, document
// information, file identifiers and navigation data; and its entry point.

#include "io/pdf/finish/PaintedPages.h"
#include "io/pdf/objects/Document.h"
#include "io/pdf/options/PdfExportOptions.h"

#include <QByteArray>
#include <QDateTime>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <map>
#include <vector>

namespace qv::io::pdf {

class ExportState;

/// The boxes of one output page; rectangles in points from the media's top-left corner, y down.
struct PageBoxes
{
    QSizeF mediaSize;
    QRectF trimBox;
    QRectF bleedBox;
};

/// One range of page labels.
struct PageLabelRange
{
    int firstPage = 0; ///< zero-based page index where the range starts
    char style = 'D'; ///< 'D', 'r', 'R', 'a', 'A'; 0 for no numbers
    QString prefix;
    int start = 1; ///< number of the range's first page

    friend bool operator==(const PageLabelRange&, const PageLabelRange&) = default;
};

/// The export's own fonts, in which the text it wrote itself is shown (PendingText.h).
struct ExportFonts
{
    QByteArray file; ///< the file Qt's writer embedded them in; empty when there are none
    std::vector<int> objects; ///< by font number: the object of its font dictionary in the file
    std::vector<std::vector<double>> widths; ///< by font number, by code: in thousandths of the size
    /// By font number, by code: the characters a glyph stands for where its font's map has none.
    std::vector<std::map<quint16, QString>> texts;
};

/// Everything the finisher needs besides the painted bytes. Page numbers are output pages.
struct FinishInput
{
    PdfStandard standard = PdfStandard::None;
    QByteArray pdfVersion = "1.6"; ///< the file header's version
    std::vector<PageBoxes> pageBoxes; ///< one per output page in page-tree order
    ExportState* exportState = nullptr; ///< the run's colour, image and group tables
    QByteArray outputProfileData; ///< the output intent's CMYK profile; only with a standard
    QString outputConditionIdentifier;
    QString outputCondition;
    QString registryName;
    QString title;
    QString author;
    QString subject;
    QString keywords;
    QString creator;
    QString producer;
    QDateTime time; ///< creation and modification time
    QUuid documentId; ///< first element of the file identifier
    QUuid instanceId; ///< second element of the file identifier
    std::vector<PageLabelRange> pageLabels; ///< in ascending page order
    std::vector<OutlineEntry> outlines; ///< page is the output page, y below its top
    std::vector<LinkArea> links; ///< pages are output pages, rectangles on the output page
    int pageLayout = 0; ///< 0 none, 1 single page, 2 one column, 3 two columns left, 4 two columns right
    int openZoom = 0; ///< 0 none, 1 fit page, 2 fit width, 3 actual size
    bool showBookmarksPanel = false;
    bool displayDocumentTitle = false;
    int pagesInFlight = 0; ///< pages whose content is rewritten side by side at a time; 0 for as many as the memory in flight holds
    /// Per output page, its content as taken from the writer before it compressed the page: finished
    /// already, or the start of the content as painted, whose rest the page's content stream holds.
    /// Empty when the streams hold all content.
    std::vector<PaintedPage> paintedPages;
    ExportFonts exportFonts;
    /// Where set, what `exportFonts` is to be, still being written: the finisher waits for it once
    /// it has read the painted files, which need no fonts. False, with the reason, where writing
    /// the fonts failed.
    std::function<bool(ExportFonts& fonts, QString* error)> awaitExportFonts;
    /// By painted file: where its bytes wait in a spill when it is handed over empty, so that the
    /// painted files of a long document are not held in memory until the finish reads them.
    std::vector<SpilledStream> spilledPainted;
    /// By painted file: the tables its content names, when its painting had tables of its own; empty
    /// when every file names the export state's.
    std::vector<std::shared_ptr<const ContentTables>> paintedTables;
    /// By group index: the tables the group's content names, as paintedTables.
    std::vector<std::shared_ptr<const ContentTables>> groupTables;
};

/// The final PDF made from the files Qt's writer painted, one after the other, their pages in one
/// page tree in the order of the files: pages rewritten with real colours, images, groups and the
/// export's fonts, boxes, catalog, information, metadata and output intent. Empty on failure, with
/// the first reason in `error`; `warnings` receives the finisher's warnings either way. Either may be
/// null. The painted files handed over are released one by one as they are read.
QByteArray finishPdf(std::vector<QByteArray> painted, FinishInput input, QString* error, QStringList* warnings);
/// finishPdf handing the file to `sink` a part at a time rather than holding it whole: false on failure
/// (a refused part too), with the first reason in `error`; `size`, when given, receives the bytes.
bool finishPdfTo(std::vector<QByteArray> painted, FinishInput input, const FileSink& sink, qint64* size,
    QString* error, QStringList* warnings);
/// finishPdf of one painted file.
QByteArray finishPdf(const QByteArray& painted, FinishInput input, QString* error, QStringList* warnings);

} // namespace qv::io::pdf
