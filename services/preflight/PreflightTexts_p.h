#pragma once

// The texts of preflight: rules, categories, findings and the profile reader share one translation
// context.

#include <QString>

namespace qv::services::preflight {

/// The translation context of the rules, categories, findings and profile-reader messages.
inline constexpr char kTextContext[] = "qv::services::Preflight";

/// `source` translated in the preflight context.
QString text(const char* source);

/// A count message: `source` (holding "%n") translated with `n`; without a translation of it, the
/// English `one` or `other` form (each holding "%n"), so that no "(s)" ever shows.
QString countText(const char* source, const char* one, const char* other, int n);

/// A measured value or threshold in a finding: the shortest text that reads back as the number.
QString numberText(double value);
/// A resolution in a finding: rounded half away from zero to a whole number.
QString roundedText(double value);

} // namespace qv::services::preflight
