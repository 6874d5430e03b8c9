#pragma once

// The content Qt's PDF writer has painted on its current page, taken before the writer compresses
// it, so the finisher reads the page as painted instead of inflating what the writer deflated; the
// text the export writes itself in its place; and the export's fonts, written by Qt's writer.

#include "io/pdf/paint/PendingText.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

class QPainter;
class QPointF;
class QRawFont;
class QTextItem;
class QTransform;

namespace qv::io::pdf {

class GlyphNumbering;

/// What Qt's writer closes every page's content with when it writes the page, after the content
/// takePaintedPageContent took: the page's content stream holds just this.
inline constexpr char kWriterPageClosing[] = "Q Q\n";

/// Moves the content painted so far on the current page of the PDF writer `painter` paints on into
/// `content`, leaving the page's stream empty: what the writer adds when it writes the page (its
/// closing operators) stays in the page's content stream, after the taken bytes. False, with nothing
/// taken, when the painter paints on no PDF writer this build knows the inside of, or when text of
/// a PageTextWriter is pending in it (see takePaintedPage).
bool takePaintedPageContent(QPainter& painter, QByteArray* content);
/// As takePaintedPageContent, with the text objects still to be written left pending in `content`;
/// their faces are the writer's (PageTextWriter::takePage sets them).
bool takePaintedPage(QPainter& painter, TakenContent* content);

/// Gives the current page of the PDF writer `painter` paints on a buffer that takes the writer's many
/// small writes faster than Qt's own, the bytes written so far moved along, with room for about
/// `room` bytes (it doubles when they run out); the page's bytes are the same. Does nothing when the
/// painter paints on no PDF writer this build knows the inside of.
void useAppendingPageBuffer(QPainter& painter, qint64 room = 0);

/// Writes text items on the pages of the export's PDF writer itself, in place of the writer's own
/// text objects, which position and show each glyph on its own and take most of the painting of a
/// page of text: each item is left pending in the page buffer (see useAppendingPageBuffer) with its
/// glyphs, transform and colour, the items painted one after the other as one text object, and its
/// face noted in the writer's face table. Items it does not take (see accepts) are left to the writer.
/// Made for one painter on Qt's PDF writer while it paints, and used on the thread that paints.
class PageTextWriter
{
public:
    /// A writer for the PDF writer `painter` paints on; it takes nothing when that is none.
    explicit PageTextWriter(QPainter& painter);
    ~PageTextWriter();
    PageTextWriter(const PageTextWriter&) = delete;
    PageTextWriter& operator=(const PageTextWriter&) = delete;

    /// Whether it writes `item` drawn with `painter`: the painter it was made for, on a page in the
    /// export's page buffer, and an item the writer would write as a text object of its glyphs alone
    /// (an embedded font file, no synthesized style, no decoration, left to right, an affine
    /// `transform`, the item's coordinates to the page's device space).
    bool accepts(QPainter& painter, const QTextItem& item, const QTransform& transform) const;
    /// Leaves `item` (accepted) pending where the page's content stands: its glyphs placed from
    /// `point` as the writer places them, under `transform` (the item's coordinates to the page's
    /// device space), filled with the colour-table entry `color`.
    void add(const QPointF& point, const QTextItem& item, const QTransform& transform, int color);
    /// Notes the characters glyphs of `font` stand for, each glyph with the text at its index: the
    /// clusters of several characters (ligatures) the font's character map does not reach. The first
    /// text noted for a glyph stays.
    void noteClusterTexts(const QRawFont& font, const QList<quint32>& glyphs, const QStringList& texts);
    /// takePaintedPage for the painter's current page, with the faces its items are drawn in.
    bool takePage(TakenContent* content);
    /// The faces the pages taken so far are drawn in.
    std::shared_ptr<TextFaces> faces() const;
    /// True when text was lost: the PDF writer wrote a page before its text was taken.
    bool lostText() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

/// The export's fonts as Qt's writer embeds them: a file whose font dictionaries hold one font subset
/// for each face of `numbering`, its glyphs in the order of their codes. `fontObjects` receives the
/// object number of each face's font dictionary in the file, by face number. Empty, with the reason
/// in `error`, when a face cannot be loaded again.
QByteArray writeExportFonts(const GlyphNumbering& numbering, std::vector<int>* fontObjects, QString* error);

} // namespace qv::io::pdf
