#pragma once

// The clipboard forms of copied objects and styled text: fragments in the envelope
// of the document file. A payload read fails only on its envelope; everything below it
// is read leniently and silently, and cleaned when the fragment is pasted.

#include "model/fragments/Fragments.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

namespace qv::model {

/// MIME type under which copied objects travel.
inline constexpr const char* kObjectsPayloadMimeType = "application/x-qvlay-objects+json";
/// MIME type under which copied styled text travels.
inline constexpr const char* kTextPayloadMimeType = "application/x-qvlay-text+json";
/// Envelope format name of an objects payload.
inline constexpr const char* kObjectsPayloadFormat = "qvlay-objects";
/// Envelope format name of a text payload.
inline constexpr const char* kTextPayloadFormat = "qvlay-text";

/// The bytes of an objects payload. Never fails.
QByteArray writeObjectsPayload(const ObjectsFragment& fragment);
/// The bytes of a text payload. Never fails.
QByteArray writeTextPayload(const StoryFragment& fragment);
/// Reads an objects payload into `out`; on failure `out` is untouched and `error` (may be null) says why.
bool readObjectsPayload(const QByteArray& bytes, ObjectsFragment& out, QString* error);
/// Reads a text payload into `out`; on failure `out` is untouched and `error` (may be null) says why.
bool readTextPayload(const QByteArray& bytes, StoryFragment& out, QString* error);

/// An objects fragment as a JSON object, without envelope keys.
QJsonValue toJ(const ObjectsFragment& fragment);
/// A text fragment as a JSON object, without envelope keys.
QJsonValue toJ(const StoryFragment& fragment);
/// A table fragment: {"table", "cells"}.
QJsonValue toJ(const TableFragment& fragment);

/// Reads an objects fragment over `target` (callers pass an empty one); envelope keys are ignored.
void fromJ(const QJsonValue& value, ObjectsFragment& target);
/// Reads a text fragment over `target` (callers pass an empty one); envelope keys are ignored.
void fromJ(const QJsonValue& value, StoryFragment& target);
/// Reads a table fragment over `target`, which holds a default table and no cell texts.
void fromJ(const QJsonValue& value, TableFragment& target);

} // namespace qv::model
