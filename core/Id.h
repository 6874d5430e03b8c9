#pragma once

#include <QtGlobal>

namespace qv::core {

/// Id of one document record; unique across all record kinds of a document.
using Id = quint64;

/// The id that references no record (optional id fields).
inline constexpr Id kNoId = 0;

/// First id handed to a document's own records; 1..99 are the built-in records.
inline constexpr Id kFirstFreeId = 100;

} // namespace qv::core
