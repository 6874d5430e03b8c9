#pragma once

#include "core/Units.h"

#include <QString>

namespace qv::core {

/// What a field makes of typed text: absolute values, expressions with units
/// ("10mm + 2", "3p6"), and the relative forms "50%", "*2", "/2" and "+1p".
/// Returns `current` (and sets *ok to false) when the text is rejected.
double evaluateFieldInput(const QString& text, Unit unit, double current, bool* ok, bool withUnits);

/// A length field's input in points; a plain number counts in `unit`.
double parseLength(const QString& text, Unit unit, double current, bool* ok);

/// A unitless field's input (percentages, counts, angles).
double parseNumber(const QString& text, double current, bool* ok);

/// Recursive-descent parser over one field text. A length operand is in
/// points already; a plain number is converted to the field's unit only where
/// it meets a length or ends the evaluation.
class LengthParser
{
public:
    /// One operand: its value and whether it is a length (already in points).
    struct Operand
    {
        double value = 0;
        bool isLength = false;
    };

    /// Nesting of signs and parentheses a field takes by default: far beyond anything typed,
    /// and keeps a pasted run of "((((" from exhausting the stack.
    static constexpr int kDefaultMaxNesting = 200;

    /// A parser of `text`; more than `maxNesting` levels of signs, parentheses and operands of
    /// "*" and "/" fail the text.
    LengthParser(const QString& text, Unit unit, bool withUnits, int maxNesting = kDefaultMaxNesting);

    /// Parses the whole text as one expression; false when anything is left over.
    bool parseWhole(Operand& out);

    bool parseExpression(Operand& out);
    bool parseTerm(Operand& out);
    bool parseFactor(Operand& out);
    bool parsePrimary(Operand& out);
    bool parseNumberLiteral(double& out);
    /// Skips white space, then consumes `c` if it comes next.
    bool accept(QChar c);

private:
    void skipSpace();
    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }
    /// Reads a unit suffix after a number, if any; false when a pica's points do not convert.
    bool applyUnitSuffix(Operand& operand);

    QString m_text;
    qint64 m_pos = 0;
    int m_depth = 0;
    int m_maxNesting;
    Unit m_unit;
    bool m_withUnits;
};

} // namespace qv::core
