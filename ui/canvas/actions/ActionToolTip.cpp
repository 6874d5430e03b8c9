/*
 * Turns an action's menu text and shortcut into a one-line tool tip by plain string edits.
 */
#include "ui/canvas/actions/ActionToolTip.h"

#include <QAction>
#include <QKeySequence>

namespace qv::ui {

QString actionToolTip(const QAction* action)
{
    if (!action)
        return {};
    QString text = action->text();
    // "&&" is a literal ampersand; a single "&" only marks the mnemonic.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    // "Cut && &Paste..." arrives here as "Cut \x01 Paste..." and leaves as "Cut & Paste...".
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    if (text.endsWith(QStringLiteral("...")))
        text.chop(3);
    else if (text.endsWith(QChar(0x2026)))
        text.chop(1);
    const QKeySequence shortcut = action->shortcut();
    if (shortcut.isEmpty())
        return text;
    // The two-argument arg fills both places at once, so a "%2" within the text stays as it is.
    return QStringLiteral("%1 (%2)").arg(text, shortcut.toString(QKeySequence::NativeText));
}

} // namespace qv::ui
