#pragma once

// Small text rules every window of the desktop program shares.

#include <QString>

namespace qv::ui {

/// `singular` when `n` is 1, else `pluralFormat` with "%1" replaced by `n` (0 takes the plural).
QString countText(int n, const QString& singular, const QString& pluralFormat);
/// Every "&" doubled, so that a document or style name shows literally in a menu, tab or title
/// instead of underlining its next letter.
QString escapeMnemonics(const QString& text);

} // namespace qv::ui
