#pragma once

// Combo boxes of a document's paragraph and character styles and of number styles, and the tab
// marks of text fields.

#include <QString>

class QComboBox;

namespace qv::model {
class DocumentData;
} // namespace qv::model

namespace qv::ui {

/// Fills `box` with "[None]" (id 0), then every character style of `data` in document order.
void fillCharacterStyleCombo(QComboBox* box, const model::DocumentData& data);
/// Fills `box` with `automaticLabel` (id 0) when it is not empty, then every paragraph style.
void fillParagraphStyleCombo(QComboBox* box, const model::DocumentData& data, const QString& automaticLabel);
/// Appends the six number styles ("1, 2, 3, 4..." to "I, II, III, IV..."), valued as `core::NumberStyle`.
void addNumberStyleItems(QComboBox* box);
/// `text` with every "^t" read as a tab character.
QString decodeTabMarks(const QString& text);
/// `text` with every tab character shown as "^t".
QString encodeTabMarks(const QString& text);

} // namespace qv::ui
