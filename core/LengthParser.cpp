/*
 * Turns the text typed into a field into a number by recursive descent: an expression is split
 * into terms, terms into factors, and factors into literals with an optional unit. The parse
 * methods share one position, which moves back only over the spaces skipped in search of a unit
 * that is not there. A false from one of them passes straight up, so nothing is tried again after
 * a failure. evaluateFieldInput picks out the relative forms first and answers a refusal with the
 * current value.
 */
#include "core/LengthParser.h"

#include <QLocale>

namespace qv::core {

namespace {
// Counts the level down again on every return path of parseFactor, so that factors side by side do
// not add up and only nested ones near the limit.
struct DepthGuard
{
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};
} // namespace

LengthParser::LengthParser(const QString& text, Unit unit, bool withUnits, int maxNesting)
    : m_text(text)
    , m_maxNesting(maxNesting)
    , m_unit(unit)
    , m_withUnits(withUnits)
{
}

void LengthParser::skipSpace()
{
    while (!atEnd() && m_text.at(m_pos).isSpace())
        ++m_pos;
}

// A refusal still consumes the white space but leaves the character, so callers can try one
// operator after another.
bool LengthParser::accept(QChar c)
{
    skipSpace();
    if (!atEnd() && m_text.at(m_pos) == c) {
        ++m_pos;
        return true;
    }
    return false;
}

bool LengthParser::parseWhole(Operand& out)
{
    if (!parseExpression(out))
        return false;
    skipSpace();
    return atEnd();
}

bool LengthParser::parseExpression(Operand& out)
{
    if (!parseTerm(out))
        return false;
    for (;;) {
        bool add;
        if (accept(u'+'))
            add = true;
        else if (accept(u'-'))
            add = false;
        else
            return true;
        // Each right operand is folded in before the next sign is read, so "10-2-3" gives 5. In a
        // pica field "6pt + 1" becomes 6 + 12 = 18 points.
        Operand rhs;
        if (!parseTerm(rhs))
            return false;
        // A plain number that meets a length counts in the field's unit.
        if (out.isLength != rhs.isLength && m_withUnits) {
            if (!out.isLength)
                out.value = toPoints(out.value, m_unit);
            else
                rhs.value = toPoints(rhs.value, m_unit);
        }
        const bool isLength = out.isLength || rhs.isLength;
        out.value = add ? out.value + rhs.value : out.value - rhs.value;
        out.isLength = isLength;
    }
}

bool LengthParser::parseTerm(Operand& out)
{
    if (!parseFactor(out))
        return false;
    for (;;) {
        bool multiply;
        if (accept(u'*'))
            multiply = true;
        else if (accept(u'/'))
            multiply = false;
        else
            return true;
        Operand rhs;
        if (!parseFactor(rhs))
            return false;
        if (multiply) {
            if (out.isLength && rhs.isLength)
                return false; // an area is no length
            out.value *= rhs.value;
            out.isLength = out.isLength || rhs.isLength;
        } else {
            if (rhs.value == 0)
                return false;
            // A plain number over a length has no meaning here, but a length over a length is a
            // plain ratio: "6pt/3pt" gives 2, which later counts in the field's unit.
            if (!out.isLength && rhs.isLength)
                return false;
            out.value /= rhs.value;
            out.isLength = out.isLength && !rhs.isLength;
        }
    }
}

bool LengthParser::parseFactor(Operand& out)
{
    const DepthGuard guard(m_depth);
    if (m_depth > m_maxNesting)
        return false;
    // A sign binds tighter than "*" and may follow it, so "2*-3" gives -6; each sign costs one
    // nesting level.
    if (accept(u'-')) {
        if (!parseFactor(out))
            return false;
        out.value = -out.value;
        return true;
    }
    if (accept(u'+'))
        return parseFactor(out);
    if (accept(u'(')) {
        if (!parseExpression(out))
            return false;
        return accept(u')');
    }
    return parsePrimary(out);
}

bool LengthParser::parsePrimary(Operand& out)
{
    double value = 0;
    if (!parseNumberLiteral(value))
        return false;
    out = {value, false};
    // Without units no suffix is read, so no operand becomes a length and a typed "mm" is left
    // over for parseWhole to refuse.
    return !m_withUnits || applyUnitSuffix(out);
}

bool LengthParser::applyUnitSuffix(Operand& operand)
{
    const qint64 start = m_pos;
    while (!atEnd() && m_text.at(m_pos) == u' ')
        ++m_pos;
    const QString rest = m_text.mid(m_pos).toLower();

    struct Suffix
    {
        const char16_t* text;
        Unit unit;
    };
    // Order matters: "pt" and "px" before the pica "p", "in" before "i".
    static constexpr Suffix kSuffixes[] = {
        {u"pt", Unit::pt}, {u"px", Unit::px}, {u"mm", Unit::mm}, {u"cm", Unit::cm},
        {u"in", Unit::in}, {u"\"", Unit::in}, {u"i", Unit::in},
    };
    for (const Suffix& suffix : kSuffixes) {
        const QStringView s(suffix.text);
        if (rest.startsWith(s)) {
            m_pos += s.size();
            operand = {toPoints(operand.value, suffix.unit), true};
            return true;
        }
    }
    if (rest.startsWith(u'p')) {
        ++m_pos;
        operand = {toPoints(operand.value, Unit::pica), true};
        // Points must follow the "p" directly: "3p6" gives 36 + 6 = 42, while "3p 6" leaves the 6
        // over.
        const QChar next = peek();
        if (next.isDigit() || next == u'.') {
            // "1p." names no points: the whole text is refused rather than read as 1p.
            double points = 0;
            if (!parseNumberLiteral(points))
                return false;
            operand.value += points;
        }
        return true;
    }
    m_pos = start;
    return true;
}

bool LengthParser::parseNumberLiteral(double& out)
{
    skipSpace();
    QString run;
    bool haveSeparator = false;
    while (!atEnd()) {
        const QChar c = m_text.at(m_pos);
        if (c >= u'0' && c <= u'9') {
            run += c;
        } else if (c == u'.' || c == u',') {
            // A second separator ends the number: "1.2.3" reads 1.2 and leaves ".3". A comma
            // counts as a decimal point, whatever the user's locale.
            if (haveSeparator)
                break;
            haveSeparator = true;
            run += u'.';
        } else {
            break;
        }
        ++m_pos;
    }
    if (run.isEmpty())
        return false;
    bool converted = false;
    out = QLocale::c().toDouble(run, &converted);
    return converted;
}

double evaluateFieldInput(const QString& input, Unit unit, double current, bool* ok, bool withUnits)
{
    if (ok)
        *ok = true;
    auto reject = [&]() {
        if (ok)
            *ok = false;
        return current;
    };
    const QString text = input.trimmed();
    if (text.isEmpty())
        return reject();

    LengthParser::Operand value;
    // Tested before the other forms, so "+50%" is half of the current value, not an addition, and
    // "*50%" is refused.
    if (text.endsWith(u'%')) {
        LengthParser parser(text.chopped(1), unit, false);
        if (!parser.parseWhole(value))
            return reject();
        return current * value.value / 100.0;
    }
    const QChar first = text.at(0);
    if (first == u'*' || first == u'/') {
        // The whole remainder is evaluated before it is applied: "*2+1" multiplies by 3.
        LengthParser parser(text.mid(1), unit, false);
        if (!parser.parseWhole(value))
            return reject();
        if (first == u'*')
            return current * value.value;
        if (value.value == 0)
            return reject();
        return current / value.value;
    }
    // Only a leading plus is relative; "-5" sets minus five, since a minus has to remain usable
    // for negative values.
    const bool relative = first == u'+';
    LengthParser parser(relative ? text.mid(1) : text, unit, withUnits);
    if (!parser.parseWhole(value))
        return reject();
    double result = value.value;
    // A plain result is converted before it is added, so "+1" in a pica field adds 12 points.
    if (!value.isLength && withUnits)
        result = toPoints(result, unit);
    return relative ? current + result : result;
}

double parseLength(const QString& text, Unit unit, double current, bool* ok)
{
    return evaluateFieldInput(text, unit, current, ok, true);
}

double parseNumber(const QString& text, double current, bool* ok)
{
    // The unit passed has no effect, as nothing is converted when units are off.
    return evaluateFieldInput(text, Unit::pt, current, ok, false);
}

} // namespace qv::core
