#pragma once

// The New Document dialog's stored presets and last settings: one JSON preset format, kept
// as text in the settings store.

#include "core/Sides.h"
#include "services/newdocument/NewDocumentSpec.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace qv::services {
class Preferences;
} // namespace qv::services

namespace qv::ui {

/// A named document preset of the user.
struct UserDocumentPreset
{
    QString name; ///< as stored, not trimmed on reading
    services::NewDocumentSpec spec; ///< without a title
};

/// Longest preset text read from or written to the settings store, in UTF-8 bytes: a larger one
/// is damaged or foreign, and is ignored on reading and refused on writing.
inline constexpr qsizetype kMaxPresetTextBytes = 1 << 20;
/// Most user presets kept; those beyond are not read, and a new one is refused.
inline constexpr int kMaxUserPresets = 1000;
/// The pages and columns a preset is read with are held to the ranges a document takes.
inline constexpr int kMaxPresetPages = services::NewDocumentSpec::kMaxPages;
inline constexpr int kMaxPresetColumns = services::NewDocumentSpec::kMaxColumns;
inline constexpr int kMaxPresetStartPage = services::NewDocumentSpec::kMaxStartPageNumber;

/// Four numbers: top, bottom, left, right.
QJsonArray sidesToJson(const core::Sides& sides);
/// An array of exactly four elements as top, bottom, left, right (an element that is not a
/// number reads as 0); anything else gives `fallback`.
core::Sides sidesFromJson(const QJsonValue& value, const core::Sides& fallback);
/// The preset format of new-document settings: their page size and everything but preset id,
/// orientation and title.
QJsonObject specToJson(const services::NewDocumentSpec& spec);
/// Settings read from the preset format; missing or mistyped keys take the defaults, the
/// preset and orientation follow from the size, and counts are held to their ranges.
services::NewDocumentSpec specFromJson(const QJsonObject& object);

/// The settings stored as the last accepted ones; none when the store holds no readable one.
std::optional<services::NewDocumentSpec> loadLastSpec(const services::Preferences* prefs);
/// Stores `spec` as the last accepted settings; false when the store refused it.
bool saveLastSpec(services::Preferences* prefs, const services::NewDocumentSpec& spec);
/// The user presets in stored order; none without `prefs` or when the text is damaged.
QList<UserDocumentPreset> loadUserPresets(const services::Preferences* prefs);
/// Stores the presets whole; false (nothing written) without `prefs`, beyond kMaxUserPresets or
/// when the text would exceed kMaxPresetTextBytes.
bool saveUserPresets(services::Preferences* prefs, const QList<UserDocumentPreset>& presets);

} // namespace qv::ui
