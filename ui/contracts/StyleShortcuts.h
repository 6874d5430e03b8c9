#pragma once

// The keyboard shortcuts a document's styles carry: which texts make one, and which keys a style
// may take at all; and which keys of a command stand back while text is being edited.

#include <QKeySequence>
#include <QString>

namespace qv::ui {

/// The kind of style a style shortcut applies.
enum class StyleShortcutKind : int { paragraph = 0, character = 1, object = 2 };

/// Why `key` cannot be a style's shortcut whatever else has it: more than one key combination, a
/// key Qt does not know, or a key without Ctrl, Alt or Meta that is neither a function nor a
/// keypad key (such a key would fire while the user types a letter into a tool); empty when it
/// may be one, and for an empty key.
QString styleShortcutProblem(const QKeySequence& key);

/// True for one key combination without Ctrl, Alt or Meta that is no function key: the text being
/// edited takes such a key (it types or moves the caret), so as a command's shortcut it works only
/// outside text, as the tool keys do.
bool isTypingKey(const QKeySequence& key);

/// The key sequence `text` names in `format`; empty for a text that holds a NUL or a sequence with
/// a zero key before a real one. Qt counts a sequence's keys up to the first zero key, so a key
/// behind one would stay in the sequence, fire and compare, without being shown or counted.
QKeySequence readKeySequence(const QString& text, QKeySequence::SequenceFormat format);

/// The one key combination `text` names, read in portable form and else in native form; empty
/// for anything else (two combinations, an unknown key name, blanks, a text longer than any
/// shortcut's). Says nothing about whether a style may take it.
QKeySequence parseKeyCombination(const QString& text);

/// The shortcut a style's text names, read in portable form and else in native form; empty
/// unless it is one key combination a style may take (`styleShortcutProblem` says why not), and
/// for a text longer than any shortcut's.
QKeySequence parseStyleShortcut(const QString& text);

} // namespace qv::ui
