#pragma once

#include <QtGlobal>

namespace qv::core {

/// Id of one document record; unique across all record kinds of a document.
using Id = quint64;

/// The id that references no record (optional id fields).
inline constexpr Id kNoId = 0;

/// First id handed to a document's own records; 1..99 are the built-in records.
inline constexpr Id kFirstFreeId = 100;

/// Largest id a document file stores exactly (2^53 - 1). Ids go through a JSON double, which
/// holds every integer up to 2^53 but reads 2^53 + 1 as 2^53 too, so 2^53 itself could be
/// another id cut short; the reader refuses every id above this one. The counter stops here:
/// it hands out ids below it and never passes it.
inline constexpr Id kMaxExactId = (Id(1) << 53) - 1;

} // namespace qv::core
