#pragma once

// The length units the dialogs show, from the shell's preferences.

#include "core/Units.h"
#include "ui/contracts/ShellContext.h"

namespace qv::ui {

/// The preferences' horizontal unit (widths, margins, gutters, offsets); millimetres without
/// preferences.
core::Unit horizontalUnit(const ShellContext& context);
/// The preferences' vertical unit (heights); millimetres without preferences.
core::Unit verticalUnit(const ShellContext& context);

} // namespace qv::ui
