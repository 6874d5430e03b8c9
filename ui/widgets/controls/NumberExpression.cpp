/*
 * Turns typed text into a number: a leading operation is cut off, the rest is parsed whole as a
 * unitless expression, and the operation is then applied to the current value.
 */
#include "ui/widgets/controls/NumberExpression.h"

#include "core/LengthParser.h"

#include <cmath>

namespace qv::ui {

namespace {

/// The operation an entry starts with ("+=", "*", ...), removed from `text`; 0 for none.
char16_t takeOperation(QString& text)
{
    const QChar first = text.at(0);
    const bool isOperator = first == u'+' || first == u'-' || first == u'*' || first == u'/';
    // The two-character form is tested first; otherwise "*=2" would lose only its "*" and leave
    // "=2" for the parser. With a current value of 10, "-=5" gives 5 while "-5" gives -5.
    if (text.size() >= 2 && text.at(1) == u'=' && isOperator) {
        text.remove(0, 2);
        return first.unicode();
    }
    if (first == u'*' || first == u'/') {
        text.remove(0, 1);
        return first.unicode();
    }
    return 0; // a leading "+" or "-" is the sign of an absolute value
}

} // namespace

bool evaluateExpression(const QString& text, double current, double* result)
{
    QString rest = text.trimmed();
    // takeOperation reads the first character, so an empty entry has to stop here.
    if (rest.isEmpty())
        return false;
    const char16_t operation = takeOperation(rest);

    // The field grammar without units: numbers take "." or "," as their separator.
    qv::core::LengthParser parser(rest, qv::core::Unit::pt, false, kMaxExpressionNesting);
    qv::core::LengthParser::Operand operand;
    if (!parser.parseWhole(operand) || !std::isfinite(operand.value))
        return false;
    const double a = operand.value;

    double value = a;
    switch (operation) {
    case u'+': value = current + a; break;
    case u'-': value = current - a; break;
    case u'*': value = current * a; break;
    case u'/':
        if (a == 0)
            return false;
        value = current / a;
        break;
    default: break;
    }
    // Two finite numbers can still overflow: 1e308 times 10 is infinite.
    if (!std::isfinite(value))
        return false;
    if (result)
        *result = value;
    return true;
}

QString withoutUnitSuffix(const QString& entry, const QString& suffix)
{
    QString text = entry.trimmed();
    const QString unit = suffix.trimmed();
    if (!unit.isEmpty() && text.endsWith(unit, Qt::CaseInsensitive))
        text.chop(unit.size());
    return text;
}

} // namespace qv::ui
