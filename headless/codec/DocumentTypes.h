#pragma once

// The document types the codec reads into and writes from, declared for its headers.

namespace qv::model {
class Document;
class DocumentData;
} // namespace qv::model
