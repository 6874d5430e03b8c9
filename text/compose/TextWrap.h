#pragma once

// Text wrap: the exclusions other objects cut out of a frame, and the free spans of a line band.

#include "text/compose/ComposerRecords.h"

#include <QList>
#include <QPolygonF>
#include <QVarLengthArray>

#include <initializer_list>

namespace qv::model {
class DocumentData;
}

namespace qv::text::detail {

/// One free horizontal piece of a line band.
struct Span
{
    double start = 0; ///< left x
    double end = 0; ///< right x, above `start`

    /// Exact comparison.
    friend bool operator==(const Span&, const Span&) = default;
};

/// Spans in the order they were produced; up to four need no allocation.
class SpanList
{
public:
    /// No spans.
    SpanList() = default;
    /// The given spans, in order.
    SpanList(std::initializer_list<Span> spans)
        : m_spans(spans)
    { }

    /// Appends (start, end).
    void append(double start, double end) { m_spans.append(Span { start, end }); }
    /// Removes [from, to] from every span, splitting spans it falls inside.
    void subtract(double from, double to);
    /// Number of spans.
    qsizetype size() const { return m_spans.size(); }
    /// Whether no span is left.
    bool isEmpty() const { return m_spans.isEmpty(); }
    /// Span i.
    const Span& at(qsizetype i) const { return m_spans.at(i); }
    /// First span.
    const Span* begin() const { return m_spans.cbegin(); }
    /// Past the last span.
    const Span* end() const { return m_spans.cend(); }

    /// Span by span.
    friend bool operator==(const SpanList& a, const SpanList& b) { return a.m_spans == b.m_spans; }

private:
    static constexpr int kInlineSpans = 4; // two wrap gaps and the frame edges fit
    QVarLengthArray<Span, kInlineSpans> m_spans;
};

/// Narrowest span a line may be set into.
inline constexpr double kMinLineSpan = 6;

/// Fills the frame's wrap areas from the objects stacked above it (unless it ignores text wrap)
/// and its change key `wrapKey`.
void collectWrapAreas(
    const qv::model::DocumentData& document, FrameArea& frame, const FramePlacement& placement);

/// Whether two areas of a frame take text alike as far as the frame's look and what wraps it
/// go: the same change key, text frame options and outline. Bounds, columns and pages are the
/// callers' to compare.
bool sameFrameShape(const FrameArea& a, const FrameArea& b);

/// The spans inside the polygons on the horizontal line y, by the even-odd rule.
SpanList polygonSpans(const QList<QPolygonF>& polygons, double y);

/// The pairwise intersections of two span lists, in the order of `a`, then `b`.
SpanList intersectSpans(const SpanList& a, const SpanList& b);

/// The free spans, each at least kMinLineSpan wide, of the band [top, bottom] in a column of
/// `frame`. `*nextTop` (when given) receives the y at which to try again when none is free.
SpanList lineSpans(
    const FrameArea& frame, const ColumnArea& column, double top, double bottom, double* nextTop);

} // namespace qv::text::detail
