#pragma once

// Saving a document file: the snapshot goes to disk through an atomic save file, streamed record
// by record so that a large document is never held as one byte array. Whole byte arrays (autosave
// copies, profiles, exports) are written by qv::io::writeFileAtomically in io/files/AtomicWrite.h.

#include <QString>

namespace qv::model {

class DocumentData;

/// Writes the snapshot as document JSON to `path` through an atomic save file, with image links
/// also relative to the file's folder; the missing folders of the path are made first, and a path
/// holding a NUL character is refused. On failure (an id a file cannot hold, a write error, memory
/// running out) nothing is replaced: the file at `path`, if any, stays as it was, and `error`,
/// when given, says why.
bool saveDocumentFile(const DocumentData& data, const QString& path, QString* error = nullptr);

} // namespace qv::model
