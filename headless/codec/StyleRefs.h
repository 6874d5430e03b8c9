#pragma once

// Style references in tool JSON: a style of one kind named by its name, its id or a word meaning no
// style; answers name styles by their names, or null for none.

#include "core/Id.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace qv::model {
class DocumentData;
struct CharacterStyle;
struct ParagraphStyle;
struct ObjectStyle;
} // namespace qv::model

namespace qv::headless {

/// The rule every style kind shares: null, 0 and the empty text are no style (0); a number is the
/// id of a style of the kind; a text is a style's exact name, else one of `noStyleWords` (compared
/// in lower case). Otherwise "\"%1\": there is no %2 style %3. Styles: %4." with `kindWord`.
/// Instantiated for CharacterStyle, ParagraphStyle and ObjectStyle.
template<typename Style>
bool readStyleRef(const qv::model::DocumentData& snapshot, const QJsonValue& value, qv::core::Id& out,
    const QString& key, const QString& kindWord, const QStringList& noStyleWords, QString& error);

/// A character style reference; "none" and "[none]" mean no style.
bool readCharacterStyleRef(const qv::model::DocumentData& snapshot, const QJsonValue& value,
    qv::core::Id& out, const QString& key, QString& error);

/// A paragraph style reference; "none" and "[no paragraph style]" mean no style.
bool readParagraphStyleRef(const qv::model::DocumentData& snapshot, const QJsonValue& value,
    qv::core::Id& out, const QString& key, QString& error);

/// An object style reference; "none" and "[none]" mean no style.
bool readObjectStyleRef(const qv::model::DocumentData& snapshot, const QJsonValue& value, qv::core::Id& out,
    const QString& key, QString& error);

/// The name of the character style with that id, or null when the snapshot has none (id 0 too).
QJsonValue characterStyleNameJson(const qv::model::DocumentData& snapshot, qv::core::Id style);

/// The name of the paragraph style with that id, or null when the snapshot has none (id 0 too).
QJsonValue paragraphStyleNameJson(const qv::model::DocumentData& snapshot, qv::core::Id style);

/// The name of the object style with that id, or null when the snapshot has none (id 0 too).
QJsonValue objectStyleNameJson(const qv::model::DocumentData& snapshot, qv::core::Id style);

} // namespace qv::headless
