#pragma once

// The two roads of a document read, for the tests and fuzz targets that hold them to one result.

#include "model/format/DocumentEnvelope.h"

namespace qv::model {

/// How a document read takes its file apart.
enum class DocumentParsing
{
    sliced, ///< value by value, falling back to the whole tree for a file the slicing does not take
    whole, ///< the whole file as one tree
};

/// `readDocument` by the road `parsing` names.
bool readDocumentBy(DocumentParsing parsing, const QByteArray& bytes, DocumentData& out, LoadReport* report,
    const QString& folder, const SettingsRead& settingsRead = {});

} // namespace qv::model
