#include "services/preflight/PreflightTexts_p.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace qv::services::preflight {

namespace {

/// `pattern` with every "%n" replaced by `n`, as translate() does for an untranslated text.
QString withCount(const char* pattern, int n)
{
    return QString::fromUtf8(pattern).replace(QLatin1String("%n"), QString::number(n));
}

} // namespace

QString text(const char* source)
{
    return QCoreApplication::translate(kTextContext, source);
}

QString countText(const char* source, const char* one, const char* other, int n)
{
    // translate() answers an untranslated text as the source with its count filled in; the
    // source's "(s)" is meant for translators, so English then takes its own two forms.
    const QString translated = QCoreApplication::translate(kTextContext, source, nullptr, n);
    if (translated != withCount(source, n))
        return translated;
    return withCount(n == 1 ? one : other, n);
}

QString numberText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString roundedText(double value)
{
    // Formatted from the double, so that a threshold beyond the range of an integer stays defined.
    return QString::number(std::round(value), 'f', 0);
}

} // namespace qv::services::preflight
