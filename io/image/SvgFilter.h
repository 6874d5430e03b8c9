#pragma once

#include <QByteArray>
#include <QString>

namespace qv::io {

/// Largest SVG document accepted, before or after decompression and after rewriting: far above any
/// real drawing, and small enough that a compressed bomb cannot exhaust memory.
inline constexpr qint64 kMaxSvgDocumentBytes = qint64(128) << 20;

/// Most elements an accepted SVG document may hold; the renderer keeps a node per element.
inline constexpr int kMaxSvgElements = 500000;

/// Deepest element nesting accepted; the renderer walks the tree recursively.
inline constexpr int kMaxSvgDepth = 256;

/// Most elements a drawing may draw once every `use` is expanded: a `use` draws its target again, so
/// a few nested uses in a small file would otherwise multiply into endless rendering. No more than a
/// drawing may hold, which keeps a preview of any drawing within a fraction of a second.
inline constexpr qint64 kMaxSvgDrawnElements = kMaxSvgElements;

/// Longest chain of uses naming uses that is followed; real drawings nest a handful.
inline constexpr int kMaxSvgUseNesting = 64;

/// Most characters one entity of the internal subset may expand to, the XML reader's own default:
/// names of namespaces and short style texts in practice.
inline constexpr int kMaxSvgEntityExpansion = 4096;

/// Most characters all entity references of a document may add together: no more than a large file
/// holds. Entities used often stay far below it, and a small file cannot grow into one that costs
/// many times as much to read and draw.
inline constexpr qint64 kMaxSvgEntityTotal = qint64(1) << 20;

/// Most attributes one element may carry: real elements carry a few dozen, and reading an element
/// costs the square of its attributes.
inline constexpr int kMaxSvgAttributes = 128;

/// Outcome of filtering an SVG document.
struct SvgFilterResult
{
    bool ok = false; ///< the document was accepted
    QByteArray data; ///< the rewritten document, plain UTF-8 XML; empty on failure
    QString error; ///< why the document was refused; empty on success
    int removed = 0; ///< elements and attributes dropped because they point outside the document
};

/// Rewrites an SVG document (plain or gzip-compressed) into one the platform renderer may read
/// safely. The gzip stream is inflated under kMaxSvgDocumentBytes. The document is parsed and written
/// again without its DOCTYPE, comments and processing instructions; internal entities are expanded
/// under kMaxSvgEntityExpansion each, and refused when their references add more than
/// kMaxSvgEntityTotal. `image`, `feImage` and `use` elements whose reference leaves the document
/// (anything but "#id", or for images a data: URI of raster data) are dropped with their content;
/// other references that leave it lose the attribute, and style sheets that import others lose their
/// text. A root element other than `svg`, more than kMaxSvgElements elements, an element with more
/// than kMaxSvgAttributes attributes, nesting deeper than kMaxSvgDepth, uses that would draw more than
/// kMaxSvgDrawnElements or chains of uses longer than kMaxSvgUseNesting are refused.
SvgFilterResult filterSvg(const QByteArray& data);

/// Decompresses one gzip member (RFC 1952) with its checksum and size checked, refusing output
/// beyond `maxOutput` bytes. Returns false with a message in `error` on failure.
bool gunzip(const QByteArray& data, qint64 maxOutput, QByteArray* out, QString* error);

} // namespace qv::io
