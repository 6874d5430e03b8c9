#pragma once

// Page, footnote and list numbers as text, and the marker characters that
// story text uses for page numbers, section markers and the like.

#include "core/TextEnums.h"

#include <QChar>
#include <QString>

namespace qv::model {

/// Marker character: label of the current page.
inline constexpr char16_t kMarkerPageNumber = 0xE010;
/// Marker character: label of the next page.
inline constexpr char16_t kMarkerNextPageNumber = 0xE011;
/// Marker character: label of the previous page.
inline constexpr char16_t kMarkerPreviousPageNumber = 0xE012;
/// Marker character: the section marker of the current page.
inline constexpr char16_t kMarkerSection = 0xE013;
/// Marker character: label of the last document page.
inline constexpr char16_t kMarkerLastPageNumber = 0xE014;
/// Marker character: the document's file name.
inline constexpr char16_t kMarkerFileName = 0xE015;
/// Marker character: the footnote number.
inline constexpr char16_t kMarkerFootnoteNumber = 0xE016;

/// A page, footnote or list number written in the given style.
QString formatStyledNumber(int n, core::NumberStyle style);

/// True for the private-use characters that stand for page numbers and other markers.
bool isMarker(QChar c);

} // namespace qv::model
