#pragma once

// Bounds of what the session reads from files it did not write itself.

#include <QtGlobal>

namespace qv::services {

/// Largest document, template or recovery file the session reads: the document reader takes
/// no larger one, and reading stops one byte past it, so a file that grows cannot exhaust memory.
inline constexpr qint64 kMaxDocumentFileBytes = qint64(1024) * 1024 * 1024;

} // namespace qv::services
