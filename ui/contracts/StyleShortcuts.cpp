#include "ui/contracts/StyleShortcuts.h"

#include <QCoreApplication>

namespace qv::ui {

namespace {

/// The translation context of the messages: the main window asks them.
constexpr char kStyleShortcutContext[] = "qv::ui::MainWindow";

/// The longest text read as a style shortcut: the longest real one ("Ctrl+Alt+Shift+Meta+Num+PgDown")
/// is half as long; a longer text from a document is no shortcut and is not parsed.
constexpr qsizetype kMaxStyleShortcutText = 64;
/// The modifiers that keep a style shortcut apart from typing.
constexpr Qt::KeyboardModifiers kCommandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

/// The most keys a QKeySequence holds.
constexpr uint kMaxSequenceKeys = 4;

/// True for F1 to F35, which typing never produces.
bool isFunctionKey(Qt::Key key)
{
    return key >= Qt::Key_F1 && key <= Qt::Key_F35;
}

} // namespace

QString styleShortcutProblem(const QKeySequence& key)
{
    if (key.isEmpty())
        return {};
    if (key.count() != 1) {
        return QCoreApplication::translate(kStyleShortcutContext, "%1 is more than one key combination.")
            .arg(key.toString(QKeySequence::NativeText));
    }
    const QKeyCombination combination = key[0];
    if (combination.key() == Qt::Key_unknown || combination.key() == 0)
        return QCoreApplication::translate(kStyleShortcutContext, "This key cannot be a shortcut.");
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    if (!(modifiers & kCommandModifiers) && !modifiers.testFlag(Qt::KeypadModifier) && !isFunctionKey(combination.key())) {
        return QCoreApplication::translate(kStyleShortcutContext,
            "%1 needs Ctrl, Alt or Meta, unless it is a function key or a key of the numeric keypad.")
            .arg(key.toString(QKeySequence::NativeText));
    }
    return {};
}

bool isTypingKey(const QKeySequence& key)
{
    if (key.count() != 1 || key[0].key() == Qt::Key_unknown || key[0].key() == 0)
        return false;
    return !(key[0].keyboardModifiers() & kCommandModifiers) && !isFunctionKey(key[0].key());
}

QKeySequence readKeySequence(const QString& text, QKeySequence::SequenceFormat format)
{
    if (text.contains(QChar::Null))
        return {};
    const QKeySequence key = QKeySequence::fromString(text, format);
    for (uint i = uint(key.count()); i < kMaxSequenceKeys; ++i) {
        if (key[i].toCombined() != 0)
            return {};
    }
    return key;
}

QKeySequence parseKeyCombination(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > kMaxStyleShortcutText)
        return {};
    QKeySequence key = readKeySequence(trimmed, QKeySequence::PortableText);
    if (key.isEmpty() || key[0].key() == Qt::Key_unknown)
        key = readKeySequence(trimmed, QKeySequence::NativeText);
    if (key.count() != 1 || key[0].key() == Qt::Key_unknown || key[0].key() == 0)
        return {};
    return key;
}

QKeySequence parseStyleShortcut(const QString& text)
{
    const QKeySequence key = parseKeyCombination(text);
    return !key.isEmpty() && styleShortcutProblem(key).isEmpty() ? key : QKeySequence();
}

} // namespace qv::ui
