#pragma once

// Marker colours: CMYK colours that carry an index into the export's tables through Qt's PDF
// writer, for the finisher to replace by the real colour, image or group. And the blend codes
// (0 normal, 1 to 15 the blend modes in the model's order) that travel with them.

#include <QByteArrayView>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>

namespace qv::io::pdf {

/// Alpha values from here up count as opaque: what is painted with them is written without
/// transparency, and an image whose alpha never falls below it has no soft mask.
inline constexpr int kOpaqueAlpha = 254;

/// What a marker colour names.
enum MarkerType : int {
    colorMarker = 1, ///< an entry of the colour table
    imageMarker = 2, ///< an image placement
    groupMarker = 3, ///< a transparency group
};

/// The marker colour of a type and a non-negative index, with the alpha given; any type other than
/// imageMarker and groupMarker makes a colour marker.
QColor markerColor(int type, int index, double alpha);
/// The type of a marker colour (0 for any other colour) and, when `index` is given, its index.
int decodeMarker(const QColor& color, int* index);
/// The same test on four CMYK numbers read back from a content stream.
int decodeMarker(double c, double m, double y, double k, int* index);
/// False when a text, such as decoded content, holds no number that can be a marker's black, which
/// lets a reader skip the text without reading its operators.
bool mayHoldMarkerColor(QByteArrayView text);
/// Fills the rectangle, as a four-point winding polygon without a pen, in the marker colour of the
/// index; nothing for a negative index. The painter's state is kept.
void paintMarker(QPainter* painter, const QRectF& rect, int index, int type);

/// The PDF name of a blend code; "Normal" for 0 and every unknown code.
QByteArray blendModeName(quint8 blend);
/// The composition mode of a blend code; SourceOver for 0, the four non-separable modes and the rest.
QPainter::CompositionMode compositionFromBlend(quint8 blend);
/// The blend code of a composition mode; 0 for modes that are no blend mode.
quint8 blendFromComposition(QPainter::CompositionMode mode);
/// The code unchanged for 1 to 15, otherwise 0.
quint8 validBlend(int blend);

/// True when an image has an alpha channel with any value below kOpaqueAlpha.
bool hasTransparency(const QImage& image);

} // namespace qv::io::pdf
