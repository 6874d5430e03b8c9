#pragma once

#include "model/LoadReport.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>

class QIODevice;

namespace qv::model {

class DocumentData;
struct DocumentSettings;

/// Told a document's settings as soon as a read has them, before its pages, objects and stories
/// (which repairing the read document may still change): for work that needs only them.
using SettingsRead = std::function<void(const DocumentSettings&)>;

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

/// Reads a document into `out` (left untouched on failure); `report` may be null; `folder` holds the
/// file; `settingsRead`, when given, is told the settings once, early (see SettingsRead).
bool readDocument(const QByteArray& bytes, DocumentData& out, LoadReport* report, const QString& folder,
    const SettingsRead& settingsRead = {});

/// A document written in memory: the whole file's bytes, or why there are none.
struct DocumentBytes
{
    /// True when `bytes` hold the complete file; a failed write never passes for an empty file.
    bool ok = false;
    /// The file's content; empty when the write failed.
    QByteArray bytes;
    /// Why the write failed, in the words a failed save uses; empty on success.
    QString error;
};

/// The snapshot as document JSON; image links are also written relative to `folder` when it is set.
/// Fails, saying why, when a record id lies past kMaxExactId or memory runs out.
[[nodiscard]] DocumentBytes writeDocument(const DocumentData& data, const QString& folder);

/// Writes the same bytes as `writeDocument` to `device`, record by record, holding little more than
/// one record's text at a time. False, with a message in `error` when given, if a record id lies
/// past kMaxExactId (then nothing is written), memory runs out or a write fails.
bool writeDocument(QIODevice& device, const DocumentData& data, const QString& folder, QString* error = nullptr);

} // namespace qv::model
