#pragma once

// The registration of the output dialog ids with the shell's dialog registry, which the shell
// calls once while its main window is built.

#include "ui/contracts/DialogRegistry.h"
#include "ui/contracts/ShellContext.h"

namespace qv::ui {

/// "export": the output file asked for, then the export of that kind (PDF or images); "print":
/// the Print dialog, then the print; "package": the Package dialog, the folder, then the package.
void registerOutputDialogs(DialogRegistry& registry, const ShellContext& context);

} // namespace qv::ui
