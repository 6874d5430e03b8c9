/*
 * Picks between two ready count texts, and doubles ampersands on a copy, leaving the caller's
 * string unchanged.
 */
#include "ui/contracts/ShellText.h"

namespace qv::ui {

QString countText(int n, const QString& singular, const QString& pluralFormat)
{
    return n == 1 ? singular : pluralFormat.arg(n);
}

QString escapeMnemonics(const QString& text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace qv::ui
