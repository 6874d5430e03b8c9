#pragma once

#include "io/image/SvgDrawing.h"

#include <QByteArray>

namespace qv::render {

/// The parsed drawing of an SVG document, shared by every painting thread: a placed drawing is read
/// once and painted from then on, not parsed again on every paint. A document that does not load
/// gives a null drawing, also remembered. The most recently used drawings are kept.
io::SvgImage cachedSvgDrawing(const QByteArray& document);

} // namespace qv::render
