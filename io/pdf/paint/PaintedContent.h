#pragma once

// The content Qt's PDF writer has painted on its current page, taken before the writer compresses
// it, so the finisher reads the page as painted instead of inflating what the writer deflated.

#include <QByteArray>

#include <memory>

class QPainter;
class QPointF;
class QTextItem;

namespace qv::io::pdf {

/// What Qt's writer closes every page's content with when it writes the page, after the content
/// takePaintedPageContent took: the page's content stream holds just this.
inline constexpr char kWriterPageClosing[] = "Q Q\n";

/// Moves the content painted so far on the current page of the PDF writer `painter` paints on into
/// `content`, leaving the page's stream empty: what the writer adds when it writes the page (its
/// closing operators) stays in the page's content stream, after the taken bytes. False, with nothing
/// taken, when the painter paints on no PDF writer this build knows the inside of.
bool takePaintedPageContent(QPainter& painter, QByteArray* content);

/// Gives the current page of the PDF writer `painter` paints on a buffer that takes the writer's many
/// small writes faster than Qt's own, the bytes written so far moved along, with room for about
/// `room` bytes (it doubles when they run out); the page's bytes are the same. Does nothing when the
/// painter paints on no PDF writer this build knows the inside of.
void useAppendingPageBuffer(QPainter& painter, qint64 room = 0);

/// Writes the glyphs of text items into the page buffer of the export's PDF writer (see
/// useAppendingPageBuffer) in the very bytes the writer writes for them, without the writer's
/// stream operators, which take most of the painting time of a page of text: the writer itself still
/// writes each item's state, font and first glyph, and the rest follow in its number format with its
/// font subset's glyph numbers. Made for one painter on Qt's PDF writer while it paints, and used on
/// the thread that paints with it.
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
