#pragma once

// What a number field makes of a typed entry: arithmetic, or an operation on the current value.

#include <QString>

namespace qv::ui {

/// How deep signs, parentheses and the operands of "*" and "/" may nest in a typed entry.
inline constexpr int kMaxExpressionNesting = 32;

/// Evaluates a typed entry relative to `current`: "2*(3+4)", "1,25", "-5" set a value; "+=5",
/// "-=1.5", "*=2", "/=4", "*2" and "/4" change the current one. False (and *result untouched)
/// for a syntax error, characters left over, a division by 0, a non-finite value or more than
/// kMaxExpressionNesting levels.
bool evaluateExpression(const QString& text, double current, double* result);

/// `entry` trimmed, without the trimmed `suffix` at its end (compared without regard to case):
/// "12 PT" in a field of points is "12 ".
QString withoutUnitSuffix(const QString& entry, const QString& suffix);

} // namespace qv::ui
