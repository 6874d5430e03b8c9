#pragma once

// The content Qt's PDF writer has painted on its current page, taken before the writer compresses
// it, so the finisher reads the page as painted instead of inflating what the writer deflated.

#include <QByteArray>

#include <memory>
#include <vector>

class QPainter;
class QPointF;
class QTextItem;

namespace qv::io::pdf {

/// What Qt's writer closes every page's content with when it writes the page, after the content
/// takePaintedPageContent took: the page's content stream holds just this.
inline constexpr char kWriterPageClosing[] = "Q Q\n";

/// One glyph of a text item as PageTextWriter leaves it to be written: its place, in sixty-fourths of
/// a unit as the writer keeps it, and its number in the font subset.
struct PendingGlyph
{
    qint32 x = 0;
    qint32 y = 0;
    quint16 number = 0;
};

/// The glyph lines of one text item, to be written at a place of the content.
struct PendingGlyphLines
{
    qsizetype at = 0; ///< where in the content's bytes they go
    size_t first = 0; ///< the first of the content's pending glyphs
    size_t count = 0;
};

/// A page's content as taken from the writer: its bytes, and the glyph lines of its text, which are
/// written into them on any thread (writtenContent), off the thread that paints.
struct TakenContent
{
    /// Content of `content`'s bytes, nothing pending.
    TakenContent(QByteArray content = {})
        : bytes(std::move(content))
    { }

    QByteArray bytes;
    std::vector<PendingGlyphLines> lines; ///< in the order of their places
    std::vector<PendingGlyph> glyphs;
};

/// The content's bytes with its pending glyph lines written in.
QByteArray writtenContent(TakenContent content);

/// Moves the content painted so far on the current page of the PDF writer `painter` paints on into
/// `content`, leaving the page's stream empty: what the writer adds when it writes the page (its
/// closing operators) stays in the page's content stream, after the taken bytes. False, with nothing
/// taken, when the painter paints on no PDF writer this build knows the inside of.
bool takePaintedPageContent(QPainter& painter, QByteArray* content);
/// As takePaintedPageContent, with the glyph lines still to be written left pending in `content`.
bool takePaintedPage(QPainter& painter, TakenContent* content);

/// Gives the current page of the PDF writer `painter` paints on a buffer that takes the writer's many
/// small writes faster than Qt's own, the bytes written so far moved along, with room for about
/// `room` bytes (it doubles when they run out); the page's bytes are the same. Does nothing when the
/// painter paints on no PDF writer this build knows the inside of.
void useAppendingPageBuffer(QPainter& painter, qint64 room = 0);

/// Writes the glyphs of text items into the page buffer of the export's PDF writer (see
/// useAppendingPageBuffer) in the very bytes the writer writes for them, without the writer's
/// stream operators, which take most of the painting time of a page of text: the writer itself still
/// writes each item's state, font and first glyph, and all its glyphs are then left pending in the
/// page buffer, written in the writer's number format with its font subset's glyph numbers when the
/// taken content is written (writtenContent) or the writer reads the page back. Made for one
/// painter on Qt's PDF writer while it paints, and used on the thread that paints with it.
class PageTextWriter
{
public:
    /// A writer for the PDF writer `painter` paints on; it draws nothing when that is none.
    explicit PageTextWriter(QPainter& painter);
    ~PageTextWriter();
    PageTextWriter(const PageTextWriter&) = delete;
    PageTextWriter& operator=(const PageTextWriter&) = delete;

    /// Draws `item` at `point` with `painter` as painter.drawTextItem draws it, byte for byte, and
    /// returns true; false, having drawn nothing, when `painter` is not the one this was made for,
    /// its page is not in the export's page buffer, or the item needs what only the writer does
    /// (synthesized styles, fonts it does not embed, projective transforms).
    bool draw(QPainter& painter, const QPointF& point, const QTextItem& item);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace qv::io::pdf
