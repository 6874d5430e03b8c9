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
/// a few nested uses in a small file would otherwise multiply into endless rendering.
inline constexpr qint64 kMaxSvgDrawnElements = 2000000;

/// Longest chain of uses naming uses that is followed; real drawings nest a handful.
inline constexpr int kMaxSvgUseNesting = 64;

/// Most characters one entity of the internal subset may expand to (names of namespaces and short
/// style texts in practice); the document size cap bounds the total.
inline constexpr int kMaxSvgEntityExpansion = 65536;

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
/// under kMaxSvgEntityExpansion each, and refused when their references could add more than
/// kMaxSvgDocumentBytes. `image`, `feImage` and `use` elements whose reference leaves the document
/// (anything but "#id", or for images a data: URI of raster data) are dropped with their content;
/// other references that leave it lose the attribute, and style sheets that import others lose their
/// text. A root element other than `svg`, more than kMaxSvgElements elements, nesting deeper than
/// kMaxSvgDepth, or uses that would draw more than kMaxSvgDrawnElements is refused.
SvgFilterResult filterSvg(const QByteArray& data);

/// Decompresses one gzip member (RFC 1952) with its checksum and size checked, refusing output
/// beyond `maxOutput` bytes. Returns false with a message in `error` on failure.
bool gunzip(const QByteArray& data, qint64 maxOutput, QByteArray* out, QString* error);

} // namespace qv::io
