#pragma once

// The content Qt's PDF writer has painted on its current page, taken before the writer compresses
// it, so the finisher reads the page as painted instead of inflating what the writer deflated.

#include <QByteArray>

class QPainter;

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

} // namespace qv::io::pdf
