#pragma once

// Page-range texts ("1-5, 8, iv, sec2:3, +12") resolved to document page indexes.

#include <QList>
#include <QString>

namespace qv::model {
class DocumentData;
}

namespace qv::io {

/// The index of the page one reference names: "+N" (the N-th page counted from 1), "secN:label"
/// (a label inside the N-th numbering section) or a page label, labels compared ignoring case; -1
/// when it names no page.
int resolvePageReference(const model::DocumentData& document, const QString& text);

/// The sorted page indexes a page-range text names ("" and "all" name every page; items separated by
/// commas or semicolons are references or two references joined by a hyphen or an en dash). On
/// failure `pages` is left as it was and `error` (when given) says which item names no page.
bool parsePageRange(
    const model::DocumentData& document, const QString& text, QList<int>* pages, QString* error);

} // namespace qv::io
