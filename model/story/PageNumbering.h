#pragma once

// Page, footnote and list numbers as text; the marker characters that story text uses
// for page numbers, section markers and the like are in core/SpecialCharacters.h.

#include "core/SpecialCharacters.h"
#include "core/TextEnums.h"

#include <QChar>
#include <QString>

namespace qv::model {

using qv::core::isMarker;
using qv::core::kMarkerFileName;
using qv::core::kMarkerFootnoteNumber;
using qv::core::kMarkerLastPageNumber;
using qv::core::kMarkerNextPageNumber;
using qv::core::kMarkerPageNumber;
using qv::core::kMarkerPreviousPageNumber;
using qv::core::kMarkerSection;

/// A page, footnote or list number written in the given style.
QString formatStyledNumber(int n, core::NumberStyle style);

} // namespace qv::model
