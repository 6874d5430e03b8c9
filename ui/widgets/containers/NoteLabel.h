#pragma once

// The dim note under fields of a dialog or a form.

#include <QString>

class QLabel;
class QWidget;

namespace qv::ui {

/// A word-wrapped label in the look's dim text colour, for a note under fields.
QLabel* makeNoteLabel(const QString& text, QWidget* parent);

} // namespace qv::ui
