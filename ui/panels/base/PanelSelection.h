#pragma once

// What the selection targets, typed page references, and the UI state's "qv." properties.

#include "core/Id.h"

#include <QList>
#include <QString>
#include <QVariant>

class QObject;

namespace qv::model {
class DocumentData;
class Selection;
} // namespace qv::model

namespace qv::ui {

/// The selected object ids that exist in `data`, in selection order; empty without a selection.
QList<core::Id> selectedObjects(const model::Selection* selection, const model::DocumentData& data);
/// The objects a paint reaches: each id's leaves (the object itself, or a group's non-group members depth first) that exist in
/// `data`, each once at its first place.
QList<core::Id> paintableObjects(const model::DocumentData& data, const QList<core::Id>& ids);
/// `selectedObjects` with each group replaced by its non-group members depth first, each id once
/// at its first place.
QList<core::Id> selectedLeafObjects(const model::Selection* selection, const model::DocumentData& data);
/// Makes `page` the active page; nothing without a selection or for page 0.
void activatePage(model::Selection* selection, core::Id page);

/// The page index a typed reference means: "+N" the Nth page whatever its label, else the first
/// page whose label matches (ignoring case), else N as a position; -1 when none.
int pageIndexFromText(const model::DocumentData& data, const QString& text);
/// The page indices of a typed list such as "1-4, 7" (ranges may run backwards), ascending and
/// each once. Empty with a message in `error` (when given) when the list is empty ("Type the
/// pages, for example 1-4, 7.") or names a page that does not exist ("There is no page "…".").
QList<int> parsePageRange(const model::DocumentData& data, const QString& text, QString* error);

/// The UI state's dynamic property `name`; invalid for a null object.
QVariant stateProperty(const QObject* uiState, const char* name);
/// Sets the property only when its value differs, so that panels hear of real changes only.
void setStateProperty(QObject* uiState, const char* name, const QVariant& value);
/// "qv.strokeFocus": the stroke is in front of the fill in the colour controls.
bool strokeHasFocus(const QObject* uiState);
/// Sets "qv.strokeFocus" as `setStateProperty` does.
void setStrokeFocus(QObject* uiState, bool strokeInFront);

} // namespace qv::ui
