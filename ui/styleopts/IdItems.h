#pragma once

// The choices of a swatch or style row: (text, id) pairs built from the context's document.

#include "core/Id.h"

#include <QList>
#include <QString>

#include <utility>

namespace qv::ui::styleopts {

struct FormContext;

/// Choices of an id row or combo, in display order: the text shown and the record's id.
using IdItems = QList<std::pair<QString, core::Id>>;

/// One (name, id) per swatch of the context's document, in document order, gradient swatches
/// left out unless `includeGradients`; the document's "[None]", "[Paper]", "[Black]" and
/// "[Registration]" appear like any other. Empty without a document.
IdItems swatchItems(const FormContext& context, bool includeGradients);
/// "[None]" with id 0, then every character style of the document in document order.
IdItems characterStyleItems(const FormContext& context);
/// "[No Paragraph Style]" with id 0, then every paragraph style but `except` (a style's own id,
/// so that it cannot be based on itself; 0 leaves none out).
IdItems paragraphStyleItems(const FormContext& context, core::Id except);
/// "[None]" with id 0, then every object style but `except`.
IdItems objectStyleItems(const FormContext& context, core::Id except);

} // namespace qv::ui::styleopts
