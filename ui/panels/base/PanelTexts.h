#pragma once

// Short texts of the panels: byte sizes, singular and plural, a page object's name and icon.

#include <QString>

namespace qv::model {
class DocumentData;
struct PageObject;
} // namespace qv::model

namespace qv::ui {

/// A size as "0.5 KB", "20 KB", "5.0 MB", "200 MB" or "3.00 GB" (1024-based); empty when negative.
QString formatByteSize(qint64 bytes);
/// `one` when `n` is 1, else `many`, with %1 in either replaced by `n`.
QString pluralText(quint64 n, const QString& one, const QString& many);
/// The name lists show for an object: its own name, else its kind in angle brackets ("<Ellipse>"),
/// a text frame's first 32 characters of text ("<Once upon>"), a graphic frame's file name.
QString objectDisplayName(const model::DocumentData& data, const model::PageObject& object);
/// The themed icon name of an object's kind ("text-frame", "tool-ellipse" …).
QString objectIcon(const model::PageObject& object);

} // namespace qv::ui
