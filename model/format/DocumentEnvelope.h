#pragma once

#include "model/LoadReport.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

class QIODevice;

namespace qv::model {

class DocumentData;

/// Format name of document and template files.
inline constexpr const char* kDocumentFormatName = "qvlay";
/// The format version this system writes; later versions open read-only.
inline constexpr int kDocumentFormatVersion = 1;

/// Parses `bytes` and checks the envelope against `formatName`; on success `body` is the whole object.
bool readEnvelope(const QByteArray& bytes, const char* formatName, QJsonObject& body, LoadReport& report);

/// The first bytes of a file or payload: "{", then the format and version members on lines of
/// their own, the last without its comma and line end.
QByteArray envelopeHead(const char* formatName);

/// The bytes of a file or payload: the envelope first, then the body's members in key order.
QByteArray writeEnvelope(QJsonObject body, const char* formatName);

/// Reads a document into `out` (left untouched on failure); `report` may be null; `folder` holds the file.
bool readDocument(const QByteArray& bytes, DocumentData& out, LoadReport* report, const QString& folder);

/// The snapshot as document JSON; image links are also written relative to `folder` when it is set.
/// Empty, with a message in `error` when given, if a record id lies past kMaxExactId.
QByteArray writeDocument(const DocumentData& data, const QString& folder, QString* error = nullptr);

/// Writes the same bytes as `writeDocument` to `device`, record by record, holding little more than
/// one record's text at a time. False, with a message in `error` when given, if a record id lies
/// past kMaxExactId (then nothing is written) or a write fails.
bool writeDocument(QIODevice& device, const DocumentData& data, const QString& folder, QString* error = nullptr);

} // namespace qv::model
