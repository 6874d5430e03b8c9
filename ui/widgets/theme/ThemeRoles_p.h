#pragma once

// The role table of the two looks, shared by the colour lookups and the style sheet.

#include "ui/widgets/theme/ColorRole.h"

#include <QLatin1StringView>
#include <QtGlobal>

namespace qv::ui::Theme::detail {

/// One colour role: its name (also its style-sheet token between two "@") and its ARGB values.
struct RoleRow {
    const char* name;
    QRgb dark;
    QRgb light;
};

/// The role table, indexed by role number.
extern const RoleRow kRoleTable[kColorRoleCount];

/// True for a role number of the table.
inline bool isRole(int role) { return unsigned(role) < unsigned(kColorRoleCount); }

/// The ARGB value of a valid `role` in a look.
inline QRgb roleValue(int role, bool light) { return light ? kRoleTable[role].light : kRoleTable[role].dark; }

/// The name of a valid `role`.
inline QLatin1StringView roleName(int role) { return QLatin1StringView(kRoleTable[role].name); }

} // namespace qv::ui::Theme::detail
